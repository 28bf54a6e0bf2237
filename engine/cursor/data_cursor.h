// TDataCursor: the engine's working handle on one open table or query
// result. Each cursor keeps its own position, active index, range, filters,
// record buffers and field definitions over the TDataTable its directory
// shares among all cursors of the process.
//
// The directory owns its cursors: Create registers a new cursor with the
// directory, Destroy takes it back and frees it, and a directory that goes
// frees the cursors still registered.
//
// The methods are spread over the data_cursor_*.cpp files by topic; each
// topic declares its own fields and methods in its section below.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/storage/buffer.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/text/char_set.h"
#include "engine/core/tables/data_directory.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/text/data_locale.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/expr/exp_data_source.h"
#include "engine/core/expr/exp_token.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/text/locale_string_list.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/tables/query_statement.h"
#include "engine/core/storage/records_bitmap.h"
#include "engine/core/runtime/safe_object.h"
#include "engine/cursor/btree/fetched_record_note.h"
#include "engine/cursor/btree/kept_index.h"
#include "engine/cursor/btree/begin_landing.h"
#include "engine/cursor/btree/key_run_note.h"
#include "engine/cursor/btree/key_byte_order.h"
#include "engine/cursor/btree/root_floor.h"
#include "engine/cursor/cursor_options.h"
#include "engine/cursor/records/key_source_check.h"
#include "engine/cursor/records/lazy_key_buffer.h"
#include "engine/cursor/records/write_keys.h"

namespace rovida {

class TBlobBuffer;
class TDataCursor;
class TRemoteCursorCalls;
struct TRemoteMaintenanceEvents;
class TFilter;
class TFilterRecordCheck;
class TPage;
class TPageKeyCounts;
struct TLoadedIndexes;
class TKeyPathPages;

// Cursor callbacks: a routine and the 32-bit client data it gets first.
// pSteppedProgressCallback and pLogCallback are the directory's own types.
using pProgressCallback = bool (*)(std::int32_t ClientData, std::uint16_t PercentDone);
using pDataLostCallback = bool (*)(std::int32_t ClientData, std::uint8_t Cause,
                                   std::string& ContextInfo, bool& Continue, bool& StopAsking);
using pFilterFunction = bool (*)(std::int32_t ClientData, std::int32_t RecordSize,
                                 void* RecordBuffer, std::int32_t RecordNum);
using pCacheErrorCallback = bool (*)(std::int32_t ClientData, std::int32_t RecordNumber,
                                     std::uint16_t RecordSize, std::uint8_t* RecordBuffer,
                                     std::uint8_t* OldRecordBuffer, const std::exception& E,
                                     std::uint8_t OperationType, bool Retrying,
                                     std::uint8_t& Response);

template <class TRoutine>
struct TCallbackRecord {
  TRoutine Routine = nullptr;
  std::int32_t ClientData = 0;
  bool Assigned() const noexcept { return Routine != nullptr; }
};

// An object handed to callbacks; the cursor owns it while open.
class TCallbackRecordObject {
 public:
  virtual ~TCallbackRecordObject() = default;
};

// BLOB buffers are freed where their type is complete.
struct TBlobBufferDelete {
  void operator()(TBlobBuffer* Buffer) const noexcept;
};
using TBlobBufferPtr = std::unique_ptr<TBlobBuffer, TBlobBufferDelete>;

// Filters are freed where their type is complete.
struct TFilterDelete {
  void operator()(TFilter* Filter) const noexcept;
};
using TFilterPtr = std::unique_ptr<TFilter, TFilterDelete>;

// A table as filters see it: its stamp (moved by every write of this
// process), its data cache's drops (another process's change caught up
// with) and its slots.
struct TFilterTableState {
  std::int32_t Stamp = 0;
  std::uint32_t Drops = 0;
  std::int32_t Used = -1;
  bool operator==(const TFilterTableState&) const = default;
};

// Freed where its type is complete (the B-tree files).
struct TPageKeyCountsDelete {
  void operator()(TPageKeyCounts* Counts) const noexcept;
};
struct TLoadedIndexesDelete {
  void operator()(TLoadedIndexes* Indexes) const noexcept;
};

// Logical field slots of a cursor.
inline constexpr std::int32_t kMaxCursorFields = 1024;
// B-tree depth a descent can reach.
inline constexpr std::int32_t kMaxIndexLevels = 64;
static_assert(TKeyPath::kLevels == kMaxIndexLevels);
// FIndexPos while opening, before any index is chosen.
inline constexpr std::uint8_t kIndexPosNotChosen = 128;
// FIndexPos of physical order.
inline constexpr std::uint8_t kIndexPosPhysical = 255;
// A remote cursor asks for physical order with no index name, so an
// unnamed primary index travels under this name.
inline constexpr const char* kRemotePrimaryIndexAlias = "Primary";
// Hidden fields: RecordID and RecordHash.
inline constexpr std::uint16_t kFieldNumRecordID = 0xFFFF;
inline constexpr std::uint16_t kFieldNumRecordHash = 0xFFFE;
inline bool IsHiddenField(const TFieldDefinition& Definition) noexcept {
  const auto number = static_cast<std::uint16_t>(Definition.FieldNum);
  return number == kFieldNumRecordID || number == kFieldNumRecordHash;
}
// A BLOB field's signature sits after its flag byte and first-block number.
inline constexpr std::int32_t kBlobSignatureOffset = 5;


class TDataCursor : public TSafeObject, public TDataCursorClient, public TExpDataSource {
  struct TCreateKey {
    explicit TCreateKey() = default;
  };

 public:
  TDataCursor(TCreateKey, TDataDirectory& Owner, bool NoRemoteCall);
  ~TDataCursor() override;

  // --- cursor 1: object, open, close, fields, values, bookmarks, locks ---

  // A new cursor registered with (and owned by) Owner.
  static TDataCursor& Create(TDataDirectory& Owner, bool NoRemoteCall = false);
  // A cursor's memory (some 11 KB) is kept by the thread that frees it for
  // its next cursor: a statement prepared for each look-up makes and frees
  // two every time.
  static void* operator new(std::size_t Size);
  static void operator delete(void* Memory, std::size_t Size) noexcept;
  // Closes, unregisters and frees the cursor; it must not be used after.
  void Destroy();

  void OpenCursor(bool NoRemoteCall = false, bool InitializeOnly = false);
  void CloseCursor(bool FreeIfTemporary = true);
  // Closing with FreeIfTemporary lets go of the last use of a temporary
  // table, whose buffers then go unwritten.
  bool ClosingDiscardsTable(bool FreeIfTemporary) const noexcept;

  void SynchLastUpdateStamps();
  bool PerformChangeDetection();
  // The table's data and index stamps as one value, taken before a read
  // and after it: a fetch that met another writer's commit on the way
  // dropped the caches the read went through and moved them.
  std::uint64_t TableStampsMark() const noexcept;
  // After such a search: the cursor takes the stamps and its range and
  // filters anew, as a change caught up with at the start would have it.
  void TakeChangesMetInSearch();
  // Read (a search and the read of the record it lands on), made again
  // until no fetch of it met another writer's commit; its result of the
  // last run.
  template <class TRead>
  auto SearchedOnOneState(TRead&& Read) {
    for (;;) {
      const std::uint64_t stamps = TableStampsMark();
      auto result = Read();
      if (TableStampsMark() == stamps) return result;
      TakeChangesMetInSearch();
    }
  }
  // In line, as the few checks below: each step of a walk and each write
  // asks them, and mostly finds nothing to do.
  void CheckForChanges() {
    if (IsRemote() || FNoCursorChangeDetection || !PerformChangeDetection()) return;
    Resynchronize();
  }
  void CheckForChangesOrReadLock() {
    // The server's cursor detects other users' changes itself.
    if (IsRemote()) return;
    if (DataSession().StrictChangeDetection())
      ReadLockTable();
    else
      CheckForChanges();
  }
  void ForceRefresh();
  void Refresh();
  void CheckExclusive() const;
  void CheckNotReadOnly() const {
    if (FReadOnly) RaiseCursorError(ROVIDA_OSEACCES);
  }
  void CheckNotOpen() const;
  void CheckTransaction();

  void SetFieldMapping(std::uint16_t FieldCount, const std::vector<TFieldDefinition>& FieldDefinitions);
  void SetDefaultFieldMapping();
  void CopyFieldDefinitions();
  void FreeFieldDefinitions();

  // Record buffer header (status, number, RecordID, RecordHash). In line:
  // each row of a walk or a write asks several of them.
  static std::uint8_t GetRecordStatus(const std::uint8_t* RecordBuffer) noexcept {
    return RecordBuffer[kRecordStatusAt];
  }
  static void PutRecordStatus(std::uint8_t* RecordBuffer, std::uint8_t RecordStatus) noexcept {
    RecordBuffer[kRecordStatusAt] = RecordStatus;
  }
  static std::int32_t GetRecordNo(const std::uint8_t* RecordBuffer) noexcept {
    return GetLittleEndian<std::int32_t>(RecordBuffer + kRecordNumberAt);
  }
  static void PutRecordNo(std::uint8_t* RecordBuffer, std::int32_t Value) noexcept {
    PutLittleEndian<std::int32_t>(RecordBuffer + kRecordNumberAt, Value);
  }
  static std::int32_t GetRecordID(const std::uint8_t* RecordBuffer) noexcept {
    return GetLittleEndian<std::int32_t>(RecordBuffer + kRecordIDAt);
  }
  static void PutRecordID(std::uint8_t* RecordBuffer, std::int32_t Value) noexcept {
    PutLittleEndian<std::int32_t>(RecordBuffer + kRecordIDAt, Value);
  }
  static TMD5Digest GetRecordHash(const std::uint8_t* RecordBuffer) noexcept {
    const std::uint8_t* p = RecordBuffer + kRecordHashAt;
    return TMD5Digest{GetLittleEndian<std::uint32_t>(p), GetLittleEndian<std::uint32_t>(p + 4),
                      GetLittleEndian<std::uint32_t>(p + 8), GetLittleEndian<std::uint32_t>(p + 12)};
  }
  static void PutRecordHash(std::uint8_t* RecordBuffer, const TMD5Digest& Value) noexcept {
    std::uint8_t* p = RecordBuffer + kRecordHashAt;
    PutLittleEndian<std::uint32_t>(p, Value.A);
    PutLittleEndian<std::uint32_t>(p + 4, Value.B);
    PutLittleEndian<std::uint32_t>(p + 8, Value.C);
    PutLittleEndian<std::uint32_t>(p + 12, Value.D);
  }
  std::int32_t GetBlobSignature(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                                bool UsePhysicalFields);
  void PutBlobSignature(std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                        std::int32_t BlobSignature, bool UsePhysicalFields);

  // Field definitions. Unknown positions, numbers and names raise 9985.
  TFieldDefinition* GetFieldDefinition(std::uint16_t FieldNum);
  TFieldDefinition* GetPhysicalFieldDefinition(std::uint16_t FieldNum);
  TFieldDefinition* GetFieldDefinitionByPos(std::int32_t FieldIndex);
  TFieldDefinition* GetFieldDefinitionByNumber(std::uint16_t FieldNum);
  TFieldDefinition* GetFieldDefinitionByName(const std::string& NameOfField);
  bool FieldExists(const std::string& NameOfField);
  TFieldDefinition* GetPhysicalFieldDefinitionByPos(std::int32_t FieldIndex);
  TFieldDefinition* GetPhysicalFieldDefinitionByNumber(std::uint16_t FieldNum);
  TFieldDefinition* GetPhysicalFieldDefinitionByName(const std::string& NameOfField);
  std::uint16_t GetPhysicalFieldNumber(const std::string& NameOfField);
  // nullptr when the logical field has no physical origin.
  TFieldDefinition* GetPhysicalFieldDefinitionForFieldName(const std::string& NameOfField);
  void UpdateFieldDefinitionByPos(std::int32_t FieldIndex, const TFieldDefinition& Buffer);
  void UpdatePhysicalFieldDefinitionByPos(std::int32_t FieldIndex, const TFieldDefinition& Buffer);
  pIndexDefinition GetIndexDefinition(std::uint8_t CurIndexPos);

  // Field values in a record buffer: a flag byte at Offset, then the data.
  void ReadFieldValue(const TFieldDefinition& Definition, const std::uint8_t* RecordBuffer,
                      bool& IsBlank, void* FieldBuffer);
  // FieldBuffer nullptr writes a blank.
  void WriteFieldValue(const TFieldDefinition& Definition, std::uint8_t* RecordBuffer,
                       bool BlobEmpty, bool WriteToExpressions, const void* FieldBuffer);
  void CalculateExpressionFields(std::uint8_t* RecordBuffer);
  // The expression evaluator lives above the cursor: the SQL layer installs
  // this routine, which fills Value (DataSize bytes) for the expression
  // field of the record and returns False for a NULL result.
  using pEvaluateExpressionField = bool (*)(TDataCursor& Cursor, const TFieldDefinition& Definition,
                                            std::uint8_t* RecordBuffer,
                                            std::vector<std::uint8_t>& Value);
  static void SetExpressionFieldEvaluator(pEvaluateExpressionField Evaluator) noexcept;

  // Bookmarks: the physical record number (4 bytes) or the current key.
  void GetBookmark(void* BookmarkBuffer);
  void ClearBookmark(void* BookmarkBuffer);
  bool SetToBookmark(const void* BookmarkBuffer, bool NearSet, bool SuppressChangeDetection = false);
  std::int32_t CompareBookmarks(const void* FirstBuffer, const void* SecondBuffer);
  void VerifyBookmarkPosition(const void* BookmarkBuffer, bool WasBOF, bool WasEOF);

  // Locks; an exclusive or marked read-only cursor takes none (semaphores
  // excepted).
  bool RecordIsLocked();
  bool TableIsLocked();
  void LockRecord(std::int32_t RecordToLock);
  void UnlockRecord(std::int32_t RecordToUnlock, bool NoRemoteCall = false);
  // Inside a transaction, in physical order: locks each run of the records
  // the cursor selects in one step, for a statement that changes every one
  // of them (each would stay locked to the transaction's end anyway). A run
  // that cannot be had at once is left to the record-by-record locks.
  void ReserveSelectedRecords();
  // A record reserved above, taken for a change that gives its lock back
  // at once: it passes straight to the locks the transaction keeps (see
  // TTableLocks::TakeReservedRecord). False, with nothing done, for any
  // other record.
  bool TakeReservedRecord(std::int32_t Record);
  void LockTable();
  void UnlockTable();
  void WriteLockTable();
  void WriteUnlockTable();
  void ReadLockTable();
  bool ReadLockTableIfShared();
  void ReadUnlockTable() {
    if (TakesNoLocks() || FDataTable == nullptr) return;
    FDataTable->ReadUnlockTable();
  }
  bool LockSemaphore(std::int32_t SemaphoreToLock);
  bool UnlockSemaphore(std::int32_t SemaphoreToUnlock);
  void FlushBuffers(bool ForceFlush, bool AdjustBuffers, bool ForceDataHeader,
                    bool ForceIndexHeader, bool ForceBlobHeader);
  // The writes of an exclusive cursor between the two (a query filling its
  // result) leave the check of the cache against its limit, and the flush
  // it may call for, to EndAppendGroup: a group of a few rows outgrows the
  // limit by as many buffers at most until then. Nobody else reads an
  // exclusive table's header stamps: each write's raise of them is counted
  // and made when the group ends, leaving them as raising each at once.
  void BeginAppendGroup() noexcept { FAppendGroup = true; }
  void EndAppendGroup();
  // Ends a group that a failed write cut short, without the check: the
  // cursor's next write makes it. The stamps the group's writes owe are
  // raised.
  void DropAppendGroup() noexcept;
  // The writes of a cursor between the two, while its table is in a
  // transaction (a SQL UPDATE's or DELETE's walk), count their header
  // stamp raises instead of making each, and the reserved records it takes (see
  // TakeReservedRecord) are noted as runs of neighbours, each moved to the
  // transaction's locks in one step: inside a transaction the raises only
  // move the stamps in memory and a reserved record's byte is held already,
  // and nothing reads either until the walk ends. No group is begun on a
  // cursor whose writes call a trigger hook, which may read the table.
  // SettleChangeGroup makes what was noted so far (before a commit or a
  // rollback in the walk); EndChangeGroup settles and ends the group.
  void BeginChangeGroup() noexcept;
  void SettleChangeGroup();
  void EndChangeGroup() {
    FChangeGroup = false;
    SettleChangeGroup();
  }
  void FreeBuffers(bool AdjustBuffers, bool ReadHeaders, bool ReadIndexes);
  void FlushOSBuffers();

  // Sizes in bytes; TableSize is 0 while closed.
  std::int64_t TableSize();
  std::int64_t DataFileSize();
  std::int64_t IndexFileSize();
  std::int64_t BlobFileSize();

