// TROVIDADBDataSet: the binding of a dataset to a database and session by
// name.
#include <algorithm>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_dataset.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/params/component_messages.h"
#include "engine/core/text/path_names.h"
#include "platform/dataset/database_error.h"

namespace rovida {

using platform::DatabaseError;

TROVIDADBDataSet::TROVIDADBDataSet(platform::TComponent* AOwner) : TROVIDADataSet(AOwner) {
  // A dataset placed beside an auto-session takes its name.
  if (AOwner != nullptr) {
    for (std::size_t i = 0; i < AOwner->ComponentCount(); ++i) {
      auto* session = dynamic_cast<TROVIDASession*>(AOwner->Components(i));
      if (session != nullptr && session->AutoSessionName()) {
        FSessionName = session->SessionName();
        break;
      }
    }
  }
}

TROVIDADBDataSet::~TROVIDADBDataSet() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  // The database lets go of a dataset that goes while it is bound.
  if (FDatabase != nullptr) {
    FDatabase->UnRegisterClient(this);
    FDatabase = nullptr;
  }
}

void TROVIDADBDataSet::SetDatabaseName(const std::string& Value) {
  if (InState(platform::csLoading)) {
    FDatabaseName = Value;
    return;
  }
  const std::string name = NormalizePathDelimiters(Value);
  if (name == FDatabaseName) return;
  CheckInactive();
  Unprepare();
  if (FDatabase != nullptr) DatabaseError(std::string(component_text::kDatabaseOpen));
  FDatabaseName = name;
  DataEvent(platform::TDataEvent::dePropertyChange, 0);
}

void TROVIDADBDataSet::SetSessionName(const std::string& Value) {
  if (InState(platform::csLoading)) {
    FSessionName = Value;
    return;
  }
  if (Value == FSessionName) return;
  CheckInactive();
  Unprepare();
  FSessionName = Value;
  DataEvent(platform::TDataEvent::dePropertyChange, 0);
}

TDataDirectory* TROVIDADBDataSet::DBHandle() const { return FDatabase != nullptr ? FDatabase->Handle() : nullptr; }

TROVIDASession& TROVIDADBDataSet::DBSession() const {
  if (FDatabase != nullptr && FDatabase->Session() != nullptr) return *FDatabase->Session();
  if (TROVIDASession* session = GetEngine().FindSession(FSessionName)) return *session;
  return GetDefaultSession();
}

void TROVIDADBDataSet::CheckSessionBinding() {
  if (FSessionName.empty() || FDatabaseName.empty()) return;
  TROVIDASession* named = GetEngine().FindSession(FSessionName);
  if (named == nullptr || named->FindDatabase(FDatabaseName) != nullptr) return;
  TROVIDADatabase* database = GetDefaultSession().FindDatabase(FDatabaseName);
  if (database == nullptr || database->Session() == named) return;
  database->SetSessionByName(true);
}

bool TROVIDADBDataSet::ChangeDatabaseFlag(int Flag, bool Value) {
  const std::uint16_t bit = static_cast<std::uint16_t>(1u << Flag);
  const bool was_set = (FDBFlags & bit) != 0;
  if (Value == was_set) return was_set;
  if (Value) {
    if (FDBFlags == 0) {
      CheckSessionBinding();
      TROVIDASession& session = GetEngine().GetSessionByName(FSessionName);
      TROVIDADatabase& database = session.OpenDatabase(FDatabaseName);
      FDatabase = &database;
      database.RegisterClient(this);
    }
    FDBFlags |= bit;
  } else {
    FDBFlags = static_cast<std::uint16_t>(FDBFlags & ~bit);
    if (FDBFlags == 0 && FDatabase != nullptr) {
      TROVIDADatabase* database = FDatabase;
      FDatabase = nullptr;
      database->UnRegisterClient(this);
      if (database->Session() != nullptr) database->Session()->CloseDatabase(database);
    }
  }
  return was_set;
}

void TROVIDADBDataSet::OpenCursor(bool InfoQuery) {
  ChangeDatabaseFlag(kdbfOpened, true);
  TROVIDADataSet::OpenCursor(InfoQuery);
}

void TROVIDADBDataSet::CloseCursor() {
  TROVIDADataSet::CloseCursor();
  ChangeDatabaseFlag(kdbfOpened, false);
}

void TROVIDADBDataSet::CloseForDatabase() { Close(); }

}  // namespace rovida
