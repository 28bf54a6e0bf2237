// Finding keys (whole, by leading fields, by leading characters, exact and
// nearest), key ranges of every kind of index, and locating records by
// field values through an index other than the active one.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/storage/index_file.h"
#include "engine/core/text/key_bytes.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;
using testing_support::ErrorCodeOf;

// These are the positions, counted from 1, of the fields in the list Open builds, so reordering
// that list means changing these numbers too.
constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kName = 2;
constexpr std::uint16_t kCity = 3;
// ForwardNames expects exactly this code when a walk stops, so a walk that ends on some other
// error fails the test.
constexpr std::uint16_t kEndOfView = 8706;

// Index positions of the fixture's table.
constexpr std::uint8_t kPrimary = 0;
// These numbers are slots of the array that Open fills and are also what SetIndexPos receives, so
// the two must stay in step. The 5 passed to CreateTable matches the five slots filled there.
constexpr std::uint8_t kByName = 1;
constexpr std::uint8_t kByNameNoCase = 2;
constexpr std::uint8_t kByCodeName = 3;
constexpr std::uint8_t kByCodeDesc = 4;
constexpr std::uint8_t kByCodeNameDown = 5;

// City is not held here because Record never fills it; that field stays blank in every row.
struct TRow {
  std::int32_t Code;
  const char* Name;
};

// Record numbers 1 to 7 in this order.
const std::vector<TRow> kRows = {{10, "apple"},   {20, "Banana"}, {20, "cherry"}, {30, "apricot"},
                                 {40, "banana"},  {50, "date"},   {60, "APPLE"}};

// Descending applies to all fields of the key alike. An index of mixed direction is built rising
// and then changed field by field, as Open does for its last one. The loop does not check the
// number of fields, so the list must fit into KeyFields.
TIndexDefinition Index(const std::string& Name, std::vector<std::uint16_t> Fields, bool Unique,
                       bool CaseInsensitive = false, bool Descending = false) {
  TIndexDefinition d;
  d.IndexName = Name;
  d.KeyUnique = Unique;
  d.KeyCaseInsensitive = CaseInsensitive;
  d.KeyDescending = Descending;
  d.KeyFieldCount = static_cast<std::uint8_t>(Fields.size());
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    d.KeyFields[i] = Fields[i];
    d.KeyDescendingFields[i] = Descending;
  }
  return d;
}

// Each test calls Open first, which creates the table and appends kRows; the other helpers use
// Cursor and need it open. The walking helpers move the cursor, so a test reads CurrentName before
// calling them, not after.
class CursorFindTest : public CursorFolderTest {
 protected:
  void Open(std::int32_t LocaleID) {
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Name", kDataTypeString, 0, 20),
                                            MakeField("City", kDataTypeString, 0, 10)};
    NumberFields(fields);
    // The braces clear all slots. Slot 0 is left that way, since the named indexes start at slot
    // 1.
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[kByName] = Index("ByName", {kName}, false);
    indexes[kByNameNoCase] = Index("ByNameNoCase", {kName}, false, true);
    // The key is unique, yet both rows of code 20 fit because their names differ.
    indexes[kByCodeName] = Index("ByCodeName", {kCode, kName}, true);
    // Rows of equal code follow each other in the order they were added: code 20 gives Banana at
    // position 5 and cherry at position 6, after 60, 50, 40 and 30.
    indexes[kByCodeDesc] = Index("ByCodeDesc", {kCode}, false, false, true);
    // Code rising, the names of a code falling.
    indexes[kByCodeNameDown] = Index("ByCodeNameDown", {kCode, kName}, false);
    // Only the second field is turned round; the flag for the whole key stays false. Code 20
    // therefore lists cherry before Banana, while codes still rise.
    indexes[kByCodeNameDown].KeyDescendingFields[1] = true;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("fruit");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(LocaleID, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{},
                        TCharSet{}, false, 3, fields, 5, indexes, true);
    // Rows go in one by one in the order of kRows, which fixes their record numbers and the order
    // of equal keys that the expected results rely on.
    for (const TRow& row : kRows) {
      std::vector<std::uint8_t> record = Record(row.Code, row.Name);
      Cursor->AppendRecord(record.data());
    }
  }

  // The cursor was created from the base fixture's Directory, so it is destroyed before the base
  // class tears down. The check covers a test that ended before Open had set Cursor.
  void TearDown() override {
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // A record with the given values; nullopt/nullptr leave a field blank.
  std::vector<std::uint8_t> Record(std::optional<std::int32_t> Code, const char* Name) {
    // The size comes from the open table, so this works only after CreateTable.
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    if (Code) Cursor->PutField(kCode, record.data(), &*Code);
    if (Name != nullptr) {
      std::array<char, 21> text{};
      // At most 20 characters are copied into 21 zeroed ones, so the text ends in a zero even when
      // the name fills the whole field.
      std::strncpy(text.data(), Name, 20);
      Cursor->PutField(kName, record.data(), text.data());
    }
    return record;
  }

  // Inside this method the parameter hides the Record method. A blank field gives a marker text of
  // its own, so it cannot be confused with a field holding an empty string.
  std::string NameOf(const std::uint8_t* Record) {
    std::array<char, 22> text{};
    bool blank = false;
    Cursor->GetField(kName, Record, text.data(), blank);
    return blank ? std::string("<blank>") : std::string(text.data());
  }

  std::string CurrentName() { return NameOf(Cursor->CurrentRecordBuffer()); }

  // The names of the view from its first record on, checking the logical
  // record numbers on the way.
  std::vector<std::string> ForwardNames() {
    // SetToBegin puts the cursor ahead of the first record, so the first GetNextRecord delivers
    // record 1 and not record 2.
    std::vector<std::string> names;
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->SetToBegin();
    std::uint16_t code = 0;
    while ((code = Cursor->GetNextRecord(record.data())) == 0) {
      names.push_back(NameOf(record.data()));
      // Physical order counts no logical numbers.
      if (!Cursor->IsPhysicalNavigation()) {
        // The name is already in the list at this point, so the size is the number expected: after
        // the first record the list holds one name and the record number must be 1.
        EXPECT_EQ(Cursor->RecordNumber(), static_cast<std::int32_t>(names.size())) << names.back();
      }
      // This ends a walk that would never stop. It breaks at eight names with code still 0, so the
      // check below fails. It also means the helper suits only views of up to seven records.
      if (names.size() > kRows.size()) break;
    }
    EXPECT_EQ(code, kEndOfView);
    return names;
  }

  // The same walked from the last record back, in forward order.
  std::vector<std::string> BackwardNames() {
    std::vector<std::string> names;
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->SetToEnd();
    while (Cursor->GetPriorRecord(record.data()) == 0) {
      // Inserting at the front turns the backward walk round, so the result can be compared with
      // the same list as ForwardNames.
      names.insert(names.begin(), NameOf(record.data()));
      if (names.size() > kRows.size()) break;
    }
    return names;
  }

  // Null until Open. It is a plain pointer, and TearDown ends the cursor's life through Destroy.
  TDataCursor* Cursor = nullptr;
};

