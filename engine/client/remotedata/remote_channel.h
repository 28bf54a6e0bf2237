// The connection a remote database, cursor or statement talks through:
// one request out, its reply's items back. An error reply raises the
// engine error it carries; one remote request at a time per connection.
#pragma once

#include <cstdint>
#include <vector>

namespace rovida {

class TItemWriter;

class TRemoteChannel {
 public:
  virtual ~TRemoteChannel() = default;
  virtual std::vector<std::uint8_t> Exchange(std::uint16_t Code, const TItemWriter& Request) = 0;
};

}  // namespace rovida
