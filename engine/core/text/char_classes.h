// Character classes of the expression parser and the full-text word lists.
#pragma once

namespace rovida {

// The test is on byte values, so the current locale has no effect on it.
constexpr bool IsNumeralChar(char c) noexcept { return c >= '0' && c <= '9'; }

// Bytes 128 to 254 count as letters and 255 does not. The range is tested on the unsigned copy
// because plain char may be signed, and byte 233 would then read as -23.
constexpr bool IsIdentStartChar(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (u >= 128 && u <= 254);
}

constexpr bool IsIdentChar(char c) noexcept { return IsIdentStartChar(c) || IsNumeralChar(c); }

constexpr bool IsNamePrefixChar(char c) noexcept { return c == '!' || c == '$' || c == '@'; }

constexpr bool IsPunctuationChar(char c) noexcept {
  switch (c) {
    case '*': case '+': case ',': case '-': case '.': case '/': case ':':
    case ';': case '<': case '=': case '>': case '\\': case '`':
      return true;
    default:
      return false;
  }
}

}  // namespace rovida
