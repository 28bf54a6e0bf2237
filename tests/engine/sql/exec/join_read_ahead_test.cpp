// A join whose target is larger than its cache reads the records of the
// seeks of the source's next rows ahead, in batches: the rows stay those
// of the filtering join, and the target misses its cache about once a
// batch instead of once a seek.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/storage/data_file.h"
#include "engine/core/tables/cache_miss_hook.h"
#include "engine/core/tables/data_table.h"
#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

// The sales fit their cache (as a day's do in a shop); the lines, padded
// out, are several times what theirs holds.
constexpr int kSales = 200;
constexpr int kDays = 2;

// Every seventh sale has no lines; the others two to four, some deleted.
int LinesOf(int Sale) { return Sale % 7 == 0 ? 0 : Sale % 3 + 2; }
bool Deleted(int Sale, int N) { return N > 1 && (Sale + N) % 11 == 0; }

class JoinReadAheadTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    // A day's sales walked as the list of their keys, as a shop's year of
    // days has them.
    threshold_ = GetDataEngine().FilterIndexThreshhold();
    GetDataEngine().SetFilterIndexThreshhold(60);
    Run("CREATE TABLE sale (id INTEGER, day INTEGER, PRIMARY KEY (id))");
    Run("CREATE INDEX ByDay ON sale (day)");
    Run("CREATE TABLE line (sale INTEGER, n INTEGER, qty INTEGER, prod INTEGER, note VARCHAR(100), "
        "PRIMARY KEY (sale, n))");
    Run("CREATE TABLE prod (id INTEGER, name VARCHAR(12), PRIMARY KEY (id))");
    Run("START TRANSACTION");
    // A sale's lines lie together in the file, as a shop appends them.
    for (int sale = 1; sale <= kSales; ++sale) {
      Run("INSERT INTO sale VALUES (" + std::to_string(sale) + ", " + std::to_string(sale % kDays) +
          ")");
      for (int n = 1; n <= LinesOf(sale); ++n)
        Run("INSERT INTO line VALUES (" + std::to_string(sale) + ", " + std::to_string(n) + ", " +
            std::to_string(Qty(sale, n)) + ", " + std::to_string(n % 5 + 1) + ", 'note')");
    }
    for (int id = 1; id <= 5; ++id)
      Run("INSERT INTO prod VALUES (" + std::to_string(id) + ", 'p" + std::to_string(id) + "')");
    Run("COMMIT");
    Run("START TRANSACTION");
    for (int sale = 1; sale <= kSales; ++sale)
      for (int n = 1; n <= LinesOf(sale); ++n)
        if (Deleted(sale, n))
          Run("DELETE FROM line WHERE sale = " + std::to_string(sale) +
              " AND n = " + std::to_string(n));
    Run("COMMIT");
  }

  void TearDown() override {
    GetDataEngine().SetFilterIndexThreshhold(threshold_);
    SqlFolderTest::TearDown();
  }

  static int Qty(int Sale, int N) { return (Sale * 3 + N) % 9; }

  // The plain join's rows for a day, in the order it gives them.
  static std::string RowsOfDay(int Day) {
    std::string rows;
    for (int sale = 1; sale <= kSales; ++sale) {
      if (sale % kDays != Day) continue;
      for (int n = 1; n <= LinesOf(sale); ++n)
        if (!Deleted(sale, n))
          rows += std::to_string(sale) + "\t" + std::to_string(n) + "\t" +
                  std::to_string(Qty(sale, n)) + "\n";
    }
    return rows;
  }

  std::uint8_t threshold_ = 0;
};

