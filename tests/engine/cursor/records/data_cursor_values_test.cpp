// Field look-ups and the byte forms of field values in a record buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::LayOut;
using testing_support::MakeField;
using testing_support::ErrorCodeOf;
using Bytes = std::vector<std::uint8_t>;

// Checks how field values are laid out in a record buffer: a flag byte, then the data bytes. SetUp
// maps nine fields on a cursor that it never opens and fills a plain byte buffer with a marker
// value. The tests write through WriteFieldValue, passing a field definition and the buffer, then
// compare raw bytes through Space or read the value back through ReadFieldValue. Cursor, Fields
// and Record are rebuilt for each test, but within one test Record keeps what earlier writes left.
// The last tests cover the record header's accessors and the BLOB signature.
class FieldValuesTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    Cursor = &TDataCursor::Create(*Directory);
    Fields = LayOut({MakeField("Name", kDataTypeString, 0, 5),
                     MakeField("Code", kDataTypeString, kSubTypeFixedChar, 4),
                     MakeField("Upper", kDataTypeString, 0, 6),
                     MakeField("Paid", kDataTypeBoolean), MakeField("Qty", kDataTypeInteger),
                     MakeField("Price", kDataTypeFloat), MakeField("Notes", kDataTypeBlob, kSubTypeMemo),
                     MakeField("Day", kDataTypeDate), MakeField("Big", kDataTypeLargeInt)});
    Fields[2].CharCase = TFieldCharCase::fcUpperCase;
    Cursor->SetFieldMapping(static_cast<std::uint16_t>(Fields.size()), Fields);
    // The buffer is sized by hand because an unopened cursor has no table record size to go by.
    // The 0xAA fill differs from flag values 0 and 1 and from zero padding, so a byte that a write
    // skipped shows up in a comparison.
    Record.assign(256, 0xAA);
  }
  void TearDown() override {
    // The cursor was created on the base fixture's Directory, so it is destroyed before the base
    // class tears down.
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Flag byte and data bytes of a field as they stand in Record.
  Bytes Space(const TFieldDefinition& d, std::size_t Size) const {
    // The extra 1 is the flag byte: with Size 4 the result holds five bytes, from Offset to Offset
    // + 4.
    return Bytes(Record.begin() + d.Offset, Record.begin() + d.Offset + 1 + Size);
  }

  TDataCursor* Cursor = nullptr;
  std::vector<TFieldDefinition> Fields;
  Bytes Record;
};

TEST_F(FieldValuesTest, LooksFieldsUpByPositionNumberAndName) {
  EXPECT_EQ(Cursor->FieldCount(), 9);
  EXPECT_EQ(Cursor->GetFieldDefinitionByPos(2)->FieldName, "Code");
  EXPECT_EQ(Cursor->GetFieldDefinitionByNumber(5)->FieldName, "Qty");
  // Look-up by name ignores case but needs the whole name: "pRICE" finds Price, while "Note" below
  // does not match Notes.
  EXPECT_EQ(Cursor->GetFieldDefinitionByName("pRICE")->FieldNum, 6);
  EXPECT_TRUE(Cursor->FieldExists("notes"));
  EXPECT_FALSE(Cursor->FieldExists("Note"));
  EXPECT_EQ(Cursor->GetFieldDefinition(4)->FieldName, "Paid");

  struct Case {
    const char* what;
    std::function<void()> action;
    const char* field;
  };
  // Positions run from 1 to 9 here, so 0 and 10 are the nearest values outside on either side.
  // Each error must also carry the rejected position, number or name as text.
  const std::vector<Case> cases = {
      {"position 0", [&] { Cursor->GetFieldDefinitionByPos(0); }, "0"},
      {"position past the end", [&] { Cursor->GetFieldDefinitionByPos(10); }, "10"},
      {"negative position", [&] { Cursor->GetFieldDefinitionByPos(-3); }, "-3"},
      {"unknown number", [&] { Cursor->GetFieldDefinitionByNumber(77); }, "77"},
      {"unknown name", [&] { Cursor->GetFieldDefinitionByName("Nope"); }, "Nope"},
  };
  for (const Case& c : cases) {
    std::string field;
    EXPECT_EQ(ErrorCodeOf(c.action, &field), ROVIDA_OUTOFRANGE) << c.what;
    EXPECT_EQ(field, c.field) << c.what;
  }
}

