// The columns of a SELECT's result: "*" expanded, every column typed,
// numbered and named, aggregate calls inside expressions turned into reads
// of their hidden columns, and the aggregates of HAVING bound to result
// columns.
#include <algorithm>

#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/name_match.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

constexpr std::size_t kMaxResultNameLength = 60;
constexpr std::uint16_t kMaxColumnSize = 513;
constexpr std::uint16_t kMaxBytesSize = 512;

bool IsStar(const TResultField& Column) { return Column.FFieldName == "*" && Column.FCalculationType == rcNone; }

const TExpToken& PositionOf(const TResultField& Column) { return WrittenAt(Column.FExpressionTokens); }

[[noreturn]] void UnknownColumn(TDataQuery& Q, const TResultField& Column) {
  Q.Verifier().ExpectedTokenTypesError(PositionOf(Column), {etFIELD});
}

void ExpandStars(TDataQuery& Q) {
  for (std::size_t i = 0; i < Q.FResultFields.size();) {
    TResultField& column = *Q.FResultFields[i];
    if (!IsStar(column)) {
      ++i;
      continue;
    }
    if (column.FResultExpressionTokens) {
      const TExpToken& name = *column.FResultExpressionTokens;
      Q.Verifier().GeneralError(name.FLine, name.FColumn, "Invalid use of column correlation name " + name.FFieldName);
    }
    std::vector<TSourceTable*> tables;
    if (!column.FAliasName.empty()) {
      std::uint16_t number = 0;
      TSourceTable* table = Q.FindSourceTableForField(column.FAliasName, "*", number, false);
      if (table == nullptr) UnknownColumn(Q, column);
      tables.push_back(table);
    } else {
      for (const auto& table : Q.FSourceTables) tables.push_back(table.get());
      std::stable_sort(tables.begin(), tables.end(),
                       [](const TSourceTable* a, const TSourceTable* b) { return a->FOutputOrder < b->FOutputOrder; });
    }
    // The star's tree gives the new columns their position.
    TExpTokenPtr star = std::move(column.FExpressionTokens);
    Q.FResultFields.erase(Q.FResultFields.begin() + static_cast<std::ptrdiff_t>(i));
    for (TSourceTable* table : tables) ExpandTableColumns(Q, *table, i, WrittenAt(star));
  }
}

void TypeColumn(TDataQuery& Q, TResultField& Column) {
  if (!Column.FExpressionTokens) return;
  TExpToken& tree = *Column.FExpressionTokens;
  TExpressionVerifier& verifier = Q.Verifier();
  verifier.SetFieldCallback(&Q, &BindSourceFieldCallback);
  verifier.SetTableCallback(&BindExtraTableCallback);
  verifier.VerifyExpression(tree, false, true);
  const TExpToken* source = &tree;
  if (tree.FTokenType == etFUNC && Column.FCalculationType != rcNone && tree.GetArgument(0) != nullptr)
    source = tree.GetArgument(0);
  Column.FDataType = source->FDataType;
  Column.FSubType = source->FSubType;
  Column.FDataSize = static_cast<std::uint16_t>(std::clamp(source->DataSize(), 0, static_cast<int>(kMaxColumnSize)));
  Column.FDataDecimals = source->FDataDecimals;
  Column.FResultDataType = tree.FDataType;
  Column.FResultSubType = tree.FSubType;
  Column.FResultDataSize = static_cast<std::uint16_t>(std::clamp(tree.DataSize(), 0, static_cast<int>(kMaxColumnSize)));
  Column.FResultDataDecimals = tree.FDataDecimals;
  if (Column.FResultDataType == kDataTypeBlob) {
    Q.FHasBlobFields = true;
    if (Column.FIsExpression) Q.FHasBlobExpressions = true;
  }
  switch (Column.FDataType) {
    case kDataTypeString:
      if (Column.FDataSize <= 1) Column.FDataSize = kMaxColumnSize;
      if (Column.FResultDataType == kDataTypeString && Column.FResultDataSize <= 1) Column.FResultDataSize = kMaxColumnSize;
      break;
    case kDataTypeBytes:
    case kDataTypeVarBytes:
      if (source->DataSize() > kMaxBytesSize)
        verifier.GeneralError(tree.FLine, tree.FColumn,
                              "Maximum field size (512) exceeded for column expression " + Column.FExpressionLiteral);
      if (Column.FDataSize == 0) Column.FDataSize = kMaxBytesSize;
      if (Column.FResultDataSize == 0) Column.FResultDataSize = kMaxBytesSize;
      break;
    default:
      if (tree.FTokenType == etCONST && tree.FIsNull && tree.FDataType == 0)
        verifier.GeneralError(tree.FLine, tree.FColumn, "Invalid column expression");
      break;
  }
}