  // Properties.
  TDataSession& DataSession() const { return FDataDirectory.DataSession(); }
  TDataDirectory& DataDirectory() const noexcept { return FDataDirectory; }
  std::string ProperDataDirectoryName() const { return FDataDirectory.ProperDataDirectoryName(); }
  bool Exclusive() const noexcept { return FExclusive; }
  void SetExclusive(bool Value) noexcept { FExclusive = Value; }
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool Value) noexcept { FReadOnly = Value; }
  bool MarkedReadOnly() const noexcept { return FMarkedReadOnly; }
  const std::string& TableName() const noexcept { return FTableName; }
  void SetTableName(const std::string& Value);
  const std::string& ErrorTableName() const noexcept { return FErrorTableName; }
  void SetErrorTableName(const std::string& Value);
  const std::string& ProperTableName() const noexcept {
    return FErrorTableName.empty() ? FTableName : FErrorTableName;
  }
  bool IsOpen() const noexcept { return FIsOpen; }
  TDataTable* DataTable() const noexcept { return FDataTable; }
  TBuffer* CurrentRecord() const noexcept { return FCurrentRecord.get(); }
  TBuffer* LastRecord() const noexcept { return FLastRecord.get(); }
  TBuffer* CurrentPage() const noexcept { return FCurrentPage.get(); }
  std::uint8_t* CurrentRecordBuffer() const noexcept {
    return FCurrentRecord ? FCurrentRecord->Buffer() : nullptr;
  }
  bool IsRemote() const noexcept { return FDataDirectory.IsRemote(); }
  bool IsEncrypted() const noexcept { return FDataDirectory.IsEncrypted(); }
  bool Connected() const noexcept { return FDataDirectory.Connected(); }
  std::int32_t RemoteID() const noexcept { return FRemoteID; }
  void SetRemoteID(std::int32_t Value) noexcept { FRemoteID = Value; }
  bool Temporary() const noexcept { return FTemporary; }
  void SetTemporary(bool Value) noexcept { FTemporary = Value; }
  bool SystemOpen() const noexcept { return FSystemOpen; }
  void SetSystemOpen(bool Value) noexcept { FSystemOpen = Value; }
  bool CachedUpdates() const noexcept { return FCachedUpdates; }
  void SetCachedUpdates(bool Value) noexcept { FCachedUpdates = Value; }
  bool ResultSet() const noexcept { return FResultSet; }
  void SetResultSet(bool Value) noexcept { FResultSet = Value; }
  bool SourceTable() const noexcept { return FSourceTable; }
  void SetSourceTable(bool Value) noexcept { FSourceTable = Value; }
  // The opener catches up with other sessions' commits itself before the
  // cursor's first read (a statement does so as each execution starts):
  // opening then takes the table as this process's caches hold it.
  void SetOpenWithoutCatchUp(bool Value) noexcept { FOpenWithoutCatchUp = Value; }
  bool HasValidityChecks() const noexcept { return FHasValidityChecks; }
  bool HasDefaultValues() const noexcept { return FHasDefaultValues; }
  bool HasExpressionFields() const noexcept { return FHasExpressionFields; }
  bool HasAutoIncFields() const noexcept { return FHasAutoIncFields; }
  bool Repairing() const noexcept { return FRepairing; }
  bool AlteringStructure() const noexcept { return FAlteringStructure; }
  void SetAlteringStructure(bool Value) noexcept { FAlteringStructure = Value; }
  bool SuppressRecordIDs() const noexcept { return FSuppressRecordIDs; }
  void SetSuppressRecordIDs(bool Value) noexcept { FSuppressRecordIDs = Value; }
  bool SuppressTriggers() const noexcept { return FSuppressTriggers; }
  void SetSuppressTriggers(bool Value) noexcept { FSuppressTriggers = Value; }
  std::uint16_t RecordSize() const noexcept { return FRecordSize; }
  std::uint16_t FieldCount() const noexcept { return FFieldCount; }
  std::int32_t LastRecordID();
  void SetLastRecordID(std::int32_t Value);
  std::int32_t NextRecordID();
  std::int32_t LastAutoIncID();
  void SetLastAutoIncID(std::int32_t Value);
  std::int32_t LastBlobSignature();
  void SetLastBlobSignature(std::int32_t Value);
  std::int32_t NextBlobSignature();
  std::int32_t NextFreeRecordNumber();
  void SetNextFreeRecordNumber(std::int32_t Value);
  std::int32_t BlobBlockSize();
  std::int32_t IndexPageSize();
  std::int32_t LocaleID();
  std::uint16_t UserMajorVersion();
  std::uint16_t UserMinorVersion();
  std::int32_t BlobBlockBufferSize() { return BlobBlockSize() - 18; }
  std::int32_t IndexPageBufferSize() { return IndexPageSize() - 13; }
  std::string VersionNum();
  bool IsEOF() const noexcept { return FEOF; }
  void SetIsEOF(bool Value) noexcept { FEOF = Value; }
  bool IsBOF() const noexcept { return FBOF; }
  void SetIsBOF(bool Value) noexcept { FBOF = Value; }
  bool IsPhysicalNavigation() const noexcept { return FIndexPos == kIndexPosPhysical; }
  std::uint8_t CurIndexLevel() const noexcept { return FCurIndexLevel; }
  void SetCurIndexLevel(std::uint8_t Value) noexcept { FCurIndexLevel = Value; }
  // The caller's range: a filter walked as a key range is no range of theirs.
  bool RangeInEffect() const noexcept { return FRangeInEffect && !FKeyRangeFilter; }
  void SetRangeInEffect(bool Value) noexcept;
  bool FiltersInEffect() const noexcept { return FFiltersInEffect || FKeyRangeFilter; }
  void SetFiltersInEffect(bool Value) noexcept { FFiltersInEffect = Value; }
  double FilterExecutionTime() const noexcept { return FFilterExecutionTime; }
  std::int16_t ProgressPercent() const { return DataSession().ProgressPercent(); }
  bool ServerSynched() const noexcept { return FServerSynched; }
  void SetServerSynched(bool Value) noexcept { FServerSynched = Value; }
  std::int32_t RecordsToRead() const noexcept { return FRecordsToRead; }
  void SetRecordsToRead(std::int32_t Value) noexcept { FRecordsToRead = Value; }
  TCallbackRecordObject* CallbackRecordObject() const noexcept { return FCallbackRecordObject.get(); }
  void SetCallbackRecordObject(std::unique_ptr<TCallbackRecordObject> Value) {
    FCallbackRecordObject = std::move(Value);
  }
  TCallbackRecordObject* CacheCallbackRecordObject() const noexcept {
    return FCacheCallbackRecordObject.get();
  }
  void SetCacheCallbackRecordObject(std::unique_ptr<TCallbackRecordObject> Value) {
    FCacheCallbackRecordObject = std::move(Value);
  }
  bool NoCursorChangeDetection() const noexcept { return FNoCursorChangeDetection; }
  void SetNoCursorChangeDetection(bool Value) noexcept { FNoCursorChangeDetection = Value; }
  // While one statement modifies many records through this cursor: the
  // bytes its indexes' keys read, gathered once from the definitions as
  // they stand, so that each write compares them at once instead of
  // index by index. Off again at the statement's end: never kept from one
  // statement to the next, as the definitions may change in between.
  void GatherKeySourcesForWrites();
  void DropKeySourcesForWrites() noexcept { FKeySourcesGathered = false; }
  std::uint16_t KeySize() const noexcept { return FKeySize; }
  bool KeyUnique() const noexcept { return FKeyUnique; }
  std::uint8_t KeyFieldCount() const noexcept { return FKeyFieldCount; }
  bool KeyDescending() const noexcept { return FKeyDescending; }
  bool KeyCaseInsensitive() const noexcept { return FKeyCaseInsensitive; }
  std::uint8_t CompressionType() const noexcept { return FKeyCompressionType; }
  bool NoKeyStatistics() const noexcept { return FNoKeyStatistics; }
  const std::string& IndexName() const noexcept { return FIndexName; }
  std::uint8_t IndexPos() const noexcept { return FIndexPos; }

  // Callbacks; every close clears them, so callers set them after opening.
  void SetSteppedProgressCallback(std::int32_t ClientData, pSteppedProgressCallback Callback) noexcept {
    FSteppedProgressClientData = ClientData;
    FSteppedProgressCallback = Callback;
  }
  void SetLogCallback(std::int32_t ClientData, pLogCallback Callback) noexcept {
    FLogClientData = ClientData;
    FLogCallback = Callback;
  }
  void SetProgressCallback(std::int32_t ClientData, pProgressCallback Callback) noexcept {
    FProgressClientData = ClientData;
    FProgressCallback = Callback;
  }
  void SetDataLostCallback(std::int32_t ClientData, pDataLostCallback Callback) noexcept {
    FDataLostClientData = ClientData;
    FDataLostCallback = Callback;
  }
  void SetCacheErrorCallback(std::int32_t ClientData, pCacheErrorCallback Callback) noexcept {
    FCacheErrorClientData = ClientData;
    FCacheErrorCallback = Callback;
  }

  // Defined by cursor 4 with the index definitions (do not declare them
  // again below): they do nothing while the callback is not set;
  // CheckCallbacks re-targets the client data.
  bool DoProgress(std::uint16_t PercentDone);
  bool DoSteppedProgress(const std::string& Step, std::uint16_t PercentDone);
  bool DoLog(const std::string& LogMessage);
  bool DoDataLost(std::uint8_t Cause, std::string& ContextInfo, bool& Continue, bool& StopAsking);
  void CheckCallbacks(std::int32_t NewClientData) override;

  // Called by several topics, so declared once here (do not declare them
  // again below): SelectIndex and RebuildDefaultIndexes belong to cursor 4,
  // RefreshRangeAndFilters, RepositionCurrentRecord, SetToBegin and
  // FreeAllBlobs (with TBlobBufferDelete) to cursor 3, WriteTextIndexParams
  // to cursor 2.
  void SelectIndex(std::uint8_t NewIndexPos);
  void RebuildDefaultIndexes();
  void RefreshRangeAndFilters();
  void RepositionCurrentRecord();
  void SetToBegin();
  void FreeAllBlobs(bool NoRemoteCall, bool Force);
  void WriteTextIndexParams();

 protected:
  [[noreturn]] void RaiseCursorError(std::uint16_t Code, const std::string& FieldName = {}) const;
  // Re-synchronise after a lock that revealed other users' changes.
  void Resynchronize();
  bool TakesNoLocks() const noexcept { return FExclusive || FMarkedReadOnly; }
  // The shared table; a closed cursor raises 11014 rather than touch none.
  TDataTable& OpenTable() const {
    if (FDataTable == nullptr) RaiseCursorError(ROVIDA_OSEBADF);
    return *FDataTable;
  }
  // The data header of the closed table, read through a system open.
  TDataHeader ReadClosedDataHeader();
  // 9985 for a definition whose space reaches past the record buffer.
  void CheckFieldSpace(const TFieldDefinition& Definition) const;
  // The record buffers follow the record size when expression fields
  // lengthen it.
  void FitRecordBuffers();
  // The scratch and hash images are made by their first use: a cursor that
  // only reads (a look-up's source, opened for each statement) needs neither.
  TBuffer& ScratchRecord() { return LazyRecord(FScratchRecord); }
  TBuffer& HashRecord() { return LazyRecord(FHashRecord); }
  TBuffer& LazyRecord(std::unique_ptr<TBuffer>& Record);
  // A cursor of a remote session lives on the server (RemoteID is its
  // handle there) and is reached through these calls; the cursor mirrors
  // the position, counts and bookmark each call leaves. A session whose
  // calls serve no cursors refuses to open one with 11308.
  TRemoteCursorCalls& RemoteCursor() const;
  // The answers of the inline counts for a remote cursor, and for a cursor
  // in index order.
  std::uint16_t RemotePhysicalRecordSize() const;
  std::uint16_t RemotePhysicalFieldCount() const;
  std::uint16_t RemoteBlobFieldCount() const;
  std::int32_t RemoteTotalRecordCount() const;
  std::int32_t KeyedPhysicalRecordNumber();
  void OpenRemoteCursor(bool NoRemoteCall);
  void CloseRemoteCursor() noexcept;
  void TakeRemoteState();
  // After a change of the remote table's indexes (which the server's
  // cursor takes by opening its table again), as on local files: the range
  // ends, the filters stay (sent again, active as they were), the cursor
  // stands before the first record of the index of its name (KeepIndex,
  // after an index is added), or of the primary one (after a deletion).
  void TakeRemoteIndexes(bool KeepIndex);
  // A filter sent to the server's cursor (an expression as its packed
  // tree); its handle there is kept in the filter.
  void SendRemoteFilter(TFilter& Filter, bool CalculateCosts);
  // The name the server's cursor knows an index position by (none:
  // physical order).
  std::string RemoteIndexName(std::uint8_t Pos);
  void ResendRemoteFilters();
  // The server's reports of a long request, to this cursor's callbacks;
  // only the kinds asked for are sent.
  TRemoteMaintenanceEvents RemoteEvents(bool Progress, bool SteppedProgress, bool Log, bool DataLost);
  // BLOB values of a remote cursor are held here, opened and freed on the
  // server, and travel whole with the record writes.
  void OpenRemoteBlob(const TFieldDefinition& Definition, std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                      std::uint8_t OpenMode, bool UsePhysicalFields, bool EngineAllocated, std::int32_t& BlobSize);
  void FreeRemoteBlob(TBlobBuffer& Buffer, std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                      bool UsePhysicalFields, bool EngineAllocated);
  void WriteRemoteRecord(bool Modify, std::uint8_t* RecordBuffer, bool Unlock, bool RefreshFilters);
  static std::string StripTableName(const std::string& Value);

