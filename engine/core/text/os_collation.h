// Text comparison and letter case by locale, for single-byte engine text.
// Texts end at their first null byte, as the engine's texts always have.
// Locale 0 means no locale: plain unsigned byte order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rovida {

// -1, 0 or 1. With a locale, accents are ignored, and case too when asked.
// max_length limits both texts to that many characters; 0 compares them
// whole. Without a locale a text ranks before a longer text it begins.
int LocaleCompareStr(std::int32_t locale_id, std::string_view s1, std::string_view s2,
                     bool case_insensitive, std::int32_t max_length) noexcept;
int LocaleCompareChar(std::int32_t locale_id, char c1, char c2) noexcept;
// Change the letter case of the text in place.
void LocaleUpperCase(std::int32_t locale_id, std::string& text);
void LocaleLowerCase(std::int32_t locale_id, std::string& text);
// Names of tables, files, fields and indexes: -1, 0 or 1, case ignored.
int CompareShortText(std::string_view s1, std::string_view s2) noexcept;

// Printable ASCII but the apostrophe and the hyphen (which the word sort
// skips): each character is one collation element of its own, the same
// for a letter's two cases and with no accent, so such texts are equal to
// every locale, accents ignored or not, exactly when their bytes are with
// the letters folded.
constexpr bool IsPlainNameChar(unsigned char C) noexcept { return C >= 0x20 && C < 0x7F && C != '\'' && C != '-'; }
constexpr unsigned char FoldedNameChar(unsigned char C) noexcept {
  return C >= 'a' && C <= 'z' ? static_cast<unsigned char>(C - 'a' + 'A') : C;
}
bool IsPlainName(std::string_view Text) noexcept;
// A and B, both plain, are the same name ignoring case.
bool SamePlainName(std::string_view A, std::string_view B) noexcept;
// SameNameBy's pass over the bytes of both texts.
bool SameNameByWalk(std::string_view A, std::string_view B,
                    int (*Compare)(std::string_view, std::string_view) noexcept) noexcept;
// Whether Compare (the collation, case ignored) finds A and B equal, in one
// pass over their plain bytes where those decide it. Most names asked
// about differ in their first letter (each keyword the parser tries on a
// token, each field name a new table checks): two plain first letters
// that differ answer here, without a call.
inline bool SameNameBy(std::string_view A, std::string_view B,
                       int (*Compare)(std::string_view, std::string_view) noexcept) noexcept {
  if (!A.empty() && !B.empty()) {
    const auto a = static_cast<unsigned char>(A.front());
    const auto b = static_cast<unsigned char>(B.front());
    if (IsPlainNameChar(a) && IsPlainNameChar(b) && FoldedNameChar(a) != FoldedNameChar(b)) return false;
  }
  return SameNameByWalk(A, B, Compare);
}

// True when the system offers the locale.
bool IsInstalledLocale(std::int32_t locale_id) noexcept;

}  // namespace rovida
