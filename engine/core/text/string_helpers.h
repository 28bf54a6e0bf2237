// Helpers on variable-length engine texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rovida {

// When separator occurs in text: part = the text before its first
// occurrence, text = the text after it; else part = text, text = empty.
// An empty separator never occurs.
void SplitFirst(std::string& text, std::string_view separator, std::string& part);

// Clears the list, then adds SplitFirst parts until the text is empty.
void SplitToStrings(std::string_view text, std::string_view separator, std::vector<std::string>& list);

// Prepends, resp. appends, c until the text has at least n characters.
std::string PadLeftString(std::string_view text, std::int32_t n, char c);
std::string PadString(std::string_view text, std::int32_t n, char c);

// n copies; empty for n <= 0.
std::string RepeatString(std::string_view text, std::int32_t n);

// The first n, the last n, and n characters from the 1-based position
// from, each clipped to the text.
std::string LeftString(std::string_view text, std::int32_t n);
std::string RightString(std::string_view text, std::int32_t n);
std::string SubString(std::string_view text, std::int32_t from, std::int32_t n);

// 1-based position of the first, resp. last, occurrence; 0 when absent or
// when sub is empty.
std::int32_t PosString(std::string_view sub, std::string_view text);
std::int32_t LastPosString(std::string_view sub, std::string_view text);

}  // namespace rovida
