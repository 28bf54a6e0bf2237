// The rights a database server grants its users on a database, and the
// bit set a data directory opened for a server session holds.
#pragma once

#include <cstdint>

namespace rovida {

enum TDatabaseRight : std::uint8_t {
  drRead,
  drInsert,
  drUpdate,
  drDelete,
  drCreate,
  drAlter,
  drDrop,
  drRename,
  drMaintain,
  drBackup,
  drRestore,
};

inline constexpr std::int32_t kAllDatabaseRights = (std::int32_t{1} << (drRestore + 1)) - 1;

constexpr std::int32_t RightBit(TDatabaseRight Right) noexcept { return std::int32_t{1} << Right; }
constexpr bool HasRight(std::int32_t Rights, TDatabaseRight Right) noexcept { return (Rights & RightBit(Right)) != 0; }

}  // namespace rovida
