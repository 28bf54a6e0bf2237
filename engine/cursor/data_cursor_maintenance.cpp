// TDataCursor: deleting, renaming and emptying a table, and the backup
// renames of its files.
#include "engine/core/engine_error.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

void TDataCursor::DeleteTable() {
  CheckTransaction();
  CheckNotOpen();
  // Reading the header demands the password of an enciphered table.
  (void)ReadClosedDataHeader();
  FDataDirectory.DeleteDataTable(FTableName);
}

void TDataCursor::RenameTable(const std::string& NewTableName) {
  CheckTransaction();
  CheckNotOpen();
  (void)ReadClosedDataHeader();
  FDataDirectory.RenameDataTable(FTableName, FDataDirectory, NewTableName, false);
}

void TDataCursor::EmptyTable() {
  CheckTransaction();
  CheckExclusive();
  CheckNotReadOnly();
  TDataTable& table = OpenTable();
  // The text-index parameters live in the index file: keep them and write
  // them back at close.
  GetTextIndexParams();
  table.EmptyTable();
  FTextParamsDirty = true;
  ClearRange();
  RefreshRangeAndFilters();
  SetToBegin();
}

void TDataCursor::EmptyIndex() { OpenTable().EmptyIndex(); }

void TDataCursor::InternalBackupTable() {
  FDataDirectory.RenameDataTable(FTableName, FDataDirectory, FTableName, true);
}

void TDataCursor::InternalRestoreTable(TDataDirectory& ActualDataDirectory,
                                       const std::string& ActualTableName) {
  FDataDirectory.RenameDataTable(FTableName, ActualDataDirectory, ActualTableName, false);
}

void TDataCursor::InternalBackupIndex(TDataDirectory& TempDataDirectory) {
  OpenTable().InternalBackupIndex(TempDataDirectory);
}

void TDataCursor::InternalRestoreIndex(TDataDirectory& TempDataDirectory, bool RemoveOnly,
                                       bool RemoveBackup) {
  OpenTable().InternalRestoreIndex(TempDataDirectory, RemoveOnly, RemoveBackup);
}

}  // namespace rovida
