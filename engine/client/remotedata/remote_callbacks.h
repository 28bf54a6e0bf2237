// The server's callbacks during a long request (a table's maintenance, a
// statement's execution), answered by the handlers given.
#pragma once

#include "engine/client/remotedata/remote_channel.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

// Serves the callbacks a request's answer brings; an event without a
// handler answers with the values the server sent. Events must outlive
// the exchange.
TRemoteChannel::TCallbackServer ServingCallbacks(const TRemoteMaintenanceEvents& Events);

}  // namespace rovida
