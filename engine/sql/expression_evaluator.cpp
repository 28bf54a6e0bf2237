/*
 * Evaluates an expression tree for one row, leaving each result in the node that produced it.
 * EvaluateExpression switches on the node type and passes operators, predicates and functions to
 * helpers, which evaluate their operands through the shared context and then write to the node.
 * Column values come from the caller's callback. Because nodes are reused from row to row, an
 * operand's value is current only after it has been evaluated for this row. A per-thread depth
 * counter tells the outermost call from nested ones, so that the text allowance restarts once per
 * expression.
 */
#include "engine/sql/expression_evaluator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/text/date_arithmetic.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/text/like_match.h"
#include "engine/sql/evaluation_context.h"
#include "engine/core/expr/exp_data_source.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/expr/text_build_budget.h"
#include "engine/sql/operator_evaluation.h"
#include "engine/core/storage/stored_value.h"
#include "engine/sql/value_assignment.h"

namespace rovida {

namespace {

// Reached when a tree holding a column is evaluated with no callback to supply its value. It does
// not return, so EvaluateExpression can call the callback right after its test.
[[noreturn]] void RaiseColumnWithoutCallback(const TExpToken& Node) {
  ErrorContext context;
  context.message = "Internal error: Column \"" + Node.FFieldName + "\" specified illegally";
  RaiseError(ROVIDA_SQLPARSE, context);
}

void EvaluateBinary(TExpToken& Node, const TEvaluationContext& C) {
  TExpToken* left = C.Evaluate(Node.LeftExpToken());
  // Fetched but not yet evaluated, because AND and OR may not need it.
  TExpToken* right = Node.RightExpToken();
  if (left == nullptr || right == nullptr) return;
  if (Node.FTokenOperator == eoAND || Node.FTokenOperator == eoOR) {
    const bool left_true = NodeTruth(*left);
    // True for AND with a false left side and for OR with a true one. The right operand is then
    // left unevaluated, so its node may still hold a value from an earlier row.
    if (left_true == (Node.FTokenOperator == eoOR)) {
      // Decided by the left operand alone.
      PutWordValue(NodeValueForWrite(Node, 2), GetWordValue(NodeValue(*left)));
      if (Node.FDataType == kDataTypeBoolean) PutNodeBoolean(Node, left_true);
      return;
    }
    C.Evaluate(right);
    EvaluateOperator(Node.FTokenOperator, *left, *right, Node, C.LocaleID);
    return;
  }
  C.Evaluate(right);
  // Joined text needs room for both contents and one terminator: operand sizes 11 and 6 give 10 +
  // 5 + 1 = 16. The sizes are read after both operands are evaluated, since a nested concatenation
  // sets its own size while it runs. The max keeps a size of 0 from counting as -1.
  if (Node.FTokenOperator == eoADD && IsTextType(left->FDataType) && IsTextType(right->FDataType)) {
    Node.SetDataSize(std::max(left->DataSize() - 1, 0) + std::max(right->DataSize() - 1, 0) + 1);
    Node.FDataDecimals = 0;
  }
  EvaluateOperator(Node.FTokenOperator, *left, *right, Node, C.LocaleID);
}

void EvaluateCompare(TExpToken& Node, const TEvaluationContext& C) {
  TExpToken* left = C.Evaluate(Node.LeftExpToken());
  TExpToken* right = C.Evaluate(Node.RightExpToken());
  if (left == nullptr || right == nullptr) return;
  if (IsTextType(left->FDataType)) {
    // Brought into the 16-bit range before the cast, which would otherwise wrap: -1 becomes 0 and
    // 70000 becomes 65535.
    const auto partial = static_cast<std::uint16_t>(std::clamp<std::int32_t>(Node.FPartialLength, 0, 0xFFFF));
    // The argument order differs from EvaluateOperator: the result node comes first, then the
    // right operand, then the left.
    EvaluateStringCompare(Node.FTokenOperator, partial, Node.FCaseInsensitive, C.LocaleID, Node, *right, *left);
  } else {
    EvaluateOperator(Node.FTokenOperator, *left, *right, Node, C.LocaleID);
  }
}

// Returns the plain LIKE answer without writing it to the node; EvaluatePredicate applies NOT and
// stores it.
bool EvaluateLike(TExpToken& Node, const TEvaluationContext& C) {
  TExpToken* value = C.Evaluate(Node.GetArgument(0));
  TExpToken* pattern = C.Evaluate(Node.GetArgument(1));
  if (value == nullptr || pattern == nullptr || value->FIsNull || pattern->FIsNull) return false;
  // The escape is a constant: read, not evaluated.
  const TExpToken* escape = Node.GetArgument(2);
  const std::string_view escape_text = escape == nullptr ? std::string_view{} : NodeText(*escape);
  // Copied into strings because LikeCompare is given C strings, which need a terminator that a
  // text view does not promise.
  const std::string text(NodeText(*value));
  const std::string mask(NodeText(*pattern));
  // Only the first character of the escape text counts; a missing or empty escape is passed as
  // '\0'.
  return LikeCompare(C.LocaleID, text.c_str(), mask.c_str(), escape_text.empty() ? '\0' : escape_text.front());
}

// The node itself serves as the result slot of each comparison and is read back with NodeTruth.
// For 5 IN (3, 5, 7) the loop stops at the second element, and 7 is never evaluated.
bool EvaluateIn(TExpToken& Node, const TEvaluationContext& C) {
  TExpToken* value = C.Evaluate(Node.GetArgument(0));
  if (value == nullptr) return false;
  PutNodeBoolean(Node, false);
  for (std::int32_t i = 1; i < Node.ArgumentCount(); ++i) {
    TExpToken* element = C.Evaluate(Node.GetArgument(i));
    if (element == nullptr) continue;
    EvaluateOperator(eoEQ, *value, *element, Node, C.LocaleID);
    if (NodeTruth(Node)) return true;
  }
  return false;
}

// The holder in argument 1 is not evaluated as an expression: it only leads to the sub-select,
// which does the matching. Without a sub-select the answer is false.
bool EvaluateSubSelectIn(TExpToken& Node, const TEvaluationContext& C) {
  const TExpToken* value = C.Evaluate(Node.GetArgument(0));
  const TExpToken* holder = Node.GetArgument(1);
  if (value == nullptr || holder == nullptr) return false;
  TExpSubSelect* sub_select = ExpSubSelectOf(*holder);
  return sub_select != nullptr && sub_select->SubSelectMatches(*value);
}

// Both bounds are inclusive and both are evaluated up front. The node holds each comparison in
// turn: for 7 BETWEEN 3 AND 5 the test 7 >= 3 passes, then 7 <= 5 fails. A value below the low
// bound skips the second test.
bool EvaluateBetween(TExpToken& Node, const TEvaluationContext& C) {
  TExpToken* value = C.Evaluate(Node.GetArgument(0));
  TExpToken* low = C.Evaluate(Node.GetArgument(1));
  TExpToken* high = C.Evaluate(Node.GetArgument(2));
  if (value == nullptr || low == nullptr || high == nullptr) return false;
  PutNodeBoolean(Node, false);
  EvaluateOperator(eoGE, *value, *low, Node, C.LocaleID);
  if (!NodeTruth(Node)) return false;
  EvaluateOperator(eoLE, *value, *high, Node, C.LocaleID);
  return NodeTruth(Node);
}

// Each NOT form sets the flag and falls through to its positive form, so the two share one
// evaluation.
void EvaluatePredicate(TExpToken& Node, const TEvaluationContext& C) {
  bool result = false;
  bool inverted = false;
  switch (Node.FTokenOperator) {
    case eoNOTLIKE: inverted = true; [[fallthrough]];
    case eoLIKE: result = EvaluateLike(Node, C); break;
    case eoNOTIN: inverted = true; [[fallthrough]];
    case eoIN: result = EvaluateIn(Node, C); break;
    case eoNOTSUBIN: inverted = true; [[fallthrough]];
    case eoSUBIN: result = EvaluateSubSelectIn(Node, C); break;
    case eoNOTBETWEEN: inverted = true; [[fallthrough]];
    case eoBETWEEN: result = EvaluateBetween(Node, C); break;
    default: return;
  }
  // Unequal flags mean true: a match (true) under NOT IN (true) gives false, and a match under IN
  // (false) gives true. This write also replaces whatever the helpers left in the node while
  // comparing.
  PutNodeBoolean(Node, result != inverted);
}

// Evaluates the branch and copies its value into the node's declared type.
void AssignBranch(TExpToken& Node, TExpToken* Branch, const TEvaluationContext& C) {
  // A branch that yields no node gives NULL.
  if (C.Evaluate(Branch) == nullptr) {
    SetNodeNull(Node);
    return;
  }
  AssignConvertedValue(Node, *Branch);
}

// The return value says whether the operator belongs here, not what it evaluated to. Cases that
// leave the node's value alone still return true, or EvaluateFunction would go on to
// EvaluateTableFunction.
bool EvaluateConditional(TExpToken& Node, const TEvaluationContext& C) {
  const auto arg = [&Node](std::int32_t i) { return Node.GetArgument(i); };
  switch (Node.FTokenOperator) {
    case eoIF: {
      const TExpToken* condition = C.Evaluate(arg(0));
      // Only the chosen branch is evaluated. A missing condition counts as false.
      AssignBranch(Node, condition != nullptr && NodeTruth(*condition) ? arg(1) : arg(2), C);
      return true;
    }
    case eoIFNULL: {
      const TExpToken* value = C.Evaluate(arg(0));
      // Takes three arguments: argument 1 is the result when argument 0 is NULL, argument 2 when
      // it is not.
      AssignBranch(Node, value != nullptr && value->FIsNull ? arg(1) : arg(2), C);
      return true;
    }
    case eoCOALESCE:
      for (std::int32_t i = 0; i < Node.ArgumentCount(); ++i) {
        TExpToken* value = C.Evaluate(arg(i));
        if (value != nullptr && !value->FIsNull) {
          // The value has just been evaluated, so it is converted directly; AssignBranch would
          // evaluate it a second time. Arguments after the first non-NULL one are not evaluated.
          AssignConvertedValue(Node, *value);
          return true;
        }
      }
      SetNodeNull(Node);
      return true;
    case eoNULLIF: {
      const TExpToken* a0 = C.Evaluate(arg(0));
      const TExpToken* a1 = C.Evaluate(arg(1));
      if (a0 == nullptr || a1 == nullptr) return true;
      TExpToken scratch;
      scratch.FDataType = kDataTypeBoolean;
      scratch.SetDataSize(2);
      // The comparison needs a Boolean slot of its own, since this node is to receive the type and
      // value of argument 0. A third argument, when present, is that slot; otherwise the local
      // scratch node is used.
      TExpToken& equal = arg(2) != nullptr ? *arg(2) : scratch;
      EvaluateOperator(eoEQ, *a0, *a1, equal, C.LocaleID);
      if (NodeTruth(equal)) {
        SetNodeNull(Node);
      } else {
        Node.CopyValue(*a0);  // NULL stays NULL
      }
      return true;
    }
    // Argument 0 holds the conditions and argument 1 the results, paired by index, with the ELSE
    // result after the last pair. With two conditions, results 0 and 1 belong to them and result 2
    // is the ELSE. Conditions are tried in order, and only the result chosen is evaluated.
    case eoCASE: {
      TExpToken* conditions = arg(0);
      TExpToken* results = arg(1);
      if (conditions == nullptr || results == nullptr) return true;
      const std::int32_t count = conditions->ArgumentCount();
      for (std::int32_t i = 0; i < count; ++i) {
        const TExpToken* condition = C.Evaluate(conditions->GetArgument(i));
        if (condition != nullptr && NodeTruth(*condition)) {
          AssignBranch(Node, results->GetArgument(i), C);
          return true;
        }
      }
      AssignBranch(Node, results->GetArgument(count), C);
      return true;
    }
    // These nodes get no value of their own; evaluating one just evaluates its arguments. The CASE
    // branch above bypasses this and reads their arguments directly.
    case eoCASEOPTION:
    case eoCASERESULT:
      for (std::int32_t i = 0; i < Node.ArgumentCount(); ++i) C.Evaluate(arg(i));
      return true;
    default: return false;
  }
}

bool EvaluateTableFunction(TExpToken& Node, const TEvaluationContext& C) {
  switch (Node.FTokenOperator) {
    case eoTEXTSEARCH:
    case eoTEXTOCCURS: {
      const TExpToken* words = C.Evaluate(Node.GetArgument(0));
      const TExpToken* column = C.Evaluate(Node.GetArgument(1));
      // The data source is found through the column node, and the search needs the column's number
      // and name as well as its current text. Without a source or words the result stays 0.
      TExpDataSource* source = column == nullptr ? nullptr : ExpDataSourceOf(*column);
      const bool search = Node.FTokenOperator == eoTEXTSEARCH;
      std::int32_t result = 0;
      if (source != nullptr && words != nullptr) {
        const std::string_view value = NodeTextUnlessNull(*column);
        const std::string_view search_words = NodeTextUnlessNull(*words);
        result = search ? (source->TextSearch(column->FFieldNumber, column->FFieldName, value, search_words) ? 1 : 0)
                        : source->TextOccurs(column->FFieldNumber, column->FFieldName, value, search_words);
      }
      // The two operators store different types: the search a Boolean, the count a 4-byte integer.
      if (search)
        PutNodeBoolean(Node, result != 0);
      else
        PutInt32Value(NodeValueForWrite(Node, 4), result);
      return true;
    }
    case eoLASTAUTOINC:
    case eoIDENTCURRENT: {
      TExpDataSource* source = ExpDataSourceOf(Node);
      PutInt32Value(NodeValueForWrite(Node, 4), source == nullptr ? 0 : source->LastAutoIncID());
      return true;
    }
    // Date and time are each stored as a 4-byte integer, the timestamp as an 8-byte double.
    case eoCURDATE: PutInt32Value(NodeValueForWrite(Node, 4), DateTimeToTimeStamp(Now()).Date); return true;
    case eoCURTIME: PutInt32Value(NodeValueForWrite(Node, 4), DateTimeToTimeStamp(Now()).Time); return true;
    case eoCURTIMESTAMP: PutDoubleValue(NodeValueForWrite(Node, 8), DateTimeToStoredTimestamp(Now())); return true;
    default: return false;
  }
}

void EvaluateFunction(TExpToken& Node, const TEvaluationContext& C) {
  const TExpOperator op = Node.FTokenOperator;
  // Relies on the enum keeping the aggregates from eoSUM to eoSTDDEV together; eoLIST lies outside
  // that range and is tested by itself.
  if ((op >= eoSUM && op <= eoSTDDEV) || op == eoLIST) {
    // Accumulation across rows is the query's work; here the row's value.
    const TExpToken* a0 = C.Evaluate(Node.GetArgument(0));
    // Evaluated only to bring its node up to date for this row; the value is not used here.
    if (op == eoLIST) C.Evaluate(Node.GetArgument(1));
    if (a0 != nullptr) Node.CopyValue(*a0);
    return;
  }
  // The conversion comes from AssignBranch, which writes the operand into this node's declared
  // type.
  if (op == eoCAST) {
    AssignBranch(Node, Node.GetArgument(0), C);
    return;
  }
  if (op >= eoEXTRACTYEAR && op <= eoEXTRACTMSECOND) {
    const TExpToken* a0 = C.Evaluate(Node.GetArgument(0));
    if (a0 != nullptr) ExtractDatePart(*a0, Node);
    return;
  }
  if (op == eoCUSTOMFUNC) {
    EvaluateCustomFunction(Node, C.RecordData, C.ClientData, C.FieldCallback, C.LocaleID);
    return;
  }
  // Each helper returns false for operators it does not know, so the first one to claim the
  // operator ends the chain.
  if (EvaluateStringFunction(Node, C) || EvaluateNumericFunction(Node, C) || EvaluateConditional(Node, C)) return;
  EvaluateTableFunction(Node, C);
}

// How deep this thread is in the evaluation of one expression.
thread_local std::int32_t gEvaluationDepth = 0;

// Counts nested evaluations by scope, so the counter is also restored when an exception unwinds
// through EvaluateExpression.
class TEvaluationDepth {
 public:
  // Post-increment: the first guard on a thread sees 0 and is outermost, and one created while it
  // lives sees 1 or more and is not.
  TEvaluationDepth() noexcept : FOutermost(gEvaluationDepth++ == 0) {}
  ~TEvaluationDepth() { --gEvaluationDepth; }
  // A copy would lower the counter a second time without having raised it.
  TEvaluationDepth(const TEvaluationDepth&) = delete;
  TEvaluationDepth& operator=(const TEvaluationDepth&) = delete;
  bool Outermost() const noexcept { return FOutermost; }

