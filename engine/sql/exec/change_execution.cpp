// INSERT, UPDATE and DELETE: one record at a time through the target
// table's cursor, inside the application's transaction or one of the
// statement's own that is committed every few rows (the commit interval),
// so that a statement stopped half-way leaves only whole intervals.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/assignment_arithmetic.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/exec/update_batch.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// The statement's own transaction, or the application's, with the commit
// rule after every changed row.
class TChangeTransaction {
 public:
  explicit TChangeTransaction(TDataQuery& Query)
      : FQuery(Query), FTarget(*Query.MasterSourceTable()), FDirectory(*FTarget.FDataDirectory) {
    FOwn = !FDirectory.InTransaction();
    if (!FOwn) return;
    if (!FQuery.FCommitIntervalSet) {
      const TDataEngine& engine = GetDataEngine();
      const std::int32_t size = std::max<std::int32_t>(FTarget.FDataCursor->PhysicalRecordSize(), 1);
      FQuery.FCommitInterval = std::min(2 * engine.MaxDataBufferSize() / size, engine.MaxDataBufferCount());
    }
    FQuery.FTransactionTables = std::make_unique<std::vector<std::string>>(1, FTarget.FTableName);
    FDirectory.StartTransaction(false, *FQuery.FTransactionTables);
  }
  ~TChangeTransaction() {
    if (!FOwn || FEnded) return;
    try {
      Settle();
      FDirectory.RollbackTransaction(false);
    } catch (...) {
      // The journal takes the table back when the process goes.
    }
  }
  TChangeTransaction(const TChangeTransaction&) = delete;
  TChangeTransaction& operator=(const TChangeTransaction&) = delete;

  void RowChanged(std::int32_t Count) {
    if (!FOwn && !FQuery.FCommitIntervalSet) {
      FQuery.FRowsAffected = Count;
      return;
    }
    if (!FOwn) FQuery.FRowsAffected = Count;
    // An interval below 1 commits only at the end.
    if (FQuery.FCommitInterval > 0 && Count % FQuery.FCommitInterval == 0) {
      Settle();
      FDirectory.CommitTransaction(FQuery.FCommitFlush, false, false);
      FTarget.FDataCursor->SynchLastUpdateStamps();
      FQuery.FRowsAffected = Count;
    }
  }

  // True when RowChanged(Count) commits.
  bool CommitsAt(std::int32_t Count) const noexcept {
    return (FOwn || FQuery.FCommitIntervalSet) && FQuery.FCommitInterval > 0 && Count % FQuery.FCommitInterval == 0;
  }

  void Finish(std::int32_t Count) {
    if (FOwn) {
      Settle();
      FDirectory.CommitTransaction(FQuery.FCommitFlush, true, false);
      FEnded = true;
    }
    FQuery.FRowsAffected = Count;
  }

  void Cancel() {
    if (!FOwn) return;
    Settle();
    FEnded = true;
    FDirectory.RollbackTransaction(false);
  }

 private:
  // What the target's writes left for later (see TChangeGroup) is made
  // before the transaction ends, as each write would have made it.
  void Settle() {
    if (FTarget.FDataCursor != nullptr) FTarget.FDataCursor->SettleChangeGroup();
  }

  TDataQuery& FQuery;
  TSourceTable& FTarget;
  TDataDirectory& FDirectory;
  bool FOwn = false;
  bool FEnded = false;
};

// Change detection of the target's own cursors is off while the statement
// writes, so that its own changes do not count as another user's.
class TTargetChangeDetection {
 public:
  explicit TTargetChangeDetection(TDataQuery& Query) : FQuery(Query) { Set(true); }
  ~TTargetChangeDetection() { Set(false); }
  TTargetChangeDetection(const TTargetChangeDetection&) = delete;
  TTargetChangeDetection& operator=(const TTargetChangeDetection&) = delete;

 private:
  void Set(bool Off) noexcept {
    const TSourceTable& target = *FQuery.MasterSourceTable();
    for (const auto& table : FQuery.FSourceTables) {
      if (table->FDataCursor == nullptr) continue;
      if (table.get() != &target && (CompareShortText(table->FDirectoryName, target.FDirectoryName) != 0 ||
                                     CompareShortText(table->FTableName, target.FTableName) != 0))
        continue;
      table->FDataCursor->SetNoCursorChangeDetection(Off);
    }
  }
  TDataQuery& FQuery;
};

