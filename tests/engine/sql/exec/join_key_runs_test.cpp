// A join seeking its target by the leading field of a key of several
// fields reads each key's matches with the search that finds the first.
// The rows are those of the filtering join (a plan asked for), with runs
// that cross leaves, sales without lines and deleted lines, inner, outer,
// grouped and through a third table; and the next execution reads what
// another session or process committed since, never what it has not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

constexpr int kSales = 120;
constexpr int kDays = 3;

// Sales 10, 40 and 100 have more lines than a leaf holds; every seventh
// sale has none.
int LinesOf(int Sale) {
  if (Sale % 7 == 0) return 0;
  return Sale % 30 == 10 ? 400 : Sale % 5 + 1;
}

class JoinKeyRunsTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    Run("CREATE TABLE sale (id INTEGER, day INTEGER, PRIMARY KEY (id))");
    Run("CREATE TABLE line (sale INTEGER, n INTEGER, qty INTEGER, prod INTEGER, PRIMARY KEY (sale, n))");
    Run("CREATE TABLE prod (id INTEGER, name VARCHAR(12), PRIMARY KEY (id))");
    Run("START TRANSACTION");
    for (int sale = 1; sale <= kSales; ++sale) {
      Run("INSERT INTO sale VALUES (" + std::to_string(sale) + ", " + std::to_string(sale % kDays) + ")");
      for (int n = 1; n <= LinesOf(sale); ++n)
        Run("INSERT INTO line VALUES (" + std::to_string(sale) + ", " + std::to_string(n) + ", " +
            std::to_string((sale + n) % 9) + ", " + std::to_string(n % 13) + ")");
    }
    for (int id = 1; id <= 10; ++id) Run("INSERT INTO prod VALUES (" + std::to_string(id) + ", 'p" + std::to_string(id) + "')");
    Run("COMMIT");
    // Holes inside runs, and a run left with its first line only.
    Run("START TRANSACTION");
    for (int sale = 1; sale <= kSales; ++sale)
      for (int n = 2; n <= LinesOf(sale); ++n)
        if (Deleted(sale, n))
          Run("DELETE FROM line WHERE sale = " + std::to_string(sale) + " AND n = " + std::to_string(n));
    Run("COMMIT");
  }

  static bool Deleted(int Sale, int N) { return N > 1 && ((N * 7 + Sale) % 17 == 0 || Sale == 11); }

  static std::size_t RowCount(const std::string& Rows) {
    std::size_t count = 0;
    for (const char c : Rows) count += c == '\n';
    return count;
  }

  // The lines of a day's sales the fixture leaves.
  static std::size_t LinesOfDay(int Day) {
    std::size_t count = 0;
    for (int sale = 1; sale <= kSales; ++sale) {
      if (sale % kDays != Day) continue;
      for (int n = 1; n <= LinesOf(sale); ++n)
        if (!Deleted(sale, n)) ++count;
    }
    return count;
  }

  static constexpr const char* kJoin = "SELECT s.id, l.n, l.qty FROM sale s JOIN line l ON s.id = l.sale WHERE s.day = 1";
};

TEST_F(JoinKeyRunsTest, RowsAreThoseOfTheFilteringJoin) {
  for (int day = 0; day < kDays; ++day) {
    const std::string where = " WHERE s.day = " + std::to_string(day);
    const std::vector<std::string> statements = {
        "SELECT s.id, l.n, l.qty FROM sale s JOIN line l ON s.id = l.sale" + where,
        "SELECT s.id, l.n FROM sale s LEFT JOIN line l ON s.id = l.sale AND l.qty > 2" + where,
        "SELECT s.id, l.n, p.name FROM sale s JOIN line l ON s.id = l.sale JOIN prod p ON l.prod = p.id" + where,
        "SELECT s.id, COUNT(*), SUM(l.qty) FROM sale s JOIN line l ON s.id = l.sale" + where + " GROUP BY s.id",
    };
    for (const std::string& sql : statements) {
      TQueryStatement& statement = Prepare(sql);
      const std::string first = Seeking(statement);
      EXPECT_FALSE(first.empty()) << sql;
      EXPECT_EQ(Seeking(statement), first) << sql;
      statement.Destroy();
    }
    EXPECT_EQ(RowCount(Run("SELECT s.id, l.n FROM sale s JOIN line l ON s.id = l.sale" + where)), LinesOfDay(day));
  }
  // Sale 10's lines cross leaves, in key order; sale 11 keeps one line.
  const std::string ten = Run("SELECT l.n FROM sale s JOIN line l ON s.id = l.sale WHERE s.id = 10");
  std::string expected;
  for (int n = 1; n <= 400; ++n)
    if (!Deleted(10, n)) expected += std::to_string(n) + "\n";
  EXPECT_EQ(ten, expected);
  EXPECT_EQ(Run("SELECT l.n FROM sale s JOIN line l ON s.id = l.sale WHERE s.id = 11"), "1\n");
}

