// Damaged tables, imports, backups and expressions that once broke the
// engine (tests/fixtures/faults), through the rovida harness: each now
// gives the sound behaviour.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/fault_fixture.h"
#include "tests/tools/rovida_folder_fixture.h"

namespace {

using balcora_test::CopyFaultFixture;
using balcora_test::FaultFixturePath;
using balcora_test::Lines;
using balcora_test::RunTool;
using balcora_test::ToolResult;

namespace fs = std::filesystem;

class RovidaDamagedInputTest : public balcora_test::RovidaFolderTest {
 protected:
  // The fixture copied to the folder "t" of the test.
  std::string Copied(const std::string& Name) {
    const fs::path table = fs::path(Folder) / "t";
    CopyFaultFixture(Name, table);
    return table.string();
  }
  static ToolResult Run(const std::string& Args) { return RunTool("rovida/rovida", Args); }
  static std::map<std::string, std::string> TableFiles(const std::string& Dir) {
    std::map<std::string, std::string> files;
    for (const char* name : {"items.dat", "items.idx", "items.blb"})
      files[name] = test_support::ReadFileText(fs::path(Dir) / name);
    return files;
  }
  // A repaired table verifies clean and dumps every row.
  static void ExpectSound(const std::string& Dir, std::size_t Rows) {
    const ToolResult verified = Run("verify " + Dir + " items");
    EXPECT_EQ(verified.exit_code, 0) << verified.out;
    const ToolResult dumped = Run("dump " + Dir + " items");
    ASSERT_EQ(dumped.exit_code, 0) << dumped.out.substr(0, 500);
    EXPECT_EQ(Lines(dumped.out).size(), Rows);
  }
};

bool Has(const ToolResult& Result, const std::string& Text) {
  return Result.out.find(Text) != std::string::npos;
}

TEST_F(RovidaDamagedInputTest, RepairOfADamagedExpressionFieldByteKeepsTheLayout) {
  const std::string table = Copied("tables_repair_hbo");
  const ToolResult repaired = Run("repair " + table + " items");
  EXPECT_EQ(repaired.exit_code, 0) << repaired.out;
  EXPECT_TRUE(Has(repaired, "\nInvalid expression field flag for field Notes in table header, error fixed\n"))
      << repaired.out;
  ExpectSound(table, 2950);
}

TEST_F(RovidaDamagedInputTest, RepairChecksTheIndexPageSizeAgainstTheFormat) {
  const std::string table = Copied("tables_repair_hang");
  const ToolResult repaired = Run("repair " + table + " items");
  EXPECT_EQ(repaired.exit_code, 0) << repaired.out;
  EXPECT_TRUE(Has(repaired, "\nInvalid index page size of 66560 in table header, error fixed\n"))
      << repaired.out;
  // The size the index file's pages have; the index itself was sound.
  EXPECT_TRUE(Has(Run("header " + table + " items"), "\nData.IndexPageSize: 1024\n"));
  EXPECT_FALSE(Has(repaired, "Indexes do not match")) << repaired.out;
  ExpectSound(table, 2950);
}

TEST_F(RovidaDamagedInputTest, RecordsSharingAKeyAndABlobChainLeaveTheChainToTheSurvivor) {
  const std::string table = Copied("tables_repair_ok_verify_fails");
  const ToolResult repaired = Run("repair " + table + " items");
  EXPECT_EQ(repaired.exit_code, 0) << repaired.out;
  EXPECT_TRUE(Has(repaired,
                  "\nInvalid BLOB offset in BLOB file for physical record # 1119 (logical record ID of "
                  "1119), error fixed\n"))
      << repaired.out;
  EXPECT_TRUE(Has(repaired,
                  "\nError rebuilding index keys for physical record # 1119 (logical record ID of "
                  "1119), error fixed but physical record deleted\n"))
      << repaired.out;
  ExpectSound(table, 2949);
  // The survivor, physical record 137, still reads its value.
  const ToolResult row = Run("dump " + table + " items --filter \"Id = 1119\"");
  const std::vector<std::string> rows = Lines(row.out);
  ASSERT_EQ(rows.size(), 1u) << row.out;
  std::vector<std::string> fields;
  for (std::size_t from = 0;;) {
    const std::size_t tab = rows[0].find('\t', from);
    fields.push_back(rows[0].substr(from, tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  ASSERT_EQ(fields.size(), 8u) << rows[0];
  EXPECT_NE(fields[6], "\\N") << "Notes";
}

TEST_F(RovidaDamagedInputTest, ImportRefusedHalfWayLeavesTheTableAsItWas) {
  const fs::path dir = fs::path(Folder) / "imp";
  CopyFaultFixture("import_dupkey_partial", dir);
  const std::string table = (dir / "table").string();
  const auto before = TableFiles(table);
  const ToolResult imported = Run("import " + table + " items " + (dir / "input.csv").string());
  EXPECT_EQ(imported.exit_code, 1);
  EXPECT_TRUE(Has(imported, "ROVIDA Engine Error # 9729")) << imported.out;
  EXPECT_EQ(TableFiles(table), before);
  EXPECT_EQ(Lines(Run("dump " + table + " items").out).size(), 40u);
}

TEST_F(RovidaDamagedInputTest, RestoreRefusesAFileNotNamedForItsTable) {
  const fs::path empty = fs::path(Folder) / "empty";
  fs::create_directory(empty);
  const ToolResult restored =
      Run("restore " + empty.string() + " " + FaultFixturePath("restore_renamed_entry/damaged.bkp"));
  EXPECT_EQ(restored.exit_code, 1) << restored.out;
  EXPECT_TRUE(Has(restored, "Error during restore of database ")) << restored.out;
  for (const auto& entry : fs::directory_iterator(empty))
    EXPECT_EQ(entry.path().filename(), "rovida.lck") << "restore left " << entry.path();
}

TEST_F(RovidaDamagedInputTest, RepeatOfNothingIsNothing) {
  const ToolResult null = Run("eval \"" + test_support::ReadFileText(FaultFixturePath("eval_repeat_null.txt")) + "\"");
  EXPECT_EQ(null.exit_code, 0) << null.out;
  EXPECT_EQ(null.out, "\\N\tNULL\n");
  const ToolResult empty = Run("eval \"" + test_support::ReadFileText(FaultFixturePath("eval_repeat_empty.txt")) + "\"");
  EXPECT_EQ(empty.exit_code, 0) << empty.out;
  EXPECT_EQ(empty.out, "\\N\tString\n");
}

TEST_F(RovidaDamagedInputTest, FiltersOfLongTextsEndOrAnswerAtOnce) {
  const std::string table = Copied("filter_table");
  // Codes that are not empty would repeat past the longest text: the
  // statement's error, before anything of that size is built.
  const ToolResult repeat =
      Run("dump " + table + " items --filter \"" + test_support::ReadFileText(FaultFixturePath("filter_table/filter_repeat.txt")) + "\"");
  EXPECT_EQ(repeat.exit_code, 1);
  EXPECT_TRUE(Has(repeat, "Result of REPEAT is too long")) << repeat.out;
  // The 3.8 MB search text is built and split into words once.
  const ToolResult search = Run("dump " + table + " items --filter \"" +
                                test_support::ReadFileText(FaultFixturePath("filter_table/filter_textsearch.txt")) + "\"");
  EXPECT_EQ(search.exit_code, 0) << search.out.substr(0, 300);
  EXPECT_EQ(search.out, "");
}

// Long texts built from every row of a 3,000-row table: each row builds a
// little freely, but a filter or statement that builds megabytes from
// every row runs out of its budget and fails with the engine's error
// instead of running for minutes. Filters that build long texts from a
// few rows, or short ones from every row, answer as before.
TEST_F(RovidaDamagedInputTest, TextsBuiltFromEveryRowHaveABudget) {
  ASSERT_EQ(Run("create " + Folder + " items --field Id:INTEGER --field Name:VARCHAR:20 --field Notes:MEMO")
                .exit_code,
            0);
  const std::string long_note = std::string(150000, 'a') + "qq" + std::string(150000, 'b');
  std::string rows;
  for (int i = 1; i <= 3000; ++i)
    rows += std::to_string(i) + "\tname " + std::to_string(i) + "\t" + (i % 1000 == 0 ? long_note : "short") + "\n";
  ASSERT_EQ(Run("load " + Folder + " items " + WriteFile("rows.txt", rows) + " --transaction").exit_code, 0);

  const std::string spent = "Texts built by REPEAT exceed the 1024 MB one filter or statement may build";
  const ToolResult filter = Run("dump " + Folder + " items --filter \"LENGTH(REPEAT(Name FOR 800000)) = 1\"");
  EXPECT_EQ(filter.exit_code, 1);
  EXPECT_TRUE(Has(filter, "ROVIDA Engine Error # 11950") && Has(filter, spent)) << filter.out;
  for (const char* statement : {"SELECT Id FROM items WHERE LENGTH(REPEAT(Name FOR 800000)) = 1;",
                                "SELECT LENGTH(REPEAT(Name FOR 800000)) FROM items;"}) {
    const ToolResult sql = Run("sql " + Folder + " " + WriteFile("budget.sql", statement));
    EXPECT_EQ(sql.exit_code, 1) << statement;
    EXPECT_TRUE(Has(sql, spent)) << statement << "\n" << sql.out;
  }

  struct Case {
    const char* filter;
    std::size_t rows;
  } const cases[] = {
      {"UPPER(Notes) LIKE '%QQ%'", 3},
      {"LENGTH(Notes + Notes) = 600004", 3},
      {"LENGTH(REPEAT(Name FOR 1000)) >= 6000", 3000},
  };
  for (const Case& c : cases) {
    const ToolResult dumped = Run("dump " + Folder + " items --filter \"" + c.filter + "\"");
    EXPECT_EQ(dumped.exit_code, 0) << c.filter << "\n" << dumped.out.substr(0, 300);
    EXPECT_EQ(Lines(dumped.out).size(), c.rows) << c.filter;
  }
}

}  // namespace
