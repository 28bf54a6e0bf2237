// The session component's administration of a remote server: the remote
// session's requests with the application's texts, rights sets and event
// enumerations. A local session sends nothing and answers empty.
#include "engine/client/components/rovida_session.h"
#include "engine/client/params/client_text.h"

namespace rovida {

namespace {

void FromEngineList(const TStringList& From, std::vector<std::string>& List) {
  List.clear();
  for (int i = 0; i < From.Count(); ++i) List.push_back(FromEngineText(From.Strings(i)));
}

}  // namespace

// The remote session of an active session; nullptr for a local one.
#define ROVIDA_REMOTE_OR(Result)       \
  CheckActive();                       \
  remote::TRemoteSession* r = FRemote.get(); \
  if (r == nullptr) return Result

#define ROVIDA_REMOTE_LIST(Name)                                  \
  void TROVIDASession::Name(std::vector<std::string>& List) {     \
    List.clear();                                                 \
    ROVIDA_REMOTE_OR();                                           \
    TStringList names;                                            \
    r->Name(names);                                               \
    FromEngineList(names, List);                                  \
  }
ROVIDA_REMOTE_LIST(GetRemoteUserNames)
ROVIDA_REMOTE_LIST(GetRemoteDatabaseNames)
ROVIDA_REMOTE_LIST(GetRemoteProcedureNames)
ROVIDA_REMOTE_LIST(GetRemoteEventNames)
#undef ROVIDA_REMOTE_LIST

void TROVIDASession::GetRemoteUser(const std::string& UserName, std::string& UserPassword,
                                   std::string& UserDescription, bool& IsAdministrator,
                                   std::uint16_t& MaxConnections) {
  UserPassword.clear();
  UserDescription.clear();
  ROVIDA_REMOTE_OR();
  std::string password, description;
  std::int32_t maxConnections = 0;
  r->GetRemoteUser(ToEngineText(UserName), password, description, IsAdministrator, maxConnections);
  UserPassword = FromEngineText(password);
  UserDescription = FromEngineText(description);
  MaxConnections = static_cast<std::uint16_t>(maxConnections);
}

void TROVIDASession::AddRemoteUser(const std::string& UserName, const std::string& UserPassword,
                                   const std::string& UserDescription, bool IsAdministrator,
                                   std::uint16_t MaxConnections) {
  ROVIDA_REMOTE_OR();
  r->AddRemoteUser(ToEngineText(UserName), ToEngineText(UserPassword), ToEngineText(UserDescription),
                   IsAdministrator, MaxConnections);
}

void TROVIDASession::ModifyRemoteUser(const std::string& UserName, const std::string& UserPassword,
                                      const std::string& UserDescription, bool IsAdministrator,
                                      std::uint16_t MaxConnections) {
  ROVIDA_REMOTE_OR();
  r->ModifyRemoteUser(ToEngineText(UserName), ToEngineText(UserPassword), ToEngineText(UserDescription),
                      IsAdministrator, MaxConnections);
}

void TROVIDASession::ModifyRemoteUserPassword(const std::string& UserName, const std::string& UserPassword,
                                              const std::string& OldPassword) {
  ROVIDA_REMOTE_OR();
  r->ModifyRemoteUserPassword(ToEngineText(UserName), ToEngineText(UserPassword), ToEngineText(OldPassword));
}

void TROVIDASession::DeleteRemoteUser(const std::string& UserName) {
  ROVIDA_REMOTE_OR();
  r->DeleteRemoteUser(ToEngineText(UserName));
}

void TROVIDASession::GetRemoteDatabase(const std::string& DatabaseName, std::string& DatabaseDescription,
                                       std::string& ServerPath) {
  DatabaseDescription.clear();
  ServerPath.clear();
  ROVIDA_REMOTE_OR();
  std::string description, path;
  r->GetRemoteDatabase(ToEngineText(DatabaseName), description, path);
  DatabaseDescription = FromEngineText(description);
  ServerPath = FromEngineText(path);
}

void TROVIDASession::AddRemoteDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                                       const std::string& ServerPath) {
  ROVIDA_REMOTE_OR();
  r->AddRemoteDatabase(ToEngineText(DatabaseName), ToEngineText(DatabaseDescription), ToEngineText(ServerPath));
}

void TROVIDASession::ModifyRemoteDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                                          const std::string& ServerPath) {
  ROVIDA_REMOTE_OR();
  r->ModifyRemoteDatabase(ToEngineText(DatabaseName), ToEngineText(DatabaseDescription), ToEngineText(ServerPath));
}

void TROVIDASession::DeleteRemoteDatabase(const std::string& DatabaseName) {
  ROVIDA_REMOTE_OR();
  r->DeleteRemoteDatabase(ToEngineText(DatabaseName));
}