// --- Find ---------------------------------------------------------------------

struct TFindCase {
  const char* Label;
  std::uint8_t IndexPos;
  // Left empty for indexes on the name alone, where the code is no part of the key.
  std::optional<std::int32_t> Code;
  const char* Name;
  // Counts the leading fields that must match in full. With PartialLength also 0 the whole key is
  // meant, as in the case with code 20 and "cherry".
  std::int32_t SearchFieldCount;
  // Counts the characters compared in the field after the full ones. With SearchFieldCount 1 and
  // length 1, code 20 and "c" match the whole code and then the first letter of the name, which
  // leads to cherry.
  std::uint16_t PartialLength;
  // A missed search in these cases ends on the nearest key whether this is set or not, except for
  // a whole unique key without it, where the cursor stays where it was.
  bool SoftSeek;
  bool Found;
  const char* LandsOn;  // nullptr: not checked
  // The position counts from 1 in the order of the index in use, not in the order of adding. This
  // is why 0 is free to mean unchecked.
  std::int32_t RecordNumber;  // logical, 0: not checked
};

// Plain byte order: "APPLE" < "Banana" < "apple" < "apricot" < "banana".
const TFindCase kFindCases[] = {
    {"whole key, non-unique", kByName, {}, "banana", 0, 0, false, true, "banana", 5},
    {"absent key, non-unique, ends nearest", kByName, {}, "bananas", 0, 0, false, false, "cherry", 6},
    {"absent key, nearest", kByName, {}, "bananas", 0, 0, true, false, "cherry", 6},
    {"above every key ends on the last", kByName, {}, "zz", 0, 0, true, false, "date", 7},
    {"below every key, nearest", kByName, {}, "A", 0, 0, true, false, "APPLE", 1},
    {"two characters", kByName, {}, "ap", 0, 2, false, true, "apple", 3},
    {"three characters", kByName, {}, "apr", 0, 3, false, true, "apricot", 4},
    {"characters nobody starts with", kByName, {}, "bx", 0, 2, false, false, "cherry", 6},
    {"case ignored", kByNameNoCase, {}, "bAnAnA", 0, 0, false, true, "Banana", 4},
    {"case ignored, first of equals", kByNameNoCase, {}, "Apple", 0, 0, false, true, "apple", 1},
    {"case ignored, characters", kByNameNoCase, {}, "APR", 0, 3, false, true, "apricot", 3},
    {"case counts", kByName, {}, "Apple", 0, 0, false, false, "Banana", 2},
    {"first field of two", kByCodeName, 20, nullptr, 1, 0, false, true, "Banana", 2},
    {"first field and a character", kByCodeName, 20, "c", 1, 1, false, true, "cherry", 3},
    {"whole unique key", kByCodeName, 20, "cherry", 0, 0, false, true, "cherry", 3},
    {"absent whole unique key stays put", kByCodeName, 20, "Cherry", 0, 0, false, false, nullptr, 0},
    {"first field, nearest", kByCodeName, 25, nullptr, 1, 0, true, false, "apricot", 4},
    {"first field absent ends nearest", kByCodeName, 25, nullptr, 1, 0, false, false, "apricot", 4},
    {"descending, first of equals", kByCodeDesc, 20, nullptr, 0, 0, false, true, "Banana", 5},
    {"descending, nearest", kByCodeDesc, 25, nullptr, 0, 0, true, false, "Banana", 5},
    {"descending, past the end", kByCodeDesc, 5, nullptr, 0, 0, true, false, "apple", 7},
    // The lowest key of a code has the highest name bytes after it.
    {"first field, falling second", kByCodeNameDown, 20, nullptr, 1, 0, false, true, "cherry", 2},
    {"first field, falling second, nearest", kByCodeNameDown, 25, nullptr, 1, 0, true, false, "apricot", 4},
};

