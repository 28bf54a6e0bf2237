// The lexical layer of TExpressionParser: tokens, blanks and comments,
// positions, marks and the error routines.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/text/char_classes.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/text/os_collation.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/name_match.h"

namespace rovida {

namespace {

constexpr std::size_t kMaxMessageLength = 255;

bool IsLineBreak(char c) noexcept { return c == '\r' || c == '\n'; }

bool IsTokenChar(char c) noexcept { return IsIdentChar(c) || IsNamePrefixChar(c); }

// Doubled quote characters collapse into one.
std::string CollapseDoubled(std::string_view Text, bool ApostrophesOnly) {
  std::string result;
  result.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    const bool quote = c == '\'' || (!ApostrophesOnly && c == '"');
    if (quote && i + 1 < Text.size() && Text[i + 1] == c) ++i;
    result += c;
  }
  return result;
}

}  // namespace

void TExpressionParser::SetExpression(std::string_view ExpressionBuffer, std::int32_t LineOffset,
                                      std::int32_t ColumnOffset) {
  ClearExpression();
  FExpression.assign(ExpressionBuffer.substr(0, std::min(ExpressionBuffer.find('\0'), ExpressionBuffer.size())));
  FSize = static_cast<std::int32_t>(FExpression.size()) + 1;
  FPtr = FTokenPtr = FStringPtr = FLinePtr = 0;
  FSaveTokenPtr = FStatementPtr = FExpressionPtr = FLastPtr = FSaveLinePtr = -1;
  FToken = kTokenEnd;
  FCurLine = FCurSaveTokenLine = LineOffset;
  FColumnOffset = FSaveColumnOffset = ColumnOffset;
  FNesting = 0;
}

void TExpressionParser::ClearExpression() noexcept {
  if (FSize == 0) return;
  FExpression.clear();
  FPtr = FTokenPtr = FStringPtr = FStatementPtr = FExpressionPtr = FLastPtr = FLinePtr = -1;
  FToken = kTokenEnd;
  FSize = 0;
  FCurLine = 0;
}

char TExpressionParser::CharAt(std::int32_t Pos) const noexcept {
  if (Pos < 0 || Pos >= static_cast<std::int32_t>(FExpression.size())) return '\0';
  return FExpression[static_cast<std::size_t>(Pos)];
}

void TExpressionParser::NextChar() noexcept {
  const char c = CharAt(FPtr);
  if (c == '\0') return;
  ++FPtr;
  if (!IsLineBreak(c)) return;
  if (c == '\r' && CharAt(FPtr) == '\n') ++FPtr;
  ++FCurLine;
  FColumnOffset = 1;
  FLinePtr = FPtr;
}

void TExpressionParser::SkipBlanks() noexcept {
  while (true) {
    const auto c = static_cast<unsigned char>(CharAt(FPtr));
    if (c < 1 || c > 32) return;
    NextChar();
  }
}

void TExpressionParser::SkipComments() {
  while (true) {
    SkipBlanks();
    if (CharAt(FPtr) == '-' && CharAt(FPtr + 1) == '-') {
      while (CharAt(FPtr) != '\0' && !IsLineBreak(CharAt(FPtr))) ++FPtr;
    } else if (CharAt(FPtr) == '/' && CharAt(FPtr + 1) == '*') {
      FPtr += 2;
      while (!(CharAt(FPtr) == '*' && CharAt(FPtr + 1) == '/')) {
        if (CharAt(FPtr) == '\0') {
          // The comment runs to the end: report it there.
          FTokenPtr = FPtr;
          FToken = kTokenEnd;
          ExpectedTokenError('/');
        }
        NextChar();
      }
      FPtr += 2;
    } else {
      return;
    }
  }
}

void TExpressionParser::ReadQuoted(char Delimiter, char Kind, char Closing) {
  const bool doubles = Kind != kTokenBracketName;
  ++FPtr;
  while (true) {
    const char c = CharAt(FPtr);
    if (c == '\0' || IsLineBreak(c)) {
      FToken = Kind;
      FStringPtr = FPtr;
      ExpectedTokenError(Closing);
    }
    ++FPtr;
    if (c != Delimiter) continue;
    if (doubles && CharAt(FPtr) == Delimiter) {
      ++FPtr;
      continue;
    }
    break;
  }
  FStringPtr = FPtr;
  FToken = Kind;
}

