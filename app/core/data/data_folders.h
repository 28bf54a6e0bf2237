// Where the shared data lives, worked out from the workstation's
// `path.dados`, and the folders the shop's files need under it.
#pragma once

#include <string>
#include <vector>

namespace app {

// The database folder: `dados` itself when its last component is "dados"
// in any case, otherwise `dados` + "/dados". Both "\" and "/" separate
// components; a value ending in a separator has an empty last component,
// and one without a separator has none.
std::string DatabaseFolder(const std::string& Dados);

// Makes sure the fiscal XML and document folders exist under `dados`
// (not under the database folder), each made one level at a time in the
// order the shop expects; a folder that cannot be made is skipped. The
// folders made.
std::vector<std::string> CreateDocumentFolders(const std::string& Dados);

}  // namespace app
