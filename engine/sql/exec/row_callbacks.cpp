// Row evaluation: the field callbacks that give the evaluator the values of
// source and result records, the evaluation entry points that pair a tree
// with the right callback, the walk over the driver table's rows, and the
// storing of expression values into result records.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/core/tables/data_table.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/aggregates.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/expression_evaluator.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// A field of a record into the node: NULL as the field's blank flag, texts
// and memos with their terminating zero.
void ReadCursorField(TDataCursor& Cursor, std::uint16_t FieldNum, std::uint8_t* Record, TExpToken& Node) {
  SetNodeNull(Node);
  const TFieldDefinition* field = Cursor.GetPhysicalFieldDefinition(FieldNum);
  if (field == nullptr) return;
  bool blank = false;
  if (field->DataType == kDataTypeBlob) {
    Cursor.GetPhysicalField(FieldNum, Record, nullptr, blank);
    const bool memo = field->SubType == kSubTypeMemo;
    if (blank) {
      if (memo)
        SetNodeText(Node, {});
      else
        Node.SetDataSize(0);
      Node.FIsNull = true;
      return;
    }
    std::int32_t size = 0;
    Cursor.OpenBlob(FieldNum, Record, kBlobOpenRead, true, true, size);
    std::vector<std::uint8_t> value(static_cast<std::size_t>(std::max(size, 0)));
    std::int32_t read = 0;
    try {
      if (size > 0) Cursor.GetBlob(FieldNum, Record, true, 0, value.data(), size, read);
    } catch (...) {
      Cursor.FreeBlob(FieldNum, Record, true, true);
      throw;
    }
    Cursor.FreeBlob(FieldNum, Record, true, true);
    if (memo) {
      SetNodeText(Node, std::string_view(reinterpret_cast<const char*>(value.data()), static_cast<std::size_t>(read)));
    } else {
      Node.SetDataSize(read);
      if (read > 0) std::memcpy(NodeValueForWrite(Node, read), value.data(), static_cast<std::size_t>(read));
    }
    Node.FIsNull = false;
    return;
  }
  if (field->DataType == kDataTypeString) {
    std::vector<char> text(static_cast<std::size_t>(field->DataSize) + 1, '\0');
    Cursor.ReadFieldValue(*field, Record, blank, text.data());
    SetNodeText(Node, std::string_view(text.data(), strnlen(text.data(), field->DataSize)));
    Node.FIsNull = blank;
    return;
  }
  std::uint8_t* value = NodeValueForWrite(Node, field->DataSize);
  // The definition found above is the one the field read would look up.
  Cursor.ReadFieldValue(*field, Record, blank, value);
  Node.SetDataSize(field->DataSize);
  Node.FIsNull = blank;
}

bool ConditionHolds(TDataQuery& Query, TExpToken* Condition, std::uint8_t* Record, pEvaluateFieldCallback Callback,
                    void* ClientData) {
  if (Condition == nullptr) return true;
  EvaluateExpression(*Condition, Record, ClientData, Callback, Query.FLocaleID);
  return !Condition->FIsNull && NodeTruth(*Condition);
}

// A scan condition that reads no field is decided once for all rows.
bool ConstantConditionFails(TDataQuery& Query, TExpToken* Condition) {
  return Condition != nullptr && !ExpTokensReferenceFields(Condition) &&
         !ConditionHolds(Query, Condition, nullptr, nullptr, &Query);
}

// Stores a non-BLOB value in a field of a result record, converted to the
// field's type when it differs.
void PutValue(TDataCursor& Result, std::uint16_t FieldNum, std::uint8_t* Record, const TAccumulatorValue& Value) {
  const TFieldDefinition* field = Result.GetPhysicalFieldDefinition(FieldNum);
  if (field == nullptr) return;
  if (Value.Null) {
    Result.PutPhysicalField(FieldNum, Record, nullptr);
    return;
  }
  std::vector<std::uint8_t> buffer(std::max<std::size_t>({Value.Bytes.size(), field->DataSize, kMaxStoredValueSize}) + 1,
                                   0);
  std::memcpy(buffer.data(), Value.Bytes.data(), Value.Bytes.size());
  if (Value.Type != field->DataType &&
      !ConvertFieldValue(Value.Type, static_cast<std::uint16_t>(Value.Bytes.size()), Value.Decimals, field->DataType,
                         field->DataSize, field->DataDecimals, buffer)) {
    Result.PutPhysicalField(FieldNum, Record, nullptr);
    return;
  }
  Result.PutPhysicalField(FieldNum, Record, buffer.data());
}

