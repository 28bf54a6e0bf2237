// TDataCursor: the checks the write and repair paths run on a tree (key
// exists, key path, page verification) and the record counts read from
// the tree's position.
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/btree/hinted_branch_entry.h"
#include "engine/cursor/btree/key_path_pages.h"

namespace rovida {

// Goes down hand over hand: the child is fetched while its parent is still held. On true the leaf
// passes to the caller, who must give it back, and KeyCounter is the position SearchPage left in
// it. On false Page is null, and Retry tells a descent to be started again from the root from one
// that has no leaf to reach.
bool TDataCursor::DescendToLeaf(const std::uint8_t* Key, std::uint16_t Length, TPage*& Page,
                                std::int32_t& KeyCounter, bool& Retry) {
  Page = nullptr;
  Retry = false;
  TPageHold page(*this);
  if (!GetRootPage(page.Ref(), Retry)) return false;
  for (std::int32_t depth = 1;; ++depth) {
    SearchPage(page.get(), Key, Length, KeyCounter);
    if (!IsBranchPageType(page->PageType())) break;
    // A tree deeper than the descent stacks is damaged (or a cycle).
    if (depth >= kMaxIndexLevels) RaiseIndexCorrupt();
    TPageHold child(*this);
    if (!GetIndexPage(page->GetRecordNumber(KeyCounter), child.Ref())) {
      Retry = true;
      return false;
    }
    page.Reset(child.Detach());
  }
  Page = page.Detach();
  return true;
}

// Starts over from the root as long as a descent asks for it, so false means a completed answer.
// The search may stop beside the key, hence the comparison with the entry it landed on.
bool TDataCursor::IndexKeyExists(const std::uint8_t* Key) {
  for (;;) {
    TPageHold leaf(*this);
    std::int32_t k = 0;
    bool retry = false;
    if (DescendToLeaf(Key, FKeySize, leaf.Ref(), k, retry))
      return SameKeys(leaf->GetKey(k), Key);
    if (!retry) return false;
  }
}

// With Stored, the first descent may follow hinted entries instead of searching. A miss after such
// a shortcut proves nothing, so the second descent searches each level and its answer stands.
bool TDataCursor::FindKeyPath(const std::uint8_t* Key, TKeyPath& Path, TKeyPathPages* Pages,
                              bool Stored) {
  bool followed = false;
  const bool found = DescendKeyPath(Key, Path, Pages, Stored, followed);
  // Only a searched way down says that a key is not there.
  if (found || !followed) return found;
  return DescendKeyPath(Key, Path, Pages, false, followed);
}

bool TDataCursor::DescendKeyPath(const std::uint8_t* Key, TKeyPath& Path, TKeyPathPages* Pages,
                                 bool Follow, bool& Followed) {
  // Levels stays 0 until a leaf is reached. InsertKeyIntoTree and RemoveIndexKey take 0 as no
  // path, so a descent broken off halfway leaves nothing to follow, even when the result is true.
  Path.Levels = 0;
  Path.Found = false;
  if (Pages) Pages->Clear();
  TPageHold page(*this);
  bool retry = false;
  if (!GetRootPage(page.Ref(), retry)) return retry && IndexKeyExists(Key);
  TNearSearch search = StartNearSearch(Key);
  THintedDescent descent(FWriteKeys, FIndexPos, search.Hint, search.Region, search.RegionNumber,
                         Follow);
  for (std::size_t depth = 0;; ++depth) {
    // Keeps the counters inside their array and also ends a descent through links that form a
    // cycle.
    if (depth >= Path.Counters.size()) RaiseIndexCorrupt();
    const bool branch = IsBranchPageType(page->PageType());
    // The insertion's own search, so that an insert can follow the path;
    // an entry followed is where that search ends for a key under it.
    std::int32_t k = 0;
    if (!branch) {
      FindInsertPositionNear(page.get(), Key, depth, search, k);
    } else if (!descent.Follow(*page.get(), depth, k)) {
      // Asked before the search, because FindInsertPositionNear overwrites the hints' entry for
      // this level.
      const std::int32_t named = descent.Named(*page.get(), depth);
      FindInsertPositionNear(page.get(), Key, depth, search, k);
      descent.Searched(named, k);
    }
    // Kept as found, 0 included: a key below a branch's first entry gives k = 0, and the descent
    // goes on through entry 1. Insertion and removal make the same step from 0 to 1 when they
    // follow the path.
    Path.Counters[depth] = k;
    if (!branch) {
      Path.Levels = static_cast<std::uint8_t>(depth + 1);
      Path.Found = k > 0 && SameKeys(page->GetKey(k), Key);
      descent.Ended(Path.Found);
      Followed = descent.Followed();
      // Only a path to the key itself is followed by a removal.
      if (Pages && Path.Found) Pages->Keep(page.Detach());
      // A miss gives up the pages but keeps Levels and Counters, which an insert of the key can
      // still follow.
      if (Pages && !Path.Found) Pages->Clear();
      return Path.Found;
    }
    TPageHold child(*this);
    if (!GetIndexPage(page->GetRecordNumber(k == 0 ? 1 : k), child.Ref())) {
      // Let go before IndexKeyExists starts again at the root. Followed is not set here, as that
      // answer comes from a full search.
      page.Release();
      if (Pages) Pages->Clear();
      return IndexKeyExists(Key);
    }
    // Handed over root first, one page a level, the order in which a removal takes them by level.
    if (Pages) Pages->Keep(page.Detach());
    page.Reset(child.Detach());
  }
}

// Answers false where the other descents raise or retry: a page that cannot be had counts as a
// failed check.
bool TDataCursor::VerifyKeyPath(const std::uint8_t* Key, std::int32_t RecordNumber) {
  TPageHold page(*this);
  bool retry = false;
  if (!GetRootPage(page.Ref(), retry)) return false;
  for (std::int32_t depth = 1;; ++depth) {
    std::int32_t k = 0;
    const bool found = SearchPage(page.get(), Key, FKeySize, k);
    if (!IsBranchPageType(page->PageType()))
      return found && page->GetRecordNumber(k) == RecordNumber;
    if (depth >= kMaxIndexLevels) return false;
    const std::int32_t child_number = page->GetRecordNumber(k);
    if (child_number <= 0 || child_number > FDataTable->PhysicalPagesUsed()) return false;
    TPageHold child(*this);
    if (!GetIndexPage(child_number, child.Ref())) return false;
    // A separator must equal its child's first key exactly, not merely lie at or below it. The
    // empty child is ruled out first, since it has no entry 1 to compare.
    if (child->NumberOfKeys() == 0 ||
        CompareKeys(page->GetKey(k), child->GetKey(1), FKeySize) != 0)
      return false;
    page.Reset(child.Detach());
  }
}

// Walks the whole subtree and checks that each page holds as many leaf keys as the entry above it
// claims. With entries counting 3 and 4, the branch must be expected to hold 7, and a second leaf
// of 5 keys fails against its 4. A null FirstKey skips the first-key comparison for the starting
// page.
bool TDataCursor::VerifyIndexPage(std::int32_t PageNumber, const std::uint8_t* FirstKey,
                                  std::int32_t ExpectedCount) {
  const std::int32_t records = FDataTable->PhysicalRecordsUsed();
  auto verify = [&](auto& self, std::int32_t Number, const std::uint8_t* First,
                    std::int32_t Expected, std::int32_t Depth) -> bool {
    // Damaged links may point anywhere, also back up the tree.
    if (Depth > kMaxIndexLevels || Number <= 0 || Number > FDataTable->PhysicalPagesUsed())
      return false;
    TPageHold page(*this);
    // A failed fetch may only be asking for a retry, so the page gets a second attempt before it
    // counts as bad.
    if (!GetIndexPage(Number, page.Ref()) && !GetIndexPage(Number, page.Ref())) return false;
    const std::int32_t n = page->NumberOfKeys();
    if (n == 0) return false;
    if (First && CompareKeys(First, page->GetKey(1), FKeySize) != 0) return false;
    // 64 bits wide, so that damaged counts cannot overflow the sum.
    std::int64_t sum = 0;
    if (!IsBranchPageType(page->PageType())) {
      for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t record = page->GetRecordNumber(k);
        if (record < 1 || record > records) return false;
      }
      sum = n;
    } else {
      for (std::int32_t k = 1; k <= n; ++k) {
        // Copied aside because the recursion asks the cache for further pages while it still needs
        // this key.
        const std::vector<std::uint8_t> key(page->GetKey(k), page->GetKey(k) + FKeySize);
        const std::int32_t count = page->GetLowerKeyCount(k);
        if (!self(self, page->GetRecordNumber(k), key.data(), count, Depth + 1)) return false;
        sum += count;
      }
    }
    return sum == Expected;
  };
  return verify(verify, PageNumber, FirstKey, ExpectedCount, 1);
}

