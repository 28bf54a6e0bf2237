// Sets of data types and subtypes that the expression verifier checks
// operands against, and the named sets of the expression language.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace rovida {

struct TTypeSet {
  std::uint64_t Types = 0;     // bit n: data type n (types are below 64)
  std::uint64_t SubTypes = 0;  // bit n: subtype n

  constexpr TTypeSet() = default;
  constexpr TTypeSet(std::initializer_list<int> DataTypes, std::initializer_list<int> SubTypeList) {
    for (int t : DataTypes) Types |= std::uint64_t{1} << t;
    for (int s : SubTypeList) SubTypes |= std::uint64_t{1} << s;
  }

  constexpr bool HasType(std::uint8_t t) const noexcept { return t < 64 && (Types >> t & 1) != 0; }
  constexpr bool HasSubType(std::uint8_t s) const noexcept { return s < 64 && (SubTypes >> s & 1) != 0; }
  constexpr bool Contains(std::uint8_t t, std::uint8_t s) const noexcept { return HasType(t) && HasSubType(s); }
};

namespace type_sets {

inline constexpr TTypeSet kNothing{};
inline constexpr TTypeSet kComparable{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 18}, {0, 21, 22, 26, 29, 31, 50}};
inline constexpr TTypeSet kOrdered{{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 18}, {0, 21, 22, 29, 31, 50}};
inline constexpr TTypeSet kAddable{{1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 18}, {0, 21, 22, 29, 31, 50}};
inline constexpr TTypeSet kNumeric{{5, 6, 7, 8, 12, 18}, {0, 21, 29}};
inline constexpr TTypeSet kInteger{{5, 6, 12, 18}, {0, 29}};
inline constexpr TTypeSet kBooleanLike{{4, 5, 6, 12, 18}, {0, 29}};
inline constexpr TTypeSet kNumberOrBoolean{{4, 5, 6, 7, 8, 12, 18}, {0, 21, 29}};
inline constexpr TTypeSet kNumericOrDateTime{{2, 5, 6, 7, 8, 10, 11, 12, 18}, {0, 21, 29}};
inline constexpr TTypeSet kDateTime{{2, 10, 11}, {0}};
inline constexpr TTypeSet kStringNumericDateTime{{1, 2, 5, 6, 7, 8, 10, 11, 12, 18}, {0, 21, 29, 31, 50}};
inline constexpr TTypeSet kString{{1}, {0, 31, 50}};
inline constexpr TTypeSet kStringOrBlob{{1, 3}, {0, 22, 31, 50}};
inline constexpr TTypeSet kMemo{{3}, {22}};
inline constexpr TTypeSet kBlob{{3}, {0, 22, 26}};
inline constexpr TTypeSet kBoolean{{4}, {0}};

// Right operands chosen by the left operand's type.
inline constexpr TTypeSet kDateOrTimestamp{{2, 11}, {0}};
inline constexpr TTypeSet kTimeOnly{{10}, {0}};
inline constexpr TTypeSet kBytesOrVarBytes{{9, 15}, {0}};
inline constexpr TTypeSet kAddToInteger{{2, 5, 6, 7, 8, 10, 11, 12, 18}, {0, 21, 29}};
inline constexpr TTypeSet kSubtractLeft{{2, 5, 6, 7, 8, 10, 11, 12, 18}, {0, 21, 29}};
inline constexpr TTypeSet kSubtractFromDate{{2, 5, 6, 12, 18}, {0, 29}};
inline constexpr TTypeSet kSubtractFromTime{{5, 6, 10, 12, 18}, {0, 29}};
inline constexpr TTypeSet kSubtractFromTimestamp{{2, 5, 6, 10, 11, 12, 18}, {0, 29}};

// Sources a CAST accepts by its target.
inline constexpr TTypeSet kCastToDate{{1, 2, 9, 11, 15}, {0, 31}};
inline constexpr TTypeSet kCastToTime{{1, 9, 10, 11, 15}, {0, 31}};
inline constexpr TTypeSet kCastToTimestamp{{1, 2, 9, 10, 11, 15}, {0, 31}};
inline constexpr TTypeSet kCastToNumber{{1, 4, 5, 6, 7, 8, 9, 12, 15, 18}, {0, 21, 29, 31}};

}  // namespace type_sets

}  // namespace rovida
