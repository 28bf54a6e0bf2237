// One new shop for a test program, made once before its first test and
// removed after its last; no data module is open on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/core/data/shop_setup.h"
#include "tests/support/temp_folder.h"

namespace app::testing_support {

class NewShopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Root = std::make_unique<test_support::TempFolder>();
    Shop = std::make_unique<TShopSetup>(CreateShop(Root->Text(), {}));
  }
  static void TearDownTestSuite() {
    Shop.reset();
    Root.reset();
  }
  static inline std::unique_ptr<test_support::TempFolder> Root;
  static inline std::unique_ptr<TShopSetup> Shop;
};

}  // namespace app::testing_support
