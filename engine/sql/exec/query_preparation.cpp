// Preparation: a parsed query opens its tables, binds its names, checks its
// expressions and decides its result (the driver table in place, or a new
// table), statement kind by statement kind.
#include <algorithm>
#include <cstdlib>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/text/path_names.h"
#include "engine/core/os/os_system.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

void ReduceJoinConditions(TDataQuery& Q);

void PrepareSelect(TDataQuery& Q) {
  if (Q.FIdentityOnly) {
    LocateResultTable(Q);
    CreateResultTable(Q);
    return;
  }
  if (Q.FDistinctResult && Q.FGroupedResult) Q.FDistinctResult = false;
  OpenSourceTables(Q);
  BuildResultColumns(Q);
  if (!Q.FGroupedResult) {
    if (Q.FHasHavingExpression) {
      const TExpToken& having = *Q.FHavingExpressionTokens;
      Q.Verifier().GeneralError(having.FLine, having.FColumn,
                                "A GROUP BY clause must exist in order to use the HAVING clause");
    }
    Q.FSingleRowResult = IsSingleRowResult(Q);
    if (Q.FSingleRowResult) Q.FGroupedResult = true;
    Q.FSimpleFunctionResult = IsSimpleFunctionResult(Q);
  }
  if (Q.FOrderedResult) ValidateOrderBy(Q);
  MatchOrderByIndex(Q);

  TSourceTable& driver = *Q.MasterSourceTable();
  if (CanReturnLiveResult(Q)) {
    Q.FInPlaceResult = Q.FLiveResult = true;
    if (Q.FHasWhereExpression) {
      VerifyWhereCondition(Q, true);
      SplitWhereCondition(Q);
    }
    const bool child = Q.FSubSelectType != stNone || Q.FMergeType != mtNone;
    if (!child) {
      driver.FDataCursor->SetResultSet(true);
      if (driver.FDataCursor->SourceTable() && driver.FDataCursor->DataTable() != nullptr)
        driver.FDataCursor->DataTable()->IncClientUseCount();
    }
    OpenExtraTables(Q);
    MapLiveResultFields(Q);
    Q.FResultTable = driver.FDataCursor;
    Q.FResultTable->SetIndexPos(Q.FSubSelectType == stSubSelect || Q.FMergeType != mtNone ? kIndexPosPhysical
                                                                                            : Q.FOrderByIndexPos);
    return;
  }
  Q.FLiveResult = Q.FInPlaceResult = false;
  InitSourceRecordBuffers(Q);
  AddCartesianJoins(Q);
  BindJoinClauses(Q);
  ConvertRightOuterJoins(Q);
  if (Q.FTopRows == -1)
    Q.FOrderByExistingIndex = false;
  else
    MatchOrderByIndex(Q);
  if (Q.FHasWhereExpression) {
    VerifyWhereCondition(Q, true);
    SplitWhereCondition(Q);
  }
  if (Q.FHasHavingExpression) {
    VerifyHavingCondition(Q, false);
    ResolveHavingAggregates(Q);
    VerifyHavingCondition(Q, true);
  }
  SortSourceTablesByJoinOrder(Q);
  RenumberJoinOrders(Q);
  CheckMultipleJoinTargets(Q);
  // An index of the declared driver orders nothing once another table
  // drives.
  if (Q.FOrderByExistingIndex) MatchOrderByIndex(Q);
  if (Q.FGroupedResult && !Q.FSingleRowResult)
    ValidateGroupBy(Q);
  else if (Q.FDistinctResult)
    ValidateDistinct(Q);
  if (Q.FHasScanExpressions) VerifyScanCondition(Q, true);
  if (Q.FJoinedResult) ReduceJoinConditions(Q);
  LocateResultTable(Q);
  CreateResultTable(Q);
  OpenExtraTables(Q);
}

void PrepareInsert(TDataQuery& Q) {
  OpenSourceTables(Q);
  InitSourceRecordBuffers(Q);
  if (Q.DataSession().IsServer()) Q.CheckQueryRights(*Q.MasterSourceTable()->FDataDirectory);
  if (!Q.FSubQueries.empty()) BuildInsertSelectValues(Q);
  BindAssignmentColumns(Q, true);
  VerifyAssignmentValues(Q, true);
  OpenExtraTables(Q);
}

