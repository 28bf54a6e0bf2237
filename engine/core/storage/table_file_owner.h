// What the data and BLOB files ask of the shared open table beyond the
// buffer cache: its cipher, its password check, the cursor's read-ahead and
// the cursor's repair log. The names and signatures match those of
// TIndexFileOwner, so one table implementation serves both.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/storage/buffered_file_owner.h"

namespace rovida {

class TRecordsBitmap;

class TTableFileOwner : public TBufferedFileOwner {
 public:
  // BlobBlockSize of the data file header.
  virtual std::int32_t BlobBlockSize() const = 0;
  // The table's files are encrypted with its password.
  virtual bool Encrypted() const = 0;
  // Whole 8-byte blocks in place with the table's cipher; each call is a
  // run of its own.
  virtual void Encrypt(void* Buffer, std::int32_t BufferSize) const = 0;
  virtual void Decrypt(void* Buffer, std::int32_t BufferSize) const = 0;
  // Checks the stored password digest against the session's passwords and
  // raises the table's error when none matches.
  virtual void VerifyDigest(const std::array<std::uint8_t, 16>& Digest) = 0;
  // Records to read at once for the cursor moving in Direction.
  virtual std::int32_t ReadAheadRecords(TDataCursor* DataCursor, int Direction) = 0;
  // Of the records just counted for a read-ahead, those the cursor will
  // visit (the others are read past, not cached); nullptr: all of them.
  virtual const TRecordsBitmap* ReadAheadSelection(TDataCursor* /*DataCursor*/) { return nullptr; }
  // The records the cursor's walk reaches next after the one it stands
  // on, in its order, at most Max of them into Numbers: the rest of its
  // index leaf when it walks an index unfiltered; how many were put.
  virtual std::int32_t UpcomingRecords(TDataCursor* /*DataCursor*/, int /*Direction*/,
                                       std::int32_t* /*Numbers*/, std::int32_t /*Max*/) {
    return 0;
  }
  // The cursor's read-ahead block count, at most Limit.
  virtual std::int32_t LimitReadAhead(TDataCursor* DataCursor, std::int32_t Limit) = 0;
  // One line of a header check or repair, through the cursor's log.
  virtual void DoLog(TDataCursor* DataCursor, const std::string& Line) = 0;
};

}  // namespace rovida
