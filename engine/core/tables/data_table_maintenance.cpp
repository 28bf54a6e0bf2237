#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/text/path_names.h"

namespace rovida {

void TDataTable::DeleteTable() {
  AssignTableParams(true);
  FDataFile->DeleteFile();
  FIndexFile->DeleteFile();
  if (FBlobFile->Exists()) FBlobFile->DeleteFile();
}

void TDataTable::RenameTable(TDataDirectory& NewDataDirectory, const std::string& NewTableName,
                             bool BackupExtensions) {
  const TDataEngine& engine = GetDataEngine();
  AssignTableParams(true);
  const std::string base = ExtractFileBaseName(NewTableName, engine.DataExtension());
  auto move = [&](TEngineFile& File, const std::string& Extension,
                  const std::string& BackupExtension) {
    const std::string target =
        NewDataDirectory.Path() + base + (BackupExtensions ? BackupExtension : Extension);
    if (BackupExtensions) {
      TEngineFile old;
      old.SetFileName(target);
      old.SetInMemory(NewDataDirectory.InMemory());
      if (old.Exists()) old.DeleteFile();
    }
    if (File.Exists()) File.RenameFile(target);
  };
  move(*FDataFile, engine.DataExtension(), engine.DataBackupExtension());
  move(*FIndexFile, engine.IndexExtension(), engine.IndexBackupExtension());
  move(*FBlobFile, engine.BlobExtension(), engine.BlobBackupExtension());
}

void TDataTable::EmptyTable() {
  ClearHeaders();
  // An emptied table usually fills again (a query's result, at each run):
  // its record buffers wait for the new records instead of being freed
  // and made anew.
  const auto empty = [](TBufferedFile& File, bool KeepSpares) {
    if (!File.IsOpen()) return;
    File.FreeBuffersOfEmptied(KeepSpares);
    File.AdjustBuffers();
  };
  empty(*FDataFile, true);
  empty(*FIndexFile, false);
  if (HasBlobFields()) empty(*FBlobFile, false);
}

void TDataTable::EmptyIndex() {
  ClearIndexHeader();
  FIndexFile->FreeBuffers();
}

void TDataTable::InternalBackupIndex(TDataDirectory& TempDataDirectory) {
  FlushBuffers(false, false, false, false, false);
  FIndexFile->CopyToFile(
      TempDataDirectory.Path() + FTableName + GetDataEngine().IndexBackupExtension(), 0, 0,
      nullptr, DataSession().ProgressPercent());
}

void TDataTable::InternalRestoreIndex(TDataDirectory& TempDataDirectory, bool RemoveOnly,
                                      bool RemoveBackup) {
  const std::string extension = GetDataEngine().IndexBackupExtension();
  TEngineFile backup;
  backup.SetFileName(TempDataDirectory.Path() + FTableName + extension);
  backup.SetInMemory(TempDataDirectory.InMemory());
  if (!RemoveOnly)
    FIndexFile->CopyFromFile(backup.FileName(), 0, nullptr, DataSession().ProgressPercent());
  if (RemoveBackup) {
    if (backup.Exists()) backup.DeleteFile();
    return;
  }
  if (&TempDataDirectory == &FDataDirectory || !backup.Exists()) return;
  // Moved by copying: the two folders may lie on different devices.
  backup.SetExclusive(true);
  backup.OpenFile();
  try {
    backup.CopyToFile(FDataDirectory.Path() + FTableName + extension, 0, 0, nullptr,
                      DataSession().ProgressPercent());
  } catch (...) {
    backup.CloseFile();
    throw;
  }
  backup.CloseFile();
  backup.DeleteFile();
}

}  // namespace rovida