[[noreturn]] void TypeMismatch(TDataQuery& Q, const TUpdateField& Column, const TUpdateValue& Value) {
  Q.ExecuteError("Internal error: type mismatch between column " + Column.FFieldName + " and constant value " +
                 Value.FExpressionLiteral + " in " + (Q.FQueryType == query_kind::kUpdate ? "UPDATE" : "INSERT") +
                 " statement");
}

// Stores an evaluated value into a column of the target record. A caller
// writing many rows passes Stored, the slot of the column's stored
// definition, looked up at its first use and kept there for the rows after
// (a look-up on each row of an UPDATE cost about a hundred instructions).
void StoreValue(TDataQuery& Q, TDataCursor& Cursor, std::uint8_t* Record, const TUpdateField& Column,
                const TUpdateValue& Value, const TFieldDefinition** Stored = nullptr) {
  const TExpToken& node = *Value.FExpressionTokens;
  const bool update = Q.FQueryType == query_kind::kUpdate;
  if (Column.FDataType == kDataTypeBlob) {
    if (node.FIsNull) {
      if (update)
        PutBlobValue(Cursor, Column.FFieldNum, Record, nullptr, 0, true);
      else
        Cursor.PutPhysicalField(Column.FFieldNum, Record, nullptr);
      return;
    }
    const bool text = node.FDataType == kDataTypeString || node.FSubType == kSubTypeMemo;
    const std::int32_t size =
        text ? static_cast<std::int32_t>(NodeText(node).size()) : std::max(node.DataSize(), 0);
    PutBlobValue(Cursor, Column.FFieldNum, Record, NodeValue(node), size, update);
    return;
  }
  if (node.FIsNull) {
    Cursor.PutPhysicalField(Column.FFieldNum, Record, nullptr);
    return;
  }
  // A value of the column's own type that the stored column copies as it
  // stands (no text, BLOB or boolean rule) and that holds at least the
  // stored size is written straight from the node: the write reads no byte
  // past the stored size, so the cleared copy below would give it the same
  // bytes (on every row of an UPDATE or INSERT).
  if (node.FDataType == Column.FDataType && Column.FDataType != kDataTypeString &&
      Column.FDataType != kDataTypeBoolean) {
    const TFieldDefinition* stored = Stored != nullptr ? *Stored : nullptr;
    if (stored == nullptr) {
      stored = Cursor.GetPhysicalFieldDefinition(Column.FFieldNum);
      if (Stored != nullptr) *Stored = stored;
    }
    if (stored != nullptr && stored->DataType == Column.FDataType && stored->DataSize > 0 &&
        stored->DataSize <= kMaxStoredValueSize && node.DataSize() >= stored->DataSize &&
        node.Value() != nullptr && node.ValueBufferSize() >= stored->DataSize) {
      Cursor.WriteFieldValue(*stored, Record, false, false, node.Value());
      return;
    }
  }
  const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(std::max(node.DataSize(), 0)),
                                                 kMaxStoredValueSize);
  // A value of any ordinary column fits on the stack; a longer column
  // gets a buffer of its own.
  std::array<std::uint8_t, kMaxStoredValueSize + 1> local;
  std::vector<std::uint8_t> large;
  if (Column.FDataSize > kMaxStoredValueSize) large.assign(Column.FDataSize + 1u, 0);
  const std::span<std::uint8_t> buffer = large.empty() ? std::span<std::uint8_t>(local) : std::span<std::uint8_t>(large);
  std::memcpy(buffer.data(), NodeValue(node), size);
  // A value of the column's own type is read no further than the column's
  // size: only the bytes up to there are cleared, not the whole buffer a
  // conversion works in (on every row of an UPDATE or INSERT).
  const bool converted = node.FDataType != Column.FDataType;
  const std::size_t read = converted ? buffer.size() : std::max<std::size_t>(size, Column.FDataSize + 1u);
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(size),
            buffer.begin() + static_cast<std::ptrdiff_t>(std::min(read, buffer.size())), std::uint8_t{0});
  if (converted && !ConvertFieldValue(node.FDataType, static_cast<std::uint16_t>(size), node.FDataDecimals,
                                      Column.FDataType, Column.FDataSize, Column.FDataDecimals, buffer))
    TypeMismatch(Q, Column, Value);
  Cursor.PutPhysicalField(Column.FFieldNum, Record, buffer.data());
}

