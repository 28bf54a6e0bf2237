// A join that seeks its target by the whole key of a unique index makes a
// search of that index for every source row. Once the seeks have come to
// half the target's rows, one walk through the target costs less than the
// seeks still to come: the records are read once, held by their key value,
// and each further seek is a look-up.
// A statement run again (with other parameters, as screens do) counts its
// seeks on from those of its earlier executions while the target has not
// changed since they were made, and keeps the records it holds for as long
// as the target stays as they were read: every execution of a SELECT first
// catches its tables up with what other sessions and processes committed,
// and the table's stamps (which every change moves) and the count of its
// cache drops (a rollback puts the stamps back) then tell whether anything
// changed. Anything did: the records go, and the count starts again.
// When the last execution alone sought at least as many times as the
// target has rows (the walk costs about half as much as that many seeks),
// the walk is made at the first seek.
// The walk reads through the cursor as the searches do, so it sees what
// other sessions committed, never what they have not.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/base/error_codes.h"
#include "engine/core/tables/data_table.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/join_seek_value.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// Fewer seeks than this never pay for a walk.
constexpr std::int32_t kLeastSeeksToHold = 32;
// Tables of more bytes than this are searched, not held.
constexpr std::int64_t kMostBytesHeld = 8 << 20;
// Held values are found by their distance from the least one while the
// slots this takes are no more than this many for each value, plus a few.
constexpr std::uint64_t kSlotsPerHeldValue = 4;
constexpr std::uint64_t kSpareSlots = 1024;

// The join column's value as its 8 bytes (zeros past its size), as
// SeekMatches compares it; false when NULL.
bool JoinValue(const TJoin& Join, const std::uint8_t* Record, std::uint64_t& Value) {
  const std::uint8_t* field = Record + Join.FSeekFieldOffset;
  if (field[0] == 0) return false;
  Value = JoinSeekValue(field + 1, Join.FSeekFieldSize);
  return true;
}

}  // namespace

THeldTableVersion TJoin::TargetVersion() const {
  const TDataCursor* cursor = FTargetTable->FDataCursor;
  // Only a catch-up of this execution makes the stamps current.
  if (!FTargetTable->FCaughtUp || cursor == nullptr || cursor->IsRemote() || cursor->DataTable() == nullptr) return {};
  TDataTable& table = *cursor->DataTable();
  return {&table,
          table.LastDataUpdateStamp(),
          table.LastIndexUpdateStamp(),
          table.LastBlobUpdateStamp(),
          table.DataFile().CacheDrops() + table.IndexFile().CacheDrops(),
          cursor->RecordSize()};
}

bool TJoin::HoldsTargetRecords() {
  ++FSeeksMade;
  if (FHeldState != 0) return FHeldState > 0;
  TDataCursor& cursor = *FTargetTable->FDataCursor;
  // The walk goes through the whole index: no filter or range may narrow it.
  const bool narrowed = !cursor.Filters().empty() || cursor.RangeInEffect();
  if (FSeekCount == 0) {
    const std::int64_t rows = cursor.RecordCount();
    if (!FSeekUnique || cursor.IsRemote() || cursor.BlobFieldCount() > 0 ||
        rows * cursor.RecordSize() > kMostBytesHeld) {
      ForgetHeldRecords();
      FHeldState = -1;
      return false;
    }
    const THeldTableVersion now = TargetVersion();
    const bool known = now.Table != nullptr;
    if (known && !narrowed && now == FHeldVersion) {
      FHeldState = 1;
      return true;
    }
    ForgetHeldRecords();
    if (!known || !(now == FSeeksVersion)) FSeeksBefore = 0;
    FSeeksVersion = now;
    FSeekCountToHold = std::max<std::int32_t>(kLeastSeeksToHold, static_cast<std::int32_t>(rows / 2));
    if (FLastSeeksMade >= kLeastSeeksToHold && FLastSeeksMade >= rows)
      FSeekCountToHold = 1;
  }
  if (++FSeekCount + FSeeksBefore < FSeekCountToHold) return false;
  if (narrowed) {
    FHeldState = -1;
    return false;
  }
  const THeldTableVersion before = TargetVersion();
  const std::size_t size = cursor.RecordSize();
  std::vector<std::uint8_t> record(size);
  ForgetHeldRecords();
  cursor.SetToBegin();
  for (;;) {
    const std::uint16_t code = cursor.GetNextRecord(record.data());
    if (code == ROVIDA_EOF) break;
    cursor.CheckError(code, {});
    std::uint64_t value = 0;
    if (!JoinValue(*this, record.data(), value)) continue;
    FHeldValues.push_back(value);
    FHeldRecords.insert(FHeldRecords.end(), record.begin(), record.end());
  }
  SlotHeldValues();
  FHeldState = 1;
  // Records read while a change was found on the way stand for this
  // execution only.
  const THeldTableVersion after = TargetVersion();
  if (before.Table != nullptr && before == after) FHeldVersion = after;
  return true;
}

