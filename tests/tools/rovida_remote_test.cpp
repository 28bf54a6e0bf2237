// rovida against a database server on 127.0.0.1: the same scripts give the
// same output as on a local folder, several client processes write one
// table at once, record locks conflict across clients, a client killed in
// a transaction leaves nothing behind, and rights hold for every write.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_server.h"
#include "engine/cursor/data_cursor.h"
#include "rovida_remote_fixture.h"
#include "tests/support/engine_error_code.h"

// Drives the rovida program and the client classes against a server that publishes a second folder
// as the database shop. The comparison tests run a command on the local folder and then through
// the server, and ask for the same output, exit code and error text once paths and times are
// evened out. Both sides must go through the same steps in the same order, since later commands
// build on the rows that earlier ones left. The tests for locks, lost clients and rights also open
// cursors from the test process, beside the programs they start.
extern char** environ;

namespace balcora_test {
namespace {

using rovida::testing_support::ErrorCodeOf;

class RovidaRemoteTest : public RovidaRemoteFolderTest {
 protected:
  // Standard error goes to one fixed file that is read back after the program ends, so two calls
  // must not overlap. Env stands before the program as a shell assignment; local runs leave it
  // out.
  SplitToolResult Run(const std::string& Args, const std::string& Env = {}) {
    const std::string err = PathOf("stderr.txt");
    const ToolResult result = RunCommand(Env + Program() + " " + Args + " 2>" + err);
    return {result.exit_code, result.out, test_support::ReadFileText(err)};
  }
  SplitToolResult LocalSql(const std::string& Script) {
    return Run("sql " + Folder + " " + WriteFile("script.sql", Script));
  }
  // The script is written to the same script.sql that LocalSql uses, which works because each run
  // has ended before the next one overwrites it.
  SplitToolResult RemoteSql(const std::string& Script, const std::string& User = "Admin",
                            const std::string& Password = test_support::kAdminPassword) {
    return Run("sql " + RemoteOptions(User, Password) + " " + WriteFile("script.sql", Script), Environment());
  }
};

// The local folder's messages name the folder where the server names the
// database.
std::string AsServed(std::string Text, const std::string& Folder) {
  for (std::size_t at = 0; (at = Text.find(Folder, at)) != std::string::npos;) {
    Text.replace(at, Folder.size(), "shop");
    // 4 is the length of "shop": the search goes on behind the word just put in and does not scan
    // it again.
    at += 4;
  }
  return Text;
}

TEST_F(RovidaRemoteTest, ScriptsGiveTheSameOutputLocallyAndThroughAServer) {
  // The scripts form one sequence over the same items table. Row 2 is deleted, the insert of 5 is
  // rolled back and 6 is committed, so the last SELECT finds codes 1, 3, 4 and 6, and the refused
  // second insert of code 1 must not alter that.
  const std::vector<std::string> scripts = {
      // Tables, indexes and rows of every kind.
      "CREATE TABLE items (code INTEGER, name VARCHAR(20), qty INTEGER, price MONEY, cost DECIMAL(10,2),\n"
      "  weight FLOAT, made DATE, at TIME, stamp TIMESTAMP, ok BOOLEAN, note MEMO, PRIMARY KEY (code));\n"
      "CREATE INDEX ByName ON items (name);\n"
      "INSERT INTO items VALUES (1, 'apple', 10, 1.5, 0.75, 0.125, '2024-01-02', '08:30:00.250',\n"
      "  '2024-01-02 08:30:00', TRUE, 'red fruit');\n"
      "INSERT INTO items VALUES (2, 'pear', NULL, 2.25, 1.1, 1e20, '2024-02-03', '23:59:59',\n"
      "  '2024-02-03 00:00:01.500', FALSE, NULL);\n"
      "INSERT INTO items (code, name, qty, price, note) VALUES (3, 'maçã', 7, 0.5, 'tab\there');\n"
      "SELECT * FROM items;\n",
      // Queries.
      "SELECT name, qty * 2 AS twice FROM items WHERE qty IS NOT NULL ORDER BY name;\n"
      "SELECT COUNT(*), SUM(price), MAX(made) FROM items;\n"
      "SELECT code, UPPER(name), note FROM items WHERE code > 1 ORDER BY code DESC;\n"
      "SELECT * FROM items WHERE code = 99;\n",
      // Changes.
      "UPDATE items SET qty = qty + 1 WHERE qty IS NOT NULL;\n"
      "DELETE FROM items WHERE code = 2;\n"
      "INSERT INTO items (code, name) VALUES (4, 'fig');\n"
      "SELECT code, name, qty FROM items ORDER BY code;\n",
      // Transactions.
      "START TRANSACTION;\nINSERT INTO items (code, name) VALUES (5, 'kiwi');\nROLLBACK;\n"
      "START TRANSACTION;\nINSERT INTO items (code, name) VALUES (6, 'lime');\nCOMMIT;\n"
      "SELECT code, name FROM items ORDER BY code;\n",
      // Structure changes.
      "ALTER TABLE items ADD COLUMN origin VARCHAR(10);\nUPDATE items SET origin = 'BR';\n"
      "CREATE TABLE other (id INTEGER, PRIMARY KEY (id));\nDROP TABLE other;\n"
      "SELECT code, origin FROM items ORDER BY code;\n",
      // Errors: a parse error with its position, an unknown table, a key violation.
      "SELECT code FROM items ORDER BY code;\nSELECT FROM items;\n",
      "SELECT * FROM missing;\n",
      "INSERT INTO items (code, name) VALUES (1, 'again');\n",
      "SELECT code, name FROM items ORDER BY code;\n",
  };
  for (const std::string& script : scripts) {
    const SplitToolResult local = LocalSql(script);
    const SplitToolResult remote = RemoteSql(script);
    EXPECT_EQ(remote.out, local.out) << script;
    EXPECT_EQ(remote.exit_code, local.exit_code) << script;
    // Only the local text is mapped, because the server already names the database where a local
    // run names its folder.
    EXPECT_EQ(remote.err, AsServed(local.err, Folder)) << script;
  }
  // The plan comes from the server (its timings are its own).
  const auto planned =
      Run("sql " + RemoteOptions() + " " + WriteFile("plan.sql", "SELECT name FROM items WHERE code = 1;\n") +
              " --plan",
          Environment());
  EXPECT_EQ(planned.exit_code, 0) << planned.err;
  // The query's own result comes before the plan. Code 1 is still apple, as no script above
  // renames it.
  EXPECT_EQ(planned.out.rfind("name\napple\n\n-- plan\n", 0), 0u) << planned.out;
  EXPECT_NE(planned.out.find("Result set will be canned"), std::string::npos);
  EXPECT_TRUE(planned.out.ends_with("-- end plan\n"));
}

TEST_F(RovidaRemoteTest, TableCommandsTakeTheServerInsteadOfAFolder) {
  const std::string fields = "items --field code:INTEGER --field name:VARCHAR:20 --field note:MEMO --primary code --index ByName:name";
  const auto local_create = Run("create " + Folder + " " + fields);
  const auto remote_create = Run("create " + RemoteOptions() + " " + fields, Environment());
  ASSERT_EQ(local_create.exit_code, 0) << local_create.err;
  ASSERT_EQ(remote_create.exit_code, 0) << remote_create.err;
  EXPECT_EQ(remote_create.out, local_create.out);

  // Stored order is 2, 1, 3 while ByName gives apple, fig, pear, that is 1, 3, 2, so the two dumps
  // below differ. In red\tfruit the file holds a backslash and a t, since a real tab would end the
  // field.
  const std::string rows = WriteFile("rows.txt", "2\tpear\t\\N\n1\tapple\tred\\tfruit\n3\tfig\tsweet\n");
  EXPECT_EQ(Run("load " + RemoteOptions() + " items " + rows + " --transaction", Environment()).out, "3\n");
  EXPECT_EQ(Run("load " + Folder + " items " + rows + " --transaction").out, "3\n");
  for (const std::string order : {"", " --index ByName"}) {
    const auto remote = Run("dump " + RemoteOptions() + " items" + order, Environment());
    EXPECT_EQ(remote.exit_code, 0) << remote.err;
    EXPECT_EQ(remote.out, Run("dump " + Folder + " items" + order).out) << order;
  }
  // A duplicate key stops the load with the engine's message; in a
  // transaction nothing of it stays.
  const std::string again = WriteFile("again.txt", "4\tkiwi\t\\N\n1\tapple\t\\N\n");
  // The good row 4 comes before the repeated key 1, so the refused load has already met a row that
  // would be valid. Three rows in the dump show that 4 was taken back as well.
  const auto refused = Run("load " + RemoteOptions() + " items " + again + " --transaction", Environment());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("9729"), std::string::npos) << refused.err;
  EXPECT_EQ(Lines(Run("dump " + RemoteOptions() + " items", Environment()).out).size(), 3u);
}

TEST_F(RovidaRemoteTest, FourClientsInsertIntoOneTableAtOnce) {
  ASSERT_EQ(RemoteSql("CREATE TABLE sales (id INTEGER, client INTEGER, PRIMARY KEY (id));").exit_code, 0);
  constexpr int kClients = 4, kRows = 150;
  std::vector<std::thread> clients;
  // The vector gets its full size before any thread starts. Each thread then writes only its own
  // element and nothing is moved, so no lock is needed.
  std::vector<SplitToolResult> results(kClients);
  for (int c = 0; c < kClients; ++c) {
    std::string rows;
    // Client c takes the ids from c * 150 up to c * 150 + 149, for example 300 to 449 for client
    // 2. No keys clash, and id / 150 gives the client back for the check at the end.
    for (int i = 0; i < kRows; ++i) rows += std::to_string(c * kRows + i) + "\t" + std::to_string(c) + "\n";
    const std::string file = WriteFile("rows" + std::to_string(c) + ".txt", rows);
    const std::string command = Environment() + Program() + " load " + RemoteOptions() + " sales " + file;
    // c and command are captured by copy because both change or end with this round of the loop,
    // while the thread runs on. Only results is shared.
    clients.emplace_back([&results, c, command] {
      // Run is not used here because the four programs would share its one stderr file; 2>&1 puts
      // errors into the output of each program instead.
      const ToolResult r = RunCommand(command + " 2>&1");
      results[static_cast<std::size_t>(c)] = {r.exit_code, r.out, {}};
    });
  }
  for (std::thread& client : clients) client.join();
  for (const SplitToolResult& result : results) {
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(result.out, std::to_string(kRows) + "\n");
  }
  const auto dump = Run("dump " + RemoteOptions() + " sales", Environment());
  std::vector<std::string> lines = Lines(dump.out);
  // The clients' rows can be stored in any mixture, so they are put in id order first. std::stoi
  // stops at the tab and compares numbers, where a text sort would put 10 before 2.
  std::sort(lines.begin(), lines.end(), [](const std::string& A, const std::string& B) {
    return std::stoi(A) < std::stoi(B);
  });
  // This has to be an ASSERT: the loop below indexes lines up to this count.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kClients * kRows));
  for (int i = 0; i < kClients * kRows; ++i)
    EXPECT_EQ(lines[static_cast<std::size_t>(i)], std::to_string(i) + "\t" + std::to_string(i / kRows));
  // The files check clean once the server has let go of them.
  Server.reset();
  // The served folder outlives the server, so a local verify can open it. TearDown later resets an
  // optional that is already empty, which does nothing.
  const auto verify = Run("verify " + Served.Text() + " sales");
  EXPECT_EQ(verify.exit_code, 0) << verify.out << verify.err;
}

// A client of the test process on the server.
struct TClient {
  explicit TClient(test_support::TestServer& Server, const std::string& User = "Admin",
                   const std::string& Password = test_support::kAdminPassword)
      : Session(Server.Connect(User, Password)), Channel(*Session), Database(Channel, "shop") {}
  // The order of these members matters. Channel is built from the session and Database from the
  // channel, so each must be declared after the one it uses; destruction then runs the other way
  // round.
  std::unique_ptr<rovida::remote::TRemoteSession> Session;
  rovida::TSessionChannel Channel;
  rovida::TRemoteDatabase Database;
};

TEST_F(RovidaRemoteTest, RecordLocksConflictAcrossClients) {
  ASSERT_EQ(RemoteSql("CREATE TABLE stock (id INTEGER, qty INTEGER, PRIMARY KEY (id));\n"
                      "INSERT INTO stock VALUES (1, 10);\nINSERT INTO stock VALUES (2, 20);\n")
                .exit_code,
            0);
  // Each TClient has a session of its own, which makes the two cursors compete as separate
  // clients.
  TClient first(*Server), second(*Server);
  rovida::TRemoteCursor a(first.Database), b(second.Database);
  a.Open("stock");
  b.Open("stock");
  // A lock names the record image as the client read it.
  auto read = [](rovida::TRemoteCursor& Cursor, bool First) {
    const auto block = First ? Cursor.ReadFirstBlock(1) : Cursor.ReadNextBlock(1);
    // The bytes are copied into a vector because block ends with this call, while the caller needs
    // the image for later lock requests.
    return std::vector<std::uint8_t>(block.Records.begin(), block.Records.end());
  };
  // Both clients read record 1 before either locks it, so the second one is refused because of the
  // lock and not because its image is old.
  std::vector<std::uint8_t> mine = read(a, true), theirs = read(b, true);
  ASSERT_EQ(a.GetCurrentRecord(mine, true), 0);
  EXPECT_EQ(ErrorCodeOf([&] { b.GetCurrentRecord(theirs, true); }), rovida::ROVIDA_RECLOCKFAILED);
  // The harness's keyed changes meet the lock too, and leave the record.
  for (const std::string command : {"update", "delete"}) {
    // Every command here runs as a separate program with its own session, a further client beside
    // the two cursors.
    const std::string args = command == "update" ? " stock --key 1 --set qty=5" : " stock --key 1";
    const auto refused = Run(command + " " + RemoteOptions() + args, Environment());
    EXPECT_EQ(refused.exit_code, 1) << command;
    EXPECT_NE(refused.err.find("# 10258 "), std::string::npos) << command << ": " << refused.err;
  }
  // The qty of record 1 is still 10 and the row is still there, so neither refused command changed
  // anything.
  EXPECT_EQ(Run("dump " + RemoteOptions() + " stock", Environment()).out, "1\t10\n2\t20\n");
  // Another record is free; the first comes free when its holder lets go.
  theirs = read(b, false);
  EXPECT_EQ(b.GetCurrentRecord(theirs, true), 0);
  // The lock is released by record number, which is taken out of the image that was locked.
  a.UnlockRecord(rovida::TDataCursor::GetRecordNo(mine.data()));
  // Record 1 has to be read again, as theirs now holds the image of record 2.
  theirs = read(b, true);
  EXPECT_EQ(b.GetCurrentRecord(theirs, true), 0);
}

TEST_F(RovidaRemoteTest, AClientKilledInATransactionLeavesNothingBehind) {
  ASSERT_EQ(RemoteSql("CREATE TABLE sales (id INTEGER, PRIMARY KEY (id));\nINSERT INTO sales VALUES (1);").exit_code,
            0);
  // Sessions of lost connections go at once.
  rovida::TServerConfigInfo config;
  // The settings are read, changed in one field and written back, so the others keep the values
  // the server had.
  Server->Configuration().GetServer(config);
  config.MaxDeadSessions = 0;
  Server->Configuration().ModifyServer(config);
  Server->Host().SetDeadSessionInterval(100);

  // A load in a transaction that waits for more rows on its input.
  int input[2];
  // input[0] is the reading end and input[1] the writing end. The first becomes the standard input
  // of the load, the second stays with the test.
  ASSERT_EQ(pipe(input), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  // If the child kept a copy of the writing end, it would hold its own input open and could never
  // see the end of it.
  posix_spawn_file_actions_addclose(&actions, input[1]);
  // The program is started without a shell, so child is the process id of rovida itself and the
  // kill reaches it directly. For the same reason the words carry no quotes, unlike those of
  // RemoteOptions. No row file is named after sales, so the rows come from standard input.
  std::vector<std::string> words = {Program(), "load", "--remote", "127.0.0.1:" + std::to_string(Server->Port()),
                                    "--database", "shop", "--user", "Admin", "--password",
                                    test_support::kAdminPassword, "sales", "--transaction"};
  std::vector<char*> argv;
  // argv holds pointers into words, so words must not change from here until the program has
  // started. The list ends with a null pointer, as posix_spawn requires.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_words;
  for (char** e = environ; *e != nullptr; ++e) env_words.emplace_back(*e);
  // The added entry goes in before any pointer is taken, because push_back may move the strings.
  env_words.push_back(std::string("ROVIDA_ENCRYPTION_PASSWORD=") + test_support::kServerPassPhrase);
  std::vector<char*> envp;
  for (std::string& word : env_words) envp.push_back(word.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copy of the reading end, so the test gives up this one.
  close(input[0]);
  const std::string rows = "2\n3\n";
  // The writing end stays open after these two rows. Closing it would end the input and let the
  // load finish and commit.
  ASSERT_EQ(write(input[1], rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));

  // Time for the load to start its transaction and send the rows (they
  // stay unseen by others until a commit).
  std::this_thread::sleep_for(std::chrono::seconds(2));
  TClient other(*Server);
  // Any start value other than 1 will do, so that the wait below looks at least once.
  std::int32_t seen = 0;

  // SIGKILL cannot be caught, so the client gets no chance to roll back or to sign off, and the
  // cleaning up is left to the server.
  kill(child, SIGKILL);
  int status = 0;
  // Once this returns the process is gone and its connections are closed. Only then is the pipe
  // closed, so the load never sees a regular end of input.
  waitpid(child, &status, 0);
  close(input[1]);

  // The server rolls the transaction back and lets go of its locks: the
  // rows go, and another transaction over the table starts.
  const auto freed_by = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen != 1 && std::chrono::steady_clock::now() < freed_by) {
    // A cursor is opened anew in each round so that the count is a fresh one. The wait ends as
    // soon as one record is left, and after ten seconds at the latest.
    rovida::TRemoteCursor watcher(other.Database);
    watcher.Open("sales");
    seen = watcher.State().RecordCount;
    if (seen != 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(seen, 1) << "the killed client's rows are still there";
  rovida::TRemoteCursor cursor(other.Database);
  cursor.Open("sales");
  other.Database.StartTransaction();
  // Up to ten records are asked for and one comes, so rows 2 and 3 cannot be read inside a new
  // transaction either.
  EXPECT_EQ(cursor.ReadFirstBlock(10).Count, 1);
  other.Database.RollbackTransaction();
}

TEST_F(RovidaRemoteTest, AUserWithoutWriteRightsIsRefusedForEveryWrite) {
  ASSERT_EQ(RemoteSql("CREATE TABLE sales (id INTEGER, PRIMARY KEY (id));\nINSERT INTO sales VALUES (1);").exit_code,
            0);
  Server->Configuration().AddUser("clerk", "clerk pw", "", false, 10);
  Server->Configuration().AddDatabaseUser("shop", "clerk", rovida::RightBit(rovida::drRead));
  // The read comes first. It shows that the login and the read right work, so the refusals below
  // come from the missing write right.
  const auto select = RemoteSql("SELECT id FROM sales;", "clerk", "clerk pw");
  EXPECT_EQ(select.exit_code, 0) << select.err;
  const auto insert = RemoteSql("INSERT INTO sales VALUES (2);", "clerk", "clerk pw");
  EXPECT_EQ(insert.exit_code, 1);
  EXPECT_NE(insert.err.find("11288"), std::string::npos) << insert.err;
  const auto load = Run("load " + RemoteOptions("clerk", "clerk pw") + " sales " + WriteFile("r.txt", "3\n"),
                        Environment());
  EXPECT_EQ(load.exit_code, 1);
  EXPECT_NE(load.err.find("11288"), std::string::npos) << load.err;

  TClient clerk(*Server, "clerk", "clerk pw");
  rovida::TRemoteCursor cursor(clerk.Database);
  cursor.Open("sales");
  // The block supplies a real record and its bookmark, so the changes below have a valid target
  // and can fail only on rights.
  const auto block = cursor.ReadFirstBlock(1);
  ASSERT_EQ(block.Count, 1);
  std::vector<std::uint8_t> record(block.Records.begin(), block.Records.end());
  EXPECT_EQ(ErrorCodeOf([&] { cursor.AddRecord(record); }), rovida::ROVIDA_REMOTENOTAUTH);
  EXPECT_EQ(ErrorCodeOf([&] { cursor.UpdateRecord(block.Bookmarks, record); }), rovida::ROVIDA_REMOTENOTAUTH);
  EXPECT_EQ(ErrorCodeOf([&] { cursor.DeleteRecords(block.Records, block.Bookmarks, 1); }),
            rovida::ROVIDA_REMOTENOTAUTH);
  // Up to five records are asked for and one comes back, so neither the insert nor the delete took
  // effect.
  EXPECT_EQ(cursor.ReadFirstBlock(5).Count, 1);
}

// Backup and restore logs name the backup file and the time: both are
// put in general terms.
std::string LogShape(std::string Text, const std::vector<std::string>& Files) {
  for (const std::string& file : Files) {
    // The search goes on from the word just put in, so no name in Files may itself be part of
    // "FILE", or the loop would not end. The callers pass full paths.
    for (std::size_t at = 0; (at = Text.find(file, at)) != std::string::npos;) Text.replace(at, file.size(), "FILE");
  }
  std::string shaped;
  for (const std::string& line : Lines(Text)) {
    // Everything from the first " at " on is replaced: "Backup of database shop started at 10:15"
    // becomes "Backup of database shop started at TIME". Other lines stay as they are, so their
    // number and order are still compared.
    const std::size_t at = line.find(" at ");
    shaped += (at == std::string::npos ? line : line.substr(0, at) + " at TIME") + "\n";
  }
  return shaped;
}

TEST_F(RovidaRemoteTest, KeyedAndTransferCommandsGiveTheSameOutputBothWays) {
  const std::string fields =
      "items --field code:INTEGER --field name:VARCHAR:20 --field note:MEMO --primary code --index ByName:name";
  ASSERT_EQ(Run("create " + Folder + " " + fields).exit_code, 0);
  ASSERT_EQ(Run("create " + RemoteOptions() + " " + fields, Environment()).exit_code, 0);
  const std::string rows = WriteFile("rows.txt", "1\tapple\tred\n2\tpear\t\\N\n3\tfig\tsweet\n");
  ASSERT_EQ(Run("load " + Folder + " items " + rows).out, "3\n");
  ASSERT_EQ(Run("load " + RemoteOptions() + " items " + rows, Environment()).out, "3\n");
  const std::string good = WriteFile("good.csv", "10,kiwi,\"green, small\"\r\n11,lime,\r\n");
  // The first line is good and the second has a word where the integer code belongs, so a refused
  // import must also take back row 12.
  const std::string bad = WriteFile("bad.csv", "12,plum,\r\nthirteen,fig,\r\n");
  // The header puts name before code and leaves note out, so the values must be matched by column
  // name and not by position.
  const std::string headed = WriteFile("headed.csv", "name,code\r\nmango,20\r\n");
  struct TCase {
    std::string Command;   // the subcommand, DIR or the remote options after it
    std::string Args;
    std::string Written;   // a file the command writes, compared too
  };
  // The cases depend on their order. Row 2 goes, row 1 becomes plum, row 3 becomes figo and then
  // takes code 5, and the imports add 10, 11 and 20. The second import of good.csv fails because
  // 10 and 11 exist by then. Rows 1 and 5 are needed again after the backup.
  const std::vector<TCase> cases = {
      {"delete", "items --key 2", ""},
      {"delete", "items --key 2", ""},                              // no longer there
      {"delete", "items --key 1,2", ""},                            // a key of the wrong length
      {"delete", "missing --key 1", ""},                            // no such table
      {"update", "items --key 1 --set name=plum --set 'note=big\\tnote'", ""},
      {"update", "items --key 3 --set 'note=\\N' --set name=figo", ""},
      {"update", "items --key 1 --set code=3", ""},                 // a key violation
      {"update", "items --key 3 --set code=5", ""},                 // a new key
      {"update", "items --key 9 --set name=none", ""},
      {"update", "items --key 1 --set colour=red", ""},             // no such field
      {"update", "items --key 1 --set code=x", ""},                 // a bad value
      {"dump", "items", ""},
      {"import", "items " + good, ""},
      {"import", "items " + bad, ""},                               // nothing of it stays
      {"import", "items " + headed + " --headers", ""},
      {"import", "items " + good, ""},                              // key violations: nothing stays
      {"dump", "items --index ByName", ""},
      {"export", "items " + PathOf("out.csv"), "out.csv"},
      {"export", "items " + PathOf("out.txt") + " --delimiter tab --headers --fields name,code", "out.txt"},
      {"export", "items " + PathOf("out.txt") + " --fields name,colour", ""},
  };
  for (const TCase& c : cases) {
    const SplitToolResult local = Run(c.Command + " " + Folder + " " + c.Args);
    // The file must be read before the remote run, which writes to the same path and replaces it.
    const std::string local_file = c.Written.empty() ? "" : Read(c.Written);
    const SplitToolResult remote = Run(c.Command + " " + RemoteOptions() + " " + c.Args, Environment());
    const std::string what = c.Command + " " + c.Args;
    EXPECT_EQ(remote.out, local.out) << what;
    EXPECT_EQ(remote.exit_code, local.exit_code) << what;
    EXPECT_EQ(remote.err, AsServed(local.err, Folder)) << what;
    if (!c.Written.empty()) {
      EXPECT_EQ(Read(c.Written), local_file) << what;
    }
  }

  // Backups: the server writes its file inside the database's folder, and
  // the engine's log comes back line for line.
  const std::string local_backup = PathOf("local.bkp");
  // The command gives only the file name, while the server's log can name the full path, so
  // LogShape is given the path inside the served folder.
  const std::string served_backup = (std::filesystem::path(Served.Text()) / "served.bkp").string();
  const auto backup_local = Run("backup " + Folder + " " + local_backup + " items");
  const auto backup_remote = Run("backup " + RemoteOptions() + " served.bkp items", Environment());
  ASSERT_EQ(backup_local.exit_code, 0) << backup_local.out << backup_local.err;
  EXPECT_EQ(backup_remote.exit_code, 0) << backup_remote.err;
  EXPECT_NE(backup_local.out.find("Backup of table items completed"), std::string::npos) << backup_local.out;
  // LogShape has to come before AsServed on the local text. The backup lies inside Folder, so
  // mapping the folder first would change its path and LogShape would no longer find it.
  EXPECT_EQ(LogShape(backup_remote.out, {served_backup}), AsServed(LogShape(backup_local.out, {local_backup}), Folder));
  ASSERT_TRUE(std::filesystem::exists(served_backup));
  for (const std::string change : {"delete items --key 1", "update items --key 5 --set name=changed"}) {
    // Each change is split at its first space, because the folder or the remote options go between
    // the command and its arguments.
    const std::string command = change.substr(0, change.find(' '));
    const std::string args = change.substr(change.find(' ') + 1);
    ASSERT_EQ(Run(command + " " + Folder + " " + args).exit_code, 0);
    ASSERT_EQ(Run(command + " " + RemoteOptions() + " " + args, Environment()).exit_code, 0);
  }
  const auto restore_local = Run("restore " + Folder + " " + local_backup);
  const auto restore_remote = Run("restore " + RemoteOptions() + " served.bkp", Environment());
  EXPECT_EQ(restore_remote.exit_code, restore_local.exit_code) << restore_remote.err;
  EXPECT_EQ(LogShape(restore_remote.out, {served_backup}), AsServed(LogShape(restore_local.out, {local_backup}), Folder));
  const auto dumped = Run("dump " + RemoteOptions() + " items", Environment());
  EXPECT_EQ(dumped.out, Run("dump " + Folder + " items").out);
  // Row 1 was deleted on both sides after the backup, so finding it here shows that the restore
  // worked and not merely that the two dumps are equal.
  EXPECT_NE(dumped.out.find("1\tplum\tbig\\tnote\n"), std::string::npos) << dumped.out;
  // A file outside the database's folder is refused.
  const auto outside = Run("backup " + RemoteOptions() + " ../outside.bkp items", Environment());
  // Only the exit code and the presence of a message are checked, not its wording.
  EXPECT_EQ(outside.exit_code, 1);
  EXPECT_FALSE(outside.err.empty());
}

TEST_F(RovidaRemoteTest, HeadersComeFromTheServerAsFromItsFolder) {
  const std::string fields = "items --field code:INTEGER --field name:VARCHAR:20 --field note:MEMO --primary code --index ByName:name";
  ASSERT_EQ(Run("create " + RemoteOptions() + " " + fields, Environment()).exit_code, 0);
  const std::string rows = WriteFile("rows.txt", "2\tpear\t\\N\n1\tapple\tred\n");
  EXPECT_EQ(Run("load " + RemoteOptions() + " items " + rows, Environment()).out, "2\n");
  const auto remote = Run("header " + RemoteOptions() + " items", Environment());
  EXPECT_EQ(remote.exit_code, 0) << remote.err;
  // The second call reads the server's own files as a local folder while the server is still
  // running, and the two reports must match in full.
  EXPECT_EQ(remote.out, Run("header " + Served.Text() + " items").out);
  // One known line is checked too, since two reports lacking the index would also be equal.
  EXPECT_NE(remote.out.find("Index.1.Name: ByName\n"), std::string::npos) << remote.out;
}

TEST_F(RovidaRemoteTest, CommandsWithoutRemoteTablesSaySo) {
  for (const std::string command : {"eval"}) {
    const SplitToolResult result = Run(command + " " + RemoteOptions() + " 1+1", Environment());
    // Exit code 2 is the one for wrong command lines, and the message must match to the last
    // character.
    EXPECT_EQ(result.exit_code, 2) << command;
    EXPECT_EQ(result.err, "rovida " + command +
                              ": not available for a database on a server (--remote); run it on the server's folder\n")
        << command;
  }
}

}  // namespace
}  // namespace balcora_test