// The target's key sources gathered for the statement's writes (see
// TDataCursor::GatherKeySourcesForWrites), dropped at its end.
class TKeySourcesForWrites {
 public:
  explicit TKeySourcesForWrites(TDataCursor& Cursor) : FCursor(Cursor) { FCursor.GatherKeySourcesForWrites(); }
  ~TKeySourcesForWrites() { FCursor.DropKeySourcesForWrites(); }
  TKeySourcesForWrites(const TKeySourcesForWrites&) = delete;
  TKeySourcesForWrites& operator=(const TKeySourcesForWrites&) = delete;

 private:
  TDataCursor& FCursor;
};

// The header stamp raises and the reserved record takes of the target's
// writes noted while it walks and made together (see
// TDataCursor::BeginChangeGroup): about 170 instructions a row of an
// UPDATE otherwise.
class TChangeGroup {
 public:
  TChangeGroup(TDataCursor& Cursor, bool Begin) : FCursor(Begin ? &Cursor : nullptr) {
    if (FCursor != nullptr) FCursor->BeginChangeGroup();
  }
  ~TChangeGroup() {
    try {
      End();
    } catch (...) {
      // A run not moved stays reserved: its records are held all the same
      // until the transaction ends.
    }
  }
  TChangeGroup(const TChangeGroup&) = delete;
  TChangeGroup& operator=(const TChangeGroup&) = delete;
  bool Begun() const noexcept { return FCursor != nullptr; }
  void End() {
    TDataCursor* cursor = std::exchange(FCursor, nullptr);
    if (cursor != nullptr) cursor->EndChangeGroup();
  }

 private:
  TDataCursor* FCursor;
};

// Frees the BLOB handles a write left open on a record image.
void FreeRecordBlobs(TDataCursor& Cursor) { Cursor.FreeAllBlobs(true, false); }

void WriteChangePlan(TDataQuery& Q) {
  if (Q.FHasWhereExpression) {
    WriteWherePlanHeader(Q);
    ApplyWhereConditions(Q, true);
  }
  if (Q.FJoinedResult) OptimizeJoinOrder(Q);
  if (Q.FHasWhereExpression) ApplyWhereConditions(Q, false);
  WriteScanPlan(Q);
}

void PrepareChangeExecution(TDataQuery& Q) {
  ResetSourceFilters(Q);
  WriteTablesInvolved(Q);
  RefreshExtraTables(Q);
}

// What UPDATE and DELETE do before walking the target: conditions and
// values typed again for new parameters, the conditions applied, and the
// target set to physical order, in which a record whose key changes cannot
// come round again. The filters are dropped and applied in index order:
// in physical order a cursor left without filters reads every record to
// know the live ones, which would make each execution cost the whole table.
TSourceTable& StartTargetWalk(TDataQuery& Q, bool Assignments) {
  TSourceTable& target = *Q.MasterSourceTable();
  TDataCursor& cursor = *target.FDataCursor;
  if (cursor.IndexPos() == kIndexPosPhysical) cursor.SetIndexPos(0);
  ResetSourceFilters(Q);
  if (Q.QueryStatement().ParametersCount() > 0) {
    if (Assignments) VerifyAssignmentValues(Q, true);
    VerifyWhereCondition(Q, true);
    VerifyScanCondition(Q, true);
    VerifySourceJoins(Q, true);
  }
  PrepareChangeExecution(Q);
  WriteChangePlan(Q);
  cursor.SetIndexPos(kIndexPosPhysical);
  return target;
}

// The walk keeps its place by itself (physical order, every record once),
// so a changed record needs no new answer from the target's filters, nor a
// new position; the next execution builds the filters afresh, so the
// statement's own changes need no catching up either.
void EndTargetWalk(TSourceTable& Target) { Target.FDataCursor->SynchLastUpdateStamps(); }

// A target alone, with no condition left to test row by row, changes every
// record its filters select: their locks are taken in runs up front, not
// with a call to the system for each record. True when it is such a target.
bool ReserveTargetRecords(TDataQuery& Q, TDataCursor& Cursor) {
  if (Q.FJoinedResult || Q.FHasScanExpressions || Q.FScanExpressionTokens || Q.FTempScanExpressionTokens)
    return false;
  Cursor.ReserveSelectedRecords();
  return true;
}

// The step of a walk over reserved records; rows waiting for their
// writes are written before an error of the step goes on.
template <class TWriteWaiting>
bool NextTaken(TSourceTable& Target, bool& Taken, const TWriteWaiting& WriteWaiting) {
  try {
    return Target.NextRecordForChange(Taken);
  } catch (...) {
    WriteWaiting();
    throw;
  }
}

}  // namespace

