// Keep-alive pings, the reconnect after a lost connection, the refusal of
// a reconnect to another client's session, and the server's time-out of a
// client that stops in the middle of a frame.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/wire/connection_cipher.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"
#include "tests/support/database_server.h"
#include "tests/support/engine_error_code.h"

namespace {

using rovida::testing_support::ErrorCodeOf;
using test_support::TestServer;
using namespace std::chrono_literals;

// Reads the whole server configuration, changes one field and writes it back, so the other
// settings keep the values they had.
void SetServerTimeout(TestServer& Server, std::int32_t Seconds) {
  rovida::TServerConfigInfo info;
  Server.Configuration().GetServer(info);
  info.ConnectTimeout = Seconds;
  Server.Configuration().ModifyServer(info);
}

// Sends a frame on a socket of its own and returns the reply's result code.
std::uint16_t RawExchange(rovida::wire::TWireSocket& Socket, rovida::wire::TWireFrame& Frame) {
  // The frame is closed here: a caller packs its last field and hands the frame over without
  // calling EndPack itself.
  Frame.EndPack({});
  EXPECT_TRUE(Socket.SendAll(Frame.Buffer(), Frame.TotalSize()));
  rovida::wire::TSocketFrameSource source(Socket);
  rovida::wire::TWireFrame reply;
  rovida::wire::TReceiveOptions options;
  options.TimeoutMs = 5000;
  // 0xFFFF stands for "no complete reply within 5 seconds"; it differs from the code the caller
  // expects, so the caller's comparison fails.
  if (rovida::wire::ReceiveFrame(source, reply, options) != rovida::wire::TReceiveResult::rrComplete) return 0xFFFF;
  reply.BeginUnpack(nullptr);
  return reply.Code();
}

TEST(Reconnect, PingKeepsAnIdleSessionConnected) {
  TestServer server;
  SetServerTimeout(server, 2);
  int reconnects = 0;
  auto pinged = server.Client();
  // The handler is in place before Connect. It leaves both flags as they come and only counts, so
  // a reconnect goes on as it would without it.
  pinged->OnReconnect = [&](bool&, bool&) { ++reconnects; };
  pinged->Connect();
  pinged->Login();
  pinged->SetPingInterval(1);
  pinged->SetPing(true);
  auto idle = server.Connect();
  int idleReconnects = 0;
  idle->OnReconnect = [&](bool&, bool&) { ++idleReconnects; };
  // 4.5 seconds is more than twice the timeout of 2 and spans four ping intervals of 1, so just
  // the session without pings is silent for too long.
  std::this_thread::sleep_for(4500ms);
  pinged->SetSessionParams({});
  idle->SetSessionParams({});  // dropped by the server meanwhile: reconnects
  EXPECT_EQ(reconnects, 0);
  EXPECT_EQ(idleReconnects, 1);
  // Still two sessions: the idle client went back to its old one instead of opening a third.
  EXPECT_EQ(server.Host().GetServerSessionCount(), 2);
}

TEST(Reconnect, ALostConnectionIsResumedWithTheSameSession) {
  TestServer server;
  auto client = server.Connect();
  const std::uint32_t id = client->RemoteID();
  client->Socket()->Shutdown();  // the network drops the connection
  // No handler is set yet. The request meets the closed socket, and the client has to reconnect
  // and complete it without the caller noticing.
  client->SetSessionParams({});
  EXPECT_EQ(client->RemoteID(), id);
  EXPECT_EQ(server.Host().GetServerSessionCount(), 1);
  EXPECT_EQ(server.Host().GetServerConnectedSessionCount(), 1);

  // A declined reconnect gives the request up without an error of its own.
  client->Socket()->Shutdown();
  client->OnReconnect = [](bool& Continue, bool&) { Continue = false; };
  EXPECT_THROW(client->SetSessionParams({}), rovida::remote::EAbortRequest);
}

TEST(Reconnect, AnotherSessionsIdIsRefused) {
  TestServer server;
  auto victim = server.Connect();
  auto intruder = server.Connect();
  // The credentials as a client sends them: user and password, each after
  // its length, enciphered with the pass phrase.
  const auto credentials = [](const std::string& User, const std::string& Password) {
    // The size is rounded up to a multiple of 8: "Admin" and "guess" need 5 + 5 + 2 = 12 bytes and
    // get 16, the last four staying zero.
    std::vector<std::uint8_t> block((User.size() + Password.size() + 2 + 7) / 8 * 8, 0);
    block[0] = static_cast<std::uint8_t>(User.size());
    std::memcpy(block.data() + 1, User.data(), User.size());
    block[1 + User.size()] = static_cast<std::uint8_t>(Password.size());
    std::memcpy(block.data() + 2 + User.size(), Password.data(), Password.size());
    rovida::wire::TConnectionCipher(test_support::kServerPassPhrase)
        .Encrypt(block.data(), static_cast<std::int32_t>(block.size()));
    return block;
  };
  const std::vector<std::uint8_t> valid = credentials("Admin", test_support::kAdminPassword);
  struct Case {
    const char* Name;
    bool SameProcess;
    std::vector<std::uint8_t> Credentials;
  } cases[] = {{"guessed key, a user's credentials", true, valid},
               {"guessed key, other process", false, valid},
               {"no credentials", true, {}},
               {"wrong password", true, credentials("Admin", "guess")}};
  for (const Case& c : cases) {
    rovida::wire::TWireSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), 5000));
    rovida::wire::TWireFrame frame;
    frame.BeginPack(rovida::wire::REQUEST_RECONNECT);
    frame.PackInt64(42900);
    frame.PackInt32(static_cast<std::int32_t>(victim->RemoteID()));
    frame.PackBool(false);
    // Three cases give the victim's real process text and one a foreign text, so a matching
    // process text alone must not be enough to take the session over.
    frame.PackText(c.SameProcess ? victim->ProcessText() : std::string("elsewhere1"));
    frame.PackInt32(static_cast<std::int32_t>(::syscall(SYS_gettid)));
    std::uint8_t key[16] = {};
    frame.Pack(key, 16);
    frame.PackInt32(static_cast<std::int32_t>(c.Credentials.size()));
    frame.Pack(c.Credentials.data(), static_cast<std::int32_t>(c.Credentials.size()));
    // All four cases expect the same code, so the reply does not tell which part of the request
    // was wrong.
    EXPECT_EQ(RawExchange(socket, frame), 11280) << c.Name;
  }
  // The victim's session is untouched.
  victim->SetSessionParams({});
  intruder->SetSessionParams({});
}

