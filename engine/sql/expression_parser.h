// TExpressionParser: the scanner and recursive-descent parser of the
// engine's expression language, shared by table filters and SQL. The SQL
// statement grammar drives the same object token by token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/expr/exp_token.h"
#include "engine/sql/parse_options.h"

namespace rovida {

class TExpressionParser;

// Token kinds besides the one-character tokens (whose kind is their code).
inline constexpr char kTokenEnd = 0;
inline constexpr char kTokenSymbol = 1;
inline constexpr char kTokenBracketName = 2;
inline constexpr char kTokenString = 3;
inline constexpr char kTokenQuotedName = 4;
inline constexpr char kTokenCharCode = 5;
inline constexpr char kTokenInteger = 6;
inline constexpr char kTokenReal = 7;

// What the owner of a parser (a statement handle, or a cursor) does for
// the constructs that belong to SQL statements.
class TExpressionParserOwner {
 public:
  virtual ~TExpressionParserOwner() = default;
  // A "?" placeholder was read; statement handles number them in order.
  virtual void AddConstantParameter(TExpToken& Parameter) = 0;
  // Parses the SELECT statement of IN ( SELECT ... ) from the current
  // token, leaving the ")" as current token; sets the holder's
  // SourceObject (the sub-query) and TokenLiteral (its text).
  virtual void ParseSubSelect(TExpressionParser& Parser, TExpToken& Holder) = 0;
};

class TExpressionParser {
 public:
  explicit TExpressionParser(TExpressionParserOwner* Owner = nullptr) : FOwner(Owner) {}
  virtual ~TExpressionParser() = default;
  TExpressionParser(const TExpressionParser&) = delete;
  TExpressionParser& operator=(const TExpressionParser&) = delete;

  // --- error fields and context (set by the owner) -----------------------

  TExpressionParserOwner* Owner() const noexcept { return FOwner; }
  std::uint16_t ErrorCode() const noexcept { return FErrorCode; }
  void SetErrorCode(std::uint16_t Value) noexcept { FErrorCode = Value; }
  const std::string& ErrorDBName() const noexcept { return FErrorDBName; }
  void SetErrorDBName(std::string Value) { FErrorDBName = std::move(Value); }
  const std::string& ErrorTableName() const noexcept { return FErrorTableName; }
  void SetErrorTableName(std::string Value) { FErrorTableName = std::move(Value); }
  const std::string& ErrorContext() const noexcept { return FErrorContext; }
  void SetErrorContext(std::string Value) { FErrorContext = std::move(Value); }
  void* ObjectContext() const noexcept { return FObjectContext; }
  void SetObjectContext(void* Value) noexcept { FObjectContext = Value; }

  // --- text ----------------------------------------------------------------

  // Takes a private copy of the text up to its first zero byte; no token
  // is read yet. Positions start at the given line and column.
  void SetExpression(std::string_view ExpressionBuffer, std::int32_t LineOffset, std::int32_t ColumnOffset);
  void ClearExpression() noexcept;
  std::string Expression() const { return FExpression; }

  // --- scanning ------------------------------------------------------------

  char NextToken();
  char Token() const noexcept { return FToken; }
  std::string TokenLiteralString() const;
  std::string SaveTokenLiteralString() const;
  std::string TokenAsString() const;

  bool TokenIsSymbol() const noexcept;
  bool TokenIsString() const noexcept { return FToken == kTokenString; }
  bool CheckToken(char Value) const noexcept { return FToken == Value; }
  bool CheckTokenSymbol(std::string_view Value) const;
  // The current token's text when it is a symbol (whose text is its
  // literal); nothing for any other token.
  std::optional<std::string_view> SymbolText() const noexcept;
  bool CheckTokenString(std::string_view Value) const;
  bool SkipToken(char Value);
  void ErrorIfNotToken(char Value) const;
  void ErrorIfNotSkipToken(char Value);
  void ErrorIfNotSymbol(std::string_view Value) const;

  // --- marks and positions -----------------------------------------------

  void MarkSaveToken() noexcept;
  void MarkStatement() noexcept { FStatementPtr = FTokenPtr; }
  void MarkExpression() noexcept { FExpressionPtr = FTokenPtr; }
  // The marks as positions, so that a statement parsed inside another can
  // give the outer one its marks back.
  std::int32_t StatementMark() const noexcept { return FStatementPtr; }
  void SetStatementMark(std::int32_t Value) noexcept { FStatementPtr = Value; }
  std::int32_t ExpressionMark() const noexcept { return FExpressionPtr; }
  void SetExpressionMark(std::int32_t Value) noexcept { FExpressionPtr = Value; }
  std::string StatementAsString() const;
  std::string ExpressionAsString() const;
  std::int32_t CurLine() const noexcept { return FCurLine; }
  std::int32_t CurColumn() const noexcept;
  std::int32_t CurSaveTokenLine() const noexcept { return FCurSaveTokenLine; }
  std::int32_t CurSaveTokenColumn() const noexcept;

  // A node with the saved token's text and position and the object context.
  TExpTokenPtr GetNewExpToken() const;

  // --- errors (raise FErrorCode) ---------------------------------------------

  [[noreturn]] void ExpectedTokenError(char ExpectedToken) const;
  [[noreturn]] void ExpectedExpressionError(std::string_view ExpectedExpression, bool Saved) const;
  [[noreturn]] void InvalidExpressionError(bool Saved) const;

