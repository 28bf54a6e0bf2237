// UPDATE values of FLOAT arithmetic over number fields of the changed row
// and constants, worked out from the row's stored bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace rovida {

class TDataQuery;
class TExpToken;
struct TFieldDefinition;

// A field of the target's record (Field set), or a constant node with its
// value, read when noted: no row of the execution changes a constant.
struct TAssignmentOperand {
  const TFieldDefinition* Field = nullptr;
  TExpToken* Node = nullptr;
  long double Value = 0;
};

// The value tree "a + b", "a - b" or "a * b" of one assignment and its two
// operands; no Tree when the assignment is not one.
struct TAssignmentArithmetic {
  TExpToken* Tree = nullptr;
  TAssignmentOperand Operands[2];
  // The assigned column when it is a plain FLOAT of the record (stored in
  // its 8 bytes, no calculated field to work out after it): the value goes
  // straight into it. None when StoreValue stores it.
  const TFieldDefinition* Column = nullptr;
};

// One note per value of the UPDATE, taken after its values were typed for
// this execution: those of FLOAT arithmetic (one operand a FLOAT, the
// other a FLOAT or a whole number or decimal) whose operands are number
// fields of the target alone or constants. None for a joined UPDATE.
void NoteAssignmentArithmetic(TDataQuery& Q, std::vector<TAssignmentArithmetic>& Notes);

// The value into the note's tree, as the evaluator leaves it, from the
// target's record as it stands; false, with nothing done, for no note.
bool PutAssignmentArithmetic(const TAssignmentArithmetic& Note, const std::uint8_t* Record);

// PutAssignmentArithmetic for a note with a Column, whose value is then
// stored into the record as StoreValue stores it (NULL as a cleared value).
void StoreAssignmentArithmetic(const TAssignmentArithmetic& Note, std::uint8_t* Record);

}  // namespace rovida
