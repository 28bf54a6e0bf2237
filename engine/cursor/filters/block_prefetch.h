// Hints to the processor for the blocks of a table file a pass reads next.
// Where a file is viewed (one no other process can change), a block past
// the cache is copied out of the view, and each copy of a block far from
// the last one waits on memory; asked for ahead, those waits overlap.
// Hints go out only while the pass's own reads miss the cache: blocks the
// cache holds are not read from the file at all. Nothing is read or
// changed: a hint that comes too late, or a file that is not viewed,
// leaves the pass as it was.
#pragma once

#include <cstdint>

namespace rovida {

class TBufferedFile;
class TRecordsBitmap;

// Hints the first Bytes of block Number of File; false when File is not
// viewed there.
bool HintBlock(TBufferedFile& File, std::int32_t Number, std::int32_t Bytes) noexcept;
// Hints Bytes bytes from Bytes on, of a view the caller holds. In line: a
// list's build hints each of its records, a few bytes each.
inline void HintBytes(const std::uint8_t* Bytes, std::int32_t Count) noexcept {
  constexpr std::int32_t kCacheLine = 64;
  if (Count <= 0) return;
  // A prefetch never faults, even should the view be gone by now.
  for (std::int32_t at = 0; at < Count; at += kCacheLine) __builtin_prefetch(Bytes + at);
  __builtin_prefetch(Bytes + Count - 1);
}

// The records of a pass over the set bits of a bitmap, in order.
class TRecordPrefetch {
 public:
  TRecordPrefetch(TBufferedFile& File, std::int32_t RecordLength, const TRecordsBitmap& Visits) noexcept;
  // Before the pass reads record Number: while the reads miss, hints the
  // record kDistance set bits further on.
  void Before(std::int32_t Number) noexcept;

 private:
  static constexpr std::int32_t kDistance = 24;

  TBufferedFile& FFile;
  const std::int32_t FRecordLength;
  const TRecordsBitmap& FVisits;
  std::int32_t FMisses;
  // The last number hinted; whether hints still go anywhere.
  std::int32_t FAhead = 0;
  bool FViewed = true;
  bool FEnded = false;
};

// The leaves of a walk through an index, one after another.
class TLeafPrefetch {
 public:
  explicit TLeafPrefetch(TBufferedFile* IndexFile) noexcept;
  // The walk reached a leaf whose neighbour it may reach next: hinted when
  // reaching this one missed the cache.
  void Reached(std::int32_t Neighbour) noexcept;
  // The same for the Count leaves the walk reaches after this one, as
  // their parent lists them.
  void Reached(const std::int32_t* Following, std::int32_t Count) noexcept;

 private:
  TBufferedFile* FFile;
  std::int32_t FMisses = 0;
};

}  // namespace rovida
