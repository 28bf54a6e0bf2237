// Database rights of server users: a bit set over TDatabaseRight, held by
// every data directory a server session opens.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/runtime/database_right.h"

namespace rovida {
class TDataDirectory;
}

namespace rovida::server {

enum class TProcedureRight : std::uint8_t { prExecute = 0 };

// Raises 11288 naming the user and the directory's database when the
// directory's server rights lack Right; Remote names the server.
void CheckRight(const std::string& UserName, const TDataDirectory& Directory, TDatabaseRight Right,
                const std::string& Remote);

}  // namespace rovida::server