void TExpressionParser::ReadNumber() {
  // Digits, then a fraction or exponent makes it a real number; a sign is
  // part of it only straight after an exponent letter.
  FToken = kTokenInteger;
  bool seen_dot = CharAt(FPtr) == '.';
  if (seen_dot) {
    FToken = kTokenReal;
    ++FPtr;
  }
  while (true) {
    const char c = CharAt(FPtr);
    const char previous = CharAt(FPtr - 1);
    if (IsNumeralChar(c)) {
      ++FPtr;
    } else if (c == 'E' || c == 'e') {
      FToken = kTokenReal;
      ++FPtr;
    } else if ((c == '+' || c == '-') && FToken == kTokenReal && (previous == 'E' || previous == 'e')) {
      ++FPtr;
    } else if (c == '.' && !(seen_dot && FExpression[static_cast<std::size_t>(FTokenPtr)] == '.')) {
      // A number that began with "." ends at the next "."; one that began
      // with a digit takes every "." (1.2.3 is one, invalid, number).
      seen_dot = true;
      FToken = kTokenReal;
      ++FPtr;
    } else {
      return;
    }
  }
}

char TExpressionParser::NextToken() {
  FLastPtr = FPtr;
  SkipComments();
  FTokenPtr = FPtr;
  const char c = CharAt(FPtr);
  if (IsIdentStartChar(c)) {
    while (IsTokenChar(CharAt(FPtr))) ++FPtr;
    FToken = kTokenSymbol;
  } else if (c == '#') {
    ++FPtr;
    while (IsNumeralChar(CharAt(FPtr))) ++FPtr;
    FToken = kTokenCharCode;
  } else if (c == '\'') {
    ReadQuoted('\'', kTokenString, '\'');
  } else if (c == '"') {
    ReadQuoted('"', kTokenQuotedName, '"');
  } else if (c == '[') {
    ReadQuoted(']', kTokenBracketName, ']');
  } else if (IsNumeralChar(c) || (c == '.' && IsNumeralChar(CharAt(FPtr + 1)))) {
    ReadNumber();
  } else if (c == '\0') {
    FToken = kTokenEnd;
  } else {
    ++FPtr;
    FToken = c;
  }
  return FToken;
}

std::string TExpressionParser::TokenLiteralString() const {
  if (FTokenPtr < 0 || FPtr < FTokenPtr) return {};
  return FExpression.substr(static_cast<std::size_t>(FTokenPtr), static_cast<std::size_t>(FPtr - FTokenPtr));
}

std::string TExpressionParser::SaveTokenLiteralString() const {
  if (FSaveTokenPtr < 0 || FPtr < FSaveTokenPtr) return {};
  return FExpression.substr(static_cast<std::size_t>(FSaveTokenPtr), static_cast<std::size_t>(FPtr - FSaveTokenPtr));
}

std::string TExpressionParser::TokenAsString() const {
  if (const auto symbol = SymbolText()) return std::string(*symbol);
  const std::string literal = TokenLiteralString();
  std::string_view text = literal;
  const bool delimited = FToken == kTokenBracketName || FToken == kTokenString || FToken == kTokenQuotedName;
  if (delimited && text.size() >= 2) text = text.substr(1, text.size() - 2);
  return CollapseDoubled(text, FToken == kTokenString);
}

bool TExpressionParser::TokenIsSymbol() const noexcept {
  return FToken == kTokenSymbol || FToken == kTokenBracketName || FToken == kTokenQuotedName;
}

std::optional<std::string_view> TExpressionParser::SymbolText() const noexcept {
  // A symbol holds no quotes: its text is the literal itself.
  if (FToken != kTokenSymbol || FTokenPtr < 0 || FPtr < FTokenPtr) return std::nullopt;
  return std::string_view(FExpression).substr(static_cast<std::size_t>(FTokenPtr),
                                              static_cast<std::size_t>(FPtr - FTokenPtr));
}

bool TExpressionParser::CheckTokenSymbol(std::string_view Value) const {
  const auto symbol = SymbolText();
  return symbol && SameName(*symbol, Value);
}

bool TExpressionParser::OperatorFollows() const {
  switch (FToken) {
    case '*':
    case '/':
    case '+':
    case '-':
    case '|':
    case '=':
    case '<':
    case '>':
      return true;
    case kTokenSymbol:
      break;
    default:
      return false;
  }
  if (FTokenPtr < 0 || FPtr < FTokenPtr) return false;
  static constexpr std::array<std::string_view, 8> kWords = {"OR", "AND", "NOT", "IS", "IN", "LIKE", "BETWEEN", "MOD"};
  const std::string_view text =
      std::string_view(FExpression).substr(static_cast<std::size_t>(FTokenPtr), static_cast<std::size_t>(FPtr - FTokenPtr));
  // A plain word (most column names, FROM, WHERE) is one of these only with
  // their length and letters; it is told apart without the collation.
  if (IsPlainName(text)) {
    if (text.size() < 2 || text.size() > 7) return false;
    return std::any_of(kWords.begin(), kWords.end(), [&](std::string_view Word) { return SamePlainName(text, Word); });
  }
  return std::any_of(kWords.begin(), kWords.end(), [&](std::string_view Word) { return SameName(text, Word); });
}

