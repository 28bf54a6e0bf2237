// The item groups cursor replies share: the cursor state after an
// operation, the static description of the cursor's table, and the
// client's position block that brings the server's cursor to where the
// client stands.
#pragma once

namespace rovida {

class TDataCursor;
namespace wire {
class TWireFrame;
}  // namespace wire

// Record number, physical record number, record count, physical records
// used, last auto-increment value (4 each), last change (8), total record
// count (4), bookmark, BOF (1), EOF (1).
void PackCursorState(TDataCursor& Cursor, wire::TWireFrame& Out);

// Read-only flag, marked-read-only flag, data header (512), description,
// the field definitions (768 each), index header (512), index definitions
// 0 to the index count and slot 31 (768 each), BLOB header (512).
// ReadOnly is what the client may do, from the user's rights.
void PackStaticTableInfo(TDataCursor& Cursor, bool ReadOnly, wire::TWireFrame& Out);

// Cursor itself when it is open; a request that moves, reads or writes a
// cursor that was never opened (or was closed) is refused with 11308.
TDataCursor& OpenedCursor(TDataCursor& Cursor);

// Bookmark, BOF (1), EOF (1), applied with VerifyBookmarkPosition.
void ApplyPosition(TDataCursor& Cursor, wire::TWireFrame& In);

}  // namespace rovida