  TDataDirectory& FDataDirectory;
  TDataTable* FDataTable = nullptr;
  std::int32_t FRemoteID = 0;
  std::string FTableName;
  std::string FErrorTableName;
  std::int32_t FLastDataUpdateStamp = 0;
  std::int32_t FLastIndexUpdateStamp = 0;
  std::int32_t FLastBlobUpdateStamp = 0;
  bool FIsOpen = false;
  bool FExclusive = false;
  bool FReadOnly = false;
  bool FMarkedReadOnly = false;
  bool FResultSet = false;
  bool FSourceTable = false;
  bool FOpenWithoutCatchUp = false;
  bool FOpeningWithoutCatchUp = false;  // only while OpenCursor runs
  bool FTemporary = false;
  bool FSystemOpen = false;
  bool FCachedUpdates = false;
  bool FRepairing = false;
  bool FAlteringStructure = false;
  bool FSuppressRecordIDs = false;
  bool FSuppressTriggers = false;
  bool FAppendGroup = false;  // see BeginAppendGroup
  bool FChangeGroup = false;  // see BeginChangeGroup
  // The run of reserved records the group took and has not moved yet; 0
  // for none.
  std::int32_t FTakenFirst = 0;
  std::int32_t FTakenLast = 0;
  // Moves that run to the transaction's locks.
  void MoveTakenRun();
  // StepToNextRecord's step onto the next record in physical order when
  // the change group holds it reserved and nothing but the record is to
  // be read: moved and read as the general step moves and reads, the
  // record not yet accepted (VerifyCurrentRecord's to pass, when deleted).
  // False, with nothing done, for any other step.
  bool StepOntoReservedRecord();
  // The same step for any walk in physical order (Reserved false), or
  // onto a record the group holds reserved (true).
  bool StepOntoNextPhysicalRecord(bool Reserved);
  // ModifyTakenRecord's write when it changes no key and runs no hook,
  // check or BLOB, text word or lock of its own: made in place with the
  // fetched record (see FFetchedRecord), as the general write makes it.
  // False, with nothing changed, when the write is not such a one; the
  // caller asked TakenWritesInPlace first. RecordBuffer's header may be
  // left as the write stores it.
  bool ModifyTakenInPlace(std::int32_t Number, std::uint8_t* RecordBuffer, const TMD5Digest& Digest);
  // The header stamp raises the group's writes owe, of each file.
  struct TOwedStamps {
    std::int32_t Data = 0;
    std::int32_t Index = 0;
    std::int32_t Blob = 0;
  } FOwedStamps;
  void RaiseOwedStamps() noexcept;
  // FlushBuffers for a write of a change group while the table is in a
  // transaction: its raises counted; false, with nothing done, otherwise.
  // Inline: each row of an UPDATE asks.
  bool OweGroupStamps(bool ForceFlush, bool DataHeader, bool IndexHeader, bool BlobHeader) noexcept {
    if (!FChangeGroup || ForceFlush || FDataTable == nullptr || !FDataTable->InTransaction() ||
        FDataTable->ReadOnly())
      return false;
    FOwedStamps.Data += DataHeader ? 1 : 0;
    FOwedStamps.Index += IndexHeader ? 1 : 0;
    FOwedStamps.Blob += BlobHeader ? 1 : 0;
    return true;
  }
  // True when a write's flush (not forced) is left to the group's end: its
  // stamp raises are counted instead.
  bool OweStamps(bool ForceFlush, bool DataHeader, bool IndexHeader, bool BlobHeader) noexcept {
    if (!FAppendGroup || !FExclusive || ForceFlush || !FIsOpen || FDataTable == nullptr ||
        IsRemote())
      return false;
    FOwedStamps.Data += DataHeader ? 1 : 0;
    FOwedStamps.Index += IndexHeader ? 1 : 0;
    FOwedStamps.Blob += BlobHeader ? 1 : 0;
    return true;
  }
  std::unique_ptr<TBuffer> FCurrentRecord;
  std::unique_ptr<TBuffer> FLastRecord;
  std::unique_ptr<TBuffer> FScratchRecord;
  std::unique_ptr<TBuffer> FHashRecord;
  // The record the current record was last read from (RefreshCurrentRecord).
  TFetchedRecordNote FFetchedRecord;
  // The record ModifyTakenRecord writes and the digest it was given, for
  // the modify it runs.
  std::int32_t FTakenNumber = 0;
  const TMD5Digest* FTakenDigest = nullptr;
  // Lent to one record write at a time.
  TWriteKeyStore FWriteKeys;
  // See GatherKeySourcesForWrites.
  TKeySources FKeySources;
  bool FKeySourcesGathered = false;
  // The same for a modify outside such a statement, kept while the
  // table's definitions stand as they were gathered.
  TStampedKeySources FModifyKeySources;
  pSteppedProgressCallback FSteppedProgressCallback = nullptr;
  std::int32_t FSteppedProgressClientData = 0;
  pLogCallback FLogCallback = nullptr;
  std::int32_t FLogClientData = 0;
  pProgressCallback FProgressCallback = nullptr;
  std::int32_t FProgressClientData = 0;
  pDataLostCallback FDataLostCallback = nullptr;
  std::int32_t FDataLostClientData = 0;
  std::int32_t FSequenceNumber = 0;
  std::unique_ptr<TBuffer> FCurrentPage;
  // Stands in for FCurrentPage while a write keeps the cursor's place.
  std::unique_ptr<TBuffer> FSparePage;
  std::int32_t FCurKeyCounter = 0;
  // A catch-up found the key of the record the cursor stood on gone (the
  // record deleted, or moved to another key) and put the cursor on the key
  // after it: the next step forward takes that key rather than passing it.
  bool FLandedPastKey = false;
  std::uint8_t FCurIndexLevel = 0;
  std::array<std::int32_t, kMaxIndexLevels> FParentPages{};
  std::array<std::int32_t, kMaxIndexLevels> FIndexKeyCounters{};
  // Sums of the branch pages counted descents pass again and again.
  std::unique_ptr<TPageKeyCounts, TPageKeyCountsDelete> FPageKeyCounts;
  // See SelectLoadedIndex; made by the first delete.
  std::unique_ptr<TLoadedIndexes, TLoadedIndexesDelete> FLoadedIndexes;
  // The root entry of the last descent of the seeks that try it again.
  TRootFloor FRootFloor;
  // The same for ReadCachedRun, which counts no keys before its entry.
  TRootFloor FRunRootFloor;
  // The last counted descent to the range's begin (RefreshRange's or
  // SetToFirstRecord's), which SetToFirstRecord takes while it holds.
  TBeginLanding FBeginLanding;
  // The last search from the root landed on a leaf of index IndexPos
  // while the index file's stamp was Stamp: while it still is, no key went
  // in or out anywhere, and the position the cursor holds (that landing's,
  // or one stepped to from it) counts the keys before it as a search from
  // the root would.
  // Searches whose keys lie in other leaves (a join seeking keys far
  // apart) skip the look at the held leaf: after each such miss the next
  // Skip searches descend, twice as many as after the miss before (up to
  // 32), until a look finds its key in the leaf again.
  struct THeldLeafDescent {
    bool Held = false;
    std::uint8_t IndexPos = 0;
    std::int32_t Stamp = 0;
    std::uint8_t Skip = 0;
    std::uint8_t Backoff = 0;
    bool Matches(std::uint8_t Pos, std::int32_t Now) const noexcept {
      return Held && IndexPos == Pos && Stamp == Now;
    }
    void Take(bool Valid, std::uint8_t Pos, std::int32_t Now) noexcept {
      Held = Valid;
      IndexPos = Pos;
      Stamp = Now;
    }
  };
  THeldLeafDescent FHeldLeafDescent;
  std::int32_t FCurRecordNumber = 0;
  std::string FIndexName;
  std::uint8_t FIndexPos = 0;
  std::uint16_t FKeySize = 0;
  std::uint8_t FKeyFieldCount = 0;
  TKeyFields FKeyFields{};
  std::uint8_t FKeyCompressionType = 0;
  bool FKeyDescending = false;
  bool FKeyUnique = false;
  // The active index's keys order as plain bytes (no text field, nothing
  // descending), so that comparing them needs no walk over their fields.
  bool FKeyBytewise = false;
  // Bit P: the last key inserted into index P landed before its last key,
  // so the next is not first tried after the last key (AppendKeyAtEnd).
  std::uint32_t FKeyNotAtEnd = 0;
  bool FKeyCaseInsensitive = false;
  std::array<TFieldDefinition*, kMaxKeyFields> FKeyFieldDefinitions{};
  TDescendingKeyFields FKeyDescendingFields{};
  bool FNoKeyStatistics = false;
  bool FEOF = false;
  bool FBOF = false;
  std::int32_t FBeginSequenceNumber = 0;
  std::int32_t FEndSequenceNumber = 0;
  std::int32_t FFilterRecordCount = 0;
  // The range's ends: read only while FRangeInEffect, which only a write
  // of both (SetRange, SettleKeyRangeFilter) turns on; not cleared before.
  TKeyBuffer FBeginBuffer;
  TKeyBuffer FEndBuffer;
  // Both ends hold zeros since ClearRange filled them: an emptied result
  // clears its range once per statement, and the ends are 8 KiB.
  bool FRangeEndsZero = false;
  bool FRangeInEffect = false;
  bool FFiltersInEffect = false;
  // The one active filter selects a key range of index FKeyRangeIndexPos:
  // that range stands in FBeginBuffer .. FEndBuffer with FRangeInEffect,
  // and navigation walks it without bitmaps (SettleKeyRangeFilter).
  bool FKeyRangeFilter = false;
  std::uint8_t FKeyRangeIndexPos = 0;
  // The filters' bitmaps were not kept while a key range stood for them.
  bool FFilterBitmapsStale = false;
  std::unique_ptr<TRecordsBitmap> FFilterBitmap;
  std::int32_t FFilterKeyIndexPos = 0;
  // Each entry: the key (FKeySize bytes), then its record's number; in a
  // list built with images, then the record as read for it (FRecordSize
  // bytes), which a landing shows while the table is as it was then, and
  // a byte 1 where that image passed every active filter's check; in a
  // list built without images whose checks answered (Marked), only that
  // byte, for the record as it was read.
  std::vector<std::vector<std::uint8_t>> FFilterKeys;
  // What the table was when the list's images were read: its stamp, its
  // data cache's drops and its slots (Kept false: no images); and the
  // active filters, each with its generation, when their plain checks
  // answered for the images (empty: the images were not checked). A list
  // read through the cache keeps no images, but where the checks answered
  // as its records were read (Marked), each entry ends in the byte saying
  // whether its record passed, for as long as the table is as it was.
  struct TFilterKeyImages {
    bool Kept = false;
    bool Marked = false;
    TFilterTableState Table;
    std::vector<std::pair<const TFilter*, std::uint32_t>> Checked;
    // FFilterChanges when Checked was noted.
    std::uint64_t CheckedAt = 0;
  };
  TFilterKeyImages FFilterKeyImages;
  // Moves on with every change of the filter list and of any filter's
  // generation: while it stays, the active filters are those that were
  // active when it was read, each at the generation it had then.
  std::uint64_t FFilterChanges = 0;
  // What the table was when the filters' bitmaps were last combined into
  // FFilterBitmap, and the active filters with their generations, when each
  // of those bitmaps answers for every record as stored (TFilter::
  // BitmapAnswers); Held false otherwise. While both stay as noted, a
  // record's bit is what the filters would answer for it again.
  struct TFilterBitmapNote {
    bool Held = false;
    TFilterTableState Table;
    std::vector<std::pair<const TFilter*, std::uint32_t>> Filters;
  };
  TFilterBitmapNote FFilterBitmapNote;
  std::int32_t FFilterKeyPos = 0;
  // The cursor stands on the listed key FPendingKey of record
  // FPendingRecord, while its leaf, key counter and logical number are
  // still those of an earlier place: SettleFilterKey descends to it when
  // one of them is asked for.
  bool FFilterKeyPending = false;
  std::int32_t FPendingRecord = 0;
  TLazyKeyBuffer FPendingKey;
  // The record a landing on a list entry read to check it: the current
  // record, while FLandingRead, for the navigation call that landed.
  std::vector<std::uint8_t> FLandingRecord;
  bool FLandingRead = false;
  // The current record is that landing's, checked: the next check is spared.
  bool FLandingChecked = false;
  // That landing's image passed the filters' checks with the list, and
  // neither the table nor the filters changed since: no filter asks again.
  bool FLandingPassed = false;
  double FFilterExecutionTime = 0;
  std::unique_ptr<TRecordsBitmap> FRangeBitmap;
  std::vector<TBlobBufferPtr> FBlobBuffers;
  // Slot i holds field position i + 1; only the slots filled so far exist,
  // so that a cursor opened and closed for each statement does not walk
  // every possible field.
  std::vector<std::unique_ptr<TFieldDefinition>> FFieldDefinitions;
  TFieldDefinition* FieldDefinitionSlot(std::size_t Index) const noexcept {
    return Index < FFieldDefinitions.size() ? FFieldDefinitions[Index].get() : nullptr;
  }
  void PutFieldDefinitionSlot(std::size_t Index, std::unique_ptr<TFieldDefinition> Definition);
  std::int32_t FLocaleID = 0;
  pLocaleCharMap FCharMap = nullptr;
  std::uint16_t FFieldCount = 0;
  std::uint16_t FRecordSize = 0;
  bool FHasValidityChecks = false;
  bool FHasDefaultValues = false;
  bool FHasExpressionFields = false;
  bool FHasAutoIncFields = false;
  bool FCalculatingFields = false;
  TLazyKeyBuffer FBookmarkBuffer;
  std::int32_t FRecordCount = 0;
  bool FServerSynched = false;
  std::unique_ptr<TLocaleStringList> FTextStopWords;
  struct TSearchWords {
    std::string FieldName;
    std::string Text;
    TLocaleStringList Words;
  };
  std::unique_ptr<TSearchWords> FSearchWords;
  TCharSet FTextSpaceChars{};
  TCharSet FTextIncludeChars{};
  bool FTextParamsDirty = false;
  bool FTextParamsRead = false;
  std::int32_t FRecordsToRead = 0;
  std::int32_t FReadAheadBlocks = 0;
  std::int32_t FTotalReadAheads = 0;
  std::int32_t FTotalSizeReadAheads = 0;
  std::vector<std::int32_t> FRecordIDList;
  // Repair: the BLOB blocks held by the chains met so far (indexed by block
  // number); a block is never given to two values.
  std::vector<bool> FClaimedBlocks;
  // While set, log lines go here and stepped progress nowhere.
  std::vector<std::string>* FLogCapture = nullptr;
  // Repair: each table file and its copy as found (no copy: the table had
  // no such file).
  struct TRepairCopy {
    std::string Copy;
    std::string File;
  };
  std::vector<TRepairCopy> FRepairCopies;
  std::unique_ptr<TCallbackRecordObject> FCallbackRecordObject;
  std::unique_ptr<TCallbackRecordObject> FCacheCallbackRecordObject;
  // Cached updates: the directory owns its cursor, the session outlives both.
  std::unique_ptr<TDataSession> FCacheDataSession;
  std::unique_ptr<TDataDirectory> FCacheDataDirectory;
  TDataCursor* FCacheDataCursor = nullptr;
  std::int32_t FCacheErrorClientData = 0;
  pCacheErrorCallback FCacheErrorCallback = nullptr;
  bool FNoCursorChangeDetection = false;

 public:
  // The table as its filters see it now (Used -1 without a table).
  TFilterTableState FilterTableState() const noexcept;
  // A filter of the list moved to another generation (TFilter::Generation).
  void NoteFilterChange() noexcept { ++FFilterChanges; }

  // --- cursor 2: pages, records, blocks, free chains, keys, B-trees ---

  // Index pages of the active index position (31: the text parameter
  // pages). A fetch answers False when another process changed the table:
  // the caller starts its step again. Every fetched page goes back through
  // PutIndexPage. (`class TPage` here names rovida::TPage.)
  std::int32_t GetNextFreePageNumber();
  void SetNextFreePageNumber(std::int32_t Value);
  void AllocatePage(class TPage*& Page);
  void AllocateTextParamsPage(TPage*& Page);
  void ReleasePage(TPage* Page);
  std::int32_t GetRootPageNumber();
  void SetRootPageNumber(std::int32_t Value);
  std::int32_t GetTextParamsRootPageNumber();
  void SetTextParamsRootPageNumber(std::int32_t Value);
  bool GetRootPage(TPage*& Page, bool& Retry);
  bool GetTextParamsRootPage(TPage*& Page);
  bool GetIndexPage(std::int32_t PageNum, TPage*& Page);
  // GetIndexPage past the cache's hit: the checks and the read.
  [[gnu::noinline]] bool GetIndexPageMissed(std::int32_t PageNum, TPage*& Page);
  bool GetTextParamsPage(std::int32_t PageNum, TPage*& Page);
  void PutIndexPage(TPage* Page) noexcept;
  std::unique_ptr<TBuffer> CreatePageBuffer();
  void DisposePageBuffer(std::unique_ptr<TBuffer>& Page) noexcept { Page.reset(); }

  // Descent state: level L (from 1) is entry L - 1 of both stacks; a level
  // outside 1 .. 64 has no entry. Read and set a few times a level on every
  // write's way down, so they are inline.
  static std::size_t LevelSlot(std::uint8_t Level) noexcept {
    return static_cast<std::size_t>(std::clamp<int>(Level, 1, kMaxIndexLevels) - 1);
  }
  std::int32_t GetLevelKeyCounter() const noexcept { return FIndexKeyCounters[LevelSlot(FCurIndexLevel)]; }
  void SetLevelKeyCounter(std::int32_t Value) noexcept { FIndexKeyCounters[LevelSlot(FCurIndexLevel)] = Value; }
  void ClearLevelKeyCounters() noexcept { FIndexKeyCounters.fill(0); }
  std::int32_t GetLevelParentPage() const noexcept { return FParentPages[LevelSlot(FCurIndexLevel)]; }
  void SetLevelParentPage(std::int32_t Value) noexcept { FParentPages[LevelSlot(FCurIndexLevel)] = Value; }
  void ClearLevelParentPages() noexcept { FParentPages.fill(0); }
  // Past the 64th level raises 8965.
  void DescendLevel();
  void AscendLevel() noexcept;

  // Records and BLOB blocks through the shared table's caches.
  std::unique_ptr<TBuffer> CreateRecordBuffer();
  void DisposeRecordBuffer(std::unique_ptr<TBuffer>& Record) noexcept { Record.reset(); }
  bool GetRecordForCursor(std::int32_t RecordNum, bool ReadAhead, int Direction, TRecord*& Record,
                          bool SetOriginalNumber);
  // A fetch that found the table changed by another session (the caches
  // dropped) is made again under the table's read lock, where no commit
  // can come between: however busy the table, the second fetch answers.
  // The first fetch is made here, inline: it answers on nearly every call.
  bool GetRecordCaughtUp(std::int32_t RecordNum, bool ReadAhead, int Direction, TRecord*& Record,
                         bool SetOriginalNumber) {
    return GetRecordForCursor(RecordNum, ReadAhead, Direction, Record, SetOriginalNumber) ||
           GetRecordUnderReadLock(RecordNum, ReadAhead, Direction, Record, SetOriginalNumber);
  }
  bool GetRecordUnderReadLock(std::int32_t RecordNum, bool ReadAhead, int Direction, TRecord*& Record,
                              bool SetOriginalNumber);
  // The record the cursor's last read fetched, held as a fetch of Number
  // would hold it, when it still is that cached record (see
  // TFetchedRecordNote); false, with nothing held, otherwise. In line:
  // every row of an UPDATE or DELETE takes it.
  bool TakeFetchedRecord(std::int32_t Number, TRecord*& Record) noexcept {
    const TBuffer* noted = FFetchedRecord.Record();
    if (noted == nullptr ||
        (FFetchedRecord.StillCached() ? noted->Number() != Number : !FetchedRecordCached(Number, noted)))
      return false;
    // Taken as a hit of a fetch takes it, but for its place in the chain
    // and the counts, which the read that noted it moved and raised.
    Record = static_cast<TRecord*>(const_cast<TBuffer*>(noted));
    Record->IncUseCount();
    if (!FCachedUpdates && Record->Status() != kRecordFree) Record->SetOriginalNumber(Number);
    Record->SetSize(FRecordSize);
    return true;
  }
  // Whether the table's cache holds Noted for Number: asked once a buffer
  // left a cache since the read.
  bool FetchedRecordCached(std::int32_t Number, const TBuffer* Noted) const noexcept;
  // Brings the session's view of the table (its header and caches) up to
  // what other sessions committed, as a cache miss would.
  void CatchUpWithTable();
  // In line: every read of a record gives it back here, and so does the
  // write of it.
  void PutRecordForCursor(TRecord* Record) noexcept {
    if (Record && FDataTable) FDataTable->PutRecord(Record);
  }
  // The record the free chain offers next. Overwritten: the caller writes
  // all of its bytes at once, so one added past the file's end comes with
  // its memory as the cache hands it back, not zero-filled.
  void AllocateRecord(TRecord*& Record, bool Overwritten = false);
  void ReleaseRecord(TRecord* Record);
  std::int32_t GetNextFreeBlockNumber();
  void SetNextFreeBlockNumber(std::int32_t Value);
  bool GetBlockForCursor(std::int32_t BlockNum, bool ReadAhead, TBlock*& Block,
                         std::int32_t ReadAheadCount);
  void PutBlockForCursor(TBlock* Block) noexcept;
  void AllocateBlock(TBlock*& Block);
  std::int32_t ReadAheadBlocks() const noexcept { return FReadAheadBlocks; }

  // The sorted filter key list.
  void ClearFilterKeys() noexcept;
  // Index is the entry, or where the key would go.
  bool FindFilterKey(const std::uint8_t* Key, std::int32_t& Index);
  // A new list entry: Key, then RecordNumber, then Extra bytes of 0.
  std::vector<std::uint8_t> FilterKeyEntry(const std::uint8_t* Key, std::int32_t RecordNumber,
                                           std::size_t Extra = 0) const;
  std::int32_t FilterKeyRecord(std::size_t Entry) const noexcept;
  // The record image entry Entry carries, or nullptr when it has none or
  // the table may have changed since it was read.
  const std::uint8_t* FilterKeyImage(std::size_t Entry) noexcept;
  // Whether the image FilterKeyImage just showed passed the active
  // filters' checks made with the list, the filters unchanged since: its
  // mark lies right after it, so nothing of the entry is looked up again.
  bool FilterKeyImagePassed(const std::uint8_t* Image) const noexcept;
  // Whether entry Entry, made without an image, passed the active filters'
  // checks made as the list was read: the table and the filters unchanged
  // since, its record holds the bytes they answered for.
  bool FilterKeyMarkPassed(std::size_t Entry) const noexcept;
  // Every reader of the cursor's leaf, key counter or logical number calls
  // this first: a pending list entry becomes the cursor's place.
  void SettleFilterKey();

