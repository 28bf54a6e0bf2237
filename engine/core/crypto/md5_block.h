// The forms of MD5 the processor may run. One 64-byte block: the plain
// form, and on x86-64 one for processors with the BMI and-not, which takes
// two instructions off each step of the second and fourth rounds (a
// record's hash, one block, is taken on every write). Several buffers of
// one length: side by side in the lanes of vectors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/crypto/md5.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define ROVIDA_MD5_BMI 1
#endif

namespace rovida {

void MD5TransformPlain(std::uint32_t* State, const std::uint8_t* Block);
#if ROVIDA_MD5_BMI
void MD5TransformBmi(std::uint32_t* State, const std::uint8_t* Block);
bool MD5HasBmi();
#endif

// MD5DigestsOfBuffers takes the digests in the widest lanes the processor
// has: 16 (512-bit vectors) or 8 (256-bit), else one at a time (1). Width
// names the form to take, one the processor lacks giving one at a time.
std::size_t MD5WidestLanes();
void MD5DigestsInLanes(std::size_t Width, const std::uint8_t* const* Buffers, std::size_t Count,
                       std::size_t Length, TMD5Digest* Digests);

}  // namespace rovida
