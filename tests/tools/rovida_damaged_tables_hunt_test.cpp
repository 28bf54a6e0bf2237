// Hunts faults with randomly damaged copies of a table: bytes changed in
// the headers, definitions, records, index pages and BLOB blocks, runs of
// one record or block copied over another (two records with one ID, key
// and BLOB chain), files cut short. Verification must change nothing and
// end cleanly; a repair either leaves a table that verifies clean and
// dumps as many rows as it counts, or fails with the engine's error and
// leaves the files as it found them.
#include <gtest/gtest.h>

#include <algorithm>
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
using balcora_test::ToolResult;
using balcora_test::WriteFolder;

namespace fs = std::filesystem;
using TBytes = std::string;
using TFiles = balcora_test::TFolderFiles;

constexpr const char* kFiles[] = {"items.dat", "items.idx", "items.blb"};
constexpr std::int64_t kFieldCount = 7;
constexpr std::int64_t kDataHeaderSize = 512 + 768 * kFieldCount;
constexpr std::int64_t kIndexHeaderSize = 25088;
constexpr std::int64_t kBlobHeaderSize = 512;
constexpr std::int64_t kBlockSize = 256;
constexpr std::int64_t kPageSize = 1024;
constexpr std::int64_t kBlockHeader = 18;

class RovidaDamagedTablesHunt : public balcora_test::RovidaFolderTest {
 protected:
  // items: a key, a text with a case-insensitive index, money, a date, a
  // MEMO, a BLOB and a small integer; 300 rows of which some were deleted,
  // BLOB values of 0 to 5 blocks, 256-byte blocks and 1024-byte pages.
  TFiles MakeBase() {
    const fs::path base = fs::path(Folder) / "base";
    fs::create_directories(base);
    const std::string dir = base.string();
    EXPECT_EQ(GuardedRun("rovida/rovida",
                         "create " + dir + " items --field Id:INTEGER --field Name:VARCHAR:20 "
                         "--field Price:MONEY --field Born:DATE --field Notes:MEMO --field Pic:BLOB "
                         "--field Qty:SMALLINT --primary Id --index ByName:Name:nocase "
                         "--index ByQty:Qty,Id:desc --page-size 1024 --blob-block 256")
                  .exit_code,
              0);
    std::mt19937 random(7);
    std::string rows;
    for (int i = 1; i <= 300; ++i) {
      std::string memo;
      for (int k = static_cast<int>(random() % 700); k > 0; --k) memo += "abcdef gh"[random() % 9];
      std::string pic;
      for (int k = static_cast<int>(random() % 600); k > 0; --k) pic += "0123456789abcdef"[random() % 16];
      if (pic.size() % 2 != 0) pic.pop_back();
      rows += std::to_string(i) + "\tname" + std::to_string(i * 7 % 97) + "\t" + std::to_string(i) + ".25\t20" +
              std::to_string(10 + i % 20) + "-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10) + "\t" +
              (memo.empty() || i % 5 == 0 ? "\\N" : memo) + "\t" + (pic.empty() || i % 3 == 0 ? "\\N" : pic) + "\t" +
              std::to_string(i % 77) + "\n";
    }
    const std::string input = WriteFile("rows.txt", rows);
    EXPECT_EQ(GuardedRun("rovida/rovida", "load " + dir + " items " + input).exit_code, 0);
    for (int id = 1; id <= 300; id += 7)
      EXPECT_EQ(GuardedRun("rovida/rovida", "delete " + dir + " items --key " + std::to_string(id)).exit_code, 0);
    const ToolResult verified = GuardedRun("rovida/rovida", "verify " + dir + " items");
    EXPECT_EQ(verified.exit_code, 0) << verified.out;
    return balcora_test::ReadItemsTable(base);
  }

