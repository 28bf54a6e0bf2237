// Subcommands of the rovida harness. Each takes the arguments after its
// name and answers the process exit code.
#pragma once

#include <span>
#include <string_view>

namespace rovida_tool {

using TCommandArgs = std::span<char* const>;

struct TCommand {
  std::string_view name;
  std::string_view summary;
  int (*run)(TCommandArgs args);
};

// Prints the engine version, the defaults and the lock layout.
int RunInfo(TCommandArgs args);

}  // namespace rovida_tool
