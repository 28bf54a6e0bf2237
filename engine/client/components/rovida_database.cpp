// TROVIDADatabase: names and folders, connecting through the session,
// transactions, backup and restore, and running SQL.
#include "engine/client/components/rovida_database.h"

#include <algorithm>

#include "engine/client/components/rovida_dataset.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/params/client_registry.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "engine/core/text/path_names.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/field_defs.h"

namespace rovida {

using platform::DatabaseError;
using platform::DatabaseErrorFmt;

namespace {

// Engine callbacks carry a 32-bit number instead of a pointer. This registry turns the number back
// into the database, or into null once the database is removed.
TClientRegistry<TROVIDADatabase>& Clients() {
  static TClientRegistry<TROVIDADatabase> registry;
  return registry;
}

}  // namespace

TROVIDADatabase::TROVIDADatabase(platform::TComponent* AOwner) : platform::TCustomConnection(AOwner) {
  auto* session = dynamic_cast<TROVIDASession*>(AOwner);
  // FSession is non-null from here on, so the registration below needs no test.
  FSession = session != nullptr ? session : &GetDefaultSession();
  FSessionName = FSession->SessionName();
  FSession->AddDatabase(this);
  // Asks to be told when the session is destroyed; Notification then moves this database to the
  // default session.
  FreeNotification(FSession);
  FKeepConnection = true;
  // A database placed beside an auto-session belongs to it.
  if (session == nullptr && AOwner != nullptr) {
    for (std::size_t i = 0; i < AOwner->ComponentCount(); ++i) {
      auto* auto_session = dynamic_cast<TROVIDASession*>(AOwner->Components(i));
      if (auto_session != nullptr && auto_session->AutoSessionName()) {
        // The first auto-session found among the owner's components wins. While the component is
        // loading, this only stores the name and Loaded does the attaching.
        SetSessionName(auto_session->SessionName());
        break;
      }
    }
  }
}

TROVIDADatabase::~TROVIDADatabase() {
  // The disconnect has to happen in this destructor: once the base class destructor runs, a
  // virtual call no longer reaches this class's DoDisconnect. Errors are swallowed because a
  // destructor must not throw.
  Destroying();
  try {
    SetConnected(false);
  } catch (...) {
  }
  // Comes after the disconnect, which still needs the session to close the directory.
  if (FSession != nullptr) FSession->RemoveDatabase(this);
}

std::string TROVIDADatabase::EngineVersion() const { return kEngineVersionText; }

// --- properties ---------------------------------------------------------------------------------------

void TROVIDADatabase::CheckConnected() const {
  if (FHandle == nullptr) DatabaseError(std::string(component_text::kDatabaseClosed));
}

// Guards the properties that decide which directory is opened and how; changing them under an open
// handle would leave the two disagreeing.
void TROVIDADatabase::CheckDisconnected() const {
  if (FHandle != nullptr) DatabaseError(std::string(component_text::kDatabaseOpen));
}

void TROVIDADatabase::SetDatabaseName(const std::string& Value) {
  const std::string name = NormalizePathDelimiters(Value);
  // While loading, the session may not be known yet, so the name is stored unchecked.
  // SetSessionByName validates it later, from Loaded or DoConnect.
  if (InState(platform::csLoading)) {
    FDatabaseName = name;
    return;
  }
  if (name == FDatabaseName) return;
  CheckDisconnected();
  // A name that looks like a path is accepted only for a temporary database; others give their
  // folder through Directory.
  if (!name.empty() && !FTemporary && IsPathSpecified(name))
    DatabaseErrorFmt(component_text::kDatabaseNameInvalid, {name});
  ValidateName(name);
  FDatabaseName = name;
}

void TROVIDADatabase::SetDirectory(const std::string& Value) {
  const std::string folder = NormalizePathDelimiters(Value);
  if (InState(platform::csLoading)) {
    FDirectory = folder;
    return;
  }
  if (folder == FDirectory) return;
  CheckDisconnected();
  FDirectory = StripTrailingPathDelimiters(folder);
}

void TROVIDADatabase::SetRemoteDatabase(const std::string& Value) {
  const std::string name = StripPathDelimiters(NormalizePathDelimiters(Value));
  if (name == FRemoteDatabase) return;
  // Unlike the setters above, this one treats loading as an exemption from the connection check
  // only; the name is normalized and stripped in both cases.
  if (!InState(platform::csLoading)) CheckDisconnected();
  FRemoteDatabase = name;
}

void TROVIDADatabase::SetSessionName(const std::string& Value) {
  if (InState(platform::csLoading)) {
    FSessionName = Value;
    return;
  }
  if (Value == FSessionName) return;
  CheckDisconnected();
  FSessionName = Value;
  // Passing false looks the session up without opening it. If no session has that name yet, the
  // current one stays until DoConnect asks again.
  SetSessionByName(false);
}

void TROVIDADatabase::SetKeepConnection(bool Value) {
  if (Value == FKeepConnection) return;
  FKeepConnection = Value;
  // With no references counted, nothing holds the connection, so turning the property off closes
  // it at once. Otherwise the change leaves the connection as it is.
  if (!Value && FRefCount == 0 && !InState(platform::csLoading)) Close();
}

void TROVIDADatabase::SetKeepTablesOpen(bool Value) {
  if (Value == FKeepTablesOpen) return;
  CheckDisconnected();
  FKeepTablesOpen = Value;
}

// Moves the registration and the free notification together, so a session lists this database
// exactly while this database listens for its end. It neither disconnects nor changes
// FSessionName; the callers see to both.
void TROVIDADatabase::SetSession(TROVIDASession* Value) {
  if (Value == FSession) return;
  if (FSession != nullptr) {
    FSession->RemoveDatabase(this);
    RemoveFreeNotification(FSession);
  }
  FSession = Value;
  if (FSession != nullptr) {
    FreeNotification(FSession);
    FSession->AddDatabase(this);
  }
}

void TROVIDADatabase::SetSessionByName(bool Opening) {
  TROVIDAEngine& engine = GetEngine();
  // The opening path gets a reference and so has a session to work with. The other path may get
  // null, and then the present session is kept.
  TROVIDASession* session = Opening ? &engine.GetSessionByName(FSessionName) : engine.FindSession(FSessionName);
  if (session != nullptr && session != FSession) SetSession(session);
  try {
    // The name was unique in the old session but may be taken in the new one. On a clash it is
    // cleared before the error goes on, so that two databases of one session do not share a name.
    ValidateName(FDatabaseName);
  } catch (...) {
    FDatabaseName.clear();
    throw;
  }
  if (Opening && FSession != nullptr) FSession->SetActive(true);
}

void TROVIDADatabase::ValidateName(const std::string& Name) {
  // An empty name is not checked, so several unnamed databases can sit in one session.
  if (Name.empty() || FSession == nullptr) return;
  TROVIDADatabase* other = FSession->FindDatabase(Name);
  if (other == nullptr || other == this) return;
  // Two cases block the name: a permanent owner, or a temporary one whose FRefCount is above zero.
  if (!other->Temporary() || other->FRefCount > 0) DatabaseErrorFmt(component_text::kDatabaseNameExists, {Name});
  // An unused temporary database gives its name up.
  auto& temporaries = FSession->FTemporaryDatabases;
  const auto owned = std::find_if(temporaries.begin(), temporaries.end(), [&](const auto& d) { return d.get() == other; });
  if (owned != temporaries.end()) {
    // Ownership is moved out before the erase, so the destructor, which calls RemoveDatabase on
    // the session, runs at the end of this block and not in the middle of changing the list.
    std::unique_ptr<TROVIDADatabase> gone = std::move(*owned);
    temporaries.erase(owned);
  }
}

void TROVIDADatabase::Loaded() {
  platform::TCustomConnection::Loaded();
  // A database streamed as connected is attached by DoConnect instead, which also activates the
  // session.
  if (!StreamedConnected()) SetSessionByName(false);
}

// The base class handles the notice first; only the removal of the session in use matters here.
void TROVIDADatabase::Notification(platform::TComponent* AComponent, platform::TOperation Operation) {
  platform::TCustomConnection::Notification(AComponent, Operation);
  if (Operation == platform::TOperation::opRemove && AComponent == FSession && FSession != nullptr)
    SessionGoing(FSession);
}

void TROVIDADatabase::SessionGoing(TROVIDASession* Session) {
  if (Session != FSession || FSession == nullptr) return;
  TROVIDASession& fallback = GetDefaultSession();
  // The default session has no other to fall back on, so its databases stay where they are.
  if (FSession == &fallback) return;
  // The database stays, closed, with the default session.
  try {
    SetConnected(false);
  } catch (...) {
    // The handle came from the session that is going, so it is dropped even when closing fails;
    // keeping it would leave a dangling pointer.
    FHandle = nullptr;
  }
  FSession->RemoveDatabase(this);
  RemoveFreeNotification(FSession);
  // Cleared so that SetSession does not unregister from the old session a second time.
  FSession = nullptr;
  SetSession(&fallback);
  FSessionName = fallback.SessionName();
}

// --- connecting -------------------------------------------------------------------------------------------

void TROVIDADatabase::DoConnect() {
  if (FHandle != nullptr) return;
  if (FDatabaseName.empty() && !FTemporary) DatabaseError(std::string(component_text::kDatabaseNameMissing));
  // Settles the session and activates it before its engine handle is used. It can also raise on a
  // name clash, in which case no directory has been opened.
  SetSessionByName(true);
  TDataSession& session = FSession->Handle();
  if (FSession->SessionType() == TSessionType::stRemote) {
    // A remote session is given the remote name with an empty path, so FDirectory plays no part in
    // this case.
    FHandle = &session.OpenDataDirectory(ToEngineText(FRemoteDatabase), std::string(), FKeepTablesOpen, false, false);
  } else {
    const std::string name = StripPathDelimiters(ToEngineText(FDatabaseName));
    std::string path = ToEngineText(FDirectory);
    // The in-memory database ignores Directory: the path is emptied and the session supplies it
    // from the name.
    if (IsInMemoryDirectory(name)) {
      path.clear();
      session.DoGetPath(name, path);
    }
    FHandle = &session.OpenDataDirectory(name, path, FKeepTablesOpen, false, false);
  }
  // Marks the handle as opened here, so DoDisconnect gives it back to the session.
  FAcquiredHandle = false;
}

void TROVIDADatabase::DoDisconnect() {
  if (FHandle == nullptr) return;
  // Datasets close first, while the directory their cursors work on is still open.
  CloseDataSets();
  // An acquired handle belongs to someone else and is only forgotten. One opened by DoConnect is
  // closed through the session, if the session still has its engine handle.
  if (FAcquiredHandle) {
    FAcquiredHandle = false;
  } else if (FSession != nullptr && FSession->HandleOrNull() != nullptr) {
    FSession->HandleOrNull()->CloseDataDirectory(*FHandle, false);
  }
  FHandle = nullptr;
  FRefCount = 0;
}

void TROVIDADatabase::CloseDataSets() {
  // The count is read afresh on each pass because closing a dataset may unregister it. Taking the
  // last one leaves the positions of the others unchanged.
  while (DataSetCount() > 0) {
    platform::TDataSet* data_set = DataSets(DataSetCount() - 1);
    auto* bound = dynamic_cast<TROVIDADBDataSet*>(data_set);
    if (bound != nullptr) {
      bound->CloseForDatabase();
    }
    // A dataset that stayed registered leaves the list all the same.
    UnRegisterClient(data_set);
  }
}

void TROVIDADatabase::AcquireHandle(TDataDirectory& Directory) {
  FHandle = &Directory;
  // Makes DoDisconnect let go of the directory without closing it.
  FAcquiredHandle = true;
  FDatabaseName = FromEngineText(Directory.Name());
  FDirectory = FromEngineText(Directory.Directory());
}

// --- transactions -----------------------------------------------------------------------------------------

void TROVIDADatabase::StartTransaction(const std::vector<std::string>& Tables) {
  CheckConnected();
  // Transactions do not nest: a second start on the same directory raises and leaves the running
  // one untouched.
  if (FHandle->InTransaction()) DatabaseErrorFmt(component_text::kTransactionActive, {FDatabaseName});
  std::vector<std::string> tables;
  for (const std::string& table : Tables) tables.push_back(ToEngineText(table));
  FHandle->StartTransaction(false, tables);
}

void TROVIDADatabase::Commit(bool ForceFlush) {
  CheckConnected();
  if (!FHandle->InTransaction()) DatabaseErrorFmt(component_text::kNoTransaction, {FDatabaseName});
  // ForceFlush goes straight to the engine; true is the default declared in the header.
  FHandle->CommitTransaction(ForceFlush, true, false);
}

void TROVIDADatabase::Rollback() {
  CheckConnected();
  if (!FHandle->InTransaction()) DatabaseErrorFmt(component_text::kNoTransaction, {FDatabaseName});
  FHandle->RollbackTransaction(false);
}

// --- SQL ---------------------------------------------------------------------------------------------------------

std::int32_t TROVIDADatabase::Execute(const std::string& SQL, TROVIDAParams* Params, TROVIDAQuery* Query) {
  Open();
  // Keeps a private query alive until the return, after RowsAffected has been read, and destroys
  // it on an exception too.
  std::unique_ptr<TROVIDAQuery> own;
  if (Query == nullptr) {
    own = std::make_unique<TROVIDAQuery>();
    Query = own.get();
  }
  // A query passed in is closed and bound to this database. Its session name, database name and
  // SQL text stay changed after the call.
  Query->Close();
  Query->SetSessionName(FSessionName);
  Query->SetDatabaseName(FDatabaseName);
  Query->SetSQLText(SQL);
  if (Params != nullptr) Query->Params().AssignValues(*Params);
  Query->ExecSQL();
  return Query->RowsAffected();
}

// --- backup and restore -----------------------------------------------------------------------------------------

namespace {

void BackupProgress(std::int32_t ClientData, const std::string& Step, std::uint16_t PercentDone) {
  TROVIDADatabase* database = Clients().Find(ClientData);
  // A number that no longer resolves means the database is gone, and the report is dropped.
  if (database == nullptr) return;
  // Backup and restore share these callbacks, so RestoreRunning decides which event receives the
  // report.
  auto& event = database->RestoreRunning() ? database->OnRestoreProgress : database->OnBackupProgress;
  if (event) event(*database, FromEngineText(Step), PercentDone);
}

void BackupLog(std::int32_t ClientData, const std::string& Text) {
  TROVIDADatabase* database = Clients().Find(ClientData);
  if (database == nullptr) return;
  auto& event = database->RestoreRunning() ? database->OnRestoreLog : database->OnBackupLog;
  if (event) event(*database, FromEngineText(Text));
}

// The database's callbacks for the length of one backup or restore.
class TBackupCallbacks {
 public:
  // A callback is installed only if its event has a handler at this moment; one assigned during
  // the run is not picked up.
  TBackupCallbacks(TROVIDADatabase& Database, TDataDirectory& Directory, bool Progress, bool Log)
      : FDirectory(Directory), FClient(Clients().Add(&Database)) {
    if (Progress) FDirectory.SetSteppedProgressCallback(FClient, &BackupProgress);
    if (Log) FDirectory.SetLogCallback(FClient, &BackupLog);
  }
  // The engine is told to stop calling before the client number is removed. The destructor also
  // covers the path where the backup or restore throws.
  ~TBackupCallbacks() {
    FDirectory.SetSteppedProgressCallback(0, nullptr);
    FDirectory.SetLogCallback(0, nullptr);
    Clients().Remove(FClient);
  }
  TBackupCallbacks(const TBackupCallbacks&) = delete;
  TBackupCallbacks& operator=(const TBackupCallbacks&) = delete;

