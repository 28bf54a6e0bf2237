// The enumerations the SQL statement code shares: statement kinds as the
// dataset components number them and as the engine numbers them, the kinds
// of child queries, the aggregates a result column computes and the rights
// a database server checks per statement kind.
#pragma once

#include <cstdint>

#include "engine/core/runtime/database_right.h"
#include "engine/core/text/sql_plan_text.h"  // TOptimizeLevel, TJoinType, TMergeType

namespace rovida {

// The numbering the dataset components publish.
enum TSQLStatementType : std::uint8_t {
  stUnknown,
  stSelect,
  stInsert,
  stUpdate,
  stDelete,
  stCreateTable,
  stCreateIndex,
  stAlterTable,
  stEmptyTable,
  stOptimizeTable,
  stExportTable,
  stImportTable,
  stVerifyTable,
  stRepairTable,
  stUpgradeTable,
  stDropIndex,
  stDropTable,
  stRenameTable,
  stStartTransaction,
  stRollbackTransaction,
  stCommitTransaction,
  stBackup,
  stRestore,
};

enum TSubSelectType : std::uint8_t { stNone, stInsertSelect, stSubSelect };

enum TResultCalculation : std::uint8_t {
  rcNone,
  rcSum,
  rcRunSum,
  rcMin,
  rcMax,
  rcAvg,
  rcStdDev,
  rcStdDevSum,
  rcCount,
  rcList,
};

// The engine's statement kinds (a query's FQueryType, a statement
// handle's StatementType).
namespace query_kind {
inline constexpr std::uint8_t kUnknown = 0;
inline constexpr std::uint8_t kSelect = 1;
inline constexpr std::uint8_t kInsert = 2;
inline constexpr std::uint8_t kUpdate = 3;
inline constexpr std::uint8_t kDelete = 4;
inline constexpr std::uint8_t kCreateTable = 5;
inline constexpr std::uint8_t kAlterTable = 6;
inline constexpr std::uint8_t kEmptyTable = 7;
inline constexpr std::uint8_t kOptimizeTable = 8;
inline constexpr std::uint8_t kExportTable = 9;
inline constexpr std::uint8_t kImportTable = 10;
inline constexpr std::uint8_t kVerifyTable = 11;
inline constexpr std::uint8_t kRepairTable = 12;
inline constexpr std::uint8_t kUpgradeTable = 13;
inline constexpr std::uint8_t kDropTable = 14;
inline constexpr std::uint8_t kRenameTable = 15;
inline constexpr std::uint8_t kCreateIndex = 16;
inline constexpr std::uint8_t kDropIndex = 17;
inline constexpr std::uint8_t kStartTransaction = 18;
inline constexpr std::uint8_t kRollback = 19;
inline constexpr std::uint8_t kCommit = 20;
inline constexpr std::uint8_t kBackup = 21;
inline constexpr std::uint8_t kRestore = 22;
}  // namespace query_kind

// The dataset numbering of an engine statement kind.
TSQLStatementType StatementTypeOfQueryKind(std::uint8_t QueryKind) noexcept;
// The right a statement kind needs; false for the kinds that need none.
bool RightOfQueryKind(std::uint8_t QueryKind, TDatabaseRight& Right) noexcept;

}  // namespace rovida
