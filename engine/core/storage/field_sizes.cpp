/*
 * Looks up a byte maximum in a single switch without state; only type 1 also consults the subtype,
 * where a subtype such as 0 gives 513.
 */
#include "engine/core/storage/field_sizes.h"

namespace rovida {

std::int32_t GetDataTypeMaximumSize(std::uint8_t DataType, std::uint8_t SubType) {
  switch (DataType) {
    case 1:
      if (SubType == 32) return 256;  // wide text
      if (SubType == 50) return 39;   // GUID text
      return 513;
    case 3: case 9: case 15: return 513;
    case 2: case 6: case 10: return 4;
    case 4: case 5: case 12: return 2;
    case 7: case 11: case 18: return 8;
    case 8: return 34;
    default: return 0;
  }
}

}  // namespace rovida
