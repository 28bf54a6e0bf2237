// Size limits of a table and the byte-range lock layout that follows from
// them. Every lock byte lies far beyond any real file end, so locks never
// cover data.
#pragma once

#include <cstdint>

namespace rovida {

struct TLockLayout {
  std::int64_t MaximumFileSize = 0;
  std::int32_t MaximumNumRecords = 0;
  std::int64_t FileLockByte = 0;
  std::int64_t RecordLockByte = 0;
  std::int64_t FileLockRange = 0;
  std::int64_t TransLockRange = 0;
  std::int64_t ReadLockRange = 0;
  std::int64_t WriteLockRange = 0;
  std::int64_t TransWriteLockRange = 0;
  std::int64_t RecordLockRange = 0;
  std::int64_t TransLockByte = 0;
  std::int64_t ReadLockByte = 0;
  std::int64_t WriteLockByte = 0;
  std::int64_t TransWriteLockByte = 0;
  std::int64_t SemaphoreLockByte = 0;
  std::int64_t SemaphoreLockRange = 0;
};

// The limits and layout for large-file support on or off.
TLockLayout ComputeLockLayout(bool LargeFileSupport);

}  // namespace rovida
