// The operations of preparation and execution on a parsed query, grouped
// by file. Each works on the query's state (TDataQuery keeps it in plain
// fields) and raises the engine error of the first failed check.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/expr/exp_token.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/stored_value.h"
#include "engine/sql/statement/data_query.h"

namespace rovida {

// The name of the in-memory database.
inline constexpr const char* kMemoryDatabaseName = "Memory";

class TDataDirectory;
class TJoin;
class TSourceTable;

// --- name binding and condition checks (name_binding.cpp) -------------------------

// The field callbacks the verifier gets; ClientData is the query.
bool BindSourceFieldCallback(void* ClientData, TExpToken* FieldToken);
bool BindConditionFieldCallback(void* ClientData, TExpToken* FieldToken);
bool BindAggregateArgumentCallback(void* ClientData, TExpToken* FieldToken);
bool BindResultFieldCallback(void* ClientData, TExpToken* FieldToken);
// Binds a LASTAUTOINC() or IDENT_CURRENT() node to an extra table.
void BindExtraTableCallback(void* ClientData, TExpToken* FunctionToken);

void VerifyWhereCondition(TDataQuery& Query, bool AllowUnknownTypes);
void VerifyScanCondition(TDataQuery& Query, bool AllowUnknownTypes);
void VerifyHavingCondition(TDataQuery& Query, bool AgainstResult);
void VerifyJoinCondition(TDataQuery& Query, TExpToken& Condition, bool AllowUnknownTypes);

// --- preparation (query_preparation.cpp, source_directories.cpp) -----------------

void OpenSourceTables(TDataQuery& Query);
void OpenExtraTables(TDataQuery& Query);
void InitSourceRecordBuffers(TDataQuery& Query);
void LocateResultTable(TDataQuery& Query);
// Names the statement's own result table (one the statement did not name)
// after the thread, as its folder's temporary tables are named. The lock
// returned is held until the table is made: sessions share the folder, and
// another choosing in between would pick the same free name.
std::unique_lock<std::mutex> NameOwnResultTable(TDataQuery& Query);
bool CanReturnLiveResult(const TDataQuery& Query);
bool IsSingleRowResult(const TDataQuery& Query);
bool IsSimpleFunctionResult(TDataQuery& Query);
void MatchOrderByIndex(TDataQuery& Query);
// Moves what cannot stay in WHERE to the scan condition.
void SplitWhereCondition(TDataQuery& Query);
// The session's directory of a database name and folder, opened for the
// query; the statement's own directory when it is that one.
TDataDirectory& OpenQueryDirectory(TDataQuery& Query, const std::string& Name, const std::string& Path,
                                   bool CompareNames);
void CloseQueryDirectory(TDataDirectory& Directory);

// --- the join tree (join_building.cpp, join_conditions.cpp, join_ordering.cpp) ----

// Every table linked to the next one of the FROM list (no condition).
void AddCartesianJoins(TDataQuery& Query);
// Each JOIN ... ON clause becomes the join from the table its condition
// leads from.
void BindJoinClauses(TDataQuery& Query);
void ConvertRightOuterJoins(TDataQuery& Query);
// A table is the target of one conditioned join at most; cartesian links
// that lead to a joined table or to the driver go.
void CheckMultipleJoinTargets(TDataQuery& Query);
void SortSourceTablesByJoinOrder(TDataQuery& Query);
void RenumberJoinOrders(TDataQuery& Query);
void VerifySourceJoins(TDataQuery& Query, bool AllowUnknownTypes);
void ReduceSourceJoins(TDataQuery& Query);
// Makes Table the root of its join tree.
void ReverseJoinPath(TDataQuery& Query, TJoinType Kind, TSourceTable& Table);
// Every column of the condition is of a table joined at Order or before.
bool JoinConditionFitsOrder(TDataQuery& Query, TExpToken* Node, std::uint16_t Order);
// The first table with a join of that kind to Target.
TSourceTable* FindJoinSource(const TDataQuery& Query, TJoinType Kind, const TSourceTable& Target);
bool IsInnerJoinTarget(const TDataQuery& Query, const TSourceTable& Table);
// Table, or a table above it through inner joins, is the target of a join
// of that kind.
bool IsJoinTargetInChain(const TDataQuery& Query, TJoinType Kind, const TSourceTable& Table);
TSourceTable* FindJoinTreeRoot(const TDataQuery& Query, TSourceTable& Table);
// Table is reached from Ancestor through conditioned joins.
bool IsJoinDescendant(const TSourceTable& Ancestor, const TSourceTable& Table);
bool IsTargetOfOtherJoin(const TDataQuery& Query, const TJoin& Join, const TSourceTable& Target);
void AddWhereCondition(TDataQuery& Query, TExpTokenPtr Node);
// At execution: a smaller driver when one fits, with the plan's section.
void OptimizeJoinOrder(TDataQuery& Query);
std::string BuildJoinOrderText(TDataQuery& Query);

// --- assigned columns and values (assignment_binding.cpp) -------------------------

void BindAssignmentColumns(TDataQuery& Query, bool StarAllowed);
void VerifyAssignmentValues(TDataQuery& Query, bool AllowUnknownTypes);
void BuildInsertSelectValues(TDataQuery& Query);

// --- result layout (result_columns.cpp, result_validation.cpp, result_table.cpp) ---

void BuildResultColumns(TDataQuery& Query);
void ExpandTableColumns(TDataQuery& Query, TSourceTable& Table, std::size_t& Position, const TExpToken& Star);
void ReplaceAggregatesByColumns(TDataQuery& Query, TExpToken& Tree);
// A column node for a result column where it was written: of the result's
// type and field number, or (Source) of the source column it reads.
TExpTokenPtr ResultColumnToken(const TResultField& Column, bool Source);
void ResolveHavingAggregates(TDataQuery& Query);
std::string MakeResultColumnName(TDataQuery& Query, const std::string& ColumnName, const std::string& AsName,
                                 TResultCalculation Calculation, const TResultField& Column);
void ValidateOrderBy(TDataQuery& Query);
void ValidateGroupBy(TDataQuery& Query);
void ValidateDistinct(TDataQuery& Query);
void CreateResultTable(TDataQuery& Query);
// The result can hold one row at most: one table read by equalities with
// constants on every key field of one of its unique indexes, an identity
// or a grouped result without groups. Such a result lives in memory.
bool ResultHoldsOneRowAtMost(const TDataQuery& Query);
void MapLiveResultFields(TDataQuery& Query);
void WriteTablesInvolved(TDataQuery& Query);
void RefreshExtraTables(TDataQuery& Query);

// --- table and index definitions (table_definitions.cpp) --------------------------

void PrepareCreateTable(TDataQuery& Query);
void PrepareCreateIndex(TDataQuery& Query);
void PrepareAlterTable(TDataQuery& Query);

// --- row evaluation (row_callbacks.cpp) ----------------------------------------------

bool ReadSourceFieldCallback(void* ClientData, std::uint8_t* RecordData, TExpToken* FieldToken);
bool ReadFilterFieldCallback(void* ClientData, std::uint8_t* RecordData, TExpToken* FieldToken);
bool ReadResultFieldCallback(void* ClientData, std::uint8_t* RecordData, TExpToken* FieldToken);
bool EvaluateScanCondition(TDataQuery& Query);
bool EvaluateTempScanCondition(TDataQuery& Query);
bool EvaluateHavingCondition(TDataQuery& Query, std::uint8_t* Record);
void EvaluateWithoutFields(TDataQuery& Query, TExpToken& Tree);
void EvaluateAgainstResultRow(TDataQuery& Query, TDataQuery& Other, std::uint8_t* Record, TExpToken& Tree);
void EvaluateAgainstSourceRow(TDataQuery& Query, TExpToken& Tree);
bool FirstJoinedRow(TDataQuery& Query);
bool LastJoinedRow(TDataQuery& Query);
bool RefreshJoinedRow(TDataQuery& Query);
bool NextJoinedRow(TDataQuery& Query);
bool PriorJoinedRow(TDataQuery& Query);
// A field of a source table that the evaluator reads as its stored flag
// and bytes, of a type it reads as a number; nullptr for any other node.
const TFieldDefinition* NumberOperand(const TExpToken* Node) noexcept;
// Whether Node is "a + b", "a - b" or "a * b" of FLOAT value.
bool IsFloatArithmetic(const TExpToken* Node) noexcept;
// Leaves Node, one IsFloatArithmetic holds for, as the evaluator's FLOAT
// arithmetic leaves it for X and Y, or NULL where Null: worked out in long
// double, kept as a double, the node marked valid. In line: each row of an
// UPDATE or a result column of such a value asks it, its long doubles
// otherwise passed through memory.
inline void PutFloatArithmetic(TExpToken& Node, bool Null, long double X, long double Y) {
  Node.FInvalidValue = false;
  if (Null) {
    SetNodeNull(Node);
    return;
  }
  long double value = 0;
  switch (Node.FTokenOperator) {
    case eoADD: value = X + Y; break;
    case eoSUB: value = X - Y; break;
    default: value = X * Y; break;
  }
  Node.FIsNull = false;
  PutDoubleValue(NodeValueForWrite(Node, 8), static_cast<double>(value));
}
// Notes (in FOperandDefinitions) the fields of an expression column "a + b",
// "a - b" or "a * b" of FLOAT value, or an aggregate over one, whose
// operands are fields of source rows, each a FLOAT or a whole number and one
// of them a FLOAT: PutExpressionColumns then works the value out from the
// fields' stored bytes. Clears them for any other column.
void NoteArithmeticOperands(TResultField& Column) noexcept;
void PutExpressionColumns(TDataQuery& Query, std::uint8_t* Record);
// PutExpressionColumns for the rows of one execution: the arithmetic
// columns whose FLOAT value the result field takes as its eight bytes stand
// (a plain value, or the first row of its SUM, MIN or MAX) are found once,
// and a row of non-NULL operands then costs their arithmetic and the copy.
class TArithmeticColumns {
 public:
  explicit TArithmeticColumns(TDataQuery& Query);
  void Put(std::uint8_t* Record) const;

