/*
 * Checks the engine's cipher, compression and version calls against fixed bytes, round trips and
 * replacement hooks. The cipher tests share a fixture that builds a newly keyed state for each
 * test. That state also carries the chain from block to block, so the order of calls inside a test
 * decides the bytes expected. The hook tests route the same public calls to small local functions
 * and watch what passes through, including how their exceptions come out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/crypto/engine_crypto.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/crypto/md5.h"
#include "tests/support/engine_error_code.h"

namespace rovida {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two digits per byte, so "0CFF" gives 0x0C, 0xFF. The bound i + 1 < size drops an odd last
// digit, and an empty string gives no bytes.
Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Takes the characters without a terminating zero, so a 20-letter text is a 20-byte buffer.
Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The standard fixes the output of std::mt19937 for a given seed, so a test sees the same bytes on
// each run and platform. The cast keeps the low 8 bits of each number.
Bytes RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(gen());
  return bytes;
}

using testing_support::ErrorCodeOf;

// An engine with a built-in cipher state keyed, as every caller does, by
// the MD5 digest of a password ("Balcora").
class EngineCipher : public ::testing::Test {
 protected:
  // Runs before each TEST_F on a new fixture object, so no test inherits the chain another one
  // left behind.
  void SetUp() override {
    std::uint8_t key[16];
    MD5DigestToBytes(MD5DigestOfString("Balcora"), key);
    engine.CryptoInit(key, 16, state, stateBytes);
  }

  TEngineCrypto engine;
  TEngineBuffer state;
  std::int32_t stateBytes = 0;
};

// Expected bytes from an independent Blowfish-CBC (zero vector) over the
// whole blocks; the 4-byte tail stays plain.
TEST_F(EngineCipher, EncryptsWholeBlocksAndLeavesTheTail) {
  ASSERT_EQ(stateBytes, 4184);
  Bytes buffer = FromText("0123456789ABCDEFGHIJ");
  engine.Encrypt(state.get(), buffer.data(), 20);
  // These 32 digits are the 16 enciphered bytes; the loop below appends the 4 plain ones to reach
  // the 20 of the buffer.
  Bytes expected = FromHex("702018E71CBDAA1FFF7ADC13E2B07DC9");
  for (char c : std::string("GHIJ")) expected.push_back(static_cast<std::uint8_t>(c));
  EXPECT_EQ(buffer, expected);

  // The chain restarts after every buffer: the same input gives the same bytes.
  Bytes again = FromText("0123456789ABCDEFGHIJ");
  engine.Encrypt(state.get(), again.data(), 20);
  EXPECT_EQ(again, expected);

  // No CryptoReset is needed first, because Encrypt has already put the chain back to its start.
  engine.Decrypt(state.get(), buffer.data(), 20);
  EXPECT_EQ(buffer, FromText("0123456789ABCDEFGHIJ"));
}

// Chaining mixes the first enciphered block into the second before it is enciphered. Without it,
// both halves of the result would be the same 8 bytes.
TEST_F(EngineCipher, IdenticalBlocksEncipherDifferently) {
  Bytes buffer = FromText("SAMEBLK!SAMEBLK!");
  engine.Encrypt(state.get(), buffer.data(), 16);
  EXPECT_EQ(buffer, FromHex("F4C70112695F150123129CC2C3DBBC1E"));
  engine.Decrypt(state.get(), buffer.data(), 16);
  EXPECT_EQ(buffer, FromText("SAMEBLK!SAMEBLK!"));
}

TEST_F(EngineCipher, BuffersShorterThanABlockStayUnchanged) {
  // Sizes below 8 hold no whole block. The buffer has just 7 bytes, so a block processed by
  // mistake would also run past its end.
  for (std::int32_t size : {0, 1, 7}) {
    Bytes buffer = FromText("1234567");
    engine.Encrypt(state.get(), buffer.data(), size);
    EXPECT_EQ(buffer, FromText("1234567")) << size;
  }
}

// The two results are the halves of the 16-byte result in the test above: EncryptBlock leaves the
// chain where it stopped, so two calls equal one Encrypt of both blocks.
TEST_F(EngineCipher, SingleBlocksChainUntilReset) {
  Bytes a = FromText("SAMEBLK!"), b = FromText("SAMEBLK!");
  engine.EncryptBlock(state.get(), a.data());
  engine.EncryptBlock(state.get(), b.data());
  EXPECT_EQ(a, FromHex("F4C70112695F1501"));
  EXPECT_EQ(b, FromHex("23129CC2C3DBBC1E"));
  // The chain now stands after block b, while decryption has to begin where encryption began.
  // Without the reset, a would be restored with the wrong chain value. The blocks must then be
  // decrypted in the order they were encrypted.
  engine.CryptoReset(state.get());
  engine.DecryptBlock(state.get(), a.data());
  engine.DecryptBlock(state.get(), b.data());
  EXPECT_EQ(a, FromText("SAMEBLK!"));
  EXPECT_EQ(b, FromText("SAMEBLK!"));
}

// A toy cipher hook: XOR with the client data; counts resets.
int gResets = 0;
// The state comes from EngineGetMem because it is handed over to the caller's TEngineBuffer. Its
// contents do not matter, as XorBlock ignores the state pointer; the test only looks for the size
// 4.
bool XorInit(std::int32_t, const void*, std::int32_t, void*& out, std::int32_t& bytes) {
  out = EngineGetMem(4);
  bytes = 4;
  return true;
}
// XOR undoes itself, so one function can serve as both the encrypt and the decrypt hook.
bool XorBlock(std::int32_t clientData, void*, void* block) {
  auto* p = static_cast<std::uint8_t*>(block);
  for (int i = 0; i < 8; ++i) p[i] ^= static_cast<std::uint8_t>(clientData);
  return true;
}
// Throws a plain std::runtime_error, so the test can tell that a cipher hook's exception reaches
// the caller with its type unchanged.
bool FailingBlock(std::int32_t, void*, void*) { throw std::runtime_error("hook failed"); }
bool CountReset(std::int32_t, void*) {
  ++gResets;
  return true;
}

TEST(EngineCryptoHooks, RouteCipherCallsToTheHooks) {
  TEngineCrypto engine;
  engine.SetCryptoInitCallback(0, XorInit);
  engine.SetEncryptBlockCallback(0x5A, XorBlock);
  engine.SetDecryptBlockCallback(0x5A, XorBlock);
  engine.SetCryptoResetCallback(0, CountReset);
  TEngineBuffer state;
  std::int32_t bytes = 0;
  engine.CryptoInit("k", 1, state, bytes);
  EXPECT_EQ(bytes, 4);
  // Cleared after CryptoInit, so that only resets made by the Encrypt calls are counted.
  gResets = 0;
  // Zeros XOR 0x5A give 0x5A, so the result shows the client data directly. Ten bytes are one
  // block and a tail of two, which must stay zero.
  Bytes buffer(10, 0);
  engine.Encrypt(state.get(), buffer.data(), 10);
  EXPECT_EQ(buffer, (Bytes{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0, 0}));
  EXPECT_EQ(gResets, 1);

  // A failing block still restarts the chain before the failure goes on.
  engine.SetEncryptBlockCallback(0, FailingBlock);
  // The count goes from 1 to 2 although no block was finished. Otherwise the next buffer would
  // start with the chain of the failed one.
  EXPECT_THROW(engine.Encrypt(state.get(), buffer.data(), 10), std::runtime_error);
  EXPECT_EQ(gResets, 2);
}

TEST(EngineCompression, RoundTripsAtEveryLevel) {
  TEngineCrypto engine;
  const Bytes large = [] {
    // Compressible but not trivial: random words from a small alphabet.
    Bytes b = RandomBytes(3 * 1024 * 1024 + 5, 7);
    for (auto& c : b) c = static_cast<std::uint8_t>('a' + c % 6);
    return b;
  }();
  // Deflate cannot shrink random bytes, so the packed form needs at least about as much room as
  // the input. This covers output sizes that the other input does not reach.
  const Bytes incompressible = RandomBytes(200000, 11);
  for (const Bytes* input : {&large, &incompressible}) {
    // Takes levels 0, 3, 6 and 9, which includes both ends of the range: 0 stores without
    // compressing, 9 compresses hardest.
    for (std::uint8_t level = 0; level <= 9; level += 3) {
      TEngineBuffer packed, unpacked;
      std::int32_t packedBytes = 0, unpackedBytes = 0;
      engine.Compress(input->data(), static_cast<std::int32_t>(input->size()), level, packed,
                      packedBytes);
      ASSERT_GT(packedBytes, 2);
      EXPECT_EQ(packed[0], 0x78) << "zlib header";
      engine.Decompress(packed.get(), packedBytes, unpacked, unpackedBytes);
      // Stops here on a wrong size, since the memcmp below reads input->size() bytes from the
      // unpacked buffer.
      ASSERT_EQ(unpackedBytes, static_cast<std::int32_t>(input->size()));
      EXPECT_EQ(0, std::memcmp(unpacked.get(), input->data(), input->size())) << int(level);
    }
  }
}

// No input still gives an 8-byte stream, and Decompress needs it: zero bytes of packed data count
// as damage, as the "empty" case further down shows. The -1 start value proves that the size 0 was
// really written.
TEST(EngineCompression, EmptyInputGivesAStreamThatRestoresNothing) {
  TEngineCrypto engine;
  TEngineBuffer packed, unpacked;
  std::int32_t packedBytes = 0, unpackedBytes = -1;
  engine.Compress(nullptr, 0, 6, packed, packedBytes);
  EXPECT_EQ(Bytes(packed.get(), packed.get() + packedBytes), FromHex("789C030000000001"));
  engine.Decompress(packed.get(), packedBytes, unpacked, unpackedBytes);
  EXPECT_EQ(unpackedBytes, 0);
}

TEST(EngineCompression, DecompressesAStreamFromAnotherDeflater) {
  TEngineCrypto engine;
  const Bytes stream = FromHex("78DA734ACC49CE2F4A547042A50162E1085D");
  TEngineBuffer out;
  std::int32_t outBytes = 0;
  engine.Decompress(stream.data(), static_cast<std::int32_t>(stream.size()), out, outBytes);
  // The output is not assumed to end in a zero, so the string is built from the returned length.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.get()), static_cast<std::size_t>(outBytes)),
            "Balcora Balcora Balcora");
}

TEST(EngineCompression, BadLevelRaisesCompressError) {
  TEngineCrypto engine;
  const Bytes input = FromText("data");
  // 10 is the first level above the range and 255 the largest the parameter can hold.
  for (std::uint8_t level : {10, 255}) {
    TEngineBuffer out;
    std::int32_t outBytes = 0;
    EXPECT_EQ(ErrorCodeOf([&] { engine.Compress(input.data(), 4, level, out, outBytes); }),
              ROVIDA_COMPRESS)
        << int(level);
    // After a failure the caller's buffer is still null, so no partial output is handed out.
    EXPECT_EQ(out, nullptr);
  }
}

TEST(EngineCompression, BadInputRaisesUncompressError) {
  TEngineCrypto engine;
  const Bytes good = FromHex("78DA734ACC49CE2F4A547042A50162E1085D");
  Bytes corrupt = good;
  // Index 6 lies behind the two header bytes, so the header stays valid and the error has to be
  // found in the compressed data.
  corrupt[6] ^= 0xFF;
  const struct {
    const char* what;
    Bytes input;
  } cases[] = {
      {"random bytes", RandomBytes(4096, 3)},
      {"empty", {}},
      {"truncated stream", Bytes(good.begin(), good.end() - 5)},
      {"header only", Bytes(good.begin(), good.begin() + 2)},
      {"damaged body", corrupt},
      {"bad checksum", [&] { Bytes b = good; b.back() ^= 1; return b; }()},
  };
  for (const auto& c : cases) {
    TEngineBuffer out;
    std::int32_t outBytes = 0;
    EXPECT_EQ(ErrorCodeOf([&] {
                engine.Decompress(c.input.data(), static_cast<std::int32_t>(c.input.size()), out,
                                  outBytes);
              }),
              ROVIDA_UNCOMPRESS)
        << c.what;
  }
}

bool ThrowingCompress(std::int32_t, const void*, std::int32_t, std::uint8_t, void*& out,
                      std::int32_t&) {
  out = EngineGetMem(16);  // allocated before the failure: the engine frees it
  throw std::runtime_error("compressor failed");
}
// Reports success and 100 bytes but gives no buffer. The engine has to check the pair itself
// instead of relying on the returned true.
bool LyingDecompress(std::int32_t, const void*, std::int32_t, void*& out, std::int32_t& bytes) {
  out = nullptr;
  bytes = 100;
  return true;
}
// Puts the client data before the input, so the result proves that both reached the hook: 42 with
// "ab" gives the three bytes 42, 'a', 'b'.
bool CopyingCompress(std::int32_t clientData, const void* in, std::int32_t inBytes, std::uint8_t,
                     void*& out, std::int32_t& bytes) {
  out = EngineGetMem(static_cast<std::size_t>(inBytes) + 1);
  static_cast<std::uint8_t*>(out)[0] = static_cast<std::uint8_t>(clientData);
  std::memcpy(static_cast<std::uint8_t*>(out) + 1, in, static_cast<std::size_t>(inBytes));
  bytes = inBytes + 1;
  return false;  // ignored
}

TEST(EngineCompression, HooksReplaceZlibAndTheirFailuresBecomeEngineErrors) {
  TEngineCrypto engine;
  TEngineBuffer out;
  std::int32_t outBytes = 0;
  engine.SetCompressCallback(42, CopyingCompress);
  // Level 99 lies outside zlib's range but raises nothing here: with a hook set, the level is left
  // to the hook.
  engine.Compress("ab", 2, 99, out, outBytes);
  EXPECT_EQ(Bytes(out.get(), out.get() + outBytes), (Bytes{42, 'a', 'b'}));

  engine.SetCompressCallback(0, ThrowingCompress);
  // Unlike the cipher hooks, whose exceptions pass through unchanged, a failing compressor
  // surfaces as the engine's own error code.
  EXPECT_EQ(ErrorCodeOf([&] { engine.Compress("ab", 2, 6, out, outBytes); }), ROVIDA_COMPRESS);

  engine.SetDecompressCallback(0, LyingDecompress);
  EXPECT_EQ(ErrorCodeOf([&] { engine.Decompress("ab", 2, out, outBytes); }), ROVIDA_UNCOMPRESS);
}

// Versions 0 to 6 are valid and 7 is the first that is not. An invalid version gives an empty text
// instead of an error. The int() casts make the messages print a number, since a uint8_t would
// print as a character.
TEST(EngineVersions, ValidVersionsAndTheirTexts) {
  const struct {
    std::uint8_t version;
    bool valid;
    const char* text;
  } cases[] = {{0, true, "1.00"}, {1, true, "1.02"}, {2, true, "1.04"}, {3, true, "1.08"},
               {4, true, "2.00"}, {5, true, "3.00"}, {6, true, "4.00"}, {7, false, ""},
               {255, false, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(TEngineCrypto::ValidVersion(c.version), c.valid) << int(c.version);
    EXPECT_EQ(TEngineCrypto::VersionToStr(c.version), c.text) << int(c.version);
  }
}

}  // namespace
}  // namespace rovida
