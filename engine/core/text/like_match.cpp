/*
 * Matches text against wildcard patterns in two independent ways. LikeCompare walks two
 * null-terminated strings with a pair of pointers, goes back to the latest '%' on a mismatch, and
 * compares by the locale its caller passes. MatchLikePattern shortens both texts and runs a
 * recursive matcher that keeps its answers in a table and compares by the user's default locale;
 * MatchNameMask only fills in the options for it.
 */
#include "engine/core/text/like_match.h"

#include <vector>

#include "engine/core/text/nls_locale_compare.h"
#include "engine/core/text/nls_locale_table.h"

namespace rovida {

namespace {

// True when the rest of the pattern is one or more '%' and nothing else.
bool OnlyPercentsLeft(const char* p) {
  if (*p != '%') return false;
  while (*p == '%') ++p;
  return *p == '\0';
}

}  // namespace

// The system code page is single-byte, so a character is always one byte.
void NextLikeChar(std::int32_t /*LocaleID*/, const char*& Ptr) noexcept {
  if (*Ptr != '\0') ++Ptr;
}

int LocaleCompareChars(std::int32_t LocaleID, char A, char B) noexcept {
  return LocaleCompareChar(LocaleID, A, B);
}

int CompareLikeChar(std::int32_t LocaleID, const char* TextPtr, const char* PatternPtr) noexcept {
  return LocaleCompareChars(LocaleID, *TextPtr, *PatternPtr);
}

bool LikeCompare(std::int32_t LocaleID, const char* Text, const char* Pattern, char EscapeChar) {
  const char* t = Text;
  const char* p = Pattern;
  const char* saved_p = nullptr;  // on the last '%'
  const char* saved_t = nullptr;
  for (;;) {
    // Tested before the end of the text, so that "abc" matches "abc%" and an empty text matches
    // "%".
    if (OnlyPercentsLeft(p)) return true;
    bool mismatch = false;
    if (*t == '\0') {
      if (*p == '\0') return true;
      mismatch = true;
    } else {
      bool literal = false;
      // The escape and the character after it are handled in the same round, so an escaped '%'
      // never reaches the wildcard tests. With escape '!', "a!%" matches only a text of 'a' and
      // '%'.
      if (EscapeChar != '\0' && *p == EscapeChar) {
        ++p;
        literal = true;
      }
      if (!literal && *p == '%') {
        // A later '%' replaces the earlier one: the part between them already matched at its
        // earliest place, which leaves the most text for the rest.
        saved_p = p;
        saved_t = t;
        ++p;
        continue;
      }
      if (!literal && *p == '_') {
        NextLikeChar(LocaleID, t);
        NextLikeChar(LocaleID, p);
        continue;
      }
      // An escape at the very end has nothing to take literally.
      if (*p != '\0' && CompareLikeChar(LocaleID, t, p) == 0) {
        NextLikeChar(LocaleID, t);
        NextLikeChar(LocaleID, p);
        continue;
      }
      mismatch = true;
    }
    if (mismatch) {
      if (saved_p == nullptr) return false;
      p = saved_p;
      t = saved_t;
      // Let the '%' take one more character and retry: for "aab" against "%ab", 'b' fails against
      // the second 'a', and the retry from there matches. The round that follows saves the
      // position again unless the text has ended; without the reset, "a" against "%b" would loop
      // forever.
      saved_p = saved_t = nullptr;
      NextLikeChar(LocaleID, t);
    }
  }
}

namespace {

// Keeps views of both texts and a reference to the options, so it must not outlive the arguments
// it was built from.
class PatternMatcher {
 public:
  PatternMatcher(std::string_view text, std::string_view pattern, const TLikePatternOptions& options)
      : text_(text),
        pattern_(pattern),
        options_(options),
        wildcard_(options.SQLWildcards ? '%' : '*'),
        locale_(platform::GetUserDefaultLCID()),
        memo_((text.size() + 1) * (pattern.size() + 1), kUnknown) {}

  bool Match() { return Match(0, 0); }

 private:
  static constexpr std::uint8_t kUnknown = 2;

  bool Same(char a, char b) const {
    return LocaleCompareStr(locale_, std::string_view(&a, 1), std::string_view(&b, 1), !options_.CaseSensitive) == 0;
  }

  // The pattern's stars would make the plain recursion exponential; each
  // (text, pattern) suffix pair is decided once.
  bool Match(std::size_t ti, std::size_t pi) {
    // One row per text position and one column per pattern position, both including the end. The
    // reference stays valid through the recursion because the table is never resized.
    std::uint8_t& known = memo_[ti * (pattern_.size() + 1) + pi];
    if (known == kUnknown) known = Decide(ti, pi) ? 1 : 0;
    return known == 1;
  }

  bool Decide(std::size_t ti, std::size_t pi) {
    const std::string_view t = text_.substr(ti);
    const std::string_view p = pattern_.substr(pi);
    if (p.size() == 1 && p[0] == wildcard_) return true;
    if (t.empty()) return p.empty();
    const std::string_view escape = options_.Escape;
    if (!escape.empty() && p.size() >= 2 && p.substr(0, escape.size()) == escape)
      return Same(p[1], t[0]) && Match(ti + 1, pi + 2);
    // The wildcard either takes nothing and is passed over, or takes one character and stays in
    // force.
    if (!p.empty() && p[0] == wildcard_) return Match(ti, pi + 1) || Match(ti + 1, pi);
    if (options_.SQLWildcards && !p.empty() && p[0] == '_') return Match(ti + 1, pi + 1);
    return !p.empty() && Same(p[0], t[0]) && Match(ti + 1, pi + 1);
  }

  std::string_view text_;
  std::string_view pattern_;
  const TLikePatternOptions& options_;
  char wildcard_;
  std::int32_t locale_;
  std::vector<std::uint8_t> memo_;
};

}  // namespace

bool MatchLikePattern(std::string_view Text, std::string_view Pattern, const TLikePatternOptions& Options) {
  // Both are short texts: nothing past 255 characters takes part.
  constexpr std::size_t kShortText = 255;
  Text = Text.substr(0, kShortText);
  Pattern = Pattern.substr(0, kShortText);
  return PatternMatcher(Text, Pattern, Options).Match();
}

bool MatchNameMask(std::string_view Text, std::string_view Mask, char Mode, std::string_view Escape,
                   bool CaseSensitive) {
  TLikePatternOptions options;
  // Any mode other than '*' selects '%' and '_'.
  options.SQLWildcards = Mode != '*';
  options.Escape = std::string(Escape);
  options.CaseSensitive = CaseSensitive;
  return MatchLikePattern(Text, Mask, options);
}

}  // namespace rovida
