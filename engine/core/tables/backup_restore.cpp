#include "engine/core/tables/backup_restore.h"

#include <exception>

#include "engine/core/tables/backup_file.h"
#include "engine/core/tables/backup_progress.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/text/format_date_time.h"
#include "engine/core/text/locale_settings.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/text/path_names.h"
#include "engine/core/os/plain_file_name.h"
#include "engine/core/tables/restore_staging.h"

namespace rovida {

namespace {

// Local date and time in the user's standard form.
std::string NowText() { return FormatDateTime("c", Now(), CurrentFormatSettings()); }

// Releases a directory-wide lock on every exit; the normal exit calls
// Release itself so that a failure to unlock is reported.
class TDirectoryLockHold {
 public:
  TDirectoryLockHold(TBackupDirectory& Directory, void (TBackupDirectory::*Unlock)())
      : FDirectory(Directory), FUnlock(Unlock) {}
  ~TDirectoryLockHold() {
    if (!FHeld) return;
    try {
      (FDirectory.*FUnlock)();
    } catch (...) {
      // Already on a failure path: that error is the one reported.
    }
  }
  TDirectoryLockHold(const TDirectoryLockHold&) = delete;
  TDirectoryLockHold& operator=(const TDirectoryLockHold&) = delete;

  void Held() noexcept { FHeld = true; }
  void Release() {
    FHeld = false;
    (FDirectory.*FUnlock)();
  }

