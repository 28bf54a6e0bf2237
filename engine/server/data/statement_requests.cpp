// Remote SQL: statements created on an open database, prepared, executed
// with parameter values and freed. A SELECT's result is a cursor the
// client reads with the cursor and record-block requests.
#include <string>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/database_right.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"
#include "engine/server/data/cursor_state.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/server/data/data_requests.h"
#include "engine/server/data/request_callbacks.h"
#include "engine/wire/parameter_block.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"
#include "engine/sql/statement/query_statement.h"

namespace rovida {

namespace {

constexpr std::uint8_t kStatementSelect = 1;
constexpr std::uint8_t kStatementStartTransaction = 18;

[[noreturn]] void RaiseInvalid() { GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST); }

// The handle of the statement's last result goes before the statement
// frees or replaces that cursor (the server keeps a result's handle in its
// remote ID).
void ForgetResult(TDataRequestScope& Scope, TQueryStatement& Statement) {
  TDataCursor* result = Statement.ResultTable();
  if (result == nullptr || result->RemoteID() == 0) return;
  Scope.RemoveCursor(result->RemoteID());
  result->SetRemoteID(0);
}

void Prepare(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TQueryStatement& statement = Scope.Statement(In.UnpackInt32());
  ForgetResult(Scope, statement);
  const std::int32_t length = In.UnpackInt32();
  const auto text = In.UnpackSpan();
  if (length < 0 || text.size() != static_cast<std::size_t>(length)) RaiseInvalid();
  statement.SetWantLiveResult(In.UnpackBool());
  statement.SetMaxNumOfRows(In.UnpackInt32());
  std::int32_t line = 1, column = 1;
  if (Scope.ClientVersion() >= 40900) {
    line = In.UnpackInt32();
    column = In.UnpackInt32();
  }
  statement.PrepareStatement(std::string(reinterpret_cast<const char*>(text.data()), text.size()), line, column);
  Out.PackByte(statement.StatementType());
  Out.PackBool(statement.IsLiveResult());
  Out.PackBool(statement.InPlaceResult());
  Out.PackBool(statement.SelectAllColumns());
  if (Scope.ClientVersion() > 40300) Out.PackInt32(statement.ParametersCount());
  if (statement.StatementType() != kStatementSelect) Out.PackText(statement.TableName());
}

// The result cursor: its handle, table name, exclusive, temporary,
// result-set and source-table flags, then the table's description, the
// cursor state and the active index.
void PackResult(TDataRequestScope& Scope, const TQueryStatement& Statement, TDataCursor& Result,
                wire::TWireFrame& Out) {
  // A canned result is the session's own copy; a live one is the user's
  // table itself, written through the result with the user's rights there.
  TDataDirectory& directory = Result.DataDirectory();
  const bool live = Statement.IsLiveResult();
  directory.SetServerRights(live && !directory.InMemory() ? Scope.DatabaseRights(directory.Name())
                                                          : kAllDatabaseRights);
  const std::int32_t rights = directory.ServerRights();
  const bool may_write =
      live && (HasRight(rights, drInsert) || HasRight(rights, drUpdate) || HasRight(rights, drDelete));
  const std::int32_t handle = Scope.AddCursor(Result, false);
  Result.SetRemoteID(handle);
  Out.PackInt32(handle);
  Out.PackText(Result.TableName());
  Out.PackBool(Result.Exclusive());
  Out.PackBool(Result.Temporary());
  Out.PackBool(Result.ResultSet());
  Out.PackBool(Result.SourceTable());
  PackStaticTableInfo(Result, !may_write, Out);
  PackCursorState(Result, Out);
  Out.PackByte(Result.IndexPos());
}

void Execute(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TQueryStatement& statement = Scope.Statement(In.UnpackInt32());
  ForgetResult(Scope, statement);
  // The values are laid out for this process (a BLOB slot points at its
  // bytes here), whatever the client's layout.
  const wire::TParameterBlock parameters = wire::UnpackParameters(In);
  const std::vector<const TFieldDefinition*> definitions = parameters.DefinitionPointers();
  const bool plan = Scope.ClientVersion() >= 41100 ? In.UnpackBool() : false;
  const bool progress = In.UnpackBool();
  const bool data_lost = In.UnpackBool();
  const bool log = In.UnpackBool();
  RelayStatementCallbacks(statement, progress, data_lost, log);
  TDataCursor* result = nullptr;
  std::string plan_text;
  statement.ExecuteStatement(result, parameters.Count(), definitions, parameters.ValueBuffer(), plan, plan_text);
  Out.PackDouble(statement.ExecutionTime());
  Out.PackInt32(statement.RowsAffected());
  if (plan && Scope.ClientVersion() >= 41100) {
    Out.PackInt32(static_cast<std::int32_t>(plan_text.size()));
    Out.Pack(plan_text.data(), plan_text.size());
  }
  if (statement.StatementType() == kStatementSelect && result != nullptr) {
    PackResult(Scope, statement, *result, Out);
  } else if (statement.StatementType() == kStatementStartTransaction && Scope.ClientVersion() >= 40600) {
    std::vector<std::string> tables;
    if (statement.DataDirectory().RestrictedTransaction())
      for (const TDataTable* table : statement.DataDirectory().TransactionDataTableList())
        tables.push_back(table->ProperTableName());
    Out.PackTextList(tables);
  }
}

}  // namespace

bool HandleStatementRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                            wire::TWireFrame& Out) {
  switch (Code) {
    case wire::REQUEST_CREATESTMT: {
      TDataDirectory& directory = Scope.Directory(In.UnpackInt32());
      TQueryStatement& statement = TQueryStatement::Create(directory);
      std::int32_t handle = 0;
      try {
        handle = Scope.AddStatement(statement);
      } catch (...) {
        statement.Destroy();
        throw;
      }
      Out.PackInt32(handle);
      return true;
    }
    case wire::REQUEST_PREPARESTMT: Prepare(Scope, In, Out); return true;
    case wire::REQUEST_EXECUTESTMT: Execute(Scope, In, Out); return true;
    case wire::REQUEST_FREESTMT: {
      const std::int32_t handle = In.UnpackInt32();
      TQueryStatement& statement = Scope.Statement(handle);
      ForgetResult(Scope, statement);
      Scope.RemoveStatement(handle);
      return true;
    }
    default: return false;
  }
}

bool HandleDataRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                       wire::TWireFrame& Out) {
  // The engine's callbacks during the request reach its client.
  TCallbackScope callbacks(Scope);
  return HandleDatabaseRequest(Code, Scope, In, Out) || HandleRecordBlockRequest(Code, Scope, In, Out) ||
         HandleStatementRequest(Code, Scope, In, Out) || HandleTableRequest(Code, Scope, In, Out) ||
         HandleCursorRequest(Code, Scope, In, Out) || HandleMaintenanceRequest(Code, Scope, In, Out) ||
         HandleBlobFilterRequest(Code, Scope, In, Out);
}

}  // namespace rovida
