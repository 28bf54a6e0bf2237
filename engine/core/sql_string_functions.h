// The string functions behind SQL TRIM, LEFT, RIGHT, REPEAT, POSITION,
// OCCURS and REPLACE, on null-terminated texts. The caller sizes every
// destination (StrReplacedLength for REPLACE).
#pragma once

#include <cstddef>
#include <cstdint>

namespace rovida {

// Remove every c at the start, at the end, or both, in place.
void StrTrimLeftChar(char* text, char c);
void StrTrimRightChar(char* text, char c);
void StrTrimChar(char* text, char c);

// The first n characters (all when shorter).
void StrLeft(const char* source, std::int32_t n, char* destination);
// The last n characters (all when shorter).
void StrRight(const char* source, std::int32_t n, char* destination);
// n copies of the source one after another; empty for n below 1.
void StrRepeat(const char* source, std::int32_t n, char* destination);

// 1-based position of the first occurrence of sub; 0 when absent or sub is empty.
std::int32_t StrPosition(const char* sub, const char* text);
// Non-overlapping occurrences of sub, left to right; 0 for an empty sub.
std::int32_t StrOccurs(const char* sub, const char* text);
// Length of the text once every occurrence of old_text is replaced by new_text.
std::size_t StrReplacedLength(const char* old_text, const char* new_text, const char* text);
// Copies the text replacing each non-overlapping occurrence of old_text,
// left to right; unchanged when old_text is empty or equals new_text.
void StrReplaceAll(const char* old_text, const char* new_text, const char* text, char* destination);

}  // namespace rovida
