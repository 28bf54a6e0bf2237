// A live result's WHERE filter kept between executions with parameters.
// Building a filter asks the indexes for estimates and dropping one
// rebuilds the cursor's bitmaps; a point look-up run again with a new key
// needs neither: its condition prepares to the same tree with other
// values, which go into the kept filter's constants before the filter is
// evaluated again. A plain condition (comparisons, BETWEEN and IN of a
// column, under AND and OR) is not even prepared again: its sides without
// columns are evaluated and the tree's shape is told from the condition
// itself. Whatever differs besides the values (a NULL, a value out
// of the column's range, a text of another length, a pattern) or whatever
// touched the cursor's filters meanwhile makes the filter go and a new one
// be built, as on the first execution. A joined result, filled anew at
// each execution, keeps its driver's filter the same way when that filter
// is the whole WHERE: nothing else of WHERE is applied at an execution that
// reuses it.
#include <array>
#include <cstring>

#include "engine/core/expr/exp_tree_predicates.h"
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

// A shape told again, compared as it goes with the one noted: nothing is
// built where the two are the same.
struct TShapeCheck {
  const std::string& Noted;
  std::size_t At = 0;
  bool Same = true;
  bool Whole() const noexcept { return Same && At == Noted.size(); }
};

template <class T>
void Append(TShapeCheck& Shape, const T& Value) {
  if (!Shape.Same) return;
  Shape.Same = Shape.Noted.size() - Shape.At >= sizeof(T) &&
               std::memcmp(Shape.Noted.data() + Shape.At, &Value, sizeof(T)) == 0;
  Shape.At += sizeof(T);
}

// A node's own part of the shape: everything of it the optimiser and the
// filter's evaluation look at, less a constant's value (which goes to
// Constants).
template <class TShape>
void DescribeNode(const TExpToken& Node, TShape& Shape) {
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
  }
}

// The tree's shape, and its constants in preorder.
void Describe(TExpToken& Node, std::string& Shape, std::vector<TExpToken*>& Constants) {
  DescribeNode(Node, Shape);
  if (Node.FTokenType == etCONST) Constants.push_back(&Node);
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

// The shape of a copied node that gets no children or arguments.
void DescribeLeaf(const TExpToken& Node, TShapeCheck& Shape) {
  DescribeNode(Node, Shape);
  Append(Shape, std::int32_t{0});
  Append(Shape, false);
  Append(Shape, false);
}

bool IsComparisonOperator(TExpOperator Operator) { return Operator >= eoEQ && Operator <= eoLE; }

// The constant the preparation folds a side without columns to.
TExpTokenPtr Fold(TDataQuery& Q, const TExpToken& Target, TExpToken& Side) {
  return EvaluateToConstant(Target, Side, nullptr, &Q, &ReadSourceFieldCallback, Q.FLocaleID);
}

// The constants a plain condition folds its sides to, held until the whole
// shape is known to be the noted one.
struct TFoldedValues {
  std::array<TExpTokenPtr, 4> Values;
  std::size_t Count = 0;
};

// The shape of the tree the preparation makes of Node, told without making
// it, for the plain forms it makes by copying each node and folding each
// side without columns: comparisons and BETWEEN or IN of a column, joined
// by AND and OR, with a few values. False for any other form, and for a
// text the preparation would rewrite as a pattern: the tree is then made.
bool DescribePrepared(TDataQuery& Q, TExpToken& Node, TShapeCheck& Shape, TFoldedValues& Values) {
  // Pattern: an equality, which a text with a trailing wildcard turns into
  // a prefix comparison.
  const auto fold = [&](const TExpToken& Target, TExpToken& Side, bool Pattern) {
    if (ExpTokensReferenceFields(&Side) || Values.Count == Values.Values.size()) return false;
    TExpTokenPtr value = Fold(Q, Target, Side);
    if (!value) return false;
    if (Pattern && value->FDataType == kDataTypeString &&
        IsTrailingWildcardPattern(NodeTextUnlessNull(*value), '*', '\0'))
      return false;
    Append(Shape, true);
    DescribeLeaf(*value, Shape);
    Values.Values[Values.Count++] = std::move(value);
    return true;
  };
  if (Node.FTokenType == etBINARY && (Node.FTokenOperator == eoAND || Node.FTokenOperator == eoOR)) {
    TExpToken* left = Node.LeftExpToken();
    TExpToken* right = Node.RightExpToken();
    if (left == nullptr || right == nullptr || !ExpTokensReferenceFields(left) || !ExpTokensReferenceFields(right))
      return false;
    DescribeNode(Node, Shape);
    Append(Shape, std::int32_t{0});
    Append(Shape, true);
    if (!DescribePrepared(Q, *left, Shape, Values)) return false;
    Append(Shape, true);
    return DescribePrepared(Q, *right, Shape, Values);
  }
  if (Node.FTokenType == etBINARY && IsComparisonOperator(Node.FTokenOperator)) {
    TExpToken* left = Node.LeftExpToken();
    TExpToken* right = Node.RightExpToken();
    if (left == nullptr || right == nullptr || left->FTokenType != etFIELD) return false;
    DescribeNode(Node, Shape);
    Append(Shape, std::int32_t{0});
    Append(Shape, true);
    DescribeLeaf(*left, Shape);
    return fold(*left, *right, Node.FTokenOperator == eoEQ || Node.FTokenOperator == eoNE);
  }
  if (Node.FTokenType == etEXTBINARY && (Node.FTokenOperator == eoBETWEEN || Node.FTokenOperator == eoIN)) {
    const std::int32_t arguments = Node.ArgumentCount();
    TExpToken* value = Node.GetArgument(0);
    if (value == nullptr || value->FTokenType != etFIELD) return false;
    DescribeNode(Node, Shape);
    Append(Shape, arguments);
    Append(Shape, false);
    Append(Shape, false);
    Append(Shape, true);
    DescribeLeaf(*value, Shape);
    for (std::int32_t i = 1; i < arguments; ++i) {
      TExpToken* argument = Node.GetArgument(i);
      if (argument == nullptr || !fold(*value, *argument, false)) return false;
    }
    return true;
  }
  return false;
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
  // A plain condition is told without a tree made and freed each time;
  // any other is prepared again, as at the first execution.
  TShapeCheck check{kept.Shape};
  TFoldedValues folded;
  bool same = DescribePrepared(Query, *kept.Condition, check, folded) && check.Whole() &&
              folded.Count == kept.Constants.size();
  if (same) {
    for (std::size_t i = 0; i < folded.Count; ++i) kept.Constants[i]->CopyValue(*folded.Values[i]);
  } else {
    TExpTokenPtr prepared =
        PrepareFilterExpression(*kept.Condition, &Query, &ReadSourceFieldCallback, Query.FLocaleID, false, false);
    std::string shape;
    std::vector<TExpToken*> constants;
    if (prepared) Describe(*prepared, shape, constants);
    same = prepared && shape == kept.Shape && constants.size() == kept.Constants.size();
    if (same)
      for (std::size_t i = 0; i < constants.size(); ++i) kept.Constants[i]->CopyValue(*constants[i]);
  }
  if (!same) {
    TFilter* handle = kept.Handle;
    Query.FKeptWhereFilter = TKeptWhereFilter{};
    cursor.DropFilter(handle);
    return false;
  }
  cursor.ResetFilter(kept.Handle, nullptr, &Query, &ReadSourceFieldCallback, Query.FLocaleID, false);
  Query.FWhereCostSet = true;
  Query.FTotalWhereCost += kept.Cost;
  return true;
}

}  // namespace rovida
