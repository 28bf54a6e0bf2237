// rovida load DIR TABLE [FILE] [--transaction]: appends the rows of a
// tab-separated text (standard input without FILE) and prints how many it
// appended. With --transaction every row goes in one transaction that is
// committed at the end, so a failing row leaves the table as it was. With
// --remote HOST:PORT --database NAME --user U --password P instead of DIR
// the rows go to a database server.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/cursor/data_cursor.h"

#include "tools/rovida/commands.h"
#include "tools/rovida/local_twin.h"
#include "tools/rovida/open_table.h"
#include "tools/rovida/remote_target.h"
#include "tools/rovida/row_text.h"

namespace rovida_tool {

namespace {

int Usage() {
  std::fprintf(stderr, "usage: rovida load DIR TABLE [FILE] [--transaction]\n"
                       "       rovida load --remote HOST:PORT --database NAME --user U --password P TABLE [FILE]"
                       " [--transaction]\n");
  return 2;
}

// Each row is composed in a local twin of the table and sent as one
// record; a row the server refuses stops the load with its error.
long long AppendRemoteRows(rovida::TRemoteCursor& Cursor, std::istream& Input) {
  TLocalTwin twin(Cursor.Info());
  rovida::TDataCursor& local = twin.Cursor();
  std::vector<std::uint8_t> record(local.RecordSize(), 0);
  long long count = 0;
  std::string line;
  for (long long number = 1; std::getline(Input, line); ++number) {
    local.InitRecord(record.data());
    TOpenBlobs open(local, record.data());
    try {
      PutRowText(local, record.data(), line, open);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("line " + std::to_string(number) + ": " + e.what());
    }
    twin.AddToRemote(Cursor, record.data());
    ++count;
  }
  return count;
}

int LoadRemote(const TRemoteOptions& Remote, const std::string& Table, std::istream& Input, bool Transaction) {
  TRemoteTarget target(Remote);
  rovida::TRemoteCursor cursor(target.Database());
  cursor.Open(Table);
  long long count = 0;
  if (Transaction)
    InRemoteTransaction(target.Database(), {}, [&] { count = AppendRemoteRows(cursor, Input); });
  else
    count = AppendRemoteRows(cursor, Input);
  std::printf("%lld\n", count);
  return 0;
}

// Rolls back a transaction that did not reach its commit.
class TTransaction {
 public:
  explicit TTransaction(rovida::TDataDirectory& Directory) : FDirectory(Directory) {
    FDirectory.StartTransaction(false);
  }
  ~TTransaction() {
    if (FOpen) {
      try {
        FDirectory.RollbackTransaction(false);
      } catch (...) {
        // The failure that brought us here is the one to report.
      }
    }
  }
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;
  void Commit() {
    FDirectory.CommitTransaction(true, true, false);
    FOpen = false;
  }

 private:
  rovida::TDataDirectory& FDirectory;
  bool FOpen = true;
};

long long AppendRows(TOpenTable& Table, std::istream& Input) {
  rovida::TDataCursor& cursor = Table.Cursor();
  std::vector<std::uint8_t> record = Table.NewRecord();
  long long count = 0;
  std::string line;
  for (long long number = 1; std::getline(Input, line); ++number) {
    cursor.InitRecord(record.data());
    TOpenBlobs blobs(cursor, record.data());
    try {
      PutRowText(cursor, record.data(), line, blobs);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("line " + std::to_string(number) + ": " + e.what());
    }
    cursor.AppendRecord(record.data());
    ++count;
  }
  return count;
}

}  // namespace

int RunLoad(TCommandArgs all_args) {
  std::optional<TRemoteOptions> remote;
  std::vector<char*> rest;
  if (!TakeRemoteOptions(all_args, remote, rest)) return Usage();
  const TCommandArgs args(rest.data(), rest.size());
  std::vector<std::string> positional;
  bool transaction = false;
  for (const char* arg : args) {
    if (std::string_view(arg) == "--transaction")
      transaction = true;
    else if (std::string_view(arg).starts_with("--"))
      return Usage();
    else
      positional.emplace_back(arg);
  }
  if (positional.size() < 2 || positional.size() > 3) return Usage();

  std::ifstream file;
  if (positional.size() == 3) {
    file.open(positional[2], std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + positional[2]);
  }
  std::istream& input = positional.size() == 3 ? file : std::cin;
  if (remote) return LoadRemote(*remote, positional[1], input, transaction);

  TOpenTable table(positional[0], positional[1], false);
  long long count = 0;
  if (transaction) {
    TTransaction work(table.Directory());
    count = AppendRows(table, input);
    work.Commit();
  } else {
    count = AppendRows(table, input);
  }
  std::printf("%lld\n", count);
  return 0;
}

}  // namespace rovida_tool
