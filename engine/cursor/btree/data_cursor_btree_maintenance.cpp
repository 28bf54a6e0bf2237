// TDataCursor: inserting and removing keys of the active index. Lower-key
// counts are adjusted on the way down; splits, merges and separator
// updates revisit only the parents that change. Runs under the table's
// write lock, where page fetches never ask for a retry.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/btree/hinted_branch_entry.h"
#include "engine/cursor/btree/key_byte_order.h"
#include "engine/cursor/btree/key_path_pages.h"
#include "engine/cursor/btree/page_entry_search.h"
#include "engine/cursor/btree/page_probes.h"

namespace rovida {

namespace {

// A page's key copied aside, on the stack unless the page's key size is
// past any index's: a range deleted in order moves a leaf's first key up
// on nearly every removal.
class TKeyCopy {
 public:
  // Nothing copied yet: data() is nullptr until Take.
  TKeyCopy() = default;
  TKeyCopy(TPage* Page, std::int32_t KeyCounter) { Take(Page, KeyCounter); }
  TKeyCopy(const TKeyCopy&) = delete;
  TKeyCopy& operator=(const TKeyCopy&) = delete;
  const std::uint8_t* Take(TPage* Page, std::int32_t KeyCounter) {
    const std::uint8_t* key = Page->GetKey(KeyCounter);
    const auto size = static_cast<std::size_t>(Page->KeySize());
    if (size > FFixed.size()) {
      FHeap.assign(key, key + size);
      FData = FHeap.data();
    } else {
      std::memcpy(FFixed.data(), key, size);
      FData = FFixed.data();
    }
    return FData;
  }
  const std::uint8_t* data() const noexcept { return FData; }

