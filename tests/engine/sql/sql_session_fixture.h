// A fresh database folder with a session and its directory, for the tests
// of SQL statements; the folder goes with the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/data_directory.h"
#include "engine/core/data_engine.h"
#include "engine/core/data_session.h"

namespace rovida::testing_support {

class SqlSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TDataEngine& engine = GetDataEngine();
    if (!engine.Initialized()) {
      engine.PopulateLocales();
      engine.Initialize("rovida.lck");
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "balcora-sql-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Folder = pattern;
    Session = std::make_unique<TDataSession>(engine);
    Directory = &Session->OpenDataDirectory("", Folder, false, false, false);
  }

  void TearDown() override {
    Session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }

  std::string Folder;
  std::unique_ptr<TDataSession> Session;
  TDataDirectory* Directory = nullptr;
};

}  // namespace rovida::testing_support
