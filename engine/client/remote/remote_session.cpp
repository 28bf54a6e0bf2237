#include "engine/client/remote/remote_session.h"

#include <openssl/crypto.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/request_names.h"
#include "engine/wire/error_reply.h"
#include "engine/wire/frame_transfer.h"
#include "engine/wire/request_codes.h"

namespace rovida::remote {

namespace {

using TClock = std::chrono::steady_clock;

std::uint32_t ElapsedMs(TClock::time_point Since) {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - Since).count());
}

double NowAsDateTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  return (std::chrono::duration<double>(now.time_since_epoch()).count() + static_cast<double>(local.tm_gmtoff)) /
             86400.0 +
         25569.0;
}

std::string ComputerProcessText() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return std::string(name).substr(0, 15) + std::to_string(getpid());
}

}  // namespace

TRemoteSession::TRemoteSession() : FProcessText(ComputerProcessText()) {}

TRemoteSession::~TRemoteSession() {
  try {
    Logout();
    StopPing();
    Disconnect();
  } catch (...) {
  }
}

std::string TRemoteSession::RemoteLocation() const {
  return (Host.empty() ? Address : Host) + ":" + std::to_string(Port);
}

void TRemoteSession::RaiseCode(std::uint16_t Code, const std::string& User) {
  ErrorContext context;
  context.remote = RemoteLocation();
  context.user = User;
  RaiseError(Code, context);
}

void TRemoteSession::Trace(TTraceEventType Type, std::uint32_t Elapsed, std::uint16_t RequestCode,
                           std::uint32_t RequestSize, std::uint16_t ResultCode, std::uint32_t ReplySize) {
  if (!Tracing || !OnTrace) return;
  TDataTraceRecord r;
  r.DateTime = NowAsDateTime();
  r.EventType = Type;
  r.ElapsedTime = Elapsed;
  r.RemoteEncryption = IsEncrypted;
  r.RemoteCompression = Compression;
  r.RemoteHost = Host;
  r.RemoteAddress = Address;
  r.RemotePort = Port;
  r.RemoteService = Service;
  r.RemoteUser = UserName;
  if (Type == TTraceEventType::teRequest) {
    r.RemoteRequestID = RequestCode;
    r.RemoteRequestName = TranslateRequestConstant(RequestCode);
    r.RemoteRequestSize = RequestSize;
  } else if (Type == TTraceEventType::teReply) {
    r.RemoteReplyResultID = ResultCode;
    r.RemoteReplyResultName = GetDataEngine().TranslateErrorConstant(ResultCode);
    r.RemoteReplySize = ReplySize;
  }
  OnTrace(r);
}

// --- connection --------------------------------------------------------------------

void TRemoteSession::OpenSocket(bool IsReconnect) {
  const auto started = TClock::now();
  auto socket = std::make_unique<wire::TWireSocket>();
  const std::int32_t connectTimeout = std::min<std::int32_t>(TimeOut, 30) * 1000;
  if (!socket->Connect(Host.empty() ? Address : Host, Port, connectTimeout)) {
    Disconnect();
    RaiseCode(ROVIDA_REMOTECONNECT);
  }
  FSocket = std::move(socket);
  FConnected = true;
  Trace(IsReconnect ? TTraceEventType::teReconnect : TTraceEventType::teConnect, ElapsedMs(started), 0, 0, 0, 0);
}

void TRemoteSession::Connect() {
  if (FConnected) return;
  FReconnectStopAsking = false;
  FRemoteID = 0;
  OpenSocket(false);
  // The cipher exists whether or not the connection is enciphered: the
  // login credentials always use it.
  FCipher = std::make_unique<wire::TConnectionCipher>(EncryptPassword);
  FThreadID = static_cast<std::int32_t>(::syscall(SYS_gettid));
  FInitializingConnection = true;
  try {
    SendConnectParams();
  } catch (...) {
    FInitializingConnection = false;
    throw;
  }
  FInitializingConnection = false;
}

