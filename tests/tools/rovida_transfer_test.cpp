// rovida export and import: a table written as delimited text with the
// exact bytes of the format, read back into a twin table, and a malformed
// file refused with its line and column and nothing appended.
#include <gtest/gtest.h>

#include <string>

#include "rovida_folder_fixture.h"

namespace {

constexpr const char* kFields =
    "--field Code:INTEGER --field Name:VARCHAR:20 --field Price:DECIMAL:0:2 --field Day:DATE "
    "--field At:TIME --field Paid:BOOLEAN --field Notes:MEMO --primary Code";

const std::string kRows =
    "1\tsay \"hi\"\t3.5\t2024-02-29\t13:05:09.25\tTRUE\tmemo\n"
    "2\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n";

class RovidaTransferTest : public balcora_test::RovidaFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RovidaFolderTest::SetUp());
    for (const char* table : {"items", "copy"})
      ASSERT_EQ(Rovida("create", std::string(table) + " " + kFields).exit_code, 0);
    ASSERT_EQ(Rovida("load", "items " + WriteFile("rows.txt", kRows)).out, "2\n");
  }
};

TEST_F(RovidaTransferTest, ExportsAndImportsTheSameRows) {
  // The defaults of the SQL statements: commas, yyyy-mm-dd, a 12-hour
  // clock with milliseconds, '.'.
  const auto exported = Rovida("export", "items " + PathOf("out.csv") + " --headers");
  ASSERT_EQ(exported.exit_code, 0) << exported.out;
  EXPECT_EQ(exported.out, "2\n");
  EXPECT_EQ(Read("out.csv"),
            "Code,Name,Price,Day,At,Paid,Notes\r\n"
            "1,\"say \"\"hi\"\"\",3.5,2024-02-29,01:05:09.250 PM,True,\r\n"
            "2,,,,,,\r\n");

  const auto imported = Rovida("import", "copy " + PathOf("out.csv") + " --headers");
  ASSERT_EQ(imported.exit_code, 0) << imported.out;
  EXPECT_EQ(imported.out, "2\n");
  EXPECT_EQ(Rovida("dump", "copy").out,
            "1\tsay \"hi\"\t3.5\t2024-02-29\t13:05:09.250\tTRUE\t\\N\n"
            "2\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n");
}

TEST_F(RovidaTransferTest, OptionsChooseColumnsAndFormats) {
  const std::string options =
      " --delimiter ';' --decimal , --date-format dd/mm/yyyy --time-format hh:mm:ss";
  const auto exported =
      Rovida("export", "items " + PathOf("out.txt") + options + " --fields Price,Day,Code,At");
  ASSERT_EQ(exported.exit_code, 0) << exported.out;
  EXPECT_EQ(Read("out.txt"), "3,5;29/02/2024;1;13:05:09\r\n;;2;\r\n");

  // A listed name the table lacks skips its column on import.
  const auto imported =
      Rovida("import", "copy " + PathOf("out.txt") + options + " --fields Price,Colour,Code,At");
  ASSERT_EQ(imported.exit_code, 0) << imported.out;
  EXPECT_EQ(Rovida("dump", "copy").out,
            "1\t\\N\t3.5\t\\N\t13:05:09\t\\N\t\\N\n"
            "2\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n");
}

TEST_F(RovidaTransferTest, ErrorsNameTheLineAndLeaveTheTableAsItWas) {
  WriteFile("bad.csv", "Code,Name\r\n5,fine\r\nx,bad\r\n");
  const auto refused = Rovida("import", "copy " + PathOf("bad.csv") + " --headers");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out,
            "ROVIDA Engine Error # 11309 An error occurred during the import into the table "
            "'copy' - Invalid expression x found in import data (line 3, column 1)\n");
  EXPECT_EQ(Rovida("dump", "copy").out, "");

  const auto missing = Rovida("import", "copy " + PathOf("none.csv"));
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.out.find("ROVIDA Engine Error # 11010"), std::string::npos) << missing.out;
  EXPECT_EQ(Rovida("export", "items").exit_code, 2);
  EXPECT_EQ(Rovida("import", "copy " + PathOf("bad.csv") + " --delimiter ab").exit_code, 2);
}

}  // namespace