// The table and field a plain column's own node was bound to when it was
// typed: the name need not be looked up again (each column of a statement
// prepared for each look-up would be).
TSourceTable* BoundSourceTable(TDataQuery& Q, const TResultField& Column, std::uint16_t& Number) {
  const TExpToken* node = Column.FExpressionTokens.get();
  TSourceTable* table = node != nullptr ? Q.BoundSourceTable(*node) : nullptr;
  if (table != nullptr) Number = node->FFieldNumber;
  return table;
}

void NumberAndName(TDataQuery& Q) {
  Q.FContainsNonCalcFields = false;
  Q.FContainsCalcFields = false;
  for (std::size_t i = 0; i < Q.FResultFields.size(); ++i) {
    TResultField& column = *Q.FResultFields[i];
    TSourceTable* table = nullptr;
    std::uint16_t number = 0;
    std::string column_name = column.FIsExpression ? std::string() : column.FFieldName;
    if (column.FCalculationType != rcNone) {
      Q.FContainsCalcFields = true;
      if (column.FCalculationType == rcCount && column.FFieldName == "*") {
        column.FCountAll = true;
        table = Q.FindSourceTableForField(column.FAliasName, "*", number, false);
        if (table != nullptr) {
          column.FFieldName = table->FindFirstFieldName(number);
          column.FFieldNum = number;
        }
        column_name.assign(1, '*');
      } else {
        table = Q.FindSourceTableForField(column.FAliasName, column.FIsExpression ? std::string() : column.FFieldName,
                                          number, true);
      }
    } else {
      if (!column.FIsExpression || !column.FExpressionTokens ||
          ExpTokensReferenceNonAggregateFields(column.FExpressionTokens.get()))
        Q.FContainsNonCalcFields = true;
      table = column.FIsExpression ? nullptr : BoundSourceTable(Q, column, number);
      if (table == nullptr)
        table = Q.FindSourceTableForField(column.FAliasName, column.FIsExpression ? std::string() : column.FFieldName,
                                          number, true);
    }
    if (table == nullptr) UnknownColumn(Q, column);
    column.FSourceTable = table;
    column.FAliasName = table->FAliasName;
    column.FResultNum = static_cast<std::uint16_t>(i + 1);
    if (!column.FIsExpression && !column.FCountAll) column.FFieldNum = number;
    const std::string as_name = column.FResultExpressionTokens ? column.FResultExpressionTokens->FFieldName : std::string();
    column.FResultName = MakeResultColumnName(Q, column_name, as_name, column.FCalculationType, column);
  }
}

std::vector<const TResultField*> VisibleColumns(const TDataQuery& Q) {
  std::vector<const TResultField*> columns;
  for (const auto& column : Q.FResultFields)
    if (!column->FIsHidden) columns.push_back(column.get());
  return columns;
}

// The columns of a UNION, INTERSECT or EXCEPT operand pair up with the
// query's, in number and type.
void CheckMergeColumns(TDataQuery& Q, const TDataQuery& Operand) {
  TExpressionVerifier& verifier = Q.Verifier();
  const std::vector<const TResultField*> ours = VisibleColumns(Q);
  const std::vector<const TResultField*> theirs = VisibleColumns(Operand);
  if (ours.size() != theirs.size() && !theirs.empty()) {
    const TResultField& at = theirs.size() > ours.size() ? *theirs[ours.size()] : *theirs.back();
    verifier.GeneralError(PositionOf(at),
                          "The number of columns in queries involved in a UNION, INTERSECT, or EXCEPT operation must "
                          "match");
  }
  const TMergeType kind = Operand.FMergeType;
  if (Q.FHasBlobFields && (kind == mtUnion || kind == mtIntersect || kind == mtExcept)) {
    for (const TResultField* column : ours)
      if (column->FResultDataType == kDataTypeBlob)
        verifier.GeneralError(PositionOf(*column),
                              "You cannot perform a UNION, INTERSECT, or EXCEPT operation without the ALL clause on "
                              "queries containing BLOB columns");
  }
  for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
    const TExpTokenPtr left = ResultColumnToken(*ours[i], false);
    const TExpTokenPtr right = ResultColumnToken(*theirs[i], false);
    verifier.CheckArgumentTypes(*left, *right, false);
    if (left->FDataType == kDataTypeBlob || right->FDataType == kDataTypeBlob) {
      verifier.CheckBlobTypes(*left, false);
      verifier.CheckBlobTypes(*right, false);
    }
  }
}

}  // namespace

