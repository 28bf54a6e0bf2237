// Load and a killed server: eight client processes mix statements in
// transactions, reads and filters against one rovida-server on 127.0.0.1.
// Each client logs the transactions it commits; afterwards every committed
// row is there exactly once, every transaction is whole or absent, and the
// tables verify clean. The second test kills the server with SIGKILL in
// the middle of the load and starts it again on the same folder.
// BALCORA_LOAD_SECONDS sets how long the load runs (default 60).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/client/remote/remote_session.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_cursor_search.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/remote_table_maintenance.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/engine_error.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kPassPhrase = "load pass phrase";
constexpr const char* kAdminPassword = "load admin secret";
constexpr int kClients = 8;

int LoadSeconds() {
  const char* text = std::getenv("BALCORA_LOAD_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 60;
}

using test_support::FreePort;

// rovida-server publishing "shop" on a folder, its output added to the
// folder's "output.txt" run after run.
class TServerProcess : public test_support::ServerProcess {
 public:
  TServerProcess(const std::filesystem::path& Folder, std::int32_t DataPort, std::int32_t AdminPort)
      : ServerProcess(
            {"--config", (Folder / "server.scf").string(), "--data-port", std::to_string(DataPort),
             "--admin-port", std::to_string(AdminPort), "--database",
             "shop=" + (Folder / "shop").string(), "--listen", "127.0.0.1", "--foreground"},
            {std::string("ROVIDA_ENCRYPTION_PASSWORD=") + kPassPhrase,
             std::string("ROVIDA_ADMIN_PASSWORD=") + kAdminPassword},
            Folder / "output.txt", true) {}
};

// One logged-in client: its session, channel and the shop database.
struct TClient {
  rovida::remote::TRemoteSession Session;
  std::unique_ptr<rovida::TSessionChannel> Channel;
  std::unique_ptr<rovida::TRemoteDatabase> Database;

  explicit TClient(std::int32_t Port) {
    Session.Address = "127.0.0.1";
    Session.Port = Port;
    Session.EncryptPassword = kPassPhrase;
    Session.UserName = "Admin";
    Session.Password = kAdminPassword;
    Session.TimeOut = 30;
    Session.Connect();
    Session.Login();
    Channel = std::make_unique<rovida::TSessionChannel>(Session);
    Database = std::make_unique<rovida::TRemoteDatabase>(*Channel, "shop");
  }
  ~TClient() {
    try {
      Database.reset();
      Session.Logout();
    } catch (const std::exception&) {
    }
  }
  void Run(const std::string& SQL) {
    rovida::TRemoteStatement statement(*Database);
    statement.Prepare(SQL);
    std::string plan;
    statement.Execute(false, plan);
  }
};

// Logged in once the server answers (within ten seconds).
std::unique_ptr<TClient> Connect(std::int32_t Port, Clock::time_point Deadline) {
  for (;;) {
    try {
      return std::make_unique<TClient>(Port);
    } catch (const std::exception&) {
      if (Clock::now() > Deadline) throw;
    }
    std::this_thread::sleep_for(50ms);
  }
}

std::int32_t IntAt(const rovida::TRemoteCursor& Cursor, const std::uint8_t* Record, std::int32_t Position) {
  const rovida::TFieldDefinition& field = *Cursor.Info().FieldByPos(Position);
  std::int32_t value = 0;
  std::memcpy(&value, Record + field.Offset + 1, sizeof value);
  return value;
}

// Every row of a cursor's view, its first Columns integer fields.
std::vector<std::vector<std::int32_t>> ReadAll(rovida::TRemoteCursor& Cursor, int Columns) {
  std::vector<std::vector<std::int32_t>> rows;
  auto block = Cursor.ReadFirstBlock(500);
  for (int round = 0; round < 100000; ++round) {
    for (std::int32_t i = 0; i < block.Count; ++i) {
      std::vector<std::int32_t> row;
      for (int c = 1; c <= Columns; ++c) row.push_back(IntAt(Cursor, block.Record(i, Cursor.RecordSize()), c));
      rows.push_back(std::move(row));
    }
    if (block.Result != 0 || block.Count == 0) break;
    block = Cursor.ReadNextBlock(500);
  }
  return rows;
}

std::vector<std::vector<std::int32_t>> Select(TClient& Client, const std::string& SQL, int Columns) {
  rovida::TRemoteStatement statement(*Client.Database);
  statement.Prepare(SQL);
  std::string plan;
  statement.Execute(false, plan);
  return ReadAll(*statement.Result(), Columns);
}

// The load of one client process: each transaction appends two ledger
// rows (parts 0 and 1 of its sequence number) and adds 2 to the client's
// total; reads and filters check what the client itself committed. The
// log has "try N" before a commit and "done N" after it returns. Lost
// connections (the server killed) are taken up again until the deadline,
// or until the file Stop appears.
// Exit code: 0, or 1 when a read disagreed with what was committed.
int ClientLoad(int Client, std::int32_t Port, const std::filesystem::path& Log, Clock::time_point Deadline,
               const std::filesystem::path& Stop, bool ExpectLosses) {
  std::ofstream log(Log, std::ios::app);
  std::srand(static_cast<unsigned>(Client) * 7919u + 17u);
  int seq = 0, committed = 0, uncertain = 0, failures = 0;
  const std::string mine = "Client = " + std::to_string(Client);
  const auto running = [&] { return Clock::now() < Deadline && !std::filesystem::exists(Stop); };
  while (running()) {
    std::unique_ptr<TClient> c;
    try {
      c = Connect(Port, std::min(Deadline + 10s, Clock::now() + 60s));
    } catch (const std::exception&) {
      log << "lost connect" << std::endl;
      return ExpectLosses ? 0 : 1;
    }
    try {
      while (running()) {
        const int pick = std::rand() % 10;
        if (pick < 6) {
          bool asked = false;
          try {
            c->Database->StartTransaction();
            for (int part = 0; part < 2; ++part)
              c->Run("INSERT INTO ledger VALUES (" + std::to_string(Client) + ", " + std::to_string(seq) + ", " +
                     std::to_string(part) + ")");
            c->Run("UPDATE totals SET Rows = Rows + 2 WHERE " + mine);
            log << "try " << seq << std::endl;
            asked = true;
            c->Database->CommitTransaction();
            log << "done " << seq << std::endl;
            ++seq;
            ++committed;
          } catch (const rovida::EROVIDAEngineError& e) {
            // A lock that stayed busy: the transaction goes back and its
            // number is used again; a failed commit may have landed.
            if (asked) {
              ++uncertain;
              ++seq;
            }
            log << "refused " << e.ErrorCode() << std::endl;
            if (c->Database->InTransaction()) c->Database->RollbackTransaction();
          }
        } else if (pick < 8) {
          const auto rows = Select(*c, "SELECT Seq, Part FROM ledger WHERE " + mine, 2);
          if (!ExpectLosses && static_cast<int>(rows.size()) != 2 * committed) {
            log << "statement saw " << rows.size() << " of " << 2 * committed << std::endl;
            ++failures;
          }
        } else {
          rovida::TRemoteCursor cursor(*c->Database);
          cursor.Open("ledger", false, true);
          const std::int32_t filter = rovida::RemoteAddFilter(cursor, mine + " AND Part = 1");
          rovida::RemoteActivateFilter(cursor, filter);
          const auto rows = ReadAll(cursor, 3);
          if (!ExpectLosses && static_cast<int>(rows.size()) != committed) {
            std::set<int> seen;
            for (const auto& row : rows) seen.insert(row[1]);
            log << "filter saw " << rows.size() << " of " << committed << " records " << cursor.State().RecordCount
                << " missing";
            for (int s = 0; s < seq; ++s)
              if (!seen.count(s)) log << " " << s;
            log << " again " << ReadAll(cursor, 3).size() << std::endl;
            ++failures;
          }
          rovida::RemoteDropFilter(cursor, filter);
          cursor.Close();
        }
      }
    } catch (const std::exception& e) {
      log << "lost " << e.what() << std::endl;
      if (!ExpectLosses) return 1;
      c.release();  // its connection is gone with the server; nothing to free there
      ++seq;        // the transaction in flight, if any, is "try" without "done"
    }
  }
  log << "end " << committed << " " << uncertain << std::endl;
  return failures == 0 ? 0 : 1;
}

// What a client's log says: sequence numbers done, and those tried whose
// outcome the client never heard.
struct TClientLog {
  std::set<int> Done, Tried;
};
TClientLog ReadLog(const std::filesystem::path& File) {
  TClientLog result;
  std::ifstream in(File);
  std::string word;
  int seq = 0;
  while (in >> word) {
    if (word == "try" && in >> seq) result.Tried.insert(seq);
    else if (word == "done" && in >> seq) result.Done.insert(seq);
  }
  return result;
}

class ServerLoad : public ::testing::Test {
 protected:
  test_support::TempFolder Folder;
  std::filesystem::path Root() const { return Folder.Text(); }
  std::filesystem::path LogOf(int Client) const { return Root() / ("client" + std::to_string(Client) + ".log"); }
  std::int32_t DataPort = FreePort();
  std::int32_t AdminPort = FreePort();

  void SetUp() override { std::filesystem::create_directories(Root() / "shop"); }

  // Runs Body in a child process (so this one keeps no sockets or
  // threads of a client across the forks); true when it exits 0.
  template <typename F>
  static pid_t Spawn(F Body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int code = 1;
      try {
        code = Body();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "child: %s\n", e.what());
      }
      ::_exit(code);
    }
    return pid;
  }
  static int Join(pid_t Pid) {
    int status = 0;
    ::waitpid(Pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void MakeTables() {
    const std::int32_t port = DataPort;
    ASSERT_EQ(Join(Spawn([port] {
                auto c = Connect(port, Clock::now() + 10s);
                c->Run("CREATE TABLE ledger (Client INTEGER, Seq INTEGER, Part INTEGER)");
                c->Run("CREATE TABLE totals (Client INTEGER, Rows INTEGER, PRIMARY KEY (Client))");
                for (int i = 0; i < kClients; ++i) c->Run("INSERT INTO totals VALUES (" + std::to_string(i) + ", 0)");
                return 0;
              })),
              0);
  }

  std::filesystem::path StopFile() const { return Root() / "stop"; }

  std::vector<pid_t> StartClients(Clock::time_point Deadline, bool ExpectLosses) {
    std::vector<pid_t> clients;
    for (int i = 0; i < kClients; ++i) {
      const std::filesystem::path log = LogOf(i), stop = StopFile();
      const std::int32_t port = DataPort;
      clients.push_back(Spawn([=] { return ClientLoad(i, port, log, Deadline, stop, ExpectLosses); }));
    }
    return clients;
  }

  // Whether every client's log has a "done" line (after a "lost" line when
  // AfterLoss).
  bool EveryClientCommitted(bool AfterLoss) const {
    for (int i = 0; i < kClients; ++i) {
      std::ifstream in(LogOf(i));
      std::string line;
      bool lost = !AfterLoss, done = false;
      while (!done && std::getline(in, line)) {
        if (line.rfind("lost", 0) == 0) lost = true;
        if (lost && line.rfind("done", 0) == 0) done = true;
      }
      if (!done) return false;
    }
    return true;
  }
  // Waits at least Least, then until Condition holds, at most Most.
  static void WaitFor(Clock::duration Least, Clock::duration Most, const std::function<bool()>& Condition) {
    const auto start = Clock::now();
    std::this_thread::sleep_for(Least);
    while (!Condition() && Clock::now() - start < Most) std::this_thread::sleep_for(100ms);
  }

  // Every ledger row once; each client's rows are whole transactions:
  // every one it heard committed, none it never tried, and those in doubt
  // whole or absent; each total counts its client's rows. Both tables
  // verify clean. Answers the number of rows.
  void CheckTables(std::size_t& Rows) {
    std::vector<TClientLog> logs;
    for (int i = 0; i < kClients; ++i) logs.push_back(ReadLog(LogOf(i)));
    const std::int32_t port = DataPort;
    const std::filesystem::path report = Root() / "check.txt";
    const int code = Join(Spawn([port, logs, report] {
      std::ofstream out(report);
      auto c = Connect(port, Clock::now() + 10s);
      int faults = 0;
      std::map<std::tuple<int, int, int>, int> seen;
      const auto ledger = Select(*c, "SELECT Client, Seq, Part FROM ledger", 3);
      for (const auto& row : ledger) ++seen[{row[0], row[1], row[2]}];
      for (const auto& [key, count] : seen)
        if (count != 1) {
          out << "row " << std::get<0>(key) << "/" << std::get<1>(key) << " " << count << " times\n";
          ++faults;
        }
      std::map<int, int> rowsOf;
      for (const auto& [key, count] : seen) {
        const auto [client, seq, part] = key;
        rowsOf[client] += count;
        const TClientLog& log = logs.at(static_cast<std::size_t>(client));
        const bool other = seen.count({client, seq, 1 - part}) > 0;
        if (!log.Done.count(seq) && !log.Tried.count(seq)) {
          out << "row " << client << "/" << seq << " never committed\n";
          ++faults;
        } else if (!other) {
          out << "half a transaction " << client << "/" << seq << "\n";
          ++faults;
        }
      }
      for (int i = 0; i < kClients; ++i)
        for (int seq : logs[static_cast<std::size_t>(i)].Done)
          if (!seen.count({i, seq, 0})) {
            out << "committed " << i << "/" << seq << " missing\n";
            ++faults;
          }
      for (const auto& row : Select(*c, "SELECT Client, Rows FROM totals", 2))
        if (row[1] != rowsOf[row[0]]) {
          out << "total of " << row[0] << " is " << row[1] << ", rows " << rowsOf[row[0]] << "\n";
          ++faults;
        }
      for (const char* table : {"ledger", "totals"}) {
        rovida::TRemoteCursor cursor(*c->Database);
        if (!rovida::RemoteRepairTable(cursor, table, {.VerifyOnly = true})) {
          out << table << " does not verify\n";
          ++faults;
        }
      }
      out << "rows " << ledger.size() << "\n";
      return faults == 0 ? 0 : 1;
    }));
    std::ifstream in(report);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(code, 0) << text;
    const auto at = text.rfind("rows ");
    Rows = at == std::string::npos ? 0 : std::stoul(text.substr(at + 5));
  }

  std::string ClientLogs() const {
    std::string text;
    for (int i = 0; i < kClients; ++i) {
      std::ifstream in(LogOf(i));
      std::string line, last;
      int refused = 0;
      while (std::getline(in, line)) {
        if (line.rfind("refused", 0) == 0) ++refused;
        if (line.rfind("try", 0) != 0 && line.rfind("done", 0) != 0 && line.rfind("refused", 0) != 0)
          text += "client " + std::to_string(i) + ": " + line + "\n";
      }
      text += "client " + std::to_string(i) + " refused " + std::to_string(refused) + "\n";
    }
    return text + ServerOutput();
  }

  // The last lines the server wrote, so a failure shows what it saw.
  std::string ServerOutput() const {
    std::ifstream in(Root() / "output.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // A sanitizer's report is shown whole, from its first line.
    std::size_t first = lines.size() > 40 ? lines.size() - 40 : 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find("ERROR: AddressSanitizer") != std::string::npos ||
          lines[i].find("runtime error:") != std::string::npos) {
        first = std::min(first, i);
        break;
      }
    std::string text = "server output:\n";
    for (std::size_t i = first; i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
  }
};

TEST_F(ServerLoad, EightClientsMixingWorkKeepEveryCommittedRow) {
  TServerProcess server(Root(), DataPort, AdminPort);
  MakeTables();
  const auto deadline = Clock::now() + std::chrono::seconds(LoadSeconds());
  int failed = 0;
  for (pid_t client : StartClients(deadline, false))
    if (Join(client) != 0) ++failed;
  EXPECT_EQ(failed, 0) << ClientLogs();
  std::size_t rows = 0;
  CheckTables(rows);
  EXPECT_GT(rows, 0u);
  std::printf("%zu ledger rows committed by %d clients in %d s\n", rows, kClients, LoadSeconds());
}

TEST_F(ServerLoad, ServerKilledMidLoadKeepsWholeTransactions) {
  auto server = std::make_unique<TServerProcess>(Root(), DataPort, AdminPort);
  MakeTables();
  // The kill comes once every client is committing, and the load goes on
  // until each has committed again on the restarted server: a slow build
  // (the sanitizers) takes longer, never less.
  const int seconds = std::max(6, LoadSeconds() / 2);
  const auto clients = StartClients(Clock::now() + 10min, true);
  WaitFor(std::chrono::seconds(seconds / 3), 5min, [&] { return EveryClientCommitted(false); });
  server->Kill(SIGKILL);
  server = std::make_unique<TServerProcess>(Root(), DataPort, AdminPort);
  WaitFor(std::chrono::seconds(seconds - seconds / 3), 5min, [&] { return EveryClientCommitted(true); });
  std::ofstream(StopFile()).put('\n');
  int failed = 0;
  for (pid_t client : clients)
    if (Join(client) != 0) ++failed;
  EXPECT_EQ(failed, 0) << ClientLogs();
  // Every client lost its connection in the middle and committed again
  // on the restarted server.
  EXPECT_TRUE(EveryClientCommitted(true)) << ClientLogs();
  std::size_t rows = 0;
  CheckTables(rows);
  EXPECT_GT(rows, 0u);
  std::printf("%zu ledger rows after the kill\n%s", rows, ClientLogs().c_str());
}

}  // namespace
