// The engine's byte scrambler for stored texts that should not read plain.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rovida {

// XORs each byte with the high and low seed bytes, then the low seed steps
// up and the high seed down. Its own inverse with the same seeds.
void ScrambleBuffer(void* buffer, std::size_t length, std::uint8_t low_seed, std::uint8_t high_seed);

}  // namespace rovida
