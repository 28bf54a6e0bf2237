#include "engine/core/tables/data_directory_locks.h"

#include <chrono>
#include <limits>
#include <random>
#include <thread>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/os/lock_waits.h"
#include "engine/core/os/os_locks.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/tables/lock_file_regions.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/text/path_names.h"

namespace rovida {

namespace {

// Count and list size.
constexpr std::int32_t kListHeaderSize = 8;
// The most name bytes a list of the largest table count can hold.
constexpr std::int64_t kMaxEntryBytes = static_cast<std::int64_t>(kMaxLockFileTables) * 256;

void SleepMs(std::uint32_t Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

// Any uniform choice will do; each thread draws from its own generator so
// that processes started together do not pick the same slots.
std::uint16_t RandomSlot() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> draw(0, kMaxReadLockSlot);
  const int value = draw(generator);
  return static_cast<std::uint16_t>(value < 1 ? 1 : value);
}

// Holds the lock file's section so a seek and its reads or writes are one
// step for the threads of this process.
class TLockFileSection {
 public:
  explicit TLockFileSection(TEngineFile& File) : FFile(File) { FFile.LockFile(); }
  ~TLockFileSection() { FFile.UnlockFile(); }
  TLockFileSection(const TLockFileSection&) = delete;
  TLockFileSection& operator=(const TLockFileSection&) = delete;

