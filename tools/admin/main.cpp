// balcora-admin: the shop's folders from the command line.
//   balcora-admin init DIR   makes DIR/dados (the shared database) and
//                            DIR/estacao (a workstation's working folder
//                            with its local database) and prints what it made
//   balcora-admin check DIR  checks every table of both; exit code 1 when
//                            one is missing, different or damaged
//   balcora-admin print WORKDIR FILE [--header] [--printer NAME] [--model N]
//                       [--station NAME] [--devices DIR]
//                            prints FILE's lines on the receipt printer of the
//                            workstation WORKDIR (framed as a receipt, or as
//                            they are with --printer or --model); the jobs go
//                            to DIR (WORKDIR/devices); exit code 1 when the
//                            job was not spooled
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/core/data/shop_check.h"
#include "app/core/data/shop_setup.h"
#include "tools/admin/print_command.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: balcora-admin COMMAND DIR\ncommands:\n"
               "  init   make the shop's data folder and a workstation's working folder under DIR\n"
               "  check  check every table of the shop under DIR\n"
               "  print  print a file on a workstation's receipt printer (balcora-admin print for "
               "its options)\n");
  return 2;
}

void PrintTables(const char* Database, const std::vector<std::string>& Tables) {
  for (const std::string& table : Tables) std::printf("created table %s %s\n", Database, table.c_str());
}

int RunInit(const std::string& Root) {
  const app::TShopSetup shop = app::CreateShop(Root);
  for (const std::string& folder : shop.CreatedFolders) std::printf("created folder %s\n", folder.c_str());
  PrintTables("dblocal", shop.Startup.CreatedLocalTables);
  if (shop.PathRowCreated) std::printf("created row dblocal path (dados = %s)\n", shop.Root.c_str());
  PrintTables("banco", shop.Startup.CreatedSharedTables);
  for (const std::string& folder : shop.Startup.CreatedFolders) std::printf("created folder %s\n", folder.c_str());
  const bool nothing = shop.CreatedFolders.empty() && shop.Startup.CreatedLocalTables.empty() &&
                       !shop.PathRowCreated && shop.Startup.CreatedSharedTables.empty() &&
                       shop.Startup.CreatedFolders.empty();
  if (nothing) std::printf("nothing to create: the shop under %s is complete\n", shop.Root.c_str());
  std::printf("shared database: %s\nworking folder: %s\n", shop.DataFolder.c_str(), shop.WorkingFolder.c_str());
  return 0;
}

int RunCheck(const std::string& Root) {
  const std::string data = Root + "/dados", working = app::ShopWorkingFolder(Root);
  int faults = 0, tables = 0;
  for (const app::TTableFinding& finding : app::CheckShop(data, working)) {
    ++tables;
    const char* database = app::ShopDatabaseName(finding.Database);
    if (finding.Faults.empty()) {
      std::printf("ok %s %s\n", database, finding.Table.c_str());
      continue;
    }
    ++faults;
    for (const std::string& fault : finding.Faults)
      std::printf("fault %s %s: %s\n", database, finding.Table.c_str(), fault.c_str());
  }
  std::printf("%d tables checked, %d with faults\n", tables, faults);
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "print") {
    try {
      return admin::RunPrint(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "balcora-admin: %s\n", e.what());
      return 1;
    }
  }
  if (argc != 3) return Usage();
  const std::string_view command = argv[1];
  try {
    if (command == "init") return RunInit(argv[2]);
    if (command == "check") return RunCheck(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "balcora-admin: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "balcora-admin: unknown command '%s'\n", argv[1]);
  return Usage();
}
