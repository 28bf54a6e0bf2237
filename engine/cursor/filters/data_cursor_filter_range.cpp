// TDataCursor: a filter that selects one key range of the active index,
// walked as the cursor's range. A point or range look-up through the
// index then costs a descent or two instead of bitmaps over every slot and
// a sorted key list read from the records.
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/data_filter.h"

namespace rovida {

namespace {

bool IsComparisonOperator(TExpOperator Operator) { return Operator >= eoEQ && Operator <= eoLE; }

}  // namespace

std::int32_t TDataCursor::FilterRecordCount() const noexcept {
  if (!FKeyRangeFilter) return FFilterRecordCount;
  return FBeginSequenceNumber > 0 && FEndSequenceNumber >= FBeginSequenceNumber
             ? FEndSequenceNumber - FBeginSequenceNumber + 1
             : 0;
}

void TDataCursor::SetRangeInEffect(bool Value) noexcept {
  // The filters' range comes back with the index it belongs to.
  FRangeInEffect = Value || (FKeyRangeFilter && FIndexPos == FKeyRangeIndexPos);
}

bool TDataCursor::FiltersAsKeyRange(TKeyRange& Range) {
  if (!FIsOpen || IsRemote() || FDataTable == nullptr || FCachedUpdates || FKeySize == 0 ||
      FIndexPos == kIndexPosPhysical || FIndexPos == kTextIndexPos)
    return false;
  const TFilter* only = nullptr;
  for (const TFilterPtr& filter : FFilters) {
    if (!filter->FIsActive) continue;
    if (only != nullptr) return false;
    only = filter.get();
  }
  if (only == nullptr || !only->FWalkKeyRange || only->FIsCallbackFilter || only->FFilterTokens == nullptr)
    return false;
  // The conditions BuildFilterBitmap answers by a scan of key ranges alone.
  const TExpToken& node = *only->FFilterTokens;
  if (node.FOptimizeLevel != olFull || !ExpTokensReferenceFields(&node)) return false;
  const bool comparison = (node.FTokenType == etBINARY || node.FTokenType == etCOMPARE) &&
                          IsComparisonOperator(node.FTokenOperator) && !IsIndexedTextSearch(node);
  const bool list_or_between = node.FTokenType == etEXTBINARY &&
                               (node.FTokenOperator == eoIN || node.FTokenOperator == eoBETWEEN);
  if (!comparison && !list_or_between) return false;
  TIndexedField target;
  if (!GetIndexedField(node, target) ||
      IndexForFields(target.Field->FFieldNumber, target.CaseInsensitive, false) != FIndexPos)
    return false;
  TKeyRanges ranges;
  bool built = false;
  if (node.FTokenOperator == eoIN)
    built = GetListRanges(node, ranges);
  else if (node.FTokenOperator == eoBETWEEN)
    built = GetBetweenRanges(node.FTokenOperator, node.GetArgument(1), node.GetArgument(2), ranges);
  else
    built = GetCompareRanges(node.FTokenOperator, node.RightExpToken(),
                             node.FTokenType == etCOMPARE ? node.FPartialLength : 0, ranges);
  // The cursor's range ends are inclusive and compare whole keys.
  if (!built || ranges.size() != 1) return false;
  const TKeyRange& range = ranges.front();
  if (range.BeginExclusive || range.EndExclusive || !range.Prefix.empty() || range.ExcludePrefix) return false;
  Range = range;
  return true;
}

bool TDataCursor::SettleKeyRangeFilter() {
  const bool was = FKeyRangeFilter;
  bool now = false;
  // A caller's range stays theirs: the filters then keep their bitmaps.
  // Without filters there is no range to make (every cursor opened asks).
  if ((!FRangeInEffect || FKeyRangeFilter) && !FFilters.empty()) {
    TKeyRange range;
    now = FiltersAsKeyRange(range);
    if (now) {
      FBeginBuffer = range.Begin;
      FEndBuffer = range.End;
      FRangeEndsZero = false;
      FRangeInEffect = true;
      FKeyRangeFilter = true;
      FKeyRangeIndexPos = FIndexPos;
      FFilterBitmapsStale = true;
      ClearFilterKeys();
    }
  }
  if (!now && was) ClearRange();
  if (was || now) UpdateFiltersInEffect();
  return !now && FFilterBitmapsStale && FFiltersInEffect;
}

}  // namespace rovida