// Stores an evaluated node in a result column by its calculation kind
// (the first row of an aggregate over an expression).
void PutColumnValue(TDataQuery& Query, const TResultField& Column, std::uint8_t* Record, const TExpToken& Value) {
  TDataCursor& result = *Query.FResultTable;
  if (Column.FResultDataType == kDataTypeBlob) {
    if (Value.FIsNull) return;
    const bool text = Value.FDataType == kDataTypeString || Value.FSubType == kSubTypeMemo;
    const std::size_t size =
        text ? NodeText(Value).size() : static_cast<std::size_t>(std::max(Value.DataSize(), 0));
    Query.FRowBlobValues.emplace_back(Column.FResultNum,
                                      std::string(reinterpret_cast<const char*>(NodeValue(Value)), size));
    return;
  }
  if (Value.FIsNull) {
    result.PutPhysicalField(Column.FResultNum, Record, nullptr);
    return;
  }
  if (ApplyFirstRowInPlace(Query, Column, Record, Value.FDataType, NodeValue(Value),
                           static_cast<std::size_t>(std::max(Value.DataSize(), 0))))
    return;
  TAccumulatorValue value = TAccumulatorValue::Of(Value);
  ApplyFirstRow(Query, Column, Record, value);
}

}  // namespace

// --- field callbacks ------------------------------------------------------------------------

bool ReadSourceFieldCallback(void* /*ClientData*/, std::uint8_t* /*RecordData*/, TExpToken* FieldToken) {
  TSourceTable* table = SourceTableOf(*FieldToken);
  if (table == nullptr || table->FDataCursor == nullptr || table->FCurRecordBuffer.empty()) {
    SetNodeNull(*FieldToken);
    return true;
  }
  ReadCursorField(*table->FDataCursor, FieldToken->FFieldNumber, table->CurRecordBuffer(), *FieldToken);
  return true;
}

bool ReadFilterFieldCallback(void* ClientData, std::uint8_t* RecordData, TExpToken* FieldToken) {
  return ReadSourceFieldCallback(ClientData, RecordData, FieldToken);
}

bool ReadResultFieldCallback(void* ClientData, std::uint8_t* RecordData, TExpToken* FieldToken) {
  TDataQuery& query = *static_cast<TDataQuery*>(ClientData);
  if (query.FResultTable == nullptr || RecordData == nullptr) {
    SetNodeNull(*FieldToken);
    return true;
  }
  ReadCursorField(*query.FResultTable, FieldToken->FFieldNumber, RecordData, *FieldToken);
  return true;
}

// --- evaluation -------------------------------------------------------------------------------

bool EvaluateScanCondition(TDataQuery& Query) {
  return ConditionHolds(Query, Query.FScanExpressionTokens.get(), nullptr, &ReadSourceFieldCallback, &Query);
}

bool EvaluateTempScanCondition(TDataQuery& Query) {
  return ConditionHolds(Query, Query.FTempScanExpressionTokens.get(), nullptr, &ReadSourceFieldCallback, &Query);
}

bool EvaluateHavingCondition(TDataQuery& Query, std::uint8_t* Record) {
  return ConditionHolds(Query, Query.FHavingExpressionTokens.get(), Record, &ReadResultFieldCallback, &Query);
}

void EvaluateWithoutFields(TDataQuery& Query, TExpToken& Tree) {
  EvaluateExpression(Tree, nullptr, &Query, nullptr, Query.FLocaleID);
}

void EvaluateAgainstResultRow(TDataQuery& Query, TDataQuery& Other, std::uint8_t* Record, TExpToken& Tree) {
  EvaluateExpression(Tree, Record, &Other, &ReadResultFieldCallback, Query.FLocaleID);
}

void EvaluateAgainstSourceRow(TDataQuery& Query, TExpToken& Tree) {
  EvaluateExpression(Tree, nullptr, &Query, &ReadSourceFieldCallback, Query.FLocaleID);
}

// --- the rows of the driver table ----------------------------------------------------------

bool FirstJoinedRow(TDataQuery& Query) {
  // Records a join held belong to the execution that read them.
  for (const auto& table : Query.FSourceTables)
    for (const auto& join : table->FJoins) join->ReleaseHeldRecords();
  if (ConstantConditionFails(Query, Query.FScanExpressionTokens.get()) ||
      ConstantConditionFails(Query, Query.FTempScanExpressionTokens.get()))
    return false;
  return Query.MasterSourceTable()->FirstRecordRead(jtNone);
}

bool LastJoinedRow(TDataQuery& Query) { return Query.MasterSourceTable()->LastRecordRead(jtNone); }

bool RefreshJoinedRow(TDataQuery& Query) { return Query.MasterSourceTable()->RefreshRecordRead(); }

bool NextJoinedRow(TDataQuery& Query) { return Query.MasterSourceTable()->NextRecordRead(); }

