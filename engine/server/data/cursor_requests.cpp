// Remote cursors: created on an open database, opened on a table, moved,
// read and written, and closed and freed. Requests that carry the client's
// position bring the server's cursor there first.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/server/data/cursor_state.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/server/data/data_requests.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

[[noreturn]] void RaiseInvalidRequest() { GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST); }

bool MayWrite(TDataDirectory& Directory) {
  const std::int32_t rights = Directory.ServerRights();
  return (rights & (RightBit(drInsert) | RightBit(drUpdate) | RightBit(drDelete))) != 0;
}

void CreateCursor(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataDirectory& directory = Scope.Directory(In.UnpackInt32());
  TDataCursor& cursor = TDataCursor::Create(directory);
  std::int32_t handle = 0;
  try {
    handle = Scope.AddCursor(cursor, true);
  } catch (...) {
    cursor.Destroy();
    throw;
  }
  Out.PackInt32(handle);
}

void OpenCursor(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataCursor& cursor = Scope.Cursor(In.UnpackInt32());
  Scope.CheckRight(cursor.DataDirectory(), drRead);
  cursor.SetTableName(In.UnpackText());
  cursor.SetExclusive(In.UnpackBool());
  const bool read_only = In.UnpackBool();
  const bool may_write = MayWrite(cursor.DataDirectory());
  cursor.SetReadOnly(read_only || !may_write);
  cursor.OpenCursor();
  // The client keeps no shared copy of a table's description, so every
  // open carries it.
  PackStaticTableInfo(cursor, !may_write, Out);
  PackCursorState(cursor, Out);
  Out.PackByte(cursor.IndexPos());
}

// Statement results belong to their statement, which closes and frees
// them; the client only lets go of the handle.
void ReleaseCursor(TDataRequestScope& Scope, std::int32_t Handle, bool Free) {
  TDataCursor& cursor = Scope.Cursor(Handle);
  if (Free)
    Scope.RemoveCursor(Handle);
  else if (!cursor.ResultSet())
    cursor.CloseCursor();
}

// The BLOB list of an append or modify: for each BLOB the client opened for
// writing, the handle its record image holds, the engine-allocated flag,
// the size and the contents. Each value replaces its buffer's (a size of 0
// makes the field null). A handle that names no open BLOB of one of the
// record's BLOB fields is refused.
void ApplyBlobList(TDataCursor& Cursor, std::uint8_t* Record, wire::TWireFrame& In) {
  const std::int32_t count = In.UnpackInt32();
  if (count < 0 || count > static_cast<std::int32_t>(kMaxOpenBlobs)) RaiseInvalidRequest();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t handle = In.UnpackInt32();
    In.UnpackBool();  // the client's own allocation
    const std::int32_t size = In.UnpackInt32();
    if (size < 0) RaiseInvalidRequest();
    const auto contents = size > 0 ? In.UnpackSpan(static_cast<std::size_t>(size)) : std::span<const std::uint8_t>();
    std::uint16_t field = 0;
    for (std::uint16_t f = 1; f <= Cursor.FieldCount() && field == 0; ++f) {
      const TFieldDefinition* definition = Cursor.GetFieldDefinitionByNumber(f);
      if (definition == nullptr || definition->DataType != kDataTypeBlob) continue;
      std::int32_t held = 0;
      std::memcpy(&held, Record + definition->Offset + 1, sizeof held);
      if (held == handle && Cursor.ValidBlobHandle(f, Record, false)) field = f;
    }
    if (field == 0) RaiseInvalidRequest();
    Cursor.TruncateBlob(field, Record, false, 0);
    Cursor.PutBlob(field, Record, false, 0, contents.data(), size);
  }
}

void ReadRecords(TDataCursor& Cursor, wire::TWireFrame& In, wire::TWireFrame& Out, bool Forward) {
  ApplyPosition(Cursor, In);
  const std::int32_t wanted = In.UnpackInt32();
  if (wanted > 1) Cursor.SetServerSynched(false);
  std::vector<std::uint8_t> record(Cursor.RecordSize(), 0);
  for (std::int32_t i = 0; i < std::max(wanted, 1); ++i) {
    const std::uint16_t status = Forward ? Cursor.GetNextRecord(record.data()) : Cursor.GetPriorRecord(record.data());
    Out.PackInt16(status);
    PackCursorState(Cursor, Out);
    Out.Pack(record);
    if (status != 0) break;
  }
}

