// The server's callbacks during a long request (a table's maintenance, a
// statement's execution), answered by the handlers given.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/client/remotedata/remote_channel.h"

namespace rovida {

struct TRemoteMaintenanceEvents {
  std::function<void(std::uint16_t PercentDone)> Progress;
  // The progress of a query, which Abort can stop.
  std::function<void(std::uint16_t PercentDone, bool& Abort)> AbortProgress;
  std::function<void(const std::string& Step, std::uint16_t PercentDone)> SteppedProgress;
  std::function<void(const std::string& Line)> Log;
  // Continue answers whether the operation goes on; StopAsking ends the
  // questions. Without a handler the server is not asked to report losses.
  std::function<void(std::uint8_t Cause, const std::string& Context, bool& Continue, bool& StopAsking)> DataLost;
};

// Serves the callbacks a request's answer brings; an event without a
// handler answers with the values the server sent. Events must outlive
// the exchange.
TRemoteChannel::TCallbackServer ServingCallbacks(const TRemoteMaintenanceEvents& Events);

}  // namespace rovida