 private:
  // A column in its turn; with Node, worked out here.
  struct TStep {
    const TResultField* Column = nullptr;
    TExpToken* Node = nullptr;
    const TSourceTable* Left = nullptr;
    const TSourceTable* Right = nullptr;
    const TFieldDefinition* LeftField = nullptr;
    const TFieldDefinition* RightField = nullptr;
    std::uint16_t Target = 0;  // the result field's offset
  };
  TDataQuery& FQuery;
  std::vector<TStep> FSteps;
};
void PutAggregateExpressionColumns(TDataQuery& Query, std::uint8_t* Record);
// Writes a value into a BLOB field of a record of Cursor (from offset 0).
void PutBlobValue(TDataCursor& Cursor, std::uint16_t FieldNum, std::uint8_t* Record, const std::uint8_t* Data,
                  std::int32_t Size, bool Truncate);

// --- IN sub-queries (sub_select_filter.cpp) ------------------------------------------------

// Lets the evaluator ask an IN sub-query whether its result holds a value.
void InstallSubSelectMatcher() noexcept;

// --- UNION, INTERSECT and EXCEPT (merge_results.cpp) ----------------------------------------

// The rows of every operand merged into the result, by each one's kind.
void MergeResultSets(TDataQuery& Query);

// --- WHERE optimisation and plans (where_optimisation.cpp, plan_lines.cpp) --------

bool GetTableReference(TDataQuery& Query, std::string& Reference, const TExpToken* Node);
bool MergeTableReferences(const std::string& A, const std::string& B, std::string& Result);
bool HasJoinComparison(TDataQuery& Query, const TExpToken* Node);
void WriteWherePlanHeader(TDataQuery& Query);
// The plan's notes on TEXTSEARCH() and NOT in a condition filtered through
// a cursor.
void WriteConditionNotes(TDataQuery& Query, const TExpToken* Condition);
void ApplyWhereConditions(TDataQuery& Query, bool Pass);

// --- the WHERE filter kept between executions (kept_where_filter.cpp) -------------

// What the kept filter would hold: nothing (no Root) unless the query may
// keep its filter. Taken before the filter is made, since the optimiser
// may reorder the tree.
TKeptWhereFilter DescribeWhereFilter(const TDataQuery& Query, TExpToken& Condition, TExpToken& Prepared);
// The filter made from a described condition becomes the kept one; a
// second filter from WHERE in the same execution leaves none kept.
void NoteWhereFilter(TDataQuery& Query, TKeptWhereFilter Candidate, TFilter& Filter, const TSourceTable& Table,
                     std::int64_t Cost);
// Whether the kept filter still stands alone, as it was left, on the
// driver's cursor of a query that may keep it; forgets it when not.
bool WhereFilterKept(TDataQuery& Query);
// Gives the kept filter the values of this execution and evaluates it
// again; false (the filter dropped) when the condition now prepares to
// another shape.
bool ReuseWhereFilter(TDataQuery& Query);
void AddTempScanCondition(TDataQuery& Query, TExpTokenPtr Node);
void AddScanCondition(TDataQuery& Query, TExpTokenPtr Node);
// Plan sections: a title, a dash line of its length and an empty line.
void AddPlanSection(TDataQuery& Query, const std::string& Title);
// The text wrapped to lines of at most 80 characters, joined by CR LF.
std::string WrapPlanLine(const std::string& Text);
// The plan section of the condition tested on each row, when there is one.
void WriteScanPlan(TDataQuery& Query);

// Where an item was written: its tree, or a node at line 0, column 0 when
// it has none.
const TExpToken& WrittenAt(const TExpTokenPtr& Tree);

// --- execution (query_execution.cpp and the executors) -----------------------------

// Reports progress; true when the caller asked to stop.
bool QueryAbortProgress(TDataQuery& Query, std::uint16_t PercentDone);
// Progress over Total rows, reported each time the rows done reach the
// session's next step.
class TRowProgress {
 public:
  TRowProgress(TDataQuery& Query, std::int32_t Total);
  // False once the caller asked to stop. Inline: most rows report nothing.
  bool Reached(std::int32_t Done) { return Quiet(Done) || Report(Done); }
  // True when Reached answers Done without a report (nor a call to the caller).
  bool Quiet(std::int32_t Done) const noexcept { return Done >= 0 && Done < FQuietBelow; }
  // The report of 100 percent, unless it was made.
  void Finish();
  // A walk whose cursor's change group owes stamps and takes (see
  // TDataCursor::BeginChangeGroup) settles it before each report: the
  // callback may read the table.
  void SettleBeforeReports(TDataCursor& Cursor) noexcept { FSettle = &Cursor; }