// UPDATE (Assignments) and DELETE: unlike SELECT, the WHERE condition is
// split before it is verified.
void PrepareChange(TDataQuery& Q, bool Assignments) {
  OpenSourceTables(Q);
  InitSourceRecordBuffers(Q);
  AddCartesianJoins(Q);
  BindJoinClauses(Q);
  ConvertRightOuterJoins(Q);
  if (Q.FHasWhereExpression) SplitWhereCondition(Q);
  SortSourceTablesByJoinOrder(Q);
  RenumberJoinOrders(Q);
  if (Q.DataSession().IsServer()) Q.CheckQueryRights(*Q.MasterSourceTable()->FDataDirectory);
  CheckMultipleJoinTargets(Q);
  if (Assignments) {
    BindAssignmentColumns(Q, false);
    VerifyAssignmentValues(Q, true);
  }
  if (Q.FHasWhereExpression) VerifyWhereCondition(Q, true);
  if (Q.FHasScanExpressions) VerifyScanCondition(Q, true);
  if (Q.FJoinedResult) ReduceJoinConditions(Q);
  OpenExtraTables(Q);
}

// The join conditions checked and what reads one table moved out of them;
// WHERE is split again for what came to it.
void ReduceJoinConditions(TDataQuery& Q) {
  VerifySourceJoins(Q, true);
  ReduceSourceJoins(Q);
  if (Q.FHasWhereExpression) SplitWhereCondition(Q);
}

}  // namespace

void TDataQuery::PrepareQuery() {
  InstallSubSelectMatcher();
  for (const auto& sub : FSubQueries) sub->PrepareQuery();
  for (const auto& merge : FMergeQueries) merge->PrepareQuery();
  switch (FQueryType) {
    case query_kind::kSelect: PrepareSelect(*this); break;
    case query_kind::kInsert: PrepareInsert(*this); break;
    case query_kind::kUpdate: PrepareChange(*this, true); break;
    case query_kind::kDelete: PrepareChange(*this, false); break;
    case query_kind::kCreateTable: PrepareCreateTable(*this); break;
    case query_kind::kCreateIndex: PrepareCreateIndex(*this); break;
    case query_kind::kAlterTable: PrepareAlterTable(*this); break;
    case query_kind::kEmptyTable:
    case query_kind::kOptimizeTable:
    case query_kind::kExportTable:
    case query_kind::kImportTable:
    case query_kind::kVerifyTable:
    case query_kind::kRepairTable:
    case query_kind::kUpgradeTable:
    case query_kind::kDropTable:
    case query_kind::kRenameTable:
    case query_kind::kDropIndex: LocateResultTable(*this); break;
    default: break;
  }
}

// --- tables ----------------------------------------------------------------------------------

void OpenSourceTables(TDataQuery& Query) {
  for (std::size_t i = 0; i < Query.FSourceTables.size(); ++i) {
    TSourceTable& table = *Query.FSourceTables[i];
    table.FJoinOrder = static_cast<std::uint16_t>(i + 1);
    // Every execution starts by resetting the source tables' filters,
    // which catches up first (ResetSourceFilters).
    table.Open(Query.FWantLiveResult, true);
    if (i == 0 && !Query.FLocaleIDSet) Query.FLocaleID = table.FDataCursor->LocaleID();
  }
}

void OpenExtraTables(TDataQuery& Query) {
  for (const auto& table : Query.FExtraTables) table->Open(false, false);
}

void InitSourceRecordBuffers(TDataQuery& Query) {
  for (const auto& table : Query.FSourceTables) table->InitializeCurRecordBuffer();
}

