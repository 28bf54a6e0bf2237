// Guard of the cursor's own record reads: a fetched record goes back to
// the cache on every way out.
#pragma once

#include "engine/core/storage/data_record.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

class TRecordHold {
 public:
  explicit TRecordHold(TDataCursor& Cursor) noexcept : FCursor(Cursor) {}
  ~TRecordHold() { FCursor.PutRecordForCursor(FRecord); }
  TRecordHold(const TRecordHold&) = delete;
  TRecordHold& operator=(const TRecordHold&) = delete;
  TRecord*& Ref() noexcept { return FRecord; }
  TRecord* get() const noexcept { return FRecord; }
  TRecord* operator->() const noexcept { return FRecord; }

 private:
  TDataCursor& FCursor;
  TRecord* FRecord = nullptr;
};

}  // namespace rovida