  // Full-text index parameters, loaded once and written at close.
  void GetTextIndexParams();
  void ReadTextIndexParams();
  void SetTextIndexParams(const TLocaleStringList* StopWords, const TCharSet& SpaceChars,
                          const TCharSet& IncludeChars);
  const TLocaleStringList& TextStopWords();
  const TCharSet& TextSpaceChars();
  const TCharSet& TextIncludeChars();

  // Keys of the active index.
  void GetKeyValues(const std::uint8_t* RecordBuffer, std::uint8_t* KeyBuffer);
  // -1, 0 or 1 over the first Length bytes.
  int CompareKeys(const void* Key1, const void* Key2, std::uint16_t Length);
  // CompareKeys over the whole key of two keys (neither nullptr): plain-byte
  // keys are ordered in line, as every step and check of a range asks.
  int OrderKeys(const void* Key1, const void* Key2) {
    return FKeyBytewise ? CompareKeyBytes(Key1, Key2, FKeySize) : CompareKeys(Key1, Key2, FKeySize);
  }
  // CompareKeys over the whole key says 0: plain-byte keys are compared in
  // line, without working out their order.
  bool SameKeys(const void* Key1, const void* Key2) {
    if (FKeyBytewise && Key1 != nullptr && Key2 != nullptr) return KeyBytesEqual(Key1, Key2, FKeySize);
    return CompareKeys(Key1, Key2, FKeySize) == 0;
  }
  // The same over the first Length bytes (search bytes): only whether they
  // are the same is asked, so plain-byte keys are compared in line.
  bool SameKeyBytes(const void* Key1, const void* Key2, std::uint16_t Length) {
    if (FKeyBytewise) return KeyBytesEqual(Key1, Key2, std::min<std::int32_t>(Length, FKeySize));
    return CompareKeys(Key1, Key2, Length) == 0;
  }
  bool CompareCurrentRecordToKey(const void* KeyBuffer, std::uint16_t CompareLength);
  void SetCurrentRecord(std::int32_t RecNumber);
  void RefreshCurrentRecord(std::uint8_t Direction);

  // B-tree search.
  bool FindIndexKey(const std::uint8_t* KeyBuffer, bool Nearest, bool KeepEdges);
  bool FindExactKey(const std::uint8_t* KeyBuffer);
  bool FindKeyCounted(const std::uint8_t* KeyBuffer, bool& Retry);
  void SetToSequenceNumber(std::int32_t N);
  void SetToPhysicalRecordNumber(std::int32_t N);
  void RefreshRange();
  // The key of FCurrentPage entry FCurKeyCounter, nullptr without one.
  std::uint8_t* CurrentKey();
  void AddRangeToBitmap(TPage*& Page, TRecordsBitmap& Bitmap, bool& Retry,
                        std::int32_t& KeyCounter, const std::uint8_t* EndKey);
  std::int32_t CountConsecutiveRecords(TPage* Page, std::int32_t MaxCount, std::int32_t Start,
                                       bool Forward);
  // Of MaxCount, the keys from Start on that a search's run still reads
  // (FRunKey); MaxCount without a run, 1 on a key off it (the run then
  // ends). Start: the key the cursor stands on.
  std::int32_t RunReadAheadLimit(TPage* Page, std::int32_t MaxCount, std::int32_t Start);
  // The forward read-ahead of an unfiltered leaf: CountConsecutiveRecords
  // up to RunReadAheadLimit's bound, in one walk.
  std::int32_t CountRunReadAhead(TPage* Page, std::int32_t MaxCount, std::int32_t Start);

  // In-page searches; a page without keys raises 8965.
  bool SearchPage(TPage* Page, const std::uint8_t* Key, std::uint16_t Length,
                  std::int32_t& KeyCounter);
  // Total: the leaf keys under the page, from its parent's entry (negative
  // when not known), so that the shorter side of the entry is summed.
  bool SearchPageCounting(TPage* Page, const std::uint8_t* Key, bool Nearest,
                          std::int32_t& KeyCounter, std::int32_t& Sequence,
                          std::int32_t Total = -1);
  // The root's floor entry for Key is the one the last descent kept
  // (FRootFloor): KeyCounter and the leaf keys before it are set then.
  bool RootFloorHolds(TPage* Root, const std::uint8_t* Key, std::int32_t& KeyCounter, std::int32_t& Sequence) {
    return RootFloorHolds(FRootFloor, Root, Key, KeyCounter, Sequence);
  }
  bool RootFloorHolds(const TRootFloor& Floor, TPage* Root, const std::uint8_t* Key, std::int32_t& KeyCounter,
                      std::int32_t& Sequence);
  bool SearchPageInRange(TPage* Page, const std::uint8_t* Key, bool Nearest,
                         const std::uint8_t* EndKey, std::int32_t& KeyCounter,
                         std::int32_t& Sequence);
  bool SearchPageForPosition(TPage* Page, std::int32_t N, std::int32_t& KeyCounter,
                             std::int32_t& Sequence);
  void FirstPageKey(TPage* Page, std::int32_t& KeyCounter, std::int32_t& Sequence);
  void LastPageKey(TPage* Page, std::int32_t& KeyCounter, std::int32_t& Sequence);
  void CeilingPageKey(TPage* Page, const std::uint8_t* Key, std::int32_t& KeyCounter);
  void FloorPageKey(TPage* Page, const std::uint8_t* Key, std::int32_t& KeyCounter);
  void CeilingPageKeyCounting(TPage* Page, const std::uint8_t* Key, std::int32_t& KeyCounter,
                              std::int32_t& Sequence);
  void FloorPageKeyCounting(TPage* Page, const std::uint8_t* Key, std::int32_t& KeyCounter,
                            std::int32_t& Sequence);

  // One key forward or back from (Page, KeyCounter), Sequence in step.
  bool NextKey(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
               std::int32_t& KeyCounter);
  bool PriorKey(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                std::int32_t& KeyCounter);
  bool NextKeyInRange(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                      std::int32_t& KeyCounter);
  bool PriorKeyInRange(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                       std::int32_t& KeyCounter);
  bool NextKeyFiltered(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                       std::int32_t& KeyCounter);
  bool PriorKeyFiltered(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                        std::int32_t& KeyCounter);
  // As NextKeyFiltered and PriorKeyFiltered, passing the rejected keys a
  // leaf at a time.
  bool NextAcceptedKey(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                       std::int32_t& KeyCounter);
  bool PriorAcceptedKey(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                        std::int32_t& KeyCounter);
  bool NextKeyInRangeFiltered(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                              std::int32_t& KeyCounter);
  bool PriorKeyInRangeFiltered(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                               std::int32_t& KeyCounter);

  // B-tree maintenance of the active index (under the table write lock).
  // With a Path from FindKeyPath on the unchanged index, the insert or
  // removal follows it instead of searching again (a path that does not
  // lead to the key's place raises 8965, the tree as it was); Placed
  // learns where an inserted key landed, or where the key after a removed
  // one stands.
  void InsertIndexKey(const std::uint8_t* Key, std::int32_t RecordNumber,
                      const TKeyPath* Path = nullptr, TKeyPlace* Placed = nullptr);
  // Pages, kept by FindKeyPath for the same Path, spare the removal's way
  // down its look-ups in the cache. Stored, without a Path: as for
  // FindKeyPath, the way down may follow the hint's branch entries.
  void RemoveIndexKey(const std::uint8_t* Key, const TKeyPath* Path = nullptr,
                      TKeyPlace* Placed = nullptr, TKeyPathPages* Pages = nullptr,
                      bool Stored = false);
  void ReplaceIndexKey(const std::uint8_t* OldKey, const std::uint8_t* NewKey,
                       std::int32_t RecordNumber);
  bool IndexKeyExists(const std::uint8_t* Key);
  // IndexKeyExists that also keeps the way to the key for the change that
  // follows (Path stays empty when the tree is empty or a fetch asked for
  // a retry). Pages, when given, keeps the pages of a path that ends on
  // the key, for its removal. Stored: the key is a record's own, expected
  // in the index (a delete's), so the branch entries its hint names are
  // followed unsearched while they still lead where the hint went.
  bool FindKeyPath(const std::uint8_t* Key, TKeyPath& Path, TKeyPathPages* Pages = nullptr,
                   bool Stored = false);
  [[noreturn]] void RaiseKeyViolation() const;
  bool IsUniqueIndex(std::uint8_t IndexPos);
  bool VerifyKeyPath(const std::uint8_t* Key, std::int32_t RecordNumber);
  // FirstKey nullptr: not checked.
  bool VerifyIndexPage(std::int32_t PageNumber, const std::uint8_t* FirstKey,
                       std::int32_t ExpectedCount);

  bool InTransaction() const;
  std::int32_t RecordNumber();
  // Inline in physical order, the walk of a SQL UPDATE or DELETE, which
  // asks for it several times a row.
  std::int32_t PhysicalRecordNumber() {
    if (FIndexPos == kIndexPosPhysical && !IsRemote()) return RecordCount() == 0 ? 0 : FCurRecordNumber;
    return KeyedPhysicalRecordNumber();
  }
  std::int32_t RecordCount() {
    if (IsRemote()) return FRecordCount;
    if (FFiltersInEffect) return FFilterRecordCount;
    if (FBeginSequenceNumber <= 0 || FEndSequenceNumber <= 0) return 0;
    return FEndSequenceNumber - FBeginSequenceNumber + 1;
  }
  std::int32_t TotalRecordCount() const {
    if (IsRemote() && FIsOpen) return RemoteTotalRecordCount();
    return FDataTable ? FDataTable->RecordCount() : 0;
  }
  void SetTotalRecordCount(std::int32_t Value);
  void IncTotalRecordCount();
  void DecTotalRecordCount();

 private:
  // A fetched page handed back to the cache on every exit path.
  class TPageHold;
  // Restores FCurIndexLevel when a step that climbs the tree ends.
  class TLevelHold;
  // Where the keys of a search's sought bytes lie, found through cached
  // pages (FindCachedKeyRun).
  struct TCachedKeyRun;
  // The leaf a nearest search for the prepared Key lands on and the run
  // of keys there (and in the next leaf, where the run reaches the end of
  // the first) whose first Length bytes are Key's, through cached pages
  // alone; false when a page on the way is not cached or the run goes on
  // past the next leaf.
  bool FindCachedKeyRun(const std::uint8_t* Key, std::uint16_t Length, TCachedKeyRun& Run);
  // The run a note kept, its leaves taken again; false, nothing held,
  // when the index is no longer as it was then.
  bool TakeNotedKeyRun(const TKeyRunNote& Note, TCachedKeyRun& Run);
  void NoteKeyRun(const TCachedKeyRun& Run, TKeyRunNote& Note);
  // GetCurrentRecord's work; with TakeReserved, a reserved record is taken
  // as GetCurrentRecordForChange takes it.
  std::uint16_t ReadCurrentForWrite(std::uint8_t* RecordBuffer, bool Lock, bool TakeReserved,
                                    bool& HeldByTransaction);
  // GetNextRecord's step onto the next record, read into FCurrentRecord.
  void StepToNextRecord();

  // The active index's settings, kept for SelectKeptIndex (see kept_index.h).
  TKeptIndex KeepIndex() const noexcept {
    return TKeptIndex{FIndexPos,  FKeySize,     FKeyCompressionType, FKeyDescending,
                      FKeyUnique, FKeyBytewise, FKeyCaseInsensitive, FNoKeyStatistics};
  }
  // Defined here: a delete takes up indexes this way a few times a record.
  void SelectKeptIndex(const TKeptIndex& Kept) noexcept {
    if (Kept.IndexPos == FIndexPos) return;
    FIndexPos = Kept.IndexPos;
    FKeySize = Kept.KeySize;
    FKeyCompressionType = Kept.KeyCompressionType;
    FKeyDescending = Kept.KeyDescending;
    FKeyUnique = Kept.KeyUnique;
    FKeyBytewise = Kept.KeyBytewise;
    FKeyCaseInsensitive = Kept.KeyCaseInsensitive;
    FNoKeyStatistics = Kept.NoKeyStatistics;
    // As SelectIndex leaves them.
    if (FIndexPos == kIndexPosPhysical)
      FFiltersInEffect = true;
    else if (FKeyRangeFilter && FIndexPos == FKeyRangeIndexPos)
      FFiltersInEffect = false;
  }
  // SelectIndex, the definition taken from the copy made the last time
  // the index was loaded this way, while the table's definitions stand as
  // they were then (see loaded_indexes.h).
  void SelectLoadedIndex(std::uint8_t NewIndexPos);

  TPage* CurrentPageObject() const noexcept;
  // The cursor's copy of the leaf it stands on becomes that of Page: a
  // step along the same unchanged leaf keeps the copy it has.
  void CopyCurrentPage(const TPage& Page);
  // One step (Count 1 or -1) to a neighbour in the leaf the cursor's copy
  // stands on (to the nearest one the filters' bitmap holds, where no key
  // list stands for it), when the cache still holds that leaf as copied,
  // no pending list entry is in effect and the neighbour is inside the
  // range if one is; false, with nothing changed, otherwise.
  bool StepWithinHeldLeaf(std::int32_t Count);
  // StepToNextRecord for a walk in index order without filters or a list
  // entry onto the next key of the leaf held unchanged (inside the range,
  // if one is in effect): the step, the read and the check in line; false,
  // nothing done, for any other.
  bool StepToNextKeyOfHeldLeaf();
  // The cached leaf the cursor's copy was taken from, when the cache still
  // holds it for its number and it is unchanged since the copy; nullptr
  // otherwise.
  const TPage* HeldLeafSource();
  // Keeps where a counted descent to the range's begin landed.
  void NoteBeginLanding(const TBeginLanding::TPages& Pages, std::int32_t KeyCounter, std::int32_t Sequence);
  // The kept landing's leaf (fetched: the caller puts it back), entry and
  // keys counted up to it, when a descent to the range's begin would land
  // there; false, nothing fetched, otherwise.
  bool TakeBeginLanding(TPage*& Leaf, std::int32_t& KeyCounter, std::int32_t& Sequence);
  // The entry of the cursor's leaf copy nearest past the current one
  // towards Count (1 or -1) whose record the filters' bitmap holds; 0 when
  // no entry of the leaf does.
  std::int32_t AcceptedInHeldLeaf(std::int32_t Count);
  // A nearest search (the first key not below Key) answered in the leaf
  // the cursor's copy stands on, when the cache still holds that leaf as
  // copied, the index is as it was at the last search from the root
  // (FHeldLeafDescent), no filter, range or pending list entry is in
  // effect and Key lies above the leaf's first key and not above its last:
  // the cursor then stands where a search from the root would leave it,
  // and Found says whether that key is Key. False, with nothing changed,
  // otherwise.
  bool FindInHeldLeaf(const std::uint8_t* Key, bool& Found);
  [[noreturn]] void RaiseIndexCorrupt() const;
  [[noreturn]] void RaiseTableFull() const;
  void FindInsertPosition(TPage* Page, const std::uint8_t* Key, std::int32_t& KeyCounter);
  // Which region hint a key of a non-unique index takes.
  std::uint32_t KeyRegionOf(const std::uint8_t* Key) const;
  // What the searches of one descent share: the index's hints and the
  // key's region, found once for the key instead of at every level.
  struct TNearSearch {
    TKeyPathHint* Hint = nullptr;
    TKeyPathHint* Region = nullptr;  // nullptr while the index has none
    std::uint32_t RegionNumber = 0;
    bool Regions = false;  // a non-unique index: its keys fall in regions
  };
  TNearSearch StartNearSearch(const std::uint8_t* Key) {
    TNearSearch search;
    search.Hint = FWriteKeys.Hint(FIndexPos);
    // Keys of a non-unique index differ past their values only by the
    // RecordID suffix: their runs are the regions.
    search.Regions = !FKeyUnique && FKeySize > kRecordIDSuffixSize;
    if (search.Regions) {
      search.RegionNumber = KeyRegionOf(Key);
      search.Region = FWriteKeys.RegionHint(FIndexPos, search.RegionNumber);
    }
    return search;
  }
  // The same answer, trying first where the last write's search stood on
  // this page at Level (0: the root), then where the last search of the
  // key's region stood, and remembering where this one stands.
  void FindInsertPositionNear(TPage* Page, const std::uint8_t* Key, std::size_t Level, TNearSearch& Search,
                              std::int32_t& KeyCounter);
  // One way down for FindKeyPath; Follow lets the branch levels take the
  // entries their hints name (see hinted_branch_entry.h), Followed learns
  // whether one did.
  bool DescendKeyPath(const std::uint8_t* Key, TKeyPath& Path, TKeyPathPages* Pages, bool Follow,
                      bool& Followed);
  // A Path from FindKeyPath (Levels set) replaces the searches on the way
  // down; Placed, when given, learns where the key landed.
  void InsertKeyIntoTree(const std::uint8_t* Key, std::int32_t RecordNumber,
                         const TKeyPath* Path = nullptr, TKeyPlace* Placed = nullptr);
  // The rightmost path of an index that a group of appends adds its keys
  // along (AppendRecordGroup), held from one key to the next: its pages
  // stay taken, each noted with the change count the last append left it
  // at. A page changed since by anything else, and the path is taken anew.
  struct TAppendPath {
    std::array<TPage*, kMaxIndexLevels> Pages;
    std::array<std::uint32_t, kMaxIndexLevels> Changes;
    std::size_t Levels = 0;
    std::int32_t Root = 0;
    std::uint8_t IndexPos = 0;
  };
  // Key added as the last key of the index, along its rightmost path, when
  // it lies above the last key of every page on the way and the leaf has
  // room for it: one comparison a level instead of a search. False, with
  // nothing changed, otherwise (the general insert then takes the key).
  // Held, when given, lends the path's pages while it stands, and keeps
  // them after a successful append (it is given back otherwise).
  bool AppendKeyAtEnd(const std::uint8_t* Key, std::int32_t RecordNumber, TAppendPath* Held = nullptr);
  void ReleaseAppendPath(TAppendPath& Path) noexcept;
  // Takes back the lower-key counts a descent changed by Delta on the way
  // to the current level. Bit L - 1 of CleanLevels: the page of level L
  // was clean before the descent, and is so again.
  void TakeBackLevelCounts(std::int32_t Delta, std::uint64_t CleanLevels = 0);
  void InsertIntoPage(TPage* Page, const std::uint8_t* Key, std::int32_t LowerCount,
                      std::int32_t Number);
  void SplitPage(TPage* Old, TPage* New);
  // Writes the page's first key into the entries above it that it heads.
  // Parent, when given, is the page's parent, held by the caller: the
  // first step up takes it instead of asking the cache for it.
  void PropagateFirstKey(TPage* Page, TPage* Parent = nullptr);
  // Placed, when given, learns where the key after the removed one stands.
  void RemoveKeyFromTree(const std::uint8_t* Key, const TKeyPath* Path = nullptr,
                         TKeyPlace* Placed = nullptr, TKeyPathPages* Pages = nullptr,
                         bool Stored = false);
  void DeleteFromPage(TPage* Page, TPage* Parent = nullptr);
  void RedistributeWithLeft(TPage* Page, TPage* Left);
  void RedistributeWithRight(TPage* Page, TPage* Right);
  void MergeIntoLeft(TPage* Page, TPage* Left);
  void MergeIntoRight(TPage* Page, TPage* Right);
  // A descent to the leaf that would hold Key (Length bytes compared);
  // False on a retry or an empty index (Page nullptr).
  bool DescendToLeaf(const std::uint8_t* Key, std::uint16_t Length, TPage*& Page,
                     std::int32_t& KeyCounter, bool& Retry);
  void TakePosition(TPage* Page, std::int32_t KeyCounter, std::int32_t Sequence, bool AtEOF);
  // The filter bitmap holds the record of the entry.
  bool KeyRecordAccepted(TPage* Page, std::int32_t KeyCounter) const;
  void WriteTextParams(TPage*& Page);