TEST_F(JoinReadAheadTest, ASeekingJoinPastItsTargetsCacheGivesTheFilteringJoinsRows) {
  // The tables, as the statements' cursors share them.
  TDataCursor& sales = TDataCursor::Create(*Directory);
  sales.SetTableName("sale");
  sales.OpenCursor();
  ASSERT_GE(sales.DataTable()->DataFile().BufferCapacity(), kSales);
  sales.Destroy();
  TDataCursor& lines = TDataCursor::Create(*Directory);
  lines.SetTableName("line");
  lines.OpenCursor();
  const TDataFile& file = lines.DataTable()->DataFile();
  // A day's lines (two and a half a sale) are more than their cache holds.
  ASSERT_LT(file.BufferCapacity(), 2 * kSales / kDays);
  for (int day = 0; day < kDays; ++day) {
    const std::string where = " WHERE s.day = " + std::to_string(day);
    const std::vector<std::string> statements = {
        "SELECT s.id, l.n, l.qty FROM sale s JOIN line l ON s.id = l.sale" + where,
        "SELECT s.id, l.n FROM sale s LEFT JOIN line l ON s.id = l.sale AND l.qty > 4" + where,
        "SELECT s.id, l.n, p.name FROM sale s JOIN line l ON s.id = l.sale JOIN prod p ON l.prod = "
        "p.id" +
            where,
    };
    for (const std::string& sql : statements) {
      TQueryStatement& statement = Prepare(sql);
      // The first execution reads the index pages the seeks pass.
      Execute(statement, false);
      const std::int32_t misses = file.CacheMisses();
      const std::string rows = Execute(statement, false);
      // One seek a sale: a miss each without the reading ahead.
      EXPECT_LT(file.CacheMisses() - misses, kSales / kDays / 5) << sql;
      EXPECT_EQ(rows, Execute(statement, true)) << sql;
      if (&sql == &statements.front()) {
        EXPECT_EQ(rows, RowsOfDay(day));
      }
      statement.Destroy();
    }
  }
  lines.Destroy();
}

// A seek that finds its records gone from the cache (the first of an
// execution, after the last batch of the one before found all it read
// ahead) reads them and those of the next rows' seeks in one batch before
// it reads its run: no record is then read on a miss of its own.
TEST_F(JoinReadAheadTest, ASeekMissingItsRecordsReadsThemWithTheNextSeeksRecords) {
  TDataCursor& lines = TDataCursor::Create(*Directory);
  lines.SetTableName("line");
  lines.OpenCursor();
  const TDataFile& file = lines.DataTable()->DataFile();
  for (const std::string& sql :
       {std::string("SELECT s.id, l.n, l.qty FROM sale s JOIN line l ON s.id = l.sale WHERE s.day = "),
        std::string("SELECT s.id, l.n, p.name FROM sale s JOIN line l ON s.id = l.sale JOIN prod p ON l.prod = p.id "
                    "WHERE s.day = ")}) {
    for (int day = 0; day < kDays; ++day) {
      TQueryStatement& statement = Prepare(sql + std::to_string(day));
      // The first execution reads the index pages the seeks pass, and its
      // own last records push out its first ones.
      Execute(statement, false);
      const std::int32_t misses = file.CacheMisses();
      const std::string rows = Execute(statement, false);
      EXPECT_EQ(file.CacheMisses(), misses) << sql << day;
      EXPECT_EQ(rows, Execute(statement, true)) << sql << day;
      statement.Destroy();
    }
  }
  lines.Destroy();
}

// The rows of a join for each sale, in the order the join gives them.
std::vector<std::pair<std::string, std::string>> RowsBySale(const std::string& Rows) {
  std::vector<std::pair<std::string, std::string>> sales;
  for (std::size_t at = 0; at < Rows.size();) {
    const std::size_t end = Rows.find('\n', at) + 1;
    const std::string row = Rows.substr(at, end - at);
    const std::string sale = row.substr(0, row.find('\t'));
    if (sales.empty() || sales.back().first != sale) sales.emplace_back(sale, "");
    sales.back().second += row;
    at = end;
  }
  return sales;
}

