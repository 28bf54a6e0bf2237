// TDataDirectory: an open database of a session: a folder of tables or the
// in-memory database "Memory". It keeps the shared open tables sorted by
// name, creates, opens, closes, renames and deletes tables, owns the
// folder's lock file object and runs transactions over all of its open
// tables or over a named subset. Commits go through a rollback journal in
// the folder, so that a writer stopped half-way leaves every table as it
// was before.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory_locks.h"
#include "engine/core/runtime/data_password.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/tables/query_statement.h"
#include "engine/core/runtime/safe_object.h"
#include "engine/core/tables/spare_journal.h"
#include "engine/core/tables/spare_table_shape.h"

namespace rovida {


// Backup and restore report through these.
using pSteppedProgressCallback = void (*)(std::int32_t ClientData, const std::string& Step,
                                          std::uint16_t PercentDone);
using pLogCallback = void (*)(std::int32_t ClientData, const std::string& Text);

// Longest database name kept.
inline constexpr std::size_t kMaxDatabaseNameLength = 60;

// Tables without a lock-file entry first, then by ascending table ID.
int CompareTransactionTables(const TDataTable& A, const TDataTable& B);

class TDataDirectory : public TSafeObject, public TDataDirectoryLocksOwner {
 public:
  TDataDirectory(TDataSession& Owner, const std::string& NewName, const std::string& NewDirectory);
  ~TDataDirectory() override;

  TDataSession& DataSession() const noexcept { return FDataSession; }
  std::int32_t RemoteID() const noexcept { return FRemoteID; }
  const std::string& Name() const noexcept { return FName; }
  const std::string& Directory() const noexcept { return FDirectory; }
  bool ReadOnly() const noexcept { return FReadOnly; }
  bool KeepTablesOpen() const noexcept { return FKeepTablesOpen; }
  void SetKeepTablesOpen(bool Value) noexcept { FKeepTablesOpen = Value; }
  // Closes the shared tables kept open that nobody uses and no transaction
  // holds, so that a table can be opened exclusively again.
  void CloseIdleTables();
  TDataDirectoryLocks* Locks() const noexcept { return FLocks.get(); }
  std::uint16_t UseCount() const noexcept { return FUseCount; }
  bool InTransaction() const noexcept { return FInTransaction; }
  bool RestrictedTransaction() const noexcept { return FRestrictedTransaction; }
  std::int32_t ServerRights() const noexcept { return FServerRights; }
  void SetServerRights(std::int32_t Value) noexcept { FServerRights = Value; }

  // A directory of a remote session is a database opened on the server:
  // its tables, names and transactions are the server's (RemoteID is its
  // handle there), and it holds no lock file or table of its own.
  bool IsRemote() const noexcept { return FDataSession.IsRemote(); }
  bool IsEncrypted() const noexcept { return false; }
  bool Connected() const noexcept { return true; }
  bool HasOpenTables() const noexcept { return !FDataTableList.empty(); }
  bool InMemory() const noexcept { return FInMemory; }
  std::string ProperDataDirectoryName() const override;
  // The folder with one trailing delimiter.
  const std::string& Path() const noexcept { return FPath; }

  // --- what the lock file asks of the directory -----------------------------

  std::string LockFileDirectory() const override { return Path(); }
  bool LockFileInMemory() const override { return InMemory(); }
  void ListLockFileTableNames(std::vector<std::string>& TableNames) override {
    ListTableNames(TableNames, false);
  }

  // The shared open tables in name order, and those of a restricted
  // transaction in lock order.
  std::size_t DataTableCount() const noexcept { return FDataTableList.size(); }
  TDataTable& DataTable(std::size_t Index) const { return *FDataTableList[Index]; }
  const std::vector<TDataTable*>& TransactionDataTableList() const noexcept {
    return FTransactionDataTableList;
  }

  // The passwords tables are enciphered with; the directory's own list
  // until the session hands over its list.
  TTablePasswords& Passwords() const noexcept { return *FPasswords; }
  void SetPasswords(TTablePasswords* Value) noexcept {
    FPasswords = Value != nullptr ? Value : &FOwnPasswords;
  }

  // The object the program keeps with the directory for its callbacks;
  // freed with the directory.
  TDirectoryClient* CallbackDatabaseObject() const noexcept { return FCallbackDatabaseObject.get(); }
  void SetCallbackDatabaseObject(std::unique_ptr<TDirectoryClient> Value) {
    FCallbackDatabaseObject = std::move(Value);
  }

  // --- use, clients and callbacks -------------------------------------------

