// The session requests of the data port: connect, reconnect, login,
// logout, session parameters, the removal of a client computer's in-memory
// tables and the change of the user's own password.
#include "engine/server/session_requests.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/server/data_server_host.h"
#include "engine/server/password_hash.h"
#include "engine/server/request_registry.h"
#include "engine/server/server_session.h"
#include "engine/server/server_thread.h"
#include "engine/server/session_memory.h"
#include "engine/wire/connection_cipher.h"
#include "engine/wire/request_codes.h"

namespace rovida::server {

namespace {

// Each text takes a length byte and at most 255 bytes, so two take 2 * 256 = 512; the remaining 8
// leave room for one more cipher block of padding.
constexpr std::int32_t kMaxCredentialBlock = 520;  // two texts of 255 and their lengths, padded

// Both texts stay empty until a whole block has been checked, so a refusal after a malformed block
// logs an empty user name.
struct TCredentials {
  std::string UserName;
  std::string Password;
};

// Reads the credential block (size, block), deciphered with the
// connection's cipher; false for a block that is not well formed.
bool ReadCredentials(TServerThread& Thread, TCredentials& Out) {
  // Deciphered, the block is a length byte and the user name, then a length byte and the password.
  // For "ann" and "pw", block[0] is 3, block[4] is 2 and the texts end after 7 bytes, so the block
  // has 8. Out is written only after both lengths have passed.
  wire::TWireFrame& in = Thread.Request();
  const std::int32_t size = in.UnpackInt32();
  std::vector<std::uint8_t> block(static_cast<std::size_t>(kMaxCredentialBlock));
  const std::int32_t got = in.Unpack(block.data(), kMaxCredentialBlock);
  // The stated size must equal the count Unpack delivered, and only whole 8-byte units go to
  // Decrypt. The test for less than 2 also turns away 0 and negative multiples of 8, which the
  // remainder test would let through.
  if (size != got || size < 2 || size % 8 != 0) return false;
  Thread.Cipher().Decrypt(block.data(), size);
  const std::size_t userLength = block[0];
  // The password's length byte stands at 1 + userLength and must lie inside the block before it is
  // read. In a block of 8 a user length of 6 passes (1 + 6 + 1 = 8) and 7 fails.
  if (1 + userLength + 1 > static_cast<std::size_t>(size)) return false;
  const std::size_t passwordLength = block[1 + userLength];
  if (2 + userLength + passwordLength > static_cast<std::size_t>(size)) return false;
  Out.UserName.assign(reinterpret_cast<const char*>(block.data() + 1), userLength);
  Out.Password.assign(reinterpret_cast<const char*>(block.data() + 2 + userLength), passwordLength);
  // The block now holds the password in clear text. OPENSSL_cleanse is used because a plain fill
  // just before the memory is released may be optimised away.
  OPENSSL_cleanse(block.data(), block.size());
  return true;
}

// A refusal: the code and no items; the connection closes after it when
// Close is set.
void Refuse(TServerThread& Thread, std::uint16_t Code, TLogCategory Category, TLogEventType Event,
            const std::string& Text, bool Close, std::uint32_t SessionID = 0) {
  // Reconnect passes the ID the client asked for, because no session is attached to the thread
  // yet; elsewhere the default 0 is used.
  Thread.Log(Category, Event, Text, SessionID);
  // The reply was already begun with result code 0, so it is begun again with the refusal's code.
  Thread.Reply().BeginPack(Code);
  // The flag takes effect after the reply, so the client still learns the code. Handshake refusals
  // set it; login refusals leave the connection open, and the client can try again.
  if (Close) Thread.SetCloseAfterSend();
}

// The sizes are compared first because std::equal takes only B's start and would read past a
// shorter B. Bytes are compared one by one, so "Ann" equals "ANN"; the casts keep negative char
// values out of toupper.
bool SameTextIgnoringCase(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Login runs on a session that Connect has already created. Every refusal returns with the
// connection open, and the user's name reaches the session only through LoginServerSession at the
// end.
void HandleLogin(TRequestContext& C) {
  TServerThread& thread = C.Thread();
  TServerConfiguration& config = C.Configuration();
  TCredentials credentials;
  // The block is read before the denial check so that the warning can name the user.
  const bool wellFormed = ReadCredentials(thread, credentials);
  if (config.DenyLogins()) {
    Refuse(thread, ROVIDA_REMOTENOLOGIN, TLogCategory::lcWarning, TLogEventType::leLoginDenied,
           "Login denied by user " + credentials.UserName, false);
    return;
  }
  // LoginUser is skipped for a malformed block; both cases give the client the same code.
  if (!wellFormed || !config.LoginUser(credentials.UserName, credentials.Password)) {
    Refuse(thread, ROVIDA_REMOTEINVLOGIN, TLogCategory::lcWarning, TLogEventType::leInvalidLogin,
           "Invalid login by user " + credentials.UserName, false);
    return;
  }
  // A second login on a logged-in session releases the first user's count.
  if (!C.UserName().empty()) config.DisconnectUser(C.UserName());
  if (!config.CheckUserMaxConnections(credentials.UserName)) {
    Refuse(thread, ROVIDA_REMOTEMAXCONNECT, TLogCategory::lcWarning, TLogEventType::leMaxConnect,
           "Connection rejected, max user connections reached by user " + credentials.UserName, false);
    return;
  }
  // From here C.UserName() is no longer empty, which is how a later login on this session
  // recognises that a user is already logged in.
  C.Host().LoginServerSession(C.Session(), credentials.UserName);
  thread.Log(TLogCategory::lcInformation, TLogEventType::leLogin, "Login");
}

// The order matters: the log record, DisconnectUser and RemoveServerSession all need the session's
// user or ID, so they come before DetachSession drops the thread's reference.
void HandleLogout(TRequestContext& C) {
  C.Thread().Log(TLogCategory::lcInformation, TLogEventType::leLogout, "Logout");
  C.Configuration().DisconnectUser(C.UserName());
  // The session is freed once this request is done with it.
  C.Host().RemoveServerSession(C.Session().SessionID());
  C.Thread().DetachSession();
  C.Thread().SetCloseAfterSend();
  C.Thread().CloseConnection();
}

// The six items must be unpacked in exactly this order, since the frame is read by position. They
// are applied to the session's own engine session and so affect no other client.
void HandleSessionParams(TRequestContext& C) {
  wire::TWireFrame& in = C.Request();
  TDataSession& session = C.DataSession();
  const bool forceFlush = in.UnpackBool();
  const bool strict = in.UnpackBool();
  const std::uint8_t retries = in.UnpackByte();
  const std::uint16_t wait = in.UnpackInt16();
  const std::uint8_t protocol = in.UnpackByte();
  const std::uint16_t progress = in.UnpackInt16();
  session.SetForceBufferFlush(forceFlush);
  session.SetStrictChangeDetection(strict);
  session.SetLockRetries(retries);
  session.SetLockWait(wait);
  // Only protocols 0 and 1 are accepted; a client that sends 2 or more gets 0 instead of an error.
  session.SetLockProtocol(protocol <= 1 ? protocol : 0);
  session.SetProgress(progress);
}

// The client names its computer, but only the asking session's own
// in-memory database is emptied. Another computer's or another session's
// tables are never touched.
void HandleDeleteAllMemoryTables(TRequestContext& C) {
  // The computer name is unpacked and dropped; the folder comes from the session, not from the
  // client.
  C.Request().UnpackText();
  const std::string& folder = C.Session().MemoryFolder();
  // An empty folder name must not reach RemoveMemoryTables: the delete mask would then start with
  // a bare path delimiter instead of a session's folder.
  if (!folder.empty()) RemoveMemoryTables(folder);
}

// A user's password changes with the old one, or by an administrator (who
// may change anyone's). The old password is a third item.
void HandleChangeOwnPassword(TRequestContext& C) {
  wire::TWireFrame& in = C.Request();
  const std::string user = in.UnpackText();
  std::string password = in.UnpackText();
  // A request of two items leaves the old password empty. An administrator's request is served
  // that way, as the old password is compared only for other users.
  std::string oldPassword = in.AtEnd() ? std::string() : in.UnpackText();
  TServerConfiguration& config = C.Configuration();
  ErrorContext context;
  context.remote = C.RemoteName();
  context.user = user;
  // The right is judged by the session's logged-in user, not by the user named in the request.
  const bool administrator = config.CheckForAdministrator(C.UserName());
  if (!administrator) {
    if (!SameTextIgnoringCase(user, C.UserName())) {
      // The error then names the user who lacks the right, not the one whose password was to
      // change.
      context.user = C.UserName();
      RaiseError(ROVIDA_REMOTENOTADMIN, context);
    }
    // LoginUser serves here as the check of the old password; no session is logged in by it.
    if (!config.LoginUser(user, oldPassword)) RaiseError(ROVIDA_REMOTEINVLOGIN, context);
  }
  if (!IsValidPassword(password)) RaiseError(ROVIDA_REMOTEINVLOGIN, context);
  // The result is kept until both passwords are wiped, because RaiseError leaves the function and
  // would skip the wiping.
  const bool changed = config.ModifyUserPassword(user, password);
  OPENSSL_cleanse(password.data(), password.size());
  OPENSSL_cleanse(oldPassword.data(), oldPassword.size());
  if (!changed) RaiseError(ROVIDA_REMOTENOUSER, context);
}

// --- the administration port's session requests ----------------------------------

void HandleAdminLogin(TRequestContext& C) {
  // This differs from HandleLogin in two ways: the server's denial of logins is not consulted, and
  // after the password the user must also be an administrator.
  TServerThread& thread = C.Thread();
  TServerConfiguration& config = C.Configuration();
  TCredentials credentials;
  // Logins are never denied here: an administrator must be able to lift
  // the denial.
  if (!ReadCredentials(thread, credentials) || !config.LoginUser(credentials.UserName, credentials.Password)) {
    Refuse(thread, ROVIDA_REMOTEINVLOGIN, TLogCategory::lcWarning, TLogEventType::leInvalidLogin,
           "Invalid admin login", false);
    return;
  }
  // This is checked only after the password, so the code for a missing administrator right is
  // given only to someone who knows that user's password.
  if (!config.CheckForAdministrator(credentials.UserName)) {
    Refuse(thread, ROVIDA_REMOTENOTADMIN, TLogCategory::lcWarning, TLogEventType::leInvalidLogin,
           "Invalid admin login", false);
    return;
  }
  if (!C.UserName().empty()) config.DisconnectUser(C.UserName());
  if (!config.CheckUserMaxConnections(credentials.UserName)) {
    Refuse(thread, ROVIDA_REMOTEMAXCONNECT, TLogCategory::lcWarning, TLogEventType::leMaxConnect,
           "Connection rejected, max user connections reached", false);
    return;
  }
  C.Host().LoginServerSession(C.Session(), credentials.UserName);
  thread.Log(TLogCategory::lcInformation, TLogEventType::leLogin, "Admin login");
}

// As in HandleLogout, everything that needs the session runs before DetachSession.
// RemoveAdminSession takes the shared pointer itself, not an ID.
void HandleAdminLogout(TRequestContext& C) {
  C.Thread().Log(TLogCategory::lcInformation, TLogEventType::leLogout, "Logout");
  C.Configuration().DisconnectUser(C.UserName());
  C.Host().RemoveAdminSession(C.Thread().SharedSession());
  C.Thread().DetachSession();
  C.Thread().SetCloseAfterSend();
  C.Thread().CloseConnection();
}

// The request is accepted but its items are left unread; the reply keeps result code 0, so a
// client that sends its parameters on this port gets no error.
void HandleAdminSessionParams(TRequestContext&) {}

}  // namespace

namespace {

// The administration port's texts carry "Admin " before the data port's.
std::string Said(bool Admin, const char* Text) {
  if (!Admin) return Text;
  std::string text = std::string("Admin ") + Text;
  // "Admin " fills positions 0 to 5, so position 6 is the first letter of Text: "Connection
  // accepted" becomes "Admin connection accepted".
  text[6] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[6])));
  return text;
}

