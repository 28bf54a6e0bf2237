// Filters of the engine beside WHERE clauses of SQLite on the same rows
// and matching indexes: equality on an indexed column, a range on it, a
// text prefix on an indexed column, and a condition on a column without an
// index. One query is building the filter (parse, optimise, index scans or
// record evaluation), counting its records and reading every one of them;
// both sides must find the same number of rows. Prints its settings on the
// first line, then one line "CASE: rovida N/s, sqlite M/s, ratio R" per
// case (queries per second, R above 1 when the engine is faster).
//
// bench_filters_vs_sqlite [--rows N] [--fsync] [--case TEXT] [--engine-only]
// (N defaults to 1,000,000; --fsync loads the rows with the session's
// ForceBufferFlush on beside SQLite's synchronous=FULL; --case runs only
// the cases whose name holds TEXT, to profile one; --engine-only skips
// SQLite)
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/cursor_expression_services.h"
#include "sqlite_comparison.h"

namespace {

using namespace rovida;
using namespace bench_support;

constexpr std::int32_t kGroups = 1000;
constexpr const char* kLetters = "abcdefghij";

// Three letters out of a thousand combinations, then the id: a prefix of
// three letters selects about one row in a thousand.
std::string PrefixOf(std::int32_t Number) {
  const std::int32_t n = ((Number % 1000) + 1000) % 1000;
  return {kLetters[n / 100], kLetters[(n / 10) % 10], kLetters[n % 10]};
}
std::string NameOf(std::int32_t Id) { return PrefixOf(Id * 7919) + "-" + std::to_string(Id); }
std::int32_t GroupOf(std::int32_t Id) { return (Id * 31) % kGroups; }
double PriceOf(std::int32_t Id) { return (Id * 37) % 10000 * 0.01; }

// --- the engine -------------------------------------------------------------

class TEngineSide {
 public:
  TEngineSide(const std::string& Folder, bool Sync) {
    StartEngine(kCacheBytes);
    InstallCursorExpressionServices();
    FSession = std::make_unique<TDataSession>(GetDataEngine());
    FSession->SetForceBufferFlush(Sync);
    FDirectory = std::make_unique<TDataDirectory>(*FSession, "bench", Folder);
    std::vector<TFieldDefinition> fields(4);
    const char* names[] = {"Id", "Grp", "Name", "Price"};
    const std::uint8_t types[] = {kDataTypeInteger, kDataTypeInteger, kDataTypeString, kDataTypeFloat};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      fields[i].FieldNum = static_cast<std::int16_t>(i + 1);
      fields[i].FieldName = names[i];
      fields[i].DataType = types[i];
    }
    fields[2].Length = 20;
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = 1;
    indexes[0].KeyFieldCount = 1;
    indexes[0].KeyUnique = true;
    indexes[1].IndexName = "ByGrp";
    indexes[1].KeyFields[0] = 2;
    indexes[1].KeyFieldCount = 1;
    indexes[2].IndexName = "ByName";
    indexes[2].KeyFields[0] = 3;
    indexes[2].KeyFieldCount = 1;
    FCursor = &TDataCursor::Create(*FDirectory);
    FCursor->SetTableName("items");
    FCursor->SetExclusive(true);
    FCursor->CreateTable(0, 1, 0, false, "", "", 4096, 1024, 0, nullptr, TCharSet{}, TCharSet{}, false,
                         4, fields, 2, indexes, false);
    FCursor->OpenCursor();
    FRecord.assign(FCursor->RecordSize(), 0);
  }
  ~TEngineSide() {
    FCursor->Destroy();
    FDirectory.reset();
    FSession.reset();
  }

  void Load(std::int32_t Rows) {
    FDirectory->StartTransaction(false);
    for (std::int32_t id = 1; id <= Rows; ++id) {
      FCursor->InitRecord(FRecord.data());
      const std::int32_t grp = GroupOf(id);
      const double price = PriceOf(id);
      const std::string name = NameOf(id);
      FCursor->PutField(1, FRecord.data(), &id);
      FCursor->PutField(2, FRecord.data(), &grp);
      FCursor->PutField(3, FRecord.data(), name.c_str());
      FCursor->PutField(4, FRecord.data(), &price);
      FCursor->AppendRecord(FRecord.data());
    }
    FDirectory->CommitTransaction(false, true, false);
    // Rows come back in primary-key order, as SQLite returns them from a
    // table scan.
    FCursor->SetIndexPos(0);
  }

