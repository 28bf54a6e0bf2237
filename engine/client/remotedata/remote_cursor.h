// A cursor that lives on the database server: opened on a table of a
// remote database (or handed out as a statement's result), read in record
// blocks, written one record at a time through the block requests. The
// client keeps the table's description and the cursor's last state.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_table_info.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/table_structure.h"

namespace rovida {

namespace wire {
class TWireFrame;
}  // namespace wire
class TRemoteChannel;
class TRemoteDatabase;

class TRemoteCursor {
 public:
  // A new cursor on the database, not open yet.
  explicit TRemoteCursor(TRemoteDatabase& Database);
  // The same, talking through Channel (one that serves the server's
  // callbacks for this cursor, say).
  TRemoteCursor(TRemoteDatabase& Database, TRemoteChannel& Channel);
  // A statement's result, described by the items of the execute reply
  // that follow its handle. The statement frees it.
  TRemoteCursor(TRemoteChannel& Channel, wire::TWireFrame& Result);
  ~TRemoteCursor();
  TRemoteCursor(const TRemoteCursor&) = delete;
  TRemoteCursor& operator=(const TRemoteCursor&) = delete;

  void Open(const std::string& Table, bool Exclusive = false, bool ReadOnly = false);
  // Creates Table on the server from the definitions (index slots 0 to
  // IndexCount, and the full-text slot last), with the default locale and
  // full-text parameters; the cursor stays closed.
  void CreateTable(const std::string& Table, const std::vector<TFieldDefinition>& Fields, std::uint8_t IndexCount,
                   const std::vector<TIndexDefinition>& Indexes, std::int32_t IndexPageSize,
                   std::int32_t BlobBlockSize);
  // The same from a whole structure (an empty full-text slot: none);
  // Overwrite replaces a table of that name.
  void CreateTable(const std::string& Table, const TTableStructure& Structure, bool Overwrite);
  // Closes and opens the table again as it was opened, at the same index
  // and record: the description follows a change of the table's indexes.
  void Reopen();
  void Close();

  std::int32_t Handle() const noexcept { return FHandle; }
  const std::string& TableName() const noexcept { return FTableName; }
  const TRemoteTableInfo& Info() const noexcept { return FInfo; }
  const TRemoteCursorState& State() const noexcept { return FState; }
  std::uint16_t RecordSize() const noexcept { return FInfo.RecordSize(); }
  std::uint16_t BookmarkSize() const noexcept { return static_cast<std::uint16_t>(FState.Bookmark.size()); }
  std::uint8_t IndexPos() const noexcept { return FIndexPos; }
  // What a statement's result is on the server.
  bool Temporary() const noexcept { return FTemporary; }
  bool ResultSet() const noexcept { return FResultSet; }
  bool SourceTable() const noexcept { return FSourceTable; }
  // A zeroed record image of the cursor's size.
  std::vector<std::uint8_t> NewRecord() const { return std::vector<std::uint8_t>(RecordSize(), 0); }

  void SetToBegin();
  void SetToEnd();
  void SetIndexName(const std::string& IndexName);
  bool SetToBookmark(const std::vector<std::uint8_t>& Bookmark);

  // Record blocks: Count entries (capacity on the way in), the records and
  // their bookmarks back to back; Result 0, ROVIDA_BOF or ROVIDA_EOF.
  struct TBlock {
    std::uint16_t Result = 0;
    std::int32_t Count = 0;
    std::vector<std::uint8_t> Records;
    std::vector<std::uint8_t> Bookmarks;
    const std::uint8_t* Record(std::int32_t Entry, std::uint16_t Size) const {
      return Records.data() + static_cast<std::size_t>(Entry) * Size;
    }
  };
  TBlock ReadFirstBlock(std::int32_t Capacity);
  TBlock ReadNextBlock(std::int32_t Capacity);
  TBlock ReadPriorBlock(std::int32_t Capacity);
  TBlock ReadLastBlock(std::int32_t Capacity);
  TBlock ReadAbsoluteBlock(std::int32_t ReadOffset, std::int32_t Capacity);
  TBlock ReadBookmarkBlock(std::int32_t ReadOffset, const std::vector<std::uint8_t>& Bookmark,
                           bool ResetPosition, std::int32_t Capacity);

  // The current record at the client's position, locked when asked; the
  // answer is the engine's read status.
  std::uint16_t GetCurrentRecord(std::vector<std::uint8_t>& Record, bool Lock);
  // The record after (before) the client's position, which moves there;
  // the engine's read status, Record cleared at an end.
  std::uint16_t GetNextRecord(std::vector<std::uint8_t>& Record);
  std::uint16_t GetPriorRecord(std::vector<std::uint8_t>& Record);
  // Deletes the record at the client's position (Record as read).
  void DeleteRecord(const std::vector<std::uint8_t>& Record, bool RefreshFilter = false);
  void UnlockRecord(std::int32_t RecordNumber);
  // Locks the current record at the client's position (the server reads
  // it with its lock flag); the engine's read status.
  std::uint16_t LockRecord();
  // Whether this cursor's requests locked the record and still hold it.
  bool RecordIsLocked(std::int32_t RecordNumber) const { return FRecordLocks.count(RecordNumber) != 0; }
  void LockTable();
  void UnlockTable();
  bool TableIsLocked() const noexcept { return FTableLocked; }
  bool LockSemaphore(std::int32_t Semaphore);
  bool UnlockSemaphore(std::int32_t Semaphore);
  void SetToRecordNumber(std::int32_t RecordNumber);
  std::int64_t TableSize();
  void FlushBuffers(bool ForceFlush, bool AdjustBuffers, bool ForceDataHeader, bool ForceIndexHeader,
                    bool ForceBlobHeader);
  void FlushOSBuffers();
  // The data header of Table's file, with its description.
  TDataHeader DataHeader(const std::string& Table);

