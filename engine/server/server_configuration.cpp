#include "engine/server/server_configuration.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/os/os_system.h"
#include "engine/core/text/like_match.h"
#include "engine/server/password_hash.h"

namespace rovida::server {

namespace {

using TLock = std::lock_guard<std::recursive_mutex>;

std::string Short(const std::string& Text) { return Text.substr(0, 255); }

template <class Map>
void Names(const Map& M, TStringList& List) {
  for (const auto& [name, value] : M) List.Add(name);
}

using TAuthorizedUsers = std::map<std::string, std::int32_t, TNameLess>;

// The users' rights on the named database or procedure; nullptr when there
// is none of that name.
template <class Map>
TAuthorizedUsers* UsersOf(Map& M, const std::string& Name) {
  const auto it = M.find(Name);
  return it == M.end() ? nullptr : &it->second.AuthorizedUsers;
}

bool ListGrantees(const TAuthorizedUsers* Users, TStringList& List) {
  if (Users == nullptr) return false;
  for (const auto& [mask, rights] : *Users) List.Add(mask);
  return true;
}

bool GetGrantee(const TAuthorizedUsers* Users, const std::string& User, std::int32_t& Rights) {
  if (Users == nullptr) return false;
  const auto it = Users->find(User);
  if (it == Users->end()) return false;
  Rights = it->second;
  return true;
}

bool AddGrantee(TAuthorizedUsers* Users, const std::string& User, std::int32_t Rights) {
  if (Users == nullptr || User.empty() || Users->count(User) != 0) return false;
  (*Users)[Short(User)] = Rights;
  return true;
}

bool ModifyGrantee(TAuthorizedUsers* Users, const std::string& User, std::int32_t Rights) {
  if (Users == nullptr) return false;
  const auto it = Users->find(User);
  if (it == Users->end()) return false;
  it->second = Rights;
  return true;
}

bool DeleteGrantee(TAuthorizedUsers* Users, const std::string& User) {
  return Users != nullptr && Users->erase(User) != 0;
}

// The rights of the first entry, in name order, whose mask matches.
std::int32_t Authorize(const TAuthorizedUsers& Users, const std::string& UserName) {
  for (const auto& [mask, rights] : Users)
    if (MatchNameMask(UserName, mask)) return rights;
  return 0;
}

}  // namespace

bool TNameLess::operator()(const std::string& A, const std::string& B) const {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
  });
}

TServerConfiguration::TServerConfiguration(TLogSink Log) : FLog(std::move(Log)) { ResetSettings(); }

void TServerConfiguration::ResetSettings() {
  FAuthorizedAddresses.clear();
  FBlockedAddresses.clear();
  FDenyLogins = false;
  FMaxConnections = 65535;
  FTimeout = 300;
  FDeadSessionInterval = 30;
  FDeadSessionExpires = 43200;
  FMaxDeadSessions = 64;
  FTemporaryDirectory = GetTempDirectory();
  FUsers.clear();
  FDatabases.clear();
  FProcedures.clear();
  FEvents.clear();
}

void TServerConfiguration::SetDefault(const std::string& AdminPassword) {
  TLock lock(FSection);
  ResetSettings();
  FAuthorizedAddresses.push_back("*");
  TConfigUser admin;
  admin.FullName = "Server Administrator";
  admin.PasswordHash = HashPassword(AdminPassword);
  admin.Description =
      "Default Administrator - For security reasons please remove after establishing existing users and "
      "administrators";
  admin.Administrator = true;
  admin.MaxConnections = 100;
  FUsers["Admin"] = admin;
}

void TServerConfiguration::CheckTemporaryDirectory() {
  TLock lock(FSection);
  if (FTemporaryDirectory.empty()) FTemporaryDirectory = GetTempDirectory();
  std::error_code ec;
  std::filesystem::create_directories(FTemporaryDirectory, ec);
}

void TServerConfiguration::Changed() {
  FIsDirty = true;
  WriteToFile();
}

bool TServerConfiguration::CheckIPAddress(const std::string& RemoteIPAddress) {
  TLock lock(FSection);
  const auto matches = [&](const std::vector<std::string>& masks) {
    return std::any_of(masks.begin(), masks.end(),
                       [&](const std::string& mask) { return MatchNameMask(RemoteIPAddress, mask); });
  };
  return matches(FAuthorizedAddresses) && !matches(FBlockedAddresses);
}

