#include "engine/core/tables/data_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <string>

#include "engine/core/tables/cache_miss_hook.h"
#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/tables/data_directory_locks.h"
#include "engine/core/text/path_names.h"

namespace rovida {

namespace {

std::string TrimBlanks(const std::string& Text) {
  std::size_t first = 0;
  std::size_t last = Text.size();
  while (first < last && static_cast<unsigned char>(Text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(Text[last - 1]) <= ' ') --last;
  return Text.substr(first, last - first);
}

}  // namespace

TDataTable::TDataTable(TDataDirectory& Owner, const std::string& NewTableName,
                       const std::string& NewErrorTableName)
    : FDataDirectory(Owner),
      FTableName(NewTableName),
      FErrorTableName(NewErrorTableName),
      FReadOnly(Owner.ReadOnly()),
      FDataFile(std::make_unique<TTableDataFile>(*this)),
      FIndexFile(std::make_unique<TTableIndexFile>(*this, *this)),
      FBlobFile(std::make_unique<TTableBlobFile>(*this)) {}

TDataTable::~TDataTable() {
  try {
    CloseTable(true, false);
    if (FIsOpen) {
      // Freed while still used or inside a transaction: let go of it all.
      RollbackTransaction();
      FUseCount = 0;
      CloseTable(true, true);
    }
  } catch (...) {
  }
  CloseFiles();
}

TDataSession& TDataTable::DataSession() const { return FDataDirectory.DataSession(); }

std::string TDataTable::ProperTableName() const {
  return FErrorTableName.empty() ? FTableName : FErrorTableName;
}

std::string TDataTable::ProperDataDirectoryName() const {
  return FDataDirectory.ProperDataDirectoryName();
}

void TDataTable::RaiseTableError(std::uint16_t Code) const {
  ErrorContext context;
  context.database = ProperDataDirectoryName();
  context.table = ProperTableName();
  RaiseError(Code, context);
}

// --- what the files ask of the table ----------------------------------------------

// A temporary table (a result set, a sort) goes with the process that made
// it: waiting for the disk would buy nothing.
bool TDataTable::ForceBufferFlush() const { return !FTemporary && DataSession().ForceBufferFlush(); }

bool TDataTable::StrictChangeDetection() const { return DataSession().StrictChangeDetection(); }

std::uint8_t TDataTable::LockRetries() const { return DataSession().LockRetries(); }

std::uint16_t TDataTable::LockWait() const { return DataSession().LockWait(); }

bool TDataTable::RestrictedTransaction() const { return FDataDirectory.RestrictedTransaction(); }

namespace {
std::atomic<pCacheMissHook> GCacheMissHook{nullptr};

void CallCacheMissHook() {
  if (const pCacheMissHook hook = GCacheMissHook.load()) hook();
}
}  // namespace

void SetCacheMissHook(pCacheMissHook Hook) noexcept { GCacheMissHook.store(Hook); }

bool TDataTable::CacheMissNeedsCheck() const {
  // Exclusive and read-only-marked tables have no entry; a held table
  // lock or transaction keeps other writers out already, and a lock state
  // this object holds covers its reads.
  return FDataTableLocks != nullptr && !TableLock() && !InTransaction() &&
         FDataTableLocks->LockStates().Empty();
}

bool TDataTable::ChecksMissesAfterReading() {
  return CacheMissNeedsCheck() && FDataTableLocks->DataDirectoryLocks().CanTellFreeRanges();
}

std::int32_t TDataTable::MissReadMark() { return FDataFile->LastUpdateStamp(); }

bool TDataTable::MissReadIsCurrent(TDataCursor* /*DataCursor*/, std::int32_t Mark) {
  if (!CacheMissNeedsCheck()) return true;
  CallCacheMissHook();
  // Every commit writes its blocks and then moves the data header's stamp
  // under the table's write lock. The region is looked at first: a commit
  // that wrote any block read just now either holds it still, or released
  // it after moving the stamp, which the read after that finds. A commit
  // of this process's own (another statement of the session) moved the
  // stamp held here as well: the blocks it wrote are cached already, and
  // what was read before it would be entered over them.
  return FDataTableLocks->RegionIsFree() && FDataFile->LastUpdateStamp() == Mark && StampUnmoved();
}

bool TDataTable::CachesAreCurrent() {
  if (!CacheMissNeedsCheck()) return true;
  CallCacheMissHook();
  // Before anything is read the caches hold only what committed up to the
  // stamp they were read under (a read that raced a commit was made again
  // the locked way): while the stamp has not moved they are what the table
  // was at some moment since, whether or not a commit is writing now. Each
  // later miss looks at the region itself. Without a lock file that can
  // tell, the locked way as before.
  return FDataTableLocks->DataDirectoryLocks().CanTellFreeRanges() && StampUnmoved();
}

bool TDataTable::StampUnmoved() {
  // Only the stamp's bytes: the whole header would be copied and parsed,
  // its description into a string, on every miss of a shared table.
  std::array<std::uint8_t, kDataHeaderStampBytes> stamp{};
  return FDataFile->ReadFromDisk(0, kDataHeaderStampBytes, stamp.data()) &&
         ReadDataHeaderStamp(stamp) == FDataFile->LastUpdateStamp();
}

bool TDataTable::ChangedOnCacheMiss(TDataCursor* /*DataCursor*/) {
  if (!CacheMissNeedsCheck()) return false;
  CallCacheMissHook();
  if (!FDataTableLocks->ReadLock()) return false;
  bool changed = false;
  try {
    changed = PerformChangeDetection();
  } catch (...) {
    FDataTableLocks->ReadUnlock();
    throw;
  }
  FDataTableLocks->ReadUnlock();
  return changed;
}

void TDataTable::Encrypt(void* Buffer, std::int32_t BufferSize) const {
  FDataPassword.Encrypt(Buffer, BufferSize);
}

void TDataTable::Decrypt(void* Buffer, std::int32_t BufferSize) const {
  FDataPassword.Decrypt(Buffer, BufferSize);
}

namespace {
std::atomic<pCursorReadAhead> GCursorReadAhead{nullptr};
std::atomic<pCursorReadAheadSelection> GCursorReadAheadSelection{nullptr};
std::atomic<pCursorUpcomingRecords> GCursorUpcomingRecords{nullptr};
}  // namespace

void SetCursorReadAhead(pCursorReadAhead Hook) noexcept { GCursorReadAhead.store(Hook); }
void SetCursorReadAheadSelection(pCursorReadAheadSelection Hook) noexcept {
  GCursorReadAheadSelection.store(Hook);
}

void SetCursorUpcomingRecords(pCursorUpcomingRecords Hook) noexcept { GCursorUpcomingRecords.store(Hook); }

std::int32_t TDataTable::UpcomingRecords(TDataCursor* DataCursor, int Direction, std::int32_t* Numbers,
                                         std::int32_t Max) {
  const pCursorUpcomingRecords hook = GCursorUpcomingRecords.load();
  return hook == nullptr || DataCursor == nullptr ? 0 : hook(DataCursor, Direction, Numbers, Max);
}

const TRecordsBitmap* TDataTable::ReadAheadSelection(TDataCursor* DataCursor) {
  const pCursorReadAheadSelection hook = GCursorReadAheadSelection.load();
  return hook == nullptr || DataCursor == nullptr ? nullptr : hook(DataCursor);
}

std::int32_t TDataTable::ReadAheadRecords(TDataCursor* DataCursor, int Direction) {
  // Without a cursor to ask, one record at a time.
  const pCursorReadAhead hook = GCursorReadAhead.load();
  if (hook == nullptr || DataCursor == nullptr) return 1;
  return std::max(1, hook(DataCursor, FDataFile->ReadAheadBuffers(), Direction));
}

std::int32_t TDataTable::LimitReadAhead(TDataCursor* /*DataCursor*/, std::int32_t Limit) {
  return Limit;
}

void TDataTable::DoLog(TDataCursor* DataCursor, const std::string& Line) {
  // The lines belong to the cursor running the check, not to the directory.
  if (FCursorLog && DataCursor == FLogCursor) FCursorLog(Line);
}

const TFieldDefinition* TDataTable::FindFieldDefinition(std::uint16_t FieldNumber) const {
  return FDataFile->GetFieldDefinitionByNumber(static_cast<std::int16_t>(FieldNumber));
}

// --- open and close ----------------------------------------------------------------

std::string TDataTable::FileNameIn(const TDataDirectory& Directory, const std::string& Name,
                                   const std::string& Extension) const {
  return Directory.Path() +
         ReplaceFileExtension(Name, GetDataEngine().DataExtension(), Extension);
}

void TDataTable::AssignTableParams(bool UseTemporaryFlag) {
  const TDataEngine& engine = GetDataEngine();
  const bool temporary = UseTemporaryFlag && FTemporary;
  // The three files differ only in their extensions: the folder and name
  // before them are made once (a result table is made for each look-up).
  const std::string stem = FileNameIn(FDataDirectory, TrimBlanks(FTableName), std::string());
  auto assign = [&](TEngineFile& File, const std::string& Extension,
                    const std::string& TempExtension) {
    File.SetFileName(stem + (FTemporary ? TempExtension : Extension));
    File.SetExclusive(FExclusive);
    File.SetReadOnly(FReadOnly);
    File.SetInMemory(FDataDirectory.InMemory());
    File.SetTemporary(temporary);
  };
  assign(*FDataFile, engine.DataExtension(), engine.DataTempExtension());
  assign(*FIndexFile, engine.IndexExtension(), engine.IndexTempExtension());
  assign(*FBlobFile, engine.BlobExtension(), engine.BlobTempExtension());
}

void TDataTable::RenameOpenTable(const std::string& NewTableName) {
  // Files on disk keep their names while open; files in memory are this
  // table's alone only when it is exclusive.
  if (!FIsOpen || !FExclusive || !FDataDirectory.InMemory()) RaiseTableError(ROVIDA_OSEACCES);
  const TDataEngine& engine = GetDataEngine();
  TEngineFile* const files[] = {FDataFile.get(), FIndexFile.get(), FBlobFile.get()};
  const std::string* const extensions[] = {
      FTemporary ? &engine.DataTempExtension() : &engine.DataExtension(),
      FTemporary ? &engine.IndexTempExtension() : &engine.IndexExtension(),
      FTemporary ? &engine.BlobTempExtension() : &engine.BlobExtension()};
  // The names AssignTableParams gives the files (a key carries no
  // extension to replace), made in one room: the files keep copies.
  std::string name;
  name.reserve(FDataDirectory.Path().size() + std::max(NewTableName.size(), FTableName.size()) + 8);
  auto rename = [&](const std::string& TableName, std::size_t File) {
    name.assign(FDataDirectory.Path()).append(TableName).append(*extensions[File]);
    if (files[File]->IsOpen())
      files[File]->RenameOpenFile(name);
    else
      files[File]->SetFileName(name);
  };
  std::size_t done = 0;
  try {
    for (; done < std::size(files); ++done) rename(NewTableName, done);
  } catch (...) {
    // Either every file takes the new name or each keeps its own.
    try {
      while (done-- > 0) rename(FTableName, done);
    } catch (...) {
    }
    throw;
  }
  FTableName = NewTableName;
}

void TDataTable::RebuildIndexFile() {
  FMissingIndex = true;
  FIndexFile->CloseFile();
  FIndexFile->CreateFile();
  FIndexFile->WriteHeader(true);
  FIndexFile->WriteIndexDefinitions(true);
  FIndexFile->CloseFile();
  FIndexFile->OpenFile();
}

void TDataTable::OpenFiles(bool DoHeaderChecks) {
  AssignTableParams(true);
  FDataFile->OpenFile();
  try {
    FIndexFile->OpenFile();
  } catch (const EROVIDAEngineError& e) {
    if (e.ErrorCode() != ROVIDA_OSENOENT && e.ErrorCode() != ROVIDA_READERR) throw;
    RebuildIndexFile();
  }
  if (HasBlobFields()) FBlobFile->OpenFile();

  FReadOnly = FDataFile->ReadOnly() || FIndexFile->ReadOnly() ||
              (FBlobFile->IsOpen() && FBlobFile->ReadOnly());
  FMarkedReadOnly = FDataFile->MarkedReadOnly() || FIndexFile->MarkedReadOnly() ||
                    (FBlobFile->IsOpen() && FBlobFile->MarkedReadOnly());
  if (FMarkedReadOnly) FReadOnly = true;

  TDataDirectoryLocks* locks = FDataDirectory.Locks();
  FDataTableLocks = (FExclusive || FMarkedReadOnly || locks == nullptr)
                        ? nullptr
                        : &locks->AddDataTable(TrimBlanks(FTableName));
  if (FDataTableLocks == nullptr) {
    if (DoHeaderChecks) CheckHeaders();
    return;
  }
  const bool took = FDataTableLocks->ReadLock();
  try {
    ReadHeaders();
    if (DoHeaderChecks) CheckHeaders();
  } catch (...) {
    if (took) FDataTableLocks->ReadUnlock();
    throw;
  }
  if (took) FDataTableLocks->ReadUnlock();
}

void TDataTable::OpenTable(bool SystemOpen, bool DoHeaderChecks) {
  if (!SystemOpen) IncUseCount();
  if (FIsOpen) return;
  FMissingIndex = false;
  FIsOpen = true;
  try {
    OpenFiles(DoHeaderChecks);
  } catch (...) {
    // Nothing stays open after a failed open, whatever the use count says.
    if (!SystemOpen) DecUseCount();
    CloseFiles();
    FDataTableLocks = nullptr;
    FMissingIndex = false;
    FIsOpen = false;
    throw;
  }
}

void TDataTable::CloseFiles() noexcept {
  auto close = [](TEngineFile& File) {
    try {
      if (File.IsOpen()) File.CloseFile();
    } catch (...) {
    }
  };
  close(*FIndexFile);
  close(*FBlobFile);
  close(*FDataFile);
}

bool TDataTable::CloseDiscards(bool FreeIfTemporary, bool SystemOpen) const {
  const std::int32_t uses_left = SystemOpen || FUseCount == 0 ? FUseCount : FUseCount - 1;
  return FreeIfTemporary && FTemporary && FExclusive && !FReadOnly && uses_left == 0 && !InTransaction();
}

void TDataTable::CloseTable(bool FreeIfTemporary, bool SystemOpen) {
  if (!FIsOpen) return;
  const bool discards = CloseDiscards(FreeIfTemporary, SystemOpen);
  if (!SystemOpen) DecUseCount();
  if (InTransaction()) return;
  if (FDataDirectory.KeepTablesOpen() && !SystemOpen && !FExclusive) return;
  if (FUseCount > 0) return;

  if (FExclusive && !FReadOnly) {
    // Files this close discards are not opened again: their cache is not
    // sized for a next use.
    if (discards)
      FreeBuffers(false, false, false);
    else
      FlushBuffers(true, false, false, false, false);
  }
  UnlockAll(false);
  UnlockAllSemaphores();
  ReadUnlockTable();
  WriteUnlockTable();
  CloseFiles();
  FDataTableLocks = nullptr;
  FMissingIndex = false;
  FWrittenTo = false;
  FIsOpen = false;
}

void TDataTable::CreateTable(
    std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
    std::uint16_t NewUserMinorVersion, std::int32_t NewLastAutoIncID,
    std::int32_t NewBlobBlockSize, std::int32_t NewIndexPageSize,
    const std::string& NewDescription, const std::string& NewPassword, bool NewEncrypted,
    std::span<const TFieldDefinition> NewFieldDefinitions, std::int32_t NewIndexCount,
    std::span<const TIndexDefinition, kIndexDefinitionSlots> NewIndexDefinitions,
    bool UseTemporaryFlag) {
  IncUseCount();
  FIsOpen = true;
  AssignTableParams(UseTemporaryFlag);
  try {
    FDataFile->CreateFile();
    TDigestBytes digest{};
    if (NewEncrypted) {
      FDataDirectory.Passwords().AddPassword(NewPassword);
      GetDigestForPassword(NewPassword, digest);
    }
    FDataFile->SetFieldDefinitions(NewFieldDefinitions);
    FDataFile->UpdateHeader(NewLocaleID, NewUserMajorVersion, NewUserMinorVersion, NewEncrypted,
                            digest, NewDescription, NewIndexPageSize, NewBlobBlockSize,
                            NewLastAutoIncID == -1 ? 0 : NewLastAutoIncID);
    FDataFile->WriteHeader(true);
    FDataFile->WriteFieldDefinitions();
    FDataFile->InitializeBuffers();

    FIndexFile->CreateFile();
    FIndexFile->AddPrimaryIndex(NewIndexDefinitions[0]);
    for (std::int32_t i = 1; i <= NewIndexCount && i < kTextIndexPos; ++i)
      FIndexFile->AddSecondaryIndex(NewIndexDefinitions[static_cast<std::size_t>(i)]);
    FIndexFile->SetIndexDefinition(kTextIndexPos, NewIndexDefinitions[kTextIndexPos]);
    FIndexFile->WriteHeader(true);
    FIndexFile->WriteIndexDefinitions(true);
    FIndexFile->InitializeBuffers();

    if (HasBlobFields()) {
      FBlobFile->CreateFile();
      FBlobFile->WriteHeader(true);
      FBlobFile->InitializeBuffers();
    }
  } catch (...) {
    const bool data_created = FDataFile->IsOpen();
    const bool index_created = FIndexFile->IsOpen();
    const bool blob_created = FBlobFile->IsOpen();
    CloseFiles();
    auto remove = [](TEngineFile& File, bool Created) {
      try {
        if (Created && File.Exists()) File.DeleteFile();
      } catch (...) {
      }
    };
    remove(*FDataFile, data_created);
    remove(*FIndexFile, index_created);
    remove(*FBlobFile, blob_created);
    DecUseCount();
    FIsOpen = false;
    throw;
  }
}

}  // namespace rovida
