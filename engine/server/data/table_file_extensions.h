// The extensions of every file of an engine table: data, index and BLOB
// files, each with its temporary, upgrade and backup copies, in the order
// the engine's settings name them.
#pragma once

#include <string>
#include <vector>

namespace rovida {

std::vector<std::string> TableFileExtensions();

}  // namespace rovida
