// The first value of a group's MIN, MAX or SUM over a table's field, taken
// from the row's stored bytes where they are the value: whole numbers of
// two sizes and floats, a NULL first and later in a group, and a group of
// NULLs alone.
#include <gtest/gtest.h>

#include <string>

#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

class GroupedFirstValuesTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    Run("CREATE TABLE n (k INTEGER, g INTEGER, f FLOAT, l LARGEINT, s SMALLINT, PRIMARY KEY (k))");
    Run("START TRANSACTION");
    // Group 1 starts with NULLs, group 2 has one later, group 3 holds NULLs
    // alone; negative values and fractions throughout.
    const char* const rows[] = {"1, 1, NULL, NULL, NULL",       "2, 1, 2.5, 40000000000, -7",
                                "3, 2, -1.25, -5, 300",         "4, 1, 0.125, 3, 9",
                                "5, 2, NULL, NULL, NULL",       "6, 2, 10.5, 6000000000, -300",
                                "7, 3, NULL, NULL, NULL",       "8, 1, -4.0, -40000000001, 12"};
    for (const char* row : rows) Run(std::string("INSERT INTO n VALUES (") + row + ")");
    Run("COMMIT");
  }
};

TEST_F(GroupedFirstValuesTest, EachKindMatchesItsValues) {
  struct TCase {
    const char* Sql;
    const char* Rows;
  };
  const TCase cases[] = {
      {"SELECT g, MIN(f), MAX(f), SUM(f) FROM n GROUP BY g",
       "1\t-4\t2.5\t-1.375\n2\t-1.25\t10.5\t9.25\n3\t\\N\t\\N\t\\N\n"},
      {"SELECT g, MIN(l), MAX(l), SUM(l) FROM n GROUP BY g",
       "1\t-40000000001\t40000000000\t2\n2\t-5\t6000000000\t5999999995\n3\t\\N\t\\N\t\\N\n"},
      {"SELECT g, MIN(s), MAX(s), SUM(s) FROM n GROUP BY g", "1\t-7\t12\t14\n2\t-300\t300\t0\n3\t\\N\t\\N\t\\N\n"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Run(c.Sql), c.Rows) << c.Sql;
}

}  // namespace
}  // namespace rovida
