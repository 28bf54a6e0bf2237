// Linguistic comparison of single-byte Windows-1252 text, standing in for
// the operating system's CompareStringA.
//
// Texts compare level by level over their collation elements: letters
// first (accents and case aside), then accents, then case. Ligatures
// expand (the "ae" ligature sorts as "ae"). Unless case is ignored, texts
// that differ never compare equal: an ignored accent level, and at last the
// bytes, break the tie, so that indexes get a strict total order.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr std::uint32_t NORM_IGNORECASE = 0x0001;
inline constexpr std::uint32_t NORM_IGNORENONSPACE = 0x0002;
inline constexpr std::uint32_t SORT_STRINGSORT = 0x1000;

inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;

// The locales whose collation differs from the common one: modern Spanish
// sorts n with tilde as a letter of its own, the German phone book expands
// the umlauts (a-umlaut as "ae").
inline constexpr std::int32_t kSpanishModernSortLocale = 3082;
inline constexpr std::int32_t kGermanPhoneBookLocale = 66567;

// Compares the whole of both texts (null bytes included); the result is one
// of the CSTR_ values. Without SORT_STRINGSORT, hyphens and apostrophes
// count only when everything else is equal (word sort). Any locale ID is
// accepted: those without rules of their own use the common collation.
int CompareStringA(std::int32_t locale_id, std::uint32_t flags, std::string_view s1,
                   std::string_view s2) noexcept;

}  // namespace platform