bool TServerConfiguration::LoginUser(const std::string& UserName, const std::string& Password) {
  // The hash is checked outside the lock: its deliberate slowness would
  // hold up every connection that asks the configuration meanwhile.
  std::string stored;
  bool known = false;
  {
    TLock lock(FSection);
    const auto it = FUsers.find(UserName);
    known = it != FUsers.end();
    if (known) stored = it->second.PasswordHash;
  }
  if (!known) {
    // Spend the same time as for a known user, so that a timing does not
    // tell which user names exist.
    VerifyPassword(Password, "pbkdf2-sha256$100000$00000000000000000000000000000000$"
                             "0000000000000000000000000000000000000000000000000000000000000000");
    return false;
  }
  return VerifyPassword(Password, stored);
}

bool TServerConfiguration::CheckForAdministrator(const std::string& UserName) {
  TLock lock(FSection);
  const auto it = FUsers.find(UserName);
  return it != FUsers.end() && it->second.Administrator;
}

bool TServerConfiguration::CheckUserMaxConnections(const std::string& UserName) {
  TLock lock(FSection);
  const auto it = FUsers.find(UserName);
  if (it == FUsers.end()) return false;
  if (it->second.CurConnections >= it->second.MaxConnections) return false;
  ++it->second.CurConnections;
  return true;
}

void TServerConfiguration::DisconnectUser(const std::string& UserName) {
  TLock lock(FSection);
  const auto it = FUsers.find(UserName);
  if (it != FUsers.end() && it->second.CurConnections > 0) --it->second.CurConnections;
}

std::int32_t TServerConfiguration::GetDatabaseRights(const std::string& UserName, const std::string& DatabaseName) {
  TLock lock(FSection);
  if (CheckForAdministrator(UserName)) return kAllDatabaseRights;
  const auto it = FDatabases.find(DatabaseName);
  return it == FDatabases.end() ? 0 : Authorize(it->second.AuthorizedUsers, UserName);
}

bool TServerConfiguration::CheckForDatabase(const std::string& UserName, const std::string& DatabaseName,
                                            std::string& Path) {
  TLock lock(FSection);
  const auto it = FDatabases.find(DatabaseName);
  if (it == FDatabases.end()) return false;
  if (!CheckForAdministrator(UserName) &&
      !HasRight(Authorize(it->second.AuthorizedUsers, UserName), TDatabaseRight::drRead))
    return false;
  std::string path = it->second.Path;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::error_code ec;
  Path = std::filesystem::absolute(path, ec).lexically_normal().string();
  return true;
}

bool TServerConfiguration::CheckForProcedure(const std::string& UserName, const std::string& ProcedureName) {
  TLock lock(FSection);
  const auto it = FProcedures.find(ProcedureName);
  if (it == FProcedures.end()) return false;
  return CheckForAdministrator(UserName) || (Authorize(it->second.AuthorizedUsers, UserName) & 1) != 0;
}

void TServerConfiguration::GetDatabaseList(const std::string& UserName, bool CheckForAdmin, TStringList& List) {
  TLock lock(FSection);
  const bool admin = !CheckForAdmin || CheckForAdministrator(UserName);
  for (const auto& [name, database] : FDatabases)
    if (admin || HasRight(Authorize(database.AuthorizedUsers, UserName), TDatabaseRight::drRead)) List.Add(name);
}

void TServerConfiguration::GetProcedureList(const std::string& UserName, bool CheckForAdmin, TStringList& List) {
  TLock lock(FSection);
  const bool admin = !CheckForAdmin || CheckForAdministrator(UserName);
  for (const auto& [name, procedure] : FProcedures)
    if (admin || (Authorize(procedure.AuthorizedUsers, UserName) & 1) != 0) List.Add(name);
}

bool TServerConfiguration::DenyLogins() { TLock lock(FSection); return FDenyLogins; }
std::int32_t TServerConfiguration::MaxConnections() { TLock lock(FSection); return FMaxConnections; }
std::int32_t TServerConfiguration::Timeout() { TLock lock(FSection); return FTimeout; }
std::int32_t TServerConfiguration::DeadSessionInterval() { TLock lock(FSection); return FDeadSessionInterval; }
std::int32_t TServerConfiguration::DeadSessionExpires() { TLock lock(FSection); return FDeadSessionExpires; }
std::int32_t TServerConfiguration::MaxDeadSessions() { TLock lock(FSection); return FMaxDeadSessions; }
std::string TServerConfiguration::TemporaryDirectory() { TLock lock(FSection); return FTemporaryDirectory; }

// --- users -------------------------------------------------------------------