  // Builds the filter, counts and reads its rows; the number of rows read.
  std::int64_t Query(const std::string& Condition) {
    TFilter* filter = nullptr;
    FCursor->AddFilter(0, Condition, nullptr, false, nullptr, false, true, false, false, filter);
    FCursor->ActivateFilter(filter);
    const std::int64_t counted = FCursor->FilterRecordCount();
    std::int64_t read = 0;
    std::int32_t id = 0;
    std::array<char, 24> name{};
    bool blank = false;
    FCursor->SetToBegin();
    while (FCursor->GetNextRecord(FRecord.data()) == 0) {
      FCursor->GetField(1, FRecord.data(), &id, blank);
      FCursor->GetField(3, FRecord.data(), name.data(), blank);
      ++read;
    }
    FCursor->DropFilter(filter);
    if (read != counted) throw std::runtime_error("engine: count and rows differ for " + Condition);
    return read;
  }

 private:
  std::unique_ptr<TDataSession> FSession;
  std::unique_ptr<TDataDirectory> FDirectory;
  TDataCursor* FCursor = nullptr;
  std::vector<std::uint8_t> FRecord;
};

// --- SQLite -----------------------------------------------------------------

class TSqliteSide {
 public:
  TSqliteSide(const std::string& Path, bool Sync) {
    FDb = OpenSqlite(Path, Sync, kCacheBytes, TTableSharing::Exclusive);
    // So that LIKE 'abc%' can use the index, as the engine's prefix does.
    Exec("PRAGMA case_sensitive_like=ON");
    Exec("CREATE TABLE items(Id INTEGER PRIMARY KEY, Grp INTEGER, Name VARCHAR(20), Price REAL)");
    Exec("CREATE INDEX ByGrp ON items(Grp)");
    Exec("CREATE INDEX ByName ON items(Name)");
  }
  ~TSqliteSide() { sqlite3_close(FDb); }

  void Load(std::int32_t Rows) {
    sqlite3_stmt* insert = Prepare("INSERT INTO items VALUES(?,?,?,?)");
    Exec("BEGIN");
    for (std::int32_t id = 1; id <= Rows; ++id) {
      const std::string name = NameOf(id);
      sqlite3_bind_int(insert, 1, id);
      sqlite3_bind_int(insert, 2, GroupOf(id));
      sqlite3_bind_text(insert, 3, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(insert, 4, PriceOf(id));
      if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(FDb));
      sqlite3_reset(insert);
    }
    Exec("COMMIT");
    sqlite3_finalize(insert);
  }

  // Prepares the statement, counts and reads its rows.
  std::int64_t Query(const std::string& Condition) {
    sqlite3_stmt* select = Prepare(("SELECT Id, Name FROM items WHERE " + Condition).c_str());
    std::int64_t read = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      (void)sqlite3_column_int(select, 0);
      (void)sqlite3_column_text(select, 1);
      ++read;
    }
    sqlite3_finalize(select);
    return read;
  }

 private:
  sqlite3_stmt* Prepare(const char* Sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(FDb, Sql, -1, &statement, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(FDb));
    return statement;
  }
  void Exec(const std::string& Sql) { SqliteExec(FDb, Sql); }

  sqlite3* FDb = nullptr;
};

// --- the cases ----------------------------------------------------------------

struct TCase {
  const char* Name;
  std::int32_t Queries;
  // The condition of query i, in the engine's and in SQLite's words.
  std::function<std::string(std::int32_t)> Engine;
  std::function<std::string(std::int32_t)> Sqlite;
};

