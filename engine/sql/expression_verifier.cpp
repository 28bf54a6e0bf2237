#include "engine/sql/expression_verifier.h"

#include <algorithm>

#include "engine/core/storage/field_definition.h"
#include "engine/core/expr/exp_value_access.h"

namespace rovida {

namespace ts = type_sets;

void TExpressionVerifier::SetFieldCallback(void* ClientData, pVerifyFieldCallback FieldCallback) noexcept {
  FFieldClientData = ClientData;
  FFieldCallback = FieldCallback;
}

void TExpressionVerifier::VerifyExpression(TExpToken& Expression, bool TransformBooleans, bool AllowUnknownTypes) {
  FTransformBooleans = TransformBooleans;
  FAllowUnknownTypes = AllowUnknownTypes;
  VerifyToken(Expression, nullptr);
}

void TExpressionVerifier::VerifyChild(TExpToken* Child, TExpToken& Parent) {
  if (Child == nullptr) ExpectedExpressionError(Parent, "expression");
  VerifyToken(*Child, &Parent);
}

TExpToken& TExpressionVerifier::RequiredArgument(TExpToken& Node, std::int32_t Index) {
  TExpToken* argument = Node.GetArgument(Index);
  if (argument == nullptr) ExpectedExpressionError(Node, "expression");
  return *argument;
}

void TExpressionVerifier::VerifyToken(TExpToken& Node, TExpToken* Parent) {
  Node.FUpperExpToken = Parent;
  switch (Node.FTokenType) {
    case etUNARY: VerifyUnary(Node); break;
    case etBINARY: VerifyBinary(Node); break;
    case etEXTBINARY: VerifyExtBinary(Node); break;
    case etFIELD: VerifyField(Node); break;
    case etCONST: TransformBoolean(Node); break;
    case etFUNC: VerifyFunction(Node); break;
    default: break;
  }
}

void TExpressionVerifier::VerifyUnary(TExpToken& Node) {
  VerifyChild(Node.LeftExpToken(), Node);
  CheckUnaryTypes(Node, FAllowUnknownTypes);
  const TExpToken& operand = *Node.LeftExpToken();
  if (Node.FTokenOperator == eoNOT) {
    Node.FDataType = kDataTypeBoolean;
    Node.FSubType = 0;
  } else {
    Node.FDataType = operand.FDataType;
    Node.FSubType = operand.FSubType;
  }
  Node.SetDataSize(operand.DataSize());
  Node.FDataDecimals = operand.FDataDecimals;
}

void TExpressionVerifier::VerifyBinary(TExpToken& Node) {
  VerifyChild(Node.LeftExpToken(), Node);
  VerifyChild(Node.RightExpToken(), Node);
  TExpToken& left = *Node.LeftExpToken();
  TExpToken& right = *Node.RightExpToken();
  VerifyDateTimeLiteral(left, right);
  VerifyDateTimeLiteral(right, left);
  const TExpOperator op = Node.FTokenOperator;
  CheckBinaryTypes(op, left, right, FAllowUnknownTypes);
  Node.FDataType = BinaryResultDataType(op, left.FDataType, right.FDataType);
  Node.FSubType = BinaryResultSubType(op, left.FDataType, left.FSubType, right.FDataType, right.FSubType);
  if (op == eoADD && IsTextOperand(left) && IsTextOperand(right)) {
    Node.SetDataSize(left.DataSize() + right.DataSize() - 1);
    Node.FDataDecimals = 0;
    return;
  }
  Node.FDataDecimals = 0;
  switch (Node.FDataType) {
    case kDataTypeString: Node.SetDataSize(std::max(left.DataSize(), right.DataSize())); break;
    case kDataTypeBlob:
    case kDataTypeFloat:
    case kDataTypeTimeStamp:
    case kDataTypeLargeInt: Node.SetDataSize(8); break;
    case kDataTypeDate:
    case kDataTypeInteger:
    case kDataTypeTime: Node.SetDataSize(4); break;
    case kDataTypeBoolean:
    case kDataTypeSmallInt:
    case kDataTypeWord: Node.SetDataSize(2); break;
    case kDataTypeBCD:
      Node.SetDataSize(34);
      Node.FDataDecimals = std::max(left.FDataDecimals, right.FDataDecimals);
      break;
    default: break;
  }
}

bool TExpressionVerifier::IsTextOperand(const TExpToken& Node) noexcept {
  return Node.FDataType == kDataTypeString || Node.FDataType == kDataTypeBlob;
}

void TExpressionVerifier::VerifyExtBinary(TExpToken& Node) {
  switch (Node.FTokenOperator) {
    case eoLIKE:
    case eoNOTLIKE:
      for (std::int32_t i = 0; i < 3; ++i) {
        if (i == 2 && Node.GetArgument(2) == nullptr) break;
        TExpToken& argument = RequiredArgument(Node, i);
        VerifyToken(argument, &Node);
        CheckStringTypes(argument, FAllowUnknownTypes);
      }
      break;
    case eoIN:
    case eoNOTIN:
    case eoBETWEEN:
    case eoNOTBETWEEN:
    case eoSUBIN:
    case eoNOTSUBIN: {
      TExpToken& value = RequiredArgument(Node, 0);
      VerifyToken(value, &Node);
      const bool sub_select = Node.FTokenOperator == eoSUBIN || Node.FTokenOperator == eoNOTSUBIN;
      const std::int32_t count = sub_select ? 2 : Node.ArgumentCount();
      if (count < 2) ExpectedExpressionError(Node, "expression");
      for (std::int32_t i = 1; i < count; ++i) {
        TExpToken& argument = RequiredArgument(Node, i);
        VerifyToken(argument, &Node);
        VerifyDateTimeLiteral(argument, value);
        VerifyDateTimeLiteral(value, argument);
        CheckBinaryTypes(eoEQ, value, argument, FAllowUnknownTypes);
      }
      break;
    }
    default: break;
  }
  Node.FDataType = kDataTypeBoolean;
  Node.FSubType = 0;
  Node.SetDataSize(2);
}

void TExpressionVerifier::VerifyField(TExpToken& Node) {
  if (Node.FFieldName != "*" && FFieldCallback != nullptr) {
    if (!FFieldCallback(FFieldClientData, &Node)) ExpectedTokenTypesError(Node, {etFIELD});
  }
  TransformBoolean(Node);
}

void TExpressionVerifier::TransformBoolean(TExpToken& Node) {
  if (!FTransformBooleans) return;
  const TExpOperator op = Node.FTokenOperator;
  const bool candidate =
      Node.FTokenType == etFIELD || Node.FTokenType == etCONST ||
      (Node.FTokenType == etFUNC && (op == eoCAST || op == eoTEXTSEARCH || op == eoCUSTOMFUNC || op == eoIF ||
                                     op == eoIFNULL || op == eoCOALESCE || op == eoNULLIF || op == eoCASERESULT));
  if (!candidate || !ts::kBooleanLike.HasType(Node.FDataType)) return;
  const TExpToken* parent = Node.FUpperExpToken;
  if (parent != nullptr && !(parent->FTokenType == etUNARY && parent->FTokenOperator == eoNOT) &&
      !(parent->FTokenType == etBINARY && (parent->FTokenOperator == eoAND || parent->FTokenOperator == eoOR)))
    return;
  // The node becomes "node = TRUE": a copy of it, with its children, moves
  // to the left.
  auto operand = std::make_unique<TExpToken>();
  operand->Copy(Node);
  operand->FLine = Node.FLine;
  operand->FColumn = Node.FColumn;
  operand->FFunctionDefinition = Node.FFunctionDefinition;
  operand->SetLeftExpToken(Node.ReleaseLeftExpToken());
  operand->SetRightExpToken(Node.ReleaseRightExpToken());
  for (std::int32_t i = 0; i < Node.ArgumentCount(); ++i) operand->SetArgument(i, Node.ReleaseArgument(i));
  for (TExpToken* child : {operand->LeftExpToken(), operand->RightExpToken()})
    if (child != nullptr) child->FUpperExpToken = operand.get();
  for (std::int32_t i = 0; i < operand->ArgumentCount(); ++i)
    if (TExpToken* argument = operand->GetArgument(i)) argument->FUpperExpToken = operand.get();
  operand->FUpperExpToken = &Node;

  auto truth = NewConstToken(kDataTypeBoolean, 2, "TRUE");
  PutNodeBoolean(*truth, true);
  truth->FLine = Node.FLine;
  truth->FColumn = Node.FColumn;
  truth->FUpperExpToken = &Node;

  Node.ClearArguments();
  Node.FTokenType = etBINARY;
  Node.FTokenOperator = eoEQ;
  Node.FTokenLiteral = "=";
  Node.FFieldName.clear();
  Node.FFieldNumber = 0;
  Node.FSourceAlias.clear();
  Node.FDataSource = nullptr;
  Node.FFunctionDefinition = nullptr;
  Node.FIsNull = false;
  Node.FDataType = kDataTypeBoolean;
  Node.FSubType = 0;
  Node.FDataDecimals = 0;
  Node.SetDataSize(2);
  Node.SetLeftExpToken(std::move(operand));
  Node.SetRightExpToken(std::move(truth));
}

void TExpressionVerifier::VerifyCommonArgumentTypes(std::string_view Name, std::int32_t First, TExpToken& Node,
                                                    std::int32_t End) {
  bool any_value = false;
  for (std::int32_t i = First; i < End; ++i) {
    const TExpToken* argument = Node.GetArgument(i);
    if (argument != nullptr && !(argument->FTokenType == etCONST && argument->FIsNull)) any_value = true;
  }
  if (!any_value) {
    const TExpToken* first = Node.GetArgument(First);
    const TExpToken& at = first != nullptr ? *first : Node;
    GeneralError(at.FLine, at.FColumn,
                 "At least one of the " + std::string(Name) + " expression arguments must be a non-NULL value");
  }
  for (std::int32_t i = First; i + 1 < End; ++i) {
    TExpToken& a = RequiredArgument(Node, i);
    TExpToken& b = RequiredArgument(Node, i + 1);
    VerifyDateTimeLiteral(a, b);
    VerifyDateTimeLiteral(b, a);
    CheckArgumentTypes(a, b, true);
  }
  const TExpToken& first = RequiredArgument(Node, First);
  Node.FDataType = first.FDataType;
  Node.FSubType = first.FSubType;
  Node.SetDataSize(first.DataSize());
  Node.FDataDecimals = first.FDataDecimals;
  for (std::int32_t i = First; i < End; ++i) {
    const TExpToken& argument = RequiredArgument(Node, i);
    if (argument.DataSize() > Node.DataSize() || argument.FDataDecimals > Node.FDataDecimals) {
      Node.FDataType = argument.FDataType;
      Node.FSubType = argument.FSubType;
      Node.SetDataSize(argument.DataSize());
      Node.FDataDecimals = argument.FDataDecimals;
    }
  }
  TransformBoolean(Node);
}

bool IsCaseFunction(const TExpToken* ExpToken) noexcept {
  return ExpToken != nullptr && ExpToken->FTokenType == etFUNC &&
         (ExpToken->FTokenOperator == eoUPPER || ExpToken->FTokenOperator == eoLOWER);
}

bool IsCaseFunctionOfField(const TExpToken* ExpToken) noexcept {
  if (!IsCaseFunction(ExpToken) || ExpToken->ArgumentCount() != 1) return false;
  const TExpToken* argument = ExpToken->GetArgument(0);
  return argument != nullptr && argument->FTokenType == etFIELD;
}

bool IsTextSearchFunction(const TExpToken* ExpToken) noexcept {
  return ExpToken != nullptr && ExpToken->FTokenType == etFUNC && ExpToken->FTokenOperator == eoTEXTSEARCH;
}

}  // namespace rovida
