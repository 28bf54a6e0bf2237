// A join positions its target through a filter on the target's cursor: the
// join condition with every value of an already positioned table turned
// into a constant that remembers its expression, so that the filter is
// re-evaluated, not rebuilt, when those tables move on.
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_tree_rewriting.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/filter_preparation.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

struct TFilterBuild {
  void* ClientData;
  pEvaluateFieldCallback FieldCallback;
  std::int32_t LocaleID;
};

void Adopt(TExpToken& Parent, TExpTokenPtr& Child) {
  if (Child) Child->FUpperExpToken = &Parent;
}

// Source's value now, as a constant of Target's type that evaluates Source
// again when the filter is reset.
TExpTokenPtr Constant(const TExpToken& Target, TExpToken& Source, const TFilterBuild& B, bool Remember = true) {
  TExpTokenPtr constant = EvaluateToConstant(Target, Source, nullptr, B.ClientData, B.FieldCallback, B.LocaleID);
  if (Remember) constant->FParamExpToken = &Source;
  return constant;
}

const TSourceTable* TableOfFirstField(TExpToken* Node) {
  const TExpToken* field = FindFirstFieldToken(Node);
  return field == nullptr ? nullptr : SourceTableOf(*field);
}

// A comparison of two values of positioned tables: both constants.
TExpTokenPtr ConstantComparison(const TExpToken& Node, const TFilterBuild& B) {
  TExpTokenPtr copy = CopyFilterNode(Node);
  TExpToken& left = *Node.LeftExpToken();
  TExpTokenPtr left_constant = Constant(left, left, B);
  TExpTokenPtr right_constant = Constant(left, *Node.RightExpToken(), B, ExpTokensReferenceFields(Node.RightExpToken()));
  Adopt(*copy, left_constant);
  Adopt(*copy, right_constant);
  copy->SetLeftExpToken(std::move(left_constant));
  copy->SetRightExpToken(std::move(right_constant));
  return copy;
}

}  // namespace

TExpTokenPtr TJoin::BuildNextJoinFilter(TExpToken& NextToken, void* ClientData, pEvaluateFieldCallback FieldCallback,
                                        std::int32_t LocaleID) {
  const TFilterBuild build{ClientData, FieldCallback, LocaleID};
  TExpToken& node = NextToken;
  TExpToken* left = node.LeftExpToken();
  TExpToken* right = node.RightExpToken();
  if (node.FTokenType == etUNARY && ExpTokensReferenceFields(left)) {
    TExpTokenPtr copy = CopyFilterNode(node);
    TExpTokenPtr operand = BuildNextJoinFilter(*left, ClientData, FieldCallback, LocaleID);
    Adopt(*copy, operand);
    copy->SetLeftExpToken(std::move(operand));
    return copy;
  }
  if (node.FTokenType == etBINARY && !IsComparisonNode(node) && left != nullptr && right != nullptr) {
    TExpTokenPtr copy = CopyFilterNode(node);
    TExpTokenPtr built_left = BuildNextJoinFilter(*left, ClientData, FieldCallback, LocaleID);
    TExpTokenPtr built_right = BuildNextJoinFilter(*right, ClientData, FieldCallback, LocaleID);
    Adopt(*copy, built_left);
    Adopt(*copy, built_right);
    copy->SetLeftExpToken(std::move(built_left));
    copy->SetRightExpToken(std::move(built_right));
    return copy;
  }
  if (IsComparisonNode(node) && left != nullptr && right != nullptr) {
    const bool left_fields = ExpTokensReferenceFields(left);
    const bool right_fields = ExpTokensReferenceFields(right);
    if (left_fields && right_fields) {
      const TSourceTable* left_table = TableOfFirstField(left);
      const TSourceTable* right_table = TableOfFirstField(right);
      if (left_table != right_table) {
        // target.column <op mirrored> value of the source side
        TExpTokenPtr copy = CopyFilterNode(node);
        TExpTokenPtr built = BuildNextJoinFilter(*right, ClientData, FieldCallback, LocaleID);
        TExpTokenPtr constant = Constant(*right, *left, build);
        Adopt(*copy, built);
        Adopt(*copy, constant);
        copy->SetLeftExpToken(std::move(built));
        copy->SetRightExpToken(std::move(constant));
        MirrorComparisonOperator(*copy);
        if (IsCaseFunctionOfField(left) && IsCaseFunctionOfField(right) && left->FTokenOperator == right->FTokenOperator)
          copy->FCaseInsensitive = true;
        return copy;
      }
      if (left_table != FTargetTable) return ConstantComparison(node, build);
    } else {
      if (right_fields) {
        FlipComparison(node);
        left = node.LeftExpToken();
      }
      if (ExpTokensReferenceFields(left) && TableOfFirstField(left) != FTargetTable)
        return ConstantComparison(node, build);
    }
  } else if (node.FTokenType == etEXTBINARY && ExpTokensReferenceFields(node.GetArgument(0)) &&
             TableOfFirstField(node.GetArgument(0)) != FTargetTable) {
    TExpTokenPtr copy = CopyFilterNode(node);
    copy->ClearArguments();
    TExpToken& first = *node.GetArgument(0);
    TExpTokenPtr first_constant = Constant(first, first, build);
    Adopt(*copy, first_constant);
    copy->AddArgument(std::move(first_constant));
    for (std::int32_t i = 1; i < node.ArgumentCount(); ++i) {
      TExpToken* argument = node.GetArgument(i);
      TExpTokenPtr constant =
          argument == nullptr ? nullptr : Constant(first, *argument, build, ExpTokensReferenceFields(argument));
      Adopt(*copy, constant);
      copy->AddArgument(std::move(constant));
    }
    return copy;
  }
  return PrepareFilterExpression(node, ClientData, FieldCallback, LocaleID, false, true);
}

