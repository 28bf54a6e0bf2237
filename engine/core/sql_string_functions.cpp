/*
 * Trims, cuts, repeats, searches and replaces in null-terminated strings, counting in bytes.
 * Nothing here allocates or checks the room at the destination: the caller provides it, terminator
 * included. For StrReplaceAll that is StrReplacedLength plus 1.
 */
#include "engine/core/sql_string_functions.h"

#include <algorithm>
#include <cstring>

namespace rovida {

void StrTrimLeftChar(char* text, char c) {
  std::size_t skip = 0;
  while (text[skip] != '\0' && text[skip] == c) ++skip;
  // The ranges overlap, hence memmove; the extra 1 carries the terminator along.
  if (skip > 0) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

void StrTrimRightChar(char* text, char c) {
  std::size_t len = std::strlen(text);
  while (len > 0 && text[len - 1] == c) --len;
  text[len] = '\0';
}

void StrTrimChar(char* text, char c) {
  StrTrimLeftChar(text, c);
  StrTrimRightChar(text, c);
}

void StrLeft(const char* source, std::int32_t n, char* destination) {
  std::size_t count = 0;
  if (n > 0) count = std::min(std::strlen(source), static_cast<std::size_t>(n));
  // A count beyond the text copies all of it, and zero or less gives an empty string. With
  // memmove, destination may be the source itself.
  std::memmove(destination, source, count);
  destination[count] = '\0';
}

void StrRight(const char* source, std::int32_t n, char* destination) {
  const std::size_t len = std::strlen(source);
  // Clamped here as well: a count beyond the text must not read before it.
  std::size_t count = 0;
  if (n > 0) count = std::min(len, static_cast<std::size_t>(n));
  // For "hello" and 2 the copy starts at 5 - 2 = 3 and gives "lo".
  std::memmove(destination, source + len - count, count);
  destination[count] = '\0';
}

void StrRepeat(const char* source, std::int32_t n, char* destination) {
  const std::size_t len = std::strlen(source);
  char* out = destination;
  // Needs n * len + 1 bytes that do not overlap the source; n of 0 or less writes only the
  // terminator.
  for (std::int32_t i = 0; i < n; ++i, out += len) std::memcpy(out, source, len);
  *out = '\0';
}

std::int32_t StrPosition(const char* sub, const char* text) {
  // The system code page is single-byte, so every byte starts a character
  // and a plain search cannot land inside one.
  if (*sub == '\0') return 0;
  const char* found = std::strstr(text, sub);
  // Positions count from 1, leaving 0 for not found: "lo" in "hello" is at offset 3, so 4.
  return found ? static_cast<std::int32_t>(found - text) + 1 : 0;
}

std::int32_t StrOccurs(const char* sub, const char* text) {
  const std::size_t sub_len = std::strlen(sub);
  if (sub_len == 0) return 0;
  std::int32_t count = 0;
  // Matches do not overlap, as the search resumes after each one: "aa" occurs twice in "aaaa".
  for (const char* p = std::strstr(text, sub); p != nullptr; p = std::strstr(p + sub_len, sub)) ++count;
  return count;
}

std::size_t StrReplacedLength(const char* old_text, const char* new_text, const char* text) {
  const std::size_t len = std::strlen(text);
  const std::size_t occurrences = static_cast<std::size_t>(StrOccurs(old_text, text));
  // Adding before subtracting keeps the unsigned sum from dipping below zero.
  return len + occurrences * std::strlen(new_text) - occurrences * std::strlen(old_text);
}

void StrReplaceAll(const char* old_text, const char* new_text, const char* text, char* destination) {
  const std::size_t old_len = std::strlen(old_text);
  if (old_len == 0 || std::strcmp(old_text, new_text) == 0) {
    std::memmove(destination, text, std::strlen(text) + 1);
    return;
  }
  const std::size_t new_len = std::strlen(new_text);
  char* out = destination;
  const char* p = text;
  for (const char* found = std::strstr(p, old_text); found != nullptr; found = std::strstr(p, old_text)) {
    std::memcpy(out, p, static_cast<std::size_t>(found - p));
    out += found - p;
    std::memcpy(out, new_text, new_len);
    out += new_len;
    // Resuming in the source after the match means inserted text is never searched, so replacing
    // "a" with "aa" ends, and the matches are those StrOccurs counts.
    p = found + old_len;
  }
  const std::size_t rest = std::strlen(p);
  std::memcpy(out, p, rest + 1);
}

}  // namespace rovida
