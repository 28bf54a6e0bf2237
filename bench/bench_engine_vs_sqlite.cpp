// The engine beside SQLite on the same machine and the same rows: appends
// in one transaction and one per row, point look-ups by primary key, range
// scans on a secondary index, updates of an indexed column, and deleting
// half the rows then appending them again. Each case runs without fsync
// and then with fsync on both sides (the session's ForceBufferFlush beside
// SQLite's synchronous setting), with the same cache budget, and prints one
// line "CASE: rovida N/s, sqlite M/s, ratio R" (R above 1 when the engine
// is faster) after a first line with the settings.
//
// bench_engine_vs_sqlite [--rows N] [--sync off|on|both] [--per-row K] [--case TEXT] [--engine-only]
//   (N defaults to 1,000,000; both modes by default; --per-row runs only
//   the two append cases, with K one-row transactions; --case times only
//   the cases whose name holds TEXT, after the bulk append that fills the
//   table (a case left out draws no random ids, so the later cases' ids
//   differ from a full run's); --engine-only leaves SQLite out, for
//   profiling the engine alone)
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/cursor/data_cursor.h"
#include "sqlite_comparison.h"

namespace {

using namespace rovida;
using namespace bench_support;

constexpr std::int32_t kGroups = 1000;

struct TOptions {
  std::int64_t Rows = 1000000;
  bool Sync = false;
  std::vector<bool> Modes = {false, true};
  std::int32_t PerRow = 0;  // 0: the default count, and every case
  bool EngineOnly = false;
  std::string Case;  // times only the cases whose name holds it
};

const char* const kCaseNames[] = {"bulk append, one transaction", "append, one transaction per row",
                                  "point look-up by primary key", "range scan on secondary index (rows)",
                                  "update of indexed column", "delete half then re-append"};

bool CaseWanted(const TOptions& Options, std::size_t Case) {
  return Options.Case.empty() || std::string(kCaseNames[Case]).find(Options.Case) != std::string::npos;
}

// Transactions of one row each: every one of them waits for the disk when
// flushes are on, so fewer of them keep the default run short.
std::int32_t PerRowCommits(const TOptions& Options) {
  if (Options.PerRow > 0) return Options.PerRow;
  return static_cast<std::int32_t>(std::min<std::int64_t>(Options.Rows, Options.Sync ? 200 : 2000));
}

std::string NameOf(std::int32_t Id) { return "item-" + std::to_string(Id); }

// --- the engine -------------------------------------------------------------

class TEngineSide {
 public:
  TEngineSide(const std::string& Folder, bool Sync) {
    StartEngine(kCacheBytes);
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
    indexes[0].KeyUnique = true;
    indexes[1].IndexName = "ByGrp";
    indexes[1].KeyFields[0] = 2;
    FCursor = &TDataCursor::Create(*FDirectory);
    FCursor->SetTableName("items");
    FCursor->SetExclusive(true);
    FCursor->CreateTable(0, 1, 0, false, "", "", 4096, 1024, 0, nullptr, TCharSet{}, TCharSet{}, false,
                         4, fields, 1, indexes, false);
    FCursor->OpenCursor();
    FRecord.assign(FCursor->RecordSize(), 0);
    FKey.assign(FCursor->RecordSize(), 0);
  }
  ~TEngineSide() {
    FCursor->Destroy();
    FDirectory.reset();
    FSession.reset();
  }

  void Begin() { FDirectory->StartTransaction(false); }
  void Commit() { FDirectory->CommitTransaction(false, true, false); }

  void Append(std::int32_t Id) {
    FCursor->InitRecord(FRecord.data());
    const std::int32_t grp = Id % kGroups;
    const double price = Id * 0.25;
    const std::string name = NameOf(Id);
    FCursor->PutField(1, FRecord.data(), &Id);
    FCursor->PutField(2, FRecord.data(), &grp);
    FCursor->PutField(3, FRecord.data(), name.c_str());
    FCursor->PutField(4, FRecord.data(), &price);
    FCursor->AppendRecord(FRecord.data());
  }

  // Positions on the primary key Id and reads the record.
  bool Find(std::int32_t Id) {
    if (FCursor->IndexPos() != 0) FCursor->SetIndexPos(0);
    FCursor->ClearRecord(FKey.data());
    FCursor->PutField(1, FKey.data(), &Id);
    TKeyBuffer key{};
    FCursor->GetKeyValues(FKey.data(), key.data());
    if (!FCursor->SetToBookmark(key.data(), false)) return false;
    return FCursor->GetCurrentRecord(FRecord.data(), false) == 0;
  }