// An absent key lands on the next higher one: "bananas" sorts after banana (5) and before cherry
// (6), so Find returns false and the cursor is on cherry, number 6. "zz" has nothing above it and
// ends on the last record, date, number 7.
TEST_F(CursorFindTest, FindsWholeAndPartialKeys) {
  Open(0);
  for (const TFindCase& c : kFindCases) {
    SCOPED_TRACE(c.Label);
    Cursor->SetIndexPos(c.IndexPos);
    // A known starting place: the view's second record.
    Cursor->SetToBegin();
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
    ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
    // Taken after the two reads and before the search, this is what the cursor must still show
    // when a case expects it not to move.
    const std::string before = CurrentName();

    std::vector<std::uint8_t> search = Record(c.Code, c.Name);
    std::vector<std::uint8_t> found(Cursor->RecordSize());
    EXPECT_EQ(Cursor->Find(false, search.data(), c.SearchFieldCount, c.SoftSeek, c.PartialLength,
                           found.data()),
              c.Found);
    const std::string expected = c.LandsOn != nullptr ? c.LandsOn : before;
    EXPECT_EQ(CurrentName(), expected);
    // The buffer must hold the record the cursor stands on even when Find returns false.
    EXPECT_EQ(NameOf(found.data()), expected);
    if (c.RecordNumber != 0) {
      EXPECT_EQ(Cursor->RecordNumber(), c.RecordNumber);
    }
  }
}

// With true as its first argument Find takes the bytes of an index key instead of a record buffer.
TEST_F(CursorFindTest, FindTakesAKeyAsWell) {
  Open(0);
  Cursor->SetIndexPos(kByCodeName);
  std::vector<std::uint8_t> key(Cursor->KeySize(), 0);
  // The code's bytes start at the second byte of the key, after this one. The name part stays zero
  // and does not matter, because the search below counts one field.
  key[0] = 1;
  IntegerToKeyBytes(40, key.data() + 1);
  EXPECT_TRUE(Cursor->Find(true, key.data(), 1, false, 0, nullptr));
  EXPECT_EQ(CurrentName(), "banana");
}

// A null search buffer gives a plain false from all four searches, even from Find with the nearest
// key asked for.
TEST_F(CursorFindTest, FindWithoutABufferFindsNothing) {
  Open(0);
  Cursor->SetIndexPos(kByName);
  EXPECT_FALSE(Cursor->Find(false, nullptr, 0, true, 0, nullptr));
  EXPECT_FALSE(Cursor->CompareFind(nullptr, 0));
  EXPECT_FALSE(Cursor->ExactFind(nullptr, nullptr));
  EXPECT_FALSE(Cursor->Locate(1, TKeyFields{kName}, nullptr, false, 0, nullptr));
}

