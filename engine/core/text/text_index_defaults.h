// The engine's default text-index parameters: stop words, the characters
// that separate words and the characters kept in words.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/text/char_set.h"

namespace rovida {

// Longest index word: the word is gathered in a 61-byte zero-terminated
// buffer, so 60 characters and its terminator.
inline constexpr std::size_t kMaxTextIndexWordLength = 60;

inline constexpr std::array<std::string_view, 22> kDefaultTextIndexStopWords = {
    "A",  "AN", "AND", "BE",   "FOR", "HOW",  "IN",   "IS",   "IT",    "OF",  "ON",
    "OR", "THAT", "THE", "THIS", "TO", "WAS", "WHAT", "WHEN", "WHICH", "WHY", "WILL"};

// Characters 1 to 32 and the punctuation characters.
TCharSet DefaultTextIndexSpaceChars();
// Digits, letters, '_' and the characters 128 to 254.
TCharSet DefaultTextIndexIncludeChars();

}  // namespace rovida
