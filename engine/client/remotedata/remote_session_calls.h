// The calls of a remote engine session carried out over a connection to a
// database server: the implementation the client sets on a TDataSession
// that stands for a server session.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_cursor_search.h"
#include "engine/core/runtime/remote_calls.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/sql/statement/remote_statement_calls.h"

namespace rovida {

// Declarations suffice here because the maps hold these types by unique_ptr; the destructor, which
// needs them complete, is defined in a source file that includes their headers.
class TRemoteChannel;
class TRemoteCursor;
class TRemoteDatabase;
class TRemoteStatement;

// One object serves as session, cursor and statement interface, so the three share the same
// channel and handle maps. Callers see only integer handles, which are the server's own numbers;
// the private lookups turn them into the objects kept here. An object lives from the call that
// opens it until it is freed by handle or this session object is destroyed.
class TRemoteSessionCalls : public TRemoteCalls, public TRemoteCursorCalls, public TRemoteStatementCalls {
 public:
  // Keeps a reference to Channel, which must outlive this object because the destructor still
  // sends requests through it.
  explicit TRemoteSessionCalls(TRemoteChannel& Channel);
  // Frees whatever the caller left open, dependents before the databases they rely on.
  ~TRemoteSessionCalls() override;

  TRemoteChannel& Channel() const noexcept { return FChannel; }

  // Answers the server's handle and fills ReadOnly from the server's reply. If opening throws,
  // nothing is stored.
  std::int32_t OpenDatabase(const std::string& Name, bool KeepTablesOpen, bool& ReadOnly) override;
  // Cursors and statements opened on the database are not freed with it, so free them first. An
  // unknown handle raises an error.
  void CloseDatabase(std::int32_t Database) override;
  std::vector<std::string> TableNames(std::int32_t Database) override;
  bool TableExists(std::int32_t Database, const std::string& Table) override;

  void StartTransaction(std::int32_t Database, const std::vector<std::string>& Tables) override;
  void CommitTransaction(std::int32_t Database, bool ForceFlush) override;
  void RollbackTransaction(std::int32_t Database) override;

  // Points to this same object, so the pointer is valid only as long as the session calls are and
  // must not be deleted separately.
  TRemoteCursorCalls* CursorCalls() override { return this; }
  TRemoteStatementCalls* StatementCalls() override { return this; }

