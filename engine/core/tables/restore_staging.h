// The files of a restore, each first copied out of the backup under a
// temporary name in the target folder. SwapIn puts them all in place of
// the files they restore, or none of them; whatever is still staged when
// the object ends is deleted, so a failed restore leaves the folder as it
// was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/tables/backup_file.h"
#include "engine/core/runtime/engine_file.h"

namespace rovida {

class TBackupDirectory;

class TRestoreStaging {
 public:
  explicit TRestoreStaging(TBackupDirectory& Directory);
  ~TRestoreStaging();
  TRestoreStaging(const TRestoreStaging&) = delete;
  TRestoreStaging& operator=(const TRestoreStaging&) = delete;

  // Copies the copy at the backup's position into a new temporary file
  // that will become Entry.FileName in the folder. A later file of the
  // same name replaces an earlier one.
  void Stage(TEngineFile& Backup, const TBackupFileEntry& Entry);
  // Renames every staged file to its final name, moving the files it
  // replaces aside first; on failure everything is put back and the error
  // goes on.
  void SwapIn();
  // Deletes the staged files; errors are ignored.
  void Discard() noexcept;

 private:
  struct TStagedFile {
    std::string TempName;
    std::string FinalName;
  };

  std::string NewTempName(const std::string& Extension) const;
  void Rename(const std::string& From, const std::string& To) const;

  TBackupDirectory& FDirectory;
  std::string FPath;
  bool FInMemory;
  std::vector<TStagedFile> FStaged;
};

}  // namespace rovida
