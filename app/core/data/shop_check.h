// The check of a shop's two databases, table by table: the table exists,
// its columns and named indexes are the schema's, and the engine finds
// its files sound. Tables in use by a running program may fail the last
// step; the check changes nothing.
#pragma once

#include <string>
#include <vector>

#include "app/core/data/shop_schema.h"
#include "app/core/data/table_passwords.h"

namespace app {

struct TTableFinding {
  TShopDatabase Database;
  std::string Table;
  std::vector<std::string> Faults;  // empty: the table is sound
};

// Checks every table of the schema in the two folders.
std::vector<TTableFinding> CheckShop(const std::string& DataFolder, const std::string& WorkingFolder,
                                     const TTablePasswords& Passwords = TablePasswordsFromEnvironment());

}  // namespace app
