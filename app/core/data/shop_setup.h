// A shop from nothing: under a root folder, the shop's data folder
// ("dados", the shared database) and a workstation's working folder
// ("estacao", its local database with a `path` row pointing at the root),
// made by the storage start-up itself. On a folder that already holds a
// shop nothing is replaced: what exists stays, what is missing is made.
#pragma once

#include <string>
#include <vector>

#include "app/core/data/data_module.h"

namespace app {

struct TShopSetup {
  std::string Root;
  std::string DataFolder;     // Root + "/dados"
  std::string WorkingFolder;  // Root + "/estacao"
  std::vector<std::string> CreatedFolders;
  bool PathRowCreated = false;
  TStartupReport Startup;  // what the start-up made
};

// Makes the shop under Root; an engine error when a database cannot be
// opened or a table made. The workstation's working folder is
// WorkingFolder when given (the program's own folder, say), else
// ShopWorkingFolder(Root).
TShopSetup CreateShop(const std::string& Root, const TTablePasswords& Passwords = TablePasswordsFromEnvironment(),
                      const std::string& WorkingFolder = {});

// The working folder of the shop made under Root.
std::string ShopWorkingFolder(const std::string& Root);

}  // namespace app