void TServerConfiguration::GetUserList(TStringList& List) {
  TLock lock(FSection);
  Names(FUsers, List);
}

bool TServerConfiguration::GetUser(const std::string& UserName, TServerUserInfo& User) {
  TLock lock(FSection);
  const auto it = FUsers.find(UserName);
  if (it == FUsers.end()) return false;
  User.UserPassword.clear();
  User.UserDescription = it->second.Description;
  User.IsAdministrator = it->second.Administrator;
  User.MaxConnections = it->second.MaxConnections;
  return true;
}

bool TServerConfiguration::AddUser(const std::string& UserName, const std::string& UserPassword,
                                   const std::string& UserDescription, bool IsAdministrator, std::int32_t MaxConnect) {
  if (!IsValidPassword(UserPassword)) return false;
  // Hashed before the lock is taken, as in LoginUser.
  const std::string hash = HashPassword(UserPassword);
  TLock lock(FSection);
  if (UserName.empty() || FUsers.count(UserName) != 0) return false;
  TConfigUser user;
  user.PasswordHash = hash;
  user.Description = Short(UserDescription);
  user.Administrator = IsAdministrator;
  user.MaxConnections = static_cast<std::uint16_t>(std::clamp(MaxConnect, 0, 65535));
  FUsers[Short(UserName)] = user;
  Changed();
  return true;
}

bool TServerConfiguration::ModifyUser(const std::string& UserName, const std::string& UserPassword,
                                      const std::string& UserDescription, bool IsAdministrator,
                                      std::int32_t MaxConnect) {
  if (!IsValidPassword(UserPassword)) return false;
  const std::string hash = UserPassword.empty() ? std::string() : HashPassword(UserPassword);
  TLock lock(FSection);
  const auto it = FUsers.find(UserName);
  if (it == FUsers.end()) return false;
  if (!hash.empty()) it->second.PasswordHash = hash;
  it->second.Description = Short(UserDescription);
  it->second.Administrator = IsAdministrator;
  it->second.MaxConnections = static_cast<std::uint16_t>(std::clamp(MaxConnect, 0, 65535));
  Changed();
  return true;
}

bool TServerConfiguration::ModifyUserPassword(const std::string& UserName, const std::string& UserPassword) {
  if (!IsValidPassword(UserPassword)) return false;
  const std::string hash = HashPassword(UserPassword);
  TLock lock(FSection);
  const auto it = FUsers.find(UserName);
  if (it == FUsers.end()) return false;
  it->second.PasswordHash = hash;
  Changed();
  return true;
}

bool TServerConfiguration::DeleteUser(const std::string& UserName) {
  TLock lock(FSection);
  if (FUsers.erase(UserName) == 0) return false;
  Changed();
  return true;
}

// --- databases ---------------------------------------------------------------

bool TServerConfiguration::CheckDirectory(const std::string& DataPath) {
  if (DataPath.empty()) return true;
  std::string path = DataPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(path, ec);
  if (ec) return false;
  if (std::filesystem::is_directory(absolute, ec)) return true;
  std::filesystem::create_directories(absolute, ec);
  return !ec && std::filesystem::is_directory(absolute, ec);
}

void TServerConfiguration::GetAllDatabaseList(TStringList& List) {
  TLock lock(FSection);
  Names(FDatabases, List);
}

bool TServerConfiguration::GetDatabase(const std::string& DatabaseName, std::string& DatabaseDescription,
                                       std::string& DataPath) {
  TLock lock(FSection);
  const auto it = FDatabases.find(DatabaseName);
  if (it == FDatabases.end()) return false;
  DatabaseDescription = it->second.Description;
  DataPath = it->second.Path;
  return true;
}

bool TServerConfiguration::AddDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                                       const std::string& DataPath, bool& DirectoryError) {
  TLock lock(FSection);
  DirectoryError = false;
  if (DatabaseName.empty() || FDatabases.count(DatabaseName) != 0) return false;
  if (!CheckDirectory(DataPath)) {
    DirectoryError = true;
    return false;
  }
  TConfigDatabase database;
  database.Description = Short(DatabaseDescription);
  database.Path = Short(DataPath);
  std::replace(database.Path.begin(), database.Path.end(), '/', '\\');
  FDatabases[Short(DatabaseName)] = database;
  Changed();
  return true;
}

