// TDataCursor: searches inside one index page. Binary searches take
// mid = (low + high) div 2; the walks that track a range end or a target
// position go entry by entry. Sequences count leaf keys to the left.
#include <algorithm>

#include "engine/core/base/engine_error.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/btree/key_byte_order.h"
#include "engine/cursor/btree/page_entry_search.h"
#include "engine/cursor/btree/page_probes.h"

namespace rovida {

namespace {

bool IsLeaf(const TPage* Page) { return !IsBranchPageType(Page->PageType()); }

}  // namespace

void TDataCursor::FloorPageKey(TPage* Page, const std::uint8_t* Key, std::int32_t& KeyCounter) {
  if (Page->NumberOfKeys() == 0) RaiseIndexCorrupt();
  if (LastEntryNotAbove(*Page, Key, FKeySize, FKeyBytewise, KeyCounter)) {
    KeyCounter = std::max(KeyCounter, 1);
    return;
  }
  std::int32_t low = 1;
  std::int32_t high = Page->NumberOfKeys();
  KeyCounter = 1;
  while (low <= high) {
    const std::int32_t mid = (low + high) / 2;
    PrefetchNextProbes(Page, low, mid, high);
    const int result = CompareKeys(Page->GetKey(mid), Key, FKeySize);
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

void TDataCursor::CeilingPageKey(TPage* Page, const std::uint8_t* Key, std::int32_t& KeyCounter) {
  if (Page->NumberOfKeys() == 0) RaiseIndexCorrupt();
  if (!IsLeaf(Page)) {
    FloorPageKey(Page, Key, KeyCounter);
    return;
  }
  // The first entry not below the key: the floor when it is the key, else
  // the entry after it (the last when every key is below).
  std::int32_t floor = 0;
  if (LastEntryNotAbove(*Page, Key, FKeySize, FKeyBytewise, floor)) {
    const bool equal = floor > 0 && CompareKeyBytes(Page->GetKey(floor), Key, FKeySize) == 0;
    KeyCounter = equal ? floor : std::min<std::int32_t>(floor + 1, Page->NumberOfKeys());
    return;
  }
  std::int32_t low = 1;
  std::int32_t high = Page->NumberOfKeys();
  KeyCounter = Page->NumberOfKeys();
  while (low <= high) {
    const std::int32_t mid = (low + high) / 2;
    PrefetchNextProbes(Page, low, mid, high);
    const int result = CompareKeys(Page->GetKey(mid), Key, FKeySize);
    if (result == 0) {
      KeyCounter = mid;
      return;
    }
    if (result > 0) {
      KeyCounter = mid;
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
}

void TDataCursor::FloorPageKeyCounting(TPage* Page, const std::uint8_t* Key,
                                       std::int32_t& KeyCounter, std::int32_t& Sequence) {
  FloorPageKey(Page, Key, KeyCounter);
  Sequence += Page->GetPageKeyCount(KeyCounter);
}

void TDataCursor::CeilingPageKeyCounting(TPage* Page, const std::uint8_t* Key,
                                         std::int32_t& KeyCounter, std::int32_t& Sequence) {
  CeilingPageKey(Page, Key, KeyCounter);
  Sequence += Page->GetPageKeyCount(KeyCounter);
}

bool TDataCursor::SearchPage(TPage* Page, const std::uint8_t* Key, std::uint16_t Length,
                             std::int32_t& KeyCounter) {
  if (Page->NumberOfKeys() == 0) RaiseIndexCorrupt();
  std::int32_t low = 1;
  std::int32_t high = Page->NumberOfKeys();
  KeyCounter = 1;
  while (low <= high) {
    const std::int32_t mid = (low + high) / 2;
    const int result = CompareKeys(Page->GetKey(mid), Key, Length);
    if (result == 0) {
      KeyCounter = mid;
      return IsLeaf(Page);
    }
    if (result < 0) {
      KeyCounter = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return false;
}

bool TDataCursor::SearchPageCounting(TPage* Page, const std::uint8_t* Key, bool Nearest,
                                     std::int32_t& KeyCounter, std::int32_t& Sequence,
                                     std::int32_t Total) {
  if (IsLeaf(Page) && Nearest) {
    CeilingPageKey(Page, Key, KeyCounter);
  } else {
    FloorPageKey(Page, Key, KeyCounter);
  }
  Sequence += Page->GetPageKeyCount(KeyCounter, Total);
  return SameKeys(Page->GetKey(KeyCounter), Key);
}

bool TDataCursor::RootFloorHolds(const TRootFloor& Floor, TPage* Root, const std::uint8_t* Key,
                                 std::int32_t& KeyCounter, std::int32_t& Sequence) {
  if (!FKeyBytewise || Root->PageType() != kPageTypeRootBranch ||
      !Floor.Holds(Root, Root->Number(), Root->Changes(), TBuffer::BuffersFreed(), FIndexPos))
    return false;
  // The floor entry is k while the key is not below entry k (entry 1 takes
  // the keys below every entry too) and is below entry k + 1.
  const std::int32_t k = Floor.KeyCounter();
  const std::int32_t n = Root->NumberOfKeys();
  if (k < 1 || k > n || Root->KeySize() != FKeySize) return false;
  if (k > 1 && CompareKeyBytes(Root->GetKey(k), Key, FKeySize) > 0) return false;
  if (k < n && CompareKeyBytes(Root->GetKey(k + 1), Key, FKeySize) <= 0) return false;
  KeyCounter = k;
  Sequence += Floor.Before();
  return true;
}

bool TDataCursor::SearchPageInRange(TPage* Page, const std::uint8_t* Key, bool Nearest,
                                    const std::uint8_t* EndKey, std::int32_t& KeyCounter,
                                    std::int32_t& Sequence) {
  const std::int32_t n = Page->NumberOfKeys();
  if (n == 0) RaiseIndexCorrupt();
  const bool leaf = IsLeaf(Page);
  KeyCounter = 1;
  auto step_back = [&] {
    if (KeyCounter > 1) {
      --KeyCounter;
      Sequence -= Page->GetLowerKeyCount(KeyCounter);
    }
  };
  for (;;) {
    const std::uint8_t* entry = Page->GetKey(KeyCounter);
    if (CompareKeys(entry, EndKey, FKeySize) > 0) {
      step_back();
      return false;
    }
    const int result = CompareKeys(entry, Key, FKeySize);
    if (result == 0) return leaf;
    if (result > 0) {
      if (!(leaf && Nearest)) step_back();
      return false;
    }
    if (KeyCounter == n) return false;
    Sequence += Page->GetLowerKeyCount(KeyCounter);
    ++KeyCounter;
  }
}

bool TDataCursor::SearchPageForPosition(TPage* Page, std::int32_t N, std::int32_t& KeyCounter,
                                        std::int32_t& Sequence) {
  const std::int32_t n = Page->NumberOfKeys();
  if (n == 0) RaiseIndexCorrupt();
  KeyCounter = 1;
  auto step_back = [&] {
    if (KeyCounter > 1) {
      --KeyCounter;
      Sequence -= Page->GetLowerKeyCount(KeyCounter);
    }
  };
  for (;;) {
    const std::int32_t a = Sequence - FBeginSequenceNumber + 1;
    if (a > FEndSequenceNumber) {
      step_back();
      if (IsLeaf(Page)) FEOF = true;
      return false;
    }
    if (N < a) {
      step_back();
      return false;
    }
    if (N == a) return true;
    if (KeyCounter == n) return false;
    Sequence += Page->GetLowerKeyCount(KeyCounter);
    ++KeyCounter;
  }
}

void TDataCursor::FirstPageKey(TPage* Page, std::int32_t& KeyCounter, std::int32_t& Sequence) {
  if (Page->NumberOfKeys() == 0) RaiseIndexCorrupt();
  KeyCounter = 1;
  Sequence = 1;
}

void TDataCursor::LastPageKey(TPage* Page, std::int32_t& KeyCounter, std::int32_t& Sequence) {
  if (Page->NumberOfKeys() == 0) RaiseIndexCorrupt();
  KeyCounter = Page->NumberOfKeys();
  Sequence += Page->GetPageKeyCount(KeyCounter);
}

std::int32_t TDataCursor::CountConsecutiveRecords(TPage* Page, std::int32_t MaxCount,
                                                  std::int32_t Start, bool Forward) {
  const std::int32_t n = Page ? Page->NumberOfKeys() : 0;
  if (MaxCount <= 0 || Start < 1 || Start > n) return 0;
  const std::int32_t step = Forward ? 1 : -1;
  std::int32_t count = 1;
  for (std::int32_t j = Start; count < MaxCount; j += step) {
    const std::int32_t next = j + step;
    if (next < 1 || next > n) break;
    if (Page->GetRecordNumber(next) != Page->GetRecordNumber(j) + step) break;
    ++count;
  }
  return count;
}

std::int32_t TDataCursor::RunReadAheadLimit(TPage* Page, std::int32_t MaxCount, std::int32_t Start) {
  if (FRunKeyLength == 0 || Page == nullptr || MaxCount <= 1) return MaxCount;
  const std::int32_t n = Page->NumberOfKeys();
  const auto same = [&](std::int32_t Counter) {
    return SameKeyBytes(Page->GetKey(Counter), FRunKey.data(), FRunKeyLength);
  };
  // Off the sought bytes: no run follows, and the record is read only to
  // see that (the reads after it read ahead as ever).
  if (Start < 1 || Start > n || !same(Start)) {
    FRunKeyLength = 0;
    return 1;
  }
  std::int32_t count = 1;
  for (std::int32_t j = Start + 1; j <= n && count < MaxCount; ++j) {
    if (!same(j)) {
      if (FRunReadsPast) ++count;
      break;
    }
    ++count;
  }
  return std::min(count, MaxCount);
}

std::int32_t TDataCursor::CountRunReadAhead(TPage* Page, std::int32_t MaxCount, std::int32_t Start) {
  if (FRunKeyLength == 0 || Page == nullptr || MaxCount <= 1)
    return CountConsecutiveRecords(Page, MaxCount, Start, true);
  const std::int32_t n = Page->NumberOfKeys();
  const auto same = [&](std::int32_t Counter) {
    return SameKeyBytes(Page->GetKey(Counter), FRunKey.data(), FRunKeyLength);
  };
  if (Start < 1 || Start > n || !same(Start)) {
    FRunKeyLength = 0;
    return CountConsecutiveRecords(Page, 1, Start, true);
  }
  // One walk for both bounds, each entry's record number read once: a
  // record out of line ends the read before its key needs comparing.
  std::int32_t count = 1;
  const std::int32_t first = Page->GetRecordNumber(Start);
  std::int32_t previous = first;
  for (std::int32_t j = Start + 1; j <= n && count < MaxCount; ++j) {
    const std::int32_t number = Page->GetRecordNumber(j);
    if (number != previous + 1) break;
    if (!same(j)) {
      if (FRunReadsPast) ++count;
      break;
    }
    ++count;
    previous = number;
  }
  // A later search landing just past the last run read: the records after
  // its run that follow in the leaf and in the file too, up to twice as
  // many as that read. The steps of one search (a run that goes on in the
  // next leaf) read their run only.
  if (FRunAheadSearch != FRunSearches && FRunAheadLast > 0 && first == FRunAheadLast + 1) {
    const std::int64_t twice = 2 * static_cast<std::int64_t>(FRunAheadCount);
    const auto limit =
        static_cast<std::int32_t>(std::min<std::int64_t>(MaxCount, std::max<std::int64_t>(count, twice)));
    while (count < limit && Start + count <= n && Page->GetRecordNumber(Start + count) == first + count) ++count;
  }
  FRunAheadSearch = FRunSearches;
  FRunAheadLast = first + count - 1;
  FRunAheadCount = count;
  return count;
}

std::uint8_t* TDataCursor::CurrentKey() {
  SettleFilterKey();
  TPage* page = CurrentPageObject();
  if (!page || FCurKeyCounter < 1 || FCurKeyCounter > page->NumberOfKeys()) return nullptr;
  return page->GetKey(FCurKeyCounter);
}

}  // namespace rovida
