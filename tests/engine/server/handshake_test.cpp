// The connection handshake and the login against a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/wire/request_codes.h"
#include "tests/support/database_server.h"
#include "tests/support/engine_error_code.h"

namespace {

using rovida::testing_support::ErrorCodeOf;
using test_support::TestServer;

// Drives a real client session against an in-process server, checking which step of the handshake
// refuses and with which engine error code. Connect and Login are separate steps: address blocking
// and the encryption requirement are refused at Connect, while credentials, connection limits and
// denied logins are refused at Login. Each test starts its own server, so users and settings
// changed in one do not reach another. An expected code of 0 stands for a call that raised no
// error.
TEST(Handshake, ConnectAndLoginThenAnswersARequest) {
  TestServer server;
  auto client = server.Connect();
  EXPECT_TRUE(client->LoggedIn());
  EXPECT_NE(client->RemoteID(), 0u);
  EXPECT_EQ(client->RemoteEngineVersion(), 42900);
  EXPECT_EQ(client->RemoteEngineBuildNumber(), 1);
  EXPECT_EQ(server.Host().GetServerSessionCount(), 1);
  client->SetSessionParams({});
  client->Logout();
  EXPECT_FALSE(client->Connected());
}

TEST(Handshake, LoginRefusals) {
  TestServer server;
  server.Configuration().AddUser("clerk", "right one", "", false, 1);
  struct Case {
    const char* User;
    const char* Password;
    // An unknown user and a wrong password share code 11287, so the answer does not reveal which
    // names exist. The last case expects 0 because user names match regardless of case.
    std::uint16_t Code;
  } cases[] = {{"clerk", "wrong one", 11287}, {"nobody", "right one", 11287}, {"CLERK", "right one", 0}};
  for (const Case& c : cases) {
    auto client = server.Client(c.User, c.Password);
    client->Connect();
    EXPECT_EQ(ErrorCodeOf([&] { client->Login(); }), c.Code) << c.User << "/" << c.Password;
  }
}

TEST(Handshake, UserConnectionLimitIsEnforced) {
  TestServer server;
  server.Configuration().AddUser("clerk", "pw", "", false, 1);
  auto first = server.Connect("clerk", "pw");
  auto second = server.Client("clerk", "pw");
  // The connection itself is accepted even though the user's single place is taken; the limit
  // counts at Login.
  second->Connect();
  EXPECT_EQ(ErrorCodeOf([&] { second->Login(); }), 11282);
  // The client does not wait for the logout's answer: give the server a
  // moment to free the user's place before the next login takes it.
  first->Logout();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::unique_ptr<rovida::remote::TRemoteSession> third;
  std::uint16_t code = 0;
  // Only 11282 is retried, each time with a fresh client; success or any other code ends the loop
  // at once. If the deadline passes, code is still 11282 and the check below fails.
  do {
    third = server.Client("clerk", "pw");
    third->Connect();
    code = ErrorCodeOf([&] { third->Login(); });
    if (code == 11282) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (code == 11282 && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(third->LoggedIn());
}

TEST(Handshake, DeniedLoginsAndBlockedAddresses) {
  TestServer server;
  rovida::TServerConfigInfo info;
  // Reads the current settings first, so ModifyServer writes back the others unchanged.
  server.Configuration().GetServer(info);
  info.DenyLogins = true;
  server.Configuration().ModifyServer(info);
  auto client = server.Client();
  client->Connect();
  EXPECT_EQ(ErrorCodeOf([&] { client->Login(); }), 11281);

  // Cleared so that the address pattern is the only reason left to refuse.
  info.DenyLogins = false;
  info.BlockedAddresses.Add("127.*");
  server.Configuration().ModifyServer(info);
  auto blocked = server.Client();
  EXPECT_EQ(ErrorCodeOf([&] { blocked->Connect(); }), 11283);
  EXPECT_FALSE(blocked->Connected());
}

TEST(Handshake, EncryptedOnlyServerRefusesPlainClients) {
  rovida::server::TServerHostSettings settings;
  settings.EncryptedOnly = true;
  TestServer server({}, {}, settings);
  auto plain = server.Client();
  EXPECT_EQ(ErrorCodeOf([&] { plain->Connect(); }), 11277);
  auto encrypted = server.Client();
  encrypted->IsEncrypted = true;
  encrypted->Compression = 6;
  encrypted->Connect();
  encrypted->Login();
  encrypted->SetSessionParams({});
}

TEST(Handshake, WrongPassPhraseCannotLogIn) {
  TestServer server;
  auto client = server.Client();
  // Connect still succeeds with the wrong phrase; the mismatch shows only at Login, with the same
  // code as a wrong password.
  client->EncryptPassword = "another phrase";
  client->Connect();
  EXPECT_EQ(ErrorCodeOf([&] { client->Login(); }), 11287);
}

TEST(Handshake, RequestsBeforeLoginAndAdministrationCodesAreInvalid) {
  TestServer server;
  auto client = server.Client();
  client->Connect();
  {
    rovida::remote::TRemoteRequest request(*client, rovida::wire::REQUEST_SESSIONPARAMS);
    EXPECT_EQ(ErrorCodeOf([&] { request.SendReceive(); }), 11308);
  }
  client->Login();
  // Logging in does not open the administration codes on this connection: the answer is the same
  // 11308 as before login.
  rovida::remote::TRemoteRequest request(*client, rovida::wire::REQUEST_GETUSERNAMES);
  EXPECT_EQ(ErrorCodeOf([&] { request.SendReceive(); }), 11308);
}

TEST(Handshake, ServerRefusesTheBuiltInPassPhraseAndAMissingAdministratorPassword) {
  rovida::server::TServerHostSettings builtIn;
  builtIn.EncryptionPassword = "quantorbilx";
  // Filled in so that only the pass phrase can cause the refusal; the second case reverses this.
  builtIn.AdminPassword = "x";
  EXPECT_EQ(ErrorCodeOf([&] { rovida::server::TDataServerHost host(builtIn); }), 11279);
  rovida::server::TServerHostSettings noAdmin;
  noAdmin.EncryptionPassword = "fine";
  EXPECT_EQ(ErrorCodeOf([&] { rovida::server::TDataServerHost host(noAdmin); }), 11279);
}

}  // namespace
