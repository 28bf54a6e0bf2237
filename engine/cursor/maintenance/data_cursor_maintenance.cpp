// TDataCursor: deleting, renaming and emptying a table, and the backup
// renames of its files.
#include "engine/core/base/engine_error.h"
#include "engine/core/storage/table_file_swap.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {

// Files change names only while no table object of the directory stands
// for them: one still in use refuses, an idle one is let go.
void ReleaseIdleTable(TDataDirectory& Directory, const std::string& TableName) {
  std::size_t index = 0;
  if (!Directory.FindOpenDataTable(Directory.TableKey(TableName, false), index)) return;
  TDataTable& table = Directory.DataTable(index);
  if (table.UseCount() > 0 || table.InTransaction()) {
    ErrorContext context;
    context.database = Directory.ProperDataDirectoryName();
    context.table = TableName;
    RaiseError(ROVIDA_OSEACCES, context);
  }
  Directory.CloseDataTable(table, false, false, false, true);
}

}  // namespace

void TDataCursor::DeleteTable() {
  CheckTransaction();
  CheckNotOpen();
  if (IsRemote()) {
    RemoteCursor().DeleteTable(FDataDirectory.RemoteID(), FTableName);
    return;
  }
  // Reading the header demands the password of an enciphered table.
  (void)ReadClosedDataHeader();
  FDataDirectory.DeleteDataTable(FTableName);
}

void TDataCursor::RenameTable(const std::string& NewTableName) {
  CheckTransaction();
  CheckNotOpen();
  if (IsRemote()) {
    RemoteCursor().RenameTable(FDataDirectory.RemoteID(), FTableName, NewTableName);
    return;
  }
  (void)ReadClosedDataHeader();
  FDataDirectory.RenameDataTable(FTableName, FDataDirectory, NewTableName, false);
}

void TDataCursor::EmptyTable() {
  CheckTransaction();
  CheckExclusive();
  CheckNotReadOnly();
  if (IsRemote()) {
    // The server's cursor drops its range with the records.
    RemoteCursor().EmptyTable(FRemoteID);
    FRangeInEffect = false;
    TakeRemoteState();
    return;
  }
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
  FDataDirectory.CheckNotReadOnly(FTableName);
  const std::string base = FDataDirectory.Path() + FDataDirectory.TableKey(FTableName, false);
  ReleaseIdleTable(FDataDirectory, FTableName);
  // All three files take their backup names, or none does; earlier backups
  // go only once the new ones are in place.
  ReplaceTableFiles(FDataDirectory.InMemory(), TTableFileNames::Backup(base),
                    TTableFileNames::Table(base), nullptr);
}

void TDataCursor::InternalRestoreTable(TDataDirectory& ActualDataDirectory,
                                       const std::string& ActualTableName) {
  FDataDirectory.CheckNotReadOnly(FTableName);
  const std::string base = FDataDirectory.Path() + FDataDirectory.TableKey(FTableName, false);
  const std::string target =
      ActualDataDirectory.Path() + ActualDataDirectory.TableKey(ActualTableName, false);
  ReleaseIdleTable(FDataDirectory, FTableName);
  ReleaseIdleTable(ActualDataDirectory, ActualTableName);
  // Either the whole table arrives under its new name or every file stays
  // where it was.
  ReplaceTableFiles(FDataDirectory.InMemory(), TTableFileNames::Table(target),
                    TTableFileNames::Table(base), nullptr);
}

void TDataCursor::InternalBackupIndex(TDataDirectory& TempDataDirectory) {
  OpenTable().InternalBackupIndex(TempDataDirectory);
}

void TDataCursor::InternalRestoreIndex(TDataDirectory& TempDataDirectory, bool RemoveOnly,
                                       bool RemoveBackup) {
  OpenTable().InternalRestoreIndex(TempDataDirectory, RemoveOnly, RemoveBackup);
}

}  // namespace rovida
