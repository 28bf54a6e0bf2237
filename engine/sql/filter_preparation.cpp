#include "engine/sql/filter_preparation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/core/text/currency.h"
#include "engine/sql/expression_verifier.h"

namespace rovida {

namespace {

struct TPrepareOptions {
  void* ClientData;
  pEvaluateFieldCallback FieldCallback;
  std::int32_t LocaleID;
  bool CaseInsensitive;
  bool NoPartialMatch;
};

TExpTokenPtr Prepare(TExpToken& Node, const TPrepareOptions& O);

TExpTokenPtr Fold(const TExpToken& Target, TExpToken& Subtree, const TPrepareOptions& O) {
  return EvaluateToConstant(Target, Subtree, nullptr, O.ClientData, O.FieldCallback, O.LocaleID);
}

// Whether the folded value (Dest, of DestType) is the constant's own value:
// a fraction cut off for an integer, decimals lost for a BCD or a clamped
// value are not.
bool FoldKeepsValue(std::uint8_t SourceType, const std::uint8_t* Source, std::uint8_t DestType,
                    const std::uint8_t* Dest, bool Invalid) noexcept {
  if (!IsIntegerFamily(DestType) && DestType != kDataTypeBCD) return true;
  if (Invalid) return false;
  const TExtended before = GetFloatValue(SourceType, Source);
  const TExtended after = GetFloatValue(DestType, Dest);
  if (IsIntegerFamily(DestType)) return before == after;
  // A BCD holds currency units (four decimals) at most.
  return std::llround(before * kCurrencyOne) == std::llround(after * kCurrencyOne);
}

// Prepared when it refers to columns, else folded to Target's type.
TExpTokenPtr PrepareOrFold(const TExpToken& Target, TExpToken& Node, const TPrepareOptions& O) {
  return ExpTokensReferenceFields(&Node) ? Prepare(Node, O) : Fold(Target, Node, O);
}

bool ContainsSubSelect(const TExpToken* Node) {
  if (Node == nullptr) return false;
  switch (Node->FTokenOperator) {
    case eoSUBIN:
    case eoNOTSUBIN:
    case eoSUBEXISTS:
    case eoNOTSUBEXISTS: return true;
    default: break;
  }
  if (ContainsSubSelect(Node->LeftExpToken()) || ContainsSubSelect(Node->RightExpToken())) return true;
  for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i)
    if (ContainsSubSelect(Node->GetArgument(i))) return true;
  return false;
}

// An operand kept as it is for the optimiser to look at (a comparison's
// left side, the value of LIKE, IN and BETWEEN). One that names no column
// is a constant all the same: it is computed once here rather than for
// every record (a sub-select may look at the outer record, so it stays).
TExpTokenPtr PrepareOperand(TExpToken& Node, const TPrepareOptions& O) {
  const bool computed = Node.FTokenType == etUNARY || Node.FTokenType == etBINARY ||
                        Node.FTokenType == etEXTBINARY || Node.FTokenType == etFUNC;
  if (computed && !ExpTokensReferenceFields(&Node) && !ContainsSubSelect(&Node)) return Fold(Node, Node, O);
  return Prepare(Node, O);
}

void Adopt(TExpToken& Parent, TExpTokenPtr& Child) {
  if (Child != nullptr) Child->FUpperExpToken = &Parent;
}

void SetLeft(TExpToken& Parent, TExpTokenPtr Child) {
  Adopt(Parent, Child);
  Parent.SetLeftExpToken(std::move(Child));
}

void SetRight(TExpToken& Parent, TExpTokenPtr Child) {
  Adopt(Parent, Child);
  Parent.SetRightExpToken(std::move(Child));
}

void AddArgument(TExpToken& Parent, TExpTokenPtr Child) {
  Adopt(Parent, Child);
  Parent.AddArgument(std::move(Child));
}

bool SameCaseFunction(const TExpToken* Field, const TExpToken* Other) noexcept {
  return IsCaseFunctionOfField(Field) && IsCaseFunction(Other) && Field->FTokenOperator == Other->FTokenOperator;
}

// Turns P into TRUE = TRUE (or TRUE <> TRUE): a condition that always
// holds (or never does).
void MakeConstantCondition(TExpToken& P) {
  for (int side = 0; side < 2; ++side) {
    auto truth = NewConstToken(kDataTypeBoolean, 2, "TRUE");
    PutNodeBoolean(*truth, true);
    if (side == 0)
      SetLeft(P, std::move(truth));
    else
      SetRight(P, std::move(truth));
  }
  P.FTokenType = etBINARY;
  P.FPartialLength = 0;
  P.ClearArguments();
}

// Text the prefix comparison keeps of a pattern: its length once the
// trailing run of wildcards is taken off.
void CutPattern(TExpToken& P, TExpToken& Pattern, std::string Text, std::size_t Keep) {
  if (Keep == 0) {
    MakeConstantCondition(P);
    return;
  }
  Text.resize(Keep);
  SetNodeText(Pattern, Text);
  P.FPartialLength = static_cast<std::int32_t>(Keep);
}

TExpTokenPtr PrepareComparison(TExpToken& N, const TPrepareOptions& O) {
  TExpTokenPtr P = CopyFilterNode(N);
  TExpToken* left = N.LeftExpToken();
  TExpToken* right = N.RightExpToken();
  if (left == nullptr || right == nullptr) return P;
  if (SameCaseFunction(left, right)) P->FCaseInsensitive = true;
  SetLeft(*P, PrepareOperand(*left, O));
  SetRight(*P, PrepareOrFold(*left, *right, O));
  TExpToken* constant = P->RightExpToken();
  if (constant == nullptr || constant->FTokenType != etCONST || constant->FDataType != kDataTypeString ||
      (P->FTokenOperator != eoEQ && P->FTokenOperator != eoNE))
    return P;
  const std::string text(NodeTextUnlessNull(*constant));
  const bool wildcard = IsTrailingWildcardPattern(text, '*', '\0');
  if (!wildcard && !O.CaseInsensitive) return P;
  P->FTokenType = etCOMPARE;
  P->FCaseInsensitive = O.CaseInsensitive;
  P->FPartialLength = 0;
  if (wildcard && !O.NoPartialMatch) {
    std::size_t keep = text.size();
    while (keep > 0 && text[keep - 1] == '*') --keep;
    CutPattern(*P, *constant, text, keep);
  }
  return P;
}

TExpTokenPtr PrepareLike(TExpToken& N, TExpTokenPtr P, const TPrepareOptions& O) {
  TExpToken* value = N.GetArgument(0);
  TExpToken* pattern = N.GetArgument(1);
  TExpToken* escape = N.GetArgument(2);
  if (value == nullptr || pattern == nullptr) return P;
  const bool case_mark = SameCaseFunction(value, pattern);
  if (case_mark) P->FCaseInsensitive = true;
  TExpTokenPtr prepared_value = PrepareOperand(*value, O);
  TExpTokenPtr prepared_pattern = PrepareOrFold(*value, *pattern, O);
  TExpTokenPtr prepared_escape = escape != nullptr ? Prepare(*escape, O) : nullptr;
  const std::string_view escape_text = prepared_escape != nullptr ? NodeText(*prepared_escape) : std::string_view{};
  const char escape_char = escape_text.empty() ? '\0' : escape_text.front();

  const TExpToken& mask = *prepared_pattern;
  const std::string text(mask.FTokenType == etCONST && !mask.FIsNull ? NodeText(mask) : std::string_view{});
  bool rewrite = mask.FTokenType == etCONST && mask.FDataType == kDataTypeString && !mask.FIsNull &&
                 escape_char != '%' && escape_char != '_' && IsTrailingWildcardPattern(text, '%', escape_char) &&
                 text.find('_') == std::string::npos;
  std::size_t keep = text.size();
  std::string prefix = text;
  if (rewrite) {
    // The trailing run goes; an escaped '%' at its start is a literal.
    while (keep > 0 && prefix[keep - 1] == '%') {
      if (keep >= 2 && escape_char != '\0' && prefix[keep - 2] == escape_char) {
        prefix[keep - 2] = '%';
        --keep;
        break;
      }
      --keep;
    }
    // An escape left in the prefix would be compared as a character.
    if (escape_char != '\0' && prefix.substr(0, keep).find(escape_char) != std::string::npos) rewrite = false;
  }
  if (!rewrite) {
    AddArgument(*P, std::move(prepared_value));
    AddArgument(*P, std::move(prepared_pattern));
    if (prepared_escape != nullptr) AddArgument(*P, std::move(prepared_escape));
    return P;
  }
  P->FTokenType = etCOMPARE;
  P->FTokenOperator = P->FTokenOperator == eoLIKE ? eoEQ : eoNE;
  P->FDataType = kDataTypeBoolean;
  P->SetDataSize(2);
  SetLeft(*P, std::move(prepared_value));
  SetRight(*P, std::move(prepared_pattern));
  CutPattern(*P, *P->RightExpToken(), prefix, keep);
  return P;
}

TExpTokenPtr PrepareExtBinary(TExpToken& N, const TPrepareOptions& O) {
  TExpTokenPtr P = CopyFilterNode(N);
  P->ClearArguments();
  switch (N.FTokenOperator) {
    case eoLIKE:
    case eoNOTLIKE: return PrepareLike(N, std::move(P), O);
    case eoSUBIN:
    case eoNOTSUBIN:
      for (std::int32_t i = 0; i < N.ArgumentCount(); ++i)
        AddArgument(*P, N.GetArgument(i) != nullptr ? Prepare(*N.GetArgument(i), O) : nullptr);
      return P;
    default: break;
  }
  TExpToken* value = N.GetArgument(0);
  if (value == nullptr) return P;
  bool case_mark = IsCaseFunctionOfField(value) && N.ArgumentCount() > 1;
  for (std::int32_t i = 1; i < N.ArgumentCount() && case_mark; ++i)
    case_mark = SameCaseFunction(value, N.GetArgument(i));
  if (case_mark) P->FCaseInsensitive = true;
  AddArgument(*P, PrepareOperand(*value, O));
  for (std::int32_t i = 1; i < N.ArgumentCount(); ++i) {
    TExpToken* argument = N.GetArgument(i);
    AddArgument(*P, argument != nullptr ? PrepareOrFold(*value, *argument, O) : nullptr);
  }
  return P;
}

TExpTokenPtr PrepareFunction(TExpToken& N, const TPrepareOptions& O) {
  TExpTokenPtr P = CopyFilterNode(N);
  P->ClearArguments();
  for (std::int32_t i = 0; i < N.ArgumentCount(); ++i) {
    TExpToken* argument = N.GetArgument(i);
    if (argument == nullptr) {
      AddArgument(*P, nullptr);
      continue;
    }
    // The condition and result lists of CASE are structure, not values.
    const bool case_list = argument->FTokenType == etFUNC &&
                           (argument->FTokenOperator == eoCASEOPTION || argument->FTokenOperator == eoCASERESULT);
    AddArgument(*P, case_list ? Prepare(*argument, O) : PrepareOrFold(*argument, *argument, O));
  }
  return P;
}

TExpTokenPtr Prepare(TExpToken& N, const TPrepareOptions& O) {
  switch (N.FTokenType) {
    case etFIELD:
    case etCONST: return CopyFilterNode(N);
    case etUNARY: {
      TExpToken* operand = N.LeftExpToken();
      if (operand != nullptr && !ExpTokensReferenceFields(operand)) return Fold(N, N, O);
      TExpTokenPtr P = CopyFilterNode(N);
      if (operand != nullptr) SetLeft(*P, Prepare(*operand, O));
      return P;
    }
    case etBINARY: {
      if (N.FTokenOperator >= eoEQ && N.FTokenOperator <= eoLE) return PrepareComparison(N, O);
      TExpTokenPtr P = CopyFilterNode(N);
      if (TExpToken* left = N.LeftExpToken()) SetLeft(*P, PrepareOrFold(*left, *left, O));
      if (TExpToken* right = N.RightExpToken()) SetRight(*P, PrepareOrFold(*right, *right, O));
      return P;
    }
    case etEXTBINARY: return PrepareExtBinary(N, O);
    case etFUNC: return PrepareFunction(N, O);
    default: return nullptr;
  }
}

}  // namespace

