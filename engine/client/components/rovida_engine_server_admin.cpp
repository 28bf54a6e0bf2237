// The engine component's administration of the database server running in
// this process: the core engine's operations with the application's texts,
// rights sets and event enumerations.
#include "engine/client/components/rovida_engine.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "platform/dataset/database_error.h"

namespace rovida {

namespace {

void CheckEngineActive(const TROVIDAEngine& Engine) {
  if (!Engine.Active()) platform::DatabaseError(std::string(component_text::kEngineNotActive));
}

void FromEngineList(const TStringList& From, std::vector<std::string>& List) {
  List.clear();
  for (int i = 0; i < From.Count(); ++i) List.push_back(FromEngineText(From.Strings(i)));
}

}  // namespace

#define ROVIDA_ENGINE_LIST(Name)                            \
  void TROVIDAEngine::Name(std::vector<std::string>& List) { \
    CheckEngineActive(*this);                                \
    TStringList names;                                       \
    FHandle->Name(names);                                    \
    FromEngineList(names, List);                             \
  }
ROVIDA_ENGINE_LIST(GetServerUserNames)
ROVIDA_ENGINE_LIST(GetServerDatabaseNames)
ROVIDA_ENGINE_LIST(GetServerProcedureNames)
ROVIDA_ENGINE_LIST(GetServerEventNames)
#undef ROVIDA_ENGINE_LIST

void TROVIDAEngine::GetServerUser(const std::string& UserName, std::string& UserPassword,
                                  std::string& UserDescription, bool& IsAdministrator,
                                  std::uint16_t& MaxConnections) {
  CheckEngineActive(*this);
  std::string password, description;
  std::int32_t maxConnections = MaxConnections;
  FHandle->GetServerUser(ToEngineText(UserName), password, description, IsAdministrator, maxConnections);
  UserPassword = FromEngineText(password);
  UserDescription = FromEngineText(description);
  MaxConnections = static_cast<std::uint16_t>(maxConnections);
}

void TROVIDAEngine::AddServerUser(const std::string& UserName, const std::string& UserPassword,
                                  const std::string& UserDescription, bool IsAdministrator,
                                  std::uint16_t MaxConnections) {
  CheckEngineActive(*this);
  FHandle->AddServerUser(ToEngineText(UserName), ToEngineText(UserPassword), ToEngineText(UserDescription),
                         IsAdministrator, MaxConnections);
}

void TROVIDAEngine::ModifyServerUser(const std::string& UserName, const std::string& UserPassword,
                                     const std::string& UserDescription, bool IsAdministrator,
                                     std::uint16_t MaxConnections) {
  CheckEngineActive(*this);
  FHandle->ModifyServerUser(ToEngineText(UserName), ToEngineText(UserPassword), ToEngineText(UserDescription),
                            IsAdministrator, MaxConnections);
}

void TROVIDAEngine::ModifyServerUserPassword(const std::string& UserName, const std::string& UserPassword) {
  CheckEngineActive(*this);
  FHandle->ModifyServerUserPassword(ToEngineText(UserName), ToEngineText(UserPassword));
}

void TROVIDAEngine::DeleteServerUser(const std::string& UserName) {
  CheckEngineActive(*this);
  FHandle->DeleteServerUser(ToEngineText(UserName));
}

void TROVIDAEngine::GetServerDatabase(const std::string& DatabaseName, std::string& DatabaseDescription,
                                      std::string& ServerPath) {
  CheckEngineActive(*this);
  std::string description, path;
  FHandle->GetServerDatabase(ToEngineText(DatabaseName), description, path);
  DatabaseDescription = FromEngineText(description);
  ServerPath = FromEngineText(path);
}

void TROVIDAEngine::AddServerDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                                      const std::string& ServerPath) {
  CheckEngineActive(*this);
  FHandle->AddServerDatabase(ToEngineText(DatabaseName), ToEngineText(DatabaseDescription),
                             ToEngineText(ServerPath));
}

void TROVIDAEngine::ModifyServerDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                                         const std::string& ServerPath) {
  CheckEngineActive(*this);
  FHandle->ModifyServerDatabase(ToEngineText(DatabaseName), ToEngineText(DatabaseDescription),
                                ToEngineText(ServerPath));
}

