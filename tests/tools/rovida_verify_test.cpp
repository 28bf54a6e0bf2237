// rovida verify and repair: the engine's log and progress lines on
// standard output, exit code 1 for a table found faulty or a failed run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rovida_folder_fixture.h"

namespace {

using balcora_test::Lines;

class RovidaVerifyTest : public balcora_test::RovidaFolderTest {
 protected:
  // Lines between the dated first and last lines of a run of Mode.
  static std::vector<std::string> Between(const balcora_test::ToolResult& Result, const std::string& Mode) {
    std::vector<std::string> lines = Lines(Result.out);
    if (lines.size() < 2) {
      ADD_FAILURE() << Result.out;
      return {};
    }
    EXPECT_EQ(lines.front().rfind(Mode + " of table items started at ", 0), 0u) << lines.front();
    EXPECT_EQ(lines.back().rfind(Mode + " of table items completed at ", 0), 0u) << lines.back();
    return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
  }
};

TEST_F(RovidaVerifyTest, PrintsTheLogAndProgressAndExitsOneOnAFault) {
  ASSERT_EQ(Rovida("create", "items --field Code:INTEGER --field Name:VARCHAR:10 --primary Code "
                             "--index ByName:Name")
                .exit_code,
            0);
  const std::string rows = WriteFile("rows.txt", "1\tana\n2\tbia\n3\tcaio\n");
  ASSERT_EQ(Rovida("load", "items " + rows).exit_code, 0);

  const std::vector<std::string> sound = {"Verifying headers 0%", "Verifying headers 100%",
                                          "Verifying record, index, and BLOB data 100%",
                                          "Verifying index data 100%"};
  const auto first = Rovida("verify", "items");
  EXPECT_EQ(first.exit_code, 0) << first.out;
  EXPECT_EQ(Between(first, "Verification"), sound);

  // The data header's record count (offset 41) says 7.
  {
    std::fstream data(PathOf("items.dat"), std::ios::in | std::ios::out | std::ios::binary);
    data.seekp(41);
    const char seven[4] = {7, 0, 0, 0};
    data.write(seven, 4);
  }
  const auto found = Rovida("verify", "items");
  EXPECT_EQ(found.exit_code, 1) << found.out;
  std::vector<std::string> expected = sound;
  expected.push_back("Invalid total record count of 7");
  EXPECT_EQ(Between(found, "Verification"), expected);

  const auto repaired = Rovida("repair", "items");
  EXPECT_EQ(repaired.exit_code, 0) << repaired.out;
  EXPECT_EQ(Between(repaired, "Repair"),
            (std::vector<std::string>{"Repairing headers 0%", "Repairing headers 100%",
                                      "Repairing record, index, and BLOB data 100%",
                                      "Repairing index data 100%",
                                      "Invalid total record count of 7, error fixed"}));
  EXPECT_TRUE(std::filesystem::exists(PathOf("items.dbk")));

  const auto again = Rovida("verify", "items");
  EXPECT_EQ(again.exit_code, 0) << again.out;
  EXPECT_EQ(Between(again, "Verification"), sound);
}

TEST_F(RovidaVerifyTest, FailedRunsAndBadArguments) {
  const auto missing = Rovida("verify", "nothing");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.out.find("ROVIDA Engine Error #"), std::string::npos) << missing.out;
  EXPECT_EQ(Rovida("repair", "").exit_code, 2);
}

}  // namespace
