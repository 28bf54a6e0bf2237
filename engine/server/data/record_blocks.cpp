/*
 * Moves records between a cursor and a block, which is two flat arrays: entry i has its record at
 * i times the record size and its bookmark at i times the bookmark size. The reads size the block,
 * place the cursor, fill in one direction and lower Count to the entries found. Refresh and delete
 * instead find each entry by its bookmark and write the outcome into the record's status and
 * number. Add and update store a single record's field values, post it, and cancel record and
 * BLOBs on an engine error. The cursor's position is shared by all of them, so a next or prior
 * read goes on from wherever the last call stopped.
 */
#include "engine/server/data/record_blocks.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida {

namespace {

// The pointer is good only until Records is assigned again, so the block must have its size before
// this is called.
std::uint8_t* EntryRecord(TDataCursor& Cursor, TRecordBlock& Block, std::int32_t Entry) {
  return Block.Records.data() + static_cast<std::size_t>(Entry) * Cursor.RecordSize();
}

std::uint8_t* EntryBookmark(TDataCursor& Cursor, TRecordBlock& Block, std::int32_t Entry) {
  return Block.Bookmarks.data() + static_cast<std::size_t>(Entry) * Cursor.BookmarkSize();
}

void ClearEntry(TDataCursor& Cursor, TRecordBlock& Block, std::int32_t Entry) {
  std::memset(EntryRecord(Cursor, Block, Entry), 0, Cursor.RecordSize());
  std::memset(EntryBookmark(Cursor, Block, Entry), 0, Cursor.BookmarkSize());
}

void SizeBlock(TDataCursor& Cursor, TRecordBlock& Block) {
  // A negative count becomes 0 here, since the casts below would turn it into a huge size.
  Block.Count = std::max(Block.Count, 0);
  Block.Records.assign(static_cast<std::size_t>(Block.Count) * Cursor.RecordSize(), 0);
  Block.Bookmarks.assign(static_cast<std::size_t>(Block.Count) * Cursor.BookmarkSize(), 0);
}

// Fills the entries from the first on, moving forward from the cursor's
// position; the count becomes the entries filled.
std::uint16_t FillForward(TDataCursor& Cursor, TRecordBlock& Block) {
  const std::int32_t capacity = Block.Count;
  std::uint16_t result = 0;
  std::int32_t filled = 0;
  while (filled < capacity) {
    std::uint8_t* record = EntryRecord(Cursor, Block, filled);
    if (Cursor.GetNextRecord(record) != 0) {
      ClearEntry(Cursor, Block, filled);
      // Reported only when the fill runs into the end. With five records left and room for three,
      // the first call gives 3 entries and 0, the second 2 entries and ROVIDA_EOF. A block that
      // the last record fills exactly still gives 0.
      result = ROVIDA_EOF;
      break;
    }
    Cursor.GetBookmark(EntryBookmark(Cursor, Block, filled));
    ++filled;
  }
  Block.Count = filled;
  return result;
}

// Fills from the last entry down, moving backward, then moves the filled
// entries to the front of the block in their order.
std::uint16_t FillBackward(TDataCursor& Cursor, TRecordBlock& Block) {
  const std::int32_t capacity = Block.Count;
  std::uint16_t result = 0;
  // Filling from the last slot down keeps the entries in the cursor's own order although they are
  // read in reverse.
  std::int32_t entry = capacity - 1;
  while (entry >= 0) {
    std::uint8_t* record = EntryRecord(Cursor, Block, entry);
    if (Cursor.GetPriorRecord(record) != 0) {
      ClearEntry(Cursor, Block, entry);
      result = ROVIDA_BOF;
      break;
    }
    Cursor.GetBookmark(EntryBookmark(Cursor, Block, entry));
    --entry;
  }
  // The entry index stops one below the last slot filled: with a capacity of 5 and two records it
  // stops at 2, and 5 - 1 - 2 = 2.
  const std::int32_t filled = capacity - 1 - entry;
  // A full block is already in place, and an empty one has nothing to move.
  if (filled < capacity && filled > 0) {
    const std::size_t record_size = Cursor.RecordSize(), bookmark_size = Cursor.BookmarkSize();
    // The ranges can overlap, hence memmove: three of five entries move from slots 2 to 4 down to
    // slots 0 to 2 and share slot 2.
    std::memmove(Block.Records.data(), Block.Records.data() + (capacity - filled) * record_size,
                 filled * record_size);
    std::memmove(Block.Bookmarks.data(), Block.Bookmarks.data() + (capacity - filled) * bookmark_size,
                 filled * bookmark_size);
  }
  Block.Count = filled;
  return result;
}

void StoreValues(TDataCursor& Cursor, std::uint8_t* Record, const std::vector<TBlockFieldValue>& Values,
                 bool Updating) {
  // Values are matched to fields by position; fields beyond the end of a shorter list are left as
  // they are in the record.
  const std::int32_t count = std::min<std::int32_t>(Cursor.FieldCount(), static_cast<std::int32_t>(Values.size()));
  for (std::int32_t pos = 1; pos <= count; ++pos) {
    const TFieldDefinition& field = *Cursor.GetFieldDefinitionByPos(pos);
    // A field with an expression does not take the client's value.
    if (field.ExpressionField) continue;
    // The value is found by position, but the cursor addresses the field by its number, and the
    // two need not agree.
    const auto number = static_cast<std::uint16_t>(field.FieldNum);
    const TBlockFieldValue& value = Values[static_cast<std::size_t>(pos - 1)];
    if (field.DataType == kDataTypeBlob) {
      // What the client's image holds in a BLOB slot is not trusted: an
      // add starts the value afresh, an update works on the slot it read.
      if (!Updating) Cursor.PutField(number, Record, nullptr);
      if (!value.Present) {
        Cursor.PutField(number, Record, nullptr);
        continue;
      }
      std::int32_t size = 0;
      Cursor.OpenBlob(number, Record, kBlobOpenWrite, false, false, size);
      // Emptied first so that a shorter value does not keep the old tail: 4 bytes written over 10
      // would leave 6. A present value without bytes ends here as an empty BLOB, while an absent
      // one was cleared above.
      Cursor.TruncateBlob(number, Record, false, 0);
      if (!value.Blob.empty())
        Cursor.PutBlob(number, Record, false, 0, value.Blob.data(), static_cast<std::int32_t>(value.Blob.size()));
      continue;
    }
    if (!value.Present) {
      Cursor.PutField(number, Record, nullptr);
      continue;
    }
    // One byte larger than the field and zeroed, so a short value is padded with zeros; a longer
    // one is cut to DataSize.
    std::vector<std::uint8_t> data(field.DataSize + 1u, 0);
    std::memcpy(data.data(), value.Value.data(), std::min<std::size_t>(value.Value.size(), field.DataSize));
    Cursor.PutField(number, Record, data.data());
  }
}

}  // namespace