 private:
  std::array<std::uint8_t, kMaxKeyLength + kRecordIDSuffixSize> FFixed;
  std::vector<std::uint8_t> FHeap;
  const std::uint8_t* FData = nullptr;
};

TKeyCopy CopyKey(TPage* Page, std::int32_t KeyCounter) { return TKeyCopy(Page, KeyCounter); }

bool IsLeafPage(const TPage* Page) { return !IsBranchPageType(Page->PageType()); }

bool IsRootPage(const TPage* Page) {
  return Page->PageType() == kPageTypeRootBranch || Page->PageType() == kPageTypeRootLeaf;
}

// Whole in-memory entries (key, number, counts) of a page, in order.
std::vector<std::uint8_t> TakeEntries(TPage* Page) {
  const std::int32_t stride = EntryStride(Page->KeySize());
  std::vector<std::uint8_t> entries(static_cast<std::size_t>(Page->NumberOfKeys()) *
                                    static_cast<std::size_t>(stride));
  for (std::int32_t k = 1; k <= Page->NumberOfKeys(); ++k)
    std::memcpy(entries.data() + static_cast<std::size_t>(k - 1) * stride, Page->GetKey(k),
                static_cast<std::size_t>(stride));
  return entries;
}

// One whole entry into Page after position After, which moves to it.
void PutEntry(TPage* Page, const std::uint8_t* Entry, std::int32_t& After) {
  Page->InsertKey(Entry, After);
  std::memcpy(Page->GetKey(After), Entry, static_cast<std::size_t>(EntryStride(Page->KeySize())));
}

// Entries of First followed by those of Second, laid out again: First
// takes FirstCount of them, Second the rest.
void LayOutEntries(TPage* First, TPage* Second, std::int32_t FirstCount) {
  std::vector<std::uint8_t> entries = TakeEntries(First);
  const std::vector<std::uint8_t> second = TakeEntries(Second);
  entries.insert(entries.end(), second.begin(), second.end());
  const std::int32_t stride = EntryStride(First->KeySize());
  const auto total = static_cast<std::int32_t>(entries.size() / static_cast<std::size_t>(stride));
  First->SetNumberOfKeys(0);
  Second->SetNumberOfKeys(0);
  First->AppendEntries(entries.data(), FirstCount);
  Second->AppendEntries(entries.data() + static_cast<std::size_t>(FirstCount) * stride,
                        total - FirstCount);
  First->SetIsDirty(true);
  Second->SetIsDirty(true);
}

// Compression sizes after entries changed pages: the first entry of Right
// lost its predecessor.
void RecalculateSplitSizes(TPage* Left, TPage* Right) {
  Left->CalculateCompressedSize();
  if (Right->NumberOfKeys() > 0) Right->UpdateKeyCompression(1, true);
  Right->CalculateCompressedSize();
}

// Entry g is the answer for a key when no entry above the key comes before
// it and the next one lies above the key: keys within a page are strictly
// ordered. The hinted entry of Level (when the hint names the page Number
// of Count entries) is tried, then up to Steps entries on from it, or back
// from it when it lies above the key (keys removed before it since: a
// delete of rows in turn on a leaf that holds several values). Compare(k)
// orders entry k against the key.
template <class TCompare>
inline __attribute__((always_inline)) bool NearHintedEntry(const TKeyPathHint* Hint, std::size_t Level,
                                                           std::int32_t Number, std::int32_t Count, int Steps,
                                                           const TCompare& Compare, std::int32_t& Found) {
  if (!Hint || Hint->Pages[Level] != Number) return false;
  std::int32_t g = std::clamp(Hint->Counters[Level], 0, Count);
  // Past the first two steps, when more than two would be left, the entry
  // at the far end of the steps is asked first: the entries rise, so when
  // it lies on the same side of the key as the hinted one none between
  // does either, and the hint is left after three comparisons instead of
  // all its steps (keys written in no order of their own, beside a run's
  // last write only by chance). Keys written in order end in the first
  // two steps, as before.
  constexpr int kFarAfter = 1;
  const bool far = Steps - kFarAfter > 3;
  if (g > 0 && Compare(g) > 0) {
    // The nearest entry before it not above the key, or 0 when entry 1
    // lies above the key too.
    for (int step = 0; step < Steps; ++step) {
      if (--g == 0 || Compare(g) <= 0) {
        Found = g;
        return true;
      }
      if (far && step == kFarAfter && g + 1 + step - Steps >= 1 && Compare(g + 1 + step - Steps) > 0)
        return false;
    }
    return false;
  }
  for (int step = 0; step < Steps; ++step, ++g) {
    if (g == Count || Compare(g + 1) > 0) {
      Found = g;
      return true;
    }
    if (far && step == kFarAfter && g - step + Steps <= Count && Compare(g - step + Steps) <= 0) return false;
  }
  return false;
}

// A key read the general way, kept out of the hinted searches' comparisons:
// with it in line, those searches no longer fold into their caller.
[[gnu::noinline]] const std::uint8_t* KeyOfEntry(TPage& Page, std::int32_t KeyCounter) {
  return Page.GetKey(KeyCounter);
}

}  // namespace

// --- positions --------------------------------------------------------------------

void TDataCursor::FindInsertPosition(TPage* Page, const std::uint8_t* Key,
                                     std::int32_t& KeyCounter) {
  if (Page->NumberOfKeys() == 0) RaiseIndexCorrupt();
  if (LastEntryNotAbove(*Page, Key, FKeySize, FKeyBytewise, KeyCounter)) return;
  std::int32_t low = 1;
  std::int32_t high = Page->NumberOfKeys();
  KeyCounter = 0;
  // Plain-byte keys are compared in place along the page's entries.
  const bool bytewise = FKeyBytewise && Page->KeySize() == FKeySize;
  const std::uint8_t* first = Page->GetKey(1);
  const std::int32_t stride = EntryStride(FKeySize);
  while (low <= high) {
    const std::int32_t mid = (low + high) / 2;
    PrefetchNextProbes(Page, low, mid, high);
    const int result =
        bytewise ? CompareKeyBytes(first + static_cast<std::size_t>(mid - 1) * stride, Key, FKeySize)
                 : CompareKeys(Page->GetKey(mid), Key, FKeySize);
    if (result == 0) {
      KeyCounter = mid;
      return;
    }
    if (result < 0) {
      KeyCounter = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
}

std::uint32_t TDataCursor::KeyRegionOf(const std::uint8_t* Key) const {
  // The leading bytes before the RecordID suffix, at most 16 of them.
  const std::int32_t length = std::min(FKeySize - kRecordIDSuffixSize, 16);
  std::uint32_t hash = 2166136261u;
  for (std::int32_t i = 0; i < length; ++i) hash = (hash ^ Key[i]) * 16777619u;
  return hash;
}

void TDataCursor::FindInsertPositionNear(TPage* Page, const std::uint8_t* Key, std::size_t Level,
                                         TNearSearch& Search, std::int32_t& KeyCounter) {
  const std::int32_t n = Page->NumberOfKeys();
  // Levels past the hints', and an empty page (refused there), take the
  // binary search alone.
  if (Level >= TKeyPathHint::kLevels || n == 0) {
    FindInsertPosition(Page, Key, KeyCounter);
    return;
  }
  TKeyPathHint* hint = Search.Hint;
  TKeyPathHint* region = Search.Region;
  const std::int32_t number = Page->Number();
  // Plain-byte keys are read in place from the page's entries, entry 1 at
  // the start of its buffer: every entry tried lies in 1 .. n.
  const bool bytewise = FKeyBytewise && Page->KeySize() == FKeySize;
  const std::uint8_t* first = Page->Buffer();
  const std::size_t stride = static_cast<std::size_t>(EntryStride(FKeySize));
  const auto compare = [&](std::int32_t k) {
    return bytewise ? CompareKeyBytes(first + static_cast<std::size_t>(k - 1) * stride, Key, FKeySize)
                    : CompareKeys(KeyOfEntry(*Page, k), Key, FKeySize);
  };
  // The last search's entry and the two after it (a key appended after
  // it, or put back after the key kept between them: rows deleted every
  // other one and appended again); then the entries the last key of the
  // region went beside, and a few after them, for keys the other regions'
  // added keys pushed on. With region hints the region's comes first: the
  // last search stood in another value's run whenever rows come in another
  // order than their values (a range of rows deleted by their primary
  // key), and within one region both hints name the same entry. An index
  // with region hints has its plain one.
  if (region) {
    const bool same = hint->Pages[Level] == region->Pages[Level] &&
                      hint->Counters[Level] == region->Counters[Level];
    if (!NearHintedEntry(region, Level, number, n, 6, compare, KeyCounter) &&
        (same || !NearHintedEntry(hint, Level, number, n, 3, compare, KeyCounter)))
      FindInsertPosition(Page, Key, KeyCounter);
  } else if (!NearHintedEntry(hint, Level, number, n, 3, compare, KeyCounter)) {
    if (Search.Regions) {
      FWriteKeys.NoteHintMissed(FIndexPos);
      // The index may have just got its region hints: the levels below
      // take them up.
      Search.Region = FWriteKeys.RegionHint(FIndexPos, Search.RegionNumber);
    }
    FindInsertPosition(Page, Key, KeyCounter);
  }
  for (TKeyPathHint* taken : {hint, region}) {
    if (!taken) continue;
    taken->Pages[Level] = number;
    taken->Counters[Level] = KeyCounter;
  }
}

// --- insertion --------------------------------------------------------------------

void TDataCursor::InsertIndexKey(const std::uint8_t* Key, std::int32_t RecordNumber,
                                 const TKeyPath* Path, TKeyPlace* Placed) {
  InsertKeyIntoTree(Key, RecordNumber, Path, Placed);
}

bool TDataCursor::AppendKeyAtEnd(const std::uint8_t* Key, std::int32_t RecordNumber, TAppendPath* Held) {
  const std::int32_t root = GetRootPageNumber();
  // The pages of the rightmost path, root first, each taken from the cache
  // alone (a page to be read leaves the key to the general insert) and
  // given back however the append ends, unless Held keeps them for the
  // next key. A held path stands while its root is the index's and none
  // of its pages changed since the last append left them.
  TAppendPath own;
  TAppendPath& path = Held != nullptr ? *Held : own;
  if (path.Levels > 0) {
    bool stands = path.Root == root && path.IndexPos == FIndexPos;
    for (std::size_t level = 0; stands && level < path.Levels; ++level)
      stands = path.Pages[level]->Changes() == path.Changes[level];
    if (!stands) ReleaseAppendPath(path);
  }
  struct TGiveBack {
    TDataCursor& Cursor;
    TAppendPath& Path;
    bool Keep = false;
    ~TGiveBack() {
      if (!Keep) Cursor.ReleaseAppendPath(Path);
    }
  } give_back{*this, path};
  if (root == 0) return false;
  // Levels past those held are taken on the way down.
  const auto take = [&](std::int32_t Number) {
    if (path.Levels == path.Pages.size()) return false;
    TBuffer* cached = FDataTable->GetCachedPage(Number);
    if (cached == nullptr) return false;
    path.Pages[path.Levels++] = static_cast<TPage*>(cached);
    return true;
  };
  if (path.Levels == 0) {
    if (!take(root)) return false;
    path.Root = root;
    path.IndexPos = FIndexPos;
  }
  const std::uint8_t root_type = path.Pages[0]->PageType();
  if (root_type != kPageTypeRootBranch && root_type != kPageTypeRootLeaf) return false;
  for (std::size_t level = 0;; ++level) {
    TPage* page = path.Pages[level];
    const std::int32_t n = page->NumberOfKeys();
    if (n == 0) return false;
    const std::uint8_t* last = page->GetKey(n);
    const int order = OrderKeys(last, Key);
    if (IsLeafPage(page)) {
      // An equal key is the general insert's to refuse.
      if (order >= 0 || level + 1 != path.Levels) return false;
      break;
    }
    if (order > 0 || (level + 1 == path.Levels && !take(page->GetRecordNumber(n)))) return false;
  }
  if (!path.Pages[path.Levels - 1]->AppendLeafKey(Key, RecordNumber)) return false;
  // The levels as the general insert's way down leaves them.
  FCurIndexLevel = 1;
  SetLevelParentPage(0);
  for (std::size_t level = 0; level + 1 < path.Levels; ++level) {
    TPage* page = path.Pages[level];
    const std::int32_t n = page->NumberOfKeys();
    page->IncLowerKeyCount(n);
    SetLevelKeyCounter(n);
    DescendLevel();
    SetLevelParentPage(page->Number());
  }
  SetLevelKeyCounter(path.Pages[path.Levels - 1]->NumberOfKeys());
  if (Held != nullptr) {
    for (std::size_t level = 0; level < path.Levels; ++level) path.Changes[level] = path.Pages[level]->Changes();
    give_back.Keep = true;
  }
  return true;
}

void TDataCursor::ReleaseAppendPath(TAppendPath& Path) noexcept {
  for (std::size_t level = 0; level < Path.Levels; ++level) PutIndexPage(Path.Pages[level]);
  Path.Levels = 0;
}

void TDataCursor::InsertKeyIntoTree(const std::uint8_t* Key, std::int32_t RecordNumber,
                                    const TKeyPath* Path, TKeyPlace* Placed) {
  // Keys written in order, a result's rows among them, land after the
  // last key: without a path to follow or a place to learn, one
  // comparison a level finds where. Keys in no order of their own (a
  // group's) are not tried there until one lands at the end again.
  static_assert(kIndexDefinitionSlots <= 32);
  const std::uint32_t index_bit = FIndexPos < kIndexDefinitionSlots ? std::uint32_t{1} << FIndexPos : 0;
  if (!Placed && (!Path || Path->Levels == 0) && !(FKeyNotAtEnd & index_bit) && AppendKeyAtEnd(Key, RecordNumber))
    return;
  if (Placed) *Placed = TKeyPlace{};
  if (GetRootPageNumber() == 0) {
    TPageHold root(*this);
    AllocatePage(root.Ref());
    root->SetPageType(kPageTypeRootLeaf);
    std::int32_t k = 0;
    root->InsertKey(Key, k);
    root->SetRecordNumber(k, RecordNumber);
    root->UpdateKeyCompression(k, true);
    SetRootPageNumber(root->Number());
    if (Placed) *Placed = TKeyPlace{root->Number(), k, 1};
    return;
  }
  if (Path && Path->Levels == 0) Path = nullptr;
  TNearSearch search = Path ? TNearSearch{} : StartNearSearch(Key);
  // A write reads only the levels its descent reaches, each set on the
  // way down: only the root's entries are cleared, not all 64 levels'.
  FCurIndexLevel = 1;
  SetLevelParentPage(0);
  SetLevelKeyCounter(0);
  TPageHold page(*this);
  bool retry = false;
  if (!GetRootPage(page.Ref(), retry)) RaiseIndexCorrupt();
  // Leaf keys before the new one, counted on the way down when asked;
  // below: the leaf keys under the page, known from its parent's entry.
  std::int32_t before = 0;
  std::int32_t below = -1;
  // Branch pages clean before their counts went up: a refusal leaves them so.
  std::uint64_t clean = 0;
  for (;;) {
    std::int32_t k = 0;
    if (Path) {
      if (FCurIndexLevel > Path->Levels) RaiseIndexCorrupt();
      k = Path->Counters[FCurIndexLevel - 1];
    } else {
      FindInsertPositionNear(page.get(), Key, FCurIndexLevel - 1u, search, k);
    }
    SetLevelKeyCounter(k);
    if (IsLeafPage(page.get())) {
      // Every key is unique within an index: an equal key means the
      // caller skipped its check, and the counts raised on the way down
      // are taken back before the refusal. A path must lead between the
      // keys around it.
      const std::int32_t n = page->NumberOfKeys();
      bool astray = Path && (FCurIndexLevel != Path->Levels || k > n);
      // Without a path only an equal key matters: plain-byte keys are
      // compared in line (every append to a result ends here).
      const std::uint8_t* left = k > 0 && !astray ? page->GetKey(k) : nullptr;
      const int at = left == nullptr ? -1 : Path ? CompareKeys(left, Key, FKeySize) : SameKeys(left, Key) ? 0 : -1;
      const bool equal = at == 0;
      if (Path && !astray && !equal)
        astray = at > 0 || (k < n && CompareKeys(page->GetKey(k + 1), Key, FKeySize) <= 0);
      if (equal || astray) {
        page.Release();
        TakeBackLevelCounts(-1, clean);
        if (astray) RaiseIndexCorrupt();
        RaiseKeyViolation();
      }
      break;
    }
    const std::int32_t entry = k == 0 ? 1 : k;
    if (Placed) {
      before += page->GetPageKeyCount(entry, below);
      below = page->GetLowerKeyCount(entry);
    }
    if (!page->IsDirty() && FCurIndexLevel <= 64) clean |= std::uint64_t{1} << (FCurIndexLevel - 1);
    page->IncLowerKeyCount(entry);
    TPageHold child(*this);
    if (!GetIndexPage(page->GetRecordNumber(entry), child.Ref())) RaiseIndexCorrupt();
    DescendLevel();
    SetLevelParentPage(page->Number());
    page.Reset(child.Detach());
  }
  const std::int32_t keys = page->NumberOfKeys();
  if (page->RightNumber() == 0 && GetLevelKeyCounter() == keys)
    FKeyNotAtEnd &= ~index_bit;
  else
    FKeyNotAtEnd |= index_bit;
  InsertIntoPage(page.get(), Key, 0, RecordNumber);
  // A split moves keys out of the leaf: where the new one went is left
  // to a search.
  if (Placed && page->NumberOfKeys() == keys + 1) {
    const std::int32_t k = GetLevelKeyCounter();
    *Placed = TKeyPlace{page->Number(), k, before + k};
  }
}

void TDataCursor::TakeBackLevelCounts(std::int32_t Delta, std::uint64_t CleanLevels) {
  for (std::uint8_t level = FCurIndexLevel; level > 1; --level) {
    const std::int32_t parent = FParentPages[level - 1];
    const std::int32_t entry = std::max(FIndexKeyCounters[level - 2], 1);
    TPageHold up(*this);
    if (!GetIndexPage(parent, up.Ref())) RaiseIndexCorrupt();
    if (Delta < 0) {
      up->DecLowerKeyCount(entry);
    } else {
      up->IncLowerKeyCount(entry);
    }
    // Its bytes are those of the file again: nothing is written for it.
    if (level - 2 < 64 && (CleanLevels >> (level - 2) & 1u)) up->SetIsDirty(false);
  }
}

void TDataCursor::InsertIntoPage(TPage* Page, const std::uint8_t* Key, std::int32_t LowerCount,
                                 std::int32_t Number) {
  std::int32_t k = GetLevelKeyCounter();
  Page->InsertKey(Key, k);
  SetLevelKeyCounter(k);
  Page->SetRecordNumber(k, Number);
  Page->SetLowerKeyCount(k, LowerCount);
  Page->UpdateKeyCompression(k, true);
  // Only a new first entry changes the separators above the page.
  if (k == 1 && FCurIndexLevel > 1) PropagateFirstKey(Page);
  if (!Page->PageDataOverflowed()) return;

  // A page of one entry that overflows cannot be split.
  if (Page->NumberOfKeys() < 2) RaiseIndexCorrupt();
  TPageHold right(*this);
  AllocatePage(right.Ref());
  const bool was_root = IsRootPage(Page);
  const std::int32_t n = Page->NumberOfKeys();
  if (k > n - n / 2) right->ReserveEntries(n);
  SplitPage(Page, right.get());
  // Keys written in order, over the whole index or within each run of
  // equal leading fields, go on arriving beside the new one: the half
  // without it is seldom added to again, and gives back its spare memory.
  (k > Page->NumberOfKeys() ? Page : right.get())->ReleaseSpareRoom();

  if (was_root) {
    if (FCurIndexLevel != 1) RaiseTableFull();
    TPageHold root(*this);
    AllocatePage(root.Ref());
    root->SetPageType(kPageTypeRootBranch);
    SetRootPageNumber(root->Number());
    std::int32_t at = 0;
    root->InsertKey(Page->GetKey(1), at);
    root->SetRecordNumber(at, Page->Number());
    root->SetLowerKeyCount(at, Page->TotalLowerKeyCount());
    root->InsertKey(right->GetKey(1), at);
    root->SetRecordNumber(at, right->Number());
    root->SetLowerKeyCount(at, right->TotalLowerKeyCount());
    SetLevelKeyCounter(2);
    return;
  }

  const std::int32_t parent_number = GetLevelParentPage();
  if (parent_number == 0) RaiseIndexCorrupt();
  TLevelHold level(*this);
  TPageHold parent(*this);
  if (!GetIndexPage(parent_number, parent.Ref())) RaiseIndexCorrupt();
  AscendLevel();
  parent->SetLowerKeyCount(GetLevelKeyCounter(), Page->TotalLowerKeyCount());
  InsertIntoPage(parent.get(), CopyKey(right.get(), 1).data(), right->TotalLowerKeyCount(),
                 right->Number());
}

void TDataCursor::SplitPage(TPage* Old, TPage* New) {
  const std::int32_t n = Old->NumberOfKeys();
  const std::int32_t keep = n - n / 2;
  const std::uint8_t type = IsBranchPageType(Old->PageType()) ? kPageTypeBranch : kPageTypeLeaf;
  Old->SetPageType(type);
  New->SetPageType(type);
  New->AppendEntries(Old->GetKey(keep + 1), n - keep);
  Old->SetNumberOfKeys(static_cast<std::uint16_t>(keep));

  const std::int32_t right_number = Old->RightNumber();
  if (right_number != 0) {
    TPageHold right(*this);
    if (!GetIndexPage(right_number, right.Ref())) RaiseIndexCorrupt();
    right->SetLeftNumber(New->Number());
    New->SetRightNumber(right_number);
  }
  Old->SetRightNumber(New->Number());
  New->SetLeftNumber(Old->Number());
  Old->SetIsDirty(true);
  New->SetIsDirty(true);
  RecalculateSplitSizes(Old, New);

  if (type == kPageTypeLeaf && Old->KeyCompressionType() != icNone) {
    const std::int32_t body = FDataTable->IndexPageBufferSize();
    while (Old->CompressedSize() > body && Old->NumberOfKeys() > 1) {
      std::int32_t front = 0;
      PutEntry(New, Old->GetKey(Old->NumberOfKeys()), front);
      Old->SetNumberOfKeys(static_cast<std::uint16_t>(Old->NumberOfKeys() - 1));
      RecalculateSplitSizes(Old, New);
    }
    while (Old->CompressedSize() <= body && New->CompressedSize() > body &&
           New->NumberOfKeys() > 1) {
      std::int32_t end = Old->NumberOfKeys();
      PutEntry(Old, New->GetKey(1), end);
      Old->UpdateKeyCompression(end, true);
      std::int32_t first = 1;
      New->DeleteKey(first);
      RecalculateSplitSizes(Old, New);
    }
  }
  if (Old->PageDataOverflowed() || New->PageDataOverflowed()) RaiseIndexCorrupt();
}

void TDataCursor::PropagateFirstKey(TPage* Page, TPage* Parent) {
  TLevelHold level(*this);
  TPageHold held(*this);
  // The key is read in place while only the caller's pages are written; it
  // is copied aside before the cache is asked for a page or given one back.
  const std::uint8_t* key = Page->GetKey(1);
  TKeyCopy aside;
  while (FCurIndexLevel > 1 && GetLevelParentPage() != 0 && GetLevelKeyCounter() == 1) {
    const std::int32_t parent_number = GetLevelParentPage();
    // The caller's page only for the first step, and only if it is the one
    // the level names.
    TPage* parent = std::exchange(Parent, nullptr);
    if (parent == nullptr || parent->Number() != parent_number) {
      if (!aside.data()) key = aside.Take(Page, 1);
      held.Release();
      if (!GetIndexPage(parent_number, held.Ref())) RaiseIndexCorrupt();
      parent = held.get();
    }
    AscendLevel();
    if (GetLevelKeyCounter() == 0) SetLevelKeyCounter(1);
    parent->UpdateKey(key, GetLevelKeyCounter());
  }
}

// --- removal ----------------------------------------------------------------------

void TDataCursor::RemoveIndexKey(const std::uint8_t* Key, const TKeyPath* Path, TKeyPlace* Placed,
                                 TKeyPathPages* Pages, bool Stored) {
  if (Placed) *Placed = TKeyPlace{};
  // Without a path the removal's own descent is the check: a key it does
  // not end on is refused with nothing changed.
  RemoveKeyFromTree(Key, Path && Path->Levels > 0 && Path->Found ? Path : nullptr, Placed, Pages,
                    Stored);
}

void TDataCursor::ReplaceIndexKey(const std::uint8_t* OldKey, const std::uint8_t* NewKey,
                                  std::int32_t RecordNumber) {
  RemoveKeyFromTree(OldKey);
  InsertKeyIntoTree(NewKey, RecordNumber);
}

void TDataCursor::RemoveKeyFromTree(const std::uint8_t* Key, const TKeyPath* Path,
                                    TKeyPlace* Placed, TKeyPathPages* Pages, bool Stored) {
  if (Placed) *Placed = TKeyPlace{};
  if (GetRootPageNumber() == 0) RaiseIndexCorrupt();
  if (Path && (Path->Levels == 0 || !Path->Found)) Path = nullptr;
  TNearSearch search = Path ? TNearSearch{} : StartNearSearch(Key);
  THintedDescent descent(FWriteKeys, FIndexPos, search.Hint, search.Region, search.RegionNumber,
                         Stored && !Path);
  // The path's search kept its pages: each level takes its own from there
  // (a page that is not the one the entry above names is fetched instead,
  // as without them).
  if (!Path || (Pages && !Pages->Whole(Path->Levels))) Pages = nullptr;
  const auto fetch = [&](std::size_t Level, std::int32_t Number, TPageHold& Into) {
    if (TPage* kept = Pages ? Pages->Take(Level) : nullptr) {
      if (kept->Number() == Number) {
        Into.Reset(kept);
        return;
      }
      PutIndexPage(kept);
    }
    if (!GetIndexPage(Number, Into.Ref())) RaiseIndexCorrupt();
  };
  // As for an insert, only the root's entries are cleared.
  FCurIndexLevel = 1;
  SetLevelParentPage(0);
  SetLevelKeyCounter(0);
  TPageHold page(*this);
  // The leaf's parent stays held from the way down: removing a leaf's
  // first key (a range deleted in order, on nearly every removal) writes
  // the new first key into it.
  TPageHold above(*this);
  TPage* root = Pages ? Pages->Take(0) : nullptr;
  if (root && root->Number() == GetRootPageNumber()) {
    page.Reset(root);
  } else {
    if (root) PutIndexPage(root);
    bool retry = false;
    if (!GetRootPage(page.Ref(), retry)) RaiseIndexCorrupt();
  }
  // Leaf keys before the removed one, counted on the way down when asked;
  // below: the leaf keys under the page, known from its parent's entry.
  std::int32_t before = 0;
  std::int32_t below = -1;
  // Branch pages clean before their counts went down: a refusal leaves them so.
  std::uint64_t clean = 0;
  for (;;) {
    std::int32_t k = 0;
    if (Path) {
      if (FCurIndexLevel > Path->Levels) RaiseIndexCorrupt();
      k = std::max(Path->Counters[FCurIndexLevel - 1], 1);
    } else if (IsLeafPage(page.get())) {
      FindInsertPositionNear(page.get(), Key, FCurIndexLevel - 1u, search, k);
      k = std::max(k, 1);
    } else if (!descent.Follow(*page.get(), FCurIndexLevel - 1u, k)) {
      const std::int32_t named = descent.Named(*page.get(), FCurIndexLevel - 1u);
      FindInsertPositionNear(page.get(), Key, FCurIndexLevel - 1u, search, k);
      descent.Searched(named, k);
      k = std::max(k, 1);
    }
    SetLevelKeyCounter(k);
    if (IsLeafPage(page.get())) break;
    if (Placed) {
      before += page->GetPageKeyCount(k, below);
      below = page->GetLowerKeyCount(k);
    }
    if (!page->IsDirty() && FCurIndexLevel <= 64) clean |= std::uint64_t{1} << (FCurIndexLevel - 1);
    page->DecLowerKeyCount(k);
    TPageHold child(*this);
    fetch(FCurIndexLevel, page->GetRecordNumber(k), child);
    DescendLevel();
    SetLevelParentPage(page->Number());
    above.Reset(page.Detach());
    page.Reset(child.Detach());
  }
  // The descent must end on the key itself, a path at its own depth; the
  // counts lowered on the way down are raised again before the refusal.
  const bool found = (!Path || FCurIndexLevel == Path->Levels) &&
                     GetLevelKeyCounter() <= page->NumberOfKeys() &&
                     SameKeys(page->GetKey(GetLevelKeyCounter()), Key);
  descent.Ended(found);
  if (!found) {
    page.Release();
    TakeBackLevelCounts(1, clean);
    // Followed entries that did not lead to the key prove nothing: the
    // removal searches its way down again.
    if (descent.Followed()) {
      above.Release();
      RemoveKeyFromTree(Key, nullptr, Placed, nullptr, false);
      return;
    }
    RaiseIndexCorrupt();
  }
  const std::int32_t k = GetLevelKeyCounter();
  DeleteFromPage(page.get(), above.get());
  // The key after the removed one took its entry, unless the removed one
  // ended its leaf (or emptied it): then the next key is left to a search.
  if (Placed && IsLeafPage(page.get()) && k <= page->NumberOfKeys())
    *Placed = TKeyPlace{page->Number(), k, before + k};
}

void TDataCursor::DeleteFromPage(TPage* Page, TPage* Parent) {
  std::int32_t k = GetLevelKeyCounter();
  Page->UpdateKeyCompression(k, false);
  Page->DeleteKey(k);
  SetLevelKeyCounter(k);
  if (Page->NumberOfKeys() > 0 && k == 1 && FCurIndexLevel > 1)
    PropagateFirstKey(Page, Parent);
  const bool has_parent = FCurIndexLevel > 1 && GetLevelParentPage() != 0;

  if (IsLeafPage(Page)) {
    if (Page->NumberOfKeys() > 0) return;
    if (!has_parent) {
      Page->SetLeftNumber(0);
      Page->SetRightNumber(0);
      ReleasePage(Page);
      SetRootPageNumber(0);
      return;
    }
    TLevelHold level(*this);
    TPageHold parent(*this);
    if (!GetIndexPage(GetLevelParentPage(), parent.Ref())) RaiseIndexCorrupt();
    AscendLevel();
    const std::int32_t left = Page->LeftNumber();
    const std::int32_t right = Page->RightNumber();
    if (right != 0) {
      TPageHold neighbour(*this);
      if (!GetIndexPage(right, neighbour.Ref())) RaiseIndexCorrupt();
      neighbour->SetLeftNumber(left);
    }
    if (left != 0) {
      TPageHold neighbour(*this);
      if (!GetIndexPage(left, neighbour.Ref())) RaiseIndexCorrupt();
      neighbour->SetRightNumber(right);
    }
    Page->SetLeftNumber(0);
    Page->SetRightNumber(0);
    ReleasePage(Page);
    DeleteFromPage(parent.get());
    return;
  }

  // An emptied branch is underfull whatever its capacity.
  if (Page->NumberOfKeys() > 0 && Page->NumberOfKeys() >= Page->MaximumKeys() / 2) return;
  if (!has_parent) {
    if (Page->NumberOfKeys() > 1) return;
    if (Page->NumberOfKeys() == 1) {
      TPageHold child(*this);
      if (!GetIndexPage(Page->GetRecordNumber(1), child.Ref())) RaiseIndexCorrupt();
      child->SetPageType(IsLeafPage(child.get()) ? kPageTypeRootLeaf : kPageTypeRootBranch);
      child->SetLeftNumber(0);
      child->SetRightNumber(0);
      SetRootPageNumber(child->Number());
    } else {
      // A root branch without entries holds no keys at all.
      SetRootPageNumber(0);
    }
    Page->SetLeftNumber(0);
    Page->SetRightNumber(0);
    ReleasePage(Page);
    return;
  }

  TLevelHold level(*this);
  TPageHold parent(*this);
  if (!GetIndexPage(GetLevelParentPage(), parent.Ref())) RaiseIndexCorrupt();
  AscendLevel();
  const std::int32_t p = GetLevelKeyCounter();
  const std::int32_t maximum = Page->MaximumKeys();
  if (p == parent->NumberOfKeys() || p > 1) {
    if (Page->LeftNumber() == 0 || p < 2) RaiseIndexCorrupt();
    TPageHold left(*this);
    if (!GetIndexPage(Page->LeftNumber(), left.Ref())) RaiseIndexCorrupt();
    if (Page->NumberOfKeys() + left->NumberOfKeys() < maximum) {
      MergeIntoLeft(Page, left.get());
      ReleasePage(Page);
      parent->SetLowerKeyCount(p - 1, left->TotalLowerKeyCount());
      DeleteFromPage(parent.get());
    } else {
      RedistributeWithLeft(Page, left.get());
      parent->UpdateKey(Page->GetKey(1), p);
      parent->SetLowerKeyCount(p, Page->TotalLowerKeyCount());
      parent->SetLowerKeyCount(p - 1, left->TotalLowerKeyCount());
    }
    return;
  }
  if (Page->RightNumber() == 0) RaiseIndexCorrupt();
  TPageHold right(*this);
  if (!GetIndexPage(Page->RightNumber(), right.Ref())) RaiseIndexCorrupt();
  if (Page->NumberOfKeys() + right->NumberOfKeys() < maximum) {
    MergeIntoRight(Page, right.get());
    ReleasePage(Page);
    parent->UpdateKey(right->GetKey(1), p + 1);
    parent->SetLowerKeyCount(p + 1, right->TotalLowerKeyCount());
    DeleteFromPage(parent.get());
  } else {
    RedistributeWithRight(Page, right.get());
    parent->SetLowerKeyCount(p, Page->TotalLowerKeyCount());
    parent->UpdateKey(right->GetKey(1), p + 1);
    parent->SetLowerKeyCount(p + 1, right->TotalLowerKeyCount());
  }
}

void TDataCursor::RedistributeWithLeft(TPage* Page, TPage* Left) {
  const std::int32_t total = Page->NumberOfKeys() + Left->NumberOfKeys();
  LayOutEntries(Left, Page, total - total / 2);
}

void TDataCursor::RedistributeWithRight(TPage* Page, TPage* Right) {
  const std::int32_t total = Page->NumberOfKeys() + Right->NumberOfKeys();
  LayOutEntries(Page, Right, total / 2);
}

void TDataCursor::MergeIntoLeft(TPage* Page, TPage* Left) {
  LayOutEntries(Left, Page, Page->NumberOfKeys() + Left->NumberOfKeys());
  const std::int32_t right = Page->RightNumber();
  Left->SetRightNumber(right);
  if (right != 0) {
    TPageHold neighbour(*this);
    if (!GetIndexPage(right, neighbour.Ref())) RaiseIndexCorrupt();
    neighbour->SetLeftNumber(Left->Number());
  }
  Page->SetLeftNumber(0);
  Page->SetRightNumber(0);
}

void TDataCursor::MergeIntoRight(TPage* Page, TPage* Right) {
  LayOutEntries(Page, Right, 0);
  const std::int32_t left = Page->LeftNumber();
  Right->SetLeftNumber(left);
  if (left != 0) {
    TPageHold neighbour(*this);
    if (!GetIndexPage(left, neighbour.Ref())) RaiseIndexCorrupt();
    neighbour->SetRightNumber(Right->Number());
  }
  Page->SetLeftNumber(0);
  Page->SetRightNumber(0);
}

// --- checks -----------------------------------------------------------------------

void TDataCursor::RaiseKeyViolation() const {
  ErrorContext context;
  context.database = ProperDataDirectoryName();
  context.table = ProperTableName();
  context.index = FIndexName.empty() ? std::string("Primary") : FIndexName;
  RaiseError(ROVIDA_KEYVIOL, context);
}

bool TDataCursor::IsUniqueIndex(std::uint8_t IndexPos) {
  return FDataTable->GetIndexDefinition(IndexPos)->KeyUnique;
}

}  // namespace rovida