 public:

 public:
  // --- cursor 3: navigation, record buffers, writes, BLOB handles ---

  // Navigation. The ends of the view are results (8705, 8706, 8709).
  void ResetPosition();
  void SetToFirstRecord();
  void SetToLastRecord();
  void MoveBy(std::int32_t Count);
  // False with Retry clear: no neighbour; with Retry set: fetch again.
  bool GetNextLeafPage(TPage*& Page, std::int32_t& KeyCounter, bool& Retry);
  bool GetPriorLeafPage(TPage*& Page, std::int32_t& KeyCounter, bool& Retry);
  void RepositionPhysical();
  void RepositionByKey();
  // Count less the step forward FLandedPastKey stands for, the flag
  // cleared: true when no step is left to take.
  bool TakeLandedStep(std::int32_t& Count) noexcept;
  // Whether Page, the cursor's leaf as the cache holds it now (read again
  // since the copy: MoveBy tells an unchanged copy in line first), still
  // has the cursor's key in the cursor's slot (true too when the cursor
  // has no key to compare).
  bool SlotHoldsCurrentKey(TPage& Page);
  // The cursor's place in its index (the leaf it stands on), set aside
  // while a write searches the other indexes. The descent stacks are not
  // in it: only key insertions and removals read them, each after setting
  // every level on its own way down, so the 512 bytes a level stack pair
  // takes were copied four times a row for nothing.
  struct TTreePlace {
    std::unique_ptr<TBuffer> Page;
    std::int32_t KeyCounter = 0;
    std::uint8_t IndexLevel = 0;
    std::int32_t RecordNumber = 0;
    std::int32_t SequenceNumber = 0;
    bool AtBOF = false;
    bool AtEOF = false;
    bool LandedPastKey = false;
  };
  TTreePlace SaveTreePlace();
  void RestoreTreePlace(TTreePlace& Place) noexcept;
  void RefreshRangeAndFilterUpdate(std::int32_t RecordNumber, const std::uint8_t* NewBuffer,
                                   const std::uint8_t* OldBuffer);
  void RefreshRangeAndFilterDelete(std::int32_t RecordNumber, const std::uint8_t* Buffer);
  void ForgetDeletedFilterRecord(std::int32_t RecordNumber) noexcept;
  // Direction 0 or 1 forward, 2 backward.
  void VerifyCurrentRecord(std::uint8_t Direction);
  void CheckError(std::uint16_t ErrorCode, const std::string& Message) {
    if (ErrorCode != 0) RaiseCheckedError(ErrorCode, Message);
  }
  [[noreturn]] void RaiseCheckedError(std::uint16_t ErrorCode, const std::string& Message);
  void SetToEnd();
  bool SetToRecordNumber(std::int32_t Value);
  std::int32_t ReadAheadRecords(std::int32_t MaxCount, int Direction);
  std::int32_t UpcomingRecords(std::int32_t* Numbers, std::int32_t Max, int Direction);
  // A join's read ahead (data_cursor_records_along.cpp); none moves the
  // cursor. The value (its flag byte and Size bytes at Offset) of each
  // record the next entries of the cursor's filter key list name, of those
  // the entry keeps a copy of or cached now, at most Max into Values, one
  // after another; how many.
  std::int32_t UpcomingListedValues(std::uint16_t Offset, std::uint16_t Size, std::uint8_t* Values,
                                    std::int32_t Max);
  // The records of the keys whose first SearchFieldCount fields are those
  // of the record in Buffer, in the leaf the search lands on and the next
  // one where they reach its end (without one, the record of the key it
  // lands on), found through cached index pages only (none when a page is
  // not cached), at most Max into Numbers; how many. Note, when given,
  // keeps where a whole run was found.
  std::int32_t CachedKeyRecords(const std::uint8_t* Buffer, std::int32_t SearchFieldCount,
                                std::int32_t* Numbers, std::int32_t Max, TKeyRunNote* Note = nullptr);
  // The uncached records among Numbers read in one batch under one check
  // (TBufferedFile::ReadBlocksAlong); how many were read.
  std::int32_t ReadRecordsAlong(std::span<const std::int32_t> Numbers);
  const TRecordsBitmap* ReadAheadSelection() const noexcept { return FReadAheadSelection; }
  // A record-by-record scan reading slot RecordNumber, which goes on over
  // the set bits of Visits (nullptr: every slot); 0 ends it and navigation
  // decides the read-ahead again.
  void SetScanPosition(std::int32_t RecordNumber, const TRecordsBitmap* Visits) noexcept {
    FScanRecord = RecordNumber;
    FScanVisits = Visits;
  }
  // Ends a scan's position however the scan leaves its scope.
  struct TScanEnd {
    TDataCursor& Cursor;
    ~TScanEnd() { Cursor.SetScanPosition(0, nullptr); }
  };
  std::int32_t LimitReadAhead(std::int32_t Requested) const noexcept;
  std::int32_t CountPhysicalReadAhead(std::int32_t Count, int Direction);
  std::uint16_t BookmarkSize() const noexcept;

  // Record buffers.
  void ClearRecord(std::uint8_t* RecordBuffer) const;
  void InitRecord(std::uint8_t* RecordBuffer);
  void CheckRecordValidity(const std::uint8_t* RecordBuffer);
  // True when Value passes the limit.
  bool CheckFieldLimit(const std::string& Limit, bool IsMinimum, const TFieldDefinition& Definition,
                       const std::uint8_t* Value, bool IsBlank);
  void SetAutoIncFields(std::uint8_t* RecordBuffer, bool Increment);
  void SetRecordID(std::uint8_t* RecordBuffer, bool Increment);
  void CalcRecordHash(const std::uint8_t* RecordBuffer, TMD5Digest& Digest);
  std::uint16_t GetCurrentRecord(std::uint8_t* RecordBuffer, bool Lock);
  // As GetCurrentRecord with a lock, for a change that unlocks the record
  // right after it: a reserved record is then taken as TakeReservedRecord
  // takes it, HeldByTransaction set, and the change must not unlock it.
  std::uint16_t GetCurrentRecordForChange(std::uint8_t* RecordBuffer, bool& HeldByTransaction);
  std::uint16_t CloneCurrentRecord(std::uint8_t* RecordBuffer);
  std::uint16_t GetNextRecord(std::uint8_t* RecordBuffer);
  // GetNextRecord, then, for a stored record the transaction reserved and
  // a session locking pessimistically, GetCurrentRecordForChange's take
  // (Taken set: the transaction holds it, the change must not unlock it),
  // under one look for other sessions' changes and with one copy: each row
  // of an UPDATE walking its reserved records steps so. Any other record
  // is left untaken, for GetCurrentRecordForChange.
  std::uint16_t GetNextReservedRecord(std::uint8_t* RecordBuffer, bool& Taken);
  std::uint16_t GetPriorRecord(std::uint8_t* RecordBuffer);

  // Writes; RecordBuffer is RecordSize bytes.
  void AppendRecord(std::uint8_t* RecordBuffer, bool RefreshFilters = true,
                    bool ComputeHash = true, bool SkipKeyChecks = false,
                    bool KeepAutoInc = false, bool KeepOriginalNumber = false);
  // Count records Stride bytes apart, appended in turn as AppendRecord
  // appends each without a refresh (ComputeHash one flag a record): a
  // query's result, with no triggers, sets up and ends the write once for
  // the group. A refused record raises with the ones before it in.
  void AppendRecordGroup(std::uint8_t* Records, std::size_t Stride, std::size_t Count,
                         const bool* ComputeHash, bool SkipKeyChecks);
  void ModifyRecord(std::uint8_t* RecordBuffer, bool Unlock = true, bool RefreshFilters = true,
                    bool SkipKeyChecks = false);
  // True when a record's hash is the digest of its bytes past the header
  // and a write runs no trigger nor error hook: a local table without
  // BLOBs, cached updates or hooks, whose writes ModifyTakenRecord makes.
  bool TakesGivenDigests() const noexcept;
  // ModifyRecord, without a refresh or an unlock, of record Number, which
  // the walk took for the transaction (GetNextReservedRecord) and may have
  // stepped past since: the cursor stays where it stands, its current
  // record changed only when it is Number. Digest is that of RecordBuffer's
  // bytes past the header, taken by the caller (several side by side).
  // Fetched is the note FetchedRecord gave on the step onto the record: the
  // buffer it names is taken when the cache still holds it for Number.
  // InPlace is TakenWritesInPlace as the caller asked it before a group of
  // these writes. RecordBuffer's header may be left as the write stored it.
  void ModifyTakenRecord(std::int32_t Number, std::uint8_t* RecordBuffer, const TMD5Digest& Digest,
                         const TFetchedRecordNote& Fetched, bool InPlace);
  // Whether ModifyTakenRecord may write in place (see ModifyTakenInPlace):
  // what holds for every write of a group of them, none of which changes
  // it, and is asked once before the group (about fifty instructions a
  // row of an UPDATE otherwise).
  bool TakenWritesInPlace() const;
  // The cached record the cursor's own read last fetched (see
  // TFetchedRecordNote).
  const TFetchedRecordNote& FetchedRecord() const noexcept { return FFetchedRecord; }
  void DeleteRecord(std::uint8_t* RecordBuffer, bool RefreshFilters = true);
  void CancelRecord();
  void GetField(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer, void* FieldBuffer,
                bool& IsBlank);
  void GetPhysicalField(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                        void* FieldBuffer, bool& IsBlank);
  // FieldBuffer nullptr writes NULL.
  void PutField(std::uint16_t FieldNum, std::uint8_t* RecordBuffer, const void* FieldBuffer,
                bool Force = false, bool IsNull = false);
  void PutPhysicalField(std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                        const void* FieldBuffer, bool IsNull = false);
  // Inline for a local cursor: every write asks for them, some several
  // times; a remote cursor's answers come from its description.
  std::uint16_t PhysicalRecordSize() const {
    if (IsRemote() && FIsOpen) return RemotePhysicalRecordSize();
    return static_cast<std::uint16_t>(FDataTable->RecordSize());
  }
  std::uint16_t PhysicalFieldCount() const {
    if (IsRemote() && FIsOpen) return RemotePhysicalFieldCount();
    return static_cast<std::uint16_t>(FDataTable->FieldCount());
  }
  std::uint16_t BlobFieldCount() const {
    if (IsRemote() && FIsOpen) return RemoteBlobFieldCount();
    return static_cast<std::uint16_t>(FDataTable->BlobFieldCount());
  }

  // BLOB handles.
  void OpenBlob(std::uint16_t FieldNum, std::uint8_t* RecordBuffer, std::uint8_t OpenMode,
                bool UsePhysicalFields, bool EngineAllocated, std::int32_t& BlobSize,
                bool NoRemoteCall = false);
  void FreeBlob(std::uint16_t FieldNum, std::uint8_t* RecordBuffer, bool UsePhysicalFields,
                bool EngineAllocated);
  void GetBlob(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer, bool UsePhysicalFields,
               std::int32_t Offset, void* Destination, std::int32_t Length,
               std::int32_t& BytesRead);
  void PutBlob(std::uint16_t FieldNum, std::uint8_t* RecordBuffer, bool UsePhysicalFields,
               std::int32_t Offset, const void* Source, std::int32_t Length);
  void TruncateBlob(std::uint16_t FieldNum, std::uint8_t* RecordBuffer, bool UsePhysicalFields,
                    std::int32_t NewLength);
  std::int32_t GetBlobSize(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                           bool UsePhysicalFields);
  bool ValidBlobHandle(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                       bool UsePhysicalFields);
  bool ValidBlobBufferHandle(const TBlobBuffer* Buffer, std::int32_t& Position) const;
  void DeleteAllBlobs(std::uint8_t* RecordBuffer);
  void CopyBlobBlocks(const std::uint8_t* SourceBuffer, std::uint8_t* DestBuffer,
                      bool UsePhysicalFields);
  void UpdateBlobBlocks(std::uint8_t* RecordBuffer, bool ReuseBlockNumbers, bool UsePhysicalFields);
  void UpdateBlobSignatures(std::uint8_t* RecordBuffer, bool UsePhysicalFields);
  bool WriteDirtyBlobs();
  void CancelAllBlobs(std::uint8_t* RecordBuffer);
  void CreateBlobCopies(std::uint8_t* RecordBuffer, bool UsePhysicalFields);
  void ReleaseRecordBlobs(std::uint8_t* RecordBuffer, bool UsePhysicalFields);
  std::size_t OpenBlobCount() const noexcept { return FBlobBuffers.size(); }

  // Table information: the shared table while open, else the data header.
  std::int32_t PhysicalRecordsUsed() const;
  std::int32_t PhysicalPagesUsed() const;
  std::int32_t PhysicalBlocksUsed() const;
  std::string Description();
  double LastUpdated();
  bool Encrypted();
  std::string Password();

