// Texts the SQL layer writes into query plans and expression text.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

enum TOptimizeLevel : std::uint8_t { olNone = 0, olPartial = 1, olFull = 2 };

enum TJoinType : std::uint8_t { jtNone = 0, jtInner = 1, jtLeftOuter = 2, jtRightOuter = 3, jtFullOuter = 4 };

enum TMergeType : std::uint8_t {
  mtNone = 0,
  mtUnion = 1,
  mtUnionAll = 2,
  mtIntersect = 3,
  mtIntersectAll = 4,
  mtExcept = 5,
  mtExceptAll = 6
};

// Each answers an empty text for a value without a plan text.
std::string OptimizeLevelToStr(TOptimizeLevel level);
std::string JoinTypeToStr(TJoinType join);
std::string MergeTypeToStr(TMergeType merge);

// SQL type name of a field's data type, as a CAST target; empty for a type
// without one.
std::string FieldTypeToSQLName(std::uint8_t data_type, std::uint8_t sub_type, std::int32_t size,
                               std::int32_t decimals);

}  // namespace rovida
