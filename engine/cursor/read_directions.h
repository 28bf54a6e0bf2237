// The bare numbers the cursor's reads pass around: which way a record read
// goes, and the session's pessimistic lock protocol (its LockProtocol()).
#pragma once

#include <cstdint>

namespace rovida {

inline constexpr std::uint8_t kForward = 1;
inline constexpr std::uint8_t kBackward = 2;
inline constexpr std::uint8_t kLockPessimistic = 0;

}  // namespace rovida
