/*
 * Runs the server: a listening thread for each started port, a thread for each connection, and
 * background threads that sweep dead sessions, roll back the transactions of lost connections and
 * start scheduled events. A session can outlive its connection: ConnectServerSession binds it to a
 * thread, ConnectionEnded unbinds it, and ReconnectServerSession may bind it again until it is
 * removed. FSessionSection guards the session lists, the connection threads and the connected
 * count; where a session's ServeLock is held as well, that one is taken first. Shutdown stops the
 * threads before it releases the sessions they use.
 */
#include "engine/server/data_server_host.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <random>

#include "engine/core/base/engine_error.h"
#include "engine/core/os/lock_waits.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/server/scheduled_events.h"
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

// The sizes are compared first because std::equal reads as many characters of B as A has. The
// casts matter too: toupper is undefined for a negative char.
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
  // Every refusal comes before the first thread is started. A constructor that throws gets no
  // destructor call, so Shutdown would not run to join a thread already going.
  if (FSettings.EncryptionPassword.empty() || IsBuiltInPassPhrase(FSettings.EncryptionPassword))
    RefuseToStart("The server needs a connection pass phrase of its own; the built-in one is refused");
  // Without a password of its own the configuration takes the connection pass phrase, which has
  // passed the check above; the next test therefore matters for one given explicitly.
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
  RegisterAdminSessionRequests(FAdminRequests);
  RegisterAdminRequests(FAdminRequests);
  // The sessions' tables need the engine's locales and its lock file name.
  TDataEngine& engine = GetDataEngine();
  // An engine that creates this host itself passes InitializeEngine as false. Otherwise the engine
  // is initialized here, once, with its locales filled in beforehand if the list is empty.
  if (FSettings.InitializeEngine && !engine.Initialized()) {
    if (engine.LocaleList().empty()) engine.PopulateLocales();
    engine.Initialize("rovida.lck");
  }
  engine.SetIsServer(true);
  // The configured interval is in seconds and the loop waits in milliseconds: 30 becomes 30000. It
  // is set before SweepLoop starts, so no lock is needed yet.
  FSweepIntervalMs = FConfiguration.DeadSessionInterval() * 1000;
  FSweepThread = std::thread([this] { SweepLoop(); });
  FGraceThread = std::thread([this] { GraceLoop(); });
  if (FSettings.EventCheckIntervalMs > 0) FEventThread = std::thread([this] { EventLoop(); });
}

TDataServerHost::~TDataServerHost() {
  try {
    Shutdown();
  } catch (...) {
  }
}

// Can run again, as it does when the destructor follows an explicit call: finished threads are no
// longer joinable, the stop methods return early and the lists are empty. The order counts: first
// the background threads, then the listeners so that no connection is added, then the connection
// threads, then running events, and the sessions last.
void TDataServerHost::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(FSweepSection);
    FSweepStop = true;
  }
  // This also wakes EventLoop, which waits on the same condition and the same stop flag; its
  // thread is joined further down.
  FSweepWake.notify_all();
  if (FSweepThread.joinable()) FSweepThread.join();
  {
    std::lock_guard<std::mutex> lock(FGraceSection);
    FGraceStop = true;
  }
  FGraceWake.notify_all();
  if (FGraceThread.joinable()) FGraceThread.join();
  if (FEventThread.joinable()) FEventThread.join();
  StopAdminServer();
  StopMainServer();
  {
    // Connection threads waiting for a lock give up at once: the stop must
    // not wait for other clients' locks. The rollbacks below wait as usual.
    const TLockWaitsCancelled cancelled;
    ReapThreads(true);
  }
  WaitForScheduledEvents();
  std::vector<std::shared_ptr<TServerSession>> sessions;
  {
    std::lock_guard<std::mutex> lock(FSessionSection);
    sessions.swap(FServerSessions);
    // Administrator sessions go to the front, so popping from the back releases them last. With
    // server sessions S1 and S2 and administrator session A1 the list is A1, S1, S2 and the
    // release order S2, S1, A1.
    sessions.insert(sessions.begin(), FAdminSessions.begin(), FAdminSessions.end());
    FAdminSessions.clear();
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
  // Held through the engine's call and the sink, so entries reach both in the same order. The sink
  // must not log through this host itself, as the mutex is not recursive.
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
    // The port is read back from the listener, and this value, not the configured one, appears in
    // the start and stop messages.
    FMainPort = FListener.LocalPort();
    Log(TLogCategory::lcInformation, TLogEventType::leServerStart,
        (FSettings.MainAddress.empty() ? "Starting server on all addresses and port "
                                       : "Starting server on address " + FSettings.MainAddress + " and port ") +
            std::to_string(FMainPort));
    FStartTime = NowAsDateTime();
    // Must be cleared before the thread starts, or ListenLoop would find the flag set and return
    // at once. A Listen that fails leaves it set, so the start can be tried again.
    FStopped = false;
    FListenThread = std::thread([this] { ListenLoop(false); });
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
  // The loop sees the flag when its current Accept call returns. The listener is closed after the
  // join, so it is never closed under a running Accept.
  FStopped = true;
  if (FListenThread.joinable()) FListenThread.join();
  FListener.Close();
  GetDataEngine().ServerStop();
}

