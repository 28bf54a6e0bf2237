// The check of one record against a filter's tree, answered from the
// stored field where the tree is a plain comparison (TStoredComparison,
// TStoredTextComparison) and by the evaluator otherwise. Prepared once and
// kept, for a filter that checks record after record: a walk re-checks
// every record it shows. What it prepared holds the tree's constants as
// they were, so whoever gives them other values prepares it anew (Forget).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/expr/exp_token.h"
#include "engine/cursor/filters/stored_comparison.h"
#include "engine/cursor/filters/stored_text_comparison.h"

namespace rovida {

class TDataCursor;

class TFilterRecordCheck {
 public:
  // Whether Tree was found a plain comparison: its answer comes from
  // Holds. False leaves the record to the evaluator.
  bool Compares(TDataCursor& Cursor, TExpToken& Tree, std::int32_t LocaleID);
  // The answer for one record; the nodes are left as evaluating it leaves
  // them. Only after Compares said true.
  bool Holds(const std::uint8_t* Record);
  // The same answer with the nodes left alone: a run of records is
  // answered, then Settle leaves the nodes as the last one would.
  bool Answers(const std::uint8_t* Record);
  void Settle();
  // Whether a bitmap of the records the plain comparison selects, however
  // built, holds its answer for every record as stored (see
  // TStoredComparison::SelectsAsIndexKeys and its text twin's).
  bool SelectsAsIndexKeys() const noexcept {
    return FKind == TKind::kNumber ? FNumber.SelectsAsIndexKeys()
                                   : FKind == TKind::kText && FText.SelectsAsIndexKeys();
  }
  // The tree or its constants changed: the next check prepares again.
  void Forget() noexcept { FKind = TKind::kUnknown; }

 private:
  enum class TKind : std::uint8_t { kUnknown, kNumber, kText, kEvaluated };
  TKind FKind = TKind::kUnknown;
  const TExpToken* FTree = nullptr;
  TStoredComparison FNumber;
  TStoredTextComparison FText;
};

// Whether every one of Checks answers yes for Record. Always in line: a
// filter key list asks it for each record it takes.
[[gnu::always_inline]] inline bool AllChecksAnswer(const std::vector<TFilterRecordCheck*>& Checks,
                                                   const std::uint8_t* Record) {
  for (TFilterRecordCheck* check : Checks)
    if (!check->Answers(Record)) return false;
  return true;
}

}  // namespace rovida