 private:
  // The open buffer a field's handle names, or nullptr.
  TBlobBuffer* FindBlobBuffer(std::int32_t FieldValue, std::int32_t* Position = nullptr) const;
  TBlobBuffer& CheckBlobHandle(const TFieldDefinition& Definition, const std::uint8_t* RecordBuffer);
  const TFieldDefinition& BlobFieldDefinition(std::uint16_t FieldNum, bool UsePhysicalFields);
  void RemoveBlobBuffer(TBlobBuffer& Buffer);
  // False: the first block's signature differs (or it could not be read).
  bool ReadBlobBlocks(TBlobBuffer& Buffer);
  void WriteBlobBlocks(TBlobBuffer& Buffer);
  void ClearBlobBlocks(TBlobBuffer& Buffer);
  std::int32_t CalcBlobBlockCount(std::int32_t Total, std::int32_t Done) const;
  // Whether the range and the filters accept the current record.
  bool CurrentRecordAccepted();
  bool RecordAccepted(std::int32_t RecordNumber, const std::uint8_t* RecordBuffer);
  // Physical order: the bitmap of the active records.
  void RebuildPhysicalBitmap();
  // Navigation over the sorted filter key list, when it is built for the
  // active index: one descent per accepted record instead of a walk over
  // every key. In line: every step of a walk over the list asks.
  bool FilterKeysUsable() const noexcept {
    return FFiltersInEffect && FIndexPos != kIndexPosPhysical && !FRangeInEffect && !FFilterKeys.empty() &&
           FFilterKeyIndexPos == FIndexPos;
  }
  std::int32_t FilterKeyEntryOfCurrent(std::int32_t Count);
  // Entry First (Relative false) or Count entries on (Relative true);
  // false when the list no longer leads into the index.
  bool SetToFilterKey(std::int32_t Count, bool Relative);
  bool StepWithinLeaf(const std::uint8_t* Key);
  // Stands on list entry Entry without a descent, when its record still
  // holds the listed key; else the cursor stays where it was.
  bool LandOnFilterKey(std::int32_t Entry, int Direction);
  // GetNextRecord's step from the list entry the cursor stands on to the
  // next, whose image passed the filters: the record shown and the state
  // left as the step through MoveBy, ReadCurrentRecord and
  // VerifyCurrentRecord leaves them. False, nothing changed, where that
  // step would go another way.
  bool StepToNextPassedImage();
  // Whether the record read for a pending entry is still that entry's
  // (live, with the listed key); when not, the cursor settles.
  void CheckPendingRecord();
  void ReadCurrentRecord(std::uint8_t Direction);
  // After a step that ran out of the range onto the key past its end
  // (Forward) or before its begin: that record is passed unread, as the
  // check would pass it, and the cursor ends on the range's last (first)
  // accepted record. False, with nothing done, for any other place.
  bool PassKeyOutsideRange(bool Forward);
  // Record writes, split by step.
  // After an append or a delete: the cursor stands where the insert left
  // the new key, or on the key after the removed one; false when a search
  // by key must place it.
  bool TakeKeyPlace(const TKeyPlace& Placed);
  void InternalAppendRecord(std::uint8_t* RecordBuffer, bool RefreshFilters, bool ComputeHash,
                            bool SkipKeyChecks, bool KeepAutoInc, bool KeepOriginalNumber);
  // One append's checks and changes, under the table's write lock and
  // between the triggers, with the write's key room.
  // Along: the path a group's keys of the first index go along, held
  // between its appends. Plain: a group's row of a table LeanAppends
  // answers for, whose checks and steps for what it lacks are left out.
  template <bool Plain = false>
  void AppendUnderLock(std::uint8_t* RecordBuffer, bool RefreshFilters, bool ComputeHash,
                       bool SkipKeyChecks, bool KeepAutoInc, bool KeepOriginalNumber,
                       TWriteKeys& Keys, TAppendPath* Along = nullptr);
  // Taken for ModifyTakenRecord's write (FTakenNumber, FTakenDigest): a
  // copy of its own, so that every other modify runs as it did.
  template <bool Taken = false>
  void InternalModifyRecord(std::uint8_t* RecordBuffer, bool Unlock, bool RefreshFilters,
                            bool SkipKeyChecks);
  void InternalDeleteRecord(std::uint8_t* RecordBuffer, bool RefreshFilters);
  // The error hook's answer for a failed write: true to run it again.
  bool WriteFailed(std::uint8_t ErrorType, std::int32_t RecordNumber,
                   const std::uint8_t* RecordBuffer, const std::exception& E);
  void RunTrigger(std::uint8_t TriggerType, std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
                  const std::uint8_t* OldRecordBuffer);
  bool TableWriteLocked();
  void TableWriteUnlock(bool Locked);
  // Whether a group's appends without key checks may go the plain way:
  // no locks, BLOBs, autoincrement fields, validity checks, cached
  // updates, text index or indexes besides the first (a query's result).
  bool LeanAppends(bool SkipKeyChecks);
  void WriteStringValue(const TFieldDefinition& Definition, std::uint8_t* RecordBuffer,
                        const char* Text);
  std::string DefaultText(const TFieldDefinition& Definition);
  void ApplyDefault(const TFieldDefinition& Definition, std::uint8_t* RecordBuffer);
  [[noreturn]] void RaiseFieldError(std::uint16_t Code, const TFieldDefinition& Definition) const;

 public:

 public:
  // --- cursor 4: create, delete, rename, empty, index definitions ---

  // A definition set: FieldCount fields, and 32 index slots (0 the primary
  // index, 1 .. IndexCount the secondary ones, 31 the full-text index).
  // The checks normalise the definitions in place.
  using TFieldDefinitions = std::span<TFieldDefinition>;
  using TIndexDefinitions = std::span<TIndexDefinition, kIndexDefinitionSlots>;

  // Creates FTableName in the cursor's directory; LeaveOpen keeps the
  // cursor open on it. StopWords nullptr keeps the default words; an empty
  // SpaceChars or IncludeChars keeps the default set.
  void CreateTable(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                   std::uint16_t NewUserMinorVersion, bool NewEncrypted,
                   const std::string& NewPassword, const std::string& NewDescription,
                   std::int32_t NewIndexPageSize, std::int32_t NewBlobBlockSize,
                   std::int32_t NewLastAutoIncID, const TLocaleStringList* StopWords,
                   const TCharSet& SpaceChars, const TCharSet& IncludeChars, bool Overwrite,
                   std::uint16_t NewFieldCount, TFieldDefinitions FieldDefinitions,
                   std::uint8_t NewIndexCount, TIndexDefinitions IndexDefinitions,
                   bool LeaveOpen);
  void DeleteTable();
  void RenameTable(const std::string& NewTableName);
  void EmptyTable();
  void EmptyIndex();
  void InternalBackupTable();
  void InternalRestoreTable(TDataDirectory& ActualDataDirectory, const std::string& ActualTableName);
  void InternalBackupIndex(TDataDirectory& TempDataDirectory);
  void InternalRestoreIndex(TDataDirectory& TempDataDirectory, bool RemoveOnly, bool RemoveBackup);

  void ValidateTableDefinitions(std::int32_t NewLocaleID, bool NewEncrypted,
                                const std::string& NewPassword, std::int32_t NewIndexPageSize,
                                std::int32_t NewBlobBlockSize, std::uint16_t NewFieldCount,
                                TFieldDefinitions FieldDefinitions, std::uint8_t NewIndexCount,
                                TIndexDefinitions IndexDefinitions, bool AllowExpressionFields);
  void ValidateFieldDefinitions(bool AssignOffsets, std::uint16_t NewFieldCount,
                                TFieldDefinitions FieldDefinitions, bool AllowExpressionFields);
  void ValidateIndexDefinitions(std::int32_t NewLocaleID, std::int32_t NewIndexPageSize,
                                std::uint16_t NewFieldCount, TFieldDefinitions FieldDefinitions,
                                std::uint8_t NewIndexCount, TIndexDefinitions IndexDefinitions);
  static std::int32_t GetMaxPageSize(std::uint16_t NewFieldCount, TFieldDefinitions FieldDefinitions,
                                     TIndexDefinitions IndexDefinitions, std::uint8_t NewIndexCount);
  static bool FieldDefinitionChanged(const TFieldDefinition& OldDefinition,
                                     const TFieldDefinition& NewDefinition);
  bool IndexDefinitionChanged(const TIndexDefinition& OldIndexDefinition,
                              const TIndexDefinition& NewIndexDefinition,
                              TFieldDefinitions NewFieldDefinitions, std::uint16_t NewFieldCount);

  // Index definitions: add, delete and choose.
  void AddPrimaryIndex(const TIndexDefinition& NewIndexDefinition,
                       const TIndexBuildOptions& Options = {});
  void AddSecondaryIndex(const TIndexDefinition& NewIndexDefinition,
                         const TIndexBuildOptions& Options = {});
  void DeleteIndex(const std::string& DeleteIndexName);
  void DeleteIndexByPos(std::uint8_t CurIndexPos, bool AddPrimaryIfNeeded,
                        bool AdjustIndexDefinitions);
  void DeleteAllIndexes();
  void GetIndexFreeSpaceStats(std::uint8_t IndexPosToCheck, std::int32_t& InternalCount,
                              std::int32_t& InternalSpace, std::int32_t& ExternalCount,
                              std::int32_t& ExternalSpace);
  void GetIndexSpaceStats(std::uint8_t IndexPosToCheck, std::int32_t& InternalCount,
                          std::int32_t& InternalSpace, std::int32_t& ExternalCount,
                          std::int32_t& ExternalSpace, std::int32_t& KeyCount);
  bool IndexExists(const std::string& NewName);
  std::uint8_t IndexCount() const;
  void SetIndexCount(std::uint8_t Value);
  bool AutoPrimaryIndex() const;
  void SetIndexPos(std::uint8_t Value);
  void SetIndexName(const std::string& Value);
  void LoadIndexDefinition();
  void SetIndexDefinition(std::uint8_t CurIndexPos, const TIndexDefinition& Buffer);
  void UpdateIndexDefinition(std::uint8_t CurIndexPos, const TIndexDefinition& Buffer);
  void ReleaseTree(std::int32_t PageNumber);
  void RebuildPrimaryIndexKeys();
  // Ends the range: both key buffers cleared, the whole table in view.
  void ClearRange();
  // Physical order needs the filter bitmap to navigate.
  void UpdateFiltersInEffect();
  // Lets the filters' key range stand as the cursor's range when they
  // allow it, or ends it; true when the filters' bitmaps must be built.
  bool SettleKeyRangeFilter();
  // Takes a dropped record out of the table: its keys of index positions
  // 0 .. Count - 1, its BLOBs and its slot.
  void DeleteRecordAndKeys(std::int32_t RecordNum, std::uint8_t Count);

 private:
  // Both add operations; Primary picks the slot.
  void AddIndex(const TIndexDefinition& NewIndexDefinition, bool Primary,
                const TIndexBuildOptions& Options);
  void BuildIndexKeys(bool Primary, const TIndexBuildOptions& Options, bool& Continue);
  void DropViolatingRecord(std::int32_t RecordNum, bool Primary, const std::string& IndexName);
  // KeySize and KeyFieldCount of a definition to be added; 10026 when the
  // key cannot be kept.
  void SizeNewIndexKey(TIndexDefinition& Definition, bool Primary);
  void WalkIndexTree(std::int32_t PageNumber, bool FreeSpace, std::int32_t& InternalCount,
                     std::int32_t& InternalSpace, std::int32_t& ExternalCount,
                     std::int32_t& ExternalSpace, std::int32_t& KeyCount);
  void PrepareTextIndexParams(const TLocaleStringList* StopWords, const TCharSet& SpaceChars,
                              const TCharSet& IncludeChars);
  [[noreturn]] void RaiseIndexError(std::uint16_t Code, const std::string& IndexName) const;
  // 9985 for a position that names no index.
  void CheckIndexPosition(std::uint8_t Value) const;

 public:
  // --- full-text index ---

  // The words of the key fields of index position 31, kept in that index
  // as (field number, upper-case word, RecordID) keys with the record's
  // number. Stop words are never indexed.

  // TEXTSEARCH of one value: true when every search word is a word of the
  // value (a word ending in '*' matches any word it begins; stop words are
  // ignored; an empty search is true).
  bool TextSearch(std::uint16_t FieldNum, const std::string& FieldName, const char* SearchText,
                  std::int32_t SearchLength, const char* ValueText, std::int32_t ValueLength);
  // TEXTOCCURS of one value: how often the search words occur in it.
  std::int32_t TextOccurs(std::uint16_t FieldNum, const std::string& FieldName,
                          const char* SearchText, std::int32_t SearchLength,
                          const char* ValueText, std::int32_t ValueLength);

  // The search words of TEXTSEARCH and TEXTOCCURS. A filter asks with the
  // same text, often a long constant, for every record: the words of the
  // last text are kept (until the text-index parameters change).
  const TLocaleStringList& SearchWordList(const std::string& FieldName, const char* SearchText,
                                          std::int32_t SearchLength);
  // The words of Text by the table's text-index parameters; with
  // Occurrences each entry's object is its count, else its position.
  void BuildTextWordList(const std::string& FieldName, const char* Text, std::int32_t Length,
                         TLocaleStringList& WordList, bool Occurrences, bool PartialWords);
  // Whether FieldNum (physical) is a key field of the full-text index.
  bool IsTextIndexField(std::uint16_t FieldNum);
  // The word operations run on the full-text index as the active index.
  void AddTextWords(const TFieldDefinition& Field, std::int32_t RecordNumber,
                    std::int32_t RecordID, const char* Text, std::int32_t Length);
  // Absent words are skipped.
  void RemoveTextWords(const TFieldDefinition& Field, std::int32_t RecordID, const char* Text,
                       std::int32_t Length);
  // True when a key was deleted or inserted; an old word missing from the
  // index raises 8965.
  bool UpdateTextWords(const TFieldDefinition& Field, std::int32_t RecordNumber,
                       std::int32_t OldRecordID, std::int32_t NewRecordID, const char* OldText,
                       std::int32_t OldLength, const char* NewText, std::int32_t NewLength);
  // False at the first word whose key is missing or names another record.
  bool CheckTextWords(const TFieldDefinition& Field, std::int32_t RecordNumber,
                      std::int32_t RecordID, const char* Text, std::int32_t Length);

  // Record level, on physical record images. Memo values come from the
  // record's dirty BLOB buffers (append: the new value, delete: the value
  // as loaded, modify: both); verify and rebuild read them from the file.
  // They leave index position 31 active; the writers restore theirs.
  void AddRecordTextWords(const std::uint8_t* RecordBuffer, std::int32_t RecordNumber);
  bool UpdateRecordTextWords(const std::uint8_t* OldRecordBuffer,
                             const std::uint8_t* NewRecordBuffer, std::int32_t RecordNumber);
  void RemoveRecordTextWords(const std::uint8_t* RecordBuffer);
  bool VerifyRecordTextWords(std::uint8_t* RecordBuffer, std::int32_t RecordNumber);
  void RebuildRecordTextWords(std::uint8_t* RecordBuffer, std::int32_t RecordNumber);

 private:
  // Key Word of Field for RecordID in a key of the active index's size.
  void BuildTextKey(const TFieldDefinition& Field, const std::string& Word,
                    std::int32_t RecordID, std::uint8_t* Key);
  bool IsTextStopWord(const std::string& Word);
  // Strict: an absent old key raises 8965 (else it is skipped, for undo).
  bool ExchangeTextWords(const TFieldDefinition& Field, std::int32_t RecordNumber,
                         std::int32_t OldRecordID, std::int32_t NewRecordID,
                         const char* OldText, std::int32_t OldLength, const char* NewText,
                         std::int32_t NewLength, bool Strict);
  // The dirty BLOB buffer a memo field of the image names, or nullptr.
  TBlobBuffer* DirtyTextBlob(const TFieldDefinition& Field, const std::uint8_t* RecordBuffer) const;
  // Makes position 31 active; false when it has no key fields.
  bool SelectTextIndex();
  // Key field KeyIndex of the active full-text index; 8965 when it is not
  // a string or memo field.
  const TFieldDefinition& TextKeyField(std::int32_t KeyIndex) const;
  // Inserts (Strict: an existing key raises) or removes the words of every
  // key field; memos give their new value or the value as loaded.
  void PutRecordTextWords(const std::uint8_t* RecordBuffer, std::int32_t RecordNumber,
                          bool Insert, bool NewMemoValues, bool Strict);
  // Old words out, new words in; Reverse takes a modify back (leniently).
  bool SwapRecordTextWords(const std::uint8_t* OldRecordBuffer,
                           const std::uint8_t* NewRecordBuffer, std::int32_t RecordNumber,
                           bool Reverse);

 public:
  // Taking the word steps of the writers back after a failed write; they
  // never raise. Undo of an append removes the new words, of a delete adds
  // the removed ones again, of a modify swaps the old words back in.
  void UndoAddRecordTextWords(const std::uint8_t* RecordBuffer) noexcept;
  void UndoRemoveRecordTextWords(const std::uint8_t* RecordBuffer,
                                 std::int32_t RecordNumber) noexcept;
  void UndoRecordTextWords(const std::uint8_t* OldRecordBuffer,
                           const std::uint8_t* NewRecordBuffer, std::int32_t RecordNumber) noexcept;

 public:
  // --- find, locate, ranges ---

  // Search length: SearchFieldCount key fields (0: all) and PartialLength
  // characters of the next one compare; a shorter search, or any search on
  // a non-unique index, lands on the first key with that prefix. Physical
  // order has no key: the finds answer False there.

  // Buffer is a key (KeyProvided) or a record; False without a Buffer.
  // IsSoftSeek stays on the nearest key when none matches. NewRecordBuffer,
  // when given, gets the record the cursor ends on.
  bool Find(bool KeyProvided, const std::uint8_t* Buffer, std::int32_t SearchFieldCount,
            bool IsSoftSeek, std::uint16_t PartialLength, std::uint8_t* NewRecordBuffer);
  // Find (soft) by the first SearchFieldCount fields of the record in
  // Buffer that, within the same read, also takes the records of the keys
  // after the landing one in its leaf, up to the first whose search bytes
  // differ, into Run one after another; the cursor then stands on the last
  // of them. Run stays empty under a range, filters or cached updates.
  bool FindWithRun(const std::uint8_t* Buffer, std::int32_t SearchFieldCount, std::uint8_t* NewRecordBuffer,
                   std::vector<std::uint8_t>& Run);
  // The same, stopping before that first key of other search bytes: Whole
  // tells that the leaf holds it, so that the landing record and Run are
  // all the records of the sought bytes.
  bool FindWithRun(const std::uint8_t* Buffer, std::int32_t SearchFieldCount, std::uint8_t* NewRecordBuffer,
                   std::vector<std::uint8_t>& Run, bool& Whole);
  // What FindWithRun reads when the landing record and Run are all the
  // records of the sought bytes, read without moving the cursor: only
  // where their leaf (or that leaf and the next) and those records are
  // cached, a key of other sought bytes follows them, and nothing (range,
  // filters, cached updates) narrows the read; false otherwise, the cursor
  // as it was and the outputs to be overwritten by the search that
  // follows. Uncached, when given, tells that a record alone was missing;
  // Note, when given, is where CachedKeyRecords found the same key's run.
  bool ReadCachedRun(const std::uint8_t* Buffer, std::int32_t SearchFieldCount, std::uint8_t* NewRecordBuffer,
                     std::vector<std::uint8_t>& Run, bool* Uncached = nullptr, const TKeyRunNote* Note = nullptr);
  // The key of the record in Buffer, without range, filters or read lock.
  bool ExactFind(const std::uint8_t* Buffer, std::uint8_t* NewRecordBuffer);
  // Nearest search; True when the key there does not exceed the record's.
  bool CompareFind(const std::uint8_t* Buffer, std::int32_t SearchFieldCount);
  // The first record whose Fields equal those of RecordBuffer (the last
  // one on LastPartialLength characters when not 0), through an index that
  // starts with Fields; the cursor stays in its own index order.
  bool Locate(std::uint16_t NumberOfFields, const TKeyFields& Fields,
              const std::uint8_t* RecordBuffer, bool IsCaseInsensitive,
              std::uint16_t LastPartialLength, std::uint8_t* NewRecordBuffer);
  // The first index position (0 .. IndexCount) whose key starts with Fields.
  bool IndexAvailableForFields(std::uint8_t NumberOfFields, const TKeyFields& Fields,
                               bool IsCaseInsensitive, bool MatchDescending,
                               std::uint8_t& AvailableIndexPos);
  // True when an index as Second serves a search as First.
  bool CompareIndexDefinitions(const TIndexDefinition& First, const TIndexDefinition& Second,
                               bool PartialFieldsMatch, bool DescendingFieldsMatch);