bool TServerConfiguration::ModifyDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                                          const std::string& DataPath, bool& DirectoryError) {
  TLock lock(FSection);
  DirectoryError = false;
  const auto it = FDatabases.find(DatabaseName);
  if (it == FDatabases.end()) return false;
  if (!CheckDirectory(DataPath)) {
    DirectoryError = true;
    return false;
  }
  it->second.Description = Short(DatabaseDescription);
  it->second.Path = Short(DataPath);
  std::replace(it->second.Path.begin(), it->second.Path.end(), '/', '\\');
  Changed();
  return true;
}

bool TServerConfiguration::DeleteDatabase(const std::string& DatabaseName) {
  TLock lock(FSection);
  if (FDatabases.erase(DatabaseName) == 0) return false;
  Changed();
  return true;
}

bool TServerConfiguration::GetDatabaseUserList(const std::string& DatabaseName, TStringList& List) {
  TLock lock(FSection);
  return ListGrantees(UsersOf(FDatabases, DatabaseName), List);
}

bool TServerConfiguration::GetDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                           std::int32_t& UserRights) {
  TLock lock(FSection);
  return GetGrantee(UsersOf(FDatabases, DatabaseName), AuthorizedUser, UserRights);
}

bool TServerConfiguration::AddDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                           std::int32_t RightsToAssign) {
  TLock lock(FSection);
  if (!AddGrantee(UsersOf(FDatabases, DatabaseName), AuthorizedUser, RightsToAssign)) return false;
  Changed();
  return true;
}

bool TServerConfiguration::ModifyDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                              std::int32_t RightsToAssign) {
  TLock lock(FSection);
  if (!ModifyGrantee(UsersOf(FDatabases, DatabaseName), AuthorizedUser, RightsToAssign)) return false;
  Changed();
  return true;
}

bool TServerConfiguration::DeleteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser) {
  TLock lock(FSection);
  if (!DeleteGrantee(UsersOf(FDatabases, DatabaseName), AuthorizedUser)) return false;
  Changed();
  return true;
}

// --- procedures --------------------------------------------------------------

void TServerConfiguration::GetAllProcedureList(TStringList& List) {
  TLock lock(FSection);
  Names(FProcedures, List);
}

bool TServerConfiguration::GetProcedure(const std::string& ProcedureName, std::string& ProcedureDescription) {
  TLock lock(FSection);
  const auto it = FProcedures.find(ProcedureName);
  if (it == FProcedures.end()) return false;
  ProcedureDescription = it->second.Description;
  return true;
}

bool TServerConfiguration::AddProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription) {
  TLock lock(FSection);
  if (ProcedureName.empty() || FProcedures.count(ProcedureName) != 0) return false;
  FProcedures[Short(ProcedureName)].Description = Short(ProcedureDescription);
  Changed();
  return true;
}

bool TServerConfiguration::ModifyProcedure(const std::string& ProcedureName,
                                           const std::string& ProcedureDescription) {
  TLock lock(FSection);
  const auto it = FProcedures.find(ProcedureName);
  if (it == FProcedures.end()) return false;
  it->second.Description = Short(ProcedureDescription);
  Changed();
  return true;
}

bool TServerConfiguration::DeleteProcedure(const std::string& ProcedureName) {
  TLock lock(FSection);
  if (FProcedures.erase(ProcedureName) == 0) return false;
  Changed();
  return true;
}

bool TServerConfiguration::GetProcedureUserList(const std::string& ProcedureName, TStringList& List) {
  TLock lock(FSection);
  return ListGrantees(UsersOf(FProcedures, ProcedureName), List);
}

bool TServerConfiguration::GetProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                            std::int32_t& UserRights) {
  TLock lock(FSection);
  return GetGrantee(UsersOf(FProcedures, ProcedureName), AuthorizedUser, UserRights);
}

bool TServerConfiguration::AddProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                            std::int32_t RightsToAssign) {
  TLock lock(FSection);
  if (!AddGrantee(UsersOf(FProcedures, ProcedureName), AuthorizedUser, RightsToAssign)) return false;
  Changed();
  return true;
}

bool TServerConfiguration::ModifyProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                               std::int32_t RightsToAssign) {
  TLock lock(FSection);
  if (!ModifyGrantee(UsersOf(FProcedures, ProcedureName), AuthorizedUser, RightsToAssign)) return false;
  Changed();
  return true;
}

bool TServerConfiguration::DeleteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser) {
  TLock lock(FSection);
  if (!DeleteGrantee(UsersOf(FProcedures, ProcedureName), AuthorizedUser)) return false;
  Changed();
  return true;
}

// --- events ------------------------------------------------------------------

