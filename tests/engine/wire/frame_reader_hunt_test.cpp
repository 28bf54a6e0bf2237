// Random bytes fed to the frame reader, as a hostile peer would send them:
// every frame ends in a refusal or in items read within bounds, never in a
// crash. Seeded and bounded in time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/little_endian.h"
#include "engine/wire/connection_cipher.h"
#include "engine/core/storage/field_definition.h"
#include "engine/wire/frame_transfer.h"
#include "engine/wire/parameter_block.h"
#include "engine/wire/wire_frame.h"
#include "tests/engine/wire/memory_source.h"

namespace {

using namespace rovida::wire;

using test_support::TMemorySource;

// A frame holding a valid parameter block of a few integer, text and BLOB
// parameters, as the peer would send it.
std::vector<std::uint8_t> ParameterFrame(std::mt19937& Random) {
  // Between 0 and 5 parameters. With 0 no slot is made, and the block is just its count.
  const int count = static_cast<int>(Random() % 6);
  std::vector<rovida::TFieldDefinition> definitions(static_cast<std::size_t>(count));
  std::vector<std::vector<std::uint8_t>> blobs;
  // Slots lie back to back, one null flag byte and then DataSize bytes each. An integer at 0 takes
  // 5 bytes, so a text of size 10 after it starts at 5 and the next slot at 16.
  std::uint16_t offset = 0;
  for (int i = 0; i < count; ++i) {
    rovida::TFieldDefinition& d = definitions[static_cast<std::size_t>(i)];
    d.FieldNum = static_cast<std::int16_t>(i + 1);
    d.FieldName = "P" + std::to_string(i);
    const unsigned kind = Random() % 3;
    d.DataType = kind == 0 ? rovida::kDataTypeInteger : kind == 1 ? rovida::kDataTypeString : rovida::kDataTypeBlob;
    d.DataSize = kind == 0 ? 4 : kind == 1 ? static_cast<std::uint16_t>(1 + Random() % 40) : kLocalBlobValueSize;
    d.Offset = offset;
    offset = static_cast<std::uint16_t>(offset + d.DataSize + 1);
  }
  std::vector<std::uint8_t> values(offset);
  // The flag bytes are random too, so integers and texts are mostly set but now and then null.
  // BLOB slots cannot stay random, because packing reads through the address they hold; the loop
  // below overwrites them.
  for (auto& b : values) b = static_cast<std::uint8_t>(Random());
  blobs.reserve(definitions.size());
  for (const rovida::TFieldDefinition& d : definitions) {
    if (d.DataType != rovida::kDataTypeBlob) continue;
    // Sizes run from 0 to 199, so some BLOBs are set but empty. The bytes must stay alive until
    // PackParameters has run, as the slot keeps only their address.
    std::vector<std::uint8_t>& blob = blobs.emplace_back(Random() % 200, std::uint8_t{7});
    const auto length = static_cast<std::int32_t>(blob.size());
    const std::uint8_t* address = blob.data();
    values[d.Offset] = 1;
    // Inside a BLOB slot the length sits 1 byte after the flag and the address 5 bytes after it.
    // Neither need be aligned, hence memcpy.
    std::memcpy(values.data() + d.Offset + 1, &length, sizeof length);
    std::memcpy(values.data() + d.Offset + 5, &address, sizeof address);
  }
  std::vector<const rovida::TFieldDefinition*> pointers;
  // These point into definitions, which must not grow from here on.
  for (const rovida::TFieldDefinition& d : definitions) pointers.push_back(&d);
  TWireFrame frame;
  frame.BeginPack(1251);
  PackParameters(frame, pointers, values.data());
  frame.EndPack({});
  return {frame.Buffer(), frame.Buffer() + frame.TotalSize()};
}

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
  // The damage comes after packing, so it hits compressed and enciphered bytes as well as plain
  // ones.
  frame.EndPack(options);
  std::vector<std::uint8_t> bytes(frame.Buffer(), frame.Buffer() + frame.TotalSize());
  const int damages = 1 + static_cast<int>(Random() % 6);
  for (int i = 0; i < damages; ++i) {
    // Mostly inside the header and the first items, where the sizes live.
    const std::size_t at = Random() % 2 ? Random() % std::min<std::size_t>(bytes.size(), 40) : Random() % bytes.size();
    // The new byte may equal the old one, so a frame can come through undamaged.
    bytes[at] = static_cast<std::uint8_t>(Random());
  }
  // One frame in four is also cut short. The modulus cannot be 0, since even a frame without items
  // takes 32 bytes.
  if (Random() % 4 == 0) bytes.resize(Random() % bytes.size());
  return bytes;
}

