// The items a parsed statement is made of, one per syntactic element: the
// columns of a select list, ORDER BY and GROUP BY items, the columns and
// values of INSERT and UPDATE, the column and index definitions of CREATE
// TABLE, ALTER TABLE and CREATE INDEX, and the JOIN ... ON clauses. Each
// is plain data with a back-pointer to its query: parsing fills what was
// written, preparation what it resolves to, execution reads both. An item
// owns its expression trees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/thread_spare_blocks.h"
#include "engine/core/expr/exp_token.h"
#include "engine/sql/statement/sql_kinds.h"

namespace rovida {

class TDataQuery;
class TSourceTable;
struct TFieldDefinition;

// Longest text a short-string field keeps.
inline constexpr std::size_t kMaxShortText = 255;
std::string CutToShortText(std::string_view Text);

// One column of a SELECT list (also the hidden columns made for aggregates).
// A statement prepared for each look-up makes one per column each time.
struct TResultField : TThreadSpareAllocated<TResultField, 8> {
  explicit TResultField(TDataQuery& Owner) : FDataQuery(&Owner) {}

  TDataQuery* FDataQuery;
  TSourceTable* FSourceTable = nullptr;
  std::string FFieldName;  // "*" for all columns and COUNT(*)
  std::uint16_t FFieldNum = 0;
  std::string FAliasName;
  std::uint8_t FDataType = 0;
  std::uint8_t FSubType = 0;
  std::uint16_t FDataSize = 0;
  std::uint8_t FDataDecimals = 0;
  std::string FResultName;
  bool FAutoResultName = true;
  std::uint16_t FResultNum = 0;
  std::uint8_t FResultDataType = 0;
  std::uint8_t FResultSubType = 0;
  std::uint16_t FResultDataSize = 0;
  std::uint8_t FResultDataDecimals = 0;
  bool FIsExpression = false;
  TResultCalculation FCalculationType = rcNone;
  std::uint16_t FCountNum = 0;
  std::uint16_t FSumNum = 0;
  bool FCountAll = false;
  std::string FListSeparator;
  bool FIsHidden = false;
  bool FIsAggregateExpression = false;
  std::string FExpressionLiteral;
  TExpTokenPtr FExpressionTokens;
  TExpTokenPtr FResultExpressionTokens;
  // While a canned result fills: the definitions of the source field and
  // of the result column, looked up once per execution instead of per row.
  const TFieldDefinition* FSourceDefinition = nullptr;
  const TFieldDefinition* FResultDefinition = nullptr;
  // An expression column of arithmetic between two number fields of the
  // source rows, of a FLOAT value: the fields' definitions, left and right.
  const TFieldDefinition* FOperandDefinitions[2] = {nullptr, nullptr};

  // Stores a changed name; the first name also becomes the result name
  // (unless it is "*").
  void SetFieldName(const std::string& Value);
};

// One GROUP BY item: a column, or a written result position.
struct TGroupByField {
  explicit TGroupByField(TDataQuery& Owner) : FDataQuery(&Owner) {}

  TDataQuery* FDataQuery;
  std::string FFieldName;
  std::string FAliasName;
  std::uint16_t FFieldNum = 0;  // a written position, or the bound result column
  std::string FExpressionLiteral;
  TExpTokenPtr FExpressionTokens;
};

// One ORDER BY item: a GROUP BY item with its direction.
struct TOrderByField : TGroupByField {
  using TGroupByField::TGroupByField;

  bool FDescending = false;
};

// One target column of INSERT or UPDATE; "*" for all columns of the table.
struct TUpdateField {
  explicit TUpdateField(TDataQuery& Owner) : FDataQuery(&Owner) {}

  TDataQuery* FDataQuery;
  TSourceTable* FSourceTable = nullptr;
  std::string FFieldName;
  std::uint16_t FFieldNum = 0;
  std::string FAliasName;
  std::uint8_t FDataType = 0;
  std::uint8_t FSubType = 0;
  std::uint16_t FDataSize = 0;
  std::uint8_t FDataDecimals = 0;
  std::string FExpressionLiteral;
  TExpTokenPtr FExpressionTokens;
};

// One value of INSERT ... VALUES, or the right side of an UPDATE assignment.
struct TUpdateValue {
  explicit TUpdateValue(TDataQuery& Owner) : FDataQuery(&Owner) {}

