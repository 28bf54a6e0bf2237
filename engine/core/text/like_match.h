// The SQL LIKE matcher of the expression evaluator and the wildcard
// name-mask matcher of file lists and the server's user and address masks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rovida {

// SQL LIKE on null-terminated texts: '%' any run, '_' one character; an
// escape character of 0 means none. Characters compare by the locale
// (case-sensitive), with LocaleID 0 by byte; letter case is never folded.
bool LikeCompare(std::int32_t LocaleID, const char* Text, const char* Pattern, char EscapeChar);

// One character forward, never past the terminating null.
void NextLikeChar(std::int32_t LocaleID, const char*& Ptr) noexcept;
// One character of the text against one of the pattern: -1, 0 or 1.
int CompareLikeChar(std::int32_t LocaleID, const char* TextPtr, const char* PatternPtr) noexcept;
// One character against another by the locale: -1, 0 or 1; bytes for 0.
int LocaleCompareChars(std::int32_t LocaleID, char A, char B) noexcept;

struct TLikePatternOptions {
  bool SQLWildcards = false;  // false: '*' alone; true: '%' and '_'
  std::string Escape;         // empty: none
  bool CaseSensitive = false;
};

// Wildcard match of short texts.
bool MatchLikePattern(std::string_view Text, std::string_view Pattern, const TLikePatternOptions& Options);

// Packs the options for MatchLikePattern; Mode '*' or '%'. Engine callers
// pass '*', no escape, case-insensitive.
bool MatchNameMask(std::string_view Text, std::string_view Mask, char Mode = '*', std::string_view Escape = {},
                   bool CaseSensitive = false);

}  // namespace rovida