void TDataServerHost::StartAdminServer() {
  if (!FAdminStopped) return;
  try {
    FAdminListener.Listen(FSettings.AdminAddress, FSettings.AdminPort);
    FAdminPort = FAdminListener.LocalPort();
    Log(TLogCategory::lcInformation, TLogEventType::leServerStart,
        (FSettings.AdminAddress.empty() ? "Starting admin server on all addresses and port "
                                        : "Starting admin server on address " + FSettings.AdminAddress + " and port ") +
            std::to_string(FAdminPort));
    FAdminStopped = false;
    FAdminListenThread = std::thread([this] { ListenLoop(true); });
  } catch (const std::exception& e) {
    Log(TLogCategory::lcError, TLogEventType::leServerStart,
        std::string("Internal error starting admin server [") + e.what() + "]");
    throw;
  }
}

void TDataServerHost::StopAdminServer() {
  if (FAdminStopped) return;
  Log(TLogCategory::lcInformation, TLogEventType::leServerStop,
      "Stopping admin server on port " + std::to_string(FAdminPort));
  FAdminStopped = true;
  if (FAdminListenThread.joinable()) FAdminListenThread.join();
  FAdminListener.Close();
}

void TDataServerHost::ListenLoop(bool Admin) {
  wire::TWireListener& listener = Admin ? FAdminListener : FListener;
  std::atomic<bool>& stopped = Admin ? FAdminStopped : FStopped;
  // Administrators are few: their port gets a small share of threads.
  constexpr std::size_t kAdminThreads = 16;
  while (!stopped) {
    wire::TWireSocket socket = listener.Accept(200);
    // Done on each turn, with or without a new socket, so that ended threads are freed on an idle
    // server too. It must stay ahead of the lock below, because it takes the same mutex.
    ReapThreads(false);
    if (!socket.Connected()) continue;
    std::lock_guard<std::mutex> lock(FSessionSection);
    // Every connection costs a thread: beyond the connection limit (and a
    // few in their handshake) a new socket is closed at once.
    std::size_t count = 0;
    for (const auto& t : FThreads) count += t->IsAdmin() == Admin ? 1 : 0;
    // With 100 allowed connections the data port holds up to 116 threads, and the next socket is
    // dropped. The 16 extra ones leave room for a connection to get far enough to be refused with
    // an answer.
    const std::size_t limit =
        Admin ? kAdminThreads : static_cast<std::size_t>(FConfiguration.MaxConnections()) + kHandshakeSlack;
    if (count >= limit) continue;
    auto thread = std::make_unique<TServerThread>(*this, std::move(socket), Admin);
    thread->Start();
    FThreads.push_back(std::move(thread));
  }
}

