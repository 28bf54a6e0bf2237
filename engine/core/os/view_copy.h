// Copies out of a view of a file that other processes share. Another
// process may cut the file under the view (a rollback of its appends, an
// emptied table), and touching a page the file no longer has faults with
// SIGBUS: here that fault ends the copy instead of the process, and the
// caller reads the bytes with read calls. The bytes copied are what a read
// call would have given at that moment, and are checked as those would be.
#pragma once

#include <cstddef>

namespace rovida {

// One piece of a copy: Count bytes from Source, inside a view, to Target.
// No defaults: a batch's array of them is filled piece by piece, and is
// not cleared first on every read.
struct TViewCopy {
  void* Target;
  const void* Source;
  std::size_t Count;
};

// Makes each copy in turn; false when a source page had left the file, or
// the process could not take the fault (what the targets hold is then
// undefined). A fault outside these copies goes to the handler the process
// had before.
bool CopyFromView(const TViewCopy* Copies, std::size_t Count) noexcept;

}  // namespace rovida
