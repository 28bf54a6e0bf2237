// Keys of number fields compare in plain byte order whatever their length:
// a difference at any byte, before, inside or after a run of eight equal
// bytes, decides as the first differing byte does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/cursor/btree/key_byte_order.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;

using TKey = std::vector<std::uint8_t>;

class CursorKeyCompareTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    std::vector<TFieldDefinition> fields = {MakeField("A", kDataTypeInteger), MakeField("B", kDataTypeInteger),
                                            MakeField("C", kDataTypeInteger)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = 1;
    indexes[0].KeyFieldCount = 1;
    indexes[0].KeyUnique = true;
    indexes[1].IndexName = "ByABC";
    for (std::uint16_t field = 1; field <= 3; ++field) indexes[1].KeyFields[field - 1] = field;
    indexes[1].KeyFieldCount = 3;
    indexes[2].IndexName = "ByB";
    indexes[2].KeyFields[0] = 2;
    indexes[2].KeyFieldCount = 1;
    indexes[3].IndexName = "ByCA";
    indexes[3].KeyFields[0] = 3;
    indexes[3].KeyFields[1] = 1;
    indexes[3].KeyFieldCount = 2;
    indexes[3].KeyUnique = true;
    // A query result's key: its driver's integer key, then the RecordID.
    indexes[4].IndexName = "ByBRecordID";
    indexes[4].KeyFields[0] = 2;
    indexes[4].KeyFields[1] = kKeyFieldRecordID;
    indexes[4].KeyFieldCount = 2;
    indexes[4].KeyUnique = true;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(0, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{}, false, 3,
                        fields, 4, indexes, false);
    Cursor->OpenCursor();
  }

  void TearDown() override {
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  static int Sign(int Value) { return (Value > 0) - (Value < 0); }

  // Every pair of keys that differ in one byte, at every position, both ways
  // round, and the key against itself.
  void ExpectByteOrder() {
    const std::int32_t size = Cursor->KeySize();
    for (std::int32_t at = 0; at < size; ++at) {
      for (const auto& [low, high] : {std::pair{0x00, 0x01}, std::pair{0x7f, 0x80}, std::pair{0x01, 0xff}}) {
        SCOPED_TRACE("key size " + std::to_string(size) + ", byte " + std::to_string(at));
        TKey a(static_cast<std::size_t>(size), 0x5a);
        TKey b = a;
        a[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(low);
        b[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(high);
        // Later bytes that would order the other way must not count.
        if (at + 1 < size) a[static_cast<std::size_t>(size - 1)] = 0xff;
        EXPECT_EQ(Sign(Cursor->CompareKeys(a.data(), b.data(), static_cast<std::uint16_t>(size))), -1);
        EXPECT_EQ(Sign(Cursor->CompareKeys(b.data(), a.data(), static_cast<std::uint16_t>(size))), 1);
        EXPECT_EQ(Cursor->CompareKeys(a.data(), a.data(), static_cast<std::uint16_t>(size)), 0);
        // Compared only up to the differing byte, the keys are equal.
        EXPECT_EQ(Cursor->CompareKeys(a.data(), b.data(), static_cast<std::uint16_t>(at)), 0);
      }
    }
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(CursorKeyCompareTest, NumberKeysCompareInByteOrderAtEveryPosition) {
  // Five bytes (one integer, unique), nineteen (three integers and the
  // record number).
  for (const std::uint8_t index : {0, 1}) {
    Cursor->SetIndexPos(index);
    ASSERT_GT(Cursor->KeySize(), 0);
    ExpectByteOrder();
  }
  Cursor->SetIndexPos(1);
  EXPECT_EQ(Cursor->KeySize(), 19);
}

// A record's key holds each field's blank flag, then its value in sign-
// flipped big-endian bytes; a key that is not unique ends with the record
// id the same way; a RecordID key field is flagged set. The key of one
// integer, unique or not, and the unique key of two integer parts (two
// fields, or a field and the RecordID) are put at once, the key of three
// integers field by field: all give these bytes, the whole key, whatever
// the buffer held before.
TEST_F(CursorKeyCompareTest, IntegerKeysHoldTheirFlagsAndValuesInByteOrder) {
  struct TCase {
    std::uint8_t Index;
    std::vector<std::int32_t> Values;  // A, B, C; kBlank leaves one blank
    TKey Expected;
  };
  constexpr std::int32_t kBlank = 0x7eadbeef;
  const std::vector<TCase> cases = {
      {0, {1, 0, 0}, {0x01, 0x80, 0x00, 0x00, 0x01}},
      {0, {0, 0, 0}, {0x01, 0x80, 0x00, 0x00, 0x00}},
      {0, {-1, 0, 0}, {0x01, 0x7f, 0xff, 0xff, 0xff}},
      {0, {0x12345678, 0, 0}, {0x01, 0x92, 0x34, 0x56, 0x78}},
      {0, {INT32_MIN, 0, 0}, {0x01, 0x00, 0x00, 0x00, 0x00}},
      {0, {kBlank, 0, 0}, {0x00, 0x80, 0x00, 0x00, 0x00}},
      {1, {1, -2, kBlank},
       {0x01, 0x80, 0x00, 0x00, 0x01, 0x01, 0x7f, 0xff, 0xff, 0xfe, 0x00, 0x80, 0x00, 0x00, 0x00,
        0x81, 0x02, 0x03, 0x04}},
      {2, {0, 5, 0}, {0x01, 0x80, 0x00, 0x00, 0x05, 0x81, 0x02, 0x03, 0x04}},
      {2, {0, -1, 0}, {0x01, 0x7f, 0xff, 0xff, 0xff, 0x81, 0x02, 0x03, 0x04}},
      {2, {0, kBlank, 0}, {0x00, 0x80, 0x00, 0x00, 0x00, 0x81, 0x02, 0x03, 0x04}},
      {3, {7, 0, -3}, {0x01, 0x7f, 0xff, 0xff, 0xfd, 0x01, 0x80, 0x00, 0x00, 0x07}},
      {3, {kBlank, 0, 9}, {0x01, 0x80, 0x00, 0x00, 0x09, 0x00, 0x80, 0x00, 0x00, 0x00}},
      {3, {5, 0, kBlank}, {0x00, 0x80, 0x00, 0x00, 0x00, 0x01, 0x80, 0x00, 0x00, 0x05}},
      {4, {0, -2, 0}, {0x01, 0x7f, 0xff, 0xff, 0xfe, 0x01, 0x81, 0x02, 0x03, 0x04}},
      {4, {0, kBlank, 0}, {0x00, 0x80, 0x00, 0x00, 0x00, 0x01, 0x81, 0x02, 0x03, 0x04}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.Index) + ", A " + std::to_string(c.Values[0]));
    Cursor->SetIndexPos(c.Index);
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    TDataCursor::PutRecordID(record.data(), 0x01020304);
    for (std::uint16_t field = 1; field <= 3; ++field) {
      const std::int32_t value = c.Values[field - 1u];
      if (value != kBlank) Cursor->PutField(field, record.data(), &value);
    }
    ASSERT_EQ(Cursor->KeySize(), static_cast<std::int32_t>(c.Expected.size()));
    TKeyBuffer key;
    key.fill(0xee);
    Cursor->GetKeyValues(record.data(), key.data());
    EXPECT_EQ(TKey(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(c.Expected.size())), c.Expected);
  }
}

// The comparison itself at every length up to three words and a half: a
// differing byte decides in a word, in the four bytes after the words and
// in the bytes past them, as it does in memcmp's order, whatever the
// bytes after it say.
TEST(KeyByteOrderTest, EveryLengthOrdersAsItsFirstDifferingByte) {
  const auto sign = [](int Value) { return (Value > 0) - (Value < 0); };
  for (std::int32_t length = 1; length <= 28; ++length) {
    for (std::int32_t at = 0; at < length; ++at) {
      for (const auto& [low, high] :
           {std::pair{0x00, 0x01}, std::pair{0x7f, 0x80}, std::pair{0x01, 0xff}, std::pair{0xfe, 0xff}}) {
        SCOPED_TRACE("length " + std::to_string(length) + ", byte " + std::to_string(at));
        TKey a(static_cast<std::size_t>(length), 0x5a);
        TKey b = a;
        a[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(low);
        b[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(high);
        for (std::int32_t after = at + 1; after < length; ++after) {
          a[static_cast<std::size_t>(after)] = 0xff;
          b[static_cast<std::size_t>(after)] = 0x00;
        }
        EXPECT_EQ(sign(CompareKeyBytes(a.data(), b.data(), length)), -1);
        EXPECT_EQ(sign(CompareKeyBytes(b.data(), a.data(), length)), 1);
        EXPECT_EQ(CompareKeyBytes(a.data(), a.data(), length), 0);
        EXPECT_EQ(CompareKeyBytes(a.data(), b.data(), at), 0);
        if (HasFailure()) return;
      }
    }
  }
}

// The equality a descent ends with, at every length up to three words and
// a half: a difference at any byte, in a word, in the overlapping last
// word or four bytes, or in the bytes of a short key, makes the keys
// differ; bytes past the length never count.
TEST(KeyByteOrderTest, EqualityAtEveryLengthSeesEveryByte) {
  for (std::int32_t length = 0; length <= 28; ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    TKey a(static_cast<std::size_t>(length) + 8, 0x5a);
    TKey b = a;
    b[static_cast<std::size_t>(length)] = 0xa5;
    EXPECT_TRUE(KeyBytesEqual(a.data(), b.data(), length));
    for (std::int32_t at = 0; at < length; ++at) {
      for (const std::uint8_t other : {0x00, 0x5b, 0xda}) {
        TKey c = a;
        c[static_cast<std::size_t>(at)] = other;
        EXPECT_FALSE(KeyBytesEqual(a.data(), c.data(), length)) << "byte " << at;
        EXPECT_FALSE(KeyBytesEqual(c.data(), a.data(), length)) << "byte " << at;
      }
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace rovida
