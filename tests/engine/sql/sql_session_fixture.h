// A fresh database folder with a session and its directory, for the tests
// of SQL statements; the folder goes with the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "tests/support/data_engine_start.h"
#include "tests/support/temp_folder.h"

namespace rovida::testing_support {

class SqlSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TDataEngine& engine = test_support::StartedDataEngine();
    Session = std::make_unique<TDataSession>(engine);
    Directory = &Session->OpenDataDirectory("", Folder, false, false, false);
  }

  // The session closes its files before the folder goes.
  void TearDown() override { Session.reset(); }

  test_support::TempFolder Temp;
  std::string Folder = Temp.Text();
  std::unique_ptr<TDataSession> Session;
  TDataDirectory* Directory = nullptr;
};

}  // namespace rovida::testing_support