  void IncUseCount() noexcept { ++FUseCount; }
  void DecUseCount() noexcept {
    if (FUseCount > 0) --FUseCount;
  }
  void AddDataCursor(std::unique_ptr<TDataCursorClient> Cursor);
  // Hands ownership back to the cursor; an absent cursor does nothing.
  void RemoveDataCursor(TDataCursorClient* Cursor) noexcept;
  void AddQueryStatement(std::unique_ptr<TQueryStatementClient> Statement);
  // Frees every registered statement (before any directory of the session
  // goes: statements hold cursors of other directories).
  void FreeQueryStatements() noexcept;
  bool HasQueryStatements() const noexcept { return !FQueryStatementList.empty(); }
  void RemoveQueryStatement(TQueryStatementClient* Statement) noexcept;
  void CheckCallbacks(std::int32_t NewClientData);
  void SetSteppedProgressCallback(std::int32_t ClientData, pSteppedProgressCallback Callback) {
    FSteppedProgressClientData = ClientData;
    FSteppedProgressCallback = Callback;
  }
  void SetLogCallback(std::int32_t ClientData, pLogCallback Callback) {
    FLogClientData = ClientData;
    FLogCallback = Callback;
  }
  void DoSteppedProgress(const std::string& Step, std::uint16_t PercentDone);
  void DoLog(const std::string& Text);

  // --- tables ---------------------------------------------------------------

  // The names of the folder's data files, without path and extension.
  void ListTableNames(std::vector<std::string>& TableNameList, bool PartialDirectory);
  TDataTable& CreateDataTable(const std::string& NewTableName, bool IsTemporary,
                              std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                              std::uint16_t NewUserMinorVersion, std::int32_t NewLastAutoIncID,
                              std::int32_t NewBlobBlockSize, std::int32_t NewIndexPageSize,
                              const std::string& NewDescription, const std::string& NewPassword,
                              bool NewEncrypted,
                              std::span<const TFieldDefinition> NewFieldDefinitions,
                              std::int32_t NewIndexCount,
                              std::span<const TIndexDefinition, kIndexDefinitionSlots>
                                  NewIndexDefinitions);
  TDataTable& OpenDataTable(const std::string& ExistingTableName,
                            const std::string& ExistingErrorTableName, bool IsExclusive,
                            bool IsTemporary, bool IsResultSet, bool IsSourceTable,
                            bool IsSystemOpen, bool DoHeaderChecks);
  void CloseDataTable(TDataTable& ExistingDataTable, bool FreeIfTemporary, bool IsResultSet,
                      bool IsSourceTable, bool IsSystemOpen);
  void RenameDataTable(const std::string& ExistingTableName, TDataDirectory& NewDataDirectory,
                       const std::string& NewTableName, bool BackupExtensions);
  void DeleteDataTable(const std::string& ExistingTableName);
  bool DataTableExists(const std::string& SearchTableName, bool OpenOnly, bool IsTemporary);
  std::string GetTempDataTableName();
  // The same with the prefix given: callers naming a table for every
  // statement keep the thread's prefix instead of asking the system again.
  std::string GetTempDataTableName(const std::string& ThreadPrefix);
  // A temporary name's prefix: the calling thread's number, 5 digits at most,
  // or the prefix the thread was given.
  static std::string ThreadNamePrefix();
  // Gives the calling thread the prefix of another: threads whose numbers
  // share their first 5 digits name their tables alike (tests make two
  // threads do so). An empty prefix goes back to the thread's number.
  static void SetThreadNamePrefix(std::string Prefix);
  // Held by whoever chooses a temporary name and makes the table under it,
  // from the choice to the making: folders are shared between sessions and
  // threads, and two choosing at once would pick the same free name.
  static std::mutex& TempNameLock();
  // Called with each temporary name chosen, before the caller makes its
  // table (tests hold that window open); nullptr for none.
  using TTempNameChosenHook = void (*)(const std::string& Name);
  static void SetTempNameChosenHook(TTempNameChosenHook Hook) noexcept;
  void CheckNotReadOnly(const std::string& TableName) const;
  void CheckTransaction();

  // --- spare tables (data_directory_spares.cpp) ------------------------------

  // An in-memory folder keeps a few exclusive temporary tables their last
  // users left, emptied and under names of their own, for the next makers
  // of the same structure: a one-row result made for each look-up costs
  // more to make and drop than the rest of the look-up.
  // Keeps Table, listed here and open with one use, the caller's, which
  // the folder takes over: unless Table still is as Shape notes it was
  // made, unlocked and in no transaction, it is let go of as its last
  // close would. False when it was not kept.
  bool KeepSpareTable(TDataTable& Table, std::unique_ptr<TSpareTableShape> Shape) noexcept;
  // A kept table made as Making would make it, nullptr when none: open,
  // empty and without a use (the caller opens a cursor on it by its name),
  // its shape handed to Shape.
  TDataTable* TakeSpareTable(const TTableMaking& Making, std::unique_ptr<TSpareTableShape>& Shape);
  // Lets go of a table taken as a spare that no cursor holds (its opening
  // failed); one already gone is left alone.
  void DropIdleTable(const TDataTable* Table) noexcept;
  // The one use a kept spare holds (or one a result's cursor handed over
  // as it closed), closed as the table's last one; a failure is left to
  // the folder's own close.
  void LetGoOfSpare(TDataTable& Table) noexcept;

