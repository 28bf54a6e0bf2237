// TDataCursor: a filter that selects one key range of the active index,
// walked as the cursor's range. A point or range look-up through the
// index then costs a descent or two instead of bitmaps over every slot and
// a sorted key list read from the records.
#include <cstring>
#include <memory>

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

const TDataCursor::TKeyRange* TDataCursor::FiltersAsKeyRange() {
  if (!FIsOpen || IsRemote() || FDataTable == nullptr || FCachedUpdates || FKeySize == 0 ||
      FIndexPos == kIndexPosPhysical || FIndexPos == kTextIndexPos)
    return nullptr;
  const TFilter* only = nullptr;
  for (const TFilterPtr& filter : FFilters) {
    if (!filter->FIsActive) continue;
    if (only != nullptr) return nullptr;
    only = filter.get();
  }
  if (only == nullptr || !only->FWalkKeyRange || only->FIsCallbackFilter || only->FFilterTokens == nullptr)
    return nullptr;
  // The conditions BuildFilterBitmap answers by a scan of key ranges alone.
  const TExpToken& node = *only->FFilterTokens;
  if (node.FOptimizeLevel != olFull || !ExpTokensReferenceFields(&node)) return nullptr;
  const bool comparison = (node.FTokenType == etBINARY || node.FTokenType == etCOMPARE) &&
                          IsComparisonOperator(node.FTokenOperator) && !IsIndexedTextSearch(node);
  const bool list_or_between = node.FTokenType == etEXTBINARY &&
                               (node.FTokenOperator == eoIN || node.FTokenOperator == eoBETWEEN);
  if (!comparison && !list_or_between) return nullptr;
  TIndexedField target;
  if (!GetIndexedField(node, target) ||
      IndexForFields(target.Field->FFieldNumber, target.CaseInsensitive, false) != FIndexPos)
    return nullptr;
  // A comparison or BETWEEN is built in place, in a range kept for it: a
  // kept filter settles its range again at every execution, and the ends
  // are 8 KiB each.
  if (!FSettledRange) FSettledRange = std::make_unique<TKeyRange>();
  TKeyRange& range = *FSettledRange;
  bool built = false;
  bool any = false;
  if (node.FTokenOperator == eoBETWEEN) {
    built = BuildBetweenRange(node.GetArgument(1), node.GetArgument(2), range, any);
  } else if (node.FTokenOperator != eoIN && node.FTokenOperator != eoNE) {
    built = BuildCompareRange(node.FTokenOperator, node.RightExpToken(),
                              node.FTokenType == etCOMPARE ? node.FPartialLength : 0, range, any);
  } else {
    TKeyRanges ranges;
    built = node.FTokenOperator == eoIN
                ? GetListRanges(node, ranges)
                : GetCompareRanges(node.FTokenOperator, node.RightExpToken(),
                                   node.FTokenType == etCOMPARE ? node.FPartialLength : 0, ranges);
    any = ranges.size() == 1;
    if (built && any) range = ranges.front();
  }
  // The cursor's range ends are inclusive and compare whole keys.
  if (!built || !any) return nullptr;
  if (range.BeginExclusive || range.EndExclusive || !range.Prefix.empty() || range.ExcludePrefix) return nullptr;
  return &range;
}

bool TDataCursor::SettleKeyRangeFilter() {
  const bool was = FKeyRangeFilter;
  bool now = false;
  // A caller's range stays theirs: the filters then keep their bitmaps.
  // Without filters there is no range to make (every cursor opened asks).
  if ((!FRangeInEffect || FKeyRangeFilter) && !FFilters.empty()) {
    const TKeyRange* range = FiltersAsKeyRange();
    now = range != nullptr;
    if (now) {
      // Only the key's bytes are ever read.
      std::memcpy(FBeginBuffer.data(), range->Begin.data(), FKeySize);
      std::memcpy(FEndBuffer.data(), range->End.data(), FKeySize);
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