void TROVIDAEngine::DeleteServerDatabase(const std::string& DatabaseName) {
  CheckEngineActive(*this);
  FHandle->DeleteServerDatabase(ToEngineText(DatabaseName));
}

void TROVIDAEngine::GetServerDatabaseUserNames(const std::string& DatabaseName, std::vector<std::string>& List) {
  CheckEngineActive(*this);
  TStringList names;
  FHandle->GetServerDatabaseUserNames(ToEngineText(DatabaseName), names);
  FromEngineList(names, List);
}

void TROVIDAEngine::GetServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                          TDatabaseRights& UserRights) {
  CheckEngineActive(*this);
  std::int32_t mask = 0;
  FHandle->GetServerDatabaseUser(ToEngineText(DatabaseName), ToEngineText(AuthorizedUser), mask);
  UserRights = DatabaseRightsOf(mask);
}

void TROVIDAEngine::AddServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                          const TDatabaseRights& RightsToAssign) {
  CheckEngineActive(*this);
  FHandle->AddServerDatabaseUser(ToEngineText(DatabaseName), ToEngineText(AuthorizedUser),
                                 DatabaseRightsMask(RightsToAssign));
}

void TROVIDAEngine::ModifyServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                             const TDatabaseRights& RightsToAssign) {
  CheckEngineActive(*this);
  FHandle->ModifyServerDatabaseUser(ToEngineText(DatabaseName), ToEngineText(AuthorizedUser),
                                    DatabaseRightsMask(RightsToAssign));
}

void TROVIDAEngine::DeleteServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser) {
  CheckEngineActive(*this);
  FHandle->DeleteServerDatabaseUser(ToEngineText(DatabaseName), ToEngineText(AuthorizedUser));
}

void TROVIDAEngine::GetServerProcedure(const std::string& ProcedureName, std::string& ProcedureDescription) {
  CheckEngineActive(*this);
  std::string description;
  FHandle->GetServerProcedure(ToEngineText(ProcedureName), description);
  ProcedureDescription = FromEngineText(description);
}

void TROVIDAEngine::AddServerProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription) {
  CheckEngineActive(*this);
  FHandle->AddServerProcedure(ToEngineText(ProcedureName), ToEngineText(ProcedureDescription));
}

void TROVIDAEngine::ModifyServerProcedure(const std::string& ProcedureName,
                                          const std::string& ProcedureDescription) {
  CheckEngineActive(*this);
  FHandle->ModifyServerProcedure(ToEngineText(ProcedureName), ToEngineText(ProcedureDescription));
}

void TROVIDAEngine::DeleteServerProcedure(const std::string& ProcedureName) {
  CheckEngineActive(*this);
  FHandle->DeleteServerProcedure(ToEngineText(ProcedureName));
}

void TROVIDAEngine::GetServerProcedureUserNames(const std::string& ProcedureName, std::vector<std::string>& List) {
  CheckEngineActive(*this);
  TStringList names;
  FHandle->GetServerProcedureUserNames(ToEngineText(ProcedureName), names);
  FromEngineList(names, List);
}

void TROVIDAEngine::GetServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                           TProcedureRights& UserRights) {
  CheckEngineActive(*this);
  std::int32_t mask = 0;
  FHandle->GetServerProcedureUser(ToEngineText(ProcedureName), ToEngineText(AuthorizedUser), mask);
  UserRights = ProcedureRightsOf(mask);
}

void TROVIDAEngine::AddServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                           const TProcedureRights& RightsToAssign) {
  CheckEngineActive(*this);
  FHandle->AddServerProcedureUser(ToEngineText(ProcedureName), ToEngineText(AuthorizedUser),
                                  ProcedureRightsMask(RightsToAssign));
}

void TROVIDAEngine::ModifyServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                              const TProcedureRights& RightsToAssign) {
  CheckEngineActive(*this);
  FHandle->ModifyServerProcedureUser(ToEngineText(ProcedureName), ToEngineText(AuthorizedUser),
                                     ProcedureRightsMask(RightsToAssign));
}

