// TFunctionDefinition: one custom SQL function as the engine component
// declares it to the engine.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rovida {

// Size of one field definition record.
inline constexpr std::size_t kFieldDefinitionSize = 768;

struct TFunctionDefinition {
  std::string FunctionName;
  std::uint8_t ResultType = 0;
  std::uint8_t ResultSubType = 0;
  std::uint8_t ParamCount = 0;
  // The parameters' field definitions, ParamCount records of
  // kFieldDefinitionSize bytes one after another; the engine itself reads
  // only FunctionName and ParamCount.
  std::vector<std::uint8_t> ParamDefinitions;
};

inline constexpr std::size_t kMaxFunctionDefinitions = 1024;

// Filled by the function-list hook, which allocates each definition; the
// engine frees them at Reset.
using TFunctionDefinitions = std::array<std::unique_ptr<TFunctionDefinition>, kMaxFunctionDefinitions>;

}  // namespace rovida