  // Inclusive key range of the active index; Begin and End are keys
  // (KeysProvided) or records, a missing one leaves that side open. Ends
  // on fewer fields (or of a non-unique index) cover their whole prefix.
  // Physical order has no keys: 10022.
  void SetRange(bool KeysProvided, const std::uint8_t* BeginBuffer, std::int32_t BeginFieldCount,
                const std::uint8_t* EndBuffer, std::int32_t EndFieldCount);
  void ResetRange();

  // From byte Position of a key of the active index on: the lowest (or
  // highest) bytes in index order, field by field.
  void FillKeyLow(std::uint8_t* KeyBuffer, std::int32_t Position);
  void FillKeyHigh(std::uint8_t* KeyBuffer, std::int32_t Position);

 private:
  // Bytes of the first FieldCount key fields, flag bytes included.
  std::int32_t KeyFieldsLength(std::int32_t FieldCount) const;
  // The search length rule on Key: its compare length (0: the full key)
  // after the lowest bytes were filled in behind it.
  std::uint16_t PrepareSearchKey(std::uint8_t* Key, std::int32_t SearchFieldCount,
                                 std::uint16_t PartialLength);
  bool FindWithRun(const std::uint8_t* Buffer, std::int32_t SearchFieldCount, std::uint8_t* NewRecordBuffer,
                   std::vector<std::uint8_t>& Run, bool ReadPast, bool& Whole);
  // The records after the landing key in its leaf for FindWithRun, with
  // (ReadPast) or without the first of other search bytes; true when the
  // leaf's next key has other search bytes.
  bool ReadLeafRun(const std::uint8_t* Key, std::uint16_t CompareLength, std::vector<std::uint8_t>& Run,
                   bool ReadPast);
  // A search on a prepared key, then the record read and checked; made
  // again while a fetch of it caught the table up with another writer.
  bool SearchPreparedKey(const std::uint8_t* Key, std::uint16_t CompareLength, bool Nearest);
  bool LocateByIndex(std::uint8_t LocateIndexPos, const std::uint8_t* RecordBuffer,
                     std::uint8_t* NewRecordBuffer, std::uint16_t PartialLength, bool Nearest,
                     std::int32_t SearchFieldCount);
  bool LocateByFilter(std::uint16_t NumberOfFields, const TKeyFields& Fields,
                      const std::uint8_t* RecordBuffer, bool IsCaseInsensitive,
                      std::uint16_t LastPartialLength, std::uint8_t* NewRecordBuffer);
  // One range end from a key or a record, prefix-filled low or high.
  void BuildRangeKey(bool KeyProvided, const std::uint8_t* Buffer, std::int32_t FieldCount,
                     bool High, TKeyBuffer& Key);
  void FillKey(std::uint8_t* KeyBuffer, std::int32_t Position, bool High);
  void CopyCurrentRecord(std::uint8_t* RecordBuffer) const;
  // Another index active while a locate searches it.
  class TIndexSwitch;

 public:
  // --- filters ---

  // At most this many filters per cursor (the next one raises 9482).
  static constexpr std::size_t kMaxFilters = 64;

  // A new, inactive filter; its handle is the filter itself. FilterExpr
  // empty means none; a tree given as NextToken is owned by the filter when
  // FreeTokens is set. Text needs the installed expression services.
  void AddFilter(std::int32_t ClientData, const std::string& FilterExpr, TExpToken* NextToken,
                 bool FreeTokens, pFilterFunction FilterCallBack, bool UseExisting,
                 bool CalculateCosts, bool CaseInsensitive, bool NoPartialMatch,
                 TFilter*& FilterHandle);
  // nullptr: every filter. A handle not in the list raises 10050.
  void DropFilter(TFilter* FilterHandle, bool NoRemoteCall = false);
  void ActivateFilter(TFilter* FilterHandle);
  void DeactivateFilter(TFilter* FilterHandle);
  // Reposition false leaves the position to the caller, who sets a new one
  // next (the SQL executors go to the first record at once).
  void ResetFilter(TFilter* FilterHandle, std::uint8_t* RecordBuffer, void* ClientData,
                   pEvaluateFieldCallback FieldCallback, std::int32_t LocaleID, bool Reposition = true);
  const std::vector<TFilterPtr>& Filters() const noexcept { return FFilters; }
  TOptimizeLevel FilterOptimizeLevel() const noexcept;
  std::int32_t FilterRecordCount() const noexcept;
  bool HasActiveCallbackFilter() const noexcept;
  // The sorted keys navigation steps through when few records pass (empty
  // when the list is not in use).
  const std::vector<std::vector<std::uint8_t>>& FilterKeys() const noexcept { return FFilterKeys; }
  // The count of changes of the filter list and of its filters' generations.
  std::uint64_t FilterChanges() const noexcept { return FFilterChanges; }
  std::int32_t FilterKeyIndexPos() const noexcept { return FFilterKeyIndexPos; }

  // Bitmaps of the active filters (see the filter files).
  void UpdateFilter(TFilter& Filter);
  void UpdateAllFilters();
  void CombineFilterBitmaps();
  // After one record's answers changed: only its bit of the combined bitmap
  // when nothing else can differ (PreviousBits: the combined bitmap's size
  // before the change), else the whole combination.
  void CombineFilterRecord(std::int32_t RecordNumber, std::int32_t PreviousBits);
  void BuildFilterKeys();
  void BuildRangeBitmap();
  bool RecordPassesRangeAndFilters(std::int32_t RecordNumber, std::uint8_t* RecordBuffer);
  void UpdateRangeAndFilterRecord(std::int32_t RecordNumber, std::uint8_t* RecordBuffer);
  void UpdateFilterKey(std::int32_t RecordNumber, const std::uint8_t* NewRecordBuffer,
                       const std::uint8_t* OldRecordBuffer);
  void DeleteRangeAndFilterRecord(std::int32_t RecordNumber);
  void DeleteFilterKey(const std::uint8_t* RecordBuffer);

  // Record-by-record evaluation of a tree or a callback into Bitmap; with
  // UpperOperator eoAND only the records whose bits are set are visited.
  void EvaluateRecordsIntoBitmap(TRecordsBitmap& Bitmap, TExpToken* Tree,
                                 pFilterFunction Callback, std::int32_t ClientData,
                                 TExpOperator UpperOperator);
  void ClearDeletedRecordBits(TRecordsBitmap& Bitmap);
  // Check, when given, is the tree's check kept from the records before
  // (prepared on its first use); without it the check is prepared anew.
  bool EvaluateFilterRecord(std::uint8_t* RecordBuffer, std::int32_t RecordNumber,
                            pFilterFunction Callback, std::int32_t ClientData, TExpToken* Tree,
                            TRecordsBitmap& Bitmap, TFilterRecordCheck* Check = nullptr);
  // The field callback of filter evaluation; ClientData is the cursor.
  static bool GetFilterFieldValue(void* ClientData, std::uint8_t* RecordData,
                                  TExpToken* FieldToken);

  // What the evaluator asks of the table behind a field node.
  std::string ExpTableName() const override;
  bool TextSearch(std::uint16_t FieldNum, const std::string& FieldName, std::string_view Value,
                  std::string_view SearchWords) override;
  std::int32_t TextOccurs(std::uint16_t FieldNum, const std::string& FieldName,
                          std::string_view Value, std::string_view SearchWords) override;

 private:
  // Filters without UseExisting before those with it.
  void InsertFilter(TFilterPtr Filter);
  // The list entry of a handle; 10050 when it is not there.
  std::size_t FilterIndexOf(const TFilter* FilterHandle) const;
  bool HasActiveFilter() const noexcept;
  // Steps 2 to 4 of building one active filter, the range bitmap being
  // current.
  void BuildActiveFilter(TFilter& Filter);
  // Filters that started from the bitmaps of those before them are built
  // again from entry First on, so that a filter switched off or dropped no
  // longer restricts them.
  void RebuildFollowingFilters(std::size_t First);
  // After a change of the list or of a filter's activity: bitmaps combined,
  // key list and position brought up to date, under one table read.
  // Build: 0 nothing, 1 the one filter, 2 every active filter.
  void ApplyFilterChange(TFilter* Filter, int Build, std::size_t RebuildFrom);
  // Whether the record's key lies inside the range.
  bool RecordKeyInRange(const std::uint8_t* RecordBuffer);
  // Slot RecordNumber read into Buffer (FRecordSize bytes); False when the
  // slot could not be read. A scan over the set bits of Visits (nullptr:
  // every slot) reads the run of slots it visits next in one go.
  bool ReadFilterRecord(std::int32_t RecordNumber, std::vector<std::uint8_t>& Buffer,
                        const TRecordsBitmap* Visits = nullptr);
  // The list's entries with their records' images, read past the cache
  // where no other process can change the table; False (the list left
  // empty) where it cannot be built so.
  bool BuildFilterKeyImages();
  // Whether the images of every candidate of the list fit the room a list
  // may take for them.
  bool FilterKeyImagesFit() const noexcept;
  // The checks of every active filter, each a plain comparison; empty
  // where one is not (or a range is in effect).
  std::vector<TFilterRecordCheck*> PlainFilterChecks();
  // Notes the table as it is and the active filters as the ones whose
  // Checks answered for the list, and leaves the checks' nodes as the
  // last answer would.
  void NoteFilterKeyChecks(const std::vector<TFilterRecordCheck*>& Checks);
  // Whether the active filters are those noted, none changed since.
  bool FilterKeyChecksCurrent() const noexcept;
  // Whether the table is as noted with the list: its stamp, its data
  // cache's drops and its slots.
  bool FilterKeyTableAsNoted() const noexcept;
  // Notes the bitmaps just combined (FFilterBitmapNote), or that they may
  // not answer for the records.
  void NoteFilterBitmap();
  void ForgetFilterBitmapNote() noexcept { FFilterBitmapNote.Held = false; }
  // Whether FFilterBitmap's bits answer for the records as the active
  // filters would, the table and the filters being as noted.
  bool FilterBitmapAnswers() const noexcept;
  // Slots First .. First + Count - 1 read in one go past the cache into
  // Run; False when the table changed under the cache (read again).
  bool ReadFilterRun(std::int32_t First, std::int32_t Count, std::vector<std::uint8_t>& Run);
  // The last slot of the run a scan reads from First on (First when
  // single reads serve it better), the candidates being the set bits of
  // Visits or every slot.
  std::int32_t FilterRunEnd(std::int32_t First, std::int32_t Last, const TRecordsBitmap* Visits) const;
  std::vector<TFilterPtr> FFilters;
  std::int32_t FScanRecord = 0;
  const TRecordsBitmap* FScanVisits = nullptr;
  // The records the last read-ahead count will visit (nullptr: all).
  const TRecordsBitmap* FReadAheadSelection = nullptr;
  // The sought bytes of FindWithRun (FRunKeyLength of them, none: no
  // run), so that a read-ahead along the leaf stops with them (and the key
  // past them when the run reads it too) instead of filling the cache with
  // the records of other keys. A run that ends with its leaf keeps them
  // for the steps after it, which read on into the next leaf; the first
  // read-ahead that finds the cursor off them lets them go.
  TKeyBuffer FRunKey;
  std::uint16_t FRunKeyLength = 0;
  bool FRunReadsPast = false;
  // The searches FindWithRun made, and the last run a search's miss read
  // ahead: its search, its last record and its length. A search whose
  // miss lands just past that run walks the file in order (a join over
  // keys in the file's order): it reads on past its own run, twice as far
  // as the last one read.
  std::uint32_t FRunSearches = 0;
  std::uint32_t FRunAheadSearch = 0;
  std::int32_t FRunAheadLast = 0;
  std::int32_t FRunAheadCount = 0;
  // The last record of a read-ahead over the visited records from First
  // on, in ascending order of the record numbers Next yields (0 when none
  // is left): it stops where the next one lies too far on.
  template <class TNext>
  std::int32_t LastVisitedInReach(std::int32_t First, std::int32_t MaxCount, TNext Next) const;
  // Set while a read lock refreshes the callback filters.
  bool FRefreshingCallbackFilters = false;

 public:
  // --- filter optimiser ---

  // The keys of one condition on the active index, from Begin to End in
  // index order. An exclusive end leaves out every key that compares equal
  // to it: that is how "greater than" and "less than" skip all the values
  // that collate equal to the constant, and never step past a type's
  // largest or smallest value. Under a locale the texts beginning with a
  // prefix are not one run of keys (case and accents weigh less than the
  // letters after the prefix), so such a range also names the Prefix its
  // keys must begin with (with ExcludePrefix: must not).
  struct TKeyRange {
    TKeyBuffer Begin{};
    TKeyBuffer End{};
    bool BeginExclusive = false;
    bool EndExclusive = false;
    std::string Prefix;
    bool ExcludePrefix = false;
  };
  using TKeyRanges = std::vector<TKeyRange>;

  static TOptimizeLevel EvaluateAndOptimizeLevels(TOptimizeLevel LeftLevel,
                                                  TOptimizeLevel RightLevel) noexcept;
  static TOptimizeLevel EvaluateOrOptimizeLevels(TOptimizeLevel LeftLevel,
                                                 TOptimizeLevel RightLevel) noexcept;
  // Levels (and with CalculateCosts counts and costs) of the node and the
  // nodes under it; the active index is the same afterwards.
  TOptimizeLevel GetExpressionOptimizeLevel(TExpToken* NextToken, bool CalculateCosts);
  // The cheapest condition of each AND chain moves to its front.
  bool RewriteExpression(TExpToken* NextToken, bool UseCosts);
  TExpToken* GetSmallestCost(TExpToken* UpperToken, TExpToken* NextToken, bool UseCosts);
  TExpToken* CompareCosts(TExpToken* LeftToken, TExpToken* RightToken, bool UseCosts);
  // Switches to the best index whose first key field is FieldNum.
  bool ChangeToIndexForFields(std::uint16_t FieldNum, bool IsCaseInsensitive, bool AnyIndex);
  // The index ChangeToIndexForFields would choose, -1 without one.
  std::int32_t IndexForFields(std::uint16_t FieldNum, bool IsCaseInsensitive, bool AnyIndex) const;
  // Records a comparison of the active index's first key field selects;
  // 0 on an index without key counts or for a constant no key can hold.
  std::int32_t GetOptimizationCount(TExpOperator Operator, const TExpToken& FieldToken,
                                    const TExpToken* ConstantToken, std::int32_t PartialLength);
  // The same for the words of a TEXTSEARCH; the text index is active.
  std::int32_t GetTextSearchOptimizationCount(std::uint16_t FieldNum, const std::string& FieldName,
                                              const char* WordBuffer, std::int32_t WordBufferSize);
  // Keys of the active index inside a range, from the key counts of the
  // pages (0 on an index without them). The key forms are inclusive. A
  // prefix range counts every key between its bounds (an estimate), one
  // that excludes its prefix none.
  std::int32_t CountKeysInRange(const std::uint8_t* BeginKey, const std::uint8_t* EndKey);
  std::int32_t CountKeysInRange(const TKeyRange& Range);
  // The one inclusive range of the active index whose keys the active
  // filters select (in FSettledRange, until the next call); nullptr when
  // they select no such range.
  const TKeyRange* FiltersAsKeyRange();
  // Bitmap (sized by the caller) gets exactly the records of the range.
  void ScanKeyRange(const std::uint8_t* BeginKey, const std::uint8_t* EndKey,
                    TRecordsBitmap& Bitmap);
  void ScanKeyRange(const TKeyRange& Range, TRecordsBitmap& Bitmap);
  // One comparison as a range of the active index. On entry Range.Begin
  // holds the constant's key (for BETWEEN the low bound, Range.End the
  // high one). For <> the range is that of =: the keys it leaves out.
  void BuildKeyRange(TExpOperator Operator, std::uint8_t DataType, bool IncludeNulls, bool IsNull,
                     TKeyRange& Range, std::int32_t PartialLength, std::int32_t FieldKeySize);
  // The first and the last possible key in index order.
  void SetLowestKey(std::uint8_t* KeyBuffer);
  void SetHighestKey(std::uint8_t* KeyBuffer);

  // The bitmap of one filter tree: index scans where the optimiser allows,
  // record by record (EvaluateRecordsIntoBitmap) elsewhere. With
  // UpperOperator eoAND the result stays inside the bitmap handed in.
  void BuildFilterBitmap(TRecordsBitmap& Bitmap, TExpToken* NextToken,
                         TExpOperator UpperOperator);
  // On the active index; false when the constant cannot stand in its key.
  bool BuildCompareBitmap(TRecordsBitmap& Bitmap, TExpOperator Operator,
                          std::int32_t PartialLength, const TExpToken* ConstantToken,
                          const TExpToken& FieldToken);
  bool BuildBetweenBitmap(TRecordsBitmap& Bitmap, TExpOperator Operator,
                          const TExpToken& FieldToken, const TExpToken* LowToken,
                          const TExpToken* HighToken);
  // On the text index, which is active.
  void BuildTextSearchBitmap(TRecordsBitmap& Bitmap, std::uint16_t FieldNum,
                             const std::string& FieldName, const std::string& SearchText);

