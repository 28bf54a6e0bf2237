// Keywords, function names and aliases match as the locale's collation
// compares them, ignoring case.
#pragma once

#include <string_view>

namespace rovida {

// Printable ASCII but the apostrophe and the hyphen (which the word sort
// skips): each character is one collation element of its own, the same
// for a letter's two cases, so such texts match as bytes with the letters
// folded.
bool IsPlainName(std::string_view Text) noexcept;
// A and B, both plain, are the same name ignoring case.
bool SamePlainName(std::string_view A, std::string_view B) noexcept;
// True when A and B compare equal ignoring case, as CompareShortText does.
bool SameName(std::string_view A, std::string_view B) noexcept;

}  // namespace rovida