void TROVIDASession::GetRemoteDatabaseUserNames(const std::string& DatabaseName, std::vector<std::string>& List) {
  List.clear();
  ROVIDA_REMOTE_OR();
  TStringList names;
  r->GetRemoteDatabaseUserNames(ToEngineText(DatabaseName), names);
  FromEngineList(names, List);
}

void TROVIDASession::GetRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                           TDatabaseRights& UserRights) {
  UserRights.clear();
  ROVIDA_REMOTE_OR();
  std::int32_t mask = 0;
  r->GetRemoteDatabaseUser(ToEngineText(DatabaseName), ToEngineText(AuthorizedUser), mask);
  UserRights = DatabaseRightsOf(mask);
}

void TROVIDASession::AddRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                           const TDatabaseRights& RightsToAssign) {
  ROVIDA_REMOTE_OR();
  r->AddRemoteDatabaseUser(ToEngineText(DatabaseName), ToEngineText(AuthorizedUser),
                           DatabaseRightsMask(RightsToAssign));
}

void TROVIDASession::ModifyRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                              const TDatabaseRights& RightsToAssign) {
  ROVIDA_REMOTE_OR();
  r->ModifyRemoteDatabaseUser(ToEngineText(DatabaseName), ToEngineText(AuthorizedUser),
                              DatabaseRightsMask(RightsToAssign));
}

void TROVIDASession::DeleteRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser) {
  ROVIDA_REMOTE_OR();
  r->DeleteRemoteDatabaseUser(ToEngineText(DatabaseName), ToEngineText(AuthorizedUser));
}

void TROVIDASession::GetRemoteProcedure(const std::string& ProcedureName, std::string& ProcedureDescription) {
  ProcedureDescription.clear();
  ROVIDA_REMOTE_OR();
  std::string description;
  r->GetRemoteProcedure(ToEngineText(ProcedureName), description);
  ProcedureDescription = FromEngineText(description);
}

void TROVIDASession::AddRemoteProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription) {
  ROVIDA_REMOTE_OR();
  r->AddRemoteProcedure(ToEngineText(ProcedureName), ToEngineText(ProcedureDescription));
}

void TROVIDASession::ModifyRemoteProcedure(const std::string& ProcedureName,
                                           const std::string& ProcedureDescription) {
  ROVIDA_REMOTE_OR();
  r->ModifyRemoteProcedure(ToEngineText(ProcedureName), ToEngineText(ProcedureDescription));
}

void TROVIDASession::DeleteRemoteProcedure(const std::string& ProcedureName) {
  ROVIDA_REMOTE_OR();
  r->DeleteRemoteProcedure(ToEngineText(ProcedureName));
}

void TROVIDASession::GetRemoteProcedureUserNames(const std::string& ProcedureName, std::vector<std::string>& List) {
  List.clear();
  ROVIDA_REMOTE_OR();
  TStringList names;
  r->GetRemoteProcedureUserNames(ToEngineText(ProcedureName), names);
  FromEngineList(names, List);
}

void TROVIDASession::GetRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                            TProcedureRights& UserRights) {
  UserRights.clear();
  ROVIDA_REMOTE_OR();
  std::int32_t mask = 0;
  r->GetRemoteProcedureUser(ToEngineText(ProcedureName), ToEngineText(AuthorizedUser), mask);
  UserRights = ProcedureRightsOf(mask);
}

void TROVIDASession::AddRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                            const TProcedureRights& RightsToAssign) {
  ROVIDA_REMOTE_OR();
  r->AddRemoteProcedureUser(ToEngineText(ProcedureName), ToEngineText(AuthorizedUser),
                            ProcedureRightsMask(RightsToAssign));
}

void TROVIDASession::ModifyRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                               const TProcedureRights& RightsToAssign) {
  ROVIDA_REMOTE_OR();
  r->ModifyRemoteProcedureUser(ToEngineText(ProcedureName), ToEngineText(AuthorizedUser),
                               ProcedureRightsMask(RightsToAssign));
}

void TROVIDASession::DeleteRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser) {
  ROVIDA_REMOTE_OR();
  r->DeleteRemoteProcedureUser(ToEngineText(ProcedureName), ToEngineText(AuthorizedUser));
}

void TROVIDASession::GetRemoteEvent(const std::string& EventName, TEventSchedule& Event) {
  ROVIDA_REMOTE_OR();
  TServerEventInfo info;
  r->GetRemoteEvent(ToEngineText(EventName), info);
  Event = ScheduleOf(info);
}

void TROVIDASession::AddRemoteEvent(const std::string& EventName, const TEventSchedule& Event) {
  ROVIDA_REMOTE_OR();
  r->AddRemoteEvent(ToEngineText(EventName), EngineEvent(Event));
}

