// The table and index statements and the maintenance statements: each one
// operation of the named table's cursor, with IF EXISTS and IF NOT EXISTS.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/text/locale_string_list.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"

namespace rovida {

namespace {

// Runs the statements that create, change, maintain or remove a table or its indexes, and those
// that export or import its rows, through the cursor in Q.FResultTable. ExecuteTableStatement
// picks the operation by FQueryType: some kinds have a function of their own, the others share one
// flag setting and one IF EXISTS test. The cursor's flags are set before it is opened or put to
// work. Where a TStatementOpen is used, it holds the table open for the operation and closes it on
// return or error. A statement ruled out by IF EXISTS or IF NOT EXISTS returns quietly, with
// nothing changed.
void SetCursorFlags(TDataCursor& Cursor, bool Exclusive) {
  Cursor.SetSystemOpen(false);
  Cursor.SetExclusive(Exclusive);
  Cursor.SetTemporary(false);
  Cursor.SetResultSet(false);
}

// Asks the directory by name, so the table need not be open.
bool TableExists(TDataQuery& Q) {
  return Q.FResultDataDirectory->DataTableExists(Q.FResultTable->TableName(), false, false);
}

// Opened for one statement: closed again however it ends.
class TStatementOpen {
 public:
  // If OpenCursor throws, the destructor does not run, as the object was never completed.
  explicit TStatementOpen(TDataCursor& Cursor) : FCursor(Cursor) { FCursor.OpenCursor(); }
  // A destructor is noexcept by default, so an error let out of here would end the process.
  ~TStatementOpen() {
    try {
      if (FCursor.IsOpen()) FCursor.CloseCursor(false);
    } catch (...) {
      // The statement's own error, if any, is the one to report.
    }
  }
  TStatementOpen(const TStatementOpen&) = delete;
  TStatementOpen& operator=(const TStatementOpen&) = delete;