TEST_F(CursorFindTest, ExactFindNeedsTheWholeKey) {
  Open(0);
  Cursor->SetIndexPos(kByCodeName);
  // Code 40 and "cherry" both occur in the table but not in the same row, so a match on either
  // field alone would wrongly pass as found.
  struct {
    std::int32_t Code;
    const char* Name;
    bool Found;
  } const cases[] = {{20, "cherry", true}, {40, "cherry", false}, {50, "date", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> search = Record(c.Code, c.Name);
    std::vector<std::uint8_t> found(Cursor->RecordSize());
    EXPECT_EQ(Cursor->ExactFind(search.data(), found.data()), c.Found);
    // After a miss neither the position nor the buffer is checked, so this test promises nothing
    // about them.
    if (c.Found) {
      EXPECT_EQ(NameOf(found.data()), c.Name);
      EXPECT_EQ(CurrentName(), c.Name);
    }
  }
}

// Code 20 has two rows and the first in index order, Banana, is taken. Code 25 has none, so the
// result is false and the cursor is on the next higher code, 30, which is apricot.
TEST_F(CursorFindTest, CompareFindMatchesLeadingFields) {
  Open(0);
  Cursor->SetIndexPos(kByCodeName);
  struct {
    std::int32_t Code;
    bool Found;
    const char* LandsOn;
  } const cases[] = {{20, true, "Banana"}, {25, false, "apricot"}, {60, true, "APPLE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    std::vector<std::uint8_t> search = Record(c.Code, nullptr);
    EXPECT_EQ(Cursor->CompareFind(search.data(), 1), c.Found);
    EXPECT_EQ(CurrentName(), c.LandsOn);
  }
}

// --- ranges -------------------------------------------------------------------

struct TRangeCase {
  const char* Label;
  std::uint8_t IndexPos;
  // When false, a null pointer is passed and the range is open at this side; the begin values of
  // the case then have no effect.
  bool HasBegin;
  std::int32_t BeginCode;
  const char* BeginName;
  // The number of leading fields that bound the range, where 0 stands for the whole key.
  std::int32_t BeginFields;
  bool HasEnd;
  std::int32_t EndCode;
  const char* EndName;
  std::int32_t EndFields;
  // Listed in the order of the index. The size is also the expected record count, so an empty list
  // demands a count of 0 and no records in either direction.
  std::vector<std::string> Names;
};

// Begin and end follow the index's own order. From 40 to 20 the descending index gives banana,
// apricot, Banana and cherry, while the same bounds on the rising index give an empty view.
const TRangeCase kRangeCases[] = {
    {"first field of two", kByCodeName, true, 20, nullptr, 1, true, 40, nullptr, 1,
     {"Banana", "cherry", "apricot", "banana"}},
    {"one value of the first field", kByCodeName, true, 20, nullptr, 1, true, 20, nullptr, 1,
     {"Banana", "cherry"}},
    {"whole unique keys", kByCodeName, true, 20, "cherry", 0, true, 40, "banana", 0,
     {"cherry", "apricot", "banana"}},
    {"open begin", kByCodeName, false, 0, nullptr, 0, true, 20, nullptr, 1,
     {"apple", "Banana", "cherry"}},
    {"open end", kByCodeName, true, 50, nullptr, 1, false, 0, nullptr, 0, {"date", "APPLE"}},
    {"begin above end is empty", kByCodeName, true, 40, nullptr, 1, true, 20, nullptr, 1, {}},
    {"nothing inside", kByCodeName, true, 21, nullptr, 1, true, 29, nullptr, 1, {}},
    {"non-unique, one value", kByName, true, 0, "banana", 0, true, 0, "banana", 0, {"banana"}},
    {"case ignored", kByNameNoCase, true, 0, "BANANA", 0, true, 0, "banana", 0,
     {"Banana", "banana"}},
    {"descending", kByCodeDesc, true, 40, nullptr, 0, true, 20, nullptr, 0,
     {"banana", "apricot", "Banana", "cherry"}},
};

class CursorRangeTest : public CursorFindTest, public ::testing::WithParamInterface<std::int32_t> {};

// One table serves all cases, because each case resets its range before the next starts. The index
// is set before the range, since changing the index drops a range.
TEST_P(CursorRangeTest, RangesLimitTheView) {
  Open(GetParam());
  for (const TRangeCase& c : kRangeCases) {
    SCOPED_TRACE(c.Label);
    Cursor->SetIndexPos(c.IndexPos);
    std::vector<std::uint8_t> begin = Record(c.BeginCode, c.BeginName);
    std::vector<std::uint8_t> end = Record(c.EndCode, c.EndName);
    Cursor->SetRange(false, c.HasBegin ? begin.data() : nullptr, c.BeginFields,
                     c.HasEnd ? end.data() : nullptr, c.EndFields);
    EXPECT_TRUE(Cursor->RangeInEffect());
    EXPECT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(c.Names.size()));
    EXPECT_EQ(ForwardNames(), c.Names);
    // The forward walk shows that the view starts at the right key, and this one shows that
    // SetToEnd respects the end of the range and not the end of the index.
    EXPECT_EQ(BackwardNames(), c.Names);

    Cursor->ResetRange();
    EXPECT_FALSE(Cursor->RangeInEffect());
    EXPECT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(kRows.size()));
    EXPECT_EQ(ForwardNames().size(), kRows.size());
  }
}

// All cases run once with each value as the table's locale and expect the same names, so a new
// case must not depend on an order that differs between the two.
INSTANTIATE_TEST_SUITE_P(ByteOrderAndLocale, CursorRangeTest, ::testing::Values(0, 1046));

