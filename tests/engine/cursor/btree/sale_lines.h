// The sales two of the B-tree tests search: sales 1 .. kSales with kLines
// lines each but every tenth sale, which has none; and a line as a cursor
// read it, with its position.
#pragma once

#include <cstdint>
#include <ostream>

namespace rovida::testing_support {

inline constexpr std::int32_t kSales = 1200;
inline constexpr std::int32_t kLines = 4;
inline bool HasLines(std::int32_t Sale) { return Sale % 10 != 0; }

struct TSaleLine {
  std::int32_t Sale = 0;
  std::int32_t Line = 0;
  std::int32_t Position = 0;
  bool operator==(const TSaleLine&) const = default;
};
inline void PrintTo(const TSaleLine& L, std::ostream* Out) {
  *Out << "sale " << L.Sale << " line " << L.Line << " at " << L.Position;
}

}  // namespace rovida::testing_support
