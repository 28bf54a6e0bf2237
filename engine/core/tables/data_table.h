// TDataTable: the one shared open table per directory object. It owns the
// table's data, index and BLOB files with their caches, its lock-file
// entry, the record, table and semaphore locks this process holds on it,
// and the password that deciphers it. Cursors reach the files only through
// the pass-through operations here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/core/storage/blob_file.h"
#include "engine/core/storage/data_file.h"
#include "engine/core/runtime/data_password.h"
#include "engine/core/storage/index_file.h"
#include "engine/core/storage/index_file_owner.h"
#include "engine/core/storage/records_bitmap.h"
#include "engine/core/storage/table_file_owner.h"
#include "engine/core/tables/table_record_locks.h"
#include "engine/core/storage/table_write_hook.h"

namespace rovida {

class TDataCursor;
class TDataDirectory;
class TDataSession;
// How many records a cursor finds worth reading in one go, at most
// MaxCount; the cursor layer installs it (TDataCursor lives above).
using pCursorReadAhead = std::int32_t (*)(TDataCursor* DataCursor, std::int32_t MaxCount,
                                          int Direction);
void SetCursorReadAhead(pCursorReadAhead Hook) noexcept;
// The records of that count the cursor will visit (nullptr: all).
using pCursorReadAheadSelection = const TRecordsBitmap* (*)(TDataCursor* DataCursor);
void SetCursorReadAheadSelection(pCursorReadAheadSelection Hook) noexcept;
// The records the cursor's walk reaches next (see
// TTableFileOwner::UpcomingRecords).
using pCursorUpcomingRecords = std::int32_t (*)(TDataCursor* DataCursor, int Direction,
                                                std::int32_t* Numbers, std::int32_t Max);
void SetCursorUpcomingRecords(pCursorUpcomingRecords Hook) noexcept;

class TDataTableLocks;
class TTableJournal;

// The longest table name a directory keeps.
inline constexpr std::size_t kMaxTableNameLength = 60;

class TDataTable final : public TTableFileOwner,
                         public TIndexFileOwner,
                         public TTableLocksOwner {
 public:
  TDataTable(TDataDirectory& Owner, const std::string& NewTableName,
             const std::string& NewErrorTableName = {});
  ~TDataTable() override;
  TDataTable(const TDataTable&) = delete;
  TDataTable& operator=(const TDataTable&) = delete;

  // --- fields ---------------------------------------------------------------

  TDataDirectory& DataDirectory() const noexcept { return FDataDirectory; }
  TDataSession& DataSession() const;
  std::uint16_t UseCount() const noexcept { return FUseCount; }
  std::uint16_t ClientUseCount() const noexcept { return FClientUseCount; }
  const std::string& ErrorTableName() const noexcept { return FErrorTableName; }
  void SetErrorTableName(const std::string& Value) { FErrorTableName = Value; }
  // Only the directory renames its entries.
  void SetTableName(const std::string& Value) { FTableName = Value; }
  std::string ProperTableName() const override;
  bool IsOpen() const noexcept { return FIsOpen; }
  bool Exclusive() const override { return FExclusive; }
  void SetExclusive(bool Value) noexcept { FExclusive = Value; }
  bool ReadOnly() const override { return FReadOnly; }
  void SetReadOnly(bool Value) noexcept { FReadOnly = Value; }
  bool MarkedReadOnly() const noexcept { return FMarkedReadOnly; }
  bool Temporary() const noexcept { return FTemporary; }
  void SetTemporary(bool Value) noexcept { FTemporary = Value; }
  TDataTableLocks* DataTableLocks() const override { return FDataTableLocks; }
  const TRecordsBitmap& RecordLocks() const noexcept { return FLocks.RecordLocks(); }
  const TRecordsBitmap& TransactionRecordLocks() const noexcept {
    return FLocks.TransactionRecordLocks();
  }
  const TRecordsBitmap& SemaphoreLocks() const noexcept { return FLocks.SemaphoreLocks(); }
  bool TableLock() const noexcept { return FLocks.TableLock(); }
  bool TransactionTableLock() const noexcept { return FLocks.TransactionTableLock(); }
  // The transaction holds the table lock in place of its many record locks.
  bool RecordLocksMerged() const noexcept { return FLocks.RecordLocksMerged(); }
  TDataFile& DataFile() override { return *FDataFile; }
  TIndexFile& IndexFile() noexcept { return *FIndexFile; }
  TBlobFile& BlobFile() noexcept { return *FBlobFile; }
  bool MissingIndex() const noexcept { return FMissingIndex; }
  const TDataPassword& DataPassword() const noexcept { return FDataPassword; }
  std::string ProperDataDirectoryName() const override;
  bool IsRemote() const override { return false; }
  bool Connected() const noexcept { return true; }
  bool HasBlobFields() const noexcept { return FDataFile->BlobFieldCount() > 0; }

  // --- what the locks ask of the table --------------------------------------

  std::uint8_t LockRetries() const override;
  std::uint16_t LockWait() const override;
  bool RestrictedTransaction() const override;

  // --- what the files ask of the table --------------------------------------

  std::string TableName() const override { return FTableName; }
  bool InTransaction() const override { return FLocks.InTransaction(); }
  // Only the tables of an in-memory directory, which keep no journal, let
  // a full cache write: the others write only through FlushBuffers.
  bool EvictionMayWrite() const override;
  bool WrittenTo() const override { return FWrittenTo; }
  void SetWrittenTo() override { FWrittenTo = true; }
  bool ForceBufferFlush() const override;
  bool StrictChangeDetection() const override;
  bool ChangedOnCacheMiss(TDataCursor* DataCursor) override;
  // Where the lock file can tell without a lock that nobody holds the
  // table's read/write region, a miss reads first and checks afterwards.
  bool ChecksMissesAfterReading() override;
  std::int32_t MissReadMark() override;
  bool MissReadIsCurrent(TDataCursor* DataCursor, std::int32_t Mark) override;
  // Whether the caches hold what other processes last committed, asked
  // before a statement reads: the header's stamp alone, no lock looked at.
  bool CachesAreCurrent();
  std::int32_t BlobBlockSize() const override { return FDataFile->BlobBlockSize(); }
  std::int32_t IndexPageSize() const override { return FDataFile->IndexPageSize(); }
  bool Encrypted() const override { return FDataFile->Encrypted(); }
  void Encrypt(void* Buffer, std::int32_t BufferSize) const override;
  void Decrypt(void* Buffer, std::int32_t BufferSize) const override;
  void VerifyDigest(const std::array<std::uint8_t, 16>& Value) override;
  std::int32_t ReadAheadRecords(TDataCursor* DataCursor, int Direction) override;
  const TRecordsBitmap* ReadAheadSelection(TDataCursor* DataCursor) override;
  std::int32_t UpcomingRecords(TDataCursor* DataCursor, int Direction, std::int32_t* Numbers,
                               std::int32_t Max) override;
  std::int32_t LimitReadAhead(TDataCursor* DataCursor, std::int32_t Limit) override;
  void DoLog(TDataCursor* DataCursor, const std::string& Line) override;
  // A header check logs to the cursor that runs it: that cursor hands its
  // log over for the duration of the check (an empty Log takes it back).
  using TCursorLog = std::function<void(const std::string&)>;
  void SetCursorLog(TDataCursor* DataCursor, TCursorLog Log) {
    FLogCursor = DataCursor;
    FCursorLog = std::move(Log);
  }
  const TFieldDefinition* FindFieldDefinition(std::uint16_t FieldNumber) const override;

  // --- life and use counts --------------------------------------------------

  void IncUseCount() noexcept { ++FUseCount; }
  void DecUseCount() noexcept {
    if (FUseCount > 0) --FUseCount;
  }
  void IncClientUseCount() noexcept { ++FClientUseCount; }
  void DecClientUseCount() noexcept {
    if (FClientUseCount > 0) --FClientUseCount;
  }

  // --- open, close and maintenance ------------------------------------------

  void AssignTableParams(bool UseTemporaryFlag);
  void OpenTable(bool SystemOpen, bool DoHeaderChecks);
  void CloseTable(bool FreeIfTemporary, bool SystemOpen);
  // Whether closing one use now (a system open holds none) lets this
  // exclusive, writable temporary table go with its buffers unwritten.
  bool CloseDiscards(bool FreeIfTemporary, bool SystemOpen) const;
  // Index definitions: slot 0 the primary index, 1 .. IndexCount the
  // secondary ones, slot 31 the full-text index.
  void CreateTable(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                   std::uint16_t NewUserMinorVersion, std::int32_t NewLastAutoIncID,
                   std::int32_t NewBlobBlockSize, std::int32_t NewIndexPageSize,
                   const std::string& NewDescription, const std::string& NewPassword,
                   bool NewEncrypted, std::span<const TFieldDefinition> NewFieldDefinitions,
                   std::int32_t NewIndexCount,
                   std::span<const TIndexDefinition, kIndexDefinitionSlots> NewIndexDefinitions,
                   bool UseTemporaryFlag);
  void DeleteTable();
  void RenameTable(TDataDirectory& NewDataDirectory, const std::string& NewTableName,
                   bool BackupExtensions);
  void EmptyTable();
  // An exclusive open table of an in-memory folder takes another name (a
  // table key: trimmed, without extension), its files with it; only the
  // directory renames its entries.
  void RenameOpenTable(const std::string& NewTableName);
  void EmptyIndex();
  void InternalBackupIndex(TDataDirectory& TempDataDirectory);
  void InternalRestoreIndex(TDataDirectory& TempDataDirectory, bool RemoveOnly,
                            bool RemoveBackup);
  bool PerformChangeDetection() override;

  // --- buffers and headers --------------------------------------------------

  void FlushBuffers(bool AdjustBuffers, bool ForceDataHeader, bool ForceIndexHeader,
                    bool ForceBlobHeader, bool ForceOSFlush) override;
  // Raises the stamps in memory. Outside a transaction this ends a write of
  // an exclusive cursor, which keeps its blocks cached: a cache that grew
  // past its limit with blocks it may not evict is then flushed, journaled.
  // Without CheckCache that look at the cache is left to a later call (the
  // last write of a group of them).
  void UpdateHeaderStamps(bool UpdateDataHeader, bool UpdateIndexHeader, bool UpdateBlobHeader,
                          bool CheckCache = true);
  // Raises each stamp by as many steps as that many calls without the
  // look at the cache would.
  void RaiseHeaderStamps(std::int32_t DataSteps, std::int32_t IndexSteps, std::int32_t BlobSteps);
  void FreeBuffers(bool AdjustBuffers, bool ReadHeaders, bool ReadIndexes) override;
  void FlushOSBuffers();
  // Every open file to the system, whatever the session's settings; with
  // SkipUnwritten, but those nothing was written to since their last sync.
  void SyncFiles(bool SkipUnwritten = true);
  void ReadHeaders();
  void CheckHeaders();
  void RepairHeaders(TDataCursor* DataCursor, bool VerifyOnly, bool& DataValid,
                     bool& IndexValid, bool& BlobValid);
  void ClearHeaders();
  void ClearIndexHeader();
  void UpdateDataHeader(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                        std::uint16_t NewUserMinorVersion, bool NewEncrypted,
                        const std::string& NewPassword, const std::string& NewDescription,
                        std::int32_t NewIndexPageSize, std::int32_t NewBlobBlockSize,
                        std::int32_t NewLastAutoIncID);
  void GetDataHeader(TDataHeader& Header) const { Header = FDataFile->GetHeader(); }
  void GetIndexHeader(TIndexHeader& Header) const { FIndexFile->GetHeader(Header); }
  void GetBlobHeader(TBlobHeader& Header) const;

  // The commit journal the directory keeps while it writes several tables
  // as one step; a flush outside it journals the table on its own.
  void SetCommitJournal(TTableJournal* Value) noexcept { FCommitJournal = Value; }
  TTableJournal* CommitJournal() const noexcept { return FCommitJournal; }
  // The caller keeps copies of the files as they were and puts them back
  // if its work fails (a repair): flushes then write without a journal
  // and without syncing the files each time.
  void SetCopiesKept(bool Value) noexcept { FCopiesKept = Value; }
  // True when a flush with these header flags would write anything.
  bool HasPendingWrites(bool ForceDataHeader, bool ForceIndexHeader, bool ForceBlobHeader);

  // --- passwords ------------------------------------------------------------

  const TDataPassword* CheckForDigest(const TDigestBytes& Value) const;
  void GetDigestForPassword(const std::string& Value, TDigestBytes& Digest);
  const TDataPassword* GetDataPassword(const std::string& Value) const;
  bool AskForPassword();
  std::string Password() const { return FDataPassword.Password(); }

  // --- pass-through to the files --------------------------------------------

  bool GetRecord(TDataCursor* DataCursor, std::int32_t RecordNum, bool ReadAhead, int Direction,
                 TBuffer*& RecordToGet);
  // Reads the uncached records among Numbers in one batch, checked once
  // (TBufferedFile::ReadBlocksAlong); how many were entered.
  std::int32_t ReadRecordsAlong(TDataCursor* DataCursor, std::span<const std::int32_t> Numbers);
  // GetRecord's answer when the record is cached, else nullptr.
  TBuffer* GetCachedRecord(std::int32_t RecordNum) noexcept { return FDataFile->GetCachedRecord(RecordNum); }
  // Asks ahead for what GetCachedRecord of RecordNum will touch, in the
  // two steps of TBufferedFile::PrefetchCachedBuffer and PrefetchCachedBytes.
  [[gnu::always_inline]] void PrefetchCachedRecord(std::int32_t RecordNum) const noexcept {
    FDataFile->PrefetchCachedBuffer(RecordNum);
  }
  [[gnu::always_inline]] void PrefetchCachedRecordBytes(std::int32_t RecordNum) const noexcept {
    FDataFile->PrefetchCachedBytes(RecordNum);
  }
  // GetRecord's answer for the record just past the data file's end.
  TBuffer* AddEndRecord(bool Overwritten = false) { return FDataFile->AddEndBlock(0, Overwritten); }
  void PutRecord(TBuffer* RecordToRelease) noexcept { FDataFile->PutBuffer(RecordToRelease); }
  // Count records from First on into Target (Count x RecordLength bytes)
  // without entering them into the cache (TBufferedFile::ReadBlocksPast).
  bool ReadRecordsPast(TDataCursor* DataCursor, std::int32_t First, std::int32_t Count,
                       std::uint8_t* Target) {
    return FDataFile->ReadBlocksPast(DataCursor, First, Count, Target);
  }
  std::int32_t RecordLength() const { return FDataFile->RecordLength(); }
  bool GetPage(TDataCursor* DataCursor, std::int32_t DefinitionPos, std::int32_t PageNum,
               TBuffer*& PageToGet);
  // GetPage's hit alone, inline (TIndexFile::GetCachedPage): nullptr when
  // the page is not cached, or not one of the file's pages.
  TBuffer* GetCachedPage(std::int32_t PageNum) noexcept { return FIndexFile->GetCachedPage(PageNum); }
  void PutPage(TBuffer* PageToRelease) noexcept { FIndexFile->PutBuffer(PageToRelease); }
  // Whether Page is the cached index page PageNum (TBufferedFile::IsCachedAs).
  bool IsCachedPage(std::int32_t PageNum, const TBuffer& Page) const noexcept {
    return FIndexFile->IsCachedAs(PageNum, Page);
  }
  bool GetBlock(TDataCursor* DataCursor, std::int32_t BlockNum, bool ReadAhead, int Direction,
                TBuffer*& BlockToGet);
  void PutBlock(TBuffer* BlockToRelease) noexcept { FBlobFile->PutBuffer(BlockToRelease); }
  std::unique_ptr<TBuffer> CreateRecord();
  // A record made by CreateRecord waits for the next one among the data
  // file's spares.
  void FreeRecord(std::unique_ptr<TBuffer>& ExistingRecord) noexcept;
  std::unique_ptr<TBuffer> CreatePage(std::int32_t IndexPos);
  void FreePage(std::unique_ptr<TBuffer>& ExistingPage) noexcept { ExistingPage.reset(); }

  void IncRecordCount() { FDataFile->IncRecordCount(); }
  void DecRecordCount() { FDataFile->DecRecordCount(); }
  std::int32_t RecordCount() const noexcept { return FDataFile->RecordCount(); }
  void SetRecordCount(std::int32_t Value) { FDataFile->SetRecordCount(Value); }
  std::int32_t GetLastRecordID() const noexcept { return FDataFile->GetLastRecordID(); }
  void SetLastRecordID(std::int32_t Value) { FDataFile->SetLastRecordID(Value); }
  std::int32_t GetNextRecordID() { return FDataFile->GetNextRecordID(); }
  std::int32_t GetLastAutoIncID() const noexcept { return FDataFile->GetLastAutoIncID(); }
  void SetLastAutoIncID(std::int32_t Value) { FDataFile->SetLastAutoIncID(Value); }
  std::int32_t GetLastBlobSignature() const noexcept { return FDataFile->GetLastBlobSignature(); }
  void SetLastBlobSignature(std::int32_t Value) { FDataFile->SetLastBlobSignature(Value); }
  std::int32_t GetNextBlobSignature() { return FDataFile->GetNextBlobSignature(); }
  std::int32_t GetNextFreeRecordNumber() const noexcept {
    return FDataFile->GetNextFreeRecordNumber();
  }
  void SetNextFreeRecordNumber(std::int32_t Value) { FDataFile->SetNextFreeRecordNumber(Value); }
  std::int32_t GetNextFreePageNumber() const { return FIndexFile->GetNextFreePageNumber(); }
  void SetNextFreePageNumber(std::int32_t Value) { FIndexFile->SetNextFreePageNumber(Value); }
  std::int32_t GetNextFreeBlockNumber() const noexcept {
    return FBlobFile->GetNextFreeBlockNumber();
  }
  void SetNextFreeBlockNumber(std::int32_t Value) { FBlobFile->SetNextFreeBlockNumber(Value); }
  std::int32_t GetRootPageNumber(std::int32_t IndexPos) const {
    return FIndexFile->GetRootPageNumber(IndexPos);
  }
  void SetRootPageNumber(std::int32_t IndexPos, std::int32_t Value) {
    FIndexFile->SetRootPageNumber(IndexPos, Value);
  }
  std::int32_t GetDataRootPageNumber(std::int32_t IndexPos) const {
    return FIndexFile->GetDataRootPageNumber(IndexPos);
  }
  void SetDataRootPageNumber(std::int32_t IndexPos, std::int32_t Value) {
    FIndexFile->SetDataRootPageNumber(IndexPos, Value);
  }

  TFieldDefinition* GetFieldDefinitionByPos(std::int32_t FieldIndex) const {
    return FDataFile->GetFieldDefinitionByPos(FieldIndex);
  }
  void UpdateFieldDefinitionByPos(std::int32_t FieldIndex, const TFieldDefinition& Buffer) {
    FDataFile->UpdateFieldDefinitionByPos(FieldIndex, Buffer);
  }
  TFieldDefinition* GetFieldDefinitionByNumber(std::int16_t FieldNum) const {
    return FDataFile->GetFieldDefinitionByNumber(FieldNum);
  }
  TFieldDefinition* GetFieldDefinitionByName(std::string_view NameOfField) const {
    return FDataFile->GetFieldDefinitionByName(NameOfField);
  }
  std::int32_t GetFieldNumber(std::string_view NameOfField) const {
    return FDataFile->GetFieldNumber(NameOfField);
  }

  pIndexDefinition GetIndexDefinition(std::int32_t CurIndexPos) {
    return FIndexFile->GetIndexDefinition(CurIndexPos);
  }
  // Changed whenever an index or a field definition may have been (see
  // definition_stamp.h).
  std::uint64_t IndexDefinitionsStamp() const noexcept { return FIndexFile->DefinitionsStamp(); }
  std::uint64_t FieldDefinitionsStamp() const noexcept { return FDataFile->FieldsStamp(); }
  void SetIndexDefinition(std::int32_t CurIndexPos, const TIndexDefinition& Buffer) {
    FIndexFile->SetIndexDefinition(CurIndexPos, Buffer);
  }
  void UpdateIndexDefinition(std::int32_t CurIndexPos, const TIndexDefinition& Buffer) {
    FIndexFile->UpdateIndexDefinition(CurIndexPos, Buffer);
  }
  bool IndexExists(const std::string& NewName) const { return FIndexFile->IndexExists(NewName); }
  void AddPrimaryIndex(const TIndexDefinition& NewIndexDefinition) {
    FIndexFile->AddPrimaryIndex(NewIndexDefinition);
  }
  void AddSecondaryIndex(const TIndexDefinition& NewIndexDefinition) {
    FIndexFile->AddSecondaryIndex(NewIndexDefinition);
  }
  void DeleteIndex(std::int32_t CurIndexPos, bool AdjustIndexDefinitions) {
    FIndexFile->DeleteIndex(CurIndexPos, AdjustIndexDefinitions);
  }
  std::uint8_t IndexCount() const noexcept { return FIndexFile->IndexCount(); }
  void SetIndexCount(std::uint8_t Value) { FIndexFile->SetIndexCount(Value); }

  // --- header values and statistics -----------------------------------------

  std::int32_t FieldCount() const noexcept { return FDataFile->FieldCount(); }
  std::int32_t BlobFieldCount() const noexcept { return FDataFile->BlobFieldCount(); }
  std::int32_t LocaleID() const noexcept { return FDataFile->LocaleID(); }
  std::uint16_t UserMajorVersion() const noexcept { return FDataFile->UserMajorVersion(); }
  std::uint16_t UserMinorVersion() const noexcept { return FDataFile->UserMinorVersion(); }
  std::uint8_t VersionNum() const noexcept { return FDataFile->VersionNum(); }
  const std::string& Description() const noexcept { return FDataFile->Description(); }
  double LastUpdated() const noexcept { return FDataFile->LastUpdated(); }
  bool AutoPrimaryIndex() const { return FIndexFile->AutoPrimaryIndex(); }
  std::int32_t RecordSize() const { return FDataFile->IOBlockSize(); }
  std::int32_t RecordBufferSize() const { return FDataFile->BufferSize(); }
  std::int32_t BlobBlockBufferSize() const { return FBlobFile->BufferSize(); }
  std::int32_t IndexPageBufferSize() const { return FIndexFile->BufferSize(); }
  std::int32_t LastDataUpdateStamp() const { return FDataFile->LastUpdateStamp(); }
  std::int32_t LastIndexUpdateStamp() const { return FIndexFile->LastUpdateStamp(); }
  std::int32_t LastBlobUpdateStamp() const;
  std::int32_t PhysicalRecordsUsed() const { return FDataFile->IOBlocksUsed(); }
  std::int32_t PhysicalPagesUsed() const { return FIndexFile->PagesUsed(); }
  std::int32_t PhysicalBlocksUsed() const { return FBlobFile->IOBlocksUsed(); }
  std::int64_t DataFileSize() const { return FDataFile->FileSize(); }
  std::int64_t IndexFileSize() const { return FIndexFile->FileSize(); }
  std::int64_t BlobFileSize() const;
  std::int32_t DataCacheHits() const noexcept { return FDataFile->CacheHits(); }
  std::int32_t DataCacheMisses() const noexcept { return FDataFile->CacheMisses(); }
  std::int32_t DataReads() const noexcept { return FDataFile->Reads(); }
  std::int32_t DataWrites() const noexcept { return FDataFile->Writes(); }
  std::int32_t IndexCacheHits() const noexcept { return FIndexFile->CacheHits(); }
  std::int32_t IndexCacheMisses() const noexcept { return FIndexFile->CacheMisses(); }
  std::int32_t IndexReads() const noexcept { return FIndexFile->Reads(); }
  std::int32_t IndexWrites() const noexcept { return FIndexFile->Writes(); }
  std::int32_t BlobCacheHits() const noexcept { return FBlobFile->CacheHits(); }
  std::int32_t BlobCacheMisses() const noexcept { return FBlobFile->CacheMisses(); }
  std::int32_t BlobReads() const noexcept { return FBlobFile->Reads(); }
  std::int32_t BlobWrites() const noexcept { return FBlobFile->Writes(); }

  // --- record, table and semaphore locks; table transactions ----------------

  bool LockRecord(std::int32_t RecordToLock) { return FLocks.LockRecord(RecordToLock); }
  bool ReserveRecords(std::int32_t First, std::int32_t Last) { return FLocks.ReserveRecords(First, Last); }
  bool TakeReservedRecord(std::int32_t Record) { return FLocks.TakeReservedRecord(Record); }
  bool HoldsReservedRecord(std::int32_t Record) const noexcept { return FLocks.HoldsReservedRecord(Record); }
  void TakeReservedRun(std::int32_t First, std::int32_t Last) { FLocks.TakeReservedRun(First, Last); }
  void UnlockRecord(std::int32_t RecordToUnlock) { FLocks.UnlockRecord(RecordToUnlock); }
  void UnlockAll(bool TransactionLocks) { FLocks.UnlockAll(TransactionLocks); }
  void UnlockAllSemaphores() { FLocks.UnlockAllSemaphores(); }
  bool LockTable() { return FLocks.LockTable(); }
  void UnlockTable() { FLocks.UnlockTable(); }
  bool LockSemaphore(std::int32_t SemaphoreToLock) { return FLocks.LockSemaphore(SemaphoreToLock); }
  bool UnlockSemaphore(std::int32_t SemaphoreToUnlock) {
    return FLocks.UnlockSemaphore(SemaphoreToUnlock);
  }
  bool CheckForRecordLock(std::int32_t RecordNum) const {
    return FLocks.CheckForRecordLock(RecordNum);
  }
  bool CheckForTransactionRecordLock(std::int32_t RecordNum) const {
    return FLocks.CheckForTransactionRecordLock(RecordNum);
  }
  bool RecordIsLocked(std::int32_t RecordNum) const { return FLocks.RecordIsLocked(RecordNum); }
  bool TableIsLocked() const noexcept { return FLocks.TableIsLocked(); }
  bool ReadLockTable() { return FLocks.ReadLockTable(); }
  void ReadUnlockTable() { FLocks.ReadUnlockTable(); }
  bool WriteLockTable() { return FLocks.WriteLockTable(); }
  void WriteUnlockTable() { FLocks.WriteUnlockTable(); }
  void StartTransaction() { FLocks.StartTransaction(); }
  void CommitTransaction(bool ForceFlush, bool ReleaseLocks) {
    FLocks.CommitTransaction(ForceFlush, ReleaseLocks);
  }
  void RollbackTransaction() { FLocks.RollbackTransaction(); }

 private:
  using TTableDataFile = TCountedWrites<TDataFile>;
  using TTableIndexFile = TCountedWrites<TIndexFile>;
  using TTableBlobFile = TCountedWrites<TBlobFile>;

  [[noreturn]] void RaiseTableError(std::uint16_t Code) const;
  // Whether a cache miss must look for other processes' commits: not when
  // nobody else can write (exclusive, marked read-only) or a lock or
  // transaction of this object keeps writers out already.
  bool CacheMissNeedsCheck() const;
  // The header on disk still holds the stamp the caches were read under.
  bool StampUnmoved();
  void OpenFiles(bool DoHeaderChecks);
  void RebuildIndexFile();
  // The page size the index file's length and page count point to, or the
  // largest valid one.
  std::int32_t ImpliedIndexPageSize() const;
  void CloseFiles() noexcept;
  // The three flushes of FlushBuffers, without a journal; each file written
  // goes on to the operating system when OSFlush is set.
  void WriteBuffers(bool AdjustBuffers, bool ForceDataHeader, bool ForceIndexHeader,
                    bool ForceBlobHeader, bool OSFlush);
  // A file's name in this table's folder with one of its extensions.
  std::string FileNameIn(const TDataDirectory& Directory, const std::string& Name,
                         const std::string& Extension) const;

  TDataDirectory& FDataDirectory;
  std::uint16_t FUseCount = 0;
  std::uint16_t FClientUseCount = 0;
  std::string FTableName;
  std::string FErrorTableName;
  bool FIsOpen = false;
  bool FExclusive = false;
  bool FReadOnly = false;
  bool FMarkedReadOnly = false;
  bool FTemporary = false;
  TDataTableLocks* FDataTableLocks = nullptr;
  std::unique_ptr<TTableDataFile> FDataFile;
  std::unique_ptr<TTableIndexFile> FIndexFile;
  std::unique_ptr<TTableBlobFile> FBlobFile;
  bool FMissingIndex = false;
  bool FWrittenTo = false;
  TDataPassword FDataPassword;
  TTableJournal* FCommitJournal = nullptr;
  bool FCopiesKept = false;
  TDataCursor* FLogCursor = nullptr;
  TCursorLog FCursorLog;
  // Last: it calls back into the table while the table is destroyed.
  TTableLocks FLocks{*this};
};

}  // namespace rovida
