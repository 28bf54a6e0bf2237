// TRemoteCursorCalls: what a cursor of a remote session asks of the server.
// The cursor keeps its handle there (TDataCursor::RemoteID); the client
// library that holds the connection implements these calls and hands them
// out through the session's TRemoteCalls::CursorCalls. Record images are
// the cursor's record buffers (RecordSize bytes), as the server's cursor
// has them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/storage/data_header.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/cursor/cursor_options.h"
#include "engine/cursor/table_structure.h"

namespace rovida {

// What the server tells of a table a cursor opens there.
struct TRemoteTableDefinition {
  bool ReadOnly = false;
  bool MarkedReadOnly = false;
  TDataHeader Header;
  std::string Description;
  std::vector<TFieldDefinition> Fields;
  // Index positions 0 to the index count, and the full-text index.
  std::vector<TIndexDefinition> Indexes;
  TIndexDefinition TextIndex;
};

// The table a cursor opened on the server.
struct TRemoteTableDescription : TRemoteTableDefinition {
  // The index the cursor stands on after opening.
  std::uint8_t IndexPos = 0;
  // The hidden fields every record carries (record ID, record hash), at
  // the negative field positions -1 and -2; the cursor sets them.
  std::array<TFieldDefinition, 2> HiddenFields;
};

// Where a call left the cursor on the server.
struct TRemotePosition {
  std::int32_t RecordNumber = 0;
  std::int32_t PhysicalRecordNumber = 0;
  std::int32_t RecordCount = 0;
  std::int32_t TotalRecordCount = 0;
  std::int32_t LastAutoIncID = 0;
  std::vector<std::uint8_t> Bookmark;
  bool AtBOF = false;
  bool AtEOF = false;
};

// A BLOB value an append or modify stores: the server's handle as the
// record image sent holds it, and the whole value.
struct TRemoteBlobValue {
  std::int32_t Handle = 0;
  bool EngineAllocated = false;
  const std::uint8_t* Data = nullptr;
  std::int32_t Size = 0;
};
using TRemoteBlobValues = std::vector<TRemoteBlobValue>;

// What the server reports during a long request (a table's maintenance, a
// statement's execution): it calls back only for the events that have a
// handler here.
struct TRemoteMaintenanceEvents {
  std::function<void(std::uint16_t PercentDone)> Progress;
  // The progress of a query, which Abort can stop.
  std::function<void(std::uint16_t PercentDone, bool& Abort)> AbortProgress;
  std::function<void(const std::string& Step, std::uint16_t PercentDone)> SteppedProgress;
  std::function<void(const std::string& Line)> Log;
  // Continue answers whether the operation goes on; StopAsking ends the
  // questions. Without a handler the server is not asked to report losses.
  std::function<void(std::uint8_t Cause, const std::string& Context, bool& Continue, bool& StopAsking)> DataLost;
};

class TRemoteCursorCalls {
 public:
  virtual ~TRemoteCursorCalls() = default;

  // Opens Table of the database of that handle in a new cursor; answers
  // the cursor's handle and fills Description.
  virtual std::int32_t OpenCursor(std::int32_t Database, const std::string& Table, bool Exclusive, bool ReadOnly,
                                  TRemoteTableDescription& Description) = 0;
  // Closes the table and frees the cursor on the server.
  virtual void FreeCursor(std::int32_t Cursor) = 0;
  // The table's description (fields, indexes) the open left.
  virtual TRemoteTableDescription& Description(std::int32_t Cursor) = 0;
  // The position the last call left (no request).
  virtual TRemotePosition Position(std::int32_t Cursor) = 0;

  virtual void SetToBegin(std::int32_t Cursor) = 0;
  virtual void SetToEnd(std::int32_t Cursor) = 0;
  // No name: physical order.
  virtual void SetIndexName(std::int32_t Cursor, const std::string& IndexName) = 0;
  virtual bool SetToBookmark(std::int32_t Cursor, const std::vector<std::uint8_t>& Bookmark) = 0;