void TROVIDASession::ModifyRemoteEvent(const std::string& EventName, const TEventSchedule& Event) {
  ROVIDA_REMOTE_OR();
  r->ModifyRemoteEvent(ToEngineText(EventName), EngineEvent(Event));
}

void TROVIDASession::DeleteRemoteEvent(const std::string& EventName) {
  ROVIDA_REMOTE_OR();
  r->DeleteRemoteEvent(ToEngineText(EventName));
}

void TROVIDASession::GetRemoteConfig(TServerConfigInfo& Config) {
  Config.AuthorizedAddresses.Clear();
  Config.BlockedAddresses.Clear();
  ROVIDA_REMOTE_OR();
  r->GetRemoteConfig(Config);
  Config.TempDirectory = FromEngineText(Config.TempDirectory);
}

void TROVIDASession::ModifyRemoteConfig(const TServerConfigInfo& Config) {
  ROVIDA_REMOTE_OR();
  TServerConfigInfo config = Config;
  config.TempDirectory = ToEngineText(Config.TempDirectory);
  r->ModifyRemoteConfig(config);
}

TLogRecord TROVIDASession::GetRemoteLogRecord(std::int32_t Number) {
  ROVIDA_REMOTE_OR(TLogRecord{});
  return r->GetRemoteLogRecord(Number);
}

#define ROVIDA_REMOTE_CALL(Type, Name, Empty) \
  Type TROVIDASession::Name() {               \
    ROVIDA_REMOTE_OR(Empty);                  \
    return r->Name();                         \
  }
ROVIDA_REMOTE_CALL(std::int32_t, GetRemoteLogCount, 0)
ROVIDA_REMOTE_CALL(void, StartRemoteServer, )
ROVIDA_REMOTE_CALL(void, StopRemoteServer, )
ROVIDA_REMOTE_CALL(void, RemoveAllRemoteMemoryTables, )
ROVIDA_REMOTE_CALL(TDateTime, GetRemoteDateTime, 0)
ROVIDA_REMOTE_CALL(TDateTime, GetRemoteUTCDateTime, 0)
ROVIDA_REMOTE_CALL(std::int64_t, GetRemoteUpTime, 0)
ROVIDA_REMOTE_CALL(double, GetRemoteMemoryUsage, 0)
ROVIDA_REMOTE_CALL(std::int32_t, GetRemoteMainPort, 0)
ROVIDA_REMOTE_CALL(std::int32_t, GetRemoteMainThreadCacheSize, 0)
ROVIDA_REMOTE_CALL(std::int32_t, GetRemoteAdminPort, 0)
ROVIDA_REMOTE_CALL(std::int32_t, GetRemoteAdminThreadCacheSize, 0)
ROVIDA_REMOTE_CALL(std::int32_t, GetRemoteSessionCount, 0)
ROVIDA_REMOTE_CALL(std::int32_t, GetRemoteConnectedSessionCount, 0)
#undef ROVIDA_REMOTE_CALL

#define ROVIDA_REMOTE_TEXT(Name)            \
  std::string TROVIDASession::Name() {      \
    ROVIDA_REMOTE_OR(std::string());        \
    return FromEngineText(r->Name());       \
  }
ROVIDA_REMOTE_TEXT(GetRemoteServerName)
ROVIDA_REMOTE_TEXT(GetRemoteServerDescription)
ROVIDA_REMOTE_TEXT(GetRemoteMainAddress)
ROVIDA_REMOTE_TEXT(GetRemoteAdminAddress)
#undef ROVIDA_REMOTE_TEXT

bool TROVIDASession::GetRemoteSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info) {
  ROVIDA_REMOTE_OR(false);
  TServerSessionInfo found;
  if (!r->GetRemoteSessionInfo(SessionNum, found)) return false;
  found.UserName = FromEngineText(found.UserName);
  found.UserAddress = FromEngineText(found.UserAddress);
  found.LastUserAddress = FromEngineText(found.LastUserAddress);
  Info = found;
  return true;
}

bool TROVIDASession::DisconnectRemoteSession(std::uint32_t SessionID) {
  ROVIDA_REMOTE_OR(false);
  return r->DisconnectRemoteSession(SessionID);
}

bool TROVIDASession::RemoveRemoteSession(std::uint32_t SessionID) {
  ROVIDA_REMOTE_OR(false);
  return r->RemoveRemoteSession(SessionID);
}

std::string TROVIDASession::GetRemoteEngineVersion() {
  ROVIDA_REMOTE_OR(std::string());
  return r->GetRemoteEngineVersion();
}

#undef ROVIDA_REMOTE_OR

}  // namespace rovida
