// The data directories a session opened, shared by name and folder with a
// use count each. The session (a layer below) holds them as
// TSessionDirectories; this is the list behind it.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/text/path_names.h"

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

class TDataDirectoryList final : public TSessionDirectories {
 public:
  ~TDataDirectoryList() override { Clear(); }

  std::size_t Count() const noexcept override { return Items.size(); }

  void Clear() override {
    Last = {};
    // Statements hold cursors and directories of their own: they all go
    // before any directory does.
    for (;;) {
      const auto it = std::find_if(Items.begin(), Items.end(),
                                   [](const auto& d) { return d->HasQueryStatements(); });
      if (it == Items.end()) break;
      (*it)->FreeQueryStatements();
    }
    // A directory may close another one on its way out: each leaves the
    // list before it goes.
    while (!Items.empty()) {
      std::unique_ptr<TDataDirectory> directory = std::move(Items.back());
      Items.pop_back();
      directory.reset();
    }
  }

  void CheckCallbacks(std::int32_t NewClientData) override {
    for (const auto& directory : Items) directory->CheckCallbacks(NewClientData);
  }

  // The database in memory the last open found or made, with the words it
  // was asked by, while it is in the list: a statement prepared for each
  // look-up opens the folder of its result every time.
  struct TLastOpened {
    TDataDirectory* Directory = nullptr;
    std::string Name;
    std::string Path;
    bool CompareNames = false;
  };

  TDataDirectory* LastOpened(const std::string& Name, const std::string& Path, bool CompareNames) const {
    if (Last.Directory == nullptr || Last.CompareNames != CompareNames || Last.Name != Name || Last.Path != Path)
      return nullptr;
    const bool listed =
        std::any_of(Items.begin(), Items.end(), [&](const auto& d) { return d.get() == Last.Directory; });
    return listed ? Last.Directory : nullptr;
  }

  std::vector<std::unique_ptr<TDataDirectory>> Items;
  TLastOpened Last;
};

// The session's list; a session that never opened a directory has none.
TDataDirectoryList* ListOf(const std::unique_ptr<TSessionDirectories>& Directories) {
  return static_cast<TDataDirectoryList*>(Directories.get());
}

}  // namespace

TDataDirectory& TDataSession::DataDirectory(std::size_t Index) const {
  return *ListOf(FDataDirectories)->Items.at(Index);
}

TDataDirectory& TDataSession::OpenDataDirectory(const std::string& DataDirectoryName,
                                                const std::string& DataDirectoryPath,
                                                bool KeepSharedTablesOpen, bool NoRemoteCall,
                                                bool CompareNames) {
  if (!FDataDirectories) FDataDirectories = std::make_unique<TDataDirectoryList>();
  TDataDirectoryList& directories = *ListOf(FDataDirectories);
  auto& list = directories.Items;
  // The same words as last time find the same directory: it is still the
  // first of its folder in the list, which only grows at its end (and every
  // open that adds to it sets the memory anew).
  if (TDataDirectory* last = directories.LastOpened(DataDirectoryName, DataDirectoryPath, CompareNames)) {
    last->IncUseCount();
    return *last;
  }
  directories.Last = {};
  // A remote session's databases are the server's, known by name only.
  const std::string folder = IsRemote() ? std::string() : FolderOf(DataDirectoryName, DataDirectoryPath);
  TDataDirectory* found = nullptr;
  for (const auto& directory : list) {
    const std::string existing =
        directory->Directory().empty() ? std::string() : AddTrailingPathDelimiter(directory->Directory());
    if (CompareShortText(existing, folder) != 0) continue;
    if ((CompareNames || IsRemote()) &&
        CompareShortText(Trimmed(directory->Name()), Trimmed(DataDirectoryName)) != 0)
      continue;
    directory->IncUseCount();
    found = directory.get();
    break;
  }
  if (found == nullptr) {
    auto directory = std::make_unique<TDataDirectory>(*this, DataDirectoryName, folder);
    directory->SetPasswords(this);
    directory->IncUseCount();
    directory->SetKeepTablesOpen(KeepSharedTablesOpen);
    if (IsRemote() && !NoRemoteCall) directory->OpenRemote();
    list.push_back(std::move(directory));
    found = list.back().get();
  }
  // Only for a local database in memory (the folder of one-row results
  // among them), whose words never stand for the current folder.
  if (!IsRemote() && IsInMemoryDirectory(DataDirectoryName))
    directories.Last = {found, DataDirectoryName, DataDirectoryPath, CompareNames};
  return *found;
}

void TDataSession::CloseDataDirectory(TDataDirectory& ExistingDataDirectory, bool /*NoRemoteCall*/) {
  if (!FDataDirectories) return;
  auto& list = ListOf(FDataDirectories)->Items;
  const auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& d) { return d.get() == &ExistingDataDirectory; });
  if (it == list.end() || (*it)->UseCount() == 0) return;
  (*it)->DecUseCount();
  if ((*it)->UseCount() > 0) return;
  // Out of the list first: what the directory frees may close it again.
  if (it->get() == ListOf(FDataDirectories)->Last.Directory) ListOf(FDataDirectories)->Last = {};
  std::unique_ptr<TDataDirectory> directory = std::move(*it);
  list.erase(it);
  directory.reset();
}

}  // namespace rovida
