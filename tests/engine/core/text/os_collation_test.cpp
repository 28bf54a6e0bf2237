#include <gtest/gtest.h>

#include <string>

#include "engine/core/text/nls_collation.h"
#include "engine/core/text/nls_locale_table.h"
#include "engine/core/text/os_collation.h"

namespace rovida {
namespace {

constexpr std::int32_t kPortugueseBrazil = 0x0416;

TEST(OSCollation, WithoutLocaleBytesDecide) {
  struct Case {
    const char* s1;
    const char* s2;
    bool case_insensitive;
    std::int32_t max_length;
    int result;
  };
  const Case cases[] = {
      {"abc", "abcd", false, 0, -1},    // a beginning ranks first
      {"abcd", "abc", false, 0, 1},
      {"abc", "abcd", false, 3, 0},     // limited to the shorter length
      {"abc", "abc", false, 0, 0},
      {"abc", "abc", false, 200, 0},    // a limit past both ends stops at them
      {"B", "a", false, 0, -1},         // plain byte order: 'B' < 'a'
      {"B", "a", true, 0, 1},           // upper-cased: 'B' > 'A'
      {"abc", "ABC", true, 0, 0},
      {"\xE9", "\xC9", true, 0, 0},     // accented letters change case too
      {"\xE9", "\xC9", false, 0, 1},
      {"\x80", "z", false, 0, 1},       // unsigned bytes
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocaleCompareStr(0, c.s1, c.s2, c.case_insensitive, c.max_length), c.result)
        << c.s1 << " / " << c.s2;
}

TEST(OSCollation, TextsEndAtTheirFirstNull) {
  const std::string a("ab\0x", 4);
  const std::string b("ab\0y", 4);
  EXPECT_EQ(LocaleCompareStr(0, a, b, false, 0), 0);
  EXPECT_EQ(LocaleCompareStr(0, a, b, false, 4), 0);
  EXPECT_EQ(LocaleCompareStr(kPortugueseBrazil, a, b, false, 0), 0);
  EXPECT_EQ(CompareShortText(a, b), 0);
}

TEST(OSCollation, WithLocale) {
  struct Case {
    const char* s1;
    const char* s2;
    bool case_insensitive;
    std::int32_t max_length;
    int result;
  };
  const Case cases[] = {
      {"a", "A", true, 0, 0},
      {"jos\xE9", "JOS\xC9", true, 0, 0},
      {"a", "B", false, 0, -1},          // letters before case
      {"B", "a", false, 0, 1},
      {"\xE1gua", "azul", true, 0, -1},  // accents do not move a word
      {"abcx", "abcy", true, 3, 0},
      {"abc", "abcd", false, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocaleCompareStr(kPortugueseBrazil, c.s1, c.s2, c.case_insensitive, c.max_length),
              c.result)
        << c.s1 << " / " << c.s2;
}

TEST(OSCollation, CharactersAndNames) {
  EXPECT_EQ(LocaleCompareChar(0, 'B', 'a'), -1);
  EXPECT_EQ(LocaleCompareChar(0, '\xFF', 'a'), 1);
  EXPECT_EQ(LocaleCompareChar(kPortugueseBrazil, 'a', 'B'), -1);
  EXPECT_EQ(LocaleCompareChar(kPortugueseBrazil, 'c', 'c'), 0);

  EXPECT_EQ(CompareShortText("Customer", "CUSTOMER"), 0);
  EXPECT_EQ(CompareShortText("alpha", "Beta"), -1);
  EXPECT_EQ(CompareShortText("Beta", "alpha"), 1);
}

// Names that share a leading run answer as the collation does over the
// whole of both: ligatures, word-sort hyphens and apostrophes, accents and
// case just past the shared bytes.
TEST(OSCollation, NamesSharingALeadingRunAnswerAsTheWholeNames) {
  // Prefixes of several lengths put the first difference at every place
  // of an eight-byte word.
  const char* const prefixes[] = {"", "/tmp/session/query results in memory/", "abc", "folder/", "/a/b/c/d/e/f/"};
  const char* const pairs[][2] = {
      {"12a.dat", "12b.dat"}, {"9.dat", "10.dat"},   {"x-y", "xy"},           {"x-y", "x"},
      {"co-op", "coop"},      {"o'a", "oa"},         {"\xE6" "b", "aeb"},       {"\xE6", "af"},
      {"\xE1gua", "azul"},   {"\xC9", "e"},        {"Item", "ITEMS"},       {"a", "a-"},
      {"ss", "\xDF"},        {"\xDF" "a", "st"},      {"b", "\xE7"},          {"", "-"},
  };
  const std::int32_t locale = platform::GetUserDefaultLCID();
  for (const char* prefix : prefixes)
    for (const auto& pair : pairs)
      for (const bool swap : {false, true}) {
        const std::string a = std::string(prefix) + pair[swap ? 1 : 0];
        const std::string b = std::string(prefix) + pair[swap ? 0 : 1];
        const int whole = platform::CompareStringA(locale, platform::NORM_IGNORECASE, a, b) - platform::CSTR_EQUAL;
        EXPECT_EQ(CompareShortText(a, b), whole) << a << " / " << b;
      }
}

TEST(OSCollation, CaseMappingCoversTheCodePage) {
  std::string text = "caf\xE9 a\xE7\xFA" "car \xFF";
  LocaleUpperCase(kPortugueseBrazil, text);
  EXPECT_EQ(text, "CAF\xC9 A\xC7\xDA" "CAR \x9F");
  LocaleLowerCase(0, text);
  EXPECT_EQ(text, "caf\xE9 a\xE7\xFA" "car \xFF");
}

TEST(OSCollation, InstalledLocales) {
  EXPECT_TRUE(IsInstalledLocale(kPortugueseBrazil));
  EXPECT_TRUE(IsInstalledLocale(66567));  // German phone book
  EXPECT_FALSE(IsInstalledLocale(0x7FFF));
}

}  // namespace
}  // namespace rovida
