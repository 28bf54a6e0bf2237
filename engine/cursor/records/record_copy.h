// A stored record copied into a buffer of the cursor's record size: a
// record written under an older, shorter layout leaves zeros past its end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rovida {

// Only the bytes past what the record fills are cleared: the readers of a
// filter's candidates copy a record a row.
inline void CopyRecordPadded(std::uint8_t* Dest, std::size_t Size, const std::uint8_t* Source,
                             std::int32_t SourceSize) noexcept {
  const std::size_t stored = std::min(static_cast<std::size_t>(std::max<std::int32_t>(SourceSize, 0)), Size);
  std::memcpy(Dest, Source, stored);
  if (stored < Size) std::memset(Dest + stored, 0, Size - stored);
}

}  // namespace rovida
