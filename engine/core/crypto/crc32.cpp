#include "engine/core/crypto/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace rovida {

std::uint32_t Crc32OfBuffer(const void* Data, std::size_t Count) {
  const auto* bytes = static_cast<const Bytef*>(Data);
  uLong crc = ::crc32(0L, Z_NULL, 0);
  // zlib takes the length as uInt: longer buffers go in pieces.
  while (Count > 0) {
    const std::size_t piece = std::min<std::size_t>(Count, std::numeric_limits<uInt>::max());
    crc = ::crc32(crc, bytes, static_cast<uInt>(piece));
    bytes += piece;
    Count -= piece;
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace rovida