TEST(Reconnect, AClientStoppingMidFrameIsDroppedAfterTheTimeout) {
  TestServer server;
  SetServerTimeout(server, 1);
  rovida::wire::TWireSocket socket;
  ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), 5000));
  rovida::wire::TWireFrame frame;
  frame.BeginPack(rovida::wire::REQUEST_CONNECTPARAMS);
  frame.PackInt64(42900);
  frame.EndPack({});
  // The rest of the frame is never sent and the socket stays open, so it takes the server's
  // timeout of 1 second to end the connection.
  ASSERT_TRUE(socket.SendAll(frame.Buffer(), 24));  // header cut short
  // The server closes the connection: the socket reads end-of-stream.
  const auto start = std::chrono::steady_clock::now();
  std::uint8_t byte = 0;
  // Starts above zero so that the loop is entered and a wait without data does not look like a
  // close. If the server never closes, the loop ends after 20 seconds with got still at 1 and the
  // check below fails.
  std::int32_t got = 1;
  while (got > 0 && std::chrono::steady_clock::now() - start < 20s) {
    if (socket.WaitForData(500)) got = socket.ReceiveSome(&byte, 1);
  }
  EXPECT_LE(got, 0);
}

TEST(Reconnect, VersionGates) {
  TestServer server;
  // One row is a client version, the result code and the number of items in the reply: 50000 and
  // 39900 are refused with nothing packed, 42200 gets three items and 42300 a fourth.
  struct Case {
    std::int64_t Version;
    std::uint16_t Code;
    int Items;
  } cases[] = {{50000, 11286, 0}, {39900, 11286, 0}, {40500, 0, 3}, {42200, 0, 3}, {42300, 0, 4}};
  for (const Case& c : cases) {
    rovida::wire::TWireSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), 5000));
    rovida::wire::TWireFrame frame;
    frame.BeginPack(rovida::wire::REQUEST_CONNECTPARAMS);
    frame.PackInt64(c.Version);
    frame.PackBool(false);
    frame.PackText("test1");
    frame.PackInt32(1);
    frame.EndPack({});
    ASSERT_TRUE(socket.SendAll(frame.Buffer(), frame.TotalSize()));
    rovida::wire::TSocketFrameSource source(socket);
    rovida::wire::TWireFrame reply;
    rovida::wire::TReceiveOptions options;
    options.TimeoutMs = 5000;
    ASSERT_EQ(rovida::wire::ReceiveFrame(source, reply, options), rovida::wire::TReceiveResult::rrComplete);
    reply.BeginUnpack(nullptr);
    EXPECT_EQ(reply.Code(), c.Code) << c.Version;
    int items = 0;
    // Skipping item by item counts them without knowing their types.
    while (!reply.AtEnd()) {
      reply.SkipUnpack();
      ++items;
    }
    EXPECT_EQ(items, c.Items) << c.Version;
  }
}

}  // namespace
