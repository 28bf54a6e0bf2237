// TFileView: a read-only view of an open file's bytes, shared with the
// operating system's file cache, so that a read the engine's cache misses
// costs a copy instead of a system call. What the process writes to the
// file shows through it at once. Touching a page past the file's end
// faults: the caller reads only what it knows the file holds, and uses a
// view only where no other process can cut the file.
#pragma once

#include <cstdint>

#include "engine/core/os/os_files.h"

namespace rovida {

class TFileView {
 public:
  TFileView() = default;
  ~TFileView() { Close(); }
  TFileView(const TFileView&) = delete;
  TFileView& operator=(const TFileView&) = delete;

  // Maps the first Length bytes of the open file (they may reach past its
  // end, for the room to grow); the handle may be closed afterwards. False,
  // with no view, when the system refuses.
  bool Open(TFileHandle Handle, std::int64_t Length) noexcept;
  void Close() noexcept;
  const std::uint8_t* Bytes() const noexcept { return FBytes; }
  // 0 without a view.
  std::int64_t Length() const noexcept { return FLength; }

 private:
  const std::uint8_t* FBytes = nullptr;
  std::int64_t FLength = 0;
};

}  // namespace rovida