  // Reads into Record; the answer is the engine's read status (0,
  // ROVIDA_BOF, ROVIDA_EOF, ROVIDA_NOCURRREC), Record cleared without one.
  virtual std::uint16_t GetNextRecord(std::int32_t Cursor, std::uint8_t* Record) = 0;
  virtual std::uint16_t GetPriorRecord(std::int32_t Cursor, std::uint8_t* Record) = 0;
  virtual std::uint16_t GetCurrentRecord(std::int32_t Cursor, std::uint8_t* Record, bool Lock) = 0;

  // Writes at the cursor's position, as the engine's own (RefreshFilters:
  // the range and filters take the change in at once).
  virtual void AppendRecord(std::int32_t Cursor, std::uint8_t* Record, bool RefreshFilters,
                            const TRemoteBlobValues& Blobs) = 0;
  virtual void ModifyRecord(std::int32_t Cursor, std::uint8_t* Record, bool Unlock, bool RefreshFilters,
                            const TRemoteBlobValues& Blobs) = 0;
  virtual void DeleteRecord(std::int32_t Cursor, const std::uint8_t* Record, bool RefreshFilters) = 0;
  virtual void UnlockRecord(std::int32_t Cursor, std::int32_t RecordNumber) = 0;

  // Opens the BLOB of a field of Record on the server: Record comes back
  // holding the server's handle in the field; the answer is the value.
  virtual std::vector<std::uint8_t> OpenBlob(std::int32_t Cursor, std::uint16_t FieldNum, std::uint8_t* Record,
                                             std::uint8_t OpenMode, bool UsePhysicalFields,
                                             bool EngineAllocated) = 0;
  // Record holds the server's handle in the field.
  virtual void FreeBlob(std::int32_t Cursor, std::uint16_t FieldNum, const std::uint8_t* Record,
                        bool UsePhysicalFields, bool EngineAllocated) = 0;
  virtual void FreeAllBlobs(std::int32_t Cursor, bool Force) = 0;

  // Searches on the server's active index; Key has KeySize bytes. Record,
  // when given, gets the record the cursor stands on.
  virtual bool Find(std::int32_t Cursor, const std::uint8_t* Key, std::uint16_t KeySize,
                    std::int32_t SearchFieldCount, bool SoftSeek, std::uint16_t PartialLength,
                    std::uint8_t* Record) = 0;
  virtual bool Locate(std::int32_t Cursor, std::uint16_t Count, const TKeyFields& Fields, const std::uint8_t* Values,
                      bool CaseInsensitive, std::uint16_t LastPartialLength, std::uint8_t* Record) = 0;
  virtual void SetRange(std::int32_t Cursor, const std::uint8_t* BeginKey, std::int32_t BeginFieldCount,
                        const std::uint8_t* EndKey, std::int32_t EndFieldCount, std::uint16_t KeySize) = 0;
  virtual void ResetRange(std::int32_t Cursor) = 0;

  // The answer of a callback filter for a record the server evaluates.
  using TFilterCallback = std::function<bool(const std::uint8_t* Record, std::int32_t RecordNumber)>;
  // A filter answered by this program record by record: every request of
  // the cursor serves the server's questions with Callback (set once per
  // cursor; a later one replaces it). Answers the filter's handle.
  virtual std::int32_t AddCallbackFilter(std::int32_t Cursor, bool UseExisting, bool CalculateCosts,
                                         TFilterCallback Callback) = 0;

  // Locks on the server. A record lock is the server's read of the current
  // record with its lock flag; the calls keep which locks they took, for
  // the cursor's "is locked" answers.
  virtual void LockRecord(std::int32_t Cursor) = 0;
  virtual bool RecordIsLocked(std::int32_t Cursor, std::int32_t RecordNumber) = 0;
  virtual void LockTable(std::int32_t Cursor) = 0;
  virtual void UnlockTable(std::int32_t Cursor) = 0;
  virtual bool TableIsLocked(std::int32_t Cursor) = 0;
  virtual bool LockSemaphore(std::int32_t Cursor, std::int32_t Semaphore) = 0;
  virtual bool UnlockSemaphore(std::int32_t Cursor, std::int32_t Semaphore) = 0;

