// TFilterRecordCheck: a filter's record check, prepared once.
#include "engine/cursor/filters/filter_record_check.h"

#include "engine/cursor/data_cursor.h"

namespace rovida {

bool TFilterRecordCheck::Compares(TDataCursor& Cursor, TExpToken& Tree, std::int32_t LocaleID) {
  // A tree found not plain is remembered as kEvaluated, so it is not prepared again for each
  // record. Only the tree's address is compared: one changed in place keeps its old preparation
  // until Forget is called.
  if (FKind == TKind::kUnknown || FTree != &Tree) {
    FTree = &Tree;
    if (FNumber.Prepare(Cursor, Tree))
      FKind = TKind::kNumber;
    else if (FText.Prepare(Cursor, Tree, LocaleID))
      FKind = TKind::kText;
    else
      FKind = TKind::kEvaluated;
  }
  return FKind == TKind::kNumber || FKind == TKind::kText;
}

bool TFilterRecordCheck::Holds(const std::uint8_t* Record) {
  const bool result = Answers(Record);
  Settle();
  return result;
}

bool TFilterRecordCheck::Answers(const std::uint8_t* Record) {
  return FKind == TKind::kNumber ? FNumber.Holds(Record) : FText.Holds(Record);
}

// Does nothing for an unprepared tree or one left to the evaluator, whose nodes the evaluator sets
// itself.
void TFilterRecordCheck::Settle() {
  if (FKind == TKind::kNumber)
    FNumber.SettleNodes();
  else if (FKind == TKind::kText)
    FText.SettleNodes();
}

}  // namespace rovida
