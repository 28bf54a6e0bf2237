// Source tables at execution: opening them and stepping through their
// records, with the scan conditions a joined table carries.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/text/path_names.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/expression_evaluator.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// The next record the seek's search read ahead in its leaf, into Record.
bool TakeRunRecord(TJoin* Join, std::vector<std::uint8_t>& Record) {
  if (Join == nullptr) return false;
  const std::size_t size = Record.size();
  const std::size_t offset = Join->FRunNext * size;
  if (size == 0 || offset + size > Join->FRunRecords.size()) return false;
  std::memcpy(Record.data(), Join->FRunRecords.data() + offset, size);
  ++Join->FRunNext;
  return true;
}

// The cursor stands on the run's last record: before a read from where it
// stands, it goes back to the last one given. A run read without moving
// the cursor is sought again first, the search leaving the cursor there.
void RewindRun(TJoin* Join, TDataCursor& Cursor) {
  if (Join == nullptr) return;
  if (Join->FRunUnplaced) {
    Join->FRunUnplaced = false;
    std::vector<std::uint8_t> run;
    bool whole = false;
    Cursor.FindWithRun(Join->FSeekBegin.data(), 1, nullptr, run, whole);
    Join->FRunRecords.swap(run);
  }
  if (Join->FRunRecords.empty()) return;
  const std::size_t size = static_cast<std::size_t>(Cursor.RecordSize());
  const std::size_t records = size == 0 ? 0 : Join->FRunRecords.size() / size;
  std::size_t ahead = records - std::min(records, Join->FRunNext);
  Join->FRunRecords.clear();
  Join->FRunNext = 0;
  Join->FRunWhole = false;
  for (; ahead > 0; --ahead)
    if (Cursor.GetPriorRecord(nullptr) == ROVIDA_BOF) break;
}

// Whether a seek of Join reads ahead first: the seeks its last batch
// covered are made, and that batch read something or the target missed
// its cache since. A cached target's misses are looked at only every few
// seeks: each seek then costs a count down.
constexpr std::int32_t kQuietSeeks = 8;
bool SeeksAheadDue(TJoin& Join, const TDataCursor& Target) {
  if (Join.FAheadLeft > 0) {
    --Join.FAheadLeft;
    return false;
  }
  const TDataTable* table = Target.DataTable();
  if (table == nullptr) return false;
  if (Join.FAheadRead || table->DataCacheMisses() != Join.FAheadMisses) return true;
  Join.FAheadLeft = kQuietSeeks;
  return false;
}

}  // namespace

void TSourceTable::Open(bool WantLive, bool CatchUpAtExecution) {
  TDataSession& session = FDataQuery->DataSession();
  if (session.IsServer()) {
    std::string path;
    session.DoGetPath(FDirectoryName, path);
    FDataDirectory = &OpenQueryDirectory(*FDataQuery, FDirectoryName, path, true);
    std::int32_t rights = 0;
    session.DoGetRights(FDirectoryName, rights);
    FDataDirectory->SetServerRights(rights);
    session.DoCheckRights(*FDataDirectory, drRead);
  } else if (IsInMemoryDirectory(FDirectoryName)) {
    std::string path;
    session.DoGetPath("Memory", path);
    FDataDirectory = &OpenQueryDirectory(*FDataQuery, "Memory", path, false);
  } else {
    FDataDirectory = &OpenQueryDirectory(*FDataQuery, "", FDirectoryName, false);
  }
  FDataCursor = &TDataCursor::Create(*FDataDirectory);
  FDataCursor->SetTableName(FTableName);
  FDataCursor->SetReadOnly(!WantLive);
  FDataCursor->SetExclusive(FExclusive);
  FDataCursor->SetSourceTable(true);
  FCatchUpPending = CatchUpAtExecution && !FDataCursor->IsRemote();
  FDataCursor->SetOpenWithoutCatchUp(FCatchUpPending);
  FDataCursor->OpenCursor();
  FDataCursor->SetOpenWithoutCatchUp(false);
  FRecordSize = 0;
  FCurRecordBuffer.clear();
}