TEST_F(FieldValuesTest, FieldMappingRefusesMoreFieldsThanGiven) {
  // The count may not exceed the definitions supplied: 12 is asked for and Fields holds 9. The
  // refused call must leave the mapping from SetUp in place, which the next check confirms.
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->SetFieldMapping(12, Fields); }), ROVIDA_OUTOFRANGE);
  EXPECT_EQ(Cursor->FieldCount(), 9);
}

TEST_F(FieldValuesTest, StringsAreTrimmedCasedCutAndBlankWhenEmpty) {
  const TFieldDefinition& name = Fields[0];   // Length 5: DataSize 6
  const TFieldDefinition& code = Fields[1];   // fixed, Length 4
  const TFieldDefinition& upper = Fields[2];  // upper case, Length 6
  struct Case {
    const TFieldDefinition* field;
    const char* text;
    Bytes expected;  // flag byte, then DataSize bytes
  };
  // Plain strings lose trailing spaces but keep leading ones, and one that trims to nothing
  // becomes blank with flag 0. The fixed-length field keeps its spaces, so two spaces are a value
  // with flag 1. Text over the length is cut to leave room for the terminator: "abcdefgh" in
  // length 5 gives "abcde" and a zero.
  const std::vector<Case> cases = {
      {&name, "ab", {1, 'a', 'b', 0, 0, 0, 0}},
      {&name, "ab  ", {1, 'a', 'b', 0, 0, 0, 0}},
      {&name, "  ", {0, 0, 0, 0, 0, 0, 0}},
      {&name, "", {0, 0, 0, 0, 0, 0, 0}},
      {&name, "abcdefgh", {1, 'a', 'b', 'c', 'd', 'e', 0}},
      {&name, " x", {1, ' ', 'x', 0, 0, 0, 0}},
      {&code, "  ", {1, ' ', ' ', 0, 0, 0}},
      {&code, "a ", {1, 'a', ' ', 0, 0, 0}},
      {&upper, "caixa", {1, 'C', 'A', 'I', 'X', 'A', 0, 0}},
  };
  for (const Case& c : cases) {
    // Record is not refilled between cases, so a short value must also clear the tail of the one
    // before: " x" comes after "abcde" in the same field and still expects zeros behind it.
    Cursor->WriteFieldValue(*c.field, Record.data(), false, false, c.text);
    EXPECT_EQ(Space(*c.field, c.field->DataSize), c.expected) << c.field->FieldName << " '" << c.text << "'";
    bool blank = false;
    std::vector<char> out(c.field->DataSize + 1, 'z');
    Cursor->ReadFieldValue(*c.field, Record.data(), blank, out.data());
    EXPECT_EQ(blank, c.expected[0] == 0);
  }
}

