/*
 * Tests the text building blocks around SQL: plan wording, type names, quoting, splitting and
 * padding, character sets and character classes. Each group stands alone and calls free functions
 * on literal values. Position-based string functions count from 1, with 0 meaning not found, and
 * several results are written back through reference arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/text/char_classes.h"
#include "engine/core/text/char_set.h"
#include "engine/core/text/sql_plan_text.h"
#include "engine/core/text/sql_quoting.h"
#include "engine/core/text/string_helpers.h"

namespace rovida {
namespace {

TEST(PlanText, NamesEachKnownValueAndNothingElse) {
  EXPECT_EQ(OptimizeLevelToStr(olNone), "UN-OPTIMIZED");
  EXPECT_EQ(OptimizeLevelToStr(olPartial), "PARTIALLY-OPTIMIZED");
  EXPECT_EQ(OptimizeLevelToStr(olFull), "OPTIMIZED");
  EXPECT_EQ(OptimizeLevelToStr(static_cast<TOptimizeLevel>(3)), "");
  EXPECT_EQ(JoinTypeToStr(jtNone), "CARTESIAN JOIN");
  EXPECT_EQ(JoinTypeToStr(jtInner), "INNER JOIN");
  EXPECT_EQ(JoinTypeToStr(jtLeftOuter), "LEFT OUTER JOIN");
  // Right and full outer joins are declared join types, yet they give empty text just like unknown
  // values.
  EXPECT_EQ(JoinTypeToStr(jtRightOuter), "");
  EXPECT_EQ(JoinTypeToStr(jtFullOuter), "");
  EXPECT_EQ(MergeTypeToStr(mtNone), "");
  EXPECT_EQ(MergeTypeToStr(mtUnionAll), "UNION ALL");
  EXPECT_EQ(MergeTypeToStr(mtIntersectAll), "INTERSECT ALL");
  EXPECT_EQ(MergeTypeToStr(mtExceptAll), "EXCEPT ALL");
  EXPECT_EQ(MergeTypeToStr(static_cast<TMergeType>(7)), "");
}

TEST(PlanText, FieldTypeToSQLName) {
  struct Case {
    int type, sub, size, decimals;
    const char* name;
  };
  // The sub type can override the main type: 6 alone is INTEGER, and with 29 it is AUTOINC.
  // Character sizes count one more than the printed length, so 31 gives VARCHAR(30), whereas BYTES
  // prints its size as it is. DECIMAL takes its second number from the decimals and prints 0 as
  // its first.
  const Case cases[] = {
      {1, 0, 31, 0, "VARCHAR(30)"}, {1, 31, 11, 0, "CHAR(10)"},  {1, 32, 21, 0, "WIDECHAR(20)"},
      {1, 50, 39, 0, "GUID"},       {2, 0, 4, 0, "DATE"},        {3, 22, 8, 0, "MEMO"},
      {3, 26, 8, 0, "GRAPHIC"},     {3, 0, 8, 0, "BLOB"},        {4, 0, 2, 0, "BOOLEAN"},
      {5, 0, 2, 0, "SMALLINT"},     {6, 29, 4, 0, "AUTOINC"},    {6, 0, 4, 0, "INTEGER"},
      {7, 21, 8, 0, "MONEY"},       {7, 0, 8, 0, "FLOAT"},       {8, 0, 34, 4, "DECIMAL(0,4)"},
      {9, 0, 16, 0, "BYTES(16)"},   {10, 0, 4, 0, "TIME"},       {11, 0, 8, 0, "TIMESTAMP"},
      {12, 0, 2, 0, "WORD"},        {15, 0, 100, 0, "VARBYTES(100)"}, {18, 0, 8, 0, "LARGEINT"},
      {13, 0, 8, 0, ""},            {0, 0, 0, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FieldTypeToSQLName(static_cast<std::uint8_t>(c.type), static_cast<std::uint8_t>(c.sub), c.size,
                                 c.decimals),
              c.name)
        << "type " << c.type << " sub " << c.sub;
}

TEST(Quoting, QuoteSQLString) {
  EXPECT_EQ(QuoteSQLString("O'Neil"), "'O''Neil'");
  // A control character closes the literal, is written as its code and reopens the literal. At the
  // very start this leaves an empty literal in front.
  EXPECT_EQ(QuoteSQLString("\tx"), "''+#9+'x'");
  EXPECT_EQ(QuoteSQLString("x\ny"), "'x'+#10+'y'");
  EXPECT_EQ(QuoteSQLString(""), "''");
  // The explicit length of 3 is needed because construction from a plain literal would stop at the
  // null and lose the 'b'.
  EXPECT_EQ(QuoteSQLString(std::string("a\0b", 3)), "'a'+#0+'b'");
}

TEST(Quoting, UnquoteString) {
  struct Case {
    char quote;
    const char* in;
    const char* out;
  };
  // Only doubled quotes of the given kind are folded; '\0' folds both kinds. Pairs are taken from
  // the left, so three quotes become two: the first pair folds to one and the third is left alone.
  // Single outer quotes are not stripped.
  const Case cases[] = {
      {'\'', "it''s", "it's"},       {'\'', "a\"\"b", "a\"\"b"},     {'"', "q\"\"r", "q\"r"},
      {'"', "x''y", "x''y"},         {'\0', "a''b\"\"c", "a'b\"c"},  {'\'', "'''", "''"},
      {'\'', "''''", "''"},          {'\'', "'x'", "'x'"},           {'\'', "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UnquoteString(c.quote, c.in), c.out) << c.in;
}

TEST(Quoting, RemoveLineBreaks) { EXPECT_EQ(RemoveLineBreaks("a\r\nb\nc\r"), "abc"); }

TEST(StringHelpers, SplitToStrings) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  // A separator at the end adds no empty item, but one at the start or two in a row do.
  const Case cases[] = {
      {"", {}},
      {"a,b,", {"a", "b"}},
      {",a", {"", "a"}},
      {"a,,b", {"a", "", "b"}},
      {"abc", {"abc"}},
  };
  for (const Case& c : cases) {
    // The old entry shows that the split replaces the list's contents instead of appending to
    // them.
    std::vector<std::string> list = {"stale"};
    SplitToStrings(c.text, ",", list);
    EXPECT_EQ(list, c.items) << c.text;
  }
  std::vector<std::string> list;
  SplitToStrings("a::b", "::", list);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
  SplitToStrings("a,b", "", list);  // an empty separator never splits
  EXPECT_EQ(list, (std::vector<std::string>{"a,b"}));
}

TEST(StringHelpers, SplitFirst) {
  std::string text = "key=value=x";
  std::string part;
  // Cuts at the first separator only and shortens the text in place, so repeated calls can consume
  // it piece by piece. Without a separator the whole text moves to the part and the text becomes
  // empty.
  SplitFirst(text, "=", part);
  EXPECT_EQ(part, "key");
  EXPECT_EQ(text, "value=x");
  text = "plain";
  SplitFirst(text, "=", part);
  EXPECT_EQ(part, "plain");
  EXPECT_EQ(text, "");
}

TEST(StringHelpers, PaddingAndPieces) {
  EXPECT_EQ(PadLeftString("7", 3, '0'), "007");
  // Padding never shortens: a text already longer than the width comes back whole.
  EXPECT_EQ(PadLeftString("1234", 3, '0'), "1234");
  EXPECT_EQ(PadString("ab", 4, '.'), "ab..");
  EXPECT_EQ(RepeatString("ab", 2), "abab");
  EXPECT_EQ(RepeatString("ab", -1), "");
  EXPECT_EQ(LeftString("abcdef", 2), "ab");
  EXPECT_EQ(LeftString("ab", 9), "ab");
  EXPECT_EQ(RightString("abcdef", 2), "ef");
  EXPECT_EQ(RightString("ab", 9), "ab");
  EXPECT_EQ(RightString("ab", -1), "");
  EXPECT_EQ(SubString("abcdef", 2, 3), "bcd");
  EXPECT_EQ(SubString("abcdef", 5, 9), "ef");
  EXPECT_EQ(SubString("abcdef", 7, 1), "");
  // Start 0 is the place before the first character and still uses up one of the length, so 2
  // characters from there yield only "a".
  EXPECT_EQ(SubString("abcdef", 0, 2), "a");
  EXPECT_EQ(PosString("cd", "abcdcd"), 3);
  // The last match is still reported as a position from the front, here 5 of 6.
  EXPECT_EQ(LastPosString("cd", "abcdcd"), 5);
  EXPECT_EQ(PosString("x", "abc"), 0);
  EXPECT_EQ(LastPosString("x", "abc"), 0);
}

TEST(CharSet, BitLayoutAndText) {
  const TCharSet set = StrToCharSet("A\x01");
  // 'A' = 65: bit 1 of byte 8; character 1: bit 1 of byte 0.
  EXPECT_EQ(set.Bits[8], 0x02);
  EXPECT_EQ(set.Bits[0], 0x02);
  // The text comes out in ascending character order, not in the order given. The literal is split
  // because "\x01A" would be read as one longer hex escape.
  EXPECT_EQ(CharSetToStr(set), "\x01" "A");

  TCharSet with_zero;
  with_zero.Include(0);
  with_zero.Include(255);
  EXPECT_EQ(with_zero.Bits[0], 0x01);
  EXPECT_EQ(with_zero.Bits[31], 0x80);
  // Character 0 is in the set but is left out of the text, so converting to text and back restores
  // only sets without it.
  EXPECT_EQ(CharSetToStr(with_zero), "\xFF");
  EXPECT_EQ(StrToCharSet(CharSetToStr(set)), set);
}

TEST(CharClasses, Membership) {
  EXPECT_TRUE(IsIdentStartChar('_'));
  EXPECT_TRUE(IsIdentStartChar('\x80'));
  // The bytes 0x80 and 0xFE may start an identifier, but 0xFF may not, so a test for the high bit
  // alone would be wrong.
  EXPECT_TRUE(IsIdentStartChar('\xFE'));
  EXPECT_FALSE(IsIdentStartChar('\xFF'));
  EXPECT_FALSE(IsIdentStartChar('1'));
  EXPECT_TRUE(IsIdentChar('1'));
  EXPECT_TRUE(IsNamePrefixChar('@'));
  EXPECT_FALSE(IsNamePrefixChar('#'));
  for (char c : std::string("*+,-./:;<=>\\`")) EXPECT_TRUE(IsPunctuationChar(c)) << c;
  for (char c : std::string("!'()@_ ")) EXPECT_FALSE(IsPunctuationChar(c)) << c;
}

}  // namespace
}  // namespace rovida
