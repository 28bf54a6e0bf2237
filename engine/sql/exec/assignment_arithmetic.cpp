// UPDATE values "a + b", "a - b" and "a * b" in FLOAT arithmetic whose
// operands are number fields of the row being changed or constants: worked
// out from the row's stored bytes, as the evaluator works them out, instead
// of a walk through the evaluator and a field read for every row.
#include "engine/sql/exec/assignment_arithmetic.h"

#include <cstring>

#include "engine/cursor/data_cursor.h"

#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// One side of the arithmetic: a field of the target's record, or a constant
// node whose value the evaluator would read as it stands.
bool NoteOperand(TDataQuery& Q, TExpToken* Node, TAssignmentOperand& Operand) {
  if (Node == nullptr) return false;
  if (Node->FTokenType == etCONST) {
    if (Node->FIsNull || !IsNumericType(Node->FDataType)) return false;
    Operand = {nullptr, Node, GetFloatValue(Node->FDataType, NodeValue(*Node))};
    return true;
  }
  // Fields of the target only: its record buffer is the one the row's
  // assignments are stored into, so that a later assignment sees an earlier
  // one's value, as the field read does.
  if (SourceTableOf(*Node) != Q.MasterSourceTable()) return false;
  const TFieldDefinition* field = NumberOperand(Node);
  if (field == nullptr) return false;
  Operand = {field, Node};
  return true;
}

long double OperandValue(const TAssignmentOperand& Operand, const std::uint8_t* Record) noexcept {
  if (Operand.Field == nullptr) return Operand.Value;
  const std::uint8_t* stored = Record + Operand.Field->Offset + 1;
  // A FLOAT field, the usual operand, read in place without the call.
  if (Operand.Field->DataType == kDataTypeFloat) return GetDoubleValue(stored);
  return GetFloatValue(Operand.Field->DataType, stored);
}

// The column an assignment's FLOAT value is stored into straight, as the
// cursor's write would store it: a FLOAT of the record's own 8 bytes, no
// hidden or calculated one, on a cursor with no calculated field to work
// out after the write.
const TFieldDefinition* PlainFloatColumn(TDataQuery& Q, std::size_t I) {
  TDataCursor* cursor = Q.MasterSourceTable()->FDataCursor;
  const TUpdateField& column = *Q.FUpdateFields[I];
  if (cursor == nullptr || cursor->IsRemote() || cursor->HasExpressionFields() || column.FDataType != kDataTypeFloat)
    return nullptr;
  const TFieldDefinition* stored = cursor->GetPhysicalFieldDefinition(column.FFieldNum);
  if (stored == nullptr || stored->DataType != kDataTypeFloat || stored->DataSize != sizeof(double) ||
      stored->ExpressionField || IsHiddenField(*stored) ||
      stored->Offset + 1u + sizeof(double) > static_cast<std::size_t>(cursor->RecordSize()))
    return nullptr;
  return stored;
}

// The tree's value from its two operands' stored bytes, written out side
// by side: a loop over them with an array of values cost about forty
// instructions on every row of an UPDATE.
[[gnu::always_inline]] inline void PutOperandsArithmetic(const TAssignmentArithmetic& Note,
                                                         const std::uint8_t* Record) {
  const TAssignmentOperand& left = Note.Operands[0];
  const TAssignmentOperand& right = Note.Operands[1];
  // The evaluator leaves every node it went through marked valid.
  left.Node->FInvalidValue = false;
  right.Node->FInvalidValue = false;
  if ((left.Field != nullptr && Record[left.Field->Offset] == 0) ||
      (right.Field != nullptr && Record[right.Field->Offset] == 0))
    PutFloatArithmetic(*Note.Tree, true, 0, 0);
  else
    PutFloatArithmetic(*Note.Tree, false, OperandValue(left, Record), OperandValue(right, Record));
}

}  // namespace

void NoteAssignmentArithmetic(TDataQuery& Q, std::vector<TAssignmentArithmetic>& Notes) {
  Notes.assign(Q.FUpdateValues.size(), {});
  // Joined, the operands may come from the other tables' rows.
  if (Q.FJoinedResult) return;
  for (std::size_t i = 0; i < Q.FUpdateValues.size(); ++i) {
    TExpToken* tree = Q.FUpdateValues[i]->FExpressionTokens.get();
    if (!IsFloatArithmetic(tree)) continue;
    TAssignmentArithmetic note;
    if (!NoteOperand(Q, tree->LeftExpToken(), note.Operands[0]) ||
        !NoteOperand(Q, tree->RightExpToken(), note.Operands[1]))
      continue;
    // A FLOAT among them: the evaluator's FLOAT arithmetic. Whole numbers
    // and decimals alone keep their own.
    if (note.Operands[0].Node->FDataType != kDataTypeFloat && note.Operands[1].Node->FDataType != kDataTypeFloat)
      continue;
    note.Tree = tree;
    note.Column = PlainFloatColumn(Q, i);
    Notes[i] = note;
  }
}

bool PutAssignmentArithmetic(const TAssignmentArithmetic& Note, const std::uint8_t* Record) {
  if (Note.Tree == nullptr) return false;
  PutOperandsArithmetic(Note, Record);
  return true;
}

void StoreAssignmentArithmetic(const TAssignmentArithmetic& Note, std::uint8_t* Record) {
  PutOperandsArithmetic(Note, Record);
  std::uint8_t* stored = Record + Note.Column->Offset;
  if (Note.Tree->FIsNull) {
    stored[0] = 0;
    std::memset(stored + 1, 0, sizeof(double));
  } else {
    // The tree's value was just stored: its buffer holds the 8 bytes.
    stored[0] = 1;
    std::memcpy(stored + 1, Note.Tree->Value(), sizeof(double));
  }
}

}  // namespace rovida
