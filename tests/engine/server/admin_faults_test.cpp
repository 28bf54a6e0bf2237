// Malformed traffic on the administration port: random bytes on fresh
// connections, and well-framed requests of every administration code with
// random items from a logged-in administrator. Each must end in a refusal
// or an answer, never a crash; the server answers normally afterwards.
// Seeded and bounded in time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/wire/request_codes.h"
#include "tests/support/database_server.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/temp_folder.h"
#include "tests/support/working_folder.h"

namespace {

using rovida::testing_support::ErrorCodeOf;
using test_support::TestServer;

constexpr auto kBudget = std::chrono::seconds(3);

TEST(AdminFaults, RandomBytesOnFreshConnectionsAreDropped) {
  TestServer server;
  std::mt19937 random(20261214);
  const auto until = std::chrono::steady_clock::now() + kBudget;
  int rounds = 0;
  while (std::chrono::steady_clock::now() < until && rounds < 200) {
    ++rounds;
    rovida::wire::TWireSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.AdminPort(), 2000));
    std::vector<std::uint8_t> bytes(random() % 300);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    socket.SendAll(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    socket.Close();
  }
  // The administration port keeps few threads: on a loaded machine the
  // threads of the last random connections may still be ending, and a new
  // connection is closed at once until they have. Wait for them, bounded.
  const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::unique_ptr<rovida::remote::TRemoteSession> admin;
  while (!admin) {
    try {
      admin = server.ConnectAdmin();
    } catch (const rovida::EROVIDAEngineError& e) {
      if (e.ErrorCode() != 11276 || std::chrono::steady_clock::now() > settled) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  EXPECT_EQ(admin->GetRemoteAdminPort(), server.AdminPort());
}

TEST(AdminFaults, RequestsWithRandomItemsGetAnswersNotCrashes) {
  // Random items name folders too: the ones made stay in the test's own.
  test_support::WorkingFolder working;
  test_support::TempFolder folder;
  TestServer server("shop", folder.Text());
  auto admin = server.ConnectAdmin();
  rovida::TServerConfigInfo settings;
  server.Configuration().GetServer(settings);
  std::mt19937 random(4104);
  std::vector<std::uint16_t> codes;
  for (std::uint16_t code = 850; code <= 1250; ++code) codes.push_back(code);
  // Stopping the data port is a valid request, not a fault: left out.
  std::erase(codes, rovida::wire::REQUEST_STOPSERVER);
  const auto until = std::chrono::steady_clock::now() + kBudget;
  int answered = 0;
  while (std::chrono::steady_clock::now() < until && answered < 3000) {
    const std::uint16_t code = codes[random() % codes.size()];
    const std::uint16_t result = ErrorCodeOf([&] {
      rovida::remote::TRemoteRequest request(*admin, code);
      const int items = static_cast<int>(random() % 14);
      for (int i = 0; i < items; ++i) {
        std::vector<std::uint8_t> item(random() % 3 == 0 ? random() % 400 : random() % 9);
        for (auto& b : item) b = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random());
        request.Out().Pack(item.data(), static_cast<std::int32_t>(item.size()));
      }
      request.SendReceive();
    });
    // Refusals are the engine's own codes: a malformed item (15002), an
    // unknown request (11308) or the request's own checks.
    EXPECT_TRUE(result == 0 || (result >= 11277 && result <= 11308) || result == 15002 || result >= 8705)
        << code << " gave " << result;
    ++answered;
  }
  EXPECT_GT(answered, 100);
  EXPECT_EQ(admin->GetRemoteMainPort(), server.Port());
  // Random settings may have blocked every address: put them back.
  server.Configuration().ModifyServer(settings);
  auto data = server.Connect();
  EXPECT_TRUE(data->LoggedIn());
}

}  // namespace