  // --- cursors (remote_session_cursors.cpp) --------------------------------------
  std::int32_t OpenCursor(std::int32_t Database, const std::string& Table, bool Exclusive, bool ReadOnly,
                          TRemoteTableDescription& Description) override;
  // Destroys the cursor and its filter channel; references obtained from Description() for this
  // handle end here.
  void FreeCursor(std::int32_t Cursor) override;
  // Refers to the kept entry itself, not a copy, so later updates by Redescribe show through it.
  // It stays valid while other cursors come and go, because map entries do not move.
  TRemoteTableDescription& Description(std::int32_t Cursor) override;
  // A snapshot of the cursor's state: it does not follow later moves, so ask again after each one.
  TRemotePosition Position(std::int32_t Cursor) override;
  void SetToBegin(std::int32_t Cursor) override;
  void SetToEnd(std::int32_t Cursor) override;
  void SetIndexName(std::int32_t Cursor, const std::string& IndexName) override;
  bool SetToBookmark(std::int32_t Cursor, const std::vector<std::uint8_t>& Bookmark) override;
  // Record must have room for a full record image of the cursor. The result is a status code, not
  // an exception, so check it before using the record.
  std::uint16_t GetNextRecord(std::int32_t Cursor, std::uint8_t* Record) override;
  std::uint16_t GetPriorRecord(std::int32_t Cursor, std::uint8_t* Record) override;
  // Record is input as well as output: its present content is handed to the cursor, so it must
  // hold a full record image before the call.
  std::uint16_t GetCurrentRecord(std::int32_t Cursor, std::uint8_t* Record, bool Lock) override;
  // Record is read in full and then overwritten with the image as it stands after the append. BLOB
  // contents travel apart from it, in Blobs.
  void AppendRecord(std::int32_t Cursor, std::uint8_t* Record, bool RefreshFilters,
                    const TRemoteBlobValues& Blobs) override;
  void ModifyRecord(std::int32_t Cursor, std::uint8_t* Record, bool Unlock, bool RefreshFilters,
                    const TRemoteBlobValues& Blobs) override;
  // Record is only read here; nothing is written back to it.
  void DeleteRecord(std::int32_t Cursor, const std::uint8_t* Record, bool RefreshFilters) override;
  void UnlockRecord(std::int32_t Cursor, std::int32_t RecordNumber) override;
  // Answers the BLOB's bytes and may change Record, whose image is written back after the open.
  std::vector<std::uint8_t> OpenBlob(std::int32_t Cursor, std::uint16_t FieldNum, std::uint8_t* Record,
                                     std::uint8_t OpenMode, bool UsePhysicalFields, bool EngineAllocated) override;
  void FreeBlob(std::int32_t Cursor, std::uint16_t FieldNum, const std::uint8_t* Record, bool UsePhysicalFields,
                bool EngineAllocated) override;
  void FreeAllBlobs(std::int32_t Cursor, bool Force) override;
  // Returns normally only when the lock was obtained; a refusal is raised as an error, as there is
  // no result to check.
  void LockRecord(std::int32_t Cursor) override;
  bool RecordIsLocked(std::int32_t Cursor, std::int32_t RecordNumber) override;
  void LockTable(std::int32_t Cursor) override;
  void UnlockTable(std::int32_t Cursor) override;
  bool TableIsLocked(std::int32_t Cursor) override;
  bool LockSemaphore(std::int32_t Cursor, std::int32_t Semaphore) override;
  bool UnlockSemaphore(std::int32_t Cursor, std::int32_t Semaphore) override;
  void SetToRecordNumber(std::int32_t Cursor, std::int32_t RecordNumber) override;
  std::int64_t TableSize(std::int32_t Cursor) override;
  void FlushBuffers(std::int32_t Cursor, bool ForceFlush, bool AdjustBuffers, bool ForceDataHeader,
                    bool ForceIndexHeader, bool ForceBlobHeader) override;
  void FlushOSBuffers(std::int32_t Cursor) override;
  // Takes a database handle and a table name, so no cursor has to be open on the table.
  TDataHeader DataHeader(std::int32_t Database, const std::string& Table) override;
  // The three references are outputs, and what they held before is replaced.
  void TextIndexParams(std::int32_t Cursor, std::vector<std::string>& StopWords, std::string& SpaceChars,
                       std::string& IncludeChars) override;

  // --- searches and filters (remote_session_searches.cpp) ---------------------------
  bool Find(std::int32_t Cursor, const std::uint8_t* Key, std::uint16_t KeySize, std::int32_t SearchFieldCount,
            bool SoftSeek, std::uint16_t PartialLength, std::uint8_t* Record) override;
  bool Locate(std::int32_t Cursor, std::uint16_t Count, const TKeyFields& Fields, const std::uint8_t* Values,
              bool CaseInsensitive, std::uint16_t LastPartialLength, std::uint8_t* Record) override;
  void SetRange(std::int32_t Cursor, const std::uint8_t* BeginKey, std::int32_t BeginFieldCount,
                const std::uint8_t* EndKey, std::int32_t EndFieldCount, std::uint16_t KeySize) override;
  void ResetRange(std::int32_t Cursor) override;
  std::int32_t AddExpressionFilter(std::int32_t Cursor, const std::vector<std::uint8_t>& PackedTree, bool UseExisting,
                                   bool CalculateCosts, std::uint8_t& OptimizeLevel) override;
  double ActivateFilter(std::int32_t Cursor, std::int32_t Filter) override;
  void DeactivateFilter(std::int32_t Cursor, std::int32_t Filter) override;
  void DropFilter(std::int32_t Cursor, std::int32_t Filter) override;
  // The callback stays on the client: the server asks about records while a request is under way,
  // and the cursor's own channel answers.
  std::int32_t AddCallbackFilter(std::int32_t Cursor, bool UseExisting, bool CalculateCosts,
                                 TFilterCallback Callback) override;

