// A cursor made for one operation (a copy's or rebuild's target) and
// destroyed, closing its table, on every way out of it.
#pragma once

#include <memory>

#include "engine/cursor/data_cursor.h"

namespace rovida {

struct TWorkCursorDestroy {
  void operator()(TDataCursor* Cursor) const noexcept {
    try {
      Cursor->Destroy();
    } catch (...) {
      // Already leaving: the first failure is the one reported.
    }
  }
};
using TWorkCursor = std::unique_ptr<TDataCursor, TWorkCursorDestroy>;

}  // namespace rovida
