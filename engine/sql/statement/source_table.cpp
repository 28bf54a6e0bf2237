// Source tables as the grammar names them, their joins, and their end.
#include "engine/sql/statement/source_table.h"

#include "engine/core/data_directory.h"
#include "engine/core/data_engine.h"
#include "engine/core/data_session.h"
#include "engine/core/path_names.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/statement/data_query.h"

namespace rovida {

TJoin::TJoin(TSourceTable& Owner, TJoinType JoinType, TExpTokenPtr NextJoinToken, TSourceTable& TargetTable)
    : FSourceTable(&Owner), FJoinType(JoinType), FTargetTable(&TargetTable), FJoinTokens(std::move(NextJoinToken)) {}

TJoin::~TJoin() {
  if (FJoinFilterHandle == nullptr || FTargetTable->FDataCursor == nullptr) return;
  try {
    FTargetTable->FDataCursor->DropFilter(FJoinFilterHandle);
  } catch (...) {
    // The cursor lets go of its filters when it closes.
  }
}

TSourceTable::TSourceTable(TDataQuery& Owner) : FDataQuery(&Owner) {}

TSourceTable::~TSourceTable() {
  FJoinScanTokens.reset();
  ReleaseJoins();
  FCurRecordBuffer.clear();
  if (FDataCursor != nullptr) {
    try {
      FDataCursor->CloseCursor(true);
    } catch (...) {
      // The cursor goes regardless.
    }
    FDataCursor->Destroy();
    FDataCursor = nullptr;
  }
  if (FDataDirectory != nullptr) FDataDirectory->DataSession().CloseDataDirectory(*FDataDirectory);
  FDataDirectory = nullptr;
}

void TSourceTable::ReleaseJoins() noexcept {
  while (!FJoins.empty()) FJoins.pop_back();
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
    const std::size_t cut = value.find_last_of("/:");
    std::string directory = value.substr(0, cut);
    if (directory.empty()) directory.assign(1, '/');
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
  if (FAliasName.empty()) FAliasName = FTableName;
}

void TSourceTable::SetAliasName(const std::string& Value) {
  if (IsOpen() || Value == FAliasName) return;
  FAliasName = Value;
}

bool TSourceTable::TextSearch(std::uint16_t FieldNum, const std::string& FieldName, std::string_view Value,
                              std::string_view SearchWords) {
  return FDataCursor != nullptr && FDataCursor->TextSearch(FieldNum, FieldName, Value, SearchWords);
}

std::int32_t TSourceTable::TextOccurs(std::uint16_t FieldNum, const std::string& FieldName, std::string_view Value,
                                      std::string_view SearchWords) {
  return FDataCursor == nullptr ? 0 : FDataCursor->TextOccurs(FieldNum, FieldName, Value, SearchWords);
}

std::int32_t TSourceTable::LastAutoIncID() { return FDataCursor == nullptr ? 0 : FDataCursor->LastAutoIncID(); }

TSourceTable* SourceTableOf(const TExpToken& Node) noexcept {
  return static_cast<TSourceTable*>(ExpDataSourceOf(Node));
}

void BindToSourceTable(TExpToken& Node, TSourceTable* Table) noexcept {
  Node.FDataSource = static_cast<TExpDataSource*>(Table);
}

}  // namespace rovida