bool PriorJoinedRow(TDataQuery& Query) { return Query.MasterSourceTable()->PriorRecordRead(); }

// --- expression columns ----------------------------------------------------------------------

namespace {

// The node whose value an expression column takes row by row: the
// argument of an aggregate, whose evaluation copies its argument's value.
TExpToken* RowValueNode(TExpToken& Tree) noexcept {
  const TExpOperator op = Tree.FTokenOperator;
  if (Tree.FTokenType != etFUNC || op < eoSUM || op > eoSTDDEV || op == eoLIST) return &Tree;
  return Tree.ArgumentCount() >= 1 ? Tree.GetArgument(0) : nullptr;
}

// The value of an arithmetic column over two fields (see TResultField's
// FOperandDefinitions) into the node of Tree that holds the row's value
// (Tree itself, or an aggregate's argument), as its evaluation leaves it:
// that node, whose value the column takes as the aggregate would (the
// aggregate's own node is left as it was: nothing else reads it); nullptr,
// with nothing done, where the column is not one or the evaluation must
// decide.
const TExpToken* PutFieldArithmetic(const TResultField& Column, TExpToken& Tree) {
  const TFieldDefinition* left = Column.FOperandDefinitions[0];
  const TFieldDefinition* right = Column.FOperandDefinitions[1];
  if (left == nullptr || right == nullptr) return nullptr;
  TExpToken& node = *RowValueNode(Tree);
  const TSourceTable* left_table = SourceTableOf(*node.LeftExpToken());
  const TSourceTable* right_table = SourceTableOf(*node.RightExpToken());
  // A table without a record gives the evaluator NULL: its way decides.
  if (left_table == nullptr || right_table == nullptr || left_table->FCurRecordBuffer.empty() ||
      right_table->FCurRecordBuffer.empty())
    return nullptr;
  const std::uint8_t* a = left_table->FCurRecordBuffer.data() + left->Offset;
  const std::uint8_t* b = right_table->FCurRecordBuffer.data() + right->Offset;
  if (a[0] == 0 || b[0] == 0)
    PutFloatArithmetic(node, true, 0, 0);
  else
    PutFloatArithmetic(node, false, GetFloatValue(left->DataType, a + 1), GetFloatValue(right->DataType, b + 1));
  return &node;
}

}  // namespace

const TFieldDefinition* NumberOperand(const TExpToken* Node) noexcept {
  if (Node == nullptr || Node->FTokenType != etFIELD) return nullptr;
  const TSourceTable* table = SourceTableOf(*Node);
  if (table == nullptr || table->FDataCursor == nullptr) return nullptr;
  const TDataCursor& cursor = *table->FDataCursor;
  if (cursor.IsRemote() || cursor.DataTable() == nullptr) return nullptr;
  // What the field read looks up, without raising.
  const TFieldDefinition* field =
      cursor.DataTable()->GetFieldDefinitionByPos(static_cast<std::int16_t>(Node->FFieldNumber));
  if (field == nullptr || field->DataType != Node->FDataType || field->Hidden || IsHiddenField(*field) ||
      field->Offset + 1u + field->DataSize > static_cast<std::size_t>(cursor.RecordSize()))
    return nullptr;
  switch (field->DataType) {
    case kDataTypeFloat:
    case kDataTypeLargeInt: return field->DataSize == 8 ? field : nullptr;
    case kDataTypeInteger: return field->DataSize == 4 ? field : nullptr;
    case kDataTypeSmallInt:
    case kDataTypeWord: return field->DataSize == 2 ? field : nullptr;
    default: return nullptr;
  }
}

bool IsFloatArithmetic(const TExpToken* Node) noexcept {
  return Node != nullptr && Node->FTokenType == etBINARY && Node->FDataType == kDataTypeFloat &&
         (Node->FTokenOperator == eoADD || Node->FTokenOperator == eoSUB || Node->FTokenOperator == eoMUL);
}

void NoteArithmeticOperands(TResultField& Column) noexcept {
  Column.FOperandDefinitions[0] = nullptr;
  Column.FOperandDefinitions[1] = nullptr;
  if (!Column.FIsExpression || Column.FIsAggregateExpression || !Column.FExpressionTokens) return;
  const TExpToken* node = RowValueNode(*Column.FExpressionTokens);
  if (!IsFloatArithmetic(node)) return;
  const TFieldDefinition* left = NumberOperand(node->LeftExpToken());
  const TFieldDefinition* right = NumberOperand(node->RightExpToken());
  // A FLOAT among them: whole numbers alone keep their own arithmetic.
  if (left == nullptr || right == nullptr ||
      (left->DataType != kDataTypeFloat && right->DataType != kDataTypeFloat))
    return;
  Column.FOperandDefinitions[0] = left;
  Column.FOperandDefinitions[1] = right;
}

