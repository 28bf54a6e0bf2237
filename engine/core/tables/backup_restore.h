// Backup of chosen tables of a database folder into one backup file, the
// reading of a backup's header, and the restore of chosen tables from it.
// The database directory owns these operations and hands in what they need
// of it through TBackupDirectory. Backup and restore never raise for a
// failure of the work itself: they log one error line and answer false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text/date_time_value.h"
#include "engine/core/runtime/engine_file.h"

namespace rovida {

// One table held open for its backup. Close may raise; when it was not
// called, the destructor closes the table and swallows any error.
class TBackupTable {
 public:
  virtual ~TBackupTable() = default;
  virtual TEngineFile& DataFile() = 0;
  virtual TEngineFile& IndexFile() = 0;
  // Asked for only when BlobFieldCount is above 0.
  virtual TEngineFile& BlobFile() = 0;
  virtual std::int32_t BlobFieldCount() const = 0;
  virtual void Close() = 0;
};

// What backup and restore need of their database directory.
class TBackupDirectory {
 public:
  virtual ~TBackupDirectory() = default;
  // The folder as the table files are named in it, with a trailing
  // delimiter.
  virtual std::string DirectoryPath() const = 0;
  // Restored files are made in memory.
  virtual bool InMemory() const = 0;
  // The name used in log lines and error texts.
  virtual std::string ProperDataDirectoryName() const = 0;
  // Step between two progress calls of a file copy.
  virtual std::int16_t ProgressPercent() const = 0;
  // Commits an active transaction first.
  virtual void CheckTransaction() = 0;
  // The folder's whole transaction region: nobody writes outside a
  // transaction and no transaction runs while it is held.
  virtual void TransLockDataDirectory() = 0;
  virtual void TransUnlockDataDirectory() = 0;
  // The folder's whole write region: nobody reads or writes any table.
  virtual void TransWriteLockDataDirectory() = 0;
  virtual void TransWriteUnlockDataDirectory() = 0;
  // Opens the table shared, with header checks.
  virtual std::unique_ptr<TBackupTable> OpenBackupTable(const std::string& TableName) = 0;
  // Progress of one file copy; FileName is the table file's full name.
  virtual void DoSteppedProgress(const std::string& FileName, std::uint16_t Percent) = 0;
  virtual void DoLog(const std::string& Line) = 0;
};

// Writes the listed tables (names with or without the data extension, no
// path) into a new backup file, replacing any file of that name; a backup
// that fails half-way is deleted. Compression 0 copies plainly, 1 to 9
// compresses. True when the backup is complete.
bool RunBackup(TBackupDirectory& Directory, const std::string& BackupName,
               const std::string& BackupDescription, std::uint8_t Compression,
               const std::vector<std::string>& BackupTables);

// Fills the description, the date and the table names of a backup; false,
// raising nothing, when the file cannot be read as a backup.
bool ReadBackupInfo(const std::string& BackupName, std::string& BackupDescription,
                    TDateTime& BackupDate, std::vector<std::string>& TableNames);

// Restores the tables of the backup that the list names (case ignored,
// with or without path and data extension). Every file is restored under a
// temporary name first and the tables are swapped in only when all of them
// restored, so a failed restore leaves the folder as it was. True when
// complete.
bool RunRestore(TBackupDirectory& Directory, const std::string& BackupName,
                const std::vector<std::string>& BackupTables);

}  // namespace rovida
