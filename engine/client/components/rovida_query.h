// TROVIDAQuery: the dataset through which the program runs SQL. Its SQL
// holds one statement or a script of statements separated by ";"; ExecSQL
// runs them in order through engine statement handles, and when the last
// one is a SELECT the dataset opens on its result (a live result can be
// edited like a table). Parameters are markers in the text (a colon and a
// name) given values through Params, a master data source or OnGetParams.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/components/rovida_dataset.h"
#include "engine/client/params/rovida_params.h"
#include "engine/sql/statement/sql_kinds.h"
#include "platform/dataset/data_link.h"
#include "platform/dataset/params.h"

namespace rovida {

class TQueryStatement;
class TROVIDAQuery;

enum class TAbortAction : std::uint8_t { aaContinue, aaRetry, aaAbort };

// The SQL text of a query as a list of lines; every change tells the query.
class TSQLStrings {
 public:
  explicit TSQLStrings(TROVIDAQuery& Query) : FQuery(Query) {}
  int Count() const noexcept { return static_cast<int>(FLines.size()); }
  const std::string& Strings(int Index) const { return FLines.at(static_cast<std::size_t>(Index)); }
  void Add(const std::string& Line);
  void Clear();
  // The lines joined by line breaks, and the lines of a text.
  std::string Text() const;
  void SetText(const std::string& Value);
  void Assign(const std::vector<std::string>& Lines);
  void BeginUpdate() noexcept { ++FUpdateCount; }
  void EndUpdate();

 private:
  void Changed();
  TROVIDAQuery& FQuery;
  std::vector<std::string> FLines;
  int FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
};

class TROVIDAQueryDataLink : public platform::TDetailDataLink {
 public:
  explicit TROVIDAQueryDataLink(TROVIDAQuery& Query) : FQuery(Query) {}
  platform::TDataSet* DetailDataSet() const override;

 protected:
  void ActiveChanged() override;
  void RecordChanged(platform::TField* Field) override;
  void CheckBrowseMode() override;

 private:
  TROVIDAQuery& FQuery;
};

class TROVIDAQuery : public TROVIDADBDataSet {
 public:
  using TNotifyEvent = std::function<void(TROVIDAQuery& Sender)>;
  using TAbortProgressEvent = std::function<void(TROVIDAQuery& Sender, std::uint16_t PercentDone, bool& Abort)>;
  using TSaveProgressEvent = std::function<void(TROVIDAQuery& Sender, std::uint16_t PercentDone)>;
  using TAbortErrorEvent = std::function<void(TROVIDAQuery& Sender, const std::exception& E, TAbortAction& Action)>;

  explicit TROVIDAQuery(platform::TComponent* AOwner = nullptr);
  ~TROVIDAQuery() override;

  std::string EngineVersion() const;

  // --- the SQL and its parameters ----------------------------------------------------------------

  TSQLStrings& SQL() noexcept { return FSQL; }
  void SetSQL(const std::vector<std::string>& Lines) { FSQL.Assign(Lines); }
  void SetSQLText(const std::string& Text) { FSQL.SetText(Text); }
  TROVIDAParams& Params() noexcept { return FParams; }
  void SetParams(const TROVIDAParams& Value) { FParams.AssignValues(Value); }
  TROVIDAParam& ParamByName(const std::string& Value) { return FParams.ParamByName(Value); }
  int ParamCount() const noexcept { return FParams.Count(); }
  bool ParamCheck() const noexcept { return FParamCheck; }
  void SetParamCheck(bool Value) noexcept { FParamCheck = Value; }
  platform::TDataSource* DataSource() const noexcept { return FDataLink.DataSource(); }
  // "Circular data links are not allowed" for a source that follows this query.
  void SetDataSource(platform::TDataSource* Value);
  platform::TDataSource* GetDataSource() const override { return FDataLink.DataSource(); }

  // --- running ---------------------------------------------------------------------------------------

  void ExecSQL();
  void Prepare();
  void UnPrepare();
  bool Prepared() const noexcept { return FPrepared; }
  void SetPrepared(bool Value);
  // Copies the open result into a table of the database.
  void SaveToTable(const std::string& NewDatabaseName, const std::string& NewTableName);

