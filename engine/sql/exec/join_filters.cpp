// A join positions its target through a filter on the target's cursor: the
// join condition with every value of an already positioned table turned
// into a constant that remembers its expression, so that the filter is
// re-evaluated, not rebuilt, when those tables move on.
#include <cstring>

#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_tree_rewriting.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/exec/join_seek_value.h"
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

namespace {

bool IsSeekableType(const TFieldDefinition& Field) {
  switch (Field.DataType) {
    case kDataTypeSmallInt:
    case kDataTypeInteger:
    case kDataTypeWord:
    case kDataTypeLargeInt: return true;
    default: return false;
  }
}

}  // namespace

// The filter would be rebuilt over the whole target table for every source
// row; a range on the index that the target is read by already gives the
// same rows in the same order at the cost of a seek. Integers only, of the
// same type on both sides: no conversion or collation can make the range
// and the comparison disagree. Plans keep describing the filter.
bool TJoin::CanSeekTarget() {
  TDataQuery& query = *FSourceTable->FDataQuery;
  if (!FJoinTokens || query.FQueryType != query_kind::kSelect || query.GeneratePlan()) return false;
  const TExpToken& node = *FJoinTokens;
  if (!IsComparisonNode(node) || node.FTokenOperator != eoEQ) return false;
  TExpToken* source = node.LeftExpToken();
  TExpToken* target = node.RightExpToken();
  if (source == nullptr || target == nullptr || source->FTokenType != etFIELD || target->FTokenType != etFIELD)
    return false;
  TSourceTable* source_table = SourceTableOf(*source);
  if (SourceTableOf(*target) != FTargetTable || source_table == nullptr || source_table == FTargetTable ||
      source_table->FDataCursor == nullptr || FTargetTable->FDataCursor == nullptr)
    return false;
  TDataCursor& cursor = *FTargetTable->FDataCursor;
  if (cursor.IsPhysicalNavigation() || cursor.KeyFieldCount() == 0 || cursor.KeyDescending() ||
      cursor.RangeInEffect() || cursor.IsRemote())
    return false;
  const TFieldDefinition* target_field = cursor.GetPhysicalFieldDefinition(target->FFieldNumber);
  const TFieldDefinition* source_field = source_table->FDataCursor->GetPhysicalFieldDefinition(source->FFieldNumber);
  const TIndexDefinition* index = cursor.GetIndexDefinition(cursor.IndexPos());
  if (target_field == nullptr || source_field == nullptr || index == nullptr || !IsSeekableType(*target_field) ||
      source_field->DataType != target_field->DataType || source_field->DataSize != target_field->DataSize ||
      target_field->ExpressionField || source_field->ExpressionField ||
      index->KeyFields[0] != static_cast<std::uint16_t>(target_field->FieldNum) || index->KeyDescendingFields[0])
    return false;
  // The fields are read in place: a definition past its record is left to
  // the filter, which refuses it.
  if (target_field->Offset + 1u + target_field->DataSize > cursor.RecordSize() ||
      source_field->Offset + 1u + source_field->DataSize > source_table->FDataCursor->RecordSize() ||
      target_field->DataSize > 8)
    return false;
  FSourceFieldOffset = source_field->Offset;
  FSeekFieldOffset = target_field->Offset;
  FSeekFieldSize = target_field->DataSize;
  FSeekBegin.assign(cursor.RecordSize(), 0);
  cursor.InitRecord(FSeekBegin.data());
  FSeekEnd = FSeekBegin;
  FSeekUnique = index->KeyUnique && index->KeyFieldCount == 1;
  return true;
}

void TJoin::SeekTarget() {
  TSourceTable& source_table = *SourceTableOf(*FJoinTokens->LeftExpToken());
  TDataCursor& cursor = *FTargetTable->FDataCursor;
  // Both fields are integers of one type and size: the source's stored
  // value is the sought one.
  const std::uint8_t* source =
      source_table.FCurRecordBuffer.empty() ? nullptr : source_table.CurRecordBuffer() + FSourceFieldOffset;
  const bool blank = source == nullptr || source[0] == 0;
  if (!blank) {
    FSeekBegin[FSeekFieldOffset] = 1;
    std::memcpy(FSeekBegin.data() + FSeekFieldOffset + 1, source + 1, FSeekFieldSize);
  }
  FSeekBlank = blank;
  // Without filters on the target a search of the key positions it at
  // once (one descent), where a range costs several per source row.
  if (cursor.Filters().empty()) {
    // A backward read before may have left the range on.
    if (cursor.RangeInEffect()) cursor.ResetRange();
    FTargetTable->FSeekingJoin = this;
    return;
  }
  FTargetTable->FSeekingJoin = nullptr;
  SetTargetRange();
}

void TJoin::SetTargetRange() {
  TExpToken& target = *FJoinTokens->RightExpToken();
  TDataCursor& cursor = *FTargetTable->FDataCursor;
  if (FSeekBlank) {
    // NULL equals nothing: a range whose end lies before its beginning.
    const std::uint8_t one[8] = {1};
    const std::uint8_t zero[8] = {};
    cursor.PutPhysicalField(target.FFieldNumber, FSeekBegin.data(), one);
    cursor.PutPhysicalField(target.FFieldNumber, FSeekEnd.data(), zero);
    cursor.SetRange(false, FSeekBegin.data(), 1, FSeekEnd.data(), 1);
    return;
  }
  cursor.SetRange(false, FSeekBegin.data(), 1, FSeekBegin.data(), 1);
}

bool TJoin::SeekMatches(const std::uint8_t* Record) const {
  // An integer's stored bytes are its value: equal bytes, equal values.
  if (FSeekBlank || Record[FSeekFieldOffset] == 0 || FSeekBegin[FSeekFieldOffset] == 0) return false;
  return JoinSeekValue(Record + FSeekFieldOffset + 1, FSeekFieldSize) ==
         JoinSeekValue(FSeekBegin.data() + FSeekFieldOffset + 1, FSeekFieldSize);
}

void TJoin::BuildJoinFilter() {
  if (!FJoinTokens) return;
  if (FSeekState == 0) FSeekState = CanSeekTarget() ? 1 : -1;
  if (FSeekState > 0) {
    SeekTarget();
    return;
  }
  TDataQuery& query = *FSourceTable->FDataQuery;
  TDataCursor& cursor = *FTargetTable->FDataCursor;
  if (FJoinFilterHandle != nullptr) {
    cursor.ResetFilter(FJoinFilterHandle, nullptr, &query, &ReadFilterFieldCallback, query.FLocaleID, false);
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
