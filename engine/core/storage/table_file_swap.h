// Putting the files of a rewritten table in place of the table's files as
// one step: either every file of the new set takes its place or the old
// files stay where they were. Optimise, copy and upgrade build their new
// files beside the table first and finish with this.
#pragma once

#include <string>

namespace rovida {

// The data, index and BLOB file of one table, by full name.
struct TTableFileNames {
  std::string Data;
  std::string Index;
  std::string Blob;

  // Base is the folder (with its delimiter) and the table name.
  static TTableFileNames Table(const std::string& Base);
  static TTableFileNames Backup(const std::string& Base);
  static TTableFileNames Upgrade(const std::string& Base);
};

// Replacement's files take Target's names. Target's present files move to
// KeepAs first (files already there are deleted), or, with KeepAs nullptr,
// aside under temporary names and are deleted once the new files are in
// place. A kind Replacement lacks leaves no file of that kind at Target. On
// any failure the renames done so far are taken back and the error goes
// on; the old files are never deleted before the new ones are in place.
void ReplaceTableFiles(bool InMemory, const TTableFileNames& Target,
                       const TTableFileNames& Replacement, const TTableFileNames* KeepAs);

// Deletes whichever of the files exist; errors are ignored (clean-up of a
// work table after a failure).
void DeleteTableFiles(bool InMemory, const TTableFileNames& Files) noexcept;

}  // namespace rovida