// The checks run from version to address and the first that fails decides the refusal. Each
// refusal closes the connection, and a session is created only when all have passed, so a rejected
// client leaves none behind.
void Connect(TServerThread& Thread, bool Admin) {
  wire::TWireFrame& in = Thread.Request();
  const std::int64_t version = in.UnpackInt64();
  const bool encrypted = in.UnpackBool();
  const std::string process = in.UnpackText();
  const std::int32_t clientThread = in.UnpackInt32();
  // The identity is set before the checks so that the log records of refusals carry it too.
  Thread.SetClientIdentity(version, encrypted, process, clientThread);
  TDataServerHost& host = Thread.Host();
  // Integer division keeps the major version: 40000 to 49999 give 4 and pass, while 39999 gives 3
  // and 50000 gives 5.
  if (version / 10000 != 4) {
    Refuse(Thread, ROVIDA_REMOTEVERSION, TLogCategory::lcWarning, TLogEventType::leVersionMismatch,
           "Connection rejected, incorrect client version", true);
  } else if ((Admin || host.EncryptedOnly()) && !encrypted) {
    Refuse(Thread, ROVIDA_REMOTEENCRYPTREQ, TLogCategory::lcWarning, TLogEventType::leEncryptionMismatch,
           Said(Admin, "Connection rejected, encrypted connection required"), true);
  } else if (!Admin && !host.CheckMaxConnections()) {
    Refuse(Thread, ROVIDA_REMOTEMAXCONNECT, TLogCategory::lcWarning, TLogEventType::leMaxConnect,
           "Connection rejected, max connections reached", true);
  } else if (!host.ServerConfiguration().CheckIPAddress(Thread.ClientAddress())) {
    Refuse(Thread, ROVIDA_REMOTEADDRESSBLOCK, TLogCategory::lcWarning, TLogEventType::leAddressBlock,
           Said(Admin, "Connection rejected, address is blocked"), true);
  } else {
    std::shared_ptr<TServerSession> session = host.ConnectServerSession(Thread);
    // The session is attached before logging so that the record belongs to it.
    Thread.AttachSession(session);
    Thread.Log(TLogCategory::lcInformation, TLogEventType::leConnect, Said(Admin, "Connection accepted"));
    wire::TWireFrame& out = Thread.Reply();
    out.PackInt32(static_cast<std::int32_t>(session->SessionID()));
    out.PackInt64(wire::kEngineVersion);
    // The client reads the reply by position, so a client older than kVersionBuildNumber must not
    // get this item: it would take it for the start of the key.
    if (version >= wire::kVersionBuildNumber) out.PackInt32(wire::kEngineBuildNumber);
    // The last item: the key the client must present to reconnect.
    out.Pack(session->ReconnectKey().data(), static_cast<std::int32_t>(session->ReconnectKey().size()));
  }
}

