// Hunts faults with malformed import files: lines of good rows with
// values, quotes, delimiters and line ends damaged, fields missing or
// extra, keys repeated, texts past every length, odd dates, numbers and
// bytes, under varied import options. An import either appends every line
// and leaves a table that verifies clean with its old rows kept, or fails
// with the engine's error and leaves the table's files as they were.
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
using TFiles = balcora_test::TFolderFiles;

constexpr int kRows = 200;

// Random import files: the columns of items in order, as export writes
// them, with damage of every kind.
class TImportFileMaker {
 public:
  explicit TImportFileMaker(std::mt19937_64& Random) : FRandom(Random) {}

  // The file's text for the delimiter and decimal separator given. Half
  // the files are damaged, in a line or two (a line from a picked one on
  // when the file is long); the others can still repeat a key.
  std::string Make(char Delimiter, char Decimal, bool Headers) {
    const bool damaged = Pick(2) == 0;
    std::string text;
    if (Headers) {
      const std::string names =
          Join({"Id", "Name", "Price", "Born", "Stamp", "Active", "Notes", "Qty"}, Delimiter);
      text += (damaged && Pick(8) == 0 ? Odd() : names) + "\r\n";
    }
    const std::size_t lines = 1 + Pick(Pick(4) == 0 ? 400 : 12);
    const std::size_t first_damaged = Pick(lines);
    for (std::size_t i = 0; i < lines; ++i) {
      std::vector<std::string> values = {
          std::to_string(kRows + 1 + static_cast<int>(Pick(Pick(6) == 0 ? kRows + 50 : 100000))),
          Quoted("name" + std::to_string(Pick(50))),
          std::to_string(Pick(100000)) + Decimal + std::to_string(Pick(100)),
          "20" + std::to_string(10 + Pick(20)) + "-0" + std::to_string(1 + Pick(9)) + "-1" + std::to_string(Pick(10)),
          "2024-02-2" + std::to_string(Pick(9)) + " 0" + std::to_string(1 + Pick(9)) + ":30:00.000 " +
              (Pick(2) == 0 ? "am" : "PM"),
          Pick(2) == 0 ? "True" : "False",
          Quoted(std::string(Pick(300), "ab cd"[Pick(5)])),
          std::to_string(static_cast<int>(Pick(200)) - 100)};
      std::string end = "\r\n";
      if (damaged && i >= first_damaged && (i == first_damaged || Pick(lines) == 0)) {
        for (std::size_t n = 1 + Pick(2); n > 0; --n) Damage(values);
        if (Pick(10) == 0) values.resize(Pick(values.size() + 1));
        if (Pick(10) == 0) values.push_back(Odd());
        // A lone LF or CR ends no line.
        if (Pick(10) == 0) end = Pick(2) == 0 ? "\n" : "\r";
      }
      std::string line = Join(values, Delimiter);
      if (damaged && Pick(lines * 4) == 0 && !line.empty()) line.erase(Pick(line.size()), 1 + Pick(8));
      text += line + end;
    }
    if (damaged && Pick(5) == 0 && !text.empty()) text.resize(Pick(text.size()));
    if (Pick(20) == 0) text += Pick(2) == 0 ? "\r\n\r\n" : "\n";
    return text;
  }

 private:
  std::size_t Pick(std::size_t Count) { return Count == 0 ? 0 : static_cast<std::size_t>(FRandom() % Count); }

  std::string Quoted(const std::string& Text) {
    switch (Pick(6)) {
      case 0: return "'" + Text + "'";
      case 1: return Text;
      default: return "\"" + Text + "\"";
    }
  }

  static std::string Join(const std::vector<std::string>& Values, char Delimiter) {
    std::string line;
    for (std::size_t i = 0; i < Values.size(); ++i) line += (i > 0 ? std::string(1, Delimiter) : "") + Values[i];
    return line;
  }

  std::string Odd() {
    static const char* const kValues[] = {
        "", "\"", "'", "\"\"", "\"a\"b\"", "'a''b'", "\"unclosed", "x", "-", "+", ".", "1e999", "-1e-999", "NaN",
        "1,5", "1.5.5", "99999999999999999999999", "-2147483649", "2147483648", "32768", "-32769", "0x10",
        "2023-02-29", "2024-13-01", "0000-00-00", "9999-12-31", "24:00:00", "25:61:61.999 pm", "True ", "yes",
        "null", "NULL", "\\N", "\t", " ", "\x01", "\xff\xfe", "\xc3\x28", ",", ";", "|", "\"a\nb\"", "\"a\rb\""};
    const std::size_t pick = Pick(std::size(kValues) + 2);
    if (pick == std::size(kValues)) return std::string(1 + Pick(100000), "aZ9 "[Pick(4)]);
    if (pick == std::size(kValues) + 1) return std::string(1 + Pick(700), "0123456789"[Pick(10)]);
    return kValues[pick];
  }

