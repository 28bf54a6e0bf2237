#include "engine/core/tables/data_directory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/os/os_paths.h"
#include "engine/core/os/os_system.h"
#include "engine/core/text/path_names.h"
#include "engine/core/os/plain_file_name.h"
#include "engine/core/tables/table_journal.h"

namespace rovida {

namespace {

std::string_view TrimBlanks(std::string_view Text) {
  while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= ' ') Text.remove_prefix(1);
  while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ') Text.remove_suffix(1);
  return Text;
}

int CompareTableNames(std::string_view A, std::string_view B) {
  return CompareShortText(TrimBlanks(A), TrimBlanks(B));
}

}  // namespace

int CompareTransactionTables(const TDataTable& A, const TDataTable& B) {
  const TDataTableLocks* a = A.DataTableLocks();
  const TDataTableLocks* b = B.DataTableLocks();
  if (a == nullptr || b == nullptr) return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
  return (a->TableID() > b->TableID()) - (a->TableID() < b->TableID());
}

TDataDirectory::TDataDirectory(TDataSession& Owner, const std::string& NewName,
                               const std::string& NewDirectory)
    : FDataSession(Owner), FName(NewName.substr(0, kMaxDatabaseNameLength)),
      FDirectory(NewDirectory),
      FInMemory(IsInMemoryDirectory(FName)),
      FPath(AddTrailingPathDelimiter(NormalizePathDelimiters(FDirectory))) {
  if (IsRemote()) return;
  FLocks = std::make_unique<TDataDirectoryLocks>(*this);
  FLocks->Open();
  FReadOnly = FLocks->ReadOnly();
  RecoverJournals();
}

TDataDirectory::~TDataDirectory() {
  while (!FSpareTables.empty()) {
    TDataTable& spare = *FSpareTables.back().Table;
    FSpareTables.pop_back();
    LetGoOfSpare(spare);
  }
  try {
    RollbackTransaction(true);
  } catch (...) {
  }
  FreeQueryStatements();
  while (!FDataCursorList.empty()) {
    std::unique_ptr<TDataCursorClient> cursor = std::move(FDataCursorList.back());
    FDataCursorList.pop_back();
  }
  FTransactionDataTableList.clear();
  while (!FDataTableList.empty()) FDataTableList.pop_back();
  FLocks.reset();
  CloseRemote();
  FCallbackDatabaseObject.reset();
}

std::string TDataDirectory::ProperDataDirectoryName() const {
  if (GetDataEngine().IsServer() || IsRemote()) return FName;
  return StripTrailingPathDelimiter(FDirectory);
}

void TDataDirectory::RaiseDirectoryError(std::uint16_t Code, const std::string& TableName) const {
  ErrorContext context;
  context.database = ProperDataDirectoryName();
  context.table = TableName;
  RaiseError(Code, context);
}

// --- clients and callbacks -------------------------------------------------------

void TDataDirectory::AddDataCursor(std::unique_ptr<TDataCursorClient> Cursor) {
  if (Cursor) FDataCursorList.push_back(std::move(Cursor));
}

void TDataDirectory::RemoveDataCursor(TDataCursorClient* Cursor) noexcept {
  auto it = std::find_if(FDataCursorList.begin(), FDataCursorList.end(),
                         [&](const auto& c) { return c.get() == Cursor; });
  if (it == FDataCursorList.end()) return;
  (void)it->release();
  FDataCursorList.erase(it);
}

void TDataDirectory::AddQueryStatement(std::unique_ptr<TQueryStatementClient> Statement) {
  if (Statement) FQueryStatementList.push_back(std::move(Statement));
}

void TDataDirectory::FreeQueryStatements() noexcept {
  // Each goes on its own: a statement or cursor removes itself on the way.
  while (!FQueryStatementList.empty()) {
    std::unique_ptr<TQueryStatementClient> statement = std::move(FQueryStatementList.back());
    FQueryStatementList.pop_back();
  }
}

void TDataDirectory::RemoveQueryStatement(TQueryStatementClient* Statement) noexcept {
  auto it = std::find_if(FQueryStatementList.begin(), FQueryStatementList.end(),
                         [&](const auto& s) { return s.get() == Statement; });
  if (it == FQueryStatementList.end()) return;
  (void)it->release();
  FQueryStatementList.erase(it);
}

void TDataDirectory::CheckCallbacks(std::int32_t NewClientData) {
  if (FSteppedProgressCallback != nullptr) FSteppedProgressClientData = NewClientData;
  if (FLogCallback != nullptr) FLogClientData = NewClientData;
  for (const auto& cursor : FDataCursorList) cursor->CheckCallbacks(NewClientData);
  for (const auto& statement : FQueryStatementList) statement->CheckCallbacks(NewClientData);
}

