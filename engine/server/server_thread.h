// The thread of one accepted data connection: it reads request frames,
// checks, deciphers and decompresses them, passes each through the gate
// (connect, reconnect, session, login) to its handler, and writes the
// reply frame back: compressed as the client's level asks, enciphered once
// the connection is established, or an error reply with the engine error's
// code and names. It also runs the server-to-client callback round trips
// that an engine operation needs in the middle of a request.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/server/database_rights.h"
#include "engine/server/handle_table.h"
#include "engine/server/server_log.h"
#include "engine/wire/connection_cipher.h"
#include "engine/wire/frame_transfer.h"
#include "engine/wire/wire_frame.h"
#include "engine/wire/wire_socket.h"

namespace rovida {
class TDataSession;
class TDataDirectory;
}

namespace rovida::server {

class TDataServerHost;
class TServerSession;
class TServerConfiguration;
class TServerThread;

// Callback types the server sends with result code 11284.
enum class TCallbackType : std::uint16_t {
  ctPassword = 0,
  ctFilter = 1,
  ctProgress = 2,
  ctAbortProgress = 3,
  ctSteppedProgress = 4,
  ctLog = 5,
  ctDataLost = 6,
  ctProcedureProgress = 7,
  ctCacheError = 8
};

// What a request handler works with.
class TRequestContext {
 public:
  TRequestContext(TServerThread& Thread, TServerSession& Session) : FThread(Thread), FSession(Session) {}

  TServerThread& Thread() noexcept { return FThread; }
  TServerSession& Session() noexcept { return FSession; }
  TDataServerHost& Host() noexcept;
  TServerConfiguration& Configuration() noexcept;
  // The session's engine session: every object of the client lives here.
  TDataSession& DataSession() noexcept;
  // The session's handles (databases, cursors, statements, filters, BLOBs).
  THandleTable& Handles() noexcept;
  const std::string& UserName() const noexcept;
  std::int64_t ClientVersion() const noexcept;
  // The server's name, as errors name it.
  std::string RemoteName() const;

  // The request: read its items in order (UnpackInt32, UnpackText, ...).
  wire::TWireFrame& Request() noexcept;
  // The reply, already begun with result code 0: pack its items in order.
  // The thread finishes and sends it after the handler returns.
  wire::TWireFrame& Reply() noexcept;

  // Raises 11288 when the user lacks Right on the directory.
  void CheckRight(const TDataDirectory& Directory, TDatabaseRight Right);
  // The handle's object of that kind, or 11308.
  template <class T>
  T& Get(std::uint32_t Handle, THandleKind Kind);

  // Text added to the log record of a failure of this request (the SQL
  // text of statements).
  void SetAdditionalInfo(std::string Info) { FAdditionalInfo = std::move(Info); }
  const std::string& AdditionalInfo() const noexcept { return FAdditionalInfo; }

 private:
  TServerThread& FThread;
  TServerSession& FSession;
  std::string FAdditionalInfo;
};

class TServerThread {
 public:
  // Admin: a connection of the administration port (its own handshake,
  // encryption required, administrators only, the administration requests).
  TServerThread(TDataServerHost& Host, wire::TWireSocket Socket, bool Admin = false);
  ~TServerThread();
  TServerThread(const TServerThread&) = delete;
  TServerThread& operator=(const TServerThread&) = delete;

  void Start();
  // Asks the thread to end and wakes it; Join waits for it.
  void Terminate() noexcept;
  void Join();
  bool Finished() const noexcept { return FFinished.load(); }
  bool Terminated() const noexcept { return FTerminated.load(); }
  std::uint32_t ThreadID() const noexcept { return FThreadID; }
  // Closes the connection from another thread (a reconnect taking the
  // session over, an administrator's disconnect).
  void CloseConnection() noexcept { FSocket.Shutdown(); }

  const std::string& ClientAddress() const noexcept { return FClientAddress; }
  const std::string& ClientProcess() const noexcept { return FClientProcess; }
  std::int32_t ClientThread() const noexcept { return FClientThread; }
  bool ClientEncrypted() const noexcept { return FClientEncrypted; }
  std::int64_t ClientVersion() const noexcept { return FClientVersion; }
  const std::string& SessionUserName() const noexcept;
  TServerSession* Session() const noexcept { return FSession.get(); }
  std::shared_ptr<TServerSession> SharedSession() const { return FSession; }
  TDataServerHost& Host() noexcept { return FHost; }
  bool IsAdmin() const noexcept { return FAdmin; }

  wire::TWireFrame& Request() noexcept { return FRequest; }
  wire::TWireFrame& Reply() noexcept { return FReply; }

  // One callback round trip: sends a callback request of Type with the
  // items PackItems adds, and, when ReadAnswer is given, serves the
  // client's nested requests until its REQUEST_CALLBACKRESPONSE comes and
  // hands that to ReadAnswer. False when no answer came (connection lost,
  // time-out, thread ending): the caller then takes its "stop" answer.
  bool Callback(TCallbackType Type, const std::function<void(wire::TWireFrame&)>& PackItems,
                const std::function<void(wire::TWireFrame&)>& ReadAnswer);

  // A log record of this connection (its session, user, address, version
  // and the request being served).
  void Log(TLogCategory Category, TLogEventType Event, const std::string& Text, std::uint32_t SessionID = 0);

  // --- the session requests (handshake) ---------------------------------
  void SetCloseAfterSend() noexcept { FCloseAfterSend = true; }
  void SetClientIdentity(std::int64_t Version, bool Encrypted, const std::string& Process, std::int32_t Thread);
  void AttachSession(std::shared_ptr<TServerSession> Session) { FSession = std::move(Session); }
  void DetachSession() { FSession.reset(); }
  // The connection's cipher (also used for login credentials whether or
  // not the connection itself is enciphered).
  const wire::TConnectionCipher& Cipher() const noexcept { return *FCipher; }

 private:
  void ConnectionLoop();
  void Initialize();
  void Reset();
  wire::TReceiveResult Receive();
  void ProcessReceive();
  void HandleReceive(std::uint16_t Code);
  void Serve(std::uint16_t Code);
  void FinishReply();
  bool SendReply();
  void SendException(const std::exception& E, const std::string& AdditionalInfo);
  void SendInvalidRequest();
  void LogException(const std::exception& E, const std::string& AdditionalInfo);
  bool Encrypting() const noexcept { return !FInitializingConnection && FClientEncrypted; }

  TDataServerHost& FHost;
  const bool FAdmin;
  wire::TWireSocket FSocket;
  std::thread FThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::uint32_t FThreadID;

  std::shared_ptr<TServerSession> FSession;
  bool FInitializingConnection = true;
  bool FCloseAfterSend = false;
  bool FReplyPending = false;
  std::int64_t FClientVersion = 0;
  bool FClientEncrypted = false;
  std::unique_ptr<wire::TConnectionCipher> FCipher;
  std::uint8_t FClientCompression = 0;
  std::string FClientAddress;
  std::string FClientProcess;
  std::int32_t FClientThread = 0;
  std::uint16_t FCurrentRequest = 0;

  wire::TWireFrame FRequest;
  wire::TWireFrame FReply;
};

template <class T>
T& TRequestContext::Get(std::uint32_t Handle, THandleKind Kind) {
  return Handles().template Get<T>(Kind, Handle, RemoteName());
}

}  // namespace rovida::server
