// A test that reaches the database "shop" through a database server on
// 127.0.0.1: the engine started, a fresh folder published by the server,
// and a client session logged in with its channel and remote database.
// Include it only from tests that link balcora_engine_server and
// balcora_engine_client_remotedata.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/client/remote/remote_session.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/session_channel.h"
#include "tests/support/data_engine_start.h"
#include "tests/support/database_server.h"
#include "tests/support/temp_folder.h"

namespace test_support {

// Public: tests whose cases live outside the fixture reach it too.
class ServedDatabaseTest : public ::testing::Test {
 public:
  void SetUp() override {
    StartedDataEngine();
    Server = std::make_unique<TestServer>("shop", Served.Text());
    Client = Server->Connect();
    Channel = std::make_unique<rovida::TSessionChannel>(*Client);
    Database = std::make_unique<rovida::TRemoteDatabase>(*Channel, "shop");
  }
  // The client goes before its server.
  void TearDown() override {
    Database.reset();
    Channel.reset();
    Client.reset();
    Server.reset();
  }

  TempFolder Served;
  std::unique_ptr<TestServer> Server;
  std::unique_ptr<rovida::remote::TRemoteSession> Client;
  std::unique_ptr<rovida::TSessionChannel> Channel;
  std::unique_ptr<rovida::TRemoteDatabase> Database;
};

}  // namespace test_support
