#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/tools/run_tool.h"

namespace {

std::map<std::string, std::string> ParseLines(const std::string& text) {
  std::map<std::string, std::string> values;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) values[line.substr(0, colon)] = line.substr(colon + 2);
    pos = end + 1;
  }
  return values;
}

TEST(RovidaInfo, PrintsDefaultsAndLockLayout) {
  const auto r = balcora_test::RunTool("rovida/rovida", "info");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto v = ParseLines(r.out);
  const std::pair<const char*, const char*> expected[] = {
      {"LockFileName", "rovida.lck"},     {"DataExtension", ".dat"},
      {"IndexExtension", ".idx"},         {"BlobExtension", ".blb"},
      {"MaxDataBufferSize", "32768"},     {"MaxIndexBufferSize", "65536"},
      {"MaximumFileSize", "4000000000"},  {"MaximumNumRecords", "200000000"},
      {"FileLockByte", "4294967295"},     {"TransLockByte", "4294901760"},
      {"ReadLockByte", "4294897664"},     {"TransWriteLockRange", "268431360"},
      {"SemaphoreLockByte", "4094967295"}, {"SemaphoreLockRange", "1024"},
  };
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(v.count(name)) << name;
    EXPECT_EQ(v.at(name), value) << name;
  }
}

TEST(RovidaInfo, UnknownCommandFails) {
  EXPECT_NE(balcora_test::RunTool("rovida/rovida", "no-such-command").exit_code, 0);
}

}  // namespace
