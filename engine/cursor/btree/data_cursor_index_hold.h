// The cursor's active index position, put back however a step that
// switches indexes ends.
#pragma once

#include <cstdint>

#include "engine/cursor/data_cursor.h"

namespace rovida {

class TIndexPositionHold {
 public:
  explicit TIndexPositionHold(TDataCursor& Cursor) noexcept
      : FCursor(Cursor), FIndexPos(Cursor.IndexPos()) {}
  ~TIndexPositionHold() {
    try {
      FCursor.SelectIndex(FIndexPos);
    } catch (...) {
    }
  }
  TIndexPositionHold(const TIndexPositionHold&) = delete;
  TIndexPositionHold& operator=(const TIndexPositionHold&) = delete;

 private:
  TDataCursor& FCursor;
  std::uint8_t FIndexPos;
};

}  // namespace rovida
