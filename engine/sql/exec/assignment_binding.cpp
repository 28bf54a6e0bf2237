// The columns INSERT and UPDATE assign, bound to the table being changed,
// and their values checked against them.
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// Ties the columns an INSERT or UPDATE assigns to fields of the master source table and pairs them
// with their values by position. BindAssignmentColumns works through FUpdateFields in place: it
// expands "*" entries, refuses columns of another table and compares the list's size with that of
// FUpdateValues. VerifyAssignmentValues then checks each value against the token node of the
// column at the same index, so the columns must be bound first. For an INSERT from a SELECT,
// BuildInsertSelectValues appends the values, one per visible result column of the first
// sub-query, and the count check relies on them.
const TExpToken& PositionOf(const TUpdateField& Column) { return WrittenAt(Column.FExpressionTokens); }

// The definition is written twice, into the column and into its token node, and the two must
// agree: the type checks read the node, while storing a value reads the column.
void BindColumn(TUpdateField& Column, TSourceTable& Table, const TFieldDefinition& Field) {
  Column.FSourceTable = &Table;
  Column.FAliasName = Table.FAliasName;
  Column.FFieldName = Field.FieldName;
  Column.FExpressionLiteral = Field.FieldName;
  Column.FFieldNum = static_cast<std::uint16_t>(Field.FieldNum);
  Column.FDataType = Field.DataType;
  Column.FSubType = Field.SubType;
  Column.FDataSize = Field.DataSize;
  Column.FDataDecimals = Field.DataDecimals;
  // An existing node is reused because it holds the line and column that errors are reported at.
  if (!Column.FExpressionTokens) Column.FExpressionTokens = std::make_unique<TExpToken>();
  TExpToken& node = *Column.FExpressionTokens;
  node.FTokenType = etFIELD;
  BindToSourceTable(node, &Table);
  node.FSourceAlias = Table.FAliasName;
  node.FFieldName = Field.FieldName;
  node.FFieldNumber = static_cast<std::uint16_t>(Field.FieldNum);
  node.FDataType = Field.DataType;
  node.FSubType = Field.SubType;
  node.SetDataSize(Field.DataSize);
  node.FDataDecimals = Field.DataDecimals;
}

// The "*" entry becomes one column per visible field of the table.
std::size_t ExpandAssignmentColumns(TDataQuery& Q, std::size_t Index, TSourceTable& Table) {
  // The position is read before the erase, which destroys the entry together with its tokens.
  const std::int32_t line = PositionOf(*Q.FUpdateFields[Index]).FLine;
  const std::int32_t column = PositionOf(*Q.FUpdateFields[Index]).FColumn;
  Q.FUpdateFields.erase(Q.FUpdateFields.begin() + static_cast<std::ptrdiff_t>(Index));
  TDataCursor& cursor = *Table.FDataCursor;
  std::size_t position = Index;
  for (std::uint16_t pos = 1; pos <= cursor.PhysicalFieldCount(); ++pos) {
    const TFieldDefinition* field = cursor.GetPhysicalFieldDefinitionByPos(pos);
    if (field == nullptr || field->Hidden) continue;
    auto assigned = std::make_unique<TUpdateField>(Q);
    assigned->FExpressionTokens = std::make_unique<TExpToken>();
    assigned->FExpressionTokens->FLine = line;
    assigned->FExpressionTokens->FColumn = column;
    assigned->FExpressionTokens->FSourceObject = &Q;
    BindColumn(*assigned, Table, *field);
    assigned->FExpressionTokens->FTokenLiteral = field->FieldName;
    // Inserting at a rising position keeps the table's field order. With "*" at index 1 and four
    // visible fields, the new columns take indexes 1 to 4 and the entry that followed "*" moves to
    // index 5, which is the value returned.
    Q.FUpdateFields.insert(Q.FUpdateFields.begin() + static_cast<std::ptrdiff_t>(position++), std::move(assigned));
  }
  return position;
}

// A copy of a tree that keeps where each of its nodes was written, so that
// errors about the copy point into the statement.
TExpTokenPtr CopyWithPositions(const TExpToken* Node) {
  TExpTokenPtr copy = CopyExpTokens(Node);
  struct TWalk {
    static void Positions(const TExpToken* From, TExpToken* To) {
      // Both trees are walked in step, so a branch ends as soon as either side has no node.
      if (From == nullptr || To == nullptr) return;
      To->FLine = From->FLine;
      To->FColumn = From->FColumn;
      Positions(From->LeftExpToken(), To->LeftExpToken());
      Positions(From->RightExpToken(), To->RightExpToken());
      for (std::int32_t i = 0; i < From->ArgumentCount(); ++i) Positions(From->GetArgument(i), To->GetArgument(i));
    }
  };
  TWalk::Positions(Node, copy.get());
  return copy;
}

}  // namespace