void BuildResultColumns(TDataQuery& Q) {
  for (auto& hidden : Q.FHiddenResultFields) Q.FResultFields.push_back(std::move(hidden));
  Q.FHiddenResultFields.clear();
  ExpandStars(Q);
  if (Q.FResultFields.size() > kMaxResultColumns)
    Q.Verifier().GeneralError(PositionOf(*Q.FResultFields[kMaxResultColumns]).FLine,
                              PositionOf(*Q.FResultFields[kMaxResultColumns]).FColumn,
                              "Maximum number of columns (1024) exceeded");
  for (const auto& column : Q.FResultFields) TypeColumn(Q, *column);
  NumberAndName(Q);
  if (Q.FHasAggregateCalcs)
    for (const auto& column : Q.FResultFields)
      if (column->FIsAggregateExpression && column->FExpressionTokens)
        ReplaceAggregatesByColumns(Q, *column->FExpressionTokens);
  if (Q.FContainsCalcFields && Q.FContainsNonCalcFields && !Q.FGroupedResult) {
    for (const auto& column : Q.FResultFields) {
      if (column->FCalculationType == rcNone && !column->FIsAggregateExpression) continue;
      const TExpToken& at = PositionOf(*column);
      Q.Verifier().GeneralError(at.FLine, at.FColumn,
                                "Invalid use of aggregate function(s), the necessary GROUP BY clause is missing");
    }
  }
  if (Q.FSubSelectType == stSubSelect && Q.FResultFields.size() > 1) {
    const TExpToken& at = PositionOf(*Q.FResultFields[1]);
    Q.Verifier().GeneralError(at.FLine, at.FColumn, "The number of columns in an IN sub-query cannot be more than 1");
  }
  for (const auto& merge : Q.FMergeQueries) CheckMergeColumns(Q, *merge);
}

TExpTokenPtr ResultColumnToken(const TResultField& Column, bool Source) {
  auto node = std::make_unique<TExpToken>();
  const TExpToken& at = PositionOf(Column);
  node->FTokenType = etFIELD;
  node->FTokenLiteral = at.FTokenLiteral.empty() ? Column.FExpressionLiteral : at.FTokenLiteral;
  node->FFieldName = Column.FResultName;
  node->FLine = at.FLine;
  node->FColumn = at.FColumn;
  node->FFieldNumber = Source ? Column.FFieldNum : Column.FResultNum;
  node->FDataType = Source ? Column.FDataType : Column.FResultDataType;
  node->FSubType = Source ? Column.FSubType : Column.FResultSubType;
  node->SetDataSize(Source ? Column.FDataSize : Column.FResultDataSize);
  node->FDataDecimals = Source ? Column.FDataDecimals : Column.FResultDataDecimals;
  return node;
}

void ExpandTableColumns(TDataQuery& Q, TSourceTable& Table, std::size_t& Position, const TExpToken& Star) {
  TDataCursor& cursor = *Table.FDataCursor;
  for (std::uint16_t pos = 1; pos <= cursor.PhysicalFieldCount(); ++pos) {
    const TFieldDefinition* field = cursor.GetPhysicalFieldDefinitionByPos(pos);
    if (field == nullptr || field->Hidden) continue;
    auto column = std::make_unique<TResultField>(Q);
    column->FSourceTable = &Table;
    column->FAliasName = Table.FAliasName;
    column->FFieldName = field->FieldName;
    column->FExpressionLiteral = field->FieldName;
    column->FFieldNum = static_cast<std::uint16_t>(field->FieldNum);
    column->FResultName = field->FieldName;
    column->FDataType = column->FResultDataType = field->DataType;
    column->FSubType = column->FResultSubType = field->SubType;
    column->FDataSize = column->FResultDataSize = field->DataSize;
    column->FDataDecimals = column->FResultDataDecimals = field->DataDecimals;
    auto node = std::make_unique<TExpToken>();
    node->FTokenType = etFIELD;
    node->FSourceObject = &Q;
    node->FSourceAlias = Table.FAliasName;
    node->FFieldName = field->FieldName;
    node->FTokenLiteral = field->FieldName;
    node->FLine = Star.FLine;
    node->FColumn = Star.FColumn;
    column->FExpressionTokens = std::move(node);
    Q.FResultFields.insert(Q.FResultFields.begin() + static_cast<std::ptrdiff_t>(Position), std::move(column));
    ++Position;
  }
}

