// TDataEngine towards the database server of the same process: the
// administration pass-through, the server hooks and the notifications the
// server object sends back.
#include <algorithm>
#include <cctype>

#include "engine/core/runtime/data_engine.h"

namespace rovida {

namespace {

// Codes of the procedure and event errors, which have no constant names.
constexpr std::uint16_t kProcedureNameInvalid = 11299;
constexpr std::uint16_t kProcedureMissing = 11300;
constexpr std::uint16_t kProcedureExists = 11301;
constexpr std::uint16_t kProcedureUserMissing = 11303;
constexpr std::uint16_t kProcedureUserExists = 11304;
constexpr std::uint16_t kEventNameInvalid = 11305;
constexpr std::uint16_t kEventMissing = 11306;
constexpr std::uint16_t kEventExists = 11307;

// The names of a server error, by the fields its message uses.
ErrorContext User(const std::string& user) {
  ErrorContext c;
  c.user = user;
  return c;
}

ErrorContext Database(const std::string& database) {
  ErrorContext c;
  c.database = database;
  return c;
}

ErrorContext UserDatabase(const std::string& user, const std::string& database) {
  ErrorContext c = User(user);
  c.database = database;
  return c;
}

ErrorContext Procedure(const std::string& procedure) {
  ErrorContext c;
  c.procedure = procedure;
  return c;
}

ErrorContext UserProcedure(const std::string& user, const std::string& procedure) {
  ErrorContext c = User(user);
  c.procedure = procedure;
  return c;
}

ErrorContext EventContext(const std::string& event) {
  ErrorContext c;
  c.event = event;
  return c;
}

bool SameTextIgnoringCase(const std::string& a, const char* b) {
  const std::string_view v(b);
  return a.size() == v.size() &&
         std::equal(a.begin(), a.end(), v.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// Marks the session as inside the engine for the scope, then clears it.
class TInsideEngineScope {
 public:
  explicit TInsideEngineScope(TDataSession* session) : FSession(session) {
    if (FSession != nullptr) FSession->SetInsideEngine(true);
  }
  ~TInsideEngineScope() {
    if (FSession != nullptr) FSession->SetInsideEngine(false);
  }
  TInsideEngineScope(const TInsideEngineScope&) = delete;
  TInsideEngineScope& operator=(const TInsideEngineScope&) = delete;

 private:
  TDataSession* FSession;
};

}  // namespace

TDataServer* TDataEngine::ServerOrNull() {
  if (!FIsServer) return nullptr;
  // A server engine whose server object is missing (not initialized) must
  // not report success for what it could not do.
  if (!FServer) RaiseError(ROVIDA_REMOTEINVREQUEST);
  return FServer.get();
}

TConfiguration* TDataEngine::ConfigurationOrNull() {
  TDataServer* server = ServerOrNull();
  return server != nullptr ? &server->Configuration() : nullptr;
}

void TDataEngine::RaiseServerError(std::uint16_t Code, ErrorContext Context) {
  Context.remote = FServer ? FServer->Name() : std::string();
  RaiseError(Code, Context);
}

#define ROVIDA_SET_HOOK(Name, Type)                                             \
  void TDataEngine::Set##Name##Callback(std::int32_t ClientData, Type Callback) { \
    F##Name.Set(ClientData, Callback);                                          \
  }
ROVIDA_SET_HOOK(ServerStart, pServerNotifyCallback)
ROVIDA_SET_HOOK(ServerStop, pServerNotifyCallback)
ROVIDA_SET_HOOK(ServerLogEvent, pServerLogEventCallback)
ROVIDA_SET_HOOK(ServerLogCount, pServerLogCountCallback)
ROVIDA_SET_HOOK(ServerLogRecord, pServerLogRecordCallback)
ROVIDA_SET_HOOK(ServerConnect, pServerConnectCallback)
ROVIDA_SET_HOOK(ServerReconnect, pServerReconnectCallback)
ROVIDA_SET_HOOK(ServerLogin, pServerLoginCallback)
ROVIDA_SET_HOOK(ServerLogout, pServerLogoutCallback)
ROVIDA_SET_HOOK(ServerDisconnect, pServerDisconnectCallback)
ROVIDA_SET_HOOK(ServerScheduledEvent, pServerScheduledEventCallback)
ROVIDA_SET_HOOK(ServerProcedure, pServerProcedureCallback)
#undef ROVIDA_SET_HOOK

// --- users ------------------------------------------------------------------

void TDataEngine::GetServerUserNames(TStringList& List) {
  List.Clear();
  if (TConfiguration* config = ConfigurationOrNull()) config->GetUserList(List);
}

void TDataEngine::GetServerUser(const std::string& UserName, std::string& UserPassword,
                                std::string& UserDescription, bool& IsAdministrator,
                                std::int32_t& MaxConnections) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  TServerUserInfo user;
  if (!config->GetUser(UserName, user)) RaiseServerError(ROVIDA_REMOTENOUSER, User(UserName));
  UserPassword = user.UserPassword;
  UserDescription = user.UserDescription;
  IsAdministrator = user.IsAdministrator;
  MaxConnections = user.MaxConnections;
}

void TDataEngine::AddServerUser(const std::string& UserName, const std::string& UserPassword,
                                const std::string& UserDescription, bool IsAdministrator,
                                std::int32_t MaxConnections) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (UserName.empty()) RaiseServerError(ROVIDA_REMOTEINVUSER, {});
  if (!config->AddUser(UserName, UserPassword, UserDescription, IsAdministrator, MaxConnections))
    RaiseServerError(ROVIDA_REMOTEDUPUSER, User(UserName));
}