void TDataDirectory::DoSteppedProgress(const std::string& Step, std::uint16_t PercentDone) {
  if (FSteppedProgressCallback != nullptr)
    FSteppedProgressCallback(FSteppedProgressClientData, Step, PercentDone);
}

void TDataDirectory::DoLog(const std::string& Text) {
  if (FLogCallback != nullptr) FLogCallback(FLogClientData, Text);
}

// --- the table list -----------------------------------------------------------------

std::string TDataDirectory::TableKey(const std::string& Name, bool IsTemporary) const {
  // Cut as views and copied once: each table a statement opens or makes
  // asks for its key several times.
  const std::string_view trimmed = TrimBlanks(Name);
  if (!IsPlainFileName(trimmed)) RaiseDirectoryError(ROVIDA_OSEACCES, Name);
  const TDataEngine& engine = GetDataEngine();
  return std::string(
      WithoutFileExtension(trimmed, IsTemporary ? engine.DataTempExtension() : engine.DataExtension())
          .substr(0, kMaxTableNameLength));
}

bool TDataDirectory::FindOpenDataTable(const std::string& Name, std::size_t& Index) const {
  std::size_t low = 0;
  std::size_t high = FDataTableList.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const int c = CompareTableNames(FDataTableList[mid]->TableName(), Name);
    if (c == 0) {
      Index = mid;
      return true;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid;
  }
  Index = low;
  return false;
}

void TDataDirectory::InsertDataTable(std::unique_ptr<TDataTable> Table) {
  std::size_t index = 0;
  FindOpenDataTable(Table->TableName(), index);
  FDataTableList.insert(FDataTableList.begin() + static_cast<std::ptrdiff_t>(index),
                        std::move(Table));
}

std::unique_ptr<TDataTable> TDataDirectory::TakeDataTable(TDataTable& Table) {
  auto it = std::find_if(FDataTableList.begin(), FDataTableList.end(),
                         [&](const auto& t) { return t.get() == &Table; });
  if (it == FDataTableList.end()) return nullptr;
  std::unique_ptr<TDataTable> taken = std::move(*it);
  FDataTableList.erase(it);
  std::erase(FTransactionDataTableList, &Table);
  return taken;
}

void TDataDirectory::FreeDataTable(TDataTable& Table) { TakeDataTable(Table).reset(); }

void TDataDirectory::ListTableNames(std::vector<std::string>& TableNameList,
                                    bool PartialDirectory) {
  TableNameList.clear();
  if (IsRemote()) {
    TableNameList = Remote().TableNames(FRemoteID);
    return;
  }
  const std::string& extension = GetDataEngine().DataExtension();
  const std::string mask =
      PartialDirectory
          ? StripTrailingPathDelimiter(Path()) + "*" + GetPathDelimiter() + "*" + extension
          : Path() + "*" + extension;
  GetFileRegistry().GetFileNames(InMemory(), mask, false, TableNameList);
}

TDataTable& TDataDirectory::CreateDataTable(
    const std::string& NewTableName, bool IsTemporary, std::int32_t NewLocaleID,
    std::uint16_t NewUserMajorVersion, std::uint16_t NewUserMinorVersion,
    std::int32_t NewLastAutoIncID, std::int32_t NewBlobBlockSize, std::int32_t NewIndexPageSize,
    const std::string& NewDescription, const std::string& NewPassword, bool NewEncrypted,
    std::span<const TFieldDefinition> NewFieldDefinitions, std::int32_t NewIndexCount,
    std::span<const TIndexDefinition, kIndexDefinitionSlots> NewIndexDefinitions) {
  CheckLocal(NewTableName);
  CheckNotReadOnly(NewTableName);
  const std::string key = TableKey(NewTableName, IsTemporary);
  auto create = [&](TDataTable& Table) {
    Table.SetExclusive(true);
    Table.SetTemporary(IsTemporary);
    Table.CreateTable(NewLocaleID, NewUserMajorVersion, NewUserMinorVersion, NewLastAutoIncID,
                      NewBlobBlockSize, NewIndexPageSize, NewDescription, NewPassword,
                      NewEncrypted, NewFieldDefinitions, NewIndexCount, NewIndexDefinitions, true);
  };
  std::size_t index = 0;
  if (FindOpenDataTable(key, index)) {
    TDataTable& table = *FDataTableList[index];
    if (table.UseCount() > 0 || table.InTransaction())
      RaiseDirectoryError(ROVIDA_OSEACCES, NewTableName);
    // A table kept open lets go of its old files first.
    table.CloseTable(true, true);
    create(table);
    return table;
  }
  auto table = std::make_unique<TDataTable>(*this, key);
  create(*table);
  TDataTable& result = *table;
  InsertDataTable(std::move(table));
  return result;
}

