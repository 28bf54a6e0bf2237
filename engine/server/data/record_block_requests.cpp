// Record blocks: reads of many records with their bookmarks in one reply,
// and single adds, updates and deletes whose reply brings the block
// position back.
#include <cstring>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/field_definition.h"
#include "engine/cursor/data_cursor.h"
#include "engine/server/data/cursor_state.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/server/data/data_requests.h"
#include "engine/server/data/record_blocks.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

// The largest block a client may ask for in one request.
constexpr std::int32_t kMaxBlockEntries = 1 << 16;

// Accepts 0 to 65536: 65537 and -1 raise. The check comes before the count sizes a buffer, so a
// request cannot make the server allocate for an arbitrary number of entries.
std::int32_t BlockCount(wire::TWireFrame& In) {
  const std::int32_t count = In.UnpackInt32();
  if (count < 0 || count > kMaxBlockEntries) GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST);
  return count;
}

void PackBlock(TDataCursor& Cursor, std::uint16_t Result, const TRecordBlock& Block, wire::TWireFrame& Out) {
  Out.PackInt16(Result);
  PackCursorState(Cursor, Out);
  // This is the number of entries filled, which can be below the number asked for. The buffers
  // keep their full size, so the lengths below are worked out from the count: with 100 asked for
  // and 40 found, 40 records and 40 bookmarks are sent.
  Out.PackInt32(Block.Count);
  Out.Pack(Block.Records.data(), static_cast<std::size_t>(Block.Count) * Cursor.RecordSize());
  Out.Pack(Block.Bookmarks.data(), static_cast<std::size_t>(Block.Count) * Cursor.BookmarkSize());
}

void ReadEntries(TDataCursor& Cursor, wire::TWireFrame& In, TRecordBlock& Block) {
  Block.Count = BlockCount(In);
  // All records come first, then all bookmarks. The cast makes the product a std::size_t, so it is
  // not computed in 32 bits.
  const auto records = In.UnpackSpan(static_cast<std::size_t>(Block.Count) * Cursor.RecordSize());
  const auto bookmarks = In.UnpackSpan(static_cast<std::size_t>(Block.Count) * Cursor.BookmarkSize());
  // Copied because refresh and delete write their results into the block.
  Block.Records.assign(records.begin(), records.end());
  Block.Bookmarks.assign(bookmarks.begin(), bookmarks.end());
}

// One item per field in field order: a BLOB field a 9-byte item (flag,
// size, 4 bytes without meaning) followed by its bytes, any other field
// its flag and DataSize bytes.
std::vector<TBlockFieldValue> ReadFieldValues(TDataCursor& Cursor, wire::TWireFrame& In) {
  std::vector<TBlockFieldValue> values(Cursor.FieldCount());
  // Field positions start at 1 and the vector at 0. Every field has its item, computed ones too,
  // so an index always stands for the same position when the values are stored.
  for (std::int32_t pos = 1; pos <= Cursor.FieldCount(); ++pos) {
    const TFieldDefinition& field = *Cursor.GetFieldDefinitionByPos(pos);
    TBlockFieldValue& value = values[static_cast<std::size_t>(pos - 1)];
    if (field.DataType == kDataTypeBlob) {
      const auto descriptor = In.UnpackSpan(9);
      std::uint32_t size = 0;
      // The size starts at an odd offset, so it is copied out instead of read through a cast
      // pointer. A size of 5 makes the whole item 9 + 5 = 14 bytes.
      std::memcpy(&size, descriptor.data() + 1, 4);
      const auto bytes = In.UnpackSpan(size);
      // The BLOB's bytes have been taken from the frame even if the flag is 0; otherwise the next
      // field would be read from the wrong place.
      value.Present = descriptor[0] != 0;
      value.Blob.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else {
      // The width does not depend on the flag: a field with a DataSize of 4 takes 5 bytes, present
      // or not.
      const auto item = In.UnpackSpan(field.DataSize + 1u);
      value.Present = item[0] != 0;
      value.Value.assign(item.begin() + 1, item.end());
    }
  }
  return values;
}

void WriteOne(TDataRequestScope& Scope, TDataCursor& Cursor, wire::TWireFrame& In, wire::TWireFrame& Out, bool Add) {
  std::vector<std::uint8_t> record(Cursor.RecordSize(), 0), bookmark(Cursor.BookmarkSize(), 0);
  // Record image, bookmark and field values arrive in this order, the first two with the sizes the
  // cursor dictates.
  In.UnpackExact(record.data(), record.size());
  In.UnpackExact(bookmark.data(), bookmark.size());
  const std::vector<TBlockFieldValue> values = ReadFieldValues(Cursor, In);
  const std::int32_t written = Add ? AddRecordBlock(Cursor, record.data(), bookmark.data(), values)
                                   : UpdateRecordBlock(Cursor, record.data(), bookmark.data(), values);
  (void)Scope;
  PackCursorState(Cursor, Out);
  // Record and bookmark follow even when nothing was written, because the record then carries the
  // status and the error code.
  Out.PackInt32(written);
  Out.Pack(record);
  Out.Pack(bookmark);
}

}  // namespace

