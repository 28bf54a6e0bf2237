// rovida optimize DIR TABLE [--index NAME] [--no-backups]: rewrites a
// table without its free space, the records in the order of the named
// index (else the primary index), and prints the number of records
// written. The old files stay beside the table under the backup
// extensions unless --no-backups.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/data_directory.h"
#include "engine/core/data_engine.h"
#include "engine/core/data_session.h"
#include "engine/cursor/data_cursor.h"
#include "tools/rovida/commands.h"

namespace rovida_tool {

int RunOptimize(TCommandArgs args) {
  std::string index;
  bool keep_backups = true;
  bool valid = args.size() >= 2;
  for (std::size_t i = 2; valid && i < args.size(); ++i) {
    const std::string_view option = args[i];
    if (option == "--no-backups") {
      keep_backups = false;
    } else if (option == "--index" && i + 1 < args.size()) {
      index = args[++i];
    } else {
      valid = false;
    }
  }
  if (!valid) {
    std::fprintf(stderr, "usage: rovida optimize DIR TABLE [--index NAME] [--no-backups]\n");
    return 2;
  }
  rovida::TDataEngine& engine = rovida::GetDataEngine();
  if (!engine.Initialized()) engine.Initialize("rovida.lck");
  auto session = std::make_unique<rovida::TDataSession>(engine);
  auto directory = std::make_unique<rovida::TDataDirectory>(*session, "rovida", args[0]);
  rovida::TDataCursor& cursor = rovida::TDataCursor::Create(*directory);
  std::int32_t written = 0;
  try {
    cursor.SetTableName(args[1]);
    cursor.SetExclusive(true);
    written = cursor.OptimizeTable(index, !keep_backups, false);
  } catch (...) {
    cursor.Destroy();
    throw;
  }
  cursor.Destroy();
  std::printf("%d records written\n", written);
  return 0;
}

}  // namespace rovida_tool