std::uint16_t TSourceTable::FindField(const std::string& SourceFieldName) {
  return FDataCursor->GetPhysicalFieldNumber(SourceFieldName);
}

std::string TSourceTable::FindFirstFieldName(std::uint16_t& FieldNumber) {
  const TFieldDefinition* field = FDataCursor->GetPhysicalFieldDefinitionByPos(1);
  FieldNumber = field == nullptr ? 0 : static_cast<std::uint16_t>(field->FieldNum);
  return field == nullptr ? std::string() : field->FieldName;
}

void TSourceTable::InitializeCurRecordBuffer() {
  FRecordSize = FDataCursor->RecordSize();
  FCurRecordBuffer.assign(FRecordSize, 0);
}

bool TSourceTable::CurrentRecordQualifies() {
  if (TDataCursor::GetRecordStatus(FCurRecordBuffer.data()) != 0) return false;
  if (!FJoinScanTokens) return true;
  EvaluateExpression(*FJoinScanTokens, nullptr, FDataQuery, &ReadSourceFieldCallback, FDataQuery->FLocaleID);
  return NodeTruth(*FJoinScanTokens);
}

// Past the records of a sought key the table reads as at its end.
bool TSourceTable::SeekPassed() {
  if (FSeekingJoin == nullptr || FSeekingJoin->SeekMatches(FCurRecordBuffer.data())) return false;
  FDataCursor->ClearRecord(FCurRecordBuffer.data());
  return true;
}

void TSourceTable::NextRecord() {
  FEndOfTable = false;
  // A seek on a unique key stood on its only candidate: whatever follows
  // has another key.
  if (FSeekingJoin != nullptr && FSeekingJoin->FSeekUnique) {
    FDataCursor->ClearRecord(FCurRecordBuffer.data());
    FEndOfTable = true;
    return;
  }
  for (;;) {
    if (!TakeRunRecord(FSeekingJoin, FCurRecordBuffer)) {
      // The key after the run's last record has another value: the step
      // onto it would end the seek.
      if (FSeekingJoin != nullptr && FSeekingJoin->FRunWhole) {
        FDataCursor->ClearRecord(FCurRecordBuffer.data());
        FEndOfTable = true;
        return;
      }
      const std::uint16_t code = FDataCursor->GetNextRecord(FCurRecordBuffer.data());
      FEndOfTable = code == ROVIDA_EOF;
      if (FEndOfTable) return;
      FDataCursor->CheckError(code, {});
    }
    FEndOfTable = SeekPassed();
    if (FEndOfTable) return;
    if (CurrentRecordQualifies()) return;
  }
}

void TSourceTable::PriorRecord() {
  FBeginOfTable = false;
  RewindRun(FSeekingJoin, *FDataCursor);
  for (;;) {
    const std::uint16_t code = FDataCursor->GetPriorRecord(FCurRecordBuffer.data());
    FBeginOfTable = code == ROVIDA_BOF;
    if (FBeginOfTable) return;
    FDataCursor->CheckError(code, {});
    FBeginOfTable = SeekPassed();
    if (FBeginOfTable) return;
    if (CurrentRecordQualifies()) return;
  }
}