void TDataServerHost::ReapThreads(bool All) {
  std::list<std::unique_ptr<TServerThread>> ended;
  {
    std::lock_guard<std::mutex> lock(FSessionSection);
    for (auto it = FThreads.begin(); it != FThreads.end();) {
      // All threads are told to end before the first is joined, so they wind down side by side
      // rather than one after the other.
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

std::vector<std::shared_ptr<TServerSession>>& TDataServerHost::SessionsOf(const TServerThread& Thread) {
  return Thread.IsAdmin() ? FAdminSessions : FServerSessions;
}

// The caller holds FSessionSection and keeps it until the new session is in its list; otherwise
// two connections could be given the same number. Both lists are searched, so a number is unique
// across the two ports, and 0 is never handed out.
std::uint32_t TDataServerHost::NewSessionID() {
  std::random_device random;
  while (true) {
    const std::uint32_t id = static_cast<std::uint32_t>(random());
    if (id == 0) continue;
    bool used = false;
    for (const auto& s : FServerSessions) used = used || s->SessionID() == id;
    for (const auto& s : FAdminSessions) used = used || s->SessionID() == id;
    if (!used) return id;
  }
}

// Counts data sessions bound to a connection. Sessions waiting for their client to come back and
// administrator sessions do not use up the limit.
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
  SessionsOf(Thread).push_back(session);
  if (!Thread.IsAdmin()) ++FTotalConnectedSessions;
  return session;
}

// The user name marks the session as logged in: ConnectionEnded keeps a session that has one and
// drops one that has none. The engine session's name adds the number to keep two logins of one
// user apart, as in "Administrator_42".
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
  for (const auto& s : SessionsOf(Thread)) {
    if (s->SessionID() != SessionID) continue;
    // CRYPTO_memcmp takes the same time wherever the keys differ. A wrong key, another process or
    // another thread gives the same result as an unknown number, so the answer does not tell which
    // of them failed.
    if (CRYPTO_memcmp(s->ReconnectKey().data(), Key.data(), Key.size()) != 0) return TReconnectResult::rrNotFound;
    if (!SameTextIgnoringCase(Thread.ClientProcess(), s->UserProcess()) || Thread.ClientThread() != s->UserThread())
      return TReconnectResult::rrNotFound;
    // The server may not yet have noticed that the old connection is gone. It is closed here, and
    // rrWait is returned because the session stays bound until the old thread reaches
    // ConnectionEnded; a later call then finds it free and rebinds it.
    if (s->Connected()) {
      if (s->Thread() != &Thread) s->Thread()->CloseConnection();
      return TReconnectResult::rrWait;
    }
    s->Bind(Thread);
    if (!Thread.IsAdmin()) ++FTotalConnectedSessions;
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
    auto& sessions = SessionsOf(Thread);
    const auto it = std::find(sessions.begin(), sessions.end(), Session);
    if (it == sessions.end()) return;
    // The session may already be unbound, or bound to a newer connection. Going on would cut off
    // that connection and lower the connected count twice.
    if (Session->Thread() != &Thread) return;
    Session->Unbind();
    if (!Thread.IsAdmin() && FTotalConnectedSessions > 0) --FTotalConnectedSessions;
    // A connection that ended before its login leaves nothing to come back to, so its session is
    // removed at once. A logged-in session stays in the list for ReconnectServerSession.
    if (Session->UserName().empty()) {
      freed = *it;
      sessions.erase(it);
    }
  }
  if (!Session->UserName().empty()) {
    FConfiguration.DisconnectUser(Session->UserName());
    ScheduleRollback(Session);
  }
}

// A session kept for its reconnection must not keep the database locked
// for every other client meanwhile: its open transactions go after a
// short grace (a workstation that died inside a sale never comes back).
void TDataServerHost::ScheduleRollback(const std::shared_ptr<TServerSession>& Session) {
  {
    // Waits for a request still being served, since that request could open or end a transaction.
    // The lock is let go before FSessionSection is taken further down.
    std::lock_guard<std::mutex> serving(Session->ServeLock());
    if (!Session->HasOpenTransaction()) return;
  }
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::seconds(std::max(FSettings.TransactionGraceSeconds, 0));
  {
    std::lock_guard<std::mutex> lock(FSessionSection);
    // The deadline is kept in the session as well as in the queue, so that an old queue entry can
    // be told from the current one. With a grace of 30 seconds, a client lost at 0, back at 10 and
    // lost again at 20 has the deadline 50; the entry for 30 then does nothing.
    Session->SetRollbackDeadline(deadline);
  }
  // With no grace, or a negative one, the rollback runs right here in the calling thread and
  // GraceLoop is not involved.
  if (FSettings.TransactionGraceSeconds <= 0) {
    RollBackDroppedTransactions(Session);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(FGraceSection);
    FGracePending.emplace_back(deadline, Session);
  }
  FGraceWake.notify_all();
}

void TDataServerHost::RollBackDroppedTransactions(const std::shared_ptr<TServerSession>& Session) {
  // Held until the rollback is done, so it cannot overlap other work done under this lock.
  // FSessionSection is held just for the check, because a long rollback would otherwise stop every
  // connect and disconnect.
  std::lock_guard<std::mutex> serving(Session->ServeLock());
  {
    std::lock_guard<std::mutex> lock(FSessionSection);
    if (Session->Connected() || Session->RollbackDeadline() > std::chrono::steady_clock::now())
      return;
  }
  TLogEntry entry;
  entry.Category = TLogCategory::lcWarning;
  entry.EventType = TLogEventType::leDisconnect;
  entry.Text = "Open transaction rolled back, the connection was lost";
  entry.ClientUser = Session->UserName();
  entry.ClientAddress = Session->LastAddress();
  entry.ClientSession = Session->SessionID();
  try {
    // False means there was nothing left to roll back, and then no warning is logged.
    if (!Session->RollBackTransactions()) return;
  } catch (const std::exception& e) {
    entry.Category = TLogCategory::lcError;
    entry.Text = std::string("Internal error rolling back a lost connection's transaction [") +
                 e.what() + "]";
  }
  Log(entry);
}

void TDataServerHost::GraceLoop() {
  std::unique_lock<std::mutex> lock(FGraceSection);
  while (!FGraceStop) {
    if (FGracePending.empty()) {
      FGraceWake.wait(lock);
      continue;
    }
    // Searched rather than taken from the front: deadlines are computed before FGraceSection is
    // taken, so two threads may append theirs out of order.
    const auto first =
        std::min_element(FGracePending.begin(), FGracePending.end(),
                         [](const auto& A, const auto& B) { return A.first < B.first; });
    const auto deadline = first->first;
    if (std::chrono::steady_clock::now() < deadline) {
      // After any wake the search starts over. The list may have changed while the lock was
      // released, so the iterator can no longer be used.
      FGraceWake.wait_until(lock, deadline);
      continue;
    }
    // The queue does not keep a session alive. One that was removed during its grace gives null
    // here and its entry is simply dropped.
    std::shared_ptr<TServerSession> session = first->second.lock();
    FGracePending.erase(first);
    if (!session) continue;
    // The rollback can take long, and ScheduleRollback needs this lock to add entries. The session
    // is also released before relocking, since this may be its last reference.
    lock.unlock();
    try {
      RollBackDroppedTransactions(session);
    } catch (...) {
    }
    session.reset();
    lock.lock();
  }
}

// The reference taken here outlives the lock, so if it is the last one the session is destroyed
// after FSessionSection is free.
bool TDataServerHost::RemoveServerSession(const std::shared_ptr<TServerSession>& Session) {
  std::shared_ptr<TServerSession> removed;
  {
    std::lock_guard<std::mutex> lock(FSessionSection);
    const auto it = std::find(FServerSessions.begin(), FServerSessions.end(), Session);
    if (it == FServerSessions.end()) return false;
    removed = *it;
    FServerSessions.erase(it);
    if (removed->Connected()) {
      // The count has to be lowered here: when the connection's thread reaches ConnectionEnded,
      // the session is no longer in the list and that method returns early.
      if (FTotalConnectedSessions > 0) --FTotalConnectedSessions;
      removed->Thread()->CloseConnection();
      removed->Unbind();
    }
  }
  return true;
}

bool TDataServerHost::RemoveAdminSession(const std::shared_ptr<TServerSession>& Session) {
  // Declared before the lock guard on purpose: locals are destroyed in reverse order, so the mutex
  // is released before this reference is.
  std::shared_ptr<TServerSession> removed;
  std::lock_guard<std::mutex> lock(FSessionSection);
  const auto it = std::find(FAdminSessions.begin(), FAdminSessions.end(), Session);
  if (it == FAdminSessions.end()) return false;
  removed = *it;
  FAdminSessions.erase(it);
  if (removed->Connected()) {
    removed->Thread()->CloseConnection();
    removed->Unbind();
  }
  return true;
}

std::int32_t TDataServerHost::GetAdminSessionCount() {
  std::lock_guard<std::mutex> lock(FSessionSection);
  return static_cast<std::int32_t>(FAdminSessions.size());
}

bool TDataServerHost::RemoveServerSession(std::uint32_t SessionID) {
  std::shared_ptr<TServerSession> session;
  {
    // The lock covers the search alone, because the overload called below takes the same mutex. If
    // the session is removed in between, that call returns false.
    std::lock_guard<std::mutex> lock(FSessionSection);
    for (const auto& s : FServerSessions)
      if (s->SessionID() == SessionID) session = s;
  }
  return session && RemoveServerSession(session);
}

// Closes the connection but keeps the session, whose client may reconnect; unbinding is left to
// ConnectionEnded. The result is true for a known session even if it had no connection.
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
  // Each pass takes out at most one session and then starts over, so that the session is released
  // and logged without FSessionSection held. The loop ends when a pass finds none.
  while (true) {
    std::shared_ptr<TServerSession> dead;
    {
      std::lock_guard<std::mutex> lock(FSessionSection);
      for (auto* sessions : {&FServerSessions, &FAdminSessions}) {
        std::int32_t count = 0;
        for (auto it = sessions->begin(); it != sessions->end() && !dead; ++it) {
          if ((*it)->Connected()) continue;
          ++count;
          // Times are in days, hence the factor to seconds: 0.01 days is 864 seconds, which is
          // past a limit of 600. A limit of 0 turns expiry off.
          const bool expired = expires != 0 && ((now - (*it)->LastConnected()) * 86400.0) > expires;
          // The count follows list order, separately for each list. With a maximum of 2 and four
          // unexpired dead sessions, the third goes in the first pass and the fourth, now third,
          // in the next.
          if (count > maxDead || expired) {
            dead = *it;
            sessions->erase(it);
            break;
          }
        }
        if (dead) break;
      }
    }
    if (!dead) break;
    // The entry is filled in before the reset, as the session can no longer be asked afterwards.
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
    // An interval of 0 or less switches the sweep off; the thread sleeps until
    // SetDeadSessionInterval or Shutdown wakes it.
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
    // Released during the sweep so that SetDeadSessionInterval and Shutdown do not have to wait
    // for it.
    lock.unlock();
    try {
      RemoveDeadSessions();
    } catch (...) {
    }
    lock.lock();
  }
}