 private:
  TBackupDirectory& FDirectory;
  void (TBackupDirectory::*FUnlock)();
  bool FHeld = false;
};

// The table name as the backup stores it: without the data extension. A
// name with a folder part would read a table outside the directory.
std::string BackupTableName(const std::string& Listed) {
  std::string name = RemoveFileExtension(Listed, GetDataEngine().DataExtension());
  CheckPlainFileName(name);
  return name;
}

std::string BaseTableName(const std::string& Name) {
  return ExtractFileBaseName(NormalizePathDelimiters(Name), GetDataEngine().DataExtension());
}

void CheckCompression(std::uint8_t Compression) {
  if (Compression > 9) RaiseError(ROVIDA_COMPRESS);
}

void BackupFile(TBackupDirectory& Directory, TEngineFile& Backup, TEngineFile& Source,
                const std::string& Line, std::uint8_t Compression) {
  TBackupProgressScope progress(Directory, Source.FileName());
  Directory.DoLog(Line + " " + std::to_string(Source.GetSize()) + " bytes");
  Source.CopyTo(Backup, Compression, 0, BackupCopyProgress, Directory.ProgressPercent());
}

void BackupTable(TBackupDirectory& Directory, TEngineFile& Backup, const std::string& Table,
                 std::uint8_t Compression) {
  const TDataEngine& engine = GetDataEngine();
  Directory.DoLog("Starting backup of table " + Table);
  std::unique_ptr<TBackupTable> table = Directory.OpenBackupTable(Table);
  const std::int32_t blob_fields = table->BlobFieldCount();
  const std::string line = "Backing up table " + Table;
  WriteBackupDataEntry(Backup, {Table + engine.DataExtension(), table->DataFile().GetSize()},
                       blob_fields);
  BackupFile(Directory, Backup, table->DataFile(), line + " (data)", Compression);
  WriteBackupFileEntry(Backup, {Table + engine.IndexExtension(), table->IndexFile().GetSize()});
  BackupFile(Directory, Backup, table->IndexFile(), line + " (index)", Compression);
  if (blob_fields > 0) {
    WriteBackupFileEntry(Backup, {Table + engine.BlobExtension(), table->BlobFile().GetSize()});
    BackupFile(Directory, Backup, table->BlobFile(), line + " (BLOBs)", Compression);
  }
  table->Close();
  Directory.DoLog("Backup of table " + Table + " completed");
}

}  // namespace

bool RunBackup(TBackupDirectory& Directory, const std::string& BackupName,
               const std::string& BackupDescription, std::uint8_t Compression,
               const std::vector<std::string>& BackupTables) {
  Directory.CheckTransaction();
  const std::string database = Directory.ProperDataDirectoryName();
  Directory.DoLog("Backup of database " + database + " started at " + NowText());
  TEngineFile backup;
  backup.SetFileName(BackupName);
  backup.SetExclusive(true);
  bool created = false;
  try {
    TDirectoryLockHold trans_lock(Directory, &TBackupDirectory::TransUnlockDataDirectory);
    Directory.TransLockDataDirectory();
    trans_lock.Held();
    TBackupHeader header;
    for (const std::string& listed : BackupTables) header.TableNames.push_back(BackupTableName(listed));
    CheckCompression(Compression);
    backup.CreateFile();
    created = true;
    Directory.DoLog("Backup file " + BackupName + " created");
    header.BackupDate = Now();
    header.Description = BackupDescription;
    WriteBackupHeader(backup, header);
    for (const std::string& table : header.TableNames)
      BackupTable(Directory, backup, table, Compression);
    backup.CloseFile();
    // Complete: a failure to unlock no longer costs the file.
    created = false;
    trans_lock.Release();
    Directory.DoLog("Backup of database " + database + " completed at " + NowText());
    return true;
  } catch (const std::exception& e) {
    if (backup.IsOpen()) backup.CloseFile();
    if (created) GetFileRegistry().DeleteFile(BackupName, false);
    Directory.DoLog("Error during backup of database " + database + " - " + e.what());
    return false;
  }
}

bool ReadBackupInfo(const std::string& BackupName, std::string& BackupDescription,
                    TDateTime& BackupDate, std::vector<std::string>& TableNames) {
  TableNames.clear();
  try {
    TEngineFile backup;
    backup.SetFileName(BackupName);
    backup.SetExclusive(true);
    backup.SetReadOnly(true);
    backup.OpenFile();
    TBackupHeader header;
    ReadBackupHeader(backup, header);
    backup.CloseFile();
    BackupDescription = header.Description;
    BackupDate = header.BackupDate;
    TableNames = std::move(header.TableNames);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// The first listed name that names the stored data file, or nullptr.
const std::string* FindListedTable(const std::vector<std::string>& BackupTables,
                                   const std::string& DataFileName) {
  const std::string stored = BaseTableName(DataFileName);
  for (const std::string& listed : BackupTables)
    if (CompareShortText(BaseTableName(listed), stored) == 0) return &listed;
  return nullptr;
}

void SkipTable(TEngineFile& Backup, const TBackupFileEntry& Data, std::int32_t BlobFields) {
  Backup.SkipFrom(Backup, Data.FileSize);
  TBackupFileEntry entry;
  ReadBackupFileEntry(Backup, entry);
  Backup.SkipFrom(Backup, entry.FileSize);
  if (BlobFields <= 0) return;
  ReadBackupFileEntry(Backup, entry);
  Backup.SkipFrom(Backup, entry.FileSize);
}

void StageFile(TBackupDirectory& Directory, TRestoreStaging& Staging, TEngineFile& Backup,
               const TBackupFileEntry& Entry, const std::string& Line) {
  Directory.DoLog(Line + " " + std::to_string(Entry.FileSize) + " bytes");
  Staging.Stage(Backup, Entry);
}

void RestoreTable(TBackupDirectory& Directory, TRestoreStaging& Staging, TEngineFile& Backup,
                  const std::string& Table, const TBackupFileEntry& Data,
                  std::int32_t BlobFields) {
  Directory.DoLog("Starting restore of table " + Table);
  const std::string line = "Restoring table " + Table;
  StageFile(Directory, Staging, Backup, Data, line + " (data)");
  TBackupFileEntry entry;
  ReadBackupFileEntry(Backup, entry);
  StageFile(Directory, Staging, Backup, entry, line + " (indexes)");
  if (BlobFields > 0) {
    ReadBackupFileEntry(Backup, entry);
    StageFile(Directory, Staging, Backup, entry, line + " (BLOBs)");
  }
  Directory.DoLog("Restore of table " + Table + " completed");
}

}  // namespace

bool RunRestore(TBackupDirectory& Directory, const std::string& BackupName,
                const std::vector<std::string>& BackupTables) {
  Directory.CheckTransaction();
  const std::string database = Directory.ProperDataDirectoryName();
  Directory.DoLog("Restore of database " + database + " started at " + NowText());
  try {
    TDirectoryLockHold trans_lock(Directory, &TBackupDirectory::TransUnlockDataDirectory);
    Directory.TransLockDataDirectory();
    trans_lock.Held();
    TEngineFile backup;
    backup.SetFileName(BackupName);
    backup.SetExclusive(true);
    backup.SetReadOnly(true);
    backup.OpenFile();
    Directory.DoLog("Backup file " + BackupName + " read");
    TDirectoryLockHold write_lock(Directory, &TBackupDirectory::TransWriteUnlockDataDirectory);
    Directory.TransWriteLockDataDirectory();
    write_lock.Held();
    TBackupHeader header;
    ReadBackupHeader(backup, header);
    TRestoreStaging staging(Directory);
    for (std::size_t i = 0; i < header.TableNames.size(); ++i) {
      TBackupFileEntry data;
      std::int32_t blob_fields = 0;
      ReadBackupDataEntry(backup, data, blob_fields);
      const std::string* listed = FindListedTable(BackupTables, data.FileName);
      if (listed) {
        RestoreTable(Directory, staging, backup, BaseTableName(*listed), data, blob_fields);
      } else {
        SkipTable(backup, data, blob_fields);
      }
    }
    staging.SwapIn();
    write_lock.Release();
    backup.CloseFile();
    trans_lock.Release();
    Directory.DoLog("Restore of database " + database + " completed at " + NowText());
    return true;
  } catch (const std::exception& e) {
    Directory.DoLog("Error during restore of database " + database + " - " + e.what());
    return false;
  }
}

}  // namespace rovida