// All items are read first, then come the checks that need no session, then the user's password,
// and only then the search for the session. A connection that fails early thus never touches
// another client's session.
void Reconnect(TServerThread& Thread, bool Admin) {
  wire::TWireFrame& in = Thread.Request();
  const std::int64_t version = in.UnpackInt64();
  const std::uint32_t sessionID = static_cast<std::uint32_t>(in.UnpackInt32());
  const bool encrypted = in.UnpackBool();
  const std::string process = in.UnpackText();
  const std::int32_t clientThread = in.UnpackInt32();
  TReconnectKey key{};
  // A short key is not refused at once. It also stops the credentials from being read, since the
  // frame's position would be wrong, and ends in the common refusal below.
  const bool keyRead = in.Unpack(key.data(), static_cast<std::int32_t>(key.size())) ==
                       static_cast<std::int32_t>(key.size());
  TCredentials credentials;
  const bool credentialsRead = keyRead && ReadCredentials(Thread, credentials);
  Thread.SetClientIdentity(version, encrypted, process, clientThread);
  TDataServerHost& host = Thread.Host();
  TServerConfiguration& config = host.ServerConfiguration();
  if ((Admin || host.EncryptedOnly()) && !encrypted) {
    Refuse(Thread, ROVIDA_REMOTEENCRYPTREQ, TLogCategory::lcWarning, TLogEventType::leEncryptionMismatch,
           Said(Admin, "Re-connection rejected, encrypted connection required"), true, sessionID);
    return;
  }
  if (!Admin && !host.CheckMaxConnections()) {
    Refuse(Thread, ROVIDA_REMOTEMAXCONNECT, TLogCategory::lcWarning, TLogEventType::leMaxConnect,
           "Re-connection rejected, max connections reached", true, sessionID);
    return;
  }
  if (!config.CheckIPAddress(Thread.ClientAddress())) {
    Refuse(Thread, ROVIDA_REMOTEADDRESSBLOCK, TLogCategory::lcWarning, TLogEventType::leAddressBlock,
           Said(Admin, "Re-connection rejected, address is blocked"), true, sessionID);
    return;
  }
  // An administration session is taken over only by an administrator.
  if (!credentialsRead || !config.LoginUser(credentials.UserName, credentials.Password) ||
      (Admin && !config.CheckForAdministrator(credentials.UserName))) {
    // Wrong credentials, a short key, a missing administrator right and an unknown session all
    // give this same code and text, so the reply does not tell which one failed.
    Refuse(Thread, ROVIDA_REMOTECONNECT, TLogCategory::lcWarning, TLogEventType::leNoSession,
           Said(Admin, "Re-connection rejected, session not found"), true, sessionID);
    return;
  }
  std::shared_ptr<TServerSession> session;
  // While the host answers rrWait the old connection may still hold the session, so the call is
  // repeated for at most 150 * 200 ms = 30 seconds. Any other result ends the loop.
  for (int attempt = 0; attempt < 150; ++attempt) {
    const auto result = host.ReconnectServerSession(Thread, sessionID, key, session);
    if (result == TDataServerHost::TReconnectResult::rrWait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      continue;
    }
    break;
  }
  // Valid credentials and a key are not enough: the session must also belong to the user who gave
  // them.
  if (!session || !SameTextIgnoringCase(session->UserName(), credentials.UserName)) {
    // The thread has not attached this session, so the host is told here that the connection is
    // done with it.
    if (session) host.ConnectionEnded(Thread, session);
    Refuse(Thread, ROVIDA_REMOTECONNECT, TLogCategory::lcWarning, TLogEventType::leNoSession,
           Said(Admin, "Re-connection rejected, session not found"), true, sessionID);
    return;
  }
  Thread.AttachSession(session);
  if (!config.CheckUserMaxConnections(session->UserName())) {
    Refuse(Thread, ROVIDA_REMOTEMAXCONNECT, TLogCategory::lcWarning, TLogEventType::leMaxConnect,
           "Connection rejected, max user connections reached", true);
    return;
  }
  Thread.Log(TLogCategory::lcInformation, TLogEventType::leReconnect, Said(Admin, "Re-connection accepted"));
}

}  // namespace

