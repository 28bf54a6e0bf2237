// rovida verify DIR TABLE, rovida repair DIR TABLE: checks (and mends) a
// table, printing the engine's log lines and its stepped progress as
// "STEP PERCENT%" lines on standard output. Verify exits 1 when it found a
// fault; either exits 1 when the run itself fails. A repair leaves the
// files as they were before it in the backup files beside the table.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/rovida/commands.h"
#include "tools/rovida/open_table.h"

namespace rovida_tool {

namespace {

void PrintLog(std::int32_t /*ClientData*/, const std::string& Line) {
  std::printf("%s\n", Line.c_str());
}

void PrintProgress(std::int32_t /*ClientData*/, const std::string& Step, std::uint16_t Percent) {
  std::printf("%s %u%%\n", Step.c_str(), static_cast<unsigned>(Percent));
}

int Run(TCommandArgs args, bool VerifyOnly) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: rovida %s DIR TABLE\n", VerifyOnly ? "verify" : "repair");
    return 2;
  }
  TOpenTable table(args[0], args[1], true, false);
  rovida::TDataCursor& cursor = table.Cursor();
  cursor.SetLogCallback(0, &PrintLog);
  cursor.SetSteppedProgressCallback(0, &PrintProgress);
  bool valid = false;
  try {
    valid = cursor.RepairTable({.VerifyOnly = VerifyOnly});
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
