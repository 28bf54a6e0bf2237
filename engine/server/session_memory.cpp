#include "engine/server/session_memory.h"

#include <cctype>
#include <vector>

#include "engine/core/os/os_paths.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/server/data/table_file_extensions.h"

namespace rovida::server {

namespace {

// The files of the folder matching Mask (after the folder's delimiter).
void DeleteMatching(const std::string& Folder, const std::string& Mask) {
  const std::string prefix = Folder + GetPathDelimiter();
  std::vector<std::string> names;
  GetFileRegistry().GetFileNames(true, prefix + Mask, true, names);
  // The list holds the names without their folder.
  for (const std::string& name : names) GetFileRegistry().DeleteFile(prefix + name, true);
}

}  // namespace

std::string SessionMemoryFolder(const std::string& Process, std::uint32_t SessionID) {
  std::string folder = Process.substr(0, 200);
  for (char& c : folder)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
  // The ID after the last "_" keeps the folders of live sessions apart
  // whatever process texts their clients gave.
  return folder + "_" + std::to_string(SessionID);
}

void RemoveMemoryTables(const std::string& Folder) {
  for (const std::string& extension : TableFileExtensions()) DeleteMatching(Folder, "*" + extension);
}

void RemoveMemoryFolder(const std::string& Folder) { DeleteMatching(Folder, "*"); }

}  // namespace rovida::server
