// Hunts faults of the data port with the requests of a real session,
// mutated and reordered, against rovida-server on 127.0.0.1: a workstation
// opens the shop, makes and reads a table through cursors and statements,
// filters it and runs transactions, and every request it sent is kept. Each
// case then sends some of them again on that session, out of order, with
// items changed, cut, dropped or added, with handles swapped or under
// another request's code. Whatever the answer, the server must answer a
// real query of another workstation after every case, and its output must
// hold no report of a memory or undefined-behaviour fault. Seeded and
// bounded in time (BALCORA_FAULT_SEED, BALCORA_FAULT_SECONDS,
// BALCORA_FAULT_CASES; BALCORA_FAULT_CASE runs the one case of a seed).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/remote/remote_session.h"
#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_cursor_search.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/storage/field_definition.h"
#include "engine/wire/wire_frame.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using rovida::testing_support::ErrorCodeOf;

constexpr const char* kPassPhrase = "hunt pass phrase";
constexpr const char* kAdminPassword = "hunt admin secret";

std::uint64_t HuntSetting(const char* Name, std::uint64_t Default) {
  const char* text = std::getenv(Name);
  if (text == nullptr || *text == '\0') return Default;
  return std::strtoull(text, nullptr, 10);
}

// A request as the session sent it: its code and its items, each item
// without its length.
struct TKeptRequest {
  std::uint16_t Code = 0;
  std::vector<std::vector<std::uint8_t>> Items;
};

std::vector<std::vector<std::uint8_t>> SplitItems(std::span<const std::uint8_t> Packed) {
  std::vector<std::vector<std::uint8_t>> items;
  std::size_t at = 0;
  while (at + 4 <= Packed.size()) {
    std::int32_t length = 0;
    std::memcpy(&length, Packed.data() + at, sizeof length);
    at += 4;
    if (length < 0 || at + static_cast<std::size_t>(length) > Packed.size()) break;
    items.emplace_back(
        Packed.begin() + static_cast<std::ptrdiff_t>(at),
        Packed.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(length)));
    at += static_cast<std::size_t>(length);
  }
  return items;
}

// The session's channel, keeping every request that goes through it.
class TRecordingChannel : public rovida::TRemoteChannel {
 public:
  explicit TRecordingChannel(rovida::TRemoteChannel& Inner) : FInner(Inner) {}
  rovida::wire::TWireFrame Exchange(std::uint16_t Code,
                                    const rovida::wire::TWireFrame& Request) override {
    Keep(Code, Request);
    return FInner.Exchange(Code, Request);
  }
  rovida::wire::TWireFrame ExchangeServing(std::uint16_t Code,
                                           const rovida::wire::TWireFrame& Request,
                                           const TCallbackServer& Serve) override {
    Keep(Code, Request);
    return FInner.ExchangeServing(Code, Request, Serve);
  }
  std::vector<TKeptRequest> Requests;

 private:
  void Keep(std::uint16_t Code, const rovida::wire::TWireFrame& Request) {
    Requests.push_back({Code, SplitItems(Request.PackedItems())});
  }
  rovida::TRemoteChannel& FInner;
};

// A logged-in workstation of the server.
struct THuntWorkstation {
  rovida::remote::TRemoteSession Session;
  std::unique_ptr<rovida::TSessionChannel> Channel;

  explicit THuntWorkstation(std::int32_t Port) {
    Session.Address = "127.0.0.1";
    Session.Port = Port;
    Session.EncryptPassword = kPassPhrase;
    Session.UserName = "Admin";
    Session.Password = kAdminPassword;
    Session.TimeOut = 20;
    const auto deadline = Clock::now() + 10s;
    for (;;) {
      try {
        Session.Connect();
        Session.Login();
        break;
      } catch (const std::exception&) {
        if (Clock::now() > deadline) throw;
      }
      std::this_thread::sleep_for(50ms);
    }
    Channel = std::make_unique<rovida::TSessionChannel>(Session);
  }
  ~THuntWorkstation() {
    try {
      Session.Logout();
    } catch (...) {
    }
  }
};