// Takes milliseconds, unlike the configured value, which the constructor converts. The change
// counter makes the wait start afresh even if the same interval is set again.
void TDataServerHost::SetDeadSessionInterval(std::int32_t Milliseconds) {
  {
    std::lock_guard<std::mutex> lock(FSweepSection);
    FSweepIntervalMs = Milliseconds;
    ++FSweepIntervalChanges;
  }
  FSweepWake.notify_all();
}

// --- scheduled events ----------------------------------------------------------------

double TDataServerHost::Now() const { return FSettings.Clock ? FSettings.Clock() : NowAsDateTime(); }

void TDataServerHost::EventLoop() {
  std::unique_lock<std::mutex> lock(FSweepSection);
  while (!FSweepStop) {
    // Shares the mutex and condition of SweepLoop. A change of the sweep interval wakes this wait
    // too, but its condition is still false and it goes on for the rest of its time.
    if (FSweepWake.wait_for(lock, std::chrono::milliseconds(FSettings.EventCheckIntervalMs),
                            [this] { return FSweepStop; }))
      break;
    lock.unlock();
    try {
      CheckScheduledEvents();
    } catch (...) {
    }
    lock.lock();
  }
}

void TDataServerHost::CheckScheduledEvents() {
  // A copy of the names: events added or deleted meanwhile do not disturb
  // the walk.
  TStringList names;
  FConfiguration.GetEventList(names);
  // Read once, so that all events of one check are judged against the same moment.
  const double now = Now();
  for (int i = 0; i < names.Count(); ++i) {
    const std::string name = names.Strings(i);
    TServerEventInfo event;
    // An event deleted since the names were copied is not found and is passed over, as is one that
    // is still running.
    if (!FConfiguration.GetEvent(name, event) || FConfiguration.EventInProgress(name)) continue;
    if (IsEventDue(event, now)) RunScheduledEvent(name);
  }
}