 private:
  TDataCursor& FCursor;
};

// The caller owns the list and must keep it alive during the cursor call, which gets a bare
// pointer.
std::unique_ptr<TLocaleStringList> StopWordList(const TDataQuery& Q) {
  auto list = std::make_unique<TLocaleStringList>();
  for (const std::string& word : Q.FStopWords) list->Add(word);
  return list;
}

// The file of EXPORT and IMPORT: a name inside the database's folder; an
// absolute path only for a local session. A name that climbs out of the
// folder is refused.
std::string TransferFileName(TDataQuery& Q) {
  const std::filesystem::path name(Q.FResultFile);
  TDataDirectory& directory = *Q.FResultDataDirectory;
  // The code after each use counts on refuse not returning.
  auto refuse = [&] {
    ErrorContext context;
    context.database = directory.ProperDataDirectoryName();
    context.table = Q.FResultFile;
    RaiseError(ROVIDA_OSEACCES, context);
  };
  if (Q.FResultFile.empty()) refuse();
  if (name.is_absolute()) {
    if (Q.DataSession().IsServer()) refuse();
    return name.lexically_normal().string();
  }
  // An empty directory name stands for the current folder. Folder and full name are both
  // normalised, so that they can be compared part by part.
  const std::filesystem::path folder =
      std::filesystem::path(directory.Directory().empty() ? "." : directory.Directory()).lexically_normal();
  const std::filesystem::path full = (folder / name).lexically_normal();
  // In folder data/db, "sub/../x.csv" becomes data/db/x.csv and is "x.csv" relative to it, which
  // passes; "../x.csv" becomes data/x.csv, whose relative form starts with ".." and is refused.
  const std::filesystem::path relative = full.lexically_relative(folder);
  // The relative path is empty when none can be formed. Only a whole first part of ".." counts, so
  // a file named "..x.csv" is accepted.
  if (relative.empty() || *relative.begin() == "..") refuse();
  return full.string();
}

// The columns EXPORT and IMPORT name, or every field of the table.
std::vector<const TFieldDefinition*> GatherTransferFields(TDataQuery& Q, TDataCursor& Cursor) {
  std::vector<const TFieldDefinition*> fields;
  if (Q.FFields) {
    // The order in which the statement names the columns is kept.
    for (const std::string& name : *Q.FFields) fields.push_back(Cursor.GetFieldDefinitionByName(name));
  } else {
    // Field positions start at 1, so the last one equals FieldCount.
    for (std::int32_t pos = 1; pos <= Cursor.FieldCount(); ++pos) fields.push_back(Cursor.GetFieldDefinitionByPos(pos));
  }
  return fields;
}

void ExecuteCreateTable(TDataQuery& Q, TDataCursor& Cursor) {
  SetCursorFlags(Cursor, true);
  if (Q.FOnlyIfNotExists && TableExists(Q)) return;
  const bool text_settings = Q.FStopWordsSet || Q.FSpaceCharsSet || Q.FIncludeCharsSet;
  // A null list tells the cursor that the statement gave no text settings at all.
  const std::unique_ptr<TLocaleStringList> stop_words = text_settings ? StopWordList(Q) : nullptr;
  // A negative last autoinc value is passed as 0 here, so -1 becomes 0; ALTER TABLE hands it on
  // unchanged.
  Cursor.CreateTable(Q.FLocaleID, Q.FUserMajorVersion, Q.FUserMinorVersion, Q.FEncrypted, Q.FEncryptionPassword,
                     Q.FDescription, Q.FIndexPageSize, Q.FBlobBlockSize, std::max(Q.FLastAutoInc, 0),
                     stop_words.get(), Q.FSpaceChars, Q.FIncludeChars, false, Q.FFieldCount, Q.FFieldDefinitions,
                     Q.FIndexCount, Q.IndexDefinitions(), false);
}

void ExecuteAlterTable(TDataQuery& Q, TDataCursor& Cursor) {
  // With nothing altered the statement ends before the table is even looked for.
  if (!Q.FStructureAltered) return;
  SetCursorFlags(Cursor, true);
  if (Q.FOnlyIfExists && !TableExists(Q)) return;
  ForwardCursorCallbacks(Q, Cursor);
  // One setting given is enough to pass all three; with none, the list is null and both character
  // sets are empty.
  const bool text_settings = Q.FStopWordsSet || Q.FSpaceCharsSet || Q.FIncludeCharsSet;
  const std::unique_ptr<TLocaleStringList> stop_words = text_settings ? StopWordList(Q) : nullptr;
  Cursor.AlterTable(Q.FLocaleID, Q.FUserMajorVersion, Q.FUserMinorVersion, Q.FEncrypted, Q.FEncryptionPassword,
                    Q.FDescription, Q.FIndexPageSize, Q.FBlobBlockSize, Q.FLastAutoInc, stop_words.get(),
                    text_settings ? Q.FSpaceChars : TCharSet{}, text_settings ? Q.FIncludeChars : TCharSet{},
                    {.SuppressBackups = Q.FNoBackups, .SendProgress = true, .SendDataLost = true},
                    Q.FFieldCount, Q.FFieldDefinitions, Q.FIndexCount, Q.IndexDefinitions());
}

void ExecuteTransfer(TDataQuery& Q, TDataCursor& Cursor, bool Export) {
  SetCursorFlags(Cursor, Q.FResultExclusive);
  if (Q.FOnlyIfExists && !TableExists(Q)) return;
  // The name is settled before the table is opened, so a refused file leaves the table untouched.
  const std::string file = TransferFileName(Q);
  const TStatementOpen open(Cursor);
  ForwardCursorCallbacks(Q, Cursor);
  const std::vector<const TFieldDefinition*> fields = GatherTransferFields(Q, Cursor);
  const auto count = static_cast<std::uint16_t>(fields.size());
  Q.FRowsAffected = Export ? Cursor.ExportTable(file, Q.FDelimiter, count, fields, Q.FDateFormat, Q.FTimeFormat,
                                                Q.FDecSeparator, Q.FHeaders, false)
                           : Cursor.ImportTable(file, Q.FDelimiter, count, fields, Q.FDateFormat, Q.FTimeFormat,
                                                Q.FDecSeparator, Q.FHeaders, false);
}

void ExecuteCreateIndex(TDataQuery& Q, TDataCursor& Cursor) {
  SetCursorFlags(Cursor, false);
  if (Q.FOnlyIfNotExists) {
    // The look-up uses a non-exclusive open, so an index that exists already is found without
    // exclusive use. This open ends with the block, before the flags change and the table is
    // opened again.
    const TStatementOpen open(Cursor);
    if (Cursor.IndexExists(Q.IndexDefinitions()[0].IndexName)) return;
  }
  SetCursorFlags(Cursor, true);
  const TStatementOpen open(Cursor);
  ForwardCursorCallbacks(Q, Cursor);
  Cursor.AddSecondaryIndex(Q.IndexDefinitions()[0]);
}

void ExecuteDropIndex(TDataQuery& Q, TDataCursor& Cursor) {
  SetCursorFlags(Cursor, true);
  if (Q.FOnlyIfExists && !TableExists(Q)) return;
  const TStatementOpen open(Cursor);
  // PRIMARY is the statement's word for the index that the cursor knows by an empty name.
  if (CompareShortText(Q.FResultIndexName, "PRIMARY") == 0) {
    // Under IF EXISTS, an automatic primary index counts as not there and is left alone.
    if (!Q.FOnlyIfExists || !Cursor.AutoPrimaryIndex()) Cursor.DeleteIndex("");
    return;
  }
  // Without IF EXISTS the name goes to DeleteIndex untested.
  if (!Q.FOnlyIfExists || Cursor.IndexExists(Q.FResultIndexName)) Cursor.DeleteIndex(Q.FResultIndexName);
}

}  // namespace

void ExecuteTableStatement(TDataQuery& Q) {
  TDataCursor& cursor = *Q.FResultTable;
  switch (Q.FQueryType) {
    case query_kind::kCreateTable: ExecuteCreateTable(Q, cursor); return;
    case query_kind::kAlterTable: ExecuteAlterTable(Q, cursor); return;
    case query_kind::kCreateIndex: ExecuteCreateIndex(Q, cursor); return;
    case query_kind::kDropIndex: ExecuteDropIndex(Q, cursor); return;
    case query_kind::kExportTable: ExecuteTransfer(Q, cursor, true); return;
    case query_kind::kImportTable: ExecuteTransfer(Q, cursor, false); return;
    default: break;
  }
  // The kinds handled above set their own flags and make their own test, so they must return
  // before this point.
  SetCursorFlags(cursor, true);
  if (Q.FOnlyIfExists && !TableExists(Q)) return;
  switch (Q.FQueryType) {
    case query_kind::kEmptyTable: {
      const TStatementOpen open(cursor);
      // The count is taken first, since there are no records left to count after the table is
      // emptied.
      Q.FRowsAffected = cursor.RecordCount();
      cursor.EmptyTable();
      return;
    }
    case query_kind::kOptimizeTable:
      ForwardCursorCallbacks(Q, cursor);
      Q.FRowsAffected = cursor.OptimizeTable(Q.FResultIndexName, Q.FNoBackups, false);
      return;
    case query_kind::kVerifyTable:
      ForwardCursorCallbacks(Q, cursor);
      // Verifying is a repair with VerifyOnly set, so both kinds go through RepairTable.
      cursor.RepairTable({.VerifyOnly = true, .SendLog = true});
      return;
    case query_kind::kRepairTable:
      ForwardCursorCallbacks(Q, cursor);
      cursor.RepairTable({.SendLog = true, .ForceIndexRebuild = Q.FForceIndexRebuild});
      return;
    case query_kind::kUpgradeTable:
      ForwardCursorCallbacks(Q, cursor);
      cursor.UpgradeTable(false, true);
      return;
    case query_kind::kDropTable: cursor.DeleteTable(); return;
    case query_kind::kRenameTable: cursor.RenameTable(Q.FNewResultTableName); return;
    default: return;
  }
}

}  // namespace rovida
