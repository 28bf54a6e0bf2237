// The field type and size the engine reports for a type as the tables'
// and queries' declarations write it ("integer", "text 20", "text 10
// fixed", "timestamp", ...). A type the declarations leave open comes back
// as ftUnknown; a size they leave open as 0.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "platform/dataset/field_types.h"

namespace app::testing_support {

struct TExpectedType {
  platform::TFieldType Type;
  std::uint32_t Size;
};

inline TExpectedType ExpectedType(const std::string& Declared) {
  using platform::TFieldType;
  static const std::map<std::string, TFieldType> simple = {
      {"integer", TFieldType::ftInteger}, {"large integer", TFieldType::ftLargeint},
      {"autoinc", TFieldType::ftAutoInc}, {"float", TFieldType::ftFloat},
      {"boolean", TFieldType::ftBoolean}, {"date", TFieldType::ftDate},
      {"time", TFieldType::ftTime},       {"timestamp", TFieldType::ftDateTime},
      {"memo", TFieldType::ftMemo},       {"text (width not declared)", TFieldType::ftString},
  };
  if (auto it = simple.find(Declared); it != simple.end()) return {it->second, 0};
  unsigned size = 0;
  char fixed[8] = {};
  if (std::sscanf(Declared.c_str(), "text %u %5s", &size, fixed) >= 1)
    return {std::string(fixed) == "fixed" ? TFieldType::ftFixedChar : TFieldType::ftString, size};
  return {TFieldType::ftUnknown, 0};
}

}  // namespace app::testing_support