 private:
  // Notes the first count whose percent is due to be reported.
  void NoteNextReport();
  // Reached past the quiet counts.
  bool Report(std::int32_t Done);

  TDataQuery& FQuery;
  std::int32_t FTotal;
  std::int32_t FStep;
  std::int32_t FLastReported = 0;
  // Counts from 0 up to below this one report nothing: answered without
  // working out their percent (a division on every row).
  std::int64_t FQuietBelow = 0;
  TDataCursor* FSettle = nullptr;
};
// --- one row read by its key (key_lookup.cpp) ----------------------------------------

// A canned SELECT of one table, without a plan, whose WHERE is ANDed
// equalities of integer columns with integer values that give the whole
// key of a unique index: at most that key's row qualifies. Index is that
// index (nullptr when the statement is no such look-up), Equalities the
// values the WHERE gives its columns.
struct TKeyEquality {
  const TFieldDefinition* Field;
  std::int64_t Value;
};
struct TKeyLookup {
  const TIndexDefinition* Index = nullptr;
  std::vector<TKeyEquality> Equalities;
};
TKeyLookup FindKeyLookup(const TDataQuery& Query);
// Reads the row of Lookup's key (found for this execution) into the
// driver's buffer; true when it exists and the WHERE holds for it.
bool ReadRowByKey(TDataQuery& Query, const TKeyLookup& Lookup);

// What other sessions and processes committed becomes what Cursor reads:
// unless its table's stamp has not moved since this process last read it
// (a commit still writing is not yet there to read), its caches go first, as a
// filter's first miss would make them. Reads by a key search or in index
// order without filters ask for nothing else.
void CatchUpWithCommits(TDataCursor& Cursor);
// KeepWhere spares the driver's kept WHERE filter. The tables of a joined
// SELECT, or of one without WHERE, catch up with what was committed since
// its last execution.
void ResetSourceFilters(TDataQuery& Query, bool KeepWhere = false);
void ReleaseSourceBlobs(TDataQuery& Query);
bool ExecuteSelect(TDataQuery& Query, TDataCursor*& ResultSet);
// ByKey: the row comes from ReadRowByKey, the WHERE applied to no cursor.
bool ExecutePlainSelect(TDataQuery& Query, const TKeyLookup* ByKey = nullptr);
bool ExecuteDistinctSelect(TDataQuery& Query);
bool ExecuteGroupedSelect(TDataQuery& Query);
bool ExecuteSingleRowSelect(TDataQuery& Query);
bool ExecuteIdentitySelect(TDataQuery& Query);
void ExecuteInsertValues(TDataQuery& Query);
bool ExecuteInsertSelect(TDataQuery& Query);
bool ExecuteUpdate(TDataQuery& Query);
bool ExecuteDelete(TDataQuery& Query);
void ExecuteTableStatement(TDataQuery& Query);

// The cursor callbacks a query hands its cursors: ClientData is the query's
// statement handle.
bool QueryProgressCallback(std::int32_t ClientData, std::uint16_t PercentDone);
void QuerySteppedProgressCallback(std::int32_t ClientData, const std::string& Step, std::uint16_t PercentDone);
bool QueryDataLostCallback(std::int32_t ClientData, std::uint8_t Cause, std::string& ContextInfo, bool& Continue,
                           bool& StopAsking);
void QueryLogCallback(std::int32_t ClientData, const std::string& Text);
// Points a cursor's callbacks at the query's statement.
void ForwardCursorCallbacks(TDataQuery& Query, TDataCursor& Cursor);

}  // namespace rovida