  // The record of that logical number (as the server counts through its
  // index, range and filters).
  virtual void SetToRecordNumber(std::int32_t Cursor, std::int32_t RecordNumber) = 0;
  // The bytes of the table's files on the server.
  virtual std::int64_t TableSize(std::int32_t Cursor) = 0;
  virtual void FlushBuffers(std::int32_t Cursor, bool ForceFlush, bool AdjustBuffers, bool ForceDataHeader,
                            bool ForceIndexHeader, bool ForceBlobHeader) = 0;
  virtual void FlushOSBuffers(std::int32_t Cursor) = 0;
  // The data header of Table in the database of that handle, as its file
  // holds it, with the table's description.
  virtual TDataHeader DataHeader(std::int32_t Database, const std::string& Table) = 0;
  // The table's full-text parameters; the character sets as the text of
  // their members.
  virtual void TextIndexParams(std::int32_t Cursor, std::vector<std::string>& StopWords, std::string& SpaceChars,
                               std::string& IncludeChars) = 0;

  // Filters live on the server: an expression travels as a packed tree;
  // the answer is the filter's handle there (and its optimisation level).
  virtual std::int32_t AddExpressionFilter(std::int32_t Cursor, const std::vector<std::uint8_t>& PackedTree,
                                           bool UseExisting, bool CalculateCosts, std::uint8_t& OptimizeLevel) = 0;
  // The execution time of the filter's evaluation.
  virtual double ActivateFilter(std::int32_t Cursor, std::int32_t Filter) = 0;
  virtual void DeactivateFilter(std::int32_t Cursor, std::int32_t Filter) = 0;
  virtual void DropFilter(std::int32_t Cursor, std::int32_t Filter) = 0;

  // Operations on a closed table, Table of the database of that handle:
  // the server runs them on a cursor of its own, with its checks, rights
  // and errors.
  virtual void CreateTable(std::int32_t Database, const std::string& Table, const TTableStructure& Structure,
                           bool Overwrite) = 0;
  virtual void AlterTable(std::int32_t Database, const std::string& Table, const TTableStructure& Structure,
                          const TAlterOptions& Options, const TRemoteMaintenanceEvents& Events) = 0;
  virtual void DeleteTable(std::int32_t Database, const std::string& Table) = 0;
  virtual void RenameTable(std::int32_t Database, const std::string& Table, const std::string& NewName) = 0;
  virtual bool RepairTable(std::int32_t Database, const std::string& Table, const TRepairOptions& Options,
                           const TRemoteMaintenanceEvents& Events) = 0;
  virtual void UpgradeTable(std::int32_t Database, const std::string& Table,
                            const TRemoteMaintenanceEvents& Events) = 0;
  virtual void OptimizeTable(std::int32_t Database, const std::string& Table, const std::string& IndexName,
                             bool SuppressBackups, const TRemoteMaintenanceEvents& Events) = 0;
  // Operations on the open cursor's table; the cursor's position follows
  // (Position), and after a change of indexes its description too.
  virtual void EmptyTable(std::int32_t Cursor) = 0;
  // Database empty: the cursor's own.
  virtual void CopyTable(std::int32_t Cursor, const std::string& Database, const std::string& Table,
                         bool CopyIndexes, const TRemoteMaintenanceEvents& Events) = 0;
  virtual void AddIndex(std::int32_t Cursor, const TIndexDefinition& Definition, bool Primary,
                        const TRemoteMaintenanceEvents& Events) = 0;
  virtual void DeleteIndex(std::int32_t Cursor, const std::string& IndexName) = 0;
  virtual void DeleteAllIndexes(std::int32_t Cursor) = 0;
  // The cursor's records in the engine's stream format (Mode: a copy, a
  // cache's filling or its changes to apply), and such a stream loaded
  // into the cursor's table; the server's cursor does both.
  virtual std::vector<std::uint8_t> SaveToStream(std::int32_t Cursor, std::uint8_t Mode) = 0;
  virtual void LoadFromStream(std::int32_t Cursor, const std::vector<std::uint8_t>& Stream, std::uint8_t Mode) = 0;
};

}  // namespace rovida