// Lines added to and deleted from every sale of the day, by another
// session's commit or another statement of the same session, at the
// Nth look for other sessions' changes of an execution: wherever that
// falls (among them, while a batch reads the records it found, the next
// seeks' runs noted where they lay), each sale's lines are all as they
// were before or all as they are after, those before the change first.
int ChecksBeforeWrite = 0;
std::function<void()> Write;
void WriteAtTheNthCheck() {
  if (--ChecksBeforeWrite != 0) return;
  std::function<void()> write;
  write.swap(Write);
  if (write) write();
}

TEST_F(JoinReadAheadTest, LinesChangedAmongABatchsReadsAreSeenByTheSeeksAfterThem) {
  const std::string sql = "SELECT s.id, l.n, l.qty FROM sale s JOIN line l ON s.id = l.sale WHERE s.day = ";
  TOtherSession other(GetDataEngine(), Folder);
  int round = 0;
  int written = 0;
  for (const bool other_session : {true, false}) {
    for (int nth = 1; nth <= 12; ++nth, ++round) {
      const int day = round % kDays;
      TQueryStatement& statement = Prepare(sql + std::to_string(day));
      Execute(statement, false);
      const std::string before = Execute(statement, false);
      // Below a sale's first line and past its last; the line the round
      // before added below goes.
      const int low = -1 - round;
      const int high = 100 + round;
      const int gone = round < kDays ? 1 : low + kDays;
      Write = [&] {
        const auto run = [&](const std::string& Change) {
          if (other_session)
            other.Run(Change);
          else
            Run(Change);
        };
        run("START TRANSACTION");
        for (int sale = day; sale <= kSales; sale += kDays) {
          if (sale == 0 || LinesOf(sale) == 0) continue;
          for (const int n : {low, high})
            run("INSERT INTO line VALUES (" + std::to_string(sale) + ", " + std::to_string(n) + ", 7, 1, 'new')");
          run("DELETE FROM line WHERE sale = " + std::to_string(sale) + " AND n = " + std::to_string(gone));
        }
        run("COMMIT");
      };
      ChecksBeforeWrite = nth;
      SetCacheMissHook(&WriteAtTheNthCheck);
      const std::string rows = Execute(statement, false);
      SetCacheMissHook(nullptr);
      if (!Write) ++written;
      Write = nullptr;
      const auto old_lines = RowsBySale(before);
      const auto new_lines = RowsBySale(Execute(statement, true));
      const auto lines = RowsBySale(rows);
      ASSERT_EQ(lines.size(), new_lines.size()) << other_session << " " << nth;
      bool changed = false;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].first, new_lines[i].first);
        ASSERT_EQ(old_lines[i].first, new_lines[i].first);
        if (lines[i].second != old_lines[i].second) changed = true;
        EXPECT_EQ(lines[i].second, changed ? new_lines[i].second : old_lines[i].second)
            << other_session << " " << nth << " sale " << lines[i].first;
      }
      statement.Destroy();
    }
  }
  // The write came within the execution at every early check.
  EXPECT_GE(written, 12);
}

// A cursor on the lines, walked once: its cache holds the index pages,
// and the records of the first sales have left it.
TDataCursor& WalkedLines(TDataDirectory& Directory) {
  TDataCursor& lines = TDataCursor::Create(Directory);
  lines.SetTableName("line");
  lines.OpenCursor();
  std::vector<std::uint8_t> record(lines.RecordSize());
  lines.SetToBegin();
  while (lines.GetNextRecord(record.data()) == 0) {
  }
  return lines;
}

