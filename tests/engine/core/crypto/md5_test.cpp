#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/crypto/md5.h"
#include "engine/core/crypto/md5_block.h"

namespace rovida {
namespace {

struct Md5Case {
  const char* text;
  const char* hex;
};

// The test suite of RFC 1321, appendix A.5.
const Md5Case kRfcSuite[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

TEST(MD5, MeetsTheRfcSuiteInUpperCaseHex) {
  for (const auto& c : kRfcSuite) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MD5DigestToHex(MD5DigestOfString(c.text)), c.hex);
  }
}

TEST(MD5, WordsHoldTheDigestBytesLittleEndian) {
  // d41d8cd9 8f00b204 e9800998 ecf8427e
  const TMD5Digest d = MD5DigestOfString("");
  EXPECT_EQ(d.A, 0xD98C1DD4u);
  EXPECT_EQ(d.B, 0x04B2008Fu);
  EXPECT_EQ(d.C, 0x980980E9u);
  EXPECT_EQ(d.D, 0x7E42F8ECu);
  std::uint8_t bytes[16];
  MD5DigestToBytes(d, bytes);
  EXPECT_EQ(bytes[0], 0xD4);
  EXPECT_EQ(bytes[15], 0x7E);
  EXPECT_TRUE(MD5DigestsEqual(MD5DigestFromBytes(bytes), d));
}

TEST(MD5, PiecewiseUpdatesMatchOneBufferAcrossBlockEdges) {
  // Lengths around the 55/56/64-byte padding edges, fed in uneven pieces.
  for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
    std::string data(length, '\0');
    for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<char>(i * 7 + 1);
    TMD5Context context;
    for (std::size_t at = 0, piece = 1; at < length; at += piece, piece = piece % 13 + 1)
      context.Update(data.data() + at, std::min(piece, length - at));
    SCOPED_TRACE(length);
    EXPECT_TRUE(MD5DigestsEqual(context.Final(), MD5DigestOfBuffer(data.data(), length)));
  }
}

// Runs of "a" whose padding and length fall on either side of a block's
// end, digests as other implementations give them.
struct TRunOfA {
  std::size_t length;
  const char* hex;
};
constexpr TRunOfA kRunsOfA[] = {
    {0, "D41D8CD98F00B204E9800998ECF8427E"},   {55, "EF1772B6DFF9A122358552954AD0DF65"},
    {56, "3B0C8AC703F828B04C6C197006D17218"},  {57, "652B906D60AF96844EBD21B674F35E93"},
    {63, "B06521F39153D618550606BE297466D5"},  {64, "014842D480B571495A4A0363793F7367"},
    {65, "C743A45E0D2E6A95CB859ADAE0248435"},  {119, "8A7BD0732ED6A28CE75F6DABC90E1613"},
    {120, "5F61C0CCAD4CAC44C75FF505E1F1E537"}, {128, "E510683B3F5FFE4093D021808BC6FF70"},
};

TEST(MD5, PadsRunsEndingAroundABlocksEdge) {
  for (const auto& c : kRunsOfA) {
    SCOPED_TRACE(c.length);
    const std::string run(c.length, 'a');
    EXPECT_EQ(MD5DigestToHex(MD5DigestOfBuffer(run.data(), run.size())), c.hex);
    TMD5Context context;
    context.Update(run.data(), run.size());
    EXPECT_EQ(MD5DigestToHex(context.Final()), c.hex);
  }
}

TEST(MD5, EveryTailLengthIsDigestedAsTheRunningDigestTakesIt) {
  // Each length from none to three blocks, cut from a longer buffer at an
  // odd place: the bytes past the end differ, so a tail copied too long or
  // too short shows in the digest.
  std::mt19937 random(11);
  std::vector<std::uint8_t> bytes(3 * 64 + 80);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  for (std::size_t length = 0; length <= 3 * 64; ++length) {
    SCOPED_TRACE(length);
    const std::uint8_t* data = bytes.data() + 3;
    TMD5Context context;
    for (std::size_t at = 0; at < length; ++at) context.Update(data + at, 1);
    EXPECT_TRUE(MD5DigestsEqual(MD5DigestOfBuffer(data, length), context.Final()));
  }
}

// The lane widths the digests side by side come in that this processor
// runs: one at a time, eight, sixteen.
std::vector<std::size_t> LaneWidths() {
  std::vector<std::size_t> widths;
  for (const std::size_t width : {std::size_t{1}, std::size_t{8}, std::size_t{16}})
    if (width <= MD5WidestLanes()) widths.push_back(width);
  return widths;
}