void TJoin::SlotHeldValues() {
  if (FHeldValues.empty()) return;
  const std::size_t size = FTargetTable->FDataCursor->RecordSize();
  const auto [least, most] = std::minmax_element(FHeldValues.begin(), FHeldValues.end());
  // A unique key: the first record of a value is its only one.
  if (*most - *least >= FHeldValues.size() * kSlotsPerHeldValue + kSpareSlots) {
    for (std::size_t place = 0; place < FHeldValues.size(); ++place)
      FHeldByValue.emplace(FHeldValues[place], place * size);
  } else {
    FHeldLeast = *least;
    FHeldSlots.assign(static_cast<std::size_t>(*most - *least) + 1, 0);
    for (std::size_t place = 0; place < FHeldValues.size(); ++place) {
      std::uint32_t& slot = FHeldSlots[static_cast<std::size_t>(FHeldValues[place] - FHeldLeast)];
      if (slot == 0) slot = static_cast<std::uint32_t>(place * size + 1);
    }
  }
  FHeldValues.clear();
}

bool TJoin::ReadHeldRecord(std::uint8_t* Record) const {
  TDataCursor& cursor = *FTargetTable->FDataCursor;
  std::uint64_t value = 0;
  if (FSeekBlank || !JoinValue(*this, FSeekBegin.data(), value)) return false;
  std::size_t place = 0;
  if (!FHeldSlots.empty()) {
    // Below the least value the distance wraps round past every slot.
    const std::uint64_t slot = value - FHeldLeast;
    if (slot >= FHeldSlots.size() || FHeldSlots[static_cast<std::size_t>(slot)] == 0) return false;
    place = FHeldSlots[static_cast<std::size_t>(slot)] - 1u;
  } else {
    const auto found = FHeldByValue.find(value);
    if (found == FHeldByValue.end()) return false;
    place = found->second;
  }
  std::memcpy(Record, FHeldRecords.data() + place, cursor.RecordSize());
  return true;
}

void TJoin::ReleaseHeldRecords() noexcept {
  // Each execution releases twice (its source filters reset, then its
  // first row): the count of an execution that sought is kept once.
  if (FSeeksMade > 0) FLastSeeksMade = FSeeksMade;
  FSeeksBefore = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{FSeeksBefore} + FSeekCount, INT32_MAX));
  FSeeksMade = 0;
  FSeekCount = 0;
  FSeekCountToHold = 0;
  FHeldState = 0;
  // Held records that no later execution may take are dropped at once.
  if (FHeldVersion.Table == nullptr) ForgetHeldRecords();
}

void TJoin::ForgetHeldRecords() noexcept {
  FHeldVersion = {};
  FHeldRecords.clear();
  FHeldValues.clear();
  FHeldByValue.clear();
  FHeldSlots.clear();
}

}  // namespace rovida
