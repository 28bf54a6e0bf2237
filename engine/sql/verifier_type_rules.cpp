// The verifier's type rules: operand checks of operators, arguments and
// CAST, result types and subtypes of binary operators, CAST target sizes
// and date and time literals.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/storage/field_definition.h"
#include "engine/core/text/text_value_buffer.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/sql/expression_verifier.h"
#include "engine/core/storage/stored_value.h"

namespace rovida {

namespace ts = type_sets;

namespace {

constexpr std::int32_t kMaxCastLength = 512;

bool IsInt(std::uint8_t t) noexcept { return t == kDataTypeSmallInt || t == kDataTypeInteger || t == kDataTypeWord; }
bool IsIntOrLarge(std::uint8_t t) noexcept { return IsInt(t) || t == kDataTypeLargeInt; }
bool IsNumber(std::uint8_t t) noexcept { return IsIntOrLarge(t) || t == kDataTypeFloat || t == kDataTypeBCD; }

// The right operand's set for = and <> (and, with Ordering, for the
// orderings) by the left operand's type and subtype; nothing to check when
// the left is untyped.
const TTypeSet* EqualityRightSet(const TExpToken& Left, const TExpToken& Right, bool Ordering) {
  switch (Left.FDataType) {
    case 0: return nullptr;
    case kDataTypeString: return Right.FDataType == kDataTypeString ? &ts::kString : &ts::kStringOrBlob;
    case kDataTypeBlob:
      if (Left.FSubType == kSubTypeMemo)
        return Right.FDataType == kDataTypeString ? &ts::kString : &ts::kStringOrBlob;
      return &ts::kNothing;
    case kDataTypeBoolean: return &ts::kBooleanLike;
    case kDataTypeSmallInt:
    case kDataTypeInteger:
    case kDataTypeWord:
    case kDataTypeLargeInt: return Ordering ? &ts::kNumeric : &ts::kNumberOrBoolean;
    case kDataTypeFloat:
    case kDataTypeBCD: return &ts::kNumeric;
    case kDataTypeDate:
    case kDataTypeTimeStamp: return &ts::kDateOrTimestamp;
    case kDataTypeTime: return &ts::kTimeOnly;
    case kDataTypeBytes:
    case kDataTypeVarBytes: return Ordering ? nullptr : &ts::kBytesOrVarBytes;
    default: return nullptr;
  }
}

std::uint8_t LookupResultType(TExpOperator op, std::uint8_t L, std::uint8_t R) {
  switch (op) {
    case eoADD:
      if (L == kDataTypeString) return R == kDataTypeString ? kDataTypeString : (R == kDataTypeBlob ? kDataTypeBlob : 0);
      if (L == kDataTypeBlob) return (R == kDataTypeString || R == kDataTypeBlob) ? kDataTypeBlob : 0;
      if ((L == kDataTypeDate || L == kDataTypeTime || L == kDataTypeTimeStamp) && IsIntOrLarge(R)) return L;
      if (IsInt(L) && IsInt(R)) return kDataTypeInteger;
      if (IsIntOrLarge(L) && IsIntOrLarge(R)) return kDataTypeLargeInt;
      if (IsIntOrLarge(L) && (R == kDataTypeDate || R == kDataTypeFloat || R == kDataTypeBCD || R == kDataTypeTime ||
                              R == kDataTypeTimeStamp))
        return R;
      break;
    case eoSUB:
      if (L == kDataTypeDate && R == kDataTypeDate) return kDataTypeInteger;
      if (L == kDataTypeTime && R == kDataTypeTime) return kDataTypeInteger;
      if ((L == kDataTypeDate || L == kDataTypeTime || L == kDataTypeTimeStamp) && IsIntOrLarge(R)) return L;
      if (L == kDataTypeTimeStamp && (R == kDataTypeDate || R == kDataTypeTime || R == kDataTypeTimeStamp))
        return kDataTypeFloat;
      break;
    case eoMOD:
      if (IsInt(L) && IsInt(R)) return kDataTypeInteger;
      if (IsIntOrLarge(L) && IsIntOrLarge(R)) return kDataTypeLargeInt;
      return 0;
    default: break;
  }
  if (op != eoADD && op != eoSUB && op != eoMUL && op != eoDIV) return 0;
  // The numbers, shared by all four.
  if (L == kDataTypeFloat && IsNumber(R)) return kDataTypeFloat;
  if (L == kDataTypeBCD) {
    if (R == kDataTypeFloat) return kDataTypeFloat;
    if (IsIntOrLarge(R) || R == kDataTypeBCD) return kDataTypeBCD;
    return 0;
  }
  if (op == eoDIV) {
    if (IsIntOrLarge(L) && (IsIntOrLarge(R) || R == kDataTypeFloat)) return kDataTypeFloat;
    if (IsIntOrLarge(L) && R == kDataTypeBCD) return kDataTypeBCD;
    return 0;
  }
  if (IsInt(L) && IsInt(R)) return kDataTypeInteger;
  if (IsIntOrLarge(L) && IsIntOrLarge(R)) return kDataTypeLargeInt;
  if (IsIntOrLarge(L) && (R == kDataTypeFloat || R == kDataTypeBCD)) return R;
  return 0;
}

std::uint8_t SubTypeRound(TExpOperator op, std::uint8_t L, std::uint8_t LS, std::uint8_t R, std::uint8_t RS) {
  const bool money_with_number = LS == kSubTypeMoney && IsNumber(R);
  switch (op) {
    case eoADD:
      if (L == kDataTypeString) return R == kDataTypeBlob ? kSubTypeMemo : 0;
      if (L == kDataTypeBlob) return kSubTypeMemo;
      [[fallthrough]];
    case eoMUL:
      if (LS != 0) return money_with_number ? kSubTypeMoney : 0;
      return RS == kSubTypeMoney ? kSubTypeMoney : 0;
    case eoSUB:
    case eoDIV: return LS != 0 && money_with_number ? kSubTypeMoney : 0;
    default: return 0;
  }
}

// The integer value of a CAST size argument.
std::int32_t SizeArgumentValue(const TExpToken& Argument) {
  const std::uint8_t* v = NodeValue(Argument);
  switch (Argument.FDataType) {
    case kDataTypeSmallInt: return GetSmallIntValue(v);
    case kDataTypeWord: return GetWordValue(v);
    case kDataTypeInteger:
    case kDataTypeLargeInt: return GetInt32Value(v);
    default: return 0;
  }
}

}  // namespace

std::uint8_t TExpressionVerifier::BinaryResultDataType(TExpOperator Operator, std::uint8_t LeftType,
                                                       std::uint8_t RightType) {
  if ((Operator >= eoEQ && Operator <= eoLE) || Operator == eoAND || Operator == eoOR) return kDataTypeBoolean;
  const std::uint8_t type = LookupResultType(Operator, LeftType, RightType);
  return type != 0 ? type : LookupResultType(Operator, RightType, LeftType);
}

std::uint8_t TExpressionVerifier::BinaryResultSubType(TExpOperator Operator, std::uint8_t LeftType,
                                                      std::uint8_t LeftSubType, std::uint8_t RightType,
                                                      std::uint8_t RightSubType) {
  const std::uint8_t first = SubTypeRound(Operator, LeftType, LeftSubType, RightType, RightSubType);
  return first != 0 ? first : SubTypeRound(Operator, LeftType, RightSubType, RightType, LeftSubType);
}

void TExpressionVerifier::CheckTypes(const TExpToken& ExpToken, const TTypeSet& ValidTypes, bool AllowUnknownTypes) {
  if (AllowUnknownTypes && ExpToken.FDataType == 0) return;
  if (!ValidTypes.Contains(ExpToken.FDataType, ExpToken.FSubType)) ExpectedTypesError(ExpToken, ValidTypes);
}

void TExpressionVerifier::CheckUnaryTypes(const TExpToken& ExpToken, bool AllowUnknownTypes) {
  const TExpToken* operand = ExpToken.LeftExpToken();
  if (operand == nullptr) ExpectedExpressionError(ExpToken, "expression");
  CheckTypes(*operand, ExpToken.FTokenOperator == eoNOT ? ts::kBoolean : ts::kNumeric, AllowUnknownTypes);
}

void TExpressionVerifier::CheckBinaryTypes(TExpOperator Operator, const TExpToken& Left, const TExpToken& Right,
                                           bool AllowUnknownTypes) {
  const std::uint8_t lt = Left.FDataType;
  const TTypeSet* right_set = nullptr;
  switch (Operator) {
    case eoEQ:
    case eoNE:
      CheckTypes(Left, ts::kComparable, AllowUnknownTypes);
      right_set = EqualityRightSet(Left, Right, false);
      break;
    case eoGT:
    case eoLT:
    case eoGE:
    case eoLE:
      CheckTypes(Left, ts::kOrdered, AllowUnknownTypes);
      right_set = EqualityRightSet(Left, Right, true);
      break;
    case eoAND:
    case eoOR:
      CheckTypes(Left, ts::kBoolean, AllowUnknownTypes);
      if (lt == kDataTypeBoolean) right_set = &ts::kBoolean;
      break;
    case eoADD:
      CheckTypes(Left, ts::kAddable, AllowUnknownTypes);
      if (lt == kDataTypeDate || lt == kDataTypeTime || lt == kDataTypeTimeStamp)
        right_set = &ts::kInteger;
      else if (lt == kDataTypeString || lt == kDataTypeBlob)
        right_set = EqualityRightSet(Left, Right, false);
      else if (IsIntOrLarge(lt))
        right_set = &ts::kAddToInteger;
      else if (lt == kDataTypeFloat || lt == kDataTypeBCD)
        right_set = &ts::kNumeric;
      break;
    case eoSUB:
      CheckTypes(Left, ts::kSubtractLeft, AllowUnknownTypes);
      if (lt == kDataTypeDate)
        right_set = &ts::kSubtractFromDate;
      else if (lt == kDataTypeTime)
        right_set = &ts::kSubtractFromTime;
      else if (lt == kDataTypeTimeStamp)
        right_set = &ts::kSubtractFromTimestamp;
      else if (IsNumber(lt))
        right_set = &ts::kNumeric;
      break;
    case eoMUL:
    case eoDIV:
      CheckTypes(Left, ts::kNumeric, AllowUnknownTypes);
      if (IsNumber(lt)) right_set = &ts::kNumeric;
      break;
    case eoMOD:
      CheckTypes(Left, ts::kInteger, AllowUnknownTypes);
      if (IsIntOrLarge(lt)) right_set = &ts::kInteger;
      break;
    default: break;
  }
  if (right_set != nullptr) CheckTypes(Right, *right_set, AllowUnknownTypes);
}

void TExpressionVerifier::CheckArgumentTypes(const TExpToken& Left, const TExpToken& Right, bool AllowUnknownTypes) {
  CheckTypes(Left, ts::kComparable, AllowUnknownTypes);
  const TTypeSet* right_set = nullptr;
  switch (Left.FDataType) {
    case kDataTypeString: right_set = Right.FDataType == kDataTypeString ? &ts::kString : &ts::kStringOrBlob; break;
    case kDataTypeBlob:
      if (Left.FSubType == kSubTypeMemo)
        right_set = Right.FDataType == kDataTypeString ? &ts::kString : &ts::kMemo;
      else
        right_set = &ts::kBlob;
      break;
    case kDataTypeBoolean: right_set = &ts::kBooleanLike; break;
    case kDataTypeSmallInt:
    case kDataTypeInteger:
    case kDataTypeWord:
    case kDataTypeLargeInt: right_set = &ts::kNumberOrBoolean; break;
    case kDataTypeFloat:
    case kDataTypeBCD: right_set = &ts::kNumeric; break;
    case kDataTypeDate:
    case kDataTypeTimeStamp: right_set = &ts::kDateOrTimestamp; break;
    case kDataTypeTime: right_set = &ts::kTimeOnly; break;
    case kDataTypeBytes:
    case kDataTypeVarBytes: right_set = &ts::kBytesOrVarBytes; break;
    default: break;
  }
  if (right_set != nullptr) CheckTypes(Right, *right_set, AllowUnknownTypes);
}

void TExpressionVerifier::CheckCastTypes(const TExpToken& Source, const TExpToken& Target, bool AllowUnknownTypes) {
  // The target's subtype is the parser's (WIDECHAR included), so only its
  // type is checked.
  if (!ts::kComparable.HasType(Target.FDataType)) ExpectedTypesError(Target, ts::kComparable);
  switch (Target.FDataType) {
    case kDataTypeDate: CheckTypes(Source, ts::kCastToDate, AllowUnknownTypes); break;
    case kDataTypeTime: CheckTypes(Source, ts::kCastToTime, AllowUnknownTypes); break;
    case kDataTypeTimeStamp: CheckTypes(Source, ts::kCastToTimestamp, AllowUnknownTypes); break;
    case kDataTypeBoolean:
    case kDataTypeSmallInt:
    case kDataTypeInteger:
    case kDataTypeFloat:
    case kDataTypeBCD:
    case kDataTypeWord:
    case kDataTypeLargeInt: CheckTypes(Source, ts::kCastToNumber, AllowUnknownTypes); break;
    default: break;
  }
}

void TExpressionVerifier::CheckStringTypes(const TExpToken& ExpToken, bool AllowUnknownTypes) {
  CheckTypes(ExpToken, ExpToken.FDataType == kDataTypeString ? ts::kString : ts::kMemo, AllowUnknownTypes);
}
void TExpressionVerifier::CheckBlobTypes(const TExpToken& ExpToken, bool AllowUnknownTypes) {
  CheckTypes(ExpToken, ts::kBlob, AllowUnknownTypes);
}
void TExpressionVerifier::CheckStringNumericDateTimeTypes(const TExpToken& ExpToken, bool AllowUnknownTypes) {
  CheckTypes(ExpToken, ts::kStringNumericDateTime, AllowUnknownTypes);
}
void TExpressionVerifier::CheckBooleanTypes(const TExpToken& ExpToken, bool AllowUnknownTypes) {
  CheckTypes(ExpToken, ts::kBooleanLike, AllowUnknownTypes);
}
void TExpressionVerifier::CheckNumericTypes(const TExpToken& ExpToken, bool AllowUnknownTypes) {
  CheckTypes(ExpToken, ts::kNumeric, AllowUnknownTypes);
}
void TExpressionVerifier::CheckNumericDateTimeTypes(const TExpToken& ExpToken, bool AllowUnknownTypes) {
  CheckTypes(ExpToken, ts::kNumericOrDateTime, AllowUnknownTypes);
}
void TExpressionVerifier::CheckIntegerTypes(const TExpToken& ExpToken, bool AllowUnknownTypes) {
  CheckTypes(ExpToken, ts::kInteger, AllowUnknownTypes);
}
void TExpressionVerifier::CheckDateTimeTypes(const TExpToken& ExpToken, bool AllowUnknownTypes) {
  CheckTypes(ExpToken, ts::kDateTime, AllowUnknownTypes);
}

void TExpressionVerifier::CheckFieldTokenType(const TExpToken& ExpToken) {
  if (ExpToken.FTokenType != etFIELD) ExpectedTokenTypesError(ExpToken, {etFIELD});
}
void TExpressionVerifier::CheckConstantTokenType(const TExpToken& ExpToken) {
  if (ExpToken.FTokenType != etCONST) ExpectedTokenTypesError(ExpToken, {etCONST});
}
void TExpressionVerifier::CheckFieldConstantTokenType(const TExpToken& ExpToken) {
  if (ExpToken.FTokenType != etFIELD && ExpToken.FTokenType != etCONST)
    ExpectedTokenTypesError(ExpToken, {etFIELD, etCONST});
}

void TExpressionVerifier::VerifyDataTypeToken(TExpToken& ExpToken) {
  const TExpToken* source = ExpToken.GetArgument(0);
  const TExpToken* length = ExpToken.GetArgument(1);
  const TExpToken* scale = ExpToken.GetArgument(2);
  const std::string length_message =
      "Length argument must be greater than 0 and less than or equal to " + std::to_string(kMaxCastLength);
  // Without a length: the source's size, else 10.
  const std::int32_t default_size = source != nullptr ? std::max(source->DataSize(), 1) : 10;
  switch (ExpToken.FDataType) {
    case kDataTypeString:
      if (ExpToken.FSubType == kSubTypeGUID) {
        ExpToken.SetDataSize(39);
      } else if (length != nullptr) {
        CheckIntegerTypes(*length, false);
        const std::int64_t n = SizeArgumentValue(*length);
        const std::int64_t width = ExpToken.FSubType == kSubTypeWideChar ? 2 * n : n;
        if (width < 1 || width > kMaxCastLength) GeneralError(ExpToken, length_message);
        ExpToken.SetDataSize(static_cast<std::int32_t>(n) + 1);
      } else {
        ExpToken.SetDataSize(default_size);
      }
      break;
    case kDataTypeBCD:
      ExpToken.SetDataSize(kBCDValueSize);
      if (length != nullptr && scale != nullptr) {
        CheckIntegerTypes(*scale, false);
        const std::int32_t decimals = SizeArgumentValue(*scale);
        if (decimals < 0 || decimals > 4)
          GeneralError(*scale, "Scale argument must be an integer less than or equal to 4 but greater than or equal to 0");
        ExpToken.FDataDecimals = static_cast<std::uint8_t>(decimals);
      }
      break;
    case kDataTypeBytes:
    case kDataTypeVarBytes: {
      std::int32_t size = default_size;
      if (length != nullptr) {
        CheckIntegerTypes(*length, false);
        size = SizeArgumentValue(*length);
      }
      if (size < 1 || size > kMaxCastLength) GeneralError(ExpToken, length_message);
      ExpToken.SetDataSize(size);
      break;
    }
    case kDataTypeBlob:
      if (source != nullptr) ExpToken.SetDataSize(source->DataSize());
      break;
    case kDataTypeDate:
    case kDataTypeInteger:
    case kDataTypeTime: ExpToken.SetDataSize(4); break;
    case kDataTypeBoolean:
    case kDataTypeSmallInt:
    case kDataTypeWord: ExpToken.SetDataSize(2); break;
    case kDataTypeFloat:
    case kDataTypeTimeStamp:
    case kDataTypeLargeInt: ExpToken.SetDataSize(8); break;
    default: break;
  }
}

void TExpressionVerifier::VerifyDateTimeLiteral(const TExpToken& LeftToken, TExpToken& RightToken) {
  const std::uint8_t lt = LeftToken.FDataType;
  if (lt != kDataTypeDate && lt != kDataTypeTime && lt != kDataTypeTimeStamp) return;
  if (RightToken.FTokenType != etCONST || RightToken.FDataType != kDataTypeString || RightToken.FIsNull) return;
  // The text is read from a copy so that a failed conversion leaves the
  // constant as it was.
  std::vector<std::uint8_t> buffer(kMaxStoredValueSize, 0);
  const std::string_view text = NodeText(RightToken);
  std::copy_n(text.begin(), std::min(text.size(), buffer.size() - 1), buffer.begin());
  if (!TextToDateTimeValue(buffer, lt)) ExpectedTypesError(RightToken, ts::kDateTime);
  RightToken.FDataType = lt;
  RightToken.FSubType = 0;
  RightToken.FDataDecimals = LeftToken.FDataDecimals;
  RightToken.SetDataSize(lt == kDataTypeTimeStamp ? 8 : 4);
  std::copy_n(buffer.begin(), RightToken.DataSize(), NodeValueForWrite(RightToken, RightToken.DataSize()));
}

}  // namespace rovida