 private:
  bool FOutermost;
};

}  // namespace

void EvaluateExpression(TExpToken& Node, std::uint8_t* RecordData, void* ClientData,
                        pEvaluateFieldCallback FieldCallback, std::int32_t LocaleID) {
  // A whole expression (not one of its nodes) starts a row's text allowance.
  const TEvaluationDepth depth;
  // Any evaluation started on this thread before the outer one ends, even from inside
  // FieldCallback, draws on the same allowance and does not reset it.
  if (depth.Outermost()) StartRowTextAllowance();
  const TEvaluationContext context{RecordData, ClientData, FieldCallback, LocaleID};
  Node.FInvalidValue = false;
  switch (Node.FTokenType) {
    // These keep the value and NULL flag they already have, so FIsNull must not be cleared for
    // them as it is in the cases below.
    case etNULL:
    case etCONST:
    case etTUPLE: return;
    case etFIELD:
      // Cleared first so that a NULL from the previous row does not linger; the callback then
      // fills in the node.
      Node.FIsNull = false;
      if (FieldCallback == nullptr) RaiseColumnWithoutCallback(Node);
      FieldCallback(ClientData, RecordData, &Node);
      return;
    case etUNARY:
      Node.FIsNull = false;
      if (TExpToken* operand = context.Evaluate(Node.LeftExpToken())) EvaluateUnaryOperator(Node.FTokenOperator, *operand, Node);
      return;
    case etBINARY: Node.FIsNull = false; EvaluateBinary(Node, context); return;
    case etCOMPARE: Node.FIsNull = false; EvaluateCompare(Node, context); return;
    case etEXTBINARY: Node.FIsNull = false; EvaluatePredicate(Node, context); return;
    case etFUNC: Node.FIsNull = false; EvaluateFunction(Node, context); return;
  }
}

// Reads the operand as it stands, so the caller must have evaluated it. The part wanted is given
// by Result's operator.
void ExtractDatePart(const TExpToken& Operand, TExpToken& Result) {
  if (Operand.FIsNull) {
    SetNodeNull(Result);
    return;
  }
  const std::uint8_t* v = NodeValue(Operand);
  // Parts that the operand's type lacks stay 0: the hour of a date, the year of a time, and every
  // part of any other type.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  bool has_date = false;
  TDateTime date_time = 0;
  std::int32_t ms_of_day = 0;
  switch (Operand.FDataType) {
    case kDataTypeDate:
      DecodeDayNumber(GetInt32Value(v), year, month, day);
      date_time = StoredDateToDateTime(GetInt32Value(v));
      has_date = true;
      break;
    case kDataTypeTime: ms_of_day = GetInt32Value(v); break;
    case kDataTypeTimeStamp: {
      const double ts = GetDoubleValue(v);
      DecodeDayNumber(StoredTimestampDay(ts), year, month, day);
      ms_of_day = StoredTimestampTime(ts);
      date_time = StoredTimestampToDateTime(ts);
      has_date = true;
      break;
    }
    default: break;
  }
  // Keeps a negative time from producing negative parts.
  if (ms_of_day < 0) ms_of_day = 0;
  // For 45296789 ms: 12 hours; 754 whole minutes, leaving 34; 45296 whole seconds, leaving 56; and
  // 789 ms, so 12:34:56.789.
  hour = ms_of_day / 3600000;
  minute = ms_of_day / 60000 % 60;
  second = ms_of_day / 1000 % 60;
  msec = ms_of_day % 1000;
  std::int32_t part = 0;
  switch (Result.FTokenOperator) {
    case eoEXTRACTYEAR: part = year; break;
    case eoEXTRACTMONTH: part = month; break;
    case eoEXTRACTDAY: part = day; break;
    case eoEXTRACTHOUR: part = hour; break;
    case eoEXTRACTMINUTE: part = minute; break;
    case eoEXTRACTSECOND: part = second; break;
    case eoEXTRACTMSECOND: part = msec; break;
    // Week, day of week and day of year need a calendar date, so a time alone gives 0 and never
    // reaches the date helpers.
    case eoEXTRACTWEEK: part = has_date ? GetWeekOfYear(date_time) : 0; break;
    case eoEXTRACTDAYOFWEEK: part = has_date ? GetDayOfWeekMondayFirst(date_time) : 0; break;
    case eoEXTRACTDAYOFYEAR: part = has_date ? GetDayOfYear(date_time) : 0; break;
    default: break;
  }
  PutInt32Value(NodeValueForWrite(Result, 4), part);
}

}  // namespace rovida
