// Standard initial values of the built-in cipher's P-array and S-boxes.
#pragma once

#include <cstdint>

namespace rovida {

extern const std::uint32_t kBlowfishInitialP[18];
extern const std::uint32_t kBlowfishInitialS[4][256];

}  // namespace rovida