// The alias of the primary index when it has no name of its own and no
// other index has the alias for a name.
bool NamesUnnamedPrimary(TDataCursor& Cursor, const std::string& Name) {
  const auto same = [](const std::string& A, const std::string& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
             return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
  };
  if (!same(Name, kRemotePrimaryIndexAlias) || !Cursor.GetIndexDefinition(0)->IndexName.empty()) return false;
  for (std::uint8_t pos = 1; pos <= Cursor.IndexCount(); ++pos)
    if (same(Cursor.GetIndexDefinition(pos)->IndexName, Name)) return false;
  return true;
}

// Both cursors take the client's positions; the source must be an open
// cursor of this connection on the same table, as the search reads its
// record with this cursor's field layout.
void SetToCursor(TDataRequestScope& Scope, TDataCursor& Cursor, wire::TWireFrame& In) {
  ApplyPosition(Cursor, In);
  TDataCursor& source = Scope.Cursor(In.UnpackInt32());
  if (!Cursor.IsOpen() || !source.IsOpen() || source.DataTable() != Cursor.DataTable()) RaiseInvalidRequest();
  ApplyPosition(source, In);
  Cursor.SetToDataCursor(source);
}

}  // namespace

bool HandleCursorRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                         wire::TWireFrame& Out) {
  switch (Code) {
    case wire::REQUEST_CREATECURSOR: CreateCursor(Scope, In, Out); return true;
    case wire::REQUEST_OPENCURSOR: OpenCursor(Scope, In, Out); return true;
    case wire::REQUEST_CLOSECURSOR: ReleaseCursor(Scope, In.UnpackInt32(), false); return true;
    case wire::REQUEST_FREECURSOR: ReleaseCursor(Scope, In.UnpackInt32(), true); return true;
    case wire::REQUEST_SETINDEXNAME: case wire::REQUEST_SETTOBEGIN: case wire::REQUEST_SETTOEND:
    case wire::REQUEST_SETTORECNO: case wire::REQUEST_SETTOCURSOR: case wire::REQUEST_GETCURRECORD:
    case wire::REQUEST_GETNEXTRECORD:
    case wire::REQUEST_GETPRIORRECORD: case wire::REQUEST_APPENDRECORD: case wire::REQUEST_MODIFYRECORD:
    case wire::REQUEST_DELETERECORD: case wire::REQUEST_CANCELRECORD: case wire::REQUEST_FLUSHBUFFERS:
    case wire::REQUEST_FLUSHOSBUFFERS: case wire::REQUEST_REFRESH: case wire::REQUEST_SETTOBOOKMARK:
    case wire::REQUEST_LOCKTABLE: case wire::REQUEST_UNLOCKTABLE: case wire::REQUEST_UNLOCKRECORD:
    case wire::REQUEST_LOCKSEMAPHORE: case wire::REQUEST_UNLOCKSEMAPHORE: case wire::REQUEST_TABLESIZE:
    case wire::REQUEST_OPENBLOB: case wire::REQUEST_FREEBLOB: case wire::REQUEST_FREEALLBLOBS:
      break;
    default: return false;
  }
  TDataCursor& cursor = OpenedCursor(Scope.Cursor(In.UnpackInt32()));
  switch (Code) {
    case wire::REQUEST_SETINDEXNAME: {
      ApplyPosition(cursor, In);
      // No name: physical order, as a local cursor without an index; an
      // unnamed primary index goes by its alias.
      const std::string name = In.UnpackText();
      if (name.empty())
        cursor.SetIndexPos(kIndexPosPhysical);
      else if (NamesUnnamedPrimary(cursor, name))
        cursor.SetIndexPos(0);
      else
        cursor.SetIndexName(name);
      PackCursorState(cursor, Out);
      return true;
    }
    case wire::REQUEST_SETTOBEGIN: cursor.SetToBegin(); PackCursorState(cursor, Out); return true;
    case wire::REQUEST_SETTOEND: cursor.SetToEnd(); PackCursorState(cursor, Out); return true;
    case wire::REQUEST_SETTORECNO: cursor.SetToRecordNumber(In.UnpackInt32()); PackCursorState(cursor, Out); return true;
    case wire::REQUEST_SETTOCURSOR: SetToCursor(Scope, cursor, In); PackCursorState(cursor, Out); return true;
    case wire::REQUEST_GETCURRECORD: {
      ApplyPosition(cursor, In);
      std::vector<std::uint8_t> record(cursor.RecordSize(), 0);
      In.UnpackExact(record.data(), record.size());
      const bool lock = In.UnpackBool();
      const std::uint16_t status = cursor.GetCurrentRecord(record.data(), lock);
      Out.PackInt16(status);
      PackCursorState(cursor, Out);
      Out.Pack(record);
      return true;
    }
    case wire::REQUEST_GETNEXTRECORD: ReadRecords(cursor, In, Out, true); return true;
    case wire::REQUEST_GETPRIORRECORD: ReadRecords(cursor, In, Out, false); return true;
    case wire::REQUEST_APPENDRECORD:
    case wire::REQUEST_MODIFYRECORD: {
      const bool append = Code == wire::REQUEST_APPENDRECORD;
      Scope.CheckRight(cursor.DataDirectory(), append ? drInsert : drUpdate);
      ApplyPosition(cursor, In);
      std::vector<std::uint8_t> record(cursor.RecordSize(), 0);
      In.UnpackExact(record.data(), record.size());
      const bool unlock = append ? false : In.UnpackBool();
      const bool refresh = In.UnpackBool();
      ApplyBlobList(cursor, record.data(), In);
      if (append)
        cursor.AppendRecord(record.data(), refresh);
      else
        cursor.ModifyRecord(record.data(), unlock, refresh);
      PackCursorState(cursor, Out);
      return true;
    }
    case wire::REQUEST_DELETERECORD: {
      Scope.CheckRight(cursor.DataDirectory(), drDelete);
      ApplyPosition(cursor, In);
      std::vector<std::uint8_t> record(cursor.RecordSize(), 0);
      In.UnpackExact(record.data(), record.size());
      cursor.DeleteRecord(record.data(), In.UnpackBool());
      PackCursorState(cursor, Out);
      return true;
    }
    case wire::REQUEST_CANCELRECORD: cursor.CancelRecord(); return true;
    case wire::REQUEST_FLUSHBUFFERS: {
      const bool force = In.UnpackBool(), adjust = In.UnpackBool(), data = In.UnpackBool(), index = In.UnpackBool(), blob = In.UnpackBool();
      cursor.FlushBuffers(force, adjust, data, index, blob);
      return true;
    }
    case wire::REQUEST_FLUSHOSBUFFERS: cursor.FlushOSBuffers(); return true;
    case wire::REQUEST_REFRESH: ApplyPosition(cursor, In); cursor.Refresh(); PackCursorState(cursor, Out); return true;
    case wire::REQUEST_SETTOBOOKMARK: {
      const auto bookmark = In.UnpackSpan(cursor.BookmarkSize());
      const bool near = In.UnpackBool();
      const bool no_detection = In.UnpackBool();
      Out.PackBool(cursor.SetToBookmark(bookmark.data(), near, no_detection));
      PackCursorState(cursor, Out);
      return true;
    }
    case wire::REQUEST_LOCKTABLE: cursor.LockTable(); PackCursorState(cursor, Out); return true;
    case wire::REQUEST_UNLOCKTABLE: cursor.UnlockTable(); return true;
    case wire::REQUEST_UNLOCKRECORD: ApplyPosition(cursor, In); cursor.UnlockRecord(In.UnpackInt32()); return true;
    case wire::REQUEST_LOCKSEMAPHORE: Out.PackBool(cursor.LockSemaphore(In.UnpackInt32())); return true;
    case wire::REQUEST_UNLOCKSEMAPHORE: Out.PackBool(cursor.UnlockSemaphore(In.UnpackInt32())); return true;
    case wire::REQUEST_TABLESIZE: Out.PackInt64(cursor.TableSize()); return true;
    // BLOB handles in record images are numbers the cursor looks up among
    // its own open BLOBs, so a forged one is refused.
    case wire::REQUEST_OPENBLOB: {
      const std::uint16_t field = In.UnpackInt16();
      std::vector<std::uint8_t> record(cursor.RecordSize(), 0);
      In.UnpackExact(record.data(), record.size());
      const std::uint8_t mode = In.UnpackByte();
      const bool physical = In.UnpackBool();
      In.UnpackBool();  // always a user BLOB
      std::int32_t size = 0;
      cursor.OpenBlob(field, record.data(), mode, physical, false, size);
      std::vector<std::uint8_t> contents(static_cast<std::size_t>(std::max(size, 0)));
      std::int32_t read = 0;
      if (size > 0) cursor.GetBlob(field, record.data(), physical, 0, contents.data(), size, read);
      Out.Pack(record);
      Out.PackInt32(size);
      Out.Pack(contents.data(), static_cast<std::size_t>(read));
      return true;
    }
    case wire::REQUEST_FREEBLOB: {
      const std::uint16_t field = In.UnpackInt16();
      std::vector<std::uint8_t> record(cursor.RecordSize(), 0);
      In.UnpackExact(record.data(), record.size());
      const bool physical = In.UnpackBool();
      In.UnpackBool();
      cursor.FreeBlob(field, record.data(), physical, false);
      return true;
    }
    case wire::REQUEST_FREEALLBLOBS: cursor.FreeAllBlobs(false, In.UnpackBool()); return true;
    default: return false;
  }
}

}  // namespace rovida