void TDataEngine::ModifyServerUser(const std::string& UserName, const std::string& UserPassword,
                                   const std::string& UserDescription, bool IsAdministrator,
                                   std::int32_t MaxConnections) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->ModifyUser(UserName, UserPassword, UserDescription, IsAdministrator, MaxConnections))
    RaiseServerError(ROVIDA_REMOTENOUSER, User(UserName));
}

void TDataEngine::ModifyServerUserPassword(const std::string& UserName,
                                           const std::string& UserPassword) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->ModifyUserPassword(UserName, UserPassword))
    RaiseServerError(ROVIDA_REMOTENOUSER, User(UserName));
}

void TDataEngine::DeleteServerUser(const std::string& UserName) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->DeleteUser(UserName)) RaiseServerError(ROVIDA_REMOTENOUSER, User(UserName));
}

// --- databases --------------------------------------------------------------

void TDataEngine::GetServerDatabaseNames(TStringList& List) {
  List.Clear();
  if (TConfiguration* config = ConfigurationOrNull()) config->GetAllDatabaseList(List);
}

void TDataEngine::GetServerDatabase(const std::string& DatabaseName,
                                    std::string& DatabaseDescription, std::string& ServerPath) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->GetDatabase(DatabaseName, DatabaseDescription, ServerPath))
    RaiseServerError(ROVIDA_REMOTENODB, Database(DatabaseName));
}

void TDataEngine::AddServerDatabase(const std::string& DatabaseName,
                                    const std::string& DatabaseDescription,
                                    const std::string& ServerPath) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  // "Memory" and "Remote_Query" name the engine's own databases.
  if (DatabaseName.empty() || SameTextIgnoringCase(DatabaseName, "Memory") ||
      SameTextIgnoringCase(DatabaseName, "Remote_Query"))
    RaiseServerError(ROVIDA_REMOTEINVDB, {});
  bool directory_error = false;
  if (!config->AddDatabase(DatabaseName, DatabaseDescription, ServerPath, directory_error)) {
    if (directory_error) RaiseServerError(ROVIDA_REMOTEINVDB, {});
    RaiseServerError(ROVIDA_REMOTEDUPDB, Database(DatabaseName));
  }
}

void TDataEngine::ModifyServerDatabase(const std::string& DatabaseName,
                                       const std::string& DatabaseDescription,
                                       const std::string& ServerPath) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  bool directory_error = false;
  if (!config->ModifyDatabase(DatabaseName, DatabaseDescription, ServerPath, directory_error)) {
    if (directory_error) RaiseServerError(ROVIDA_REMOTEINVDB, {});
    RaiseServerError(ROVIDA_REMOTENODB, Database(DatabaseName));
  }
}

void TDataEngine::DeleteServerDatabase(const std::string& DatabaseName) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->DeleteDatabase(DatabaseName))
    RaiseServerError(ROVIDA_REMOTENODB, Database(DatabaseName));
}

void TDataEngine::GetServerDatabaseUserNames(const std::string& DatabaseName, TStringList& List) {
  List.Clear();
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->GetDatabaseUserList(DatabaseName, List))
    RaiseServerError(ROVIDA_REMOTENODB, Database(DatabaseName));
}

namespace {

// The database must exist before its users are looked at.
void RequireDatabase(TConfiguration& config, const std::string& DatabaseName, bool& found) {
  std::string description, path;
  found = config.GetDatabase(DatabaseName, description, path);
}

void RequireProcedure(TConfiguration& config, const std::string& ProcedureName, bool& found) {
  std::string description;
  found = config.GetProcedure(ProcedureName, description);
}

}  // namespace

