// TDataCursor: the record pass of verification and repair (RecordIDs,
// checksums, keys, auto-increment values, BLOB fields, deleted slots) and
// the structure check of the index trees.
#include <algorithm>
#include <vector>

#include "engine/core/storage/data_record.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/text/key_bytes.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/maintenance/data_cursor_repair_run.h"

namespace rovida {

namespace {

// The slots to visit: a damaged header may claim more records than the
// file holds, and those cannot be read.
std::int32_t SlotsToVisit(TDataTable& Table) {
  TDataFile& file = Table.DataFile();
  const std::int64_t data = std::max<std::int64_t>(0, file.GetSize() - file.HeaderSize());
  const std::int64_t whole = file.IOBlockSize() > 0 ? data / file.IOBlockSize() : 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(Table.PhysicalRecordsUsed(), whole));
}

bool IsAutoIncrement(const TFieldDefinition& Field) {
  return Field.DataType == kDataTypeInteger && Field.SubType == kSubTypeAutoInc;
}

}  // namespace

bool TDataCursor::FindRecordID(std::int32_t RecordID, std::int32_t& Position) const {
  const auto found = std::lower_bound(FRecordIDList.begin(), FRecordIDList.end(), RecordID);
  Position = static_cast<std::int32_t>(found - FRecordIDList.begin());
  return found != FRecordIDList.end() && *found == RecordID;
}

void TDataCursor::RepairRecordPass(TRepairRun& Run) {
  SelectIndex(kIndexPosPhysical);
  Run.NextRecordID = LastRecordID();
  Run.LargestRecordID = 0;
  Run.LargestAutoInc = 0;
  Run.LiveCount = 0;
  const std::int32_t slots = SlotsToVisit(OpenTable());
  FRecordIDList.clear();
  FRecordIDList.reserve(static_cast<std::size_t>(slots));
  FClaimedBlocks.clear();
  if (OpenTable().HasBlobFields())
    FClaimedBlocks.assign(static_cast<std::size_t>(std::max(0, PhysicalBlocksUsed())) + 1, false);
  const std::string step = std::string(Run.Doing()) + " record, index, and BLOB data";
  Run.LastPercent = 0;
  for (std::int32_t n = 1; n <= slots; ++n) {
    RepairSlot(Run, n);
    // Keeps the cache within its limit on a large table.
    if (!Run.VerifyOnly) FlushBuffers(false, true, true, true, true);
    RepairProgress(Run, step, static_cast<std::int32_t>(static_cast<std::int64_t>(n) * 100 / slots));
  }
  FinishRepairProgress(Run, step);
  if (!Run.VerifyOnly) AssignRepairRecordIDs(Run);
  if (!FClaimedBlocks.empty()) RepairFreeBlockChain(Run);
}

void TDataCursor::RepairSlot(TRepairRun& Run, std::int32_t RecordNumber) {
  std::vector<std::uint8_t> record(FRecordSize);
  std::uint8_t* image = record.data();
  std::int32_t id = 0;
  try {
    ReadRepairSlot(RecordNumber, image);
    id = GetRecordID(image);
    RepairRecordID(Run, image, RecordNumber);
    id = GetRecordID(image);
    bool changed = false;

    const std::uint8_t status = GetRecordStatus(image);
    if (status != kRecordActive) {
      // Only a delete writes a free slot; any other status is damage, and
      // the record it may have been is not dropped without a word.
      if (status != kRecordFree) {
        RepairLog("Invalid record status of " + std::to_string(status) +
                  RepairRecordText(RecordNumber, id) +
                  (Run.VerifyOnly ? "" : ", error fixed and physical record marked deleted"));
        Run.Valid = false;
      }
      if (!Run.RecoverDeletedRecords) {
        RepairBlobFields(Run, image, RecordNumber, changed);
        // The header repair emptied the free-record chain: every deleted
        // slot goes back on it.
        if (!Run.VerifyOnly) WriteRepairSlot(RecordNumber, image, true);
        return;
      }
      // Undeleted, the record is checked as every live one.
      PutRecordStatus(image, kRecordActive);
      PutRecordNo(image, RecordNumber);
      changed = true;
    }

    TMD5Digest digest{};
    CalcRecordHash(image, digest);
    if (!MD5DigestsEqual(digest, GetRecordHash(image))) {
      RepairLog("Checksum for physical record # " + std::to_string(RecordNumber) +
                " (logical record ID of " + std::to_string(id) + ") is invalid and " +
                "the data is most likely corrupted" + Run.Fixed());
      if (!Run.VerifyOnly) {
        PutRecordHash(image, digest);
        changed = true;
      }
      Run.Valid = false;
    }
    ++Run.LiveCount;

    if (Run.IndexesValid && !Run.ForceIndexRebuild && !RecordKeysPresent(image, RecordNumber))
      Run.IndexesValid = false;

    TDataTable& table = OpenTable();
    for (std::int32_t pos = 1; pos <= table.FieldCount(); ++pos) {
      const TFieldDefinition* field = table.GetFieldDefinitionByPos(pos);
      if (field == nullptr || !IsAutoIncrement(*field) || image[field->Offset] == 0) continue;
      const auto value = GetLittleEndian<std::int32_t>(image + field->Offset + 1);
      if (value != 0) Run.LargestAutoInc = std::max(Run.LargestAutoInc, value);
    }

    RepairBlobFields(Run, image, RecordNumber, changed);

    if (Run.IndexesValid && !Run.ForceIndexRebuild) {
      try {
        if (!VerifyRecordTextWords(image, RecordNumber)) Run.IndexesValid = false;
      } catch (const std::exception&) {
        Run.IndexesValid = false;
      }
      SelectIndex(kIndexPosPhysical);
    }

    if (changed && !Run.VerifyOnly) WriteRepairSlot(RecordNumber, image, false);
  } catch (const std::exception& e) {
    SelectIndex(kIndexPosPhysical);
    FreeAllBlobs(true, true);
    RepairLog(RepairUnexpectedText(Run.VerifyOnly, e.what(), RecordNumber, id));
    Run.Valid = false;
  }
}

