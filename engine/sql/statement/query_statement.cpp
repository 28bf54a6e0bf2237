// The statement handle: its life with its directory, its callbacks, and
// what the parser asks of it.
#include "engine/sql/statement/query_statement.h"

#include <mutex>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/cursor_expression_services.h"
#include "engine/sql/statement/data_query.h"

namespace rovida {

TQueryStatement::TQueryStatement(TCreateKey, TDataDirectory& Owner)
    : FDataDirectory(Owner), FExpressionParser(this), FExpressionVerifier(this) {
  FDataQuery = std::make_unique<TDataQuery>(*this);
}

TQueryStatement::~TQueryStatement() {
  FreeRemote();
  FConstantParameters.clear();
  FDataQuery.reset();
}

TQueryStatement& TQueryStatement::Create(TDataDirectory& Owner) {
  // Statements hand their conditions to cursors as filter expressions.
  static std::once_flag installed;
  std::call_once(installed, &InstallCursorExpressionServices);
  auto statement = std::make_unique<TQueryStatement>(TCreateKey{}, Owner);
  if (statement->IsRemote()) statement->CreateRemote();
  TQueryStatement& result = *statement;
  Owner.AddQueryStatement(std::move(statement));
  return result;
}

void TQueryStatement::Destroy() {
  // Taking the statement back from the directory hands us its ownership.
  std::unique_ptr<TQueryStatement> self(this);
  FDataDirectory.RemoveQueryStatement(this);
}

TDataSession& TQueryStatement::DataSession() const { return FDataDirectory.DataSession(); }

std::string TQueryStatement::ProperDataDirectoryName() const { return FDataDirectory.ProperDataDirectoryName(); }

std::int16_t TQueryStatement::ProgressPercent() const { return DataSession().ProgressPercent(); }

void TQueryStatement::SetMaxNumOfRows(std::int32_t Value) {
  if (Value == FMaxNumOfRows) return;
  FMaxNumOfRows = Value;
  if (FDataQuery) FDataQuery->FMaxNumOfRows = Value;
}

bool TQueryStatement::IsRemote() const noexcept { return FDataDirectory.IsRemote(); }

TDataCursor* TQueryStatement::ResultTable() const {
  if (IsRemote()) return FRemoteResultTable;
  return FDataQuery ? FDataQuery->FResultTable : nullptr;
}

void TQueryStatement::ExecuteError(const std::string& ErrorMessage) const {
  ErrorContext context;
  context.database = ProperDataDirectoryName();
  context.message = ErrorMessage.substr(0, 255);
  RaiseError(ROVIDA_SQLEXEC, context);
}

void TQueryStatement::ParseStatement(const std::string& SQLText, std::int32_t SQLLineOffset,
                                     std::int32_t SQLColumnOffset) {
  // A statement prepared again starts from a new query; the first
  // preparation takes the one made with the statement (a statement prepared
  // for each look-up would otherwise make and free two).
  FConstantParameters.clear();
  if (!FDataQueryUnparsed) FDataQuery = std::make_unique<TDataQuery>(*this);
  FDataQueryUnparsed = false;
  FDataQuery->FMaxNumOfRows = FMaxNumOfRows;
  FStatementType = 0;
  FParametersCount = 0;
  FIsLiveResult = FInplaceResult = FSelectAllColumns = false;
  FTableName.clear();

  const std::string database = ProperDataDirectoryName();
  FExpressionParser.SetErrorCode(ROVIDA_SQLPARSE);
  FExpressionParser.SetErrorDBName(database);
  FExpressionParser.SetErrorTableName({});
  FExpressionParser.SetErrorContext("SQL statement");
  FExpressionParser.SetObjectContext(FDataQuery.get());
  FExpressionParser.SetExpression(SQLText, SQLLineOffset, SQLColumnOffset);
  FExpressionParser.NextToken();
  FExpressionVerifier.SetErrorCode(ROVIDA_SQLPARSE);
  FExpressionVerifier.SetErrorDBName(database);
  FExpressionVerifier.SetErrorTableName({});
  FExpressionVerifier.SetErrorContext("SQL statement");

  FDataQuery->ParseQuery(nullptr);
  FStatementType = FDataQuery->FQueryType;
  if (FStatementType == query_kind::kSelect) {
    FDataQuery->FWantLiveResult = FWantLiveResult;
    FDataQuery->FMaxNumOfRows = FMaxNumOfRows;
  } else {
    FDataQuery->FWantLiveResult = true;
    FDataQuery->FMaxNumOfRows = -1;
  }
  FParametersCount = static_cast<std::int32_t>(FConstantParameters.size());
}

// --- callbacks -------------------------------------------------------------------------

void TQueryStatement::CheckCallbacks(std::int32_t NewClientData) {
  if (FAbortProgressCallback != nullptr) FAbortProgressClientData = NewClientData;
  if (FProgressCallback != nullptr) FProgressClientData = NewClientData;
  if (FSteppedProgressCallback != nullptr) FSteppedProgressClientData = NewClientData;
  if (FDataLostCallback != nullptr) FDataLostClientData = NewClientData;
  if (FLogCallback != nullptr) FLogClientData = NewClientData;
}

bool TQueryStatement::DoAbortProgress(std::uint16_t PercentDone) {
  bool abort = false;
  if (FAbortProgressCallback != nullptr) FAbortProgressCallback(FAbortProgressClientData, PercentDone, abort);
  return abort;
}

void TQueryStatement::DoProgress(std::uint16_t PercentDone) {
  if (FProgressCallback != nullptr) FProgressCallback(FProgressClientData, PercentDone);
}

void TQueryStatement::DoSteppedProgress(const std::string& Step, std::uint16_t PercentDone) {
  if (FSteppedProgressCallback != nullptr) FSteppedProgressCallback(FSteppedProgressClientData, Step, PercentDone);
}

void TQueryStatement::DoDataLost(std::uint8_t Cause, const std::string& Context, bool& Continue, bool& StopAsking) {
  if (FDataLostCallback != nullptr) FDataLostCallback(FDataLostClientData, Cause, Context, Continue, StopAsking);
}

void TQueryStatement::DoLog(const std::string& Message) {
  if (FLogCallback != nullptr) FLogCallback(FLogClientData, Message);
}

// --- what the parser asks -----------------------------------------------------------------

void TQueryStatement::AddConstantParameter(TExpToken& Parameter) { FConstantParameters.push_back(&Parameter); }

void TQueryStatement::ParseSubSelect(TExpressionParser& Parser, TExpToken& Holder) {
  auto* outer = static_cast<TDataQuery*>(Parser.ObjectContext());
  // Each sub-select nests one more statement in the parse; deep nesting is
  // refused before it can exhaust the stack.
  if (outer == nullptr || outer->NestingDepth() + 1 >= kMaxQueryNesting) Parser.InvalidExpressionError(false);
  TDataQuery& child = outer->ParseChildQuery(stSubSelect, mtNone);
  Holder.FSourceObject = static_cast<TExpSubSelect*>(&child);
  Holder.FTokenLiteral = child.FStatementText;
}

}  // namespace rovida
