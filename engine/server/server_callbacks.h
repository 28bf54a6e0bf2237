// The callbacks a server session's engine session calls back into the
// server with: a table password asked of the client, the folder and the
// rights of a database name, a rights check, a procedure's progress. The
// engine hands each its session id as client data; the session's current
// connection thread carries the round trip to the client.
#pragma once

#include <cstdint>

namespace rovida::server {

class TServerSession;
class TDataServerHost;
class TServerThread;

void InstallSessionCallbacks(TServerSession& Session, TDataServerHost& Host);
// Forgets the session (its destructor calls this).
void ForgetCallbackSession(std::uint32_t SessionID) noexcept;

// The session's connection thread while it serves a request, else
// nullptr: what the operation callbacks of the request handlers use.
TServerThread* CallbackThread(std::int32_t ClientData);

}  // namespace rovida::server
