// TFilterRecordCheck: a filter's record check, prepared once.
#include "engine/cursor/filters/filter_record_check.h"

#include "engine/cursor/data_cursor.h"

namespace rovida {

bool TFilterRecordCheck::Compares(TDataCursor& Cursor, TExpToken& Tree, std::int32_t LocaleID) {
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
  if (FKind == TKind::kNumber) {
    const bool result = FNumber.Holds(Record);
    FNumber.SettleNodes();
    return result;
  }
  const bool result = FText.Holds(Record);
  FText.SettleNodes();
  return result;
}

}  // namespace rovida