bool HandleRecordBlockRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                              wire::TWireFrame& Out) {
  // Tested before the handle is read, so a code of another family leaves the frame untouched. A
  // new block code must be a multiple of ten within these two bounds to get past this line.
  if (Code < wire::REQUEST_READNEXTRECORDBLOCK || Code > wire::REQUEST_DELETERECORDBLOCK || Code % 10 != 0) return false;
  TDataCursor& cursor = OpenedCursor(Scope.Cursor(In.UnpackInt32()));
  TRecordBlock block;
  switch (Code) {
    case wire::REQUEST_READFIRSTRECORDBLOCK:
    case wire::REQUEST_READNEXTRECORDBLOCK:
    case wire::REQUEST_READPRIORRECORDBLOCK:
    case wire::REQUEST_READLASTRECORDBLOCK: {
      block.Count = BlockCount(In);
      std::uint16_t result = 0;
      // The code matches exactly one of these four lines.
      if (Code == wire::REQUEST_READFIRSTRECORDBLOCK) result = ReadFirstRecordBlock(cursor, block);
      if (Code == wire::REQUEST_READNEXTRECORDBLOCK) result = ReadNextRecordBlock(cursor, block);
      if (Code == wire::REQUEST_READPRIORRECORDBLOCK) result = ReadPriorRecordBlock(cursor, block);
      if (Code == wire::REQUEST_READLASTRECORDBLOCK) result = ReadLastRecordBlock(cursor, block);
      PackBlock(cursor, result, block, Out);
      return true;
    }
    case wire::REQUEST_READABSOLUTERECORDBLOCK: {
      const std::int32_t offset = In.UnpackInt32();
      block.Count = BlockCount(In);
      // The read runs while the arguments are evaluated, and the block goes in by reference, so
      // PackBlock sees the lowered count.
      PackBlock(cursor, ReadAbsoluteRecordBlock(cursor, offset, block), block, Out);
      return true;
    }
    case wire::REQUEST_READBOOKMARKRECORDBLOCK: {
      const std::int32_t offset = In.UnpackInt32();
      const auto bookmark = In.UnpackSpan(cursor.BookmarkSize());
      // Copied so that the bookmark does not depend on the frame while further items are unpacked.
      const std::vector<std::uint8_t> kept(bookmark.begin(), bookmark.end());
      const bool reset = In.UnpackBool();
      block.Count = BlockCount(In);
      PackBlock(cursor, ReadBookmarkRecordBlock(cursor, offset, kept.data(), reset, block), block, Out);
      return true;
    }
    case wire::REQUEST_REFRESHRECORDBLOCK: {
      ReadEntries(cursor, In, block);
      RefreshRecordBlock(cursor, block);
      // No count is sent: refreshed entries keep their number and places, so the client already
      // knows it.
      PackCursorState(cursor, Out);
      Out.Pack(block.Records);
      Out.Pack(block.Bookmarks);
      return true;
    }
    // The block writes need the same rights as their single-record
    // counterparts: a user who may not insert may not add a block either.
    case wire::REQUEST_ADDRECORDBLOCK:
      // Checked before the record is unpacked, as in the other two writes.
      Scope.CheckRight(cursor.DataDirectory(), drInsert);
      WriteOne(Scope, cursor, In, Out, true);
      return true;
    case wire::REQUEST_UPDATERECORDBLOCK:
      Scope.CheckRight(cursor.DataDirectory(), drUpdate);
      WriteOne(Scope, cursor, In, Out, false);
      return true;
    case wire::REQUEST_DELETERECORDBLOCK: {
      Scope.CheckRight(cursor.DataDirectory(), drDelete);
      ReadEntries(cursor, In, block);
      const std::int32_t deleted = DeleteRecordBlock(cursor, block);
      PackCursorState(cursor, Out);
      // The records go back with a status each; the bookmarks do not.
      Out.PackInt32(deleted);
      Out.Pack(block.Records);
      return true;
    }
    default: return false;
  }
}

}  // namespace rovida