TConfiguration* TDataEngine::ConfigurationWithDatabase(const std::string& DatabaseName) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return nullptr;
  bool found = false;
  RequireDatabase(*config, DatabaseName, found);
  if (!found) RaiseServerError(ROVIDA_REMOTENODB, Database(DatabaseName));
  return config;
}

TConfiguration* TDataEngine::ConfigurationWithProcedure(const std::string& ProcedureName) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return nullptr;
  bool found = false;
  RequireProcedure(*config, ProcedureName, found);
  if (!found) RaiseServerError(kProcedureMissing, Procedure(ProcedureName));
  return config;
}


void TDataEngine::GetServerDatabaseUser(const std::string& DatabaseName,
                                        const std::string& AuthorizedUser,
                                        std::int32_t& UserRights) {
  TConfiguration* config = ConfigurationWithDatabase(DatabaseName);
  if (config == nullptr) return;
  if (!config->GetDatabaseUser(DatabaseName, AuthorizedUser, UserRights))
    RaiseServerError(ROVIDA_REMOTENODBUSER, UserDatabase(AuthorizedUser, DatabaseName));
}

void TDataEngine::AddServerDatabaseUser(const std::string& DatabaseName,
                                        const std::string& AuthorizedUser,
                                        std::int32_t RightsToAssign) {
  TConfiguration* config = ConfigurationWithDatabase(DatabaseName);
  if (config == nullptr) return;
  if (!config->AddDatabaseUser(DatabaseName, AuthorizedUser, RightsToAssign))
    RaiseServerError(ROVIDA_REMOTEDUPDBUSER, UserDatabase(AuthorizedUser, DatabaseName));
}

void TDataEngine::ModifyServerDatabaseUser(const std::string& DatabaseName,
                                           const std::string& AuthorizedUser,
                                           std::int32_t RightsToAssign) {
  TConfiguration* config = ConfigurationWithDatabase(DatabaseName);
  if (config == nullptr) return;
  if (!config->ModifyDatabaseUser(DatabaseName, AuthorizedUser, RightsToAssign))
    RaiseServerError(ROVIDA_REMOTENODBUSER, UserDatabase(AuthorizedUser, DatabaseName));
}

void TDataEngine::DeleteServerDatabaseUser(const std::string& DatabaseName,
                                           const std::string& AuthorizedUser) {
  TConfiguration* config = ConfigurationWithDatabase(DatabaseName);
  if (config == nullptr) return;
  if (!config->DeleteDatabaseUser(DatabaseName, AuthorizedUser))
    RaiseServerError(ROVIDA_REMOTENODBUSER, UserDatabase(AuthorizedUser, DatabaseName));
}

// --- procedures -------------------------------------------------------------

void TDataEngine::GetServerProcedureNames(TStringList& List) {
  List.Clear();
  if (TConfiguration* config = ConfigurationOrNull()) config->GetAllProcedureList(List);
}

void TDataEngine::GetServerProcedure(const std::string& ProcedureName,
                                     std::string& ProcedureDescription) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->GetProcedure(ProcedureName, ProcedureDescription))
    RaiseServerError(kProcedureMissing, Procedure(ProcedureName));
}

void TDataEngine::AddServerProcedure(const std::string& ProcedureName,
                                     const std::string& ProcedureDescription) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (ProcedureName.empty()) RaiseServerError(kProcedureNameInvalid, {});
  if (!config->AddProcedure(ProcedureName, ProcedureDescription))
    RaiseServerError(kProcedureExists, Procedure(ProcedureName));
}

void TDataEngine::ModifyServerProcedure(const std::string& ProcedureName,
                                        const std::string& ProcedureDescription) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->ModifyProcedure(ProcedureName, ProcedureDescription))
    RaiseServerError(kProcedureMissing, Procedure(ProcedureName));
}

void TDataEngine::DeleteServerProcedure(const std::string& ProcedureName) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->DeleteProcedure(ProcedureName)) RaiseServerError(kProcedureMissing, Procedure(ProcedureName));
}

void TDataEngine::GetServerProcedureUserNames(const std::string& ProcedureName, TStringList& List) {
  List.Clear();
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->GetProcedureUserList(ProcedureName, List))
    RaiseServerError(kProcedureMissing, Procedure(ProcedureName));
}

