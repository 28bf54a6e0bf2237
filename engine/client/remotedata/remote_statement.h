// A SQL statement that runs on the database server: prepared and executed
// there; a SELECT's rows are read through the result cursor it hands out.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/core/storage/field_definition.h"
#include "engine/sql/statement/remote_statement_calls.h"

namespace rovida {

class TRemoteDatabase;

class TRemoteStatement {
 public:
  explicit TRemoteStatement(TRemoteDatabase& Database);
  ~TRemoteStatement();
  TRemoteStatement(const TRemoteStatement&) = delete;
  TRemoteStatement& operator=(const TRemoteStatement&) = delete;

  void SetWantLiveResult(bool Value) noexcept { FWantLiveResult = Value; }
  void SetMaxNumOfRows(std::int32_t Value) noexcept { FMaxNumOfRows = Value; }

  // Line and column count positions in messages from where the text starts
  // in a script.
  void Prepare(const std::string& SQLText, std::int32_t LineOffset = 1, std::int32_t ColumnOffset = 1);
  // Runs the prepared statement with the parameters Parameters describe,
  // their slots in Values (laid out as for a local statement). A SELECT's
  // result is Result() until the next execution; PlanText is filled when
  // asked.
  // Events, when given, asks for the server's callbacks it wants and
  // answers them.
  void Execute(bool GeneratePlan, std::string& PlanText, std::span<const TFieldDefinition* const> Parameters = {},
               const std::uint8_t* Values = nullptr, const TRemoteStatementEvents* Events = nullptr);

  // Saves the last SELECT's result as Table of the published Database
  // (empty: the statement's own).
  void SaveResultToTable(const std::string& Database, const std::string& Table);

  std::int32_t Handle() const noexcept { return FHandle; }
  std::uint8_t StatementType() const noexcept { return FStatementType; }
  bool IsLiveResult() const noexcept { return FIsLiveResult; }
  bool InPlaceResult() const noexcept { return FInPlaceResult; }
  bool SelectAllColumns() const noexcept { return FSelectAllColumns; }
  std::int32_t ParametersCount() const noexcept { return FParametersCount; }
  const std::string& TableName() const noexcept { return FTableName; }
  double ExecutionTime() const noexcept { return FExecutionTime; }
  std::int32_t RowsAffected() const noexcept { return FRowsAffected; }
  TRemoteCursor* Result() const noexcept { return FResult.get(); }
  // Hands the result over to the caller, who then keeps it (it is still
  // the server's until the statement runs again or goes).
  std::unique_ptr<TRemoteCursor> TakeResult() noexcept { return std::move(FResult); }

 private:
  TRemoteDatabase& FDatabase;
  std::int32_t FHandle = 0;
  bool FWantLiveResult = false;
  std::int32_t FMaxNumOfRows = -1;
  std::uint8_t FStatementType = 0;
  bool FIsLiveResult = false;
  bool FInPlaceResult = false;
  bool FSelectAllColumns = false;
  std::int32_t FParametersCount = 0;
  std::string FTableName;
  double FExecutionTime = 0;
  std::int32_t FRowsAffected = 0;
  std::unique_ptr<TRemoteCursor> FResult;
};

}  // namespace rovida
