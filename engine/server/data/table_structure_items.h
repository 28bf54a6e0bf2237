// The table structure items of create and alter requests: the header
// values, the full-text parameters, and the field and index definitions.
// Counts beyond the engine's slots (1024 fields, 32 index positions) are
// refused with 11308 before any definition is read.
#pragma once

#include "engine/cursor/table_structure.h"

namespace rovida {

namespace wire {
class TWireFrame;
}

// Locale to full-text parameters. A stop-word count of -1 leaves the
// stop words unset.
void ReadTableHeader(wire::TWireFrame& In, TTableStructure& Structure);
// Field count and definitions, index count and definitions.
void ReadTableDefinitions(wire::TWireFrame& In, TTableStructure& Structure);

}  // namespace rovida