 private:
  TEngineFile& FFile;
};

}  // namespace

TDataDirectoryLocks::TDataDirectoryLocks(TDataDirectoryLocksOwner& Owner)
    : FDataDirectory(Owner), FLockFile(std::make_unique<TEngineFile>()) {}

TDataDirectoryLocks::~TDataDirectoryLocks() {
  FDataTableLocksList.clear();
  CloseLockFile();
  ResizeBuffer(0, FLockFileBuffer, FLockFileBufferSize, true);
}

void TDataDirectoryLocks::RaiseDirectoryError(std::uint16_t Code) const {
  ErrorContext context;
  context.database = ProperDataDirectoryName();
  RaiseError(Code, context);
}

void TDataDirectoryLocks::RaiseListCorrupt() const {
  // A list that cannot be walked is a read error of the lock file.
  ErrorContext context;
  context.table = FLockFile->ProperFileName();
  context.database = ProperDataDirectoryName();
  RaiseError(ROVIDA_READERR, context);
}

// --- region primitives -------------------------------------------------------

bool TDataDirectoryLocks::LockRandomByte(std::uint16_t& Slot, std::uint16_t Retries,
                                         std::uint16_t WaitMs, std::int64_t RegionStart) {
  if (FReadOnly) return true;
  Slot = RandomSlot();
  std::uint32_t failures = 0;
  while (!FLockFile->LockRegion(SlotByte(RegionStart, Slot), 1, true)) {
    if (++failures > Retries || LockWaitsCancelled()) return false;
    Slot = RandomSlot();
    SleepMs(WaitMs);
  }
  return true;
}

bool TDataDirectoryLocks::UnlockSlotByte(std::uint16_t Slot, std::int64_t RegionStart) {
  if (FReadOnly) return true;
  return FLockFile->LockRegion(SlotByte(RegionStart, Slot), 1, false);
}

bool TDataDirectoryLocks::LockRange(std::uint16_t Retries, std::uint16_t WaitMs,
                                    std::int64_t Length, std::int64_t Start) {
  if (FReadOnly) return true;
  std::uint32_t failures = 0;
  while (!FLockFile->LockRegion(Start, Length, true)) {
    if (++failures > Retries || LockWaitsCancelled()) return false;
    SleepMs(WaitMs);
  }
  return true;
}

bool TDataDirectoryLocks::UnlockRange(std::int64_t Length, std::int64_t Start) {
  if (FReadOnly) return true;
  return FLockFile->LockRegion(Start, Length, false);
}

bool TDataDirectoryLocks::CanTellFreeRanges() const {
  return !FReadOnly && FLockFile->IsOpen() && !FLockFile->InMemory() && FLockFile->BaseFile() != nullptr;
}

bool TDataDirectoryLocks::RangeIsFree(std::int64_t Length, std::int64_t Start) {
  if (!CanTellFreeRanges()) return false;
  TBaseFile* base = FLockFile->BaseFile();
  return base != nullptr && base->RangeIsFree(Start, Length);
}

// --- the lock file's own locks ---------------------------------------------------

void TDataDirectoryLocks::LockFileReadLock() {
  const TLockRegion region = LockFileRegion(GetDataEngine().LockLayout());
  if (!LockRandomByte(FLockSlot, kLockFileRetries, kLockFileWaitMs, region.Start))
    RaiseDirectoryError(ROVIDA_LOCKREADLOCK);
}

void TDataDirectoryLocks::LockFileReadUnlock() {
  const TLockRegion region = LockFileRegion(GetDataEngine().LockLayout());
  if (!UnlockSlotByte(FLockSlot, region.Start)) RaiseDirectoryError(ROVIDA_LOCKREADUNLOCK);
}

void TDataDirectoryLocks::LockFileWriteLock() {
  const TLockRegion region = LockFileRegion(GetDataEngine().LockLayout());
  if (!LockRange(kLockFileRetries, kLockFileWaitMs, region.Length, region.Start))
    RaiseDirectoryError(ROVIDA_LOCKWRITELOCK);
}

void TDataDirectoryLocks::LockFileWriteUnlock() {
  const TLockRegion region = LockFileRegion(GetDataEngine().LockLayout());
  if (!UnlockRange(region.Length, region.Start)) RaiseDirectoryError(ROVIDA_LOCKWRITEUNLOCK);
}

// --- opening -----------------------------------------------------------------------

void TDataDirectoryLocks::CreateLockFile() {
  // The temporary flag makes the create fail when the name is taken; it is
  // dropped at once so that closing keeps the file.
  FLockFile->SetTemporary(true);
  try {
    FLockFile->CreateFile();
  } catch (...) {
    FLockFile->SetTemporary(false);
    throw;
  }
  FLockFile->SetTemporary(false);
  if (TBaseFile* base = FLockFile->BaseFile()) base->SetTemporary(false);
}

void TDataDirectoryLocks::CloseLockFile() noexcept {
  if (FLockFile->IsOpen()) FLockFile->CloseFile();
}

void TDataDirectoryLocks::Open() {
  TDataDirectoryLocksOwner& directory = FDataDirectory;
  FLockFile->SetFileName(AddTrailingPathDelimiter(directory.LockFileDirectory()) +
                         GetDataEngine().LockFileName());
  FLockFile->SetInMemory(directory.LockFileInMemory());
  FLockFile->SetHidden(true);
  FReadOnly = false;

  if (!FLockFile->Exists()) {
    try {
      FLockFile->SetExclusive(true);
      CreateLockFile();
      FUpdateCount = 0;
      BuildDataTableList();
      WriteDataTableList();
      CloseLockFile();
    } catch (...) {
      // A list that never reached the file must not stand for it.
      CloseLockFile();
      FDataTableLocksList.clear();
      FUpdateCount = 0;
      FReadOnly = true;
    }
  }
  FLockFile->SetExclusive(false);

  if (FLockFile->Exists()) {
    for (int attempt = 0; attempt < kOpenAttempts && FLockFile->Exists(); ++attempt) {
      try {
        FLockFile->OpenFile();
        FReadOnly = FLockFile->ReadOnly() || FLockFile->MarkedReadOnly();
        if (FDataTableLocksList.empty()) {
          LockFileReadLock();
          try {
            ReadDataTableList();
          } catch (...) {
            LockFileReadUnlock();
            throw;
          }
          LockFileReadUnlock();
        }
        break;
      } catch (...) {
        // The next attempt opens afresh.
        CloseLockFile();
        if (attempt + 1 < kOpenAttempts) SleepMs(kOpenWaitMs);
      }
    }
  }
  if (!FLockFile->IsOpen()) FReadOnly = true;
}

// --- the table list ---------------------------------------------------------------

void TDataDirectoryLocks::BuildDataTableList() {
  FDataTableLocksList.clear();
  std::vector<std::string> names;
  FDataDirectory.ListLockFileTableNames(names);
  for (const std::string& name : names) {
    CheckTableLimit();
    AppendDataTable(name);
  }
}

void TDataDirectoryLocks::AppendDataTable(const std::string& TableName) {
  auto entry = std::make_unique<TDataTableLocks>(*this);
  entry->SetTableID(DataTableCount() + 1);
  entry->SetTableName(TableName);
  FDataTableLocksList.push_back(std::move(entry));
}

void TDataDirectoryLocks::ReadDataTableList() {
  if (FReadOnly) return;
  TLockFileSection section(*FLockFile);
  std::int32_t count = 0;
  std::int32_t list_size = 4;
  // An empty file was never written: no count and no entries yet.
  if (FLockFile->GetSize() > 0) {
    std::uint8_t head[kListHeaderSize];
    FLockFile->Seek(0, 0);
    FLockFile->Read(head, kListHeaderSize, false);
    count = GetLittleEndian<std::int32_t>(head);
    list_size = GetLittleEndian<std::int32_t>(head + 4);
  }
  if (count == FUpdateCount) return;
  const std::int64_t entry_bytes = static_cast<std::int64_t>(list_size) - 4;
  if (entry_bytes < 0 || entry_bytes > kMaxEntryBytes) RaiseListCorrupt();
  const auto bytes = static_cast<std::int32_t>(entry_bytes);
  ResizeBuffer(bytes, FLockFileBuffer, FLockFileBufferSize, false);
  if (bytes > 0) FLockFile->Read(FLockFileBuffer.get(), bytes, false);

  // The whole list is checked before any entry is taken from it.
  std::vector<std::int32_t> starts;
  for (std::int32_t p = 0; p < bytes;) {
    const std::int32_t length = FLockFileBuffer[static_cast<std::size_t>(p)];
    if (p + 1 + length > bytes || static_cast<std::int32_t>(starts.size()) >= kMaxLockFileTables)
      RaiseListCorrupt();
    starts.push_back(p);
    p += length + 1;
  }
  for (std::size_t i = FDataTableLocksList.size(); i < starts.size(); ++i) {
    auto entry = std::make_unique<TDataTableLocks>(*this);
    entry->SetTableID(static_cast<std::int32_t>(i) + 1);
    entry->Read({FLockFileBuffer.get() + starts[i], static_cast<std::size_t>(bytes - starts[i])});
    FDataTableLocksList.push_back(std::move(entry));
  }
  FUpdateCount = count;
}

void TDataDirectoryLocks::WriteDataTableList() {
  if (FReadOnly) return;
  TLockFileSection section(*FLockFile);
  std::int32_t count = FUpdateCount;
  // Never 0 once written: 0 means "not read yet" to every reader.
  count = (count <= 0 || count == std::numeric_limits<std::int32_t>::max()) ? 1 : count + 1;
  std::int32_t list_size = 4;
  for (const auto& entry : FDataTableLocksList) list_size += entry->EntrySize();
  const std::int32_t total = 4 + list_size;
  ResizeBuffer(total, FLockFileBuffer, FLockFileBufferSize, false);
  std::uint8_t* out = FLockFileBuffer.get();
  PutLittleEndian<std::int32_t>(out, count);
  PutLittleEndian<std::int32_t>(out + 4, list_size);
  std::uint8_t* at = out + kListHeaderSize;
  for (const auto& entry : FDataTableLocksList) at += entry->Write(at);
  FLockFile->Seek(0, 0);
  FLockFile->Write(out, total);
  FLockFile->Flush();
  FUpdateCount = count;
}

std::int32_t TDataDirectoryLocks::FindDataTable(std::string_view TableName) const {
  for (std::size_t i = 0; i < FDataTableLocksList.size(); ++i)
    if (CompareShortText(FDataTableLocksList[i]->TableName(), TableName) == 0)
      return static_cast<std::int32_t>(i);
  return -1;
}

void TDataDirectoryLocks::CheckTableLimit() const {
  if (DataTableCount() >= kMaxLockFileTables) RaiseDirectoryError(ROVIDA_DATABASEFULL);
}

TDataTableLocks& TDataDirectoryLocks::AddDataTable(const std::string& TableName) {
  LockFileWriteLock();
  TDataTableLocks* result = nullptr;
  try {
    ReadDataTableList();
    const std::int32_t found = FindDataTable(TableName);
    if (found >= 0) {
      result = FDataTableLocksList[static_cast<std::size_t>(found)].get();
    } else {
      CheckTableLimit();
      AppendDataTable(TableName);
      try {
        WriteDataTableList();
      } catch (...) {
        // Other processes never saw this ID: it must not be used here.
        FDataTableLocksList.pop_back();
        throw;
      }
      result = FDataTableLocksList.back().get();
    }
  } catch (...) {
    const TLockRegion region = LockFileRegion(GetDataEngine().LockLayout());
    UnlockRange(region.Length, region.Start);
    throw;
  }
  LockFileWriteUnlock();
  return *result;
}

// --- directory-wide locks -----------------------------------------------------------

void TDataDirectoryLocks::SetStateOnAll(TLockState State, bool On) noexcept {
  for (auto& entry : FDataTableLocksList) {
    TLockStates states = entry->LockStates();
    if (On) {
      states.Include(State);
    } else {
      states.Exclude(State);
    }
    entry->SetLockStates(states);
  }
}

void TDataDirectoryLocks::TransLockDataDirectory() {
  TDataEngine& engine = GetDataEngine();
  const TLockRegion region = DirectoryTransRegion(engine.LockLayout());
  if (!LockRange(engine.TransLockRetries(), engine.TransLockWaitTime(), region.Length, region.Start))
    RaiseDirectoryError(ROVIDA_TRANSLOCK);
  SetStateOnAll(lsTransLocked, true);
}

void TDataDirectoryLocks::TransUnlockDataDirectory() {
  const TLockRegion region = DirectoryTransRegion(GetDataEngine().LockLayout());
  if (!UnlockRange(region.Length, region.Start)) RaiseDirectoryError(ROVIDA_TRANSUNLOCK);
  SetStateOnAll(lsTransLocked, false);
}

void TDataDirectoryLocks::TransWriteLockDataDirectory() {
  TDataEngine& engine = GetDataEngine();
  const TLockRegion region = DirectoryWriteRegion(engine.LockLayout());
  if (!LockRange(engine.WriteLockRetries(), engine.WriteLockWaitTime(), region.Length, region.Start))
    RaiseDirectoryError(ROVIDA_TRANSLOCK);
  SetStateOnAll(lsWriteLocked, true);
}

void TDataDirectoryLocks::TransWriteUnlockDataDirectory() {
  const TLockRegion region = DirectoryWriteRegion(GetDataEngine().LockLayout());
  if (!UnlockRange(region.Length, region.Start)) RaiseDirectoryError(ROVIDA_TRANSUNLOCK);
  SetStateOnAll(lsWriteLocked, false);
}

void TDataDirectoryLocks::TransEndDataDirectory() {
  const TLockLayout& layout = GetDataEngine().LockLayout();
  const TLockRegion write = DirectoryWriteRegion(layout);
  const TLockRegion trans = DirectoryTransRegion(layout);
  const TBaseFile* base = FLockFile->IsOpen() ? FLockFile->BaseFile() : nullptr;
  const bool touch = write.Start + write.Length == trans.Start || trans.Start + trans.Length == write.Start;
  // Unless both are held, each goes on its own, as far as it can.
  if (FReadOnly || base == nullptr || base->SystemHandle() < 0 || !touch ||
      !UnlockPhysicalFilePair(base->SystemHandle(), write.Start, write.Length, trans.Start, trans.Length)) {
    TransWriteUnlockDataDirectory();
    TransUnlockDataDirectory();
    return;
  }
  SetStateOnAll(lsWriteLocked, false);
  SetStateOnAll(lsTransLocked, false);
}

}  // namespace rovida
