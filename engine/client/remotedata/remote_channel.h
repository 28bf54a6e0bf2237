// The connection a remote database, cursor or statement talks through:
// one request out, its reply's items back. An error reply raises the
// engine error it carries; one remote request at a time per connection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rovida {

class TItemWriter;

class TRemoteChannel {
 public:
  virtual ~TRemoteChannel() = default;
  virtual std::vector<std::uint8_t> Exchange(std::uint16_t Code, const TItemWriter& Request) = 0;

  // Where the log lines the server sends in the middle of a request go
  // (a request asks for them with its log flag); empty: nowhere.
  using TLogSink = std::function<void(const std::string& Line)>;
  void SetLogSink(TLogSink Sink) { FLogSink = std::move(Sink); }
  const TLogSink& LogSink() const noexcept { return FLogSink; }

 private:
  TLogSink FLogSink;
};

}  // namespace rovida
