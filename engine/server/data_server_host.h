// TDataServerHost: the database server itself. It owns the configuration,
// the listeners of the data and administration ports and their connection
// threads, the lists of server and administration sessions (connected or
// kept for a reconnect), the dead-session sweep, the scheduled-event
// check and the log.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime/data_server.h"
#include "engine/server/request_registry.h"
#include "engine/server/server_configuration.h"
#include "engine/server/server_log.h"
#include "engine/wire/connection_cipher.h"
#include "engine/wire/wire_socket.h"

namespace rovida::server {

class TServerSession;
class TServerThread;

// The pass phrases every engine knows unless told otherwise (the
// connection's and the configuration file's). The server refuses to run
// with them: anyone could read its traffic and its file.
inline constexpr const char* kBuiltInPassPhrase = "rovidaengin";
inline constexpr const char* kBuiltInConfigPassword = "quantorbilx";
bool IsBuiltInPassPhrase(const std::string& Value) noexcept;

struct TServerHostSettings {
  std::string Name = "ROVIDA Server";
  std::string Description;
  std::string MainAddress;        // empty: every address
  std::int32_t MainPort = 12005;  // 0: a free port (tests)
  std::string AdminAddress;
  std::int32_t AdminPort = 12006;
  bool EncryptedOnly = false;
  // The connection pass phrase (the cipher of encrypted connections and
  // of login credentials); must not be empty or the built-in one.
  std::string EncryptionPassword;
  // The configuration file and the password it is enciphered with (the
  // connection pass phrase when empty); an empty file name keeps the
  // configuration in memory only.
  std::string ConfigFileName;
  std::string ConfigPassword;
  // Creates the configuration with the administrator "Admin" holding this
  // password when the file does not exist; without it, a missing file
  // stops the server.
  std::string AdminPassword;
  // Receives every log record besides the engine's log hook.
  std::function<void(const TLogEntry&)> LogSink;
  // The local date-time the scheduled events are checked against (days
  // since 30 December 1899); the system clock when empty. Tests drive it.
  std::function<double()> Clock;
  // Milliseconds between two checks of the scheduled events; 0 leaves the
  // checks to whoever calls CheckScheduledEvents.
  std::int32_t EventCheckIntervalMs = 60000;
  // Seconds the open transactions of a dropped connection wait for its
  // reconnection before they are rolled back and their locks freed (0: at
  // once). The session itself is kept for DeadSessionExpires.
  std::int32_t TransactionGraceSeconds = 10;
  // False when the engine is being initialized already (the host made by
  // the engine's server factory).
  bool InitializeEngine = true;
};

// Makes the engine's server object a TDataServerHost, so that an engine
// started as a server (the engine component's server type) serves its
// ports. A missing configuration is created with AdminPassword.
void InstallDataServerFactory(const std::string& AdminPassword);

class TDataServerHost : public TDataServer {
 public:
  // Reads (or creates) the configuration; nothing listens yet. Raises
  // 11279 with the reason for a missing or built-in pass phrase, a missing
  // configuration without an administrator password, or a configuration
  // file that cannot be read.
  explicit TDataServerHost(TServerHostSettings Settings);
  ~TDataServerHost() override;

  TServerConfiguration& ServerConfiguration() noexcept { return FConfiguration; }
  const TServerHostSettings& Settings() const noexcept { return FSettings; }
  TRequestRegistry& Requests() noexcept { return FRequests; }
  const wire::TConnectionCipher& Cipher() const noexcept { return *FCipher; }
  TRequestRegistry& AdminRequests() noexcept { return FAdminRequests; }
  // The port the data port listens on (the chosen one for port 0).
  std::int32_t MainPort() const noexcept { return FMainPort; }
  std::int32_t AdminPort() const noexcept { return FAdminPort; }
  bool MainServerRunning() const noexcept { return !FStopped; }
  // The local date-time of the scheduled events (Settings.Clock).
  double Now() const;
  bool EncryptedOnly() const noexcept { return FSettings.EncryptedOnly; }

  // Ends every connection, rolls back open transactions and frees every
  // session (the clean stop of the program).
  void Shutdown();

  void Log(const TLogEntry& Entry);
  void Log(TLogCategory Category, TLogEventType Event, const std::string& Text);

  // --- sessions (under the sessions lock) -------------------------------