 private:
  TDataDirectory& FDirectory;
  std::int32_t FClient;
};

// Order is kept and an empty list stays empty.
std::vector<std::string> EngineNames(const std::vector<std::string>& Names) {
  std::vector<std::string> names;
  for (const std::string& name : Names) names.push_back(ToEngineText(name));
  return names;
}

}  // namespace

bool TROVIDADatabase::Backup(const std::string& BackupName, const std::string& BackupDescription,
                             std::uint8_t Compression, const std::vector<std::string>& BackupTables) {
  CheckConnected();
  // Must be settled before the callbacks are installed, since they read it to choose the event.
  FRestoring = false;
  TBackupCallbacks callbacks(*this, *FHandle, static_cast<bool>(OnBackupProgress), static_cast<bool>(OnBackupLog));
  return FHandle->Backup(ToEngineLongText(BackupName), ToEngineText(BackupDescription), Compression,
                         EngineNames(BackupTables));
}

bool TROVIDADatabase::BackupInfo(const std::string& BackupName, std::string& BackupDescription,
                                 double& BackupDateTime, std::vector<std::string>& BackupTables) {
  CheckConnected();
  std::string description;
  std::vector<std::string> tables;
  // The engine call is static and takes only the backup's name, so the open directory is not
  // consulted although a connection is required. If it throws, the caller's description and table
  // list are unchanged.
  const bool result = TDataDirectory::BackupInfo(ToEngineLongText(BackupName), description, BackupDateTime, tables);
  BackupDescription = FromEngineText(description);
  BackupTables.clear();
  for (const std::string& table : tables) BackupTables.push_back(FromEngineText(table));
  return result;
}

bool TROVIDADatabase::Restore(const std::string& BackupName, const std::vector<std::string>& BackupTables) {
  CheckConnected();
  FRestoring = true;
  bool result = false;
  try {
    // Declared inside the try block so that the callbacks are gone before FRestoring turns false,
    // both on success and on an exception.
    TBackupCallbacks callbacks(*this, *FHandle, static_cast<bool>(OnRestoreProgress), static_cast<bool>(OnRestoreLog));
    result = FHandle->Restore(ToEngineLongText(BackupName), EngineNames(BackupTables));
  } catch (...) {
    // Without this, RestoreRunning would go on reporting a restore after a failed one.
    FRestoring = false;
    throw;
  }
  FRestoring = false;
  return result;
}

}  // namespace rovida
