// TDataDirectory: the spare tables an in-memory folder keeps for the next
// makers of the same structure.
#include "engine/core/tables/data_directory.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>

namespace rovida {

namespace {

constexpr std::size_t kMostSpareTables = 4;

// A name that no temporary name takes (those are digits after the thread's
// prefix) and no other spare of the process either: the in-memory files of
// every folder are the process's.
std::string NextSpareName() {
  static std::atomic<std::uint64_t> counter{0};
  return "result-" + std::to_string(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}

bool HoldsLocks(const TDataTable& Table) {
  return Table.TableLock() || Table.TransactionTableLock() || Table.RecordLocks().GetTotalBitsSet() > 0 ||
         Table.TransactionRecordLocks().GetTotalBitsSet() > 0 || Table.SemaphoreLocks().GetTotalBitsSet() > 0;
}

}  // namespace

void TDataDirectory::LetGoOfSpare(TDataTable& Table) noexcept {
  try {
    CloseDataTable(Table, true, true, false, false);
  } catch (...) {
    // The table goes with the folder at the latest.
  }
}

bool TDataDirectory::KeepSpareTable(TDataTable& Table, std::unique_ptr<TSpareTableShape> Shape) noexcept {
  const bool keepable = Shape && !IsRemote() && InMemory() && Table.IsOpen() && Table.UseCount() == 1 &&
                        !Table.InTransaction() && Table.Exclusive() && Table.Temporary() && !Table.ReadOnly() &&
                        !Table.Encrypted() && !HoldsLocks(Table) && Shape->Unchanged(Table);
  if (!keepable) {
    LetGoOfSpare(Table);
    return false;
  }
  try {
    // Its old name goes with its last user, as a dropped table's would.
    const std::string name = NextSpareName();
    Table.RenameOpenTable(name);
    const auto listed = std::find_if(FDataTableList.begin(), FDataTableList.end(),
                                     [&](const auto& t) { return t.get() == &Table; });
    if (listed != FDataTableList.end()) {
      // Back in name order; the list keeps its room, so nothing is allocated.
      std::unique_ptr<TDataTable> moved = std::move(*listed);
      FDataTableList.erase(listed);
      std::size_t index = 0;
      FindOpenDataTable(name, index);
      FDataTableList.insert(FDataTableList.begin() + static_cast<std::ptrdiff_t>(index), std::move(moved));
    }
    Table.EmptyTable();
    // Numbered from the start again, as made: its BLOBs went with the rows
    // and no cursor is left that read one.
    Table.SetLastBlobSignature(0);
    FSpareTables.push_back({&Table, std::move(Shape)});
  } catch (...) {
    LetGoOfSpare(Table);
    return false;
  }
  if (FSpareTables.size() > kMostSpareTables) {
    TDataTable& oldest = *FSpareTables.front().Table;
    FSpareTables.erase(FSpareTables.begin());
    LetGoOfSpare(oldest);
  }
  return true;
}

TDataTable* TDataDirectory::TakeSpareTable(const TTableMaking& Making, std::unique_ptr<TSpareTableShape>& Shape) {
  for (auto it = FSpareTables.rbegin(); it != FSpareTables.rend(); ++it) {
    if (!it->Shape->IsMadeAs(Making)) continue;
    TDataTable& table = *it->Table;
    Shape = std::move(it->Shape);
    FSpareTables.erase(std::next(it).base());
    table.DecUseCount();
    return &table;
  }
  return nullptr;
}

void TDataDirectory::DropIdleTable(const TDataTable* Table) noexcept {
  const auto listed = std::find_if(FDataTableList.begin(), FDataTableList.end(),
                                   [&](const auto& t) { return t.get() == Table; });
  if (listed == FDataTableList.end()) return;
  TDataTable& table = **listed;
  if (table.UseCount() > 0 || table.InTransaction()) return;
  FreeDataTable(table);
}

}  // namespace rovida
