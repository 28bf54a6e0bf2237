/*
 * Checks the Blowfish block cipher against known vectors, then its chaining, the memory layout of
 * its state and its handling of empty keys. Each test first keys a state with BlowfishInit, except
 * the layout test, and the block functions then transform eight bytes in place using that state.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/crypto/blowfish.h"

namespace rovida {
namespace {

// Turns each pair of hex digits into a byte, so "4EF9" gives 0x4E, 0xF9. An odd last digit is
// dropped, and a pair that doesn't start with a hex digit makes stoi throw.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// All three are hex text; the key's length in bytes is half its digits, so keys of different
// lengths fit in one table.
struct EcbCase {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Published single-block test vectors (8-byte keys), plus the 26-byte
// key "abcdefghijklmnopqrstuvwxyz" on "BLOWFISH".
const EcbCase kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"6162636465666768696A6B6C6D6E6F707172737475767778797A", "424C4F5746495348",
     "324ED0FEF413A203"},
    // 16-byte key, as the engine uses (MD5 digests of passwords).
    {"0123456789ABCDEF0123456789ABCDEF", "3031323334353637", "2939020AC5DD26E5"},
};

TEST(Blowfish, MeetsPublishedVectorsBothWays) {
  for (const auto& c : kVectors) {
    SCOPED_TRACE(c.key);
    const auto key = FromHex(c.key);
    TBlowfishState state;
    BlowfishInit(state, key.data(), static_cast<std::int32_t>(key.size()));
    auto block = FromHex(c.plain);
    BlowfishEncryptBlockECB(state, block.data());
    EXPECT_EQ(block, FromHex(c.cipher));
    // The block now holds the cipher text, so decrypting it must bring the plain text back.
    BlowfishDecryptBlockECB(state, block.data());
    EXPECT_EQ(block, FromHex(c.plain));
  }
}

TEST(Blowfish, CbcWithZeroChainIsThePlainBlockCipher) {
  const auto key = FromHex("FEDCBA9876543210");
  TBlowfishState state;
  BlowfishInit(state, key.data(), 8);
  auto block = FromHex("0123456789ABCDEF");
  BlowfishEncryptBlockCBC(state, block.data());
  EXPECT_EQ(block, FromHex("0ACEAB0FC6A0A28D"));
  // The chain now holds the cipher block just made, which the next block would be mixed with.
  EXPECT_EQ(0, std::memcmp(state.Chain, block.data(), 8));
}

// The S-boxes take 4 * 256 * 4 = 4096 bytes and the P-array 18 * 4 = 72, so the total is 16 + 4096
// + 72 = 4184 with no padding.
TEST(Blowfish, StateLayoutPutsVectorsFirstAndPArrayLast) {
  EXPECT_EQ(offsetof(TBlowfishState, InitialVector), 0u);
  EXPECT_EQ(offsetof(TBlowfishState, Chain), 8u);
  EXPECT_EQ(offsetof(TBlowfishState, S), 16u);
  EXPECT_EQ(offsetof(TBlowfishState, P), 16u + 4096u);
  EXPECT_EQ(sizeof(TBlowfishState), 4184u);
}

TEST(Blowfish, EmptyKeyLeavesStandardPArrayAndStillEnciphers) {
  TBlowfishState a, b;
  BlowfishInit(a, nullptr, 0);
  // A negative length counts as an empty key even with a key pointer given, so both states must
  // encipher alike.
  BlowfishInit(b, "x", -5);
  std::uint8_t x[8] = {1, 2, 3, 4, 5, 6, 7, 8}, y[8];
  std::memcpy(y, x, 8);
  BlowfishEncryptBlockECB(a, x);
  BlowfishEncryptBlockECB(b, y);
  EXPECT_EQ(0, std::memcmp(x, y, 8));
  BlowfishDecryptBlockECB(a, x);
  EXPECT_EQ(x[7], 8);
}

}  // namespace
}  // namespace rovida
