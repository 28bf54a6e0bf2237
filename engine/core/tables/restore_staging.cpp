#include "engine/core/tables/restore_staging.h"

#include <algorithm>

#include "engine/core/tables/backup_progress.h"
#include "engine/core/tables/backup_restore.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/os/plain_file_name.h"

namespace rovida {

namespace {

// Neither ends in a table extension, so a leftover of a crashed restore is
// never listed as a table.
constexpr const char* kStagedExtension = ".tmp";
constexpr const char* kAsideExtension = ".old";

}  // namespace

TRestoreStaging::TRestoreStaging(TBackupDirectory& Directory)
    : FDirectory(Directory), FPath(Directory.DirectoryPath()), FInMemory(Directory.InMemory()) {}

TRestoreStaging::~TRestoreStaging() { Discard(); }

std::string TRestoreStaging::NewTempName(const std::string& Extension) const {
  return GetFileRegistry().GetTempFileName(FPath, Extension, FInMemory, false);
}

void TRestoreStaging::Rename(const std::string& From, const std::string& To) const {
  const std::int32_t result = GetFileRegistry().RenameFile(From, FInMemory, To);
  if (result >= 0) return;
  ErrorContext context;
  context.table = From;
  RaiseError(static_cast<std::uint16_t>(-result), context);
}

void TRestoreStaging::Stage(TEngineFile& Backup, const TBackupFileEntry& Entry) {
  // The reader checks this too; the path below must not leave the folder.
  CheckPlainFileName(Entry.FileName);
  const std::string final_name = FPath + Entry.FileName;
  TEngineFile target;
  target.SetFileName(NewTempName(kStagedExtension));
  target.SetInMemory(FInMemory);
  target.SetExclusive(true);
  target.CreateFile();
  const auto same_final = [&](const TStagedFile& File) {
    return CompareShortText(File.FinalName, final_name) == 0;
  };
  const auto earlier = std::find_if(FStaged.begin(), FStaged.end(), same_final);
  if (earlier != FStaged.end()) {
    GetFileRegistry().DeleteFile(earlier->TempName, FInMemory);
    FStaged.erase(earlier);
  }
  FStaged.push_back({target.FileName(), final_name});
  TBackupProgressScope progress(FDirectory, final_name);
  target.CopyFrom(Backup, Entry.FileSize, 0, BackupCopyProgress, FDirectory.ProgressPercent());
  target.CloseFile();
}

void TRestoreStaging::SwapIn() {
  TFileRegistry& registry = GetFileRegistry();
  std::vector<TStagedFile> aside;  // FinalName moved to TempName
  std::size_t placed = 0;
  try {
    for (const TStagedFile& file : FStaged) {
      if (!registry.FileExists(file.FinalName, FInMemory, false)) continue;
      const std::string aside_name = NewTempName(kAsideExtension);
      Rename(file.FinalName, aside_name);
      aside.push_back({aside_name, file.FinalName});
    }
    for (; placed < FStaged.size(); ++placed)
      Rename(FStaged[placed].TempName, FStaged[placed].FinalName);
  } catch (...) {
    // Best effort: the old files go back to their names.
    while (placed > 0) {
      --placed;
      registry.RenameFile(FStaged[placed].FinalName, FInMemory, FStaged[placed].TempName);
    }
    for (auto it = aside.rbegin(); it != aside.rend(); ++it)
      registry.RenameFile(it->TempName, FInMemory, it->FinalName);
    throw;
  }
  FStaged.clear();
  for (const TStagedFile& file : aside) registry.DeleteFile(file.TempName, FInMemory);
}

void TRestoreStaging::Discard() noexcept {
  for (const TStagedFile& file : FStaged) GetFileRegistry().DeleteFile(file.TempName, FInMemory);
  FStaged.clear();
}

}  // namespace rovida