  // --- grammar ---------------------------------------------------------------

  TExpTokenPtr ParseExpression1(TParseOptions ParseOptions);
  TExpTokenPtr ParseExpression2(TParseOptions ParseOptions);
  TExpTokenPtr ParseExpression3(TParseOptions ParseOptions);
  TExpTokenPtr ParseExpression4(TParseOptions ParseOptions);
  TExpTokenPtr ParseExpression5(TParseOptions ParseOptions);
  TExpTokenPtr ParseExpression6(TParseOptions ParseOptions);
  TExpTokenPtr ParseExpression7(TParseOptions ParseOptions);
  TExpTokenPtr ParseExpression8(TParseOptions ParseOptions);
  // Reads a SQL data type name into FieldToken (DataType, SubType, sizes as
  // arguments [1] and [2]). Without a type name: false when IgnoreMissing,
  // else the expected error for "SQL data type".
  bool ParseDataTypeExpression(TExpToken& FieldToken, TParseOptions ParseOptions, bool IgnoreMissing);
  // A column node named "*" may not be an operand.
  void ErrorIfAllFields(const TExpToken* Node) const;

 private:
  char CharAt(std::int32_t Pos) const noexcept;
  void NextChar() noexcept;
  void SkipBlanks() noexcept;
  void SkipComments();
  void ReadQuoted(char Delimiter, char Kind, char Closing);
  void ReadNumber();
  [[noreturn]] void RaiseParseError(const std::string& Message, std::int32_t Line, std::int32_t Column) const;

  // The levels' operators read after a first operand already parsed.
  TExpTokenPtr ContinueOr(TExpTokenPtr Left, TParseOptions ParseOptions);
  TExpTokenPtr ContinueAnd(TExpTokenPtr Left, TParseOptions ParseOptions);
  TExpTokenPtr ContinueComparison(TExpTokenPtr Left, TParseOptions ParseOptions);
  TExpTokenPtr ContinueSum(TExpTokenPtr Left, TParseOptions ParseOptions);
  TExpTokenPtr ContinueProduct(TExpTokenPtr Left, TParseOptions ParseOptions);
  // Whether the current token is an operator of levels 1 to 6, one that
  // carries on an expression after an operand.
  bool OperatorFollows() const;

  // Level 4 and the primaries, split by construct.
  TExpTokenPtr ParseComparison(TExpTokenPtr Left, TParseOptions ParseOptions);
  TExpTokenPtr ParsePredicate(TExpTokenPtr Left, TParseOptions ParseOptions, bool Negated);
  TExpTokenPtr ParseIsNull(TExpTokenPtr Left, TParseOptions ParseOptions);
  void ParseInList(TExpToken& Node, TParseOptions ParseOptions);
  TExpTokenPtr ParseNumber();
  TExpTokenPtr ParseStringLiteral();
  TExpTokenPtr ParseCharCode();
  // Name: the current token's text, as TokenAsString gives it.
  TExpTokenPtr ParseColumn(TParseOptions ParseOptions, const std::string& Name);
  TExpTokenPtr ParseIdentifier(TParseOptions ParseOptions);
  // The built-in function named by the current token, or nothing.
  // TokenText: the current token's text, as TokenAsString gives it; Plain:
  // whether it is a plain name (IsPlainName).
  TExpTokenPtr ParseFunction(TParseOptions ParseOptions, const std::string& TokenText, bool Plain);
  // False when no built-in function, current value or literal word can be
  // PlainName (a plain name, IsPlainName): then it names a column or a
  // custom function.
  static bool MayBeBuiltInWord(std::string_view PlainName) noexcept;
  TExpTokenPtr ParseCase(TParseOptions ParseOptions);
  TExpTokenPtr ParseCustomFunction(const TFunctionDefinition& Definition, TParseOptions ParseOptions);
  // Reads one of two separators (a keyword or ","); else the expected
  // error for "<Keyword> or ,".
  void SkipSeparator(std::string_view Keyword);
  // "(" ... ")" or nothing at all.
  void SkipOptionalEmptyParentheses();

  TExpressionParserOwner* FOwner;
  std::uint16_t FErrorCode = 0;
  std::string FErrorDBName;
  std::string FErrorTableName;
  std::string FErrorContext;
  void* FObjectContext = nullptr;

  // Positions are offsets into FExpression; -1 stands for none.
  std::string FExpression;
  std::int32_t FSize = 0;
  std::int32_t FPtr = -1;
  std::int32_t FTokenPtr = -1;
  std::int32_t FSaveTokenPtr = -1;
  char FToken = kTokenEnd;
  std::int32_t FStringPtr = -1;
  std::int32_t FStatementPtr = -1;
  std::int32_t FExpressionPtr = -1;
  std::int32_t FLastPtr = -1;
  std::int32_t FCurLine = 0;
  std::int32_t FLinePtr = -1;
  std::int32_t FCurSaveTokenLine = 0;
  std::int32_t FSaveLinePtr = -1;
  std::int32_t FColumnOffset = 0;
  // The column offset in force on the saved token's line.
  std::int32_t FSaveColumnOffset = 0;
  // Parenthesised and argument nesting, bounded so deep text cannot
  // exhaust the stack.
  std::int32_t FNesting = 0;
};

}  // namespace rovida
