/*
 * Runs LIKE matching and name-mask matching over tables of text, pattern and expected answer.
 * LikeCompare takes a locale first and an escape character last, where 0 means that no escape is
 * in use. MatchNameMask takes the name and mask, then optionally the wildcard, an escape string
 * and a flag that makes case count. The helpers that step through a text and compare single
 * characters are also called directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/text/like_match.h"

namespace rovida {
namespace {

TEST(LikeCompare, ByteOrderWithoutLocale) {
  struct Case {
    const char* text;
    const char* pattern;
    char escape;
    bool match;
  };
  // In "abcbc" LIKE "a%bc" the first "bc" fits but leaves text over, so the percent sign has to
  // stretch across it and let the last two characters match. An escape that ends the pattern, as
  // in "a!", does not match "a".
  const Case cases[] = {
      {"abc", "a%c", 0, true},     {"abc", "a_c", 0, true},     {"abc", "a%b", 0, false},
      {"", "%", 0, true},          {"", "_", 0, false},         {"a", "a%%", 0, true},
      {"50%", "50!%", '!', true},  {"500", "50!%", '!', false}, {"a_b", "a!_b", '!', true},
      {"axb", "a!_b", '!', false}, {"a!b", "a!!b", '!', true},  {"abcbc", "a%bc", 0, true},
      {"abcbd", "a%bc", 0, false}, {"ab", "a%b%", 0, true},     {"abc", "abc", 0, true},
      {"abc", "ab", 0, false},     {"ab", "abc", 0, false},     {"ABC", "abc", 0, false},
      {"", "", 0, true},           {"x", "", 0, false},         {"a", "a!", '!', false},
      {"xay", "%a%", 0, true},     {"xy", "%a%", 0, false},     {"aaa", "%a", 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LikeCompare(0, c.text, c.pattern, c.escape), c.match)
        << "'" << c.text << "' LIKE '" << c.pattern << "'";
}

TEST(LikeCompare, LocaleComparisonKeepsCase) {
  EXPECT_TRUE(LikeCompare(1033, "abc", "a%c", 0));
  EXPECT_FALSE(LikeCompare(1033, "abc", "A%C", 0));
}

TEST(LikeHelpers, NextLikeCharStopsAtTheEnd) {
  const char* text = "a";
  NextLikeChar(0, text);
  EXPECT_EQ(*text, '\0');
  // A second step from the terminating null must stay there; moving on would read past the end of
  // the text.
  NextLikeChar(0, text);
  EXPECT_EQ(*text, '\0');
  EXPECT_EQ(LocaleCompareChars(0, 'a', 'b'), -1);
  // Where char is signed, 0xE9 is negative, so the result 1 needs a comparison of unsigned bytes.
  EXPECT_EQ(LocaleCompareChars(0, '\xE9', 'a'), 1);
  EXPECT_EQ(LocaleCompareChars(0, 'a', 'a'), 0);
}

TEST(MatchNameMask, StarMasksIgnoreCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  // By default only the star is special: '?', '%' and '_' match just themselves. One star accepts
  // the empty name, but "**" does not.
  const Case cases[] = {
      {"Admin", "ad*", true},  {"Admin", "*MIN", true}, {"Admin", "*", true},     {"", "*", true},
      {"", "", true},          {"", "a", false},        {"", "**", false},        {"a?c", "a?c", true},
      {"abc", "a?c", false},   {"Admin", "adm", false}, {"Admin", "a*n", true},   {"Admin", "a*x", false},
      {"192.168.0.7", "192.168.*", true},               {"10.0.0.1", "192.168.*", false},
      {"abc", "a%c", false},   {"abc", "a_c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchNameMask(c.name, c.mask), c.match) << c.name << " / " << c.mask;
}

TEST(MatchNameMask, SqlModeEscapeAndCase) {
  // Passing '%' as the wildcard also makes '_' match one character, and the star becomes an
  // ordinary character.
  EXPECT_TRUE(MatchNameMask("abc", "a_c", '%'));
  EXPECT_TRUE(MatchNameMask("abc", "a%", '%'));
  EXPECT_FALSE(MatchNameMask("abc", "a*", '%'));
  EXPECT_TRUE(MatchNameMask("a%c", "a!%c", '%', "!"));
  EXPECT_FALSE(MatchNameMask("abc", "a!%c", '%', "!"));
  EXPECT_TRUE(MatchNameMask("a*c", "a\\*c", '*', "\\"));
  EXPECT_FALSE(MatchNameMask("abc", "a\\*c", '*', "\\"));
  EXPECT_FALSE(MatchNameMask("Admin", "ad*", '*', "", true));
  EXPECT_TRUE(MatchNameMask("Admin", "Ad*", '*', "", true));
}

TEST(MatchNameMask, ManyStarsStayTractable) {
  // The name holds no 'b', so the first mask must fail. Plain backtracking would try every way of
  // spreading the stars over 200 letters and would not finish in reasonable time.
  const std::string name(200, 'a');
  EXPECT_FALSE(MatchNameMask(name, "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(MatchNameMask(name, "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*"));
}

}  // namespace
}  // namespace rovida
