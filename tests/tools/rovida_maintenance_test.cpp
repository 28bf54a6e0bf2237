// rovida optimize, backup and restore: a table rewritten without its
// deleted records keeps its rows; backups and restores print the engine's
// log lines and exit 1 when they fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rovida_folder_fixture.h"

namespace {

using balcora_test::Lines;

// Runs optimize, backup and restore on small tables and checks printed lines, exit codes and the
// files left on disk. MakeTable fills a table, a dump taken beforehand serves as the reference,
// and later dumps must equal it. Expected log lines take their byte counts from the real files
// through Size, so they have to be built while those files are still as the command left them.
class RovidaMaintenanceTest : public balcora_test::RovidaFolderTest {
 protected:
  // A table with a memo, filled with Rows.
  void MakeTable(const std::string& Table, const std::string& Rows) {
    ASSERT_EQ(Rovida("create", Table + " --field Code:INTEGER --field Name:VARCHAR:20 "
                                       "--field Notes:MEMO --primary Code --index ByName:Name")
                  .exit_code,
              0);
    // The row file lies in the same folder as the table, so it is removed after the load and the
    // folder keeps only what the tool made.
    const std::string rows = WriteFile(Table + ".txt", Rows);
    ASSERT_EQ(Rovida("load", Table + " " + rows).exit_code, 0);
    std::filesystem::remove(rows);
  }
  std::string Size(const std::string& Name) const {
    return std::to_string(std::filesystem::file_size(PathOf(Name)));
  }
};

// The lines, with the time that ends a line after Marker cut off.
std::vector<std::string> WithoutTimes(std::vector<std::string> Lines, const std::string& Marker) {
  // Marker itself stays, so an expected list can hold the bare marker as its line: "... started at
  // 10:15" becomes "... started at ". Lines without the marker pass unchanged, which lets two
  // calls be nested for two markers.
  for (std::string& line : Lines) {
    const std::size_t at = line.find(Marker);
    if (at != std::string::npos) line.erase(at + Marker.size());
  }
  return Lines;
}

TEST_F(RovidaMaintenanceTest, OptimizeDropsDeletedRecordsAndKeepsTheRows) {
  std::string rows;
  // Names fall as codes rise: code 4 is "Name 96" and code 16 is "Name 84". Index order is
  // therefore the reverse of code order, and all names have two digits, so comparing them as text
  // gives the same order as comparing numbers.
  for (int code = 1; code <= 16; ++code)
    rows += std::to_string(code) + "\tName " + std::to_string(100 - code) + "\tnota " +
            std::to_string(code) + "\n";
  MakeTable("items", rows);
  for (int code = 1; code <= 16; ++code) {
    // Codes 4, 8, 12 and 16 stay, which gives the "4 records written" expected below.
    if (code % 4 == 0) continue;
    ASSERT_EQ(Rovida("delete", "items --key " + std::to_string(code)).exit_code, 0);
  }
  // Both reference dumps are taken after the deletions and before the first optimize, as that run
  // changes the physical order.
  const auto by_code = Rovida("dump", "items --index \"\"");
  const auto by_name = Rovida("dump", "items --index ByName");
  const auto before = std::filesystem::file_size(PathOf("items.dat"));

  const auto optimized = Rovida("optimize", "items --index ByName");
  ASSERT_EQ(optimized.exit_code, 0) << optimized.out;
  EXPECT_EQ(optimized.out, "4 records written\n");
  EXPECT_LT(std::filesystem::file_size(PathOf("items.dat")), before);
  EXPECT_TRUE(std::filesystem::exists(PathOf("items.dbk")));
  // Physical order is now the order of the index.
  EXPECT_EQ(Rovida("dump", "items").out, by_name.out);
  EXPECT_EQ(Rovida("dump", "items --index ByName").out, by_name.out);
  EXPECT_EQ(Rovida("dump", "items --index \"\"").out, by_code.out);

  // The file left by the first run has to go first, or the check after the second run could not
  // tell whether --no-backups was obeyed.
  std::filesystem::remove(PathOf("items.dbk"));
  EXPECT_EQ(Rovida("optimize", "items --no-backups").out, "4 records written\n");
  EXPECT_FALSE(std::filesystem::exists(PathOf("items.dbk")));
  // This run names no index, and the physical order turns from 16, 12, 8, 4 back to 4, 8, 12, 16.
  EXPECT_EQ(Rovida("dump", "items").out, by_code.out);

  struct Case {
    const char* Args;
    int ExitCode;
    const char* Output;
  };
  const Case cases[] = {{"missing", 1, "ROVIDA Engine Error # 11010"},
                        {"items --index Nope", 1, "ROVIDA Engine Error # 10022"},
                        {"items --bogus", 2, "usage: rovida optimize"}};
  for (const Case& c : cases) {
    const auto result = Rovida("optimize", c.Args);
    EXPECT_EQ(result.exit_code, c.ExitCode) << c.Args;
    EXPECT_NE(result.out.find(c.Output), std::string::npos) << c.Args << ": " << result.out;
  }
}

TEST_F(RovidaMaintenanceTest, BackupAndRestorePrintTheEngineLog) {
  MakeTable("alpha", "1\tUm\tprimeiro\n2\tDois\t\\N\n");
  MakeTable("beta", "7\tSete\tsetimo\n");
  const auto alpha = Rovida("dump", "alpha");
  const std::string backup = PathOf("copy.bak");

  const auto saved = Rovida("backup", backup);
  ASSERT_EQ(saved.exit_code, 0) << saved.out;
  // Each of these texts is both the marker to cut after and the complete expected line once the
  // time is gone.
  const std::string started = "Backup of database " + Folder + " started at ";
  const std::string completed = "Backup of database " + Folder + " completed at ";
  std::vector<std::string> expected = {started, "Backup file " + backup + " created"};
  for (const std::string table : {"alpha", "beta"}) {
    expected.push_back("Starting backup of table " + table);
    expected.push_back("Backing up table " + table + " (data) " + Size(table + ".dat") + " bytes");
    expected.push_back("Backing up table " + table + " (index) " + Size(table + ".idx") + " bytes");
    expected.push_back("Backing up table " + table + " (BLOBs) " + Size(table + ".blb") + " bytes");
    expected.push_back("Backup of table " + table + " completed");
  }
  expected.push_back(completed);
  EXPECT_EQ(WithoutTimes(WithoutTimes(Lines(saved.out), started), completed), expected);

  // Changes after the backup go when the table is restored.
  ASSERT_EQ(Rovida("delete", "alpha --key 1").exit_code, 0);
  const auto restored = Rovida("restore", backup + " alpha");
  ASSERT_EQ(restored.exit_code, 0) << restored.out;
  const std::string restore_started = "Restore of database " + Folder + " started at ";
  const std::string restore_completed = "Restore of database " + Folder + " completed at ";
  // The sizes are read after the restore, so the log is compared with the files it put back. The
  // restore log says "(indexes)" where the backup log says "(index)".
  EXPECT_EQ(
      WithoutTimes(WithoutTimes(Lines(restored.out), restore_started), restore_completed),
      (std::vector<std::string>{restore_started, "Backup file " + backup + " read",
                                "Starting restore of table alpha",
                                "Restoring table alpha (data) " + Size("alpha.dat") + " bytes",
                                "Restoring table alpha (indexes) " + Size("alpha.idx") + " bytes",
                                "Restoring table alpha (BLOBs) " + Size("alpha.blb") + " bytes",
                                "Restore of table alpha completed", restore_completed}));
  // Row 1 was deleted after the backup, so equal dumps prove that it came back.
  EXPECT_EQ(Rovida("dump", "alpha").out, alpha.out);
  // Without names every table of the backup comes back.
  EXPECT_EQ(Rovida("restore", backup).exit_code, 0);

  // A table's data file is no backup. Log lines may come before the failure, so the error is
  // looked for in the last line only.
  const auto failed = Rovida("restore", PathOf("alpha.dat"));
  EXPECT_EQ(failed.exit_code, 1);
  const std::vector<std::string> lines = Lines(failed.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("Error during restore of database " + Folder + " - ", 0), 0u)
      << failed.out;
  EXPECT_EQ(Rovida("backup", "").exit_code, 2);
}

}  // namespace