// The range holds codes 20 to 40. Codes 50 and 10 do exist in the table, so a false result shows
// that the search is held in: 50 ends on the range's last record, banana, and 10 on its first,
// Banana.
TEST_F(CursorFindTest, FindStaysInsideTheRange) {
  Open(0);
  Cursor->SetIndexPos(kByCodeName);
  std::vector<std::uint8_t> begin = Record(20, nullptr);
  std::vector<std::uint8_t> end = Record(40, nullptr);
  Cursor->SetRange(false, begin.data(), 1, end.data(), 1);
  struct {
    std::int32_t Code;
    bool Found;
    const char* LandsOn;
  } const cases[] = {{30, true, "apricot"}, {50, false, "banana"}, {10, false, "Banana"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    std::vector<std::uint8_t> search = Record(c.Code, nullptr);
    EXPECT_EQ(Cursor->Find(false, search.data(), 1, true, 0, nullptr), c.Found);
    EXPECT_EQ(CurrentName(), c.LandsOn);
  }
}

// The range is a pair of bounds and not a fixed list. Code 25 falls between cherry and apricot and
// raises the count from 4 to 5, while code 45 lies past the end and changes nothing.
TEST_F(CursorFindTest, RangeFollowsRecordsAdded) {
  Open(0);
  Cursor->SetIndexPos(kByCodeName);
  std::vector<std::uint8_t> begin = Record(20, nullptr);
  std::vector<std::uint8_t> end = Record(40, nullptr);
  Cursor->SetRange(false, begin.data(), 1, end.data(), 1);
  ASSERT_EQ(Cursor->RecordCount(), 4);
  std::vector<std::uint8_t> inside = Record(25, "fig");
  Cursor->AppendRecord(inside.data());
  std::vector<std::uint8_t> outside = Record(45, "kiwi");
  Cursor->AppendRecord(outside.data());
  EXPECT_EQ(Cursor->RecordCount(), 5);
  EXPECT_EQ(ForwardNames(),
            (std::vector<std::string>{"Banana", "cherry", "fig", "apricot", "banana"}));
}

// Many records over several index pages: counts, ends and numbering of
// ranges against a count of the values.
TEST_F(CursorFindTest, RangesOverManyPages) {
  Open(0);
  std::vector<std::int32_t> per_code(100, 0);
  for (std::int32_t i = 0; i < 800; ++i) {
    // 37 and 100 share no factor, so each run of 100 records meets every code once in scattered
    // order. The 800 records give 8 per code, with unique names that keep the code and name key
    // unique.
    const std::int32_t code = (i * 37) % 100;
    ++per_code[static_cast<std::size_t>(code)];
    const std::string name = "n" + std::to_string(i);
    std::vector<std::uint8_t> record = Record(code, name.c_str());
    Cursor->AppendRecord(record.data());
  }
  // The fixture's own rows count as well: code 20 ends up with 10 records, and the range 20 to 40
  // with 21 * 8 + 4 = 172.
  for (const TRow& row : kRows) ++per_code[static_cast<std::size_t>(row.Code)];
  struct {
    std::int32_t Low;
    std::int32_t High;
  } const cases[] = {{0, 0}, {0, 99}, {17, 17}, {20, 40}, {41, 98}, {99, 99}, {60, 50}};
  for (std::uint8_t index : {kByCodeName, kByCodeDesc}) {
    Cursor->SetIndexPos(index);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(index) + ": " + std::to_string(c.Low) + ".." +
                   std::to_string(c.High));
      // For the case 60 to 50 the loop does not run, so 0 is expected. With the bounds swapped for
      // the descending index that range is empty too.
      std::int32_t expected = 0;
      for (std::int32_t code = c.Low; code <= c.High; ++code)
        expected += per_code[static_cast<std::size_t>(code)];
      // The descending index runs from high to low.
      const bool descending = index == kByCodeDesc;
      std::vector<std::uint8_t> begin = Record(descending ? c.High : c.Low, nullptr);
      std::vector<std::uint8_t> end = Record(descending ? c.Low : c.High, nullptr);
      Cursor->SetRange(false, begin.data(), 1, end.data(), 1);
      EXPECT_EQ(Cursor->RecordCount(), expected);
      std::vector<std::uint8_t> record(Cursor->RecordSize());
      std::int32_t seen = 0;
      // Both start values lie outside the codes 0 to 99, so the first record passes the order
      // check in either direction.
      std::int32_t previous = descending ? 1000 : -1;
      Cursor->SetToBegin();
      // The second condition lets the walk go one record too far and then stops it, so a range
      // that does not end shows up as a wrong count and not as an endless loop.
      while (Cursor->GetNextRecord(record.data()) == 0 && seen <= expected) {
        std::int32_t code = 0;
        bool blank = false;
        Cursor->GetField(kCode, record.data(), &code, blank);
        ASSERT_GE(code, c.Low);
        ASSERT_LE(code, c.High);
        ASSERT_TRUE(descending ? code <= previous : code >= previous);
        previous = code;
        ++seen;
        ASSERT_EQ(Cursor->RecordNumber(), seen);
      }
      EXPECT_EQ(seen, expected);
      Cursor->ResetRange();
    }
  }
}

