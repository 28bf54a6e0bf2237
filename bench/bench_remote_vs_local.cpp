// The engine through its database server on 127.0.0.1 beside the same work
// on a local session: point look-ups, appends in transactions and a
// filtered scan, each as the same SQL text on both sides (prepared for
// every run, so both sides pay one parse per operation). The server runs
// in this process with an encrypted session; the local side runs first,
// in a folder of its own.
//
//   bench_remote_vs_local [ROWS]     (default 20000)
//
// Lines: "CASE: remote N/s, local M/s, ratio R" (R = remote / local).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/statement/query_statement.h"
#include "sqlite_comparison.h"
#include "tests/support/database_server.h"

namespace {

using namespace rovida;
using bench_support::Seconds;

// One side: runs a statement and answers the rows of its result (or the
// rows it changed).
class TSide {
 public:
  virtual ~TSide() = default;
  virtual std::int64_t Run(const std::string& Sql) = 0;
};

// Works inside one directory of one local session. Each Run makes a new statement, reads its
// result to the end and destroys it, so only the open directory carries over from one call to the
// next.
class TLocalSide : public TSide {
 public:
  explicit TLocalSide(const std::string& Folder) {
    FSession = std::make_unique<TDataSession>(GetDataEngine());
    FSession->SetProgress(0);
    FDirectory = &FSession->OpenDataDirectory("", Folder, false, false, false);
  }
  // The body runs before the members are destroyed, so the directory is closed while the session
  // that opened it still exists.
  ~TLocalSide() override { FSession->CloseDataDirectory(*FDirectory); }
  std::int64_t Run(const std::string& Sql) override {
    // The statement comes back by reference and is released through Destroy, so both the normal
    // path and the catch block have to call it.
    TQueryStatement& statement = TQueryStatement::Create(*FDirectory);
    std::int64_t rows = 0;
    try {
      statement.SetWantLiveResult(false);
      statement.PrepareStatement(Sql);
      TDataCursor* result = nullptr;
      std::string plan;
      const std::vector<const TFieldDefinition*> none;
      statement.ExecuteStatement(result, 0, none, nullptr, false, plan);
      // A statement without a result cursor, such as an INSERT or COMMIT, answers its affected-row
      // count instead.
      if (result == nullptr) {
        rows = statement.RowsAffected();
      } else {
        // One buffer of the cursor's record size is reused for every row. The contents are
        // dropped, but fetching them keeps the cost of reading in the timing.
        std::vector<std::uint8_t> record(result->RecordSize());
        result->SetToBegin();
        while (result->GetNextRecord(record.data()) == 0) ++rows;
      }
    } catch (...) {
      statement.Destroy();
      throw;
    }
    statement.Destroy();
    return rows;
  }

 private:
  std::unique_ptr<TDataSession> FSession;
  TDataDirectory* FDirectory = nullptr;
};

// Declaration order matters here: session, channel and database are each built from the member
// before them, and members are destroyed in reverse, so the server goes last.
class TRemoteSide : public TSide {
 public:
  TRemoteSide(const std::string& Folder) : FServer("bench", Folder) {
    FSession = FServer.Connect();
    FChannel = std::make_unique<TSessionChannel>(*FSession);
    FDatabase = std::make_unique<TRemoteDatabase>(*FChannel, "bench");
  }
  ~TRemoteSide() override {
    // Reset by hand because the member would otherwise outlive this body and be destroyed only
    // after the logout.
    FDatabase.reset();
    FSession->Logout();
  }
  std::int64_t Run(const std::string& Sql) override {
    TRemoteStatement statement(*FDatabase);
    statement.Prepare(Sql);
    std::string plan;
    statement.Execute(false, plan);
    TRemoteCursor* result = statement.Result();
    if (result == nullptr) return statement.RowsAffected();
    std::int64_t rows = 0;
    auto block = result->ReadFirstBlock(500);
    for (;;) {
      // Counted before the end test, so rows that arrive together with a non-zero Result are still
      // included.
      rows += block.Count;
      if (block.Result != 0 || block.Count == 0) break;
      block = result->ReadNextBlock(500);
    }
    return rows;
  }