namespace {

// The in-memory folder of a session's one-row results: beside its private
// folder, under a name of its own.
std::string ResultMemoryFolder(const TDataSession& Session) {
  return AddTrailingPathDelimiter(Session.PrivateDirectory()) + "query results in memory";
}

// The folder of one-row results, opened for a statement. The session keeps
// it (one use of its own, given back only when the session lets go of its
// directories): a statement prepared for each look-up would otherwise make
// and free a directory object every time.
TDataDirectory& OpenResultMemoryFolder(TDataSession& Session) {
  TDataDirectory& directory =
      Session.OpenDataDirectory(kMemoryDatabaseName, ResultMemoryFolder(Session), false, false, true);
  if (directory.UseCount() == 1) directory.IncUseCount();
  return directory;
}

// The session's private folder, where results past one row are made,
// kept as the folder of one-row results is: each statement would otherwise
// open its lock file and look for journals there again.
TDataDirectory& OpenPrivateResultFolder(TDataSession& Session) {
  TDataDirectory& directory =
      Session.OpenDataDirectory("", Session.PrivateDirectory(), false, false, false);
  if (directory.UseCount() == 1) directory.IncUseCount();
  return directory;
}

// A name for a result in the folder of one-row results, as the folder's
// own temporary names are made (the thread's number, then a counter), with
// the thread's number asked of the system once per thread: a statement
// prepared for each look-up names a result every time.
std::string OneRowResultName(TDataDirectory& Folder) {
  thread_local const std::string prefix = TDataDirectory::ThreadNamePrefix();
  return Folder.GetTempDataTableName(prefix);
}

}  // namespace

void LocateResultTable(TDataQuery& Query) {
  TDataSession& session = Query.DataSession();
  const TDataEngine& engine = GetDataEngine();
  const std::string name = NormalizePathDelimiters(Query.FResultTableName);
  auto fetch_rights = [&](TDataDirectory& Directory, const std::string& DatabaseName) {
    std::int32_t rights = 0;
    session.DoGetRights(DatabaseName, rights);
    Directory.SetServerRights(rights);
    Query.CheckQueryRights(Directory);
  };
  if (name.empty()) {
    // A result of one row at most is made and dropped in memory: no file
    // to create and delete for each look-up. Its folder is the session's
    // own and found by name, so no directory on disk is ever taken for it.
    const bool one_row = ResultHoldsOneRowAtMost(Query);
    Query.FResultDataDirectory =
        one_row ? &OpenResultMemoryFolder(session) : &OpenPrivateResultFolder(session);
    // Named as it is made (NameOwnResultTable).
    Query.FResultTable = &TDataCursor::Create(*Query.FResultDataDirectory);
    return;
  }
  if (IsPathSpecified(name)) {
    const std::string directory = name.substr(0, name.find_last_of("/:"));
    if (session.IsServer()) {
      const std::string database = StripPathDelimiters(directory);
      std::string path;
      session.DoGetPath(database, path);
      Query.FResultDataDirectory = &session.OpenDataDirectory(database, path, false, false, true);
      fetch_rights(*Query.FResultDataDirectory, database);
    } else {
      const std::string folder = directory.empty() ? std::string(1, '/') : StripTrailingPathDelimiters(directory);
      if (IsInMemoryDirectory(folder)) {
        std::string path;
        session.DoGetPath("Memory", path);
        Query.FResultDataDirectory = &session.OpenDataDirectory("Memory", path, false, false, false);
      } else {
        Query.FResultDataDirectory = &OpenQueryDirectory(Query, "", folder, false);
      }
    }
  } else {
    const TDataDirectory& own = Query.DataDirectory();
    const bool server = session.IsServer();
    Query.FResultDataDirectory = &OpenQueryDirectory(Query, own.Name(), own.Directory(), server);
    if (server) fetch_rights(*Query.FResultDataDirectory, own.Name());
  }
  Query.FResultTable = &TDataCursor::Create(*Query.FResultDataDirectory);
  Query.FResultTable->SetTableName(ExtractFileBaseName(name, engine.DataExtension()));
}

std::unique_lock<std::mutex> NameOwnResultTable(TDataQuery& Query) {
  std::unique_lock<std::mutex> naming(TDataDirectory::TempNameLock());
  TDataDirectory& folder = *Query.FResultDataDirectory;
  const std::string temp = RemoveFileExtension(
      folder.InMemory() ? OneRowResultName(folder) : folder.GetTempDataTableName(), GetDataEngine().DataExtension());
  Query.FResultTable->SetTableName(temp);
  Query.FResultTable->SetErrorTableName("query (" + temp + ")");
  return naming;
}

// --- live results and short cuts --------------------------------------------------------------

namespace {

// One of the query's tables is Target (same folder and name).
bool ReadsTable(const TDataQuery& Q, const TSourceTable* Target) {
  if (Target == nullptr) return false;
  for (const auto& table : Q.FSourceTables)
    if (CompareShortText(table->FDirectoryName, Target->FDirectoryName) == 0 &&
        CompareShortText(table->FTableName, Target->FTableName) == 0)
      return true;
  return false;
}

}  // namespace