void TDataEngine::GetServerProcedureUser(const std::string& ProcedureName,
                                         const std::string& AuthorizedUser,
                                         std::int32_t& UserRights) {
  TConfiguration* config = ConfigurationWithProcedure(ProcedureName);
  if (config == nullptr) return;
  if (!config->GetProcedureUser(ProcedureName, AuthorizedUser, UserRights))
    RaiseServerError(kProcedureUserMissing, UserProcedure(AuthorizedUser, ProcedureName));
}

void TDataEngine::AddServerProcedureUser(const std::string& ProcedureName,
                                         const std::string& AuthorizedUser,
                                         std::int32_t RightsToAssign) {
  TConfiguration* config = ConfigurationWithProcedure(ProcedureName);
  if (config == nullptr) return;
  if (!config->AddProcedureUser(ProcedureName, AuthorizedUser, RightsToAssign))
    RaiseServerError(kProcedureUserExists, UserProcedure(AuthorizedUser, ProcedureName));
}

void TDataEngine::ModifyServerProcedureUser(const std::string& ProcedureName,
                                            const std::string& AuthorizedUser,
                                            std::int32_t RightsToAssign) {
  TConfiguration* config = ConfigurationWithProcedure(ProcedureName);
  if (config == nullptr) return;
  if (!config->ModifyProcedureUser(ProcedureName, AuthorizedUser, RightsToAssign))
    RaiseServerError(kProcedureUserMissing, UserProcedure(AuthorizedUser, ProcedureName));
}

void TDataEngine::DeleteServerProcedureUser(const std::string& ProcedureName,
                                            const std::string& AuthorizedUser) {
  TConfiguration* config = ConfigurationWithProcedure(ProcedureName);
  if (config == nullptr) return;
  if (!config->DeleteProcedureUser(ProcedureName, AuthorizedUser))
    RaiseServerError(kProcedureUserMissing, UserProcedure(AuthorizedUser, ProcedureName));
}

// --- events and settings ----------------------------------------------------

void TDataEngine::GetServerEventNames(TStringList& List) {
  List.Clear();
  if (TConfiguration* config = ConfigurationOrNull()) config->GetEventList(List);
}

void TDataEngine::GetServerEvent(const std::string& EventName, TServerEventInfo& Event) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->GetEvent(EventName, Event)) RaiseServerError(kEventMissing, EventContext(EventName));
}

void TDataEngine::AddServerEvent(const std::string& EventName, const TServerEventInfo& Event) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (EventName.empty()) RaiseServerError(kEventNameInvalid, {});
  if (!config->AddEvent(EventName, Event)) RaiseServerError(kEventExists, EventContext(EventName));
}

void TDataEngine::ModifyServerEvent(const std::string& EventName, const TServerEventInfo& Event) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->ModifyEvent(EventName, Event)) RaiseServerError(kEventMissing, EventContext(EventName));
}

void TDataEngine::DeleteServerEvent(const std::string& EventName) {
  TConfiguration* config = ConfigurationOrNull();
  if (config == nullptr) return;
  if (!config->DeleteEvent(EventName)) RaiseServerError(kEventMissing, EventContext(EventName));
}

void TDataEngine::GetServerConfig(TServerConfigInfo& Config) {
  if (TConfiguration* config = ConfigurationOrNull()) config->GetServer(Config);
}

void TDataEngine::ModifyServerConfig(const TServerConfigInfo& Config) {
  TDataServer* server = ServerOrNull();
  if (server == nullptr) return;
  TServerConfigInfo settings = Config;
  // Shorter time-outs would drop clients while they work.
  if (settings.ConnectTimeout < 60) settings.ConnectTimeout = 60;
  server->Configuration().ModifyServer(settings);
  server->SetDeadSessionInterval(settings.DeadSessionInterval * 1000);
}

// --- listeners and sessions -------------------------------------------------

void TDataEngine::StartAdminServer() {
  if (TDataServer* server = ServerOrNull()) server->StartAdminServer();
}

void TDataEngine::StopAdminServer() {
  if (TDataServer* server = ServerOrNull()) server->StopAdminServer();
}

void TDataEngine::StartMainServer() {
  if (TDataServer* server = ServerOrNull()) server->StartMainServer();
}

void TDataEngine::StopMainServer() {
  if (TDataServer* server = ServerOrNull()) server->StopMainServer();
}

double TDataEngine::GetServerUTCDateTime() {
  TDataServer* server = ServerOrNull();
  return server != nullptr ? server->GetUTCDateTime() : 0;
}

std::int64_t TDataEngine::GetServerUpTime() {
  TDataServer* server = ServerOrNull();
  return server != nullptr ? server->GetUpTime() : 0;
}

