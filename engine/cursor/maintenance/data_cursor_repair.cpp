// TDataCursor: table verification and repair as a whole: the guards, the
// backup copy a repair takes first, the header step, the index rebuild
// and the header counters. The record pass and the BLOB chains are in
// data_cursor_verify*.cpp.
#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/text/date_time_value.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/text/format_date_time.h"
#include "engine/core/text/locale_settings.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/maintenance/data_cursor_repair_run.h"

namespace rovida {

namespace {

constexpr std::int32_t kPercentDone = 100;

// The current local date and time in the short date and long time formats.
std::string NowText() { return FormatDateTime("ddddd tt", Now(), CurrentFormatSettings()); }

std::string MessageOf(const std::exception_ptr& Failure) {
  try {
    std::rethrow_exception(Failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return {};
  }
}

// The header checks of the files log to this cursor while they run for a
// repair, cut to the length of a repair log line.
class THeaderLog {
 public:
  THeaderLog(TDataTable& Table, TDataCursor& Cursor) : FTable(Table) {
    Table.SetCursorLog(&Cursor, [&Cursor](const std::string& Line) {
      Cursor.DoLog(Line.size() > kMaxRepairLogLine ? Line.substr(0, kMaxRepairLogLine) : Line);
    });
  }
  ~THeaderLog() { FTable.SetCursorLog(nullptr, nullptr); }
  THeaderLog(const THeaderLog&) = delete;
  THeaderLog& operator=(const THeaderLog&) = delete;

 private:
  TDataTable& FTable;
};

}  // namespace

bool TDataCursor::RepairTable(const TRepairOptions& Options) {
  CheckTransaction();
  CheckNotOpen();
  CheckExclusive();
  if (!Options.VerifyOnly) CheckNotReadOnly();
  if (IsRemote()) {
    const bool valid = RemoteCursor().RepairTable(FDataDirectory.RemoteID(), FTableName, Options,
                                                  RemoteEvents(false, Options.SendProgress, Options.SendLog, false));
    SetLogCallback(0, nullptr);
    SetSteppedProgressCallback(0, nullptr);
    return valid;
  }
  // Only a server relays progress and log lines (SendProgress, SendLog); a
  // local run calls the callbacks itself.

  TRepairRun run;
  run.VerifyOnly = Options.VerifyOnly;
  run.FixBlobSignatures = Options.FixBlobSignatures;
  // Verification reports the table as it stands: it undeletes nothing.
  run.RecoverDeletedRecords = Options.RecoverDeletedRecords && !Options.VerifyOnly;
  run.ForceIndexRebuild = Options.ForceIndexRebuild || run.RecoverDeletedRecords;

  // A repair works on the files in place. The copies of them as they were
  // keep what it cuts away and are what a repair that cannot finish puts
  // back: it either leaves a table that verifies clean and reads through,
  // or the table as it found it.
  if (!Options.VerifyOnly) KeepTableCopies();
  std::exception_ptr failure = RunRepairOnce(run);
  std::string fault;
  if (!Options.VerifyOnly && !failure) failure = CheckRepairedTable(fault);
  if (!Options.VerifyOnly) {
    if (failure) {
      PutBackTableCopies();
      if (fault.empty()) fault = MessageOf(failure);
      RepairLog("Repair of table " + FTableName + " could not be completed (" + fault + "), " +
                "the table is left as it was found");
    }
    FRepairCopies.clear();
  }
  if (!failure)
    RepairLog(std::string(run.Mode()) + " of table " + FTableName + " " + "completed at " + NowText());
  // As any close of the cursor does.
  SetLogCallback(0, nullptr);
  SetSteppedProgressCallback(0, nullptr);
  if (failure) std::rethrow_exception(failure);
  return run.Valid;
}

std::exception_ptr TDataCursor::RunRepairOnce(TRepairRun& Run) {
  // Closing clears the callbacks; the runs of one repair share them.
  const auto log = std::make_pair(FLogClientData, FLogCallback);
  const auto progress = std::make_pair(FSteppedProgressClientData, FSteppedProgressCallback);
  FRepairing = true;
  std::exception_ptr failure;
  try {
    OpenCursor(true, false);
    // The copies stand in for the table's journal while the run writes.
    if (!Run.VerifyOnly) OpenTable().SetCopiesKept(true);
    RunRepairSteps(Run);
  } catch (...) {
    failure = std::current_exception();
  }
  if (FDataTable != nullptr) FDataTable->SetCopiesKept(false);
  try {
    CloseCursor(true);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  SetLogCallback(log.first, log.second);
  SetSteppedProgressCallback(progress.first, progress.second);
  FRepairing = false;
  // The parameters were this run's: the next open reads them afresh.
  FTextParamsRead = false;
  FTextParamsDirty = false;
  FRecordIDList.clear();
  FRecordIDList.shrink_to_fit();
  FClaimedBlocks.clear();
  FClaimedBlocks.shrink_to_fit();
  return failure;
}

void TDataCursor::RunRepairSteps(TRepairRun& Run) {
  RepairLog(std::string(Run.Mode()) + " of table " + FTableName + " " + "started at " + NowText());
  RepairHeaderStep(Run);
  RepairRecordPass(Run);
  VerifyIndexStructure(Run);
  if (Run.ForceIndexRebuild || !Run.IndexesValid) RebuildIndexesForRepair(Run);
  RepairHeaderCounters(Run);
  if (!Run.VerifyOnly) {
    WriteTextIndexParams();
    FlushBuffers(true, false, true, true, true);
  }
  if (Run.ReadEveryValue) ReadEveryBlob();
}

void TDataCursor::RepairHeaderStep(TRepairRun& Run) {
  const std::string step = std::string(Run.Doing()) + " headers";
  DoSteppedProgress(step, 0);
  TDataTable& table = OpenTable();
  bool data_valid = true;
  bool index_valid = true;
  bool blob_valid = true;
  {
    THeaderLog log(table, *this);
    table.RepairHeaders(this, Run.VerifyOnly, data_valid, index_valid, blob_valid);
  }
  Run.Valid = data_valid && index_valid && blob_valid;
  Run.IndexesValid = index_valid;

  // The checked header may lay the record out differently, or order keys
  // by another locale.
  CopyFieldDefinitions();
  FLocaleID = table.LocaleID();
  FCharMap = GetDataEngine().GetLocaleCharMap(FLocaleID);
  if (!Run.VerifyOnly) {
    const auto size = static_cast<std::uint16_t>(table.RecordBufferSize());
    if (size != FRecordSize) {
      FRecordSize = size;
      FCurrentRecord = table.CreateRecord();
      FLastRecord = table.CreateRecord();
      FScratchRecord = table.CreateRecord();
      FHashRecord = table.CreateRecord();
    }
  }
  // Records cannot be read through a layout that does not fit them, nor
  // through a field whose type (and so whose size) is unknown: the header
  // step logged what it could not mend.
  const std::int32_t length = table.RecordSize();
  for (std::int32_t pos = 1; pos <= table.FieldCount(); ++pos) {
    const TFieldDefinition* field = table.GetFieldDefinitionByPos(pos);
    if (field == nullptr || length < kRecordHeaderSize || field->ExpressionField ||
        !IsKnownDataType(field->DataType) || field->DataSize == 0 ||
        field->Offset + 1 + field->DataSize > length)
      RaiseCursorError(ROVIDA_HEADERCORRUPT);
  }

  try {
    ReadTextIndexParams();
    FTextParamsRead = true;
  } catch (const std::exception&) {
    if (Run.VerifyOnly) {
      RepairLog("Invalid or corrupt text indexing parameters in index");
    } else {
      RepairLog("Invalid or corrupt text indexing parameters in index, error fixed");
      std::vector<std::string> words;
      TCharSet space{};
      TCharSet include{};
      GetDataEngine().GetDefaultTextIndexParams(words, space, include);
      TLocaleStringList stop_words;
      stop_words.SetLocaleID(FLocaleID);
      for (std::string& word : words) stop_words.Add(std::move(word));
      SetTextIndexParams(&stop_words, space, include);
      FTextParamsRead = true;
    }
    // A logged fault is a fault, whether or not a rebuild was asked for.
    Run.Valid = false;
    Run.IndexesValid = false;
  }
  DoSteppedProgress(step, kPercentDone);
}

// --- index rebuild -----------------------------------------------------------------

void TDataCursor::RebuildIndexesForRepair(TRepairRun& Run) {
  if (Run.VerifyOnly) {
    // A forced rebuild means nothing to a run that changes nothing.
    if (!Run.IndexesValid) {
      RepairLog("Indexes do not match record data and are invalid");
      Run.Valid = false;
    }
    return;
  }
  const bool forced = Run.ForceIndexRebuild;
  if (!forced) RepairLog("Indexes do not match record data and are invalid, starting to fix indexes");
  // Emptying the index file takes the text-index parameter pages with it;
  // they are written again at the end.
  GetTextIndexParams();
  FTextParamsDirty = true;
  EmptyIndex();
  const std::string step = forced ? "Rebuilding indexes" : "Repairing indexes";
  Run.LastPercent = 0;
  SelectIndex(kIndexPosPhysical);
  const std::int32_t used = PhysicalRecordsUsed();
  for (std::int32_t n = 1; n <= used; ++n) {
    if (RebuildSlotKeys(Run, n)) FlushBuffers(false, true, true, true, true);
    RepairProgress(Run, step, static_cast<std::int32_t>(static_cast<std::int64_t>(n) * 100 / used));
  }
  FinishRepairProgress(Run, step);
  if (!forced) {
    RepairLog("Invalid indexes fixed");
    Run.Valid = false;
  }
}

bool TDataCursor::RebuildSlotKeys(TRepairRun& Run, std::int32_t RecordNumber) {
  std::vector<std::uint8_t> record(FRecordSize);
  ReadRepairSlot(RecordNumber, record.data());
  if (GetRecordStatus(record.data()) != kRecordActive) return false;
  const std::int32_t id = GetRecordID(record.data());
  const std::string where = RepairRecordText(RecordNumber, id);
  try {
    const std::uint8_t count = IndexCount();
    TKeyBuffer key{};
    // Every unique key is checked before any key goes in, so a refused
    // record leaves no keys behind.
    for (std::int32_t pos = 0; pos <= count; ++pos) {
      SelectIndex(static_cast<std::uint8_t>(pos));
      if (!FKeyUnique) continue;
      GetKeyValues(record.data(), key.data());
      if (IndexKeyExists(key.data())) RaiseIndexError(ROVIDA_KEYVIOL, pos == 0 ? "Primary" : FIndexName);
    }
    for (std::int32_t pos = 0; pos <= count; ++pos) {
      SelectIndex(static_cast<std::uint8_t>(pos));
      GetKeyValues(record.data(), key.data());
      InsertIndexKey(key.data(), RecordNumber);
    }
    RebuildRecordTextWords(record.data(), RecordNumber);
  } catch (const EROVIDAEngineError& e) {
    SelectIndex(kIndexPosPhysical);
    Run.Valid = false;
    if (e.ErrorCode() != ROVIDA_KEYVIOL) {
      RepairLog("Unexpected error '" + std::string(e.what()) + "'" + " during rebuild of index keys" +
                where + ", " + "continuing with repair");
      return true;
    }
    RepairLog("Error rebuilding index keys" + where + ", " + "error fixed but physical record deleted");
    DropRecordForRepair(record.data(), RecordNumber);
    --Run.LiveCount;
    return true;
  } catch (const std::exception& e) {
    SelectIndex(kIndexPosPhysical);
    Run.Valid = false;
    RepairLog("Unexpected error '" + std::string(e.what()) + "'" + " during rebuild of index keys" +
              where + ", " + "continuing with repair");
    return true;
  }
  SelectIndex(kIndexPosPhysical);
  return true;
}

void TDataCursor::DropRecordForRepair(std::uint8_t* RecordBuffer, std::int32_t RecordNumber) {
  if (OpenTable().HasBlobFields()) {
    // As a delete does: the chains are emptied under new signatures, so
    // the free slot still matches its blocks. A chain that cannot be
    // emptied stays as it is; the slot goes free all the same.
    try {
      DeleteAllBlobs(RecordBuffer);
      UpdateBlobSignatures(RecordBuffer, true);
      WriteDirtyBlobs();
      UpdateBlobBlocks(RecordBuffer, false, true);
    } catch (const std::exception&) {
    }
    FreeAllBlobs(true, true);
  }
  WriteRepairSlot(RecordNumber, RecordBuffer, true);
}

// --- header counters ---------------------------------------------------------------

void TDataCursor::RepairHeaderCounters(TRepairRun& Run) {
  if (Run.VerifyOnly) {
    if (Run.NextRecordID < Run.LargestRecordID || Run.NextRecordID == kRepairMaxInt) {
      RepairLog("Invalid next available record ID of " + std::to_string(Run.NextRecordID));
      Run.Valid = false;
    }
  } else {
    const std::int32_t last = LastRecordID();
    // A header number that new IDs had to be raised past was wrong too.
    if (last < Run.LargestRecordID || Run.NextRecordID == kRepairMaxInt || Run.LastRecordIDRaised) {
      RepairLog("Invalid next available record ID of " +
                std::to_string(Run.LastRecordIDRaised ? Run.NextRecordID : last) + ", error fixed");
      SetLastRecordID(Run.LargestRecordID);
      Run.Valid = false;
    }
  }

  const std::int32_t last_auto_inc = LastAutoIncID();
  if (last_auto_inc < Run.LargestAutoInc || last_auto_inc == kRepairMaxInt) {
    RepairLog("Invalid next available auto-increment value of " + std::to_string(last_auto_inc) +
              Run.Fixed());
    if (!Run.VerifyOnly) SetLastAutoIncID(Run.LargestAutoInc);
    Run.Valid = false;
  }

  const std::int32_t total = TotalRecordCount();
  if (total != Run.LiveCount) {
    if (Run.RecoverDeletedRecords)
      RepairLog("Record count adjusted to reflect undeleted records");
    else
      RepairLog("Invalid total record count of " + std::to_string(total) + Run.Fixed());
    if (!Run.VerifyOnly) SetTotalRecordCount(Run.LiveCount);
    Run.Valid = false;
  }
}

// --- log, progress and slots -------------------------------------------------------

void TDataCursor::RepairLog(const std::string& Line) {
  DoLog(Line.size() > kMaxRepairLogLine ? Line.substr(0, kMaxRepairLogLine) : Line);
}

void TDataCursor::RepairProgress(TRepairRun& Run, const std::string& Step, std::int32_t Percent) {
  if (Percent < ProgressPercent() + Run.LastPercent) return;
  DoSteppedProgress(Step, static_cast<std::uint16_t>(Percent));
  Run.LastPercent = Percent;
}

void TDataCursor::FinishRepairProgress(TRepairRun& Run, const std::string& Step) {
  if (Run.LastPercent == kPercentDone) return;
  DoSteppedProgress(Step, kPercentDone);
  Run.LastPercent = kPercentDone;
}

void TDataCursor::ReadRepairSlot(std::int32_t RecordNumber, std::uint8_t* RecordBuffer) {
  TRecord* record = nullptr;
  if (!GetRecordCaughtUp(RecordNumber, false, kReadDirectionNone, record, true) ||
      record == nullptr)
    RaiseCursorError(ROVIDA_FILECORRUPT);
  std::memcpy(RecordBuffer, record->Buffer(), FRecordSize);
  PutRecordForCursor(record);
}

void TDataCursor::WriteRepairSlot(std::int32_t RecordNumber, const std::uint8_t* RecordBuffer,
                                  bool Release) {
  TRecord* record = nullptr;
  if (!GetRecordCaughtUp(RecordNumber, false, kReadDirectionNone, record, false) ||
      record == nullptr)
    RaiseCursorError(ROVIDA_FILECORRUPT);
  try {
    record->CopyBuffer(RecordBuffer);
    if (Release) ReleaseRecord(record);
    record->SetIsDirty(true);
  } catch (...) {
    PutRecordForCursor(record);
    throw;
  }
  PutRecordForCursor(record);
}

}  // namespace rovida