void TRemoteSession::SendConnectParams() {
  std::lock_guard<std::recursive_mutex> lock(FSessionLock);
  FSend.BeginPack(wire::REQUEST_CONNECTPARAMS);
  FSend.PackInt64(wire::kEngineVersion);
  FSend.PackBool(IsEncrypted);
  FSend.PackText(FProcessText);
  FSend.PackInt32(FThreadID);
  EndPack();
  Send();
  std::uint16_t type = 0;
  Receive(type);
  if (ResultCode() != 0) {
    const std::uint16_t code = ResultCode();
    Disconnect();
    RaiseCode(code);
  }
  FRemoteID = static_cast<std::uint32_t>(FReceive.UnpackInt32());
  FRemoteEngineVersion = FReceive.UnpackInt64();
  FRemoteEngineBuildNumber = FRemoteEngineVersion >= wire::kVersionBuildNumber ? FReceive.UnpackInt32() : 0;
  // The last item is the key that lets this client, and only it, resume
  // the server session after a lost connection.
  FReconnectKey.fill(0);
  if (!FReceive.AtEnd()) FReceive.Unpack(FReconnectKey.data(), static_cast<std::int32_t>(FReconnectKey.size()));
  FSend.Shrink();
  FReceive.Shrink();
}

bool TRemoteSession::GetLoginInfo() {
  if (!UserName.empty() && !Password.empty()) return true;
  if (!OnLogin) return false;
  std::string user = UserName, password = Password;
  const bool go = OnLogin(user, password);
  UserName = user.substr(0, 255);
  Password = password.substr(0, 255);
  return go;
}

std::vector<std::uint8_t> TRemoteSession::CredentialBlock() const {
  const std::size_t size = (UserName.size() + Password.size() + 2 + 7) / 8 * 8;
  std::vector<std::uint8_t> block(size, 0);
  block[0] = static_cast<std::uint8_t>(UserName.size());
  std::memcpy(block.data() + 1, UserName.data(), UserName.size());
  block[1 + UserName.size()] = static_cast<std::uint8_t>(Password.size());
  std::memcpy(block.data() + 2 + UserName.size(), Password.data(), Password.size());
  FCipher->Encrypt(block.data(), static_cast<std::int32_t>(block.size()));
  return block;
}

void TRemoteSession::Login() {
  UserName = UserName.substr(0, 255);
  Password = Password.substr(0, 255);
  for (int attempt = 0;;) {
    if (!GetLoginInfo()) {
      Disconnect();
      RaiseCode(ROVIDA_REMOTEINVLOGIN, UserName);
    }
    std::uint16_t result = 0;
    {
      std::lock_guard<std::recursive_mutex> lock(FSessionLock);
      const std::vector<std::uint8_t> block = CredentialBlock();
      FSend.BeginPack(wire::REQUEST_LOGIN);
      FSend.PackInt32(static_cast<std::int32_t>(block.size()));
      FSend.Pack(block.data(), static_cast<std::int32_t>(block.size()));
      EndPack();
      Send();
      std::uint16_t type = 0;
      Receive(type);
      result = ResultCode();
      FSend.Shrink();
      FReceive.Shrink();
    }
    if (result == 0) {
      FLoggedIn = true;
      StartPing();
      return;
    }
    if (result == ROVIDA_REMOTEINVLOGIN) {
      const std::string user = UserName;
      UserName.clear();
      Password.clear();
      if (++attempt < 3) continue;
      Disconnect();
      RaiseCode(ROVIDA_REMOTEINVLOGIN, user);
    }
    const std::string user = UserName;
    Disconnect();
    RaiseCode(result, user);
  }
}

void TRemoteSession::SetSessionParams(const TRemoteSessionParams& Params) {
  TRemoteRequest request(*this, wire::REQUEST_SESSIONPARAMS);
  wire::TWireFrame& out = request.Out();
  out.PackBool(Params.ForceBufferFlush);
  out.PackBool(Params.StrictChangeDetection);
  out.PackByte(Params.LockRetries);
  out.PackInt16(Params.LockWait);
  out.PackByte(Params.LockProtocol);
  out.PackInt16(Params.Progress);
  request.SendReceive();
}