  // BLOB values of an add or update, by field number.
  using TBlobValues = std::map<std::uint16_t, std::string>;
  // Stores Record (field values from the image, BLOB fields from Blobs).
  // True when stored; else the entry's status and code are in Record.
  bool AddRecord(std::vector<std::uint8_t>& Record, const TBlobValues& Blobs = {});
  // Changes the record of Bookmark; false when it no longer exists.
  bool UpdateRecord(const std::vector<std::uint8_t>& Bookmark, std::vector<std::uint8_t>& Record,
                    const TBlobValues& Blobs = {});
  // Deletes the record of each entry (the record images as read, and their
  // bookmarks); answers how many went.
  std::int32_t DeleteRecords(const std::vector<std::uint8_t>& Records, const std::vector<std::uint8_t>& Bookmarks,
                             std::int32_t Count);
  // Single-record writes at the cursor's position (the engine's append and
  // modify, locks and filters as on a local cursor): each BLOB value goes
  // into a BLOB opened for writing on the server and named in the
  // request's BLOB list. Record comes back as the server left it.
  void AppendRecord(std::vector<std::uint8_t>& Record, const TBlobValues& Blobs = {}, bool RefreshFilter = false);
  void ModifyRecord(std::vector<std::uint8_t>& Record, const TBlobValues& Blobs = {}, bool Unlock = true,
                    bool RefreshFilter = false);
  // The same writes with BLOBs already open on the server: each value
  // names the handle its field holds in Record.
  void AppendRecord(std::vector<std::uint8_t>& Record, const TRemoteBlobValues& Blobs, bool RefreshFilter);
  void ModifyRecord(std::vector<std::uint8_t>& Record, const TRemoteBlobValues& Blobs, bool Unlock,
                    bool RefreshFilter);
  // The last bookmark an add or update answered.
  const std::vector<std::uint8_t>& WrittenBookmark() const noexcept { return FWrittenBookmark; }

  // The whole value of a BLOB field of a record image read from this cursor.
  std::string ReadBlob(std::uint16_t FieldNum, const std::uint8_t* Record);
  // Opens the BLOB of a field of Image (which comes back holding its
  // handle) and answers its contents.
  std::string OpenBlob(std::uint16_t FieldNum, std::vector<std::uint8_t>& Image, std::uint8_t Mode,
                       bool UsePhysicalFields = false, bool EngineAllocated = false);
  // Image holds the server's handle in the field.
  void FreeBlob(std::uint16_t FieldNum, const std::vector<std::uint8_t>& Image, bool UsePhysicalFields = false,
                bool EngineAllocated = false);
  void FreeAllBlobs(bool Force);

  // For the requests of other files (maintenance, filters, searches): the
  // channel, a request that starts with the cursor's handle and the
  // client's position (bookmark, BOF, EOF), and the cursor state a reply
  // carries.
  TRemoteChannel& Channel() const noexcept { return FChannel; }
  wire::TWireFrame PositionedRequest() const;
  void ReadState(wire::TWireFrame& Reply);

 private:
  wire::TWireFrame Exchange(std::uint16_t Code, const wire::TWireFrame& Request);
  TBlock ReadBlock(std::uint16_t Code, const wire::TWireFrame& Request);
  TBlock ReadCountedBlock(std::uint16_t Code, std::int32_t Capacity);
  std::uint16_t StepRecord(std::uint16_t Code, std::vector<std::uint8_t>& Record);
  void WriteFieldValues(wire::TWireFrame& Request, const std::vector<std::uint8_t>& Record, const TBlobValues& Blobs) const;
  void WriteAtPosition(std::uint16_t Code, std::vector<std::uint8_t>& Record, const TBlobValues& Blobs, bool Unlock,
                       bool RefreshFilter);
  void SendAtPosition(std::uint16_t Code, std::vector<std::uint8_t>& Record, const TRemoteBlobValues& Blobs,
                      bool Unlock, bool RefreshFilter);
  void FreeAllQuietly();
  bool WriteRecord(std::uint16_t Code, const std::vector<std::uint8_t>& Bookmark, std::vector<std::uint8_t>& Record,
                   const TBlobValues& Blobs);

  TRemoteChannel& FChannel;
  std::int32_t FHandle = 0;
  bool FOwned = true;
  std::string FTableName;
  bool FExclusive = false;
  bool FReadOnly = false;
  TRemoteTableInfo FInfo;
  TRemoteCursorState FState;
  std::uint8_t FIndexPos = 0;
  bool FTemporary = false;
  bool FResultSet = false;
  bool FSourceTable = false;
  std::vector<std::uint8_t> FWrittenBookmark;
  // The locks this cursor's requests took on the server.
  std::set<std::int32_t> FRecordLocks;
  bool FTableLocked = false;
};

}  // namespace rovida
