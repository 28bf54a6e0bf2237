// The client end of a remote engine session: one TCP connection to the
// database server, the connect and login handshake, the session settings,
// the request exchange (frames packed, compressed, enciphered, sent; the
// reply received and unpacked, the server's callback requests served on
// the way, error replies raised as engine errors), the reconnect after a
// lost connection and the keep-alive pings.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime/data_server.h"
#include "engine/core/text/string_list.h"
#include "engine/wire/connection_cipher.h"
#include "engine/wire/frame_transfer.h"
#include "engine/wire/parameter_block.h"
#include "engine/wire/wire_frame.h"
#include "engine/wire/wire_socket.h"

namespace rovida::remote {

// The built-in connection pass phrase every engine knows (a server of this
// system refuses it, so a client must be given the server's own).
inline constexpr const char* kDefaultEncryptPassword = "rovidaengin";

// The operation was given up on the application's word (a declined
// reconnect or time-out): callers pass it on without showing an error.
class EAbortRequest : public std::runtime_error {
 public:
  EAbortRequest() : std::runtime_error("Operation aborted") {}
};

enum class TTraceEventType : std::uint8_t { teConnect = 0, teReconnect, teDisconnect, teRequest, teReply };

struct TDataTraceRecord {
  double DateTime = 0;
  TTraceEventType EventType = TTraceEventType::teConnect;
  std::uint32_t ElapsedTime = 0;
  bool RemoteEncryption = false;
  std::uint8_t RemoteCompression = 0;
  std::string RemoteHost;
  std::string RemoteAddress;
  std::int32_t RemotePort = 0;
  std::string RemoteService;
  std::string RemoteUser;
  std::uint16_t RemoteRequestID = 0;
  std::string RemoteRequestName;
  std::uint32_t RemoteRequestSize = 0;
  std::uint16_t RemoteReplyResultID = 0;
  std::string RemoteReplyResultName;
  std::uint32_t RemoteReplySize = 0;
};

// The six settings REQUEST_SESSIONPARAMS carries.
struct TRemoteSessionParams {
  bool ForceBufferFlush = false;
  bool StrictChangeDetection = false;
  std::uint8_t LockRetries = 15;
  std::uint16_t LockWait = 100;
  std::uint8_t LockProtocol = 0;
  std::uint16_t Progress = 20;
};

class TRemoteSession {
 public:
  TRemoteSession();
  ~TRemoteSession();
  TRemoteSession(const TRemoteSession&) = delete;
  TRemoteSession& operator=(const TRemoteSession&) = delete;

  // --- connection settings (set before Connect) ---------------------------
  std::string Host;  // used when given, else Address
  std::string Address = "127.0.0.1";
  std::int32_t Port = 12005;
  std::string Service;
  std::string UserName;
  std::string Password;
  bool IsEncrypted = false;
  std::string EncryptPassword = kDefaultEncryptPassword;
  std::uint8_t Compression = 0;  // 0 to 9
  std::uint16_t TimeOut = 300;   // seconds
  bool Tracing = false;
  std::uint8_t ProgressPercent = 5;

  // --- callbacks ------------------------------------------------------------
  // Fills user name and password; false gives up.
  std::function<bool(std::string& User, std::string& Password)> OnLogin;
  std::function<void(bool& Continue, bool& StopAsking)> OnReconnect;
  std::function<void(bool& StayConnected)> OnTimeout;
  std::function<void(std::int32_t Bytes, std::uint16_t Percent)> OnSendProgress;
  std::function<void(std::int32_t Bytes, std::uint16_t Percent)> OnReceiveProgress;
  std::function<void(const TDataTraceRecord&)> OnTrace;
  // The server needs a table password: true when one was added.
  std::function<bool()> OnPassword;
  std::function<void(const std::string& Status, std::uint16_t Percent, bool& Abort)> OnProcedureProgress;

  // --- lifecycle ------------------------------------------------------------
  void Connect();
  void Login();
  void SetSessionParams(const TRemoteSessionParams& Params);
  // Ends the server session and disconnects; never raises.
  void Logout();
  // Closes the socket; the server keeps the session for a reconnect.
  void Disconnect();
  void Reconnect();
  void HandleReconnect();
  void CheckForConnection();
  void SetPing(bool Value);
  void SetPingInterval(std::uint16_t Seconds);
  bool Ping() const noexcept { return FPing; }
  std::uint16_t PingInterval() const noexcept { return FPingInterval; }

