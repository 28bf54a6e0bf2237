// TRemoteCursorCalls: what a cursor of a remote session asks of the server.
// The cursor keeps its handle there (TDataCursor::RemoteID); the client
// library that holds the connection implements these calls and hands them
// out through the session's TRemoteCalls::CursorCalls. Record images are
// the cursor's record buffers (RecordSize bytes), as the server's cursor
// has them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/storage/data_header.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"

namespace rovida {

// The table a cursor opened on the server.
struct TRemoteTableDescription {
  bool ReadOnly = false;
  bool MarkedReadOnly = false;
  TDataHeader Header;
  std::string Description;
  std::vector<TFieldDefinition> Fields;
  // Index positions 0 to the index count.
  std::vector<TIndexDefinition> Indexes;
  // The index the cursor stands on after opening.
  std::uint8_t IndexPos = 0;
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
  virtual void AppendRecord(std::int32_t Cursor, std::uint8_t* Record, bool RefreshFilters) = 0;
  virtual void ModifyRecord(std::int32_t Cursor, std::uint8_t* Record, bool Unlock, bool RefreshFilters) = 0;
  virtual void DeleteRecord(std::int32_t Cursor, const std::uint8_t* Record, bool RefreshFilters) = 0;
  virtual void UnlockRecord(std::int32_t Cursor, std::int32_t RecordNumber) = 0;
};

}  // namespace rovida
