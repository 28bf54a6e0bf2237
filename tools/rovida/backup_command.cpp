// rovida backup DIR FILE [TABLE ...], rovida restore DIR FILE [TABLE ...]:
// backs up the listed tables of a folder (all of them when none is
// listed) into one backup file, or restores the listed tables (all those
// the backup holds when none is listed). The engine's log lines go to
// standard output; the exit code is 1 when the operation failed.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "tools/rovida/commands.h"

namespace rovida_tool {

namespace {

// Backups are compressed at zlib's usual level.
constexpr std::uint8_t kBackupCompression = 6;

void PrintLog(std::int32_t /*ClientData*/, const std::string& Line) {
  std::printf("%s\n", Line.c_str());
}

int Run(TCommandArgs args, bool Restore) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: rovida %s DIR FILE [TABLE ...]\n", Restore ? "restore" : "backup");
    return 2;
  }
  rovida::TDataEngine& engine = rovida::GetDataEngine();
  if (!engine.Initialized()) engine.Initialize("rovida.lck");
  auto session = std::make_unique<rovida::TDataSession>(engine);
  auto directory = std::make_unique<rovida::TDataDirectory>(*session, "rovida", args[0]);
  directory->SetLogCallback(0, &PrintLog);
  const std::string file = args[1];
  std::vector<std::string> tables(args.begin() + 2, args.end());
  bool done = false;
  if (Restore) {
    if (tables.empty()) {
      // A file that is no backup lists nothing; the restore then says why.
      std::string description;
      double date = 0;
      rovida::TDataDirectory::BackupInfo(file, description, date, tables);
    }
    done = directory->Restore(file, tables);
  } else {
    if (tables.empty()) {
      directory->ListTableNames(tables, false);
      std::sort(tables.begin(), tables.end());
    }
    done = directory->Backup(file, "", kBackupCompression, tables);
  }
  std::fflush(stdout);
  return done ? 0 : 1;
}

}  // namespace

int RunBackup(TCommandArgs args) {
  return Run(args, false);
}

int RunRestore(TCommandArgs args) {
  return Run(args, true);
}

}  // namespace rovida_tool
