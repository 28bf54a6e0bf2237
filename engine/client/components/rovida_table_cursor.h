// The cursor a table operation works through: the table's own open cursor,
// or a temporary one on the table (left unopened, or opened, exclusive or
// not), freed when the operation ends; the database flag of the operation
// is held for as long.
#pragma once

#include "engine/client/components/rovida_table.h"

namespace rovida {

class TTableCursorHold {
 public:
  enum TKind { kUnopened, kOpened, kOpenedExclusive, kUnopenedExclusive };

  TTableCursorHold(TROVIDATable& Table, int Flag, TKind Kind, bool UseOwnCursor = true);
  ~TTableCursorHold();
  TTableCursorHold(const TTableCursorHold&) = delete;
  TTableCursorHold& operator=(const TTableCursorHold&) = delete;

  TDataCursor& Cursor() noexcept { return *FCursor; }
  // The table's own open cursor is in use.
  bool Own() const noexcept { return !FTemporary; }

 private:
  TROVIDATable& FTable;
  int FFlag;
  bool FFlagWasSet = false;
  bool FTemporary = false;
  TDataCursor* FCursor = nullptr;
};

}  // namespace rovida
