// TDataCursor: setting the cursor on a key, on a logical record number or
// on a physical record, the range's sequence numbers, and the steps from
// key to key. A fetch that reports another process's change starts the
// whole operation again from the root.
#include <algorithm>
#include <cstring>

#include "engine/core/storage/data_record.h"
#include "engine/core/base/engine_error.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/btree/data_cursor_record_hold.h"
#include "engine/cursor/btree/page_floor_search.h"
#include "engine/cursor/btree/page_key_counts.h"

namespace rovida {

namespace {

// Walks a B-tree from the root page down to a leaf, counting the keys passed over, so that a
// landing gives both an entry and its place in index order. Searches work on held pages and local
// counters, step on from the leaf when the landing is too low or filtered out, and hand the result
// to TakePosition at the end. The steps share one protocol: false with Retry set means the tree
// must be read again from the root, and false without it means there is no further key to give.
// Physical order has no keys, so there positions are record numbers picked through the filter
// bitmap.
bool IsLeaf(const TPage* Page) { return !IsBranchPageType(Page->PageType()); }

}  // namespace

// --- positions --------------------------------------------------------------------

void TDataCursor::TakePosition(TPage* Page, std::int32_t KeyCounter, std::int32_t Sequence,
                               bool AtEOF) {
  // Page, counter and sequence number are set as one, since the counter means nothing except as an
  // index into that page. Searches call this only once the landing is settled, so a pass that is
  // abandoned for a retry does not leave a half-moved position.
  CopyCurrentPage(*Page);
  FCurKeyCounter = KeyCounter;
  FSequenceNumber = Sequence;
  FFilterKeyPending = false;
  FLandedPastKey = false;
  FBOF = false;
  FEOF = AtEOF;
}

bool TDataCursor::KeyRecordAccepted(TPage* Page, std::int32_t KeyCounter) const {
  // The bitmap is indexed by physical record number, which is what a leaf entry carries. With no
  // bitmap every key is refused, so callers ask only while filters are in effect.
  return FFilterBitmap && FFilterBitmap->IsBitSet(Page->GetRecordNumber(KeyCounter));
}

// --- steps ------------------------------------------------------------------------

bool TDataCursor::NextKey(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                          std::int32_t& KeyCounter) {
  // Both flags are cleared first because callers read them after a false return: Retry tells a
  // changed tree from the end of the index, and Moved tells whether Page and KeyCounter now stand
  // somewhere else.
  Moved = false;
  Retry = false;
  // Entries are numbered from 1 up to and including NumberOfKeys. In a leaf of 40 keys, counter 39
  // becomes 40 in place, while counter 40 has to cross to the next leaf, which replaces both Page
  // and KeyCounter.
  if (KeyCounter < Page->NumberOfKeys()) {
    ++KeyCounter;
  } else if (!GetNextLeafPage(Page, KeyCounter, Retry)) {
    return false;
  }
  // The number changes only after the step succeeded, so it keeps matching the entry under
  // KeyCounter.
  ++Sequence;
  Moved = true;
  return true;
}

// Mirror of NextKey: entry 1 is the first of a leaf, so only from there is the prior leaf fetched,
// and Sequence counts down.
bool TDataCursor::PriorKey(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                           std::int32_t& KeyCounter) {
  Moved = false;
  Retry = false;
  if (KeyCounter > 1) {
    --KeyCounter;
  } else if (!GetPriorLeafPage(Page, KeyCounter, Retry)) {
    return false;
  }
  --Sequence;
  Moved = true;
  return true;
}

// The end key itself belongs to the range. When the step lands past it the result is false but
// Moved stays true, and Page, KeyCounter and Sequence already describe the outside key; the caller
// has to step back to return to the range.
bool TDataCursor::NextKeyInRange(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                                 std::int32_t& KeyCounter) {
  if (!NextKey(Page, Sequence, Moved, Retry, KeyCounter)) return false;
  return CompareKeys(Page->GetKey(KeyCounter), FEndBuffer.data(), FKeySize) <= 0;
}

// The same contract towards the beginning: false with Moved true means the walk now stands before
// the begin key.
bool TDataCursor::PriorKeyInRange(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                                  std::int32_t& KeyCounter) {
  if (!PriorKey(Page, Sequence, Moved, Retry, KeyCounter)) return false;
  return CompareKeys(Page->GetKey(KeyCounter), FBeginBuffer.data(), FKeySize) >= 0;
}

// Steps until a key's record passes the filter. Every key passed over still counts in Sequence, so
// the numbers are those of the whole index and not of the accepted records.
bool TDataCursor::NextKeyFiltered(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                                  std::int32_t& KeyCounter) {
  bool moved_once = false;
  for (;;) {
    const bool stepped = NextKey(Page, Sequence, Moved, Retry, KeyCounter);
    moved_once = moved_once || Moved;
    if (!stepped) break;
    if (KeyRecordAccepted(Page, KeyCounter)) return true;
  }
  // NextKey clears Moved on each call, so the last, failing step would hide the earlier ones.
  // After two refused keys and then the end of the index, Moved must be true, or the caller would
  // take a refused key for its landing.
  Moved = moved_once;
  return false;
}

bool TDataCursor::PriorKeyFiltered(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                                   std::int32_t& KeyCounter) {
  bool moved_once = false;
  for (;;) {
    const bool stepped = PriorKey(Page, Sequence, Moved, Retry, KeyCounter);
    moved_once = moved_once || Moved;
    if (!stepped) break;
    if (KeyRecordAccepted(Page, KeyCounter)) return true;
  }
  // Reports movement over the whole walk, not just the final step that failed.
  Moved = moved_once;
  return false;
}

bool TDataCursor::NextKeyInRangeFiltered(TPage*& Page, std::int32_t& Sequence, bool& Moved,
                                         bool& Retry, std::int32_t& KeyCounter) {
  bool moved_once = false;
  for (;;) {
    const bool stepped = NextKey(Page, Sequence, Moved, Retry, KeyCounter);
    moved_once = moved_once || Moved;
    // The range is tested before the filter: a key past the end stops the walk even if its record
    // would be accepted. Moved is then true, with the position on that outside key.
    if (!stepped || CompareKeys(Page->GetKey(KeyCounter), FEndBuffer.data(), FKeySize) > 0) break;
    if (KeyRecordAccepted(Page, KeyCounter)) return true;
  }
  Moved = moved_once;
  return false;
}

bool TDataCursor::PriorKeyInRangeFiltered(TPage*& Page, std::int32_t& Sequence, bool& Moved,
                                          bool& Retry, std::int32_t& KeyCounter) {
  bool moved_once = false;
  for (;;) {
    const bool stepped = PriorKey(Page, Sequence, Moved, Retry, KeyCounter);
    moved_once = moved_once || Moved;
    // CompareKeys must not run after a failed step, so stepped is tested first; the begin key
    // itself is still inside.
    if (!stepped || CompareKeys(Page->GetKey(KeyCounter), FBeginBuffer.data(), FKeySize) < 0)
      break;
    if (KeyRecordAccepted(Page, KeyCounter)) return true;
  }
  Moved = moved_once;
  return false;
}

// --- searches ---------------------------------------------------------------------

bool TDataCursor::FindIndexKey(const std::uint8_t* KeyBuffer, bool Nearest, bool KeepEdges) {
  // Returns true only when the key itself was found and, with filters on, its record accepted.
  // With Nearest the cursor otherwise lands on the next acceptable key, or on the last one with
  // FEOF set, and the result is still false. Each continue of this outer loop repeats the search
  // from the start.
  for (;;) {
    if (RecordCount() == 0) {
      ResetPosition();
      return false;
    }
    // Read now because TakePosition overwrites both flags, and the KeepEdges step at the bottom
    // needs the former ones.
    const bool was_bof = FBOF;
    const bool was_eof = FEOF;
    // A join seeks its keys in rising order: the next one is often in the
    // leaf the last one landed on.
    if (Nearest && !KeepEdges && FHeldLeafDescent.Held) {
      bool found = false;
      // While Skip is above zero the held leaf is not tried; each search counts it down by one and
      // does the full descent. A failed try falls through to the same descent.
      if (FHeldLeafDescent.Skip > 0)
        --FHeldLeafDescent.Skip;
      else if (FindInHeldLeaf(KeyBuffer, found))
        return found;
    }

    // A list of accepted keys, usable only if it was built for the current index, replaces the
    // walk over refused keys.
    if (FFiltersInEffect && !FFilterKeys.empty() && FFilterKeyIndexPos == FIndexPos) {
      std::int32_t index = 0;
      const bool found = FindFilterKey(KeyBuffer, index);
      if (!found && !Nearest) return false;
      bool at_eof = false;
      const auto count = static_cast<std::int32_t>(FFilterKeys.size());
      // An index past the list means the key sorts after every accepted one. With 5 keys, index 5
      // becomes 4 and the cursor lands on the last key with FEOF set.
      if (index >= count) {
        index = count - 1;
        at_eof = true;
      }
      FFilterKeyPos = index;
      bool retry = false;
      if (!FindKeyCounted(FFilterKeys[static_cast<std::size_t>(index)].data(), retry)) {
        if (retry) continue;
        ResetPosition();
        return false;
      }
      // Set after FindKeyCounted, whose TakePosition clears both flags.
      FBOF = false;
      FEOF = at_eof;
      return found;
    }

    // A key outside the range is answered by the range's first or last record without a descent,
    // whether or not Nearest was asked for.
    if (FRangeInEffect) {
      if (CompareKeys(KeyBuffer, FBeginBuffer.data(), FKeySize) < 0) {
        SetToFirstRecord();
        return false;
      }
      if (CompareKeys(KeyBuffer, FEndBuffer.data(), FKeySize) > 0) {
        SetToLastRecord();
        return false;
      }
    }

    TPageHold page(*this);
    bool retry = false;
    if (!GetRootPage(page.Ref(), retry)) {
      if (retry) continue;
      ResetPosition();
      return false;
    }
    std::int32_t sequence = 1;
    std::int32_t k = 1;
    bool found = false;
    // The leaf keys under the page, from its parent's entry.
    std::int32_t below = -1;
    // A ranged search chooses its entries with SearchPageInRange, so the kept root entry is used
    // only without a range.
    const bool root_floor = FRootFloor.Wanted() && !FRangeInEffect;
    for (std::int32_t depth = 1;; ++depth) {
      // The kept root entry stands for the root's search (a branch's; what
      // is found is the leaf's answer).
      const bool kept = depth == 1 && root_floor && RootFloorHolds(page.get(), KeyBuffer, k, sequence);
      if (!kept) {
        const std::int32_t before = sequence;
        // Evaluated at each level, but only the leaf's answer survives the loop; a match in a
        // branch page just guides the descent.
        found = FRangeInEffect
                    ? SearchPageInRange(page.get(), KeyBuffer, Nearest, FEndBuffer.data(), k, sequence)
                    : SearchPageCounting(page.get(), KeyBuffer, Nearest, k, sequence, below);
        // What is kept is the increase in sequence, not its value: going from 1 to 181 keeps 180.
        // It is stored with the page's number and change count, so that a later search can tell
        // whether it still applies.
        if (depth == 1 && root_floor && page->PageType() == kPageTypeRootBranch)
          FRootFloor.Keep(page.get(), page->Number(), page->Changes(), TBuffer::BuffersFreed(), FIndexPos, k,
                          sequence - before);
      }
      if (IsLeaf(page.get())) break;
      // Bounds the descent, so damaged links that lead round in a circle raise an error instead of
      // looping for ever.
      if (depth >= kMaxIndexLevels) RaiseIndexCorrupt();
      below = page->GetLowerKeyCount(k);
      // In a branch page an entry's record number is the number of its child page. The child is
      // fetched while the parent is still held, and Detach then hands its hold over to page.
      TPageHold child(*this);
      if (!GetIndexPage(page->GetRecordNumber(k), child.Ref())) {
        retry = true;
        break;
      }
      page.Reset(child.Detach());
    }
    // The failed fetch above could only leave the inner loop; the restart from the root happens
    // here.
    if (retry) continue;

    bool take = false;
    bool result = false;
    bool at_eof = false;
    bool moved = false;
    if (FFiltersInEffect) {
      if (found && KeyRecordAccepted(page.get(), k)) {
        take = result = true;
      } else if (Nearest) {
        take = true;
        const bool accepted = KeyRecordAccepted(page.get(), k);
        // The landing may be the last key below the one sought, so even an accepted record needs a
        // step forward when its key is smaller.
        if (!accepted || CompareKeys(page->GetKey(k), KeyBuffer, FKeySize) < 0) {
          const bool stepped =
              FRangeInEffect ? NextKeyInRangeFiltered(page.Ref(), sequence, moved, retry, k)
                             : NextKeyFiltered(page.Ref(), sequence, moved, retry, k);
          if (!stepped) {
            if (retry) continue;
            // The walk ran out of keys. If it moved, or the landing itself was refused, the last
            // accepted key lies behind: with 10 accepted and 20 refused, seeking 15 lands on 10,
            // steps to 20, fails, and walks back to 10 with FEOF set.
            if (moved || !accepted) {
              bool back_moved = false;
              const bool back =
                  FRangeInEffect
                      ? PriorKeyInRangeFiltered(page.Ref(), sequence, back_moved, retry, k)
                      : PriorKeyFiltered(page.Ref(), sequence, back_moved, retry, k);
              if (!back) {
                if (retry) continue;
                ResetPosition();
                return false;
              }
            }
            at_eof = true;
          }
        }
      }
    } else if (found) {
      take = result = true;
    } else if (Nearest) {
      take = true;
      // With keys 10, 20 and 30, seeking 25 lands on 20 and steps to 30. Seeking 35 stays on 30
      // with FEOF set. In a range ending at 25, seeking 22 steps from 20 to 30, which is outside,
      // and so has to go back to 20.
      if (OrderKeys(page->GetKey(k), KeyBuffer) < 0) {
        const bool stepped = FRangeInEffect ? NextKeyInRange(page.Ref(), sequence, moved, retry, k)
                                            : NextKey(page.Ref(), sequence, moved, retry, k);
        if (!stepped) {
          if (retry) continue;
          if (moved) {
            bool back_moved = false;
            const bool back = FRangeInEffect
                                  ? PriorKeyInRange(page.Ref(), sequence, back_moved, retry, k)
                                  : PriorKey(page.Ref(), sequence, back_moved, retry, k);
            if (!back) {
              if (retry) continue;
              ResetPosition();
              return false;
            }
          }
          at_eof = true;
        }
      }
    }
    // An exact search without a match ends here, before TakePosition, so the cursor stays where it
    // was.
    if (!take) return false;
    TakePosition(page.get(), k, sequence, at_eof);
    page.Release();
    // Only a nearest search looks in the held leaf: any other search just
    // forgets the note, without asking the index file for its stamp.
    if (!Nearest)
      FHeldLeafDescent.Held = false;
    else if (FDataTable != nullptr)
      FHeldLeafDescent.Take(!FFiltersInEffect && !FRangeInEffect, FIndexPos,
                            FDataTable->LastIndexUpdateStamp());

    // An edge is kept only if the landing is still at it. After a former FBOF the cursor tries to
    // move back: if that reaches FBOF the flag stands, otherwise a record lies before the landing
    // and the move is undone. FEOF is handled the same way forwards.
    if (KeepEdges) {
      if (was_bof) {
        MoveBy(-1);
        if (!FBOF) MoveBy(1);
      } else {
        FBOF = false;
      }
      if (was_eof) {
        MoveBy(1);
        if (!FEOF) MoveBy(-1);
      } else {
        FEOF = false;
      }
    }
    return result;
  }
}

bool TDataCursor::FindExactKey(const std::uint8_t* KeyBuffer) {
  // A key that is not unique ends in a record ID suffix, which the caller's key need not match, so
  // it is left out of both the descent and the comparison.
  const auto length = static_cast<std::uint16_t>(FKeyUnique ? FKeySize : FKeySize - kRecordIDSuffixSize);
  for (;;) {
    TPageHold leaf(*this);
    std::int32_t k = 0;
    bool retry = false;
    if (!DescendToLeaf(KeyBuffer, length, leaf.Ref(), k, retry)) {
      if (retry) continue;
      return false;
    }
    if (CompareKeys(leaf->GetKey(k), KeyBuffer, length) != 0) return false;
    CopyCurrentPage(*leaf.get());
    // No counting is done on this path: FSequenceNumber is not written, and neither range nor
    // filters are consulted.
    FCurKeyCounter = k;
    FFilterKeyPending = false;
    FLandedPastKey = false;
    FBOF = false;
    FEOF = false;
    return true;
  }
}

// Finds an exact key in the whole index, ignoring range and filters. A retry is passed to the
// caller and not looped on here, because the caller's key list may be out of date as well.
bool TDataCursor::FindKeyCounted(const std::uint8_t* KeyBuffer, bool& Retry) {
  Retry = false;
  TPageHold page(*this);
  if (TotalRecordCount() == 0 || !GetRootPage(page.Ref(), Retry)) {
    if (!Retry) ResetPosition();
    return false;
  }
  std::int32_t sequence = 1;
  std::int32_t k = 1;
  bool found = false;
  // Walks through a key list pass the same upper pages each time: their
  // counts are summed once while their bytes stay the same.
  if (!FPageKeyCounts) FPageKeyCounts.reset(new TPageKeyCounts);
  for (std::int32_t depth = 1;; ++depth) {
    // FloorPageKey does the search whenever the leading bytes could not settle the entry.
    if (!FloorEntryByLeadingBytes(*page.get(), KeyBuffer, FKeySize, FKeyBytewise, k))
      FloorPageKey(page.get(), KeyBuffer, k);
    // Starting from 1, each level adds the keys before the chosen entry. If the root's first two
    // entries cover 100 and 80 keys, entry 3 gives 181, and the fifth key of its leaf then gives
    // 185.
    sequence += FPageKeyCounts->KeysBefore(*page.get(), k);
    found = SameKeys(page->GetKey(k), KeyBuffer);
    if (IsLeaf(page.get())) break;
    if (depth >= kMaxIndexLevels) RaiseIndexCorrupt();
    TPageHold child(*this);
    if (!GetIndexPage(page->GetRecordNumber(k), child.Ref())) {
      Retry = true;
      return false;
    }
    page.Reset(child.Detach());
  }
  // A missing key leaves the position alone; the callers reset it.
  if (!found) return false;
  TakePosition(page.get(), k, sequence, false);
  return true;
}

// Stores the landing together with everything it depends on, the index, its update stamp, the
// begin key and the pages passed, for TakeBeginLanding to compare later.
void TDataCursor::NoteBeginLanding(const TBeginLanding::TPages& Pages, std::int32_t KeyCounter,
                                   std::int32_t Sequence) {
  if (FDataTable == nullptr) return;
  FBeginLanding.Keep(Pages, TBuffer::BuffersFreed(), FIndexPos, FDataTable->LastIndexUpdateStamp(),
                     FBeginBuffer.data(), FKeySize, KeyCounter, Sequence);
}

// Gives back the noted landing without a descent. On success the leaf's hold passes to the caller
// through Detach; on failure Leaf is null and the caller has to search.
bool TDataCursor::TakeBeginLanding(TPage*& Leaf, std::int32_t& KeyCounter, std::int32_t& Sequence) {
  Leaf = nullptr;
  if (FDataTable == nullptr ||
      !FBeginLanding.Holds(TBuffer::BuffersFreed(), FIndexPos, FDataTable->LastIndexUpdateStamp(),
                           FBeginBuffer.data(), FKeySize))
    return false;
  const TBeginLanding::TPages& pages = FBeginLanding.Pages();
  if (GetRootPageNumber() != pages.RootNumber) return false;
  // Still cached, the same buffers, unchanged.
  const auto same = [&](TPageHold& Hold, const void* Page, std::int32_t Number, std::uint32_t Changes) {
    // Address, number and change count must all agree, since a buffer at the same address may by
    // now contain another page or newer contents.
    Hold.Reset(static_cast<TPage*>(FDataTable->GetCachedPage(Number)));
    return Hold.get() == Page && Hold->Number() == Number && Hold->Changes() == Changes;
  };
  TPageHold root(*this);
  TPageHold leaf(*this);
  if (!same(root, pages.Root, pages.RootNumber, pages.RootChanges) ||
      !same(leaf, pages.Leaf, pages.LeafNumber, pages.LeafChanges) || !IsLeaf(leaf.get()) ||
      FBeginLanding.KeyCounter() < 1 || FBeginLanding.KeyCounter() > leaf->NumberOfKeys())
    return false;
  KeyCounter = FBeginLanding.KeyCounter();
  Sequence = FBeginLanding.Sequence();
  Leaf = leaf.Detach();
  return true;
}

void TDataCursor::RefreshRange() {
  for (;;) {
    // In physical order, without a range, or with filters on, numbers run over the whole table
    // from 1. Subtracting FBeginSequenceNumber - 1 then changes nothing.
    if (FIndexPos == kIndexPosPhysical || !FRangeInEffect || FFiltersInEffect) {
      FBeginSequenceNumber = 1;
      FEndSequenceNumber = TotalRecordCount();
      return;
    }
    if (CompareKeys(FBeginBuffer.data(), FEndBuffer.data(), FKeySize) == 1) {
      FBeginSequenceNumber = 0;
      FEndSequenceNumber = 0;
      return;
    }
    bool retry = false;
    // One descent to the leaf where Key lands, ceiling or floor.
    // The pages it passed, for a ceiling descent (the begin's).
    TBeginLanding::TPages landing;
    auto descend = [&](const std::uint8_t* Key, bool Ceiling, TPageHold& Page, std::int32_t& K,
                       std::int32_t& Sequence) -> bool {
      if (!GetRootPage(Page.Ref(), retry)) return false;
      if (Ceiling) landing.NoteRoot(*Page.get());
      for (std::int32_t depth = 1;; ++depth) {
        if (Ceiling) {
          CeilingPageKeyCounting(Page.get(), Key, K, Sequence);
        } else {
          FloorPageKeyCounting(Page.get(), Key, K, Sequence);
        }
        if (IsLeaf(Page.get())) {
          if (Ceiling) landing.NoteLeaf(*Page.get());
          return true;
        }
        if (depth >= kMaxIndexLevels) RaiseIndexCorrupt();
        TPageHold child(*this);
        if (!GetIndexPage(Page->GetRecordNumber(K), child.Ref())) {
          retry = true;
          return false;
        }
        Page.Reset(child.Detach());
      }
    };

    // Where the begin's first key K (at Sequence) is followed in its leaf
    // by a key past the end, the last key not past it is the one before
    // that, counted on from K: the end needs no descent of its own (a
    // point look-up's range lies in one leaf but at the leaf's last key).
    std::int32_t end = 0;
    // If the begin is entry 3 at sequence 103 and entry 8 is the first past the end, the end is
    // 103 + (8 - 1 - 3) = 107. If entry K is itself past the end, the result is Sequence - 1, one
    // below the begin, which marks an empty range.
    const auto end_in_leaf = [&](TPage& Leaf, std::int32_t K, std::int32_t Sequence) {
      const std::int32_t n = Leaf.NumberOfKeys();
      if (CompareKeys(Leaf.GetKey(n), FEndBuffer.data(), FKeySize) <= 0) return false;
      std::int32_t past = K;
      std::int32_t high = n;
      // Entry high is past the end throughout, which the test of the last key established, so the
      // halving always closes on an existing entry.
      while (past < high) {
        const std::int32_t mid = past + (high - past) / 2;
        if (CompareKeys(Leaf.GetKey(mid), FEndBuffer.data(), FKeySize) > 0)
          high = mid;
        else
          past = mid + 1;
      }
      end = Sequence + (past - 1 - K);
      return true;
    };

    std::int32_t begin = 0;
    bool ended = false;
    {
      TPageHold page(*this);
      std::int32_t k = 1;
      std::int32_t sequence = 1;
      if (descend(FBeginBuffer.data(), true, page, k, sequence)) {
        // Noted before the step to the next leaf below, so the landing may be the key just before
        // the range's first one.
        NoteBeginLanding(landing, k, sequence);
        begin = sequence;
        // The leaf may contain only keys below the begin. The first key of the next leaf is then
        // the range's first, one number on; without such a key, begin stays 0.
        if (CompareKeys(page->GetKey(k), FBeginBuffer.data(), FKeySize) < 0) {
          if (GetNextLeafPage(page.Ref(), k, retry) &&
              CompareKeys(page->GetKey(k), FBeginBuffer.data(), FKeySize) >= 0) {
            begin = sequence + 1;
          } else {
            begin = 0;
          }
        } else {
          ended = end_in_leaf(*page.get(), k, sequence);
        }
      }
      if (retry) continue;
    }
    // Mirror of the begin: a floor landing past the end key means the last key in range closes the
    // prior leaf, one number lower.
    if (!ended) {
      TPageHold page(*this);
      std::int32_t k = 1;
      std::int32_t sequence = 1;
      if (descend(FEndBuffer.data(), false, page, k, sequence)) {
        end = sequence;
        if (CompareKeys(page->GetKey(k), FEndBuffer.data(), FKeySize) > 0) {
          if (GetPriorLeafPage(page.Ref(), k, retry) &&
              CompareKeys(page->GetKey(k), FEndBuffer.data(), FKeySize) <= 0) {
            end = sequence - 1;
          } else {
            end = 0;
          }
        }
      }
      if (retry) continue;
    }
    // Both numbers are stored only when neither descent asked for a retry, so they always come
    // from the same pass.
    FBeginSequenceNumber = begin;
    FEndSequenceNumber = end;
    return;
  }
}

void TDataCursor::SetToSequenceNumber(std::int32_t N) {
  if (FIndexPos == kIndexPosPhysical) {
    if (RecordCount() == 0) {
      ResetPosition();
      return;
    }
    FBOF = false;
    FEOF = false;
    FSequenceNumber = 0;
    FCurRecordNumber = 0;
    std::int32_t record = 0;
    // The search starts from record 0 and N counts accepted records, not record numbers. If N is
    // below 1 or the bitmap has too few bits, both numbers stay 0 and FEOF is set.
    if (FFilterBitmap && N > 0 && FFilterBitmap->GetNextBitsSet(record, N)) {
      FCurRecordNumber = record;
    } else {
      FEOF = true;
    }
    return;
  }

  if (FFiltersInEffect && !FFilterKeys.empty() && FFilterKeyIndexPos == FIndexPos) {
    // Halving works because sequence numbers rise along the key list. Each probe really moves the
    // cursor, so without an exact hit it stays on the last key probed: for numbers 4, 9 and 15, N
    // = 10 probes 9, then 15, and stays on 15.
    std::int32_t low = 0;
    std::int32_t high = static_cast<std::int32_t>(FFilterKeys.size()) - 1;
    while (low <= high) {
      const std::int32_t mid = (low + high) / 2;
      bool retry = false;
      if (!FindKeyCounted(FFilterKeys[static_cast<std::size_t>(mid)].data(), retry)) {
        if (!retry) {
          ResetPosition();
          return;
        }
        // The index changed, so the key list is rebuilt; its size may differ, and the search
        // starts over with new bounds.
        RefreshRangeAndFilters();
        if (FFilterKeys.empty()) return;
        low = 0;
        high = static_cast<std::int32_t>(FFilterKeys.size()) - 1;
        continue;
      }
      FFilterKeyPos = mid;
      if (FSequenceNumber == N) return;
      if (FSequenceNumber < N) {
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    return;
  }

  for (;;) {
    if (RecordCount() == 0) {
      ResetPosition();
      return;
    }
    // The first and last records are visited to learn their numbers. An N outside them leaves the
    // cursor on that record with the matching edge flag; otherwise the descent below replaces the
    // position.
    SetToFirstRecord();
    if (N < RecordNumber()) {
      FBOF = true;
      FEOF = false;
      return;
    }
    SetToLastRecord();
    if (N > RecordNumber()) {
      FBOF = false;
      FEOF = true;
      return;
    }
    TPageHold page(*this);
    bool retry = false;
    if (!GetRootPage(page.Ref(), retry)) {
      if (retry) continue;
      ResetPosition();
      return;
    }
    std::int32_t sequence = 1;
    std::int32_t k = 1;
    bool target = false;
    // The numbers of a filter walked as a key range are those of the whole
    // index; the search counts from the range's first key.
    const std::int32_t wanted = FKeyRangeFilter ? N - (FBeginSequenceNumber - 1) : N;
    for (std::int32_t depth = 1;; ++depth) {
      target = SearchPageForPosition(page.get(), wanted, k, sequence);
      if (IsLeaf(page.get())) break;
      if (depth >= kMaxIndexLevels) RaiseIndexCorrupt();
      TPageHold child(*this);
      if (!GetIndexPage(page->GetRecordNumber(k), child.Ref())) {
        retry = true;
        break;
      }
      page.Reset(child.Detach());
    }
    if (retry) continue;
    // Sequence counts from the start of the index, wanted from the range's first key: with a begin
    // of 101, sequence 105 is logical number 5.
    const std::int32_t logical = sequence - FBeginSequenceNumber + 1;
    bool at_eof = false;
    bool moved = false;
    if (FFiltersInEffect) {
      const bool accepted = KeyRecordAccepted(page.get(), k);
      // An accepted key at or after the wanted number is kept. Anything else moves forward to the
      // next accepted key, falling back to the last one as in FindIndexKey.
      if (!(accepted && (target || logical >= wanted))) {
        const bool stepped = FRangeInEffect
                                 ? NextKeyInRangeFiltered(page.Ref(), sequence, moved, retry, k)
                                 : NextKeyFiltered(page.Ref(), sequence, moved, retry, k);
        if (!stepped) {
          if (retry) continue;
          if (moved || !accepted) {
            bool back_moved = false;
            const bool back = FRangeInEffect
                                  ? PriorKeyInRangeFiltered(page.Ref(), sequence, back_moved, retry, k)
                                  : PriorKeyFiltered(page.Ref(), sequence, back_moved, retry, k);
            if (!back) {
              if (retry) continue;
              ResetPosition();
              return;
            }
          }
          at_eof = true;
        }
      }
    } else if (!target && logical < wanted) {
      const bool stepped = FRangeInEffect ? NextKeyInRange(page.Ref(), sequence, moved, retry, k)
                                          : NextKey(page.Ref(), sequence, moved, retry, k);
      if (!stepped) {
        if (retry) continue;
        if (moved) {
          bool back_moved = false;
          const bool back = FRangeInEffect
                                ? PriorKeyInRange(page.Ref(), sequence, back_moved, retry, k)
                                : PriorKey(page.Ref(), sequence, back_moved, retry, k);
          if (!back) {
            if (retry) continue;
            ResetPosition();
            return;
          }
        }
        at_eof = true;
      }
    }
    // The argument is evaluated before TakePosition writes FEOF, so an end flag already set is
    // carried over.
    TakePosition(page.get(), k, sequence, at_eof || FEOF);
    return;
  }
}

void TDataCursor::SetToPhysicalRecordNumber(std::int32_t N) {
  if (FIndexPos != kIndexPosPhysical || N == 0) return;
  FBOF = false;
  FEOF = false;
  FSequenceNumber = 0;
  const std::int32_t used = FDataTable->PhysicalRecordsUsed();
  // The upper limit is applied last, so in a table with no used records N ends as 0 and not 1.
  if (N < 1) N = 1;
  if (N > used) N = used;
  FCurRecordNumber = N;
  RepositionPhysical();
}

// Sets the bit of every record from KeyCounter up to and including EndKey. On a retry the bits
// already set remain, so the bitmap is then only partly filled.
void TDataCursor::AddRangeToBitmap(TPage*& Page, TRecordsBitmap& Bitmap, bool& Retry,
                                   std::int32_t& KeyCounter, const std::uint8_t* EndKey) {
  Retry = false;
  while (CompareKeys(Page->GetKey(KeyCounter), EndKey, FKeySize) <= 0) {
    const std::int32_t n = Page->NumberOfKeys();
    std::int32_t last = n;
    // Only the leaf's last key decides whether the whole leaf qualifies, which spares a comparison
    // per key. If EndKey falls after entry 20 of 50, last becomes 20 and the walk ends with this
    // leaf.
    if (CompareKeys(Page->GetKey(n), EndKey, FKeySize) > 0) FloorPageKey(Page, EndKey, last);
    for (std::int32_t j = KeyCounter; j <= last; ++j) Bitmap.SetBit(Page->GetRecordNumber(j));
    if (last < n) return;
    KeyCounter = last;
    if (!GetNextLeafPage(Page, KeyCounter, Retry)) return;
  }
}

// --- the current record -----------------------------------------------------------

void TDataCursor::SetCurrentRecord(std::int32_t RecNumber) {
  FCurrentRecord->SetSize(FRecordSize);
  // A number outside the used records gives a zeroed buffer and leaves the cursor's position and
  // edge flags as they were; calculated fields are still worked out on it.
  if (RecNumber < 1 || RecNumber > FDataTable->PhysicalRecordsUsed()) {
    std::memset(FCurrentRecord->Buffer(), 0, FRecordSize);
  } else {
    FCurRecordNumber = RecNumber;
    {
      // The hold lasts only for this block, so the record is let go before ReadUnlockTable.
      TRecordHold record(*this);
      if (!GetRecordCaughtUp(RecNumber, false, kReadDirectionNone, record.Ref(), true))
        RaiseCursorError(ROVIDA_FILECORRUPT);
      std::memcpy(FCurrentRecord->Buffer(), record.get()->Buffer(),
                  static_cast<std::size_t>(std::min<std::int32_t>(record.get()->Size(), FRecordSize)));
    }
    FBOF = false;
    FEOF = false;
    ReadUnlockTable();
  }
  CalculateExpressionFields(FCurrentRecord->Buffer());
}

void TDataCursor::RefreshCurrentRecord(std::uint8_t Direction) {
  FCurrentRecord->SetSize(FRecordSize);
  // Zero means the cursor is on no record, and the buffer is zeroed. Unlike SetCurrentRecord, this
  // reads the record the cursor is already on and leaves FCurRecordNumber, FBOF and FEOF to
  // others.
  const std::int32_t number = PhysicalRecordNumber();
  if (number != 0) {
    TRecordHold record(*this);
    if (!GetRecordCaughtUp(number, true, Direction, record.Ref(), true))
      RaiseCursorError(ROVIDA_FILECORRUPT);
    FFetchedRecord.Note(record.get());
    // The copy stops at the smaller size, so a stored record longer than FRecordSize cannot write
    // past the buffer.
    std::memcpy(FCurrentRecord->Buffer(), record.get()->Buffer(),
                static_cast<std::size_t>(std::min<std::int32_t>(record.get()->Size(), FRecordSize)));
  } else {
    std::memset(FCurrentRecord->Buffer(), 0, FRecordSize);
  }
  // Asked here: every step of a walk comes through, and few tables have
  // calculated fields.
  if (FHasExpressionFields) CalculateExpressionFields(FCurrentRecord->Buffer());
}

}  // namespace rovida
