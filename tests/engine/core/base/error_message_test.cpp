/*
 * Checks that an error code's message text takes its index and table names from the context's
 * matching fields.
 */
#include <gtest/gtest.h>

#include "engine/core/base/error_message.h"

namespace rovida {
namespace {

TEST(ErrorMessage, FillsPlaceholdersInOrder) {
  ErrorContext c;
  c.index = "ByName";
  c.table = "customer";
  EXPECT_EQ(FormatErrorMessage(ROVIDA_KEYVIOL, c),
            "Duplicate key found in the index 'ByName' of the table 'customer'");
}

}  // namespace
}  // namespace rovida