  bool Connected() const noexcept { return FConnected; }
  bool LoggedIn() const noexcept { return FLoggedIn; }
  std::uint32_t RemoteID() const noexcept { return FRemoteID; }
  std::int64_t RemoteEngineVersion() const noexcept { return FRemoteEngineVersion; }
  std::int32_t RemoteEngineBuildNumber() const noexcept { return FRemoteEngineBuildNumber; }
  // "host:port" or "address:port", as errors name the server.
  std::string RemoteLocation() const;
  // The process text this client announces (computer name and process id).
  const std::string& ProcessText() const noexcept { return FProcessText; }

  // --- remote procedures ---------------------------------------------------
  // Runs the server procedure Name with the parameters Definitions describe
  // (their slots in Values) and returns the parameters it passes back. The
  // server's progress reports reach OnProcedureProgress on the way; an
  // error the procedure raises is raised here. More than 1024 parameters
  // raise 11308 before anything is sent.
  wire::TParameterBlock CallRemoteProcedure(const std::string& Name,
                                            std::span<const TFieldDefinition* const> Definitions,
                                            const std::uint8_t* Values);

  // --- server administration (remote_administration.cpp) -------------------
  // Most of these are served only by the server's administration port
  // (connect there, encrypted, as an administrator). Name lists are
  // cleared first; rights are the servers' 32-bit bit sets.
  void GetRemoteUserNames(TStringList& List);
  void GetRemoteUser(const std::string& UserName, std::string& UserPassword, std::string& UserDescription,
                     bool& IsAdministrator, std::int32_t& MaxConnections);
  void AddRemoteUser(const std::string& UserName, const std::string& UserPassword,
                     const std::string& UserDescription, bool IsAdministrator, std::int32_t MaxConnections);
  void ModifyRemoteUser(const std::string& UserName, const std::string& UserPassword,
                        const std::string& UserDescription, bool IsAdministrator, std::int32_t MaxConnections);
  // On the data port: one's own password with the old one, or anyone's as
  // an administrator.
  void ModifyRemoteUserPassword(const std::string& UserName, const std::string& UserPassword,
                                const std::string& OldPassword = {});
  void DeleteRemoteUser(const std::string& UserName);

