// What a data provider asks of the datasets: the update object and the
// handler that apply its changes, its update errors, and the transactions
// and statements of the bound database.
#include <utility>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_dataset.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/components/rovida_update_object.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/statement_scanner.h"
#include "engine/core/base/engine_error.h"
#include "platform/dataset/database_error.h"

namespace rovida {

using platform::TUpdateAction;
using platform::TUpdateKind;

// --- the update object and the handler -----------------------------------------------------------------------

void TROVIDADataSet::SetUpdateObject(TROVIDADataSetUpdateObject* Value) {
  if (Value == FUpdateObject) return;
  if (FUpdateObject != nullptr) {
    FUpdateObject->RemoveFreeNotification(this);
    if (FUpdateObject->DataSet() == this) FUpdateObject->SetDataSet(nullptr);
  }
  FUpdateObject = Value;
  if (Value == nullptr) return;
  if (TROVIDADataSet* other = Value->DataSet(); other != nullptr && other != this) other->SetUpdateObject(nullptr);
  Value->FreeNotification(this);
  Value->SetDataSet(this);
}

void TROVIDADataSet::Notification(platform::TComponent* AComponent, platform::TOperation Operation) {
  TROVIDABaseDataSet::Notification(AComponent, Operation);
  if (Operation == platform::TOperation::opRemove && AComponent == FUpdateObject) FUpdateObject = nullptr;
}

platform::EUpdateError TROVIDADataSet::PSGetUpdateException(const std::exception& E,
                                                            const platform::EUpdateError* Prev) const {
  const int previous = Prev != nullptr ? Prev->ErrorCode() : 0;
  const auto* engine_error = dynamic_cast<const EROVIDAEngineError*>(&E);
  if (engine_error != nullptr)
    return platform::EUpdateError(E.what(), {}, engine_error->ErrorCode(), previous, std::current_exception());
  return platform::EUpdateError(E.what(), {}, 0, previous, std::current_exception());
}

void TROVIDADataSet::PSReset() {
  if (!Active()) return;
  CheckBrowseMode();
  if (FHandle != nullptr) FHandle->Refresh();
  First();
}

bool TROVIDADataSet::PSUpdateRecord(TUpdateKind UpdateKind, platform::TDataSet& Delta) {
  if (!OnUpdateRecord) return false;
  TUpdateAction action = TUpdateAction::uaFail;
  OnUpdateRecord(Delta, UpdateKind, action);
  return action == TUpdateAction::uaApplied;
}

// --- the bound database ------------------------------------------------------------------------------------------

bool TROVIDADBDataSet::PSInTransaction() {
  TROVIDADatabase* database = GetEngine().GetSessionByName(SessionName()).FindDatabase(DatabaseName());
  return database != nullptr && database->InTransaction();
}

void TROVIDADBDataSet::PSStartTransaction() {
  const bool was_set = ChangeDatabaseFlag(kdbfProvider, true);
  try {
    Database()->StartTransaction();
  } catch (...) {
    if (!was_set) ChangeDatabaseFlag(kdbfProvider, false);
    throw;
  }
}

void TROVIDADBDataSet::PSEndTransaction(bool Commit) {
  try {
    if (Database() != nullptr) {
      if (Commit)
        Database()->Commit(true);
      else
        Database()->Rollback();
    }
  } catch (...) {
    ChangeDatabaseFlag(kdbfProvider, false);
    throw;
  }
  ChangeDatabaseFlag(kdbfProvider, false);
}

std::int32_t TROVIDADBDataSet::PSExecuteStatement(const std::string& SQL, const platform::TParams* Params,
                                                  std::unique_ptr<TROVIDAQuery>* ResultSet) {
  const bool was_set = ChangeDatabaseFlag(kdbfProvider, true);
  std::int32_t rows = 0;
  try {
    std::unique_ptr<TROVIDAQuery> query;
    if (ResultSet != nullptr) query = std::make_unique<TROVIDAQuery>();
    if (Params == nullptr || Params->Count() == 0) {
      rows = Database()->Execute(SQL, nullptr, query.get());
    } else {
      TROVIDAParams params;
      for (int i = 0; i < Params->Count(); ++i) params.Add().Assign(Params->Items(i));
      rows = Database()->Execute(SQL, &params, query.get());
    }
    if (ResultSet != nullptr) *ResultSet = std::move(query);
  } catch (...) {
    if (!was_set) ChangeDatabaseFlag(kdbfProvider, false);
    throw;
  }
  if (!was_set) ChangeDatabaseFlag(kdbfProvider, false);
  return rows;
}

bool TROVIDADBDataSet::PSUpdateRecord(TUpdateKind UpdateKind, platform::TDataSet& Delta) {
  if (TROVIDADataSet::PSUpdateRecord(UpdateKind, Delta)) return true;
  if (UpdateObject() == nullptr) return false;
  const std::string sql = UpdateObject()->GetSQL(UpdateKind);
  if (sql.empty()) return false;

  // The statement's markers become the parameters, each valued from the
  // field it names: "OLD_" asks for the value before the change.
  TROVIDAParams markers;
  const std::string engine_sql = ToEngineLongText(sql);
  std::size_t position = 1;
  std::string statement;
  std::int32_t last_column = 1, last_line = 1, column = 1, line = 1;
  ScanStatement(&markers, engine_sql, position, statement, true, last_column, last_line, column, line);
  platform::TParams params;
  for (int i = 0; i < markers.Count(); ++i) {
    platform::TParam& param = params.Add();
    markers.Items(i).AssignTo(param);
    const std::string& name = param.Name();
    const bool old_value = name.size() > 4 && platform::SameName(name.substr(0, 4), "OLD_");
    platform::TField* field = Delta.FindField(old_value ? name.substr(4) : name);
    if (field == nullptr) continue;
    platform::TVariant value = field->OldValue();
    if (!old_value) {
      const platform::TVariant new_value = field->NewValue();
      if (!new_value.IsEmpty()) value = new_value;
    }
    param.SetDataType(field->DataType());
    if (value.IsClear())
      param.Clear();
    else
      param.SetValue(value);
    param.SetBound(true);
  }
  if (PSExecuteStatement(sql, &params) == 0) platform::DatabaseError(std::string(platform::db_text::kRecordChanged));
  return true;
}

}  // namespace rovida
