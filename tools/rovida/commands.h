// Subcommands of the rovida harness. Each takes the arguments after its
// name and answers the process exit code.
#pragma once

#include <span>
#include <string_view>

namespace rovida_tool {

using TCommandArgs = std::span<char* const>;

struct TCommand {
  std::string_view name;
  std::string_view summary;
  int (*run)(TCommandArgs args);
  // Takes --remote HOST:PORT --database NAME ... instead of DIR.
  bool remote = false;
};

// Prints the engine version, the defaults and the lock layout.
int RunInfo(TCommandArgs args);
// Creates a table from field and index options.
int RunCreate(TCommandArgs args);
// Appends tab-separated rows to a table.
int RunLoad(TCommandArgs args);
// Prints the rows of a table in physical or index order.
int RunDump(TCommandArgs args);
// Deletes or changes the record of a primary key.
int RunDelete(TCommandArgs args);
int RunUpdate(TCommandArgs args);
// Prints the file headers and the definitions of a table.
int RunHeader(TCommandArgs args);
// Prints the value and type of a constant expression.
int RunEval(TCommandArgs args);
// Verifies or repairs a table, printing the engine's log lines.
int RunVerify(TCommandArgs args);
int RunRepair(TCommandArgs args);
// Rewrites a table without its free space.
int RunOptimize(TCommandArgs args);
// Delimited text out of and into a table.
int RunExport(TCommandArgs args);
int RunImport(TCommandArgs args);
// Backs up or restores the tables of a folder.
int RunBackup(TCommandArgs args);
int RunRestore(TCommandArgs args);
// Runs a script of SQL statements and prints their results.
int RunSql(TCommandArgs args);

}  // namespace rovida_tool
