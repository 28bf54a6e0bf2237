// TROVIDAQuery: the SQL text and its statements, preparing, running a
// script with its parameters and callbacks, and the result as a dataset.
#include "engine/client/components/rovida_query.h"

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/params/client_registry.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "engine/client/params/statement_scanner.h"
#include "engine/sql/statement/query_statement.h"
#include "platform/dataset/database_error.h"

namespace rovida {

using platform::DatabaseError;

namespace {

TClientRegistry<TROVIDAQuery>& Clients() {
  static TClientRegistry<TROVIDAQuery> registry;
  return registry;
}

bool IsBlank(const std::string& Text) {
  for (char c : Text)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(c);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void QueryAbortProgress(std::int32_t ClientData, std::uint16_t PercentDone, bool& Abort) {
  if (TROVIDAQuery* query = Clients().Find(ClientData)) query->RelayQueryProgress(PercentDone, Abort);
}

void StatementProgress(std::int32_t ClientData, std::uint16_t PercentDone) {
  if (TROVIDAQuery* query = Clients().Find(ClientData)) query->RelayProgress(PercentDone);
}

void StatementSteppedProgress(std::int32_t ClientData, const std::string& Step, std::uint16_t PercentDone) {
  if (TROVIDAQuery* query = Clients().Find(ClientData)) query->RelaySteppedProgress(Step, PercentDone);
}

void StatementDataLost(std::int32_t ClientData, std::uint8_t Cause, const std::string& Context, bool& Continue,
                       bool& StopAsking) {
  if (TROVIDAQuery* query = Clients().Find(ClientData)) query->RelayDataLost(Cause, Context, Continue, StopAsking);
}

void StatementLog(std::int32_t ClientData, const std::string& Message) {
  if (TROVIDAQuery* query = Clients().Find(ClientData)) query->RelayLog(Message);
}

void SaveProgress(std::int32_t ClientData, std::uint16_t PercentDone) {
  if (TROVIDAQuery* query = Clients().Find(ClientData)) query->RelaySaveProgress(PercentDone);
}

}  // namespace

// --- the SQL lines -----------------------------------------------------------------------------------

void TSQLStrings::Add(const std::string& Line) {
  FLines.push_back(Line);
  Changed();
}

void TSQLStrings::Clear() {
  if (FLines.empty()) return;
  FLines.clear();
  Changed();
}

std::string TSQLStrings::Text() const {
  std::string text;
  for (const std::string& line : FLines) {
    text += line;
    text.push_back('\n');
  }
  return text;
}

void TSQLStrings::SetText(const std::string& Value) { Assign(SplitLines(Value)); }

void TSQLStrings::Assign(const std::vector<std::string>& Lines) {
  if (Lines == FLines) return;
  // The query closes before the text changes.
  FQuery.Close();
  FQuery.UnPrepare();
  BeginUpdate();
  FLines = Lines;
  FChangedWhileUpdating = true;
  EndUpdate();
}

void TSQLStrings::EndUpdate() {
  if (FUpdateCount == 0 || --FUpdateCount > 0) return;
  if (FChangedWhileUpdating) {
    FChangedWhileUpdating = false;
    FQuery.SQLChanged();
  }
}

void TSQLStrings::Changed() {
  if (FUpdateCount > 0) {
    FChangedWhileUpdating = true;
    return;
  }
  FQuery.SQLChanged();
}

// --- the master link ------------------------------------------------------------------------------------

platform::TDataSet* TROVIDAQueryDataLink::DetailDataSet() const { return &FQuery; }

void TROVIDAQueryDataLink::ActiveChanged() {
  if (FQuery.Active()) FQuery.RefreshFromMaster();
}

void TROVIDAQueryDataLink::RecordChanged(platform::TField* Field) {
  if (Field == nullptr && FQuery.Active()) FQuery.RefreshFromMaster();
}

void TROVIDAQueryDataLink::CheckBrowseMode() {
  if (FQuery.Active()) FQuery.CheckBrowseMode();
}

// --- construction ---------------------------------------------------------------------------------------------

TROVIDAQuery::TROVIDAQuery(platform::TComponent* AOwner)
    : TROVIDADBDataSet(AOwner), FSQL(*this), FParams(this), FDataLink(*this) {
  FClientID = Clients().Add(this);
}

TROVIDAQuery::~TROVIDAQuery() {
  Destroying();
  try {
    CloseForDatabase();
  } catch (...) {
  }
  FDataLink.SetDataSource(nullptr);
  Clients().Remove(FClientID);
}

std::string TROVIDAQuery::EngineVersion() const { return kEngineVersionText; }

void TROVIDAQuery::ResetPositions() noexcept {
  FSQLTextPos = 1;
  FSQLTextLine = FSQLTextColumn = 1;
  FSQLLastTextLine = FSQLLastTextColumn = 1;
}

void TROVIDAQuery::SQLChanged() {
  ResetPositions();
  FEngineSQL = ToEngineLongText(FSQL.Text());
  if (InState(platform::csLoading)) {
    ParseCurrentStatement(false);
    return;
  }
  Close();
  UnPrepare();
  ParseCurrentStatement(FParamCheck || InState(platform::csDesigning));
  DataEvent(platform::TDataEvent::dePropertyChange, 0);
}

void TROVIDAQuery::ParseCurrentStatement(bool WithParams) {
  FSaveSQLTextPos = FSQLTextPos;
  FSaveSQLTextLine = FSQLTextLine;
  FSaveSQLTextColumn = FSQLTextColumn;
  FSaveSQLLastTextLine = FSQLLastTextLine;
  FSaveSQLLastTextColumn = FSQLLastTextColumn;
  std::string text;
  if (WithParams) {
    TROVIDAParams list(this);
    ScanStatement(&list, FEngineSQL, FSQLTextPos, text, true, FSQLLastTextColumn, FSQLLastTextLine,
                  FSQLTextColumn, FSQLTextLine);
    list.AssignValues(FParams);
    FParams.Assign(list);
  } else {
    ScanStatement(nullptr, FEngineSQL, FSQLTextPos, text, false, FSQLLastTextColumn, FSQLLastTextLine,
                  FSQLTextColumn, FSQLTextLine);
  }
  FText = std::move(text);
}

std::string TROVIDAQuery::Text() const { return FromEngineText(FText); }

// --- preparing -------------------------------------------------------------------------------------------------

void TROVIDAQuery::SetQueryPrepared(bool Value) {
  if (!Value) {
    if (FStmtHandle != nullptr) {
      TQueryStatement* statement = FStmtHandle;
      FStmtHandle = nullptr;
      statement->Destroy();
    }
    FPrepared = false;
    return;
  }
  CheckInactive();
  if (FPrepared) return;
  if (IsBlank(FText)) DatabaseError(std::string(component_text::kNoSQLStatement));
  TDataDirectory* directory = DBHandle();
  if (directory == nullptr) DatabaseError(std::string(component_text::kDatabaseClosed));
  TQueryStatement& statement = TQueryStatement::Create(*directory);
  try {
    statement.SetWantLiveResult(FRequestLive);
    statement.SetMaxNumOfRows(FMaxRowCount);
    statement.PrepareStatement(FText, FSQLLastTextLine, FSQLLastTextColumn);
  } catch (...) {
    statement.Destroy();
    throw;
  }
  FStmtHandle = &statement;
  FPrepared = true;
}

void TROVIDAQuery::Prepare() {
  const bool was_set = ChangeDatabaseFlag(kdbfPrepared, true);
  try {
    SetQueryPrepared(true);
  } catch (...) {
    if (!was_set) ChangeDatabaseFlag(kdbfPrepared, false);
    throw;
  }
}

void TROVIDAQuery::UnPrepare() {
  SetQueryPrepared(false);
  ChangeDatabaseFlag(kdbfPrepared, false);
}

void TROVIDAQuery::SetPrepared(bool Value) {
  if (Value)
    Prepare();
  else
    UnPrepare();
}

bool TROVIDAQuery::ChangeDatabaseFlag(int Flag, bool Value) {
  if (!Value && DatabaseFlag(Flag)) {
    bool others = false;
    for (int i = 0; i < 16; ++i) others = others || (i != Flag && DatabaseFlag(i));
    if (!others) SetQueryPrepared(false);
  }
  return TROVIDADBDataSet::ChangeDatabaseFlag(Flag, Value);
}

void TROVIDAQuery::CloseForDatabase() {
  Close();
  UnPrepare();
}

// --- running ------------------------------------------------------------------------------------------------------

void TROVIDAQuery::ExecSQL() {
  CheckInactive();
  ChangeDatabaseFlag(kdbfOpened, true);
  try {
    TDataCursor* result = RunStatements();
    if (result != nullptr && FStmtHandle != nullptr && FStmtHandle->StatementType() == query_kind::kSelect) {
      FUseExistingHandle = true;
      FExistingResult = result;
      try {
        Open();
      } catch (...) {
        FUseExistingHandle = false;
        FExistingResult = nullptr;
        throw;
      }
      FUseExistingHandle = false;
      FExistingResult = nullptr;
    } else {
      ChangeDatabaseFlag(kdbfOpened, false);
    }
  } catch (...) {
    if (!Active()) ChangeDatabaseFlag(kdbfOpened, false);
    throw;
  }
}

TDataCursor* TROVIDAQuery::OpenEngineCursor() {
  if (FUseExistingHandle) return FExistingResult;
  return RunStatements();
}

void TROVIDAQuery::WireCallbacks(bool& SendProgress, bool& SendDataLost, bool& SendLog, bool& TransactionStarted) {
  TQueryStatement& statement = *FStmtHandle;
  switch (statement.StatementType()) {
    case query_kind::kSelect: case query_kind::kInsert: case query_kind::kUpdate: case query_kind::kDelete: {
      statement.SetAbortProgressCallback(FClientID, &QueryAbortProgress);
      SendProgress = static_cast<bool>(OnQueryProgress);
      if (FParams.Count() > 0 && OnGetParams) OnGetParams(*this);
      platform::TDataSource* source = FDataLink.DataSource();
      if (source != nullptr && source->DataSet() != nullptr) {
        platform::TDataSet& master = *source->DataSet();
        master.FieldDefs().Update();
        for (int i = 0; i < FParams.Count(); ++i) {
          TROVIDAParam& param = FParams.Items(i);
          if (param.Bound()) continue;
          platform::TField& field = master.FieldByName(param.Name());
          param.AssignFieldValue(field, field.Value());
          param.SetBound(false);
        }
      }
      break;
    }
    case query_kind::kAlterTable: case query_kind::kCreateIndex:
      FActiveProgress = statement.StatementType() == query_kind::kAlterTable ? &OnAlterProgress : &OnIndexProgress;
      statement.SetProgressCallback(FClientID, &StatementProgress);
      statement.SetDataLostCallback(FClientID, &StatementDataLost);
      SendProgress = static_cast<bool>(*FActiveProgress);
      SendDataLost = static_cast<bool>(OnDataLost);
      break;
    case query_kind::kOptimizeTable: case query_kind::kExportTable: case query_kind::kImportTable:
      FActiveProgress = statement.StatementType() == query_kind::kOptimizeTable ? &OnOptimizeProgress
                        : statement.StatementType() == query_kind::kExportTable ? &OnExportProgress
                                                                                 : &OnImportProgress;
      statement.SetProgressCallback(FClientID, &StatementProgress);
      SendProgress = static_cast<bool>(*FActiveProgress);
      break;
    case query_kind::kVerifyTable: case query_kind::kRepairTable: case query_kind::kUpgradeTable:
      if (statement.StatementType() == query_kind::kVerifyTable) {
        FActiveSteppedProgress = &OnVerifyProgress;
        FActiveLog = &OnVerifyLog;
      } else if (statement.StatementType() == query_kind::kRepairTable) {
        FActiveSteppedProgress = &OnRepairProgress;
        FActiveLog = &OnRepairLog;
      } else {
        FActiveSteppedProgress = &OnUpgradeProgress;
        FActiveLog = &OnUpgradeLog;
      }
      statement.SetSteppedProgressCallback(FClientID, &StatementSteppedProgress);
      statement.SetLogCallback(FClientID, &StatementLog);
      SendProgress = static_cast<bool>(*FActiveSteppedProgress);
      SendLog = static_cast<bool>(*FActiveLog);
      break;
    case query_kind::kStartTransaction:
      TransactionStarted = true;
      break;
    case query_kind::kRollback: case query_kind::kCommit:
      TransactionStarted = false;
      break;
    default:
      break;
  }
}

void TROVIDAQuery::ClearCallbacks() noexcept {
  if (FStmtHandle != nullptr) {
    FStmtHandle->SetAbortProgressCallback(0, nullptr);
    FStmtHandle->SetProgressCallback(0, nullptr);
    FStmtHandle->SetSteppedProgressCallback(0, nullptr);
    FStmtHandle->SetDataLostCallback(0, nullptr);
    FStmtHandle->SetLogCallback(0, nullptr);
  }
  FActiveProgress = nullptr;
  FActiveSteppedProgress = nullptr;
  FActiveLog = nullptr;
}

TDataCursor* TROVIDAQuery::RunStatements() {
  FRowsAffected = 0;
  FExecutionTime = 0;
  TAbortAction action = TAbortAction::aaContinue;
  TDataCursor* result = nullptr;
  bool more = false;
  bool started = false;
  if (IsBlank(FEngineSQL)) DatabaseError(std::string(component_text::kNoSQLStatement));
  const std::size_t length = FEngineSQL.size();
  auto rollback_own = [&] {
    TROVIDADatabase* database = Database();
    if (started && database != nullptr && database->InTransaction()) database->Rollback();
  };
  try {
    while (action != TAbortAction::aaAbort) {
      bool send_progress = false, send_lost = false, send_log = false;
      try {
        try {
          SetQueryPrepared(true);
        } catch (...) {
          if (FSQLTextPos <= length) more = true;
          throw;
        }
        if (FSQLTextPos <= length) more = true;
        WireCallbacks(send_progress, send_lost, send_log, started);
        if (BeforeExecute) BeforeExecute(*this);
        FPlan.clear();
        TPackedParams packed = PackParamList(FParams);
        std::string plan;
        result = nullptr;
        FStmtHandle->ExecuteStatement(result, packed.Count(), packed.DefinitionPointers(), packed.Record.data(),
                                      FGeneratePlan, plan, send_progress, send_lost, send_log);
        FRowsAffected += FStmtHandle->RowsAffected();
        FExecutionTime += FStmtHandle->ExecutionTime();
        FPlan = SplitLines(FromEngineText(plan));
        ClearCallbacks();
      } catch (const std::exception& e) {
        ClearCallbacks();
        result = nullptr;
        if (!OnQueryError || InState(platform::csDesigning)) {
          rollback_own();
          throw;
        }
        OnQueryError(*this, e, action);
        if (action == TAbortAction::aaAbort) {
          rollback_own();
          throw platform::EAbort();
        }
        if (action == TAbortAction::aaRetry) {
          FSQLTextPos = FSaveSQLTextPos;
          FSQLTextLine = FSaveSQLTextLine;
          FSQLTextColumn = FSaveSQLTextColumn;
          FSQLLastTextLine = FSaveSQLLastTextLine;
          FSQLLastTextColumn = FSaveSQLLastTextColumn;
        }
      }
      if (AfterExecute) AfterExecute(*this);
      if (FSQLTextPos > length) break;
      ParseCurrentStatement(FParamCheck || InState(platform::csDesigning));
      if (IsBlank(FText)) break;
      SetQueryPrepared(false);
    }
    if (result != nullptr && result->ReadOnly()) FReadOnly = true;
  } catch (...) {
    if (more) {
      ResetPositions();
      ParseCurrentStatement(FParamCheck || InState(platform::csDesigning));
    }
    throw;
  }
  if (more) {
    ResetPositions();
    ParseCurrentStatement(FParamCheck || InState(platform::csDesigning));
  }
  return result;
}

void TROVIDAQuery::RelayQueryProgress(std::uint16_t PercentDone, bool& Abort) {
  if (OnQueryProgress) OnQueryProgress(*this, PercentDone, Abort);
}

void TROVIDAQuery::RelaySaveProgress(std::uint16_t PercentDone) {
  if (OnSaveProgress) OnSaveProgress(*this, PercentDone);
}

void TROVIDAQuery::RefreshFromMaster() {
  DisableControls();
  try {
    platform::TDataSource* source = FDataLink.DataSource();
    if (source != nullptr && source->DataSet() != nullptr && source->DataSet()->Active() &&
        source->State() != platform::TDataSetState::dsSetKey) {
      Close();
      Open();
    }
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

// --- properties ----------------------------------------------------------------------------------------------------

void TROVIDAQuery::SetDataSource(platform::TDataSource* Value) {
  if (Value != nullptr && IsLinkedTo(Value)) DatabaseError(std::string(component_text::kCircularDataLink));
  FDataLink.SetDataSource(Value);
}

void TROVIDAQuery::SetMaxRowCount(std::int32_t Value) {
  if (Value == FMaxRowCount) return;
  FMaxRowCount = Value;
  if (FStmtHandle != nullptr) FStmtHandle->SetMaxNumOfRows(Value);
}

void TROVIDAQuery::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  CheckInactive();
  FReadOnly = Value;
}

bool TROVIDAQuery::GetCanModify() {
  // Only a live result stands for the table's own rows; a canned one is a
  // copy, and changes to it would be lost.
  return TROVIDADBDataSet::GetCanModify() && !FReadOnly && ResultIsLive();
}

bool TROVIDAQuery::ResultIsLive() const { return FStmtHandle != nullptr && FStmtHandle->IsLiveResult(); }

TSQLStatementType TROVIDAQuery::SQLStatementType() const {
  return FStmtHandle == nullptr ? stUnknown : StatementTypeOfQueryKind(FStmtHandle->StatementType());
}

std::string TROVIDAQuery::TableName() const {
  return FStmtHandle == nullptr ? std::string() : FromEngineText(FStmtHandle->TableName());
}

void TROVIDAQuery::SaveToTable(const std::string& NewDatabaseName, const std::string& NewTableName) {
  if (FStmtHandle == nullptr || FHandle == nullptr) return;
  FStmtHandle->SetProgressCallback(FClientID, &SaveProgress);
  try {
    FStmtHandle->SaveResultToTable(ToEngineText(NewDatabaseName), ToEngineText(NewTableName),
                                   static_cast<bool>(OnSaveProgress));
  } catch (...) {
    FStmtHandle->SetProgressCallback(0, nullptr);
    throw;
  }
  FStmtHandle->SetProgressCallback(0, nullptr);
}

void TROVIDAQuery::GetDetailLinkFields(std::vector<platform::TField*>& MasterFields,
                                       std::vector<platform::TField*>& DetailFields) {
  MasterFields.clear();
  DetailFields.clear();
  platform::TDataSource* source = FDataLink.DataSource();
  if (source == nullptr || source->DataSet() == nullptr) return;
  platform::TDataSet& master = *source->DataSet();
  for (int i = 0; i < FParams.Count(); ++i) {
    platform::TField* field = master.FindField(FParams.Items(i).Name());
    if (field == nullptr) continue;
    MasterFields.push_back(field);
    if (platform::TField* own = FindField(FParams.Items(i).Name())) DetailFields.push_back(own);
  }
}

}  // namespace rovida
