// Convenience forms of the locale comparison and case mapping of
// os_collation.h: whole-text comparison, and case mapping of buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/text/nls_case_map.h"
#include "engine/core/text/os_collation.h"

namespace rovida {

// Compares the whole texts (up to their first null byte).
inline int LocaleCompareStr(std::int32_t locale_id, std::string_view s1, std::string_view s2,
                            bool case_insensitive) {
  return LocaleCompareStr(locale_id, s1, s2, case_insensitive, 0);
}

// Maps a buffer in place, up to its first null byte or its length.
inline void LocaleUpperCase(std::int32_t, char* text, std::size_t length) noexcept {
  platform::AnsiUpperBuff(text, strnlen(text, length));
}
inline void LocaleLowerCase(std::int32_t, char* text, std::size_t length) noexcept {
  platform::AnsiLowerBuff(text, strnlen(text, length));
}

}  // namespace rovida
