// Reads of many small pieces of one file at scattered offsets. A cursor
// walking an index reads the records it meets next, each a few dozen bytes
// somewhere in the data file; one system call per record costs more than
// the copy it makes. Here each thread asks the system for a batch of them
// in one call, through a submission ring of its own (io_uring), and reads
// one call a piece where the system has no ring for it. Every piece reads
// what ReadPhysicalFileAt would read at its offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/os/os_files.h"

namespace rovida {

// One piece: Count bytes at Offset into Bytes. Got comes back as the bytes
// read (fewer only at the end of the file), or -1 when the read failed.
struct TReadSlice {
  std::int64_t Offset = 0;
  void* Bytes = nullptr;
  std::int32_t Count = 0;
  std::int32_t Got = 0;
};

// The most pieces one call to the system carries.
inline constexpr std::size_t kMaxBatchedSlices = 64;

// Reads every piece; false when any failed (its Got is -1, and the last
// error is that read's). A piece the batch left short or failed is read
// again on its own, so a short Got means the end of the file.
bool ReadPhysicalFileSlices(TFileHandle handle, TReadSlice* slices, std::size_t count);

// Whether this thread's pieces go to the system in batches (false where
// the system refuses a ring: then each piece is one read call).
bool ScatteredReadsBatched();

}  // namespace rovida
