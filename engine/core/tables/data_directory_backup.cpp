// Backup and restore of a local directory: each member hands the directory
// to the backup routines through its adapter.
#include "engine/core/tables/data_directory.h"
#include "engine/core/tables/directory_backup.h"

namespace rovida {

bool TDataDirectory::Backup(const std::string& BackupName, const std::string& BackupDescription,
                            std::uint8_t Compression, const std::vector<std::string>& BackupTables) {
  CheckLocal({});
  TDirectoryBackup adapter(*this);
  return RunBackup(adapter, BackupName, BackupDescription, Compression, BackupTables);
}

bool TDataDirectory::BackupInfo(const std::string& BackupName, std::string& BackupDescription,
                                double& BackupDate, std::vector<std::string>& TableNames) {
  return ReadBackupInfo(BackupName, BackupDescription, BackupDate, TableNames);
}

bool TDataDirectory::Restore(const std::string& BackupName, const std::vector<std::string>& BackupTables) {
  CheckLocal({});
  TDirectoryBackup adapter(*this);
  return RunRestore(adapter, BackupName, BackupTables);
}

}  // namespace rovida