void TJoin::BuildJoinFilter() {
  if (!FJoinTokens) return;
  TDataQuery& query = *FSourceTable->FDataQuery;
  TDataCursor& cursor = *FTargetTable->FDataCursor;
  if (FJoinFilterHandle != nullptr) {
    cursor.ResetFilter(FJoinFilterHandle, nullptr, &query, &ReadFilterFieldCallback, query.FLocaleID);
    return;
  }
  TExpTokenPtr tree = BuildNextJoinFilter(*FJoinTokens, &query, &ReadSourceFieldCallback, query.FLocaleID);
  TFilter* filter = nullptr;
  cursor.AddFilter(0, {}, tree.get(), true, nullptr, true, query.FJoinOptimizeCosts, false, false, filter);
  (void)tree.release();
  FJoinFilterHandle = filter;
  if (query.GeneratePlan()) {
    const TExpToken* condition = FJoinTokens.get();
    WriteConditionNotes(query, condition);
    query.AddPlanLine("The expression:");
    query.AddPlanLine("");
    query.AddPlanLine(ExpressionToText(condition));
    query.AddPlanLine("");
    std::string line = std::string(filter->FRewritten ? "has been rewritten and is " : "is ") +
                       OptimizeLevelToStr(filter->FOptimizeLevel);
    if (query.FJoinOptimizeCosts)
      line += " and is estimated to cost " +
              std::to_string(filter->FFilterTokens != nullptr ? filter->FFilterTokens->FOptimizeCost : 0) +
              " bytes per candidate row";
    query.AddPlanLine(line);
    query.AddPlanLine("");
  }
  cursor.ActivateFilter(filter);
}

bool TJoin::InitializeJoin() {
  BuildJoinFilter();
  if (!FScanTokensGenerated) {
    TDataQuery& query = *FSourceTable->FDataQuery;
    if (FTargetTable->FJoinScanTokens && query.GeneratePlan()) {
      query.AddPlanLine("The expression:");
      query.AddPlanLine("");
      query.AddPlanLine(ExpressionToText(FTargetTable->FJoinScanTokens.get()));
      query.AddPlanLine("");
      query.AddPlanLine("is " + OptimizeLevelToStr(olNone));
      query.AddPlanLine("");
    }
    FScanTokensGenerated = true;
  }
  const bool found = FTargetTable->FirstRecordRead(FJoinType);
  return found || FJoinType == jtLeftOuter;
}

}  // namespace rovida
