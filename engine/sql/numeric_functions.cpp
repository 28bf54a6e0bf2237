// The number functions of the evaluator: ABS, ROUND, TRUNCATE, MOD, the
// trigonometric and logarithmic functions, POWER, CEILING, FLOOR, PI,
// RAND, SIGN and the YEARSFROMMSECS family.
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/core/text/currency.h"
#include "engine/core/text/date_arithmetic.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/text/numeric_helpers.h"
#include "engine/sql/evaluation_context.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/sql/operator_evaluation.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"

namespace rovida {

namespace {

// Wraps a fixed message in an ErrorContext and raises it as ROVIDA_SQLEXEC. It does not return, so
// callers need no return statement after it.
[[noreturn]] void RaiseFloatError(const char* Message) {
  ErrorContext context;
  context.message = Message;
  RaiseError(ROVIDA_SQLEXEC, context);
}

// A float result: NULL for the functions that absorb floating-point
// errors, an error for the others.
void SetFloatResult(TExpToken& Node, long double Value, bool ErrorGivesNull) {
  // The value is narrowed before it is tested, because a result can be finite as a long double and
  // infinite as a double. Where long double is wider, EXP(800), about 10 to the power 347, passes
  // as computed and becomes infinite only here.
  const double v = static_cast<double>(Value);
  if (!std::isfinite(v)) {
    if (ErrorGivesNull) {
      SetNodeNull(Node);
      return;
    }
    // NaN means the operation had no answer, as for SQRT(-1); what remains at this point is an
    // infinity.
    RaiseFloatError(std::isnan(v) ? "Invalid floating point operation" : "Floating point overflow");
  }
  PutDoubleValue(NodeValueForWrite(Node, 8), v);
}

std::mt19937_64& RandomGenerator() {
  // Each thread seeds its own generator on first use and keeps it afterwards, so draws need no
  // lock and threads do not share a sequence.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

// Writes the absolute value in the argument's own type, so the result node has to be of that type
// too. Types without a case leave Node untouched.
void Absolute(TExpToken& Node, const TExpToken& a0) {
  const std::uint8_t* v = NodeValue(a0);
  switch (a0.FDataType) {
    case kDataTypeSmallInt: {
      // The negation is done on unsigned values, where wrapping is defined. For -5 the word is
      // 65531, and 0 - 65531 cut to 16 bits is 5. The Integer and LargeInt cases work the same way
      // at their widths.
      const auto w = GetWordValue(v);
      PutWordValue(NodeValueForWrite(Node, 2), static_cast<std::int16_t>(w) < 0 ? static_cast<std::uint16_t>(0u - w) : w);
      break;
    }
    case kDataTypeWord: PutWordValue(NodeValueForWrite(Node, 2), GetWordValue(v)); break;
    case kDataTypeInteger: {
      const auto i = static_cast<std::uint32_t>(GetInt32Value(v));
      PutInt32Value(NodeValueForWrite(Node, 4), static_cast<std::int32_t>(GetInt32Value(v) < 0 ? 0u - i : i));
      break;
    }
    case kDataTypeLargeInt: {
      const auto i = static_cast<std::uint64_t>(GetInt64Value(v));
      PutInt64Value(NodeValueForWrite(Node, 8), static_cast<std::int64_t>(GetInt64Value(v) < 0 ? 0u - i : i));
      break;
    }
    case kDataTypeFloat: PutDoubleValue(NodeValueForWrite(Node, 8), std::fabs(GetDoubleValue(v))); break;
    case kDataTypeBCD: {
      TCurrency c = BCDToCurrency(GetBCDValue(v));
      // The lowest currency value has no positive counterpart in 64 bits. The exception is caught
      // in EvaluateNumericFunction, which turns it into NULL.
      if (c == std::numeric_limits<TCurrency>::min()) throw std::overflow_error("currency");
      TStoredBCD bcd;
      CurrencyToBCD(a0.FDataDecimals, bcd, c < 0 ? -c : c);
      PutBCDValue(NodeValueForWrite(Node, kBCDValueSize), bcd);
      break;
    }
    default: break;
  }
}

// Serves both ROUND and TRUNCATE, told apart by Node's operator. Without a second argument the
// places are 0, so 2.567 becomes 3 or 2; with 2 places it becomes 2.57 or 2.56.
void RoundOrTruncate(TExpToken& Node, const TExpToken& a0, const TExpToken* a1) {
  const bool round = Node.FTokenOperator == eoROUND;
  const auto places = static_cast<std::uint8_t>(
      a1 == nullptr ? 0 : GetIntegerValue(a1->FDataType, NodeValue(*a1)));
  const std::uint8_t* v = NodeValue(a0);
  switch (a0.FDataType) {
    case kDataTypeSmallInt:
    case kDataTypeWord:
    case kDataTypeInteger:
    case kDataTypeLargeInt: {
      // Whole numbers have no decimals to cut, so their bytes are copied unchanged. The count is
      // capped at 8, the width of the largest integer type handled here.
      const std::int32_t n = std::min(a0.DataSize(), 8);
      if (n > 0) std::memcpy(NodeValueForWrite(Node, n), v, static_cast<std::size_t>(n));
      break;
    }
    case kDataTypeFloat: {
      const TExtended x = GetDoubleValue(v);
      TExtended r = x;
      try {
        // The overflow is caught right here, so that the float keeps its value. Left to the
        // caller's handler, it would become NULL.
        r = round ? RoundToDecimals(places, x) : TruncateToDecimals(places, x);
      } catch (const std::overflow_error&) {
        r = x;  // too many figures for the places asked: nothing to cut
      }
      PutDoubleValue(NodeValueForWrite(Node, 8), static_cast<double>(r));
      break;
    }
    case kDataTypeBCD: {
      const TCurrency c = BCDToCurrency(GetBCDValue(v));
      const TCurrency r = round ? RoundCurrency(places, c) : TruncateCurrency(places, c);
      TStoredBCD bcd;
      // ROUND stores with the decimals of the result node, TRUNCATE with those of its argument.
      CurrencyToBCD(round ? Node.FDataDecimals : a0.FDataDecimals, bcd, r);
      PutBCDValue(NodeValueForWrite(Node, kBCDValueSize), bcd);
      break;
    }
    default: break;
  }
}

// CEILING and FLOOR give a LargeInt.
void WholeNumber(TExpToken& Node, long double x) {
  // Both directions follow the number line, not the distance from zero: for -1.5 CEILING gives -1
  // and FLOOR gives -2.
  const long double r = Node.FTokenOperator == eoCEILING ? std::ceil(x) : std::floor(x);
  // NaN and out-of-range values must be stopped before the cast below, since converting them to a
  // 64-bit integer is undefined. NaN needs its own test because it fails both range comparisons.
  if (std::isnan(r)) RaiseFloatError("Invalid floating point operation");
  if (r >= 9.2233720368547758e18L || r < -9.2233720368547758e18L) RaiseFloatError("Floating point overflow");
  PutInt64Value(NodeValueForWrite(Node, 8), static_cast<std::int64_t>(r));
}

// Reads the argument as a count of milliseconds and extracts the part that Node's operator names,
// stored as a 32-bit integer.
void MSecsPart(TExpToken& Node, const TExpToken& a0) {
  // Fractions of a millisecond are dropped toward zero. Values beyond 64 bits are then clamped to
  // the nearest limit instead of raising as in WholeNumber, and NaN counts as 0.
  const TExtended x = std::trunc(GetFloatValue(a0.FDataType, NodeValue(a0)));
  std::int64_t ms = 0;
  if (x >= 9.2233720368547758e18L)
    ms = std::numeric_limits<std::int64_t>::max();
  else if (x < -9.2233720368547758e18L)
    ms = std::numeric_limits<std::int64_t>::min();
  else if (!std::isnan(x))
    ms = static_cast<std::int64_t>(x);
  std::int64_t part = 0;
  switch (Node.FTokenOperator) {
    case eoMSECSYEARS: part = YearsFromMSecs(ms); break;
    case eoMSECSDAYS: part = DaysFromMSecs(ms); break;
    case eoMSECSHOURS: part = HoursFromMSecs(ms); break;
    case eoMSECSMINS: part = MinsFromMSecs(ms); break;
    case eoMSECSSECS: part = SecsFromMSecs(ms); break;
    default: part = MSecsFromMSecs(ms); break;
  }
  PutInt32Value(NodeValueForWrite(Node, 4), static_cast<std::int32_t>(part));
}

}  // namespace

// Returns false, with no argument evaluated, when the operator is not one of the number functions,
// so the caller can try elsewhere. True means the operator was handled here, also when the result
// is NULL.
bool EvaluateNumericFunction(TExpToken& Node, const TEvaluationContext& C) {
  const auto arg = [&Node](std::int32_t i) { return Node.GetArgument(i); };
  const TExpOperator op = Node.FTokenOperator;
  switch (op) {
    case eoPI: PutDoubleValue(NodeValueForWrite(Node, 8), std::numbers::pi); return true;
    case eoRAND: {
      const TExpToken* a0 = C.Evaluate(arg(0));
      // Without an argument, or with a NULL one, this draw is the result: a fraction from 0 up to
      // but not including 1.
      double r = std::uniform_real_distribution<double>(0.0, 1.0)(RandomGenerator());
      if (a0 != nullptr && !a0->FIsNull) {
        const std::int32_t range = GetIntegerValue(a0->FDataType, NodeValue(*a0));
        // With an argument the result is a whole number held as a double: RAND(10) gives 0 to 9. A
        // range of 0 or less must not reach the distribution, whose upper bound would fall below
        // its lower one.
        r = range <= 0 ? 0.0
                       : static_cast<double>(std::uniform_int_distribution<std::int32_t>(0, range - 1)(RandomGenerator()));
      }
      PutDoubleValue(NodeValueForWrite(Node, 8), r);
      return true;
    }
    case eoMOD: {
      const TExpToken* a0 = C.Evaluate(arg(0));
      const TExpToken* a1 = C.Evaluate(arg(1));
      // MOD shares the operator's code, so the function gets the same NULL, zero-divisor and
      // integer-only rules.
      if (a0 != nullptr && a1 != nullptr) EvaluateOperator(eoMOD, *a0, *a1, Node, C.LocaleID);
      return true;
    }
    case eoATAN2:
    case eoPOWER: {
      const TExpToken* a0 = C.Evaluate(arg(0));
      const TExpToken* a1 = C.Evaluate(arg(1));
      if (a0 == nullptr || a1 == nullptr || a0->FIsNull || a1->FIsNull) {
        SetNodeNull(Node);
        return true;
      }
      const long double x = GetFloatValue(a0->FDataType, NodeValue(*a0));
      const long double y = GetFloatValue(a1->FDataType, NodeValue(*a1));
      // Errors raise here instead of giving NULL: POWER(-8, 0.5) is NaN and ends in an invalid
      // operation error.
      SetFloatResult(Node, op == eoATAN2 ? std::atan2(x, y) : std::pow(x, y), false);
      return true;
    }
    default: break;
  }
  const bool unary_float = op == eoACOS || op == eoASIN || op == eoATAN || op == eoCOS || op == eoCOT ||
                           op == eoDEGREES || op == eoEXP || op == eoLOG || op == eoLOG10 || op == eoRADIANS ||
                           op == eoSIN || op == eoSQRT || op == eoTAN;
  // The range test relies on the MSECS operators standing together in TExpOperator, from
  // eoMSECSYEARS to eoMSECSMSECS.
  const bool other = op == eoABS || op == eoROUND || op == eoTRUNCATE || op == eoCEILING || op == eoFLOOR ||
                     op == eoSIGN || (op >= eoMSECSYEARS && op <= eoMSECSMSECS);
  if (!unary_float && !other) return false;
  const TExpToken* a0 = C.Evaluate(arg(0));
  // One test covers the first argument of all the functions below, so the helpers can read its
  // value without looking at FIsNull.
  if (a0 == nullptr || a0->FIsNull) {
    SetNodeNull(Node);
    return true;
  }
  // Read once as a float for the functions that need it. ABS, ROUND and TRUNCATE go back to the
  // stored value, which keeps integers and BCDs in their own form.
  const long double x = GetFloatValue(a0->FDataType, NodeValue(*a0));
  try {
    switch (op) {
      case eoABS: Absolute(Node, *a0); break;
      case eoROUND:
      case eoTRUNCATE: RoundOrTruncate(Node, *a0, C.Evaluate(arg(1))); break;
      case eoCEILING:
      case eoFLOOR: WholeNumber(Node, x); break;
      case eoSIGN: PutInt32Value(NodeValueForWrite(Node, 4), x < 0 ? -1 : (x > 0 ? 1 : 0)); break;
      case eoACOS: SetFloatResult(Node, std::acos(x), true); break;
      case eoASIN: SetFloatResult(Node, std::asin(x), true); break;
      // COT has no value at 0. Infinity is passed on purpose, without a division by zero, and
      // SetFloatResult turns it into NULL.
      case eoCOT: SetFloatResult(Node, x == 0 ? std::numeric_limits<long double>::infinity() : 1 / std::tan(x), true); break;
      case eoEXP: SetFloatResult(Node, std::exp(x), true); break;
      case eoLOG: SetFloatResult(Node, std::log(x), true); break;
      case eoLOG10: SetFloatResult(Node, std::log10(x), true); break;
      // From here on the last argument is false, so a result that is not finite raises. The group
      // above gives NULL instead: LOG(0) is minus infinity and becomes NULL, while SQRT(-1) is an
      // error.
      case eoATAN: SetFloatResult(Node, std::atan(x), false); break;
      case eoCOS: SetFloatResult(Node, std::cos(x), false); break;
      case eoSIN: SetFloatResult(Node, std::sin(x), false); break;
      case eoTAN: SetFloatResult(Node, std::tan(x), false); break;
      case eoSQRT: SetFloatResult(Node, std::sqrt(x), false); break;
      case eoDEGREES: SetFloatResult(Node, x * (180 / std::numbers::pi_v<long double>), false); break;
      case eoRADIANS: SetFloatResult(Node, x * (std::numbers::pi_v<long double> / 180), false); break;
      default: MSecsPart(Node, *a0); break;
    }
  } catch (const std::overflow_error&) {
    SetNodeNull(Node);  // past the currency form
  } catch (const std::invalid_argument&) {
    SetNodeNull(Node);  // a damaged BCD
  }
  return true;
}

}  // namespace rovida
