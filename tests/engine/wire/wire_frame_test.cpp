// Frames of the wire protocol: layout, compression levels and bytes,
// encryption of bytes 20 onwards, items read back, and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/little_endian.h"
#include "engine/wire/connection_cipher.h"
#include "engine/wire/frame_transfer.h"
#include "engine/wire/wire_frame.h"
#include "tests/engine/wire/memory_source.h"
#include "tests/support/engine_error_code.h"

namespace {

using namespace rovida::wire;
using rovida::GetLittleEndian;
using rovida::testing_support::ErrorCodeOf;

// Packs a frame with one item of Size bytes and returns it as sent.
TWireFrame Packed(std::int32_t Size, const TPackOptions& Options, std::uint16_t Code = 140) {
  TWireFrame frame;
  frame.BeginPack(Code);
  std::vector<std::uint8_t> item(static_cast<std::size_t>(Size));
  for (std::size_t i = 0; i < item.size(); ++i) item[i] = static_cast<std::uint8_t>(i % 7);
  if (Size >= 0) frame.Pack(item.data(), Size);
  frame.EndPack(Options);
  return frame;
}

// A copy of the sent bytes, read back as the peer would.
TWireFrame Received(const TWireFrame& Sent, const TConnectionCipher* Cipher) {
  TWireFrame frame;
  frame.Reserve(Sent.TotalSize());
  std::memcpy(frame.Buffer(), Sent.Buffer(), static_cast<std::size_t>(Sent.TotalSize()));
  frame.BeginUnpack(Cipher);
  return frame;
}

TEST(WireFrame, EmptyRequestLayout) {
  TWireFrame frame;
  frame.BeginPack(1);
  frame.EndPack({});
  const std::uint8_t* b = frame.Buffer();
  EXPECT_EQ(frame.TotalSize(), 32);
  EXPECT_EQ(GetLittleEndian<std::int32_t>(b + 16), 32);
  EXPECT_EQ(b[20], 0);
  EXPECT_EQ(GetLittleEndian<std::uint16_t>(b + 21), 1);
  EXPECT_EQ(GetLittleEndian<std::int32_t>(b + 23), 0);
  EXPECT_TRUE(IsAcceptedFrameSignature(b));
}

TEST(WireFrame, ItemLayoutAndPadding) {
  TWireFrame frame;
  frame.BeginPack(20);
  frame.PackInt32(0x01020304);
  frame.PackText("ab");
  frame.EndPack({});
  const std::uint8_t expected[] = {4, 0, 0, 0, 4, 3, 2, 1, 2, 0, 0, 0, 'a', 'b'};
  EXPECT_EQ(GetLittleEndian<std::int32_t>(frame.Buffer() + 23), 14);
  EXPECT_EQ(std::memcmp(frame.Buffer() + 27, expected, sizeof expected), 0);
  EXPECT_EQ(frame.TotalSize(), 48);  // 27 + 14 rounded up to 8
}

TEST(WireFrame, CompressionLevelAndByteByPeerVersion) {
  struct Case {
    std::int32_t ItemSize;  // the parameter area is 4 bytes more
    std::uint8_t Configured;
    std::int64_t Peer;
    std::uint8_t Byte;
    bool Compressed;
  } cases[] = {
      {1, 6, 42900, 60, false},     // 5-byte area: uncompressed, byte 60
      {1, 6, 41000, 6, true},       // older server: configured level as is
      {1996, 9, 42900, 9, true},    // 2000 bytes: the configured level
      {496, 6, 42900, 61, true},    // up to 1024 bytes: level 1
      {4996, 6, 42900, 6, true},
      {100, 0, 42900, 0, false},
  };
  for (const Case& c : cases) {
    TPackOptions options;
    options.ConfiguredLevel = c.Configured;
    options.PeerVersion = c.Peer;
    const TWireFrame frame = Packed(c.ItemSize, options);
    EXPECT_EQ(frame.Buffer()[20], c.Byte) << c.ItemSize << "/" << int(c.Configured) << "/" << c.Peer;
    EXPECT_EQ(IsCompressed(frame.Buffer()[20]), c.Compressed);
  }
}

TEST(WireFrame, RoundTripsAtEveryLevelPlainAndEnciphered) {
  const TConnectionCipher cipher("round trip phrase");
  for (int level = 0; level <= 9; ++level) {
    for (const TConnectionCipher* c : {static_cast<const TConnectionCipher*>(nullptr), &cipher}) {
      for (std::int32_t size : {0, 5, 900, 70000}) {
        TPackOptions options;
        options.ConfiguredLevel = static_cast<std::uint8_t>(level);
        options.Cipher = c;
        TWireFrame sent;
        sent.BeginPack(810);
        std::vector<std::uint8_t> item(static_cast<std::size_t>(size));
        std::mt19937 random(static_cast<unsigned>(size + level));
        for (auto& b : item) b = static_cast<std::uint8_t>(random() % 4);
        sent.Pack(item.data(), size);
        sent.PackText("tail");
        sent.PackInt64(-5);
        sent.EndPack(options);
        TWireFrame got = Received(sent, c);
        EXPECT_EQ(got.Code(), 810);
        const auto back = got.UnpackSpan();
        ASSERT_EQ(back.size(), item.size());
        EXPECT_TRUE(std::equal(back.begin(), back.end(), item.begin()));
        EXPECT_EQ(got.UnpackText(), "tail");
        EXPECT_EQ(got.UnpackInt64(), -5);
        EXPECT_TRUE(got.AtEnd());
        EXPECT_EQ(ErrorCodeOf([&] { got.UnpackInt32(); }), 15002);
      }
    }
  }
}

TEST(WireFrame, EncipheringLeavesTheFirstTwentyAndTheLastFourBytesPlain) {
  const TConnectionCipher cipher("phrase");
  TPackOptions options;
  options.Cipher = &cipher;
  TWireFrame plain = Packed(1, {});
  TWireFrame enciphered = Packed(1, options);
  ASSERT_EQ(enciphered.TotalSize(), 32);
  EXPECT_EQ(std::memcmp(plain.Buffer(), enciphered.Buffer(), 20), 0);
  EXPECT_NE(std::memcmp(plain.Buffer() + 20, enciphered.Buffer() + 20, 8), 0);
  EXPECT_EQ(std::memcmp(plain.Buffer() + 28, enciphered.Buffer() + 28, 4), 0);
}

TEST(WireFrame, ItemsOutOfBoundsAreRefused) {
  TWireFrame sent;
  sent.BeginPack(60);
  sent.PackInt32(7);
  sent.EndPack({});
  {
    // The item claims more bytes than the frame holds.
    TWireFrame bad;
    bad.Reserve(sent.TotalSize());
    std::memcpy(bad.Buffer(), sent.Buffer(), static_cast<std::size_t>(sent.TotalSize()));
    rovida::PutLittleEndian<std::int32_t>(bad.Buffer() + 27, 5000);
    bad.BeginUnpack(nullptr);
    EXPECT_EQ(ErrorCodeOf([&] { bad.UnpackSpan(); }), 15002);
  }
  {
    // A negative length.
    TWireFrame bad = Received(sent, nullptr);
    rovida::PutLittleEndian<std::int32_t>(bad.Buffer() + 27, -1);
    EXPECT_EQ(ErrorCodeOf([&] { bad.UnpackSpan(); }), 15002);
  }
  {
    // A parameter size beyond the frame, and a total size beyond the buffer.
    TWireFrame bad;
    std::memcpy(bad.Buffer(), sent.Buffer(), static_cast<std::size_t>(sent.TotalSize()));
    rovida::PutLittleEndian<std::int32_t>(bad.Buffer() + 23, 4000);
    EXPECT_EQ(ErrorCodeOf([&] { bad.BeginUnpack(nullptr); }), 15002);
    rovida::PutLittleEndian<std::int32_t>(bad.Buffer() + 16, 1 << 30);
    EXPECT_EQ(ErrorCodeOf([&] { bad.BeginUnpack(nullptr); }), 15002);
  }
  {
    // An item longer than its destination, and a number of the wrong width.
    TWireFrame got = Received(sent, nullptr);
    std::uint8_t small[2];
    EXPECT_EQ(ErrorCodeOf([&] { got.Unpack(small, sizeof small); }), 15002);
    EXPECT_EQ(ErrorCodeOf([&] { got.UnpackInt64(); }), 15002);
    EXPECT_EQ(got.UnpackInt32(), 7);
  }
}

TEST(WireFrame, ItemsMoveBetweenFramesAsTheyAreAndListsAreBounded) {
  TWireFrame built;
  built.BeginPack(200);
  built.PackTextList({"a", "", "third"});
  built.PackInt32(9);
  // The count, then each text as a length and its bytes.
  const std::vector<std::uint8_t> expected = {4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0,
                                              5, 0, 0, 0, 't', 'h', 'i', 'r', 'd', 4, 0, 0, 0, 9, 0, 0, 0};
  ASSERT_EQ(std::vector<std::uint8_t>(built.PackedItems().begin(), built.PackedItems().end()), expected);

  TWireFrame copy;
  copy.BeginPack(200);
  copy.PackItems(built.PackedItems());
  TWireFrame read;
  read.LoadItems(200, copy.PackedItems());
  EXPECT_EQ(read.Code(), 200);
  EXPECT_EQ(read.UnpackTextList(), (std::vector<std::string>{"a", "", "third"}));
  EXPECT_EQ(std::vector<std::uint8_t>(read.RemainingItems().begin(), read.RemainingItems().end()),
            std::vector<std::uint8_t>(expected.end() - 8, expected.end()));
  // An item of another length than asked is refused and left to read.
  EXPECT_EQ(ErrorCodeOf([&] { read.UnpackSpan(2); }), 15002);
  std::int32_t nine = 0;
  read.UnpackExact(&nine, sizeof nine);
  EXPECT_EQ(nine, 9);
  EXPECT_TRUE(read.AtEnd());

  // A count of texts the frame cannot hold is refused before anything is
  // allocated.
  TWireFrame huge;
  huge.PackInt32(1 << 30);
  huge.PackText("x");
  TWireFrame list;
  list.LoadItems(200, huge.PackedItems());
  EXPECT_EQ(ErrorCodeOf([&] { list.UnpackTextList(); }), 15002);
}

TEST(WireFrame, AReceivedFrameHoldsOnlyTheMemoryOfTheBytesThatCame) {
  TReceiveOptions options;
  options.TimeoutMs = 0;
  // A whole frame of 300 KB arrives in pieces and reads back.
  const TWireFrame sent = Packed(300000, {});
  TWireFrame whole;
  test_support::TMemorySource all({sent.Buffer(), sent.Buffer() + sent.TotalSize()});
  ASSERT_EQ(ReceiveFrame(all, whole, options), TReceiveResult::rrComplete);
  whole.BeginUnpack(nullptr);
  const auto item = whole.UnpackSpan();
  ASSERT_EQ(item.size(), 300000u);
  EXPECT_EQ(item[299999], 299999 % 7);

  // A peer that announces 256 MB and sends a hundred bytes is dropped
  // without the buffer ever growing to the size it claimed.
  std::vector<std::uint8_t> claim(sent.Buffer(), sent.Buffer() + 120);
  rovida::PutLittleEndian<std::int32_t>(claim.data() + 16, kMaxFrameSize);
  TWireFrame partial;
  test_support::TMemorySource some(claim);
  EXPECT_EQ(ReceiveFrame(some, partial, options), TReceiveResult::rrBroken);
  EXPECT_LE(partial.BufferSize(), kFrameBufferStep);
}

}  // namespace