void ExecuteInsertValues(TDataQuery& Q) {
  ResetSourceFilters(Q);
  if (Q.QueryStatement().ParametersCount() > 0) VerifyAssignmentValues(Q, true);
  Q.FRowsAffected = 0;
  TSourceTable& target = *Q.MasterSourceTable();
  TDataCursor& cursor = *target.FDataCursor;
  std::uint8_t* record = target.CurRecordBuffer();
  cursor.InitRecord(record);
  try {
    for (std::size_t i = 0; i < Q.FUpdateFields.size(); ++i) {
      TUpdateValue& value = *Q.FUpdateValues[i];
      if (value.FExpressionTokens) EvaluateWithoutFields(Q, *value.FExpressionTokens);
      StoreValue(Q, cursor, record, *Q.FUpdateFields[i], value);
    }
    // The target is never walked: nothing reads its filters or its place
    // in an index after the append, so neither is brought up to the new
    // record (a new search by key on every row).
    cursor.AppendRecord(record, false);
  } catch (...) {
    FreeRecordBlobs(cursor);
    throw;
  }
  Q.FRowsAffected = 1;
}

bool ExecuteInsertSelect(TDataQuery& Q) {
  if (Q.QueryStatement().ParametersCount() > 0) VerifyAssignmentValues(Q, true);
  PrepareChangeExecution(Q);
  TDataQuery& source = *Q.FSubQueries.front();
  TDataCursor& rows = *source.FResultTable;
  TSourceTable& target = *Q.MasterSourceTable();
  TDataCursor& cursor = *target.FDataCursor;
  std::uint8_t* record = target.CurRecordBuffer();
  std::vector<std::uint8_t> row(rows.RecordSize());
  TRowProgress progress(Q, rows.RecordCount());
  std::int32_t count = 0;
  std::int32_t index = 0;
  TChangeTransaction transaction(Q);
  std::vector<const TFieldDefinition*> stored(Q.FUpdateFields.size(), nullptr);
  rows.SetToBegin();
  try {
    while (rows.GetNextRecord(row.data()) == 0) {
      if (!progress.Reached(index++)) {
        transaction.Cancel();
        return false;
      }
      if (TDataCursor::GetRecordStatus(row.data()) != 0) continue;
      cursor.InitRecord(record);
      for (std::size_t i = 0; i < Q.FUpdateFields.size(); ++i) {
        TUpdateValue& value = *Q.FUpdateValues[i];
        EvaluateAgainstResultRow(Q, source, row.data(), *value.FExpressionTokens);
        StoreValue(Q, cursor, record, *Q.FUpdateFields[i], value, &stored[i]);
      }
      // The rows come from the statement's own result: as above, the
      // target is not walked.
      cursor.AppendRecord(record, false);
      transaction.RowChanged(++count);
    }
  } catch (...) {
    FreeRecordBlobs(cursor);
    throw;
  }
  transaction.Finish(count);
  progress.Finish();
  return true;
}