void TSourceTable::FirstRecord() {
  if (FSeekingJoin == nullptr) {
    FDataCursor->SetToBegin();
    NextRecord();
    return;
  }
  // The first key with the sought value, or the nearest above it.
  FEndOfTable = false;
  FSeekingJoin->FRunRecords.clear();
  FSeekingJoin->FRunNext = 0;
  FSeekingJoin->FRunWhole = false;
  FSeekingJoin->FRunUnplaced = false;
  const bool blank = FSeekingJoin->FSeekBlank;
  if (!blank && FSeekingJoin->FSeekUnique && FSeekingJoin->HoldsTargetRecords()) {
    FEndOfTable = !FSeekingJoin->ReadHeldRecord(FCurRecordBuffer.data());
    if (FEndOfTable)
      FDataCursor->ClearRecord(FCurRecordBuffer.data());
    else if (!CurrentRecordQualifies())
      NextRecord();
    return;
  }
  // The matches after the first in its leaf come with the search. A unique
  // key has no second match: its read stops at the first (NextRecord),
  // and a run would only fetch the record past it for nothing.
  if (!blank && FSeekingJoin->FSeekUnique)
    FDataCursor->Find(false, FSeekingJoin->FSeekBegin.data(), 1, true, 0, FCurRecordBuffer.data());
  else if (!blank) {
    const bool due = SeeksAheadDue(*FSeekingJoin, *FDataCursor);
    if (due) FSeekingJoin->ReadSeeksAhead();
    // A whole run in a cached leaf is read without moving the cursor; one
    // that misses its records (the first seek of an execution, one past
    // the last batch) reads them, and those of the next rows' seeks, in a
    // batch first.
    bool uncached = false;
    const auto read_cached = [&] {
      return FDataCursor->ReadCachedRun(FSeekingJoin->FSeekBegin.data(), 1, FCurRecordBuffer.data(),
                                        FSeekingJoin->FRunRecords, &uncached, FSeekingJoin->AheadNote());
    };
    bool read = read_cached();
    if (!read && uncached && !due) {
      FSeekingJoin->ReadSeeksAhead();
      read = FSeekingJoin->FAheadRead && read_cached();
    }
    if (read) {
      FSeekingJoin->FRunWhole = true;
      FSeekingJoin->FRunUnplaced = true;
      FEndOfTable = SeekPassed();
      if (FEndOfTable || CurrentRecordQualifies()) return;
      NextRecord();
      return;
    }
    // A fetch of the run that meets another writer's commit ends the run
    // there, the sale's records before it as they were and those after it
    // as the commit left them: the seek is made again on the table as the
    // commit left it, so that a sale's records are all of one state.
    for (;;) {
      const std::uint64_t stamps = FDataCursor->TableStampsMark();
      FDataCursor->FindWithRun(FSeekingJoin->FSeekBegin.data(), 1, FCurRecordBuffer.data(),
                               FSeekingJoin->FRunRecords, FSeekingJoin->FRunWhole);
      if (FDataCursor->TableStampsMark() == stamps) break;
    }
  }
  FEndOfTable = blank || FDataCursor->IsEOF() || FDataCursor->IsBOF();
  if (FEndOfTable) {
    FDataCursor->ClearRecord(FCurRecordBuffer.data());
    return;
  }
  FEndOfTable = SeekPassed();
  if (FEndOfTable || CurrentRecordQualifies()) return;
  NextRecord();
}

void TSourceTable::LastRecord() {
  // Backwards a seek reads through the key range of the sought value.
  if (FSeekingJoin != nullptr) {
    TJoin* join = FSeekingJoin;
    join->FRunRecords.clear();
    join->FRunNext = 0;
    join->FRunWhole = false;
    join->FRunUnplaced = false;
    FSeekingJoin = nullptr;
    join->SetTargetRange();
  }
  FDataCursor->SetToEnd();
  PriorRecord();
}

void TSourceTable::RefreshRecord() {
  // The record at the cursor's position now (after a deletion: the one
  // that followed), else the next one that qualifies.
  FEndOfTable = false;
  RewindRun(FSeekingJoin, *FDataCursor);
  const std::uint16_t code = FDataCursor->GetCurrentRecord(FCurRecordBuffer.data(), false);
  if (code == ROVIDA_EOF || code == ROVIDA_NOCURRREC) {
    FEndOfTable = code == ROVIDA_EOF || FDataCursor->IsEOF();
    if (!FEndOfTable) NextRecord();
    return;
  }
  FDataCursor->CheckError(code, {});
  FEndOfTable = SeekPassed();
  if (!FEndOfTable && !CurrentRecordQualifies()) NextRecord();
}

// --- joined reads: the driver record by record, every join positioning its
// target on the matches of the records before it ------------------------------

