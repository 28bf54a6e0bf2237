/*
 * Swaps a table's three files for a new set by renaming, so that file contents are never copied
 * here. ReplaceTableFiles moves the old files out of the way, renames the new ones into the freed
 * names and keeps a record of both steps for the way back. Rename and Delete turn a negative
 * registry result into a raised error, which starts that way back. Undoing and cleaning up call
 * the registry directly, so a bad result there is passed over.
 */
#include "engine/core/storage/table_file_swap.h"

#include <array>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/file_registry.h"

namespace rovida {

namespace {

// Not a table extension: a file left aside by a crash is never taken for
// a table.
constexpr const char* kAsideExtension = ".old";

// The fixed order data, index, BLOB lets one subscript name the same kind of file in different
// sets. The pointers refer into Names, which has to outlive the array.
std::array<const std::string*, 3> Members(const TTableFileNames& Names) {
  return {&Names.Data, &Names.Index, &Names.Blob};
}

std::string FolderOf(const std::string& Name) {
  const std::size_t delimiter = Name.find_last_of("/\\");
  return delimiter == std::string::npos ? std::string() : Name.substr(0, delimiter + 1);
}

// The registry reports failure as a negated error code, so a result of -n raises error n with From
// as the table name.
void Rename(bool InMemory, const std::string& From, const std::string& To) {
  const std::int32_t result = GetFileRegistry().RenameFile(From, InMemory, To);
  if (result >= 0) return;
  ErrorContext context;
  context.table = From;
  RaiseError(static_cast<std::uint16_t>(-result), context);
}

void Delete(bool InMemory, const std::string& Name) {
  const std::int32_t result = GetFileRegistry().DeleteFile(Name, InMemory);
  if (result >= 0) return;
  ErrorContext context;
  context.table = Name;
  RaiseError(static_cast<std::uint16_t>(-result), context);
}

bool Exists(bool InMemory, const std::string& Name) {
  return GetFileRegistry().FileExists(Name, InMemory, false);
}

}  // namespace

TTableFileNames TTableFileNames::Table(const std::string& Base) {
  const TDataEngine& engine = GetDataEngine();
  return {Base + engine.DataExtension(), Base + engine.IndexExtension(),
          Base + engine.BlobExtension()};
}

TTableFileNames TTableFileNames::Backup(const std::string& Base) {
  const TDataEngine& engine = GetDataEngine();
  return {Base + engine.DataBackupExtension(), Base + engine.IndexBackupExtension(),
          Base + engine.BlobBackupExtension()};
}

TTableFileNames TTableFileNames::Upgrade(const std::string& Base) {
  const TDataEngine& engine = GetDataEngine();
  return {Base + engine.DataUpgradeExtension(), Base + engine.IndexUpgradeExtension(),
          Base + engine.BlobUpgradeExtension()};
}

void ReplaceTableFiles(bool InMemory, const TTableFileNames& Target,
                       const TTableFileNames& Replacement, const TTableFileNames* KeepAs) {
  struct TMove {
    std::string From;
    std::string To;
  };
  const auto targets = Members(Target);
  const auto replacements = Members(Replacement);
  // Earlier copies under the keep names give way first: nothing of the
  // table has moved yet when one of them cannot.
  if (KeepAs != nullptr)
    for (const std::string* kept : Members(*KeepAs))
      if (Exists(InMemory, *kept)) Delete(InMemory, *kept);

  std::vector<TMove> aside;
  std::vector<TMove> placed;
  try {
    for (std::size_t i = 0; i < targets.size(); ++i) {
      // A kind of file the table does not have is skipped and gets no entry to undo.
      if (!Exists(InMemory, *targets[i])) continue;
      const std::string to = KeepAs != nullptr
                                 ? *Members(*KeepAs)[i]
                                 : GetFileRegistry().GetTempFileName(
                                       FolderOf(*targets[i]), kAsideExtension, InMemory, false);
      Rename(InMemory, *targets[i], to);
      // Recorded only after the rename succeeded, so that the way back touches no file that never
      // moved.
      aside.push_back({*targets[i], to});
    }
    // Runs after all present targets have moved, when the target names are free.
    for (std::size_t i = 0; i < replacements.size(); ++i) {
      if (!Exists(InMemory, *replacements[i])) continue;
      Rename(InMemory, *replacements[i], *targets[i]);
      placed.push_back({*replacements[i], *targets[i]});
    }
  } catch (...) {
    // Best effort: each file goes back to the name it had.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
      GetFileRegistry().RenameFile(it->To, InMemory, it->From);
    // The new files have left the target names by now; before that, the old ones could not return
    // to them.
    for (auto it = aside.rbegin(); it != aside.rend(); ++it)
      GetFileRegistry().RenameFile(it->To, InMemory, it->From);
    throw;
  }
  if (KeepAs != nullptr) return;
  // The new table is in place; an old file that will not go only wastes
  // room under its temporary name.
  for (const TMove& move : aside) GetFileRegistry().DeleteFile(move.To, InMemory);
}

void DeleteTableFiles(bool InMemory, const TTableFileNames& Files) noexcept {
  for (const std::string* name : Members(Files)) {
    // One try for each file: a failure on the first does not keep the others from being deleted,
    // and nothing escapes the noexcept function, which would end the process.
    try {
      if (Exists(InMemory, *name)) GetFileRegistry().DeleteFile(*name, InMemory);
    } catch (...) {
    }
  }
}

}  // namespace rovida
