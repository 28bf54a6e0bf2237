// One new shop for a test program with its data module and automation
// module started (so they are the program's `dm` and `dmbalc`) before the
// first test and closed after the last.
#pragma once

#include <memory>

#include "app/core/data/data_module.h"
#include "app/core/services/automation_module.h"
#include "tests/app/core/data/new_shop_test.h"

namespace app::testing_support {

class ShopModulesTest : public NewShopTest {
 protected:
  static void SetUpTestSuite() {
    NewShopTest::SetUpTestSuite();
    Data = std::make_unique<Tdm>(
        TDataModuleOptions{.WorkingFolder = Shop->WorkingFolder, .Passwords = {}});
    Data->DataModuleCreate();
    Automacao = std::make_unique<Tdmbalc>(OpcoesDoTdm(*Data));
    Automacao->DataModuleCreate();
  }
  static void TearDownTestSuite() {
    Automacao.reset();
    Data.reset();
    NewShopTest::TearDownTestSuite();
  }

  static inline std::unique_ptr<Tdm> Data;
  static inline std::unique_ptr<Tdmbalc> Automacao;
};

}  // namespace app::testing_support
