// rovida against a database server on 127.0.0.1: the test's own folder as
// in every harness test, and a second fresh folder published as the
// database "shop" by a server that lives as long as the test.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rovida_folder_fixture.h"
#include "tests/support/database_server.h"
#include "tests/support/temp_folder.h"

namespace balcora_test {

// Text in single quotes for the shell.
inline std::string Quote(const std::string& Text) { return "'" + Text + "'"; }

class RovidaRemoteFolderTest : public RovidaFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RovidaFolderTest::SetUp());
    Server.emplace("shop", Served.Text());
  }
  void TearDown() override {
    Server.reset();
    RovidaFolderTest::TearDown();
  }

  std::string Program() const { return std::string(BALCORA_TOOLS_DIR) + "/rovida/rovida"; }
  // What rovida's command line needs before it to reach the server.
  std::string Environment() const {
    return "ROVIDA_ENCRYPTION_PASSWORD=" + Quote(test_support::kServerPassPhrase) + " ";
  }
  // The options that take the server's "shop" instead of a folder.
  std::string RemoteOptions(const std::string& User = "Admin",
                            const std::string& Password = test_support::kAdminPassword) const {
    return "--remote 127.0.0.1:" + std::to_string(Server->Port()) + " --database shop --user " + User +
           " --password " + Quote(Password);
  }

  test_support::TempFolder Served;
  std::optional<test_support::TestServer> Server;
};

}  // namespace balcora_test