  bool RequestLive() const noexcept { return FRequestLive; }
  void SetRequestLive(bool Value) noexcept { FRequestLive = Value; }
  std::int32_t MaxRowCount() const noexcept { return FMaxRowCount; }
  void SetMaxRowCount(std::int32_t Value);
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool GeneratePlan() const noexcept { return FGeneratePlan; }
  void SetGeneratePlan(bool Value) noexcept { FGeneratePlan = Value; }
  // The plan of the last statement executed, line by line.
  const std::vector<std::string>& Plan() const noexcept { return FPlan; }
  std::int32_t RowsAffected() const noexcept { return FRowsAffected; }
  double ExecutionTime() const noexcept { return FExecutionTime; }
  bool ResultIsLive() const;
  TQueryStatement* StmtHandle() const noexcept { return FStmtHandle; }
  // The current statement as scanned (markers as "?").
  std::string Text() const;
  TSQLStatementType SQLStatementType() const;
  std::string TableName() const;
  void GetDetailLinkFields(std::vector<platform::TField*>& MasterFields, std::vector<platform::TField*>& DetailFields);

  // --- provider support ------------------------------------------------------------------------------------

  // The order the ORDER BY of the SQL asks, as an index definition the
  // caller owns; none without one.
  std::unique_ptr<platform::TIndexDef> PSGetDefaultOrder() const;
  platform::TParams& PSGetParams();
  // Parameters given take over the values of Params; the query closes.
  void PSSetParams(const platform::TParams& Params);
  std::string PSGetTableName() const;
  void PSExecute() { ExecSQL(); }
  void PSSetCommandText(const std::string& CommandText);

  TAbortProgressEvent OnQueryProgress;
  TSaveProgressEvent OnSaveProgress;
  TNotifyEvent OnGetParams, BeforeExecute, AfterExecute;
  TAbortErrorEvent OnQueryError;

  void CloseForDatabase() override;
  bool ChangeDatabaseFlag(int Flag, bool Value) override;

  // What the SQL text, the data link and the engine's callbacks call.
  void SQLChanged();
  void RefreshFromMaster();
  void RelayQueryProgress(std::uint16_t PercentDone, bool& Abort);
  void RelaySaveProgress(std::uint16_t PercentDone);

 protected:
  TDataCursor* OpenEngineCursor() override;
  bool GetCanModify() override;
  void Unprepare() override { SetQueryPrepared(false); }

 private:
  void ParseCurrentStatement(bool WithParams);
  void SetQueryPrepared(bool Value);
  TDataCursor* RunStatements();
  void WireCallbacks(bool& SendProgress, bool& SendDataLost, bool& SendLog, bool& TransactionStarted);
  void ClearCallbacks() noexcept;
  void ResetPositions() noexcept;

  TQueryStatement* FStmtHandle = nullptr;
  std::vector<std::string> FPlan;
  TSQLStrings FSQL;
  bool FGeneratePlan = false;
  bool FPrepared = false;
  TROVIDAParams FParams;
  std::string FText;          // engine text
  std::string FEngineSQL;     // the whole script in engine text
  std::size_t FSQLTextPos = 1;
  std::int32_t FSQLTextLine = 1;
  std::int32_t FSQLTextColumn = 1;
  std::int32_t FSQLLastTextLine = 1;
  std::int32_t FSQLLastTextColumn = 1;
  std::size_t FSaveSQLTextPos = 1;
  std::int32_t FSaveSQLTextLine = 1;
  std::int32_t FSaveSQLTextColumn = 1;
  std::int32_t FSaveSQLLastTextLine = 1;
  std::int32_t FSaveSQLLastTextColumn = 1;
  TROVIDAQueryDataLink FDataLink;
  bool FRequestLive = false;
  std::int32_t FMaxRowCount = -1;
  std::int32_t FRowsAffected = 0;
  double FExecutionTime = 0;
  bool FParamCheck = true;
  bool FReadOnly = false;
  bool FUseExistingHandle = false;
  TDataCursor* FExistingResult = nullptr;
  platform::TParams FPSParams;
  std::int32_t FClientID = 0;
};

}  // namespace rovida
