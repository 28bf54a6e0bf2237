// The engine component started as a server administers its own server:
// rights sets sent as masks and read back, event days numbered from 1 in
// the core, a session past the last one, and an inactive engine refused.
#include <gtest/gtest.h>

#include "engine/client/components/rovida_engine.h"
#include "engine/server/data_server_host.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace rovida;

constexpr const char* kPassPhrase = "engine component pass phrase";

// Prepares the program's one engine as a server for each test and puts it back afterwards, because
// GetEngine hands every test the same object and settings would carry over.
class EngineServerAdmin : public ::testing::Test {
 protected:
  void SetUp() override {
    server::InstallDataServerFactory("admin secret");
    TROVIDAEngine& engine = GetEngine();
    engine.SetEngineType(TEngineType::etServer);
    TServerSettings settings = engine.ServerSettings();
    settings.ServerMainAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, so the tests cannot collide with another server on
    // the machine.
    settings.ServerMainPort = 0;
    settings.ServerAdminAddress = "127.0.0.1";
    settings.ServerAdminPort = 0;
    settings.ServerEncryptionPassword = kPassPhrase;
    settings.ServerConfigPassword = kPassPhrase;
    settings.ServerConfigFileName.clear();  // in memory
    engine.SetServerSettings(settings);
  }
  void TearDown() override {
    // The engine is stopped before its type goes back to client and before the server factory is
    // taken away.
    GetEngine().SetActive(false);
    GetEngine().SetEngineType(TEngineType::etClient);
    SetDataServerFactory(nullptr);
  }
};

TEST_F(EngineServerAdmin, AnInactiveEngineRefuses) {
  std::vector<std::string> names;
  try {
    GetEngine().GetServerUserNames(names);
    // Reached when the call did not throw; without it the test would pass with no error raised.
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Cannot perform this operation when the engine is not active");
  }
}

TEST_F(EngineServerAdmin, RightsEventsAndSessionsConverted) {
  test_support::TempFolder folder;
  TROVIDAEngine& engine = GetEngine();
  engine.SetActive(true);
  std::vector<std::string> names;
  engine.GetServerUserNames(names);
  // With its configuration in memory, the server starts with no users but the built-in Admin.
  EXPECT_EQ(names, std::vector<std::string>{"Admin"});

  engine.AddServerDatabase("shop", "", folder.Text());
  engine.AddServerDatabaseUser("shop", "clerk", {drRead, drInsert, drBackup});
  std::int32_t mask = 0;
  engine.Handle().GetServerDatabaseUser("shop", "clerk", mask);
  // Each right is one bit of the mask: drRead is bit 0, drInsert bit 1 and drBackup bit 9, which
  // gives 1 + 2 + 512 = 515.
  EXPECT_EQ(mask, (1 << 0) | (1 << 1) | (1 << 9));
  TDatabaseRights rights;
  engine.GetServerDatabaseUser("shop", "clerk", rights);
  EXPECT_EQ(rights, (TDatabaseRights{drRead, drInsert, drBackup}));

  TEventSchedule schedule;
  schedule.DayOfWeek = TEventDayOfWeek::wdSunday;
  schedule.DayOfMonth = TEventDayOfMonth::md1st;
  engine.AddServerEvent("nightly", schedule);
  TServerEventInfo core;
  engine.Handle().GetServerEvent("nightly", core);
  // Read through the handle, without the component's conversion, the days are plain numbers:
  // Sunday is 1 and the 1st of the month is 1.
  EXPECT_EQ(core.EventDayOfWeek, 1);
  EXPECT_EQ(core.EventDayOfMonth, 1);
  TEventSchedule read;
  // Starts on another day than the stored one, so the check below proves that the call wrote the
  // field.
  read.DayOfWeek = TEventDayOfWeek::wdSaturday;
  engine.GetServerEvent("nightly", read);
  EXPECT_EQ(read.DayOfWeek, TEventDayOfWeek::wdSunday);
  EXPECT_EQ(read.DayOfMonth, TEventDayOfMonth::md1st);

  TServerSessionInfo info;
  info.UserName = "untouched";
  // No session is connected, so number 3 lies past the end: the answer is false and the caller's
  // structure is left as it was.
  EXPECT_FALSE(engine.GetServerSessionInfo(3, info));
  EXPECT_EQ(info.UserName, "untouched");
  EXPECT_EQ(engine.GetServerSessionCount(), 0);
  EXPECT_GE(engine.GetServerUpTime(), 0);
  engine.StopMainServer();
  // A stopped server reports -1, which sets it apart from one that has just started and reports 0.
  EXPECT_EQ(engine.GetServerUpTime(), -1);
}

}  // namespace