  // --- table maintenance (remote_session_maintenance.cpp) ------------------------------
  void CreateTable(std::int32_t Database, const std::string& Table, const TTableStructure& Structure,
                   bool Overwrite) override;
  void AlterTable(std::int32_t Database, const std::string& Table, const TTableStructure& Structure,
                  const TAlterOptions& Options, const TRemoteMaintenanceEvents& Events) override;
  void DeleteTable(std::int32_t Database, const std::string& Table) override;
  void RenameTable(std::int32_t Database, const std::string& Table, const std::string& NewName) override;
  bool RepairTable(std::int32_t Database, const std::string& Table, const TRepairOptions& Options,
                   const TRemoteMaintenanceEvents& Events) override;
  void UpgradeTable(std::int32_t Database, const std::string& Table, const TRemoteMaintenanceEvents& Events) override;
  void OptimizeTable(std::int32_t Database, const std::string& Table, const std::string& IndexName,
                     bool SuppressBackups, const TRemoteMaintenanceEvents& Events) override;
  void EmptyTable(std::int32_t Cursor) override;
  // Database is text here, not a handle as in the calls above that take a table name; only the
  // source is given by handle.
  void CopyTable(std::int32_t Cursor, const std::string& Database, const std::string& Table, bool CopyIndexes,
                 const TRemoteMaintenanceEvents& Events) override;
  void AddIndex(std::int32_t Cursor, const TIndexDefinition& Definition, bool Primary,
                const TRemoteMaintenanceEvents& Events) override;
  void DeleteIndex(std::int32_t Cursor, const std::string& IndexName) override;
  void DeleteAllIndexes(std::int32_t Cursor) override;
  std::vector<std::uint8_t> SaveToStream(std::int32_t Cursor, std::uint8_t Mode) override;
  void LoadFromStream(std::int32_t Cursor, const std::vector<std::uint8_t>& Stream, std::uint8_t Mode) override;

  // --- statements (remote_session_statements.cpp) ----------------------------------
  std::int32_t CreateStatement(std::int32_t Database) override;
  void FreeStatement(std::int32_t Statement) override;
  TRemotePreparedStatement PrepareStatement(std::int32_t Statement, const std::string& SQLText, bool WantLiveResult,
                                            std::int32_t MaxNumOfRows, std::int32_t LineOffset,
                                            std::int32_t ColumnOffset) override;
  TRemoteExecutedStatement ExecuteStatement(std::int32_t Statement,
                                            const std::vector<const TFieldDefinition*>& Parameters,
                                            const std::uint8_t* Values, bool GeneratePlan,
                                            const TRemoteStatementEvents& Events) override;
  // As in CopyTable, the target database is given as text, while the statement is given by handle.
  void SaveResultToTable(std::int32_t Statement, const std::string& Database, const std::string& Table) override;

 private:
  // An unknown handle raises 11308, as the server does for one.
  TRemoteDatabase& Database(std::int32_t Handle) const;
  // The reference is valid until the cursor is freed. It is mutable although the method is const,
  // since only the map is left unchanged.
  TRemoteCursor& Cursor(std::int32_t Handle) const;
  TRemoteStatement& Statement(std::int32_t Handle) const;
  // Keeps an open cursor under its handle, described by what the server
  // sent of its table.
  TRemoteTableDescription& AddCursor(std::unique_ptr<TRemoteCursor> Cursor,
                                     std::unique_ptr<TCallbackFilterChannel> Channel = nullptr);
  // The description of an open cursor after a change of its indexes.
  void Redescribe(std::int32_t Cursor);

  // Members are destroyed in reverse order of declaration, so Cursor goes before Channel. Keep
  // Channel first: the cursor refers to it and may still use it while closing. Channel can be
  // null, in which case the cursor has to rest on a channel that lives elsewhere.
  struct TOpenCursor {
    // Every request of the cursor answers the server's filter questions;
    // it outlives the cursor.
    std::unique_ptr<TCallbackFilterChannel> Channel;
    // Never null in a stored entry: lookups dereference it without a check, so entries must be
    // added through AddCursor.
    std::unique_ptr<TRemoteCursor> Cursor;
    // Kept beside the cursor because Description() hands out a reference to it.
    TRemoteTableDescription Description;
  };

  // Not owned; databases and cursors created here send their requests through it.
  TRemoteChannel& FChannel;
  // Keyed by server handle. Erasing an entry destroys the database object, which sends the close
  // request. The order of these three maps matters too: destroyed in reverse, statements would go
  // first and databases last, matching the destructor.
  std::map<std::int32_t, std::unique_ptr<TRemoteDatabase>> FDatabases;
  // Freed before the databases they were opened on.
  std::map<std::int32_t, TOpenCursor> FCursors;
  // Freed first: their results are among the cursors.
  std::map<std::int32_t, std::unique_ptr<TRemoteStatement>> FStatements;
};

}  // namespace rovida
