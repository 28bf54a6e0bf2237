#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/text/os_collation.h"
#include "engine/sql/name_match.h"

namespace rovida {
namespace {

// Names match exactly as the collation compares them ignoring case, on
// plain ASCII text and on text only the collation can decide: skipped
// apostrophes and hyphens, accents, ligatures and a zero byte.
TEST(NameMatch, AgreesWithTheCollationOnEveryPair) {
  const std::vector<std::string> names = {
      "COUNT", "count", "CoUnT", "COUNTS", "COUN", "CO-UNT", "CO'UNT", "COUNT-", "-", "'", "",
      "SUM", "sum_1", "SUM_1", "SUM1", "$sum", "@SUM", "!sum", "a b", "A B", "AB",
      "Id", "ID", "I D", "Ê", "ê", "E", "e", "É", "\xE6", "AE", "ae", "\xC6", "SS", "\xDF",
      "\xF1", "N", std::string("SUM\0X", 5), "SUM\x7F", "SUM\x01", "~", "^", "[a]", "A]",
      "COUNT\xC9", "count\xE9", "COUNTE", "XOUNT-", "COUNTX\xE6", "S\xDF", "sss", "SS-", "ss'"};
  for (const std::string& a : names)
    for (const std::string& b : names)
      EXPECT_EQ(SameName(a, b), CompareShortText(a, b) == 0) << '"' << a << "\" against \"" << b << '"';
}

TEST(NameMatch, PlainNamesIgnoreCaseOnly) {
  EXPECT_TRUE(SameName("select", "SELECT"));
  EXPECT_TRUE(SameName("Grp_2", "GRP_2"));
  EXPECT_FALSE(SameName("Grp_2", "Grp_3"));
  EXPECT_FALSE(SameName("MIN", "MINUTE"));
  // The word sort puts a hyphen or an apostrophe aside, but only to order
  // such texts beside each other: they are other names.
  EXPECT_FALSE(SameName("CO-UNT", "COUNT"));
  EXPECT_FALSE(SameName("it's", "ITS"));
  // Accents count.
  EXPECT_FALSE(SameName("M\xC9S", "MES"));
  EXPECT_TRUE(SameName("M\xC9S", "m\xE9s"));
}

}  // namespace
}  // namespace rovida
