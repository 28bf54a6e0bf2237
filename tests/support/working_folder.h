// A test that leaves files where it runs (a lock file of a database opened
// without a folder, folders an administrator's request names relatively)
// runs in a folder of its own: the process's working folder moves there and
// comes back when the object goes.
#pragma once

#include <filesystem>
#include <system_error>

#include "tests/support/temp_folder.h"

namespace test_support {

class WorkingFolder {
 public:
  WorkingFolder() : FSaved(std::filesystem::current_path()) { std::filesystem::current_path(FFolder.Path()); }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(FSaved, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  TempFolder FFolder;
  std::filesystem::path FSaved;
};

}  // namespace test_support
