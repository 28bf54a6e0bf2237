// A filter condition "number field <op> constant", or "number field
// [NOT] BETWEEN constant AND constant", answered from the stored bytes of a
// record the way the expression evaluator answers it: whole numbers compare
// as 64-bit integers, a float on either side by the sign of the difference,
// and a blank field is only unequal (so never between, and always not
// between). A scan then skips the evaluator's dispatch and the record copy
// for every record, and the nodes are left as an evaluation leaves them.
#pragma once

#include <cstdint>

#include "engine/core/expr/exp_token.h"
#include "engine/core/text/numeric_helpers.h"

namespace rovida {

class TDataCursor;
struct TFieldDefinition;

class TStoredComparison {
 public:
  // Whether Node is such a condition on a stored field of Cursor's table.
  bool Prepare(TDataCursor& Cursor, TExpToken& Node);
  // The answer for one record image holding at least ReadsUpTo() bytes.
  bool Holds(const std::uint8_t* Record) noexcept;
  std::int32_t ReadsUpTo() const noexcept { return FOffset + 1 + FSize; }
  // Leaves the nodes as evaluating the last record answered would have.
  void SettleNodes();
  // Whether the condition is "=" or BETWEEN of a whole-number field and
  // constants of the field's own type: the records it selects are then
  // those an index's keys of the field select, blank ones never among them,
  // so that a bitmap built from the index holds its answer for every record.
  bool SelectsAsIndexKeys() const noexcept;

 private:
  // A constant the field is compared with; as floats when either side is one.
  struct TBound {
    TExpToken* Constant = nullptr;
    bool AsFloat = false;
    std::int64_t Whole = 0;
    TExtended Float = 0;
    // A float field meets a constant a double holds exactly: the sign of
    // the difference is then the order of the two doubles.
    bool DoubleExact = false;
    double Double = 0;
  };
  static bool PrepareBound(TExpToken* Constant, const TFieldDefinition& Field, TBound& Bound);
  // -1, 0 or 1 of the stored value (not blank) against the bound.
  int Order(const std::uint8_t* Value, const TBound& Bound) const noexcept;

  TDataCursor* FCursor = nullptr;
  TExpToken* FNode = nullptr;
  TExpToken* FField = nullptr;
  TExpOperator FOperator = eoNOTDEFINED;
  std::uint8_t FFieldType = 0;
  std::int32_t FOffset = 0;
  std::int32_t FSize = 0;
  // The constant of a comparison, or the low end of a BETWEEN.
  TBound FLow;
  // The high end of a BETWEEN.
  TBound FHigh;
  bool FBetween = false;
  // The last record answered: its field and the answer.
  bool FAnswered = false;
  bool FLastBlank = false;
  bool FLastResult = false;
  std::uint8_t FLastValue[8] = {};
};

}  // namespace rovida