double TDataEngine::GetServerMemoryUsage() {
  TDataServer* server = ServerOrNull();
  return server != nullptr ? server->GetMemoryUsage() : 0;
}

std::int32_t TDataEngine::GetServerSessionCount() {
  TDataServer* server = ServerOrNull();
  return server != nullptr ? server->GetServerSessionCount() : 0;
}

std::int32_t TDataEngine::GetServerConnectedSessionCount() {
  TDataServer* server = ServerOrNull();
  return server != nullptr ? server->GetServerConnectedSessionCount() : 0;
}

bool TDataEngine::GetServerSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info) {
  TDataServer* server = ServerOrNull();
  return server != nullptr && server->GetServerSessionInfo(SessionNum, Info);
}

bool TDataEngine::DisconnectServerSession(std::uint32_t SessionID) {
  TDataServer* server = ServerOrNull();
  return server != nullptr && server->DisconnectServerSession(SessionID);
}

bool TDataEngine::RemoveServerSession(std::uint32_t SessionID) {
  TDataServer* server = ServerOrNull();
  return server != nullptr && server->RemoveServerSession(SessionID);
}

// --- notifications ----------------------------------------------------------

void TDataEngine::ServerStart() {
  if (const auto hook = FServerStart.Get(); FIsServer && hook.Routine)
    hook.Routine(hook.ClientData);
}

void TDataEngine::ServerStop() {
  if (const auto hook = FServerStop.Get(); FIsServer && hook.Routine) hook.Routine(hook.ClientData);
}

void TDataEngine::LogServerEvent(const TDataLogRecord& LogRecord) {
  if (const auto hook = FServerLogEvent.Get(); FIsServer && hook.Routine)
    hook.Routine(hook.ClientData, LogRecord);
}

std::int32_t TDataEngine::GetServerLogCount() {
  std::int32_t count = 0;
  if (const auto hook = FServerLogCount.Get(); FIsServer && hook.Routine)
    hook.Routine(hook.ClientData, count);
  return count;
}

TDataLogRecord TDataEngine::GetServerLogRecord(std::int32_t Number) {
  TDataLogRecord record;
  if (const auto hook = FServerLogRecord.Get(); FIsServer && hook.Routine)
    hook.Routine(hook.ClientData, Number, record);
  return record;
}

TServerUserData TDataEngine::ServerConnect(bool IsEncrypted, std::string& ConnectAddress) {
  TServerUserData user_data = nullptr;
  if (const auto hook = FServerConnect.Get(); FIsServer && hook.Routine)
    hook.Routine(hook.ClientData, IsEncrypted, ConnectAddress, user_data);
  return user_data;
}

void TDataEngine::ServerReconnect(bool IsEncrypted, std::string& ConnectAddress,
                                  TServerUserData UserData) {
  if (const auto hook = FServerReconnect.Get(); FIsServer && hook.Routine)
    hook.Routine(hook.ClientData, IsEncrypted, ConnectAddress, UserData);
}

void TDataEngine::ServerLogin(std::string& UserName, TServerUserData UserData) {
  if (const auto hook = FServerLogin.Get(); FIsServer && hook.Routine)
    hook.Routine(hook.ClientData, UserName, UserData);
}

void TDataEngine::ServerLogout(TServerUserData& UserData) {
  if (const auto hook = FServerLogout.Get(); FIsServer && hook.Routine)
    hook.Routine(hook.ClientData, UserData);
}

void TDataEngine::ServerDisconnect(TServerUserData UserData, std::string& LastConnectAddress) {
  if (const auto hook = FServerDisconnect.Get(); FIsServer && hook.Routine)
    hook.Routine(hook.ClientData, UserData, LastConnectAddress);
}

void TDataEngine::ServerScheduledEvent(std::string& EventName, bool& Completed) {
  if (const auto hook = FServerScheduledEvent.Get(); FIsServer && hook.Routine)
    hook.Routine(hook.ClientData, EventName, Completed);
}

void TDataEngine::ServerProcedure(TDataSession* DataSession, const std::string& ProcedureName,
                                  std::int32_t ParamsInCount, std::span<const std::uint8_t> ParamsIn,
                                  std::int32_t& ParamsOutCount, std::vector<std::uint8_t>& ParamsOut) {
  ParamsOutCount = 0;
  ParamsOut.clear();
  const auto hook = FServerProcedure.Get();
  if (!FIsServer || hook.Routine == nullptr) return;
  TInsideEngineScope inside(DataSession);
  hook.Routine(hook.ClientData, DataSession, ProcedureName, ParamsInCount, ParamsIn, ParamsOutCount,
               ParamsOut);
}

}  // namespace rovida