TEST_F(FieldValuesTest, FixedSizeTypesAreCopiedWithFlagOne) {
  const std::int32_t qty = -2;
  Cursor->WriteFieldValue(Fields[4], Record.data(), false, false, &qty);
  // Data bytes are little-endian: -2 is 0xFFFFFFFE, so FE comes first after the flag.
  EXPECT_EQ(Space(Fields[4], 4), (Bytes{1, 0xFE, 0xFF, 0xFF, 0xFF}));
  const double price = 1.5;  // 0x3FF8000000000000
  Cursor->WriteFieldValue(Fields[5], Record.data(), false, false, &price);
  EXPECT_EQ(Space(Fields[5], 8), (Bytes{1, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  const std::int32_t day = 0;  // a zero value is still a value
  Cursor->WriteFieldValue(Fields[7], Record.data(), false, false, &day);
  EXPECT_EQ(Space(Fields[7], 4), (Bytes{1, 0, 0, 0, 0}));
  const std::int64_t big = 0x0102030405060708;
  Cursor->WriteFieldValue(Fields[8], Record.data(), false, false, &big);
  EXPECT_EQ(Space(Fields[8], 8), (Bytes{1, 8, 7, 6, 5, 4, 3, 2, 1}));

  std::int64_t read = 0;
  // Starts as true so that the check below fails unless the read itself clears it.
  bool blank = true;
  Cursor->ReadFieldValue(Fields[8], Record.data(), blank, &read);
  EXPECT_FALSE(blank);
  EXPECT_EQ(read, big);
}

// A fixed-size value fills its own flag and data bytes and nothing else:
// every other byte of the record keeps its 0xAA.
TEST_F(FieldValuesTest, FixedSizeValuesTouchOnlyTheirOwnBytes) {
  // As long as the largest type tested, so a two-byte type that copied too much would leave 3, 4
  // and so on in the bytes behind it.
  const std::uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    std::uint8_t type;
    std::size_t size;
  } cases[] = {{kDataTypeSmallInt, 2}, {kDataTypeInteger, 4}, {kDataTypeTime, 4},
               {kDataTypeFloat, 8},    {kDataTypeLargeInt, 8}};
  for (const auto& c : cases) {
    TFieldDefinition field = MakeField("F", c.type);
    field.Offset = 40;
    // Guards the memcpy and the expected image below, which rely on the listed size matching the
    // definition.
    ASSERT_EQ(field.DataSize, c.size);
    Record.assign(256, 0xAA);
    Cursor->WriteFieldValue(field, Record.data(), false, false, source);
    Bytes expected(256, 0xAA);
    expected[40] = 1;
    std::memcpy(expected.data() + 41, source, c.size);
    EXPECT_EQ(Record, expected) << "size " << c.size;
  }
}

TEST_F(FieldValuesTest, BooleansAreNormalisedToZeroOrOne) {
  const struct {
    std::uint16_t given;
    // 0xFF00 has a zero low byte, so a test of that byte alone would wrongly store false.
    Bytes expected;
  } cases[] = {{0, {1, 0, 0}}, {1, {1, 1, 0}}, {0xFF00, {1, 1, 0}}, {7, {1, 1, 0}}};
  for (const auto& c : cases) {
    Cursor->WriteFieldValue(Fields[3], Record.data(), false, false, &c.given);
    EXPECT_EQ(Space(Fields[3], 2), c.expected) << c.given;
  }
}

TEST_F(FieldValuesTest, BlankWritesZeroDataButBlobKeepsItsReference) {
  const std::int32_t qty = 9;
  Cursor->WriteFieldValue(Fields[4], Record.data(), false, false, &qty);
  Cursor->WriteFieldValue(Fields[4], Record.data(), false, false, nullptr);
  EXPECT_EQ(Space(Fields[4], 4), (Bytes{0, 0, 0, 0, 0}));

  const TFieldDefinition& notes = Fields[6];
  const std::int32_t block = 12;
  Cursor->WriteFieldValue(notes, Record.data(), false, false, &block);
  // A block number leaves the flag as it was (0xAA here).
  EXPECT_EQ(Space(notes, 4), (Bytes{0xAA, 12, 0, 0, 0}));
  // Blanking a BLOB field clears only the flag; the reference 12 stays in the data bytes, unlike
  // the integer above, whose data is zeroed.
  Cursor->WriteFieldValue(notes, Record.data(), false, false, nullptr);
  EXPECT_EQ(Space(notes, 4), (Bytes{0, 12, 0, 0, 0}));
  const std::int32_t open_blob = -3;
  // A negative reference sets the flag to 1, where the block number 12 left it alone. With the
  // third argument true, as in the next write, the same reference gives flag 0.
  Cursor->WriteFieldValue(notes, Record.data(), false, false, &open_blob);
  EXPECT_EQ(Record[notes.Offset], 1);
  Cursor->WriteFieldValue(notes, Record.data(), true, false, &open_blob);
  EXPECT_EQ(Record[notes.Offset], 0);

  // A BLOB read copies only the 4-byte reference.
  std::array<std::uint8_t, 8> out{};
  out.fill(0x55);
  bool blank = false;
  Cursor->ReadFieldValue(notes, Record.data(), blank, out.data());
  EXPECT_TRUE(blank);
  // The reference -3 is still returned although the field reads as blank, and the 0x55 bytes show
  // that nothing past the fourth was written.
  EXPECT_EQ(out, (std::array<std::uint8_t, 8>{0xFD, 0xFF, 0xFF, 0xFF, 0x55, 0x55, 0x55, 0x55}));
}

TEST_F(FieldValuesTest, HiddenFieldsAreNeverBlankAndNeverWritten) {
  TFieldDefinition id;
  id.FieldNum = -1;  // 0xFFFF
  id.DataType = kDataTypeInteger;
  id.DataSize = 4;
  // Offset 5 is where the record ID starts in the header, with no flag byte before it. Reading
  // data from Offset + 1 would pick up the 0xAA at byte 9 and not give 0.
  id.Offset = 5;
  TDataCursor::PutRecordID(Record.data(), 0);
  Record[0] = 0;
  bool blank = true;
  std::int32_t value = -1;
  Cursor->ReadFieldValue(id, Record.data(), blank, &value);
  // Byte 5 is 0, which would mean blank in an ordinary field; a hidden field ignores that.
  EXPECT_FALSE(blank);
  EXPECT_EQ(value, 0);
  const std::int32_t other = 44;
  // The fourth argument, which lets expression fields be written, does not open hidden fields: the
  // ID stays 0.
  Cursor->WriteFieldValue(id, Record.data(), false, true, &other);
  EXPECT_EQ(TDataCursor::GetRecordID(Record.data()), 0);
}

TEST_F(FieldValuesTest, ExpressionFieldsAreWrittenOnlyWhenAsked) {
  TFieldDefinition calc = MakeField("Total", kDataTypeInteger);
  calc.ExpressionField = true;
  calc.Offset = 100;
  const std::int32_t v = 5;
  Cursor->WriteFieldValue(calc, Record.data(), false, false, &v);
  EXPECT_EQ(Space(calc, 4), (Bytes{0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
  Cursor->WriteFieldValue(calc, Record.data(), false, true, &v);
  EXPECT_EQ(Space(calc, 4), (Bytes{1, 5, 0, 0, 0}));
}

TEST_F(FieldValuesTest, ExpressionFieldsGoAfterTheRecord) {
  auto fields = LayOut({MakeField("A", kDataTypeInteger), MakeField("B", kDataTypeSmallInt)});
  fields[1].ExpressionField = true;
  Cursor->SetFieldMapping(2, fields);
  EXPECT_TRUE(Cursor->HasExpressionFields());
  // A closed cursor's record size is 0: B takes bytes 0..2.
  EXPECT_EQ(Cursor->GetFieldDefinitionByPos(2)->Offset, 0);
  // One flag byte plus the two data bytes of the small integer.
  EXPECT_EQ(Cursor->RecordSize(), 3);
}

TEST(RecordHeaderTest, AccessorsTouchOnlyTheirBytes) {
  std::array<std::uint8_t, 30> record{};
  record.fill(0xEE);
  TDataCursor::PutRecordStatus(record.data(), 3);
  TDataCursor::PutRecordNo(record.data(), 0x01020304);
  TDataCursor::PutRecordID(record.data(), -2);
  TMD5Digest hash{0x03020100, 0x07060504, 0x0B0A0908, 0x0F0E0D0C};
  TDataCursor::PutRecordHash(record.data(), hash);
  // The header takes 25 bytes: status at 0, record number at 1 to 4, ID at 5 to 8 and hash at 9 to
  // 24. Numbers and the hash's four words are little-endian, so 0x03020100 appears as 0, 1, 2, 3.
  // The five trailing 0xEE bytes must survive.
  const std::array<std::uint8_t, 30> expected{3,    4,    3,    2,    1,    0xFE, 0xFF, 0xFF,
                                              0xFF, 0,    1,    2,    3,    4,    5,    6,
                                              7,    8,    9,    10,   11,   12,   13,   14,
                                              15,   0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(record, expected);
  EXPECT_EQ(TDataCursor::GetRecordStatus(record.data()), 3);
  EXPECT_EQ(TDataCursor::GetRecordNo(record.data()), 0x01020304);
  EXPECT_EQ(TDataCursor::GetRecordID(record.data()), -2);
  EXPECT_TRUE(MD5DigestsEqual(TDataCursor::GetRecordHash(record.data()), hash));
}

TEST_F(FieldValuesTest, BlobSignatureSitsFiveBytesIntoTheField) {
  const TFieldDefinition& notes = Fields[6];
  Cursor->PutBlobSignature(7, Record.data(), 0x11223344, false);
  // The five bytes skipped are the flag and the four-byte reference, so the signature occupies
  // bytes 5 to 8 of the field.
  EXPECT_EQ(Bytes(Record.begin() + notes.Offset + 5, Record.begin() + notes.Offset + 9),
            (Bytes{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(Cursor->GetBlobSignature(7, Record.data(), false), 0x11223344);
  // Not a BLOB field.
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->GetBlobSignature(5, Record.data(), false); }),
            ROVIDA_OUTOFRANGE);
}

}  // namespace
}  // namespace rovida