  void Damage(std::vector<std::string>& Values) {
    std::string& value = Values[Pick(Values.size())];
    switch (Pick(4)) {
      case 0:
      case 1: value = Odd(); break;
      case 2:
        if (!value.empty()) value[Pick(value.size())] = static_cast<char>(Pick(256));
        break;
      default: value += Odd(); break;
    }
  }

  std::mt19937_64& FRandom;
};

class RovidaImportsHunt : public balcora_test::RovidaFolderTest {
 protected:
  // items: a key, a name with a case-insensitive index and a unique index
  // on name and price, money, a date, a time stamp, a flag, a MEMO and a
  // small integer; kRows rows.
  TFiles MakeBase() {
    const fs::path base = fs::path(Folder) / "base";
    fs::create_directories(base);
    const std::string dir = base.string();
    EXPECT_EQ(GuardedRun("rovida/rovida",
                         "create " + dir + " items --field Id:INTEGER --field Name:VARCHAR:20 "
                         "--field Price:MONEY --field Born:DATE --field Stamp:TIMESTAMP --field Active:BOOLEAN "
                         "--field Notes:MEMO --field Qty:SMALLINT --primary Id --index ByName:Name:nocase "
                         "--index ByNamePrice:Name,Price:unique --page-size 1024 --blob-block 256")
                  .exit_code,
              0);
    std::string rows;
    for (int i = 1; i <= kRows; ++i)
      rows += std::to_string(i) + "\tname" + std::to_string(i % 50) + "\t" + std::to_string(i) + ".5\t2020-01-0" +
              std::to_string(1 + i % 9) + "\t2024-02-20 10:00:00\t" + (i % 2 == 0 ? "TRUE" : "FALSE") + "\t" +
              (i % 3 == 0 ? "\\N" : std::string(static_cast<std::size_t>(i), 'm')) + "\t" + std::to_string(i % 90) +
              "\n";
    const std::string input = WriteFile("rows.txt", rows);
    EXPECT_EQ(GuardedRun("rovida/rovida", "load " + dir + " items " + input + " --transaction").exit_code, 0);
    return balcora_test::ReadItemsTable(base);
  }
};

TEST_F(RovidaImportsHunt, ImportAppendsEveryLineOrLeavesTheTableAsFound) {
  const TFiles base = MakeBase();
  ASSERT_FALSE(HasFailure());
  const fs::path copy = fs::path(Folder) / "copy";
  const std::string dir = copy.string();
  WriteFolder(copy, base);
  const std::vector<std::string> before = Lines(GuardedRun("rovida/rovida", "dump " + dir + " items").out);
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kRows));
  const std::string input = PathOf("input.txt");
  TFaultHunt hunt(31, 8);
  std::uint64_t seed = 0;
  std::uint64_t imported = 0;
  std::uint64_t refused = 0;
  while (hunt.Next(seed)) {
    SCOPED_TRACE("case seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const char delimiter = ",;\t|"[random() % 4];
    const char decimal = delimiter == ',' || random() % 2 == 0 ? '.' : ',';
    const bool headers = random() % 4 == 0;
    TImportFileMaker maker(random);
    test_support::WriteFileText(input, maker.Make(delimiter, decimal, headers));
    const std::string options = std::string(" --delimiter ") +
                                (delimiter == '\t' ? "tab" : "'" + std::string(1, delimiter) + "'") +
                                " --decimal " + decimal + (headers ? " --headers" : "");
    WriteFolder(copy, base);

    const ToolResult result = GuardedRun("rovida/rovida", "import " + dir + " items " + input + options);
    ASSERT_TRUE(EndedCleanly(result));
    if (result.exit_code != 0) {
      ++refused;
      ASSERT_NE(result.out.find("ROVIDA Engine Error #"), std::string::npos) << result.out;
      ASSERT_TRUE(balcora_test::ReadItemsTable(copy) == base) << "a failed import changed the table\n" << result.out;
      continue;
    }
    ++imported;
    const ToolResult verified = GuardedRun("rovida/rovida", "verify " + dir + " items");
    ASSERT_EQ(verified.exit_code, 0) << "import left a fault\n" << verified.out;
    const ToolResult dumped = GuardedRun("rovida/rovida", "dump " + dir + " items");
    ASSERT_EQ(dumped.exit_code, 0) << dumped.out.substr(0, 500);
    std::vector<std::string> rows = Lines(dumped.out);
    ASSERT_EQ(std::to_string(rows.size() - before.size()) + "\n", result.out) << "appended and counted differ";
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> old = before;
    std::sort(old.begin(), old.end());
    ASSERT_TRUE(std::includes(rows.begin(), rows.end(), old.begin(), old.end())) << "rows were lost";
  }
  std::cout << "import files " << hunt.Done() << " (seed " << hunt.Seed() << "): " << imported << " imported, "
            << refused << " refused\n";
}

}  // namespace
