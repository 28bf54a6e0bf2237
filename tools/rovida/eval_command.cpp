// rovida eval EXPR: parses, verifies and evaluates a constant expression
// and prints "VALUE<tab>TYPE" (\N for NULL). Engine errors reach main,
// which prints them and answers 1.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/base/error_codes.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/sql/expression_evaluator.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/expression_verifier.h"
#include "tools/rovida/commands.h"
#include "tools/rovida/row_text.h"

namespace rovida_tool {

namespace {

// A constant expression has no columns: every name is unknown.
bool ResolveNoField(void*, rovida::TExpToken*) { return false; }

// The verifier's name of a type ("Integer", "Currency", "Timestamp", ...).
// A bare NULL has no type; the verifier's messages call it "NULL".
std::string TypeName(std::uint8_t DataType, std::uint8_t SubType) {
  if (DataType == 0) return "NULL";
  constexpr std::string_view kPrefix = "NULL, ";
  constexpr std::string_view kSuffix = " expression";
  for (const std::uint8_t sub : {SubType, std::uint8_t{0}}) {
    const std::string text = rovida::TExpressionVerifier::DataTypesText(rovida::TTypeSet({DataType}, {sub}));
    if (text.starts_with(kPrefix) && text.ends_with(kSuffix))
      return text.substr(kPrefix.size(), text.size() - kPrefix.size() - kSuffix.size());
  }
  return "Unknown";
}

std::string ValueOf(const rovida::TExpToken& Node) {
  if (Node.FIsNull) return std::string(kNullText);
  if (Node.FDataType == rovida::kDataTypeBlob) return EscapeField(rovida::NodeText(Node));
  const auto text = ValueText(Node.FDataType, rovida::NodeValue(Node), static_cast<std::size_t>(Node.DataSize()));
  return text ? *text : std::string("?");
}

}  // namespace

int RunEval(TCommandArgs args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: rovida eval EXPRESSION\n");
    return 2;
  }
  rovida::TExpressionParser parser;
  parser.SetErrorCode(rovida::ROVIDA_SQLPARSE);
  parser.SetErrorContext("expression");
  parser.SetExpression(args[0], 1, 1);
  parser.NextToken();
  rovida::TExpTokenPtr tree = parser.ParseExpression1(rovida::TParseOptions{rovida::pmAllowExtPredicates});
  if (!parser.CheckToken(rovida::kTokenEnd)) parser.InvalidExpressionError(false);

  rovida::TExpressionVerifier verifier;
  verifier.SetErrorCode(rovida::ROVIDA_SQLPARSE);
  verifier.SetErrorContext("expression");
  verifier.SetFieldCallback(nullptr, &ResolveNoField);
  verifier.VerifyExpression(*tree, false, true);

  rovida::EvaluateExpression(*tree, nullptr, nullptr, nullptr, 0);
  const std::string line = ValueOf(*tree) + "\t" + TypeName(tree->FDataType, tree->FSubType) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  return 0;
}

}  // namespace rovida_tool
