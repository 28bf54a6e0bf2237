// Random bytes fed to the frame reader, as a hostile peer would send them:
// every frame ends in a refusal or in items read within bounds, never in a
// crash. Seeded and bounded in time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/little_endian.h"
#include "engine/wire/connection_cipher.h"
#include "engine/wire/frame_transfer.h"
#include "engine/wire/wire_frame.h"

namespace {

using namespace rovida::wire;

class TMemorySource : public TFrameSource {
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

// A valid frame of a few items, then damaged at random places.
std::vector<std::uint8_t> DamagedFrame(std::mt19937& Random, const TConnectionCipher* Cipher) {
  TWireFrame frame;
  frame.BeginPack(static_cast<std::uint16_t>(Random() % 1400));
  const int items = static_cast<int>(Random() % 5);
  for (int i = 0; i < items; ++i) {
    std::vector<std::uint8_t> item(Random() % 300);
    for (auto& b : item) b = static_cast<std::uint8_t>(Random());
    frame.Pack(item.data(), static_cast<std::int32_t>(item.size()));
  }
  TPackOptions options;
  options.ConfiguredLevel = static_cast<std::uint8_t>(Random() % 10);
  options.Cipher = Cipher;
  frame.EndPack(options);
  std::vector<std::uint8_t> bytes(frame.Buffer(), frame.Buffer() + frame.TotalSize());
  const int damages = 1 + static_cast<int>(Random() % 6);
  for (int i = 0; i < damages; ++i) {
    // Mostly inside the header and the first items, where the sizes live.
    const std::size_t at = Random() % 2 ? Random() % std::min<std::size_t>(bytes.size(), 40) : Random() % bytes.size();
    bytes[at] = static_cast<std::uint8_t>(Random());
  }
  if (Random() % 4 == 0) bytes.resize(Random() % bytes.size());
  return bytes;
}

TEST(FrameReaderHunt, RandomAndDamagedFramesEndOnlyInRefusals) {
  std::mt19937 random(20261214);
  const TConnectionCipher cipher("hunt");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int frames = 0, refused = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    std::vector<std::uint8_t> bytes;
    const bool enciphered = random() % 2 == 0;
    if (random() % 3 == 0) {
      bytes.resize(random() % 200);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    } else {
      bytes = DamagedFrame(random, enciphered ? &cipher : nullptr);
    }
    TMemorySource source(bytes);
    TWireFrame frame;
    TReceiveOptions options;
    options.TimeoutMs = 0;
    ++frames;
    if (ReceiveFrame(source, frame, options) != TReceiveResult::rrComplete) {
      ++refused;
      continue;
    }
    try {
      frame.BeginUnpack(enciphered ? &cipher : nullptr);
      while (!frame.AtEnd()) {
        std::uint8_t small[8];
        if (random() % 2) {
          frame.Unpack(small, sizeof small);
        } else {
          const auto item = frame.UnpackSpan();
          ASSERT_LE(item.data() + item.size(), frame.Buffer() + frame.TotalSize());
        }
      }
    } catch (const rovida::EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), 15002);
      ++refused;
    }
  }
  EXPECT_GT(frames, 100);
  EXPECT_GT(refused, 0);
}

}  // namespace
