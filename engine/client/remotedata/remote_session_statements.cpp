// The statement calls of a remote engine session: each engine statement of
// the session stands for one remote statement kept here by its server
// handle. A SELECT's result joins the session's cursors under the handle
// the server gave it, so that the engine cursor standing for it reads and
// writes through the cursor calls like any other.
#include <iterator>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_session_calls.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"

namespace rovida {

TRemoteStatement& TRemoteSessionCalls::Statement(std::int32_t Handle) const {
  const auto found = FStatements.find(Handle);
  if (found == FStatements.end()) GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST);
  return *found->second;
}

std::int32_t TRemoteSessionCalls::CreateStatement(std::int32_t DatabaseHandle) {
  auto statement = std::make_unique<TRemoteStatement>(Database(DatabaseHandle));
  const std::int32_t handle = statement->Handle();
  FStatements[handle] = std::move(statement);
  return handle;
}

void TRemoteSessionCalls::FreeStatement(std::int32_t Handle) {
  Statement(Handle);
  FStatements.erase(Handle);
}

TRemotePreparedStatement TRemoteSessionCalls::PrepareStatement(std::int32_t Handle, const std::string& SQLText,
                                                               bool WantLiveResult, std::int32_t MaxNumOfRows,
                                                               std::int32_t LineOffset, std::int32_t ColumnOffset) {
  TRemoteStatement& statement = Statement(Handle);
  statement.SetWantLiveResult(WantLiveResult);
  statement.SetMaxNumOfRows(MaxNumOfRows);
  statement.Prepare(SQLText, LineOffset, ColumnOffset);
  TRemotePreparedStatement prepared;
  prepared.StatementType = statement.StatementType();
  prepared.IsLiveResult = statement.IsLiveResult();
  prepared.InPlaceResult = statement.InPlaceResult();
  prepared.SelectAllColumns = statement.SelectAllColumns();
  prepared.ParametersCount = statement.ParametersCount();
  prepared.TableName = statement.TableName();
  return prepared;
}

TRemoteExecutedStatement TRemoteSessionCalls::ExecuteStatement(std::int32_t Handle,
                                                               const std::vector<const TFieldDefinition*>& Parameters,
                                                               const std::uint8_t* Values, bool GeneratePlan,
                                                               const TRemoteStatementEvents& Events) {
  TRemoteStatement& statement = Statement(Handle);
  TRemoteExecutedStatement executed;
  statement.Execute(GeneratePlan, executed.PlanText, Parameters, Values, &Events);
  executed.ExecutionTime = statement.ExecutionTime();
  executed.RowsAffected = statement.RowsAffected();
  if (std::unique_ptr<TRemoteCursor> result = statement.TakeResult()) {
    executed.ResultCursor = result->Handle();
    executed.ResultTableName = result->TableName();
    executed.ResultTemporary = result->Temporary();
    executed.ResultSet = result->ResultSet();
    executed.ResultSourceTable = result->SourceTable();
    AddCursor(std::move(result));
  }
  return executed;
}

void TRemoteSessionCalls::SaveResultToTable(std::int32_t Handle, const std::string& DatabaseName,
                                            const std::string& Table) {
  Statement(Handle).SaveResultToTable(DatabaseName, Table);
}

}  // namespace rovida