TExpTokenPtr PrepareFilterExpression(TExpToken& Root, void* ClientData, pEvaluateFieldCallback FieldCallback,
                                     std::int32_t LocaleID, bool CaseInsensitive, bool NoPartialMatch) {
  return Prepare(Root, TPrepareOptions{ClientData, FieldCallback, LocaleID, CaseInsensitive, NoPartialMatch});
}

TExpTokenPtr EvaluateToConstant(const TExpToken& Target, TExpToken& Subtree, std::uint8_t* RecordData,
                                void* ClientData, pEvaluateFieldCallback FieldCallback, std::int32_t LocaleID) {
  EvaluateExpression(Subtree, RecordData, ClientData, FieldCallback, LocaleID);
  auto constant = std::make_unique<TExpToken>();
  constant->FTokenType = etCONST;
  constant->FTokenLiteral = Subtree.FTokenLiteral;
  constant->FLine = Subtree.FLine;
  constant->FColumn = Subtree.FColumn;
  constant->CopyValue(Subtree);
  if (constant->FDataType == kDataTypeString || constant->FDataType == Target.FDataType) return constant;
  // Integer = TRUE compares truth; folding TRUE to 1 would make it Qty = 1.
  if (constant->FDataType == kDataTypeBoolean && IsIntegerFamily(Target.FDataType)) return constant;
  if (!constant->FIsNull) {
    std::array<std::uint8_t, kMaxStoredValueSize> buffer{};
    bool invalid = false;
    const std::span<const std::uint8_t> source(NodeValue(*constant), static_cast<std::size_t>(kBCDValueSize));
    if (!ConvertNumericValue(constant->FDataType, source, Target.FDataType, invalid, buffer, Target.FDataDecimals))
      return constant;  // no folding rule for the pair: the value keeps its type
    // A value the target's type cannot hold (2.5 against an integer) is
    // compared in its own, wider type: folded, qty = 2.5 would match 2.
    if (!FoldKeepsValue(constant->FDataType, NodeValue(*constant), Target.FDataType, buffer.data(),
                        invalid))
      return constant;
    const std::int32_t size = std::clamp(Target.DataSize(), 0, kMaxStoredValueSize);
    constant->SetDataSize(Target.DataSize());
    if (size > 0) std::copy_n(buffer.begin(), size, NodeValueForWrite(*constant, size));
    constant->FInvalidValue = invalid;
  }
  constant->FDataType = Target.FDataType;
  constant->FSubType = Target.FSubType;
  constant->SetDataSize(Target.DataSize());
  constant->FDataDecimals = Target.FDataDecimals;
  return constant;
}

TExpTokenPtr CopyFilterNode(const TExpToken& Node) {
  auto copy = std::make_unique<TExpToken>();
  copy->Copy(Node);
  copy->FLine = Node.FLine;
  copy->FColumn = Node.FColumn;
  copy->FFunctionDefinition = Node.FFunctionDefinition;
  return copy;
}

bool IsTrailingWildcardPattern(std::string_view Text, char Wildcard, char Escape) noexcept {
  const std::size_t length = Text.size();
  if (length == 0) return false;
  if (Text.front() == Wildcard && Escape != Wildcard) return Text.find_first_not_of(Wildcard) == std::string_view::npos;
  std::size_t at = Text.find(Wildcard);
  if (at == std::string_view::npos) return false;
  const auto escaped = [&](std::size_t i) { return i >= 1 && Text[i - 1] == Escape; };
  for (;;) {
    if (at == length - 1) return !escaped(at);
    if (Text[at + 1] != Wildcard && !escaped(at)) return false;
    at = Text.find(Wildcard, at + 1);
    if (at == std::string_view::npos) return false;
  }
}

}  // namespace rovida
