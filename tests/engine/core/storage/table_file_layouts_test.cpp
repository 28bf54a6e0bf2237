// The stored forms of the data header, a field definition, a record header,
// the BLOB header and a BLOB block header, against bytes written by hand
// from their layouts.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "engine/core/storage/blob_header.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/record_header.h"
#include "tests/engine/core/storage/table_files_fixture.h"

namespace rovida {
namespace {

using testing_support::Hex;
using testing_support::Place;

// The image starts as 512 zeros and the pieces are laid over it in little-endian order, so a byte
// without a piece is expected to be zero; IsDirty has none and must read as false. Place copies
// without a bounds check, so an offset plus its piece must stay within 512. Neighbouring numbers
// differ, which makes a reader that is off by one field fail.
std::vector<std::uint8_t> DataHeaderFixture() {
  std::vector<std::uint8_t> b(512, 0);
  Place(b, 0, Hex("07 00 00 00"));                                  // UpdateStamp 7
  Place(b, 8, Hex("06"));                                           // VersionNum
  Place(b, 9, Hex("10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F"));  // FileSignature
  Place(b, 25, Hex("03 00 00 00"));                                 // NextFreeRecord 3
  Place(b, 29, Hex("0A 00 00 00"));                                 // NextEndingRecord 10
  // Four different bytes expose a wrong byte order: low byte first they give 0x01020304, the other
  // way round 0x04030201.
  Place(b, 33, Hex("04 03 02 01"));                                 // LastRecordID
  Place(b, 37, Hex("FF FF FF FF"));                                 // LastAutoIncID -1
  Place(b, 41, Hex("06 00 00 00"));                                 // RecordCount 6
  Place(b, 45, Hex("30 00"));                                       // RecordLength 48
  Place(b, 47, Hex("02 00"));                                       // FieldCount 2
  Place(b, 49, Hex("01 00"));                                       // BlobFieldCount 1
  Place(b, 51, Hex("00 02 00 00"));                                 // BlobBlockSize 512
  Place(b, 55, Hex("09 00 00 00"));                                 // LastBlobSignature 9
  Place(b, 59, Hex("00 10 00 00"));                                 // IndexPageSize 4096
  // Read as a little-endian IEEE double this is BFF8000000000000: sign set, exponent for 1,
  // fraction one half, so -1.5. The value is exact in binary, so the test can compare it with
  // plain equality.
  Place(b, 63, Hex("00 00 00 00 00 00 F8 BF"));                     // LastUpdated -1.5
  // A text is a length byte followed by its characters. This one has room for 100, so its slot
  // ends at 71 + 101 = 172, where Encrypted begins.
  Place(b, 71, Hex("04 4C 6F 6A 61"));                              // Description "Loja"
  Place(b, 172, Hex("01"));                                         // Encrypted
  Place(b, 173, Hex("A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF"));  // Digest
  Place(b, 189, Hex("16 04 00 00"));                                // LocaleID 1046
  Place(b, 193, Hex("02 00"));                                      // UserMajorVersion 2
  Place(b, 195, Hex("03 01"));                                      // UserMinorVersion 259
  return b;
}

TEST(TableFileLayouts, DataHeaderFieldsAtTheirOffsets) {
  const auto bytes = DataHeaderFixture();
  const TDataHeader h = ReadDataHeader(std::span<const std::uint8_t, 512>(bytes.data(), 512));
  EXPECT_EQ(h.UpdateStamp, 7);
  EXPECT_EQ(h.VersionNum, 6);
  EXPECT_EQ(h.FileSignature[0], 0x10);
  EXPECT_EQ(h.FileSignature[15], 0x1F);
  EXPECT_EQ(h.NextFreeRecord, 3);
  EXPECT_EQ(h.NextEndingRecord, 10);
  EXPECT_EQ(h.LastRecordID, 0x01020304);
  EXPECT_EQ(h.LastAutoIncID, -1);
  EXPECT_EQ(h.RecordCount, 6);
  EXPECT_EQ(h.RecordLength, 48);
  EXPECT_EQ(h.FieldCount, 2);
  EXPECT_EQ(h.BlobFieldCount, 1);
  EXPECT_EQ(h.BlobBlockSize, 512);
  EXPECT_EQ(h.LastBlobSignature, 9);
  EXPECT_EQ(h.IndexPageSize, 4096);
  EXPECT_EQ(h.LastUpdated, -1.5);
  EXPECT_EQ(h.Description, "Loja");
  EXPECT_TRUE(h.Encrypted);
  EXPECT_EQ(h.Digest[0], 0xA0);
  EXPECT_EQ(h.Digest[15], 0xAF);
  EXPECT_EQ(h.LocaleID, 1046);
  EXPECT_EQ(h.UserMajorVersion, 2);
  EXPECT_EQ(h.UserMinorVersion, 259);
  EXPECT_FALSE(h.IsDirty);

  // The 0xEE fill shows up as a difference wherever the writer leaves a byte alone. With a zero
  // fill a skipped reserved byte would go unnoticed.
  std::vector<std::uint8_t> written(512, 0xEE);
  WriteDataHeader(h, std::span<std::uint8_t, 512>(written.data(), 512));
  EXPECT_EQ(written, bytes);  // reserved bytes come out zero
}

// A cache miss reads the stamp alone: the same value the whole header
// gives, whatever its sign or the bytes after it.
TEST(TableFileLayouts, DataHeaderStampReadAlone) {
  auto bytes = DataHeaderFixture();
  TDataHeader h = ReadDataHeader(std::span<const std::uint8_t, 512>(bytes.data(), 512));
  // 7 is the fixture's own stamp, -1 sets all bits, 0x01020304 shows the byte order and INT32_MIN
  // has just the sign bit. The header is written again for each one, so both readers see the same
  // bytes.
  for (const std::int32_t stamp : {7, -1, 0x01020304, INT32_MIN}) {
    h.UpdateStamp = stamp;
    WriteDataHeader(h, std::span<std::uint8_t, 512>(bytes.data(), 512));
    // A span of fixed extent requires a count equal to that extent, so the 4 here has to stay
    // equal to kDataHeaderStampBytes.
    EXPECT_EQ(ReadDataHeaderStamp(std::span<const std::uint8_t, kDataHeaderStampBytes>(bytes.data(), 4)), stamp);
    EXPECT_EQ(ReadDataHeader(std::span<const std::uint8_t, 512>(bytes.data(), 512)).UpdateStamp, stamp);
  }
}

// Same scheme as the data header image, over 768 bytes. The offsets follow from the text slots:
// FieldName takes 1 + 60 bytes from 2 to 62, so Description starts at 63; Minimum, Maximum and
// Default take 101 each from 176, 277 and 378, so Compression sits at 479. Decimals and
// ExpressionField have no piece, and their checks rely on the zero fill.
std::vector<std::uint8_t> FieldDefinitionFixture() {
  std::vector<std::uint8_t> b(768, 0);
  Place(b, 0, Hex("02 00"));                          // FieldNum 2
  Place(b, 2, Hex("04 4E 6F 6D 65"));                 // FieldName "Nome"
  Place(b, 63, Hex("07 43 6C 69 65 6E 74 65"));       // Description "Cliente"
  Place(b, 164, Hex("01"));                           // DataType VARCHAR
  Place(b, 165, Hex("1F"));                           // SubType 31 CHAR
  Place(b, 166, Hex("0A 00"));                        // Length 10
  Place(b, 169, Hex("0B 00"));                        // DataSize 11
  Place(b, 172, Hex("1E 00"));                        // Offset 30
  Place(b, 174, Hex("01"));                           // Required
  Place(b, 175, Hex("02"));                           // CharCase upper
  Place(b, 176, Hex("01 41"));                        // Minimum "A"
  Place(b, 277, Hex("01 5A"));                        // Maximum "Z"
  Place(b, 378, Hex("01 4D"));                        // Default "M"
  Place(b, 479, Hex("05"));                           // Compression 5
  Place(b, 481, Hex("78 56 34 12"));                  // ExpressionTokens
  Place(b, 485, Hex("01"));                           // Hidden
  Place(b, 486, Hex("06 74 2E 4E 6F 6D 65"));         // FieldOrigin "t.Nome"
  Place(b, 587, Hex("FE FF"));                        // OriginFieldNum -2
  Place(b, 589, Hex("03 00"));                        // FieldPos 3
  Place(b, 591, Hex("04 73 68 6F 70"));               // FieldDatabaseOrigin "shop"
  return b;
}

TEST(TableFileLayouts, FieldDefinitionFieldsAtTheirOffsets) {
  const auto bytes = FieldDefinitionFixture();
  const TFieldDefinition d = ReadFieldDefinition(std::span<const std::uint8_t, 768>(bytes.data(), 768));
  EXPECT_EQ(d.FieldNum, 2);
  EXPECT_EQ(d.FieldName, "Nome");
  EXPECT_EQ(d.Description, "Cliente");
  EXPECT_EQ(d.DataType, kDataTypeString);
  EXPECT_EQ(d.SubType, kSubTypeFixedChar);
  EXPECT_EQ(d.Length, 10);
  EXPECT_EQ(d.Decimals, 0);
  EXPECT_EQ(d.DataSize, 11);
  EXPECT_EQ(d.Offset, 30);
  EXPECT_TRUE(d.Required);
  EXPECT_EQ(d.CharCase, TFieldCharCase::fcUpperCase);
  EXPECT_EQ(d.Minimum, "A");
  EXPECT_EQ(d.Maximum, "Z");
  EXPECT_EQ(d.Default, "M");
  EXPECT_EQ(d.Compression, 5);
  EXPECT_FALSE(d.ExpressionField);
  EXPECT_EQ(d.ExpressionTokens, 0x12345678u);
  EXPECT_TRUE(d.Hidden);
  EXPECT_EQ(d.FieldOrigin, "t.Nome");
  EXPECT_EQ(d.OriginFieldNum, -2);
  EXPECT_EQ(d.FieldPos, 3);
  EXPECT_EQ(d.FieldDatabaseOrigin, "shop");

  std::vector<std::uint8_t> written(768, 0xEE);
  WriteFieldDefinition(d, std::span<std::uint8_t, 768>(written.data(), 768));
  EXPECT_EQ(written, bytes);
}

// Reading and writing treat an overlong name differently: the reader hands back the length the
// byte claims, while the writer cuts to the slot's 60. The description is held to 100 on reading,
// and the default to 100 on writing.
TEST(TableFileLayouts, OverlongTextsAreCutOnReadAndWrite) {
  auto bytes = FieldDefinitionFixture();
  // The name's characters start at offset 3, so 70 of them reach offset 72, ten past the slot's
  // last byte at 62. The length byte changed next, at 63, is therefore also the name's 61st
  // character.
  bytes[2] = 70;     // the name claims 70 characters: it runs into the description
  bytes[63] = 200;   // the description claims more than its 100
  const TFieldDefinition d = ReadFieldDefinition(std::span<const std::uint8_t, 768>(bytes.data(), 768));
  EXPECT_EQ(d.FieldName.size(), 70u);  // seen as too long by the header check
  EXPECT_EQ(d.Description.size(), 100u);

  TFieldDefinition long_texts;
  long_texts.FieldName = std::string(80, 'N');
  long_texts.Default = std::string(150, 'D');
  std::vector<std::uint8_t> written(768, 0);
  WriteFieldDefinition(long_texts, std::span<std::uint8_t, 768>(written.data(), 768));
  EXPECT_EQ(written[2], 60);
  EXPECT_EQ(written[63], 0);   // the description after the name is untouched
  EXPECT_EQ(written[378], 100);
  EXPECT_EQ(written[479], 0);  // nothing spills past the default's 101 bytes
}

// The 25 bytes are a status byte, two 4-byte numbers and a 16-byte hash. RecordID has its top bit
// set: 2A 00 00 80 is 0x8000002A, negative once signed, so the reader must keep all 32 bits.
TEST(TableFileLayouts, RecordHeader) {
  const auto bytes = Hex("01 05 00 00 00 2A 00 00 80 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
  ASSERT_EQ(bytes.size(), 25u);
  const TRecordHeader h = ReadRecordHeader(std::span<const std::uint8_t, 25>(bytes.data(), 25));
  EXPECT_EQ(h.Status, kRecordFree);
  EXPECT_EQ(h.Number, 5);
  EXPECT_EQ(h.RecordID, static_cast<std::int32_t>(0x8000002A));
  EXPECT_EQ(h.Hash[0], 0x00);
  EXPECT_EQ(h.Hash[15], 0x0F);
  std::vector<std::uint8_t> written(25, 0xEE);
  WriteRecordHeader(h, std::span<std::uint8_t, 25>(written.data(), 25));
  EXPECT_EQ(written, bytes);
}

TEST(TableFileLayouts, BlobHeader) {
  std::vector<std::uint8_t> bytes(512, 0);
  Place(bytes, 0, Hex("FE FF FF FF"));                                       // UpdateStamp -2
  Place(bytes, 8, Hex("06"));                                                // VersionNum
  Place(bytes, 9, Hex("F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF"));  // FileSignature
  Place(bytes, 25, Hex("04 00 00 00"));                                      // NextFreeBlock 4
  Place(bytes, 29, Hex("00 01 00 00"));                                      // NextEndingBlock 256
  Place(bytes, 33, Hex("01"));                                               // IsDirty
  const TBlobHeader h = ReadBlobHeader(std::span<const std::uint8_t, 512>(bytes.data(), 512));
  EXPECT_EQ(h.UpdateStamp, -2);
  EXPECT_EQ(h.VersionNum, 6);
  EXPECT_EQ(h.FileSignature[0], 0xF0);
  EXPECT_EQ(h.NextFreeBlock, 4);
  EXPECT_EQ(h.NextEndingBlock, 256);
  EXPECT_TRUE(h.IsDirty);
  std::vector<std::uint8_t> written(512, 0xEE);
  WriteBlobHeader(h, std::span<std::uint8_t, 512>(written.data(), 512));
  EXPECT_EQ(written, bytes);
}

// The fields take 4, 4, 2, 4 and 4 bytes, 18 together, with no padding after the 2-byte Length. EE
// 01 is 0x01EE = 494, which with the 18 bytes of header fills a 512-byte block.
TEST(TableFileLayouts, BlockHeader) {
  const auto bytes = Hex("07 00 00 00 09 00 00 00 EE 01 2A 00 00 00 00 10 00 00");
  ASSERT_EQ(bytes.size(), 18u);
  const TBlockHeader h = ReadBlockHeader(std::span<const std::uint8_t, 18>(bytes.data(), 18));
  EXPECT_EQ(h.PrevNumber, 7);
  EXPECT_EQ(h.NextNumber, 9);
  EXPECT_EQ(h.Length, 494);
  EXPECT_EQ(h.Signature, 42);
  EXPECT_EQ(h.TotalLength, 4096);
  std::vector<std::uint8_t> written(18, 0xEE);
  WriteBlockHeader(h, std::span<std::uint8_t, 18>(written.data(), 18));
  EXPECT_EQ(written, bytes);
}

// Type 1 needs a byte beyond its text, so length 10 gives 11; with subtype 32 a character takes
// two bytes, and 256 gives 256 * 2 + 1 = 513. Types 9 and 15 take their Length as it is. The other
// rows pass length 0 and get a size fixed by the type, such as 34 for type 8.
TEST(TableFileLayouts, DataSizesFollowTheTypes) {
  const struct {
    std::uint8_t type, subtype;
    std::uint16_t length;
    std::uint16_t size;
  } rows[] = {
      {1, 0, 10, 11},  {1, 31, 512, 513}, {1, 32, 256, 513}, {1, 50, 38, 39}, {2, 0, 0, 4},
      {3, 22, 0, 8},   {4, 0, 0, 2},      {5, 0, 0, 2},      {6, 29, 0, 4},   {7, 21, 0, 8},
      {8, 0, 0, 34},   {9, 0, 16, 16},    {10, 0, 0, 4},     {11, 0, 0, 8},   {12, 0, 0, 2},
      {15, 0, 300, 300}, {18, 0, 0, 8},
  };
  for (const auto& r : rows) {
    TFieldDefinition d;
    d.DataType = r.type;
    d.SubType = r.subtype;
    d.Length = r.length;
    d.Decimals = 3;
    CalculateFieldDataSize(d);
    CalculateFieldDataDecimals(d);
    EXPECT_EQ(d.DataSize, r.size) << int(r.type) << "/" << int(r.subtype);
    EXPECT_EQ(d.DataDecimals, 3);
  }
}

// The integer rows sit at or near the edges of their ranges: 32768 is one too many for type 5, -1
// is too low for type 12, and 9000000000 needs the wider type 18. The current_ words are accepted
// in lower and in upper case but depend on the type: the date word passes for types 2 and 11, the
// time word for 10 and not for 2.
TEST(TableFileLayouts, DefaultValueTexts) {
  const struct {
    const char* text;
    std::uint8_t type;
    bool valid;
  } rows[] = {
      {"", 3, true},          {"x", 3, false},          {"anything", 1, true},
      {"True", 4, true},      {"maybe", 4, false},      {"-32768", 5, true},
      {"32768", 5, false},    {"65535", 12, true},      {"-1", 12, false},
      {"2147483647", 6, true}, {"2147483648", 6, false}, {"9000000000", 18, true},
      {"1.5", 7, true},       {"abc", 7, false},        {"12.3456", 8, true},
      {"current_date", 2, true}, {"CURRENT_TIME", 2, false}, {"current_time", 10, true},
      {"current_timestamp", 11, true}, {"CURRENT_DATE", 11, true}, {"not a date", 11, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(IsValidDefaultValue(r.text, r.type), r.valid) << r.text << " / " << int(r.type);
}

// Random bytes never make the readers step outside their spans.
TEST(TableFileLayouts, RandomBytesReadSafely) {
  // With a fixed seed the standard generator gives the same sequence on each run, so a failing
  // round can be repeated.
  std::mt19937 random(1234);
  std::vector<std::uint8_t> bytes(768);
  for (int round = 0; round < 500; ++round) {
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    const TFieldDefinition d = ReadFieldDefinition(std::span<const std::uint8_t, 768>(bytes.data(), 768));
    // The name's text starts at offset 3, which leaves 768 - 3 = 765 bytes. The limit is wider
    // than the description's because an overlong name is returned uncut.
    EXPECT_LE(d.FieldName.size(), 765u);
    EXPECT_LE(d.Description.size(), 100u);
    const TDataHeader h = ReadDataHeader(std::span<const std::uint8_t, 512>(bytes.data(), 512));
    EXPECT_LE(h.Description.size(), 100u);
    ReadBlobHeader(std::span<const std::uint8_t, 512>(bytes.data(), 512));
    ReadBlockHeader(std::span<const std::uint8_t, 18>(bytes.data(), 18));
    ReadRecordHeader(std::span<const std::uint8_t, 25>(bytes.data(), 25));
  }
}

}  // namespace
}  // namespace rovida
