// One-row results of statements prepared for each look-up: the table a
// destroyed statement's result leaves in the session's folder of one-row
// results is kept there, emptied, for the next result made the same way.
// A result made of a kept table holds what a new table would, stored
// bytes and definitions alike, and nothing done to an earlier result or
// to the source table since reaches it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/sql/statement/data_query.h"
#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

class SpareResultsTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    Session->SetPrivateDirectory(Private.Text());
    Run("CREATE TABLE t (k INTEGER, v INTEGER, w VARCHAR(10), m MEMO, PRIMARY KEY (k))");
    for (int k = 1; k <= 5; ++k)
      Run("INSERT INTO t VALUES (" + std::to_string(k) + ", " + std::to_string(10 * k) + ", 'r" +
          std::to_string(k) + "', 'note " + std::to_string(k) + "')");
  }

  // What a result holds, as text: its field and index definitions, its
  // records as stored (headers and all) and its rows.
  static std::string FieldText(const TFieldDefinition& F) {
    return std::to_string(F.FieldNum) + " " + F.FieldName + "|" + F.Description + "|" + std::to_string(F.DataType) +
           "." + std::to_string(F.SubType) + " " + std::to_string(F.Length) + "." + std::to_string(F.Decimals) +
           " size " + std::to_string(F.DataSize) + "." + std::to_string(F.DataDecimals) + " at " +
           std::to_string(F.Offset) + (F.Required ? " required" : "") +
           " case " + std::to_string(static_cast<int>(F.CharCase)) + " [" + F.Minimum + "|" + F.Maximum + "|" +
           F.Default + "] compression " + std::to_string(F.Compression) + (F.ExpressionField ? " expression" : "") +
           " tokens " + std::to_string(F.ExpressionTokens) + (F.Hidden ? " hidden" : "") + " from " + F.FieldOrigin +
           "@" + F.FieldDatabaseOrigin + " #" + std::to_string(F.OriginFieldNum) + " pos " + std::to_string(F.FieldPos);
  }
  static std::string IndexText(const TIndexDefinition& I) {
    std::string text = I.IndexName + " size " + std::to_string(I.KeySize) + (I.KeyForeign ? " foreign" : "") +
                       std::to_string(I.KeyForeignRule) + I.KeyForeignTable + (I.KeyDescending ? " desc" : "") +
                       (I.KeyCaseInsensitive ? " nocase" : "") + (I.KeyUnique ? " unique" : "") + " compression " +
                       std::to_string(I.KeyCompressionType) + " keys";
    for (std::uint8_t k = 0; k < I.KeyFieldCount; ++k)
      text += " " + std::to_string(I.KeyFields[k]) + (I.KeyDescendingFields[k] ? "d" : "");
    return text + (I.NoKeyStatistics ? " nostats" : "") + (I.IndexChanged ? " changed" : "") +
           (I.RemoveIndex ? " remove" : "") + (I == TIndexDefinition{I} ? "" : "?");
  }
  static std::string ImageOf(TDataCursor& Result) {
    std::string image;
    for (std::int32_t pos = 1; pos <= Result.FieldCount(); ++pos)
      image += "field " + FieldText(*Result.GetFieldDefinitionByPos(pos)) + "\n";
    for (std::uint8_t pos = 0; pos <= Result.IndexCount(); ++pos)
      image += "index " + IndexText(*Result.GetIndexDefinition(pos)) + "\n";
    std::vector<std::uint8_t> record(Result.RecordSize());
    Result.SetToBegin();
    static const char kHex[] = "0123456789abcdef";
    while (Result.GetNextRecord(record.data()) == 0) {
      image += "record";
      for (const std::uint8_t byte : record) image += std::string{' ', kHex[byte >> 4], kHex[byte & 15]};
      image += "\n";
    }
    return image + Rows(Result);
  }
  static TDataCursor& Executed(TQueryStatement& Statement) {
    TDataCursor* result = nullptr;
    std::string plan;
    Statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    EXPECT_NE(result, nullptr);
    return *result;
  }
  // The result of Sql in this session.
  std::string RunImage(const std::string& Sql) {
    TQueryStatement& statement = Prepare(Sql);
    const std::string image = ImageOf(Executed(statement));
    statement.Destroy();
    return image;
  }
  // The result of Sql in a session of its own, whose folder keeps no table,
  // on a thread of its own, which keeps nothing either.
  std::string FreshImage(const std::string& Sql) {
    std::string image;
    std::thread([&] {
      TDataSession session(Session->Engine());
      session.SetPrivateDirectory(Private.Text());
      TQueryStatement& statement =
          TQueryStatement::Create(session.OpenDataDirectory("", Folder, false, false, false));
      statement.PrepareStatement(Sql);
      image = ImageOf(Executed(statement));
      EXPECT_FALSE(TakenFromSpare(statement)) << Sql;
      statement.Destroy();
    }).join();
    return image;
  }
  // Kept tables take names of their own.
  static bool TakenFromSpare(TQueryStatement& Statement) {
    return Statement.DataQuery()->FResultTable->TableName().starts_with("result-");
  }
  // The table files left in memory under the session's folder of one-row
  // results.
  std::size_t ResultFiles() const {
    const TDataEngine& engine = GetDataEngine();
    std::size_t count = 0;
    for (const std::string& extension : {engine.DataExtension(), engine.IndexExtension(), engine.BlobExtension()}) {
      std::vector<std::string> names;
      GetFileRegistry().GetFileNames(true, Private.TextWithSlash() + "query results in memory/*" + extension, true,
                                     names);
      count += names.size();
    }
    return count;
  }

  test_support::TempFolder Private;
};

