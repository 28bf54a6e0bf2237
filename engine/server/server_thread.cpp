/*
 * Serves one client connection on its own thread. ConnectionLoop receives a frame, ProcessReceive
 * unpacks it, HandleReceive decides whether the connection's state allows the request, and Serve
 * runs the handler, which packs into the shared reply frame that is then sent. Errors from a
 * handler become error replies, while failures in receiving, packing or sending end the
 * connection. A handler may question the client through Callback, which borrows the same two
 * frames in the middle of a request.
 */
#include "engine/server/server_thread.h"

#include <atomic>

#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/server/data_server_host.h"
#include "engine/server/server_session.h"
#include "engine/server/session_requests.h"
#include "engine/wire/error_reply.h"
#include "engine/wire/request_codes.h"

namespace rovida::server {

namespace {

// Shared by all connection threads, hence atomic; the number appears in log entries as
// ClientThread.
std::atomic<std::uint32_t> gNextThreadID{1};

// Failures the log leaves out: they are part of ordinary work.
bool IsQuietError(const std::exception& E) {
  const auto* engine = dynamic_cast<const EROVIDAEngineError*>(&E);
  // Errors that do not come from the engine have no such code and are logged.
  if (engine == nullptr) return false;
  const std::uint16_t code = engine->ErrorCode();
  return code == 8708 || code == 8709 || code == 8710 || code == 9729;
}

}  // namespace

// --- the handler's context -----------------------------------------------------

TDataServerHost& TRequestContext::Host() noexcept { return FThread.Host(); }
TServerConfiguration& TRequestContext::Configuration() noexcept { return FThread.Host().ServerConfiguration(); }
TDataSession& TRequestContext::DataSession() noexcept { return FSession.DataSession(); }
THandleTable& TRequestContext::Handles() noexcept { return FSession.Handles(); }
const std::string& TRequestContext::UserName() const noexcept { return FSession.UserName(); }
std::int64_t TRequestContext::ClientVersion() const noexcept { return FThread.ClientVersion(); }
std::string TRequestContext::RemoteName() const { return FThread.Host().Name(); }
wire::TWireFrame& TRequestContext::Request() noexcept { return FThread.Request(); }
wire::TWireFrame& TRequestContext::Reply() noexcept { return FThread.Reply(); }

void TRequestContext::CheckRight(const TDataDirectory& Directory, TDatabaseRight Right) {
  // The qualification is needed: unqualified, the name would find this member instead of the
  // namespace's function.
  server::CheckRight(UserName(), Directory, Right, RemoteName());
}

// --- the thread ------------------------------------------------------------------

TServerThread::TServerThread(TDataServerHost& Host, wire::TWireSocket Socket, bool Admin)
    : FHost(Host), FAdmin(Admin), FSocket(std::move(Socket)), FThreadID(gNextThreadID.fetch_add(1)) {}

// A std::thread destroyed while still joinable ends the process, so the loop is told to stop and
// waited for first.
TServerThread::~TServerThread() {
  Terminate();
  Join();
}

void TServerThread::Start() {
  FThread = std::thread([this] { ConnectionLoop(); });
}

void TServerThread::Terminate() noexcept {
  // The flag is set before the shutdown, so a loop whose receive fails because of it already finds
  // the flag set.
  FTerminated = true;
  FSocket.Shutdown();
}

void TServerThread::Join() {
  // False when Start was never called or the thread was joined before, which makes repeated calls
  // harmless.
  if (FThread.joinable()) FThread.join();
}

const std::string& TServerThread::SessionUserName() const noexcept {
  // The method returns a reference, so the empty name must outlive the call.
  static const std::string empty;
  return FSession ? FSession->UserName() : empty;
}

// Replaces the blanks set by Initialize. The version also decides how replies and error details
// are packed for this client.
void TServerThread::SetClientIdentity(std::int64_t Version, bool Encrypted, const std::string& Process,
                                      std::int32_t Thread) {
  FClientVersion = Version;
  FClientEncrypted = Encrypted;
  FClientProcess = Process;
  FClientThread = Thread;
}

void TServerThread::Log(TLogCategory Category, TLogEventType Event, const std::string& Text,
                        std::uint32_t SessionID) {
  TLogEntry entry;
  entry.Category = Category;
  entry.EventType = Event;
  entry.Text = Text;
  entry.ClientVersion = FClientVersion;
  entry.ClientAddress = FClientAddress;
  entry.ClientEncrypted = FClientEncrypted;
  entry.ClientUser = SessionUserName();
  entry.ClientRequest = FCurrentRequest;
  entry.ClientThread = FThreadID;
  // A caller may name a session explicitly, for instance when FSession is not set; 0 means the
  // current session, or 0 in the entry if there is none.
  entry.ClientSession = SessionID != 0 ? SessionID : (FSession ? FSession->SessionID() : 0);
  FHost.Log(entry);
}

void TServerThread::Initialize() {
  FInitializingConnection = true;
  FSession.reset();
  FCloseAfterSend = false;
  FClientAddress = FSocket.RemoteAddress();
  FClientProcess.clear();
  FClientThread = 0;
  FClientEncrypted = false;
  FClientCompression = 0;
  FClientVersion = 0;
  // Each connection works on its own cipher object, constructed from the host's.
  FCipher = std::make_unique<wire::TConnectionCipher>(FHost.Cipher());
}

void TServerThread::Reset() {
  FCurrentRequest = 0;
  // Logged while FSession is still held, so that the entry names the user and session; the request
  // code is cleared first because the closing belongs to no request.
  Log(TLogCategory::lcInformation, TLogEventType::leDisconnect, FAdmin ? "Admin connection closed" : "Connection closed");
  std::shared_ptr<TServerSession> session = std::move(FSession);
  FHost.ConnectionEnded(*this, session);
  FCipher.reset();
  FRequest.Shrink();
  FReply.Shrink();
  FInitializingConnection = false;
  FCloseAfterSend = false;
}

wire::TReceiveResult TServerThread::Receive() {
  wire::TSocketFrameSource source(FSocket);
  wire::TReceiveOptions options;
  // The setting is multiplied into milliseconds: 30 becomes 30000.
  options.TimeoutMs = FHost.ServerConfiguration().Timeout() * 1000;
  options.Terminated = &FTerminated;
  // A client that stops in the middle of a frame is dropped after one
  // time-out: it must not hold this thread forever.
  options.WaitForeverMidFrame = false;
  return wire::ReceiveFrame(source, FRequest, options);
}

// Reset runs only after Initialize, so a thread terminated before it began logs no closing and
// reports no ended connection to the host. FFinished is set last on every path, after the work of
// Reset.
void TServerThread::ConnectionLoop() {
  try {
    if (!FTerminated && FSocket.Connected()) {
      Initialize();
      while (!FTerminated && FSocket.Connected()) {
        wire::TReceiveResult result;
        try {
          result = Receive();
        } catch (const std::exception& e) {
          Log(TLogCategory::lcError, TLogEventType::leNone,
              std::string("Internal error receiving request [") + e.what() + "]");
          break;
        }
        if (result != wire::TReceiveResult::rrComplete) break;
        try {
          ProcessReceive();
        } catch (const std::exception& e) {
          // Serve has already answered a handler's own exceptions, so what arrives here comes from
          // steps such as unpacking the frame or sending the reply, and the connection is given
          // up.
          LogException(e, {});
          Log(TLogCategory::lcError, TLogEventType::leNone,
              std::string("Internal error processing request [") + e.what() + "]");
          break;
        }
      }
      FSocket.Close();
      Reset();
    }
  } catch (const std::exception& e) {
    Log(TLogCategory::lcError, TLogEventType::leNone, std::string("Internal error [") + e.what() + "]");
  } catch (...) {
  }
  FFinished = true;
}

void TServerThread::ProcessReceive() {
  FRequest.BeginUnpack(Encrypting() ? FCipher.get() : nullptr);
  const std::uint8_t byte = FRequest.Header().Compression;
  FClientCompression = wire::ConfiguredLevel(byte);
  // Caps the level the client asked for, so 12 becomes 9; FinishReply uses it for the replies.
  if (FClientCompression > 9) FClientCompression = 9;
  const std::uint16_t code = FRequest.Code();
  FCurrentRequest = code;
  FReplyPending = false;
  try {
    HandleReceive(code);
  } catch (...) {
    FRequest.Shrink();
    throw;
  }
  // Nothing is sent for a ping, for a successful logout, or once the connection is going down.
  if (FTerminated || !FSocket.Connected() || code == wire::REQUEST_PING || !FReplyPending) {
    FRequest.Shrink();
    FReply.Shrink();
    FCurrentRequest = 0;
    return;
  }
  const bool sent = SendReply();
  FRequest.Shrink();
  FReply.Shrink();
  // Shut down only after the send, so a client whose connect failed still gets the error reply;
  // the loop then ends.
  if (!sent || FCloseAfterSend) FSocket.Shutdown();
  FInitializingConnection = false;
  FCurrentRequest = 0;
}

void TServerThread::FinishReply() {
  wire::TPackOptions options;
  options.ConfiguredLevel = FClientCompression;
  options.PeerVersion = FClientVersion;
  options.CompressAtConfiguredLevel = true;
  // The cipher is chosen when the reply is finished, by the state at that moment, not by the state
  // when the request came in.
  options.Cipher = Encrypting() ? FCipher.get() : nullptr;
  FReply.EndPack(options);
}

bool TServerThread::SendReply() {
  FinishReply();
  return wire::SendFrame(FSocket, FReply);
}

// The checks go from least to most state: a ping is always accepted, connecting needs that there
// is no session yet, and everything else needs a session. A refused request is answered with an
// error and the connection stays open.
void TServerThread::HandleReceive(std::uint16_t Code) {
  FReplyPending = true;
  switch (Code) {
    case wire::REQUEST_PING:
      FReplyPending = false;
      return;
    case wire::REQUEST_CONNECTPARAMS:
    case wire::REQUEST_RECONNECT:
      // Only as the first request of a connection.
      if (FSession) {
        SendInvalidRequest();
        return;
      }
      Serve(Code);
      return;
    default:
      break;
  }
  if (!FSession) {
    SendInvalidRequest();
    return;
  }
  // An empty user name means nobody has logged in on this session, so login is the one request let
  // through.
  if (Code != wire::REQUEST_LOGIN && FSession->UserName().empty()) {
    SendInvalidRequest();
    return;
  }
  Serve(Code);
}

void TServerThread::Serve(std::uint16_t Code) {
  // No session exists yet at this point, so these requests are handled without a context, a serve
  // lock or the registry.
  if (Code == wire::REQUEST_CONNECTPARAMS || Code == wire::REQUEST_RECONNECT) {
    try {
      FReply.BeginPack(0);
      if (Code == wire::REQUEST_CONNECTPARAMS) {
        FAdmin ? HandleAdminConnect(*this) : HandleConnect(*this);
      } else {
        FAdmin ? HandleAdminReconnect(*this) : HandleReconnect(*this);
      }
    } catch (const std::exception& e) {
      // A connection that failed to connect has nothing to go on with, so it closes once the error
      // is sent.
      FCloseAfterSend = true;
      SendException(e, {});
    }
    return;
  }
  const TRequestHandler* handler = (FAdmin ? FHost.AdminRequests() : FHost.Requests()).Find(Code);
  if (handler == nullptr) {
    SendInvalidRequest();
    return;
  }
  // Keeps the session alive until the handler is done, even if the handler clears FSession. It is
  // declared before the lock guard, so the mutex is released before the session can be destroyed.
  std::shared_ptr<TServerSession> session = FSession;
  std::lock_guard<std::mutex> serving(session->ServeLock());
  TRequestContext context(*this, *session);
  try {
    FReply.BeginPack(0);
    // A client back after its transaction was rolled back hears of it
    // first, instead of going on as if its changes were still pending.
    if (Code != wire::REQUEST_LOGOUT) {
      // Taking the notice clears it, so it is told once. The request that meets it is not carried
      // out; the client has to send it again. Logout skips this, as the session is ending anyway.
      if (const std::string notice = session->TakeRollbackNotice(); !notice.empty()) {
        ErrorContext lost;
        lost.remote = context.RemoteName();
        lost.message = "The connection was lost and the open transaction of the database " +
                       notice + " was rolled back";
        RaiseError(ROVIDA_REMOTEUNKNOWN, lost);
      }
    }
    (*handler)(context);
    // A successful logout gets no reply, but one that throws does, since SendException sets the
    // flag again.
    if (Code == wire::REQUEST_LOGOUT) FReplyPending = false;
  } catch (const std::exception& e) {
    SendException(e, context.AdditionalInfo());
  }
}

void TServerThread::LogException(const std::exception& E, const std::string& AdditionalInfo) {
  // Left out of the log only; SendException still sends the error to the client.
  if (IsQuietError(E)) return;
  std::string text = std::string("Engine error [") + E.what() + "]";
  if (!AdditionalInfo.empty()) text += " Additional info [" + AdditionalInfo + "]";
  Log(TLogCategory::lcError, TLogEventType::leNone, text.substr(0, 255));
}

void TServerThread::SendException(const std::exception& E, const std::string& AdditionalInfo) {
  LogException(E, AdditionalInfo);
  // Starts the reply again under the error's code, in place of the one the handler had begun.
  FReply.BeginPack(wire::ErrorReplyCode(E));
  wire::PackErrorDetails(FReply, E, FClientVersion);
  FReplyPending = true;
}

void TServerThread::SendInvalidRequest() {
  FReply.BeginPack(ROVIDA_REMOTEINVREQUEST);
  wire::PackEmptyErrorDetails(FReply, FClientVersion);
  FReplyPending = true;
}

// Returns true only when the client's answer was read; a callback sent without ReadAnswer returns
// false even if it went out. FRequest is overwritten while waiting and not restored, so a handler
// must unpack what it needs from its request before calling this.
bool TServerThread::Callback(TCallbackType Type, const std::function<void(wire::TWireFrame&)>& PackItems,
                             const std::function<void(wire::TWireFrame&)>& ReadAnswer) {
  // The outer handler may have packed part of its reply already; it is set aside here and put back
  // at the end, so the handler can go on packing.
  wire::TWireFrame::TSaved saved = FReply.Save();
  const std::uint16_t savedRequest = FCurrentRequest;
  bool answered = false;
  try {
    FReply.BeginPack(ROVIDA_REMOTECALLBACK);
    FReply.PackInt16(static_cast<std::uint16_t>(Type));
    if (PackItems) PackItems(FReply);
    const bool sent = SendReply();
    // With an answer expected, a failed send leaves nothing to wait for, so the connection is
    // ended.
    if (!sent && ReadAnswer) FSocket.Shutdown();
    if (sent && ReadAnswer) {
      while (!FTerminated && FSocket.Connected()) {
        if (Receive() != wire::TReceiveResult::rrComplete) break;
        FRequest.BeginUnpack(Encrypting() ? FCipher.get() : nullptr);
        if (FRequest.Code() == wire::REQUEST_CALLBACKRESPONSE) {
          ReadAnswer(FRequest);
          answered = true;
          break;
        }
        // A nested request (a table password while answering the password
        // callback, for instance): served like any other. The session's
        // serve lock is already held by this thread's outer request.
        FCurrentRequest = FRequest.Code();
        FReplyPending = false;
        const std::uint16_t code = FRequest.Code();
        if (code == wire::REQUEST_CONNECTPARAMS || code == wire::REQUEST_RECONNECT || !FSession) {
          FReplyPending = true;
          SendInvalidRequest();
        } else if (code != wire::REQUEST_PING) {
          // Serve is not used for a nested request: it would lock the session's mutex a second
          // time on the same thread, which std::mutex does not allow.
          const TRequestHandler* handler = FHost.Requests().Find(code);
          TRequestContext context(*this, *FSession);
          FReplyPending = true;
          // Login and logout would change the session under the outer request that is still using
          // it, so they are refused here.
          if (handler == nullptr || code == wire::REQUEST_LOGOUT || code == wire::REQUEST_LOGIN) {
            SendInvalidRequest();
          } else {
            try {
              FReply.BeginPack(0);
              (*handler)(context);
            } catch (const std::exception& e) {
              SendException(e, context.AdditionalInfo());
            }
          }
        }
        // Each nested request gets its own reply before the wait for the callback's answer goes
        // on; a ping leaves the flag false and gets none.
        if (FReplyPending && !SendReply()) {
          FSocket.Shutdown();
          break;
        }
      }
    }
  } catch (...) {
    // Any failure, even one raised inside ReadAnswer, counts as no answer, and the outer request's
    // state below is still restored.
    answered = false;
  }
  FCurrentRequest = savedRequest;
  // Nested requests may have cleared the flag, yet the outer request still owes its reply.
  FReplyPending = true;
  FReply.Restore(std::move(saved));
  return answered;
}

}  // namespace rovida::server