void TRemoteSession::Logout() {
  if (!FLoggedIn) return;
  StopPing();
  try {
    std::lock_guard<std::recursive_mutex> lock(FSessionLock);
    CheckForConnection();
    FSend.BeginPack(wire::REQUEST_LOGOUT);
    EndPack();
    if (!SendFrame(FSend)) {
      HandleReconnect();
      FSend.BeginPack(wire::REQUEST_LOGOUT);
      EndPack();
      if (!SendFrame(FSend)) {
        Disconnect();
        return;
      }
    }
    FLoggedIn = false;
    Disconnect();
  } catch (...) {
  }
}

void TRemoteSession::Disconnect() {
  if (FConnected) {
    const auto started = TClock::now();
    if (FSocket) FSocket->Close();
    Trace(TTraceEventType::teDisconnect, ElapsedMs(started), 0, 0, 0, 0);
    FConnected = false;
  }
  FSocket.reset();
}

void TRemoteSession::Reconnect() {
  if (FConnected) return;
  OpenSocket(true);
  FInitializingConnection = true;
  try {
    SendReconnectParams();
  } catch (...) {
    FInitializingConnection = false;
    throw;
  }
  FInitializingConnection = false;
}

void TRemoteSession::SendReconnectParams() {
  std::lock_guard<std::recursive_mutex> lock(FSessionLock);
  // The request that was in flight when the connection broke is sent
  // again afterwards: keep it.
  wire::TWireFrame::TSaved saved = FSend.Save();
  const std::vector<std::uint8_t> block = CredentialBlock();
  FSend.BeginPack(wire::REQUEST_RECONNECT);
  FSend.PackInt64(wire::kEngineVersion);
  FSend.PackInt32(static_cast<std::int32_t>(FRemoteID));
  FSend.PackBool(IsEncrypted);
  FSend.PackText(FProcessText);
  FSend.PackInt32(FThreadID);
  FSend.Pack(FReconnectKey.data(), static_cast<std::int32_t>(FReconnectKey.size()));
  FSend.PackInt32(static_cast<std::int32_t>(block.size()));
  FSend.Pack(block.data(), static_cast<std::int32_t>(block.size()));
  EndPack();
  bool sent = false;
  std::uint16_t code = 0;
  try {
    Send();
    sent = true;
    std::uint16_t type = 0;
    Receive(type);
    code = ResultCode();
  } catch (...) {
    FSend.Restore(std::move(saved));
    throw;
  }
  (void)sent;
  FSend.Restore(std::move(saved));
  if (code != 0) {
    Disconnect();
    RaiseCode(code);
  }
}

void TRemoteSession::HandleReconnect() {
  if (FReconnectStopAsking) throw EAbortRequest();
  bool go = true;
  if (OnReconnect) {
    bool stopAsking = FReconnectStopAsking;
    OnReconnect(go, stopAsking);
    FReconnectStopAsking = stopAsking;
    if (!go) throw EAbortRequest();
    FReconnectStopAsking = false;
  }
  Reconnect();
}

void TRemoteSession::CheckForConnection() {
  if (!FConnected) HandleReconnect();
}

// --- frames ------------------------------------------------------------------------

void TRemoteSession::StartRemoteRequest() { FSessionLock.lock(); }

void TRemoteSession::EndRemoteRequest() {
  FSend.Shrink();
  FReceive.Shrink();
  FSessionLock.unlock();
}

void TRemoteSession::EndPack() {
  wire::TPackOptions options;
  options.ConfiguredLevel = Compression > 9 ? 9 : Compression;
  options.PeerVersion = FRemoteEngineVersion;
  options.Cipher = IsEncrypted && !FInitializingConnection ? FCipher.get() : nullptr;
  FSend.EndPack(options);
}

