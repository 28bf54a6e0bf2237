// A remote client's session on the server: who it is (user, address,
// process, thread), its own engine session holding everything the client
// opened, the handles it handed out for those objects, and the connection
// thread serving it now. It outlives a broken connection, so that the same
// client can reconnect to it with its reconnection key and credentials.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/server/handle_table.h"

namespace rovida {
class TDataSession;
}

namespace rovida::server {

class TServerThread;

using TReconnectKey = std::array<std::uint8_t, 16>;

class TServerSession {
 public:
  // Starts the engine session, private folder TemporaryDirectory.
  TServerSession(std::uint32_t SessionID, const std::string& TemporaryDirectory);
  ~TServerSession();
  TServerSession(const TServerSession&) = delete;
  TServerSession& operator=(const TServerSession&) = delete;

  std::uint32_t SessionID() const noexcept { return FSessionID; }
  // Random 128 bits the client must present to reconnect.
  const TReconnectKey& ReconnectKey() const noexcept { return FReconnectKey; }
  TDataSession& DataSession() noexcept { return *FDataSession; }
  THandleTable& Handles() noexcept { return FHandles; }

  double Created() const noexcept { return FCreated; }
  double LastConnected() const noexcept { return FLastConnected; }
  void SetLastConnected(double Value) noexcept { FLastConnected = Value; }
  const std::string& UserName() const noexcept { return FUserName; }
  void SetUserName(const std::string& Value) { FUserName = Value; }
  const std::string& UserAddress() const noexcept { return FUserAddress; }
  const std::string& LastAddress() const noexcept { return FLastAddress; }
  const std::string& UserProcess() const noexcept { return FUserProcess; }
  std::int32_t UserThread() const noexcept { return FUserThread; }
  bool IsEncrypted() const noexcept { return FIsEncrypted; }
  // The folder of the session's in-memory database, fixed at its first
  // binding; its files go with the session.
  const std::string& MemoryFolder() const noexcept { return FMemoryFolder; }

  // The thread serving the session; nullptr while disconnected. Changed
  // only under the host's sessions lock.
  TServerThread* Thread() const noexcept { return FThread; }
  bool Connected() const noexcept { return FThread != nullptr; }
  // Binds the session to Thread and takes the client's identity from it.
  void Bind(TServerThread& Thread);
  // Unbinds it (the connection is closed by the caller).
  void Unbind();

  // Held by the thread while it serves a request of the session, so that
  // two connections never use the session's engine objects at once.
  std::mutex& ServeLock() noexcept { return FServeLock; }

  // --- the transactions of a dropped connection (under the serve lock) ---

  // Whether a database of the session is inside a transaction.
  bool HasOpenTransaction() const;
  // Rolls back every open transaction, freeing its locks; the databases'
  // names wait for the client as a notice. True when one was open.
  bool RollBackTransactions();
  // The notice of a rollback the client has not heard of yet ("" when
  // none), cleared as it is taken.
  std::string TakeRollbackNotice();
  // When the open transactions of the last dropped connection go.
  std::chrono::steady_clock::time_point RollbackDeadline() const noexcept {
    return FRollbackDeadline;
  }
  void SetRollbackDeadline(std::chrono::steady_clock::time_point Value) noexcept {
    FRollbackDeadline = Value;
  }

 private:
  std::uint32_t FSessionID;
  TReconnectKey FReconnectKey{};
  TDataSession* FDataSession = nullptr;
  THandleTable FHandles;
  double FCreated = 0;
  double FLastConnected = 0;
  std::string FUserName;
  std::string FUserAddress;
  std::string FLastAddress;
  std::string FUserProcess;
  std::string FMemoryFolder;
  std::int32_t FUserThread = 0;
  bool FIsEncrypted = false;
  TServerThread* FThread = nullptr;
  std::mutex FServeLock;
  std::string FRollbackNotice;
  std::chrono::steady_clock::time_point FRollbackDeadline{};
};

// The current local date-time as days since 30 December 1899.
double NowAsDateTime();

}  // namespace rovida::server
