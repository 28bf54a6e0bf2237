// rovida dump --filter: only the rows a filter accepts, in physical or
// index order and in the row text of a plain dump; a filter that does not
// parse or is not a condition is an engine error with exit code 1.
#include <gtest/gtest.h>

#include <string>

#include "rovida_folder_fixture.h"

namespace {

// Runs the dump command on a five-row table and compares the complete output with literals, so
// both the choice of rows and their order are checked. SetUp creates the table and loads it for
// each test, and the tests themselves only read. One test covers filters that are accepted, with
// and without an index; the other covers filters and command lines that are refused.
class RovidaFilterTest : public balcora_test::RovidaFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RovidaFolderTest::SetUp());
    ASSERT_EQ(Rovida("create", "items --field Code:INTEGER --field Name:VARCHAR:20 "
                               "--field Qty:INTEGER --field City:VARCHAR:12 --primary Code "
                               "--index ByName:Name --index ByQty:Qty")
                  .exit_code,
              0);
    // The codes stand as 3, 1, 4, 2, 5, so physical order differs from the order of Code, Name and
    // Qty, and a dump that ignores its index shows up. Name, Qty and City each hold one NULL,
    // written \N.
    const std::string rows = WriteFile("rows.txt",
                                       "3\tcarl\t7\tSao\n"
                                       "1\tana\t\\N\tRio\n"
                                       "4\tbea\t5\t\\N\n"
                                       "2\tdan\t9\tRio\n"
                                       "5\t\\N\t2\tSao\n");
    ASSERT_EQ(Rovida("load", "items " + rows).exit_code, 0);
  }
};

TEST_F(RovidaFilterTest, DumpsTheRowsTheFilterAccepts) {
  struct Case {
    const char* Options;
    const char* Rows;
  };
  // The expected rows also fix how NULL compares. Row 4 has no City and passes City <> 'Rio', row
  // 1 has no Qty and passes Qty <> 7, yet the same row 1 is not accepted by Qty >= 5.
  const Case cases[] = {
      {"--filter \"Qty >= 5 AND City <> 'Rio'\"", "3\tcarl\t7\tSao\n4\tbea\t5\t\\N\n"},
      {"--filter \"Qty >= 5 AND City <> 'Rio'\" --index ByName", "4\tbea\t5\t\\N\n3\tcarl\t7\tSao\n"},
      {"--index ByQty --filter \"Qty <> 7\"", "1\tana\t\\N\tRio\n5\t\\N\t2\tSao\n4\tbea\t5\t\\N\n2\tdan\t9\tRio\n"},
      {"--filter \"Name = 'c*' OR Name IS NULL\"", "3\tcarl\t7\tSao\n5\t\\N\t2\tSao\n"},
      {"--filter \"1 = 0\"", ""},
  };
  for (const Case& c : cases) {
    const auto dumped = Rovida("dump", std::string("items ") + c.Options);
    EXPECT_EQ(dumped.exit_code, 0) << c.Options << ": " << dumped.out;
    EXPECT_EQ(dumped.out, c.Rows) << c.Options;
  }
}

TEST_F(RovidaFilterTest, BadFiltersAreReportedWithTheEngineMessage) {
  struct Case {
    const char* Options;
    int ExitCode;
    const char* Out;
  };
  // Exit code 2 goes with the usage line, for a --filter that lacks its value or is given twice; a
  // filter the engine refuses ends with 1.
  const Case cases[] = {
      {"--filter \"Qty + 1\"", 1,
       "ROVIDA Engine Error # 10051 Filter error for the table 'items' - filter expression must "
       "be a boolean expression at line 1, column 1\n"},
      {"--filter \"''\"", 1,
       "ROVIDA Engine Error # 10051 Filter error for the table 'items' - filter expression must "
       "be a boolean expression at line 1, column 1\n"},
      {"--filter \"\"", 1,
       "ROVIDA Engine Error # 10051 Filter error for the table 'items' - invalid filter specified "
       "at line 0, column 0\n"},
      {"--filter", 2, "usage: rovida dump DIR TABLE [--index NAME] [--filter EXPR]\n"},
      {"--filter a --filter b", 2, "usage: rovida dump DIR TABLE [--index NAME] [--filter EXPR]\n"},
  };
  for (const Case& c : cases) {
    const auto dumped = Rovida("dump", std::string("items ") + c.Options);
    EXPECT_EQ(dumped.exit_code, c.ExitCode) << c.Options;
    EXPECT_EQ(dumped.out, c.Out) << c.Options;
  }
  // Only the start of the message and its line number are fixed here; the wording between them and
  // the column may vary.
  const auto syntax = Rovida("dump", "items --filter \"Qty >\"");
  EXPECT_EQ(syntax.exit_code, 1);
  EXPECT_EQ(syntax.out.rfind("ROVIDA Engine Error # 10051 Filter error for the table 'items' - ", 0), 0u)
      << syntax.out;
  EXPECT_NE(syntax.out.find(" in filter expression at line 1, column "), std::string::npos)
      << syntax.out;
}

}  // namespace
