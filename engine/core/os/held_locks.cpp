#include "engine/core/os/held_locks.h"

#include <algorithm>
#include <iterator>

namespace rovida {

namespace {

constexpr std::size_t kFirstByteSlots = 64;
// A table emptied of more slots than this gives its memory back: a large
// transaction's locks do not stay allocated for the life of the handle.
constexpr std::size_t kKeptByteSlots = 4096;

}  // namespace

std::size_t THeldLocks::SlotOf(std::int64_t Offset) const noexcept {
  // Record bytes are consecutive offsets: the multiply spreads them.
  std::uint64_t hash = static_cast<std::uint64_t>(Offset) * 0x9E3779B97F4A7C15ull;
  hash ^= hash >> 29;
  return static_cast<std::size_t>(hash) & (FBytes.size() - 1);
}

bool THeldLocks::HoldsByte(std::int64_t Offset) const noexcept {
  return InRun(Offset) || HashHoldsByte(Offset);
}

bool THeldLocks::HashHoldsByte(std::int64_t Offset) const noexcept {
  if (FHashedCount == 0) return false;
  const std::size_t mask = FBytes.size() - 1;
  for (std::size_t slot = SlotOf(Offset);; slot = (slot + 1) & mask) {
    if (FBytes[slot] == Offset) return true;
    if (FBytes[slot] == kEmpty) return false;
  }
}

void THeldLocks::Grow() {
  std::vector<std::int64_t> old(FBytes.empty() ? kFirstByteSlots : FBytes.size() * 2, kEmpty);
  old.swap(FBytes);
  const std::size_t mask = FBytes.size() - 1;
  for (const std::int64_t offset : old) {
    if (offset == kEmpty) continue;
    std::size_t slot = SlotOf(offset);
    while (FBytes[slot] != kEmpty) slot = (slot + 1) & mask;
    FBytes[slot] = offset;
  }
}

void THeldLocks::AddByte(std::int64_t Offset) {
  if (FRunCount == 0) {
    FRunFirst = Offset;
    FRunCount = 1;
  } else if (Offset == FRunFirst + FRunCount) {
    ++FRunCount;
  } else if (Offset == FRunFirst - 1) {
    FRunFirst = Offset;
    ++FRunCount;
  } else {
    HashByte(Offset);
  }
  ++FByteCount;
}

void THeldLocks::HashByte(std::int64_t Offset) {
  // At most half full, so that a probe ends within a slot or two.
  if ((FHashedCount + 1) * 2 > FBytes.size()) Grow();
  const std::size_t mask = FBytes.size() - 1;
  std::size_t slot = SlotOf(Offset);
  while (FBytes[slot] != kEmpty) slot = (slot + 1) & mask;
  FBytes[slot] = Offset;
  ++FHashedCount;
}

void THeldLocks::RemoveByte(std::int64_t Offset) {
  if (!InRun(Offset)) {
    if (!HashHoldsByte(Offset)) return;
    UnhashByte(Offset);
  } else if (Offset == FRunFirst) {
    ++FRunFirst;
    --FRunCount;
  } else if (Offset == FRunFirst + FRunCount - 1) {
    --FRunCount;
  } else {
    // A byte from within the run: its shorter side moves to the set, so
    // that no byte moves twice.
    const std::int64_t before = Offset - FRunFirst;
    const std::int64_t after = FRunCount - before - 1;
    if (before <= after) {
      for (std::int64_t byte = FRunFirst; byte < Offset; ++byte) HashByte(byte);
      FRunFirst = Offset + 1;
      FRunCount = after;
    } else {
      for (std::int64_t byte = Offset + 1; byte < FRunFirst + FRunCount; ++byte) HashByte(byte);
      FRunCount = before;
    }
  }
  --FByteCount;
}

void THeldLocks::UnhashByte(std::int64_t Offset) noexcept {
  const std::size_t mask = FBytes.size() - 1;
  std::size_t hole = SlotOf(Offset);
  while (FBytes[hole] != Offset) {
    if (FBytes[hole] == kEmpty) return;
    hole = (hole + 1) & mask;
  }
  // Later entries of the same probe run move back into the hole, so that
  // no probe stops short of them.
  for (std::size_t next = (hole + 1) & mask; FBytes[next] != kEmpty; next = (next + 1) & mask) {
    const std::size_t home = SlotOf(FBytes[next]);
    const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (stays) continue;
    FBytes[hole] = FBytes[next];
    hole = next;
  }
  FBytes[hole] = kEmpty;
  --FHashedCount;
}

bool THeldLocks::Overlaps(std::int64_t Offset, std::int64_t Length) const {
  const std::int64_t last = Offset + (Length - 1);
  auto next = FRanges.upper_bound(Offset);
  if (next != FRanges.end() && next->first <= last) return true;
  if (next != FRanges.begin()) {
    const auto before = std::prev(next);
    if (before->first + (before->second - 1) >= Offset) return true;
  }
  if (FRunCount > 0 && FRunFirst <= last && Offset <= FRunFirst + (FRunCount - 1)) return true;
  if (FHashedCount == 0) return false;
  // A short range is probed byte by byte, a long one (a table lock)
  // against every held byte.
  if (static_cast<std::uint64_t>(Length) <= FBytes.size()) {
    for (std::int64_t byte = Offset; byte <= last; ++byte)
      if (HashHoldsByte(byte)) return true;
    return false;
  }
  for (const std::int64_t byte : FBytes)
    if (byte != kEmpty && byte >= Offset && byte <= last) return true;
  return false;
}

void THeldLocks::Add(std::int64_t Offset, std::int64_t Length) {
  if (Length == 1) AddByte(Offset);
  else FRanges.emplace(Offset, Length);
}

void THeldLocks::AddBytes(std::int64_t Offset, std::int64_t Count) {
  // A run of bytes taken at once joins the run on either side whole (record
  // bytes may count down as the records count up).
  if (FRunCount > 0 && Count > 0 && Offset + Count == FRunFirst) {
    FRunFirst = Offset;
    FRunCount += Count;
    FByteCount += static_cast<std::size_t>(Count);
    return;
  }
  for (std::int64_t i = 0; i < Count; ++i) AddByte(Offset + i);
}

bool THeldLocks::Holds(std::int64_t Offset, std::int64_t Length) const {
  if (Length == 1) return HoldsByte(Offset);
  const auto range = FRanges.find(Offset);
  return range != FRanges.end() && range->second == Length;
}

bool THeldLocks::HoldsBytes(std::int64_t Offset, std::int64_t Count) const {
  if (Count <= 0 || static_cast<std::uint64_t>(Count) > FByteCount) return false;
  const std::int64_t end = Offset + Count;
  // The bytes the run covers are held as a whole; only those on either side
  // of it are looked up (a commit gives back a run of ten thousand records).
  const std::int64_t run_first = std::clamp(FRunFirst, Offset, end);
  const std::int64_t run_end = FRunCount > 0 ? std::clamp(FRunFirst + FRunCount, run_first, end) : run_first;
  for (std::int64_t byte = Offset; byte < run_first; ++byte)
    if (!HashHoldsByte(byte)) return false;
  for (std::int64_t byte = run_end; byte < end; ++byte)
    if (!HashHoldsByte(byte)) return false;
  return true;
}

void THeldLocks::Remove(std::int64_t Offset, std::int64_t Length) {
  if (Length == 1) RemoveBytes(Offset, 1);
  else FRanges.erase(Offset);
}

void THeldLocks::RemoveBytes(std::int64_t Offset, std::int64_t Count) {
  if (static_cast<std::uint64_t>(Count) >= FByteCount) {
    // Every held byte goes (a transaction's whole run at its end).
    FByteCount = 0;
    FHashedCount = 0;
    FRunCount = 0;
    if (FBytes.size() > kKeptByteSlots) std::vector<std::int64_t>().swap(FBytes);
    else std::fill(FBytes.begin(), FBytes.end(), kEmpty);
    return;
  }
  for (std::int64_t i = 0; i < Count; ++i) RemoveByte(Offset + i);
  if (FHashedCount == 0 && FBytes.size() > kKeptByteSlots) std::vector<std::int64_t>().swap(FBytes);
}

std::int64_t THeldLocks::BytesIn(std::int64_t Offset, std::int64_t Length) const {
  const std::int64_t last = Offset + (Length - 1);
  auto next = FRanges.upper_bound(Offset);
  if (next != FRanges.end() && next->first <= last) return -1;
  if (next != FRanges.begin()) {
    const auto before = std::prev(next);
    if (before->first + (before->second - 1) >= Offset) return -1;
  }
  std::int64_t count = 0;
  if (FRunCount > 0) {
    const std::int64_t first = std::max(Offset, FRunFirst);
    const std::int64_t end = std::min(last, FRunFirst + (FRunCount - 1));
    if (first <= end) count += end - first + 1;
  }
  if (FHashedCount > 0)
    for (const std::int64_t byte : FBytes)
      if (byte != kEmpty && byte >= Offset && byte <= last) ++count;
  return count;
}

void THeldLocks::MergeBytesInto(std::int64_t Offset, std::int64_t Length) {
  const std::int64_t last = Offset + (Length - 1);
  // The bytes outside the range stay, the set rebuilt without the others.
  std::vector<std::int64_t> kept;
  for (const std::int64_t byte : FBytes)
    if (byte != kEmpty && (byte < Offset || byte > last)) kept.push_back(byte);
  if (FRunCount > 0) {
    const std::int64_t run_last = FRunFirst + (FRunCount - 1);
    for (std::int64_t byte = FRunFirst; byte <= std::min(run_last, Offset - 1); ++byte)
      kept.push_back(byte);
    for (std::int64_t byte = std::max(FRunFirst, last + 1); byte <= run_last; ++byte)
      kept.push_back(byte);
  }
  FByteCount = 0;
  FHashedCount = 0;
  FRunCount = 0;
  if (FBytes.size() > kKeptByteSlots)
    std::vector<std::int64_t>().swap(FBytes);
  else
    std::fill(FBytes.begin(), FBytes.end(), kEmpty);
  for (const std::int64_t byte : kept) AddByte(byte);
  FRanges.emplace(Offset, Length);
}

void THeldLocks::SplitIntoBytes(std::int64_t Offset, std::int64_t Length,
                                const std::vector<std::int64_t>& Keep) {
  FRanges.erase(Offset);
  for (const std::int64_t byte : Keep)
    if (byte >= Offset && byte - Offset < Length) AddByte(byte);
}

}  // namespace rovida