bool TRemoteSession::SendFrame(wire::TWireFrame& Frame) {
  if (!FSocket) return false;
  const auto started = TClock::now();
  const bool progress = OnSendProgress && !FPinging;
  if (progress) OnSendProgress(0, 0);
  const bool ok = wire::SendFrame(*FSocket, Frame);
  if (ok) {
    if (progress) OnSendProgress(Frame.TotalSize(), 100);
    Trace(TTraceEventType::teRequest, ElapsedMs(started), Frame.Code(), static_cast<std::uint32_t>(Frame.TotalSize()),
          0, 0);
  }
  return ok;
}

void TRemoteSession::Send() {
  if (!SendFrame(FSend)) {
    Disconnect();
    RaiseCode(ROVIDA_REMOTECOMMLOST);
  }
}

wire::TReceiveResult TRemoteSession::ReceiveFrame() {
  if (!FSocket) return wire::TReceiveResult::rrBroken;
  const auto started = TClock::now();
  wire::TSocketFrameSource source(*FSocket);
  wire::TReceiveOptions options;
  options.TimeoutMs = static_cast<std::int32_t>(TimeOut) * 1000;
  options.WaitForeverMidFrame = true;
  std::uint16_t last = 0;
  if (OnReceiveProgress && !FPinging) {
    options.Progress = [&](std::int32_t Total, std::int32_t Received) {
      const auto percent = static_cast<std::uint16_t>(Total > 0 ? static_cast<std::int64_t>(Received) * 100 / Total : 0);
      if (Received == 0 || percent >= last + ProgressPercent) {
        last = percent;
        OnReceiveProgress(Received, percent);
      }
    };
  }
  const wire::TReceiveResult result = wire::ReceiveFrame(source, FReceive, options);
  if (result != wire::TReceiveResult::rrComplete) return result;
  try {
    FReceive.BeginUnpack(IsEncrypted && !FInitializingConnection ? FCipher.get() : nullptr);
  } catch (...) {
    return wire::TReceiveResult::rrBroken;
  }
  if (OnReceiveProgress && !FPinging) OnReceiveProgress(FReceive.TotalSize(), 100);
  Trace(TTraceEventType::teReply, ElapsedMs(started), 0, 0, FReceive.Code(),
        static_cast<std::uint32_t>(FReceive.TotalSize()));
  return result;
}

void TRemoteSession::SendCallbackResponse(const std::function<void(wire::TWireFrame&)>& PackItems) {
  wire::TWireFrame::TSaved saved = FSend.Save();
  FSend.BeginPack(wire::REQUEST_CALLBACKRESPONSE);
  if (PackItems) PackItems(FSend);
  EndPack();
  const bool ok = SendFrame(FSend);
  FSend.Restore(std::move(saved));
  if (!ok) {
    Disconnect();
    RaiseCode(ROVIDA_REMOTECOMMLOST);
  }
}

void TRemoteSession::Receive(std::uint16_t& CallbackType) {
  while (true) {
    const wire::TReceiveResult result = ReceiveFrame();
    if (result == wire::TReceiveResult::rrTimeout) {
      bool stay = false;
      if (!OnTimeout) {
        Disconnect();
        RaiseCode(ROVIDA_REMOTECOMMLOST);
      }
      OnTimeout(stay);
      if (stay) continue;
      Disconnect();
      throw EAbortRequest();
    }
    if (result == wire::TReceiveResult::rrBroken) {
      Disconnect();
      RaiseCode(ROVIDA_REMOTECOMMLOST);
    }
    if (ResultCode() != ROVIDA_REMOTECALLBACK) return;
    CallbackType = FReceive.UnpackInt16();
    FCallbackType = CallbackType;
    if (CallbackType == 0) {
      const bool given = OnPassword ? OnPassword() : false;
      SendCallbackResponse([&](wire::TWireFrame& Out) { Out.PackBool(given); });
      continue;
    }
    if (CallbackType == 7) {
      const std::string status = FReceive.UnpackText();
      const std::uint16_t percent = FReceive.UnpackInt16();
      bool abort = FReceive.UnpackBool();
      if (OnProcedureProgress) OnProcedureProgress(status, percent, abort);
      SendCallbackResponse([&](wire::TWireFrame& Out) { Out.PackBool(abort); });
      continue;
    }
    return;
  }
}

