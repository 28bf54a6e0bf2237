// A local TDataDirectory as backup and restore see it, so that its
// Backup, BackupInfo and Restore members are one call each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/tables/backup_restore.h"

namespace rovida {

class TDataDirectory;

class TDirectoryBackup : public TBackupDirectory {
 public:
  explicit TDirectoryBackup(TDataDirectory& Directory) : FDirectory(Directory) {}

  std::string DirectoryPath() const override;
  bool InMemory() const override;
  std::string ProperDataDirectoryName() const override;
  std::int16_t ProgressPercent() const override;
  void CheckTransaction() override;
  void TransLockDataDirectory() override;
  void TransUnlockDataDirectory() override;
  void TransWriteLockDataDirectory() override;
  void TransWriteUnlockDataDirectory() override;
  std::unique_ptr<TBackupTable> OpenBackupTable(const std::string& TableName) override;
  // Passes the step of a table file ("customers (data)") on; files of
  // other kinds are not reported.
  void DoSteppedProgress(const std::string& FileName, std::uint16_t Percent) override;
  void DoLog(const std::string& Line) override;

 private:
  TDataDirectory& FDirectory;
};

}  // namespace rovida