  void GetRemoteDatabaseNames(TStringList& List);
  void GetRemoteDatabase(const std::string& DatabaseName, std::string& DatabaseDescription, std::string& ServerPath);
  void AddRemoteDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                         const std::string& ServerPath);
  void ModifyRemoteDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                            const std::string& ServerPath);
  void DeleteRemoteDatabase(const std::string& DatabaseName);
  void GetRemoteDatabaseUserNames(const std::string& DatabaseName, TStringList& List);
  void GetRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                             std::int32_t& UserRights);
  void AddRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                             std::int32_t RightsToAssign);
  void ModifyRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                std::int32_t RightsToAssign);
  void DeleteRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser);

  void GetRemoteProcedureNames(TStringList& List);
  void GetRemoteProcedure(const std::string& ProcedureName, std::string& ProcedureDescription);
  void AddRemoteProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription);
  void ModifyRemoteProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription);
  void DeleteRemoteProcedure(const std::string& ProcedureName);
  void GetRemoteProcedureUserNames(const std::string& ProcedureName, TStringList& List);
  void GetRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                              std::int32_t& UserRights);
  void AddRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                              std::int32_t RightsToAssign);
  void ModifyRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                 std::int32_t RightsToAssign);
  void DeleteRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser);

  // Day of month and day of week as the server numbers them (from 1).
  void GetRemoteEventNames(TStringList& List);
  void GetRemoteEvent(const std::string& EventName, TServerEventInfo& Event);
  void AddRemoteEvent(const std::string& EventName, const TServerEventInfo& Event);
  void ModifyRemoteEvent(const std::string& EventName, const TServerEventInfo& Event);
  void DeleteRemoteEvent(const std::string& EventName);

  void GetRemoteConfig(TServerConfigInfo& Config);
  void ModifyRemoteConfig(const TServerConfigInfo& Config);
  std::int32_t GetRemoteLogCount();
  TDataLogRecord GetRemoteLogRecord(std::int32_t Number);

  void StartRemoteServer();
  void StopRemoteServer();
  double GetRemoteDateTime();
  double GetRemoteUTCDateTime();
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
  // False (and the texts untouched) for a number past the last session.
  bool GetRemoteSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info);
  bool DisconnectRemoteSession(std::uint32_t SessionID);
  bool RemoveRemoteSession(std::uint32_t SessionID);
  // "4.29 Build 1".
  std::string GetRemoteEngineVersion() const;
  // On the data port: the server removes this computer's in-memory tables.
  void RemoveAllRemoteMemoryTables();

  // --- one request (see TRemoteRequest) ------------------------------------
  void StartRemoteRequest();
  void EndRemoteRequest();
  // The request being built and the reply being read.
  wire::TWireFrame& Request() noexcept { return FSend; }
  wire::TWireFrame& Reply() noexcept { return FReceive; }
  void BeginPack(std::uint16_t Code) { FSend.BeginPack(Code); }
  void EndPack();
  void Send();
  // Waits for the reply, answering password and procedure-progress
  // callbacks; returns with the result code 11284 and the type set for
  // any other callback.
  void Receive(std::uint16_t& CallbackType);
  void SendReceive();
  std::uint16_t ResultCode() const noexcept { return FReceive.Code(); }
  // The type of the last callback request Receive returned with.
  std::uint16_t LastCallbackType() const noexcept { return FCallbackType; }
  void CheckForException();
  [[noreturn]] void UnpackException();
  // Sends REQUEST_CALLBACKRESPONSE with the items PackItems adds.
  void SendCallbackResponse(const std::function<void(wire::TWireFrame&)>& PackItems);

  // The exchange of a test that wants to see the raw frames.
  wire::TWireSocket* Socket() noexcept { return FSocket.get(); }

 private:
  void OpenSocket(bool IsReconnect);
  void SendConnectParams();
  void SendReconnectParams();
  bool GetLoginInfo();
  std::vector<std::uint8_t> CredentialBlock() const;
  bool SendFrame(wire::TWireFrame& Frame);
  wire::TReceiveResult ReceiveFrame();
  void PackCurrent(wire::TWireFrame& Frame);
  void StartPing();
  void StopPing();
  void PingLoop();
  void Trace(TTraceEventType Type, std::uint32_t Elapsed, std::uint16_t RequestCode, std::uint32_t RequestSize,
             std::uint16_t ResultCode, std::uint32_t ReplySize);
  [[noreturn]] void RaiseCode(std::uint16_t Code, const std::string& User = {});

  std::recursive_mutex FSessionLock;
  std::unique_ptr<wire::TWireSocket> FSocket;
  std::unique_ptr<wire::TConnectionCipher> FCipher;
  bool FConnected = false;
  bool FLoggedIn = false;
  bool FInitializingConnection = false;
  bool FReconnectStopAsking = false;
  std::uint32_t FRemoteID = 0;
  std::array<std::uint8_t, 16> FReconnectKey{};
  std::int64_t FRemoteEngineVersion = 0;
  std::int32_t FRemoteEngineBuildNumber = 0;
  std::string FProcessText;
  std::int32_t FThreadID = 0;
  std::uint16_t FCallbackType = 0;

  wire::TWireFrame FSend;
  wire::TWireFrame FReceive;

  bool FPing = false;
  std::uint16_t FPingInterval = 60;
  std::thread FPingThread;
  std::mutex FPingSection;
  std::condition_variable FPingWake;
  bool FPingStop = false;
  std::atomic<bool> FPinging{false};
};

// One request, start to end: takes the session's request lock, makes sure
// the connection is there and begins the frame; the destructor ends the
// request (the lock is released, the buffers cut back).
class TRemoteRequest {
 public:
  TRemoteRequest(TRemoteSession& Session, std::uint16_t Code);
  ~TRemoteRequest();
  TRemoteRequest(const TRemoteRequest&) = delete;
  TRemoteRequest& operator=(const TRemoteRequest&) = delete;

  // Pack the request's items here.
  wire::TWireFrame& Out() noexcept { return FSession.Request(); }
  // Sends, waits for the reply (with one reconnect and retry) and raises
  // the error a reply carries. ServeCallback, when given, serves callback
  // types other than password and procedure progress (it may answer with
  // SendCallbackResponse); the reply is then awaited again.
  void SendReceive(const std::function<void(std::uint16_t Type, wire::TWireFrame& In)>& ServeCallback = {});
  // Sends a request that gets no reply.
  void SendOnly();
  // Read the reply's items here.
  wire::TWireFrame& In() noexcept { return FSession.Reply(); }

 private:
  TRemoteSession& FSession;
};

}  // namespace rovida::remote
