// The aggregate calls of a select list as the grammar meets them: an item
// that is one aggregate call is classified; the calls inside any other
// item become hidden result columns of their own.
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/expression_evaluator.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/statement/data_query.h"

namespace rovida {

namespace {

TResultCalculation CalculationOf(TExpOperator Operator) {
  switch (Operator) {
    case eoSUM: return rcSum;
    case eoRUNSUM: return rcRunSum;
    case eoCOUNT: return rcCount;
    case eoMIN: return rcMin;
    case eoMAX: return rcMax;
    case eoAVG: return rcAvg;
    case eoSTDDEV: return rcStdDev;
    case eoLIST: return rcList;
    default: return rcNone;
  }
}

// The first aggregate call inside a tree, or nullptr.
const TExpToken* FindAggregateCall(const TExpToken* Node) {
  if (Node == nullptr) return nullptr;
  // The node is tested before its children, so with nested calls the outermost one is returned.
  if (Node->FTokenType == etFUNC && IsAggregateOperator(Node->FTokenOperator)) return Node;
  for (const TExpToken* child : {Node->LeftExpToken(), Node->RightExpToken()})
    if (const TExpToken* found = FindAggregateCall(child)) return found;
  for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i)
    if (const TExpToken* found = FindAggregateCall(Node->GetArgument(i))) return found;
  return nullptr;
}

}  // namespace

// Classifies Column by the aggregate call in its FExpressionTokens, which must already be set. The
// nesting search starts at the argument, because starting at the call would find the call itself.
// The FHas flags are only switched on here.
void TDataQuery::SetAggregateCalculation(TResultField& Column, const std::string& Text) {
  TExpToken& call = *Column.FExpressionTokens;
  TExpToken* argument = call.GetArgument(0);
  if (const TExpToken* nested = FindAggregateCall(argument))
    Verifier().GeneralError(nested->FLine, nested->FColumn, "Invalid nesting of aggregate functions");
  Column.FCalculationType = CalculationOf(call.FTokenOperator);
  switch (Column.FCalculationType) {
    case rcRunSum: FHasRunSums = true; break;
    case rcAvg: FHasAvgs = true; break;
    case rcStdDev: FHasStdDevs = true; break;
    default: break;
  }
  if (Column.FCalculationType == rcList) {
    Column.FListSeparator.assign(1, ',');
    if (TExpToken* separator = call.GetArgument(1)) {
      TExpressionVerifier& verifier = Verifier();
      // The separator is evaluated once, now, with no record and no field callback, so it has to
      // be a value that depends on no field.
      verifier.SetFieldCallback(nullptr, nullptr);
      verifier.VerifyExpression(*separator, false, true);
      EvaluateExpression(*separator, nullptr, nullptr, nullptr, FLocaleID);
      Column.FListSeparator = CutToShortText(NodeTextUnlessNull(*separator));
    }
  }
  // A call without an argument is finished here, and the column keeps its field and expression
  // settings.
  if (argument == nullptr) return;
  // For SUM(price) the column reads the field directly. SUM(price * 2) takes the other branch and
  // is calculated as an expression.
  if (argument->FTokenType == etFIELD) {
    Column.FIsExpression = false;
    Column.FAliasName = argument->FSourceAlias;
    Column.SetFieldName(argument->FFieldName);
    Column.FExpressionLiteral = CutToShortText(Text);
    // The name comes from the naming rule of aggregates at preparation.
    Column.FResultName.clear();
  } else {
    Column.FIsExpression = true;
    Column.FExpressionLiteral = CutToShortText(Text);
    FHasExpressions = true;
  }
}

// Walks an item that mixes aggregates with other terms: SUM(a) / COUNT(b) adds two hidden columns.
// The walk does not go into an aggregate's own arguments.
void TDataQuery::CollectAggregates(TExpToken& Tree) {
  switch (Tree.FTokenType) {
    case etUNARY:
    case etBINARY:
    case etCOMPARE:
      if (TExpToken* left = Tree.LeftExpToken()) CollectAggregates(*left);
      if (TExpToken* right = Tree.RightExpToken()) CollectAggregates(*right);
      return;
    case etFIELD:
      // A field met here stands outside every aggregate: in SUM(a) + b the error falls on b, while
      // SUM(a + b) passes. GeneralError must not return, as this case has no exit of its own.
      Verifier().GeneralError(Tree.FLine, Tree.FColumn, "Invalid use of non-aggregated column in expression");
    case etEXTBINARY:
    case etFUNC:
      break;
    default:
      return;
  }
  if (Tree.FTokenType == etFUNC && IsAggregateOperator(Tree.FTokenOperator)) {
    auto hidden = std::make_unique<TResultField>(*this);
    // The column gets its own copy, so Tree stays intact for the rest of the expression. The
    // position is then set on the copy's root by hand.
    hidden->FExpressionTokens = CopyExpTokens(&Tree);
    hidden->FExpressionTokens->FLine = Tree.FLine;
    hidden->FExpressionTokens->FColumn = Tree.FColumn;
    hidden->FIsHidden = true;
    // Taken before the pointer is moved away. It stays valid, since the move hands over ownership
    // and leaves the object where it is.
    TResultField& column = *hidden;
    FHiddenResultFields.push_back(std::move(hidden));
    SetAggregateCalculation(column, ExpressionToText(&Tree));
    // The key is the address of the node in the original tree, so an entry is of use only while
    // that tree is neither freed nor rebuilt.
    FAggregateColumns[&Tree] = &column;
    return;
  }
  // Other functions are searched through their arguments: ROUND(SUM(a), 2) adds a hidden column
  // for SUM(a).
  for (std::int32_t i = 0; i < Tree.ArgumentCount(); ++i)
    if (TExpToken* argument = Tree.GetArgument(i)) CollectAggregates(*argument);
}

}  // namespace rovida
