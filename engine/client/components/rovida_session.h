// TROVIDASession: the component through which the program uses an engine
// session. It holds the session settings, creates and configures the
// engine session (TDataSession) when it becomes active, owns the list of
// its database components, supplies table passwords (kept in memory only,
// never written anywhere), and opens databases by name for datasets.
// A local session works on the database folders itself; a remote one
// sends its requests to a database server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/components/rovida_server_types.h"
#include "engine/client/params/rovida_params.h"
#include "engine/client/remote/remote_session.h"
#include "engine/core/runtime/data_session.h"
#include "platform/dataset/component.h"

namespace rovida {

class TROVIDADatabase;
class TSessionChannel;

enum class TSessionType : std::uint8_t { stLocal, stRemote };
enum class TLockProtocol : std::uint8_t { lpPessimistic = 0, lpOptimistic = 1 };

class TROVIDASession : public platform::TComponent {
 public:
  using TNotifyEvent = std::function<void(TROVIDASession& Sender)>;
  using TPasswordEvent = std::function<void(TROVIDASession& Sender, bool& Continue)>;
  using TLoginEvent =
      std::function<void(TROVIDASession& Sender, std::string& UserName, std::string& Password, bool& Continue)>;
  using TTimeoutEvent = std::function<void(TROVIDASession& Sender, bool& StayConnected)>;
  using TSendReceiveProgressEvent =
      std::function<void(TROVIDASession& Sender, std::int32_t NumBytes, std::uint16_t PercentDone)>;
  using TTraceRecord = remote::TDataTraceRecord;
  using TTraceEvent = std::function<void(TROVIDASession& Sender, const TTraceRecord& TraceRecord)>;
  using TReconnectEvent = std::function<void(TROVIDASession& Sender, bool& Continue, bool& StopAsking)>;
  using TProcedureProgressEvent =
      std::function<void(TROVIDASession& Sender, const std::string& Status, std::uint16_t PercentDone, bool& Abort)>;

  explicit TROVIDASession(platform::TComponent* AOwner = nullptr);
  ~TROVIDASession() override;

  std::string EngineVersion() const;

  // --- state -------------------------------------------------------------------------------

