// Rows of a GROUP BY whose groups come mixed: a new group turning up after
// rows of the groups before it, those groups' rows again after it, and
// every row of a group but its first found among the groups held.
#include <gtest/gtest.h>

#include <string>

#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

class GroupedRowsOrderTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    Run("CREATE TABLE m (k INTEGER, g INTEGER, v INTEGER, PRIMARY KEY (k))");
    Run("START TRANSACTION");
    // Groups in the order 3, 1, 3, 2, 1, 4, 2, 3, 4, 1, 5: each new one
    // after hits on the ones before it.
    const int groups[] = {3, 1, 3, 2, 1, 4, 2, 3, 4, 1, 5};
    int k = 0;
    for (const int g : groups) {
      ++k;
      Run("INSERT INTO m VALUES (" + std::to_string(k) + ", " + std::to_string(g) + ", " + std::to_string(k * 10) +
          ")");
    }
    Run("COMMIT");
  }
};

TEST_F(GroupedRowsOrderTest, EachGroupSumsItsOwnRows) {
  struct TCase {
    const char* Sql;
    const char* Rows;
  };
  const TCase cases[] = {
      {"SELECT g, SUM(v), COUNT(*) FROM m GROUP BY g", "1\t170\t3\n2\t110\t2\n3\t120\t3\n4\t150\t2\n5\t110\t1\n"},
      {"SELECT g, MIN(k), MAX(k) FROM m GROUP BY g", "1\t2\t10\n2\t4\t7\n3\t1\t8\n4\t6\t9\n5\t11\t11\n"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Run(c.Sql), c.Rows) << c.Sql;
}

}  // namespace
}  // namespace rovida