std::vector<TCase> Cases() {
  auto group = [](std::int32_t i) { return std::to_string((i * 389) % kGroups); };
  auto low = [](std::int32_t i) { return std::to_string((i * 389) % (kGroups - 10)); };
  auto high = [](std::int32_t i) { return std::to_string((i * 389) % (kGroups - 10) + 9); };
  auto prefix = [](std::int32_t i) { return PrefixOf(i * 613); };
  auto price = [](std::int32_t i) { return std::to_string(1 + i % 5); };
  return {
      {"indexed equality", 200, [=](std::int32_t i) { return "Grp = " + group(i); },
       [=](std::int32_t i) { return "Grp = " + group(i); }},
      {"indexed range (BETWEEN, 1% of rows)", 50,
       [=](std::int32_t i) { return "Grp BETWEEN " + low(i) + " AND " + high(i); },
       [=](std::int32_t i) { return "Grp BETWEEN " + low(i) + " AND " + high(i); }},
      {"indexed prefix ('abc*' / LIKE 'abc%')", 200,
       [=](std::int32_t i) { return "Name = '" + prefix(i) + "*'"; },
       [=](std::int32_t i) { return "Name LIKE '" + prefix(i) + "%'"; }},
      {"unindexed comparison (full scan)", 5, [=](std::int32_t i) { return "Price < " + price(i); },
       [=](std::int32_t i) { return "Price < " + price(i); }},
  };
}

// The cases whose name holds Only (every case when it is empty).
std::vector<TCase> SelectedCases(const std::string& Only) {
  std::vector<TCase> selected;
  for (TCase& c : Cases())
    if (Only.empty() || std::string(c.Name).find(Only) != std::string::npos) selected.push_back(std::move(c));
  return selected;
}

template <class TSide>
std::vector<double> RunCases(TSide& Side, std::vector<std::int64_t>& Rows, bool Engine, const std::string& Only) {
  std::vector<double> rates;
  for (const TCase& c : SelectedCases(Only)) {
    std::int64_t rows = 0;
    const double t = Seconds([&] {
      for (std::int32_t i = 0; i < c.Queries; ++i) rows += Side.Query(Engine ? c.Engine(i) : c.Sqlite(i));
    });
    rates.push_back(c.Queries / t);
    Rows.push_back(rows);
  }
  return rates;
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t rows = 1000000;
  std::string only;
  bool engine_only = false;
  bool sync = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
      rows = std::atoll(argv[++i]);
    } else if (std::strcmp(argv[i], "--fsync") == 0) {
      sync = true;
    } else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--engine-only") == 0) {
      engine_only = true;
    } else {
      std::fprintf(stderr, "usage: bench_filters_vs_sqlite [--rows N] [--fsync] [--case TEXT] [--engine-only]\n");
      return 2;
    }
  }
  if (rows < 1000 || rows > 100000000) {
    std::fprintf(stderr, "--rows must be 1000 .. 100000000\n");
    return 2;
  }
  PrintSettings("bench_filters_vs_sqlite", rows, DurabilityOf(sync),
                "rows loaded in one transaction, then queries only; a query is built, counted and read each time");
  try {
    const std::filesystem::path folder = MakeScratchFolder("balcora-filters");
    std::vector<double> engine_rates, sqlite_rates;
    std::vector<std::int64_t> engine_rows, sqlite_rows;
    {
      TEngineSide engine(folder.string(), sync);
      engine.Load(static_cast<std::int32_t>(rows));
      engine_rates = RunCases(engine, engine_rows, true, only);
    }
    if (!engine_only) {
      TSqliteSide sqlite((folder / "items.sqlite").string(), sync);
      sqlite.Load(static_cast<std::int32_t>(rows));
      sqlite_rates = RunCases(sqlite, sqlite_rows, false, only);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    const std::vector<TCase> cases = SelectedCases(only);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (engine_only) {
        std::printf("%s: rovida %.1f/s\n", cases[i].Name, engine_rates[i]);
        continue;
      }
      if (engine_rows[i] != sqlite_rows[i])
        throw std::runtime_error(std::string(cases[i].Name) + ": the sides found different rows");
      Report(cases[i].Name, engine_rates[i], sqlite_rates[i], 1);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_filters_vs_sqlite: %s\n", e.what());
    return 1;
  }
  return 0;
}
