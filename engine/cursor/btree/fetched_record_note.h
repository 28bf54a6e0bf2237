// TFetchedRecordNote: the cached record a cursor's own read last fetched,
// kept so that a write of the record just read need not fetch it again.
//
// Only the buffer's address and number are kept (every read of every walk
// notes them, so the note costs two stores). The address is never read
// through: the write asks the file's cache whether that very buffer is
// what it holds for the number (TBufferedFile::IsCachedAt), which no
// eviction, drop or free of the buffer since the read leaves true.
#pragma once

#include <cstdint>

namespace rovida {

class TBuffer;

class TFetchedRecordNote {
 public:
  void Note(const TBuffer* Record, std::int32_t Number) noexcept {
    FRecord = Record;
    FNumber = Number;
  }
  // The noted address when it was noted for Number, else nullptr: to be
  // compared with what the cache holds, not read.
  const TBuffer* For(std::int32_t Number) const noexcept { return FNumber == Number ? FRecord : nullptr; }

 private:
  const TBuffer* FRecord = nullptr;
  std::int32_t FNumber = 0;
};

}  // namespace rovida
