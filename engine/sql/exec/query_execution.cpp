// Running a prepared query once: its children first, then the statement by
// its kind, with the plan's header and footer around it; the transaction
// statements; and what every executor shares (progress, the source tables'
// filters and BLOB handles, the callbacks a query hands its cursors).
#include "engine/core/tables/data_directory.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/base/engine_version.h"
#include "engine/core/text/numeric_helpers.h"
#include "engine/core/os/os_system.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

const std::string kDoubleLine(80, '=');
const std::string kSingleLine(80, '-');

// Trailing blanks and line breaks of a statement's text go.
std::string TrimmedRight(std::string Text) {
  while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ') Text.pop_back();
  return Text;
}

void WritePlanHeader(TDataQuery& Q) {
  if (!Q.GeneratePlan()) return;
  const bool top = Q.FParentQuery == nullptr;
  if (top) {
    Q.AddPlanLine(kDoubleLine);
    Q.AddPlanLine(std::string("SQL statement (Executed with ") + kEngineVersionText + ")");
    Q.AddPlanLine(kDoubleLine);
  } else {
    Q.AddPlanLine(kSingleLine);
    Q.AddPlanLine(Q.FMergeType != mtNone ? MergeTypeToStr(Q.FMergeType) + " query" : std::string("Sub-query"));
    Q.AddPlanLine(kSingleLine);
  }
  Q.AddPlanLine("");
  Q.AddPlanLine(TrimmedRight(Q.FStatementText));
  Q.AddPlanLine("");
}

void WritePlanFooter(TDataQuery& Q) {
  if (!Q.GeneratePlan()) return;
  if (Q.FParentQuery != nullptr) {
    Q.AddPlanLine(kSingleLine);
    Q.AddPlanLine("");
    return;
  }
  Q.AddPlanLine(kDoubleLine);
  Q.AddPlanLine(">>>>> " + std::to_string(Q.FRowsAffected) + " rows affected in " +
                AnsiFloatToStr(Q.FExecutionTime, '.') + " seconds");
  Q.AddPlanLine(kDoubleLine);
}

void ExecuteTransactionStatement(TDataQuery& Q) {
  TDataDirectory& directory = Q.DataDirectory();
  const std::string database = directory.ProperDataDirectoryName();
  switch (Q.FQueryType) {
    case query_kind::kStartTransaction:
      if (directory.InTransaction()) Q.ExecuteError("Transaction already in progress for " + database + " database");
      directory.StartTransaction(false, Q.FTransactionTables ? *Q.FTransactionTables : std::vector<std::string>{});
      return;
    case query_kind::kRollback:
      if (!directory.InTransaction()) Q.ExecuteError("No transaction in progress for " + database + " database");
      directory.RollbackTransaction(false);
      return;
    case query_kind::kCommit:
      if (!directory.InTransaction()) Q.ExecuteError("No transaction in progress for " + database + " database");
      directory.CommitTransaction(Q.FCommitFlush, true, false);
      return;
    default: return;
  }
}

}  // namespace

bool TDataQuery::ExecuteQuery(TDataCursor*& ResultSet) {
  // The clock as of the system's last tick: read twice for every
  // statement, the exact clock is a measurable share of a one-row INSERT.
  const std::uint32_t start = GetCoarseTickCounter();
  WritePlanHeader(*this);
  for (const auto& sub : FSubQueries) {
    TDataCursor* ignored = nullptr;
    if (!sub->ExecuteQuery(ignored)) return false;
  }
  for (const auto& merge : FMergeQueries) {
    TDataCursor* ignored = nullptr;
    if (!merge->ExecuteQuery(ignored)) return false;
  }
  ResultSet = nullptr;
  bool completed = true;
  switch (FQueryType) {
    case query_kind::kSelect: completed = ExecuteSelect(*this, ResultSet); break;
    case query_kind::kInsert:
      if (FSubQueries.empty())
        ExecuteInsertValues(*this);
      else
        completed = ExecuteInsertSelect(*this);
      break;
    case query_kind::kUpdate: completed = ExecuteUpdate(*this); break;
    case query_kind::kDelete: completed = ExecuteDelete(*this); break;
    case query_kind::kStartTransaction:
    case query_kind::kRollback:
    case query_kind::kCommit: ExecuteTransactionStatement(*this); break;
    default:
      if (FQueryType >= query_kind::kCreateTable && FQueryType <= query_kind::kDropIndex) ExecuteTableStatement(*this);
      break;
  }
  // A counter that did not move, or wrapped, gives no time.
  const std::uint32_t now = GetCoarseTickCounter();
  FExecutionTime = now > start ? (now - start) / 1000.0 : 0;
  WritePlanFooter(*this);
  return completed;
}

// --- shared by the executors ---------------------------------------------------------------

bool QueryAbortProgress(TDataQuery& Query, std::uint16_t PercentDone) {
  return Query.QueryStatement().DoAbortProgress(PercentDone);
}

TRowProgress::TRowProgress(TDataQuery& Query, std::int32_t Total)
    : FQuery(Query), FTotal(Total), FStep(Query.ProgressPercent()) {
  NoteNextReport();
}

void TRowProgress::NoteNextReport() {
  // Done * 100 / Total stays below Due exactly while Done * 100 < Due *
  // Total; with nothing to count or nothing due, every count is asked.
  const std::int64_t due = static_cast<std::int64_t>(FStep) + FLastReported;
  FQuietBelow = FTotal > 0 && due > 0 ? (due * FTotal + 99) / 100 : 0;
}

