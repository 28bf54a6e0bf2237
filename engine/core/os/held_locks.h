// THeldLocks: the byte ranges one file handle holds locked, as the lock
// calls keep them to refuse the handle's own overlapping locks and unlocks
// of ranges it never locked. Most are single bytes (a record's, a
// semaphore's), taken and released by the thousand inside a transaction:
// those sit in an open-addressing set, so that taking one costs no
// allocation and finding one a probe or two, whatever their number. Bytes
// taken one after another (the records a bulk append adds) extend a run
// instead, which costs no slot at all. The longer ranges (a table's, a
// directory region's) are few and sit in an ordered map.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace rovida {

class THeldLocks {
 public:
  bool Empty() const noexcept { return FByteCount == 0 && FRanges.empty(); }
  // Whether any held byte lies in offset .. offset + length - 1 (a valid,
  // non-empty range).
  bool Overlaps(std::int64_t Offset, std::int64_t Length) const;
  // A range that overlaps nothing held.
  void Add(std::int64_t Offset, std::int64_t Length);
  // Count single-byte locks at Offset, Offset + 1, ..., none of them held.
  void AddBytes(std::int64_t Offset, std::int64_t Count);
  // Whether exactly this lock is held (same offset and length).
  bool Holds(std::int64_t Offset, std::int64_t Length) const;
  // Whether Count single-byte locks at Offset, Offset + 1, ... are held.
  bool HoldsBytes(std::int64_t Offset, std::int64_t Count) const;
  // Forgets a lock Holds found.
  void Remove(std::int64_t Offset, std::int64_t Length);
  // Forgets the byte locks HoldsBytes found.
  void RemoveBytes(std::int64_t Offset, std::int64_t Count);
  // The number of single-byte locks held in offset .. offset + length - 1;
  // -1 when a longer range held overlaps it.
  std::int64_t BytesIn(std::int64_t Offset, std::int64_t Length) const;
  // The single-byte locks held in the range become one lock over all of it
  // (nothing else held overlaps it: BytesIn is not -1).
  void MergeBytesInto(std::int64_t Offset, std::int64_t Length);
  // The lock over the range (Holds found it) becomes single-byte locks on
  // Keep alone, offsets inside the range.
  void SplitIntoBytes(std::int64_t Offset, std::int64_t Length,
                      const std::vector<std::int64_t>& Keep);

 private:
  // An empty slot: held offsets are never negative.
  static constexpr std::int64_t kEmpty = -1;

  std::size_t SlotOf(std::int64_t Offset) const noexcept;
  bool InRun(std::int64_t Offset) const noexcept { return Offset >= FRunFirst && Offset - FRunFirst < FRunCount; }
  bool HoldsByte(std::int64_t Offset) const noexcept;
  bool HashHoldsByte(std::int64_t Offset) const noexcept;
  void AddByte(std::int64_t Offset);
  void HashByte(std::int64_t Offset);
  void RemoveByte(std::int64_t Offset);
  void UnhashByte(std::int64_t Offset) noexcept;
  void Grow();

  std::vector<std::int64_t> FBytes;
  // Every held byte, in the set and in the run.
  std::size_t FByteCount = 0;
  std::size_t FHashedCount = 0;
  // The run: FRunCount bytes from FRunFirst on, none of them in the set.
  std::int64_t FRunFirst = 0;
  std::int64_t FRunCount = 0;
  // First byte -> length, for ranges of two bytes or more.
  std::map<std::int64_t, std::int64_t> FRanges;
};

}  // namespace rovida
