// The channel of a logged-in remote session: each exchange is one request
// of the session (its lock, reconnect and error replies included).
#pragma once

#include "engine/client/remotedata/remote_channel.h"

namespace rovida {

namespace remote {
class TRemoteSession;
}

class TSessionChannel : public TRemoteChannel {
 public:
  explicit TSessionChannel(remote::TRemoteSession& Session) : FSession(Session) {}
  wire::TWireFrame Exchange(std::uint16_t Code, const wire::TWireFrame& Request) override;
  wire::TWireFrame ExchangeServing(std::uint16_t Code, const wire::TWireFrame& Request,
                                   const TCallbackServer& Serve) override;
  remote::TRemoteSession& Session() noexcept { return FSession; }

 private:
  remote::TRemoteSession& FSession;
};

}  // namespace rovida