  bool Active() const noexcept { return FHandle != nullptr; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  // The engine session, activating the session when needed.
  TDataSession& Handle();
  TDataSession* HandleOrNull() const noexcept { return FHandle; }
  bool IsDefault() const noexcept { return FDefault; }

  // --- settings ------------------------------------------------------------------------------

  const std::string& SessionName() const noexcept { return FSessionName; }
  void SetSessionName(const std::string& Value);
  bool AutoSessionName() const noexcept { return FAutoSessionName; }
  void SetAutoSessionName(bool Value);
  void SetName(const std::string& Value) override;
  bool KeepConnections() const noexcept { return FKeepConnections; }
  void SetKeepConnections(bool Value) noexcept { FKeepConnections = Value; }
  const std::string& PrivateDir() const noexcept { return FPrivateDir; }
  void SetPrivateDir(const std::string& Value);
  std::uint16_t ProgressSteps() const noexcept { return FProgressSteps; }
  // Values above 100 are ignored.
  void SetProgressSteps(std::uint16_t Value);
  bool ForceBufferFlush() const noexcept { return FForceBufferFlush; }
  void SetForceBufferFlush(bool Value);
  bool StrictChangeDetection() const noexcept { return FStrictChangeDetection; }
  void SetStrictChangeDetection(bool Value);
  std::uint8_t LockRetryCount() const noexcept { return FLockRetryCount; }
  void SetLockRetryCount(std::uint8_t Value);
  std::uint16_t LockWaitTime() const noexcept { return FLockWaitTime; }
  void SetLockWaitTime(std::uint16_t Value);
  TLockProtocol LockProtocol() const noexcept { return FLockProtocol; }
  void SetLockProtocol(TLockProtocol Value);
  TSessionType SessionType() const noexcept { return FSessionType; }
  void SetSessionType(TSessionType Value);

  // Remote connection settings (kept for the remote sessions; a changed
  // value needs an inactive session).
  bool RemoteEncryption() const noexcept { return FRemoteEncryption; }
  void SetRemoteEncryption(bool Value);
  const std::string& RemoteHost() const noexcept { return FRemoteHost; }
  void SetRemoteHost(const std::string& Value);
  const std::string& RemoteAddress() const noexcept { return FRemoteAddress; }
  void SetRemoteAddress(const std::string& Value);
  std::int32_t RemotePort() const noexcept { return FRemotePort; }
  void SetRemotePort(std::int32_t Value);
  const std::string& RemoteService() const noexcept { return FRemoteService; }
  void SetRemoteService(const std::string& Value);
  const std::string& RemoteUser() const noexcept { return FRemoteUser; }
  void SetRemoteUser(const std::string& Value);
  void SetRemotePassword(const std::string& Value);
  const std::string& RemoteEncryptionPassword() const noexcept { return FRemoteEncryptionPassword; }
  void SetRemoteEncryptionPassword(const std::string& Value);
  std::uint8_t RemoteCompression() const noexcept { return FRemoteCompression; }
  void SetRemoteCompression(std::uint8_t Value);
  bool RemoteTrace() const noexcept { return FRemoteTrace; }
  void SetRemoteTrace(bool Value) noexcept {
    FRemoteTrace = Value;
    if (FRemote) FRemote->Tracing = Value;
  }
  std::uint16_t RemoteTimeout() const noexcept { return FRemoteTimeout; }
  // Values below 60 become 60.
  void SetRemoteTimeout(std::uint16_t Value);
  bool RemotePing() const noexcept { return FRemotePing; }
  void SetRemotePing(bool Value);
  std::uint16_t RemotePingInterval() const noexcept { return FRemotePingInterval; }
  // Values below 30 become 30.
  void SetRemotePingInterval(std::uint16_t Value);
  TROVIDAParams& RemoteParams() noexcept { return FRemoteParams; }
  TROVIDAParam& RemoteParamByName(const std::string& Value) { return FRemoteParams.ParamByName(Value); }
  // Runs the server procedure with RemoteParams and replaces RemoteParams
  // with the parameters it passes back (an error leaves them as they were).
  void CallRemoteProcedure(const std::string& ProcedureName);
  // For a server procedure's code, on the session it was handed: reports
  // progress to the calling client, whose answer may set Abort.
  void SendProcedureProgress(const std::string& Status, std::uint16_t PercentDone, bool& Abort);

  // Names of the session while active (empty otherwise).
  std::string CurrentRemoteUser() const;
  std::int32_t CurrentRemoteID() const noexcept {
    return FRemote ? static_cast<std::int32_t>(FRemote->RemoteID()) : 0;
  }
  // The connection of an active remote session, else nullptr: what the
  // database, table and query components send their requests through.
  remote::TRemoteSession* RemoteSession() const noexcept { return FRemote.get(); }
  std::string CurrentServerUser() const;
  std::string CurrentServerUserAddress() const;

  // --- a remote server's administration (rovida_session_server_admin.cpp) ---------------------
  // Each requires an active session; on a local one the outputs come back
  // empty (lists, texts, rights), 0 or false and nothing is sent. Most are
  // served only by the server's administration port.
  void GetRemoteUserNames(std::vector<std::string>& List);
  void GetRemoteUser(const std::string& UserName, std::string& UserPassword, std::string& UserDescription,
                     bool& IsAdministrator, std::uint16_t& MaxConnections);
  void AddRemoteUser(const std::string& UserName, const std::string& UserPassword,
                     const std::string& UserDescription, bool IsAdministrator, std::uint16_t MaxConnections);
  void ModifyRemoteUser(const std::string& UserName, const std::string& UserPassword,
                        const std::string& UserDescription, bool IsAdministrator, std::uint16_t MaxConnections);
  // One's own password with the old one, or anyone's as an administrator.
  void ModifyRemoteUserPassword(const std::string& UserName, const std::string& UserPassword,
                                const std::string& OldPassword = {});
  void DeleteRemoteUser(const std::string& UserName);
  void GetRemoteDatabaseNames(std::vector<std::string>& List);
  void GetRemoteDatabase(const std::string& DatabaseName, std::string& DatabaseDescription, std::string& ServerPath);
  void AddRemoteDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                         const std::string& ServerPath);
  void ModifyRemoteDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                            const std::string& ServerPath);
  void DeleteRemoteDatabase(const std::string& DatabaseName);
  void GetRemoteDatabaseUserNames(const std::string& DatabaseName, std::vector<std::string>& List);
  void GetRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                             TDatabaseRights& UserRights);
  void AddRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                             const TDatabaseRights& RightsToAssign);
  void ModifyRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                const TDatabaseRights& RightsToAssign);
  void DeleteRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser);
  void GetRemoteProcedureNames(std::vector<std::string>& List);
  void GetRemoteProcedure(const std::string& ProcedureName, std::string& ProcedureDescription);
  void AddRemoteProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription);
  void ModifyRemoteProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription);
  void DeleteRemoteProcedure(const std::string& ProcedureName);
  void GetRemoteProcedureUserNames(const std::string& ProcedureName, std::vector<std::string>& List);
  void GetRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                              TProcedureRights& UserRights);
  void AddRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                              const TProcedureRights& RightsToAssign);
  void ModifyRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                 const TProcedureRights& RightsToAssign);
  void DeleteRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser);
  void GetRemoteEventNames(std::vector<std::string>& List);
  void GetRemoteEvent(const std::string& EventName, TEventSchedule& Event);
  void AddRemoteEvent(const std::string& EventName, const TEventSchedule& Event);
  void ModifyRemoteEvent(const std::string& EventName, const TEventSchedule& Event);
  void DeleteRemoteEvent(const std::string& EventName);
  // The address lists are cleared first.
  void GetRemoteConfig(TServerConfigInfo& Config);
  void ModifyRemoteConfig(const TServerConfigInfo& Config);
  std::int32_t GetRemoteLogCount();
  TLogRecord GetRemoteLogRecord(std::int32_t Number);
  void StartRemoteServer();
  void StopRemoteServer();
  TDateTime GetRemoteDateTime();
  TDateTime GetRemoteUTCDateTime();
  std::int64_t GetRemoteUpTime();
  double GetRemoteMemoryUsage();
  std::string GetRemoteServerName();
  std::string GetRemoteServerDescription();
  std::string GetRemoteMainAddress();
  std::int32_t GetRemoteMainPort();
  std::int32_t GetRemoteMainThreadCacheSize();
  std::string GetRemoteAdminAddress();
  std::int32_t GetRemoteAdminPort();
  std::int32_t GetRemoteAdminThreadCacheSize();
  std::int32_t GetRemoteSessionCount();
  std::int32_t GetRemoteConnectedSessionCount();
  // False, the texts untouched, for a number past the last session.
  bool GetRemoteSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info);
  bool DisconnectRemoteSession(std::uint32_t SessionID);
  bool RemoveRemoteSession(std::uint32_t SessionID);
  // "4.29 Build 1"; empty on a local session.
  std::string GetRemoteEngineVersion();
  void RemoveAllRemoteMemoryTables();

  // --- passwords (in memory only) ---------------------------------------------------------------

  void AddPassword(const std::string& Password);
  void RemovePassword(const std::string& Password);
  void RemoveAllPasswords();
  // The engine session's question for a table password.
  bool GetPassword();

  // --- databases ----------------------------------------------------------------------------------

  int DatabaseCount() const noexcept { return static_cast<int>(FDatabases.size()); }
  TROVIDADatabase& Databases(int Index) const { return *FDatabases.at(static_cast<std::size_t>(Index)); }
  TROVIDADatabase* FindDatabase(const std::string& DatabaseName) const;
  // Found by name, or a temporary database made for it (a name holding a
  // path is taken as the folder), then opened.
  TROVIDADatabase& OpenDatabase(const std::string& DatabaseName);
  void CloseDatabase(TROVIDADatabase* Database);
  void DropConnections();
  void GetDatabaseNames(std::vector<std::string>& List) const;
  void GetTableNames(const std::string& DatabaseName, std::vector<std::string>& List);
  void AddDatabase(TROVIDADatabase* Value);
  void RemoveDatabase(TROVIDADatabase* Value) noexcept;

  // Stands for an engine session the component does not own (the
  // engine's event handlers wrap the sessions of triggers this way).
  void AcquireHandle(TDataSession& Session);

  TNotifyEvent OnStartup, OnShutdown;
  TPasswordEvent OnPassword;
  TLoginEvent OnRemoteLogin;
  TTimeoutEvent OnRemoteTimeout;
  TSendReceiveProgressEvent OnRemoteSendProgress, OnRemoteReceiveProgress;
  TTraceEvent OnRemoteTrace;
  TReconnectEvent OnRemoteReconnect;
  TProcedureProgressEvent OnRemoteProcedureProgress;

 protected:
  void Loaded() override;

 private:
  void CheckActive() const;
  void CheckInactive() const;
  void Activate();
  void ActivateRemote();
  void SendRemoteSessionParams();
  void Deactivate();
  void SetAutoNameValue();
  void SwitchOwnerComponents();

  TDataSession* FHandle = nullptr;
  std::unique_ptr<remote::TRemoteSession> FRemote;
  // The engine session's remote calls go through it; it goes before FRemote.
  std::unique_ptr<TSessionChannel> FRemoteChannel;
  bool FAcquiredHandle = false;
  std::vector<TROVIDADatabase*> FDatabases;
  std::vector<std::unique_ptr<TROVIDADatabase>> FTemporaryDatabases;
  bool FStreamedActive = false;
  bool FKeepConnections = true;
  bool FDefault = false;
  bool FAutoSessionName = false;
  bool FUpdatingAutoSessionName = false;
  std::string FSessionName;
  std::int32_t FSessionNumber = -1;
  std::string FPrivateDir;
  std::uint16_t FProgressSteps = 20;
  bool FForceBufferFlush = false;
  bool FStrictChangeDetection = false;
  std::uint8_t FLockRetryCount = 15;
  std::uint16_t FLockWaitTime = 100;
  TLockProtocol FLockProtocol = TLockProtocol::lpPessimistic;
  TSessionType FSessionType = TSessionType::stLocal;
  bool FRemoteEncryption = false;
  std::string FRemoteEncryptionPassword;
  std::uint8_t FRemoteCompression = 0;
  std::string FRemoteHost;
  std::string FRemoteAddress = "127.0.0.1";
  std::int32_t FRemotePort = 12005;
  std::string FRemoteService;
  bool FRemoteTrace = false;
  std::string FRemoteUser;
  std::string FRemotePassword;
  std::uint16_t FRemoteTimeout = 300;
  bool FRemotePing = false;
  std::uint16_t FRemotePingInterval = 60;
  TROVIDAParams FRemoteParams;
  bool FRegistered = false;
  std::int32_t FClientID = 0;
  friend class TROVIDAEngine;
  friend class TROVIDADatabase;
};

}  // namespace rovida
