// The two table passwords every session of the program registers, in
// order, so the engine can open the shop's encrypted tables. They are
// settings: the environment variables BALCORA_TABLE_PASSWORD_1 and
// BALCORA_TABLE_PASSWORD_2 replace the defaults (an empty or absent
// variable keeps its default), so existing data folders stay readable.
#pragma once

#include <string>

namespace app {

struct TTablePasswords {
  std::string First = "wqtmbrz@82619350478";
  std::string Second = "vpx@93826150487";
};

TTablePasswords TablePasswordsFromEnvironment();

}  // namespace app