  TDataQuery* FDataQuery;
  std::string FExpressionLiteral;
  TExpTokenPtr FExpressionTokens;
};

// One column definition of CREATE TABLE or one column action of ALTER TABLE.
struct TCreateField {
  explicit TCreateField(TDataQuery& Owner) : FDataQuery(&Owner) {}

  TDataQuery* FDataQuery;
  std::string FFieldName;
  std::string FNewFieldName;
  std::uint16_t FFieldNum = 0;
  std::uint8_t FDataType = 0;
  std::uint8_t FSubType = 0;
  std::uint16_t FLength = 0;
  std::uint8_t FDecimals = 0;
  std::string FDescription;
  bool FRequired = false;
  std::uint8_t FCharCase = 0;
  std::uint8_t FCompression = 0;
  std::string FMinimumValue;
  std::string FMaximumValue;
  std::string FDefaultValue;
  bool FDescriptionSet = false;
  bool FRequiredSet = false;
  bool FCharCaseSet = false;
  bool FCompressionSet = false;
  bool FMinimumValueSet = false;
  bool FMaximumValueSet = false;
  bool FDefaultValueSet = false;
  bool FAddField = false;
  bool FRedefineField = false;
  bool FDropField = false;
  std::uint16_t FAtPos = 0;
  std::string FExpressionLiteral;
  TExpTokenPtr FExpressionTokens;
  TExpTokenPtr FNewExpressionTokens;
  bool FOnlyIfExists = false;
  bool FOnlyIfNotExists = false;
};

// One column of an index definition.
struct TCreateIndexField {
  explicit TCreateIndexField(TDataQuery& Owner) : FDataQuery(&Owner) {}

  TDataQuery* FDataQuery;
  std::string FFieldName;
  bool FDescending = false;
  std::string FExpressionLiteral;
  TExpTokenPtr FExpressionTokens;
};

// One index definition: CREATE INDEX, a PRIMARY KEY or UNIQUE clause, an
// index action of ALTER TABLE, or the TEXT INDEX clause.
struct TCreateIndex {
  explicit TCreateIndex(TDataQuery& Owner) : FDataQuery(&Owner) {}
  ~TCreateIndex();
  TCreateIndex(const TCreateIndex&) = delete;
  TCreateIndex& operator=(const TCreateIndex&) = delete;

  TDataQuery* FDataQuery;
  std::string FIndexName;
  std::vector<std::unique_ptr<TCreateIndexField>> FFieldsList;
  bool FUnique = false;
  bool FCaseInsensitive = false;
  std::uint8_t FCompressionLevel = 0;
  bool FNoKeyStats = false;
  bool FAddIndex = false;
  bool FRedefineIndex = false;
  bool FDropIndex = false;
  std::int32_t FLine = 0;
  std::int32_t FColumn = 0;
};

// One JOIN ... ON clause as written.
struct TJoinExpression {
  TJoinExpression(TDataQuery& Owner, TJoinType JoinType, TExpTokenPtr NextJoinToken,
                  TSourceTable* TargetTable)
      : FDataQuery(&Owner), FJoinType(JoinType), FTargetTable(TargetTable),
        FJoinTokens(std::move(NextJoinToken)) {}

  TDataQuery* FDataQuery;
  TJoinType FJoinType;
  TSourceTable* FTargetTable;
  TExpTokenPtr FJoinTokens;
};

// The correlation names one condition refers to, sorted and searched
// without regard to case.
class TSourceAliasStringList {
 public:
  void Add(const std::string& Name) { FItems.push_back(CutToShortText(Name)); }
  std::size_t Count() const noexcept { return FItems.size(); }
  const std::string& operator[](std::size_t Index) const { return FItems[Index]; }
  bool Duplicates() const noexcept { return FDuplicates; }
  void SetDuplicates(bool Value) noexcept { FDuplicates = Value; }
  void Sort();
  // The position of an equal item (the first of several when duplicates
  // are accepted), or where Name would go.
  bool Find(const std::string& Name, std::int32_t& Index) const;

 private:
  std::vector<std::string> FItems;
  bool FDuplicates = false;
};

}  // namespace rovida
