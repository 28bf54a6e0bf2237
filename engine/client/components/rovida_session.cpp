// TROVIDASession: activation of the engine session, settings, names,
// table passwords and the databases of the session.
#include "engine/client/components/rovida_session.h"

#include <algorithm>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_dataset.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/params/client_registry.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "engine/client/remotedata/remote_session_calls.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/text/path_names.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/field_defs.h"

namespace rovida {

using platform::DatabaseError;
using platform::DatabaseErrorFmt;

namespace {

// The registry is first used inside a session's constructor, so it is complete before that session
// is and outlives even a session with static lifetime, whose destructor still calls Remove.
TClientRegistry<TROVIDASession>& Clients() {
  static TClientRegistry<TROVIDASession> registry;
  return registry;
}

// The engine session asks its component for a table password.
bool PasswordCallback(std::int32_t ClientData) {
  // The engine session holds a number instead of a pointer, so an ID that is no longer registered
  // is answered with a refusal and no session is touched.
  TROVIDASession* session = Clients().Find(ClientData);
  return session != nullptr && session->GetPassword();
}

}  // namespace

TROVIDASession::TROVIDASession(platform::TComponent* AOwner) : platform::TComponent(AOwner), FRemoteParams(this) {
  // One auto-session per owner.
  if (AOwner != nullptr) {
    for (std::size_t i = 0; i < AOwner->ComponentCount(); ++i) {
      auto* other = dynamic_cast<TROVIDASession*>(AOwner->Components(i));
      if (other != nullptr && other != this && other->FAutoSessionName) {
        // Not registered yet: leave the owner's list before refusing.
        DatabaseError(std::string(component_text::kAutoSessionExists));
      }
    }
  }
  FRemoteEncryptionPassword = kEngineDefaultPassword;
  // Registration comes after the check above because a constructor that throws gets no destructor
  // call: an earlier entry would leave the registry and the engine with a pointer to a dead
  // session.
  FClientID = Clients().Add(this);
  GetEngine().AddSession(this);
  FRegistered = true;
}

TROVIDASession::~TROVIDASession() {
  Destroying();
  try {
    // Errors from closing are swallowed, since an exception leaving a destructor would end the
    // program.
    SetActive(false);
  } catch (...) {
  }
  // Databases the session made go with it; the others are told now, while
  // the session is whole, and move to the default session.
  FTemporaryDatabases.clear();
  // Runs over a copy, so a database that takes itself off FDatabases in SessionGoing does not
  // disturb the loop. The FSession test passes over entries that no longer belong to this session.
  for (TROVIDADatabase* database : std::vector<TROVIDADatabase*>(FDatabases))
    if (database->FSession == this) database->SessionGoing(this);
  FDatabases.clear();
  Clients().Remove(FClientID);
  if (FRegistered) {
    TROVIDAEngine& engine = GetEngine();
    engine.ReleaseSessionNumber(FSessionNumber);
    engine.RemoveSession(this);
  }
}

std::string TROVIDASession::EngineVersion() const { return kEngineVersionText; }

// --- activation ---------------------------------------------------------------------------------------

void TROVIDASession::SetActive(bool Value) {
  // While the owner is being loaded the other settings may not have arrived yet, so the wish is
  // only recorded and Loaded carries it out.
  if (InState(platform::csLoading)) {
    FStreamedActive = Value;
    return;
  }
  if (Value == Active()) return;
  if (Value)
    Activate();
  else
    Deactivate();
}

void TROVIDASession::Loaded() {
  platform::TComponent::Loaded();
  // The siblings get the session's name before activation, so they already refer to this session
  // when it opens.
  if (FAutoSessionName) SwitchOwnerComponents();
  if (FStreamedActive) {
    try {
      SetActive(true);
    } catch (...) {
      // In the designer a failed activation is shown and loading goes on; in a running program the
      // error reaches the caller.
      if (!InState(platform::csDesigning)) throw;
      platform::ApplicationHandleException();
    }
  }
}

void TROVIDASession::Activate() {
  TROVIDAEngine& engine = GetEngine();
  if (engine.EngineType() == TEngineType::etServer && FSessionType == TSessionType::stRemote)
    DatabaseError(std::string(component_text::kRemoteSessionOnServer));
  engine.SetActive(true);
  // The handler runs while FHandle is still null and before the name is checked, so it can still
  // set SessionName and the settings that need an inactive session.
  if (OnStartup) OnStartup(*this);
  if (FSessionName.empty()) DatabaseError(std::string(component_text::kSessionNameMissing));
  // Another session brings the default one up first. The default session must skip this line, or
  // it would activate itself without end, as its FHandle is still null here.
  if (!FDefault) GetDefaultSession().SetActive(true);
  FHandle = &engine.Handle().StartDataSession();
  FAcquiredHandle = false;
  try {
    TDataSession& session = *FHandle;
    // The object's address keeps two components with equal names apart in the engine: "Sales" at
    // address 4096 becomes "Sales_4096".
    session.SetName(ToEngineText(FSessionName) + "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    session.SetPrivateDirectory(ToEngineText(FPrivateDir));
    session.SetStrictChangeDetection(FStrictChangeDetection);
    session.SetForceBufferFlush(FForceBufferFlush);
    session.SetLockRetries(FLockRetryCount);
    session.SetLockWait(FLockWaitTime);
    session.SetLockProtocol(static_cast<std::uint8_t>(FLockProtocol));
    session.SetProgress(FProgressSteps);
    session.SetPasswordCallback(FClientID, &PasswordCallback);
    session.SetInsideEngine(true);
    if (FSessionType == TSessionType::stRemote) ActivateRemote();
  } catch (...) {
    // FHandle is already set, so Deactivate closes the half-configured engine session, drops a
    // remote connection made on the way and fires OnShutdown before the error goes on to the
    // caller.
    Deactivate();
    throw;
  }
}

// Takes the remote connection through its stages: copy the settings, connect, attach the
// callbacks, log in, and only then route the engine session's calls to the server. Activate's
// handler cleans up after a failure at any of them, as FRemote is set from the start.
void TROVIDASession::ActivateRemote() {
  FRemote = std::make_unique<remote::TRemoteSession>();
  remote::TRemoteSession& r = *FRemote;
  r.IsEncrypted = FRemoteEncryption;
  r.EncryptPassword = ToEngineText(FRemoteEncryptionPassword);
  r.Compression = FRemoteCompression;
  r.Host = ToEngineText(FRemoteHost);
  r.Address = ToEngineText(FRemoteAddress);
  r.Port = FRemotePort;
  r.Service = ToEngineText(FRemoteService);
  r.Tracing = FRemoteTrace;
  r.UserName = ToEngineText(FRemoteUser);
  r.Password = ToEngineText(FRemotePassword);
  r.TimeOut = FRemoteTimeout;
  r.SetPingInterval(FRemotePingInterval);
  r.SetPing(FRemotePing);
  r.Connect();
  // The connect trace is made before the callbacks exist.
  r.OnSendProgress = [this](std::int32_t Bytes, std::uint16_t Percent) {
    if (OnRemoteSendProgress) OnRemoteSendProgress(*this, Bytes, Percent);
  };
  r.OnReceiveProgress = [this](std::int32_t Bytes, std::uint16_t Percent) {
    if (OnRemoteReceiveProgress) OnRemoteReceiveProgress(*this, Bytes, Percent);
  };
  r.OnTrace = [this](const remote::TDataTraceRecord& Record) {
    if (OnRemoteTrace) OnRemoteTrace(*this, Record);
  };
  // Without a handler the time-out does not stay connected: the session
  // disconnects and the operation ends silently.
  r.OnTimeout = [this](bool& StayConnected) {
    if (OnRemoteTimeout) OnRemoteTimeout(*this, StayConnected);
  };
  r.OnReconnect = [this](bool& Continue, bool& StopAsking) {
    if (OnRemoteReconnect) OnRemoteReconnect(*this, Continue, StopAsking);
  };
  r.OnPassword = [this] { return GetPassword(); };
  r.OnProcedureProgress = [this](const std::string& Status, std::uint16_t Percent, bool& Abort) {
    if (OnRemoteProcedureProgress) OnRemoteProcedureProgress(*this, FromEngineText(Status), Percent, Abort);
  };
  r.OnLogin = [this](std::string& User, std::string& Password) {
    // A handler that only fills in the name and password accepts the login, because go starts as
    // true; it must clear it to refuse. Both texts are converted on the way in and back again on
    // the way out.
    bool go = true;
    if (!OnRemoteLogin) return false;
    std::string user = FromEngineText(User), password = FromEngineText(Password);
    OnRemoteLogin(*this, user, password, go);
    User = ToEngineText(user);
    Password = ToEngineText(password);
    return go;
  };
  try {
    r.Login();
    // Activate has set these values on the local engine session only; the server needs its own
    // copy, and SendRemoteSessionParams sends nothing before the login has succeeded.
    SendRemoteSessionParams();
    // The session's databases, tables and queries now live on the server.
    FRemoteChannel = std::make_unique<TSessionChannel>(r);
    FHandle->SetRemoteCalls(std::make_unique<TRemoteSessionCalls>(*FRemoteChannel));
  } catch (...) {
    // The login callback serves this one login. It is cleared here and on the normal path below,
    // so nothing later on this connection reaches OnRemoteLogin through it.
    r.OnLogin = nullptr;
    throw;
  }
  r.OnLogin = nullptr;
}

void TROVIDASession::SendRemoteSessionParams() {
  // Without a logged-in connection this does nothing, so the setters can call it for local and
  // inactive sessions too. The settings travel as one block, whichever of them changed.
  if (!FRemote || !FRemote->LoggedIn()) return;
  remote::TRemoteSessionParams params;
  params.ForceBufferFlush = FForceBufferFlush;
  params.StrictChangeDetection = FStrictChangeDetection;
  params.LockRetries = FLockRetryCount;
  params.LockWait = FLockWaitTime;
  params.LockProtocol = static_cast<std::uint8_t>(FLockProtocol);
  params.Progress = FProgressSteps;
  FRemote->SetSessionParams(params);
}

void TROVIDASession::SetRemoteEncryptionPassword(const std::string& Value) {
  // Setting the value it already has is accepted even on an active session; only a real change
  // needs an inactive one. The other connection settings that call CheckInactive follow the same
  // order.
  if (Value == FRemoteEncryptionPassword) return;
  CheckInactive();
  FRemoteEncryptionPassword = Value;
}

void TROVIDASession::SetRemotePing(bool Value) {
  if (Value == FRemotePing) return;
  FRemotePing = Value;
  if (FRemote) FRemote->SetPing(Value);
}

// Closes from the newest database to the oldest, then the engine session, then the connection.
// Temporary databases owned by the session are destroyed, while the program's own are only closed
// and stay listed for the next activation.
void TROVIDASession::Deactivate() {
  for (auto it = FDatabases.rbegin(); it != FDatabases.rend();) {
    TROVIDADatabase* database = *it;
    ++it;
    if (database->Temporary()) {
      const auto owned = std::find_if(FTemporaryDatabases.begin(), FTemporaryDatabases.end(),
                                      [&](const auto& d) { return d.get() == database; });
      if (owned != FTemporaryDatabases.end()) {
        // Ownership is moved out and the entry erased before the database is destroyed, so a call
        // back into the session from its destructor finds FTemporaryDatabases already consistent.
        std::unique_ptr<TROVIDADatabase> gone = std::move(*owned);
        FTemporaryDatabases.erase(owned);
        gone.reset();
        // Destroying a database can change FDatabases, which makes the old iterator unusable, so
        // the walk starts again from the back.
        it = FDatabases.rbegin();
        continue;
      }
    }
    database->Close();
  }
  if (FHandle != nullptr) {
    // An engine session taken over by AcquireHandle belongs to someone else: it is let go here and
    // not closed.
    if (FAcquiredHandle) {
      FAcquiredHandle = false;
    } else {
      FHandle->SetPasswordCallback(0, nullptr);
      // The session's databases close on the server before the logout.
      GetEngine().Handle().CloseDataSession(FHandle);
      if (FRemote) {
        FRemote->Logout();
        FRemoteChannel.reset();
        FRemote.reset();
      }
    }
  }
  FHandle = nullptr;
  // FHandle is null by now, so the handler sees an inactive session and may change settings that
  // CheckInactive guards.
  if (OnShutdown) OnShutdown(*this);
}

TDataSession& TROVIDASession::Handle() {
  if (FHandle == nullptr) SetActive(true);
  return *FHandle;
}

void TROVIDASession::CheckActive() const {
  if (FHandle == nullptr) DatabaseError(std::string(component_text::kSessionInactive));
}

void TROVIDASession::CheckInactive() const {
  // Loading is exempt, so streamed settings can arrive in any order.
  if (FHandle != nullptr && !InState(platform::csLoading)) DatabaseError(std::string(component_text::kSessionActive));
}

// --- settings ----------------------------------------------------------------------------------------------

void TROVIDASession::SetPrivateDir(const std::string& Value) {
  if (Value == FPrivateDir) return;
  FPrivateDir = Value;
  if (FHandle != nullptr) FHandle->SetPrivateDirectory(ToEngineText(Value));
}

void TROVIDASession::SetProgressSteps(std::uint16_t Value) {
  if (Value > 100 || Value == FProgressSteps) return;
  FProgressSteps = Value;
  if (FHandle != nullptr) FHandle->SetProgress(Value);
}

void TROVIDASession::SetForceBufferFlush(bool Value) {
  if (Value == FForceBufferFlush) return;
  FForceBufferFlush = Value;
  if (FHandle != nullptr) FHandle->SetForceBufferFlush(Value);
  // A changed setting has up to three places to go: the field, from which the next Activate reads
  // it, the live engine session, and the server of a logged-in remote session. The lock and change
  // detection setters work the same way.
  SendRemoteSessionParams();
}

void TROVIDASession::SetStrictChangeDetection(bool Value) {
  if (Value == FStrictChangeDetection) return;
  FStrictChangeDetection = Value;
  if (FHandle != nullptr) FHandle->SetStrictChangeDetection(Value);
  SendRemoteSessionParams();
}

void TROVIDASession::SetLockRetryCount(std::uint8_t Value) {
  if (Value == FLockRetryCount) return;
  FLockRetryCount = Value;
  if (FHandle != nullptr) FHandle->SetLockRetries(Value);
  SendRemoteSessionParams();
}

void TROVIDASession::SetLockWaitTime(std::uint16_t Value) {
  if (Value == FLockWaitTime) return;
  FLockWaitTime = Value;
  if (FHandle != nullptr) FHandle->SetLockWait(Value);
  SendRemoteSessionParams();
}

void TROVIDASession::SetLockProtocol(TLockProtocol Value) {
  if (Value == FLockProtocol) return;
  FLockProtocol = Value;
  if (FHandle != nullptr) FHandle->SetLockProtocol(static_cast<std::uint8_t>(Value));
  SendRemoteSessionParams();
}

void TROVIDASession::SetRemoteCompression(std::uint8_t Value) {
  if (Value == FRemoteCompression) return;
  // Levels above 9 become 9: a call with 12 stores 9, and an open connection gets the new level at
  // once.
  FRemoteCompression = std::min<std::uint8_t>(Value, 9);
  if (FRemote) FRemote->Compression = FRemoteCompression;
}

void TROVIDASession::SetRemoteTimeout(std::uint16_t Value) {
  // The floor is applied before the comparison, so passing 10 while 60 is stored changes nothing.
  // ActivateRemote reads the stored value when it sets up a connection.
  const std::uint16_t value = std::max<std::uint16_t>(Value, 60);
  if (value == FRemoteTimeout) return;
  FRemoteTimeout = value;
}

void TROVIDASession::SetRemotePingInterval(std::uint16_t Value) {
  const std::uint16_t value = std::max<std::uint16_t>(Value, 30);
  if (value == FRemotePingInterval) return;
  FRemotePingInterval = value;
  if (FRemote) FRemote->SetPingInterval(value);
}

void TROVIDASession::SetSessionType(TSessionType Value) {
  if (Value == FSessionType) return;
  CheckInactive();
  FSessionType = Value;
}

void TROVIDASession::SetRemoteEncryption(bool Value) {
  if (Value == FRemoteEncryption) return;
  CheckInactive();
  FRemoteEncryption = Value;
}

void TROVIDASession::SetRemoteHost(const std::string& Value) {
  if (Value == FRemoteHost) return;
  CheckInactive();
  FRemoteHost = Value;
}

void TROVIDASession::SetRemoteAddress(const std::string& Value) {
  if (Value == FRemoteAddress) return;
  CheckInactive();
  FRemoteAddress = Value;
}

void TROVIDASession::SetRemotePort(std::int32_t Value) {
  if (Value == FRemotePort) return;
  CheckInactive();
  FRemotePort = Value;
}

void TROVIDASession::SetRemoteService(const std::string& Value) {
  if (Value == FRemoteService) return;
  CheckInactive();
  FRemoteService = Value;
}

void TROVIDASession::SetRemoteUser(const std::string& Value) {
  if (Value == FRemoteUser) return;
  CheckInactive();
  FRemoteUser = Value;
}

void TROVIDASession::SetRemotePassword(const std::string& Value) {
  if (Value == FRemotePassword) return;
  CheckInactive();
  FRemotePassword = Value;
}

std::string TROVIDASession::CurrentRemoteUser() const {
  return FHandle != nullptr ? FromEngineText(FRemoteUser) : std::string();
}

std::string TROVIDASession::CurrentServerUser() const {
  return (FHandle != nullptr && FHandle->InsideEngine()) ? FRemoteUser : std::string();
}

std::string TROVIDASession::CurrentServerUserAddress() const {
  return (FHandle != nullptr && FHandle->InsideEngine()) ? FRemoteAddress : std::string();
}

// --- names -----------------------------------------------------------------------------------------------------

void TROVIDASession::SetSessionName(const std::string& Value) {
  if (Value == FSessionName) return;
  // A generated name cannot be replaced by hand. SetAutoNameValue raises FUpdatingAutoSessionName
  // around its own call to get past this test.
  if (FAutoSessionName && !FUpdatingAutoSessionName)
    DatabaseError(std::string(component_text::kAutoSessionActive));
  CheckInactive();
  // An empty name is accepted here without a search for duplicates; Activate is what refuses to
  // start a session without a name.
  if (!Value.empty()) {
    TROVIDASession* other = GetEngine().FindSession(Value);
    if (other != nullptr && other != this) DatabaseErrorFmt(component_text::kSessionNameExists, {Value});
  }
  FSessionName = Value;
}

void TROVIDASession::SetAutoSessionName(bool Value) {
  if (Value == FAutoSessionName) return;
  TROVIDAEngine& engine = GetEngine();
  if (Value) {
    CheckInactive();
    if (Owner() != nullptr) {
      for (std::size_t i = 0; i < Owner()->ComponentCount(); ++i) {
        auto* other = dynamic_cast<TROVIDASession*>(Owner()->Components(i));
        // Any other session under the owner is a conflict, with automatic naming or without,
        // because this one is about to take over all the owner's datasets and databases. The
        // constructor makes the opposite check for sessions added later.
        if (other != nullptr && other != this) DatabaseError(std::string(component_text::kAutoSessionOnly));
      }
    }
    // The number must be allocated before SetAutoNameValue, which builds the name from it.
    FSessionNumber = engine.AllocateSessionNumber();
    FAutoSessionName = true;
    SetAutoNameValue();
    // During loading the owner's components may not all exist yet, so Loaded does the switch then.
    if (!InState(platform::csLoading)) SwitchOwnerComponents();
  } else {
    engine.ReleaseSessionNumber(FSessionNumber);
    // The last generated name stays in FSessionName and can be changed by hand from now on.
    FSessionNumber = -1;
    FAutoSessionName = false;
  }
}

void TROVIDASession::SetName(const std::string& Value) {
  // The base class goes first, because the generated name is built from Name().
  platform::TComponent::SetName(Value);
  if (FAutoSessionName) SetAutoNameValue();
}

void TROVIDASession::SetAutoNameValue() {
  FUpdatingAutoSessionName = true;
  try {
    // The number counts from 0 and the name from 1: a component called "Main" with number 0 gets
    // "Main_1".
    SetSessionName(Name() + "_" + std::to_string(FSessionNumber + 1));
  } catch (...) {
    // The flag has to come down on failure too; left up, it would let later manual names past the
    // test in SetSessionName.
    FUpdatingAutoSessionName = false;
    throw;
  }
  FUpdatingAutoSessionName = false;
}

void TROVIDASession::SwitchOwnerComponents() {
  if (Owner() == nullptr) return;
  for (std::size_t i = 0; i < Owner()->ComponentCount(); ++i) {
    platform::TComponent* component = Owner()->Components(i);
    if (auto* data_set = dynamic_cast<TROVIDADBDataSet*>(component)) {
      // Only components with a differing name are touched, so those already on this session see no
      // SetSessionName call.
      if (!platform::SameName(data_set->SessionName(), FSessionName)) data_set->SetSessionName(FSessionName);
    } else if (auto* database = dynamic_cast<TROVIDADatabase*>(component)) {
      if (!platform::SameName(database->SessionName(), FSessionName)) database->SetSessionName(FSessionName);
    }
  }
}

// --- passwords ---------------------------------------------------------------------------------------------------

void TROVIDASession::AddPassword(const std::string& Password) {
  CheckActive();
  // The password goes straight to the engine session. The component keeps no copy, so it has none
  // to hand to the engine session of a later activation.
  FHandle->AddPassword(ToEngineText(Password));
}

void TROVIDASession::RemovePassword(const std::string& Password) {
  CheckActive();
  FHandle->DeletePassword(ToEngineText(Password));
}

void TROVIDASession::RemoveAllPasswords() {
  CheckActive();
  FHandle->DeleteAllPasswords();
}

bool TROVIDASession::GetPassword() {
  if (OnPassword) {
    // Starts as false, unlike the login's flag: a handler that does nothing refuses the table.
    bool go_on = false;
    OnPassword(*this, go_on);
    return go_on;
  }
  // No password dialog here: without a handler the table stays closed.
  return false;
}

// --- databases ---------------------------------------------------------------------------------------------------

TROVIDADatabase* TROVIDASession::FindDatabase(const std::string& DatabaseName) const {
  // A permanent database that has no name yet is passed over, so a search for an empty name does
  // not find it.
  for (TROVIDADatabase* database : FDatabases)
    if ((!database->DatabaseName().empty() || database->Temporary()) &&
        platform::SameName(database->DatabaseName(), DatabaseName))
      return database;
  return nullptr;
}

TROVIDADatabase& TROVIDASession::OpenDatabase(const std::string& DatabaseName) {
  SetActive(true);
  TROVIDADatabase* database = nullptr;
  for (TROVIDADatabase* candidate : FDatabases)
    if (platform::SameName(candidate->DatabaseName(), DatabaseName)) {
      database = candidate;
      break;
    }
  if (database == nullptr) {
    auto made = std::make_unique<TROVIDADatabase>(this);
    made->SetTemporary(true);
    made->SetDatabaseName(DatabaseName);
    // What the name means depends on the session: a remote one takes it as the server's database,
    // a local one as a folder if it holds a path other than the in-memory directory. Any other
    // local name sets no directory.
    if (FSessionType == TSessionType::stRemote)
      made->SetRemoteDatabase(DatabaseName);
    else if (IsPathSpecified(ToEngineText(DatabaseName)) && !IsInMemoryDirectory(ToEngineText(DatabaseName)))
      made->SetDirectory(DatabaseName);
    // With KeepConnections on, which is the default, CloseDatabase leaves the temporary database
    // open at a count of 0, ready for the next OpenDatabase, until DropConnections or Deactivate.
    made->SetKeepConnection(FKeepConnections);
    database = made.get();
    FTemporaryDatabases.push_back(std::move(made));
  }
  database->Open();
  // Counted only after Open has succeeded, so a failed open needs no CloseDatabase. A temporary
  // database made for it stays in the list with a count of 0, where DropConnections can remove it.
  ++database->FRefCount;
  return *database;
}

void TROVIDASession::CloseDatabase(TROVIDADatabase* Database) {
  if (Database == nullptr) return;
  // Each successful OpenDatabase is matched by one CloseDatabase: after two opens the first close
  // only lowers the count from 2 to 1, and the second goes on to the close itself. A count of 0 is
  // not lowered further.
  if (Database->FRefCount > 0) --Database->FRefCount;
  if (Database->FRefCount > 0 || Database->KeepConnection()) return;
  if (!Database->Temporary()) {
    Database->Close();
    return;
  }
  // A database already in its destructor must not be destroyed a second time from here.
  if (Database->InState(platform::csDestroying)) return;
  const auto owned = std::find_if(FTemporaryDatabases.begin(), FTemporaryDatabases.end(),
                                  [&](const auto& d) { return d.get() == Database; });
  if (owned == FTemporaryDatabases.end()) {
    Database->Close();
    return;
  }
  // The database lives on in this local until the function returns, so it is destroyed after its
  // entry has left the list. The caller's pointer is invalid from then on.
  std::unique_ptr<TROVIDADatabase> gone = std::move(*owned);
  FTemporaryDatabases.erase(owned);
}

void TROVIDASession::DropConnections() {
  for (auto it = FTemporaryDatabases.rbegin(); it != FTemporaryDatabases.rend();) {
    if ((*it)->FRefCount == 0) {
      // A reverse iterator's base lies one past its element, so the next one's base is the element
      // itself: with three entries and it at the last, this erases index 2. The erase invalidates
      // it, hence the restart. KeepConnection is not consulted here.
      FTemporaryDatabases.erase(std::next(it).base());
      it = FTemporaryDatabases.rbegin();
    } else {
      ++it;
    }
  }
}

void TROVIDASession::GetDatabaseNames(std::vector<std::string>& List) const {
  List.clear();
  for (TROVIDADatabase* database : FDatabases)
    if (!database->Temporary()) List.push_back(database->DatabaseName());
  std::sort(List.begin(), List.end(), [](const std::string& a, const std::string& b) {
    return platform::SameName(a, b) ? false : a < b;
  });
}

void TROVIDASession::GetTableNames(const std::string& DatabaseName, std::vector<std::string>& List) {
  List.clear();
  // This may create a temporary database and takes a reference on it, which both the normal path
  // and the error path have to give back.
  TROVIDADatabase& database = OpenDatabase(DatabaseName);
  try {
    if (database.Handle() != nullptr) {
      std::vector<std::string> names;
      database.Handle()->ListTableNames(names, false);
      for (const std::string& name : names) List.push_back(FromEngineText(name));
    }
  } catch (...) {
    CloseDatabase(&database);
    throw;
  }
  CloseDatabase(&database);
}

void TROVIDASession::AddDatabase(TROVIDADatabase* Value) {
  // Adding the same database twice leaves one entry, so Deactivate and the name lists meet it
  // once.
  if (std::find(FDatabases.begin(), FDatabases.end(), Value) == FDatabases.end()) FDatabases.push_back(Value);
}

void TROVIDASession::RemoveDatabase(TROVIDADatabase* Value) noexcept {
  // A database that is not listed is simply ignored. Ownership in FTemporaryDatabases is not
  // affected.
  FDatabases.erase(std::remove(FDatabases.begin(), FDatabases.end(), Value), FDatabases.end());
}

// Works in the opposite direction to Activate: the settings are read from the engine session into
// the fields. Call it on an inactive component, because FHandle is overwritten without a
// Deactivate.
void TROVIDASession::AcquireHandle(TDataSession& Session) {
  FHandle = &Session;
  FAcquiredHandle = true;
  FUpdatingAutoSessionName = true;
  // Written to the field directly, since SetSessionName would refuse: FHandle is already set, so
  // CheckInactive would throw.
  FSessionName = FromEngineText(Session.Name());
  FUpdatingAutoSessionName = false;
  FPrivateDir = FromEngineText(Session.PrivateDirectory());
  FLockRetryCount = Session.LockRetries();
  FLockWaitTime = Session.LockWait();
  FLockProtocol = static_cast<TLockProtocol>(Session.LockProtocol());
  FStrictChangeDetection = Session.StrictChangeDetection();
  FForceBufferFlush = Session.ForceBufferFlush();
  FProgressSteps = Session.Progress();
  // From here on the engine session's password questions go to this component's OnPassword.
  Session.SetPasswordCallback(FClientID, &PasswordCallback);
}

}  // namespace rovida
