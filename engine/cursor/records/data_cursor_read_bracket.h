// The read bracket of a cursor operation: changes of other processes are
// picked up (or the table is read-locked) on entry, and the read lock is
// given back on every way out.
#pragma once

#include "engine/cursor/data_cursor.h"

namespace rovida {

class TCursorReadBracket {
 public:
  explicit TCursorReadBracket(TDataCursor& Cursor) : FCursor(Cursor) {
    Cursor.CheckForChangesOrReadLock();
  }
  // An unlock that fails while an error is already on its way is dropped.
  ~TCursorReadBracket() {
    if (!FOpen) return;
    try {
      FCursor.ReadUnlockTable();
    } catch (...) {
    }
  }
  TCursorReadBracket(const TCursorReadBracket&) = delete;
  TCursorReadBracket& operator=(const TCursorReadBracket&) = delete;

  // The normal way out, where a failing unlock is raised.
  void Close() {
    FOpen = false;
    FCursor.ReadUnlockTable();
  }

 private:
  TDataCursor& FCursor;
  bool FOpen = true;
};

}  // namespace rovida
