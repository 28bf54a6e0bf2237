// Helpers of the data module's tests: the table files of a folder with
// their bytes, to show that a start-up changed nothing.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/file_bytes.h"

namespace app::testing_support {

// The table files (".dat", ".idx", ".blb") under a folder with their bytes.
inline std::map<std::string, std::string> TableFiles(const std::filesystem::path& Folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".dat" || extension == ".idx" || extension == ".blb")
      files[entry.path().lexically_relative(Folder).string()] = test_support::ReadFileText(entry.path());
  }
  return files;
}

}  // namespace app::testing_support
