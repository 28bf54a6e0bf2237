// Whether two record images carry the same RecordHash: the stored bytes
// compared in place, where reading each as a digest first cost two calls
// and a copy a side on every row a write checks.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/storage/record_header.h"

namespace rovida {

inline bool SameRecordHash(const std::uint8_t* A, const std::uint8_t* B) {
  return std::memcmp(A + kRecordHashAt, B + kRecordHashAt, kRecordHashSize) == 0;
}

}  // namespace rovida