 private:
  test_support::TestServer FServer;
  std::unique_ptr<remote::TRemoteSession> FSession;
  std::unique_ptr<TSessionChannel> FChannel;
  std::unique_ptr<TRemoteDatabase> FDatabase;
};

// All three are per second, but of different things: look-ups, appended rows, and rows returned by
// the scans.
struct TRates {
  double PointLookups = 0, Appends = 0, FilteredScan = 0;
};

// The values depend on Id alone, so both sides store identical rows. Id 1234 gives (1234, 34,
// 'item 1234', 23.400000).
std::string Item(std::int64_t Id) {
  return "(" + std::to_string(Id) + ", " + std::to_string(Id % 100) + ", 'item " + std::to_string(Id) + "', " +
         std::to_string(static_cast<double>(Id % 1000) / 10.0) + ")";
}

// Needs a directory without an items table. The phases build on each other: the look-ups rely on
// the loaded ids, and the scan also reads the rows that the append phase added.
TRates Measure(TSide& Side, std::int64_t Rows) {
  Side.Run("CREATE TABLE items (Id INTEGER, Grp INTEGER, Name VARCHAR(20), Price FLOAT, PRIMARY KEY (Id))");
  // The load is not timed. It commits every 1000 rows, and the last batch may be shorter: 2500
  // rows go in as 1..1000, 1001..2000 and 2001..2500.
  for (std::int64_t start = 1; start <= Rows; start += 1000) {
    Side.Run("START TRANSACTION");
    for (std::int64_t id = start; id < start + 1000 && id <= Rows; ++id) Side.Run("INSERT INTO items VALUES " + Item(id));
    Side.Run("COMMIT");
  }
  TRates rates;
  // The fixed seed makes both sides look up the same ids in the same order.
  std::mt19937 random(20261214);
  const int lookups = 2000;
  std::int64_t found = 0;
  rates.PointLookups = lookups / Seconds([&] {
    for (int i = 0; i < lookups; ++i)
      found += Side.Run("SELECT Id, Name, Price FROM items WHERE Id = " + std::to_string(1 + random() % Rows));
  });
  // Id is the primary key, so a look-up finds at most one row and the sum reaches 2000 only if
  // every one hit.
  if (found != lookups) throw std::runtime_error("a point look-up missed its row");
  const int transactions = 200, perTransaction = 10;
  // Continues after the loaded ids, so the appends never collide with an existing key.
  std::int64_t next = Rows + 1;
  // The rate counts the 2000 rows, while the time also includes each START TRANSACTION and COMMIT.
  rates.Appends = transactions * perTransaction / Seconds([&] {
    for (int t = 0; t < transactions; ++t) {
      Side.Run("START TRANSACTION");
      for (int i = 0; i < perTransaction; ++i) Side.Run("INSERT INTO items VALUES " + Item(next++));
      Side.Run("COMMIT");
    }
  });
  // An unindexed condition that keeps about a tenth of the rows.
  const int scans = 10;
  std::int64_t scanned = 0;
  const double seconds = Seconds([&] {
    // Price runs from 0 to 99.9 over each 1000 ids, so ids ending in 900 to 999 match. With 20000
    // loaded and 2000 appended rows, a scan returns 2200.
    for (int i = 0; i < scans; ++i) scanned += Side.Run("SELECT Id, Name FROM items WHERE Price >= 90");
  });
  rates.FilteredScan = static_cast<double>(scanned) / seconds;
  return rates;
}

// A ratio below 1 means the remote side is slower: 500/s against 2000/s prints 0.25.
void Report(const char* Name, double Remote, double Local) {
  std::printf("%s: remote %.0f/s, local %.0f/s, ratio %.2f\n", Name, Remote, Local, Remote / Local);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t rows = argc > 1 ? std::atoll(argv[1]) : 20000;
  std::printf("settings: bench_remote_vs_local, rows %lld, cache %lld MiB, ForceBufferFlush off, server in this "
              "process on 127.0.0.1 with an encrypted session, each operation one SQL text prepared per run, "
              "2000 point look-ups, 200 transactions of 10 appends, 10 filtered scans (rows read per second)\n",
              static_cast<long long>(rows), static_cast<long long>(bench_support::kCacheBytes >> 20));
  std::fflush(stdout);
  try {
    // Comes before either side is built, since the local session is created on the engine that
    // GetDataEngine returns.
    bench_support::StartEngine(bench_support::kCacheBytes);
    const std::filesystem::path folder = bench_support::MakeScratchFolder("bench_remote_vs_local");
    std::filesystem::create_directories(folder / "local");
    std::filesystem::create_directories(folder / "remote");
    TRates local, remote;
    {
      // The block ends the local session before the server starts, so the two sides are never open
      // together.
      TLocalSide side((folder / "local").string());
      local = Measure(side, rows);
    }
    {
      TRemoteSide side((folder / "remote").string());
      remote = Measure(side, rows);
    }
    // Both sides have gone out of scope by now, so their folders are no longer in use.
    std::filesystem::remove_all(folder);
    Report("point look-up", remote.PointLookups, local.PointLookups);
    Report("append in transactions", remote.Appends, local.Appends);
    Report("filtered scan", remote.FilteredScan, local.FilteredScan);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_remote_vs_local: %s\n", e.what());
    return 1;
  }
  return 0;
}
