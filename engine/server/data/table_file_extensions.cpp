#include "engine/server/data/table_file_extensions.h"

#include "engine/core/runtime/data_engine.h"

namespace rovida {

std::vector<std::string> TableFileExtensions() {
  TDataEngine& engine = GetDataEngine();
  return {engine.DataExtension(),         engine.DataTempExtension(),    engine.DataUpgradeExtension(),
          engine.DataBackupExtension(),   engine.IndexExtension(),       engine.IndexTempExtension(),
          engine.IndexUpgradeExtension(), engine.IndexBackupExtension(), engine.BlobExtension(),
          engine.BlobTempExtension(),     engine.BlobUpgradeExtension(), engine.BlobBackupExtension()};
}

}  // namespace rovida
