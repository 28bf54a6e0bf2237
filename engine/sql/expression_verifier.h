// TExpressionVerifier: binds the columns of a parsed expression tree,
// checks every operand's type against its operator or function, and
// writes result types, sizes and decimals into every node. It also turns
// date and time texts met by date or time operands into values, and can
// rewrite bare Boolean-like conditions into comparisons with TRUE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/expr/exp_token.h"
#include "engine/sql/expression_type_sets.h"

namespace rovida {

// Looks the column of FieldToken up (FieldName, SourceAlias) and fills at
// least FieldNumber, DataType, SubType, DataSize and DataDecimals; false
// for an unknown column.
using pVerifyFieldCallback = bool (*)(void* ClientData, TExpToken* FieldToken);
// Binds a LASTAUTOINC or IDENT_CURRENT node to the table its constant
// names (its FDataSource); the SQL layer supplies it.
using pVerifyTableCallback = void (*)(void* ClientData, TExpToken* FunctionToken);

class TExpressionVerifier {
 public:
  explicit TExpressionVerifier(void* Owner = nullptr) : FOwner(Owner) {}
  virtual ~TExpressionVerifier() = default;

  void* Owner() const noexcept { return FOwner; }
  std::uint16_t ErrorCode() const noexcept { return FErrorCode; }
  void SetErrorCode(std::uint16_t Value) noexcept { FErrorCode = Value; }
  const std::string& ErrorDBName() const noexcept { return FErrorDBName; }
  void SetErrorDBName(std::string Value) { FErrorDBName = std::move(Value); }
  const std::string& ErrorTableName() const noexcept { return FErrorTableName; }
  void SetErrorTableName(std::string Value) { FErrorTableName = std::move(Value); }
  const std::string& ErrorContext() const noexcept { return FErrorContext; }
  void SetErrorContext(std::string Value) { FErrorContext = std::move(Value); }

  void SetFieldCallback(void* ClientData, pVerifyFieldCallback FieldCallback) noexcept;
  void SetTableCallback(pVerifyTableCallback TableCallback) noexcept { FTableCallback = TableCallback; }

  // The whole tree; TransformBooleans enables the rewrite into "= TRUE",
  // AllowUnknownTypes lets untyped operands pass the checks.
  void VerifyExpression(TExpToken& Expression, bool TransformBooleans, bool AllowUnknownTypes);

  // --- checks (each raises ExpectedTypesError when it fails) ---------------
  void CheckTypes(const TExpToken& ExpToken, const TTypeSet& ValidTypes, bool AllowUnknownTypes);
  void CheckUnaryTypes(const TExpToken& ExpToken, bool AllowUnknownTypes);
  void CheckBinaryTypes(TExpOperator Operator, const TExpToken& Left, const TExpToken& Right, bool AllowUnknownTypes);
  void CheckArgumentTypes(const TExpToken& Left, const TExpToken& Right, bool AllowUnknownTypes);
  void CheckCastTypes(const TExpToken& Source, const TExpToken& Target, bool AllowUnknownTypes);
  void CheckStringTypes(const TExpToken& ExpToken, bool AllowUnknownTypes);
  void CheckBlobTypes(const TExpToken& ExpToken, bool AllowUnknownTypes);
  void CheckStringNumericDateTimeTypes(const TExpToken& ExpToken, bool AllowUnknownTypes);
  void CheckBooleanTypes(const TExpToken& ExpToken, bool AllowUnknownTypes);
  void CheckNumericTypes(const TExpToken& ExpToken, bool AllowUnknownTypes);
  void CheckNumericDateTimeTypes(const TExpToken& ExpToken, bool AllowUnknownTypes);
  void CheckIntegerTypes(const TExpToken& ExpToken, bool AllowUnknownTypes);
  void CheckDateTimeTypes(const TExpToken& ExpToken, bool AllowUnknownTypes);
  void CheckFieldTokenType(const TExpToken& ExpToken);
  void CheckConstantTokenType(const TExpToken& ExpToken);
  void CheckFieldConstantTokenType(const TExpToken& ExpToken);

  // Settles the size of a CAST target from its length and scale arguments.
  void VerifyDataTypeToken(TExpToken& ExpToken);
  // A String constant met by a Date, Time or Timestamp becomes that type.
  void VerifyDateTimeLiteral(const TExpToken& LeftToken, TExpToken& RightToken);

  // --- errors (raise ErrorCode with the names and the position) ----------
  [[noreturn]] void ExpectedTypesError(const TExpToken& ExpToken, const TTypeSet& ExpectedTypes);
  [[noreturn]] void ExpectedExpressionError(const TExpToken& ExpToken, std::string_view ExpectedExpression);
  [[noreturn]] void ExpectedTokenTypesError(const TExpToken& ExpToken, std::initializer_list<TExpTokenType> ExpectedTokenTypes);
  [[noreturn]] void GeneralError(std::int32_t Line, std::int32_t Column, std::string_view ErrorMessage);
  [[noreturn]] void GeneralError(const TExpToken& ExpToken, std::string_view ErrorMessage);

  // "NULL, Date, Time, or Timestamp expression" and the like.
  static std::string DataTypesText(const TTypeSet& Types);
  // "column name, or constant value" and the like.
  static std::string TokenTypesText(std::initializer_list<TExpTokenType> TokenTypes);
  static std::uint8_t BinaryResultDataType(TExpOperator Operator, std::uint8_t LeftType, std::uint8_t RightType);
  static std::uint8_t BinaryResultSubType(TExpOperator Operator, std::uint8_t LeftType, std::uint8_t LeftSubType,
                                          std::uint8_t RightType, std::uint8_t RightSubType);

 private:
  void VerifyToken(TExpToken& Node, TExpToken* Parent);
  void VerifyChild(TExpToken* Child, TExpToken& Parent);
  TExpToken& RequiredArgument(TExpToken& Node, std::int32_t Index);
  void VerifyUnary(TExpToken& Node);
  void VerifyBinary(TExpToken& Node);
  void VerifyExtBinary(TExpToken& Node);
  void VerifyField(TExpToken& Node);
  void VerifyFunction(TExpToken& Node);
  void VerifyAggregate(TExpToken& Node);
  void VerifyTextFunction(TExpToken& Node);
  void VerifyNumberFunction(TExpToken& Node);
  void VerifyExtract(TExpToken& Node);
  void VerifyCustomFunction(TExpToken& Node);
  void VerifyCommonArgumentTypes(std::string_view Name, std::int32_t First, TExpToken& Node, std::int32_t End);
  void TransformBoolean(TExpToken& Node);
  static bool IsTextOperand(const TExpToken& Node) noexcept;

  void* FOwner = nullptr;
  std::uint16_t FErrorCode = 0;
  std::string FErrorDBName;
  std::string FErrorTableName;
  std::string FErrorContext;
  void* FFieldClientData = nullptr;
  pVerifyFieldCallback FFieldCallback = nullptr;
  pVerifyTableCallback FTableCallback = nullptr;
  // Of the verification in progress.
  bool FAllowUnknownTypes = false;
  bool FTransformBooleans = false;
};

// UPPER or LOWER; the same with exactly one column argument; TEXTSEARCH.
bool IsCaseFunction(const TExpToken* ExpToken) noexcept;
bool IsCaseFunctionOfField(const TExpToken* ExpToken) noexcept;
bool IsTextSearchFunction(const TExpToken* ExpToken) noexcept;

}  // namespace rovida