  // Whether one more connection may be made: below the configured maximum.
  bool CheckMaxConnections();
  // The session lists: an administration thread's sessions go to the
  // administration list, the others to the server list.
  std::shared_ptr<TServerSession> ConnectServerSession(TServerThread& Thread);
  void LoginServerSession(TServerSession& Session, const std::string& User);
  enum class TReconnectResult { rrRebound, rrNotFound, rrWait };
  // Rebinds the session with that id to Thread when the key matches and
  // the client is the same process and thread.
  TReconnectResult ReconnectServerSession(TServerThread& Thread, std::uint32_t SessionID,
                                          const std::array<std::uint8_t, 16>& Key,
                                          std::shared_ptr<TServerSession>& Session);
  // The connection of Thread ended: a logged-in session is kept for a
  // reconnect, one that never logged in is freed.
  void ConnectionEnded(TServerThread& Thread, const std::shared_ptr<TServerSession>& Session);
  bool RemoveServerSession(const std::shared_ptr<TServerSession>& Session);
  bool RemoveAdminSession(const std::shared_ptr<TServerSession>& Session);
  std::int32_t GetAdminSessionCount();

  // --- scheduled events ---------------------------------------------------

  // Starts every event due at Now() that is not running already.
  void CheckScheduledEvents();
  void RunScheduledEvent(const std::string& EventName);
  // Waits until no event runs (tests; the shutdown).
  void WaitForScheduledEvents();
  void RemoveDeadSessions();
  // Rolls back the open transactions of Session unless it is connected
  // again or was dropped again since (a later deadline).
  void RollBackDroppedTransactions(const std::shared_ptr<TServerSession>& Session);

  // --- TDataServer ------------------------------------------------------

  const std::string& Name() const override { return FSettings.Name; }
  TConfiguration& Configuration() override { return FConfiguration; }
  void SetDeadSessionInterval(std::int32_t Milliseconds) override;
  void StartAdminServer() override;
  void StopAdminServer() override;
  void StartMainServer() override;
  void StopMainServer() override;
  double GetUTCDateTime() override;
  std::int64_t GetUpTime() override;
  double GetMemoryUsage() override { return 0.0; }
  std::int32_t GetServerSessionCount() override;
  std::int32_t GetServerConnectedSessionCount() override;
  bool GetServerSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info) override;
  bool DisconnectServerSession(std::uint32_t SessionID) override;
  bool RemoveServerSession(std::uint32_t SessionID) override;

 private:
  void ListenLoop(bool Admin);
  void SweepLoop();
  void GraceLoop();
  void ScheduleRollback(const std::shared_ptr<TServerSession>& Session);
  void EventLoop();
  void RunEvent(const std::string& EventName);
  std::vector<std::shared_ptr<TServerSession>>& SessionsOf(const TServerThread& Thread);
  void ReapThreads(bool All);
  std::uint32_t NewSessionID();

  TServerHostSettings FSettings;
  TServerConfiguration FConfiguration;
  std::unique_ptr<wire::TConnectionCipher> FCipher;
  TRequestRegistry FRequests;
  TRequestRegistry FAdminRequests;
  std::mutex FLogSection;

  wire::TWireListener FListener;
  std::int32_t FMainPort = 0;
  std::thread FListenThread;
  std::atomic<bool> FStopped{true};
  double FStartTime = 0;

  wire::TWireListener FAdminListener;
  std::int32_t FAdminPort = 0;
  std::thread FAdminListenThread;
  std::atomic<bool> FAdminStopped{true};

  std::mutex FSessionSection;
  std::vector<std::shared_ptr<TServerSession>> FServerSessions;
  std::vector<std::shared_ptr<TServerSession>> FAdminSessions;
  std::int32_t FTotalConnectedSessions = 0;
  std::list<std::unique_ptr<TServerThread>> FThreads;

  std::thread FSweepThread;
  std::mutex FSweepSection;
  std::condition_variable FSweepWake;
  bool FSweepStop = false;
  std::int32_t FSweepIntervalMs = 30000;
  // Counts interval changes: a new interval restarts the wait.
  std::uint32_t FSweepIntervalChanges = 0;

  // Dropped connections' transactions waiting for their grace to pass.
  std::thread FGraceThread;
  std::mutex FGraceSection;
  std::condition_variable FGraceWake;
  bool FGraceStop = false;
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::weak_ptr<TServerSession>>>
      FGracePending;

  std::thread FEventThread;
  // The running events' threads; each one ends by marking itself done.
  std::mutex FEventSection;
  std::condition_variable FEventDone;
  std::list<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> FEventThreads;
  std::int32_t FRunningEvents = 0;
};

}  // namespace rovida::server
