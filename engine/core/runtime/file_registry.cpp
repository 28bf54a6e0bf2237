#include "engine/core/runtime/file_registry.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/text/like_match.h"
#include "engine/core/os/memory_file.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/os/os_files.h"
#include "engine/core/os/os_paths.h"
#include "engine/core/os/os_system.h"
#include "engine/core/runtime/physical_file.h"

namespace rovida {

namespace {

constexpr std::int32_t kNoSuchFile = -static_cast<std::int32_t>(ROVIDA_OSENOENT);
constexpr std::int32_t kAccessDenied = -static_cast<std::int32_t>(ROVIDA_OSEACCES);

// Trimmed of leading and trailing control characters and blanks.
std::string_view TrimName(std::string_view Name) {
  while (!Name.empty() && static_cast<unsigned char>(Name.front()) <= ' ') Name.remove_prefix(1);
  while (!Name.empty() && static_cast<unsigned char>(Name.back()) <= ' ') Name.remove_suffix(1);
  return Name;
}

int CompareFileNames(const TBaseFile& File, std::string_view Name) {
  return CompareShortText(TrimName(File.FileName()), TrimName(Name));
}

bool IsDelimiter(char c) { return c == '/' || c == '\\'; }

// The name without its folder and, unless asked for, without its extension.
std::string ShortName(std::string_view Name, bool IncludeExtensions) {
  const std::size_t slash = Name.find_last_of("/\\");
  if (slash != std::string_view::npos) Name.remove_prefix(slash + 1);
  if (!IncludeExtensions) {
    const std::size_t dot = Name.rfind('.');
    if (dot != std::string_view::npos) Name = Name.substr(0, dot);
  }
  return std::string(Name);
}

}  // namespace

TFileRegistry::TFileRegistry(TDataEngine& Owner) : FOwner(Owner) {}

TFileRegistry::~TFileRegistry() { Reset(); }

std::unique_ptr<TBaseFile> TFileRegistry::NewFileObject(bool IsMemory) {
  if (IsMemory) return std::make_unique<TMemoryFile>(&FOwner);
  return std::make_unique<TPhysicalFile>(&FOwner);
}

bool TFileRegistry::FindFile(const std::string& Value, bool IsMemory,
                             std::int32_t& IndexPos) const {
  const TFileList& list = List(IsMemory);
  std::int32_t low = 0;
  std::int32_t high = static_cast<std::int32_t>(list.size()) - 1;
  while (low <= high) {
    const std::int32_t middle = low + (high - low) / 2;
    const int order = CompareFileNames(*list[static_cast<std::size_t>(middle)], Value);
    if (order == 0) {
      IndexPos = middle;
      return true;
    }
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  IndexPos = low;
  return false;
}

std::int32_t TFileRegistry::IndexOf(const TBaseFile* File, bool IsMemory) const {
  // By address only: a stale pointer from a caller is never dereferenced.
  const TFileList& list = List(IsMemory);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == File) return static_cast<std::int32_t>(i);
  return -1;
}

bool TFileRegistry::FileExists(const std::string& Value, bool IsMemory, bool) {
  TSectionLock lock(Section(IsMemory));
  std::int32_t pos = 0;
  if (FindFile(Value, IsMemory, pos)) return true;
  return !IsMemory && PhysicalFileExists(Value);
}

void TFileRegistry::GetFileNames(bool IsMemory, const std::string& DirMask,
                                 bool IncludeExtensions, std::vector<std::string>& List) {
  List.clear();
  if (!IsMemory) {
    ListPhysicalFiles(List, DirMask, IncludeExtensions);
    return;
  }
  TSectionLock lock(FMemoryFileListSection);
  for (const auto& file : FMemoryFileList)
    if (MatchNameMask(file->FileName(), DirMask))
      List.push_back(ShortName(file->FileName(), IncludeExtensions));
}

std::string TFileRegistry::GetTempFileName(const std::string& TempDirectory,
                                           const std::string& Extension, bool IsMemory,
                                           bool IsHidden) {
  std::string prefix = TempDirectory;
  if (!prefix.empty() && !IsDelimiter(prefix.back())) prefix += GetPathDelimiter();
  const auto thread_id = static_cast<std::int32_t>(GetThreadID());
  prefix += std::to_string(std::llabs(static_cast<long long>(thread_id))).substr(0, 5);
  for (std::int32_t counter = 0;; ++counter) {
    std::string name = prefix + std::to_string(counter) + Extension;
    if (!FileExists(name, IsMemory, IsHidden)) return name;
  }
}

std::int32_t TFileRegistry::CreateFile(const std::string& Value, bool IsMemory,
                                       TBaseFile*& NewFile, bool IsTemporary, bool IsHidden) {
  NewFile = nullptr;
  TSectionLock lock(Section(IsMemory));
  TFileList& list = List(IsMemory);
  std::int32_t pos = 0;
  std::unique_ptr<TBaseFile> fresh;
  TBaseFile* file = nullptr;
  if (FindFile(Value, IsMemory, pos)) {
    file = list[static_cast<std::size_t>(pos)].get();
    if (file->UseCount() > 0) return kAccessDenied;
  } else {
    fresh = NewFileObject(IsMemory);
    fresh->SetFileName(Value);
    file = fresh.get();
  }
  // A new file is held alone until it is closed.
  file->SetExclusive(true);
  file->SetTemporary(IsTemporary);
  file->SetHidden(IsHidden);
  file->SetReadOnly(false);
  const std::int32_t result = file->CreateNew();
  if (result < 0) return result;
  if (fresh) list.insert(list.begin() + pos, std::move(fresh));
  NewFile = file;
  return result;
}

std::int32_t TFileRegistry::OpenFile(const std::string& Value, bool IsMemory,
                                     TBaseFile*& NewFile, bool& IsMarkedReadOnly,
                                     bool& IsReadOnly, bool IsExclusive, bool IsTemporary,
                                     bool IsHidden) {
  NewFile = nullptr;
  TSectionLock lock(Section(IsMemory));
  TFileList& list = List(IsMemory);
  std::int32_t pos = 0;
  std::unique_ptr<TBaseFile> fresh;
  TBaseFile* file = nullptr;
  if (FindFile(Value, IsMemory, pos)) {
    file = list[static_cast<std::size_t>(pos)].get();
    if (file->UseCount() == 0) {
      file->SetExclusive(IsExclusive);
      file->SetTemporary(IsTemporary);
      file->SetHidden(IsHidden);
      file->SetReadOnly(IsReadOnly);
    } else if (file->Exclusive() || IsExclusive) {
      return kAccessDenied;
    }
    // A later opener shares the mode the first one obtained: the one
    // handle of a disk file cannot change it.
  } else {
    if (IsMemory) return kNoSuchFile;
    fresh = NewFileObject(false);
    fresh->SetFileName(Value);
    fresh->SetExclusive(IsExclusive);
    fresh->SetTemporary(IsTemporary);
    fresh->SetHidden(IsHidden);
    fresh->SetReadOnly(IsReadOnly);
    file = fresh.get();
  }
  const std::int32_t result = file->Open();
  if (result < 0) return result;
  IsReadOnly = file->ReadOnly();
  IsMarkedReadOnly = file->MarkedReadOnly();
  if (fresh) list.insert(list.begin() + pos, std::move(fresh));
  NewFile = file;
  return result;
}

std::int32_t TFileRegistry::CloseFile(TBaseFile* ExistingFile, bool IsMemory,
                                      std::int32_t FileHandle) {
  TSectionLock lock(Section(IsMemory));
  const std::int32_t pos = IndexOf(ExistingFile, IsMemory);
  if (pos < 0 || ExistingFile->UseCount() == 0) return kNoSuchFile;
  ExistingFile->Close(FileHandle);
  if (ExistingFile->UseCount() > 0) return 0;
  TFileList& list = List(IsMemory);
  if (ExistingFile->Temporary()) {
    ExistingFile->Delete();
    list.erase(list.begin() + pos);
  } else if (!IsMemory) {
    list.erase(list.begin() + pos);
  }
  return 0;
}

std::int32_t TFileRegistry::RenameFile(const std::string& Value, bool IsMemory,
                                       const std::string& NewName) {
  TSectionLock lock(Section(IsMemory));
  TFileList& list = List(IsMemory);
  std::int32_t pos = 0;
  if (FindFile(NewName, IsMemory, pos)) return kAccessDenied;
  if (FindFile(Value, IsMemory, pos)) {
    TBaseFile* file = list[static_cast<std::size_t>(pos)].get();
    if (file->UseCount() > 0) return kAccessDenied;
    const std::int32_t result = file->Rename(NewName);
    if (result < 0) return result;
    std::unique_ptr<TBaseFile> moved = std::move(list[static_cast<std::size_t>(pos)]);
    list.erase(list.begin() + pos);
    FindFile(NewName, IsMemory, pos);
    list.insert(list.begin() + pos, std::move(moved));
    return 0;
  }
  if (IsMemory) return kNoSuchFile;
  TPhysicalFile passing(&FOwner);
  passing.SetFileName(Value);
  return passing.Rename(NewName);
}

std::int32_t TFileRegistry::RenameOpenMemoryFile(TBaseFile& File, const std::string& NewName) {
  TSectionLock lock(Section(true));
  TFileList& list = List(true);
  std::int32_t pos = 0;
  if (FindFile(NewName, true, pos)) return kAccessDenied;
  // Found by address: the erase and insert below move its neighbours anyway,
  // and names compare through the collation.
  const std::int32_t at = IndexOf(&File, true);
  if (at < 0) return kNoSuchFile;
  if (File.UseCount() != 1) return kAccessDenied;
  const std::int32_t result = File.Rename(NewName);
  if (result < 0) return result;
  std::unique_ptr<TBaseFile> moved = std::move(list[static_cast<std::size_t>(at)]);
  list.erase(list.begin() + at);
  if (at < pos) --pos;
  list.insert(list.begin() + pos, std::move(moved));
  return 0;
}

std::int32_t TFileRegistry::DeleteFile(const std::string& Value, bool IsMemory) {
  TSectionLock lock(Section(IsMemory));
  TFileList& list = List(IsMemory);
  std::int32_t pos = 0;
  if (FindFile(Value, IsMemory, pos)) {
    TBaseFile* file = list[static_cast<std::size_t>(pos)].get();
    if (file->UseCount() > 0) return kAccessDenied;
    const std::int32_t result = file->Delete();
    list.erase(list.begin() + pos);
    return result;
  }
  if (IsMemory) return kNoSuchFile;
  TPhysicalFile passing(&FOwner);
  passing.SetFileName(Value);
  return passing.Delete();
}

void TFileRegistry::Reset() {
  {
    TSectionLock lock(FPhysicalFileListSection);
    while (!FPhysicalFileList.empty()) FPhysicalFileList.pop_back();
  }
  TSectionLock lock(FMemoryFileListSection);
  while (!FMemoryFileList.empty()) FMemoryFileList.pop_back();
}

TFileRegistry& GetFileRegistry() {
  static TFileRegistry registry(GetDataEngine());
  return registry;
}

}  // namespace rovida
