// The connection a remote database, cursor or statement talks through:
// one request out (the items packed into a frame), its reply's items back
// in a frame read from its first item. An error reply raises the engine
// error it carries; one remote request at a time per connection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/wire/wire_frame.h"

namespace rovida {

class TRemoteChannel {
 public:
  virtual ~TRemoteChannel() = default;
  virtual wire::TWireFrame Exchange(std::uint16_t Code, const wire::TWireFrame& Request) = 0;

  // The server's callbacks in the middle of a request (progress, log, data
  // lost, filter): their type and items; the answered types (filter, data
  // lost) put their answer items into Answer. A channel that carries no
  // callbacks exchanges as above.
  using TCallbackServer =
      std::function<void(std::uint16_t Type, wire::TWireFrame& Items, wire::TWireFrame& Answer)>;
  virtual wire::TWireFrame ExchangeServing(std::uint16_t Code, const wire::TWireFrame& Request,
                                           const TCallbackServer& Serve) {
    (void)Serve;
    return Exchange(Code, Request);
  }
  // Where the log lines the server sends in the middle of a request go
  // (a request asks for them with its log flag); empty: nowhere.
  using TLogSink = std::function<void(const std::string& Line)>;
  void SetLogSink(TLogSink Sink) { FLogSink = std::move(Sink); }
  const TLogSink& LogSink() const noexcept { return FLogSink; }

 private:
  TLogSink FLogSink;
};

}  // namespace rovida
