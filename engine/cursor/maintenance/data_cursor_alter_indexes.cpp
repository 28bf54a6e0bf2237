// TDataCursor: the index change of a table alteration. The index file is
// backed up first; the changed indexes are emptied, redefined and filled
// again in one pass over the records. Records that a new unique index
// cannot take are only noted during the pass and taken out once it
// completed, so that a stopped or failed alteration leaves the data and
// BLOB files untouched and gets its index file back from the backup.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/storage/data_record.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/data_cursor_index_hold.h"
#include "engine/cursor/btree/data_cursor_record_hold.h"
#include "engine/cursor/maintenance/data_cursor_alter_request.h"

namespace rovida {

namespace {

constexpr std::int32_t kPercentDone = 100;

// Position 0 is reported as "Primary" whatever its definition holds in IndexName; the other
// positions are reported by their own name.
std::string ErrorIndexName(const TIndexDefinition& Definition, std::int32_t Pos) {
  return Pos == 0 ? std::string("Primary") : Definition.IndexName;
}

}  // namespace

// Expects AlterIndexesChanged to have run on Request, since TextParamsChanged, set there, decides
// below whether the text index is redone. There are three ways out: completed, stopped through
// Request.Continue, or failed by an exception. The last two both go through restore.
void TDataCursor::AlterIndexes(TAlterRequest& Request, TDataDirectory& WorkDirectory) {
  InternalBackupIndex(WorkDirectory);
  // Back to the index file as it was, with the cursor's view of it.
  auto restore = [&] {
    InternalRestoreIndex(WorkDirectory, false, true);
    FreeBuffers(false, true, true);
    // SetTextIndexParams may already have put the requested stop words and characters in place.
    // With both flags cleared they count neither as waiting to be written nor as read from the
    // restored file.
    FTextParamsDirty = false;
    FTextParamsRead = false;
    FIndexPos = kIndexPosNotChosen;
    SelectIndex(kIndexPosPhysical);
  };
  try {
    RedefineAlteredIndexes(Request);
    std::vector<std::int32_t> dropped;
    // Dropping only trailing indexes marks nothing as changed: going from 3 indexes to 2 with the
    // rest alike needs no pass over the records, and dropped stays empty.
    if (std::find(Request.IndexChanged.begin(), Request.IndexChanged.end(), true) !=
        Request.IndexChanged.end()) {
      if (Request.IndexChanged[kTextIndexPos])
        SetTextIndexParams(Request.StopWordList(), Request.SpaceChars, Request.IncludeChars);
      RebuildAlteredIndexes(Request, dropped);
    }
    // The first changes to records happen here, after the whole pass has been accepted. The drops
    // come before the flush, so that it covers them too.
    if (Request.Continue) {
      for (const std::int32_t number : dropped) DropAlteredRecord(Request, number);
      UpdateAlteredDefinitions(Request);
      WriteTextIndexParams();
      FlushBuffers(true, false, true, true, true);
    }
  } catch (...) {
    try {
      restore();
    } catch (...) {
      // The first failure is the one the caller hears of.
    }
    // The inner handler has ended by now, so this passes on the failure that led here and not one
    // raised by restore.
    throw;
  }
  if (Request.Continue)
    InternalRestoreIndex(WorkDirectory, true, Request.SuppressBackups);
  else
    restore();
}

// Brings the table's index definitions in line with Request and marks in IndexChanged the
// positions that must be filled again. With 3 old indexes and 1 new, positions 3 and 2 are deleted
// and 0 and 1 compared; with 1 old and 3 new, positions 3 and 2 are added and 0 and 1 compared.
void TDataCursor::RedefineAlteredIndexes(TAlterRequest& Request) {
  TDataTable& table = OpenTable();
  // Nothing is flushed here: a stop puts the backup index file back.
  auto release_tree = [&](std::int32_t Pos) {
    TIndexPositionHold keep(*this);
    FIndexPos = kIndexPosNotChosen;
    SelectIndex(static_cast<std::uint8_t>(Pos));
    // The root is looked up through the selected index, so a tree must be released before its
    // definition is replaced or deleted. A root of 0 means there is no tree to release.
    if (const std::int32_t root = GetRootPageNumber(); root != 0) ReleaseTree(root);
  };
  const std::int32_t old_count = table.IndexCount();
  Request.IndexChanged.fill(false);
  for (std::int32_t pos = old_count; pos > Request.IndexCount; --pos) {
    release_tree(pos);
    table.DeleteIndex(pos, true);
  }
  // Added positions had no index before, so there is no tree to release.
  for (std::int32_t pos = Request.IndexCount; pos > old_count; --pos) {
    table.SetIndexDefinition(pos, Request.Indexes[static_cast<std::size_t>(pos)]);
    Request.IndexChanged[static_cast<std::size_t>(pos)] = true;
  }
  const std::int32_t kept = std::min<std::int32_t>(old_count, Request.IndexCount);
  for (std::int32_t pos = 0; pos <= kept; ++pos) {
    const TIndexDefinition& definition = Request.Indexes[static_cast<std::size_t>(pos)];
    if (!IndexDefinitionChanged(*table.GetIndexDefinition(pos), definition, Request.Fields,
                                Request.FieldCount()))
      continue;
    release_tree(pos);
    table.SetIndexDefinition(pos, definition);
    Request.IndexChanged[static_cast<std::size_t>(pos)] = true;
  }
  const TIndexDefinition& text = Request.Indexes[kTextIndexPos];
  // Changed stop words or characters alone make the stored words out of date, even where the text
  // index covers the same fields.
  if (Request.TextParamsChanged ||
      IndexDefinitionChanged(*table.GetIndexDefinition(kTextIndexPos), text, Request.Fields,
                             Request.FieldCount())) {
    release_tree(kTextIndexPos);
    table.SetIndexDefinition(kTextIndexPos, text);
    Request.IndexChanged[kTextIndexPos] = true;
  }
  table.SetIndexCount(Request.IndexCount);
  FIndexPos = kIndexPosNotChosen;
  SelectIndex(kIndexPosPhysical);
}

// Fills the changed indexes record by record in physical order. Each record is first checked
// against every changed unique index and only then inserted. A record that cannot be taken is
// added to Dropped only if the caller chooses to continue.
void TDataCursor::RebuildAlteredIndexes(TAlterRequest& Request,
                                        std::vector<std::int32_t>& Dropped) {
  TDataTable& table = OpenTable();
  const std::int32_t total = table.PhysicalRecordsUsed();
  const std::int32_t count = Request.IndexCount;
  std::vector<std::uint8_t> record(FRecordSize);
  // One slot per position, the primary index at 0 included: a count of 2 needs slots 0 to 2. The
  // keys built by the checks are used again for inserting and undoing.
  std::vector<TKeyBuffer> keys(static_cast<std::size_t>(count) + 1);
  SelectIndex(kIndexPosPhysical);
  for (std::int32_t n = 1; n <= total; ++n) {
    {
      TRecordHold fetched(*this);
      if (!GetRecordForCursor(n, false, kReadDirectionNone, fetched.Ref(), true) ||
          fetched.Ref() == nullptr)
        RaiseCursorError(ROVIDA_FILECORRUPT);
      if (fetched->Status() == kRecordFree) {
        ReportAlterProgress(Request, n, total);
        continue;
      }
      // Copied so that the hold on the record's buffer ends before the index work below starts.
      std::memcpy(record.data(), fetched->Buffer(), FRecordSize);
    }
    PutRecordNo(record.data(), n);

    // -1 stands for no violation, because 0 is the primary index.
    std::int32_t violated = -1;
    bool failed = false;
    std::vector<std::int32_t> inserted;
    bool words = false;
    try {
      // Every check before the first key goes in.
      for (std::int32_t pos = 0; pos <= count && violated < 0; ++pos) {
        if (!Request.IndexChanged[static_cast<std::size_t>(pos)]) continue;
        SelectIndex(static_cast<std::uint8_t>(pos));
        GetKeyValues(record.data(), keys[static_cast<std::size_t>(pos)].data());
        // Keys of earlier records are already in, so the first of several duplicates stays. If
        // records 4 and 9 share a unique key, 4 is inserted and 9 is found to violate the index.
        if (FKeyUnique && IndexKeyExists(keys[static_cast<std::size_t>(pos)].data())) violated = pos;
      }
      if (violated < 0) {
        for (std::int32_t pos = 0; pos <= count; ++pos) {
          if (!Request.IndexChanged[static_cast<std::size_t>(pos)]) continue;
          SelectIndex(static_cast<std::uint8_t>(pos));
          InsertIndexKey(keys[static_cast<std::size_t>(pos)].data(), n);
          // Noted only after the insertion returned, so the undo below removes just the keys that
          // went in.
          inserted.push_back(pos);
        }
        if (Request.IndexChanged[kTextIndexPos]) {
          // Set before the call, so that words added before a failure partway are removed as well.
          words = true;
          RebuildRecordTextWords(record.data(), n);
        }
      }
    } catch (const std::exception&) {
      // The record keeps no key of a changed index: it is taken out whole.
      failed = true;
      for (auto pos = inserted.rbegin(); pos != inserted.rend(); ++pos) {
        // Each removal has its own handler: one that fails does not keep the remaining keys from
        // being removed.
        try {
          SelectIndex(static_cast<std::uint8_t>(*pos));
          RemoveIndexKey(keys[static_cast<std::size_t>(*pos)].data());
        } catch (...) {
        }
      }
      if (words) {
        try {
          RemoveAlteredRecordWords(record.data());
        } catch (...) {
        }
      }
      FreeAllBlobs(true, true);
    }
    SelectIndex(kIndexPosPhysical);
    if (violated >= 0) {
      ReportAlterLoss(Request, kDataLostKeyViolation,
                      ErrorIndexName(*table.GetIndexDefinition(violated), violated));
      if (Request.Continue) Dropped.push_back(n);
    } else if (failed) {
      ReportAlterLoss(Request, kDataLostUnknown, std::string());
      if (Request.Continue) Dropped.push_back(n);
    }
    if (!Request.Continue) break;
    ReportAlterProgress(Request, n, total);
  }
  // The last step is often too small to be reported: after 98 with a step of 5, 100 is below 103
  // and is skipped. An empty table never enters the loop at all.
  if (Request.LastPercent != kPercentDone) {
    DoProgress(static_cast<std::uint16_t>(kPercentDone));
    Request.LastPercent = kPercentDone;
  }
}

// Takes out one record noted during the pass. Its keys, words and BLOBs are all found through the
// record's image, so they go before the record itself is released.
void TDataCursor::DropAlteredRecord(const TAlterRequest& Request, std::int32_t RecordNum) {
  TDataTable& table = OpenTable();
  TIndexPositionHold keep(*this);
  TRecordHold slot(*this);
  if (!GetRecordForCursor(RecordNum, false, kReadDirectionNone, slot.Ref(), true) ||
      slot.Ref() == nullptr)
    RaiseCursorError(ROVIDA_FILECORRUPT);
  std::uint8_t* image = slot->Buffer();
  PutRecordNo(image, RecordNum);
  TKeyBuffer key{};
  for (std::int32_t pos = 0; pos <= Request.IndexCount; ++pos) {
    // The changed indexes never got this record's keys.
    if (Request.IndexChanged[static_cast<std::size_t>(pos)]) continue;
    SelectIndex(static_cast<std::uint8_t>(pos));
    GetKeyValues(image, key.data());
    RemoveIndexKey(key.data());
  }
  RemoveAlteredRecordWords(image);
  table.DecRecordCount();
  if (table.HasBlobFields()) {
    DeleteAllBlobs(image);
    UpdateBlobSignatures(image, true);
    WriteDirtyBlobs();
    UpdateBlobBlocks(image, false, true);
    FreeAllBlobs(true, false);
  }
  ReleaseRecord(slot.Ref());
  slot->SetIsDirty(true);
}

// Works out the record's words again from its current field values and removes them under its
// record ID. Without a text index there is nothing to do.
void TDataCursor::RemoveAlteredRecordWords(std::uint8_t* RecordBuffer) {
  const TIndexDefinition* text = OpenTable().GetIndexDefinition(kTextIndexPos);
  if (text == nullptr || text->KeyFieldCount == 0) return;
  TIndexPositionHold keep(*this);
  const std::int32_t record_id = GetRecordID(RecordBuffer);
  for (std::int32_t i = 0; i < text->KeyFieldCount; ++i) {
    FIndexPos = kIndexPosNotChosen;
    SelectIndex(kTextIndexPos);
    const TFieldDefinition field = TextKeyField(i);
    std::string value;
    bool blank = false;
    // Without a target buffer this read serves only to learn whether the field is blank.
    ReadFieldValue(field, RecordBuffer, blank, nullptr);
    if (blank) continue;
    if (field.DataType == kDataTypeBlob) {
      const auto number = static_cast<std::uint16_t>(field.FieldNum);
      std::int32_t size = 0;
      OpenBlob(number, RecordBuffer, kBlobOpenRead, true, true, size);
      value.resize(static_cast<std::size_t>(std::max(size, 0)));
      std::int32_t read = 0;
      try {
        if (size > 0) GetBlob(number, RecordBuffer, true, 0, value.data(), size, read);
      } catch (...) {
        // The BLOB opened above is freed on this path too before the failure is passed on.
        FreeBlob(number, RecordBuffer, true, true);
        throw;
      }
      FreeBlob(number, RecordBuffer, true, true);
      // Cut to the bytes actually read; for an empty BLOB nothing is read and the text stays
      // empty.
      value.resize(static_cast<std::size_t>(read));
    } else {
      // The extra zero byte ends the text even when it fills the field: a size of 20 gets 21
      // bytes.
      std::vector<char> text_value(static_cast<std::size_t>(field.DataSize) + 1, '\0');
      ReadFieldValue(field, RecordBuffer, blank, text_value.data());
      value = text_value.data();
    }
    // Opening a BLOB may have made another index active.
    SelectIndex(kTextIndexPos);
    RemoveTextWords(field, record_id, value.data(), static_cast<std::int32_t>(value.size()));
  }
}

}  // namespace rovida
