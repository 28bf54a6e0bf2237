// A join seeking its target by a unique key holds the target's records once
// an execution has made enough seeks. The rows are those of the filtering
// join (a plan asked for) with missing, NULL and refused candidates, through
// a second join and under grouping; and the next execution reads what
// another session or process committed since, never what it has not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

constexpr int kSales = 300;
constexpr int kProducts = 50;

class HeldJoinRecordsTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    Run("CREATE TABLE sale (id INTEGER, prod INTEGER, PRIMARY KEY (id))");
    Run("CREATE TABLE product (id INTEGER, name VARCHAR(12), cat INTEGER, PRIMARY KEY (id))");
    Run("CREATE TABLE cat (id INTEGER, title VARCHAR(12), PRIMARY KEY (id))");
    Run("START TRANSACTION");
    // Products 51 to 59 and 0 are missing, and every ninth; every fiftieth
    // sale has no product.
    for (int id = 1; id <= kSales; ++id)
      Run("INSERT INTO sale VALUES (" + std::to_string(id) + ", " +
          (id % 50 == 0 ? std::string("NULL") : std::to_string(id * 7 % 60)) + ")");
    for (int id = 1; id <= kProducts; ++id)
      if (id % 9 != 0)
        Run("INSERT INTO product VALUES (" + std::to_string(id) + ", 'p" + std::to_string(id) + "', " +
            std::to_string(id % 3) + ")");
    Run("INSERT INTO cat VALUES (1, 'one')");
    Run("INSERT INTO cat VALUES (2, 'two')");
    Run("COMMIT");
  }

  // Whether a row of Rows is exactly Row.
  static bool HasRow(const std::string& Rows, const std::string& Row) {
    return ("\n" + Rows).find("\n" + Row + "\n") != std::string::npos;
  }

  static constexpr const char* kJoin =
      "SELECT s.id, p.name FROM sale s JOIN product p ON s.prod = p.id NOJOINOPTIMIZE";
};

TEST_F(HeldJoinRecordsTest, RowsAreThoseOfTheFilteringJoin) {
  const std::vector<std::string> statements = {
      kJoin,
      "SELECT s.id, p.name FROM sale s LEFT JOIN product p ON s.prod = p.id AND p.cat > 0 NOJOINOPTIMIZE",
      "SELECT s.id, p.name, c.title FROM sale s JOIN product p ON s.prod = p.id LEFT JOIN cat c ON p.cat = c.id "
      "NOJOINOPTIMIZE",
      "SELECT p.cat, COUNT(*) FROM sale s JOIN product p ON s.prod = p.id GROUP BY p.cat NOJOINOPTIMIZE",
  };
  for (const std::string& sql : statements) {
    TQueryStatement& statement = Prepare(sql);
    const std::string first = Seeking(statement);
    EXPECT_FALSE(first.empty()) << sql;
    EXPECT_EQ(Seeking(statement), first) << sql;
    statement.Destroy();
  }
  // Sale 7 has product 49, sale 9 product 3; sale 8 (product 56), sale 27
  // (product 9) and sale 299 (product 53) have none, nor has sale 50 (NULL).
  const std::string rows = Run(kJoin);
  EXPECT_TRUE(HasRow(rows, "7\tp49")) << rows;
  EXPECT_TRUE(HasRow(rows, "9\tp3")) << rows;
  for (const char* missing : {"\n8\t", "\n27\t", "\n299\t", "\n50\t"}) EXPECT_EQ(("\n" + rows).find(missing), std::string::npos);
  EXPECT_EQ(Run("SELECT COUNT(*) FROM sale s LEFT JOIN product p ON s.prod = p.id NOJOINOPTIMIZE"), "300\n");
}

TEST_F(HeldJoinRecordsTest, KeysFarApartAreHeldAsThoseCloseTogether) {
  // Keys close together are found by their distance from the least one;
  // these lie too far apart for that and are found by value.
  Run("CREATE TABLE far (id INTEGER, name VARCHAR(12), PRIMARY KEY (id))");
  Run("CREATE TABLE ref (id INTEGER, far INTEGER, PRIMARY KEY (id))");
  Run("START TRANSACTION");
  for (int k = 1; k <= 40; ++k)
    Run("INSERT INTO far VALUES (" + std::to_string(k * 100003) + ", 'f" + std::to_string(k) + "')");
  for (int id = 1; id <= 200; ++id)
    Run("INSERT INTO ref VALUES (" + std::to_string(id) + ", " + std::to_string(id % 45 * 100003) + ")");
  Run("COMMIT");
  TQueryStatement& statement = Prepare("SELECT r.id, f.name FROM ref r JOIN far f ON r.far = f.id NOJOINOPTIMIZE");
  const std::string rows = Seeking(statement);
  EXPECT_EQ(Seeking(statement), rows);
  statement.Destroy();
  EXPECT_TRUE(HasRow(rows, "1\tf1")) << rows;
  EXPECT_TRUE(HasRow(rows, "84\tf39")) << rows;
  // Keys 0 and 41 to 44 times the step are missing.
  for (const char* missing : {"\n45\t", "\n41\t", "\n90\t", "\n44\t"})
    EXPECT_EQ(("\n" + rows).find(missing), std::string::npos) << missing;
  EXPECT_EQ(Run("SELECT COUNT(*) FROM ref r JOIN far f ON r.far = f.id NOJOINOPTIMIZE"), "180\n");
}