bool TExpressionParser::CheckTokenString(std::string_view Value) const {
  return FToken == kTokenString && SameName(TokenAsString(), Value);
}

bool TExpressionParser::SkipToken(char Value) {
  if (!CheckToken(Value)) return false;
  NextToken();
  return true;
}

void TExpressionParser::ErrorIfNotToken(char Value) const {
  if (!CheckToken(Value)) ExpectedTokenError(Value);
}

void TExpressionParser::ErrorIfNotSkipToken(char Value) {
  ErrorIfNotToken(Value);
  NextToken();
}

void TExpressionParser::ErrorIfNotSymbol(std::string_view Value) const {
  if (!CheckTokenSymbol(Value)) ExpectedExpressionError(Value, false);
}

void TExpressionParser::MarkSaveToken() noexcept {
  FSaveTokenPtr = FTokenPtr;
  FCurSaveTokenLine = FCurLine;
  FSaveLinePtr = FLinePtr;
  FSaveColumnOffset = FColumnOffset;
}

std::string TExpressionParser::StatementAsString() const {
  if (FStatementPtr < 0 || FLastPtr < FStatementPtr) return {};
  return FExpression.substr(static_cast<std::size_t>(FStatementPtr), static_cast<std::size_t>(FLastPtr - FStatementPtr));
}

std::string TExpressionParser::ExpressionAsString() const {
  if (FExpressionPtr < 0 || FLastPtr < FExpressionPtr) return {};
  std::string text =
      FExpression.substr(static_cast<std::size_t>(FExpressionPtr), static_cast<std::size_t>(FLastPtr - FExpressionPtr));
  std::erase_if(text, IsLineBreak);
  return text;
}

std::int32_t TExpressionParser::CurColumn() const noexcept {
  return (FTokenPtr - FLinePtr) + FColumnOffset;
}

std::int32_t TExpressionParser::CurSaveTokenColumn() const noexcept {
  return (FSaveTokenPtr - FSaveLinePtr) + FSaveColumnOffset;
}

TExpTokenPtr TExpressionParser::GetNewExpToken() const {
  auto node = std::make_unique<TExpToken>();
  node->FTokenLiteral = SaveTokenLiteralString();
  node->FLine = CurSaveTokenLine();
  node->FColumn = CurSaveTokenColumn();
  node->FSourceObject = FObjectContext;
  return node;
}

void TExpressionParser::RaiseParseError(const std::string& Message, std::int32_t Line, std::int32_t Column) const {
  rovida::ErrorContext context;
  context.database = FErrorDBName;
  context.table = FErrorTableName;
  context.message = Message.substr(0, kMaxMessageLength);
  context.line = Line;
  context.column = Column;
  RaiseError(FErrorCode, context);
}

void TExpressionParser::ExpectedTokenError(char ExpectedToken) const {
  const char at = CharAt(FTokenPtr);
  const std::string expected(1, ExpectedToken);
  if (at == '\0' || IsLineBreak(at))
    RaiseParseError("Missing " + expected + " in " + FErrorContext, CurLine(), CurColumn());
  RaiseParseError("Expected " + expected + " but instead found " + TokenLiteralString() + " in " + FErrorContext,
                  CurLine(), CurColumn());
}

void TExpressionParser::ExpectedExpressionError(std::string_view ExpectedExpression, bool Saved) const {
  const std::int32_t line = Saved ? CurSaveTokenLine() : CurLine();
  const std::int32_t column = Saved ? CurSaveTokenColumn() : CurColumn();
  if (FToken == kTokenEnd)
    RaiseParseError("Missing " + std::string(ExpectedExpression) + " in " + FErrorContext, line, column);
  const std::string found = Saved ? SaveTokenLiteralString() : TokenLiteralString();
  RaiseParseError("Expected " + std::string(ExpectedExpression) + " but instead found " + found + " in " +
                      FErrorContext,
                  line, column);
}

void TExpressionParser::InvalidExpressionError(bool Saved) const {
  const std::string found = Saved ? SaveTokenLiteralString() : TokenLiteralString();
  RaiseParseError("Invalid expression " + found + " found in " + FErrorContext,
                  Saved ? CurSaveTokenLine() : CurLine(), Saved ? CurSaveTokenColumn() : CurColumn());
}

}  // namespace rovida
