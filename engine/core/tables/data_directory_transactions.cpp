#include <algorithm>
#include <exception>

#include "engine/core/runtime/data_session.h"
#include "engine/core/runtime/remote_calls.h"
#include "engine/core/tables/data_directory.h"
#include "engine/core/tables/data_table_locks.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/tables/table_journal.h"

namespace rovida {

namespace {

// Runs the step and keeps its first failure for later, so that every
// release still happens.
template <typename Step>
void KeepFirstFailure(std::exception_ptr& Failure, Step&& step) noexcept {
  try {
    step();
  } catch (...) {
    if (!Failure) Failure = std::current_exception();
  }
}

// Clears the tables' journal links however the commit ends.
class TJournalLink {
 public:
  TJournalLink(std::span<TDataTable* const> Tables, TTableJournal& Journal) : FTables(Tables) {
    for (TDataTable* t : FTables) t->SetCommitJournal(&Journal);
  }
  ~TJournalLink() {
    for (TDataTable* t : FTables) t->SetCommitJournal(nullptr);
  }
  TJournalLink(const TJournalLink&) = delete;
  TJournalLink& operator=(const TJournalLink&) = delete;

 private:
  std::span<TDataTable* const> FTables;
};

}  // namespace

void TDataDirectory::StartTransaction(bool NoRemoteCall,
                                      const std::vector<std::string>& TablesList) {
  if (FReadOnly || FInTransaction) return;
  if (IsRemote()) {
    if (!NoRemoteCall) Remote().StartTransaction(FRemoteID, TablesList);
    FInTransaction = true;
    return;
  }
  if (!TablesList.empty()) {
    FRestrictedTransaction = true;
    std::vector<std::string> keys;
    try {
      for (const std::string& name : TablesList) keys.push_back(TableKey(name, false));
      for (const std::string& key : keys) {
        std::size_t index = 0;
        if (!FindOpenDataTable(key, index))
          OpenDataTable(key, {}, false, false, false, false, true, true);
      }
    } catch (...) {
      FRestrictedTransaction = false;
      throw;
    }
    FTransactionDataTableList.clear();
    for (const auto& table : FDataTableList)
      if (std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
            return CompareShortText(table->TableName(), key) == 0;
          }))
        FTransactionDataTableList.push_back(table.get());
    // One global order of the transaction bytes keeps two processes from
    // waiting on each other.
    std::stable_sort(FTransactionDataTableList.begin(), FTransactionDataTableList.end(),
                     [](const TDataTable* a, const TDataTable* b) {
                       return CompareTransactionTables(*a, *b) < 0;
                     });
    try {
      for (TDataTable* table : FTransactionDataTableList) table->StartTransaction();
    } catch (...) {
      RollbackTables(FTransactionDataTableList);
      FTransactionDataTableList.clear();
      FRestrictedTransaction = false;
      FInTransaction = false;
      throw;
    }
  } else {
    FRestrictedTransaction = false;
    if (FLocks) FLocks->TransLockDataDirectory();
    try {
      for (const auto& table : FDataTableList) table->StartTransaction();
    } catch (...) {
      std::vector<TDataTable*> all;
      for (const auto& table : FDataTableList) all.push_back(table.get());
      RollbackTables(all);
      if (FLocks) {
        try {
          FLocks->TransUnlockDataDirectory();
        } catch (...) {
        }
      }
      FInTransaction = false;
      throw;
    }
  }
  FInTransaction = true;
}

void TDataDirectory::RollbackTables(std::span<TDataTable* const> Tables) noexcept {
  for (auto it = Tables.rbegin(); it != Tables.rend(); ++it) {
    try {
      (*it)->RollbackTransaction();
    } catch (...) {
    }
  }
}

