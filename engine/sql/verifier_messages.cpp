// The verifier's error routines and the texts that name expected types
// and node kinds.
#include <string>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/sql/expression_verifier.h"

namespace rovida {

namespace {

constexpr std::size_t kMaxMessageLength = 255;

// The node whose position an error about Node points at: the operand of a
// unary node, the later operand of a binary one.
const TExpToken& LastPositionedToken(const TExpToken& Node) {
  const TExpToken* node = &Node;
  for (;;) {
    const TExpToken* left = node->LeftExpToken();
    const TExpToken* right = node->RightExpToken();
    if (node->FTokenType == etUNARY && left != nullptr) {
      node = left;
    } else if ((node->FTokenType == etBINARY || node->FTokenType == etCOMPARE) && left != nullptr && right != nullptr) {
      const TExpToken& l = LastPositionedToken(*left);
      const TExpToken& r = LastPositionedToken(*right);
      const bool left_later = l.FLine > r.FLine || (l.FLine == r.FLine && l.FColumn > r.FColumn);
      return left_later ? l : r;
    } else {
      return *node;
    }
  }
}

// Names joined by ", ", with "or " before the last when there are several.
std::string JoinWithOr(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    if (i > 0 && i + 1 == names.size()) text += "or ";
    text += names[i];
  }
  return text;
}

}  // namespace

std::string TExpressionVerifier::DataTypesText(const TTypeSet& Types) {
  std::vector<std::string> names{"NULL"};
  auto add = [&](std::uint8_t type, std::uint8_t subtype, const char* name) {
    if (Types.HasType(type) && Types.HasSubType(subtype)) names.emplace_back(name);
  };
  auto add_type = [&](std::uint8_t type, const char* name) {
    if (Types.HasType(type)) names.emplace_back(name);
  };
  add(1, 31, "FixedChar");
  add(1, 50, "GUID");
  add(1, 0, "String");
  add_type(9, "Bytes");
  add_type(15, "VarBytes");
  add_type(4, "Boolean");
  add_type(5, "SmallInt");
  add_type(12, "Word");
  add(6, 29, "AutoInc");
  add(6, 0, "Integer");
  add_type(18, "LargeInt");
  add(7, 21, "Currency");
  add(7, 0, "Float");
  add_type(8, "BCD");
  add_type(2, "Date");
  add_type(10, "Time");
  add_type(11, "Timestamp");
  add(3, 22, "Memo");
  add(3, 26, "Graphic");
  add(3, 0, "BLOB");
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > 2) text.replace(text.rfind(' '), 1, " or ");
  return text + " expression";
}

std::string TExpressionVerifier::TokenTypesText(std::initializer_list<TExpTokenType> TokenTypes) {
  static constexpr struct {
    TExpTokenType type;
    const char* name;
  } kNames[] = {{etUNARY, "unary operator"},     {etBINARY, "binary operator"},
                {etCOMPARE, "compare operator"}, {etEXTBINARY, "extended binary operator"},
                {etFIELD, "column name"},        {etCONST, "constant value"},
                {etFUNC, "function name"}};
  std::vector<std::string> names;
  for (const auto& entry : kNames) {
    for (TExpTokenType t : TokenTypes)
      if (t == entry.type) names.emplace_back(entry.name);
  }
  return JoinWithOr(names);
}

void TExpressionVerifier::ExpectedTypesError(const TExpToken& ExpToken, const TTypeSet& ExpectedTypes) {
  GeneralError(ExpToken.FLine, ExpToken.FColumn,
               "Expected " + DataTypesText(ExpectedTypes) + " but instead found " + ExpToken.FTokenLiteral);
}

void TExpressionVerifier::ExpectedExpressionError(const TExpToken& ExpToken, std::string_view ExpectedExpression) {
  GeneralError(ExpToken.FLine, ExpToken.FColumn,
               "Expected " + std::string(ExpectedExpression) + " but instead found " + ExpToken.FTokenLiteral);
}

void TExpressionVerifier::ExpectedTokenTypesError(const TExpToken& ExpToken,
                                                  std::initializer_list<TExpTokenType> ExpectedTokenTypes) {
  GeneralError(ExpToken.FLine, ExpToken.FColumn,
               "Expected " + TokenTypesText(ExpectedTokenTypes) + " but instead found " + ExpToken.FTokenLiteral);
}

void TExpressionVerifier::GeneralError(std::int32_t Line, std::int32_t Column, std::string_view ErrorMessage) {
  ::rovida::ErrorContext context;
  context.database = FErrorDBName;
  context.table = FErrorTableName;
  context.message = std::string(ErrorMessage) + " in " + FErrorContext;
  if (context.message.size() > kMaxMessageLength) context.message.resize(kMaxMessageLength);
  context.line = Line;
  context.column = Column;
  RaiseError(FErrorCode, context);
}

void TExpressionVerifier::GeneralError(const TExpToken& ExpToken, std::string_view ErrorMessage) {
  const TExpToken& at = LastPositionedToken(ExpToken);
  GeneralError(at.FLine, at.FColumn, ErrorMessage);
}

}  // namespace rovida