// A search that lands before (or past) a range of a large index goes
// straight down the tree to the range's first (or last) key: few index
// pages are looked at, not every page of keys between an end of the index
// and the range.
TEST_F(CursorFindTest, RangeEndsOfALargeIndexAreReachedDirectly) {
  Open(0);
  constexpr std::int32_t kFirst = 1000;
  constexpr std::int32_t kMany = 20000;
  // Each code from 1000 to 20999 occurs once, and the fixture's own codes end at 60. The size of a
  // range is therefore simply High - Low + 1.
  for (std::int32_t i = 0; i < kMany; ++i) {
    const std::string name = "k" + std::to_string(i);
    std::vector<std::uint8_t> record = Record(kFirst + i, name.c_str());
    Cursor->AppendRecord(record.data());
  }
  TIndexFile& index_file = Cursor->DataTable()->IndexFile();
  // Hits and misses together count the pages asked for, so the figure does not depend on what the
  // cache happens to hold already.
  auto lookups = [&] { return index_file.CacheHits() + index_file.CacheMisses(); };
  auto current_code = [&] {
    std::int32_t code = 0;
    bool blank = false;
    Cursor->GetField(kCode, Cursor->CurrentRecordBuffer(), &code, blank);
    return code;
  };
  struct {
    std::uint8_t Index;
    std::int32_t Low;
    std::int32_t High;
  } const cases[] = {
      // Near the end of either index in its own order, where the first key
      // of the range lies far from the first page, and near the start,
      // where its last key lies far from the last page.
      {kByCodeName, kFirst + kMany - 10, kFirst + kMany - 5},
      {kByCodeDesc, kFirst + 3, kFirst + 8},
      {kByCodeName, kFirst + 3, kFirst + 8},
      {kByCodeDesc, kFirst + kMany - 10, kFirst + kMany - 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Index) + ": " + std::to_string(c.Low) + ".." +
                 std::to_string(c.High));
    const bool descending = c.Index == kByCodeDesc;
    Cursor->SetIndexPos(c.Index);
    std::vector<std::uint8_t> begin = Record(descending ? c.High : c.Low, nullptr);
    std::vector<std::uint8_t> end = Record(descending ? c.Low : c.High, nullptr);
    Cursor->SetRange(false, begin.data(), 1, end.data(), 1);
    ASSERT_EQ(Cursor->RecordCount(), c.High - c.Low + 1);
    // Keys before the begin and past the end in the index's own order.
    std::vector<std::uint8_t> before_range = Record(descending ? kFirst + kMany + 50 : 5, nullptr);
    // 5 is below the fixture's lowest code, 10, and 21050 is above the highest, 20999. Neither key
    // exists, and the two swap roles for the descending index.
    std::vector<std::uint8_t> past_range = Record(descending ? 5 : kFirst + kMany + 50, nullptr);

    std::int32_t looked_at = lookups();
    EXPECT_FALSE(Cursor->Find(false, before_range.data(), 1, true, 0, nullptr));
    // The difference is taken straight after Find, so the page lookups of the position checks
    // below are not counted.
    looked_at = lookups() - looked_at;
    EXPECT_EQ(current_code(), descending ? c.High : c.Low);
    EXPECT_EQ(Cursor->RecordNumber(), 1);
    // The bound leaves room for going down the tree a few times, but not for walking the pages of
    // thousands of keys that lie between the range and the far end of the index.
    EXPECT_LT(looked_at, 16);

    looked_at = lookups();
    EXPECT_FALSE(Cursor->Find(false, past_range.data(), 1, true, 0, nullptr));
    looked_at = lookups() - looked_at;
    EXPECT_EQ(current_code(), descending ? c.Low : c.High);
    // The last record of the range has the range's size as its number, for example 6 for codes
    // 20990 to 20995.
    EXPECT_EQ(Cursor->RecordNumber(), c.High - c.Low + 1);
    EXPECT_LT(looked_at, 16);
    Cursor->ResetRange();
  }
}

TEST_F(CursorFindTest, ChangingTheIndexEndsTheRange) {
  Open(0);
  Cursor->SetIndexPos(kByCodeName);
  std::vector<std::uint8_t> begin = Record(20, nullptr);
  // The same record serves as both bounds, which limits the view to one code; code 20 has two
  // rows.
  Cursor->SetRange(false, begin.data(), 1, begin.data(), 1);
  ASSERT_EQ(Cursor->RecordCount(), 2);
  Cursor->SetIndexPos(kByName);
  EXPECT_FALSE(Cursor->RangeInEffect());
  EXPECT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(kRows.size()));
}

