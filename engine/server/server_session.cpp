/*
 * Keeps what the server holds for one client, apart from the connection that serves it. The
 * constructor opens an engine session, Bind and Unbind attach and detach a connection thread, and
 * the destructor closes the engine session. Transactions rolled back in between leave a notice
 * here until it is taken.
 */
#include "engine/server/server_session.h"

#include <openssl/rand.h>

#include <chrono>
#include <ctime>
#include <random>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_directory.h"
#include "engine/server/server_callbacks.h"
#include "engine/server/server_thread.h"
#include "engine/server/session_memory.h"

namespace rovida::server {

double NowAsDateTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The local offset from UTC is added to the seconds since 1970, fractions included; 25569 is the
  // number of days from 30 December 1899 to 1 January 1970.
  const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count() +
                         static_cast<double>(local.tm_gmtoff);
  return seconds / 86400.0 + 25569.0;
}

TServerSession::TServerSession(std::uint32_t SessionID, const std::string& TemporaryDirectory)
    : FSessionID(SessionID) {
  // RAND_bytes returns 1 on success; on any other result the key is filled from std::random_device
  // instead.
  if (RAND_bytes(FReconnectKey.data(), static_cast<int>(FReconnectKey.size())) != 1) {
    std::random_device random;
    for (auto& b : FReconnectKey) b = static_cast<std::uint8_t>(random());
  }
  FDataSession = &GetDataEngine().StartDataSession();
  FDataSession->SetPrivateDirectory(TemporaryDirectory);
  FCreated = FLastConnected = NowAsDateTime();
}

TServerSession::~TServerSession() {
  ForgetCallbackSession(FSessionID);
  // The client's objects go first (statements, cursors, databases), open
  // transactions of its directories being rolled back as they close.
  try {
    // An exception leaving a destructor would end the process, so a failure here is swallowed and
    // the engine session is still closed.
    FHandles.Clear();
  } catch (...) {
  }
  GetDataEngine().CloseDataSession(FDataSession);
  // Closed with the engine session, its in-memory tables can go.
  try {
    if (!FMemoryFolder.empty()) RemoveMemoryFolder(FMemoryFolder);
  } catch (...) {
  }
}

void TServerSession::Bind(TServerThread& Thread) {
  FThread = &Thread;
  FUserAddress = Thread.ClientAddress();
  FLastAddress = FUserAddress;
  FUserProcess = Thread.ClientProcess();
  // Set once, since a reconnecting client may report another process name while its tables stay in
  // the first folder.
  if (FMemoryFolder.empty()) FMemoryFolder = SessionMemoryFolder(FUserProcess, FSessionID);
  FUserThread = Thread.ClientThread();
  FIsEncrypted = Thread.ClientEncrypted();
  FLastConnected = NowAsDateTime();
}

bool TServerSession::HasOpenTransaction() const {
  for (std::size_t i = 0; i < FDataSession->DataDirectoryCount(); ++i)
    if (FDataSession->DataDirectory(i).InTransaction()) return true;
  return false;
}

bool TServerSession::RollBackTransactions() {
  bool rolled = false;
  for (std::size_t i = 0; i < FDataSession->DataDirectoryCount(); ++i) {
    TDataDirectory& directory = FDataSession->DataDirectory(i);
    if (!directory.InTransaction()) continue;
    directory.RollbackTransaction(false);
    // Names add up over several calls until the notice is taken, as in 'Sales', 'Stock'.
    if (!FRollbackNotice.empty()) FRollbackNotice += ", ";
    FRollbackNotice += "'" + directory.Name() + "'";
    rolled = true;
  }
  return rolled;
}

std::string TServerSession::TakeRollbackNotice() {
  std::string notice;
  notice.swap(FRollbackNotice);
  return notice;
}

// The last address, process, thread number and user name stay, and FLastConnected now marks the
// moment of disconnection.
void TServerSession::Unbind() {
  FThread = nullptr;
  FUserAddress.clear();
  FIsEncrypted = false;
  FLastConnected = NowAsDateTime();
}

}  // namespace rovida::server
