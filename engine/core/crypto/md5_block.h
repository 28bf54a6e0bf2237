// One 64-byte block of an MD5 digest, in the forms the processor may run:
// the plain one, and on x86-64 one for processors with the BMI and-not,
// which takes two instructions off each step of the second and fourth
// rounds (a record's hash, one block, is taken on every write).
#pragma once

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#define ROVIDA_MD5_BMI 1
#endif

namespace rovida {

void MD5TransformPlain(std::uint32_t* State, const std::uint8_t* Block);
#if ROVIDA_MD5_BMI
void MD5TransformBmi(std::uint32_t* State, const std::uint8_t* Block);
bool MD5HasBmi();
#endif

}  // namespace rovida
