// The rows of an UPDATE whose writes wait, up to sixteen, so that the
// digests of their new images are taken side by side: one MD5 waits on its
// previous step, so a single digest leaves the processor idle (about 640
// instructions a row against some 100 in eight lanes, and half that in
// sixteen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/crypto/md5.h"
#include "engine/cursor/btree/fetched_record_note.h"

namespace rovida {

class TDataCursor;
class TDataQuery;

// True when the rows of an UPDATE whose target is walked alone, in
// physical order, over records reserved up front and taken on the step
// (the caller's part), may wait for their writes: the target's writes take
// a given digest (TDataCursor::TakesGivenDigests), and each value reads
// nothing but its own row, constants and parameters (no sub-select, custom
// function, text search or table state). Such a walk steps onto each
// record once, and no waiting write is to a record it has still to read,
// so every row reads and works out what it would with the rows before it
// written at once.
bool UpdateRowsMayWait(TDataQuery& Q, TDataCursor& Cursor);

class TWaitingUpdates {
 public:
  static constexpr std::size_t kRows = 16;

  explicit TWaitingUpdates(TDataCursor& Cursor);

  std::size_t Count() const noexcept { return FCount; }
  bool Full() const noexcept { return FCount == kRows; }
  // The new image of record Number, which the step took for the change.
  void Add(std::int32_t Number, const std::uint8_t* Record);
  // Writes the waiting rows in the order they came, Written() after each
  // write. None waits afterwards, whatever a write raises: the rows after
  // a refused one are dropped, the statement stopping there.
  template <class TWritten>
  void Write(TWritten&& Written) {
    const std::size_t count = std::exchange(FCount, 0);
    if (count == 0) return;
    TakeDigests(count);
    const bool in_place = WritesInPlace();
    for (std::size_t i = 0; i < count; ++i) {
      WriteRow(i, in_place);
      Written();
    }
  }

 private:
  void TakeDigests(std::size_t Count);
  // What lets each row of the group be written in place, asked once for it.
  bool WritesInPlace() const;
  void WriteRow(std::size_t Row, bool InPlace);
  std::uint8_t* Image(std::size_t Row) noexcept { return FImages.data() + Row * FRecordSize; }

  TDataCursor& FCursor;
  std::size_t FRecordSize;
  // The bytes the hash reads: from the header's end to the stored size.
  std::size_t FHashedSize;
  std::vector<std::uint8_t> FImages;
  std::int32_t FNumbers[kRows] = {};
  TFetchedRecordNote FFetched[kRows];
  TMD5Digest FDigests[kRows];
  std::size_t FCount = 0;
};

}  // namespace rovida