// Both ports share Connect and Reconnect; the flag alone selects the stricter encryption rule, the
// exemption from the connection limit and the "Admin" texts.
void HandleConnect(TServerThread& Thread) { Connect(Thread, false); }
void HandleReconnect(TServerThread& Thread) { Reconnect(Thread, false); }
void HandleAdminConnect(TServerThread& Thread) { Connect(Thread, true); }
void HandleAdminReconnect(TServerThread& Thread) { Reconnect(Thread, true); }

// Connect and reconnect are not registered here: they take only the thread, because a
// TRequestContext needs a session and none is attached yet.
void RegisterSessionRequests(TRequestRegistry& Registry) {
  Registry.Register(wire::REQUEST_LOGIN, HandleLogin);
  Registry.Register(wire::REQUEST_LOGOUT, HandleLogout);
  Registry.Register(wire::REQUEST_SESSIONPARAMS, HandleSessionParams);
  Registry.Register(wire::REQUEST_DELALLMEMTABLES, HandleDeleteAllMemoryTables);
  Registry.Register(wire::REQUEST_CHANGEOWNPASSWORD, HandleChangeOwnPassword);
}

// These handlers use the same request codes as the data port's, so they belong in a registry of
// their own.
void RegisterAdminSessionRequests(TRequestRegistry& Registry) {
  Registry.Register(wire::REQUEST_LOGIN, HandleAdminLogin);
  Registry.Register(wire::REQUEST_LOGOUT, HandleAdminLogout);
  Registry.Register(wire::REQUEST_SESSIONPARAMS, HandleAdminSessionParams);
}

}  // namespace rovida::server