std::uint16_t ReadFirstRecordBlock(TDataCursor& Cursor, TRecordBlock& Block) {
  SizeBlock(Cursor, Block);
  // Puts the cursor before the first record, so the first step of the fill lands on it.
  Cursor.SetToBegin();
  return FillForward(Cursor, Block);
}

std::uint16_t ReadNextRecordBlock(TDataCursor& Cursor, TRecordBlock& Block) {
  SizeBlock(Cursor, Block);
  return FillForward(Cursor, Block);
}

std::uint16_t ReadPriorRecordBlock(TDataCursor& Cursor, TRecordBlock& Block) {
  SizeBlock(Cursor, Block);
  return FillBackward(Cursor, Block);
}

std::uint16_t ReadLastRecordBlock(TDataCursor& Cursor, TRecordBlock& Block) {
  SizeBlock(Cursor, Block);
  Cursor.SetToEnd();
  return FillBackward(Cursor, Block);
}

std::uint16_t ReadAbsoluteRecordBlock(TDataCursor& Cursor, std::int32_t ReadOffset, TRecordBlock& Block) {
  SizeBlock(Cursor, Block);
  // The block starts at logical record ReadOffset for every kind of cursor.
  if (ReadOffset <= 1 || !Cursor.SetToRecordNumber(ReadOffset - 1)) {
    Cursor.SetToBegin();
    if (ReadOffset > 1) Cursor.SetToEnd();
  }
  return FillForward(Cursor, Block);
}

std::uint16_t ReadBookmarkRecordBlock(TDataCursor& Cursor, std::int32_t ReadOffset,
                                      const std::uint8_t* Bookmark, bool ResetPosition,
                                      TRecordBlock& Block) {
  SizeBlock(Cursor, Block);
  std::uint16_t result = 0;
  try {
    if (!Cursor.SetToBookmark(Bookmark, false)) {
      Block.Count = 0;
      result = ROVIDA_EOF;
    } else {
      // One less than the offset, again because the fill steps first. Offset 0 moves back one, so
      // the block starts with the bookmarked record; offset 1 does not move and starts with the
      // one after it.
      Cursor.MoveBy(ReadOffset - 1);
      // The fill finds the end by itself through GetNextRecord, so the flag is dropped after the
      // move.
      Cursor.SetIsEOF(false);
      result = FillForward(Cursor, Block);
    }
  } catch (...) {
    // The position is put back on failure as well, before the error goes on to the caller.
    if (ResetPosition) Cursor.SetToBookmark(Bookmark, false);
    throw;
  }
  if (ResetPosition) Cursor.SetToBookmark(Bookmark, false);
  return result;
}

