// x IN (SELECT ...): the sub-query runs once, before its outer statement;
// for each outer row a filter on its result keeps the rows equal to the
// outer value, and the IN holds when one is left. The filter is built at
// the first question and only re-evaluated afterwards. Equality follows the
// engine's NULL rule: a NULL value finds the sub-query's NULLs.
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/filter_preparation.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// The IN node of the outer statement whose sub-query is Sub.
const TExpToken* FindSubInNode(const TExpToken* Node, const TDataQuery& Sub) {
  if (Node == nullptr) return nullptr;
  if ((Node->FTokenOperator == eoSUBIN || Node->FTokenOperator == eoNOTSUBIN) && Node->FTokenType == etEXTBINARY) {
    const TExpToken* holder = Node->GetArgument(1);
    if (holder != nullptr && TDataQuery::QueryOf(*holder) == &Sub) return Node;
  }
  for (const TExpToken* child : {Node->LeftExpToken(), Node->RightExpToken()})
    if (const TExpToken* found = FindSubInNode(child, Sub)) return found;
  for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i)
    if (const TExpToken* found = FindSubInNode(Node->GetArgument(i), Sub)) return found;
  return nullptr;
}

std::string SubInText(const TDataQuery& Sub) {
  const TDataQuery* outer = Sub.FParentQuery;
  if (outer != nullptr) {
    std::vector<const TExpToken*> trees = {outer->FScanExpressionTokens.get(), outer->FTempScanExpressionTokens.get(),
                                           outer->FWhereExpressionTokens.get()};
    for (const auto& table : outer->FSourceTables) {
      trees.push_back(table->FJoinScanTokens.get());
      for (const auto& join : table->FJoins) trees.push_back(join->FJoinTokens.get());
    }
    for (const TExpToken* tree : trees)
      if (const TExpToken* node = FindSubInNode(tree, Sub)) return ExpressionToText(node);
  }
  return "IN (" + Sub.FStatementText + ")";
}

void BuildSubSelectFilter(TDataQuery& Sub, TDataCursor& Result) {
  // The column as the result cursor holds it: a field of the result table,
  // or of the driver table for a live result.
  TExpTokenPtr column = ResultColumnToken(*Sub.FResultFields.front(), Sub.FLiveResult);
  TExpTokenPtr constant =
      EvaluateToConstant(*column, *Sub.FSubSelectValue, nullptr, &Sub, &ReadSourceFieldCallback, Sub.FLocaleID);
  constant->FParamExpToken = Sub.FSubSelectValue.get();
  auto equal = std::make_unique<TExpToken>();
  equal->FTokenType = etBINARY;
  equal->FTokenOperator = eoEQ;
  equal->FTokenLiteral = "=";
  equal->FDataType = kDataTypeBoolean;
  equal->SetDataSize(2);
  column->FUpperExpToken = equal.get();
  constant->FUpperExpToken = equal.get();
  equal->SetLeftExpToken(std::move(column));
  equal->SetRightExpToken(std::move(constant));
  TFilter* filter = nullptr;
  Result.AddFilter(0, {}, equal.get(), true, nullptr, true, true, false, false, filter);
  (void)equal.release();
  Sub.FSubSelectFilterHandle = filter;
  if (Sub.GeneratePlan()) {
    AddPlanSection(Sub, "Sub-Query Execution");
    Sub.AddPlanLine("The expression:");
    Sub.AddPlanLine("");
    Sub.AddPlanLine(SubInText(Sub));
    Sub.AddPlanLine("");
    const std::int64_t cost = filter->FFilterTokens != nullptr ? filter->FFilterTokens->FOptimizeCost : 0;
    Sub.AddPlanLine(std::string(filter->FRewritten ? "has been rewritten and is " : "is ") +
                    OptimizeLevelToStr(filter->FOptimizeLevel) + " and is estimated to cost " +
                    std::to_string(cost) + " bytes per candidate row");
    Sub.AddPlanLine("");
  }
  Result.ActivateFilter(filter);
}

bool SubSelectHoldsValue(TDataQuery& Sub, const TExpToken& Value) {
  TDataCursor* result = Sub.FResultTable;
  if (result == nullptr || Sub.FResultFields.empty()) return false;
  if (!Sub.FSubSelectValue) {
    Sub.FSubSelectValue = std::make_unique<TExpToken>();
    Sub.FSubSelectValue->FTokenType = etCONST;
  }
  Sub.FSubSelectValue->CopyValue(Value);
  if (Sub.FSubSelectFilterHandle == nullptr)
    BuildSubSelectFilter(Sub, *result);
  else
    result->ResetFilter(Sub.FSubSelectFilterHandle, nullptr, &Sub, &ReadFilterFieldCallback, Sub.FLocaleID, false);
  return result->RecordCount() > 0;
}

}  // namespace

void InstallSubSelectMatcher() noexcept { TDataQuery::SetSubSelectMatcher(&SubSelectHoldsValue); }

}  // namespace rovida