  // Rows of one group through the secondary index.
  std::int64_t ScanGroup(std::int32_t Grp) {
    if (FCursor->IndexName() != "ByGrp") FCursor->SetIndexName("ByGrp");
    FCursor->ClearRecord(FKey.data());
    FCursor->PutField(2, FKey.data(), &Grp);
    TKeyBuffer key{};
    FCursor->GetKeyValues(FKey.data(), key.data());
    FCursor->SetToBookmark(key.data(), true);
    std::int64_t count = 0;
    bool blank = false;
    for (std::uint16_t r = FCursor->GetCurrentRecord(FRecord.data(), false); r == 0;
         r = FCursor->GetNextRecord(FRecord.data())) {
      std::int32_t grp = -1;
      FCursor->GetField(2, FRecord.data(), &grp, blank);
      if (grp != Grp) break;
      ++count;
    }
    return count;
  }

  void SetGroup(std::int32_t Id, std::int32_t Grp) {
    if (!Find(Id)) throw std::runtime_error("engine: key not found");
    FCursor->GetCurrentRecord(FRecord.data(), true);
    FCursor->PutField(2, FRecord.data(), &Grp);
    FCursor->ModifyRecord(FRecord.data());
  }

  void Delete(std::int32_t Id) {
    if (!Find(Id)) throw std::runtime_error("engine: key not found");
    FCursor->DeleteRecord(FRecord.data());
  }

 private:
  std::unique_ptr<TDataSession> FSession;
  std::unique_ptr<TDataDirectory> FDirectory;
  TDataCursor* FCursor = nullptr;
  std::vector<std::uint8_t> FRecord;
  std::vector<std::uint8_t> FKey;
};

// --- SQLite -----------------------------------------------------------------

class TSqliteSide {
 public:
  TSqliteSide(const std::string& Path, bool Sync) {
    FDb = OpenSqlite(Path, Sync, kCacheBytes, TTableSharing::Exclusive);
    Exec("CREATE TABLE items(Id INTEGER PRIMARY KEY, Grp INTEGER, Name VARCHAR(20), Price REAL)");
    Exec("CREATE INDEX ByGrp ON items(Grp)");
    FInsert = std::make_unique<TSqliteStatement>(FDb, "INSERT INTO items VALUES(?,?,?,?)");
    FSelect = std::make_unique<TSqliteStatement>(FDb, "SELECT Id, Grp, Name, Price FROM items WHERE Id=?");
    FScan = std::make_unique<TSqliteStatement>(FDb, "SELECT Id, Grp, Name, Price FROM items WHERE Grp=?");
    FUpdate = std::make_unique<TSqliteStatement>(FDb, "UPDATE items SET Grp=? WHERE Id=?");
    FDelete = std::make_unique<TSqliteStatement>(FDb, "DELETE FROM items WHERE Id=?");
  }
  ~TSqliteSide() {
    FInsert.reset();
    FSelect.reset();
    FScan.reset();
    FUpdate.reset();
    FDelete.reset();
    sqlite3_close(FDb);
  }

  void Begin() { Exec("BEGIN"); }
  void Commit() { Exec("COMMIT"); }

  void Append(std::int32_t Id) {
    sqlite3_stmt* s = FInsert->get();
    const std::string name = NameOf(Id);
    sqlite3_bind_int(s, 1, Id);
    sqlite3_bind_int(s, 2, Id % kGroups);
    sqlite3_bind_text(s, 3, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 4, Id * 0.25);
    Step(s, SQLITE_DONE);
  }
  bool Find(std::int32_t Id) {
    sqlite3_stmt* s = FSelect->get();
    sqlite3_bind_int(s, 1, Id);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    if (found) (void)sqlite3_column_text(s, 2);
    sqlite3_reset(s);
    return found;
  }
  std::int64_t ScanGroup(std::int32_t Grp) {
    sqlite3_stmt* s = FScan->get();
    sqlite3_bind_int(s, 1, Grp);
    std::int64_t count = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      (void)sqlite3_column_text(s, 2);
      ++count;
    }
    sqlite3_reset(s);
    return count;
  }
  void SetGroup(std::int32_t Id, std::int32_t Grp) {
    sqlite3_stmt* s = FUpdate->get();
    sqlite3_bind_int(s, 1, Grp);
    sqlite3_bind_int(s, 2, Id);
    Step(s, SQLITE_DONE);
  }
  void Delete(std::int32_t Id) {
    sqlite3_stmt* s = FDelete->get();
    sqlite3_bind_int(s, 1, Id);
    Step(s, SQLITE_DONE);
  }

 private:
  void Exec(const std::string& Sql) { SqliteExec(FDb, Sql); }
  void Step(sqlite3_stmt* s, int Expected) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != Expected) throw std::runtime_error(sqlite3_errmsg(FDb));
  }

  sqlite3* FDb = nullptr;
  std::unique_ptr<TSqliteStatement> FInsert, FSelect, FScan, FUpdate, FDelete;
};

// --- the cases ----------------------------------------------------------------