void RefreshRecordBlock(TDataCursor& Cursor, TRecordBlock& Block) {
  // Done once for the whole block, before the entries are looked up.
  Cursor.Refresh();
  for (std::int32_t entry = 0; entry < Block.Count; ++entry) {
    std::uint8_t* record = EntryRecord(Cursor, Block, entry);
    std::uint8_t* bookmark = EntryBookmark(Cursor, Block, entry);
    // Both steps can fail: the bookmark may not be found, or the record may not be readable once
    // it is.
    if (Cursor.SetToBookmark(bookmark, false) && Cursor.GetCurrentRecord(record, false) == 0) {
      TDataCursor::PutRecordStatus(record, kBlockEntryStored);
      Cursor.GetBookmark(bookmark);
    } else {
      // Clearing wipes the whole record, so status and number have to be written after it. The
      // number field carries the error code, and the entry keeps its slot.
      ClearEntry(Cursor, Block, entry);
      TDataCursor::PutRecordStatus(record, kBlockEntryMissing);
      TDataCursor::PutRecordNo(record, ROVIDA_KEYORRECDELETED);
    }
  }
}

std::int32_t AddRecordBlock(TDataCursor& Cursor, std::uint8_t* Record, std::uint8_t* Bookmark,
                            const std::vector<TBlockFieldValue>& Values) {
  // An engine error is not passed on: it is written into the record and the result is 0. Any other
  // exception leaves this function without the cleanup below.
  try {
    StoreValues(Cursor, Record, Values, false);
    Cursor.AppendRecord(Record, true, true, false, false, false);
    TDataCursor::PutRecordStatus(Record, kBlockEntryStored);
    Cursor.GetBookmark(Bookmark);
    // Runs after the post and releases the BLOBs StoreValues opened on this record.
    Cursor.CancelAllBlobs(Record);
    return 1;
  } catch (const EROVIDAEngineError& e) {
    try {
      Cursor.CancelRecord();
      Cursor.CancelAllBlobs(Record);
    } catch (const EROVIDAEngineError&) {
      // The failure of the add is the one the client hears of.
    }
    TDataCursor::PutRecordStatus(Record, kBlockEntryFailed);
    // Written last, after the cancel calls have finished with the record.
    TDataCursor::PutRecordNo(Record, e.ErrorCode());
    return 0;
  }
}

std::int32_t UpdateRecordBlock(TDataCursor& Cursor, std::uint8_t* Record, std::uint8_t* Bookmark,
                               const std::vector<TBlockFieldValue>& Values) {
  if (!Cursor.SetToBookmark(Bookmark, false)) {
    std::memset(Record, 0, Cursor.RecordSize());
    TDataCursor::PutRecordStatus(Record, kBlockEntryMissing);
    TDataCursor::PutRecordNo(Record, ROVIDA_KEYORRECDELETED);
    return 0;
  }
  // Reads the stored record over the client's image, so StoreValues works on BLOB slots that come
  // from the table and computed fields keep their stored content.
  if (Cursor.GetCurrentRecord(Record, true) != 0) {
    std::memset(Record, 0, Cursor.RecordSize());
    TDataCursor::PutRecordStatus(Record, kBlockEntryMissing);
    TDataCursor::PutRecordNo(Record, ROVIDA_KEYORRECDELETED);
    return 0;
  }
  try {
    StoreValues(Cursor, Record, Values, true);
    Cursor.ModifyRecord(Record, true, true, false);
  } catch (...) {
    // The cleanup has its own try, so an engine error inside it cannot replace the first one,
    // which is thrown on below. Unlike an add, a failed update raises instead of returning 0.
    try {
      Cursor.CancelRecord();
      Cursor.CancelAllBlobs(Record);
    } catch (const EROVIDAEngineError&) {
    }
    throw;
  }
  TDataCursor::PutRecordStatus(Record, kBlockEntryStored);
  Cursor.GetBookmark(Bookmark);
  Cursor.CancelAllBlobs(Record);
  return 1;
}

std::int32_t DeleteRecordBlock(TDataCursor& Cursor, TRecordBlock& Block) {
  std::int32_t deleted = 0;
  for (std::int32_t entry = 0; entry < Block.Count; ++entry) {
    std::uint8_t* record = EntryRecord(Cursor, Block, entry);
    if (Cursor.SetToBookmark(EntryBookmark(Cursor, Block, entry), false)) {
      Cursor.DeleteRecord(record, true);
      // The next entry is found by its own bookmark, so this step back matters only for where the
      // cursor stands after the last delete.
      Cursor.MoveBy(-1);
      // A deleted entry gets the status alone, while one that was not found also gets the error
      // code as its number, which tells the two apart. With three entries and the second not
      // found, the result is 2.
      TDataCursor::PutRecordStatus(record, kBlockEntryMissing);
      ++deleted;
    } else {
      ClearEntry(Cursor, Block, entry);
      TDataCursor::PutRecordStatus(record, kBlockEntryMissing);
      TDataCursor::PutRecordNo(record, ROVIDA_KEYORRECDELETED);
    }
  }
  return deleted;
}

}  // namespace rovida
