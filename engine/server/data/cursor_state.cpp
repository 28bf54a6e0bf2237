/*
 * Writes the cursor state and table description that replies carry, and reads the position block
 * that requests carry. A handler passes its cursor through OpenedCursor, lets ApplyPosition move
 * it where the request has a position, does its work and then calls PackCursorState. The order of
 * the calls in each function is the order of the items in the frame, so it must not change on one
 * side alone.
 */
#include "engine/server/data/cursor_state.h"

#include <array>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/blob_header.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/storage/index_header.h"
#include "engine/core/tables/data_table.h"
#include "engine/cursor/data_cursor.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

// Returns its argument so that a lookup can be wrapped in one expression.
TDataCursor& OpenedCursor(TDataCursor& Cursor) {
  if (!Cursor.IsOpen()) GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST);
  return Cursor;
}

void PackCursorState(TDataCursor& Cursor, wire::TWireFrame& Out) {
  Out.PackInt32(Cursor.RecordNumber());
  Out.PackInt32(Cursor.PhysicalRecordNumber());
  Out.PackInt32(Cursor.RecordCount());
  Out.PackInt32(Cursor.PhysicalRecordsUsed());
  Out.PackInt32(Cursor.LastAutoIncID());
  Out.PackDouble(Cursor.LastUpdated());
  Out.PackInt32(Cursor.TotalRecordCount());
  // The bookmark's length is the cursor's own, and ApplyPosition unpacks the same length when the
  // client sends it back.
  std::vector<std::uint8_t> bookmark(Cursor.BookmarkSize(), 0);
  Cursor.GetBookmark(bookmark.data());
  Out.Pack(bookmark);
  Out.PackBool(Cursor.IsBOF());
  Out.PackBool(Cursor.IsEOF());
}

void PackStaticTableInfo(TDataCursor& Cursor, bool ReadOnly, wire::TWireFrame& Out) {
  const TDataTable& table = *Cursor.DataTable();
  // Either cause is enough: the user's rights or the table itself.
  Out.PackBool(ReadOnly || table.ReadOnly());
  Out.PackBool(table.MarkedReadOnly());
  std::array<std::uint8_t, kDataHeaderSize> header{};
  TDataHeader data_header;
  table.GetDataHeader(data_header);
  // A result's cursor may map fewer fields than its table stores: the
  // header describes what the client reads through the cursor.
  data_header.FieldCount = Cursor.FieldCount();
  // Must be set before WriteDataHeader; the field count set above also matches the number of
  // definitions sent below.
  data_header.RecordLength = Cursor.RecordSize();
  WriteDataHeader(data_header, header);
  Out.Pack(header);
  Out.PackText(Cursor.Description());
  std::array<std::uint8_t, kFieldDefinitionSize> definition{};
  for (std::int32_t pos = 1; pos <= Cursor.FieldCount(); ++pos) {
    WriteFieldDefinition(*Cursor.GetFieldDefinitionByPos(pos), definition);
    Out.Pack(definition);
  }
  std::array<std::uint8_t, kIndexHeaderSize> index_header{};
  TIndexHeader index;
  table.GetIndexHeader(index);
  WriteIndexHeader(index, index_header);
  Out.Pack(index_header);
  std::array<std::uint8_t, kIndexDefinitionSize> index_definition{};
  auto add_index = [&](std::uint8_t Pos) {
    // An empty slot is sent as a default definition, so the later ones keep their places.
    const pIndexDefinition found = Cursor.GetIndexDefinition(Pos);
    WriteIndexDefinition(found != nullptr ? *found : TIndexDefinition{}, index_definition);
    Out.Pack(index_definition);
  };
  // The bound is inclusive, as position 0 counts as well: an index count of 2 sends positions 0, 1
  // and 2, and then the last slot.
  for (std::uint8_t pos = 0; pos <= table.IndexCount(); ++pos) add_index(pos);
  add_index(kIndexDefinitionSlots - 1);
  std::array<std::uint8_t, kBlobHeaderSize> blob_header{};
  TBlobHeader blob;
  table.GetBlobHeader(blob);
  WriteBlobHeader(blob, blob_header);
  Out.Pack(blob_header);
}

// Must be called exactly where the position block stands among the request's items, since it
// consumes them.
void ApplyPosition(TDataCursor& Cursor, wire::TWireFrame& In) {
  const auto bookmark = In.UnpackSpan(Cursor.BookmarkSize());
  const bool bof = In.UnpackBool();
  const bool eof = In.UnpackBool();
  Cursor.VerifyBookmarkPosition(bookmark.data(), bof, eof);
}

}  // namespace rovida