void TDataServerHost::RunScheduledEvent(const std::string& EventName) {
  std::lock_guard<std::mutex> lock(FEventSection);
  for (auto it = FEventThreads.begin(); it != FEventThreads.end();) {
    // The flag is set under FEventSection, so seeing it true here means the thread has already let
    // go of that lock. The join therefore cannot deadlock, although the lock is held.
    if (*it->second) {
      it->first.join();
      it = FEventThreads.erase(it);
    } else {
      ++it;
    }
  }
  // Marked in progress before the thread starts, so that the next check
  // never starts a second run of it.
  TServerEventInfo event;
  if (!FConfiguration.GetEvent(EventName, event)) return;
  FConfiguration.ModifyEventInProgress(EventName, true, EventNominalStart(event, Now()));
  auto done = std::make_shared<std::atomic<bool>>(false);
  // Raised before the thread exists, so WaitForScheduledEvents cannot see 0 while a run is about
  // to start.
  ++FRunningEvents;
  FEventThreads.emplace_back(std::thread([this, EventName, done] {
                               RunEvent(EventName);
                               std::lock_guard<std::mutex> ended(FEventSection);
                               *done = true;
                               --FRunningEvents;
                               FEventDone.notify_all();
                             }),
                             done);
}

// Runs on a thread of its own, where an escaping exception would end the process, so failures
// become log entries. The last run is recorded just for a completed job, while the in-progress
// mark is cleared after a failed one as well, or the event would never be started again.
void TDataServerHost::RunEvent(const std::string& EventName) {
  TLogEntry entry;
  entry.EventType = TLogEventType::leScheduledEvent;
  try {
    entry.Text = "Scheduled event " + EventName + " started";
    Log(entry);
    bool completed = false;
    std::string name = EventName;
    // The job runs with no lock of the server held.
    GetDataEngine().ServerScheduledEvent(name, completed);
    if (completed) {
      FConfiguration.ModifyEventLastRun(EventName);
      entry.Text = "Scheduled event " + EventName + " completed";
    } else {
      entry.Category = TLogCategory::lcWarning;
      entry.Text = "Scheduled event " + EventName + " did not complete";
    }
    Log(entry);
  } catch (const std::exception& e) {
    entry.Category = TLogCategory::lcError;
    entry.Text = "Scheduled event " + EventName + " error [" + e.what() + "]";
    try {
      Log(entry);
    } catch (...) {
    }
  } catch (...) {
    entry.Category = TLogCategory::lcError;
    entry.Text = "Scheduled event " + EventName + " error [unknown]";
    try {
      Log(entry);
    } catch (...) {
    }
  }
  FConfiguration.ModifyEventInProgress(EventName, false);
}

void TDataServerHost::WaitForScheduledEvents() {
  std::list<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> threads;
  {
    std::unique_lock<std::mutex> lock(FEventSection);
    // The wait releases FEventSection, which each ending run needs in order to lower the count.
    FEventDone.wait(lock, [this] { return FRunningEvents == 0; });
    threads.swap(FEventThreads);
  }
  for (auto& t : threads) t.first.join();
}

// --- statistics ----------------------------------------------------------------------

double TDataServerHost::GetUTCDateTime() {
  const double seconds =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Gives days with a fraction, with the Unix epoch at day 25569: 43200 seconds after it is
  // 25569.5.
  return seconds / 86400.0 + 25569.0;
}

// Whole seconds since the main server started, the fraction cut off: half a day gives 43200. A
// stopped server gives -1, which tells it from one that has just started.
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
  // Numbers run from 1, so 1 is the element at index 0. They are positions in the list, not
  // session IDs, and shift when an earlier session is removed.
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
