// rovida verify DIR TABLE, rovida repair DIR TABLE: checks (and mends) a
// table, printing the engine's log lines and its stepped progress as
// "STEP PERCENT%" lines on standard output. Verify exits 1 when it found a
// fault; either exits 1 when the run itself fails. A repair leaves the
// files as they were before it in the backup files beside the table.
// With --remote HOST:PORT --database NAME --user U --password P instead of
// DIR the server runs it and sends the same lines.
#include <cstdint>
#include <cstdio>
#include <string>

#include <optional>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_table_maintenance.h"
#include "tools/rovida/commands.h"
#include "tools/rovida/open_table.h"
#include "tools/rovida/remote_target.h"

namespace rovida_tool {

namespace {

void PrintLog(std::int32_t /*ClientData*/, const std::string& Line) {
  std::printf("%s\n", Line.c_str());
}

void PrintProgress(std::int32_t /*ClientData*/, const std::string& Step, std::uint16_t Percent) {
  std::printf("%s %u%%\n", Step.c_str(), static_cast<unsigned>(Percent));
}

bool RunRemote(const TRemoteOptions& Remote, const std::string& Table, bool VerifyOnly) {
  TRemoteTarget target(Remote);
  rovida::TRemoteCursor cursor(target.Database());
  rovida::TRemoteMaintenanceEvents events;
  events.Log = [](const std::string& Line) { PrintLog(0, Line); };
  events.SteppedProgress = [](const std::string& Step, std::uint16_t Percent) { PrintProgress(0, Step, Percent); };
  return rovida::RemoteRepairTable(cursor, Table, {.VerifyOnly = VerifyOnly}, events);
}

int Run(TCommandArgs all_args, bool VerifyOnly) {
  std::optional<TRemoteOptions> remote;
  std::vector<char*> args;
  if (!TakeRemoteOptions(all_args, remote, args) || args.size() != 2) {
    std::fprintf(stderr,
                 "usage: rovida %s DIR TABLE\n"
                 "       (or --remote HOST:PORT --database NAME --user U --password P instead of DIR)\n",
                 VerifyOnly ? "verify" : "repair");
    return 2;
  }
  bool valid = false;
  try {
    if (remote) {
      valid = RunRemote(*remote, args[1], VerifyOnly);
    } else {
      TOpenTable table(args[0], args[1], true, false);
      rovida::TDataCursor& cursor = table.Cursor();
      cursor.SetLogCallback(0, &PrintLog);
      cursor.SetSteppedProgressCallback(0, &PrintProgress);
      valid = cursor.RepairTable({.VerifyOnly = VerifyOnly});
    }
  } catch (...) {
    // The lines printed so far come before the error's message.
    std::fflush(stdout);
    throw;
  }
  std::fflush(stdout);
  return VerifyOnly && !valid ? 1 : 0;
}

}  // namespace

int RunVerify(TCommandArgs args) { return Run(args, true); }

int RunRepair(TCommandArgs args) { return Run(args, false); }

}  // namespace rovida_tool
