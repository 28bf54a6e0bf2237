// TDataCursor: bookmarks. Physical order marks the record number (4
// bytes); an index marks the current key (FKeySize bytes).
#include <cstring>

#include "engine/core/base/little_endian.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {

constexpr std::size_t kPhysicalBookmarkSize = 4;

}  // namespace

void TDataCursor::GetBookmark(void* BookmarkBuffer) {
  auto* bookmark = static_cast<std::uint8_t*>(BookmarkBuffer);
  if (IsPhysicalNavigation()) {
    PutLittleEndian<std::int32_t>(bookmark, FCurRecordNumber);
    return;
  }
  if (IsRemote()) {
    std::memcpy(bookmark, FBookmarkBuffer.data(), FKeySize);
    return;
  }
  const std::uint8_t* key = FCurrentPage ? CurrentKey() : nullptr;
  if (key != nullptr)
    std::memcpy(bookmark, key, FKeySize);
  else
    std::memset(bookmark, 0, FKeySize);
}

void TDataCursor::ClearBookmark(void* BookmarkBuffer) {
  std::memset(BookmarkBuffer, 0, IsPhysicalNavigation() ? kPhysicalBookmarkSize : FKeySize);
}

std::int32_t TDataCursor::CompareBookmarks(const void* FirstBuffer, const void* SecondBuffer) {
  if (IsPhysicalNavigation()) {
    const auto first = GetLittleEndian<std::int32_t>(static_cast<const std::uint8_t*>(FirstBuffer));
    const auto second = GetLittleEndian<std::int32_t>(static_cast<const std::uint8_t*>(SecondBuffer));
    return (first > second) - (first < second);
  }
  return CompareKeys(FirstBuffer, SecondBuffer, FKeySize);
}

bool TDataCursor::SetToBookmark(const void* BookmarkBuffer, bool NearSet,
                                bool SuppressChangeDetection) {
  if (IsRemote()) {
    const auto* bookmark = static_cast<const std::uint8_t*>(BookmarkBuffer);
    const bool found = RemoteCursor().SetToBookmark(FRemoteID, std::vector<std::uint8_t>(bookmark, bookmark + BookmarkSize()));
    TakeRemoteState();
    return found || NearSet;
  }
  if (!SuppressChangeDetection) CheckForChangesOrReadLock();
  try {
    if (IsPhysicalNavigation()) {
      SetToPhysicalRecordNumber(
          GetLittleEndian<std::int32_t>(static_cast<const std::uint8_t*>(BookmarkBuffer)));
      RefreshCurrentRecord(1);
      VerifyCurrentRecord(1);
    } else {
      // The key's slot, read after a fetch met another writer's commit, may
      // hold another key's record: the search is then made again.
      (void)SearchedOnOneState([&] {
        const bool found = FindIndexKey(static_cast<const std::uint8_t*>(BookmarkBuffer), NearSet, false);
        RefreshCurrentRecord(1);
        VerifyCurrentRecord(1);
        return found;
      });
    }
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
  if (NearSet) return true;
  // Left unfilled: GetBookmark writes every byte compared (a zeroed key
  // buffer cost as much as the search's record read).
  TKeyBuffer current;
  GetBookmark(current.data());
  return CompareBookmarks(current.data(), BookmarkBuffer) == 0;
}

void TDataCursor::VerifyBookmarkPosition(const void* BookmarkBuffer, bool WasBOF, bool WasEOF) {
  if (FServerSynched) return;
  FBOF = WasBOF;
  FEOF = WasEOF;
  TKeyBuffer current;  // GetBookmark writes every byte compared
  GetBookmark(current.data());
  if (CompareBookmarks(current.data(), BookmarkBuffer) != 0) {
    try {
      SetToBookmark(BookmarkBuffer, true, false);
    } catch (...) {
      FServerSynched = true;
      throw;
    }
  }
  FServerSynched = true;
}

}  // namespace rovida
