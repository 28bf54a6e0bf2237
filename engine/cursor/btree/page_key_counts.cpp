// TPageKeyCounts: lower-key count sums of recently passed branch pages.
#include "engine/cursor/btree/page_key_counts.h"

#include <algorithm>
#include <cstring>

#include "engine/core/storage/index_page.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

namespace {

// The bytes of the page's entries: the sums depend on nothing else in it.
std::size_t EntriesSpan(const TPage& Page) {
  // The clamp keeps the later compare and copy inside the page's body, whatever key count the page
  // reports.
  const std::int64_t span = static_cast<std::int64_t>(Page.NumberOfKeys()) * EntryStride(Page.KeySize());
  return static_cast<std::size_t>(std::clamp<std::int64_t>(span, 0, Page.Size()));
}

}  // namespace

void TPageKeyCountsDelete::operator()(TPageKeyCounts* Counts) const noexcept { delete Counts; }

// The size test has to come before memcmp: it ensures that the kept copy holds as many bytes as
// are compared.
bool TPageKeyCounts::Matches(const TSummedPage& Summed, TPage& Page) {
  return Summed.Number == Page.Number() && Summed.PageType == Page.PageType() &&
         Summed.Keys == Page.NumberOfKeys() && Summed.KeySize == Page.KeySize() &&
         Summed.Compression == Page.KeyCompressionType() && Summed.Unique == Page.KeyUnique() &&
         Summed.NoStatistics == Page.NoKeyStatistics() &&
         Summed.Bytes.size() == EntriesSpan(Page) &&
         std::memcmp(Summed.Bytes.data(), Page.Buffer(), Summed.Bytes.size()) == 0;
}

void TPageKeyCounts::Sum(TSummedPage& Summed, TPage& Page) {
  Summed.Number = Page.Number();
  Summed.PageType = Page.PageType();
  Summed.Keys = Page.NumberOfKeys();
  Summed.KeySize = Page.KeySize();
  Summed.Compression = Page.KeyCompressionType();
  Summed.Unique = Page.KeyUnique();
  Summed.NoStatistics = Page.NoKeyStatistics();
  Summed.Bytes.assign(Page.Buffer(), Page.Buffer() + EntriesSpan(Page));
  // One slot more than there are keys, so that Sums[0] stays 0 for the first entry. Lower-key
  // counts of 3, 5 and 2 give sums 0, 3, 8, 10.
  Summed.Sums.assign(static_cast<std::size_t>(Summed.Keys) + 1, 0);
  for (std::int32_t k = 1; k <= Summed.Keys; ++k)
    Summed.Sums[static_cast<std::size_t>(k)] = Summed.Sums[static_cast<std::size_t>(k) - 1] + Page.GetLowerKeyCount(k);
}

std::int32_t TPageKeyCounts::KeysBefore(TPage& Page, std::int32_t KeyCounter) {
  // A leaf counts its own slots; a page without a body is asked itself.
  if (!IsBranchPageType(Page.PageType()) || Page.Buffer() == nullptr || Page.Size() <= 0)
    return Page.GetPageKeyCount(KeyCounter);
  // Raised before the search, so a slot in use always has a LastUse above the 0 of an unused one.
  ++FUses;
  TSummedPage* summed = nullptr;
  // Number 0 marks a slot never filled. A page that has changed fails to match its old copy, which
  // then stays until it is the least recently used.
  for (TSummedPage& candidate : FPages)
    if (candidate.Number != 0 && Matches(candidate, Page)) summed = &candidate;
  if (summed == nullptr) {
    // Unused slots, with LastUse 0, are taken before any summed page is given up.
    summed = &*std::min_element(FPages.begin(), FPages.end(), [](const TSummedPage& A, const TSummedPage& B) {
      return A.LastUse < B.LastUse;
    });
    Sum(*summed, Page);
  }
  summed->LastUse = FUses;
  // KeyCounter counts from 1 and its own entry is left out: with sums 0, 3, 8, 10, entry 3 gives
  // Sums[2], which is 8. Positions below 1 give 0, those past the last entry the whole page's
  // total.
  const std::int32_t before = std::clamp<std::int32_t>(KeyCounter - 1, 0, summed->Keys);
  return static_cast<std::int32_t>(summed->Sums[static_cast<std::size_t>(before)]);
}

}  // namespace rovida