// --- counts -----------------------------------------------------------------------

bool TDataCursor::InTransaction() const { return FDataTable && FDataTable->InTransaction(); }

std::int32_t TDataCursor::RecordNumber() {
  if (IsRemote()) return FSequenceNumber;
  SettleFilterKey();
  if (RecordCount() == 0 || FSequenceNumber <= 0) return 0;
  // A filter's records keep their place in the whole index, also when
  // walked as a key range.
  if (FKeyRangeFilter) return FSequenceNumber;
  // Counts from 1 at the range's begin: with the begin at 10, sequence number 12 is record 3.
  return FSequenceNumber - FBeginSequenceNumber + 1;
}

std::int32_t TDataCursor::KeyedPhysicalRecordNumber() {
  if (IsRemote()) return FCurRecordNumber;
  if (RecordCount() == 0) return 0;
  if (FIndexPos == kIndexPosPhysical) return FCurRecordNumber;
  // A pending list entry names its record itself.
  if (FFilterKeyPending) return FPendingRecord;
  TPage* page = CurrentPageObject();
  // The counter can lie outside the page's entries, and then there is no record to name.
  if (!page || FCurKeyCounter < 1 || FCurKeyCounter > page->NumberOfKeys()) return 0;
  return page->GetRecordNumber(FCurKeyCounter);
}

std::int32_t TDataCursor::RemoteTotalRecordCount() const {
  return RemoteCursor().Position(FRemoteID).TotalRecordCount;
}

// This and the two methods below need an open table: FDataTable is used without the test
// InTransaction makes.
void TDataCursor::SetTotalRecordCount(std::int32_t Value) { FDataTable->SetRecordCount(Value); }

void TDataCursor::IncTotalRecordCount() { FDataTable->IncRecordCount(); }

void TDataCursor::DecTotalRecordCount() { FDataTable->DecRecordCount(); }

}  // namespace rovida
