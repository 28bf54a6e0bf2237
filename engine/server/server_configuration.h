// The server configuration: address filters, login switch, limits and
// time-outs, the temporary folder, the users, the published databases and
// procedures with their users' rights, and the scheduled events. Every
// change is written to the file at once (compressed, then enciphered with
// the configuration password); the previous file is kept as ".scb".
// Passwords are kept as salted hashes and never handed out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/runtime/data_server.h"
#include "engine/core/text/string_list.h"
#include "engine/server/database_rights.h"

namespace rovida::server {

class TDataServerHost;

// Names compare without regard to case; the maps keep them sorted so.
struct TNameLess {
  bool operator()(const std::string& A, const std::string& B) const;
};

struct TConfigUser {
  std::string FullName;
  std::string PasswordHash;
  std::string Description;
  bool Administrator = false;
  std::uint16_t MaxConnections = 100;
  std::uint16_t CurConnections = 0;  // never stored
};

struct TConfigDatabase {
  std::string Path;  // as stored, "/" written as "\"
  std::string Description;
  std::map<std::string, std::int32_t, TNameLess> AuthorizedUsers;  // user mask -> rights
};

struct TConfigProcedure {
  std::string Description;
  std::map<std::string, std::int32_t, TNameLess> AuthorizedUsers;
};

struct TConfigEvent {
  TServerEventInfo Info;
  bool InProgress = false;  // never stored
  double NominalStart = 0;  // of the run in progress
};

class TServerConfiguration : public TConfiguration {
 public:
  // The log receives the configuration's own records (unreadable file,
  // failed write); it may be empty.
  using TLogSink = std::function<void(std::uint8_t Category, const std::string& Text)>;
  explicit TServerConfiguration(TLogSink Log = {});

  // --- the file ----------------------------------------------------------

  void SetFileName(const std::string& FileName);
  const std::string& FileName() const noexcept { return FFileName; }
  void ChangePassword(const std::string& Password);
  bool FileExists() const;
  // Reads the file; a missing one gives the defaults. An unreadable one is
  // logged and replaced by its backup (".scb") when that reads; else it
  // gives the defaults too, unless Strict, which raises 11279 instead (the
  // server refuses to start on a damaged file rather than fall back to a
  // built-in account).
  void ReadFromFile(bool Strict = false);
  void WriteToFile();
  // Defaults: every address allowed, time-out 300, dead sessions after 30
  // s / 12 h / 64, the system's temporary folder; the administrator
  // "Admin" with AdminPassword.
  void SetDefault(const std::string& AdminPassword);
  void CheckTemporaryDirectory();

  // --- checks of the handshake and the handlers --------------------------

  bool CheckIPAddress(const std::string& RemoteIPAddress);
  bool LoginUser(const std::string& UserName, const std::string& Password);
  bool CheckForAdministrator(const std::string& UserName);
  // Counts one more connection of the user when the user exists and is
  // below the user's maximum.
  bool CheckUserMaxConnections(const std::string& UserName);
  void DisconnectUser(const std::string& UserName);
  std::int32_t GetDatabaseRights(const std::string& UserName, const std::string& DatabaseName);
  // The database's folder made absolute, when the user may see it.
  bool CheckForDatabase(const std::string& UserName, const std::string& DatabaseName, std::string& Path);
  bool CheckForProcedure(const std::string& UserName, const std::string& ProcedureName);
  void GetDatabaseList(const std::string& UserName, bool CheckForAdmin, TStringList& List);
  void GetProcedureList(const std::string& UserName, bool CheckForAdmin, TStringList& List);

  bool DenyLogins();
  std::int32_t MaxConnections();
  std::int32_t Timeout();
  std::int32_t DeadSessionInterval();
  std::int32_t DeadSessionExpires();
  std::int32_t MaxDeadSessions();
  std::string TemporaryDirectory();

  // --- TConfiguration ----------------------------------------------------

