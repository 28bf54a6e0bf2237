// A run of a data file's records read in place, straight from the view of
// a file no other process can change, instead of copied out of it. Only
// where the view holds what the cache would answer: no record of the run
// is waiting in the cache to be written (a clean cached record holds what
// the file holds) and records are stored as they are kept (not
// enciphered). The file's section stays held while the run is read, so
// the view is neither moved nor cut under the reader: nothing that may
// read the table again runs meanwhile.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/runtime/file_section.h"

namespace rovida {

class TDataFile;
class TRecordsBitmap;
class TStoredComparison;

class TViewedRun {
 public:
  // Records First .. First + Count - 1 of File.
  TViewedRun(TDataFile& File, std::int32_t First, std::int32_t Count) noexcept;
  TViewedRun(const TViewedRun&) = delete;
  TViewedRun& operator=(const TViewedRun&) = delete;

  // The first record's bytes, the others following at RecordLength
  // strides; nullptr when the run must be copied out instead.
  const std::uint8_t* Bytes() const noexcept { return FBytes; }

 private:
  std::optional<TFileSectionLock> FSection;
  const std::uint8_t* FBytes = nullptr;
};

// Records First .. Last of File compared by their bytes in place in the
// view: the bit of each that is free or fails Comparison is cleared in
// Bitmap; ByBytes is set once a record was compared. False (nothing done)
// where the run must be copied out instead, or where the cache holds
// every record of the table.
bool CompareViewedRun(TDataFile& File, TStoredComparison& Comparison, std::int32_t First, std::int32_t Last,
                      TRecordsBitmap& Bitmap, bool& ByBytes);

}  // namespace rovida
