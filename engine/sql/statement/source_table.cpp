// Source tables as the grammar names them, their joins, and their end.
#include "engine/sql/statement/source_table.h"

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/expr/exp_tree_rewriting.h"
#include "engine/core/text/path_names.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/statement/data_query.h"

namespace rovida {

TJoin::TJoin(TSourceTable& Owner, TJoinType JoinType, TExpTokenPtr NextJoinToken, TSourceTable& TargetTable)
    : FSourceTable(&Owner), FJoinType(JoinType), FTargetTable(&TargetTable), FJoinTokens(std::move(NextJoinToken)) {}

// Reads the target table throughout, so every join must be destroyed while its target still
// exists.
TJoin::~TJoin() {
  // Another join may be the one seeking the target by now, so the pointer is cleared only when it
  // names this join; left set, it would point at a freed object.
  if (FTargetTable->FSeekingJoin == this) FTargetTable->FSeekingJoin = nullptr;
  if (FJoinFilterHandle == nullptr || FTargetTable->FDataCursor == nullptr) return;
  // A destructor is noexcept by default, so an exception leaving it would terminate the process.
  try {
    FTargetTable->FDataCursor->DropFilter(FJoinFilterHandle);
  } catch (...) {
    // The cursor lets go of its filters when it closes.
  }
}

void TJoin::AddJoinTokens(TJoinType JoinType, TExpTokenPtr NextJoinToken) {
  if (!NextJoinToken) return;
  // A link added as jtNone becomes a conditioned join here, which also brings it into
  // BumpJoinOrders.
  FJoinType = JoinType;
  AddAndCondition(FJoinTokens, std::move(NextJoinToken));
}

namespace {

void FlipComparisons(TExpToken* Node) noexcept {
  if (Node == nullptr) return;
  if (IsComparisonNode(*Node)) {
    FlipComparison(*Node);
    return;
  }
  if (Node->FTokenType != etUNARY && Node->FTokenType != etBINARY) return;
  FlipComparisons(Node->LeftExpToken());
  FlipComparisons(Node->RightExpToken());
}

// A comparison under NOT, AND and OR with a side whose first column is one
// of Table's.
bool ComparesTable(TExpToken* Node, const TSourceTable& Table) {
  if (Node == nullptr) return false;
  if (IsComparisonNode(*Node)) {
    for (TExpToken* side : {Node->LeftExpToken(), Node->RightExpToken()}) {
      // Only the first column found in a side counts; a side without columns, such as a constant,
      // matches no table.
      const TExpToken* first = FindFirstFieldToken(side);
      if (first != nullptr && SourceTableOf(*first) == &Table) return true;
    }
    return false;
  }
  if ((Node->FTokenType == etUNARY && Node->FTokenOperator == eoNOT) || IsAndOrNode(*Node))
    return ComparesTable(Node->LeftExpToken(), Table) || ComparesTable(Node->RightExpToken(), Table);
  return false;
}

}  // namespace

void TJoin::FlipJoinTokens() noexcept { FlipComparisons(FJoinTokens.get()); }

bool TJoin::DependsUpon(const TSourceTable& ParentTable) const {
  if (ComparesTable(FJoinTokens.get(), ParentTable)) return true;
  // The target's own joins are read beneath this one, so what they need counts too: if A joins B,
  // and B joins C on C.x = D.y, the join from A to B depends on D.
  for (const auto& join : FTargetTable->FJoins)
    if (join->DependsUpon(ParentTable)) return true;
  return false;
}

TSourceTable::TSourceTable(TDataQuery& Owner) : FDataQuery(&Owner) {}

TSourceTable::~TSourceTable() {
  // The order matters: the joins go first, while the cursors holding their filters can still be
  // reached, then this table's cursor, and last the directory it was opened in.
  FJoinScanTokens.reset();
  ReleaseJoins();
  FCurRecordBuffer.clear();
  if (FDataCursor != nullptr) {
    try {
      FDataCursor->CloseCursor(true);
    } catch (...) {
      // The cursor goes regardless.
    }
    // Runs even when closing threw, so a failed close does not leak the cursor.
    FDataCursor->Destroy();
    FDataCursor = nullptr;
  }
  if (FDataDirectory != nullptr) FDataDirectory->DataSession().CloseDataDirectory(*FDataDirectory);
  FDataDirectory = nullptr;
}

// Frees the joins from the last to the first; each destructor reaches into its target table, so
// this has to run for all tables before one of them is destroyed.
void TSourceTable::ReleaseJoins() noexcept {
  while (!FJoins.empty()) FJoins.pop_back();
}

void TSourceTable::AddJoin(TJoinType NewJoinType, TExpTokenPtr NextJoinToken, TSourceTable& NewTargetTable) {
  for (const auto& join : FJoins) {
    // Matches a join to the same target that has the same type or is still a plain link. With a
    // jtNone link to B, adding an inner condition on B converts that link, while a left outer join
    // to B would stay separate from an inner one.
    if (join->FTargetTable != &NewTargetTable || (join->FJoinType != NewJoinType && join->FJoinType != jtNone))
      continue;
    // With a null condition the join found stays as it is, and no second one is appended.
    join->AddJoinTokens(NewJoinType, std::move(NextJoinToken));
    return;
  }
  FJoins.push_back(std::make_unique<TJoin>(*this, NewJoinType, std::move(NextJoinToken), NewTargetTable));
}

// Gives each target its depth in the tree: from a driver at 0, its targets get 1 and theirs 2, and
// siblings share a number. A jtNone link is skipped together with everything below it.
void TSourceTable::BumpJoinOrders() {
  for (const auto& join : FJoins) {
    if (join->FJoinType == jtNone) continue;
    join->FTargetTable->FJoinOrder = static_cast<std::uint16_t>(FJoinOrder + 1);
    join->FTargetTable->BumpJoinOrders();
  }
}

bool TSourceTable::IsJoinedTo(TJoinType NewJoinType, const TSourceTable& NewTargetTable) const {
  return GetJoin(NewJoinType, NewTargetTable) != nullptr;
}

TJoin* TSourceTable::GetJoin(TJoinType NewJoinType, const TSourceTable& NewTargetTable) const {
  for (const auto& join : FJoins)
    if (join->FJoinType == NewJoinType && join->FTargetTable == &NewTargetTable) return join.get();
  return nullptr;
}

std::size_t TSourceTable::GetJoinPosition(const TJoin& ExistingJoin) const {
  std::size_t position = 0;
  // The last match wins, because the join must follow all the targets it needs. With joins to B, C
  // and D, one that depends on B and C gets position 2; one that depends on none gets 0.
  for (std::size_t i = 0; i < FJoins.size(); ++i)
    if (ExistingJoin.DependsUpon(*FJoins[i]->FTargetTable)) position = i + 1;
  return position;
}

void TSourceTable::AddJoinScanTokens(TExpTokenPtr NextJoinToken) {
  AddAndCondition(FJoinScanTokens, std::move(NextJoinToken));
}

bool TSourceTable::IsOpen() const noexcept { return FDataCursor != nullptr && FDataCursor->IsOpen(); }

void TSourceTable::SetTableName(const std::string& Value) {
  if (IsOpen()) return;
  const std::string value = NormalizePathDelimiters(Value);
  if (value == FTableName) return;
  const TDataEngine& engine = GetDataEngine();
  FTableName = ExtractFileBaseName(value, engine.DataExtension());
  const TDataDirectory& statement_directory = FDataQuery->DataDirectory();
  const bool server = statement_directory.DataSession().IsServer();
  if (IsPathSpecified(value)) {
    // The cut falls before the last delimiter: "data/orders" gives the directory "data". For
    // "/orders" nothing is left in front, so the root "/" is put back.
    const std::size_t cut = value.find_last_of("/:");
    std::string directory = value.substr(0, cut);
    if (directory.empty()) directory.assign(1, '/');
    // A server session keeps a name here instead of a path, matching the unqualified case below,
    // which takes the statement directory's Name().
    if (server)
      FDirectoryName = StripPathDelimiters(directory);
    else if (IsInMemoryDirectory(directory))
      FDirectoryName = "Memory";
    else
      FDirectoryName = directory == "/" ? directory : StripTrailingPathDelimiters(directory);
  } else if (server) {
    FDirectoryName = statement_directory.Name();
  } else if (statement_directory.InMemory()) {
    FDirectoryName = "Memory";
  } else {
    FDirectoryName = statement_directory.Directory();
  }
  // Only an empty correlation name is filled, so one set earlier survives.
  if (FAliasName.empty()) FAliasName = FTableName;
}

void TSourceTable::SetAliasName(const std::string& Value) {
  if (IsOpen() || Value == FAliasName) return;
  FAliasName = Value;
}

bool TSourceTable::TextSearch(std::uint16_t FieldNum, const std::string& FieldName, std::string_view Value,
                              std::string_view SearchWords) {
  // Without a cursor the search finds nothing, and the two calls below answer 0 likewise.
  return FDataCursor != nullptr && FDataCursor->TextSearch(FieldNum, FieldName, Value, SearchWords);
}

std::int32_t TSourceTable::TextOccurs(std::uint16_t FieldNum, const std::string& FieldName, std::string_view Value,
                                      std::string_view SearchWords) {
  return FDataCursor == nullptr ? 0 : FDataCursor->TextOccurs(FieldNum, FieldName, Value, SearchWords);
}

std::int32_t TSourceTable::LastAutoIncID() { return FDataCursor == nullptr ? 0 : FDataCursor->LastAutoIncID(); }

TSourceTable* SourceTableOf(const TExpToken& Node) noexcept {
  // The downcast is unchecked: it relies on column nodes being bound to TSourceTable objects, as
  // BindToSourceTable does. A null source stays null.
  return static_cast<TSourceTable*>(ExpDataSourceOf(Node));
}

void BindToSourceTable(TExpToken& Node, TSourceTable* Table) noexcept {
  Node.FDataSource = static_cast<TExpDataSource*>(Table);
}

}  // namespace rovida