// The sale's first line as a search of the sale finds it: its n and qty.
std::pair<std::int32_t, std::int32_t> FirstLineOf(TDataCursor& Lines, std::int32_t Sale) {
  std::vector<std::uint8_t> probe(Lines.RecordSize());
  std::vector<std::uint8_t> record(Lines.RecordSize());
  Lines.ClearRecord(probe.data());
  Lines.PutField(1, probe.data(), &Sale);
  const std::int32_t misses = Lines.DataTable()->DataFile().CacheMisses();
  EXPECT_TRUE(Lines.Find(false, probe.data(), 1, true, 0, record.data()));
  // The landing record was read, not found cached.
  EXPECT_GT(Lines.DataTable()->DataFile().CacheMisses(), misses);
  std::int32_t sale = 0;
  std::int32_t n = 0;
  std::int32_t qty = 0;
  bool blank = false;
  Lines.GetField(1, record.data(), &sale, blank);
  Lines.GetField(2, record.data(), &n, blank);
  Lines.GetField(3, record.data(), &qty, blank);
  EXPECT_EQ(sale, Sale);
  return {n, qty};
}

// Another session deleted the line a search lands on through the cached
// index, and gave its slot to a line of another sale: the read of the
// slot catches the table up, and the search is made again on the index
// as the commit left it.
TEST_F(JoinReadAheadTest, ASearchWhoseLandingReadMeetsACommitSearchesAgain) {
  TOtherSession other(GetDataEngine(), Folder);
  TDataCursor& lines = WalkedLines(*Directory);
  for (const char* change : {"START TRANSACTION", "DELETE FROM line WHERE sale = 2 AND n = 1",
                             "INSERT INTO line VALUES (199, 50, 7, 1, 'new')", "COMMIT"})
    other.Run(change);
  EXPECT_EQ(FirstLineOf(lines, 2), std::make_pair(2, Qty(2, 2)));
  lines.Destroy();
}

// Another statement of the session commits between a miss's read and the
// look for others' commits after it: what was read is older than what the
// commit left cached, and is read again, never entered over it.
TEST_F(JoinReadAheadTest, ARecordReadAsTheSessionCommitsKeepsTheCommittedRecord) {
  TDataCursor& lines = WalkedLines(*Directory);
  ChecksBeforeWrite = 1;
  Write = [&] { Run("UPDATE line SET qty = 99 WHERE sale = 2 AND n = 1"); };
  SetCacheMissHook(&WriteAtTheNthCheck);
  const std::pair<std::int32_t, std::int32_t> first = FirstLineOf(lines, 2);
  SetCacheMissHook(nullptr);
  EXPECT_FALSE(Write);
  EXPECT_EQ(first, std::make_pair(1, 99));
  EXPECT_EQ(Run("SELECT qty FROM line WHERE sale = 2 AND n = 1"), "99\n");
  lines.Destroy();
}

// The reads that trust an index position as the cursor's cached pages give
// it: another session deleted the sale's first line, gave its slot to a
// line of another sale (of the same qty) and added the line again
// elsewhere. A read that meets the commit at a fetch that misses takes it
// up and reads the line as the commit left it, never the slot's new line.
struct TReadCase {
  const char* Label;
  std::int32_t Sale;
  // Set up after the walk, before the commit.
  const char* IndexName;
  // The read; false when it found nothing.
  std::function<bool(TDataCursor&, std::int32_t, std::uint8_t*)> Read;
};

