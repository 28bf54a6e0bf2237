// rovida: command-line harness of the database engine.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string_view>

#include "engine/core/base/engine_error.h"
#include "engine/sql/cursor_expression_services.h"
#include "tools/rovida/commands.h"

namespace {

// One row per subcommand; add new ones here.
constexpr rovida_tool::TCommand kCommands[] = {
    {"info", "engine version, defaults and lock layout", rovida_tool::RunInfo},
    {"create", "create a table from field and index definitions", rovida_tool::RunCreate, true},
    {"load", "append tab-separated rows to a table", rovida_tool::RunLoad, true},
    {"dump", "print the rows of a table", rovida_tool::RunDump, true},
    {"delete", "delete the record of a primary key", rovida_tool::RunDelete, true},
    {"update", "change fields of the record of a primary key", rovida_tool::RunUpdate, true},
    {"header", "file headers and definitions of a table", rovida_tool::RunHeader, true},
    {"eval", "value and type of a constant expression", rovida_tool::RunEval},
    {"verify", "check a table and print the log", rovida_tool::RunVerify, true},
    {"repair", "repair a table and print the log", rovida_tool::RunRepair, true},
    {"optimize", "rewrite a table without free space", rovida_tool::RunOptimize, true},
    {"export", "write a table to a delimited text file", rovida_tool::RunExport, true},
    {"import", "append a delimited text file to a table", rovida_tool::RunImport, true},
    {"backup", "back up the tables of a folder", rovida_tool::RunBackup, true},
    {"restore", "restore tables from a backup", rovida_tool::RunRestore, true},
    {"sql", "run a script of SQL statements", rovida_tool::RunSql, true},
};

int Usage() {
  std::fprintf(stderr, "usage: rovida COMMAND [ARGS]\ncommands:\n");
  for (const auto& c : kCommands)
    std::fprintf(stderr, "  %-10.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  rovida::InstallCursorExpressionServices();
  const std::string_view name = argv[1];
  try {
    for (const auto& c : kCommands) {
      if (c.name != name) continue;
      const rovida_tool::TCommandArgs args(argv + 2, argc - 2);
      if (!c.remote && std::find(args.begin(), args.end(), std::string_view("--remote")) != args.end()) {
        std::fprintf(stderr,
                     "rovida %s: not available for a database on a server (--remote); run it on the server's "
                     "folder\n",
                     argv[1]);
        return 2;
      }
      return c.run(args);
    }
    std::fprintf(stderr, "rovida: unknown command '%s'\n", argv[1]);
    return Usage();
  } catch (const rovida::EROVIDAEngineError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rovida: %s\n", e.what());
    return 1;
  }
}
