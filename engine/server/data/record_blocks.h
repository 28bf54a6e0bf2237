// Record blocks on the server's own cursor: whole records with their
// bookmarks read, refreshed, added, changed and deleted in one request.
// A block of N entries is N record images back to back and N bookmarks
// back to back, in the same order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rovida {

class TDataCursor;

// Entry status in a returned record image's status byte.
inline constexpr std::uint8_t kBlockEntryStored = 0;
inline constexpr std::uint8_t kBlockEntryMissing = 1;
inline constexpr std::uint8_t kBlockEntryFailed = 2;

struct TRecordBlock {
  std::vector<std::uint8_t> Records;
  std::vector<std::uint8_t> Bookmarks;
  std::int32_t Count = 0;
};

// Reads: Block.Count is the capacity on the way in, the entries filled on
// the way out. The result is 0, or ROVIDA_BOF / ROVIDA_EOF when the view
// ended before the block was full.
std::uint16_t ReadFirstRecordBlock(TDataCursor& Cursor, TRecordBlock& Block);
std::uint16_t ReadNextRecordBlock(TDataCursor& Cursor, TRecordBlock& Block);
std::uint16_t ReadPriorRecordBlock(TDataCursor& Cursor, TRecordBlock& Block);
std::uint16_t ReadLastRecordBlock(TDataCursor& Cursor, TRecordBlock& Block);
std::uint16_t ReadAbsoluteRecordBlock(TDataCursor& Cursor, std::int32_t ReadOffset, TRecordBlock& Block);
std::uint16_t ReadBookmarkRecordBlock(TDataCursor& Cursor, std::int32_t ReadOffset,
                                      const std::uint8_t* Bookmark, bool ResetPosition,
                                      TRecordBlock& Block);

// Re-reads each entry by its bookmark; a bookmark that leads nowhere gives
// the entry status 1 and ROVIDA_KEYORRECDELETED in its record-number slot.
void RefreshRecordBlock(TDataCursor& Cursor, TRecordBlock& Block);

// One field value of an add or update, in field order: Present false
// stores NULL. BLOB fields carry their bytes in Blob.
struct TBlockFieldValue {
  bool Present = false;
  std::vector<std::uint8_t> Value;
  std::string Blob;
};

// Stores one record from Values; a failure is reported in the entry
// (status 2, the error code in the record-number slot) and the answer is 0.
std::int32_t AddRecordBlock(TDataCursor& Cursor, std::uint8_t* Record, std::uint8_t* Bookmark,
                            const std::vector<TBlockFieldValue>& Values);
// Changes the record of Bookmark; 0 with status 1 when it is gone.
std::int32_t UpdateRecordBlock(TDataCursor& Cursor, std::uint8_t* Record, std::uint8_t* Bookmark,
                               const std::vector<TBlockFieldValue>& Values);
// Deletes the record of each entry; answers how many went.
std::int32_t DeleteRecordBlock(TDataCursor& Cursor, TRecordBlock& Block);

}  // namespace rovida