// Runs every case on one side; Rates receives operations per second.
template <class TSide>
std::vector<double> RunCases(TSide& Side, const TOptions& Options) {
  const auto n = static_cast<std::int32_t>(Options.Rows);
  const std::int32_t per_row = PerRowCommits(Options);
  const std::int32_t lookups = std::min<std::int32_t>(n, 200000);
  const std::int32_t scans = std::min<std::int32_t>(kGroups, 200);
  const std::int32_t updates = std::min<std::int32_t>(n, 100000);
  std::vector<double> rates;
  std::mt19937 random(42);
  // The seconds of a wanted case; the others do not run (their rates are
  // never printed).
  const auto timed = [&](std::size_t Case, const std::function<void()>& Work) {
    return CaseWanted(Options, Case) ? Seconds(Work) : 1.0;
  };

  // Ids 1 .. n in one transaction, then n+1 .. n+per_row one per row.
  double t = Seconds([&] {
    Side.Begin();
    for (std::int32_t id = 1; id <= n; ++id) Side.Append(id);
    Side.Commit();
  });
  rates.push_back(n / t);
  t = timed(1, [&] {
    for (std::int32_t id = n + 1; id <= n + per_row; ++id) {
      Side.Begin();
      Side.Append(id);
      Side.Commit();
    }
  });
  rates.push_back(per_row / t);
  if (Options.PerRow > 0) return rates;

  std::uniform_int_distribution<std::int32_t> any_id(1, n);
  t = timed(2, [&] {
    for (std::int32_t i = 0; i < lookups; ++i)
      if (!Side.Find(any_id(random))) throw std::runtime_error("look-up missed");
  });
  rates.push_back(lookups / t);

  std::int64_t scanned = 0;
  t = timed(3, [&] {
    for (std::int32_t g = 0; g < scans; ++g) scanned += Side.ScanGroup(g * (kGroups / scans));
  });
  rates.push_back(static_cast<double>(scanned) / t);

  t = timed(4, [&] {
    Side.Begin();
    for (std::int32_t i = 0; i < updates; ++i) {
      const std::int32_t id = any_id(random);
      Side.SetGroup(id, (id + i) % kGroups);
    }
    Side.Commit();
  });
  rates.push_back(updates / t);

  // Every even id out, then back: two operations a row.
  t = timed(5, [&] {
    Side.Begin();
    for (std::int32_t id = 2; id <= n; id += 2) Side.Delete(id);
    for (std::int32_t id = 2; id <= n; id += 2) Side.Append(id);
    Side.Commit();
  });
  rates.push_back((n / 2) * 2 / t);
  return rates;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
      options.Rows = std::atoll(argv[++i]);
    } else if (std::strcmp(argv[i], "--sync") == 0 && i + 1 < argc &&
               (std::strcmp(argv[i + 1], "off") == 0 || std::strcmp(argv[i + 1], "on") == 0 ||
                std::strcmp(argv[i + 1], "both") == 0)) {
      const std::string mode = argv[++i];
      options.Modes = mode == "both" ? std::vector<bool>{false, true} : std::vector<bool>{mode == "on"};
    } else if (std::strcmp(argv[i], "--per-row") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      options.PerRow = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) {
      options.Case = argv[++i];
    } else if (std::strcmp(argv[i], "--engine-only") == 0) {
      options.EngineOnly = true;
    } else {
      std::fprintf(stderr,
                   "usage: bench_engine_vs_sqlite [--rows N] [--sync off|on|both] [--per-row K] "
                   "[--case TEXT] [--engine-only]\n");
      return 2;
    }
  }
  if (options.Rows < 2 || options.Rows > 100000000) {
    std::fprintf(stderr, "--rows must be 2 .. 100000000\n");
    return 2;
  }
  std::string modes;
  for (const bool sync : options.Modes) {
    options.Sync = sync;
    modes += std::string(modes.empty() ? "" : ", then ") + DurabilityOf(sync) + " (" +
             std::to_string(PerRowCommits(options)) + " one-row transactions)";
  }
  PrintSettings("bench_engine_vs_sqlite", options.Rows, modes,
                "the same rows, transactions and indexes, prepared statements reused");
  try {
    for (const bool sync : options.Modes) {
      options.Sync = sync;
      const std::filesystem::path folder = MakeScratchFolder("balcora-vs");
      std::vector<double> engine_rates, sqlite_rates;
      {
        TEngineSide engine(folder.string(), sync);
        engine_rates = RunCases(engine, options);
      }
      if (!options.EngineOnly) {
        TSqliteSide sqlite((folder / "items.sqlite").string(), sync);
        sqlite_rates = RunCases(sqlite, options);
      }
      for (std::size_t i = 0; i < engine_rates.size(); ++i) {
        if (!CaseWanted(options, i)) continue;
        const std::string name = std::string(kCaseNames[i]) + (sync ? " [fsync]" : " [no fsync]");
        if (options.EngineOnly) {
          std::printf("%s: rovida %.0f/s\n", name.c_str(), engine_rates[i]);
        } else {
          Report(name, engine_rates[i], sqlite_rates[i]);
        }
      }
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_engine_vs_sqlite: %s\n", e.what());
    return 1;
  }
  return 0;
}
