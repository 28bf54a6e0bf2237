// The text functions of the evaluator: UPPER, LOWER, SUBSTRING, LEFT,
// RIGHT, REPEAT, CONCAT, REPLACE, POS, OCCURS, TRIM, LENGTH, CURRENT_GUID.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/base/engine_error.h"
#include "engine/core/text/engine_text.h"
#include "engine/core/text/os_collation.h"
#include "engine/sql/evaluation_context.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/sql/operator_evaluation.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"

namespace rovida {

namespace {

// Longest text a function may build; past it the statement fails rather
// than exhausting memory.
constexpr std::int64_t kMaxFunctionResultLength = 16 * 1024 * 1024;

// Stores a function's text result; an empty text is NULL.
void SetResultText(TExpToken& Node, std::string_view Text) {
  SetNodeText(Node, Text);
  Node.FIsNull = Text.empty();
}

void SetResultInteger(TExpToken& Node, std::int32_t Value) { PutInt32Value(NodeValueForWrite(Node, 4), Value); }

std::int32_t IntegerArgument(const TExpToken* Argument) noexcept {
  return Argument == nullptr ? 0 : GetIntegerValue(Argument->FDataType, NodeValue(*Argument));
}

std::string_view TextArgument(const TExpToken* Argument) noexcept {
  return Argument == nullptr ? std::string_view{} : NodeTextUnlessNull(*Argument);
}

[[noreturn]] void RaiseResultTooLong(const TExpToken& Node) {
  ErrorContext context;
  context.message = "Result of " + Node.FTokenLiteral + " is too long";
  RaiseError(ROVIDA_SQLEXEC, context);
}

std::string ReplaceAll(std::string_view Search, std::string_view Replacement, std::string_view Text) {
  if (Search.empty() || Search == Replacement) return std::string(Text);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = Text.find(Search); at != std::string_view::npos; at = Text.find(Search, from)) {
    out.append(Text.substr(from, at - from));
    out.append(Replacement);
    from = at + Search.size();
  }
  out.append(Text.substr(from));
  return out;
}

std::int32_t CountOccurrences(std::string_view Sub, std::string_view Text) {
  if (Sub.empty()) return 0;
  std::int32_t count = 0;
  for (std::size_t at = Text.find(Sub); at != std::string_view::npos; at = Text.find(Sub, at + Sub.size())) ++count;
  return count;
}

void Trim(std::string& Text, char c, bool Leading, bool Trailing) {
  if (c == '\0') return;
  if (Trailing) {
    const std::size_t last = Text.find_last_not_of(c);
    Text.erase(last == std::string::npos ? 0 : last + 1);
  }
  if (Leading) Text.erase(0, std::min(Text.find_first_not_of(c), Text.size()));
}

}  // namespace

bool EvaluateStringFunction(TExpToken& Node, const TEvaluationContext& C) {
  const auto arg = [&Node](std::int32_t i) { return Node.GetArgument(i); };
  switch (Node.FTokenOperator) {
    case eoUPPER:
    case eoLOWER: {
      const TExpToken* a0 = C.Evaluate(arg(0));
      if (a0 == nullptr) return true;
      Node.CopyValue(*a0);
      std::string text(NodeText(Node));
      if (Node.FTokenOperator == eoUPPER)
        LocaleUpperCase(C.LocaleID, text);
      else
        LocaleLowerCase(C.LocaleID, text);
      PutNodeText(Node, text);
      return true;
    }
    case eoSUBSTRING: {
      const std::string_view text = TextArgument(C.Evaluate(arg(0)));
      const std::int64_t start = std::max(IntegerArgument(C.Evaluate(arg(1))), 1);
      std::int64_t n = static_cast<std::int64_t>(text.size()) - start + 1;
      if (arg(2) != nullptr) n = std::min<std::int64_t>(n, IntegerArgument(C.Evaluate(arg(2))));
      n = std::max<std::int64_t>(n, 0);
      SetResultText(Node, n == 0 ? std::string_view{} : text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
      return true;
    }
    case eoLEFT:
    case eoRIGHT: {
      const std::string_view text = TextArgument(C.Evaluate(arg(0)));
      const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(IntegerArgument(C.Evaluate(arg(1))), 0)), text.size());
      SetResultText(Node, Node.FTokenOperator == eoLEFT ? text.substr(0, n) : text.substr(text.size() - n));
      return true;
    }
    case eoREPEAT: {
      const std::string_view text = TextArgument(C.Evaluate(arg(0)));
      const std::int64_t n = std::max(IntegerArgument(C.Evaluate(arg(1))), 0);
      if (n * static_cast<std::int64_t>(text.size()) > kMaxFunctionResultLength) RaiseResultTooLong(Node);
      std::string out;
      out.reserve(static_cast<std::size_t>(n) * text.size());
      for (std::int64_t i = 0; i < n; ++i) out.append(text);
      SetResultText(Node, out);
      return true;
    }
    case eoCONCAT: {
      const TExpToken* a0 = C.Evaluate(arg(0));
      const TExpToken* a1 = C.Evaluate(arg(1));
      if (a0 == nullptr || a1 == nullptr) return true;
      Node.SetDataSize(std::max(a0->DataSize() - 1, 0) + std::max(a1->DataSize() - 1, 0) + 1);
      Node.FDataDecimals = 0;
      EvaluateOperator(eoADD, *a0, *a1, Node, C.LocaleID);
      return true;
    }
    case eoREPLACE: {
      const std::string_view text = TextArgument(C.Evaluate(arg(2)));
      const std::string_view replacement = TextArgument(C.Evaluate(arg(1)));
      const std::string_view search = TextArgument(C.Evaluate(arg(0)));
      SetResultText(Node, ReplaceAll(search, replacement, text));
      return true;
    }
    case eoPOS:
    case eoOCCURS: {
      const TExpToken* a0 = C.Evaluate(arg(0));
      const TExpToken* a1 = C.Evaluate(arg(1));
      const std::string_view sub = TextArgument(a0);
      const std::string_view text = TextArgument(a1);
      std::int32_t result = 0;
      if (a1 != nullptr && !a1->FIsNull && !sub.empty()) {
        if (Node.FTokenOperator == eoOCCURS) {
          result = CountOccurrences(sub, text);
        } else {
          const std::size_t at = text.find(sub);
          result = at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at) + 1;
        }
      }
      SetResultInteger(Node, result);
      return true;
    }
    case eoTRIMLEADING:
    case eoTRIMTRAILING:
    case eoTRIMBOTH: {
      const TExpToken* a1 = C.Evaluate(arg(1));
      if (a1 == nullptr) return true;
      // The trim character is a constant: it is read, not evaluated.
      const std::string_view trim = arg(0) == nullptr ? std::string_view{} : NodeText(*arg(0));
      Node.CopyValue(*a1);
      std::string text(NodeTextUnlessNull(Node));
      Trim(text, trim.empty() ? '\0' : trim.front(), Node.FTokenOperator != eoTRIMTRAILING,
           Node.FTokenOperator != eoTRIMLEADING);
      SetResultText(Node, text);
      return true;
    }
    case eoLENGTH: {
      const TExpToken* a0 = C.Evaluate(arg(0));
      SetResultInteger(Node, static_cast<std::int32_t>(TextArgument(a0).size()));
      return true;
    }
    case eoCURGUID: SetResultText(Node, NewGUIDString()); return true;
    default: return false;
  }
}

}  // namespace rovida