void TDataCursor::RepairRecordID(TRepairRun& Run, std::uint8_t* RecordBuffer,
                                 std::int32_t RecordNumber) {
  const std::int32_t id = GetRecordID(RecordBuffer);
  std::int32_t position = 0;
  if (id != 0 && !FindRecordID(id, position)) {
    FRecordIDList.insert(FRecordIDList.begin() + position, id);
    Run.LargestRecordID = std::max(Run.LargestRecordID, id);
    return;
  }
  RepairLog("Record ID " + std::to_string(id) + " for physical record # " +
            std::to_string(RecordNumber) + " is invalid" + Run.Fixed());
  Run.Valid = false;
  if (Run.VerifyOnly) {
    // In memory only, so the rest of the checks see a distinct record.
    Run.NextRecordID = IncSequenceNumber(Run.NextRecordID);
    PutRecordID(RecordBuffer, Run.NextRecordID);
    if (!FindRecordID(Run.NextRecordID, position))
      FRecordIDList.insert(FRecordIDList.begin() + position, Run.NextRecordID);
    Run.LargestRecordID = std::max(Run.LargestRecordID, Run.NextRecordID);
    return;
  }
  Run.NewIDSlots.push_back(RecordNumber);
  // Keys and text words carry the RecordID of a live record: the indexes
  // are rebuilt.
  if (GetRecordStatus(RecordBuffer) == kRecordActive || Run.RecoverDeletedRecords)
    Run.IndexesValid = false;
}

void TDataCursor::AssignRepairRecordIDs(TRepairRun& Run) {
  if (Run.NewIDSlots.empty()) return;
  // New IDs go above every ID of the table, so no later record loses its own.
  const std::int32_t last = LastRecordID();
  if (last < Run.LargestRecordID || (last == kRepairMaxInt && Run.LargestRecordID < kRepairMaxInt)) {
    SetLastRecordID(Run.LargestRecordID);
    Run.LastRecordIDRaised = true;
  }
  for (const std::int32_t slot : Run.NewIDSlots) {
    std::int32_t id = NextRecordID();
    std::int32_t position = 0;
    // Only after the numbers wrapped can an ID be taken already.
    while (FindRecordID(id, position)) id = NextRecordID();
    FRecordIDList.insert(FRecordIDList.begin() + position, id);
    Run.LargestRecordID = std::max(Run.LargestRecordID, id);
    TRecord* record = nullptr;
    if (!GetRecordCaughtUp(slot, false, kReadDirectionNone, record, false) ||
        record == nullptr)
      RaiseCursorError(ROVIDA_FILECORRUPT);
    record->SetID(id);
    PutRecordForCursor(record);
  }
  Run.NewIDSlots.clear();
  FlushBuffers(false, true, true, false, false);
}

bool TDataCursor::RecordKeysPresent(const std::uint8_t* RecordBuffer, std::int32_t RecordNumber) {
  bool present = true;
  try {
    const std::uint8_t count = IndexCount();
    TKeyBuffer key{};
    for (std::int32_t pos = 0; pos <= count && present; ++pos) {
      SelectIndex(static_cast<std::uint8_t>(pos));
      GetKeyValues(RecordBuffer, key.data());
      present = VerifyKeyPath(key.data(), RecordNumber);
    }
  } catch (const std::exception&) {
    present = false;
  }
  SelectIndex(kIndexPosPhysical);
  return present;
}

void TDataCursor::VerifyIndexStructure(TRepairRun& Run) {
  if (!Run.IndexesValid) return;
  const std::string step = std::string(Run.Doing()) + " index data";
  Run.LastPercent = 0;
  const std::uint8_t count = IndexCount();
  for (std::int32_t pos = 0; pos <= count; ++pos) {
    if (Run.IndexesValid) {
      try {
        SelectIndex(static_cast<std::uint8_t>(pos));
        const std::int32_t root = GetRootPageNumber();
        // With no live record an index must be empty: keys left in it
        // point at nothing.
        if (Run.LiveCount == 0)
          Run.IndexesValid = root == 0;
        else
          Run.IndexesValid = root != 0 && VerifyIndexPage(root, nullptr, Run.LiveCount);
      } catch (const std::exception&) {
        Run.IndexesValid = false;
      }
      SelectIndex(kIndexPosPhysical);
    }
    if (count > 0) RepairProgress(Run, std::string(step), pos * 100 / count);
  }
  FinishRepairProgress(Run, step);
}

}  // namespace rovida
