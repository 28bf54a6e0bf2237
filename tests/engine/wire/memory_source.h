// Bytes that arrive as a peer's socket would deliver them, for reading
// frames in tests without a connection.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/wire/frame_transfer.h"

namespace test_support {

class TMemorySource : public rovida::wire::TFrameSource {
 public:
  explicit TMemorySource(std::vector<std::uint8_t> Bytes) : FBytes(std::move(Bytes)) {}
  bool WaitForData(std::int32_t) override { return FPos < FBytes.size(); }
  std::int32_t ReceiveSome(void* Buffer, std::int32_t Size) override {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(Size), FBytes.size() - FPos);
    std::memcpy(Buffer, FBytes.data() + FPos, n);
    FPos += n;
    return static_cast<std::int32_t>(n);
  }
  bool Connected() const override { return true; }

 private:
  std::vector<std::uint8_t> FBytes;
  std::size_t FPos = 0;
};

}  // namespace test_support
