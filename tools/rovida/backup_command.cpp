// rovida backup DIR FILE [TABLE ...], rovida restore DIR FILE [TABLE ...]:
// backs up the listed tables of a folder (all of them when none is
// listed) into one backup file, or restores the listed tables (all those
// the backup holds when none is listed). The engine's log lines go to
// standard output; the exit code is 1 when the operation failed. With
// --remote HOST:PORT --database NAME --user U --password P instead of DIR
// the server backs up its database's tables, FILE being a name inside
// the database's folder on the server.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "tools/rovida/commands.h"
#include "tools/rovida/remote_target.h"

namespace rovida_tool {

namespace {

// Backups are compressed at zlib's usual level.
constexpr std::uint8_t kBackupCompression = 6;

void PrintLog(std::int32_t /*ClientData*/, const std::string& Line) {
  std::printf("%s\n", Line.c_str());
}

int RunRemote(const TRemoteOptions& Remote, const std::string& File, std::vector<std::string> Tables,
              bool Restore) {
  TRemoteTarget target(Remote);
  rovida::TRemoteDatabase& database = target.Database();
  database.Channel().SetLogSink([](const std::string& Line) { PrintLog(0, Line); });
  bool done = false;
  if (Restore) {
    if (Tables.empty()) Tables = database.BackupInfo(File).Tables;
    done = database.Restore(File, Tables);
  } else {
    if (Tables.empty()) {
      Tables = database.TableNames();
      std::sort(Tables.begin(), Tables.end());
    }
    done = database.Backup(File, "", kBackupCompression, Tables);
  }
  std::fflush(stdout);
  return done ? 0 : 1;
}

int Run(TCommandArgs all_args, bool Restore) {
  std::optional<TRemoteOptions> remote;
  std::vector<char*> rest;
  const bool valid = TakeRemoteOptions(all_args, remote, rest);
  const TCommandArgs args(rest.data(), rest.size());
  if (!valid || args.size() < 2) {
    std::fprintf(stderr, "usage: rovida %s DIR FILE [TABLE ...]\n"
                         "       rovida %s --remote HOST:PORT --database NAME --user U --password P FILE [TABLE ...]\n",
                 Restore ? "restore" : "backup", Restore ? "restore" : "backup");
    return 2;
  }
  if (remote) return RunRemote(*remote, args[1], std::vector<std::string>(args.begin() + 2, args.end()), Restore);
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
