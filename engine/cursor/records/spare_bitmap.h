// The physical-order set a closed cursor leaves behind for the next cursor
// of the same thread.
#pragma once

#include <memory>

#include "engine/core/storage/records_bitmap.h"

namespace rovida {

// Keeps Bitmap's storage for the next physical-order set this thread
// builds (a statement prepared for each look-up opens and frees a cursor
// every time; on a large table storing and filling its set is most of the
// opening). Its records mean nothing until that set is rebuilt.
void KeepSpareBitmap(std::unique_ptr<TRecordsBitmap> Bitmap) noexcept;

// The kept set, or null.
std::unique_ptr<TRecordsBitmap> TakeSpareBitmap() noexcept;

}  // namespace rovida
