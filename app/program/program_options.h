// The command line of the program: `balcora [--workdir DIR] [--new-shop]`.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app::program {

struct TProgramOptions {
  std::string WorkDir;  // $XDG_DATA_HOME/balcora (or ~/.local/share/balcora) when not given
  bool NewShop = false;
};

// The options, or the message to show when the line cannot be read.
std::optional<TProgramOptions> ReadOptions(const std::vector<std::string>& Arguments, std::string& Error);

}  // namespace app::program