void ReplaceAggregatesByColumns(TDataQuery& Q, TExpToken& Tree) {
  switch (Tree.FTokenType) {
    case etUNARY:
    case etBINARY:
    case etCOMPARE:
      if (TExpToken* left = Tree.LeftExpToken()) ReplaceAggregatesByColumns(Q, *left);
      if (TExpToken* right = Tree.RightExpToken()) ReplaceAggregatesByColumns(Q, *right);
      return;
    case etEXTBINARY:
    case etFUNC: break;
    default: return;
  }
  if (Tree.FTokenType == etFUNC && IsAggregateOperator(Tree.FTokenOperator)) {
    const auto found = Q.FAggregateColumns.find(&Tree);
    if (found == Q.FAggregateColumns.end()) return;
    const TResultField& hidden = *found->second;
    // The node keeps the call's text for plans and messages.
    Tree.FTokenLiteral = ExpressionToText(&Tree);
    Tree.ClearArguments();
    Tree.FTokenType = etFIELD;
    Tree.FTokenOperator = eoNOTDEFINED;
    Tree.FFieldNumber = hidden.FResultNum;
    Tree.FFieldName = hidden.FResultName;
    Tree.FDataSource = nullptr;
    Q.FAggregateColumns.erase(found);
    return;
  }
  for (std::int32_t i = 0; i < Tree.ArgumentCount(); ++i)
    if (TExpToken* argument = Tree.GetArgument(i)) ReplaceAggregatesByColumns(Q, *argument);
}

void ResolveHavingAggregates(TDataQuery& Q) {
  auto resolve = [&Q](auto& Self, TExpToken& Node) -> void {
    if (Node.FTokenType == etUNARY || Node.FTokenType == etBINARY || Node.FTokenType == etCOMPARE) {
      if (TExpToken* left = Node.LeftExpToken()) Self(Self, *left);
      if (TExpToken* right = Node.RightExpToken()) Self(Self, *right);
      return;
    }
    if (Node.FTokenType != etFUNC || !IsAggregateOperator(Node.FTokenOperator)) return;
    const TResultField* column = Q.FindResultColumnForExpression(&Node);
    if (column == nullptr)
      Q.Verifier().GeneralError(Node.FLine, Node.FColumn, "Expression in HAVING clause not found in source columns");
    Node.FTokenLiteral = ExpressionToText(&Node);
    Node.ClearArguments();
    Node.FTokenType = etFIELD;
    Node.FTokenOperator = eoNOTDEFINED;
    Node.FFieldName = column->FResultName;
    Node.FFieldNumber = column->FResultNum;
    Node.FDataType = column->FResultDataType;
    Node.FSubType = column->FResultSubType;
    Node.SetDataSize(column->FResultDataSize);
    Node.FDataDecimals = column->FResultDataDecimals;
    Node.FDataSource = nullptr;
  };
  if (Q.FHavingExpressionTokens) resolve(resolve, *Q.FHavingExpressionTokens);
}

std::string MakeResultColumnName(TDataQuery& Q, const std::string& ColumnName, const std::string& AsName,
                                 TResultCalculation Calculation, const TResultField& Column) {
  std::string name = AsName.size() > kMaxResultNameLength ? AsName.substr(AsName.size() - kMaxResultNameLength) : AsName;
  if (name.empty()) {
    static constexpr const char* kPrefixes[] = {"",        "Sum Of ",    "Running Sum Of ", "Min Of ",  "Max Of ",
                                                "Average Of ", "StdDev Of ", "",               "Count Of ", "List Of "};
    static constexpr const char* kExpressions[] = {"Expression",  "Sum Of Expr",    "Running Sum Of Expr",
                                                   "Min Of Expr", "Max Of Expr",    "Average Of Expr",
                                                   "StdDev Of Expr", "StdDev Of Expr", "Count Of Expr",
                                                   "List of Expr"};
    if (ColumnName.empty()) {
      name = kExpressions[Calculation];
    } else {
      name = kPrefixes[Calculation];
      name += ColumnName;
    }
  }
  // Most names are free: the base is kept aside only for a numbered one.
  std::string base;
  std::int32_t n = 0;
  auto conflicts = [&]() {
    if (SameName(name, "RecordID") || SameName(name, "RecordHash")) return true;
    for (const auto& other : Q.FResultFields) {
      if (other.get() == &Column) return false;
      if (SameName(other->FResultName, name)) return true;
    }
    return false;
  };
  while (conflicts()) {
    if (n == 0) base = name;
    ++n;
    const std::string suffix = "_" + std::to_string(n);
    const std::string numbered = base + suffix;
    name = numbered.size() <= kMaxResultNameLength ? numbered
                                                   : numbered.substr(numbered.size() - kMaxResultNameLength);
  }
  return name;
}

}  // namespace rovida