void TROVIDAEngine::DeleteServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser) {
  CheckEngineActive(*this);
  FHandle->DeleteServerProcedureUser(ToEngineText(ProcedureName), ToEngineText(AuthorizedUser));
}

void TROVIDAEngine::GetServerEvent(const std::string& EventName, TEventSchedule& Event) {
  CheckEngineActive(*this);
  // A client engine fills nothing: the schedule comes back as days 1.
  TServerEventInfo info;
  info.EventDayOfMonth = 1;
  info.EventDayOfWeek = 1;
  FHandle->GetServerEvent(ToEngineText(EventName), info);
  Event = ScheduleOf(info);
}

void TROVIDAEngine::AddServerEvent(const std::string& EventName, const TEventSchedule& Event) {
  CheckEngineActive(*this);
  FHandle->AddServerEvent(ToEngineText(EventName), EngineEvent(Event));
}

void TROVIDAEngine::ModifyServerEvent(const std::string& EventName, const TEventSchedule& Event) {
  CheckEngineActive(*this);
  FHandle->ModifyServerEvent(ToEngineText(EventName), EngineEvent(Event));
}

void TROVIDAEngine::DeleteServerEvent(const std::string& EventName) {
  CheckEngineActive(*this);
  FHandle->DeleteServerEvent(ToEngineText(EventName));
}

void TROVIDAEngine::GetServerConfig(TServerConfigInfo& Config) {
  CheckEngineActive(*this);
  FHandle->GetServerConfig(Config);
  Config.TempDirectory = FromEngineText(Config.TempDirectory);
}

void TROVIDAEngine::ModifyServerConfig(const TServerConfigInfo& Config) {
  CheckEngineActive(*this);
  TServerConfigInfo config = Config;
  config.TempDirectory = ToEngineText(Config.TempDirectory);
  FHandle->ModifyServerConfig(config);
}

std::int32_t TROVIDAEngine::GetServerLogCount() {
  CheckEngineActive(*this);
  return FHandle->GetServerLogCount();
}

TLogRecord TROVIDAEngine::GetServerLogRecord(std::int32_t Number) {
  CheckEngineActive(*this);
  return FHandle->GetServerLogRecord(Number);
}

#define ROVIDA_ENGINE_CALL(Type, Name)  \
  Type TROVIDAEngine::Name() {          \
    CheckEngineActive(*this);           \
    return FHandle->Name();             \
  }
ROVIDA_ENGINE_CALL(void, StartAdminServer)
ROVIDA_ENGINE_CALL(void, StopAdminServer)
ROVIDA_ENGINE_CALL(void, StartMainServer)
ROVIDA_ENGINE_CALL(void, StopMainServer)
ROVIDA_ENGINE_CALL(TDateTime, GetServerUTCDateTime)
ROVIDA_ENGINE_CALL(std::int64_t, GetServerUpTime)
ROVIDA_ENGINE_CALL(double, GetServerMemoryUsage)
ROVIDA_ENGINE_CALL(std::int32_t, GetServerSessionCount)
ROVIDA_ENGINE_CALL(std::int32_t, GetServerConnectedSessionCount)
#undef ROVIDA_ENGINE_CALL

bool TROVIDAEngine::GetServerSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info) {
  CheckEngineActive(*this);
  TServerSessionInfo found;
  if (!FHandle->GetServerSessionInfo(SessionNum, found)) return false;
  found.UserName = FromEngineText(found.UserName);
  found.UserAddress = FromEngineText(found.UserAddress);
  found.LastUserAddress = FromEngineText(found.LastUserAddress);
  Info = found;
  return true;
}

bool TROVIDAEngine::DisconnectServerSession(std::uint32_t SessionID) {
  CheckEngineActive(*this);
  return FHandle->DisconnectServerSession(SessionID);
}

bool TROVIDAEngine::RemoveServerSession(std::uint32_t SessionID) {
  CheckEngineActive(*this);
  return FHandle->RemoveServerSession(SessionID);
}

}  // namespace rovida