  void GetUserList(TStringList& List) override;
  // The password is never handed out: UserPassword comes back empty.
  bool GetUser(const std::string& UserName, TServerUserInfo& User) override;
  bool AddUser(const std::string& UserName, const std::string& UserPassword, const std::string& UserDescription,
               bool IsAdministrator, std::int32_t MaxConnect) override;
  // An empty password keeps the current one.
  bool ModifyUser(const std::string& UserName, const std::string& UserPassword, const std::string& UserDescription,
                  bool IsAdministrator, std::int32_t MaxConnect) override;
  bool ModifyUserPassword(const std::string& UserName, const std::string& UserPassword) override;
  bool DeleteUser(const std::string& UserName) override;

  void GetAllDatabaseList(TStringList& List) override;
  bool GetDatabase(const std::string& DatabaseName, std::string& DatabaseDescription, std::string& DataPath) override;
  bool AddDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                   const std::string& DataPath, bool& DirectoryError) override;
  bool ModifyDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                      const std::string& DataPath, bool& DirectoryError) override;
  bool DeleteDatabase(const std::string& DatabaseName) override;
  bool GetDatabaseUserList(const std::string& DatabaseName, TStringList& List) override;
  bool GetDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                       std::int32_t& UserRights) override;
  bool AddDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                       std::int32_t RightsToAssign) override;
  bool ModifyDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                          std::int32_t RightsToAssign) override;
  bool DeleteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser) override;

  void GetAllProcedureList(TStringList& List) override;
  bool GetProcedure(const std::string& ProcedureName, std::string& ProcedureDescription) override;
  bool AddProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription) override;
  bool ModifyProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription) override;
  bool DeleteProcedure(const std::string& ProcedureName) override;
  bool GetProcedureUserList(const std::string& ProcedureName, TStringList& List) override;
  bool GetProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                        std::int32_t& UserRights) override;
  bool AddProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                        std::int32_t RightsToAssign) override;
  bool ModifyProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                           std::int32_t RightsToAssign) override;
  bool DeleteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser) override;

  void GetEventList(TStringList& List) override;
  bool GetEvent(const std::string& EventName, TServerEventInfo& Event) override;
  bool AddEvent(const std::string& EventName, const TServerEventInfo& Event) override;
  bool ModifyEvent(const std::string& EventName, const TServerEventInfo& Event) override;
  bool DeleteEvent(const std::string& EventName) override;

  // The scheduled events' run state. An event in progress is not started
  // again; a completed run's last run becomes its nominal start. Both do
  // nothing for an event that no longer exists.
  bool EventInProgress(const std::string& EventName);
  void ModifyEventInProgress(const std::string& EventName, bool InProgress, double NominalStart = 0);
  void ModifyEventLastRun(const std::string& EventName);

  void GetServer(TServerConfigInfo& Config) override;
  void ModifyServer(const TServerConfigInfo& Config) override;

 private:
  friend class TConfigurationFile;
  void Changed();
  void ResetSettings();
  static bool CheckDirectory(const std::string& DataPath);
  void ReadFile(const std::string& FileName);
  std::string BackupFileName() const;

  std::recursive_mutex FSection;
  TLogSink FLog;
  std::string FFileName;
  std::string FPassword;
  bool FIsDirty = false;
  // Read from the backup: the next write must not copy the damaged file
  // over it.
  bool FKeepBackup = false;

  std::vector<std::string> FAuthorizedAddresses;
  std::vector<std::string> FBlockedAddresses;
  bool FDenyLogins = false;
  std::uint16_t FMaxConnections = 65535;
  std::uint16_t FTimeout = 300;
  std::uint16_t FDeadSessionInterval = 30;
  std::uint16_t FDeadSessionExpires = 43200;
  std::uint16_t FMaxDeadSessions = 64;
  std::string FTemporaryDirectory;
  std::map<std::string, TConfigUser, TNameLess> FUsers;
  std::map<std::string, TConfigDatabase, TNameLess> FDatabases;
  std::map<std::string, TConfigProcedure, TNameLess> FProcedures;
  std::map<std::string, TConfigEvent, TNameLess> FEvents;
};

}  // namespace rovida::server
