/*
 * Translates the engine's statement kind through one constant table, giving either the dataset
 * components' number or the database right to check. The row position is the engine's kind, so
 * rows must keep the order of query_kind.
 */
#include "engine/sql/statement/sql_kinds.h"

#include <array>

namespace rovida {

namespace {

// Where HasRight is false, Right is only a filler and is not handed out.
struct TKindEntry {
  TSQLStatementType Type;
  bool HasRight;
  TDatabaseRight Right;
};

// Indexed by the engine's statement kind.
constexpr std::array<TKindEntry, 23> kKinds = {{
    {stUnknown, false, drRead},
    {stSelect, true, drRead},
    {stInsert, true, drInsert},
    {stUpdate, true, drUpdate},
    {stDelete, true, drDelete},
    {stCreateTable, true, drCreate},
    {stAlterTable, true, drAlter},
    {stEmptyTable, true, drDelete},
    {stOptimizeTable, true, drMaintain},
    {stExportTable, true, drRead},
    {stImportTable, true, drInsert},
    {stVerifyTable, true, drMaintain},
    {stRepairTable, true, drMaintain},
    {stUpgradeTable, true, drMaintain},
    {stDropTable, true, drDrop},
    {stRenameTable, true, drRename},
    {stCreateIndex, true, drCreate},
    {stDropIndex, true, drDrop},
    {stStartTransaction, false, drRead},
    {stRollbackTransaction, false, drRead},
    {stCommitTransaction, false, drRead},
    {stBackup, true, drBackup},
    {stRestore, true, drRestore},
}};

}  // namespace

// The two numberings part after 5: engine kind 6 is stAlterTable, which has the value 7. Kinds
// past the table give stUnknown.
TSQLStatementType StatementTypeOfQueryKind(std::uint8_t QueryKind) noexcept {
  return QueryKind < kKinds.size() ? kKinds[QueryKind].Type : stUnknown;
}

bool RightOfQueryKind(std::uint8_t QueryKind, TDatabaseRight& Right) noexcept {
  // Right is left untouched on false, so callers must test the result before using it.
  if (QueryKind >= kKinds.size() || !kKinds[QueryKind].HasRight) return false;
  Right = kKinds[QueryKind].Right;
  return true;
}

}  // namespace rovida