namespace {

bool RowExpressionColumn(const TResultField& Column) {
  return Column.FIsExpression && !Column.FIsAggregateExpression && Column.FExpressionTokens;
}

void PutExpressionColumn(TDataQuery& Query, const TResultField& Column, std::uint8_t* Record) {
  TExpToken& tree = *Column.FExpressionTokens;
  const TExpToken* value = PutFieldArithmetic(Column, tree);
  if (value == nullptr) {
    EvaluateAgainstSourceRow(Query, tree);
    value = &tree;
  }
  PutColumnValue(Query, Column, Record, *value);
}

}  // namespace

void PutExpressionColumns(TDataQuery& Query, std::uint8_t* Record) {
  for (const auto& column : Query.FResultFields)
    if (RowExpressionColumn(*column)) PutExpressionColumn(Query, *column, Record);
}

TArithmeticColumns::TArithmeticColumns(TDataQuery& Query) : FQuery(Query) {
  if (!Query.FHasExpressions) return;
  for (const auto& entry : Query.FResultFields) {
    const TResultField& column = *entry;
    if (!RowExpressionColumn(column)) continue;
    TStep step{&column};
    const TFieldDefinition* left = column.FOperandDefinitions[0];
    const TFieldDefinition* right = column.FOperandDefinitions[1];
    // Operands are noted only for a node of FLOAT arithmetic.
    TExpToken* node = left != nullptr && right != nullptr ? RowValueNode(*column.FExpressionTokens) : nullptr;
    const TFieldDefinition* target =
        node != nullptr && node->DataSize() == 8 ? FloatCopiedInPlace(Query, column) : nullptr;
    if (target != nullptr) {
      step.Node = node;
      step.Left = SourceTableOf(*node->LeftExpToken());
      step.Right = SourceTableOf(*node->RightExpToken());
      step.LeftField = left;
      step.RightField = right;
      step.Target = target->Offset;
      if (step.Left == nullptr || step.Right == nullptr) step.Node = nullptr;
    }
    FSteps.push_back(step);
  }
}

void TArithmeticColumns::Put(std::uint8_t* Record) const {
  for (const TStep& step : FSteps) {
    if (step.Node == nullptr || step.Left->FCurRecordBuffer.empty() || step.Right->FCurRecordBuffer.empty()) {
      PutExpressionColumn(FQuery, *step.Column, Record);
      continue;
    }
    const std::uint8_t* a = step.Left->FCurRecordBuffer.data() + step.LeftField->Offset;
    const std::uint8_t* b = step.Right->FCurRecordBuffer.data() + step.RightField->Offset;
    // A NULL operand takes the column's own way.
    if (a[0] == 0 || b[0] == 0) {
      PutExpressionColumn(FQuery, *step.Column, Record);
      continue;
    }
    PutFloatArithmetic(*step.Node, false, GetFloatValue(step.LeftField->DataType, a + 1),
                       GetFloatValue(step.RightField->DataType, b + 1));
    Record[step.Target] = 1;
    std::memcpy(Record + step.Target + 1, NodeValue(*step.Node), 8);
  }
}

void PutAggregateExpressionColumns(TDataQuery& Query, std::uint8_t* Record) {
  TDataCursor& result = *Query.FResultTable;
  for (const auto& column : Query.FResultFields) {
    if (!column->FIsAggregateExpression || !column->FExpressionTokens) continue;
    TExpToken& tree = *column->FExpressionTokens;
    EvaluateAgainstResultRow(Query, Query, Record, tree);
    if (column->FResultDataType == kDataTypeBlob) {
      if (tree.FIsNull) continue;
      const bool text = tree.FDataType == kDataTypeString || tree.FSubType == kSubTypeMemo;
      PutBlobValue(result, column->FResultNum, Record, NodeValue(tree),
                   text ? static_cast<std::int32_t>(NodeText(tree).size()) : std::max(tree.DataSize(), 0), true);
      continue;
    }
    PutValue(result, column->FResultNum, Record, tree.FIsNull ? TAccumulatorValue{} : TAccumulatorValue::Of(tree));
  }
}

void PutBlobValue(TDataCursor& Cursor, std::uint16_t FieldNum, std::uint8_t* Record, const std::uint8_t* Data,
                  std::int32_t Size, bool Truncate) {
  std::int32_t current = 0;
  // Engine-allocated: the record write that follows frees the handle.
  Cursor.OpenBlob(FieldNum, Record, kBlobOpenWrite, true, true, current);
  if (Truncate) Cursor.TruncateBlob(FieldNum, Record, true, 0);
  if (Size > 0) Cursor.PutBlob(FieldNum, Record, true, 0, Data, Size);
}

}  // namespace rovida
