// TRemoteStatementCalls: what a statement of a remote session asks of the
// server. The statement keeps its handle there (TQueryStatement::RemoteID);
// the client library that holds the connection implements these calls and
// hands them out through the session's TRemoteCalls::StatementCalls.
// Parameter values come laid out as for a local statement; the calls pack
// them for the wire.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/storage/field_definition.h"

namespace rovida {

// What the server's prepare answers of the statement.
struct TRemotePreparedStatement {
  std::uint8_t StatementType = 0;
  bool IsLiveResult = false;
  bool InPlaceResult = false;
  bool SelectAllColumns = false;
  std::int32_t ParametersCount = 0;
  std::string TableName;
};

// What an execution answers. A SELECT's result is a cursor the server
// keeps under ResultCursor until the statement runs again or goes; the
// session's cursor calls serve it like a table's cursor (no open request).
struct TRemoteExecutedStatement {
  double ExecutionTime = 0;
  std::int32_t RowsAffected = 0;
  std::string PlanText;
  std::int32_t ResultCursor = 0;
  std::string ResultTableName;
  bool ResultTemporary = false;
  bool ResultSet = false;
  bool ResultSourceTable = false;
};

// What the statement's owner hears of a long execution: the server calls
// back only for the events asked for (progress: the abortable one, the
// plain or the stepped one by statement kind; data lost; log lines).
struct TRemoteStatementEvents {
  bool SendProgress = false;
  bool SendDataLost = false;
  bool SendLog = false;
  std::function<void(std::uint16_t PercentDone, bool& Abort)> AbortProgress;
  std::function<void(std::uint16_t PercentDone)> Progress;
  std::function<void(const std::string& Step, std::uint16_t PercentDone)> SteppedProgress;
  std::function<void(std::uint8_t Cause, const std::string& Context, bool& Continue, bool& StopAsking)> DataLost;
  std::function<void(const std::string& Message)> Log;
};

class TRemoteStatementCalls {
 public:
  virtual ~TRemoteStatementCalls() = default;

  // A new statement on the database of that handle; answers its handle.
  virtual std::int32_t CreateStatement(std::int32_t Database) = 0;
  // Frees the statement (and its result) on the server.
  virtual void FreeStatement(std::int32_t Statement) = 0;
  virtual TRemotePreparedStatement PrepareStatement(std::int32_t Statement, const std::string& SQLText,
                                                    bool WantLiveResult, std::int32_t MaxNumOfRows,
                                                    std::int32_t LineOffset, std::int32_t ColumnOffset) = 0;
  // Parameters: one definition per parameter, each value at its
  // definition's Offset in Values (a BLOB's slot a length and a pointer).
  virtual TRemoteExecutedStatement ExecuteStatement(std::int32_t Statement,
                                                    const std::vector<const TFieldDefinition*>& Parameters,
                                                    const std::uint8_t* Values, bool GeneratePlan,
                                                    const TRemoteStatementEvents& Events) = 0;
  virtual void SaveResultToTable(std::int32_t Statement, const std::string& Database, const std::string& Table) = 0;
};

}  // namespace rovida
