// TDataDirectoryLocks: the lock file ("rovida.lck") of a local database
// folder or of the in-memory database. It keeps the folder's table list,
// which gives every table opened in shared mode a stable ID, and carries
// the byte-range locks of the tables and of the whole folder.
//
// File layout, little-endian: update count (4, signed), list size S (4,
// counting itself), then S - 4 bytes of name entries in table-ID order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/tables/data_table_locks.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/base/engine_memory.h"

namespace rovida {

// What the lock file asks of its database directory.
class TDataDirectoryLocksOwner {
 public:
  virtual ~TDataDirectoryLocksOwner() = default;
  virtual std::string ProperDataDirectoryName() const = 0;
  // The folder the lock file lives in.
  virtual std::string LockFileDirectory() const = 0;
  virtual bool LockFileInMemory() const = 0;
  // The folder's tables (data files without extension) in listing order;
  // they make the list of a new lock file.
  virtual void ListLockFileTableNames(std::vector<std::string>& TableNames) = 0;
};

class TDataDirectoryLocks {
 public:
  // Lock-file list locks wait this way whatever the engine's settings.
  static constexpr std::uint16_t kLockFileRetries = 32768;
  static constexpr std::uint16_t kLockFileWaitMs = 3;
  // Opening an existing lock file is tried this often, this far apart.
  static constexpr int kOpenAttempts = 11;
  static constexpr int kOpenWaitMs = 100;

  explicit TDataDirectoryLocks(TDataDirectoryLocksOwner& Owner);
  ~TDataDirectoryLocks();
  TDataDirectoryLocks(const TDataDirectoryLocks&) = delete;
  TDataDirectoryLocks& operator=(const TDataDirectoryLocks&) = delete;

  TDataDirectoryLocksOwner& DataDirectory() const noexcept { return FDataDirectory; }
  TEngineFile& LockFile() const noexcept { return *FLockFile; }
  std::int32_t UpdateCount() const noexcept { return FUpdateCount; }
  std::uint16_t LockSlot() const noexcept { return FLockSlot; }
  // While set, every lock succeeds without touching the file and the list
  // is neither read nor written.
  bool ReadOnly() const noexcept { return FReadOnly; }
  std::string ProperDataDirectoryName() const { return FDataDirectory.ProperDataDirectoryName(); }

  std::int32_t DataTableCount() const noexcept {
    return static_cast<std::int32_t>(FDataTableLocksList.size());
  }
  // Index i holds table ID i + 1.
  TDataTableLocks& DataTableLocks(std::int32_t Index) const {
    return *FDataTableLocksList.at(static_cast<std::size_t>(Index));
  }

  // Opens or creates the lock file and loads the list. Never raises: when
  // the file cannot be had, ReadOnly is set.
  void Open();
  // Index of the entry of that name (case ignored), -1 when absent.
  std::int32_t FindDataTable(std::string_view TableName) const;
  // The table's entry, registered in the file when it is new.
  TDataTableLocks& AddDataTable(const std::string& TableName);
  // 9480 when no further table fits.
  void CheckTableLimit() const;

  void TransLockDataDirectory();
  void TransUnlockDataDirectory();
  void TransWriteLockDataDirectory();
  void TransWriteUnlockDataDirectory();
  // Both of the above at the end of a commit, in one call to the system
  // where the two regions touch.
  void TransEndDataDirectory();

  // Region primitives; all succeed at once while ReadOnly. A failed
  // attempt is retried Retries times, WaitMs apart.
  // Each attempt locks the byte of a freshly drawn slot, left in Slot.
  bool LockRandomByte(std::uint16_t& Slot, std::uint16_t Retries, std::uint16_t WaitMs,
                      std::int64_t RegionStart);
  bool UnlockSlotByte(std::uint16_t Slot, std::int64_t RegionStart);
  bool LockRange(std::uint16_t Retries, std::uint16_t WaitMs, std::int64_t Length,
                 std::int64_t Start);
  bool UnlockRange(std::int64_t Length, std::int64_t Start);
  // Whether nobody, in this process or another, holds a lock on any byte
  // of the region now; false while ReadOnly (nothing is locked then, so
  // nothing can be told).
  bool RangeIsFree(std::int64_t Length, std::int64_t Start);
  // Whether RangeIsFree can ever answer true: a lock file on disk that
  // this process may lock.
  bool CanTellFreeRanges() const;

 private:
  [[noreturn]] void RaiseDirectoryError(std::uint16_t Code) const;
  [[noreturn]] void RaiseListCorrupt() const;
  void LockFileReadLock();
  void LockFileReadUnlock();
  void LockFileWriteLock();
  void LockFileWriteUnlock();
  void ReadDataTableList();
  void WriteDataTableList();
  void BuildDataTableList();
  // Creates the file only when no file of the name exists, so a lock file
  // that another process has just made is never emptied.
  void CreateLockFile();
  void CloseLockFile() noexcept;
  void AppendDataTable(const std::string& TableName);
  void SetStateOnAll(TLockState State, bool On) noexcept;

  TDataDirectoryLocksOwner& FDataDirectory;
  std::unique_ptr<TEngineFile> FLockFile;
  TEngineBuffer FLockFileBuffer;
  std::int32_t FLockFileBufferSize = 0;
  std::int32_t FUpdateCount = 0;
  std::uint16_t FLockSlot = 0;
  std::vector<std::unique_ptr<TDataTableLocks>> FDataTableLocksList;
  bool FReadOnly = false;
};

}  // namespace rovida