TEST_F(HeldJoinRecordsTest, TheNextExecutionReadsWhatAnotherSessionCommitted) {
  TQueryStatement& statement = Prepare(kJoin);
  const std::string before = Seeking(statement);
  ASSERT_TRUE(HasRow(before, "1\tp7")) << before;
  TQueryStatement& plain = Prepare("SELECT id, prod FROM sale WHERE id < 4");
  ASSERT_EQ(Execute(plain, false), "1\t7\n2\t14\n3\t21\n");

  TOtherSession other(Session->Engine(), Folder);
  other.Run("UPDATE product SET name = 'moved' WHERE id = 7");
  other.Run("DELETE FROM product WHERE id = 14");
  other.Run("INSERT INTO product VALUES (9, 'new', 0)");
  other.Run("UPDATE sale SET prod = 1 WHERE id = 3");
  const std::string after = Seeking(statement);
  EXPECT_TRUE(HasRow(after, "1\tmoved")) << after;
  EXPECT_FALSE(HasRow(after, "2\tp14")) << after;
  EXPECT_TRUE(HasRow(after, "27\tnew")) << after;
  EXPECT_TRUE(HasRow(after, "3\tp1")) << after;
  // The plain table too, prepared before the changes.
  EXPECT_EQ(Execute(plain, false), "1\t7\n2\t14\n3\t1\n");

  // Nor what it has not committed yet.
  other.Run("START TRANSACTION");
  other.Run("UPDATE product SET name = 'open' WHERE id = 7");
  other.Run("INSERT INTO product VALUES (18, 'open', 0)");
  EXPECT_EQ(Execute(statement, false), after);
  other.Run("ROLLBACK");
  EXPECT_EQ(Execute(statement, false), after);
  plain.Destroy();
  statement.Destroy();
}

TEST_F(HeldJoinRecordsTest, HeldRecordsGoWithTheSessionsOwnChangesAndRollbacks) {
  // Records held by one execution answer the next ones only while the
  // table stays as they were read: a rollback puts the table's stamps back
  // to where they stood, and a change after it moves them on as the rolled
  // back one did.
  TQueryStatement& statement = Prepare(kJoin);
  ASSERT_TRUE(HasRow(Execute(statement, false), "1\tp7"));
  ASSERT_TRUE(HasRow(Execute(statement, false), "1\tp7"));
  Run("UPDATE product SET name = 'own' WHERE id = 7");
  EXPECT_TRUE(HasRow(Execute(statement, false), "1\town"));
  Run("START TRANSACTION");
  Run("UPDATE product SET name = 'undone' WHERE id = 7");
  EXPECT_TRUE(HasRow(Execute(statement, false), "1\tundone"));
  EXPECT_TRUE(HasRow(Execute(statement, false), "1\tundone"));
  Run("ROLLBACK");
  Run("START TRANSACTION");
  Run("UPDATE product SET name = 'again' WHERE id = 7");
  EXPECT_TRUE(HasRow(Execute(statement, false), "1\tagain"));
  Run("ROLLBACK");
  const std::string rows = Execute(statement, false);
  EXPECT_TRUE(HasRow(rows, "1\town")) << rows;
  Run("DELETE FROM product WHERE id = 7");
  EXPECT_FALSE(HasRow(Execute(statement, false), "1\town"));
  statement.Destroy();
}

TEST_F(HeldJoinRecordsTest, TheNextExecutionReadsWhatAnotherProcessCommitted) {
  TQueryStatement& statement = Prepare(kJoin);
  ASSERT_TRUE(HasRow(Seeking(statement), "1\tp7"));
  ASSERT_TRUE(RunInAnotherProcess(
      {"UPDATE product SET name = 'child' WHERE id = 7", "INSERT INTO product VALUES (9, 'born', 0)"}));
  const std::string after = Seeking(statement);
  EXPECT_TRUE(HasRow(after, "1\tchild")) << after;
  EXPECT_TRUE(HasRow(after, "27\tborn")) << after;
  statement.Destroy();
}

}  // namespace
}  // namespace rovida
