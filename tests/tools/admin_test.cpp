// balcora-admin: "init" makes a shop from nothing and says what it made,
// a second "init" makes nothing; "check" passes a new shop and names the
// table that is missing, altered or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_tool.h"
#include "tests/support/temp_folder.h"

namespace {

using balcora_test::RunTool;

// Counts every place where Part starts in Text. The search resumes one character after the last
// match, not after its end, so overlapping matches count too: "aa" is found twice in "aaa".
int Count(const std::string& Text, const std::string& Part) {
  int n = 0;
  for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
  return n;
}

// One shop goes through all the stages, so their order matters: the second init and the first
// check must see it whole, before the files are damaged.
TEST(AdminTest, InitMakesAShopOnceAndCheckFindsWhatIsWrong) {
  test_support::TempFolder folder;
  const std::string root = (folder / "loja").string();
  const auto init = RunTool("admin/balcora-admin", "init " + root);
  ASSERT_EQ(init.exit_code, 0) << init.out;
  // These 90 tables and the 19 of dblocal make up the 109 that both checks must report further
  // down, so a table added to either database changes two of these numbers.
  EXPECT_EQ(Count(init.out, "created table banco "), 90) << init.out;
  EXPECT_EQ(Count(init.out, "created table dblocal "), 19);
  EXPECT_NE(init.out.find("created table banco cupom\n"), std::string::npos);
  EXPECT_NE(init.out.find("created table dblocal path\n"), std::string::npos);
  EXPECT_NE(init.out.find("created folder " + root + "/dados\n"), std::string::npos);
  EXPECT_NE(init.out.find("created folder " + root + "/estacao\n"), std::string::npos);
  EXPECT_NE(init.out.find("created folder " + root + "/xml/nfce\n"), std::string::npos);
  EXPECT_NE(init.out.find("created row dblocal path (dados = " + root + ")\n"), std::string::npos);

  const auto again = RunTool("admin/balcora-admin", "init " + root);
  EXPECT_EQ(again.exit_code, 0);
  // The message expected next, "nothing to create", does not hold the word "created", so a count
  // of zero and that message can both be true.
  EXPECT_EQ(Count(again.out, "created"), 0) << again.out;
  EXPECT_NE(again.out.find("nothing to create"), std::string::npos);

  auto check = RunTool("admin/balcora-admin", "check " + root);
  EXPECT_EQ(check.exit_code, 0) << check.out;
  EXPECT_NE(check.out.find("109 tables checked, 0 with faults"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("ok dblocal vendanfce\n"), std::string::npos);

  // A missing table, an altered one and a damaged one.
  std::filesystem::remove(root + "/dados/cupom9.dat");
  // The data, index and BLOB files all go, so that the table counts as missing and not as damaged.
  std::filesystem::remove(root + "/dados/cupom9.idx");
  std::filesystem::remove(root + "/dados/cupom9.blb");
  {
    // The block closes the script before the tool reads it; with the stream still open the text
    // could be sitting in its buffer.
    std::ofstream script(folder / "alter.sql");
    script << "ALTER TABLE pdv2 DROP forma;\nDROP INDEX pdv2.nuumero";
  }
  const auto altered = RunTool("rovida/rovida", "sql " + root + "/dados " + (folder / "alter.sql").string());
  ASSERT_EQ(altered.exit_code, 0) << altered.out;
  {
    // Opened for reading and writing without truncation, so only the bytes 40 to 47 change and the
    // rest of the table stays as it was. The block ends before the check, which writes them out.
    std::fstream data(root + "/estacao/movprod.dat", std::ios::in | std::ios::out | std::ios::binary);
    data.seekp(40);
    data.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
  }
  check = RunTool("admin/balcora-admin", "check " + root);
  EXPECT_EQ(check.exit_code, 1) << check.out;
  EXPECT_NE(check.out.find("fault banco cupom9: missing\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("fault banco pdv2: column forma String 20 missing or different\n"), std::string::npos);
  EXPECT_NE(check.out.find("fault banco pdv2: index nuumero: numero missing or different\n"), std::string::npos);
  // Only the start of the line is compared, so the wording of the damage report may change without
  // failing the test.
  EXPECT_NE(check.out.find("fault dblocal movprod: "), std::string::npos);
  // Tables are counted, not faults: pdv2 has two fault lines, for its column and its index, yet
  // adds one to the three.
  EXPECT_NE(check.out.find("109 tables checked, 3 with faults"), std::string::npos);
}

TEST(AdminTest, WrongUseIsExplained) {
  EXPECT_EQ(RunTool("admin/balcora-admin", "").exit_code, 2);
  const auto unknown = RunTool("admin/balcora-admin", "grow /tmp");
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_NE(unknown.out.find("unknown command 'grow'"), std::string::npos);
}

}  // namespace