// Runs of one to nine lines end at every place of their leaves, the last
// key of a leaf among them, and carry a MEMO each: read from the cache
// while the target is cached, and again after another process's commit
// dropped it, they give the filtering join's rows with their notes.
TEST_F(JoinKeyRunsTest, RunsEndingAnywhereInTheirLeavesGiveTheRowsOfTheFilteringJoin) {
  constexpr int kBuyers = 1500;
  // Caches the tables fit in, as a shop's do.
  TDataEngine& engine = Session->Engine();
  const std::int32_t data_bytes = engine.MaxDataBufferSize();
  const std::int32_t index_bytes = engine.MaxIndexBufferSize();
  engine.SetMaxDataBufferSize(8 << 20);
  engine.SetMaxIndexBufferSize(8 << 20);
  struct TRestore {
    TDataEngine& Engine;
    std::int32_t Data, Index;
    ~TRestore() {
      Engine.SetMaxDataBufferSize(Data);
      Engine.SetMaxIndexBufferSize(Index);
    }
  } restore{engine, data_bytes, index_bytes};
  Run("CREATE TABLE buyer (id INTEGER, day INTEGER, PRIMARY KEY (id))");
  Run("CREATE TABLE note (buyer INTEGER, n INTEGER, remark MEMO, PRIMARY KEY (buyer, n))");
  Run("START TRANSACTION");
  std::string rows;
  for (int buyer = 1; buyer <= kBuyers; ++buyer) {
    Run("INSERT INTO buyer VALUES (" + std::to_string(buyer) + ", " + std::to_string(buyer % kDays) + ")");
    for (int n = 1; n <= buyer % 9 + 1; ++n) {
      const std::string text = "b" + std::to_string(buyer) + "n" + std::to_string(n);
      Run("INSERT INTO note VALUES (" + std::to_string(buyer) + ", " + std::to_string(n) + ", '" + text + "')");
      if (buyer % kDays == 1) rows += std::to_string(buyer) + "\t" + std::to_string(n) + "\t" + text + "\n";
    }
  }
  Run("COMMIT");
  TQueryStatement& statement =
      Prepare("SELECT b.id, t.n, CAST(t.remark AS VARCHAR(20)) FROM buyer b JOIN note t ON b.id = t.buyer WHERE b.day = 1");
  EXPECT_EQ(Seeking(statement), rows);
  EXPECT_EQ(Seeking(statement), rows);
  ASSERT_TRUE(RunInAnotherProcess({"UPDATE note SET remark = 'changed' WHERE buyer = 4 AND n = 5"}));
  const std::string before = "4\t5\tb4n5\n";
  const std::size_t at = rows.find(before);
  ASSERT_NE(at, std::string::npos);
  rows.replace(at, before.size(), "4\t5\tchanged\n");
  EXPECT_EQ(Seeking(statement), rows);
  statement.Destroy();
}

