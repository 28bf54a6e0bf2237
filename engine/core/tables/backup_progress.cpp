#include "engine/core/tables/backup_progress.h"

#include "engine/core/tables/backup_restore.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/text/path_names.h"

namespace rovida {

namespace {

thread_local TBackupProgressScope* tCurrentScope = nullptr;

}  // namespace

TBackupProgressScope::TBackupProgressScope(TBackupDirectory& Directory, std::string FileName)
    : FDirectory(Directory), FFileName(std::move(FileName)), FPrevious(tCurrentScope) {
  tCurrentScope = this;
}

TBackupProgressScope::~TBackupProgressScope() { tCurrentScope = FPrevious; }

void BackupCopyProgress(std::int32_t, const std::string&, std::uint16_t Percent) {
  if (tCurrentScope) tCurrentScope->FDirectory.DoSteppedProgress(tCurrentScope->FFileName, Percent);
}

bool SteppedProgressStep(const std::string& FileName, std::string& Step) {
  const std::string name = NormalizePathDelimiters(FileName);
  const std::size_t cut = name.find_last_of("/:");
  const std::string file = cut == std::string::npos ? name : name.substr(cut + 1);
  const std::size_t dot = file.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = file.substr(dot);
  const TDataEngine& engine = GetDataEngine();
  const struct {
    const std::string& Extension;
    const char* Suffix;
  } kinds[] = {{engine.DataExtension(), " (data)"},
               {engine.IndexExtension(), " (indexes)"},
               {engine.BlobExtension(), " (BLOBs)"}};
  for (const auto& kind : kinds) {
    if (CompareShortText(extension, kind.Extension) != 0) continue;
    Step = file.substr(0, dot) + kind.Suffix;
    return true;
  }
  return false;
}

}  // namespace rovida
