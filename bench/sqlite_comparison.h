// What the benchmarks that set the engine beside SQLite share: timing, the
// report line "CASE: rovida N/s, sqlite M/s, ratio R" (R above 1 when the
// engine is faster), the settings line each prints first, a scratch folder,
// both sides set up with the same cache budget and the same durability,
// and SQLite statements that throw.
//
// Durability is matched: the engine's session flushes to the operating
// system at every commit (ForceBufferFlush) exactly when SQLite runs with
// synchronous=FULL, and neither does with it off (synchronous=OFF); both
// keep a rollback journal, so a killed process never leaves a torn table on
// either side. The engine keeps its commit journal's file from one commit
// to the next (its header cleared), as SQLite's journal_mode=PERSIST does.
// Locking is matched too: SQLite's locking_mode=EXCLUSIVE beside tables
// the engine opens exclusively, NORMAL (the locks taken and given back by
// every transaction) beside shared tables.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/runtime/data_engine.h"
#include "tests/support/data_engine_start.h"

namespace bench_support {

// With BALCORA_BENCH_MARKS set, each timing also goes to standard error as
// "mark N: A .. B" in seconds of the monotonic clock, which a profile taken
// with `perf record -k CLOCK_MONOTONIC` shares: its samples of one case are
// then those between A and B.
inline double Seconds(const std::function<void()>& Work) {
  static const bool marks = std::getenv("BALCORA_BENCH_MARKS") != nullptr;
  static int mark = 0;
  const auto start = std::chrono::steady_clock::now();
  Work();
  const auto end = std::chrono::steady_clock::now();
  if (marks)
    std::fprintf(stderr, "mark %d: %.6f .. %.6f\n", mark++,
                 std::chrono::duration<double>(start.time_since_epoch()).count(),
                 std::chrono::duration<double>(end.time_since_epoch()).count());
  return std::chrono::duration<double>(end - start).count();
}

// Each side's cache budget (data and index together on the engine's side).
inline constexpr std::int64_t kCacheBytes = 64 << 20;

// The words of the settings line for a durability mode.
inline std::string DurabilityOf(bool Sync) {
  return Sync ? "ForceBufferFlush on / synchronous=FULL" : "ForceBufferFlush off / synchronous=OFF";
}

// The first line of every benchmark's output.
inline void PrintSettings(const std::string& Benchmark, std::int64_t Rows, const std::string& Durability,
                          const std::string& More) {
  std::printf(
      "settings: %s, rows %lld, cache %lld MiB a side, durability %s, rollback journal kept "
      "between "
      "commits on both sides (journal_mode=PERSIST)%s%s\n",
      Benchmark.c_str(), static_cast<long long>(Rows), static_cast<long long>(kCacheBytes >> 20),
      Durability.c_str(), More.empty() ? "" : ", ", More.c_str());
  std::fflush(stdout);
}

inline void Report(const std::string& Name, double EngineRate, double SqliteRate, int Decimals = 0) {
  std::printf("%s: rovida %.*f/s, sqlite %.*f/s, ratio %.2f\n", Name.c_str(), Decimals, EngineRate, Decimals,
              SqliteRate, EngineRate / SqliteRate);
  std::fflush(stdout);
}

// A new empty folder under the system's temporary folder.
inline std::filesystem::path MakeScratchFolder(const std::string& Prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (Prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch folder");
  return pattern;
}

// The engine with CacheBytes of buffers, half for data and half for indexes.
inline void StartEngine(std::int64_t CacheBytes) {
  test_support::StartedDataEngine({.CacheBytes = CacheBytes});
}

inline void SqliteExec(sqlite3* Db, const std::string& Sql) {
  char* error = nullptr;
  if (sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string text = error != nullptr ? error : "sqlite error";
    sqlite3_free(error);
    throw std::runtime_error(text);
  }
}

// How the engine's side opens its tables, for SQLite's locking mode.
enum class TTableSharing { Exclusive, Shared };

inline const char* LockingModeOf(TTableSharing Sharing) {
  return Sharing == TTableSharing::Exclusive ? "locking_mode=EXCLUSIVE" : "locking_mode=NORMAL";
}

// A database with a rollback journal kept between commits (as the engine's
// commits keep theirs), a page cache of CacheBytes, fsync at commits only
// when Sync is set, and the locking mode that matches the engine's tables.
inline sqlite3* OpenSqlite(const std::string& Path, bool Sync, std::int64_t CacheBytes,
                           TTableSharing Sharing) {
  sqlite3* db = nullptr;
  if (sqlite3_open(Path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("sqlite open");
  }
  SqliteExec(db, Sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
  SqliteExec(db, "PRAGMA journal_mode=PERSIST");
  SqliteExec(db, std::string("PRAGMA ") + LockingModeOf(Sharing));
  SqliteExec(db, "PRAGMA cache_size=-" + std::to_string(CacheBytes / 1024));
  return db;
}

// A prepared SQLite statement, finalized with the object.
class TSqliteStatement {
 public:
  TSqliteStatement(sqlite3* Db, const std::string& Sql) {
    if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &FStatement, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(Db));
  }
  ~TSqliteStatement() { sqlite3_finalize(FStatement); }
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;
  sqlite3_stmt* get() const { return FStatement; }

 private:
  sqlite3_stmt* FStatement = nullptr;
};

}  // namespace bench_support