void BindAssignmentColumns(TDataQuery& Q, bool StarAllowed) {
  TSourceTable* driver = Q.MasterSourceTable();
  TExpressionVerifier& verifier = Q.Verifier();
  // The header does not advance i: a "*" entry continues behind its expansion, an ordinary column
  // at the next index.
  for (std::size_t i = 0; i < Q.FUpdateFields.size();) {
    TUpdateField& column = *Q.FUpdateFields[i];
    std::uint16_t number = 0;
    if (column.FFieldName == "*") {
      if (!StarAllowed) verifier.ExpectedTokenTypesError(PositionOf(column), {etFIELD});
      TSourceTable* table = Q.FindSourceTableForField(column.FAliasName, "*", number, false);
      // The table is dereferenced further down, so this relies on the error call not returning.
      if (table == nullptr) verifier.ExpectedTokenTypesError(PositionOf(column), {etFIELD});
      if (table != driver)
        verifier.GeneralError(PositionOf(column).FLine, PositionOf(column).FColumn,
                              "Only columns from the table being updated can be assigned a value");
      // The expansion destroys the entry that column refers to, so column must not be used after
      // this call. The new columns are bound already and are skipped.
      i = ExpandAssignmentColumns(Q, i, *table);
      continue;
    }
    TSourceTable* table = Q.FindSourceTableForField(column.FAliasName, column.FFieldName, number, false);
    if (table == nullptr) verifier.ExpectedTokenTypesError(PositionOf(column), {etFIELD});
    if (table != driver)
      verifier.GeneralError(PositionOf(column).FLine, PositionOf(column).FColumn,
                            "Only columns from the table being updated can be assigned a value");
    // The look-up above has filled number with the field's physical number in the table.
    BindColumn(column, *table, *table->FDataCursor->GetPhysicalFieldDefinition(number));
    ++i;
  }
  const std::size_t columns = Q.FUpdateFields.size();
  const std::size_t values = Q.FUpdateValues.size();
  // An empty column list is let through whatever the number of values.
  if (values != columns && columns > 0) {
    // The error points at the first column without a value or, with too many values, at the last
    // column: 3 columns and 2 values give index 2, 2 columns and 5 values give index 1.
    const TUpdateField& at = *Q.FUpdateFields[values < columns ? values : columns - 1];
    verifier.GeneralError(PositionOf(at).FLine, PositionOf(at).FColumn,
                          "The number of columns must match match the number of values");
  }
  // This has to follow the loop, since a column gets its data type only when it is bound.
  Q.FHasBlobFields = false;
  for (const auto& column : Q.FUpdateFields)
    if (column->FDataType == kDataTypeBlob) Q.FHasBlobFields = true;
}

// Execution runs this again, with AllowUnknownTypes set, when the statement has parameters, so it
// must bear being repeated on the same trees.
void VerifyAssignmentValues(TDataQuery& Q, bool AllowUnknownTypes) {
  TExpressionVerifier& verifier = Q.Verifier();
  const bool insert = Q.FQueryType == query_kind::kInsert;
  for (std::size_t i = 0; i < Q.FUpdateValues.size() && i < Q.FUpdateFields.size(); ++i) {
    TUpdateValue& value = *Q.FUpdateValues[i];
    if (!value.FExpressionTokens) continue;
    // Values of a plain INSERT are evaluated without a row, so no field callback is set. Those of
    // an UPDATE resolve their fields through Q. Values built from a sub-query take neither branch,
    // as their nodes were typed from its result columns, but still go through the checks below.
    if (insert && Q.FSubQueries.empty()) {
      verifier.SetFieldCallback(nullptr, nullptr);
      verifier.SetTableCallback(&BindExtraTableCallback);
      verifier.VerifyExpression(*value.FExpressionTokens, false, AllowUnknownTypes);
    } else if (!insert) {
      verifier.SetFieldCallback(&Q, &BindSourceFieldCallback);
      verifier.SetTableCallback(&BindExtraTableCallback);
      verifier.VerifyExpression(*value.FExpressionTokens, false, AllowUnknownTypes);
    }
    TExpToken& column = *Q.FUpdateFields[i]->FExpressionTokens;
    verifier.VerifyDateTimeLiteral(column, *value.FExpressionTokens);
    verifier.CheckArgumentTypes(column, *value.FExpressionTokens, AllowUnknownTypes);
  }
}

void BuildInsertSelectValues(TDataQuery& Q) {
  TDataQuery& source = *Q.FSubQueries.front();
  for (const auto& column : source.FResultFields) {
    // Hidden result columns yield no value, so they do not count against the assigned columns.
    if (column->FIsHidden) continue;
    auto value = std::make_unique<TUpdateValue>(Q);
    value->FExpressionLiteral = column->FExpressionLiteral;
    // A live result hands on a copy of the column's expression, leaving the sub-query its own
    // tree. Otherwise the value is a field node that reads the finished column from the result
    // row.
    if (source.FLiveResult && column->FExpressionTokens) {
      value->FExpressionTokens = CopyWithPositions(column->FExpressionTokens.get());
    } else {
      auto node = std::make_unique<TExpToken>();
      node->FTokenType = etFIELD;
      node->FSourceObject = &source;
      node->FSourceAlias = column->FAliasName;
      node->FFieldName = column->FResultName;
      node->FTokenLiteral = column->FResultName;
      // Number, type and size are those of the result column, not of the table field it may come
      // from.
      node->FFieldNumber = column->FResultNum;
      node->FDataType = column->FResultDataType;
      node->FSubType = column->FResultSubType;
      node->SetDataSize(column->FResultDataSize);
      node->FDataDecimals = column->FResultDataDecimals;
      if (column->FExpressionTokens) {
        // Errors about the value then point at the expression in the SELECT.
        node->FLine = column->FExpressionTokens->FLine;
        node->FColumn = column->FExpressionTokens->FColumn;
      }
      value->FExpressionTokens = std::move(node);
    }
    Q.FUpdateValues.push_back(std::move(value));
  }
}

}  // namespace rovida
