#include "app/program/program_options.h"

#include <cstdlib>

namespace app::program {

namespace {

std::string DefaultWorkDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::string(xdg) + "/balcora";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::string(home) + "/.local/share/balcora";
  return "balcora";
}

}  // namespace

std::optional<TProgramOptions> ReadOptions(const std::vector<std::string>& Arguments, std::string& Error) {
  TProgramOptions options;
  for (std::size_t i = 0; i < Arguments.size(); ++i) {
    const std::string& argument = Arguments[i];
    if (argument == "--workdir" && i + 1 < Arguments.size()) {
      options.WorkDir = Arguments[++i];
    } else if (argument.rfind("--workdir=", 0) == 0) {
      options.WorkDir = argument.substr(10);
    } else if (argument == "--new-shop") {
      options.NewShop = true;
    } else {
      Error = "Uso: balcora [--workdir PASTA] [--new-shop]";
      return std::nullopt;
    }
  }
  if (options.WorkDir.empty()) options.WorkDir = DefaultWorkDir();
  return options;
}

}  // namespace app::program
