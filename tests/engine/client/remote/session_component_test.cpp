// The session component as a remote session: activation connects and logs
// in, the login event supplies missing credentials, a refused login leaves
// the component inactive with the server's code.
#include <gtest/gtest.h>

#include "engine/client/components/rovida_session.h"
#include "tests/engine/client/remote/remote_fixture.h"
#include "tests/support/engine_error_code.h"

namespace {

using rovida::TROVIDASession;
using rovida::TSessionType;
using rovida::testing_support::ErrorCodeOf;
using test_support::TestServer;

class RemoteSessionComponent : public test_support::RemoteComponentTest {};

void PointAt(TROVIDASession& Session, const TestServer& Server) {
  Session.SetSessionType(TSessionType::stRemote);
  Session.SetRemoteAddress("127.0.0.1");
  Session.SetRemotePort(Server.Port());
  Session.SetRemoteEncryptionPassword(test_support::kServerPassPhrase);
}

TEST_F(RemoteSessionComponent, ActivationConnectsAndLogsIn) {
  TestServer& server = Server;
  TROVIDASession session;
  session.SetSessionName("Remote1");
  PointAt(session, server);
  session.SetRemoteUser("Admin");
  session.SetRemotePassword(test_support::kAdminPassword);
  session.SetRemoteEncryption(true);
  session.SetRemoteCompression(6);
  session.SetActive(true);
  ASSERT_NE(session.RemoteSession(), nullptr);
  EXPECT_NE(session.CurrentRemoteID(), 0);
  EXPECT_EQ(server.Host().GetServerSessionCount(), 1);
  session.SetLockWaitTime(250);  // travels to the server while active
  session.SetActive(false);
  EXPECT_EQ(session.RemoteSession(), nullptr);
  // The logout gets no reply: the server ends the session on its own time.
  EXPECT_TRUE(test_support::Eventually([&] { return server.Host().GetServerSessionCount() == 0; }));
}

TEST_F(RemoteSessionComponent, LoginEventSuppliesCredentialsAndRefusalsLeaveItInactive) {
  TestServer& server = Server;
  TROVIDASession session;
  session.SetSessionName("Remote2");
  PointAt(session, server);
  int asked = 0;
  session.OnRemoteLogin = [&](TROVIDASession&, std::string& User, std::string& Password, bool& Continue) {
    ++asked;
    User = "Admin";
    Password = asked == 1 ? "wrong" : test_support::kAdminPassword;
    Continue = true;
  };
  session.SetActive(true);
  EXPECT_EQ(asked, 2);
  session.SetActive(false);

  session.OnRemoteLogin = nullptr;
  session.SetRemoteUser("Admin");
  session.SetRemotePassword("wrong");
  EXPECT_EQ(ErrorCodeOf([&] { session.SetActive(true); }), 11287);
  EXPECT_FALSE(session.Active());
  EXPECT_EQ(session.RemoteSession(), nullptr);
}

}  // namespace