TEST_F(JoinReadAheadTest, AReadThatMeetsACommitAtAFetchReadsTheTableAsTheCommitLeftIt) {
  Run("CREATE INDEX ByQty ON line (qty)");
  const auto probe_of = [](TDataCursor& Lines, std::int32_t Sale, std::int32_t N) {
    std::vector<std::uint8_t> probe(Lines.RecordSize());
    Lines.ClearRecord(probe.data());
    Lines.PutField(1, probe.data(), &Sale);
    Lines.PutField(2, probe.data(), &N);
    return probe;
  };
  TDataCursor* source = &TDataCursor::Create(*Directory);
  source->SetTableName("line");
  source->OpenCursor();
  ASSERT_TRUE(source->Find(false, probe_of(*source, 8, 1).data(), 2, false, 0, nullptr));
  const TReadCase cases[] = {
      {"Find", 2, nullptr,
       [&](TDataCursor& Lines, std::int32_t Sale, std::uint8_t* Record) {
         return Lines.Find(false, probe_of(Lines, Sale, 1).data(), 1, true, 0, Record);
       }},
      {"ExactFind", 4, nullptr,
       [&](TDataCursor& Lines, std::int32_t Sale, std::uint8_t* Record) {
         return Lines.ExactFind(probe_of(Lines, Sale, 1).data(), Record);
       }},
      {"CompareFind", 5, nullptr,
       [&](TDataCursor& Lines, std::int32_t Sale, std::uint8_t* Record) {
         const bool found = Lines.CompareFind(probe_of(Lines, Sale, 1).data(), 1);
         std::memcpy(Record, Lines.CurrentRecordBuffer(), static_cast<std::size_t>(Lines.RecordSize()));
         return found;
       }},
      {"SetToBookmark", 6, nullptr,
       [&](TDataCursor& Lines, std::int32_t Sale, std::uint8_t* Record) {
         std::vector<std::uint8_t> bookmark(Lines.KeySize());
         Lines.GetKeyValues(probe_of(Lines, Sale, 1).data(), bookmark.data());
         const bool found = Lines.SetToBookmark(bookmark.data(), false);
         std::memcpy(Record, Lines.CurrentRecordBuffer(), static_cast<std::size_t>(Lines.RecordSize()));
         return found;
       }},
      // The source holds the line as it read it before the commit.
      {"SetToDataCursor", 8, nullptr,
       [&](TDataCursor& Lines, std::int32_t, std::uint8_t* Record) {
         Lines.SetToDataCursor(*source);
         std::memcpy(Record, Lines.CurrentRecordBuffer(), static_cast<std::size_t>(Lines.RecordSize()));
         return true;
       }},
      // The line's record is cached (its sale is among the last walked):
      // the search on the sale lands without a miss, and the search of the
      // cursor's own index after it meets the commit.
      {"Locate through another index", 200, "ByQty",
       [&](TDataCursor& Lines, std::int32_t Sale, std::uint8_t* Record) {
         return Lines.Locate(2, TKeyFields{1, 2}, probe_of(Lines, Sale, 1).data(), false, 0, Record);
       }},
  };
  TOtherSession other(GetDataEngine(), Folder);
  std::int32_t taker = 50;
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TDataCursor& lines = WalkedLines(*Directory);
    if (c.IndexName != nullptr) lines.SetIndexName(c.IndexName);
    const std::string sale = std::to_string(c.Sale);
    const std::string qty = std::to_string(Qty(c.Sale, 1));
    for (const std::string& change :
         {std::string("START TRANSACTION"), "DELETE FROM line WHERE sale = " + sale + " AND n = 1",
          "INSERT INTO line VALUES (199, " + std::to_string(taker++) + ", " + qty + ", 1, 'new')",
          "INSERT INTO line VALUES (" + sale + ", 1, 77, 1, 'new')", std::string("COMMIT")})
      other.Run(change);
    const std::int32_t misses =
        lines.DataTable()->DataFile().CacheMisses() + lines.DataTable()->IndexFile().CacheMisses();
    std::vector<std::uint8_t> record(lines.RecordSize());
    EXPECT_TRUE(c.Read(lines, c.Sale, record.data()));
    // A fetch missed its cache on the way.
    EXPECT_GT(lines.DataTable()->DataFile().CacheMisses() + lines.DataTable()->IndexFile().CacheMisses(),
              misses);
    std::int32_t line[3] = {};
    bool blank = false;
    for (std::uint16_t field = 1; field <= 3; ++field)
      lines.GetField(field, record.data(), &line[field - 1], blank);
    EXPECT_EQ(std::vector<std::int32_t>(line, line + 3), (std::vector<std::int32_t>{c.Sale, 1, 77}));
    lines.Destroy();
  }
  source->Destroy();
}

}  // namespace
}  // namespace rovida
