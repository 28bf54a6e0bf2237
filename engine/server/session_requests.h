// The session requests of the data port that run before a session exists:
// the connection handshake and the reconnect.
#pragma once

namespace rovida::server {

class TServerThread;

// REQUEST_CONNECTPARAMS: checks version, encryption, limits and address,
// then creates and binds a new session.
void HandleConnect(TServerThread& Thread);
// REQUEST_RECONNECT: rebinds the client's old session, given its id, its
// reconnection key and the user's credentials.
void HandleReconnect(TServerThread& Thread);

// The same two on the administration port: encryption is required, the
// server-wide connection limit does not apply.
void HandleAdminConnect(TServerThread& Thread);
void HandleAdminReconnect(TServerThread& Thread);

}  // namespace rovida::server