// A sought key matches by its whole value at every integer size: LARGEINT
// keys that differ only in their high bytes, SMALLINT ones that differ in
// their second byte, NULL sources and values without a match, through a
// unique key (one match at most) and through the leading field of a longer
// key (several).
TEST_F(JoinKeyRunsTest, SoughtKeysMatchByTheirWholeValueAtEverySize) {
  const std::int64_t high = std::int64_t{1} << 32;
  for (const std::string type : {"LARGEINT", "SMALLINT"}) {
    const std::int64_t step = type == "LARGEINT" ? high : 256;
    Run("CREATE TABLE src (k " + type + ", v INTEGER)");
    Run("CREATE TABLE kone (k " + type + ", name VARCHAR(12), PRIMARY KEY (k))");
    Run("CREATE TABLE kmany (k " + type + ", n INTEGER, PRIMARY KEY (k, n))");
    Run("START TRANSACTION");
    // In key order 3, 3 + step, 4 + step, 5 + step, 3 + 2 * step: the key
    // after 3 shares its low bytes, and so does the key a search for the
    // missing 4 lands on.
    const std::vector<std::int64_t> targets = {3, 3 + step, 4 + step, 5 + step, 3 + 2 * step};
    for (const std::int64_t k : targets) {
      Run("INSERT INTO kone VALUES (" + std::to_string(k) + ", 'k" + std::to_string(k) + "')");
      for (int n = 1; n <= 3; ++n)
        Run("INSERT INTO kmany VALUES (" + std::to_string(k) + ", " + std::to_string(n) + ")");
    }
    const std::vector<std::string> sources = {"3", std::to_string(3 + step), "NULL", "4",
                                              std::to_string(3 + 2 * step), std::to_string(5 + step), "3"};
    for (std::size_t v = 0; v < sources.size(); ++v)
      Run("INSERT INTO src VALUES (" + sources[v] + ", " + std::to_string(v) + ")");
    Run("COMMIT");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"SELECT s.v, o.k, o.name FROM src s JOIN kone o ON s.k = o.k NOJOINOPTIMIZE",
         "0\t3\tk3\n1\t" + std::to_string(3 + step) + "\tk" + std::to_string(3 + step) + "\n4\t" +
             std::to_string(3 + 2 * step) + "\tk" + std::to_string(3 + 2 * step) + "\n5\t" +
             std::to_string(5 + step) + "\tk" + std::to_string(5 + step) + "\n6\t3\tk3\n"},
        {"SELECT s.v, m.n FROM src s LEFT JOIN kmany m ON s.k = m.k WHERE s.v < 4 NOJOINOPTIMIZE",
         "0\t1\n0\t2\n0\t3\n1\t1\n1\t2\n1\t3\n2\t\\N\n3\t\\N\n"},
    };
    for (const auto& [sql, expected] : cases) {
      TQueryStatement& statement = Prepare(sql);
      EXPECT_EQ(Seeking(statement), expected) << type << ": " << sql;
      EXPECT_EQ(Seeking(statement), expected) << type << ": " << sql;
      statement.Destroy();
    }
    Run("DROP TABLE src");
    Run("DROP TABLE kone");
    Run("DROP TABLE kmany");
  }
}

TEST_F(JoinKeyRunsTest, TheNextExecutionReadsWhatAnotherSessionCommittedOnly) {
  TQueryStatement& statement = Prepare(kJoin);
  const std::string before = Seeking(statement);
  TOtherSession other(Session->Engine(), Folder);
  // Inside runs, at their ends and in a run that crosses leaves.
  other.Run("DELETE FROM line WHERE sale = 4 AND n = 2");
  other.Run("INSERT INTO line VALUES (4, 9, 8, 1)");
  other.Run("UPDATE line SET qty = 77 WHERE sale = 40 AND n BETWEEN 150 AND 160");
  other.Run("INSERT INTO line VALUES (7, 1, 5, 1)");
  const std::string after = Seeking(statement);
  EXPECT_EQ(after, Run(kJoin));
  EXPECT_EQ(("\n" + after).find("\n4\t2\t"), std::string::npos) << after;
  EXPECT_NE(("\n" + after).find("\n4\t9\t8\n"), std::string::npos) << after;
  EXPECT_NE(("\n" + after).find("\n40\t155\t77\n"), std::string::npos) << after;
  EXPECT_NE(("\n" + after).find("\n7\t1\t5\n"), std::string::npos) << after;
  EXPECT_EQ(RowCount(after), RowCount(before) + 1);

  other.Run("START TRANSACTION");
  other.Run("DELETE FROM line WHERE sale = 40");
  other.Run("INSERT INTO line VALUES (4, 10, 1, 1)");
  EXPECT_EQ(Execute(statement, false), after);
  other.Run("ROLLBACK");
  EXPECT_EQ(Execute(statement, false), after);
  statement.Destroy();
}

TEST_F(JoinKeyRunsTest, TheNextExecutionReadsWhatAnotherProcessCommitted) {
  TQueryStatement& statement = Prepare(kJoin);
  const std::string before = Seeking(statement);
  ASSERT_NE(("\n" + before).find("\n4\t2\t"), std::string::npos);
  ASSERT_TRUE(RunInAnotherProcess({"DELETE FROM line WHERE sale = 4 AND n = 2",
                                   "UPDATE line SET qty = 66 WHERE sale = 40 AND n BETWEEN 300 AND 310",
                                   "INSERT INTO line VALUES (4, 9, 8, 1)"}));
  const std::string after = Seeking(statement);
  EXPECT_EQ(("\n" + after).find("\n4\t2\t"), std::string::npos) << after;
  EXPECT_NE(("\n" + after).find("\n4\t9\t8\n"), std::string::npos) << after;
  EXPECT_NE(("\n" + after).find("\n40\t305\t66\n"), std::string::npos) << after;
  EXPECT_EQ(RowCount(after), RowCount(before));
  statement.Destroy();
}

}  // namespace
}  // namespace rovida
