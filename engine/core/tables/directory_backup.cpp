#include "engine/core/tables/directory_backup.h"

#include "engine/core/tables/backup_progress.h"
#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_session.h"

namespace rovida {

namespace {

// The table stays open, shared, until Close or the end of this object.
class TDirectoryBackupTable : public TBackupTable {
 public:
  TDirectoryBackupTable(TDataDirectory& Directory, const std::string& TableName)
      : FDirectory(Directory),
        FTable(&Directory.OpenDataTable(TableName, TableName, false, false, false, false, false,
                                        true)) {}
  ~TDirectoryBackupTable() override {
    try {
      Close();
    } catch (...) {
      // Already on a failure path: that error is the one reported.
    }
  }
  TDirectoryBackupTable(const TDirectoryBackupTable&) = delete;
  TDirectoryBackupTable& operator=(const TDirectoryBackupTable&) = delete;

  TEngineFile& DataFile() override { return FTable->DataFile(); }
  TEngineFile& IndexFile() override { return FTable->IndexFile(); }
  TEngineFile& BlobFile() override { return FTable->BlobFile(); }
  std::int32_t BlobFieldCount() const override { return FTable->BlobFieldCount(); }
  void Close() override {
    if (FTable == nullptr) return;
    TDataTable& table = *FTable;
    FTable = nullptr;
    FDirectory.CloseDataTable(table, false, false, false, false);
  }

 private:
  TDataDirectory& FDirectory;
  TDataTable* FTable;
};

}  // namespace

std::string TDirectoryBackup::DirectoryPath() const { return FDirectory.Path(); }

bool TDirectoryBackup::InMemory() const { return FDirectory.InMemory(); }

std::string TDirectoryBackup::ProperDataDirectoryName() const {
  return FDirectory.ProperDataDirectoryName();
}

std::int16_t TDirectoryBackup::ProgressPercent() const {
  return FDirectory.DataSession().ProgressPercent();
}

void TDirectoryBackup::CheckTransaction() { FDirectory.CheckTransaction(); }

void TDirectoryBackup::TransLockDataDirectory() { FDirectory.Locks()->TransLockDataDirectory(); }

void TDirectoryBackup::TransUnlockDataDirectory() {
  FDirectory.Locks()->TransUnlockDataDirectory();
}

void TDirectoryBackup::TransWriteLockDataDirectory() {
  FDirectory.Locks()->TransWriteLockDataDirectory();
}

void TDirectoryBackup::TransWriteUnlockDataDirectory() {
  FDirectory.Locks()->TransWriteUnlockDataDirectory();
}

std::unique_ptr<TBackupTable> TDirectoryBackup::OpenBackupTable(const std::string& TableName) {
  return std::make_unique<TDirectoryBackupTable>(FDirectory, TableName);
}

void TDirectoryBackup::DoSteppedProgress(const std::string& FileName, std::uint16_t Percent) {
  std::string step;
  if (SteppedProgressStep(FileName, step)) FDirectory.DoSteppedProgress(step, Percent);
}

void TDirectoryBackup::DoLog(const std::string& Line) { FDirectory.DoLog(Line); }

}  // namespace rovida
