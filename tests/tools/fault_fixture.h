// The reproducers of tests/fixtures/faults: a folder or file copied into a
// test's own folder (the commands change the tables they are given), with
// the files stored gzip-compressed unpacked on the way.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace balcora_test {

inline std::string FaultFixturePath(const std::string& Name) {
  return (std::filesystem::path(BALCORA_FIXTURES_DIR) / "faults" / Name).string();
}

inline void UnpackGzip(const std::filesystem::path& From, const std::filesystem::path& To) {
  gzFile in = gzopen(From.string().c_str(), "rb");
  ASSERT_NE(in, nullptr) << From;
  std::ofstream out(To, std::ios::binary | std::ios::trunc);
  char buffer[1 << 16];
  int got = 0;
  while ((got = gzread(in, buffer, sizeof buffer)) > 0) out.write(buffer, got);
  EXPECT_EQ(got, 0) << From;
  gzclose(in);
}

// Copies the fixture Name (a file or a folder) to Dest; in a folder a
// file "x.gz" becomes "x".
inline void CopyFaultFixture(const std::string& Name, const std::filesystem::path& Dest) {
  const std::filesystem::path source = FaultFixturePath(Name);
  ASSERT_TRUE(std::filesystem::exists(source)) << source;
  const auto copy_file = [](const std::filesystem::path& From, const std::filesystem::path& To) {
    if (From.extension() == ".gz") {
      UnpackGzip(From, To);
    } else {
      std::filesystem::copy_file(From, To, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::permissions(To, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
    }
  };
  if (!std::filesystem::is_directory(source)) {
    copy_file(source, Dest);
    return;
  }
  std::filesystem::create_directories(Dest);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
    std::filesystem::path target = Dest / std::filesystem::relative(entry.path(), source);
    if (entry.is_directory()) {
      std::filesystem::create_directories(target);
      continue;
    }
    if (target.extension() == ".gz") target.replace_extension();
    copy_file(entry.path(), target);
  }
}

}  // namespace balcora_test
