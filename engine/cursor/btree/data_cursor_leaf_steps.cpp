// TDataCursor: a forward step to a key a few leaves to the right of the
// cursor's, along the leaf chain. The logical number grows by the keys of
// the leaves passed, as a key-by-key walk counts them; a counted descent
// from the root reads more of every page on its way and sums the branch
// counts left of its path.
#include "engine/core/storage/index_page.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"

namespace rovida {

namespace {

bool IsLeafOf(const TPage* Page, std::uint16_t KeySize) {
  return (Page->PageType() == kPageTypeLeaf || Page->PageType() == kPageTypeRootLeaf) &&
         Page->KeySize() == KeySize && Page->NumberOfKeys() > 0;
}

}  // namespace

std::int32_t TDataCursor::LeavesWorthStepping() {
  // A few leaves along the chain cost less than a descent from the root;
  // when the listed keys lie further apart on average, the descent is
  // taken straight away.
  constexpr std::int64_t kMostLeaves = 8;
  const TPage* held = CurrentPageObject();
  const auto listed = static_cast<std::int64_t>(FFilterKeys.size());
  if (held == nullptr || listed == 0 || held->NumberOfKeys() == 0) return 0;
  const std::int64_t gap = TotalRecordCount() / listed;
  return gap <= kMostLeaves * held->NumberOfKeys() ? static_cast<std::int32_t>(kMostLeaves) : 0;
}

bool TDataCursor::StepAcrossLeaves(const std::uint8_t* Key, std::int32_t MaxLeaves) {
  // Without key counts the logical numbers are not counted by leaves.
  if (FNoKeyStatistics || !FCurrentPage || FSequenceNumber <= 0 || MaxLeaves <= 0) return false;
  TPage* held = CurrentPageObject();
  if (held == nullptr || held->Number() == 0 || FCurKeyCounter < 1 ||
      FCurKeyCounter > held->NumberOfKeys() ||
      CompareKeys(held->GetKey(held->NumberOfKeys()), Key, FKeySize) >= 0)
    return false;
  TPageHold page(*this);
  if (!GetIndexPage(held->Number(), page.Ref())) return false;
  // Only the leaf whose slot still holds the cursor's key keeps the
  // logical number valid.
  const std::uint8_t* current = CurrentKey();
  if (current == nullptr || !IsLeafOf(page.get(), FKeySize) || page->NumberOfKeys() < FCurKeyCounter ||
      CompareKeys(page->GetKey(FCurKeyCounter), current, FKeySize) != 0 ||
      CompareKeys(page->GetKey(page->NumberOfKeys()), Key, FKeySize) >= 0)
    return false;
  // The logical number of the last key of the leaf in hand.
  std::int32_t last = FSequenceNumber + (page->NumberOfKeys() - FCurKeyCounter);
  for (std::int32_t passed = 0; passed < MaxLeaves; ++passed) {
    const std::int32_t from = page->Number();
    const std::int32_t right = page->RightNumber();
    if (right <= 0) return false;
    TPageHold next(*this);
    if (!GetIndexPage(right, next.Ref())) return false;
    // A chain that does not link back is being changed: the descent decides.
    if (!IsLeafOf(next.get(), FKeySize) || next->LeftNumber() != from) return false;
    const std::int32_t keys = next->NumberOfKeys();
    if (CompareKeys(next->GetKey(keys), Key, FKeySize) < 0) {
      last += keys;
      page.Reset(next.Detach());
      continue;
    }
    std::int32_t k = 1;
    FloorPageKey(next.get(), Key, k);
    if (CompareKeys(next->GetKey(k), Key, FKeySize) != 0) return false;
    TakePosition(next.get(), k, last + k, false);
    return true;
  }
  return false;
}

}  // namespace rovida
