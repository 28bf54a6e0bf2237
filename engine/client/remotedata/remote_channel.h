// The connection a remote database, cursor or statement talks through:
// one request out, its reply's items back. An error reply raises the
// engine error it carries; one remote request at a time per connection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rovida {

class TItemReader;
class TItemWriter;

class TRemoteChannel {
 public:
  virtual ~TRemoteChannel() = default;
  virtual std::vector<std::uint8_t> Exchange(std::uint16_t Code, const TItemWriter& Request) = 0;

  // The server's callbacks in the middle of a request (progress, log, data
  // lost, filter): their type and items; the answered types (filter, data
  // lost) put their answer items into Answer. A channel that carries no
  // callbacks exchanges as above.
  using TCallbackServer = std::function<void(std::uint16_t Type, TItemReader& Items, TItemWriter& Answer)>;
  virtual std::vector<std::uint8_t> ExchangeServing(std::uint16_t Code, const TItemWriter& Request,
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
