// TDataCursor: standing on an entry of the sorted filter key list without
// a descent. The entry names its record, which is read by number; the
// cursor's leaf, key counter and logical number are found only when one of
// them is asked for (SettleFilterKey).
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/base/little_endian.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/filter_key_spares.h"
#include "engine/cursor/records/record_copy.h"

namespace rovida {

namespace {

constexpr std::size_t kRecordNumberSize = 4;

}  // namespace

std::vector<std::uint8_t> TDataCursor::FilterKeyEntry(const std::uint8_t* Key,
                                                      std::int32_t RecordNumber,
                                                      std::size_t Extra) const {
  // From the spares the last list left: a filter rebuilt at every execution
  // (a kept WHERE filter, a join's driver) takes back the memory it gave,
  // where a fresh entry each time would leave the spares growing unused.
  std::vector<std::uint8_t> entry =
      NewFilterKeyEntry(static_cast<std::size_t>(FKeySize) + kRecordNumberSize + Extra);
  std::memcpy(entry.data(), Key, FKeySize);
  PutLittleEndian<std::int32_t>(entry.data() + FKeySize, RecordNumber);
  return entry;
}

std::int32_t TDataCursor::FilterKeyRecord(std::size_t Entry) const noexcept {
  const std::vector<std::uint8_t>& entry = FFilterKeys[Entry];
  if (entry.size() < FKeySize + kRecordNumberSize) return 0;
  return GetLittleEndian<std::int32_t>(entry.data() + FKeySize);
}

bool TDataCursor::LandOnFilterKey(std::int32_t Entry, int Direction) {
  const auto at = static_cast<std::size_t>(Entry);
  const std::int32_t number = FilterKeyRecord(at);
  if (number < 1 || number > PhysicalRecordsUsed()) return false;
  // The place before comes back when the entry fails: the caller then
  // steps from it the way through the index. Reading ahead follows the
  // entries after this one meanwhile.
  const bool was_pending = FFilterKeyPending;
  const std::int32_t was_record = FPendingRecord;
  const std::int32_t was_entry = FFilterKeyPos;
  FPendingRecord = number;
  FFilterKeyPos = Entry;
  FFilterKeyPending = true;
  bool holds = false;
  bool passed = false;
  TRecord* record = nullptr;
  if (const std::uint8_t* image = FilterKeyImage(at)) {
    // Read with the list, from a table unchanged since: its key is the
    // entry's, and the slot is in use.
    FLandingRecord.assign(image, image + FRecordSize);
    CalculateExpressionFields(FLandingRecord.data());
    holds = true;
    passed = FilterKeyImagePassed(image);
  } else if (GetRecordCaughtUp(number, true, Direction, record, true)) {
    FLandingRecord.resize(static_cast<std::size_t>(FRecordSize));
    CopyRecordPadded(FLandingRecord.data(), FLandingRecord.size(), record->Buffer(), record->Size());
    PutRecordForCursor(record);
    if (GetRecordStatus(FLandingRecord.data()) != kRecordFree) {
      CalculateExpressionFields(FLandingRecord.data());
      TKeyBuffer key;  // GetKeyValues fills what is compared
      GetKeyValues(FLandingRecord.data(), key.data());
      holds = std::memcmp(key.data(), FFilterKeys[at].data(), FKeySize) == 0;
      passed = holds && FilterKeyMarkPassed(at);
    }
  }
  FLandingRead = holds;
  FLandingPassed = passed;
  if (holds) {
    std::memcpy(FPendingKey.Write(), FFilterKeys[at].data(), FKeySize);
    return true;
  }
  FFilterKeyPending = was_pending;
  FPendingRecord = was_record;
  FFilterKeyPos = was_entry;
  return false;
}

void TDataCursor::SettleFilterKey() {
  // While a write searches another index the place stays pending: it
  // belongs to the list's index.
  if (!FFilterKeyPending || FIndexPos != FFilterKeyIndexPos) return;
  FFilterKeyPending = false;
  const bool at_bof = FBOF;
  const bool at_eof = FEOF;
  // From the leaf the cursor last stood on, when the key lies there or on
  // a neighbour; else down from the root.
  bool found = StepWithinLeaf(FPendingKey.data());
  for (int attempt = 0; !found && attempt < 3; ++attempt) {
    bool retry = false;
    found = FindKeyCounted(FPendingKey.data(), retry);
    if (!retry) break;
  }
  if (found) {
    FBOF = at_bof;
    FEOF = at_eof;
    return;
  }
  // The key left the index since the list was made: the nearest place.
  TKeyBuffer key = FPendingKey.Copy();
  FindIndexKey(key.data(), true, false);
}

void TDataCursor::CheckPendingRecord() {
  // The record the landing read and checked is the one shown.
  const bool checked = FLandingChecked;
  FLandingChecked = false;
  if (checked || !FFilterKeyPending || FIndexPos != FFilterKeyIndexPos) return;
  // Another writer may have freed the slot or given it another key since
  // the list was made: then the index tells where the cursor stands.
  const std::uint8_t* record = FCurrentRecord->Buffer();
  if (GetRecordStatus(record) != kRecordFree) {
    TKeyBuffer key;  // GetKeyValues fills what is compared
    GetKeyValues(record, key.data());
    if (std::memcmp(key.data(), FPendingKey.data(), FKeySize) == 0) return;
  }
  SettleFilterKey();
  RefreshCurrentRecord(0);
}

}  // namespace rovida
