// Hunts faults with randomly damaged backups: bytes changed in the header,
// the table names and the entries before each file, inside the copies,
// files cut short or lengthened, runs copied from elsewhere. A restore
// into a folder that holds older tables either puts back tables that
// verify clean and dump every row, under the names the engine gives, or
// fails with the engine's log line and leaves the folder as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/tools/fault_hunt.h"
#include "tests/tools/rovida_folder_fixture.h"

namespace {

using balcora_test::EndedCleanly;
using balcora_test::GuardedRun;
using balcora_test::Lines;
using balcora_test::TFaultHunt;
using balcora_test::ReadFolder;
using balcora_test::ToolResult;
using balcora_test::WriteFolder;

namespace fs = std::filesystem;
using TFiles = balcora_test::TFolderFiles;

// The tables of the backup and how many rows each holds.
const std::map<std::string, int> kTables = {{"people", 120}, {"notes", 40}};

class RovidaBackupsHunt : public balcora_test::RovidaFolderTest {
 protected:
  // people (a key, a name, a MEMO and a BLOB) and notes (no BLOB field)
  // in the folder Name, with the rows of kTables divided by Divisor: the
  // backup holds them all, the folder restored into fewer and other ones.
  TFiles MakeTables(const std::string& Name, int Divisor) {
    const fs::path dir = fs::path(Folder) / Name;
    fs::create_directories(dir);
    const std::string d = dir.string();
    EXPECT_EQ(GuardedRun("rovida/rovida", "create " + d +
                                              " people --field Id:INTEGER --field Name:VARCHAR:30 "
                                              "--field Notes:MEMO --field Pic:BLOB --primary Id "
                                              "--index ByName:Name:nocase --blob-block 128")
                  .exit_code,
              0);
    EXPECT_EQ(GuardedRun("rovida/rovida", "create " + d +
                                              " notes --field Id:INTEGER --field Said:VARCHAR:60 "
                                              "--field At:DATE --primary Id")
                  .exit_code,
              0);
    std::mt19937 random(static_cast<unsigned>(Divisor));
    std::string people;
    for (int i = 1; i <= kTables.at("people") / Divisor; ++i) {
      std::string memo;
      for (int k = static_cast<int>(random() % 400); k > 0; --k) memo += "abc de"[random() % 6];
      std::string pic;
      for (int k = static_cast<int>(random() % 300) * 2; k > 0; --k) pic += "0123456789abcdef"[random() % 16];
      people += std::to_string(i) + "\tperson " + std::to_string(i * Divisor) + "\t" + (memo.empty() ? "\\N" : memo) +
                "\t" + (pic.empty() ? "\\N" : pic) + "\n";
    }
    std::string notes;
    for (int i = 1; i <= kTables.at("notes") / Divisor; ++i)
      notes += std::to_string(i) + "\tsaid " + std::to_string(i * Divisor) + "\t2024-0" + std::to_string(1 + i % 9) +
               "-1" + std::to_string(i % 10) + "\n";
    for (const auto& [table, rows] : {std::pair{"people", people}, std::pair{"notes", notes}}) {
      const std::string input = WriteFile(Name + "_" + table + ".txt", rows);
      EXPECT_EQ(GuardedRun("rovida/rovida", "load " + d + " " + table + " " + input + " --transaction").exit_code, 0);
    }
    return ReadFolder(dir);
  }

