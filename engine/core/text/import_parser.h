// TImportParser: cuts a buffer of delimited text into tokens for the
// import of text files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rovida {

class TDataCursor;

class TImportParser {
 public:
  // Kinds of FToken besides the field delimiter character itself.
  static constexpr char kTokenEnd = 0;
  static constexpr char kTokenValue = 1;
  static constexpr char kTokenSingleQuoted = 3;
  static constexpr char kTokenDoubleQuoted = 4;
  static constexpr char kTokenLineFeed = 10;
  static constexpr char kTokenCarriageReturn = 13;

  explicit TImportParser(TDataCursor* Owner) : FOwner(Owner) {}
  TImportParser(const TImportParser&) = delete;
  TImportParser& operator=(const TImportParser&) = delete;

  // Set by the owner before SetExpression.
  char FFieldDelimiter = '\0';
  std::uint16_t FErrorCode = 0;
  std::string FErrorDBName;
  std::string FErrorTableName;
  std::string FErrorContext;

  TDataCursor* Owner() const noexcept { return FOwner; }

  // Starts on a null-terminated buffer that the owner keeps unchanged
  // until parsing ends.
  void SetExpression(const char* ExpressionBuffer);
  // After the owner consumed a line end: the next line starts here.
  void IncLine();
  void SkipBlanks();
  char NextToken();

  char Token() const noexcept { return FToken; }
  std::int32_t CurLine() const noexcept { return FCurLine; }
  std::int32_t CurrentColumn() const noexcept;

  std::string TokenLiteralString() const;
  std::string TokenAsString() const;
  bool CheckToken(char Kind) const noexcept { return FToken == Kind; }
  bool CheckTokenSymbol(std::string_view Value) const;
  bool CheckTokenString(std::string_view Value) const;

  [[noreturn]] void ExpectedTokenError(char ExpectedToken) const;
  [[noreturn]] void ExpectedExpressionError(std::string_view ExpectedExpression) const;
  [[noreturn]] void InvalidExpressionError() const;
  [[noreturn]] void InvalidError(std::string_view InvalidMessage) const;

 private:
  bool IsBreakChar(char c) const noexcept;
  bool TokenStartsAtLineEnd() const noexcept;
  void ScanQuoted(char quote, char kind);
  [[noreturn]] void RaiseParseError(std::string message) const;

  TDataCursor* FOwner;
  const char* FExpression = nullptr;
  const char* FPtr = nullptr;
  const char* FTokenPtr = nullptr;
  char FToken = kTokenEnd;
  const char* FStringPtr = nullptr;
  std::int32_t FCurLine = 0;
  const char* FLinePtr = nullptr;
};

}  // namespace rovida