TEST(MD5, BuffersDigestedSideBySideGiveEachItsOwnDigest) {
  // Runs of 'a' (kRunsOfA) between runs of other letters, in
  // counts that leave lanes of the last group empty, in every form this
  // processor has (the widest is what MD5DigestsOfBuffers takes).
  for (const std::size_t width : LaneWidths()) {
    for (const auto& c : kRunsOfA) {
      for (const std::size_t count :
           {std::size_t{1}, std::size_t{2}, std::size_t{8}, std::size_t{11}, std::size_t{16},
            std::size_t{17}, std::size_t{35}}) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes, " + std::to_string(count) + " buffers, " +
                     std::to_string(width) + " lanes");
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < count; ++i)
          texts.push_back(i % 2 == 0 ? std::string(c.length, 'a')
                                     : std::string(c.length, static_cast<char>('b' + i % 24)));
        std::vector<const std::uint8_t*> buffers;
        for (const std::string& text : texts)
          buffers.push_back(reinterpret_cast<const std::uint8_t*>(text.data()));
        std::vector<TMD5Digest> digests(count);
        if (width == MD5WidestLanes())
          MD5DigestsOfBuffers(buffers.data(), count, c.length, digests.data());
        else
          MD5DigestsInLanes(width, buffers.data(), count, c.length, digests.data());
        for (std::size_t i = 0; i < count; ++i) {
          const std::string expected =
              i % 2 == 0 ? c.hex
                         : MD5DigestToHex(MD5DigestOfBuffer(texts[i].data(), texts[i].size()));
          EXPECT_EQ(MD5DigestToHex(digests[i]), expected) << i;
        }
      }
    }
  }
}

TEST(MD5, BuffersSideBySideReadNoBytePastTheirLength) {
  // Each buffer cut from random bytes at an odd place, so that a byte read
  // past the end (or one short) shows in its digest; lengths around the
  // one-block edge, in every form this processor has.
  std::mt19937 random(5);
  std::vector<std::uint8_t> bytes(40 * 80);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  for (const std::size_t width : LaneWidths()) {
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{41}, std::size_t{54},
                                     std::size_t{55}, std::size_t{56}, std::size_t{63}, std::size_t{64}}) {
      for (const std::size_t count : {std::size_t{2}, std::size_t{16}, std::size_t{17}, std::size_t{40}}) {
        SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(count) + " buffers, " +
                     std::to_string(width) + " lanes");
        std::vector<const std::uint8_t*> buffers;
        for (std::size_t i = 0; i < count; ++i) buffers.push_back(bytes.data() + i * 80 + 1 + i % 7);
        std::vector<TMD5Digest> digests(count);
        MD5DigestsInLanes(width, buffers.data(), count, length, digests.data());
        for (std::size_t i = 0; i < count; ++i)
          EXPECT_TRUE(MD5DigestsEqual(digests[i], MD5DigestOfBuffer(buffers[i], length))) << i;
      }
    }
  }
}

TEST(MD5, BlockFormsGiveTheSameState) {
  // The digests above run whichever form this processor takes; the plain
  // one must match it on any block and state, all-zero and all-one too.
#if ROVIDA_MD5_BMI
  if (!MD5HasBmi()) GTEST_SKIP() << "no BMI on this processor";
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::uint8_t block[64];
    std::uint32_t plain[4];
    for (auto& byte : block) byte = round == 0 ? 0 : round == 1 ? 0xFF : static_cast<std::uint8_t>(random());
    for (auto& word : plain) word = round == 0 ? 0 : round == 1 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(random());
    std::uint32_t bmi[4] = {plain[0], plain[1], plain[2], plain[3]};
    MD5TransformPlain(plain, block);
    MD5TransformBmi(bmi, block);
    for (int word = 0; word < 4; ++word) ASSERT_EQ(plain[word], bmi[word]) << round << ":" << word;
  }
#else
  GTEST_SKIP() << "one form only";
#endif
}

TEST(MD5, DigestsEqualComparesEveryWord) {
  const TMD5Digest a = MD5DigestOfString("abc");
  for (int word = 0; word < 4; ++word) {
    TMD5Digest b = a;
    (&b.A)[word] ^= 1;
    EXPECT_FALSE(MD5DigestsEqual(a, b)) << word;
  }
}

}  // namespace
}  // namespace rovida