TEST(FrameReaderHunt, RandomAndDamagedFramesEndOnlyInRefusals) {
  // The fixed seed gives the same sequence of frames in each run; the speed of the machine decides
  // how many of them are reached.
  std::mt19937 random(20261214);
  const TConnectionCipher cipher("hunt");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int frames = 0, refused = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    std::vector<std::uint8_t> bytes;
    // The same choice serves packing and reading, so a damaged frame is read with the cipher it
    // was sent with.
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
    // A frame cut short or with an unusable header can end here, and its content is then not read.
    if (ReceiveFrame(source, frame, options) != TReceiveResult::rrComplete) {
      ++refused;
      continue;
    }
    try {
      frame.BeginUnpack(enciphered ? &cipher : nullptr);
      // Each pass uses up at least an item's 4-byte length or throws, so the loop ends even on
      // empty items.
      while (!frame.AtEnd()) {
        std::uint8_t small[8];
        if (random() % 2) {
          // Any item longer than these 8 bytes has to be refused instead of written past the
          // array.
          frame.Unpack(small, sizeof small);
        } else {
          const auto item = frame.UnpackSpan();
          ASSERT_LE(item.data() + item.size(), frame.Buffer() + frame.TotalSize());
        }
      }
    } catch (const rovida::EROVIDAEngineError& e) {
      // A refusal must carry this one code. An exception of another type is not caught here and
      // fails the test.
      EXPECT_EQ(e.ErrorCode(), 15002);
      ++refused;
    }
  }
  EXPECT_GT(frames, 100);
  // With no refusal at all the damage would not be reaching the reader's checks.
  EXPECT_GT(refused, 0);
}

TEST(FrameReaderHunt, DamagedParameterBlocksEndInRefusalsOrValuesWithinBounds) {
  std::mt19937 random(14122026);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int blocks = 0, refused = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    std::vector<std::uint8_t> bytes = ParameterFrame(random);
    // Damage the items only: the frame itself arrives whole.
    const int damages = static_cast<int>(random() % 4);
    // Bytes 16 to 26 hold the total size, compression byte, code and parameter size, and the items
    // start at 27. With 0 to 3 hits from there on, some blocks stay whole and have to read
    // normally.
    for (int i = 0; i < damages && bytes.size() > 27; ++i)
      bytes[27 + random() % (bytes.size() - 27)] = static_cast<std::uint8_t>(random());
    TWireFrame frame;
    // The buffer must have room before the raw copy into it.
    frame.Reserve(static_cast<std::int32_t>(bytes.size()));
    std::memcpy(frame.Buffer(), bytes.data(), bytes.size());
    ++blocks;
    try {
      frame.BeginUnpack(nullptr);
      const TParameterBlock block = UnpackParameters(frame);
      // What was read fits: every slot inside the values, every BLOB's
      // length its buffer's.
      std::size_t blob = 0;
      for (const rovida::TFieldDefinition& d : block.Definitions) {
        // The sum is taken in a type wider than 16 bits, so a large offset cannot wrap round and
        // pass.
        ASSERT_LE(d.Offset + d.DataSize + 1u, block.Values.size());
        if (d.DataType != rovida::kDataTypeBlob) continue;
        std::int32_t length = 0;
        std::memcpy(&length, block.Values.data() + d.Offset + 1, sizeof length);
        // Buffers are matched to BLOB definitions in order, and the index is checked before it is
        // used in the next line.
        ASSERT_LT(blob, block.BlobBuffers.size());
        // A negative length turns into a huge unsigned number here and fails. The flag is not
        // looked at, so a null BLOB needs a matching buffer too.
        ASSERT_EQ(static_cast<std::size_t>(length), block.BlobBuffers[blob++].size());
      }
    } catch (const rovida::EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), 15002);
      ++refused;
    }
  }
  EXPECT_GT(blocks, 100);
  EXPECT_GT(refused, 0);
}

}  // namespace
