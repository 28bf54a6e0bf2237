// A BLOB block fetched through a cursor goes back to the cache on every
// way out.
#pragma once

#include "engine/core/storage/blob_block.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

class TBlockHold {
 public:
  explicit TBlockHold(TDataCursor& Cursor) noexcept : FCursor(Cursor) {}
  ~TBlockHold() { Reset(nullptr); }
  TBlockHold(const TBlockHold&) = delete;
  TBlockHold& operator=(const TBlockHold&) = delete;
  // For the fetch routines' out parameter; the hold must be empty.
  TBlock*& Ref() noexcept { return FBlock; }
  TBlock* operator->() const noexcept { return FBlock; }
  TBlock* Get() const noexcept { return FBlock; }
  void Reset(TBlock* Value) noexcept {
    if (FBlock != nullptr) FCursor.PutBlockForCursor(FBlock);
    FBlock = Value;
  }

 private:
  TDataCursor& FCursor;
  TBlock* FBlock = nullptr;
};

}  // namespace rovida
