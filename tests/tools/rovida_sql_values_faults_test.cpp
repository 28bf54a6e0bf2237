// Statements that once gave wrong answers (tests/fixtures/faults): a
// decimal constant against an integer column, and two function results.
// Each is run with and without an index on the column, through WHERE,
// DELETE and the table filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/fault_fixture.h"
#include "tests/tools/rovida_folder_fixture.h"

namespace {

using balcora_test::FaultFixturePath;
using balcora_test::ToolResult;

class RovidaSqlValuesFaultsTest : public balcora_test::RovidaFolderTest {
 protected:
  ToolResult Sql(const std::string& Statements) {
    return Rovida("sql", WriteFile("run.sql", Statements));
  }
};

TEST_F(RovidaSqlValuesFaultsTest, DecimalConstantAgainstIntegerColumnIsComparedAsADecimal) {
  const ToolResult run = Rovida("sql", FaultFixturePath("sql_decimal_against_integer/check.sql"));
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, "id\tqty\teq\n\nid\n3\n\nid\n\nremaining\n3\n\n");
  const ToolResult dumped = Rovida("dump", "items --filter \"qty = 2.5\"");
  EXPECT_EQ(dumped.exit_code, 0) << dumped.out;
  EXPECT_EQ(dumped.out, "");
}

// The same conditions give the same rows whether the optimiser reads the
// column's index (key ranges, bitmaps) or every record.
TEST_F(RovidaSqlValuesFaultsTest, DecimalConstantsSelectTheSameRowsWithAndWithoutAnIndex) {
  const std::string table =
      "CREATE TABLE items (id INTEGER NOT NULL, qty INTEGER, s SMALLINT, PRIMARY KEY (id));\n";
  const std::string rows =
      "INSERT INTO items VALUES (1, 2, 2);\nINSERT INTO items VALUES (2, 3, 32767);\n"
      "INSERT INTO items VALUES (3, 18, -5);\nINSERT INTO items VALUES (4, NULL, NULL);\n";
  struct TCase {
    const char* where;
    const char* ids;
  };
  const std::vector<TCase> cases = {
      {"qty = 2.5", ""},
      {"qty <> 2.5", "1\n2\n3\n4\n"},  // NULL <> a value holds in this language
      {"qty = 2.0", "1\n"},
      {"qty > 17.5 AND qty < 18.5", "3\n"},
      {"qty >= 18.16", ""},
      {"qty <= 2.99", "1\n"},
      {"qty < 2.01", "1\n"},
      {"qty BETWEEN 2.5 AND 18", "2\n3\n"},
      {"qty IN (2.5, 3)", "2\n"},
      {"s < 100000", "1\n2\n3\n"},
      {"s = 100000", ""},
      {"s > -40000.5", "1\n2\n3\n"},
      {"qty = 2.5 OR s = -5", "3\n"},
  };
  for (const bool indexed : {false, true}) {
    Temp.emplace();
    Folder = Temp->Text();
    const std::string index =
        indexed ? "CREATE INDEX byqty ON items (qty);\nCREATE INDEX bys ON items (s);\n" : "";
    ASSERT_EQ(Sql(table + index + rows).exit_code, 0);
    for (const TCase& c : cases) {
      const ToolResult run =
          Sql(std::string("SELECT id FROM items WHERE ") + c.where + " ORDER BY id;\n");
      EXPECT_EQ(run.out, std::string("id\n") + c.ids + "\n")
          << c.where << (indexed ? " (indexed)" : "");
      const ToolResult dumped = Rovida("dump", std::string("items --filter \"") + c.where + "\"");
      EXPECT_EQ(dumped.exit_code, 0) << c.where;
      EXPECT_EQ(balcora_test::Lines(dumped.out).size(), balcora_test::Lines(c.ids).size())
          << c.where << (indexed ? " (indexed)" : "") << "\n"
          << dumped.out;
    }
    const ToolResult deleted =
        Sql("DELETE FROM items WHERE qty = 2.5;\nSELECT COUNT(*) AS n FROM items;\n");
    EXPECT_EQ(deleted.out, "n\n4\n\n") << (indexed ? "indexed" : "");
  }
}

TEST_F(RovidaSqlValuesFaultsTest, ReplaceIsSizedForTheReplacedTextAndNullifKeepsNull) {
  const ToolResult run = Rovida("sql", FaultFixturePath("sql_function_results/check.sql"));
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, "r\tz\nbbbnbbnbb\t\\N\n\n");
  // A column subject and a column replacement: the widest result fits.
  const ToolResult columns = Sql(
      "CREATE TABLE t (id INTEGER NOT NULL, s VARCHAR(4), r VARCHAR(3), n INTEGER, PRIMARY KEY "
      "(id));\n"
      "INSERT INTO t VALUES (1, 'aaaa', 'xyz', 40);\n"
      "SELECT REPLACE('a' WITH r IN s) AS a, REPLACE(s WITH r IN 'aaaa') AS b, NULLIF(n, 40) AS c,"
      " NULLIF(n, 41) AS d FROM t;\n");
  ASSERT_EQ(columns.exit_code, 0) << columns.out;
  EXPECT_EQ(columns.out, "a\tb\tc\td\nxyzxyzxyzxyz\txyz\t\\N\t40\n\n");
}

}  // namespace
