// A run of the keys of a search's sought bytes, found through cached index
// pages: the entries of the leaf the search lands on from the landing one,
// and those of the next leaf when the run reaches the first one's end. The
// leaves are held until the run goes.
#pragma once

#include <cstdint>

#include "engine/core/storage/index_page.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

struct TDataCursor::TCachedKeyRun {
  explicit TCachedKeyRun(TDataCursor& Cursor) noexcept : Leaf(Cursor), Next(Cursor) {}

  // The landing leaf and its entries First .. End - 1 of the sought bytes
  // (End == First: the landing key has other bytes; First 0: no leaf was
  // reached); where End passes the leaf's last entry, the next leaf's
  // entries 1 .. NextEnd - 1.
  TPageHold Leaf;
  TPageHold Next;
  std::int32_t First = 0;
  std::int32_t End = 0;
  std::int32_t NextEnd = 0;

  // Every key of the sought bytes is among those: a key of other bytes
  // follows them in the leaf that holds the last, or that leaf is the
  // index's last.
  bool Whole = false;
  std::int32_t Count() const noexcept { return End - First + (Next ? NextEnd - 1 : 0); }
  // The record number of the run's I-th key (from 0).
  std::int32_t RecordNumber(std::int32_t I) const noexcept {
    const std::int32_t in_leaf = End - First;
    return I < in_leaf ? Leaf->GetRecordNumber(First + I) : Next->GetRecordNumber(1 + I - in_leaf);
  }
};

}  // namespace rovida
