// A live result's WHERE filter kept between executions with parameters.
// Building a filter asks the indexes for estimates and dropping one
// rebuilds the cursor's bitmaps; a point look-up run again with a new key
// needs neither: its condition prepares to the same tree with other
// values, which go into the kept filter's constants before the filter is
// evaluated again. Whatever differs besides the values (a NULL, a value out
// of the column's range, a text of another length, a pattern) or whatever
// touched the cursor's filters meanwhile makes the filter go and a new one
// be built, as on the first execution. A joined result, filled anew at
// each execution, keeps its driver's filter the same way when that filter
// is the whole WHERE: nothing else of WHERE is applied at an execution that
// reuses it.
#include <cstring>

#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/filter_preparation.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

template <class T>
void Append(std::string& Shape, const T& Value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &Value, sizeof(T));
  Shape.append(bytes, sizeof(T));
}

// Everything of the tree the optimiser and the filter's evaluation look
// at, less the constants' values; and the constants in preorder.
void Describe(TExpToken& Node, std::string& Shape, std::vector<TExpToken*>& Constants) {
  Append(Shape, Node.FTokenType);
  Append(Shape, Node.FTokenOperator);
  Append(Shape, Node.FPartialLength);
  Append(Shape, Node.FCaseInsensitive);
  Append(Shape, Node.FDescending);
  Append(Shape, Node.FFieldNumber);
  Append(Shape, Node.FDataSource);
  Append(Shape, Node.FFunctionDefinition);
  Append(Shape, Node.FDataType);
  Append(Shape, Node.FSubType);
  Append(Shape, Node.FDataDecimals);
  Append(Shape, Node.DataSize());
  if (Node.FTokenType == etCONST) {
    Append(Shape, Node.FIsNull);
    Append(Shape, Node.FInvalidValue);
    // Whether a text fits an index key depends on its length.
    if (!Node.FIsNull && Node.FDataType == kDataTypeString) Append(Shape, NodeText(Node).size());
    Constants.push_back(&Node);
  }
  const std::int32_t arguments = Node.ArgumentCount();
  Append(Shape, arguments);
  for (TExpToken* child : {Node.LeftExpToken(), Node.RightExpToken()}) {
    Append(Shape, child != nullptr);
    if (child != nullptr) Describe(*child, Shape, Constants);
  }
  for (std::int32_t i = 0; i < arguments; ++i) {
    TExpToken* argument = Node.GetArgument(i);
    Append(Shape, argument != nullptr);
    if (argument != nullptr) Describe(*argument, Shape, Constants);
  }
}

bool Keepable(const TDataQuery& Q) {
  return Q.FQueryType == query_kind::kSelect && (Q.FInPlaceResult || Q.FJoinedResult) && Q.FParentQuery == nullptr &&
         Q.FSubQueries.empty() && Q.FMergeQueries.empty() && Q.QueryStatement().ParametersCount() > 0 &&
         Q.MasterSourceTable() != nullptr && Q.MasterSourceTable()->FDataCursor != nullptr;
}

}  // namespace

TKeptWhereFilter DescribeWhereFilter(const TDataQuery& Query, TExpToken& Condition, TExpToken& Prepared) {
  TKeptWhereFilter candidate;
  if (Query.FKeptWhereFilter.Refused || !Keepable(Query)) return candidate;
  // A joined result's WHERE may also leave conditions to other tables, to
  // the rows or to later passes: only a WHERE that is this one condition
  // is wholly this filter.
  if (!Query.FInPlaceResult && &Condition != Query.FWhereExpressionTokens.get()) return candidate;
  candidate.Condition = &Condition;
  candidate.Root = &Prepared;
  Describe(Prepared, candidate.Shape, candidate.Constants);
  return candidate;
}

void NoteWhereFilter(TDataQuery& Query, TKeptWhereFilter Candidate, TFilter& Filter, const TSourceTable& Table,
                     std::int64_t Cost) {
  TKeptWhereFilter& kept = Query.FKeptWhereFilter;
  if (kept.Refused || Candidate.Root == nullptr) return;
  if (kept.Handle != nullptr || &Table != Query.MasterSourceTable() || Filter.FFilterTokens != Candidate.Root) {
    kept = TKeptWhereFilter{};
    kept.Refused = true;
    return;
  }
  kept = std::move(Candidate);
  kept.Handle = &Filter;
  kept.Cost = Cost;
}

bool WhereFilterKept(TDataQuery& Query) {
  TKeptWhereFilter& kept = Query.FKeptWhereFilter;
  if (kept.Handle == nullptr) return false;
  const bool holds = [&] {
    if (!Keepable(Query) || Query.GeneratePlan() || !Query.FHasWhereExpression || Query.FHasTempScanExpressions)
      return false;
    const TDataCursor& cursor = *Query.MasterSourceTable()->FDataCursor;
    if (!cursor.IsOpen() || cursor.IsRemote() || cursor.RangeInEffect() || cursor.Filters().size() != 1) return false;
    const TFilter& filter = *cursor.Filters().front();
    return &filter == kept.Handle && filter.FFilterTokens == kept.Root && filter.FIsActive &&
           !filter.FIsCallbackFilter && filter.FFilterExpr.empty();
  }();
  if (!holds) Query.FKeptWhereFilter = TKeptWhereFilter{};
  return holds;
}

bool ReuseWhereFilter(TDataQuery& Query) {
  TKeptWhereFilter& kept = Query.FKeptWhereFilter;
  TDataCursor& cursor = *Query.MasterSourceTable()->FDataCursor;
  TExpTokenPtr prepared =
      PrepareFilterExpression(*kept.Condition, &Query, &ReadSourceFieldCallback, Query.FLocaleID, false, false);
  std::string shape;
  std::vector<TExpToken*> constants;
  if (prepared) Describe(*prepared, shape, constants);
  if (!prepared || shape != kept.Shape || constants.size() != kept.Constants.size()) {
    TFilter* handle = kept.Handle;
    Query.FKeptWhereFilter = TKeptWhereFilter{};
    cursor.DropFilter(handle);
    return false;
  }
  for (std::size_t i = 0; i < constants.size(); ++i) kept.Constants[i]->CopyValue(*constants[i]);
  cursor.ResetFilter(kept.Handle, nullptr, &Query, &ReadSourceFieldCallback, Query.FLocaleID, false);
  Query.FWhereCostSet = true;
  Query.FTotalWhereCost += kept.Cost;
  return true;
}

}  // namespace rovida