void TRemoteSession::SendReceive() {
  for (int attempt = 0;; ++attempt) {
    try {
      Send();
      std::uint16_t type = 0;
      Receive(type);
      return;
    } catch (const EAbortRequest&) {
      throw;
    } catch (...) {
      if (attempt > 0) throw;
    }
    HandleReconnect();
  }
}

void TRemoteSession::CheckForException() {
  if (ResultCode() != 0) UnpackException();
}

void TRemoteSession::UnpackException() {
  wire::RaiseErrorReply(FReceive, ResultCode(), RemoteLocation(), FRemoteEngineVersion);
}

// --- keep-alive --------------------------------------------------------------------

void TRemoteSession::SetPing(bool Value) {
  if (Value == FPing) return;
  FPing = Value;
  if (Value) {
    StartPing();
  } else {
    StopPing();
  }
}

void TRemoteSession::SetPingInterval(std::uint16_t Seconds) {
  if (Seconds == FPingInterval) return;
  FPingInterval = Seconds;
  StartPing();
}

void TRemoteSession::StartPing() {
  if (!FLoggedIn || !FPing) return;
  StopPing();
  {
    std::lock_guard<std::mutex> lock(FPingSection);
    FPingStop = false;
  }
  FPingThread = std::thread([this] { PingLoop(); });
}

void TRemoteSession::StopPing() {
  {
    std::lock_guard<std::mutex> lock(FPingSection);
    FPingStop = true;
  }
  FPingWake.notify_all();
  if (FPingThread.joinable()) FPingThread.join();
}

void TRemoteSession::PingLoop() {
  std::unique_lock<std::mutex> lock(FPingSection);
  while (!FPingStop) {
    const auto interval = std::chrono::milliseconds(static_cast<std::int64_t>(FPingInterval) * 1000);
    if (FPingWake.wait_for(lock, interval, [this] { return FPingStop; })) break;
    lock.unlock();
    FPinging = true;
    try {
      std::lock_guard<std::recursive_mutex> request(FSessionLock);
      try {
        CheckForConnection();
        FSend.BeginPack(wire::REQUEST_PING);
        EndPack();
        if (!SendFrame(FSend)) {
          Disconnect();
          HandleReconnect();
          FSend.BeginPack(wire::REQUEST_PING);
          EndPack();
          if (!SendFrame(FSend)) Disconnect();
        }
      } catch (...) {
      }
      FSend.Shrink();
    } catch (...) {
    }
    FPinging = false;
    lock.lock();
  }
}

// --- TRemoteRequest ----------------------------------------------------------------

TRemoteRequest::TRemoteRequest(TRemoteSession& Session, std::uint16_t Code) : FSession(Session) {
  FSession.StartRemoteRequest();
  try {
    FSession.CheckForConnection();
    FSession.BeginPack(Code);
  } catch (...) {
    FSession.EndRemoteRequest();
    throw;
  }
}

TRemoteRequest::~TRemoteRequest() { FSession.EndRemoteRequest(); }

void TRemoteRequest::SendReceive(const std::function<void(std::uint16_t Type, wire::TWireFrame& In)>& ServeCallback) {
  FSession.EndPack();
  FSession.SendReceive();
  while (FSession.ResultCode() == ROVIDA_REMOTECALLBACK && ServeCallback) {
    // The callback type was read by Receive; serve it and wait again.
    ServeCallback(FSession.LastCallbackType(), FSession.Reply());
    std::uint16_t next = 0;
    FSession.Receive(next);
  }
  FSession.CheckForException();
}

void TRemoteRequest::SendOnly() {
  FSession.EndPack();
  FSession.Send();
}

}  // namespace rovida::remote
