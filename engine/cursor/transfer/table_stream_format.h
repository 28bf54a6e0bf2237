// The binary table stream: a header (signature digest, version, field
// entries) and records up to the end of the buffer, little-endian.
//
//   16  signature digest
//    8  version x 10,000 (signed)
//    2  N, the field entries (at most 1024)
//   N x { type 1, size 2 (1 before 4.02), decimals 1, name length 1, name }
//   records: in modes 1 and 2 record number 4, RecordID 4, RecordHash 16
//   (from 4.18 on) and status 1; then per entry a flag byte (1: a value
//   follows) and the value: a BLOB as a 4-byte length and its bytes, any
//   other type as the entry's size in bytes.
#pragma once

#include <cstdint>

namespace rovida {

inline constexpr std::int64_t kStreamVersion = 42900;
// Field sizes take two bytes from this version on.
inline constexpr std::int64_t kStreamWideSizeVersion = 40200;
// Records carry their RecordHash from this version on.
inline constexpr std::int64_t kStreamRecordHashVersion = 41800;

inline constexpr std::size_t kStreamSignatureSize = 16;
inline constexpr std::size_t kStreamVersionSize = 8;
inline constexpr std::size_t kStreamFieldCountSize = 2;
inline constexpr std::uint16_t kMaxStreamFields = 1024;
// The largest value a record holds; a longer entry cannot be a field.
inline constexpr std::uint16_t kMaxStreamValueSize = 513;
// Appended to the destination once this much is staged.
inline constexpr std::size_t kStreamStagingSize = 65536;

inline constexpr std::uint8_t kStreamValueNull = 0;
inline constexpr std::uint8_t kStreamValuePresent = 1;

}  // namespace rovida
