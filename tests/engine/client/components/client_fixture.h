// A fresh database folder and a database component on it (the default
// session), for the tests of the engine's components; the folder goes with
// the test.
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/components/rovida_table.h"
#include "tests/support/temp_folder.h"

namespace rovida::testing_support {

using TTempFolder = test_support::TempFolder;

// The default session keeps its temporary tables in a folder of the test
// program's own instead of the current folder.
inline void UsePrivateFolder() {
  static TTempFolder private_folder;
  GetDefaultSession().SetPrivateDir(private_folder.Text());
}

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UsePrivateFolder();
    Database = std::make_unique<TROVIDADatabase>();
    Database->SetDatabaseName("Test");
    Database->SetDirectory(Folder.Text());
    Database->Open();
  }

  void TearDown() override { Database.reset(); }

  // Runs SQL on the test database; the rows it changed.
  std::int32_t Exec(const std::string& SQL) { return Database->Execute(SQL); }

  // A table component on the test database, not yet open.
  std::unique_ptr<TROVIDATable> Table(const std::string& Name) {
    auto table = std::make_unique<TROVIDATable>();
    table->SetDatabaseName("Test");
    table->SetTableName(Name);
    return table;
  }

  std::unique_ptr<TROVIDAQuery> Query(const std::string& SQL = {}) {
    auto query = std::make_unique<TROVIDAQuery>();
    query->SetDatabaseName("Test");
    if (!SQL.empty()) query->SetSQLText(SQL);
    return query;
  }

  // The values of one field over the dataset, first to last.
  static std::vector<std::string> Column(platform::TDataSet& DataSet, const std::string& Field) {
    std::vector<std::string> values;
    DataSet.First();
    while (!DataSet.Eof()) {
      values.push_back(DataSet.FieldByName(Field).AsString());
      DataSet.Next();
    }
    return values;
  }

  TTempFolder Folder;
  std::unique_ptr<TROVIDADatabase> Database;
};

// The message of an engine error an action raises (its code in Code), or
// the message of any other exception; empty when none is raised.
template <typename F>
std::string MessageOf(F&& Action, std::uint16_t* Code = nullptr) {
  try {
    Action();
  } catch (const EROVIDAEngineError& e) {
    if (Code != nullptr) *Code = e.ErrorCode();
    return e.what();
  } catch (const std::exception& e) {
    if (Code != nullptr) *Code = 0;
    return e.what();
  }
  return {};
}

}  // namespace rovida::testing_support