  // The key of a table name: no data (or temporary) extension, at most 60
  // characters. A name that would leave the folder (a path, "..") is
  // refused with 11013.
  std::string TableKey(const std::string& Name, bool IsTemporary) const;

  // Binary search by trimmed, case-insensitive name; Index is the entry or
  // the insertion point.
  bool FindOpenDataTable(const std::string& Name, std::size_t& Index) const;

  // --- transactions ---------------------------------------------------------

  // An empty list starts a full transaction over every open table.
  void StartTransaction(bool NoRemoteCall, const std::vector<std::string>& TablesList = {});
  void CommitTransaction(bool ForceFlush, bool ReleaseLocks, bool NoRemoteCall);
  void RollbackTransaction(bool NoRemoteCall);

  // Rolls back what writers stopped half-way left in the folder's journals.
  void RecoverJournals();
  // The journal file the last commit left for the next one.
  TSpareJournal& SpareJournal() noexcept { return FSpareJournal; }

  // --- remote databases -----------------------------------------------------

  // Opens the database of the directory's name on the session's server.
  void OpenRemote();

  // --- backup and restore ---------------------------------------------------

  // The listed tables (names without path) into one backup file. Failures
  // are logged and answered with false.
  bool Backup(const std::string& BackupName, const std::string& BackupDescription,
              std::uint8_t Compression, const std::vector<std::string>& BackupTables);
  // False, without raising, for a file that is no backup.
  static bool BackupInfo(const std::string& BackupName, std::string& BackupDescription,
                         double& BackupDate, std::vector<std::string>& TableNames);
  bool Restore(const std::string& BackupName, const std::vector<std::string>& BackupTables);

 private:
  using TTableList = std::vector<std::unique_ptr<TDataTable>>;

  void InsertDataTable(std::unique_ptr<TDataTable> Table);
  std::unique_ptr<TDataTable> TakeDataTable(TDataTable& Table);
  void FreeDataTable(TDataTable& Table);
  // Closes a named table that nobody uses, for a rename or a delete.
  TDataTable* PrepareIdleTable(const std::string& ExistingTableName);
  bool CountsClientUse(bool IsResultSet, bool IsSourceTable) const noexcept {
    return IsResultSet == IsSourceTable;
  }
  void CloseUnusedTables();
  void RollbackTables(std::span<TDataTable* const> Tables) noexcept;
  void CommitTables(std::span<TDataTable* const> Tables, bool ForceFlush, bool ReleaseLocks);
  [[noreturn]] void RaiseDirectoryError(std::uint16_t Code, const std::string& TableName) const;
  // The remote branches of the table names, transactions and closing.
  TRemoteCalls& Remote() const;
  // Tables of a remote directory are the server's: opening, creating,
  // renaming or deleting them, and backups, go through the server's
  // cursors and requests, never through files here (11308 meanwhile).
  void CheckLocal(const std::string& TableName) const;
  void CloseRemote() noexcept;

  struct TSpareTable {
    TDataTable* Table = nullptr;
    std::unique_ptr<TSpareTableShape> Shape;
  };

  TDataSession& FDataSession;
  std::int32_t FRemoteID = 0;
  std::string FName;
  std::string FDirectory;
  // Both follow from the name and folder, which never change: every table
  // made (a one-row result per look-up among them) asks for them per file.
  bool FInMemory = false;
  std::string FPath;
  bool FRemoteOpen = false;
  bool FReadOnly = false;
  bool FKeepTablesOpen = false;
  std::unique_ptr<TDataDirectoryLocks> FLocks;
  // Goes after the tables, whose closing may still commit.
  TSpareJournal FSpareJournal;
  TTableList FDataTableList;
  std::vector<TDataTable*> FTransactionDataTableList;
  std::vector<std::unique_ptr<TDataCursorClient>> FDataCursorList;
  std::vector<std::unique_ptr<TQueryStatementClient>> FQueryStatementList;
  std::uint16_t FUseCount = 0;
  bool FInTransaction = false;
  bool FRestrictedTransaction = false;
  std::int32_t FServerRights = 0;
  std::int32_t FSteppedProgressClientData = 0;
  pSteppedProgressCallback FSteppedProgressCallback = nullptr;
  std::int32_t FLogClientData = 0;
  pLogCallback FLogCallback = nullptr;
  std::unique_ptr<TDirectoryClient> FCallbackDatabaseObject;
  TPasswordList FOwnPasswords;
  TTablePasswords* FPasswords = &FOwnPasswords;
  // Oldest first; each holds one use of its table.
  std::vector<TSpareTable> FSpareTables;
};

}  // namespace rovida