void RunStatement(rovida::TRemoteDatabase& On, const std::string& SQL) {
  rovida::TRemoteStatement statement(On);
  statement.Prepare(SQL);
  std::string plan;
  statement.Execute(false, plan);
}

// Sets integer field Position of a record image.
void PutInteger(const rovida::TRemoteCursor& Cursor, std::vector<std::uint8_t>& Record,
                std::int32_t Position, std::int32_t Value) {
  const rovida::TFieldDefinition& field = *Cursor.Info().FieldByPos(Position);
  Record[field.Offset] = 1;
  std::memcpy(Record.data() + field.Offset + 1, &Value, sizeof Value);
}

// The real session: what a workstation does with the shop, its objects
// left open so that the requests kept name live handles.
struct TRealSession {
  THuntWorkstation Workstation;
  TRecordingChannel Recorder;
  std::unique_ptr<rovida::TRemoteDatabase> Database;
  std::unique_ptr<rovida::TRemoteCursor> Cursor;
  std::unique_ptr<rovida::TRemoteStatement> Query;

  explicit TRealSession(std::int32_t Port) : Workstation(Port), Recorder(*Workstation.Channel) {
    Database = std::make_unique<rovida::TRemoteDatabase>(Recorder, "shop");
    Database->TableNames();
    Database->TableExists("items");
    Database->StartTransaction();
    RunStatement(*Database, "UPDATE items SET Qty = Qty + 1 WHERE ID = 2");
    Database->CommitTransaction();
    Database->StartTransaction();
    RunStatement(*Database, "DELETE FROM items WHERE ID = 3");
    Database->RollbackTransaction();
    Cursor = std::make_unique<rovida::TRemoteCursor>(*Database);
    Cursor->Open("items");
    Cursor->ReadFirstBlock(2);
    Cursor->ReadNextBlock(2);
    Cursor->ReadLastBlock(3);
    Cursor->SetToBegin();
    const std::int32_t filter = rovida::RemoteAddFilter(*Cursor, "Qty > 15");
    rovida::RemoteActivateFilter(*Cursor, filter);
    Cursor->ReadFirstBlock(10);
    rovida::RemoteDeactivateFilter(*Cursor, filter);
    rovida::RemoteDropFilter(*Cursor, filter);
    Cursor->TableSize();
    // A record read with its BLOB, and one added with a BLOB of its own.
    std::vector<std::uint8_t> record = Cursor->NewRecord();
    Cursor->SetToBegin();
    Cursor->GetNextRecord(record);
    Cursor->ReadBlob(4, record.data());
    static std::int32_t next_id = 1000;
    std::vector<std::uint8_t> fresh = Cursor->NewRecord();
    PutInteger(*Cursor, fresh, 1, ++next_id);
    PutInteger(*Cursor, fresh, 3, 5);
    Cursor->AddRecord(fresh, {{4, "a note the hunt added"}});
    Query = std::make_unique<rovida::TRemoteStatement>(*Database);
    Query->Prepare("SELECT ID, Name, Qty FROM items WHERE Qty >= 20 ORDER BY Name");
    std::string plan;
    Query->Execute(true, plan);
    Query->Result()->ReadFirstBlock(10);
  }
};