void TServerConfiguration::GetEventList(TStringList& List) {
  TLock lock(FSection);
  Names(FEvents, List);
}

bool TServerConfiguration::GetEvent(const std::string& EventName, TServerEventInfo& Event) {
  TLock lock(FSection);
  const auto it = FEvents.find(EventName);
  if (it == FEvents.end()) return false;
  Event = it->second.Info;
  return true;
}

bool TServerConfiguration::AddEvent(const std::string& EventName, const TServerEventInfo& Event) {
  TLock lock(FSection);
  if (EventName.empty() || FEvents.count(EventName) != 0) return false;
  TConfigEvent& entry = FEvents[Short(EventName)];
  entry.Info = Event;
  entry.Info.EventDescription = Short(Event.EventDescription);
  entry.Info.EventLastRun = 0;
  Changed();
  return true;
}

bool TServerConfiguration::ModifyEvent(const std::string& EventName, const TServerEventInfo& Event) {
  TLock lock(FSection);
  const auto it = FEvents.find(EventName);
  if (it == FEvents.end()) return false;
  const double lastRun = it->second.Info.EventLastRun;
  it->second.Info = Event;
  it->second.Info.EventDescription = Short(Event.EventDescription);
  it->second.Info.EventLastRun = lastRun;
  Changed();
  return true;
}

bool TServerConfiguration::DeleteEvent(const std::string& EventName) {
  TLock lock(FSection);
  if (FEvents.erase(EventName) == 0) return false;
  Changed();
  return true;
}

bool TServerConfiguration::EventInProgress(const std::string& EventName) {
  std::lock_guard<std::recursive_mutex> lock(FSection);
  const auto it = FEvents.find(EventName);
  return it != FEvents.end() && it->second.InProgress;
}

void TServerConfiguration::ModifyEventInProgress(const std::string& EventName, bool InProgress,
                                                 double NominalStart) {
  std::lock_guard<std::recursive_mutex> lock(FSection);
  const auto it = FEvents.find(EventName);
  if (it == FEvents.end()) return;
  it->second.InProgress = InProgress;
  if (InProgress) it->second.NominalStart = NominalStart;
}

void TServerConfiguration::ModifyEventLastRun(const std::string& EventName) {
  std::lock_guard<std::recursive_mutex> lock(FSection);
  const auto it = FEvents.find(EventName);
  if (it == FEvents.end()) return;
  it->second.Info.EventLastRun = it->second.NominalStart;
  Changed();
}

// --- server settings ---------------------------------------------------------

void TServerConfiguration::GetServer(TServerConfigInfo& Config) {
  TLock lock(FSection);
  Config.DenyLogins = FDenyLogins;
  Config.MaxConnections = FMaxConnections;
  Config.ConnectTimeout = FTimeout;
  Config.DeadSessionInterval = FDeadSessionInterval;
  Config.DeadSessionExpires = FDeadSessionExpires;
  Config.MaxDeadSessions = FMaxDeadSessions;
  Config.TempDirectory = FTemporaryDirectory;
  Config.AuthorizedAddresses.Clear();
  for (const auto& mask : FAuthorizedAddresses) Config.AuthorizedAddresses.Add(mask);
  Config.BlockedAddresses.Clear();
  for (const auto& mask : FBlockedAddresses) Config.BlockedAddresses.Add(mask);
}

void TServerConfiguration::ModifyServer(const TServerConfigInfo& Config) {
  TLock lock(FSection);
  const auto u16 = [](std::int32_t v) { return static_cast<std::uint16_t>(std::clamp(v, 0, 65535)); };
  FDenyLogins = Config.DenyLogins;
  FMaxConnections = u16(Config.MaxConnections);
  FTimeout = u16(Config.ConnectTimeout);
  FDeadSessionInterval = u16(Config.DeadSessionInterval);
  FDeadSessionExpires = u16(Config.DeadSessionExpires);
  FMaxDeadSessions = u16(Config.MaxDeadSessions);
  FTemporaryDirectory = Short(Config.TempDirectory);
  FAuthorizedAddresses.clear();
  for (int i = 0; i < Config.AuthorizedAddresses.Count(); ++i)
    FAuthorizedAddresses.push_back(Short(Config.AuthorizedAddresses.Strings(i)));
  FBlockedAddresses.clear();
  for (int i = 0; i < Config.BlockedAddresses.Count(); ++i)
    FBlockedAddresses.push_back(Short(Config.BlockedAddresses.Strings(i)));
  Changed();
}

}  // namespace rovida::server
