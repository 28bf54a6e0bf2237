// The statement of a remote session: a twin statement on the server does
// the work. Preparing and executing are requests there; a SELECT's result
// is the server's result cursor, which a cursor of this session stands for
// (opened on the handle the execution answers, without a request of its
// own) until the statement runs again or goes. Statements that start or end
// a transaction leave the directory's view of it in step.
#include <algorithm>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/runtime/remote_calls.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/sql/statement/sql_kinds.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/sql/statement/remote_statement_calls.h"

namespace rovida {

TRemoteStatementCalls& TQueryStatement::RemoteStatement() const {
  TRemoteCalls* remote = DataSession().RemoteCalls();
  TRemoteStatementCalls* calls = remote != nullptr ? remote->StatementCalls() : nullptr;
  if (calls == nullptr) {
    ErrorContext context;
    context.database = ProperDataDirectoryName();
    RaiseError(ROVIDA_REMOTEINVREQUEST, context);
  }
  return *calls;
}

void TQueryStatement::CreateRemote() { FRemoteID = RemoteStatement().CreateStatement(FDataDirectory.RemoteID()); }

void TQueryStatement::FreeRemote() noexcept {
  CloseRemoteResult();
  if (FRemoteID == 0) return;
  const std::int32_t handle = FRemoteID;
  FRemoteID = 0;
  try {
    RemoteStatement().FreeStatement(handle);
  } catch (...) {
    // Freeing a statement of a lost connection never fails: the server
    // frees what the connection left.
  }
}

void TQueryStatement::CloseRemoteResult() noexcept {
  if (FRemoteResultTable == nullptr) return;
  TDataCursor* cursor = FRemoteResultTable;
  FRemoteResultTable = nullptr;
  try {
    cursor->CloseCursor(true);
  } catch (...) {
  }
  cursor->Destroy();
}

void TQueryStatement::PrepareRemote(const std::string& SQLText, std::int32_t SQLLineOffset,
                                    std::int32_t SQLColumnOffset) {
  CloseRemoteResult();
  FStatementType = 0;
  FParametersCount = 0;
  FIsLiveResult = FInplaceResult = FSelectAllColumns = false;
  FTableName.clear();
  const TRemotePreparedStatement prepared = RemoteStatement().PrepareStatement(
      FRemoteID, SQLText, FWantLiveResult, FMaxNumOfRows, SQLLineOffset, SQLColumnOffset);
  FStatementType = prepared.StatementType;
  FIsLiveResult = prepared.IsLiveResult;
  FInplaceResult = prepared.InPlaceResult;
  FSelectAllColumns = prepared.SelectAllColumns;
  FParametersCount = prepared.ParametersCount;
  FTableName = prepared.TableName;
}

void TQueryStatement::ExecuteRemote(TDataCursor*& ResultSet,
                                    const std::vector<const TFieldDefinition*>& ParamDefinitions,
                                    const std::uint8_t* ParamData, bool GeneratePlan, std::string& PlanText,
                                    bool SendProgress, bool SendDataLost, bool SendLog) {
  // The server replaces its result with the new one: the cursor that
  // stood for the old one goes first.
  CloseRemoteResult();
  FGeneratePlan = GeneratePlan;
  // The server's callbacks reach this statement's own.
  TRemoteStatementEvents events;
  events.SendProgress = SendProgress;
  events.SendDataLost = SendDataLost;
  events.SendLog = SendLog;
  events.AbortProgress = [this](std::uint16_t PercentDone, bool& Abort) {
    if (FAbortProgressCallback != nullptr) FAbortProgressCallback(FAbortProgressClientData, PercentDone, Abort);
  };
  events.Progress = [this](std::uint16_t PercentDone) { DoProgress(PercentDone); };
  events.SteppedProgress = [this](const std::string& Step, std::uint16_t PercentDone) {
    DoSteppedProgress(Step, PercentDone);
  };
  events.DataLost = [this](std::uint8_t Cause, const std::string& Context, bool& Continue, bool& StopAsking) {
    DoDataLost(Cause, Context, Continue, StopAsking);
  };
  events.Log = [this](const std::string& Message) { DoLog(Message); };
  const TRemoteExecutedStatement executed =
      RemoteStatement().ExecuteStatement(FRemoteID, ParamDefinitions, ParamData, GeneratePlan, events);
  FExecutionTime = executed.ExecutionTime;
  FRowsAffected = executed.RowsAffected;
  PlanText = executed.PlanText;

  switch (FStatementType) {
    case query_kind::kStartTransaction:
      FDataDirectory.StartTransaction(true);
      break;
    case query_kind::kRollback:
      FDataDirectory.RollbackTransaction(true);
      break;
    case query_kind::kCommit:
      FDataDirectory.CommitTransaction(false, true, true);
      break;
    default:
      break;
  }
  if (FStatementType != query_kind::kSelect || executed.ResultCursor == 0) return;

  TDataCursor& cursor = TDataCursor::Create(FDataDirectory, true);
  try {
    cursor.SetRemoteID(executed.ResultCursor);
    cursor.SetTableName(executed.ResultTableName);
    cursor.SetTemporary(executed.ResultTemporary);
    cursor.SetResultSet(executed.ResultSet);
    cursor.SetSourceTable(executed.ResultSourceTable);
    cursor.OpenCursor(true);
  } catch (...) {
    const bool opened = cursor.IsOpen();
    cursor.Destroy();
    // A cursor that did not open leaves the result to the session's calls.
    if (!opened) {
      try {
        if (TRemoteCursorCalls* calls = DataSession().RemoteCalls()->CursorCalls())
          calls->FreeCursor(executed.ResultCursor);
      } catch (...) {
      }
    }
    throw;
  }
  FRemoteResultTable = &cursor;
  ResultSet = &cursor;
}

void TQueryStatement::SaveRemoteResult(const std::string& NewDataDirectoryName, const std::string& NewTableName) {
  RemoteStatement().SaveResultToTable(FRemoteID, NewDataDirectoryName, NewTableName);
}

}  // namespace rovida