  // One change to the backup, picked by Random.
  static void Damage(std::mt19937_64& Random, std::string& Bytes) {
    const auto pick = [&](std::size_t Count) {
      return Count == 0 ? std::size_t{0} : static_cast<std::size_t>(Random() % Count);
    };
    if (Bytes.empty()) return;
    const std::size_t size = Bytes.size();
    // The places where an entry's name is stored: its length byte and
    // size lie around it.
    std::vector<std::size_t> names;
    for (const char* name : {"people", "notes"})
      for (std::size_t at = Bytes.find(name); at != std::string::npos; at = Bytes.find(name, at + 1))
        names.push_back(at);
    const std::size_t kind = pick(100);
    if (kind < 10) {
      // One byte of the engine version or the date, which restore passes over.
      Bytes[std::min(size - 1, 16 + pick(16))] = static_cast<char>(pick(256));
    } else if (kind < 20) {
      // One byte of the header.
      Bytes[pick(std::min<std::size_t>(size, 96))] = static_cast<char>(pick(256));
    } else if (kind < 50 && !names.empty()) {
      // One byte of a stored name, its length or the size and count
      // beside it; sometimes a character that would name a path.
      const std::size_t name = names[pick(names.size())];
      const std::size_t at = (name > 12 ? name - 12 : 0) + pick(36);
      if (at >= size) return;
      Bytes[at] = pick(3) == 0 ? "./\\:\0"[pick(5)] : static_cast<char>(pick(256));
    } else if (kind < 70) {
      // One byte anywhere, or one bit.
      const std::size_t at = pick(size);
      Bytes[at] = pick(2) == 0 ? static_cast<char>(pick(256)) : static_cast<char>(Bytes[at] ^ (1 << pick(8)));
    } else if (kind < 80) {
      Bytes.resize(pick(size));
    } else if (kind < 85) {
      // Bytes after the last table.
      Bytes.append(1 + pick(64), static_cast<char>(pick(256)));
    } else {
      // A run of bytes copied from elsewhere in the file.
      const std::size_t run = 1 + pick(std::min<std::size_t>(size, 24));
      const std::size_t to = pick(size - run + 1);
      const std::size_t from = pick(size - run + 1);
      Bytes.replace(to, run, Bytes, from, run);
    }
  }
};

TEST_F(RovidaBackupsHunt, RestoreBringsBackSoundTablesOrLeavesTheFolderAsFound) {
  const TFiles backed_up = MakeTables("source", 1);
  const TFiles older = MakeTables("older", 3);
  ASSERT_FALSE(HasFailure());
  const std::string base_file = PathOf("base.bkp");
  ASSERT_EQ(GuardedRun("rovida/rovida", "backup " + PathOf("source") + " " + base_file).exit_code, 0);
  const std::string base = test_support::ReadFileText(base_file);
  const fs::path target = fs::path(Folder) / "target";
  const std::string dir = target.string();
  const std::string damaged_file = PathOf("damaged.bkp");
  TFaultHunt hunt(31, 6);
  std::uint64_t seed = 0;
  std::uint64_t restored = 0;
  std::uint64_t refused = 0;
  while (hunt.Next(seed)) {
    SCOPED_TRACE("case seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    std::string damaged = base;
    for (std::uint64_t n = random() % 4 == 0 ? 2 + random() % 2 : 1; n > 0; --n) Damage(random, damaged);
    test_support::WriteFileText(damaged_file, damaged);
    WriteFolder(target, older);
    // All tables, or one of them by name.
    const std::uint64_t which = random() % 3;
    const std::string only = which == 0 ? "" : which == 1 ? " people" : " notes";

    const ToolResult restore = GuardedRun("rovida/rovida", "restore " + dir + " " + damaged_file + only);
    ASSERT_TRUE(EndedCleanly(restore));
    const TFiles after = ReadFolder(target);
    if (restore.exit_code != 0) {
      ++refused;
      ASSERT_NE(restore.out.find("Error during restore of database "), std::string::npos) << restore.out;
      ASSERT_TRUE(after == older) << "a failed restore changed the folder\n" << restore.out;
      continue;
    }
    ++restored;
    // The tables asked for as they were backed up, the others as they were,
    // and no other file.
    for (const auto& [name, bytes] : after)
      ASSERT_EQ(older.count(name), 1u) << "restore wrote " << name << "\n" << restore.out;
    for (const auto& [table, rows] : kTables) {
      const bool wanted = only.empty() || only == " " + table;
      for (const char* extension : {".dat", ".idx", ".blb"}) {
        const std::string name = table + extension;
        if (older.count(name) == 0) continue;
        EXPECT_TRUE(after.at(name) == (wanted ? backed_up : older).at(name))
            << name << (wanted ? " is not what was backed up\n" : " changed\n") << restore.out;
      }
      const ToolResult verified = GuardedRun("rovida/rovida", "verify " + dir + " " + table);
      ASSERT_EQ(verified.exit_code, 0) << "restore left a faulty table " << table << "\n"
                                       << restore.out << "\n---\n" << verified.out;
      const ToolResult dumped = GuardedRun("rovida/rovida", "dump " + dir + " " + table);
      ASSERT_EQ(dumped.exit_code, 0) << dumped.out.substr(0, 500);
      if (wanted) {
        EXPECT_EQ(static_cast<int>(Lines(dumped.out).size()), rows) << table;
      }
    }
  }
  std::cout << "damaged backups " << hunt.Done() << " (seed " << hunt.Seed() << "): " << restored << " restored, "
            << refused << " refused\n";
}

}  // namespace
