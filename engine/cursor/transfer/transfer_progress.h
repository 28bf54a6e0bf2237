// Progress of the bulk transfers (import, export, streams): a percentage
// is reported once it has moved on by the session's ProgressPercent since
// the last report, and 100 once at the end.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/cursor/data_cursor.h"

namespace rovida {

class TTransferProgress {
 public:
  explicit TTransferProgress(TDataCursor& Cursor)
      : FCursor(Cursor), FStep(Cursor.ProgressPercent()) {}

  void Report(std::int64_t Done, std::int64_t Total) {
    if (Total <= 0 || Done < 0) return;
    const auto Percent = static_cast<std::int32_t>(std::min<std::int64_t>(Done * 100 / Total, 100));
    if (Percent < FStep + FLast) return;
    FCursor.DoProgress(static_cast<std::uint16_t>(Percent));
    FLast = Percent;
  }

  void Finish() {
    if (FLast == 100) return;
    FCursor.DoProgress(100);
    FLast = 100;
  }

 private:
  TDataCursor& FCursor;
  std::int32_t FStep;
  std::int32_t FLast = 0;
};

}  // namespace rovida
