// One new shop for a test program, with its main data module started and
// an operation log on its working folder (or, for tests that start their
// own processes, none); each test empties the tables it fills.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/core/data/data_module.h"
#include "app/core/services/operation_log.h"
#include "tests/app/core/data/new_shop_test.h"

namespace app::testing_support {

class ServicesShopTest : public NewShopTest {
 protected:
  static void SetUpTestSuite() {
    NewShopTest::SetUpTestSuite();
    Data = std::make_unique<Tdm>(TDataModuleOptions{.WorkingFolder = Shop->WorkingFolder, .Passwords = {}});
    Data->DataModuleCreate();
    std::filesystem::create_directories(std::filesystem::path(Shop->WorkingFolder) / "tovra_log");
    Log = std::make_unique<TLogOperacoes>(Shop->WorkingFolder, [] { return Operador; });
  }
  static void TearDownTestSuite() {
    Log.reset();
    Data.reset();
    NewShopTest::TearDownTestSuite();
  }
  void SetUp() override { Operador.clear(); }

  // Runs SQL on the shared database outside any script.
  static void Exec(const std::string& sql) {
    Data->qru.Close();
    Data->qru.SetSQLText(sql);
    Data->qru.ExecSQL();
  }
  // One INSERT per row of values.
  static void Insert(const std::string& tabela, std::initializer_list<std::string> linhas) {
    std::string sql;
    for (const auto& linha : linhas) sql += "insert into " + tabela + " values (" + linha + ");";
    Exec(sql);
  }
  // The first column of the first row of a SELECT as text ("" for null or
  // no row).
  static std::string Value(const std::string& sql) {
    Data->qru.Close();
    Data->qru.SetSQLText(sql);
    Data->qru.Open();
    std::string texto;
    if (!Data->qru.Eof() && !Data->qru.Fields(0).IsNull()) texto = Data->qru.Fields(0).AsString();
    Data->qru.Close();
    return texto;
  }
  static double Number(const std::string& sql) {
    Data->qru.Close();
    Data->qru.SetSQLText(sql);
    Data->qru.Open();
    const double valor = Data->qru.Eof() ? 0 : Data->qru.Fields(0).AsFloat();
    Data->qru.Close();
    return valor;
  }

  // The files of the working folder's "temp".
  static std::vector<std::string> TempFiles() {
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(Log->PastaTemp()))
      if (e.path().extension() == ".txt") nomes.push_back(e.path().filename().string());
    return nomes;
  }

  static inline std::unique_ptr<Tdm> Data;
  static inline std::unique_ptr<TLogOperacoes> Log;
  static inline std::string Operador;
};

}  // namespace app::testing_support
