// The two hidden fields every record carries in its header, at the field
// positions and numbers -1 (RecordID) and -2 (RecordHash).
#pragma once

#include <cstdint>

#include "engine/core/storage/field_definition.h"

namespace rovida {

// The definition of a hidden field by its position (-1 RecordID, any
// other RecordHash), as a data file describes it.
TFieldDefinition HiddenFieldDefinition(std::int32_t FieldPos);

}  // namespace rovida