TEST_F(SpareResultsTest, AResultOfAKeptTableHoldsWhatANewTableWould) {
  const char* const cases[] = {
      "SELECT k, w FROM t WHERE k = 3",
      "SELECT * FROM t WHERE k = 2",
      "SELECT k, v * 2 AS d, CAST(m AS VARCHAR(20)) AS n FROM t WHERE k = 4",
      "SELECT m, k FROM t WHERE k = 5",
      "SELECT w FROM t WHERE k = 99",
      "SELECT COUNT(*), SUM(v) FROM t WHERE v > 20",
  };
  for (const char* sql : cases) {
    const std::string fresh = FreshImage(sql);
    for (int round = 0; round < 3; ++round) {
      TQueryStatement& statement = Prepare(sql);
      EXPECT_EQ(ImageOf(Executed(statement)), fresh) << sql << " round " << round;
      EXPECT_EQ(TakenFromSpare(statement), round > 0) << sql;
      statement.Destroy();
    }
  }
}

// Rows added or dropped are gone with the table's emptying; a table given
// an index or holding a semaphore is not kept.
TEST_F(SpareResultsTest, NothingDoneToAResultReachesTheNextOne) {
  const std::string sql = "SELECT * FROM t WHERE k = 2";
  const std::string fresh = FreshImage(sql);
  struct TCase {
    const char* Name;
    void (*Change)(TDataCursor&);
  };
  const TCase cases[] = {
      {"row appended",
       [](TDataCursor& R) {
         std::vector<std::uint8_t> record(R.RecordSize());
         R.SetToBegin();
         ASSERT_EQ(R.GetNextRecord(record.data()), 0);
         const std::int32_t k = 50;
         R.PutField(1, record.data(), &k);
         R.AppendRecord(record.data());
         ASSERT_EQ(R.RecordCount(), 2);
       }},
      {"row deleted",
       [](TDataCursor& R) {
         std::vector<std::uint8_t> record(R.RecordSize());
         R.SetToBegin();
         ASSERT_EQ(R.GetNextRecord(record.data()), 0);
         R.DeleteRecord(record.data());
         ASSERT_EQ(R.RecordCount(), 0);
       }},
      {"emptied", [](TDataCursor& R) { R.EmptyTable(); }},
      {"index added",
       [](TDataCursor& R) {
         TIndexDefinition by_w{};
         by_w.IndexName = "ByW";
         by_w.KeyFields[0] = 3;
         R.AddSecondaryIndex(by_w);
         ASSERT_EQ(R.IndexCount(), 1);
       }},
      {"semaphore held", [](TDataCursor& R) { ASSERT_TRUE(R.LockSemaphore(1)); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQueryStatement& changed = Prepare(sql);
    c.Change(Executed(changed));
    changed.Destroy();
    TQueryStatement& next = Prepare(sql);
    TDataCursor& result = Executed(next);
    EXPECT_EQ(ImageOf(result), fresh);
    EXPECT_TRUE(result.LockSemaphore(1));
    EXPECT_TRUE(result.UnlockSemaphore(1));
    next.Destroy();
  }
}

// The result follows the source table's columns and rows as they are at
// each look-up: after a new column, another session's change, and the
// table dropped and made again.
TEST_F(SpareResultsTest, EachResultFollowsTheSourceTableAsItIsNow) {
  const std::string sql = "SELECT * FROM t WHERE k = 3";
  EXPECT_EQ(Run(sql), "3\t30\tr3\t<blob>\n");
  EXPECT_EQ(Run(sql), "3\t30\tr3\t<blob>\n");
  Run("ALTER TABLE t ADD x INTEGER");
  Run("UPDATE t SET x = 7 WHERE k = 3");
  EXPECT_EQ(Run(sql), "3\t30\tr3\t<blob>\t7\n");
  EXPECT_EQ(RunImage(sql), FreshImage(sql));
  TOtherSession other(Session->Engine(), Folder);
  other.Run("UPDATE t SET w = 'other' WHERE k = 3");
  EXPECT_EQ(Run(sql), "3\t30\tother\t<blob>\t7\n");
  Run("DROP TABLE t");
  EXPECT_NE(CodeOf([&] { Run(sql); }), 0);
  Run("CREATE TABLE t (k INTEGER, w VARCHAR(30), PRIMARY KEY (k))");
  Run("INSERT INTO t VALUES (3, 'again')");
  EXPECT_EQ(Run(sql), "3\tagain\n");
  EXPECT_EQ(RunImage(sql), FreshImage(sql));
}

// A few kept tables at most, under names of their own, and none once the
// session has gone.
TEST_F(SpareResultsTest, TheSessionKeepsAFewTablesAndLetsThemGoAsItEnds) {
  const char* const shapes[] = {"k", "v", "w", "k, v", "k, w", "v, w"};
  for (const char* columns : shapes) {
    TQueryStatement& statement = Prepare(std::string("SELECT ") + columns + " FROM t WHERE k = 1");
    Executed(statement);
    const std::string name = statement.DataQuery()->FResultTable->TableName();
    TDataDirectory& folder = *statement.DataQuery()->FResultDataDirectory;
    statement.Destroy();
    EXPECT_FALSE(folder.DataTableExists(name, false, true)) << columns;
  }
  EXPECT_EQ(ResultFiles(), 4u * 2u);  // a data and an index file each
  Session.reset();
  EXPECT_EQ(ResultFiles(), 0u);
}

}  // namespace
}  // namespace rovida