class WireSessionHunt : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Root() / "shop");
    Server = std::make_unique<test_support::ServerProcess>(
        std::vector<std::string>{
            "--config", (Root() / "server.scf").string(), "--data-port", std::to_string(DataPort),
            "--admin-port", std::to_string(AdminPort), "--listen", "127.0.0.1", "--database",
            "shop=" + (Root() / "shop").string(), "--transaction-grace", "0", "--foreground"},
        std::vector<std::string>{std::string("ROVIDA_ENCRYPTION_PASSWORD=") + kPassPhrase,
                                 std::string("ROVIDA_ADMIN_PASSWORD=") + kAdminPassword},
        Output());
    Probe = std::make_unique<THuntWorkstation>(DataPort);
    ProbeDatabase = std::make_unique<rovida::TRemoteDatabase>(*Probe->Channel, "shop");
    RunStatement(
        *ProbeDatabase,
        "CREATE TABLE items (ID INTEGER, Name VARCHAR(20), Qty INTEGER, Note MEMO, PRIMARY KEY "
        "(ID))");
    RunStatement(*ProbeDatabase, "CREATE TABLE probe (ID INTEGER, PRIMARY KEY (ID))");
    for (int i = 1; i <= 6; ++i) {
      const std::string n = std::to_string(i);
      RunStatement(*ProbeDatabase, "INSERT INTO items VALUES (" + n + ", 'item " + n + "', " +
                                       std::to_string(i * 7) + ", 'note " + n + "')");
      RunStatement(*ProbeDatabase, "INSERT INTO probe VALUES (" + n + ")");
    }
  }
  void TearDown() override {
    ProbeDatabase.reset();
    Probe.reset();
    Server.reset();
  }

  std::filesystem::path Root() const { return Folder.Text(); }
  std::filesystem::path Output() const { return Root() / "output.txt"; }

  // The probe's real query: its six rows, whatever the hunted session did.
  ::testing::AssertionResult ServerAnswers() {
    try {
      rovida::TRemoteStatement select(*ProbeDatabase);
      select.Prepare("SELECT ID FROM probe");
      std::string plan;
      select.Execute(false, plan);
      const std::int32_t rows =
          select.Result() != nullptr ? select.Result()->State().RecordCount : -1;
      if (rows != 6) return ::testing::AssertionFailure() << "the probe read " << rows << " rows";
      return ::testing::AssertionSuccess();
    } catch (const std::exception& e) {
      return ::testing::AssertionFailure() << "the server did not answer the probe: " << e.what();
    }
  }

  test_support::TempFolder Folder;
  std::int32_t DataPort = test_support::FreePort();
  std::int32_t AdminPort = test_support::FreePort();
  std::unique_ptr<test_support::ServerProcess> Server;
  std::unique_ptr<THuntWorkstation> Probe;
  std::unique_ptr<rovida::TRemoteDatabase> ProbeDatabase;
};

// One request of the session changed as a careless or hostile client
// would change it.
TKeptRequest Mutated(const std::vector<TKeptRequest>& Kept, std::mt19937_64& Random) {
  TKeptRequest request = Kept[Random() % Kept.size()];
  auto& items = request.Items;
  const auto any_item = [&]() -> std::vector<std::uint8_t>& {
    if (items.empty()) items.emplace_back();
    return items[Random() % items.size()];
  };
  for (std::uint64_t n = 1 + Random() % 3; n > 0; --n) {
    switch (Random() % 9) {
      case 0: {  // bytes changed
        auto& item = any_item();
        for (std::uint64_t k = 1 + Random() % 4; k > 0 && !item.empty(); --k)
          item[Random() % item.size()] = static_cast<std::uint8_t>(Random());
        break;
      }
      case 1: {  // an item cut short
        auto& item = any_item();
        item.resize(item.empty() ? 0 : Random() % item.size());
        break;
      }
      case 2:  // an item dropped
        if (!items.empty())
          items.erase(items.begin() + static_cast<std::ptrdiff_t>(Random() % items.size()));
        break;
      case 3: {  // an item added
        std::vector<std::uint8_t> item(Random() % 3 == 0 ? Random() % 600 : Random() % 9);
        for (auto& b : item) b = static_cast<std::uint8_t>(Random() % 3 == 0 ? 0 : Random());
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(Random() % (items.size() + 1)),
                     std::move(item));
        break;
      }
      case 4: {  // the handle of another request
        const TKeptRequest& other = Kept[Random() % Kept.size()];
        if (!items.empty() && !other.Items.empty()) items[0] = other.Items[0];
        break;
      }
      case 5:  // another request's code over these items
        request.Code = Kept[Random() % Kept.size()].Code;
        break;
      case 6: {  // a count or size made huge or negative
        auto& item = any_item();
        if (item.size() >= 4) {
          const std::int32_t values[] = {-1, 0x7fffffff, -0x7fffffff, 65536, 1 << 24};
          std::memcpy(item.data() + 4 * (Random() % (item.size() / 4)),
                      &values[Random() % std::size(values)], 4);
        }
        break;
      }
      case 7:  // an item emptied
        any_item().clear();
        break;
      default:  // sent as it was
        break;
    }
  }
  return request;
}