bool ExecuteUpdate(TDataQuery& Q) {
  TSourceTable& target = StartTargetWalk(Q, true);
  TDataCursor& cursor = *target.FDataCursor;
  TChangeTransaction transaction(Q);
  // Such a target changes every record it steps onto: each is taken for
  // the change on the step (see TSourceTable::NextRecordForChange).
  const bool takes_on_step = ReserveTargetRecords(Q, cursor);
  const TTargetChangeDetection detection(Q);
  std::int32_t count = 0;
  if (!FirstJoinedRow(Q)) {
    transaction.Finish(0);
    return true;
  }
  TRowProgress progress(Q, cursor.RecordCount());
  std::int32_t counted = 0;
  std::int32_t last_updated = -1;
  std::uint8_t* record = target.CurRecordBuffer();
  std::vector<TAssignmentArithmetic> arithmetic;
  NoteAssignmentArithmetic(Q, arithmetic);
  std::vector<const TFieldDefinition*> stored(Q.FUpdateFields.size(), nullptr);
  const TKeySourcesForWrites key_sources(cursor);
  // A walk whose rows evaluate nothing against the table (no condition
  // left, not joined) holds back the stamps and takes of its writes.
  TChangeGroup group(cursor, takes_on_step);
  if (group.Begun()) progress.SettleBeforeReports(cursor);
  // Whether the step onto the current record took it for the change.
  bool taken = false;
  // Rows taken on the step wait to be written in groups whose digests are
  // taken together (see UpdateRowsMayWait). They are written before
  // anything that would have seen them written: a record the step did not
  // take (its lock may fail), a progress report, a commit, the walk's end
  // or an error.
  std::optional<TWaitingUpdates> waiting;
  if (takes_on_step && UpdateRowsMayWait(Q, cursor)) waiting.emplace(cursor);
  const auto write_waiting = [&] {
    if (waiting) waiting->Write([&] { transaction.RowChanged(++count); });
  };
  do {
    const std::int32_t physical = cursor.PhysicalRecordNumber();
    if (waiting && !progress.Quiet(counted + 1)) write_waiting();
    if (!progress.Reached(++counted)) {
      transaction.Cancel();
      return false;
    }
    // A walk that takes on the step has no condition left (see
    // ReserveTargetRecords).
    if ((takes_on_step || (EvaluateScanCondition(Q) && EvaluateTempScanCondition(Q))) &&
        (Q.FJoinedResult || physical != last_updated)) {
      // A record reserved up front passes straight to the transaction's
      // locks: no lock taken and given back on every row.
      bool held = taken;
      if (!taken) {
        write_waiting();
        cursor.CheckError(cursor.GetCurrentRecordForChange(record, held), {});
      }
      const bool waits = waiting && taken;
      try {
        for (std::size_t i = 0; i < Q.FUpdateFields.size(); ++i) {
          TUpdateValue& value = *Q.FUpdateValues[i];
          const TAssignmentArithmetic* note = i < arithmetic.size() ? &arithmetic[i] : nullptr;
          if (note != nullptr && note->Column != nullptr) {
            StoreAssignmentArithmetic(*note, record);
            continue;
          }
          if (note == nullptr || !PutAssignmentArithmetic(*note, record))
            EvaluateAgainstSourceRow(Q, *value.FExpressionTokens);
          StoreValue(Q, cursor, record, *Q.FUpdateFields[i], value, &stored[i]);
        }
        if (!waits) cursor.ModifyRecord(record, !held, false);
      } catch (...) {
        // The rows before this one are written first, as they were.
        if (waits) write_waiting();
        cursor.CancelRecord();
        FreeRecordBlobs(cursor);
        throw;
      }
      if (waits) {
        waiting->Add(physical, record);
        if (waiting->Full() || transaction.CommitsAt(count + static_cast<std::int32_t>(waiting->Count())))
          write_waiting();
      } else {
        // Joined, the record can come again with the next joined row, which
        // must hold what was written; alone, the next read replaces it.
        if (Q.FJoinedResult) cursor.GetCurrentRecord(record, false);
        transaction.RowChanged(++count);
      }
      last_updated = physical;
    }
    ReleaseSourceBlobs(Q);
  } while (takes_on_step ? NextTaken(target, taken, write_waiting) : NextJoinedRow(Q));
  write_waiting();
  group.End();
  EndTargetWalk(target);
  transaction.Finish(count);
  progress.Finish();
  return true;
}

bool ExecuteDelete(TDataQuery& Q) {
  TSourceTable& target = StartTargetWalk(Q, false);
  TDataCursor& cursor = *target.FDataCursor;
  TChangeTransaction transaction(Q);
  // A target whose records were reserved evaluates nothing against the
  // table row by row: the stamps and takes of its deletes wait as an
  // UPDATE's do.
  TChangeGroup group(cursor, ReserveTargetRecords(Q, cursor));
  const TTargetChangeDetection detection(Q);
  std::int32_t count = 0;
  TRowProgress progress(Q, cursor.RecordCount());
  if (group.Begun()) progress.SettleBeforeReports(cursor);
  std::int32_t counted = 0;
  bool more = FirstJoinedRow(Q);
  while (more) {
    if (!progress.Reached(++counted)) {
      transaction.Cancel();
      return false;
    }
    if (EvaluateScanCondition(Q) && EvaluateTempScanCondition(Q)) {
      // Alone, the target steps from the deleted record's place to the
      // next; joined, its other joined rows go with it, so the cursor is
      // brought to the record after it.
      cursor.DeleteRecord(target.CurRecordBuffer(), Q.FJoinedResult);
      transaction.RowChanged(++count);
      ReleaseSourceBlobs(Q);
      more = Q.FJoinedResult ? RefreshJoinedRow(Q) : NextJoinedRow(Q);
      continue;
    }
    ReleaseSourceBlobs(Q);
    more = NextJoinedRow(Q);
  }
  group.End();
  EndTargetWalk(target);
  transaction.Finish(count);
  progress.Finish();
  return true;
}

}  // namespace rovida