 private:
  // The field an index can answer a condition on, and the case rule the
  // index must have.
  struct TIndexedField {
    const TExpToken* Field = nullptr;
    bool CaseInsensitive = false;
  };
  // A comparison, IN or BETWEEN of one field with constants that fit it.
  bool GetIndexedField(const TExpToken& Node, TIndexedField& Target);
  // TEXTSEARCH(constant words IN text-indexed field) = TRUE (or <> FALSE).
  bool IsIndexedTextSearch(const TExpToken& Node);
  // The constant, put on the first key field of the active index; false
  // when it does not fit (another type, a longer text, an out-of-range
  // value).
  bool PutConstantKey(const TExpToken* Constant, std::uint8_t* Key);
  // The sorted, disjoint ranges whose keys a condition selects.
  bool GetCompareRanges(TExpOperator Operator, const TExpToken* Constant,
                        std::int32_t PartialLength, TKeyRanges& Ranges);
  bool GetListRanges(const TExpToken& Node, TKeyRanges& Ranges);
  bool GetBetweenRanges(TExpOperator Operator, const TExpToken* Low, const TExpToken* High,
                        TKeyRanges& Ranges);
  // The range of =, <, <=, >, >= or BETWEEN (before <> or NOT BETWEEN take
  // its complement) built in Range as it is; Any false when the condition
  // holds for no key (Range's keys then unset). False as for the lists.
  bool BuildCompareRange(TExpOperator Operator, const TExpToken* Constant, std::int32_t PartialLength,
                         TKeyRange& Range, bool& Any);
  bool BuildBetweenRange(const TExpToken* Low, const TExpToken* High, TKeyRange& Range, bool& Any);
  TKeyRanges GetTextSearchRanges(std::uint16_t FieldNum, const std::string& FieldName,
                                 const char* Text, std::int32_t Length);
  // The keys outside sorted, disjoint ranges.
  TKeyRanges ComplementRanges(const TKeyRanges& Ranges);
  std::int32_t CountKeysInRanges(const TKeyRanges& Ranges);
  // Bitmap gets the records of all the ranges.
  void ScanKeyRanges(const TKeyRanges& Ranges, TRecordsBitmap& Bitmap);
  // FiltersAsKeyRange's range, made at its first call.
  std::unique_ptr<TKeyRange> FSettledRange;
  // BuildCompareBitmap's range, made at its first call.
  std::unique_ptr<TKeyRange> FCompareRange;
  // Keys below Key (OrEqual: not above it); false when a page changed
  // under the descent and it must start again.
  bool CountKeysBelow(const std::uint8_t* Key, bool OrEqual, std::int32_t& Count);
  // Whether a key inside the range's bounds belongs to it (its prefix).
  bool KeyInPrefixRange(const std::uint8_t* Key, const TKeyRange& Range);
  // Estimates of one condition on the index found for it.
  std::int32_t GetConditionCount(const TExpToken& Node);
  std::int64_t IndexScanCost(std::int32_t Count) const;
  void OptimizeAndNode(TExpToken& Node, bool CalculateCosts);
  void OptimizeOrNode(TExpToken& Node, bool CalculateCosts);

 public:
  // --- optimise and copy ---

  // Rewrites the closed table without its free space, the records in the
  // order of OptimizeIndexName (empty: the primary index), keeping their
  // RecordIDs; answers the records written. The old files stay under the
  // backup extensions unless SuppressBackups. Progress goes to the
  // progress callback. A failure leaves the table as it was.
  std::int32_t OptimizeTable(const std::string& OptimizeIndexName, bool SuppressBackups,
                             bool SendProgress);
  // Copies the records as this cursor shows them (its order, its visible
  // fields, expression fields as stored values) into NewTableName of the
  // folder NewDataDirectoryName (empty: this directory). An existing table
  // of that name is replaced once the copy is complete. CopyIndexes keeps
  // the indexes, else the copy gets the RecordID primary index only.
  void CopyTable(const std::string& NewDataDirectoryName, const std::string& NewTableName,
                 bool CopyIndexes, bool SendProgress);

 private:
  // A new work cursor on TableName of Directory, created with this
  // (open) table's settings and text index parameters and opened for the
  // copy: exclusive, physical order, RecordIDs and triggers suppressed.
  TDataCursor& CreateCopyCursor(TDataDirectory& Directory, const std::string& TableName,
                                std::uint16_t NewFieldCount, TFieldDefinitions FieldDefinitions,
                                std::uint8_t NewIndexCount, TIndexDefinitions IndexDefinitions);
  // The record in SourceRecord appended to Target: field SourceFields[i]
  // of this cursor into field i + 1 of Target, BLOBs copied whole, the
  // RecordID and RecordHash kept (the hash computed afresh with
  // ComputeHash).
  void AppendRecordCopy(TDataCursor& Target, std::uint8_t* SourceRecord,
                        std::uint8_t* TargetRecord, std::span<const std::uint16_t> SourceFields,
                        bool ComputeHash);
  // Progress after record Done of Total by the session's step.
  void ReportCopyProgress(std::int32_t Done, std::int32_t Total, std::int32_t& LastPercent);

 public:
  // --- table upgrade ---

  // Converts the closed table from an older file format (version bytes 0
  // to 5) to the current one, keeping the old files under the upgrade
  // extensions, then repairs it. Progress and log lines go to the
  // cursor's callbacks, which are cleared when the upgrade ends normally.
  // A failure before the new files are complete leaves the old table as
  // it was.
  void UpgradeTable(bool SendProgress, bool SendLog);
  // Passes the values on to the shared table's header.
  void UpdateDataHeader(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                        std::uint16_t NewUserMinorVersion, bool NewEncrypted,
                        const std::string& NewPassword, const std::string& NewDescription,
                        std::int32_t NewIndexPageSize, std::int32_t NewBlobBlockSize,
                        std::int32_t NewLastAutoIncID);

 private:
  // The steps of UpgradeTable (see data_cursor_upgrade.cpp).
  class TTableUpgrade;
  // Stepped progress of item Done of Total by the session's step.
  void ReportUpgradeProgress(const std::string& Step, std::int32_t Done, std::int32_t Total,
                             std::int32_t& LastPercent);

 public:
  // --- header reports and cached updates ---

  // Copies of the file headers. A closed cursor reads the data header
  // straight from its file (older formats converted), so that callers can
  // learn a table's properties and password before opening it; Password
  // is set for an encrypted table whose password the directory holds or
  // the password callback supplies (10498 without one).
  void GetDataHeader(TDataHeader& Header, std::string& Password);
  // Open cursor only; a closed one leaves Header as it was.
  void GetIndexHeader(TIndexHeader& Header);
  void GetBlobHeader(TBlobHeader& Header);
  // Bytes of BLOB blocks in use: the whole blocks each stored value needs
  // (deleted records included) and the blocks on the free chain.
  std::int64_t GetBlobSpaceUsed();

  // Cached updates: a private, exclusive temporary copy of the table in a
  // session of its own, where a dataset collects its changes; apply moves
  // them to the real table in one pass, all of them or, when a change
  // stops it, none. CacheError lets the callback decide per failed change
  // (0 raise, 1 abort, 2 retry, else skip).
  TDataCursor& GetCachedUpdatesCursor();
  void PopulateCachedUpdates();
  void ApplyCachedUpdatesToCursor(TDataCursor& DestCursor, bool SendErrors);
  void CacheError(std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
                  std::uint8_t* OldRecordBuffer, const std::exception& E,
                  std::uint8_t OperationType, bool Retrying, std::uint8_t& Response);
  void FreeCachedUpdates();
  TDataCursor* CacheDataCursor() const noexcept { return FCacheDataCursor; }

 private:
  // The data header of the closed table, read from its data file.
  void ReadDataHeaderFromFile(TDataHeader& Header, std::string& Password);
  // Builds the empty cache table and opens the cache cursor on it.
  void CreateCachedUpdatesCursor();

 public:
  // --- repair and verification ---

  // Checks the data, index and BLOB files of the (closed, exclusive)
  // cursor's table against each other and, unless VerifyOnly, mends what
  // it finds, one log line per fault. True when nothing was wrong. A
  // repair first copies the three files to the backup extensions beside
  // the table, so nothing it cuts away is lost for good; when it fails,
  // or leaves a fault that a verification then finds, it puts the copies
  // back and raises the error.
  bool RepairTable(const TRepairOptions& Options);
  // Checks (and unless VerifyOnly mends) the block chain of one BLOB
  // value; FirstBlock becomes 0 when the value had to be dropped.
  bool VerifyBlobChain(bool VerifyOnly, std::int32_t& FirstBlock, bool FixBlobSignatures,
                       std::int32_t RecordID, std::int32_t RecordNumber, std::int32_t Signature);
  // Binary search of FRecordIDList: the entry, or where it would go.
  bool FindRecordID(std::int32_t RecordID, std::int32_t& Position) const;

 private:
  // The working state of one run (data_cursor_repair_run.h).
  struct TRepairRun;
  // Opens the table, runs the steps and closes it again; the failure, if
  // any (data_cursor_repair.cpp).
  std::exception_ptr RunRepairOnce(TRepairRun& Run);
  void RunRepairSteps(TRepairRun& Run);
  // The copies a repair keeps of the files as it found them, and what puts
  // them back (data_cursor_repair_copies.cpp).
  void KeepTableCopies();
  void PutBackTableCopies() noexcept;
  // After a repair: a verification that logs nothing and also reads every
  // BLOB value; the failure when the table still has a fault, with the
  // first line the verification logged in Fault.
  std::exception_ptr CheckRepairedTable(std::string& Fault);
  // Opens and closes the table as any reader does; the failure, if any.
  std::exception_ptr OpenAsReadersDo();
  void ReadEveryBlob();
  void RepairHeaderStep(TRepairRun& Run);
  void RepairRecordPass(TRepairRun& Run);
  void RepairSlot(TRepairRun& Run, std::int32_t RecordNumber);
  void RepairRecordID(TRepairRun& Run, std::uint8_t* RecordBuffer, std::int32_t RecordNumber);
  void AssignRepairRecordIDs(TRepairRun& Run);
  bool RecordKeysPresent(const std::uint8_t* RecordBuffer, std::int32_t RecordNumber);
  void RepairBlobFields(TRepairRun& Run, std::uint8_t* RecordBuffer, std::int32_t RecordNumber,
                        bool& Changed);
  // The free-block chain may not run into a block a value holds.
  void RepairFreeBlockChain(TRepairRun& Run);
  void VerifyIndexStructure(TRepairRun& Run);
  void RebuildIndexesForRepair(TRepairRun& Run);
  bool RebuildSlotKeys(TRepairRun& Run, std::int32_t RecordNumber);
  void DropRecordForRepair(std::uint8_t* RecordBuffer, std::int32_t RecordNumber);
  void RepairHeaderCounters(TRepairRun& Run);
  void RepairLog(const std::string& Line);
  void RepairProgress(TRepairRun& Run, const std::string& Step, std::int32_t Percent);
  void FinishRepairProgress(TRepairRun& Run, const std::string& Step);
  // A slot's image in and out of the data file's cache; Release puts the
  // written slot on the free-record chain.
  void ReadRepairSlot(std::int32_t RecordNumber, std::uint8_t* RecordBuffer);
  void WriteRepairSlot(std::int32_t RecordNumber, const std::uint8_t* RecordBuffer, bool Release);

 public:
  // --- alter table ---

  // Changes the structure of the (closed) table: fields, indexes, full-text
  // parameters, locale, encryption, password, page and block sizes,
  // description, user versions and next auto-increment value. A new field
  // definition takes the data of the existing field with its FieldNum; an
  // existing field no definition names is dropped. Only what changed is
  // redone: the records are copied into a new table, or only the changed
  // indexes are rebuilt, or only definitions and header values are written.
  // NewLastAutoIncID -1 keeps the current value; StopWords nullptr and empty
  // character sets keep the current text-index parameters. Records that
  // cannot be carried over go through the data-lost callback; its Continue
  // false leaves the table as it was. The caller's definitions are not
  // changed.
  void AlterTable(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                  std::uint16_t NewUserMinorVersion, bool NewEncrypted,
                  const std::string& NewPassword, const std::string& NewDescription,
                  std::int32_t NewIndexPageSize, std::int32_t NewBlobBlockSize,
                  std::int32_t NewLastAutoIncID, const TLocaleStringList* StopWords,
                  const TCharSet& SpaceChars, const TCharSet& IncludeChars,
                  const TAlterOptions& Options,
                  std::uint16_t NewFieldCount, TFieldDefinitions FieldDefinitions,
                  std::uint8_t NewIndexCount, TIndexDefinitions IndexDefinitions);
  // After a restructure: the key fields of positions 0 .. IndexCount and 31
  // become field positions, then every field's FieldNum its position.
  void RenumberDefinitions();
  // Each key field number becomes the position of the physical field with
  // that number; the hidden fields keep theirs.
  void MapKeyFieldsToPositions(TIndexDefinition& IndexDefinition);

 private:
  // The resolved new structure and the state of one alteration.
  struct TAlterRequest;

  bool AlterNeedsRestructure(const TAlterRequest& Request);
  bool AlterIndexesChanged(TAlterRequest& Request);
  // One data-lost report unless the callback stopped the asking; the
  // answer is whether to go on.
  bool ReportAlterLoss(TAlterRequest& Request, std::uint8_t Cause, const std::string& ContextInfo);
  void ReportAlterProgress(TAlterRequest& Request, std::int32_t Done, std::int32_t Total);
  void AlterRestructure(TAlterRequest& Request, TDataDirectory& WorkDirectory);
  // False when the record was left out.
  bool CopyAlteredRecord(TAlterRequest& Request, TDataCursor& Target, std::uint8_t* OldRecord,
                         std::uint8_t* NewRecord);
  bool CopyAlteredField(TAlterRequest& Request, TDataCursor& Target, std::int32_t OldPos,
                        const TFieldDefinition& NewField, std::uint8_t* OldRecord,
                        std::uint8_t* NewRecord);
  void ReplaceAlteredTable(TAlterRequest& Request, TDataCursor& Target);
  void AlterIndexes(TAlterRequest& Request, TDataDirectory& WorkDirectory);
  void RedefineAlteredIndexes(TAlterRequest& Request);
  void RebuildAlteredIndexes(TAlterRequest& Request, std::vector<std::int32_t>& Dropped);
  // Takes a record out that the changed indexes never got: its keys of the
  // unchanged indexes, its words, its BLOBs and its slot.
  void DropAlteredRecord(const TAlterRequest& Request, std::int32_t RecordNum);
  // Removes the record's words from the full-text index; absent words are
  // skipped, so it also serves records whose words never went in.
  void RemoveAlteredRecordWords(std::uint8_t* RecordBuffer);
  void UpdateAlteredDefinitions(const TAlterRequest& Request);

 public:
  // --- import, export and streams ---

  // Columns of a delimited text: slot i describes column i. On import an
  // empty slot (nullptr) skips its column; on export every slot up to the
  // count holds a definition. At most kMaxTransferFields slots.
  static constexpr std::size_t kMaxTransferFields = 1024;
  using TTransferFields = std::span<const TFieldDefinition* const>;

  // Stream modes: 0 copies the visible records, 1 fills a cache table (the
  // records keep their number, RecordID and RecordHash), 2 applies the
  // changed records of a cache table.
  static constexpr std::uint8_t kStreamModeCopy = 0;
  static constexpr std::uint8_t kStreamModeCache = 1;
  static constexpr std::uint8_t kStreamModeApply = 2;

  // Puts this cursor on the record current in another cursor of the same
  // table; 8710 when it has no such record.
  void SetToDataCursor(TDataCursor& SourceDataCursor);
  // Appends the lines of FileName; answers the records appended. The text
  // is checked whole before the first record goes in.
  std::int32_t ImportTable(const std::string& FileName, char Delimiter, std::uint16_t FieldCount,
                           TTransferFields FieldDefinitions, const std::string& DateFormat,
                           const std::string& TimeFormat, char DecSeparator, bool ReadHeaders,
                           bool SendProgress);
  // Writes the cursor's records (its order, range and filters) to
  // FileName; answers the data lines written.
  std::int32_t ExportTable(const std::string& FileName, char Delimiter, std::uint16_t FieldCount,
                           TTransferFields FieldDefinitions, const std::string& DateFormat,
                           const std::string& TimeFormat, char DecSeparator, bool WriteHeaders,
                           bool SendProgress);
  // DestBuffer receives the whole stream.
  void SaveToStream(std::vector<std::uint8_t>& DestBuffer, std::uint8_t Mode, bool SendProgress);
  // A stream is loaded in the mode it was saved in. It is checked whole
  // before the first record is written.
  void LoadFromStream(std::span<const std::uint8_t> SourceBuffer, std::uint8_t Mode,
                      bool SendProgress, bool SendErrors);

 private:
  // --- lock catch-up ---

  // Once a lock on Table is taken: changes of others (Changed, or found by
  // change detection) resynchronise the cursor; else, after a table read
  // lock (ReadLock), active callback filters are refreshed and the read
  // lock their scans gave back is taken again.
  void CatchUpAfterLock(TDataTable& Table, bool Changed, bool ReadLock);
};

}  // namespace rovida
