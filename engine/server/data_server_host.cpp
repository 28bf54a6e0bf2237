#include "engine/server/data_server_host.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <random>

#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/server/server_callbacks.h"
#include "engine/server/server_session.h"
#include "engine/server/server_thread.h"

namespace rovida::server {

namespace {

[[noreturn]] void RefuseToStart(const std::string& Reason) {
  ErrorContext context;
  context.message = Reason;
  RaiseError(ROVIDA_REMOTEUNKNOWN, context);
}

// Threads beyond the connection limit that may still be in their
// handshake (refused there) before new sockets are closed at once.
constexpr std::size_t kHandshakeSlack = 16;

bool SameTextIgnoringCase(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool IsBuiltInPassPhrase(const std::string& Value) noexcept {
  return Value == kBuiltInPassPhrase || Value == kBuiltInConfigPassword;
}

TDataServerHost::TDataServerHost(TServerHostSettings Settings)
    : FSettings(std::move(Settings)),
      FConfiguration([this](std::uint8_t Category, const std::string& Text) {
        Log(static_cast<TLogCategory>(Category), TLogEventType::leConfiguration, Text);
      }) {
  if (FSettings.EncryptionPassword.empty() || IsBuiltInPassPhrase(FSettings.EncryptionPassword))
    RefuseToStart("The server needs a connection pass phrase of its own; the built-in one is refused");
  if (FSettings.ConfigPassword.empty()) FSettings.ConfigPassword = FSettings.EncryptionPassword;
  if (IsBuiltInPassPhrase(FSettings.ConfigPassword))
    RefuseToStart("The configuration password must not be the built-in one");
  FCipher = std::make_unique<wire::TConnectionCipher>(FSettings.EncryptionPassword);
  FConfiguration.ChangePassword(FSettings.ConfigPassword);
  if (!FSettings.ConfigFileName.empty()) {
    FConfiguration.SetFileName(FSettings.ConfigFileName);
    if (FConfiguration.FileExists()) {
      FConfiguration.ReadFromFile(true);
    } else {
      if (FSettings.AdminPassword.empty())
        RefuseToStart("No configuration file " + FConfiguration.FileName() +
                      " and no administrator password to create it with");
      FConfiguration.SetDefault(FSettings.AdminPassword);
      // Written at once, so that the administrator's hash is kept.
      TServerConfigInfo info;
      FConfiguration.GetServer(info);
      FConfiguration.ModifyServer(info);
    }
  } else {
    if (FSettings.AdminPassword.empty()) RefuseToStart("No administrator password for the configuration");
    FConfiguration.SetDefault(FSettings.AdminPassword);
  }
  FConfiguration.CheckTemporaryDirectory();
  RegisterRequestFamilies(FRequests);
  // The sessions' tables need the engine's locales and its lock file name.
  TDataEngine& engine = GetDataEngine();
  if (!engine.Initialized()) {
    if (engine.LocaleList().empty()) engine.PopulateLocales();
    engine.Initialize("rovida.lck");
  }
  engine.SetIsServer(true);
  FSweepIntervalMs = FConfiguration.DeadSessionInterval() * 1000;
  FSweepThread = std::thread([this] { SweepLoop(); });
}

TDataServerHost::~TDataServerHost() {
  try {
    Shutdown();
  } catch (...) {
  }
}

void TDataServerHost::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(FSweepSection);
    FSweepStop = true;
  }
  FSweepWake.notify_all();
  if (FSweepThread.joinable()) FSweepThread.join();
  StopMainServer();
  ReapThreads(true);
  std::vector<std::shared_ptr<TServerSession>> sessions;
  {
    std::lock_guard<std::mutex> lock(FSessionSection);
    sessions.swap(FServerSessions);
    FTotalConnectedSessions = 0;
  }
  // Newest first; each one's directories roll back what is open.
  while (!sessions.empty()) {
    try {
      sessions.pop_back();
    } catch (...) {
    }
  }
  FConfiguration.WriteToFile();
}

void TDataServerHost::Log(const TLogEntry& Entry) {
  TLogEntry entry = Entry;
  if (entry.DateTime == 0) entry.DateTime = NowAsDateTime();
  std::lock_guard<std::mutex> lock(FLogSection);
  GetDataEngine().LogServerEvent(PackLogRecord(entry));
  if (FSettings.LogSink) FSettings.LogSink(entry);
}

void TDataServerHost::Log(TLogCategory Category, TLogEventType Event, const std::string& Text) {
  TLogEntry entry;
  entry.Category = Category;
  entry.EventType = Event;
  entry.Text = Text;
  Log(entry);
}

// --- listening ---------------------------------------------------------------------

void TDataServerHost::StartMainServer() {
  if (!FStopped) return;
  const std::string where = FSettings.MainAddress.empty() ? std::string("all addresses") : FSettings.MainAddress;
  try {
    FListener.Listen(FSettings.MainAddress, FSettings.MainPort);
    FMainPort = FListener.LocalPort();
    Log(TLogCategory::lcInformation, TLogEventType::leServerStart,
        (FSettings.MainAddress.empty() ? "Starting server on all addresses and port "
                                       : "Starting server on address " + FSettings.MainAddress + " and port ") +
            std::to_string(FMainPort));
    FStartTime = NowAsDateTime();
    FStopped = false;
    FListenThread = std::thread([this] { ListenLoop(); });
    GetDataEngine().ServerStart();
  } catch (const std::exception& e) {
    Log(TLogCategory::lcError, TLogEventType::leServerStart,
        std::string("Internal error starting server [") + e.what() + "]");
    throw;
  }
}

void TDataServerHost::StopMainServer() {
  if (FStopped) return;
  Log(TLogCategory::lcInformation, TLogEventType::leServerStop,
      (FSettings.MainAddress.empty() ? "Stopping server on all addresses and port "
                                     : "Stopping server on address " + FSettings.MainAddress + " and port ") +
          std::to_string(FMainPort));
  FStopped = true;
  if (FListenThread.joinable()) FListenThread.join();
  FListener.Close();
  GetDataEngine().ServerStop();
}

void TDataServerHost::ListenLoop() {
  while (!FStopped) {
    wire::TWireSocket socket = FListener.Accept(200);
    ReapThreads(false);
    if (!socket.Connected()) continue;
    std::lock_guard<std::mutex> lock(FSessionSection);
    // Every connection costs a thread: beyond the connection limit (and a
    // few in their handshake) a new socket is closed at once.
    const std::size_t limit = static_cast<std::size_t>(FConfiguration.MaxConnections()) + kHandshakeSlack;
    if (FThreads.size() >= limit) continue;
    auto thread = std::make_unique<TServerThread>(*this, std::move(socket));
    thread->Start();
    FThreads.push_back(std::move(thread));
  }
}

void TDataServerHost::ReapThreads(bool All) {
  std::list<std::unique_ptr<TServerThread>> ended;
  {
    std::lock_guard<std::mutex> lock(FSessionSection);
    for (auto it = FThreads.begin(); it != FThreads.end();) {
      if (All) (*it)->Terminate();
      if (All || (*it)->Finished()) {
        ended.push_back(std::move(*it));
        it = FThreads.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Joined outside the lock: an ending thread takes it to unbind its session.
  ended.clear();
}

// --- sessions ----------------------------------------------------------------------

std::uint32_t TDataServerHost::NewSessionID() {
  std::random_device random;
  while (true) {
    const std::uint32_t id = static_cast<std::uint32_t>(random());
    if (id == 0) continue;
    bool used = false;
    for (const auto& s : FServerSessions) used = used || s->SessionID() == id;
    if (!used) return id;
  }
}

bool TDataServerHost::CheckMaxConnections() {
  std::lock_guard<std::mutex> lock(FSessionSection);
  return FTotalConnectedSessions < FConfiguration.MaxConnections();
}

std::shared_ptr<TServerSession> TDataServerHost::ConnectServerSession(TServerThread& Thread) {
  const std::string temporary = FConfiguration.TemporaryDirectory();
  std::lock_guard<std::mutex> lock(FSessionSection);
  auto session = std::make_shared<TServerSession>(NewSessionID(), temporary);
  InstallSessionCallbacks(*session, *this);
  session->Bind(Thread);
  FServerSessions.push_back(session);
  ++FTotalConnectedSessions;
  return session;
}

void TDataServerHost::LoginServerSession(TServerSession& Session, const std::string& User) {
  std::lock_guard<std::mutex> lock(FSessionSection);
  Session.SetUserName(User);
  Session.DataSession().SetName(User + "_" + std::to_string(Session.SessionID()));
}

TDataServerHost::TReconnectResult TDataServerHost::ReconnectServerSession(
    TServerThread& Thread, std::uint32_t SessionID, const std::array<std::uint8_t, 16>& Key,
    std::shared_ptr<TServerSession>& Session) {
  std::lock_guard<std::mutex> lock(FSessionSection);
  Session.reset();
  for (const auto& s : FServerSessions) {
    if (s->SessionID() != SessionID) continue;
    if (CRYPTO_memcmp(s->ReconnectKey().data(), Key.data(), Key.size()) != 0) return TReconnectResult::rrNotFound;
    if (!SameTextIgnoringCase(Thread.ClientProcess(), s->UserProcess()) || Thread.ClientThread() != s->UserThread())
      return TReconnectResult::rrNotFound;
    if (s->Connected()) {
      if (s->Thread() != &Thread) s->Thread()->CloseConnection();
      return TReconnectResult::rrWait;
    }
    s->Bind(Thread);
    ++FTotalConnectedSessions;
    Session = s;
    return TReconnectResult::rrRebound;
  }
  return TReconnectResult::rrNotFound;
}

void TDataServerHost::ConnectionEnded(TServerThread& Thread, const std::shared_ptr<TServerSession>& Session) {
  if (!Session) return;
  std::shared_ptr<TServerSession> freed;
  {
    std::lock_guard<std::mutex> lock(FSessionSection);
    const auto it = std::find(FServerSessions.begin(), FServerSessions.end(), Session);
    if (it == FServerSessions.end()) return;
    if (Session->Thread() != &Thread) return;
    Session->Unbind();
    if (FTotalConnectedSessions > 0) --FTotalConnectedSessions;
    if (Session->UserName().empty()) {
      freed = *it;
      FServerSessions.erase(it);
    }
  }
  if (!Session->UserName().empty()) FConfiguration.DisconnectUser(Session->UserName());
}

bool TDataServerHost::RemoveServerSession(const std::shared_ptr<TServerSession>& Session) {
  std::shared_ptr<TServerSession> removed;
  {
    std::lock_guard<std::mutex> lock(FSessionSection);
    const auto it = std::find(FServerSessions.begin(), FServerSessions.end(), Session);
    if (it == FServerSessions.end()) return false;
    removed = *it;
    FServerSessions.erase(it);
    if (removed->Connected()) {
      if (FTotalConnectedSessions > 0) --FTotalConnectedSessions;
      removed->Thread()->CloseConnection();
      removed->Unbind();
    }
  }
  return true;
}

bool TDataServerHost::RemoveServerSession(std::uint32_t SessionID) {
  std::shared_ptr<TServerSession> session;
  {
    std::lock_guard<std::mutex> lock(FSessionSection);
    for (const auto& s : FServerSessions)
      if (s->SessionID() == SessionID) session = s;
  }
  return session && RemoveServerSession(session);
}

bool TDataServerHost::DisconnectServerSession(std::uint32_t SessionID) {
  std::lock_guard<std::mutex> lock(FSessionSection);
  for (const auto& s : FServerSessions) {
    if (s->SessionID() != SessionID) continue;
    if (s->Connected()) s->Thread()->CloseConnection();
    return true;
  }
  return false;
}

void TDataServerHost::RemoveDeadSessions() {
  const std::int32_t maxDead = FConfiguration.MaxDeadSessions();
  const std::int32_t expires = FConfiguration.DeadSessionExpires();
  const double now = NowAsDateTime();
  while (true) {
    std::shared_ptr<TServerSession> dead;
    {
      std::lock_guard<std::mutex> lock(FSessionSection);
      std::int32_t count = 0;
      for (auto it = FServerSessions.begin(); it != FServerSessions.end(); ++it) {
        if ((*it)->Connected()) continue;
        ++count;
        const bool expired = expires != 0 && ((now - (*it)->LastConnected()) * 86400.0) > expires;
        if (count > maxDead || expired) {
          dead = *it;
          FServerSessions.erase(it);
          break;
        }
      }
    }
    if (!dead) break;
    TLogEntry entry;
    entry.Category = TLogCategory::lcWarning;
    entry.EventType = TLogEventType::leDeadSession;
    entry.Text = "Dead session removed";
    entry.ClientUser = dead->UserName();
    entry.ClientAddress = dead->LastAddress();
    entry.ClientSession = dead->SessionID();
    try {
      dead.reset();
    } catch (const std::exception& e) {
      entry.Category = TLogCategory::lcError;
      entry.Text = std::string("Internal error removing dead session [") + e.what() + "]";
    }
    Log(entry);
  }
}

void TDataServerHost::SweepLoop() {
  std::unique_lock<std::mutex> lock(FSweepSection);
  while (!FSweepStop) {
    if (FSweepIntervalMs <= 0) {
      FSweepWake.wait(lock);
      continue;
    }
    // A new interval counts from when it is set, not from the last sweep.
    const std::uint32_t changes = FSweepIntervalChanges;
    if (FSweepWake.wait_for(lock, std::chrono::milliseconds(FSweepIntervalMs),
                            [this, changes] { return FSweepStop || FSweepIntervalChanges != changes; })) {
      if (FSweepStop) break;
      continue;
    }
    lock.unlock();
    try {
      RemoveDeadSessions();
    } catch (...) {
    }
    lock.lock();
  }
}

void TDataServerHost::SetDeadSessionInterval(std::int32_t Milliseconds) {
  {
    std::lock_guard<std::mutex> lock(FSweepSection);
    FSweepIntervalMs = Milliseconds;
    ++FSweepIntervalChanges;
  }
  FSweepWake.notify_all();
}

// --- statistics ----------------------------------------------------------------------

double TDataServerHost::GetUTCDateTime() {
  const double seconds =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  return seconds / 86400.0 + 25569.0;
}

std::int64_t TDataServerHost::GetUpTime() {
  if (FStopped) return -1;
  return static_cast<std::int64_t>((NowAsDateTime() - FStartTime) * 86400.0);
}

std::int32_t TDataServerHost::GetServerSessionCount() {
  std::lock_guard<std::mutex> lock(FSessionSection);
  return static_cast<std::int32_t>(FServerSessions.size());
}

std::int32_t TDataServerHost::GetServerConnectedSessionCount() {
  std::lock_guard<std::mutex> lock(FSessionSection);
  return FStopped ? 0 : FTotalConnectedSessions;
}

bool TDataServerHost::GetServerSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info) {
  std::lock_guard<std::mutex> lock(FSessionSection);
  if (SessionNum < 1 || SessionNum > static_cast<std::int32_t>(FServerSessions.size())) return false;
  const TServerSession& s = *FServerSessions[static_cast<std::size_t>(SessionNum - 1)];
  Info.SessionID = s.SessionID();
  Info.CreatedOn = s.Created();
  Info.LastConnectedOn = s.LastConnected();
  Info.UserName = s.UserName();
  Info.UserAddress = s.UserAddress();
  Info.Encrypted = s.IsEncrypted();
  Info.LastUserAddress = s.LastAddress();
  return true;
}

}  // namespace rovida::server
