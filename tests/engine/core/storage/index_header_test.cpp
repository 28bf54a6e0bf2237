/*
 * Checks that the index file header and the index definition convert between raw bytes and structs
 * without loss. Two fixtures lay out a record by hand at literal offsets, so the expected layout
 * does not come from the code under test. Read tests compare each field with the value its bytes
 * spell, and write tests send the fixture through reader and writer and compare whole arrays. Both
 * are needed, because a reader and writer sharing one wrong offset would still round-trip. The
 * remaining tests cover resetting, the automatic primary index, overlong names and the rules for
 * index names.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/storage/index_definition.h"
#include "engine/core/storage/index_header.h"

namespace rovida {
namespace {

// Bytes from a hex text; blanks are ignored.
std::vector<std::uint8_t> Hex(const std::string& Text) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (char c : Text)
    if (c != ' ') digits += c;
  // The bound i + 1 drops a lone last digit, so "01 2" gives one byte. A pair such as "GG" makes
  // std::stoi throw.
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

template <std::size_t N>
void Put(std::array<std::uint8_t, N>& Bytes, std::size_t Offset, const std::string& HexText) {
  // Nothing checks the range here: Offset plus the number of hex bytes must not exceed N.
  const std::vector<std::uint8_t> b = Hex(HexText);
  std::copy(b.begin(), b.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(Offset));
}

// Every field of the header at its offset, little-endian.
std::array<std::uint8_t, kIndexHeaderSize> HeaderFixture() {
  // Bytes without a Put stay zero, and the round trip expects them back as zero too.
  std::array<std::uint8_t, kIndexHeaderSize> b{};
  Put(b, 0, "04 03 02 01");                                       // UpdateStamp
  Put(b, 8, "06");                                                // VersionNum
  Put(b, 9, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");  // FileSignature
  Put(b, 25, "07 00 00 00");                                      // NextFreePage
  Put(b, 29, "00 01 00 00");                                      // NextEndingPage
  Put(b, 33, "02");                                               // IndexCount
  // Root page slots are 4 bytes each, so slot 31 sits at 34 + 31 * 4 = 158. The data root pages
  // follow at 162, which puts their slot 31 at 286 and IsDirty at 290.
  Put(b, 34, "05 00 00 00");                                      // RootPages[0]
  Put(b, 38, "FE FF FF FF");                                      // RootPages[1]
  Put(b, 158, "09 00 00 00");                                     // RootPages[31]
  Put(b, 286, "11 00 00 00");                                     // DataRootPages[31]
  Put(b, 290, "01");                                              // IsDirty
  return b;
}

TEST(IndexHeader, ReadsEveryFieldAtItsOffset) {
  const auto bytes = HeaderFixture();
  const TIndexHeader h = ReadIndexHeader(bytes);
  EXPECT_EQ(h.UpdateStamp, 0x01020304);
  EXPECT_EQ(h.VersionNum, 6);
  EXPECT_EQ(h.FileSignature.A, 0x03020100u);
  EXPECT_EQ(h.FileSignature.D, 0x0F0E0D0Cu);
  EXPECT_EQ(h.NextFreePage, 7);
  EXPECT_EQ(h.NextEndingPage, 256);
  EXPECT_EQ(h.IndexCount, 2);
  EXPECT_EQ(h.RootPages[0], 5);
  // FE FF FF FF must come back as a signed number, -2, not as 4294967294.
  EXPECT_EQ(h.RootPages[1], -2);
  EXPECT_EQ(h.RootPages[31], 9);
  EXPECT_EQ(h.DataRootPages[0], 0);
  EXPECT_EQ(h.DataRootPages[31], 0x11);
  EXPECT_TRUE(h.IsDirty);
}

TEST(IndexHeader, WritesTheSameBytes) {
  const auto bytes = HeaderFixture();
  std::array<std::uint8_t, kIndexHeaderSize> out{};
  // With a fill that differs from the fixture's zeros, a byte the writer skips stays 0xCC and
  // fails the comparison.
  out.fill(0xCC);
  WriteIndexHeader(ReadIndexHeader(bytes), out);
  EXPECT_EQ(out, bytes);
}

TEST(IndexHeader, FileLayoutSizes) {
  // 24576 is 32 definitions of 768 bytes, one for each of the 32 root page slots. The file header
  // adds 512 bytes before the total of 25088.
  EXPECT_EQ(kIndexDefinitionAreaSize, 24576);
  EXPECT_EQ(kIndexFileHeaderSize, 25088);
}

// A secondary index "Ix" on field 3 and RecordID, with its flags set.
std::array<std::uint8_t, kIndexDefinitionSize> DefinitionFixture() {
  std::array<std::uint8_t, kIndexDefinitionSize> b{};
  // Texts hold a length byte and then the characters. With 60 characters at most, the name takes
  // bytes 0 to 60 and KeySize starts at 61.
  Put(b, 0, "02 49 78");     // IndexName "Ix"
  Put(b, 61, "09 01");       // KeySize 265
  Put(b, 63, "01");          // KeyForeign
  Put(b, 64, "02");          // KeyForeignRule
  Put(b, 65, "01 54");       // KeyForeignTable "T"
  Put(b, 126, "01");         // KeyDescending
  Put(b, 127, "00");         // KeyCaseInsensitive
  Put(b, 128, "01");         // KeyUnique
  Put(b, 129, "03");         // KeyCompressionType icFull
  Put(b, 130, "02");         // KeyFieldCount
  // The slot numbers in these notes count from 1, while the struct's arrays count from 0: byte 132
  // is KeyDescendingFields[1] when read.
  Put(b, 132, "01");         // KeyDescendingFields[2]
  Put(b, 258, "01");         // KeyDescendingFields[128]
  Put(b, 259, "03 00 FF FF");  // KeyFields[1] = 3, [2] = 0xFFFF
  Put(b, 513, "FE FF");      // KeyFields[128]
  Put(b, 515, "01");         // NoKeyStatistics
  Put(b, 516, "01");         // IndexChanged
  Put(b, 517, "01");         // RemoveIndex
  Put(b, 767, "AA");         // last reserved byte, kept
  return b;
}

TEST(IndexDefinition, ReadsEveryFieldAtItsOffset) {
  const auto bytes = DefinitionFixture();
  const TIndexDefinition d = ReadIndexDefinition(bytes);
  EXPECT_EQ(d.IndexName, "Ix");
  EXPECT_EQ(d.KeySize, 265);
  EXPECT_TRUE(d.KeyForeign);
  EXPECT_EQ(d.KeyForeignRule, 2);
  EXPECT_EQ(d.KeyForeignTable, "T");
  EXPECT_TRUE(d.KeyDescending);
  EXPECT_FALSE(d.KeyCaseInsensitive);
  EXPECT_TRUE(d.KeyUnique);
  EXPECT_EQ(d.KeyCompressionType, icFull);
  EXPECT_EQ(d.KeyFieldCount, 2);
  EXPECT_FALSE(d.KeyDescendingFields[0]);
  EXPECT_TRUE(d.KeyDescendingFields[1]);
  EXPECT_TRUE(d.KeyDescendingFields[127]);
  EXPECT_EQ(d.KeyFields[0], 3);
  EXPECT_EQ(d.KeyFields[1], kKeyFieldRecordID);
  // The slots past KeyFieldCount are read as stored as well, which is why slot 127 below still
  // holds its value.
  EXPECT_EQ(d.KeyFields[2], 0);
  EXPECT_EQ(d.KeyFields[127], kKeyFieldRecordHash);
  EXPECT_TRUE(d.NoKeyStatistics);
  EXPECT_TRUE(d.IndexChanged);
  EXPECT_TRUE(d.RemoveIndex);
  EXPECT_EQ(d.EmptySpace[249], 0xAA);
}

TEST(IndexDefinition, WritesTheSameBytes) {
  const auto bytes = DefinitionFixture();
  std::array<std::uint8_t, kIndexDefinitionSize> out{};
  out.fill(0xCC);
  WriteIndexDefinition(ReadIndexDefinition(bytes), out);
  EXPECT_EQ(out, bytes);
}

TEST(IndexDefinition, ResetLeavesWhatAFreshDefinitionHolds) {
  TIndexDefinition d = ReadIndexDefinition(DefinitionFixture());
  d.IndexName = std::string(40, 'n');  // past the short text's own room
  d.Reset();
  std::array<std::uint8_t, kIndexDefinitionSize> reset{};
  std::array<std::uint8_t, kIndexDefinitionSize> fresh{};
  WriteIndexDefinition(d, reset);
  WriteIndexDefinition(TIndexDefinition{}, fresh);
  // Comparing the written forms covers the stored fields in one step, including the reserved 0xAA
  // byte the fixture sets.
  EXPECT_EQ(reset, fresh);
  EXPECT_TRUE(d.IndexName.empty());
  EXPECT_TRUE(d.KeyForeignTable.empty());
}

TEST(IndexDefinition, AutoPrimaryIndexBytes) {
  std::array<std::uint8_t, kIndexDefinitionSize> expected{};
  Put(expected, 61, "05 00");       // KeySize 5
  Put(expected, 128, "01");         // KeyUnique
  Put(expected, 130, "01");         // one key field
  Put(expected, 259, "FF FF");      // RecordID
  std::array<std::uint8_t, kIndexDefinitionSize> out{};
  WriteIndexDefinition(AutoPrimaryIndexDefinition(), out);
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(IsAutoPrimaryIndex(ReadIndexDefinition(out)));
}

TEST(IndexDefinition, OverlongNameIsReadWholeAndWrittenCut) {
  auto bytes = DefinitionFixture();
  // The name then covers bytes 1 to 70, so KeySize at 61 and the length byte of KeyForeignTable at
  // 65 both hold 'N'.
  bytes[0] = 70;  // claims 70 characters: runs over into KeySize and beyond
  for (std::size_t i = 1; i <= 70; ++i) bytes[i] = 'N';
  const TIndexDefinition d = ReadIndexDefinition(bytes);
  EXPECT_EQ(d.IndexName.size(), 70u);
  std::array<std::uint8_t, kIndexDefinitionSize> out{};
  WriteIndexDefinition(d, out);
  // The writer cuts the name to the field's 60 characters, so it cannot spill into KeySize.
  EXPECT_EQ(out[0], 60);

  bytes[0] = 255;  // never past the 768 bytes
  EXPECT_EQ(ReadIndexDefinition(bytes).IndexName.size(), 255u);
}

TEST(IndexDefinition, NameStartAndTrim) {
  const struct {
    // The cases at '\x80' and above matter because plain char may be signed: '\x80' is then -128,
    // and a direct comparison with 0x80 would go wrong.
    char first;
    bool valid;
  } cases[] = {{'A', true}, {'z', true}, {'_', true}, {'\x80', true}, {'\xFE', true},
               {'\xFF', false}, {'1', false}, {' ', false}, {'-', false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidIndexNameStart(c.first), c.valid) << int(c.first);
  EXPECT_EQ(TrimIndexName("  By Name \t"), "By Name");
  EXPECT_EQ(TrimIndexName("   "), "");
}

}  // namespace
}  // namespace rovida
