// TDataTableLocks: one table's entry in its folder's lock file: the table
// ID that places its lock bytes, its name, and the table read, write and
// transaction locks this directory object holds on it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rovida {

class TDataDirectoryLocks;

enum TLockState : std::uint8_t { lsReadLocked = 0, lsWriteLocked = 1, lsTransLocked = 2 };

// A set of lock states in one byte: bit 0 read, bit 1 write, bit 2
// transaction.
class TLockStates {
 public:
  constexpr TLockStates() = default;
  constexpr explicit TLockStates(std::uint8_t Bits) : FBits(Bits) {}
  constexpr bool Contains(TLockState State) const { return (FBits >> State) & 1u; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr std::uint8_t Bits() const { return FBits; }
  constexpr void Include(TLockState State) { FBits = static_cast<std::uint8_t>(FBits | (1u << State)); }
  constexpr void Exclude(TLockState State) { FBits = static_cast<std::uint8_t>(FBits & ~(1u << State)); }
  constexpr bool operator==(const TLockStates&) const = default;

 private:
  std::uint8_t FBits = 0;
};

class TDataTableLocks {
 public:
  explicit TDataTableLocks(TDataDirectoryLocks& Owner) : FDataDirectoryLocks(Owner) {}
  TDataTableLocks(const TDataTableLocks&) = delete;
  TDataTableLocks& operator=(const TDataTableLocks&) = delete;

  TDataDirectoryLocks& DataDirectoryLocks() const noexcept { return FDataDirectoryLocks; }
  std::int32_t TableID() const noexcept { return FTableID; }
  void SetTableID(std::int32_t Value) noexcept { FTableID = Value; }
  const std::string& TableName() const noexcept { return FTableName; }
  // Names longer than one length byte allows are cut.
  void SetTableName(const std::string& Value);
  TLockStates LockStates() const noexcept { return FLockStates; }
  // Only for states the directory or a transaction took for the table.
  void SetLockStates(TLockStates Value) noexcept { FLockStates = Value; }
  std::uint16_t ReadLockSlot() const noexcept { return FReadLockSlot; }
  std::string ProperDataDirectoryName() const;

  // A name entry is a length byte and that many characters. Read answers
  // the bytes taken, 0 when the entry does not fit in the buffer.
  std::int32_t Read(std::span<const std::uint8_t> Buffer);
  // Answers the bytes written; the buffer holds at least EntrySize().
  std::int32_t Write(std::uint8_t* Buffer) const;
  std::int32_t EntrySize() const noexcept { return static_cast<std::int32_t>(FTableName.size()) + 1; }

  // True when this call took the read byte; false without locking while
  // any of the three states is held.
  bool ReadLock();
  void ReadUnlock();
  // True only when this call took the table's transaction byte as well.
  bool WriteLock(bool TransLock);
  void WriteUnlock(bool TransUnlock);
  // Whether no lock of anyone, in this process or another, lies on the
  // table's read/write region now: no writer is at work on the table.
  // Takes no lock; false when that cannot be told.
  bool RegionIsFree();
  // True when this call took the transaction byte.
  bool TransLock();
  void TransUnlock();

 private:
  [[noreturn]] void RaiseLockError(std::uint16_t Code) const;

  TDataDirectoryLocks& FDataDirectoryLocks;
  std::int32_t FTableID = 0;
  std::string FTableName;
  TLockStates FLockStates;
  std::uint16_t FReadLockSlot = 0;
};

}  // namespace rovida