bool TRowProgress::Report(std::int32_t Done) {
  const auto percent = static_cast<std::int32_t>(FTotal > 0 ? static_cast<std::int64_t>(Done) * 100 / FTotal : 100);
  if (percent < FStep + FLastReported) return true;
  FLastReported = percent;
  NoteNextReport();
  if (FSettle != nullptr) FSettle->SettleChangeGroup();
  return !QueryAbortProgress(FQuery, static_cast<std::uint16_t>(std::min(percent, 100)));
}

void TRowProgress::Finish() {
  if (FLastReported == 100) return;
  if (FSettle != nullptr) FSettle->SettleChangeGroup();
  QueryAbortProgress(FQuery, 100);
}

void CatchUpWithCommits(TDataCursor& Cursor) {
  TDataTable* table = Cursor.DataTable();
  if (table != nullptr && !table->CachesAreCurrent()) Cursor.CatchUpWithTable();
  // The table may have caught up through another cursor: counts asked of
  // this one before any read are the new ones too.
  Cursor.CheckForChanges();
}

void ResetSourceFilters(TDataQuery& Query, bool KeepWhere) {
  const bool select = Query.FQueryType == query_kind::kSelect;
  // A live result's WHERE may become a key range on the cursor, which
  // reads the caches as they are.
  const bool catch_up = select && (Query.FJoinedResult || !Query.FHasWhereExpression || Query.FInPlaceResult);
  for (const auto& table : Query.FSourceTables) {
    // Key searches, and reads in either order without filters, find in the
    // caches what the last execution left there (the filters of a WHERE
    // catch up as they are built). A table opened without catching up is
    // caught up by the first execution whatever it reads.
    table->FCaughtUp = false;
    if ((catch_up || table->FCatchUpPending) && table->FDataCursor != nullptr && !table->FDataCursor->IsRemote()) {
      CatchUpWithCommits(*table->FDataCursor);
      table->FCaughtUp = true;
    }
    table->FCatchUpPending = false;
    table->FSeekingJoin = nullptr;
    for (const auto& join : table->FJoins) {
      join->FScanTokensGenerated = false;
      join->FJoinFilterHandle = nullptr;
      // A seeking join left its range on the target.
      if (join->FSeekState > 0 && join->FTargetTable->FDataCursor != nullptr &&
          join->FTargetTable->FDataCursor->RangeInEffect())
        join->FTargetTable->FDataCursor->ResetRange();
      join->FSeekState = 0;
      join->FAheadLeft = 0;
      join->FAheadRead = false;
      join->FAheadNotes.clear();
      join->FAheadNoteAt = 0;
      join->ReleaseHeldRecords();
    }
    // The tables of a join are read in primary index order (the changed
    // table of UPDATE and DELETE excepted): in physical order a cursor
    // whose filters go reads every record to know the live ones, and
    // joined tables get and lose filters at every execution.
    if (Query.FJoinedResult && table->FDataCursor != nullptr &&
        table->FDataCursor->IndexPos() == kIndexPosPhysical && (select || table.get() != Query.MasterSourceTable()))
      table->FDataCursor->SetIndexPos(0);
    // Dropping filters rebuilds the cursor's bitmaps: only when there are some.
    if (table->FDataCursor != nullptr && !table->FDataCursor->Filters().empty() &&
        !(KeepWhere && table.get() == Query.MasterSourceTable()))
      table->FDataCursor->DropFilter(nullptr);
  }
  Query.FSubSelectFilterHandle = nullptr;
  Query.FTempScanExpressionTokens.reset();
  Query.FHasTempScanExpressions = false;
  Query.FWhereCostSet = false;
  Query.FTotalWhereCost = 0;
}

void ReleaseSourceBlobs(TDataQuery& Query) {
  if (!Query.FHasBlobFields) return;
  for (const auto& table : Query.FSourceTables)
    if (table->FDataCursor != nullptr) table->FDataCursor->FreeAllBlobs(true, false);
}

// --- cursor callbacks -------------------------------------------------------------------------

namespace {

TQueryStatement* StatementOf(std::int32_t ClientData) {
  return TSafeObject::FindObjectAs<TQueryStatement>(static_cast<TSafeObject::THandle>(ClientData));
}

}  // namespace

bool QueryProgressCallback(std::int32_t ClientData, std::uint16_t PercentDone) {
  if (TQueryStatement* statement = StatementOf(ClientData)) statement->DoProgress(PercentDone);
  return true;
}

void QuerySteppedProgressCallback(std::int32_t ClientData, const std::string& Step, std::uint16_t PercentDone) {
  if (TQueryStatement* statement = StatementOf(ClientData)) statement->DoSteppedProgress(Step, PercentDone);
}

bool QueryDataLostCallback(std::int32_t ClientData, std::uint8_t Cause, std::string& ContextInfo, bool& Continue,
                           bool& StopAsking) {
  if (TQueryStatement* statement = StatementOf(ClientData))
    statement->DoDataLost(Cause, ContextInfo, Continue, StopAsking);
  return true;
}

void QueryLogCallback(std::int32_t ClientData, const std::string& Text) {
  if (TQueryStatement* statement = StatementOf(ClientData)) statement->DoLog(Text);
}

void ForwardCursorCallbacks(TDataQuery& Query, TDataCursor& Cursor) {
  const auto client = static_cast<std::int32_t>(Query.QueryStatement().Handle());
  Cursor.SetProgressCallback(client, &QueryProgressCallback);
  Cursor.SetSteppedProgressCallback(client, &QuerySteppedProgressCallback);
  Cursor.SetDataLostCallback(client, &QueryDataLostCallback);
  Cursor.SetLogCallback(client, &QueryLogCallback);
}

}  // namespace rovida