TDataTable& TDataDirectory::OpenDataTable(const std::string& ExistingTableName,
                                          const std::string& ExistingErrorTableName,
                                          bool IsExclusive, bool IsTemporary, bool IsResultSet,
                                          bool IsSourceTable, bool IsSystemOpen,
                                          bool DoHeaderChecks) {
  CheckLocal(ExistingTableName);
  const std::string key = TableKey(ExistingTableName, IsTemporary);
  const bool client_use = CountsClientUse(IsResultSet, IsSourceTable);
  auto join_transaction = [&](TDataTable& Table) {
    if (FInTransaction && !FRestrictedTransaction && !IsResultSet) Table.StartTransaction();
  };
  std::size_t index = 0;
  if (FindOpenDataTable(key, index)) {
    TDataTable& table = *FDataTableList[index];
    if (IsSystemOpen) return table;
    if (table.UseCount() > 0 || table.InTransaction() || FKeepTablesOpen) {
      // An open table keeps its sharing mode.
      const bool idle_in_transaction = table.UseCount() == 0 && table.InTransaction();
      if ((table.Exclusive() || IsExclusive) && !idle_in_transaction)
        RaiseDirectoryError(ROVIDA_OSEACCES, ExistingErrorTableName.empty()
                                                 ? ExistingTableName
                                                 : ExistingErrorTableName);
      table.OpenTable(false, DoHeaderChecks);
      if (client_use) table.IncClientUseCount();
      return table;
    }
    table.SetExclusive(IsExclusive);
    table.SetTemporary(IsTemporary);
    table.OpenTable(false, DoHeaderChecks);
    if (client_use) table.IncClientUseCount();
    join_transaction(table);
    return table;
  }

  // A writer that stopped half-way may have left a journal for this table.
  if (!FInTransaction) RecoverJournals();
  auto table = std::make_unique<TDataTable>(*this, key, ExistingErrorTableName);
  table->SetExclusive(IsExclusive);
  table->SetTemporary(IsTemporary);
  table->SetReadOnly(FReadOnly);
  table->OpenTable(IsSystemOpen, DoHeaderChecks);
  if (!IsSystemOpen && client_use) table->IncClientUseCount();
  join_transaction(*table);
  TDataTable& result = *table;
  InsertDataTable(std::move(table));
  return result;
}

void TDataDirectory::CloseDataTable(TDataTable& ExistingDataTable, bool FreeIfTemporary,
                                    bool IsResultSet, bool IsSourceTable, bool IsSystemOpen) {
  const bool listed = std::any_of(FDataTableList.begin(), FDataTableList.end(),
                                  [&](const auto& t) { return t.get() == &ExistingDataTable; });
  // A table no longer listed may be gone already: nothing of it is read.
  if (!listed) RaiseDirectoryError(ROVIDA_OSENOENT, std::string());
  TDataTable& table = ExistingDataTable;
  if (IsSystemOpen) {
    table.CloseTable(FreeIfTemporary, true);
    if (table.UseCount() == 0 && !table.InTransaction()) FreeDataTable(table);
    return;
  }
  if (table.UseCount() > 0) table.CloseTable(FreeIfTemporary, false);
  const bool kept = FKeepTablesOpen && !table.Exclusive();
  if (table.UseCount() == 0 && !table.InTransaction() && !kept) {
    FreeDataTable(table);
    return;
  }
  if (CountsClientUse(IsResultSet, IsSourceTable)) table.DecClientUseCount();
}

void TDataDirectory::CloseIdleTables() {
  for (std::size_t i = FDataTableList.size(); i-- > 0;) {
    TDataTable& table = *FDataTableList[i];
    if (table.UseCount() == 0 && !table.InTransaction() && !table.Exclusive()) FreeDataTable(table);
  }
}

TDataTable* TDataDirectory::PrepareIdleTable(const std::string& ExistingTableName) {
  std::size_t index = 0;
  if (!FindOpenDataTable(TableKey(ExistingTableName, false), index)) return nullptr;
  TDataTable& table = *FDataTableList[index];
  // Its files cannot change under a user or an open transaction.
  if (table.UseCount() > 0 || table.InTransaction())
    RaiseDirectoryError(ROVIDA_OSEACCES, ExistingTableName);
  const bool keep = FKeepTablesOpen;
  FKeepTablesOpen = false;
  try {
    table.CloseTable(true, false);
  } catch (...) {
    FKeepTablesOpen = keep;
    throw;
  }
  FKeepTablesOpen = keep;
  return &table;
}

