// A database server for the tests of remote session components. The test
// program is workstation and server at once and both share one engine: the
// components' engine starts first, as it would on a workstation, before the
// server marks the engine as a server's.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_session.h"
#include "tests/support/database_server.h"

namespace test_support {

// Whether Condition comes true within five seconds.
template <class F>
bool Eventually(F&& Condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The entry of a list of step results that reports Step ("step: ..."),
// or empty text.
inline std::string StepLine(const std::vector<std::string>& Entries, const std::string& Step) {
  for (const std::string& entry : Entries)
    if (entry.rfind(Step + ": ", 0) == 0) return entry;
  return std::string();
}

// Session (named Name) connects to Server as "Admin", through the test
// pass phrase.
inline void ActivateRemoteSession(rovida::TROVIDASession& Session, const TestServer& Server, const std::string& Name) {
  Session.SetSessionName(Name);
  Session.SetSessionType(rovida::TSessionType::stRemote);
  Session.SetRemoteAddress("127.0.0.1");
  Session.SetRemotePort(Server.Port());
  Session.SetRemoteEncryptionPassword(kServerPassPhrase);
  Session.SetRemoteUser("Admin");
  Session.SetRemotePassword(kAdminPassword);
  Session.SetActive(true);
}

struct TWorkstationEngine {
  TWorkstationEngine() { rovida::GetEngine().SetActive(true); }
};

class RemoteComponentTest : public ::testing::Test {
 protected:
  TWorkstationEngine Engine;
  TestServer Server;
};

}  // namespace test_support
