// Database rights of server users: a bit set over TDatabaseRight, held by
// every data directory a server session opens.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {
class TDataDirectory;
}

namespace rovida::server {

enum class TDatabaseRight : std::uint8_t {
  drRead = 0,
  drInsert,
  drUpdate,
  drDelete,
  drCreate,
  drAlter,
  drDrop,
  drRename,
  drMaintain,
  drBackup,
  drRestore
};

enum class TProcedureRight : std::uint8_t { prExecute = 0 };

// Every right: what administrators and the in-memory database have.
inline constexpr std::int32_t kAllDatabaseRights = 2047;

constexpr std::int32_t RightBit(TDatabaseRight Right) noexcept {
  return std::int32_t{1} << static_cast<std::uint8_t>(Right);
}
constexpr bool HasRight(std::int32_t Rights, TDatabaseRight Right) noexcept {
  return (Rights & RightBit(Right)) != 0;
}

// Raises 11288 naming the user and the directory's database when the
// directory's server rights lack Right; Remote names the server.
void CheckRight(const std::string& UserName, const TDataDirectory& Directory, TDatabaseRight Right,
                const std::string& Remote);

}  // namespace rovida::server
