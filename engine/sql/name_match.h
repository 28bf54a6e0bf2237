// Keywords, function names and aliases match as the locale's collation
// compares them, ignoring case.
#pragma once

#include <string_view>

#include "engine/core/text/os_collation.h"  // IsPlainName, SamePlainName

namespace rovida {

// True when A and B compare equal ignoring case, as CompareShortText does.
// Inline: the parser tries each keyword on a token this way.
inline bool SameName(std::string_view A, std::string_view B) noexcept {
  return SameNameBy(A, B, &CompareShortText);
}

}  // namespace rovida
