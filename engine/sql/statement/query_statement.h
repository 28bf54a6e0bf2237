// TQueryStatement: the engine's handle of one SQL statement. Everything
// outside the SQL code reaches SQL through it. A statement belongs to one
// open data directory, which owns it: Create registers a new statement
// with the directory, Destroy takes it back and frees it. A local
// statement owns its parser, verifier and query and runs them in process.
//
// Creation, the parser's call-backs and the callbacks are the statement
// library's; preparing and executing are the exec library's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/thread_spare_blocks.h"
#include "engine/core/expr/exp_token.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/tables/query_statement.h"
#include "engine/core/runtime/safe_object.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/expression_verifier.h"

namespace rovida {

class TDataCursor;
class TDataDirectory;
class TDataQuery;
class TDataSession;
class TRemoteStatementCalls;

// Statement callbacks: a routine and the 32-bit client data it gets first.
using pStatementProgressCallback = void (*)(std::int32_t ClientData, std::uint16_t PercentDone);
using pStatementAbortProgressCallback = void (*)(std::int32_t ClientData, std::uint16_t PercentDone,
                                                 bool& Abort);
using pStatementSteppedProgressCallback = void (*)(std::int32_t ClientData, const std::string& Step,
                                                   std::uint16_t PercentDone);
using pStatementDataLostCallback = void (*)(std::int32_t ClientData, std::uint8_t Cause,
                                            const std::string& Context, bool& Continue,
                                            bool& StopAsking);
using pStatementLogCallback = void (*)(std::int32_t ClientData, const std::string& Message);

// A statement prepared for each look-up is made and freed every time.
class TQueryStatement final : public TSafeObject,
                              public TQueryStatementClient,
                              public TExpressionParserOwner,
                              public TThreadSpareAllocated<TQueryStatement, 2> {
  struct TCreateKey {
    explicit TCreateKey() = default;
  };

 public:
  TQueryStatement(TCreateKey, TDataDirectory& Owner);
  ~TQueryStatement() override;

  // A new statement registered with (and owned by) Owner; on a remote
  // session also created on the server.
  static TQueryStatement& Create(TDataDirectory& Owner);
  // Unregisters and frees the statement; it must not be used after.
  void Destroy();

  // Parses the text into a new query (the first half of preparing, which
  // the exec library adds to): error fields set, the text given to the
  // parser with the offsets, parameters gathered, the statement kind and
  // the live-result wish copied.
  void ParseStatement(const std::string& SQLText, std::int32_t SQLLineOffset = 1,
                      std::int32_t SQLColumnOffset = 1);

  // --- preparing and executing (exec library) --------------------------------------

  // Parses and prepares the text; positions in messages are counted from
  // the given line and column (a statement taken from inside a script).
  void PrepareStatement(const std::string& SQLText, std::int32_t SQLLineOffset = 1,
                        std::int32_t SQLColumnOffset = 1);
  // Runs the prepared statement once. ParamDefinitions and ParamData give
  // the values of the "?" markers (each value at its definition's Offset:
  // a flag byte, 1 for a value, then the value; a BLOB value is a 4-byte
  // length and a pointer). ResultSet is the result of a SELECT, else
  // nullptr; it belongs to the statement.
  void ExecuteStatement(TDataCursor*& ResultSet, std::uint16_t ParamCount,
                        const std::vector<const TFieldDefinition*>& ParamDefinitions,
                        const std::uint8_t* ParamData, bool GeneratePlan, std::string& PlanText,
                        bool SendProgress = false, bool SendDataLost = false, bool SendLog = false);
  void SetStatementParameters(std::uint16_t ParamCount,
                              const std::vector<const TFieldDefinition*>& ParamDefinitions,
                              const std::uint8_t* ParamData);
  void SaveResultToTable(const std::string& NewDataDirectoryName, const std::string& NewTableName,
                         bool SendProgress);
  [[noreturn]] void ExecuteError(const std::string& ErrorMessage) const;

  // --- properties ----------------------------------------------------------------------

  TDataDirectory& DataDirectory() const noexcept { return FDataDirectory; }
  TDataSession& DataSession() const;
  std::string ProperDataDirectoryName() const;
  TExpressionParser& ExpressionParser() noexcept { return FExpressionParser; }
  TExpressionVerifier& ExpressionVerifier() noexcept { return FExpressionVerifier; }
  TDataQuery* DataQuery() const noexcept { return FDataQuery.get(); }
  std::int32_t ParametersCount() const noexcept { return FParametersCount; }
  const std::vector<TExpToken*>& ConstantParameters() const noexcept { return FConstantParameters; }
  std::uint8_t StatementType() const noexcept { return FStatementType; }
  double ExecutionTime() const noexcept { return FExecutionTime; }
  bool WantLiveResult() const noexcept { return FWantLiveResult; }
  void SetWantLiveResult(bool Value) noexcept { FWantLiveResult = Value; }
  std::int32_t MaxNumOfRows() const noexcept { return FMaxNumOfRows; }
  void SetMaxNumOfRows(std::int32_t Value);
  bool IsLiveResult() const noexcept { return FIsLiveResult; }
  bool InPlaceResult() const noexcept { return FInplaceResult; }
  bool SelectAllColumns() const noexcept { return FSelectAllColumns; }
  const std::string& TableName() const noexcept { return FTableName; }
  std::int32_t RowsAffected() const noexcept { return FRowsAffected; }
  bool GeneratePlan() const noexcept { return FGeneratePlan; }
  const std::vector<std::string>& Plan() const noexcept { return FPlan; }
  void ClearPlan() noexcept { FPlan.clear(); }
  void AddPlanEntry(std::string Entry) { FPlan.push_back(std::move(Entry)); }
  TDataCursor* ResultTable() const;
  bool IsRemote() const noexcept;
  std::int32_t RemoteID() const noexcept { return FRemoteID; }
  std::int16_t ProgressPercent() const;

  // --- callbacks ------------------------------------------------------------------------

  void SetAbortProgressCallback(std::int32_t ClientData, pStatementAbortProgressCallback Callback) noexcept {
    FAbortProgressClientData = ClientData;
    FAbortProgressCallback = Callback;
  }
  void SetProgressCallback(std::int32_t ClientData, pStatementProgressCallback Callback) noexcept {
    FProgressClientData = ClientData;
    FProgressCallback = Callback;
  }
  void SetSteppedProgressCallback(std::int32_t ClientData, pStatementSteppedProgressCallback Callback) noexcept {
    FSteppedProgressClientData = ClientData;
    FSteppedProgressCallback = Callback;
  }
  void SetDataLostCallback(std::int32_t ClientData, pStatementDataLostCallback Callback) noexcept {
    FDataLostClientData = ClientData;
    FDataLostCallback = Callback;
  }
  void SetLogCallback(std::int32_t ClientData, pStatementLogCallback Callback) noexcept {
    FLogClientData = ClientData;
    FLogCallback = Callback;
  }
  void CheckCallbacks(std::int32_t NewClientData) override;

  // What long operations report; each does nothing without its callback.
  // DoAbortProgress answers whether the caller asked to stop.
  bool DoAbortProgress(std::uint16_t PercentDone);
  void DoProgress(std::uint16_t PercentDone);
  void DoSteppedProgress(const std::string& Step, std::uint16_t PercentDone);
  void DoDataLost(std::uint8_t Cause, const std::string& Context, bool& Continue, bool& StopAsking);
  void DoLog(const std::string& Message);

  // --- what the parser asks of its owner ----------------------------------------------

  void AddConstantParameter(TExpToken& Parameter) override;
  void ParseSubSelect(TExpressionParser& Parser, TExpToken& Holder) override;

 private:
  // A remote session's statement runs on the server: its twin there does
  // the parsing and execution, and a SELECT's result is a cursor of this
  // session standing for the server's result (query_statement_remote.cpp).
  TRemoteStatementCalls& RemoteStatement() const;
  void CreateRemote();
  void FreeRemote() noexcept;
  void PrepareRemote(const std::string& SQLText, std::int32_t SQLLineOffset, std::int32_t SQLColumnOffset);
  void ExecuteRemote(TDataCursor*& ResultSet, const std::vector<const TFieldDefinition*>& ParamDefinitions,
                     const std::uint8_t* ParamData, bool GeneratePlan, std::string& PlanText, bool SendProgress,
                     bool SendDataLost, bool SendLog);
  void SaveRemoteResult(const std::string& NewDataDirectoryName, const std::string& NewTableName);
  void CloseRemoteResult() noexcept;

  TDataDirectory& FDataDirectory;
  std::int32_t FRemoteID = 0;
  TDataCursor* FRemoteResultTable = nullptr;
  TExpressionParser FExpressionParser;
  TExpressionVerifier FExpressionVerifier;
  std::unique_ptr<TDataQuery> FDataQuery;
  // The query made with the statement (or after a failed preparation) that
  // nothing has been parsed into yet: the next parse takes it as it is.
  bool FDataQueryUnparsed = true;
  std::int32_t FParametersCount = 0;
  std::vector<TExpToken*> FConstantParameters;
  std::int32_t FAbortProgressClientData = 0;
  pStatementAbortProgressCallback FAbortProgressCallback = nullptr;
  std::int32_t FProgressClientData = 0;
  pStatementProgressCallback FProgressCallback = nullptr;
  std::int32_t FSteppedProgressClientData = 0;
  pStatementSteppedProgressCallback FSteppedProgressCallback = nullptr;
  std::int32_t FDataLostClientData = 0;
  pStatementDataLostCallback FDataLostCallback = nullptr;
  std::int32_t FLogClientData = 0;
  pStatementLogCallback FLogCallback = nullptr;
  std::uint8_t FStatementType = 0;
  double FExecutionTime = 0;
  bool FWantLiveResult = false;
  std::int32_t FMaxNumOfRows = -1;
  bool FIsLiveResult = false;
  bool FInplaceResult = false;
  bool FSelectAllColumns = false;
  std::string FTableName;
  std::int32_t FRowsAffected = 0;
  bool FGeneratePlan = false;
  std::vector<std::string> FPlan;
};

}  // namespace rovida
