// TDataCursor: how far a filter condition can be answered through the
// indexes, what each part of it is estimated to cost (bytes read), the
// index each indexed comparison uses, and the reordering of AND chains so
// that the cheapest condition is evaluated first.
#include <algorithm>
#include <limits>
#include <string_view>

#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_tree_rewriting.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/data_cursor_index_hold.h"

namespace rovida {

namespace {

// Tested as a range, so the comparison operators must stay contiguous in TExpOperator from eoEQ to
// eoLE; an operator declared between them would be accepted here too.
bool IsComparisonOperator(TExpOperator Operator) { return Operator >= eoEQ && Operator <= eoLE; }

// Field number 0 counts as no field, which matches IndexForFields answering -1 for it.
bool IsFieldNode(const TExpToken* Node) {
  return Node != nullptr && Node->FTokenType == etFIELD && Node->FFieldNumber != 0;
}

bool IsConstantNode(const TExpToken* Node) { return Node != nullptr && Node->FTokenType == etCONST; }

// Only the one-argument form directly over a field qualifies; UPPER of an expression or of a
// constant does not, because GetIndexedField needs the bare field to look up an index.
bool IsCaseFunctionOfField(const TExpToken* Node) {
  return Node != nullptr && Node->FTokenType == etFUNC &&
         (Node->FTokenOperator == eoUPPER || Node->FTokenOperator == eoLOWER) &&
         Node->ArgumentCount() == 1 && IsFieldNode(Node->GetArgument(0));
}

bool IsAndNode(const TExpToken* Node) {
  return Node != nullptr && Node->FTokenType == etBINARY && Node->FTokenOperator == eoAND;
}

// Whether a key of the field can hold the constant as it is: NULL, or a
// value of the field's own type (a text no longer than the field). Other
// constants are compared record by record, by the evaluator's rules.
bool ConstantFitsField(const TFieldDefinition& Field, const TExpToken* Constant) {
  // NULL is accepted before the type test, so a NULL constant passes whatever its data type.
  if (!IsConstantNode(Constant)) return false;
  if (Constant->FIsNull) return true;
  if (Constant->FInvalidValue || Constant->FDataType != Field.DataType) return false;
  // The comparison is strict: with a DataSize of 21, a 20-byte text fits and a 21-byte one does
  // not.
  if (Field.DataType == kDataTypeString)
    return static_cast<std::int32_t>(NodeText(*Constant).size()) < Field.DataSize;
  return Constant->DataSize() >= Field.DataSize;
}

// The record size a full scan reads per record (none while closed).
std::int64_t RecordBytes(const TDataCursor& Cursor) {
  return Cursor.DataTable() != nullptr ? Cursor.PhysicalRecordSize() : 0;
}

// Adds in 64 bits and caps the result, so two estimates of 2,000,000,000 give 2,147,483,647
// instead of overflowing to a negative count.
std::int32_t AddCounts(std::int32_t A, std::int32_t B) {
  const std::int64_t sum = static_cast<std::int64_t>(A) + B;
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// --- levels -----------------------------------------------------------------------

TOptimizeLevel TDataCursor::EvaluateAndOptimizeLevels(TOptimizeLevel LeftLevel,
                                                      TOptimizeLevel RightLevel) noexcept {
  // With AND, one usable side is enough to narrow the records, so full with none gives olPartial;
  // the other side then has to be checked on the records selected.
  if (LeftLevel == olFull && RightLevel == olFull) return olFull;
  if (LeftLevel == olNone && RightLevel == olNone) return olNone;
  return olPartial;
}

TOptimizeLevel TDataCursor::EvaluateOrOptimizeLevels(TOptimizeLevel LeftLevel,
                                                     TOptimizeLevel RightLevel) noexcept {
  // With OR, a side without an index can accept records that the other side's index never yields,
  // so a single olNone makes the whole condition olNone.
  if (LeftLevel == olNone || RightLevel == olNone) return olNone;
  if (LeftLevel == olFull && RightLevel == olFull) return olFull;
  return olPartial;
}

// Recognises a condition whose subject is a field on the left, or the first argument, and whose
// other operands are constants that fit it. It chooses no index: callers hand Target to
// ChangeToIndexForFields. On false, Target stays reset; on true, Target.Field points into Node's
// own tree and lives no longer than that.
bool TDataCursor::GetIndexedField(const TExpToken& Node, TIndexedField& Target) {
  Target = TIndexedField{};
  // A remote table's indexes are the server's to use.
  if (FDataTable == nullptr || IsRemote()) return false;
  bool case_function = false;
  // The field itself, or the field inside UPPER/LOWER of a node marked
  // case-insensitive.
  auto subject = [&](const TExpToken* Operand) -> const TExpToken* {
    if (IsFieldNode(Operand)) return Operand;
    // Unwrapping the function also sets case_function, which later demands a case-insensitive
    // index. Without the node's flag the function is refused and the condition stays unindexed.
    if (Node.FCaseInsensitive && IsCaseFunctionOfField(Operand)) {
      case_function = true;
      return Operand->GetArgument(0);
    }
    return nullptr;
  };
  const TExpToken* field = nullptr;
  std::vector<const TExpToken*> constants;
  bool case_rule = false;
  switch (Node.FTokenType) {
    case etBINARY:
    case etCOMPARE:
      // AND, OR and arithmetic share these token types, so the operator has to be checked before
      // the operands are read as field and constant.
      if (!IsComparisonOperator(Node.FTokenOperator)) return false;
      field = subject(Node.LeftExpToken());
      constants.push_back(Node.RightExpToken());
      // An etCOMPARE node asks for a case-insensitive index by its flag alone; an etBINARY node
      // does so only when its field stands inside UPPER or LOWER.
      case_rule = case_function || (Node.FTokenType == etCOMPARE && Node.FCaseInsensitive);
      break;
    case etEXTBINARY:
      if (Node.FTokenOperator == eoIN || Node.FTokenOperator == eoNOTIN) {
        // Argument 0 is the field, so a list needs at least one value after it, and a BETWEEN
        // exactly two, which GetConditionCount later reads as arguments 1 and 2.
        if (Node.ArgumentCount() < 2) return false;
      } else if (Node.FTokenOperator == eoBETWEEN || Node.FTokenOperator == eoNOTBETWEEN) {
        if (Node.ArgumentCount() != 3) return false;
      } else {
        return false;
      }
      field = subject(Node.GetArgument(0));
      for (std::int32_t i = 1; i < Node.ArgumentCount(); ++i) constants.push_back(Node.GetArgument(i));
      case_rule = case_function;
      break;
    default:
      return false;
  }
  if (field == nullptr) return false;
  const TFieldDefinition* definition =
      FDataTable->GetFieldDefinitionByNumber(static_cast<std::int16_t>(field->FFieldNumber));
  if (definition == nullptr) return false;
  // One constant that does not fit refuses the whole condition: an IN list on an integer field
  // that holds one text value is not answered through the index, even for its integer values.
  for (const TExpToken* constant : constants)
    if (!ConstantFitsField(*definition, constant)) return false;
  // Length 0 means that no prefix is asked for. On a text field with a DataSize of 21, prefix
  // lengths 0 to 20 pass, while 21 or a negative length is refused.
  if (Node.FTokenType == etCOMPARE && definition->DataType == kDataTypeString &&
      (Node.FPartialLength < 0 || Node.FPartialLength >= definition->DataSize))
    return false;
  Target.Field = field;
  Target.CaseInsensitive = case_rule;
  return true;
}

// Accepting a node here also guarantees that both arguments of the call exist and have the right
// kind, which GetConditionCount relies on when it dereferences them without a test.
bool TDataCursor::IsIndexedTextSearch(const TExpToken& Node) {
  if (FDataTable == nullptr || IsRemote()) return false;
  if (Node.FTokenType != etBINARY || (Node.FTokenOperator != eoEQ && Node.FTokenOperator != eoNE))
    return false;
  const TExpToken* call = Node.LeftExpToken();
  const TExpToken* constant = Node.RightExpToken();
  if (call == nullptr || call->FTokenType != etFUNC || call->FTokenOperator != eoTEXTSEARCH) return false;
  // The index gives the records holding the words: TEXTSEARCH(...) = TRUE.
  // Compared with FALSE it means the records without them, which the
  // evaluator answers record by record.
  if (!IsConstantNode(constant) || constant->FIsNull || constant->FDataType != kDataTypeBoolean)
    return false;
  const bool truth = NormalizeBoolean(GetWordValue(NodeValue(*constant))) != 0;
  // The constant and the operator must agree: "= TRUE" and "<> FALSE" pass, "= FALSE" and "<>
  // TRUE" do not.
  if (truth != (Node.FTokenOperator == eoEQ)) return false;
  const TExpToken* words = call->GetArgument(0);
  const TExpToken* field = call->GetArgument(1);
  if (!IsConstantNode(words) || words->FIsNull || words->FDataType != kDataTypeString) return false;
  return IsFieldNode(field) && IsTextIndexField(field->FFieldNumber);
}

// Reads the key size and compression of the active index, so the index must be selected first. For
// 100 keys of 20 bytes the base is 2000 bytes; compression type 0 adds 40 percent, giving 2800,
// and other types add 30 percent, giving 2600.
std::int64_t TDataCursor::IndexScanCost(std::int32_t Count) const {
  // GetConditionCount answers 0 in this case as well, so an indexed condition then has neither a
  // count nor a cost.
  if (FNoKeyStatistics) return 0;
  const std::int64_t bytes = static_cast<std::int64_t>(FKeySize) * Count;
  const long double share = FKeyCompressionType == 0 ? 0.4L : 0.3L;
  return bytes + static_cast<std::int64_t>(static_cast<long double>(bytes) * share);
}

// Call this only for a node that GetIndexedField or IsIndexedTextSearch accepted, with its index
// already selected: the operands are used without null tests.
std::int32_t TDataCursor::GetConditionCount(const TExpToken& Node) {
  if (FNoKeyStatistics) return 0;
  if (Node.FTokenType == etEXTBINARY) {
    TKeyRanges ranges;
    const bool built = Node.FTokenOperator == eoIN || Node.FTokenOperator == eoNOTIN
                           ? GetListRanges(Node, ranges)
                           : GetBetweenRanges(Node.FTokenOperator, Node.GetArgument(1),
                                              Node.GetArgument(2), ranges);
    // Ranges that could not be built count as 0 keys, not as a full scan.
    return built ? CountKeysInRanges(ranges) : 0;
  }
  const TExpToken* left = Node.LeftExpToken();
  if (left != nullptr && left->FTokenType == etFUNC && left->FTokenOperator == eoTEXTSEARCH) {
    const TExpToken& words = *left->GetArgument(0);
    const TExpToken& field = *left->GetArgument(1);
    const std::string_view text = NodeText(words);
    return GetTextSearchOptimizationCount(field.FFieldNumber, field.FFieldName, text.data(),
                                          static_cast<std::int32_t>(text.size()));
  }
  // Only etCOMPARE nodes carry a prefix length that matters here; others are counted on the whole
  // value.
  const std::int32_t partial = Node.FTokenType == etCOMPARE ? Node.FPartialLength : 0;
  return GetOptimizationCount(Node.FTokenOperator, *left, Node.RightExpToken(), partial);
}

// Works from the leaves up, storing level, count and cost in each node it visits, for the parent's
// estimate and later for CompareCosts. With CalculateCosts false only the levels are written, and
// counts and costs keep their earlier values.
TOptimizeLevel TDataCursor::GetExpressionOptimizeLevel(TExpToken* NextToken, bool CalculateCosts) {
  if (NextToken == nullptr) return olNone;
  TExpToken& node = *NextToken;
  const std::int32_t records = PhysicalRecordsUsed();
  const std::int64_t record_size = RecordBytes(*this);
  // Without a field the answer does not depend on the record, so no index is needed. The estimate
  // is still a full scan: 1000 records of 100 bytes cost 100,000.
  if (!ExpTokensReferenceFields(&node)) {
    node.FOptimizeLevel = olFull;
    if (CalculateCosts) {
      node.FOptimizeCount = records;
      node.FOptimizeCost = record_size * records;
    }
    return olFull;
  }
  // Taken before the index switches below, which are made only to read statistics; recursive calls
  // take a hold of their own.
  TIndexPositionHold hold(*this);
  // Full-scan figures are the starting point and stay in place whenever no branch below finds an
  // index, including an OR that ends at olNone.
  if (CalculateCosts) {
    node.FOptimizeCount = records;
    node.FOptimizeCost = record_size * records;
  }
  node.FOptimizeLevel = olNone;
  // An indexed condition: its level, and the estimates on the index the
  // caller switched to.
  auto indexed = [&](TOptimizeLevel Level) {
    node.FOptimizeLevel = Level;
    if (!CalculateCosts) return;
    node.FOptimizeCount = GetConditionCount(node);
    node.FOptimizeCost = IndexScanCost(node.FOptimizeCount);
  };
  TIndexedField target;
  switch (node.FTokenType) {
    case etUNARY: {
      TExpToken* operand = node.LeftExpToken();
      if (operand == nullptr) break;
      if (node.FTokenOperator == eoNOT) {
        // An operand without an index leaves NOT at olNone with the full-scan figures.
        if (GetExpressionOptimizeLevel(operand, CalculateCosts) == olNone) break;
        // NOT is at best partial, even over a full operand, and is charged for reading the
        // operand's records too: an operand costing 1400 for 50 records of 100 bytes makes 6400.
        node.FOptimizeLevel = olPartial;
        if (CalculateCosts) {
          node.FOptimizeCount = operand->FOptimizeCount;
          node.FOptimizeCost = operand->FOptimizeCost + record_size * operand->FOptimizeCount;
        }
      } else if (node.FTokenOperator == eoMINUS || node.FTokenOperator == eoPLUS) {
        // A sign does not change which records are read, so the operand's level and estimates pass
        // through unchanged.
        node.FOptimizeLevel = GetExpressionOptimizeLevel(operand, CalculateCosts);
        if (CalculateCosts) {
          node.FOptimizeCount = operand->FOptimizeCount;
          node.FOptimizeCost = operand->FOptimizeCost;
        }
      }
      break;
    }
    case etBINARY:
      if (node.FTokenOperator == eoAND) {
        OptimizeAndNode(node, CalculateCosts);
      } else if (node.FTokenOperator == eoOR) {
        OptimizeOrNode(node, CalculateCosts);
      } else if (IsIndexedTextSearch(node)) {
        SelectIndex(kTextIndexPos);
        indexed(olFull);
      } else if (GetIndexedField(node, target) &&
                 ChangeToIndexForFields(target.Field->FFieldNumber, target.CaseInsensitive, false)) {
        indexed(olFull);
      }
      break;
    case etCOMPARE:
      if (GetIndexedField(node, target) &&
          ChangeToIndexForFields(target.Field->FFieldNumber, target.CaseInsensitive, false)) {
        // A prefix not-equal is charged for reading the records it selects.
        const bool prefix_ne = node.FTokenOperator == eoNE && node.FPartialLength != 0;
        indexed(prefix_ne ? olPartial : olFull);
        if (prefix_ne && CalculateCosts) node.FOptimizeCost += record_size * node.FOptimizeCount;
      }
      break;
    case etEXTBINARY:
      if (GetIndexedField(node, target) &&
          ChangeToIndexForFields(target.Field->FFieldNumber, target.CaseInsensitive, false))
        indexed(olFull);
      break;
    default:
      break;
  }
  return node.FOptimizeLevel;
}

void TDataCursor::OptimizeAndNode(TExpToken& Node, bool CalculateCosts) {
  TExpToken* left = Node.LeftExpToken();
  TExpToken* right = Node.RightExpToken();
  // A missing operand leaves the node with the olNone level and the figures set by the caller.
  if (left == nullptr || right == nullptr) return;
  GetExpressionOptimizeLevel(left, CalculateCosts);
  GetExpressionOptimizeLevel(right, CalculateCosts);
  if (CalculateCosts) {
    const std::int64_t record_size = RecordBytes(*this);
    // The dearer side is evaluated record by record on the records the
    // cheaper one selects when that reads less than its index scan.
    auto demote = [&](TExpToken& Cheap, TExpToken& Dear) {
      // For example, a cheap side selecting 5 records of 100 bytes needs 500 bytes; a dear side
      // with an index cost of 2800 is then set to olNone, with count 5 and cost 500.
      const std::int64_t on_records = record_size * Cheap.FOptimizeCount;
      if (on_records < Dear.FOptimizeCost) {
        Dear.FOptimizeLevel = olNone;
        Dear.FOptimizeCount = Cheap.FOptimizeCount;
        Dear.FOptimizeCost = on_records;
      }
    };
    if (left->FOptimizeCost != right->FOptimizeCost) {
      if (left->FOptimizeCost < right->FOptimizeCost)
        demote(*left, *right);
      else
        demote(*right, *left);
      Node.FOptimizeCost = left->FOptimizeCost + right->FOptimizeCost;
    } else {
      // At equal costs neither side is demoted, and the node is charged for one side only, not for
      // the sum.
      Node.FOptimizeCost = left->FOptimizeCost;
    }
    // A conjunction cannot select more records than its more selective side does.
    Node.FOptimizeCount = std::min(left->FOptimizeCount, right->FOptimizeCount);
  }
  // The levels are read back from the nodes, not from the results of the calls above, because
  // demote may have lowered one since: two full sides with one demoted make the node olPartial.
  Node.FOptimizeLevel = EvaluateAndOptimizeLevels(left->FOptimizeLevel, right->FOptimizeLevel);
}

void TDataCursor::OptimizeOrNode(TExpToken& Node, bool CalculateCosts) {
  TExpToken* left = Node.LeftExpToken();
  TExpToken* right = Node.RightExpToken();
  if (left == nullptr || right == nullptr) return;
  const TOptimizeLevel left_level = GetExpressionOptimizeLevel(left, CalculateCosts);
  const TOptimizeLevel right_level = GetExpressionOptimizeLevel(right, CalculateCosts);
  Node.FOptimizeLevel = EvaluateOrOptimizeLevels(left_level, right_level);
  // An OR that ends at olNone must be scanned whole, so its full-scan figures are kept instead of
  // the sides' sums.
  if (CalculateCosts && Node.FOptimizeLevel != olNone) {
    // Records matching both sides are counted twice, so this is an upper estimate: 300 and 200
    // give 500 even if the two sets overlap.
    Node.FOptimizeCount = AddCounts(left->FOptimizeCount, right->FOptimizeCount);
    Node.FOptimizeCost = left->FOptimizeCost + right->FOptimizeCost;
  }
}

// --- rewriting AND chains ---------------------------------------------------------

TExpToken* TDataCursor::CompareCosts(TExpToken* LeftToken, TExpToken* RightToken, bool UseCosts) {
  const TExpToken& left = *LeftToken;
  const TExpToken& right = *RightToken;
  if (UseCosts && left.FOptimizeCost != right.FOptimizeCost) {
    if (left.FOptimizeCost < right.FOptimizeCost) return LeftToken;
    // A cheaper right side is taken when it can use an index or when neither side can; being
    // cheaper is not enough for an olNone right side to pass an indexed left one.
    const bool both_none = left.FOptimizeLevel == olNone && right.FOptimizeLevel == olNone;
    return right.FOptimizeLevel != olNone || both_none ? RightToken : LeftToken;
  }
  // Reached when costs are equal or not in use: the right side wins only with a strictly better
  // level, so ties keep the order as written.
  if ((left.FOptimizeLevel == olNone && right.FOptimizeLevel != olNone) ||
      (left.FOptimizeLevel == olPartial && right.FOptimizeLevel == olFull))
    return RightToken;
  return LeftToken;
}

// Descends through nested ANDs and returns the best operand that is not itself such an AND; an OR
// counts as one operand. On the way it sets parent links and depths, which RewriteExpression
// compares. NextToken must not be null.
TExpToken* TDataCursor::GetSmallestCost(TExpToken* UpperToken, TExpToken* NextToken, bool UseCosts) {
  if (!IsAndNode(NextToken) || NextToken->LeftExpToken() == nullptr ||
      NextToken->RightExpToken() == nullptr) {
    NextToken->FUpperExpToken = UpperToken;
    return NextToken;
  }
  TExpToken* left = NextToken->LeftExpToken();
  TExpToken* right = NextToken->RightExpToken();
  left->FUpperExpToken = NextToken;
  right->FUpperExpToken = NextToken;
  left->FLevel = NextToken->FLevel + 1;
  right->FLevel = NextToken->FLevel + 1;
  return CompareCosts(GetSmallestCost(NextToken, left, UseCosts),
                      GetSmallestCost(NextToken, right, UseCosts), UseCosts);
}

// Needs the levels, and the costs when UseCosts is set, already stored by
// GetExpressionOptimizeLevel. Operands only change places within one AND chain, so the condition
// keeps its meaning. Returns whether anything moved.
bool TDataCursor::RewriteExpression(TExpToken* NextToken, bool UseCosts) {
  if (NextToken == nullptr) return false;
  NextToken->FLevel = 1;
  if (!IsAndNode(NextToken) || NextToken->LeftExpToken() == nullptr ||
      NextToken->RightExpToken() == nullptr)
    return false;
  TExpToken* a = GetSmallestCost(NextToken, NextToken->LeftExpToken(), UseCosts);
  TExpToken* b = GetSmallestCost(NextToken, NextToken->RightExpToken(), UseCosts);
  bool rewritten = false;
  if (CompareCosts(a, b, UseCosts) == a) {
    // The cheapest lies on the left: it moves up to the root's left.
    if (a->FLevel > b->FLevel) {
      ExchangeExpTokens(*a, *b);
      SwapOperands(*NextToken);
      rewritten = true;
    }
  } else {
    rewritten = true;
    // With B cheapest in A AND (B AND C), the exchange alone gives B AND (A AND C). In (X AND A)
    // AND B, where B is not deeper, swapping the root's operands brings it to the front.
    if (b->FLevel > a->FLevel)
      ExchangeExpTokens(*a, *b);
    else
      SwapOperands(*NextToken);
  }
  // Each side is ordered in turn once this node is settled. Both results are stored first, because
  // calling inside the || would skip the right side whenever the left had changed.
  const bool left = RewriteExpression(NextToken->LeftExpToken(), UseCosts);
  const bool right = RewriteExpression(NextToken->RightExpToken(), UseCosts);
  return rewritten || left || right;
}

// --- the index of a field ---------------------------------------------------------

bool TDataCursor::ChangeToIndexForFields(std::uint16_t FieldNum, bool IsCaseInsensitive,
                                         bool AnyIndex) {
  const std::int32_t best = IndexForFields(FieldNum, IsCaseInsensitive, AnyIndex);
  // Tested before the cast, as -1 would turn into position 255. When no index fits, the active
  // index is left as it was.
  if (best < 0) return false;
  SelectIndex(static_cast<std::uint8_t>(best));
  return true;
}

// Looks without switching: the position of the narrowest index that starts with the field, or -1
// when there is none.
std::int32_t TDataCursor::IndexForFields(std::uint16_t FieldNum, bool IsCaseInsensitive,
                                         bool AnyIndex) const {
  if (FDataTable == nullptr || FieldNum == 0) return -1;
  const TFieldDefinition* field =
      FDataTable->GetFieldDefinitionByNumber(static_cast<std::int16_t>(FieldNum));
  const bool text = field != nullptr && field->DataType == kDataTypeString;
  std::int32_t best = -1;
  std::uint16_t best_size = 0;
  const std::int32_t count = std::min<std::int32_t>(IndexCount(), kMaxSecondaryIndexes);
  // The bound is inclusive because position 0 is examined besides positions 1 to count.
  for (std::int32_t pos = 0; pos <= count; ++pos) {
    const TIndexDefinition* definition = FDataTable->GetIndexDefinition(pos);
    // Only the leading key field counts: an index on fields 2 and 5 serves a condition on field 2
    // but not one on field 5.
    if (definition == nullptr || definition->KeyFieldCount == 0 || definition->KeyFields[0] != FieldNum)
      continue;
    // Case matters only for text fields; for other types, or with AnyIndex, an index of either
    // case rule is accepted.
    if (!AnyIndex && definition->KeyCaseInsensitive != IsCaseInsensitive && text) continue;
    // Smaller keys mean fewer bytes per entry in IndexScanCost. Ties keep the lower position: key
    // sizes 24, 12 and 12 at positions 0, 1 and 2 choose position 1.
    if (best < 0 || definition->KeySize < best_size) {
      best = pos;
      best_size = definition->KeySize;
    }
  }
  return best;
}

}  // namespace rovida