void TDataDirectory::CommitTables(std::span<TDataTable* const> Tables, bool ForceFlush,
                                  bool ReleaseLocks) {
  // A restricted commit takes every write lock before it writes anything:
  // a table it cannot have leaves the whole transaction as it was.
  std::vector<TDataTableLocks*> write_locked;
  auto release_write_locks = [&]() noexcept {
    for (TDataTableLocks* entry : write_locked) {
      try {
        if (entry->LockStates().Contains(lsWriteLocked)) entry->WriteUnlock(false);
      } catch (...) {
      }
    }
  };
  if (FRestrictedTransaction) {
    try {
      for (auto it = Tables.rbegin(); it != Tables.rend(); ++it) {
        TDataTableLocks* entry = (*it)->InTransaction() ? (*it)->DataTableLocks() : nullptr;
        if (entry == nullptr || entry->LockStates().Contains(lsWriteLocked)) continue;
        entry->WriteLock(false);
        write_locked.push_back(entry);
      }
    } catch (...) {
      release_write_locks();
      throw;
    }
  }

  // The old bytes of everything the commit overwrites go to the journal
  // first, so that the tables change together or not at all. The flushes
  // to the operating system come only when the commit or the session asks.
  const bool Sync = ForceFlush || FDataSession.ForceBufferFlush();
  // Transactions come one after another: each leaves its journal file to
  // the next.
  TTableJournal journal(Path(), &FSpareJournal, true);
  try {
    if (!InMemory())
      for (TDataTable* table : Tables)
        if (table->InTransaction() && table->IsOpen() && !table->ReadOnly() &&
            table->HasPendingWrites(false, false, false))
          journal.AddTable(*table);
    if (!journal.Empty()) journal.Seal(Sync);
  } catch (...) {
    release_write_locks();
    throw;
  }

  try {
    TJournalLink link(Tables, journal);
    for (auto it = Tables.rbegin(); it != Tables.rend(); ++it)
      (*it)->CommitTransaction(ForceFlush, ReleaseLocks);
    if (!journal.Empty() && Sync)
      for (TDataTable* table : Tables) table->SyncFiles();
  } catch (...) {
    // A failed write puts the old bytes back and ends the transaction:
    // what was written and what was not are thrown away alike.
    std::exception_ptr failure = std::current_exception();
    if (!journal.Empty()) KeepFirstFailure(failure, [&] { journal.RollBack(); });
    for (TDataTable* table : Tables) {
      KeepFirstFailure(failure, [&] { table->RollbackTransaction(); });
      KeepFirstFailure(failure, [&] { table->FreeBuffers(true, true, true); });
    }
    release_write_locks();
    if (!FRestrictedTransaction && FLocks)
      KeepFirstFailure(failure, [&] { FLocks->TransUnlockDataDirectory(); });
    FInTransaction = false;
    FRestrictedTransaction = false;
    FTransactionDataTableList.clear();
    std::rethrow_exception(failure);
  }
  journal.Remove();
  release_write_locks();
}

void TDataDirectory::CommitTransaction(bool ForceFlush, bool ReleaseLocks,
                                       bool NoRemoteCall) {
  if (FReadOnly || !FInTransaction) return;
  if (IsRemote()) {
    if (!NoRemoteCall) Remote().CommitTransaction(FRemoteID, ForceFlush);
    if (ReleaseLocks) FInTransaction = false;
    return;
  }
  if (FRestrictedTransaction) {
    const std::vector<TDataTable*> tables = FTransactionDataTableList;
    CommitTables(tables, ForceFlush, ReleaseLocks);
  } else {
    std::vector<TDataTable*> tables;
    for (const auto& table : FDataTableList) tables.push_back(table.get());
    // Waits until no process reads any table of the folder; without it
    // nothing is written and the transaction goes on.
    if (FLocks) FLocks->TransWriteLockDataDirectory();
    try {
      CommitTables(tables, ForceFlush, ReleaseLocks);
    } catch (...) {
      if (FLocks) {
        try {
          FLocks->TransWriteUnlockDataDirectory();
        } catch (...) {
        }
      }
      throw;
    }
    if (FLocks && ReleaseLocks) {
      FLocks->TransEndDataDirectory();
    } else if (FLocks) {
      FLocks->TransWriteUnlockDataDirectory();
    }
  }
  if (!ReleaseLocks) return;
  FInTransaction = false;
  FRestrictedTransaction = false;
  FTransactionDataTableList.clear();
  CloseUnusedTables();
}

void TDataDirectory::RollbackTransaction(bool NoRemoteCall) {
  if (FReadOnly || !FInTransaction) return;
  if (IsRemote()) {
    // Ended here even when the server cannot be told: a lost connection
    // rolls the transaction back there.
    FInTransaction = false;
    if (!NoRemoteCall) Remote().RollbackTransaction(FRemoteID);
    return;
  }
  std::exception_ptr failure;
  if (FRestrictedTransaction) {
    const std::vector<TDataTable*> tables = FTransactionDataTableList;
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
      KeepFirstFailure(failure, [&] { (*it)->RollbackTransaction(); });
  } else {
    for (auto it = FDataTableList.rbegin(); it != FDataTableList.rend(); ++it)
      KeepFirstFailure(failure, [&] { (*it)->RollbackTransaction(); });
    if (FLocks) KeepFirstFailure(failure, [&] { FLocks->TransUnlockDataDirectory(); });
  }
  FInTransaction = false;
  FRestrictedTransaction = false;
  FTransactionDataTableList.clear();
  KeepFirstFailure(failure, [&] { CloseUnusedTables(); });
  if (failure) std::rethrow_exception(failure);
}

void TDataDirectory::CloseUnusedTables() {
  for (std::size_t i = FDataTableList.size(); i-- > 0;) {
    if (i >= FDataTableList.size()) continue;
    TDataTable& table = *FDataTableList[i];
    if (table.UseCount() == 0) CloseDataTable(table, true, false, false, false);
  }
}

}  // namespace rovida
