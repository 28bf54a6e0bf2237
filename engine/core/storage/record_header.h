// The 25-byte header at the start of every record: status, record number
// (or, for a free record, the next free record), RecordID and RecordHash.
// The fields follow it, each a flag byte (1 has a value, 0 NULL) and its
// DataSize bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace rovida {

inline constexpr std::int32_t kRecordHeaderSize = 25;
inline constexpr std::int32_t kRecordStatusAt = 0;
inline constexpr std::int32_t kRecordNumberAt = 1;
inline constexpr std::int32_t kRecordIDAt = 5;
inline constexpr std::int32_t kRecordHashAt = 9;
inline constexpr std::int32_t kRecordHashSize = 16;

// Record status byte; repair treats every non-zero status as deleted.
inline constexpr std::uint8_t kRecordActive = 0;
inline constexpr std::uint8_t kRecordFree = 1;
inline constexpr std::uint8_t kRecordCachedUpdate = 3;

struct TRecordHeader {
  std::uint8_t Status = kRecordActive;
  std::int32_t Number = 0;  // own number, or the next free one when free
  std::int32_t RecordID = 0;
  std::array<std::uint8_t, kRecordHashSize> Hash{};
};

using TRecordHeaderBytes = std::span<const std::uint8_t, kRecordHeaderSize>;
using TRecordHeaderBuffer = std::span<std::uint8_t, kRecordHeaderSize>;

TRecordHeader ReadRecordHeader(TRecordHeaderBytes Bytes);
void WriteRecordHeader(const TRecordHeader& Header, TRecordHeaderBuffer Bytes);

// A record's length: the bytes of its header and stored fields rounded up
// to a multiple of 8.
std::int64_t RoundUpRecordLength(std::int64_t Length);

}  // namespace rovida
