// What a buffered file asks of the shared open table that owns it. The
// table implements this; tests use a small stand-in.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

class TDataCursor;

class TBufferedFileOwner {
 public:
  virtual ~TBufferedFileOwner() = default;

  // Names shown in errors.
  virtual std::string TableName() const = 0;
  virtual std::string ProperDataDirectoryName() const = 0;
  // Inside a transaction nothing is written to the files.
  virtual bool InTransaction() const = 0;
  // Whether a full cache may write its dirty blocks to free one. When not,
  // the cache grows instead and the blocks wait for the owner's own flush:
  // a table whose writes are journaled answers false, so nothing of a
  // write under way reaches its files outside the journal.
  virtual bool EvictionMayWrite() const { return !InTransaction(); }
  // The table has been written to by this process.
  virtual bool WrittenTo() const = 0;
  virtual void SetWrittenTo() = 0;
  // Session settings of the table's user.
  virtual bool ForceBufferFlush() const = 0;
  virtual bool StrictChangeDetection() const = 0;
  // Runs on a cache miss: the cursor takes the table's read lock (unless it
  // holds the table exclusively or the files are marked read-only), which
  // runs the table's change detection. True when another process changed
  // the table and its cached blocks were dropped.
  virtual bool ChangedOnCacheMiss(TDataCursor* DataCursor) = 0;
  // Whether a cache miss reads first and then asks MissReadIsCurrent, in
  // place of taking the read lock to look before it reads.
  virtual bool ChecksMissesAfterReading() { return false; }
  // Taken right before such a read, for MissReadIsCurrent after it.
  virtual std::int32_t MissReadMark() { return 0; }
  // Right after such a read: true when the blocks read belong to the state
  // the cache holds (nobody was writing the table and its stamp is still
  // Mark: no commit, of another process or of this one, came between).
  // False sends the miss the locked way: ChangedOnCacheMiss, and the
  // blocks read again.
  virtual bool MissReadIsCurrent(TDataCursor* /*DataCursor*/, std::int32_t /*Mark*/) { return false; }
};

}  // namespace rovida