void TDataDirectory::RenameDataTable(const std::string& ExistingTableName,
                                     TDataDirectory& NewDataDirectory,
                                     const std::string& NewTableName, bool BackupExtensions) {
  CheckLocal(ExistingTableName);
  CheckNotReadOnly(ExistingTableName);
  const std::string key = TableKey(ExistingTableName, false);
  const std::string new_key = NewDataDirectory.TableKey(NewTableName, false);
  TDataTable* table = PrepareIdleTable(ExistingTableName);
  if (table == nullptr) {
    TDataTable scratch(*this, key);
    scratch.RenameTable(NewDataDirectory, new_key, BackupExtensions);
    return;
  }
  table->RenameTable(NewDataDirectory, new_key, BackupExtensions);
  std::unique_ptr<TDataTable> taken = TakeDataTable(*table);
  // The object follows its files only when they keep a table's name in
  // this folder; otherwise it has nothing left to stand for.
  if (&NewDataDirectory != this || BackupExtensions) return;
  taken->SetTableName(new_key);
  InsertDataTable(std::move(taken));
}

void TDataDirectory::DeleteDataTable(const std::string& ExistingTableName) {
  CheckLocal(ExistingTableName);
  CheckNotReadOnly(ExistingTableName);
  const std::string key = TableKey(ExistingTableName, false);
  TDataTable* table = PrepareIdleTable(ExistingTableName);
  if (table == nullptr) {
    TDataTable scratch(*this, key);
    scratch.DeleteTable();
    return;
  }
  table->DeleteTable();
  FreeDataTable(*table);
}

bool TDataDirectory::DataTableExists(const std::string& SearchTableName, bool OpenOnly,
                                     bool IsTemporary) {
  const std::string key = TableKey(SearchTableName, IsTemporary);
  if (IsRemote()) return !OpenOnly && !IsTemporary && Remote().TableExists(FRemoteID, key);
  std::size_t index = 0;
  if (FindOpenDataTable(key, index)) return true;
  if (OpenOnly) return false;
  const TDataEngine& engine = GetDataEngine();
  const std::string& extension = IsTemporary ? engine.DataTempExtension() : engine.DataExtension();
  // The name with the extension put on it, made in one string: a result
  // table's name is looked for twice each time one is made.
  const std::string_view base = WithoutFileExtension(TrimBlanks(SearchTableName), extension);
  std::string file;
  file.reserve(Path().size() + base.size() + extension.size());
  file.append(Path()).append(base).append(extension);
  return GetFileRegistry().FileExists(file, InMemory(), false);
}

namespace {

thread_local std::string tThreadNamePrefix;
std::atomic<TDataDirectory::TTempNameChosenHook> gTempNameChosenHook{nullptr};

}  // namespace

std::string TDataDirectory::ThreadNamePrefix() {
  if (!tThreadNamePrefix.empty()) return tThreadNamePrefix;
  const auto thread_id = static_cast<std::int32_t>(GetThreadID());
  return std::to_string(std::llabs(static_cast<long long>(thread_id))).substr(0, 5);
}

void TDataDirectory::SetThreadNamePrefix(std::string Prefix) { tThreadNamePrefix = std::move(Prefix); }

void TDataDirectory::SetTempNameChosenHook(TTempNameChosenHook Hook) noexcept { gTempNameChosenHook = Hook; }

std::mutex& TDataDirectory::TempNameLock() {
  static std::mutex lock;
  return lock;
}

std::string TDataDirectory::GetTempDataTableName() { return GetTempDataTableName(ThreadNamePrefix()); }

std::string TDataDirectory::GetTempDataTableName(const std::string& ThreadPrefix) {
  const TDataEngine& engine = GetDataEngine();
  // With one extension for both kinds (the default) the two searches below
  // of a local folder are the same search.
  const bool one_extension = engine.DataTempExtension() == engine.DataExtension() && !IsRemote();
  for (std::int64_t i = 0;; ++i) {
    std::string name = ThreadPrefix + std::to_string(i) + engine.DataExtension();
    // Neither a temporary nor a permanent table of that name may exist: the
    // caller creates it under the data extension.
    if (!DataTableExists(name, false, true) && (one_extension || !DataTableExists(name, false, false))) {
      if (const TTempNameChosenHook hook = gTempNameChosenHook.load(std::memory_order_relaxed)) hook(name);
      return name;
    }
  }
}

void TDataDirectory::CheckNotReadOnly(const std::string& TableName) const {
  if (FReadOnly) RaiseDirectoryError(ROVIDA_OSEACCES, TableName);
}

void TDataDirectory::CheckTransaction() {
  if (FInTransaction) CommitTransaction(true, true, false);
}

void TDataDirectory::RecoverJournals() {
  if (InMemory() || FReadOnly) return;
  RecoverTableJournals(Path());
}

}  // namespace rovida