TEST_F(CursorFindTest, PhysicalOrderHasNoRanges) {
  Open(0);
  Cursor->SetIndexPos(255);
  std::vector<std::uint8_t> begin = Record(20, nullptr);
  // Position 255 selects physical order, where there is no key to bound. SetRange must raise an
  // error there and leave no range behind.
  EXPECT_NE(ErrorCodeOf([&] { Cursor->SetRange(false, begin.data(), 1, nullptr, 0); }), 0);
  EXPECT_FALSE(Cursor->RangeInEffect());
}

// --- which index serves which fields ------------------------------------------

TEST_F(CursorFindTest, IndexesServeFieldsTheyStartWith) {
  Open(0);
  // Three indexes start with the code, and the lowest position, kByCodeName, is the one expected.
  // Order counts, so name and code finds none, and a search ignoring case is not served by an
  // index that keeps case.
  struct {
    const char* Label;
    std::vector<std::uint16_t> Fields;
    bool CaseInsensitive;
    std::optional<std::uint8_t> Expected;
  } const cases[] = {
      {"name", {kName}, false, kByName},
      {"name without case", {kName}, true, kByNameNoCase},
      {"code", {kCode}, false, kByCodeName},
      {"case means nothing without text", {kCode}, true, kByCodeName},
      {"code and name", {kCode, kName}, false, kByCodeName},
      {"name and code", {kName, kCode}, false, std::nullopt},
      {"code and name without case", {kCode, kName}, true, std::nullopt},
      {"unindexed field", {kCity}, false, std::nullopt},
      {"no fields", {}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TKeyFields fields{};
    std::copy(c.Fields.begin(), c.Fields.end(), fields.begin());
    // This is no position of the table, so a call that reports success without setting it is
    // noticed.
    std::uint8_t pos = 200;
    const bool available = Cursor->IndexAvailableForFields(
        static_cast<std::uint8_t>(c.Fields.size()), fields, c.CaseInsensitive, false, pos);
    EXPECT_EQ(available, c.Expected.has_value());
    if (c.Expected) {
      EXPECT_EQ(pos, *c.Expected);
    }
  }
}

// The first definition is what is wanted and the second what is on offer: a key on the code is
// served by one on code and name if partial matches are allowed, but not the other way round.
// Uniqueness plays no part, as the first case matches a non-unique key with a unique one.
TEST_F(CursorFindTest, ComparesIndexDefinitions) {
  Open(0);
  const TIndexDefinition code_asc = Index("", {kCode}, false);
  const TIndexDefinition code_desc = Index("", {kCode}, false, false, true);
  const TIndexDefinition code_name = Index("", {kCode, kName}, true);
  const TIndexDefinition name = Index("", {kName}, false);
  const TIndexDefinition name_no_case = Index("", {kName}, false, true);
  struct {
    const char* Label;
    const TIndexDefinition& First;
    const TIndexDefinition& Second;
    bool Partial;
    bool Descending;
    bool Expected;
  } const cases[] = {
      {"extended key, partial", code_asc, code_name, true, false, true},
      {"extended key, whole", code_asc, code_name, false, false, false},
      {"shorter key never serves", code_name, code_asc, true, false, false},
      {"descending ignored", code_asc, code_desc, true, false, true},
      {"descending compared", code_asc, code_desc, true, true, false},
      {"descending equal", code_desc, code_desc, false, true, true},
      {"case differs on text", name, name_no_case, true, false, false},
      {"other field", name, code_name, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(Cursor->CompareIndexDefinitions(c.First, c.Second, c.Partial, c.Descending),
              c.Expected);
  }
}

// --- Locate -------------------------------------------------------------------

struct TLocateCase {
  const char* Label;
  // The index in use before the search, which must still be in use after it even if another index
  // did the finding.
  std::uint8_t ActiveIndex;
  std::vector<std::uint16_t> Fields;
  std::optional<std::int32_t> Code;
  const char* Name;
  bool CaseInsensitive;
  // Applies to the last of the fields: code 20 must match in full while "ch" is compared as the
  // first two characters of the name.
  std::uint16_t PartialLength;
  bool Found;
  const char* LandsOn;  // nullptr: not checked
  // Tells the active order from the serving one. With kByCodeDesc active, banana is found by name;
  // the next record must be apricot, code 30, where the name index would have given cherry.
  const char* NextInOwnOrder;  // nullptr: not checked
};

const TLocateCase kLocateCases[] = {
    {"through another index", kByCodeDesc, {kName}, {}, "banana", false, 0, true, "banana",
     "apricot"},
    {"through the active index", kByName, {kName}, {}, "banana", false, 0, true, "banana",
     "cherry"},
    {"in physical order", 255, {kName}, {}, "cherry", false, 0, true, "cherry", "apricot"},
    {"case ignored", kPrimary, {kName}, {}, "BANANA", false, 0, false, nullptr, nullptr},
    {"case ignored, asked", kPrimary, {kName}, {}, "BANANA", true, 0, true, "Banana", "cherry"},
    {"leading characters", kByCodeName, {kName}, {}, "apr", false, 3, true, "apricot", "banana"},
    {"two fields", kByName, {kCode, kName}, 20, "cherry", false, 0, true, "cherry", "date"},
    {"first of two fields", kPrimary, {kCode}, 20, nullptr, false, 0, true, "Banana", "cherry"},
    {"second field's characters", kByName, {kCode, kName}, 20, "ch", false, 2, true, "cherry",
     "date"},
    {"nothing matches", kByCodeDesc, {kName}, {}, "grape", false, 0, false, nullptr, nullptr},
};

TEST_F(CursorFindTest, LocatesThroughIndexes) {
  Open(0);
  for (const TLocateCase& c : kLocateCases) {
    SCOPED_TRACE(c.Label);
    Cursor->SetIndexPos(c.ActiveIndex);
    // Each case starts from the same place, so no result depends on where the case before it
    // ended.
    Cursor->SetToBegin();
    TKeyFields fields{};
    std::copy(c.Fields.begin(), c.Fields.end(), fields.begin());
    std::vector<std::uint8_t> search = Record(c.Code, c.Name);
    std::vector<std::uint8_t> found(Cursor->RecordSize());
    EXPECT_EQ(Cursor->Locate(static_cast<std::uint16_t>(c.Fields.size()), fields, search.data(),
                             c.CaseInsensitive, c.PartialLength, found.data()),
              c.Found);
    EXPECT_EQ(Cursor->IndexPos(), c.ActiveIndex);
    if (c.LandsOn != nullptr) {
      EXPECT_EQ(CurrentName(), c.LandsOn);
      EXPECT_EQ(NameOf(found.data()), c.LandsOn);
    }
    if (c.NextInOwnOrder != nullptr) {
      std::vector<std::uint8_t> record(Cursor->RecordSize());
      ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
      EXPECT_EQ(NameOf(record.data()), c.NextInOwnOrder);
    }
    // The cursor's own order is whole after every locate.
    EXPECT_EQ(ForwardNames().size(), kRows.size());
  }
}

// In byte order "Banana" sorts below "b" and "date" above "d", so two names remain. Since apple is
// in the table, the last search fails only because of the range.
TEST_F(CursorFindTest, LocateInsideTheActiveRange) {
  Open(0);
  Cursor->SetIndexPos(kByName);
  std::vector<std::uint8_t> begin = Record({}, "b");
  std::vector<std::uint8_t> end = Record({}, "d");
  Cursor->SetRange(false, begin.data(), 0, end.data(), 0);
  ASSERT_EQ(ForwardNames(), (std::vector<std::string>{"banana", "cherry"}));
  std::vector<std::uint8_t> search = Record({}, "cherry");
  EXPECT_TRUE(Cursor->Locate(1, TKeyFields{kName}, search.data(), false, 0, nullptr));
  EXPECT_EQ(CurrentName(), "cherry");
  // Outside the range there is nothing to find.
  search = Record({}, "apple");
  EXPECT_FALSE(Cursor->Locate(1, TKeyFields{kName}, search.data(), false, 0, nullptr));
}

TEST_F(CursorFindTest, LocateWithoutAServingIndexUsesAFilter) {
  // Installed before the searches below, which have no index to use and need a filter evaluated
  // instead.
  InstallCursorExpressionServices();
  Open(0);
  Cursor->SetIndexPos(kByCodeName);
  std::vector<std::uint8_t> search = Record(20, "cherry");
  std::vector<std::uint8_t> found(Cursor->RecordSize());
  // No index starts with the name followed by the code, so this order of fields rules out an index
  // search although both fields are indexed.
  const TKeyFields name_then_code{kName, kCode};
  EXPECT_TRUE(Cursor->Locate(2, name_then_code, search.data(), false, 0, found.data()));
  EXPECT_EQ(NameOf(found.data()), "cherry");
  // A range on another index than the serving one also needs a filter.
  Cursor->SetRange(false, search.data(), 1, search.data(), 1);
  Cursor->SetToBegin();
  EXPECT_TRUE(Cursor->Locate(1, TKeyFields{kName}, search.data(), false, 0, nullptr));
  EXPECT_EQ(CurrentName(), "cherry");
  // The filter used for the search must be gone afterwards, or it would go on hiding records from
  // the cursor's view.
  EXPECT_TRUE(Cursor->Filters().empty());
}

}  // namespace
}  // namespace rovida
