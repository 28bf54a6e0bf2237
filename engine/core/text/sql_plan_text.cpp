/*
 * Maps plan enums and numeric field types to the fixed words used in query plans and SQL text.
 * Each function is a plain lookup without state, and a value it has no words for gives an empty
 * string, which the caller has to expect.
 */
#include "engine/core/text/sql_plan_text.h"

namespace rovida {

std::string OptimizeLevelToStr(TOptimizeLevel level) {
  switch (level) {
    case olNone: return "UN-OPTIMIZED";
    case olPartial: return "PARTIALLY-OPTIMIZED";
    case olFull: return "OPTIMIZED";
  }
  // Reached when the level holds a number outside the three enumerators, which a cast can produce.
  return {};
}

std::string JoinTypeToStr(TJoinType join) {
  switch (join) {
    case jtNone: return "CARTESIAN JOIN";
    case jtInner: return "INNER JOIN";
    case jtLeftOuter: return "LEFT OUTER JOIN";
    // Right and full outer joins end here too and give an empty text.
    default: return {};
  }
}

std::string MergeTypeToStr(TMergeType merge) {
  switch (merge) {
    case mtUnion: return "UNION";
    case mtUnionAll: return "UNION ALL";
    case mtIntersect: return "INTERSECT";
    case mtIntersectAll: return "INTERSECT ALL";
    case mtExcept: return "EXCEPT";
    case mtExceptAll: return "EXCEPT ALL";
    default: return {};
  }
}

std::string FieldTypeToSQLName(std::uint8_t data_type, std::uint8_t sub_type, std::int32_t size,
                               std::int32_t decimals) {
  // String sizes count the terminating null.
  const std::string length = std::to_string(size - 1);
  switch (data_type) {
    // The sub type picks the name and anything unlisted is VARCHAR; a size of 21 gives
    // VARCHAR(20).
    case 1:
      if (sub_type == 31) return "CHAR(" + length + ")";
      if (sub_type == 32) return "WIDECHAR(" + length + ")";
      if (sub_type == 50) return "GUID";
      return "VARCHAR(" + length + ")";
    case 2: return "DATE";
    case 3:
      if (sub_type == 22) return "MEMO";
      if (sub_type == 26) return "GRAPHIC";
      return "BLOB";
    case 4: return "BOOLEAN";
    case 5: return "SMALLINT";
    case 6: return sub_type == 29 ? "AUTOINC" : "INTEGER";
    case 7: return sub_type == 21 ? "MONEY" : "FLOAT";
    case 8: return "DECIMAL(0," + std::to_string(decimals) + ")";
    // Byte fields have no terminator, so the size is written undiminished.
    case 9: return "BYTES(" + std::to_string(size) + ")";
    case 10: return "TIME";
    case 11: return "TIMESTAMP";
    case 12: return "WORD";
    case 15: return "VARBYTES(" + std::to_string(size) + ")";
    case 18: return "LARGEINT";
    default: return {};
  }
}

}  // namespace rovida