TEST_F(WireSessionHunt, MutatedAndReorderedRequestsOfARealSessionNeverStopTheServer) {
  ASSERT_TRUE(ServerAnswers());
  const std::uint64_t seed = HuntSetting("BALCORA_FAULT_SEED", 861);
  const std::uint64_t only = HuntSetting("BALCORA_FAULT_CASE", 0);
  const std::uint64_t max_cases = HuntSetting("BALCORA_FAULT_CASES", 0);
  const auto end = Clock::now() + std::chrono::seconds(HuntSetting("BALCORA_FAULT_SECONDS", 8));
  std::mt19937_64 seeds(seed);
  std::uint64_t cases = 0, answered = 0, refused = 0, sessions = 0;
  std::unique_ptr<TRealSession> session;
  int session_cases = 0;
  while (!HasFailure()) {
    if (only != 0 ? cases > 0 : max_cases > 0 ? cases >= max_cases : Clock::now() >= end) break;
    const std::uint64_t case_seed = only != 0 ? only : seeds();
    ++cases;
    SCOPED_TRACE("case seed " + std::to_string(case_seed));
    std::mt19937_64 random(case_seed);
    // A fresh real session every few cases (and after one the server
    // ended), so that the requests kept name live objects.
    if (!session || session_cases >= 25 || !session->Workstation.Session.Connected()) {
      session.reset();
      try {
        session = std::make_unique<TRealSession>(DataPort);
      } catch (const std::exception& e) {
        // The real session itself may meet what the last one left behind
        // (a table changed, a lock held): it starts again on the next case.
        ASSERT_TRUE(ServerAnswers()) << "the real session failed: " << e.what();
        continue;
      }
      ++sessions;
      session_cases = 0;
    }
    ++session_cases;
    const std::vector<TKeptRequest>& kept = session->Recorder.Requests;
    // Some requests of the session again: one changed, or a run of them
    // in another order.
    std::vector<TKeptRequest> sent;
    if (random() % 3 == 0) {
      const std::size_t first = random() % kept.size();
      const std::size_t count = std::min<std::size_t>(2 + random() % 5, kept.size() - first);
      sent.assign(kept.begin() + static_cast<std::ptrdiff_t>(first),
                  kept.begin() + static_cast<std::ptrdiff_t>(first + count));
      std::shuffle(sent.begin(), sent.end(), random);
      if (random() % 2 == 0) sent.back() = Mutated(kept, random);
    } else {
      sent.push_back(Mutated(kept, random));
    }
    for (const TKeptRequest& request : sent) {
      rovida::wire::TWireFrame frame;
      for (const auto& item : request.Items)
        frame.Pack(item.data(), static_cast<std::int32_t>(item.size()));
      const std::uint16_t code = ErrorCodeOf([&] {
        session->Workstation.Channel->ExchangeServing(
            request.Code, frame,
            [](std::uint16_t Type, rovida::wire::TWireFrame&, rovida::wire::TWireFrame& Answer) {
              if (Type == 1 || Type == 6) Answer.PackBool(false);
              if (Type == 6) Answer.PackBool(true);
            });
      });
      ++(code == 0 ? answered : refused);
      if (code == rovida::ROVIDA_REMOTECOMMLOST) break;
    }
    ASSERT_TRUE(ServerAnswers());
  }
  session.reset();
  ASSERT_TRUE(ServerAnswers());
  EXPECT_GT(cases, 0u);
  std::cout << "wire session hunt: " << cases << " cases (seed " << seed << ") on " << sessions
            << " sessions, " << answered << " requests answered, " << refused << " refused\n";
  // Stopped cleanly, and no fault report on the way.
  EXPECT_EQ(Server->Stop(SIGTERM), 0);
  std::ifstream in(Output(), std::ios::binary);
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* report : {"Sanitizer", "runtime error:"})
    EXPECT_EQ(output.find(report), std::string::npos) << output.substr(0, 4000);
}

}  // namespace