  // One change to the files, picked by Random.
  static void Damage(std::mt19937_64& Random, TFiles& Files) {
    const auto pick = [&](std::int64_t Count) {
      return Count <= 0 ? std::int64_t{0} : static_cast<std::int64_t>(Random() % static_cast<std::uint64_t>(Count));
    };
    const char* name = kFiles[pick(3)];
    TBytes& bytes = Files[name];
    if (bytes.empty()) return;
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    const std::string file = name;
    const std::int64_t header = file == "items.dat" ? kDataHeaderSize
                                : file == "items.idx" ? kIndexHeaderSize
                                                      : kBlobHeaderSize;
    const std::int64_t kind = pick(100);
    if (kind < 25) {
      // One byte of a header or of the definitions.
      bytes[static_cast<std::size_t>(pick(std::min(header, size)))] = static_cast<char>(pick(256));
    } else if (kind < 45) {
      // One byte anywhere: a value, a bit, or a telling one.
      const auto at = static_cast<std::size_t>(pick(size));
      const std::int64_t how = pick(3);
      if (how == 0) bytes[at] = static_cast<char>(pick(256));
      else if (how == 1) bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
      else bytes[at] = "\x00\xff\x7f\x80\x01"[pick(5)];
    } else if (kind < 75 && file == "items.dat") {
      // Part of one record copied over the same part of another.
      const std::int64_t length = static_cast<unsigned char>(bytes[45]) | static_cast<unsigned char>(bytes[46]) << 8;
      const std::int64_t records = length > 0 ? (size - kDataHeaderSize) / length : 0;
      if (records < 2) return;
      const std::int64_t from = kDataHeaderSize + pick(records) * length;
      const std::int64_t to = kDataHeaderSize + pick(records) * length;
      const std::int64_t offset = pick(length);
      const std::int64_t run = 1 + pick(length - offset);
      bytes.replace(static_cast<std::size_t>(to + offset), static_cast<std::size_t>(run), bytes,
                    static_cast<std::size_t>(from + offset), static_cast<std::size_t>(run));
    } else if (kind < 75 && file == "items.blb") {
      // Part of one block header copied over another's.
      const std::int64_t blocks = (size - kBlobHeaderSize) / kBlockSize;
      if (blocks < 2) return;
      const std::int64_t from = kBlobHeaderSize + pick(blocks) * kBlockSize;
      const std::int64_t to = kBlobHeaderSize + pick(blocks) * kBlockSize;
      const std::int64_t offset = pick(kBlockHeader);
      const std::int64_t run = 1 + pick(kBlockHeader - offset);
      bytes.replace(static_cast<std::size_t>(to + offset), static_cast<std::size_t>(run), bytes,
                    static_cast<std::size_t>(from + offset), static_cast<std::size_t>(run));
    } else if (kind < 75) {
      // Part of one index page copied over another.
      const std::int64_t pages = (size - kIndexHeaderSize) / kPageSize;
      if (pages < 2) return;
      const std::int64_t from = kIndexHeaderSize + pick(pages) * kPageSize;
      const std::int64_t to = kIndexHeaderSize + pick(pages) * kPageSize;
      const std::int64_t offset = pick(kPageSize);
      const std::int64_t run = 1 + pick(std::min<std::int64_t>(64, kPageSize - offset));
      bytes.replace(static_cast<std::size_t>(to + offset), static_cast<std::size_t>(run), bytes,
                    static_cast<std::size_t>(from + offset), static_cast<std::size_t>(run));
    } else if (kind < 80) {
      // The file cut short.
      bytes.resize(static_cast<std::size_t>(pick(size)));
    } else {
      // A run of bytes copied from elsewhere in the file.
      const std::int64_t run = 1 + pick(16);
      const std::int64_t to = pick(size - run);
      const std::int64_t from = pick(size - run);
      if (to < 0 || from < 0) return;
      bytes.replace(static_cast<std::size_t>(to), static_cast<std::size_t>(run), bytes,
                    static_cast<std::size_t>(from), static_cast<std::size_t>(run));
    }
  }

  static std::int64_t RecordCount(const std::string& Dir) {
    const ToolResult header = GuardedRun("rovida/rovida", "header " + Dir + " items");
    for (const std::string& line : Lines(header.out))
      if (line.rfind("Data.RecordCount: ", 0) == 0) return std::stoll(line.substr(18));
    return -1;
  }
};

TEST_F(RovidaDamagedTablesHunt, RepairMendsOrLeavesTheTableAsFound) {
  const TFiles base = MakeBase();
  ASSERT_FALSE(HasFailure());
  const fs::path copy = fs::path(Folder) / "copy";
  const std::string dir = copy.string();
  TFaultHunt hunt(31, 8);
  std::uint64_t seed = 0;
  std::uint64_t repaired = 0;
  std::uint64_t refused = 0;
  std::uint64_t sound = 0;
  while (hunt.Next(seed)) {
    SCOPED_TRACE("case seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    TFiles damaged = base;
    const int changes[] = {1, 1, 1, 2, 3, 5, 10};
    for (int n = changes[random() % 7]; n > 0; --n) Damage(random, damaged);
    WriteFolder(copy, damaged);

    const ToolResult verified = GuardedRun("rovida/rovida", "verify " + dir + " items");
    ASSERT_TRUE(EndedCleanly(verified));
    ASSERT_TRUE(balcora_test::ReadItemsTable(copy) == damaged) << "verification changed the files";
    if (verified.exit_code == 0) ++sound;
    ASSERT_TRUE(EndedCleanly(GuardedRun("rovida/rovida", "dump " + dir + " items")));
    ASSERT_TRUE(balcora_test::ReadItemsTable(copy) == damaged) << "a dump changed the files";

    const ToolResult repair = GuardedRun("rovida/rovida", "repair " + dir + " items");
    ASSERT_TRUE(EndedCleanly(repair));
    if (repair.exit_code != 0) {
      ++refused;
      ASSERT_NE(repair.out.find("ROVIDA Engine Error #"), std::string::npos) << repair.out;
      ASSERT_TRUE(balcora_test::ReadItemsTable(copy) == damaged) << "a failed repair changed the files\n" << repair.out;
      continue;
    }
    ++repaired;
    const ToolResult again = GuardedRun("rovida/rovida", "verify " + dir + " items");
    ASSERT_EQ(again.exit_code, 0) << "repair left a fault\n" << repair.out << "\n---\n" << again.out;
    const ToolResult dumped = GuardedRun("rovida/rovida", "dump " + dir + " items");
    ASSERT_EQ(dumped.exit_code, 0) << "repaired table cannot be dumped\n" << repair.out << dumped.out.substr(0, 500);
    ASSERT_EQ(static_cast<std::int64_t>(Lines(dumped.out).size()), RecordCount(dir)) << repair.out;
  }
  std::cout << "damaged copies " << hunt.Done() << " (seed " << hunt.Seed() << "): " << sound
            << " verified sound, " << repaired << " repaired, " << refused << " refused\n";
}

}  // namespace
