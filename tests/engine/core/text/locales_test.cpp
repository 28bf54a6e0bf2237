/*
 * Exercises text comparison, case mapping, the locale list, character maps, regional settings and
 * locale-aware string lists on Windows-1252 bytes. LocaleCompareStr is the base: its results are
 * checked first on fixed pairs, then as an ordering over generated texts, and it later judges the
 * sorting of locale names. Tests on the PopulatedLocales fixture need PopulateLocales to have run,
 * which SetUp does. Locale 0 compares plain bytes, while the other IDs apply language rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/text/engine_locales.h"
#include "engine/core/text/locale_string_list.h"
#include "engine/core/text/nls_case_map.h"
#include "engine/core/text/nls_locale_compare.h"

namespace rovida {
namespace {

// The expected value is the sign of a compared with b: -1, 0 or 1. Accented letters are written as
// single code page bytes, not as UTF-8.
struct CompareCase {
  std::int32_t locale;
  const char* a;
  const char* b;
  bool case_insensitive;
  int expected;
};

TEST(LocaleCompare, OrdersWindows1252Text) {
  const CompareCase cases[] = {
      {0, "abc", "abd", false, -1},
      {0, "ab", "abc", false, -1},            // a prefix sorts first
      {0, "a", "A", false, 1},                // bytes
      {0, "a", "A", true, 0},                 // upper-cased copies
      {0, "\xE9", "\xC9", true, 0},           // e-acute folds to E-acute
      {0, "\xE9", "f", false, 1},             // byte 0xE9 after 'f'
      {1046, "\xE9", "f", false, -1},         // e-acute sorts with e
      {1046, "Jos\xE9", "Jose", false, 0},    // accents never count
      {1046, "Jos\xE9", "jose", false, 1},    // case does
      {1046, "Jos\xE9", "JOSE", true, 0},     // accents and case ignored
      {1046, "Jos\xE9", "Josf", false, -1},
      {1046, "a", "A", false, -1},            // lower case first
      {1046, "a", "A", true, 0},
      {1046, "A", "b", false, -1},
      {1046, "\xE7", "d", false, -1},         // c-cedilla sorts with c
      {1046, "\xE6", "af", false, -1},        // the ae ligature expands
      {1046, "\xE6", "ae", true, 0},
      {1046, "n\xF1", "no", false, -1},
      {3082, "\xF1", "o", false, -1},         // n-tilde its own letter
      {3082, "\xF1", "nz", false, 1},
      {1046, "\xF1", "nz", false, -1},
      {66567, "M\xFCller", "Mueller", true, 0},  // phone book umlauts
      {1046, "1", "a", false, -1},            // digits before letters
      {1046, " ", "1", false, -1},            // symbols before digits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocaleCompareStr(c.locale, c.a, c.b, c.case_insensitive), c.expected)
        << c.locale << " '" << c.a << "' '" << c.b << "'";
    // Swapping the arguments must flip the sign exactly, so each row covers both directions.
    EXPECT_EQ(LocaleCompareStr(c.locale, c.b, c.a, c.case_insensitive), -c.expected);
  }
}

TEST(LocaleCompare, LimitedLength) {
  // With a limit of 2 only "ab" is compared on both sides. A limit of 3 brings in the third
  // letters, and c before d gives -1.
  EXPECT_EQ(LocaleCompareStr(0, "abc", "abd", false, 2), 0);
  EXPECT_EQ(LocaleCompareStr(1046, "abc", "ABD", true, 2), 0);
  EXPECT_EQ(LocaleCompareStr(1046, "abc", "ABD", true, 3), -1);
}

// Indexes rely on a total order: antisymmetric and transitive; without a
// locale equal only for equal bytes when case counts.
TEST(LocaleCompare, IsTotalOrderOverRandomText) {
  // The fixed seed yields the same texts on each run, so a failure can be repeated.
  std::mt19937 rng(1046);
  const std::string alphabet = "aAeE\xE1\xC1\xE9\xC9\xE7\xC7 -'1z\xE6\xF1\xDF";
  std::vector<std::string> texts;
  for (int i = 0; i < 150; ++i) {
    std::string s;
    // Lengths run from 0 to 4, which brings in empty texts and makes repeated ones likely.
    const int n = static_cast<int>(rng() % 5);
    for (int j = 0; j < n; ++j) s += alphabet[rng() % alphabet.size()];
    texts.push_back(s);
  }
  for (std::int32_t locale : {0, 1046, 3082, 66567}) {
    for (bool ci : {false, true}) {
      auto cmp = [&](const std::string& a, const std::string& b) {
        return LocaleCompareStr(locale, a, b, ci);
      };
      for (const auto& a : texts) {
        for (const auto& b : texts) {
          const int ab = cmp(a, b);
          ASSERT_EQ(ab, -cmp(b, a));
          // Equality of bytes is demanded for locale 0 alone, since under 1046 "Jos\xE9" and
          // "Jose" compare equal although their bytes differ.
          if (!ci && locale == 0) {
            ASSERT_EQ(ab == 0, a == b) << locale;
          }
        }
      }
      std::vector<std::string> sorted = texts;
      // Sorting compares only some of the pairs. The loops below then compare each element with
      // all later ones, so a cycle such as a < b < c < a shows up as a pair in the wrong order.
      std::stable_sort(sorted.begin(), sorted.end(),
                       [&](const auto& a, const auto& b) { return cmp(a, b) < 0; });
      for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
        for (std::size_t j = i + 1; j < sorted.size(); ++j)
          ASSERT_LE(cmp(sorted[i], sorted[j]), 0) << locale << " transitivity";
    }
  }
}

TEST(CaseMap, AccentedLetters) {
  // The distance between the cases is not constant: 0xE1 and 0xC1 differ by 0x20, 0x9A and 0x8A by
  // 0x10, and 0xFF and 0x9F by 0x60. The mapping therefore can't be one fixed offset.
  const struct {
    unsigned char lower, upper;
  } pairs[] = {{'a', 'A'}, {0xE1, 0xC1}, {0xE3, 0xC3}, {0xE7, 0xC7}, {0xEA, 0xCA},
               {0xF5, 0xD5}, {0xFC, 0xDC}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0xFF, 0x9F}};
  for (const auto& p : pairs) {
    EXPECT_EQ(platform::AnsiUpperChar(p.lower), p.upper);
    EXPECT_EQ(platform::AnsiLowerChar(p.upper), p.lower);
  }
  // No case partner: sharp s, micro, multiplication and division signs.
  for (int c : {0xDF, 0xB5, 0xD7, 0xF7, 0x31}) {
    // Subtracting 0x20 blindly would turn the division sign 0xF7 into the multiplication sign
    // 0xD7, so such characters must come back unchanged.
    EXPECT_EQ(platform::AnsiUpperChar(c), c);
    EXPECT_EQ(platform::AnsiLowerChar(c), c);
  }
  std::string s = "a\xE7\xE3o";
  LocaleUpperCase(1046, s);
  EXPECT_EQ(s, "A\xC7\xC3O");
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own freshly
// populated engine.
class PopulatedLocales : public ::testing::Test {
 protected:
  void SetUp() override { engine.PopulateLocales(); }
  TEngineLocales engine;
};

TEST_F(PopulatedLocales, ListsAnsiFirstThenByName) {
  TStringList names;
  engine.GetLocaleNames(names);
  ASSERT_GT(names.Count(), 2);
  EXPECT_EQ(names.Strings(0), "ANSI Standard");
  // The object stored beside each name is the locale ID, here 0 for the ANSI entry.
  EXPECT_EQ(names.Objects(0), 0);
  // The loop starts at 2 because entry 0 is pinned to the top whatever its name; the first pair
  // compared is entries 1 and 2. The strict comparison also rules out two names that collate
  // equal.
  for (int i = 2; i < names.Count(); ++i)
    EXPECT_LT(LocaleCompareStr(1046, names.Strings(i - 1), names.Strings(i), false), 0);
  const int phone = names.IndexOf("German (German Phone Book)");
  ASSERT_GE(phone, 0);
  EXPECT_EQ(names.Objects(phone), 66567);
  EXPECT_EQ(engine.ConvertIDToLocaleConstant(66567), "German (German Phone Book)");
  EXPECT_EQ(engine.ConvertIDToLocaleConstant(1046), "Portuguese (Brazil)");
  // An unknown ID gives an empty name rather than an error.
  EXPECT_EQ(engine.ConvertIDToLocaleConstant(12345), "");
}

TEST_F(PopulatedLocales, NamesAndIDs) {
  EXPECT_TRUE(engine.IsValidLocale(0));
  EXPECT_TRUE(engine.IsValidLocale(1046));
  EXPECT_FALSE(engine.IsValidLocale(12345));
  for (const char* name : {"ANSI Standard", "ansi standard", "ANSI STANDARD"}) {
    EXPECT_TRUE(engine.IsValidLocaleConstant(name));
    EXPECT_EQ(engine.ConvertLocaleConstantToID(name), 0);
  }
  EXPECT_EQ(engine.ConvertLocaleConstantToID("portuguese (brazil)"), 1046);
  EXPECT_FALSE(engine.IsValidLocaleConstant("Klingon"));
  // An unknown name gives 0, which is also the ID of "ANSI Standard". Callers have to ask
  // IsValidLocaleConstant to tell the two apart.
  EXPECT_EQ(engine.ConvertLocaleConstantToID("Klingon"), 0);
}

TEST_F(PopulatedLocales, CharMaps) {
  const TLocaleCharMap& ansi = *engine.GetLocaleCharMap(0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(ansi[i], i);
  // This compares what the two calls return, not the map contents: an unknown locale gets the very
  // map of locale 0.
  EXPECT_EQ(engine.GetLocaleCharMap(12345), engine.GetLocaleCharMap(0));
  for (std::int32_t id : {1046, 3082, 66567}) {
    const TLocaleCharMap& map = *engine.GetLocaleCharMap(id);
    for (int i = 0; i <= 30; ++i) EXPECT_EQ(map[i], i);
    // Positions 31 to 255 are 225 entries. Finding 225 different values there, the lowest being
    // 31, shows that none is repeated.
    std::set<int> seen(map.begin() + 31, map.end());
    EXPECT_EQ(seen.size(), 225u);
    EXPECT_EQ(*seen.begin(), 31);
    // Characters that differ only by accent collate equal and keep byte order.
    for (int i = 32; i < 256; ++i) {
      const int c = LocaleCompareChar(id, map[i - 1], map[i]);
      EXPECT_LE(c, 0);
      if (c == 0) {
        // The byte value breaks ties, so characters that collate equal still have one fixed order
        // in the map.
        EXPECT_LT(map[i - 1], map[i]);
      }
    }
  }
  const TLocaleCharMap& br = *engine.GetLocaleCharMap(1046);
  // Gives the position of a character in the map, which is its rank in the collation; a missing
  // character would give the map's size.
  const auto pos = [&](unsigned char c) { return std::find(br.begin(), br.end(), c) - br.begin(); };
  EXPECT_LT(pos('a'), pos(0xE1));
  EXPECT_LT(pos(0xC1), pos('b'));
}

TEST(LocaleSettings, Defaults) {
  TLocaleSettings ansi;
  GetDefaultLocaleSettings(0, ansi);
  EXPECT_EQ(ansi.ShortDateFormat, "yyyy-mm-dd");
  EXPECT_EQ(ansi.DecimalSeparator, '.');
  EXPECT_EQ(ansi.ThousandSeparator, ',');
  EXPECT_EQ(ansi.LongDayNames[0], "Sunday");
  // The name arrays count from zero: days start with Sunday at 0, and December is month 11.
  EXPECT_EQ(ansi.ShortMonthNames[11], "Dec");

  TLocaleSettings br;
  GetDefaultLocaleSettings(1046, br);
  EXPECT_EQ(br.DecimalSeparator, ',');
  EXPECT_EQ(br.ThousandSeparator, '.');
  EXPECT_EQ(br.DateSeparator, '/');
  EXPECT_EQ(br.TimeSeparator, ':');
  EXPECT_EQ(br.CurrencyString, "R$");
  EXPECT_EQ(br.ShortDateFormat, "dd/MM/yyyy");
  EXPECT_EQ(br.ShortTimeFormat, "hh:mm");
  EXPECT_EQ(br.LongTimeFormat, "hh:mm:ss");
  EXPECT_EQ(br.TimeAMString, "AM");  // the locale has none: fallback
  EXPECT_EQ(br.LongDayNames[0], "domingo");
  EXPECT_EQ(br.LongMonthNames[2], "mar\xE7o");

  TLocaleSettings us;
  GetDefaultLocaleSettings(1033, us);
  EXPECT_EQ(us.ShortTimeFormat, "h:mm AMPM");
}

// The current settings are saved before the ANSI ones go in and are put back before the unlock, so
// the lock covers the whole span in which they differ.
TEST(LocaleSettings, SwitchAndRestore) {
  TEngineLocales engine;
  TLocaleSettings saved, ansi, now;
  engine.LockLocaleSettings();
  engine.GetLocaleSettings(saved);
  engine.GetDefaultLocaleSettings(0, ansi);
  engine.SetLocaleSettings(ansi);
  engine.GetLocaleSettings(now);
  EXPECT_EQ(now, ansi);
  engine.SetLocaleSettings(saved);
  engine.UnlockLocaleSettings();
}

TEST(LocaleStringList, FindsWholeTextsAndPrefixes) {
  TLocaleStringList list;
  list.SetLocaleID(1046);
  // "CAFE" is refused because the list compares without regard to case or accents and already
  // holds the accented word.
  for (const char* w : {"x", "ab*", "Caf\xE9", "CAFE"}) list.Add(w);
  EXPECT_EQ(list.Count(), 3);  // "CAFE" duplicates the accented word
  int index = 0;
  EXPECT_TRUE(list.Find("cafe", index));

  // Only an entry that ends in a star works as a prefix. "ab*" accepts "ABC" and also "ab", where
  // the star covers nothing, but "A" is too short. "x" has no star, so "xy" is not found.
  const struct {
    const char* text;
    bool found;
  } partials[] = {{"ABC", true}, {"ab", true}, {"A", false}, {"x", true}, {"X", true},
                  {"xy", false}};
  for (const auto& p : partials) EXPECT_EQ(list.FindUsingPartials(p.text, index), p.found) << p.text;

  TLocaleStringList star;
  star.Add("*");
  // A star on its own is not an empty prefix that accepts everything; it is found only by the text
  // "*".
  EXPECT_TRUE(star.FindUsingPartials("*", index));
  EXPECT_FALSE(star.FindUsingPartials("abc", index));
}

TEST(LocaleStringList, FindPartialStartsAtIndex) {
  TLocaleStringList list;
  for (const char* w : {"apple", "banana", "cherry"}) list.Add(w);
  int index = 0;
  // The index goes in as the place to start and comes out as the place of the match, so it must be
  // set before each call.
  EXPECT_TRUE(list.FindPartial("BAN", index, 3));
  EXPECT_EQ(index, 1);
  // Starting at 2 skips "banana" at 1, and the search does not wrap round to the beginning.
  index = 2;
  EXPECT_FALSE(list.FindPartial("BAN", index, 3));
  index = -5;  // a start before the list is the start of the list
  // Only the first two characters count, so "apx" finds "apple" through "ap".
  EXPECT_TRUE(list.FindPartial("apx", index, 2));
}

TEST(LocaleStringList, ListsEqual) {
  TLocaleStringList a, b;
  a.Add("um");
  b.Add("UM");
  EXPECT_TRUE(LocaleStringListsEqual(1046, &a, &b));
  // A null list equals only another null list; against a real list the answer is false, without a
  // failure.
  EXPECT_FALSE(LocaleStringListsEqual(1046, &a, nullptr));
  EXPECT_TRUE(LocaleStringListsEqual(1046, nullptr, nullptr));
  b.Add("dois");
  // "UM" still matches "um", but the second list now has one entry more, so the lists differ.
  EXPECT_FALSE(LocaleStringListsEqual(1046, &a, &b));
}

}  // namespace
}  // namespace rovida
