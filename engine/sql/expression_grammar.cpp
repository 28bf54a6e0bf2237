// The precedence ladder of the expression grammar, comparisons and
// predicates, constants and column references.
#include <algorithm>
#include <cstring>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/text/engine_text.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/text/os_collation.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/expression_parser.h"

namespace rovida {

namespace {

// Deeper nesting of parentheses and arguments is refused rather than
// allowed to exhaust the stack.
constexpr std::int32_t kMaxNesting = 256;

// Counted in bytes. Longer field names and qualifiers are cut to this length without an error.
constexpr std::size_t kMaxNameLength = 255;

// Takes the node over and hands it back, so a call can stand inside an expression.
TExpTokenPtr MakeOperator(TExpTokenPtr Node, TExpTokenType Type, TExpOperator Operator) {
  Node->FTokenType = Type;
  Node->FTokenOperator = Operator;
  return Node;
}

// The node comes from the caller, as the OR, AND and arithmetic levels create it while the
// operator is still the current token, before the right operand is read.
TExpTokenPtr MakeBinary(TExpTokenPtr Node, TExpOperator Operator, TExpTokenPtr Left, TExpTokenPtr Right) {
  Node = MakeOperator(std::move(Node), etBINARY, Operator);
  Node->SetLeftExpToken(std::move(Left));
  Node->SetRightExpToken(std::move(Right));
  return Node;
}

// Names lose leading and trailing blanks and control characters.
std::string TrimName(std::string_view Name) {
  // The cast matters: where char is signed, bytes from 128 up would be negative, count as blanks
  // and be trimmed off names with accented letters.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!Name.empty() && blank(Name.front())) Name.remove_prefix(1);
  while (!Name.empty() && blank(Name.back())) Name.remove_suffix(1);
  return std::string(Name.substr(0, kMaxNameLength));
}

// A qualifier may name the table's file: its file part without the data
// file extension.
std::string QualifierAlias(std::string_view Qualifier) {
  // With .dat as the data extension, data/orders.dat gives orders, and a qualifier without path or
  // extension comes back as it is.
  const std::size_t cut = Qualifier.find_last_of("\\/:");
  if (cut != std::string_view::npos) Qualifier.remove_prefix(cut + 1);
  const std::string& extension = GetDataEngine().DataExtension();
  // The size test has to come first: for a qualifier shorter than the extension the unsigned
  // subtraction would wrap, and substr would throw.
  if (!extension.empty() && Qualifier.size() >= extension.size() &&
      CompareShortText(Qualifier.substr(Qualifier.size() - extension.size()), extension) == 0)
    Qualifier.remove_suffix(extension.size());
  return std::string(Qualifier.substr(0, kMaxNameLength));
}

}  // namespace

// Entry to the full ladder, from OR down to a primary. Each level has a Continue function that
// takes an operand already read and adds the operators of that level, which lets the short path
// and the regular descent share the same code.
TExpTokenPtr TExpressionParser::ParseExpression1(TParseOptions ParseOptions) {
  // Levels 2 to 7 read nothing before their first operand but a NOT or a
  // sign: without one, the descent ends at the primary, and when no
  // operator follows it, the climb back leaves the primary as it is.
  if (CheckToken('+') || CheckToken('-') || CheckTokenSymbol("NOT"))
    return ContinueOr(ParseExpression2(ParseOptions), ParseOptions);
  TExpTokenPtr primary = ParseExpression8(ParseOptions);
  // OperatorFollows has to say yes for every operator the calls below handle, or that operator
  // would be left unread.
  if (!OperatorFollows()) return primary;
  // The order of these calls is the precedence, tightest first. In a + b * c = 7 the product step
  // finds nothing after a, the sum step reads b * c as its right side, and the comparison step
  // then takes the whole sum as its left side.
  primary = ContinueProduct(std::move(primary), ParseOptions);
  primary = ContinueSum(std::move(primary), ParseOptions);
  primary = ContinueComparison(std::move(primary), ParseOptions);
  primary = ContinueAnd(std::move(primary), ParseOptions);
  return ContinueOr(std::move(primary), ParseOptions);
}

// The loop groups to the left: a OR b OR c becomes (a OR b) OR c.
TExpTokenPtr TExpressionParser::ContinueOr(TExpTokenPtr Left, TParseOptions ParseOptions) {
  TExpTokenPtr result = std::move(Left);
  while (CheckTokenSymbol("OR")) {
    // The left side was read with the caller's options and may be a lone "*", which no operator
    // accepts. The right side needs no such check, since it is read without pmAllowAllFields.
    ErrorIfAllFields(result.get());
    MarkSaveToken();
    TExpTokenPtr node = GetNewExpToken();
    NextToken();
    node = MakeBinary(std::move(node), eoOR, std::move(result), ParseExpression2(ParseOptions.Without(pmAllowAllFields)));
    node->FDataType = kDataTypeBoolean;
    result = std::move(node);
  }
  return result;
}

TExpTokenPtr TExpressionParser::ParseExpression2(TParseOptions ParseOptions) {
  return ContinueAnd(ParseExpression3(ParseOptions), ParseOptions);
}

// Works as ContinueOr does, but reads its right side one level lower, so a OR b AND c groups as a
// OR (b AND c).
TExpTokenPtr TExpressionParser::ContinueAnd(TExpTokenPtr Left, TParseOptions ParseOptions) {
  TExpTokenPtr result = std::move(Left);
  while (CheckTokenSymbol("AND")) {
    ErrorIfAllFields(result.get());
    MarkSaveToken();
    TExpTokenPtr node = GetNewExpToken();
    NextToken();
    node = MakeBinary(std::move(node), eoAND, std::move(result), ParseExpression3(ParseOptions.Without(pmAllowAllFields)));
    node->FDataType = kDataTypeBoolean;
    result = std::move(node);
  }
  return result;
}

// NOT covers a whole comparison but stops before AND: NOT a = 1 AND b is read as (NOT (a = 1)) AND
// b.
TExpTokenPtr TExpressionParser::ParseExpression3(TParseOptions ParseOptions) {
  if (!CheckTokenSymbol("NOT")) return ParseExpression4(ParseOptions);
  MarkSaveToken();
  TExpTokenPtr node = MakeOperator(GetNewExpToken(), etUNARY, eoNOT);
  NextToken();
  node->SetLeftExpToken(ParseExpression4(ParseOptions.Without(pmAllowAllFields)));
  node->FDataType = kDataTypeBoolean;
  return node;
}

TExpTokenPtr TExpressionParser::ParseExpression4(TParseOptions ParseOptions) {
  return ContinueComparison(ParseExpression5(ParseOptions), ParseOptions);
}

// There is no loop here, so one level takes one comparison or predicate. Comparing the result
// again needs parentheses, as in (a < b) = c.
TExpTokenPtr TExpressionParser::ContinueComparison(TExpTokenPtr Left, TParseOptions ParseOptions) {
  if (CheckToken('=') || CheckToken('<') || CheckToken('>')) return ParseComparison(std::move(Left), ParseOptions);
  if (CheckTokenSymbol("LIKE") || CheckTokenSymbol("BETWEEN") || CheckTokenSymbol("IN"))
    return ParsePredicate(std::move(Left), ParseOptions, false);
  // A NOT after an operand can only begin NOT LIKE, NOT BETWEEN or NOT IN; the leading NOT belongs
  // to ParseExpression3.
  if (CheckTokenSymbol("NOT")) return ParsePredicate(std::move(Left), ParseOptions, true);
  if (CheckTokenSymbol("IS")) return ParseIsNull(std::move(Left), ParseOptions);
  return Left;
}

TExpTokenPtr TExpressionParser::ParseComparison(TExpTokenPtr Left, TParseOptions ParseOptions) {
  ErrorIfAllFields(Left.get());
  MarkSaveToken();
  TExpTokenPtr node = GetNewExpToken();
  // Two-character operators arrive as two tokens, so the first character is kept while the next
  // token is examined.
  const char first = Token();
  NextToken();
  TExpOperator op = eoEQ;
  if (first == '<') {
    op = eoLT;
    if (CheckToken('>')) op = eoNE;
    if (CheckToken('=')) op = eoLE;
  } else if (first == '>') {
    op = eoGT;
    // Both <> and >< mean not equal.
    if (CheckToken('<')) op = eoNE;
    if (CheckToken('=')) op = eoGE;
  }
  // Only these three operators have a second character, which is still the current token. It is
  // added to the node's literal and passed over; for the others the right operand is already
  // current.
  if (op == eoNE || op == eoLE || op == eoGE) {
    node->FTokenLiteral = SaveTokenLiteralString();
    NextToken();
  }
  node = MakeBinary(std::move(node), op, std::move(Left), ParseExpression5(ParseOptions.Without(pmAllowAllFields)));
  node->FDataType = kDataTypeBoolean;
  return node;
}

// Builds an etEXTBINARY node with Left as argument 0. LIKE adds the pattern and perhaps an escape
// character, BETWEEN the two bounds, IN its items or a sub-select. Negation is part of the
// operator, not a NOT node around it.
TExpTokenPtr TExpressionParser::ParsePredicate(TExpTokenPtr Left, TParseOptions ParseOptions, bool Negated) {
  ErrorIfAllFields(Left.get());
  const TParseOptions operand_options = ParseOptions.Without(pmAllowAllFields);
  MarkSaveToken();
  if (Negated) {
    NextToken();
    if (!CheckTokenSymbol("LIKE") && !CheckTokenSymbol("BETWEEN") && !CheckTokenSymbol("IN"))
      ExpectedExpressionError("expression", false);
  }
  if (!ParseOptions.Contains(pmAllowExtPredicates)) InvalidExpressionError(Negated);
  TExpTokenPtr node = GetNewExpToken();
  node->FTokenType = etEXTBINARY;
  node->FDataType = kDataTypeBoolean;
  node->AddArgument(std::move(Left));
  if (CheckTokenSymbol("LIKE")) {
    node->FTokenOperator = Negated ? eoNOTLIKE : eoLIKE;
    NextToken();
    node->AddArgument(ParseExpression5(operand_options));
    if (CheckTokenSymbol("ESCAPE")) {
      NextToken();
      node->AddArgument(ParseExpression8(operand_options));
    }
  } else if (CheckTokenSymbol("BETWEEN")) {
    node->FTokenOperator = Negated ? eoNOTBETWEEN : eoBETWEEN;
    NextToken();
    // The bounds are read below the AND level, so the first AND is left for this function. In x
    // BETWEEN 1 AND 2 AND y = 3 the bounds are 1 and 2, and the second AND goes to ContinueAnd.
    node->AddArgument(ParseExpression5(operand_options));
    if (!CheckTokenSymbol("AND")) ExpectedExpressionError("AND", false);
    NextToken();
    node->AddArgument(ParseExpression5(operand_options));
  } else {
    node->FTokenOperator = Negated ? eoNOTIN : eoIN;
    NextToken();
    ParseInList(*node, operand_options);
  }
  return node;
}

// Expects the caller to have set eoIN or eoNOTIN and the left operand already. An empty list is an
// error, because the first item is read without a check for the closing parenthesis.
void TExpressionParser::ParseInList(TExpToken& Node, TParseOptions ParseOptions) {
  ErrorIfNotSkipToken('(');
  if (CheckTokenSymbol("SELECT")) {
    // A sub-select needs both the option and an owner, as the owner is what parses it.
    if (!ParseOptions.Contains(pmAllowSubSelects) || FOwner == nullptr) InvalidExpressionError(false);
    Node.FTokenOperator = Node.FTokenOperator == eoNOTIN ? eoNOTSUBIN : eoSUBIN;
    MarkSaveToken();
    TExpTokenPtr holder = GetNewExpToken();
    holder->FTokenType = etFIELD;
    // The reference is taken before the node moves into the tree, which owns it from then on, and
    // it stays valid while ParseSubSelect fills the node in.
    TExpToken& holder_ref = *holder;
    Node.AddArgument(std::move(holder));
    FOwner->ParseSubSelect(*this, holder_ref);
  } else {
    Node.AddArgument(ParseExpression5(ParseOptions));
    while (SkipToken(',')) Node.AddArgument(ParseExpression5(ParseOptions));
  }
  ErrorIfNotSkipToken(')');
}

// IS NULL becomes an equality with a NULL constant on the right and IS NOT NULL an inequality. The
// tree for x IS NULL thus has the same shape as the one for x = NULL.
TExpTokenPtr TExpressionParser::ParseIsNull(TExpTokenPtr Left, TParseOptions ParseOptions) {
  ErrorIfAllFields(Left.get());
  MarkSaveToken();
  NextToken();
  TExpOperator op = eoEQ;
  if (CheckTokenSymbol("NOT")) {
    op = eoNE;
    NextToken();
    if (!CheckTokenSymbol("NULL")) ExpectedExpressionError("NULL", false);
  } else if (!CheckTokenSymbol("NULL")) {
    ExpectedExpressionError("NULL or NOT", false);
  }
  if (!ParseOptions.Contains(pmAllowExtPredicates)) InvalidExpressionError(true);
  TExpTokenPtr node = GetNewExpToken();
  // Built while NULL is still the current token, so that line and column point at that word.
  auto null_constant = std::make_unique<TExpToken>();
  null_constant->FTokenType = etCONST;
  null_constant->FIsNull = true;
  null_constant->FLine = CurLine();
  null_constant->FColumn = CurColumn();
  null_constant->FSourceObject = FObjectContext;
  NextToken();
  node = MakeBinary(std::move(node), op, std::move(Left), std::move(null_constant));
  node->FDataType = kDataTypeBoolean;
  return node;
}

TExpTokenPtr TExpressionParser::ParseExpression5(TParseOptions ParseOptions) {
  return ContinueSum(ParseExpression6(ParseOptions), ParseOptions);
}

// Handles +, - and the concatenation ||, grouping to the left: a - b - c is (a - b) - c.
TExpTokenPtr TExpressionParser::ContinueSum(TExpTokenPtr Left, TParseOptions ParseOptions) {
  TExpTokenPtr result = std::move(Left);
  while (CheckToken('+') || CheckToken('-') || CheckToken('|')) {
    ErrorIfAllFields(result.get());
    MarkSaveToken();
    TExpTokenPtr node = GetNewExpToken();
    const TExpOperator op = CheckToken('-') ? eoSUB : eoADD;
    // Concatenation is two "|" tokens and shares eoADD with the plus sign; a single "|" is an
    // error. The literal is renewed on the second one.
    if (CheckToken('|')) {
      NextToken();
      ErrorIfNotToken('|');
      node->FTokenLiteral = SaveTokenLiteralString();
    }
    NextToken();
    // Has to be read before result is moved into the new node. It is only the left operand's type:
    // 1 + 2.5 leaves here as Integer.
    const std::uint8_t provisional_type = result->FDataType;
    node = MakeBinary(std::move(node), op, std::move(result), ParseExpression6(ParseOptions.Without(pmAllowAllFields)));
    node->FDataType = provisional_type;
    result = std::move(node);
  }
  return result;
}

TExpTokenPtr TExpressionParser::ParseExpression6(TParseOptions ParseOptions) {
  return ContinueProduct(ParseExpression7(ParseOptions), ParseOptions);
}

TExpTokenPtr TExpressionParser::ContinueProduct(TExpTokenPtr Left, TParseOptions ParseOptions) {
  TExpTokenPtr result = std::move(Left);
  while (CheckToken('*') || CheckToken('/') || CheckTokenSymbol("MOD")) {
    ErrorIfAllFields(result.get());
    MarkSaveToken();
    TExpTokenPtr node = GetNewExpToken();
    // The word MOD between two operands gives the same operator as the function MOD(a, b), but in
    // an etBINARY node instead of an etFUNC one.
    const TExpOperator op = CheckToken('*') ? eoMUL : CheckToken('/') ? eoDIV : eoMOD;
    NextToken();
    const std::uint8_t provisional_type = result->FDataType;
    node = MakeBinary(std::move(node), op, std::move(result), ParseExpression7(ParseOptions.Without(pmAllowAllFields)));
    node->FDataType = provisional_type;
    result = std::move(node);
  }
  return result;
}

// A sign binds tighter than multiplication: -a * b is (-a) * b. The operand is a primary, so only
// one sign is read here.
TExpTokenPtr TExpressionParser::ParseExpression7(TParseOptions ParseOptions) {
  if (!CheckToken('+') && !CheckToken('-')) return ParseExpression8(ParseOptions);
  const char sign = Token();
  MarkSaveToken();
  TExpTokenPtr node = MakeOperator(GetNewExpToken(), etUNARY, sign == '-' ? eoMINUS : eoPLUS);
  NextToken();
  TExpTokenPtr operand = ParseExpression8(ParseOptions.Without(pmAllowAllFields));
  // The operand's literal and type are copied before the operand is moved: for an operand written
  // 5 the node's literal is -5.
  node->FTokenLiteral = std::string(1, sign) + operand->FTokenLiteral;
  node->FDataType = operand->FDataType;
  node->SetLeftExpToken(std::move(operand));
  return node;
}

TExpTokenPtr TExpressionParser::ParseExpression8(TParseOptions ParseOptions) {
  // Every nested expression passes through here.
  if (FNesting >= kMaxNesting) InvalidExpressionError(false);
  ++FNesting;
  // Lowers the count on every way out, including an error thrown from deep inside; otherwise each
  // failed expression would use up part of the limit for good.
  struct TNestingExit {
    std::int32_t& Nesting;
    ~TNestingExit() { --Nesting; }
  } nesting_exit{FNesting};
  switch (Token()) {
    case kTokenEnd:
      // There is no break after this call, so the code depends on ExpectedExpressionError not
      // returning.
      ExpectedExpressionError("expression", false);
    case '(': {
      NextToken();
      // Parentheses leave no node of their own, as the shape of the tree already carries the
      // grouping. They also end the permission for "*", so (*) is refused.
      TExpTokenPtr inner = ParseExpression1(ParseOptions.Without(pmAllowAllFields));
      ErrorIfNotSkipToken(')');
      return inner;
    }
    case '*': {
      if (!ParseOptions.Contains(pmAllowAllFields)) InvalidExpressionError(false);
      MarkSaveToken();
      TExpTokenPtr node = GetNewExpToken();
      node->FTokenType = etFIELD;
      node->FFieldName.assign(1, '*');
      NextToken();
      return node;
    }
    case '?': {
      if (!ParseOptions.Contains(pmAllowParameters)) InvalidExpressionError(false);
      MarkSaveToken();
      TExpTokenPtr node = GetNewExpToken();
      // A parameter starts as a NULL constant without a type. The owner, if there is one, is told
      // of the node so that it can be given a value later.
      node->FTokenType = etCONST;
      node->FIsNull = true;
      if (FOwner != nullptr) FOwner->AddConstantParameter(*node);
      NextToken();
      return node;
    }
    case kTokenInteger:
    case kTokenReal:
      return ParseNumber();
    case kTokenString:
      return ParseStringLiteral();
    case kTokenCharCode:
      return ParseCharCode();
    case kTokenBracketName:
    case kTokenQuotedName:
      // A name in brackets or quotes is always a column, even if it spells a function or a word
      // such as TRUE.
      return ParseColumn(ParseOptions, TokenAsString());
    case kTokenSymbol:
      return ParseIdentifier(ParseOptions);
    default:
      ExpectedExpressionError("expression", false);
  }
}

// Picks the smallest type that holds the number: 2147483647 is an Integer, 2147483648 a LargeInt.
// Digits that do not fit 64 bits fail as an integer and are tried as a Float, which may lose
// precision.
TExpTokenPtr TExpressionParser::ParseNumber() {
  MarkSaveToken();
  TExpTokenPtr node = GetNewExpToken();
  node->FTokenType = etCONST;
  const std::string text = TokenLiteralString();
  std::int64_t integer = 0;
  double real = 0;
  if (Token() == kTokenInteger && TryParseInteger(text, integer) && integer >= INT32_MIN && integer <= INT32_MAX) {
    node->FDataType = kDataTypeInteger;
    node->SetDataSize(4);
    PutLittleEndian<std::int32_t>(node->Value(), static_cast<std::int32_t>(integer));
  } else if (Token() == kTokenInteger && TryParseInteger(text, integer)) {
    node->FDataType = kDataTypeLargeInt;
    node->SetDataSize(8);
    PutLittleEndian<std::int64_t>(node->Value(), integer);
  } else if (TryParseFloat(text, real)) {
    node->FDataType = kDataTypeFloat;
    node->SetDataSize(8);
    PutLittleEndianDouble(node->Value(), real);
  } else {
    ExpectedExpressionError("numeric expression", false);
  }
  NextToken();
  return node;
}

TExpTokenPtr TExpressionParser::ParseStringLiteral() {
  MarkSaveToken();
  TExpTokenPtr node = GetNewExpToken();
  node->FTokenType = etCONST;
  node->FDataType = kDataTypeString;
  const std::string value = TokenAsString();
  // One byte more than the text, for the closing zero written below.
  node->SetDataSize(static_cast<std::int32_t>(value.size()) + 1);
  if (!value.empty()) std::memcpy(node->Value(), value.data(), value.size());
  node->Value()[value.size()] = 0;
  // An empty literal counts as NULL, though it keeps the String type and a size of 1.
  node->FIsNull = value.empty();
  NextToken();
  return node;
}

TExpTokenPtr TExpressionParser::ParseCharCode() {
  MarkSaveToken();
  // Drops the token's first character, leaving the digits. Digits 65 give the one-character string
  // A, and a code above 255 is refused.
  const std::string digits = TokenLiteralString().substr(1);
  std::int64_t code = 0;
  if (digits.empty() || !TryParseInteger(digits, code) || code < 0 || code > 255)
    ExpectedExpressionError("character constant", false);
  TExpTokenPtr node = GetNewExpToken();
  node->FTokenType = etCONST;
  node->FDataType = kDataTypeString;
  node->SetDataSize(3);
  node->Value()[0] = static_cast<std::uint8_t>(code);
  node->Value()[1] = 0;
  node->Value()[2] = 0;
  NextToken();
  return node;
}

// Name is the text of the current token. It is taken as the field name first and turns into the
// qualifier if a dot follows: orders.total ends with the alias orders and the field total. One dot
// is the limit, so a third part stays unread.
TExpTokenPtr TExpressionParser::ParseColumn(TParseOptions ParseOptions, const std::string& Name) {
  MarkSaveToken();
  TExpTokenPtr node = GetNewExpToken();
  node->FTokenType = etFIELD;
  node->FFieldName = TrimName(Name);
  NextToken();
  if (!CheckToken('.')) return node;
  if (!ParseOptions.Contains(pmAllowTableQualifier)) InvalidExpressionError(false);
  NextToken();
  // orders.* needs pmAllowAllFields as well as the table qualifier option, and gives a field named
  // "*" with an alias.
  if (CheckToken('*')) {
    if (!ParseOptions.Contains(pmAllowAllFields)) InvalidExpressionError(false);
  } else if (!TokenIsSymbol()) {
    ExpectedExpressionError("identifier", false);
  }
  node->FTokenLiteral = SaveTokenLiteralString();
  node->FSourceAlias = QualifierAlias(Name);
  node->FFieldName = TrimName(TokenAsString());
  NextToken();
  return node;
}

// The order decides who wins when names clash: built-in functions first, then TRUE, FALSE and
// NULL, then custom functions, and columns last.
TExpTokenPtr TExpressionParser::ParseIdentifier(TParseOptions ParseOptions) {
  const std::string name = TokenAsString();
  // Most identifiers are columns: a plain name is told from the aggregates,
  // functions and literal words by its letters, without the collation, and
  // is told to be plain once for all of them.
  const bool plain = IsPlainName(name);
  if (plain && !MayBeBuiltInWord(name)) {
    // A name with no bit in the word table can still be a custom function, so this look-up must
    // come before the column.
    if (const TFunctionDefinition* definition = GetDataEngine().GetFunctionDefinitionByName(name))
      return ParseCustomFunction(*definition, ParseOptions);
    return ParseColumn(ParseOptions, name);
  }
  // Raised here, before any argument is read, so an aggregate is refused as soon as its name
  // appears.
  if (AggregateNameToOperator(name, plain) != eoNOTDEFINED && !ParseOptions.Contains(pmAllowAggregates))
    InvalidExpressionError(false);
  if (TExpTokenPtr function = ParseFunction(ParseOptions, name, plain)) return function;
  auto is_word = [&](std::string_view Word) { return plain ? SamePlainName(name, Word) : CheckTokenSymbol(Word); };
  if (is_word("TRUE") || is_word("FALSE")) {
    MarkSaveToken();
    TExpTokenPtr node = GetNewExpToken();
    node->FTokenType = etCONST;
    node->FDataType = kDataTypeBoolean;
    node->SetDataSize(2);
    // Stored as a 16-bit 1 or 0. The word has to be tested before NextToken, as for a name that is
    // not plain is_word looks at the current token.
    PutLittleEndian<std::uint16_t>(node->Value(), is_word("TRUE") ? 1 : 0);
    NextToken();
    return node;
  }
  if (is_word("NULL")) {
    MarkSaveToken();
    TExpTokenPtr node = GetNewExpToken();
    node->FTokenType = etCONST;
    node->FIsNull = true;
    NextToken();
    return node;
  }
  // The name alone decides, without a look for a parenthesis. A column named like a custom
  // function must be bracketed or quoted.
  if (const TFunctionDefinition* definition = GetDataEngine().GetFunctionDefinitionByName(name))
    return ParseCustomFunction(*definition, ParseOptions);
  return ParseColumn(ParseOptions, name);
}

// Accepts null and does nothing then. It also catches a qualified orders.*, whose field name is
// "*" too.
void TExpressionParser::ErrorIfAllFields(const TExpToken* Node) const {
  if (Node != nullptr && Node->FTokenType == etFIELD && Node->FFieldName == "*") InvalidExpressionError(true);
}

}  // namespace rovida
