/*
 * Applies one operator to operand nodes that already hold their values and writes the outcome into
 * a result node. A binary operator passes the NULL rules first; if they leave it open, it is
 * compared, combined as truth values, or sent to Arithmetic, which picks text, integer, float,
 * currency or date handling from the two data types. Unary operators and the string equality of
 * filters enter through functions of their own. A pair of types without a branch computes nothing,
 * so the result node has to be prepared by the caller. No state is kept between calls.
 */
#include "engine/sql/operator_evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/text/currency.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/sql/text_result_limit.h"

namespace rovida {

namespace {

// Dates count days and timestamps count milliseconds, so a date times this constant is on the
// timestamp's scale. Being a double, it also keeps the product out of 32-bit arithmetic: day
// 738,000 is 63,763,200,000,000 milliseconds.
constexpr double kDay = static_cast<double>(kMSecsPerDay);

bool IsBytesType(std::uint8_t t) noexcept { return t == kDataTypeBytes || t == kDataTypeVarBytes; }

// Holds only while the comparison operators stand side by side in TExpOperator, eoEQ first and
// eoLE last.
bool IsComparison(TExpOperator op) noexcept { return op >= eoEQ && op <= eoLE; }

// NaN fails both tests and gives 0.
int Sign(long double d) noexcept { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Compares instead of subtracting, because the difference of two 64-bit integers can overflow and
// show the wrong sign.
template <typename T>
int Order(T a, T b) noexcept {
  return a < b ? -1 : (b < a ? 1 : 0);
}

std::string_view TextOf(const TExpToken& Node) noexcept { return NodeTextUnlessNull(Node); }

// Integers are read at their full width, anything else as the 16-bit word of a Boolean. Reading
// only a word of the integer 65536 would find 0 and call it false.
bool TruthOf(const TExpToken& Node) noexcept {
  if (IsIntegerFamily(Node.FDataType)) return GetInt64OfIntegerType(Node.FDataType, NodeValue(Node)) != 0;
  return GetWordValue(NodeValue(Node)) != 0;
}

// Currency units (value x 10,000) of a BCD or of an integer-family value;
// nothing when it lies outside the currency form.
std::optional<TCurrency> CurrencyOf(const TExpToken& Node) noexcept {
  const std::uint8_t* v = NodeValue(Node);
  if (Node.FDataType == kDataTypeBCD) {
    // The function is noexcept, so an exception from a BCD that cannot be converted has to end
    // here; letting it out would terminate the program.
    try {
      return BCDToCurrency(GetBCDValue(v));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  const std::int64_t i = GetInt64OfIntegerType(Node.FDataType, v);
  // The limit is tested before multiplying, since the product itself could overflow. With 10,000
  // units to one, the largest whole number accepted is 922,337,203,685,477.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / kCurrencyOne;
  if (i > kMax || i < -kMax) return std::nullopt;
  return i * kCurrencyOne;
}

// -1, 0 or 1 of two values, or nothing for a pair the operator does not
// compare. Equality-only pairs report any difference as 1.
std::optional<int> CompareValues(TExpOperator op, const TExpToken& Left, const TExpToken& Right,
                                 std::int32_t LocaleID) {
  const std::uint8_t lt = Left.FDataType;
  const std::uint8_t rt = Right.FDataType;
  const std::uint8_t* l = NodeValue(Left);
  const std::uint8_t* r = NodeValue(Right);
  const bool equality = op == eoEQ || op == eoNE;

  // Both sides are widened to 64 bits, so integers of different widths compare by value.
  if (IsIntegerFamily(lt) && IsIntegerFamily(rt))
    return Order(GetInt64OfIntegerType(lt, l), GetInt64OfIntegerType(rt, r));
  if ((lt == kDataTypeFloat && (IsIntegerFamily(rt) || rt == kDataTypeFloat)) ||
      (rt == kDataTypeFloat && IsIntegerFamily(lt)))
    return Sign(GetFloatValue(lt, l) - GetFloatValue(rt, r));
  // A float against a BCD arrives here, because the branch above takes floats only with integers
  // or other floats.
  if ((lt == kDataTypeBCD && IsNumericType(rt)) || (rt == kDataTypeBCD && IsNumericType(lt))) {
    // In currency units: the BCD's own value against the other x 10,000.
    auto units = [](const TExpToken& n) -> std::optional<long double> {
      if (n.FDataType == kDataTypeBCD) {
        const auto c = CurrencyOf(n);
        if (!c) return std::nullopt;
        return static_cast<long double>(*c);
      }
      // The scaled value is not rounded to whole units. A float 2.50001 becomes 25000.1 and stays
      // greater than a BCD 2.5, which is 25000.
      return GetFloatValue(n.FDataType, NodeValue(n)) * kCurrencyOne;
    };
    const auto a = units(Left);
    const auto b = units(Right);
    // A BCD without a currency value makes the pair incomparable, and EvaluateOperator then writes
    // no comparison result.
    if (!a || !b) return std::nullopt;
    return Order(*a, *b);
  }
  // A Boolean and an integer are equal when both are true or both false, so TRUE equals 5 as well
  // as 1. Ordered comparisons of such pairs have no branch.
  if (equality && ((lt == kDataTypeBoolean && (rt == kDataTypeBoolean || IsIntegerFamily(rt))) ||
                   (IsIntegerFamily(lt) && rt == kDataTypeBoolean)))
    return TruthOf(Left) == TruthOf(Right) ? 0 : 1;
  if (lt == kDataTypeDate && rt == kDataTypeDate) return Order(GetInt32Value(l), GetInt32Value(r));
  // Reached when at least one side is a timestamp, as two dates were settled above. Dates are
  // scaled to milliseconds, so a date equals the timestamp of its midnight.
  if ((lt == kDataTypeDate || lt == kDataTypeTimeStamp) && (rt == kDataTypeDate || rt == kDataTypeTimeStamp)) {
    const double a = lt == kDataTypeDate ? GetInt32Value(l) * kDay : GetDoubleValue(l);
    const double b = rt == kDataTypeDate ? GetInt32Value(r) * kDay : GetDoubleValue(r);
    return Order(a, b);
  }
  if (lt == kDataTypeTime && rt == kDataTypeTime) return Order(GetInt32Value(l), GetInt32Value(r));
  if (IsTextType(lt) && IsTextType(rt))
    return LocaleCompareStr(LocaleID, TextOf(Left), TextOf(Right), false, 0);
  if (equality && IsBytesType(lt) && IsBytesType(rt)) {
    // The length is capped by both value buffers, so that memcmp reads past the end of neither.
    const std::int32_t size = std::min({Left.DataSize(), Left.ValueBufferSize(), Right.ValueBufferSize()});
    if (size <= 0) return 0;
    return std::memcmp(l, r, static_cast<std::size_t>(size)) == 0 ? 0 : 1;
  }
  // Stands after the typed branches and answers equality only. eoNE therefore holds for such a
  // pair and eoEQ does not.
  if (equality && (lt == 0 || rt == 0)) return 1;  // never equal
  if ((op == eoGE || op == eoLE) && lt == kDataTypeString && rt == 0)
    return LocaleCompareStr(LocaleID, TextOf(Left), TextOf(Right), false, 0);
  return std::nullopt;
}

// The NULL rules; true when they decided the result.
bool ApplyNullRules(TExpOperator op, const TExpToken& Left, const TExpToken& Right, TExpToken& Result) {
  const bool ln = Left.FIsNull;
  const bool rn = Right.FIsNull;
  // Without a NULL there is nothing to decide, and the operator is worked out from the values.
  if (!ln && !rn) return false;
  const bool texts = IsTextType(Left.FDataType) && IsTextType(Right.FDataType);
  // Two NULLs count as equal and a NULL differs from any value: NULL = NULL and NULL >= NULL are
  // true, NULL <> 5 is true, NULL > 5 is false. AND and OR fall to the default and are left to
  // EvaluateOperator.
  switch (op) {
    case eoEQ: PutNodeBoolean(Result, ln && rn); return true;
    case eoNE: PutNodeBoolean(Result, !(ln && rn)); return true;
    case eoGT:
    case eoLT:
      // Ordered comparisons of two texts stay undecided even with a NULL. They go on to
      // CompareValues, which reads both sides through TextOf.
      if (texts) return false;
      PutNodeBoolean(Result, false);
      return true;
    case eoGE:
    case eoLE:
      if (texts) return false;
      PutNodeBoolean(Result, ln && rn);
      return true;
    case eoADD:
      // Adding to a text must not end in NULL at this point, since Concatenate joins texts even
      // when one of them is NULL.
      if (IsTextType(Left.FDataType) || IsTextType(Right.FDataType)) return false;
      SetNodeNull(Result);
      return true;
    case eoSUB:
    case eoMUL:
    case eoDIV:
    case eoMOD: SetNodeNull(Result); return true;
    default: return false;
  }
}

// Keeps the low 32 bits, so results wrap: 2147483647 + 1 is stored as -2147483648.
void PutInt32Result(TExpToken& Result, std::int64_t v) {
  PutInt32Value(NodeValueForWrite(Result, 4), static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}
void PutInt64Result(TExpToken& Result, std::int64_t v) { PutInt64Value(NodeValueForWrite(Result, 8), v); }
void PutDoubleResult(TExpToken& Result, double v) { PutDoubleValue(NodeValueForWrite(Result, 8), v); }

// Wrapping two's complement arithmetic.
std::int64_t WrapAdd(std::int64_t a, std::int64_t b) noexcept {
  // Signed overflow is undefined in C++, unsigned overflow is not, so the sum is formed on
  // unsigned values and cast back. WrapSub and WrapMul do the same.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrapSub(std::int64_t a, std::int64_t b) noexcept {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
std::int64_t WrapMul(std::int64_t a, std::int64_t b) noexcept {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// Quotient of a / b rounded half away from zero (b not 0).
__int128 RoundedDivide(__int128 a, __int128 b) noexcept {
  // Division truncates toward zero, and the remainder decides whether to move one step away from
  // it. For 15 / 10 the quotient is 1 with remainder 5; twice 5 reaches 10, so the result is 2,
  // and -15 / 10 gives -2.
  __int128 q = a / b;
  const __int128 rem = a % b;
  const __int128 twice = (rem < 0 ? -rem : rem) * 2;
  // The direction comes from the signs of a and b, because the quotient may be 0 and carry none:
  // -5 / 10 has quotient 0 and must become -1.
  if (twice >= (b < 0 ? -b : b)) q += ((a < 0) != (b < 0)) ? -1 : 1;
  return q;
}

// Takes the value in 128 bits so that the range can be tested before it is narrowed to the 64-bit
// currency form.
void PutCurrencyResult(TExpToken& Result, __int128 c, std::uint8_t Decimals) {
  if (c > std::numeric_limits<TCurrency>::max() || c < std::numeric_limits<TCurrency>::min()) {
    SetNodeNull(Result);  // past the currency form: no value rather than a wrong one
    return;
  }
  try {
    TStoredBCD bcd;
    CurrencyToBCD(Decimals, bcd, static_cast<TCurrency>(c));
    PutBCDValue(NodeValueForWrite(Result, kBCDValueSize), bcd);
  } catch (const std::exception&) {
    SetNodeNull(Result);
  }
}

void Concatenate(const TExpToken& Left, const TExpToken& Right, TExpToken& Result) {
  const std::string_view left = TextOf(Left);
  const std::string_view right = TextOf(Right);
  // Checked before the joined text is built, with the lengths added in 64 bits so that the sum
  // cannot overflow.
  CheckTextResultLength(Result, static_cast<std::int64_t>(left.size()) + static_cast<std::int64_t>(right.size()));
  std::string text(left);
  text += right;
  // The data size has to be one more than the number of characters, so 'ab' + 'cde' needs 6. It is
  // only ever raised here; a larger declared size stays.
  if (Result.DataSize() < static_cast<std::int32_t>(text.size()) + 1)
    Result.SetDataSize(static_cast<std::int32_t>(text.size()) + 1);
  PutNodeText(Result, text);
  if (text.empty()) Result.FIsNull = true;  // '' is NULL
}

void IntegerArithmetic(TExpOperator op, const TExpToken& Left, const TExpToken& Right, TExpToken& Result) {
  const std::int64_t a = GetInt64OfIntegerType(Left.FDataType, NodeValue(Left));
  const std::int64_t b = GetInt64OfIntegerType(Right.FDataType, NodeValue(Right));
  // One LargeInt operand makes the result 64 bits wide; otherwise the low 32 bits are stored.
  const bool wide = Left.FDataType == kDataTypeLargeInt || Right.FDataType == kDataTypeLargeInt;
  std::int64_t v = 0;
  switch (op) {
    case eoADD: v = WrapAdd(a, b); break;
    case eoSUB: v = WrapSub(a, b); break;
    // Two 32-bit factors cannot overflow a 64-bit product; the cut comes when it is stored. 100000
    // * 100000 is 10,000,000,000, of which the low 32 bits are 1410065408.
    case eoMUL: v = wide ? WrapMul(a, b) : WrapMul(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b)); break;
    case eoDIV:
      if (b == 0) {
        Result.FIsNull = true;
        return;
      }
      // Dividing integers gives a float, not a whole quotient: 7 / 2 is 3.5. This case returns at
      // once because the integer store below would lose the fraction.
      PutDoubleResult(Result, static_cast<double>(static_cast<long double>(a) / static_cast<long double>(b)));
      return;
    case eoMOD:
      if (b == 0) {
        Result.FIsNull = true;
        return;
      }
      // The remainder takes the sign of the dividend: -7 MOD 3 is -1.
      v = b == -1 ? 0 : a % b;  // the most negative value MOD -1 would trap
      break;
    default: return;
  }
  if (wide)
    PutInt64Result(Result, v);
  else
    PutInt32Result(Result, v);
}

// Works in long double and narrows once at the end. MOD does not get this far, as Arithmetic stops
// it for anything but integers.
void FloatArithmetic(TExpOperator op, const TExpToken& Left, const TExpToken& Right, TExpToken& Result) {
  const long double a = GetFloatValue(Left.FDataType, NodeValue(Left));
  const long double b = GetFloatValue(Right.FDataType, NodeValue(Right));
  long double v = 0;
  switch (op) {
    case eoADD: v = a + b; break;
    case eoSUB: v = a - b; break;
    case eoMUL: v = a * b; break;
    case eoDIV:
      // Tested before dividing, since a floating-point division by zero would yield an infinity or
      // NaN where NULL is wanted.
      if (b == 0) {
        Result.FIsNull = true;
        return;
      }
      v = a / b;
      break;
    default: return;
  }
  PutDoubleResult(Result, static_cast<double>(v));
}

void CurrencyArithmetic(TExpOperator op, const TExpToken& Left, const TExpToken& Right, TExpToken& Result) {
  // The left operand sets the decimals if it is a BCD, otherwise the right one does. Two BCDs with
  // 2 and 4 decimals give a result with 2.
  const std::uint8_t decimals = Left.FDataType == kDataTypeBCD ? Left.FDataDecimals : Right.FDataDecimals;
  const auto a = CurrencyOf(Left);
  const auto b = CurrencyOf(Right);
  if (!a || !b) {
    SetNodeNull(Result);
    return;
  }
  // Sums and products of two 64-bit currency values can exceed 64 bits, so they are formed in 128
  // and tested by PutCurrencyResult.
  __int128 v = 0;
  switch (op) {
    case eoADD: v = static_cast<__int128>(*a) + *b; break;
    case eoSUB: v = static_cast<__int128>(*a) - *b; break;
    // A product of two scaled values carries the scale twice, so it is divided out once: 1.5 * 2
    // is 15000 * 20000 = 300,000,000, and divided by 10,000 that is 30000, or 3.
    case eoMUL: v = RoundedDivide(static_cast<__int128>(*a) * *b, kCurrencyOne); break;
    case eoDIV:
      if (*b == 0) {
        Result.FIsNull = true;
        return;
      }
      // The scale would cancel out in the quotient, so the dividend is scaled once more first: 1 /
      // 3 is 100,000,000 / 30000, rounded to 3333, or 0.3333.
      v = RoundedDivide(static_cast<__int128>(*a) * kCurrencyOne, *b);
      break;
    default: return;
  }
  PutCurrencyResult(Result, v, decimals);
}

// Dates, times and timestamps moved by or measured against each other.
void DateTimeArithmetic(TExpOperator op, const TExpToken& Left, const TExpToken& Right, TExpToken& Result) {
  const std::uint8_t lt = Left.FDataType;
  const std::uint8_t rt = Right.FDataType;
  const std::uint8_t* l = NodeValue(Left);
  const std::uint8_t* r = NodeValue(Right);
  const bool li = IsIntegerFamily(lt);
  const bool ri = IsIntegerFamily(rt);
  if (op == eoADD) {
    // The integer counts in the unit of the other side, days for a date and milliseconds for a
    // time, and the result stays 32 bits wide.
    if ((lt == kDataTypeDate || lt == kDataTypeTime) && ri) {
      PutInt32Result(Result, WrapAdd(GetInt32Value(l), static_cast<std::int32_t>(GetInt64OfIntegerType(rt, r))));
    } else if (li && (rt == kDataTypeDate || rt == kDataTypeTime)) {
      const std::int64_t sum = WrapAdd(GetInt64OfIntegerType(lt, l), GetInt32Value(r));
      // The width follows the left operand: a LargeInt plus a date is stored in 64 bits, while a
      // date plus a LargeInt goes through the branch above and is stored in 32.
      if (lt == kDataTypeLargeInt)
        PutInt64Result(Result, sum);
      else
        PutInt32Result(Result, sum);
    } else if (li && rt == kDataTypeTimeStamp) {
      PutDoubleResult(Result, static_cast<double>(GetInt64OfIntegerType(lt, l)) + GetDoubleValue(r));
    } else if (lt == kDataTypeTimeStamp && ri) {
      PutDoubleResult(Result, GetDoubleValue(l) + static_cast<double>(GetInt64OfIntegerType(rt, r)));
    }
    return;
  }
  if (op != eoSUB) return;
  if ((lt == kDataTypeDate && rt == kDataTypeDate) || (lt == kDataTypeTime && rt == kDataTypeTime)) {
    // The difference of two dates is a number of days, that of two times a number of milliseconds.
    PutInt32Result(Result, WrapSub(GetInt32Value(l), GetInt32Value(r)));
  } else if ((lt == kDataTypeDate || lt == kDataTypeTime) && ri) {
    PutInt32Result(Result, WrapSub(GetInt32Value(l), static_cast<std::int32_t>(GetInt64OfIntegerType(rt, r))));
  } else if (lt == kDataTypeTimeStamp) {
    const double ts = GetDoubleValue(l);
    // Everything taken from a timestamp is brought to milliseconds. Only a date needs scaling:
    // 90,000,000 less day 1 leaves 3,600,000, one hour. Times and integers are subtracted as they
    // are.
    if (rt == kDataTypeTimeStamp)
      PutDoubleResult(Result, ts - GetDoubleValue(r));
    else if (rt == kDataTypeDate)
      PutDoubleResult(Result, ts - GetInt32Value(r) * kDay);
    else if (rt == kDataTypeTime)
      PutDoubleResult(Result, ts - GetInt32Value(r));
    else if (ri)
      PutDoubleResult(Result, ts - static_cast<double>(GetInt64OfIntegerType(rt, r)));
  }
}

// The order of the tests matters. Integer pairs go first, so MOD can be stopped for all others; a
// float then takes precedence over a BCD, and currency arithmetic is left for numeric pairs
// without a float.
void Arithmetic(TExpOperator op, const TExpToken& Left, const TExpToken& Right, TExpToken& Result) {
  const std::uint8_t lt = Left.FDataType;
  const std::uint8_t rt = Right.FDataType;
  if (op == eoADD && IsTextType(lt) && IsTextType(rt)) {
    Concatenate(Left, Right, Result);
  } else if (IsIntegerFamily(lt) && IsIntegerFamily(rt)) {
    IntegerArithmetic(op, Left, Right, Result);
  } else if (op == eoMOD) {
    // MOD takes integers only
  } else if (IsNumericType(lt) && IsNumericType(rt) && (lt == kDataTypeFloat || rt == kDataTypeFloat)) {
    FloatArithmetic(op, Left, Right, Result);
  } else if (IsNumericType(lt) && IsNumericType(rt)) {
    CurrencyArithmetic(op, Left, Right, Result);
  } else {
    DateTimeArithmetic(op, Left, Right, Result);
  }
}

// Runs after the operator has written its result, so that a Boolean node ends with the form
// NormalizeBoolean gives. Results of other types are not touched.
void NormalizeBooleanResult(TExpToken& Result) {
  if (Result.FDataType != kDataTypeBoolean) return;
  std::uint8_t* v = NodeValueForWrite(Result, 2);
  PutWordValue(v, NormalizeBoolean(GetWordValue(v)));
}

}  // namespace

void EvaluateOperator(TExpOperator Operator, const TExpToken& Left, const TExpToken& Right, TExpToken& Result,
                      std::int32_t LocaleID) {
  if (!ApplyNullRules(Operator, Left, Right, Result)) {
    if (IsComparison(Operator)) {
      // An empty answer means the pair cannot be compared, and no result is written. Otherwise
      // ComparisonHolds turns the -1, 0 or 1 into the truth of the operator.
      if (const auto cmp = CompareValues(Operator, Left, Right, LocaleID))
        PutNodeBoolean(Result, ComparisonHolds(Operator, *cmp));
    } else if (Operator == eoAND) {
      // Both operands were evaluated before the call, so stopping early at the first one saves
      // only a read.
      PutNodeBoolean(Result, GetWordValue(NodeValue(Left)) != 0 && GetWordValue(NodeValue(Right)) != 0);
    } else if (Operator == eoOR) {
      PutNodeBoolean(Result, GetWordValue(NodeValue(Left)) != 0 || GetWordValue(NodeValue(Right)) != 0);
    } else if (Operator == eoADD || Operator == eoSUB || Operator == eoMUL || Operator == eoDIV ||
               Operator == eoMOD) {
      Arithmetic(Operator, Left, Right, Result);
    }
  }
  NormalizeBooleanResult(Result);
}

void EvaluateUnaryOperator(TExpOperator Operator, const TExpToken& Operand, TExpToken& Result) {
  const std::uint8_t* v = NodeValue(Operand);
  // NOT is settled before the NULL test below, which covers only minus and plus.
  if (Operator == eoNOT) {
    PutNodeBoolean(Result, GetWordValue(v) == 0);
    NormalizeBooleanResult(Result);
    return;
  }
  if (Operator != eoMINUS && Operator != eoPLUS) return;
  if (Operand.FIsNull) {
    SetNodeNull(Result);
    return;
  }
  const bool minus = Operator == eoMINUS;
  switch (Operand.FDataType) {
    case kDataTypeSmallInt:
    case kDataTypeWord: {
      const auto w = GetWordValue(v);
      // SmallInt and Word share this branch because negation modulo 65536 gives the same bits for
      // both: 5 becomes 65531, which a SmallInt reads as -5.
      PutWordValue(NodeValueForWrite(Result, 2), minus ? static_cast<std::uint16_t>(0u - w) : w);
      break;
    }
    case kDataTypeInteger:
    case kDataTypeDate:
    case kDataTypeTime: {
      const auto i = static_cast<std::uint32_t>(GetInt32Value(v));
      PutInt32Value(NodeValueForWrite(Result, 4), static_cast<std::int32_t>(minus ? 0u - i : i));
      break;
    }
    case kDataTypeLargeInt: {
      const auto i = static_cast<std::uint64_t>(GetInt64Value(v));
      PutInt64Value(NodeValueForWrite(Result, 8), static_cast<std::int64_t>(minus ? 0u - i : i));
      break;
    }
    case kDataTypeFloat:
    case kDataTypeTimeStamp: PutDoubleResult(Result, minus ? -GetDoubleValue(v) : GetDoubleValue(v)); break;
    case kDataTypeBCD: {
      const auto c = CurrencyOf(Operand);
      if (!c) {
        SetNodeNull(Result);
        break;
      }
      // The sign is changed in 128 bits, as the lowest currency value has no positive counterpart
      // in 64. PutCurrencyResult then finds it out of range and gives NULL.
      PutCurrencyResult(Result, minus ? -static_cast<__int128>(*c) : static_cast<__int128>(*c), Operand.FDataDecimals);
      break;
    }
    default:
      // Unary plus on any other type copies the bytes, limited to what the operand's buffer holds.
      // Minus has no meaning there and leaves the result alone.
      if (!minus && Operand.DataSize() > 0) {
        const std::int32_t n = std::min(Operand.DataSize(), Operand.ValueBufferSize());
        if (n > 0) std::memcpy(NodeValueForWrite(Result, n), v, static_cast<std::size_t>(n));
      }
      break;
  }
}

// Right comes before Left in the parameter list, so check the order at each call. A PartialLength
// of 0 compares whole texts; with 2, 'Smith' equals 'Smythe'.
void EvaluateStringCompare(TExpOperator Operator, std::uint16_t PartialLength, bool CaseInsensitive,
                           std::int32_t LocaleID, TExpToken& Result, const TExpToken& Right, const TExpToken& Left) {
  if (Operator != eoEQ && Operator != eoNE) return;
  const bool equal_op = Operator == eoEQ;
  bool equal = false;
  // Two NULLs are equal and one alone is not, as in ApplyNullRules. The test precedes the type
  // check, so two NULL nodes are equal even if one has type 0.
  if (Left.FIsNull || Right.FIsNull) {
    equal = Left.FIsNull && Right.FIsNull;
  } else if (Left.FDataType == 0 || Right.FDataType == 0) {
    equal = false;
  } else {
    equal = LocaleCompareStr(LocaleID, NodeText(Left), NodeText(Right), CaseInsensitive, PartialLength) == 0;
  }
  PutNodeBoolean(Result, equal_op ? equal : !equal);
  NormalizeBooleanResult(Result);
}

}  // namespace rovida
