/*
 * Maps the first bytes of an open file read-only and shared into memory; Open drops any earlier
 * view first, and Close clears both fields, so calling it again does nothing.
 */
#include "engine/core/os/file_view.h"

#include <sys/mman.h>

#include <limits>

namespace rovida {

bool TFileView::Open(TFileHandle Handle, std::int64_t Length) noexcept {
  Close();
  if (Handle < 0 || Length <= 0 ||
      static_cast<std::uint64_t>(Length) > std::numeric_limits<std::size_t>::max())
    return false;
  void* bytes = ::mmap(nullptr, static_cast<std::size_t>(Length), PROT_READ, MAP_SHARED, Handle, 0);
  // mmap reports failure as MAP_FAILED, not as null.
  if (bytes == MAP_FAILED) return false;
  FBytes = static_cast<const std::uint8_t*>(bytes);
  FLength = Length;
  return true;
}

void TFileView::Close() noexcept {
  if (FBytes != nullptr) ::munmap(const_cast<std::uint8_t*>(FBytes), static_cast<std::size_t>(FLength));
  FBytes = nullptr;
  FLength = 0;
}

}  // namespace rovida
