// What the engine needs of the database server that runs inside the same
// process: the server object, its configuration and the records they pass.
// The server itself implements these interfaces.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text/string_list.h"

namespace rovida {

class TDataEngine;

// The server's 416-byte log record; the engine copies it whole.
struct TDataLogRecord {
  std::array<std::uint8_t, 416> Bytes{};
};

struct TServerUserInfo {
  std::string UserPassword;
  std::string UserDescription;
  bool IsAdministrator = false;
  std::int32_t MaxConnections = 0;
};

// A scheduled event's settings, in the order the configuration takes them.
struct TServerEventInfo {
  std::string EventDescription;
  std::uint8_t EventRunType = 0;  // 0 once, 1 hourly, 2 daily, 3 weekly, 4 monthly
  double EventStartDate = 0;
  double EventEndDate = 0;
  double EventStartTime = 0;
  double EventEndTime = 0;
  std::uint16_t EventInterval = 0;
  std::array<bool, 7> EventDays{};     // Sunday first
  std::uint8_t EventDayOfMonth = 0;
  std::uint8_t EventDayOfWeek = 0;
  std::array<bool, 12> EventMonths{};  // January first
  double EventLastRun = 0;             // answered by GetEvent only
};

struct TServerConfigInfo {
  bool DenyLogins = false;
  std::int32_t MaxConnections = 0;
  std::int32_t ConnectTimeout = 0;
  std::int32_t DeadSessionInterval = 0;
  std::int32_t DeadSessionExpires = 0;
  std::int32_t MaxDeadSessions = 0;
  std::string TempDirectory;
  TStringList AuthorizedAddresses;
  TStringList BlockedAddresses;
};

struct TServerSessionInfo {
  std::uint32_t SessionID = 0;
  double CreatedOn = 0;
  double LastConnectedOn = 0;
  std::string UserName;
  std::string UserAddress;
  bool Encrypted = false;
  std::string LastUserAddress;
};

// The arguments of the server object's creation.
struct TServerSettings {
  std::string ServerName;
  std::string ServerDescription;
  std::string ServerMainAddress;
  std::int32_t ServerMainPort = 0;
  std::int32_t ServerMainThreadCacheSize = 0;
  std::string ServerAdminAddress;
  std::int32_t ServerAdminPort = 0;
  std::int32_t ServerAdminThreadCacheSize = 0;
  bool ServerEncryptedOnly = false;
  std::string ServerEncryptionPassword;
  std::string ServerConfigFileName;
  std::string ServerConfigPassword;
};

// The server's configuration. Each Boolean answer is false when the entry
// it needs is missing or, for an Add, already exists.
class TConfiguration {
 public:
  virtual ~TConfiguration() = default;

  virtual void GetUserList(TStringList& List) = 0;
  virtual bool GetUser(const std::string& UserName, TServerUserInfo& User) = 0;
  virtual bool AddUser(const std::string& UserName, const std::string& UserPassword,
                       const std::string& UserDescription, bool IsAdministrator,
                       std::int32_t MaxConnect) = 0;
  virtual bool ModifyUser(const std::string& UserName, const std::string& UserPassword,
                          const std::string& UserDescription, bool IsAdministrator,
                          std::int32_t MaxConnect) = 0;
  virtual bool ModifyUserPassword(const std::string& UserName, const std::string& UserPassword) = 0;
  virtual bool DeleteUser(const std::string& UserName) = 0;

  virtual void GetAllDatabaseList(TStringList& List) = 0;
  virtual bool GetDatabase(const std::string& DatabaseName, std::string& DatabaseDescription,
                           std::string& DataPath) = 0;
  virtual bool AddDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                           const std::string& DataPath, bool& DirectoryError) = 0;
  virtual bool ModifyDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                              const std::string& DataPath, bool& DirectoryError) = 0;
  virtual bool DeleteDatabase(const std::string& DatabaseName) = 0;
  virtual bool GetDatabaseUserList(const std::string& DatabaseName, TStringList& List) = 0;
  virtual bool GetDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                               std::int32_t& UserRights) = 0;
  virtual bool AddDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                               std::int32_t RightsToAssign) = 0;
  virtual bool ModifyDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                  std::int32_t RightsToAssign) = 0;
  virtual bool DeleteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser) = 0;

  virtual void GetAllProcedureList(TStringList& List) = 0;
  virtual bool GetProcedure(const std::string& ProcedureName, std::string& ProcedureDescription) = 0;
  virtual bool AddProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription) = 0;
  virtual bool ModifyProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription) = 0;
  virtual bool DeleteProcedure(const std::string& ProcedureName) = 0;
  virtual bool GetProcedureUserList(const std::string& ProcedureName, TStringList& List) = 0;
  virtual bool GetProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                std::int32_t& UserRights) = 0;
  virtual bool AddProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                std::int32_t RightsToAssign) = 0;
  virtual bool ModifyProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                   std::int32_t RightsToAssign) = 0;
  virtual bool DeleteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser) = 0;

  virtual void GetEventList(TStringList& List) = 0;
  virtual bool GetEvent(const std::string& EventName, TServerEventInfo& Event) = 0;
  virtual bool AddEvent(const std::string& EventName, const TServerEventInfo& Event) = 0;
  virtual bool ModifyEvent(const std::string& EventName, const TServerEventInfo& Event) = 0;
  virtual bool DeleteEvent(const std::string& EventName) = 0;

  virtual void GetServer(TServerConfigInfo& Config) = 0;
  virtual void ModifyServer(const TServerConfigInfo& Config) = 0;
};

// The server object of an engine that runs as the database server.
class TDataServer {
 public:
  virtual ~TDataServer() = default;

  // The server's name: the remote name of configuration errors.
  virtual const std::string& Name() const = 0;
  virtual TConfiguration& Configuration() = 0;
  // Sets the dead-session timer's interval and restarts its thread.
  virtual void SetDeadSessionInterval(std::int32_t Milliseconds) = 0;

  virtual void StartAdminServer() = 0;
  virtual void StopAdminServer() = 0;
  virtual void StartMainServer() = 0;
  virtual void StopMainServer() = 0;
  virtual double GetUTCDateTime() = 0;
  virtual std::int64_t GetUpTime() = 0;
  virtual double GetMemoryUsage() = 0;
  virtual std::int32_t GetServerSessionCount() = 0;
  virtual std::int32_t GetServerConnectedSessionCount() = 0;
  virtual bool GetServerSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info) = 0;
  virtual bool DisconnectServerSession(std::uint32_t SessionID) = 0;
  virtual bool RemoveServerSession(std::uint32_t SessionID) = 0;
};

// Makes the server object for an engine; installed by the server library.
using TDataServerFactory =
    std::function<std::unique_ptr<TDataServer>(TDataEngine& Engine, const TServerSettings& Settings)>;

void SetDataServerFactory(TDataServerFactory Factory);
TDataServerFactory GetDataServerFactory();

}  // namespace rovida