bool TSourceTable::InitializeAllJoins() {
  bool all = true;
  for (const auto& join : FJoins) all = join->InitializeJoin() && all;
  return all;
}

bool TSourceTable::InitializeJoinsUntilFailure() {
  for (const auto& join : FJoins)
    if (!join->InitializeJoin()) return false;
  return true;
}

bool TSourceTable::FirstRecordRead(TJoinType) {
  FirstRecord();
  if (FEndOfTable) {
    if (!FJoins.empty() && this != FDataQuery->MasterSourceTable()) InitializeAllJoins();
    return false;
  }
  if (FJoins.empty()) return true;
  for (;;) {
    if (InitializeAllJoins()) return true;
    NextRecord();
    if (FEndOfTable) return false;
  }
}

bool TSourceTable::LastRecordRead(TJoinType) {
  LastRecord();
  if (FBeginOfTable) {
    if (!FJoins.empty()) InitializeAllJoins();
    return false;
  }
  if (FJoins.empty()) return true;
  for (;;) {
    if (InitializeAllJoins()) return true;
    PriorRecord();
    if (FBeginOfTable) return false;
  }
}

bool TSourceTable::NextRecordRead() {
  if (FJoins.empty()) {
    NextRecord();
    return !FEndOfTable;
  }
  bool read = PriorJoinReadNext(static_cast<std::int32_t>(FJoins.size()) - 1);
  while (!read) {
    NextRecord();
    if (FEndOfTable) return false;
    read = InitializeJoinsUntilFailure();
  }
  return read;
}

bool TSourceTable::NextRecordForChange(bool& Taken) {
  Taken = false;
  if (!FJoins.empty() || FSeekingJoin != nullptr || FJoinScanTokens) return NextRecordRead();
  // NextRecord's walk with nothing to seek or test: a record that does not
  // qualify was not taken either.
  FEndOfTable = false;
  for (;;) {
    const std::uint16_t code = FDataCursor->GetNextReservedRecord(FCurRecordBuffer.data(), Taken);
    FEndOfTable = code == ROVIDA_EOF;
    if (FEndOfTable) return false;
    FDataCursor->CheckError(code, {});
    if (CurrentRecordQualifies()) return true;
  }
}

bool TSourceTable::PriorRecordRead() {
  if (FJoins.empty()) {
    PriorRecord();
    return !FBeginOfTable;
  }
  bool read = PriorJoinReadPrior(static_cast<std::int32_t>(FJoins.size()) - 1);
  while (!read) {
    PriorRecord();
    if (FBeginOfTable) return false;
    read = InitializeJoinsUntilFailure();
  }
  return read;
}

bool TSourceTable::PriorJoinReadNext(std::int32_t JoinPos) {
  if (JoinPos < 0) return false;
  TJoin& join = *FJoins[static_cast<std::size_t>(JoinPos)];
  if (join.FTargetTable->NextRecordRead()) return true;
  bool read = PriorJoinReadNext(JoinPos - 1);
  if (read) read = join.FTargetTable->FirstRecordRead(join.FJoinType) || join.FJoinType == jtLeftOuter;
  return read;
}

bool TSourceTable::PriorJoinReadPrior(std::int32_t JoinPos) {
  if (JoinPos < 0) return false;
  TJoin& join = *FJoins[static_cast<std::size_t>(JoinPos)];
  if (join.FTargetTable->PriorRecordRead()) return true;
  bool read = PriorJoinReadPrior(JoinPos - 1);
  if (read) read = join.FTargetTable->LastRecordRead(join.FJoinType) || join.FJoinType == jtLeftOuter;
  return read;
}

bool TSourceTable::RefreshRecordRead() {
  RefreshRecord();
  if (FEndOfTable) {
    if (!FJoins.empty()) InitializeAllJoins();
    return false;
  }
  if (FJoins.empty()) return true;
  for (;;) {
    if (InitializeJoinsUntilFailure()) return true;
    NextRecord();
    if (FEndOfTable) return false;
  }
}

}  // namespace rovida
