#include "engine/core/text/import_parser.h"

#include "engine/core/base/engine_error.h"
#include "engine/core/text/nls_locale_compare.h"
#include "engine/core/text/sql_quoting.h"

namespace rovida {

namespace {

constexpr std::size_t kMaxMessage = 255;

bool SameText(std::string_view a, std::string_view b) { return CompareShortText(a, b) == 0; }

}  // namespace

void TImportParser::SetExpression(const char* ExpressionBuffer) {
  // A missing buffer parses as an empty text rather than a null read.
  static constexpr char kEmpty[] = "";
  FExpression = ExpressionBuffer ? ExpressionBuffer : kEmpty;
  FPtr = FTokenPtr = FStringPtr = FLinePtr = FExpression;
  FToken = kTokenEnd;
  FCurLine = 1;
}

void TImportParser::IncLine() {
  ++FCurLine;
  FLinePtr = FPtr;
}

void TImportParser::SkipBlanks() {
  if (FPtr == nullptr) return;
  while (*FPtr == ' ') ++FPtr;
}

bool TImportParser::IsBreakChar(char c) const noexcept {
  return c == '\0' || c == '\n' || c == '\r' || c == FFieldDelimiter;
}

char TImportParser::NextToken() {
  if (FPtr == nullptr) SetExpression(nullptr);
  SkipBlanks();
  FTokenPtr = FPtr;
  const char c = *FPtr;
  if (c == '\'') {
    ScanQuoted('\'', kTokenSingleQuoted);
  } else if (c == '"') {
    ScanQuoted('"', kTokenDoubleQuoted);
  } else if (IsBreakChar(c)) {
    FToken = c;
    if (c != '\0') ++FPtr;
  } else {
    while (!IsBreakChar(*FPtr)) ++FPtr;
    FToken = kTokenValue;
  }
  return FToken;
}

void TImportParser::ScanQuoted(char quote, char kind) {
  const char* p = FPtr + 1;
  for (;;) {
    const char c = *p;
    if (c == quote) {
      if (p[1] == quote) {
        p += 2;
        continue;
      }
      FPtr = FStringPtr = p + 1;
      FToken = kind;
      return;
    }
    if (c == '\0' || c == '\n' || c == '\r') {
      // The literal shown runs from the opening quote to the line end.
      FPtr = p;
      FStringPtr = nullptr;
      FToken = kind;
      ExpectedTokenError(quote);
    }
    ++p;
  }
}

std::int32_t TImportParser::CurrentColumn() const noexcept {
  if (FTokenPtr == nullptr || FLinePtr == nullptr) return 0;
  return static_cast<std::int32_t>(FTokenPtr - FLinePtr) + 1;
}

std::string TImportParser::TokenLiteralString() const {
  if (FTokenPtr == nullptr) return {};
  return std::string(FTokenPtr, static_cast<std::size_t>(FPtr - FTokenPtr));
}

std::string TImportParser::TokenAsString() const {
  if (FTokenPtr == nullptr) return {};
  if (FToken == kTokenSingleQuoted || FToken == kTokenDoubleQuoted) {
    const char quote = FToken == kTokenSingleQuoted ? '\'' : '"';
    // Between the quotes; an unterminated string runs to the scanning position.
    const char* end = FStringPtr ? FStringPtr - 1 : FPtr;
    return UnquoteString(quote, std::string_view(FTokenPtr + 1, static_cast<std::size_t>(end - FTokenPtr - 1)));
  }
  return UnquoteString('\0', TokenLiteralString());
}

bool TImportParser::CheckTokenSymbol(std::string_view Value) const {
  return FToken == kTokenValue && SameText(TokenAsString(), Value);
}

bool TImportParser::CheckTokenString(std::string_view Value) const {
  return (FToken == kTokenSingleQuoted || FToken == kTokenDoubleQuoted) && SameText(TokenAsString(), Value);
}

bool TImportParser::TokenStartsAtLineEnd() const noexcept {
  if (FTokenPtr == nullptr) return true;
  const char c = *FTokenPtr;
  return c == '\0' || c == '\n' || c == '\r';
}

void TImportParser::ExpectedTokenError(char ExpectedToken) const {
  const std::string expected(1, ExpectedToken);
  if (TokenStartsAtLineEnd()) RaiseParseError("Missing " + expected + " in " + FErrorContext);
  RaiseParseError("Expected " + expected + " but instead found " + TokenLiteralString() + " in " + FErrorContext);
}

void TImportParser::ExpectedExpressionError(std::string_view ExpectedExpression) const {
  const std::string expected(ExpectedExpression);
  if (FTokenPtr == nullptr || *FTokenPtr == '\0') RaiseParseError("Missing " + expected + " in " + FErrorContext);
  RaiseParseError("Expected " + expected + " but instead found " + TokenLiteralString() + " in " + FErrorContext);
}

void TImportParser::InvalidExpressionError() const {
  RaiseParseError("Invalid expression " + TokenLiteralString() + " found in " + FErrorContext);
}

void TImportParser::InvalidError(std::string_view InvalidMessage) const {
  RaiseParseError(std::string(InvalidMessage) + " in " + FErrorContext);
}

void TImportParser::RaiseParseError(std::string message) const {
  if (message.size() > kMaxMessage) message.resize(kMaxMessage);
  ErrorContext context;
  context.database = FErrorDBName;
  context.table = FErrorTableName;
  context.message = std::move(message);
  context.line = FCurLine;
  context.column = CurrentColumn();
  RaiseError(FErrorCode, context);
}

}  // namespace rovida
