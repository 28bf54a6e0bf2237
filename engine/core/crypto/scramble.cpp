#include "engine/core/crypto/scramble.h"

namespace rovida {

void ScrambleBuffer(void* buffer, std::size_t length, std::uint8_t low_seed, std::uint8_t high_seed) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ high_seed ^ low_seed);
    ++low_seed;
    --high_seed;
  }
}

}  // namespace rovida