bool CanReturnLiveResult(const TDataQuery& Q) {
  if (!Q.FWantLiveResult || !Q.FResultTableName.empty() || Q.FDistinctResult || Q.FJoinedResult ||
      Q.FGroupedResult || Q.FHasHavingExpression || Q.FHasBlobExpressions || Q.FTopRows != -1 ||
      !Q.FMergeQueries.empty() || !Q.FSubQueries.empty())
    return false;
  if (Q.FOrderedResult && !(Q.FOrderByExistingIndex && !Q.FOrderByContainsExpressions)) return false;
  switch (Q.FSubSelectType) {
    case stNone: return true;
    case stSubSelect: {
      // A live result would change under an UPDATE or DELETE of the table
      // it reads, and with it the rows the statement picks.
      const TDataQuery* top = &Q;
      while (top->FParentQuery != nullptr) top = top->FParentQuery;
      const bool changes = top->FQueryType == query_kind::kUpdate || top->FQueryType == query_kind::kDelete;
      return !Q.FHasExpressions && !(changes && ReadsTable(Q, top->MasterSourceTable()));
    }
    case stInsertSelect:
      return Q.FParentQuery != nullptr && Q.FParentQuery->MasterSourceTable() != nullptr &&
             !ReadsTable(Q, Q.FParentQuery->MasterSourceTable());
  }
  return false;
}

bool IsSingleRowResult(const TDataQuery& Query) {
  return Query.FContainsCalcFields && !Query.FContainsNonCalcFields;
}

bool IsSimpleFunctionResult(TDataQuery& Q) {
  if (!Q.FSubQueries.empty() || Q.FSourceTables.size() != 1 || Q.FResultFields.size() != 1) return false;
  const TResultField& column = *Q.FResultFields.front();
  if (column.FCountAll) return true;
  if ((column.FCalculationType != rcMin && column.FCalculationType != rcMax) || column.FIsExpression) return false;
  TKeyFields fields{};
  fields[0] = column.FFieldNum;
  std::uint8_t position = 0;
  if (!Q.MasterSourceTable()->FDataCursor->IndexAvailableForFields(1, fields, false, false, position)) return false;
  Q.FSimpleFunctionIndexPos = position;
  return true;
}

void MatchOrderByIndex(TDataQuery& Q) {
  Q.FOrderByContainsExpressions = false;
  Q.FOrderByIndexPos = 0;
  Q.FOrderByExistingIndex = false;
  if (!Q.FOrderedResult || Q.FOrderByFields.empty()) return;
  TIndexDefinition probe;
  probe.KeyCaseInsensitive = Q.FOrderByCaseInsensitive;
  probe.KeyFieldCount = static_cast<std::uint8_t>(std::min<std::size_t>(Q.FOrderByFields.size(), kMaxKeyFields));
  for (std::size_t i = 0; i < probe.KeyFieldCount; ++i) {
    const TOrderByField& item = *Q.FOrderByFields[i];
    if (item.FFieldNum == 0 || item.FFieldNum > Q.FResultFields.size()) return;
    const TResultField& column = *Q.FResultFields[item.FFieldNum - 1u];
    // Aggregates order by values no index holds.
    if (column.FIsExpression || column.FCalculationType != rcNone ||
        column.FSourceTable != Q.MasterSourceTable()) {
      Q.FOrderByContainsExpressions = true;
      break;
    }
    probe.KeyFields[i] = column.FFieldNum;
    probe.KeyDescendingFields[i] = item.FDescending;
    if (item.FDescending) probe.KeyDescending = true;
  }
  if (!Q.FMergeQueries.empty() || Q.FOrderByContainsExpressions) return;
  TDataCursor& cursor = *Q.MasterSourceTable()->FDataCursor;
  const bool match_descending = !(Q.FSubSelectType == stSubSelect && Q.FAutoOrderedResult);
  for (std::uint8_t position = 0; position <= cursor.IndexCount(); ++position) {
    const TIndexDefinition* index = cursor.GetIndexDefinition(position);
    if (index == nullptr || !cursor.CompareIndexDefinitions(probe, *index, true, match_descending)) continue;
    Q.FOrderByExistingIndex = true;
    Q.FOrderByIndexPos = position;
    return;
  }
}

}  // namespace rovida
