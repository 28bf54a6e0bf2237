// TFetchedRecordNote: the cached record a cursor's own read last fetched,
// kept so that a write of the record just read need not fetch it again.
//
// The buffer's address is kept with the count of buffers that left a
// cache of this process then (TBufferedFile::BuffersLeftCaches): while
// that count stands, the buffer is still in its cache under its own
// number, and the write takes it without a look-up. Once it moved, the
// address is only compared with what the cache holds, never read. The
// note is of the cursor's table of the moment: a cursor that closes
// forgets it.
#pragma once

#include <cstdint>

#include "engine/core/storage/buffered_file.h"

namespace rovida {

class TBuffer;

class TFetchedRecordNote {
 public:
  // Record is a cached block as the read fetched it.
  void Note(const TBuffer* Record) noexcept {
    FRecord = Record;
    FLeft = TBufferedFile::BuffersLeftCaches();
  }
  void Forget() noexcept { FRecord = nullptr; }
  // The noted address, or nullptr: read through only while StillCached.
  const TBuffer* Record() const noexcept { return FRecord; }
  // Whether no buffer has left a cache since the note: the noted record
  // is then the cached block of its number still.
  bool StillCached() const noexcept { return FLeft == TBufferedFile::BuffersLeftCaches(); }

 private:
  const TBuffer* FRecord = nullptr;
  std::uint64_t FLeft = 0;
};

}  // namespace rovida
