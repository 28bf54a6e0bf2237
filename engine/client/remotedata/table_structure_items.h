// The table structure items of create and alter requests as the client
// packs them: the header values, the full-text parameters, and the field
// and index definitions as the engine stores them.
#pragma once

#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/cursor/table_structure.h"

namespace rovida {

namespace wire {
class TWireFrame;
}

// Locale to full-text parameters; unset stop words go as a count of -1.
void PackTableHeader(wire::TWireFrame& Out, const TTableStructure& Structure);
// Field count and definitions, index count, index positions 0 to
// IndexCount and the full-text slot.
void PackTableDefinitions(wire::TWireFrame& Out, const TTableStructure& Structure);
void PackFieldDefinition(wire::TWireFrame& Out, const TFieldDefinition& Definition);
void PackIndexDefinition(wire::TWireFrame& Out, const TIndexDefinition& Definition);

}  // namespace rovida
