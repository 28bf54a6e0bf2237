// The data directories a session opened, shared by name and folder with a
// use count each.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/data_directory.h"
#include "engine/core/data_session.h"
#include "engine/core/os_collation.h"
#include "engine/core/path_names.h"

namespace rovida {

namespace {

std::string Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string CurrentFolder() {
  std::error_code ec;
  return AddTrailingPathDelimiter(std::filesystem::current_path(ec).string());
}

// The folder a directory stands for, with one trailing delimiter; empty
// for the in-memory database opened without a path.
std::string FolderOf(const std::string& Name, const std::string& Path) {
  const std::string path = NormalizePathDelimiters(Trimmed(Path));
  if (IsInMemoryDirectory(Name)) return path.empty() ? std::string() : AddTrailingPathDelimiter(path);
  return path.empty() ? CurrentFolder() : AddTrailingPathDelimiter(path);
}

}  // namespace

TDataDirectory& TDataSession::OpenDataDirectory(const std::string& DataDirectoryName,
                                                const std::string& DataDirectoryPath,
                                                bool KeepSharedTablesOpen, bool /*NoRemoteCall*/,
                                                bool CompareNames) {
  const std::string folder = FolderOf(DataDirectoryName, DataDirectoryPath);
  for (const auto& directory : FDataDirectoryList) {
    const std::string existing =
        directory->Directory().empty() ? std::string() : AddTrailingPathDelimiter(directory->Directory());
    if (CompareShortText(existing, folder) != 0) continue;
    if (CompareNames && CompareShortText(Trimmed(directory->Name()), Trimmed(DataDirectoryName)) != 0)
      continue;
    directory->IncUseCount();
    return *directory;
  }
  auto directory = std::make_unique<TDataDirectory>(*this, DataDirectoryName, folder);
  directory->SetPasswords(this);
  directory->IncUseCount();
  directory->SetKeepTablesOpen(KeepSharedTablesOpen);
  FDataDirectoryList.push_back(std::move(directory));
  return *FDataDirectoryList.back();
}

void TDataSession::CloseDataDirectory(TDataDirectory& ExistingDataDirectory, bool /*NoRemoteCall*/) {
  const auto it = std::find_if(FDataDirectoryList.begin(), FDataDirectoryList.end(),
                               [&](const auto& d) { return d.get() == &ExistingDataDirectory; });
  if (it == FDataDirectoryList.end() || (*it)->UseCount() == 0) return;
  (*it)->DecUseCount();
  if ((*it)->UseCount() > 0) return;
  // Out of the list first: what the directory frees may close it again.
  std::unique_ptr<TDataDirectory> directory = std::move(*it);
  FDataDirectoryList.erase(it);
  directory.reset();
}

}  // namespace rovida
