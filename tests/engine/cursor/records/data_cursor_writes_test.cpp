// Where record writes leave the cursor and what a refused write leaves
// behind: after an append or a delete the cursor stands where a search for
// the record's key would put it, in every order, with and without a range
// and a filter; an
// append refused by a later unique index changes nothing in the earlier
// ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/storage/buffer.h"
#include "engine/core/storage/index_file.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/tables/data_table.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::ErrorCodeOf;
using testing_support::MakeField;
using testing_support::TwiceTheCode;
using testing_support::NumberFields;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kName = 2;
constexpr std::uint8_t kByName = 1;
constexpr std::uint8_t kByTag = 2;
constexpr std::uint8_t kPhysical = 255;

class CursorWritesTest : public CursorFolderTest {
 protected:
  // Code is the primary key; ByName is not unique, ByTag (Name) is.
  void Open(bool UniqueTag, const std::string& Table = "items") {
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Name", kDataTypeString, 0, 12)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = kCode;
    indexes[0].KeyUnique = true;
    indexes[kByName].IndexName = "ByName";
    indexes[kByName].KeyFields[0] = kName;
    indexes[kByTag].IndexName = "ByTag";
    indexes[kByTag].KeyFields[0] = kName;
    indexes[kByTag].KeyUnique = UniqueTag;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName(Table);
    Cursor->SetExclusive(true);
    // Small index pages: a few hundred rows split leaves and branches.
    Cursor->CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{}, false,
                        2, fields, 2, indexes, true);
  }

  void TearDown() override {
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  std::vector<std::uint8_t> Record(std::int32_t Code, const std::string& Name) {
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    Cursor->PutField(kCode, record.data(), &Code);
    std::array<char, 13> text{};
    std::strncpy(text.data(), Name.c_str(), 12);
    Cursor->PutField(kName, record.data(), text.data());
    return record;
  }

  // Codes 1 .. Count, named for their code's rest by 97: runs of equal names.
  void AppendCodes(std::int32_t Count) {
    for (std::int32_t code = 1; code <= Count; ++code) {
      std::vector<std::uint8_t> record = Record(code, "n" + std::to_string(code % 97));
      Cursor->AppendRecord(record.data());
    }
  }

  // Walks Order to the record of Code, read into Row.
  void StandOn(std::uint8_t Order, std::int32_t Code, std::vector<std::uint8_t>& Row) {
    testing_support::StandOnCode(*Cursor, Order, kCode, Code, Row);
  }

  void ExpectNoIndexPageHeld() {
    TDataTable& table = *Cursor->DataTable();
    for (std::int32_t number = 1; number <= table.PhysicalPagesUsed(); ++number) {
      TPage* page = nullptr;
      ASSERT_TRUE(Cursor->GetIndexPage(number, page));
      EXPECT_EQ(page->UseCount(), 1) << "page " << number;
      Cursor->PutIndexPage(page);
    }
  }

  struct TPlace {
    bool AtBOF, AtEOF;
    std::int32_t Number, Physical;
    std::vector<std::uint8_t> Current;
    bool operator==(const TPlace&) const = default;
  };

  TPlace Place() {
    const std::uint8_t* current = Cursor->CurrentRecordBuffer();
    return TPlace{Cursor->IsBOF(), Cursor->IsEOF(), Cursor->RecordNumber(), Cursor->PhysicalRecordNumber(),
                  std::vector<std::uint8_t>(current, current + Cursor->RecordSize())};
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(CursorWritesTest, AnAppendOrADeleteLeavesTheCursorWhereASearchWould) {
  struct TCase {
    const char* Label;
    std::uint8_t Order;
    bool Range;
    bool Filter;
  };
  const TCase cases[] = {{"primary", 0, false, false},
                         {"names, equal ones told apart by the record id", kByName, false, false},
                         {"physical order", kPhysical, false, false},
                         {"names in a range", kByName, true, false},
                         {"codes under a filter", 0, false, true}};
  InstallCursorExpressionServices();
  int table = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    Open(false, "items" + std::to_string(++table));
    Cursor->SetIndexPos(c.Order);
    if (c.Range) {
      const std::vector<std::uint8_t> begin = Record(0, "c");
      const std::vector<std::uint8_t> end = Record(0, "m");
      Cursor->SetRange(false, begin.data(), 1, end.data(), 1);
    }
    if (c.Filter) {
      TFilter* handle = nullptr;
      Cursor->AddFilter(0, "Code > 300", nullptr, false, nullptr, false, true, false, false, handle);
      Cursor->ActivateFilter(handle);
    }
    std::mt19937 random(77);
    std::vector<std::int32_t> codes(600);
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::int32_t>(i + 1);
    std::shuffle(codes.begin(), codes.end(), random);
    for (const std::int32_t code : codes) {
      std::string name(1 + random() % 4, 'a');
      for (char& ch : name) ch = static_cast<char>('a' + random() % 20);
      std::vector<std::uint8_t> record = Record(code, name);
      Cursor->AppendRecord(record.data());
      const TPlace placed = Place();
      // The search the append used to make every time.
      Cursor->RepositionCurrentRecord();
      ASSERT_EQ(placed, Place()) << "code " << code;
      if (!c.Range && !c.Filter) {
        bool blank = false;
        std::int32_t stored = 0;
        Cursor->GetField(kCode, Cursor->CurrentRecordBuffer(), &stored, blank);
        ASSERT_EQ(stored, code);
      }
    }
    EXPECT_EQ(Cursor->DataTable()->RecordCount(), 600);
    // A delete leaves the cursor on the record after the deleted one.
    std::vector<std::uint8_t> row(Cursor->RecordSize());
    // Physical order has no key to search, and under a range or a filter
    // the delete searches as before.
    const bool deletes = c.Order != kPhysical && !c.Range && !c.Filter;
    for (int deleted = 0; deletes && deleted < 400; ++deleted) {
      ASSERT_TRUE(Cursor->SetToRecordNumber(1 + static_cast<std::int32_t>(random() % Cursor->RecordCount())));
      ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), false), 0);
      Cursor->DeleteRecord(row.data());
      const TPlace placed = Place();
      Cursor->RepositionCurrentRecord();
      ASSERT_EQ(placed, Place()) << "delete " << deleted;
    }
    Cursor->Destroy();
    Cursor = nullptr;
  }
}

// Three levels of branches: below the root, the rank of a key is counted
// from whichever side of its branch entry is shorter. Appends and deletes
// take turns, so that both meet every part of the tree.
TEST_F(CursorWritesTest, AppendsAndDeletesInADeepTreeKeepTheRecordNumber) {
  Open(false, "deep");
  Cursor->SetIndexPos(kByName);
  std::mt19937 random(91);
  std::vector<std::uint8_t> row(Cursor->RecordSize());
  std::int32_t next_code = 0;
  for (int step = 0; step < 6000; ++step) {
    if (step % 3 == 2) {
      // Not the last record: after it the cursor stands at the end.
      const auto at = 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(Cursor->RecordCount() - 1));
      ASSERT_TRUE(Cursor->SetToRecordNumber(at));
      ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), false), 0);
      Cursor->DeleteRecord(row.data());
    } else {
      std::string name(1 + random() % 6, 'a');
      for (char& ch : name) ch = static_cast<char>('a' + random() % 26);
      std::vector<std::uint8_t> record = Record(++next_code, name);
      Cursor->AppendRecord(record.data());
    }
    const TPlace placed = Place();
    Cursor->RepositionCurrentRecord();
    ASSERT_EQ(placed, Place()) << "step " << step;
  }
  EXPECT_EQ(Cursor->RecordCount(), 2000);
}

// Updates that keep the cursor's place in its own index while another,
// deeper index moves its key, with appends and deletes through the same
// cursor after them: each write climbs only through the pages of its own
// descent, whichever index the write before it searched and the place it
// set aside. Both orders stay whole and the cursor stays on its record.
TEST_F(CursorWritesTest, WritesAfterPlaceKeepingUpdatesSplitAndMergeOnlyTheirOwnDescent) {
  Open(false, "kept");
  std::mt19937 random(17);
  const auto name_of = [&] {
    std::string name(4 + random() % 8, 'a');
    for (char& ch : name) ch = static_cast<char>('a' + random() % 26);
    return name;
  };
  std::vector<std::int32_t> codes;
  for (std::int32_t code = 1; code <= 1500; ++code) {
    std::vector<std::uint8_t> record = Record(code, name_of());
    Cursor->AppendRecord(record.data());
    codes.push_back(code);
  }
  Cursor->SetIndexPos(0);
  std::vector<std::uint8_t> row(Cursor->RecordSize());
  std::int32_t next_code = 1500;
  for (int step = 0; step < 1500; ++step) {
    const std::int32_t code = codes[random() % codes.size()];
    std::vector<std::uint8_t> probe = Record(code, "");
    TKeyBuffer key{};
    Cursor->GetKeyValues(probe.data(), key.data());
    ASSERT_TRUE(Cursor->SetToBookmark(key.data(), false)) << code;
    ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), true), 0);
    if (step % 5 == 4) {
      Cursor->DeleteRecord(row.data());
      codes.erase(std::find(codes.begin(), codes.end(), code));
    } else {
      std::array<char, 13> text{};
      std::strncpy(text.data(), name_of().c_str(), 12);
      Cursor->PutField(kName, row.data(), text.data());
      Cursor->ModifyRecord(row.data());
      std::int32_t stands = 0;
      bool blank = false;
      Cursor->GetField(kCode, Cursor->CurrentRecordBuffer(), &stands, blank);
      ASSERT_EQ(stands, code) << "step " << step;
    }
    if (step % 3 == 0) {
      std::vector<std::uint8_t> record = Record(++next_code, name_of());
      Cursor->AppendRecord(record.data());
      codes.push_back(next_code);
    }
    const TPlace placed = Place();
    Cursor->RepositionCurrentRecord();
    ASSERT_EQ(placed, Place()) << "step " << step;
  }
  std::sort(codes.begin(), codes.end());
  std::vector<std::int32_t> seen;
  std::vector<std::string> names;
  for (const std::uint8_t order : {std::uint8_t{0}, kByName}) {
    Cursor->SetIndexPos(order);
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(row.data()) == 0) {
      std::int32_t code = 0;
      std::array<char, 13> text{};
      bool blank = false;
      Cursor->GetField(kCode, row.data(), &code, blank);
      Cursor->GetField(kName, row.data(), text.data(), blank);
      if (order == 0) {
        seen.push_back(code);
      } else {
        names.push_back(text.data());
      }
    }
  }
  EXPECT_EQ(seen, codes);
  ASSERT_EQ(names.size(), codes.size());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// A search counts the keys before the one it finds on every level; below
// the root the page's total comes from its parent's entry, and the shorter
// side of the entry is summed. In a three-level index every key found must
// stand at its place in index order, also after removals.
TEST_F(CursorWritesTest, AFoundKeyStandsAtItsPlaceInADeepIndex) {
  Open(false, "ranks");
  Cursor->SetIndexPos(kByName);
  std::mt19937 random(53);
  for (std::int32_t code = 1; code <= 4000; ++code) {
    std::string name(1 + random() % 6, 'a');
    for (char& ch : name) ch = static_cast<char>('a' + random() % 26);
    std::vector<std::uint8_t> record = Record(code, name);
    Cursor->AppendRecord(record.data());
  }
  std::vector<std::uint8_t> row(Cursor->RecordSize());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The keys in index order.
    std::vector<TKeyBuffer> keys;
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(row.data()) == 0) {
      keys.emplace_back();
      Cursor->GetKeyValues(row.data(), keys.back().data());
    }
    ASSERT_EQ(static_cast<std::int32_t>(keys.size()), Cursor->RecordCount());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      ASSERT_TRUE(Cursor->SetToBookmark(keys[i].data(), false)) << i;
      ASSERT_EQ(Cursor->RecordNumber(), static_cast<std::int32_t>(i + 1));
    }
    // Every third record out, and again.
    for (std::size_t i = 0; i < keys.size(); i += 3) {
      ASSERT_TRUE(Cursor->SetToBookmark(keys[i].data(), false));
      ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), false), 0);
      Cursor->DeleteRecord(row.data());
    }
  }
}

// A walk in physical order under a filter that deletes each record it
// lands on and leaves the filters as they are (as an SQL DELETE does) takes
// every record that passes and ends past the last. A record written into a
// slot it freed, never judged by the filter, is not one that passed it.
TEST_F(CursorWritesTest, ARecordDeletedUnderAFilterLeavesAPhysicalWalk) {
  InstallCursorExpressionServices();
  std::vector<std::uint8_t> row;
  const auto code_of = [&] {
    bool blank = false;
    std::int32_t code = 0;
    Cursor->GetField(kCode, row.data(), &code, blank);
    return code;
  };
  for (const std::int32_t stop : {400, 350}) {
    SCOPED_TRACE(stop);
    Open(false, "walked" + std::to_string(stop));
    for (std::int32_t code = 1; code <= 400; ++code) {
      std::vector<std::uint8_t> record = Record(code, "n" + std::to_string(code % 7));
      Cursor->AppendRecord(record.data());
    }
    Cursor->SetIndexPos(kPhysical);
    TFilter* handle = nullptr;
    Cursor->AddFilter(0, "Code > 300", nullptr, false, nullptr, false, true, false, false, handle);
    Cursor->ActivateFilter(handle);
    row.assign(Cursor->RecordSize(), 0);
    std::vector<std::int32_t> deleted, expected;
    for (std::int32_t code = 301; code <= stop; ++code) expected.push_back(code);
    Cursor->SetToBegin();
    while (static_cast<std::int32_t>(deleted.size()) < stop - 300 && Cursor->GetNextRecord(row.data()) == 0) {
      deleted.push_back(code_of());
      Cursor->DeleteRecord(row.data(), false);
    }
    EXPECT_EQ(deleted, expected);
    EXPECT_EQ(Cursor->DataTable()->RecordCount(), 700 - stop);
    if (stop == 400) {
      EXPECT_NE(Cursor->GetNextRecord(row.data()), 0) << "code " << code_of();
      EXPECT_TRUE(Cursor->IsEOF());
    } else {
      // The slot of the last record deleted takes a record the filter
      // refuses, written without asking it; the walk goes on past it and
      // back.
      std::vector<std::uint8_t> refused = Record(0, "late");
      Cursor->AppendRecord(refused.data(), false);
      ASSERT_EQ(Cursor->GetNextRecord(row.data()), 0);
      EXPECT_EQ(code_of(), stop + 1);
      EXPECT_NE(Cursor->GetPriorRecord(row.data()), 0) << "code " << code_of();
    }
    Cursor->Destroy();
    Cursor = nullptr;
  }
}

TEST_F(CursorWritesTest, AnAppendRefusedByALaterUniqueIndexChangesNoIndex) {
  Open(true);
  for (std::int32_t code = 1; code <= 300; ++code) {
    std::vector<std::uint8_t> record = Record(code, "n" + std::to_string(code));
    Cursor->AppendRecord(record.data());
  }
  const std::int32_t used = Cursor->PhysicalRecordsUsed();
  // A new code whose name is taken: the primary key's check passed first.
  std::vector<std::uint8_t> clash = Record(1000, "n150");
  try {
    Cursor->AppendRecord(clash.data());
    FAIL() << "appended a taken name";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_KEYVIOL);
    EXPECT_EQ(e.ErrorIndexName(), "ByTag");
  }
  EXPECT_EQ(Cursor->PhysicalRecordsUsed(), used);
  for (const std::uint8_t order : {std::uint8_t{0}, kByName, kByTag}) {
    Cursor->SetIndexPos(order);
    EXPECT_EQ(Cursor->RecordCount(), 300);
    std::int32_t rows = 0;
    Cursor->SetToBegin();
    std::vector<std::uint8_t> row(Cursor->RecordSize());
    while (Cursor->GetNextRecord(row.data()) == 0) ++rows;
    EXPECT_EQ(rows, 300) << int{order};
  }
  // The refused code can still be appended, and deleted again.
  std::vector<std::uint8_t> fresh = Record(1000, "fresh");
  Cursor->AppendRecord(fresh.data());
  Cursor->DeleteRecord(fresh.data());
  EXPECT_EQ(Cursor->DataTable()->RecordCount(), 300);
}

// A record whose key one index lacks (a damaged index): its delete and its
// updates are refused as index damage and change nothing, whichever index
// lacks it: the first one a write changes (whose removal is its own check)
// or a later one (found before any change). Every index keeps its records,
// order and logical numbers, and the record its bytes.
TEST_F(CursorWritesTest, AWriteOnAKeyAnIndexLacksIsRefusedAndChangesNothing) {
  struct TCase {
    const char* Label;
    std::uint8_t Damaged;
    bool NewCode;  // the update changes the primary key too
  };
  const TCase cases[] = {{"primary, changed first", 0, true},
                         {"names, changed first", kByName, false},
                         {"names, after the primary", kByName, true},
                         {"tags, changed last", kByTag, false}};
  int table = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    Open(false, "lacking" + std::to_string(++table));
    for (std::int32_t code = 1; code <= 300; ++code) {
      std::vector<std::uint8_t> record = Record(code, "n" + std::to_string(code % 97));
      Cursor->AppendRecord(record.data());
    }
    // Every index in order: each record's logical and physical number.
    const auto snapshot = [&] {
      std::vector<std::vector<std::int32_t>> orders;
      std::vector<std::uint8_t> row(Cursor->RecordSize());
      for (const std::uint8_t order : {std::uint8_t{0}, kByName, kByTag}) {
        Cursor->SetIndexPos(order);
        orders.emplace_back(1, Cursor->RecordCount());
        Cursor->SetToBegin();
        while (Cursor->GetNextRecord(row.data()) == 0) {
          orders.back().push_back(Cursor->RecordNumber());
          orders.back().push_back(Cursor->PhysicalRecordNumber());
        }
      }
      return orders;
    };
    // In physical order: the damaged index may be the primary one.
    const auto stand_on = [&](std::int32_t Code) {
      std::vector<std::uint8_t> row;
      StandOn(kPhysical, Code, row);
    };
    stand_on(150);
    const std::vector<std::uint8_t> stored(Cursor->CurrentRecordBuffer(),
                                           Cursor->CurrentRecordBuffer() + Cursor->RecordSize());
    {
      TKeyBuffer key{};
      Cursor->SelectIndex(c.Damaged);
      Cursor->GetKeyValues(stored.data(), key.data());
      Cursor->RemoveIndexKey(key.data());
      Cursor->SelectIndex(0);
    }
    const auto before = snapshot();
    const auto expect_unchanged = [&] {
      EXPECT_EQ(snapshot(), before);
      stand_on(150);
      EXPECT_EQ(std::vector<std::uint8_t>(Cursor->CurrentRecordBuffer(),
                                          Cursor->CurrentRecordBuffer() + Cursor->RecordSize()),
                stored);
    };

    stand_on(150);
    std::vector<std::uint8_t> row(stored);
    EXPECT_EQ(ErrorCodeOf([&] { Cursor->DeleteRecord(row.data()); }), ROVIDA_INDEXCORRUPT);
    expect_unchanged();

    stand_on(150);
    ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), true), 0);
    const std::int32_t code = c.NewCode ? 5000 : 150;
    std::array<char, 13> name{};
    std::strncpy(name.data(), "renamed", 12);
    Cursor->PutField(kCode, row.data(), &code);
    Cursor->PutField(kName, row.data(), name.data());
    EXPECT_EQ(ErrorCodeOf([&] { Cursor->ModifyRecord(row.data()); }), ROVIDA_INDEXCORRUPT);
    Cursor->CancelRecord();
    expect_unchanged();
    if (HasFailure()) break;
    Cursor->Destroy();
    Cursor = nullptr;
  }
}

// An update in index order sets the cursor's place aside while it searches
// the other indexes: refused (a taken unique key), the cursor stands where
// it stood, on the same record with the same next one; done with its own
// key kept, it stands on the record it changed, at the same place.
TEST_F(CursorWritesTest, AnUpdateInIndexOrderLeavesTheCursorAtItsPlaceDoneOrRefused) {
  Open(true);
  for (std::int32_t code = 1; code <= 300; ++code) {
    std::vector<std::uint8_t> record = Record(code, "n" + std::to_string(1000 + code));
    Cursor->AppendRecord(record.data());
  }
  std::int32_t new_code = 5000;
  for (const std::uint8_t order : {std::uint8_t{0}, kByName}) {
    SCOPED_TRACE(static_cast<int>(order));
    Cursor->SetIndexPos(order);
    Cursor->SetToBegin();
    std::vector<std::uint8_t> row(Cursor->RecordSize());
    for (int step = 0; step < 150; ++step) ASSERT_EQ(Cursor->GetNextRecord(row.data()), 0);
    const auto next_code = [&] {
      std::vector<std::uint8_t> next(Cursor->RecordSize());
      std::int32_t code = 0;
      bool blank = false;
      if (Cursor->GetNextRecord(next.data()) == 0) Cursor->GetField(kCode, next.data(), &code, blank);
      Cursor->GetPriorRecord(next.data());
      return code;
    };
    const TPlace before = Place();
    const std::int32_t next = next_code();
    ASSERT_NE(next, 0);

    // Refused: the name is another record's, under the unique ByTag.
    ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), true), 0);
    std::array<char, 13> name{};
    std::strncpy(name.data(), "n1010", 12);
    Cursor->PutField(kName, row.data(), name.data());
    EXPECT_EQ(ErrorCodeOf([&] { Cursor->ModifyRecord(row.data()); }), ROVIDA_KEYVIOL);
    Cursor->CancelRecord();
    EXPECT_EQ(Place(), before);
    EXPECT_EQ(next_code(), next);

    // Done, the key of the cursor's own index kept: the name in primary
    // order, the code in name order.
    ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), true), 0);
    if (order == 0) {
      std::strncpy(name.data(), "renamed", 12);
      Cursor->PutField(kName, row.data(), name.data());
    } else {
      Cursor->PutField(kCode, row.data(), &new_code);
    }
    Cursor->ModifyRecord(row.data());
    const TPlace after = Place();
    EXPECT_EQ(after.Number, before.Number);
    EXPECT_EQ(after.Physical, before.Physical);
    EXPECT_EQ(after.Current, std::vector<std::uint8_t>(Cursor->CurrentRecordBuffer(),
                                                       Cursor->CurrentRecordBuffer() + Cursor->RecordSize()));
    EXPECT_EQ(next_code(), next);
    ++new_code;
  }
}

// An update that keeps the cursor at its place leaves the record as a read
// would give it, its calculated fields worked out from the new values.
TEST_F(CursorWritesTest, AnUpdateKeepingItsPlaceLeavesTheRecordAsAReadGivesIt) {
  Open(false);
  AppendCodes(200);
  std::vector<TFieldDefinition> view = {*Cursor->GetFieldDefinitionByPos(kCode),
                                        *Cursor->GetFieldDefinitionByPos(kName)};
  TFieldDefinition twice = MakeField("Twice", kDataTypeInteger);
  twice.FieldNum = 99;
  twice.ExpressionField = true;
  twice.ExpressionTokens = 1;
  for (const bool calculated : {false, true}) {
    SCOPED_TRACE(calculated);
    if (calculated) {
      view.push_back(twice);
      Cursor->SetFieldMapping(static_cast<std::uint16_t>(view.size()), view);
      TDataCursor::SetExpressionFieldEvaluator(TwiceTheCode);
    }
    std::vector<std::uint8_t> row;
    StandOn(kByName, calculated ? 50 : 60, row);
    ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), true), 0);
    const std::int32_t moved = calculated ? 550 : 560;
    Cursor->PutField(kCode, row.data(), &moved);
    Cursor->ModifyRecord(row.data());
    const std::vector<std::uint8_t> kept(Cursor->CurrentRecordBuffer(),
                                         Cursor->CurrentRecordBuffer() + Cursor->RecordSize());
    // The same record read afresh by its key.
    TKeyBuffer key{};
    Cursor->GetKeyValues(kept.data(), key.data());
    ASSERT_TRUE(Cursor->SetToBookmark(key.data(), false));
    std::vector<std::uint8_t> read(Cursor->RecordSize());
    ASSERT_EQ(Cursor->GetCurrentRecord(read.data(), false), 0);
    EXPECT_EQ(kept, read);
    std::int32_t code = 0;
    bool blank = false;
    Cursor->GetField(kCode, kept.data(), &code, blank);
    EXPECT_EQ(code, moved);
    if (calculated) {
      const TFieldDefinition& field = *Cursor->GetFieldDefinitionByPos(3);
      std::int32_t value = 0;
      std::memcpy(&value, kept.data() + field.Offset + 1, sizeof(value));
      EXPECT_EQ(kept[field.Offset], 1);
      EXPECT_EQ(value, 2 * moved);
    }
  }
  TDataCursor::SetExpressionFieldEvaluator(nullptr);
}

// A key field whose value changes only in its last bytes (the high byte of
// an integer, the last letter of a long name) still moves its key: the
// update tells changed key fields from their bytes, all of them.
TEST_F(CursorWritesTest, AnUpdateOfOnlyTheLastBytesOfAKeyFieldMovesItsKey) {
  Open(false);
  for (std::int32_t code = 1; code <= 5; ++code) {
    std::vector<std::uint8_t> record = Record(code, "abcdefghijk" + std::to_string(code));
    Cursor->AppendRecord(record.data());
  }
  Cursor->SetIndexPos(0);
  Cursor->SetToBegin();
  std::vector<std::uint8_t> row(Cursor->RecordSize());
  ASSERT_EQ(Cursor->GetNextRecord(row.data()), 0);
  ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), true), 0);
  const std::int32_t code = 1 + (1 << 24);
  Cursor->PutField(kCode, row.data(), &code);
  const std::array<char, 13> name{"abcdefghijk9"};
  Cursor->PutField(kName, row.data(), name.data());
  Cursor->ModifyRecord(row.data());

  const auto walk = [&](std::uint8_t Order) {
    std::vector<std::string> seen;
    Cursor->SetIndexPos(Order);
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(row.data()) == 0) {
      std::int32_t value = 0;
      std::array<char, 13> text{};
      bool blank = false;
      Cursor->GetField(kCode, row.data(), &value, blank);
      Cursor->GetField(kName, row.data(), text.data(), blank);
      seen.push_back(std::to_string(value) + " " + text.data());
    }
    return seen;
  };
  const std::vector<std::string> expected = {"2 abcdefghijk2", "3 abcdefghijk3", "4 abcdefghijk4",
                                             "5 abcdefghijk5", "16777217 abcdefghijk9"};
  EXPECT_EQ(walk(0), expected);
  EXPECT_EQ(walk(kByName), expected);
  EXPECT_EQ(walk(kByTag), expected);
}

// An update or a delete keeps the record it read held from its check to
// its write: done or refused (a taken unique key, an index lacking the
// key), the write gives it back to the cache, which then holds it for no
// one.
TEST_F(CursorWritesTest, AWriteDoneOrRefusedLeavesItsRecordHeldByNoOne) {
  Open(true);
  for (std::int32_t code = 1; code <= 300; ++code) {
    std::vector<std::uint8_t> record = Record(code, "n" + std::to_string(code));
    Cursor->AppendRecord(record.data());
  }
  TDataTable& table = *Cursor->DataTable();
  const auto holders = [&](std::int32_t Number) {
    TBuffer* buffer = nullptr;
    if (!table.GetRecord(Cursor, Number, false, 1, buffer) || buffer == nullptr) return -1;
    const int count = buffer->UseCount();
    table.PutRecord(buffer);
    return count - 1;
  };
  const auto stand_on = [&](std::int32_t Code, std::vector<std::uint8_t>& Row) {
    Cursor->SetIndexPos(0);
    std::vector<std::uint8_t> key = Record(Code, "");
    TKeyBuffer bytes{};
    Cursor->GetKeyValues(key.data(), bytes.data());
    EXPECT_TRUE(Cursor->SetToBookmark(bytes.data(), false));
    Row.assign(Cursor->RecordSize(), 0);
    EXPECT_EQ(Cursor->GetCurrentRecord(Row.data(), true), 0);
    return Cursor->PhysicalRecordNumber();
  };
  std::array<char, 13> name{};
  std::vector<std::uint8_t> row;

  // Refused: the name is another record's, under the unique ByTag.
  std::int32_t number = stand_on(150, row);
  std::strncpy(name.data(), "n151", 12);
  Cursor->PutField(kName, row.data(), name.data());
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->ModifyRecord(row.data()); }), ROVIDA_KEYVIOL);
  Cursor->CancelRecord();
  EXPECT_EQ(holders(number), 0);

  // Done: a new name.
  number = stand_on(150, row);
  std::strncpy(name.data(), "renamed", 12);
  Cursor->PutField(kName, row.data(), name.data());
  Cursor->ModifyRecord(row.data());
  EXPECT_EQ(holders(number), 0);

  // Refused: ByName lacks the record's key.
  number = stand_on(151, row);
  {
    TKeyBuffer key{};
    Cursor->SelectIndex(kByName);
    Cursor->GetKeyValues(row.data(), key.data());
    Cursor->RemoveIndexKey(key.data());
    Cursor->SelectIndex(0);
  }
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->DeleteRecord(row.data()); }), ROVIDA_INDEXCORRUPT);
  EXPECT_EQ(holders(number), 0);

  // Done: the renamed record goes.
  number = stand_on(150, row);
  Cursor->DeleteRecord(row.data());
  EXPECT_EQ(holders(number), 0);
}

// A delete's checks keep the pages of the last index's path for its
// removal: done or refused (the first removal refused with those pages
// kept, or the last index lacking the key), the delete gives every index
// page back, held by no one.
TEST_F(CursorWritesTest, ADeleteDoneOrRefusedLeavesNoIndexPageHeld) {
  Open(false);
  AppendCodes(300);
  TDataTable& table = *Cursor->DataTable();
  const auto expect_no_page_held = [&] {
    ASSERT_GT(table.PhysicalPagesUsed(), 10);
    ExpectNoIndexPageHeld();
  };
  const auto stand_on = [&](std::int32_t Code, std::vector<std::uint8_t>& Row) { StandOn(kPhysical, Code, Row); };
  const auto damage = [&](std::uint8_t Index, const std::vector<std::uint8_t>& Row) {
    TKeyBuffer key{};
    Cursor->SelectIndex(Index);
    Cursor->GetKeyValues(Row.data(), key.data());
    Cursor->RemoveIndexKey(key.data());
    Cursor->SelectIndex(kPhysical);
  };
  std::vector<std::uint8_t> row;

  stand_on(120, row);
  Cursor->DeleteRecord(row.data());
  expect_no_page_held();

  // The primary index lacks the key: the first removal refuses it after
  // the other indexes' paths were found.
  stand_on(150, row);
  damage(0, row);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->DeleteRecord(row.data()); }), ROVIDA_INDEXCORRUPT);
  expect_no_page_held();

  // The last index lacks the key: its check refuses it.
  stand_on(151, row);
  damage(kByTag, row);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->DeleteRecord(row.data()); }), ROVIDA_INDEXCORRUPT);
  expect_no_page_held();
}

// A cursor in the order of one index takes a record's keys out of another
// index first and out of its own last: whichever other index lacks the
// key, the delete is refused with every index as it was and no page held,
// and a delete done leaves every index listing just the records that
// remain.
TEST_F(CursorWritesTest, ADeleteInIndexOrderTakesEveryKeyOrNone) {
  const std::uint8_t orders[] = {0, kByName, kByTag};
  int table = 0;
  for (const std::uint8_t own : orders) {
    for (const int damaged : {-1, 0, int{kByName}, int{kByTag}}) {
      // A cursor cannot stand on a record its own index lacks.
      if (damaged == own) continue;
      SCOPED_TRACE("order " + std::to_string(own) + ", index lacking the key " + std::to_string(damaged));
      Open(false, "order" + std::to_string(++table));
      AppendCodes(300);
      // Every index in order: the physical numbers of its records.
      const auto listed = [&] {
        std::vector<std::vector<std::int32_t>> lists;
        std::vector<std::uint8_t> row(Cursor->RecordSize());
        for (const std::uint8_t order : orders) {
          Cursor->SetIndexPos(order);
          lists.emplace_back();
          Cursor->SetToBegin();
          while (Cursor->GetNextRecord(row.data()) == 0) lists.back().push_back(Cursor->PhysicalRecordNumber());
        }
        return lists;
      };
      std::vector<std::uint8_t> row;
      StandOn(own, 150, row);
      const std::int32_t physical = Cursor->PhysicalRecordNumber();
      if (damaged >= 0) {
        TKeyBuffer key{};
        Cursor->SelectIndex(static_cast<std::uint8_t>(damaged));
        Cursor->GetKeyValues(row.data(), key.data());
        Cursor->RemoveIndexKey(key.data());
        Cursor->SelectIndex(own);
      }
      const auto before = listed();
      StandOn(own, 150, row);
      if (damaged >= 0) {
        EXPECT_EQ(ErrorCodeOf([&] { Cursor->DeleteRecord(row.data()); }), ROVIDA_INDEXCORRUPT);
        EXPECT_EQ(Cursor->IndexPos(), own);
        EXPECT_EQ(listed(), before);
      } else {
        Cursor->DeleteRecord(row.data());
        EXPECT_EQ(Cursor->IndexPos(), own);
        auto expected = before;
        for (auto& list : expected) std::erase(list, physical);
        EXPECT_EQ(listed(), expected);
        EXPECT_EQ(Cursor->DataTable()->RecordCount(), 299);
      }
      ExpectNoIndexPageHeld();
      Cursor->Destroy();
      Cursor = nullptr;
      if (HasFailure()) return;
    }
  }
}

// An append whose primary key is taken is refused by its own insert when
// no later index has a check (the counts raised on the way down are taken
// back and leave no index page to write), and by the check, naming the
// primary index first, when a later unique index would refuse it too.
TEST_F(CursorWritesTest, AnAppendOfATakenKeyLeavesNoIndexPageToWrite) {
  for (const bool unique_tag : {false, true}) {
    SCOPED_TRACE(unique_tag);
    Open(unique_tag, unique_tag ? "taken2" : "taken1");
    for (std::int32_t code = 1; code <= 600; ++code) {
      std::vector<std::uint8_t> record = Record(code, "n" + std::to_string(code));
      Cursor->AppendRecord(record.data());
    }
    // Everything written: a page turning dirty now shows.
    Cursor->FlushBuffers(true, false, true, true, false);
    TIndexFile& index = Cursor->DataTable()->IndexFile();
    ASSERT_FALSE(index.HasDirtyBuffers());
    const std::int32_t used = Cursor->PhysicalRecordsUsed();
    for (const std::int32_t code : {1, 300, 600}) {
      std::vector<std::uint8_t> taken = Record(code, "n" + std::to_string(code));
      try {
        Cursor->AppendRecord(taken.data());
        ADD_FAILURE() << "appended a taken code " << code;
      } catch (const EROVIDAEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), ROVIDA_KEYVIOL);
        EXPECT_EQ(e.ErrorIndexName(), "Primary");
      }
      EXPECT_FALSE(index.HasDirtyBuffers()) << code;
    }
    EXPECT_EQ(Cursor->PhysicalRecordsUsed(), used);
    std::vector<std::uint8_t> row(Cursor->RecordSize());
    for (const std::uint8_t order : {std::uint8_t{0}, kByName, kByTag}) {
      Cursor->SetIndexPos(order);
      EXPECT_EQ(Cursor->RecordCount(), 600);
      Cursor->SetToEnd();
      ASSERT_EQ(Cursor->GetPriorRecord(row.data()), 0);
      EXPECT_EQ(Cursor->RecordNumber(), 600) << int{order};
    }
    Cursor->Destroy();
    Cursor = nullptr;
  }
}

// A write switches between indexes of different key fields: the one the
// cursor stands on has three (the name descending), the others one each.
// Every index keeps its own order through appends, updates and deletes.
TEST_F(CursorWritesTest, WritesSwitchingBetweenIndexesOfDifferentKeysKeepEveryOrder) {
  std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                          MakeField("Name", kDataTypeString, 0, 12),
                                          MakeField("Grp", kDataTypeInteger)};
  NumberFields(fields);
  constexpr std::uint16_t kGrp = 3;
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  indexes[0].KeyFields[0] = kCode;
  indexes[0].KeyUnique = true;
  indexes[1].IndexName = "ByGrpName";
  indexes[1].KeyFields = {kGrp, kName, kCode};
  indexes[1].KeyDescendingFields[1] = true;
  indexes[1].KeyUnique = true;
  indexes[2].IndexName = "ByName";
  indexes[2].KeyFields[0] = kName;
  Cursor = &TDataCursor::Create(*Directory);
  Cursor->SetTableName("mixed");
  Cursor->SetExclusive(true);
  Cursor->CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{}, false,
                      3, fields, 2, indexes, true);
  Cursor->SetIndexPos(1);
  struct TRow {
    std::int32_t Code, Grp;
    std::string Name;
  };
  std::vector<TRow> rows;
  std::mt19937 random(5);
  const auto name_of = [&] {
    std::string name(1 + random() % 5, 'a');
    for (char& ch : name) ch = static_cast<char>('a' + random() % 6);
    return name;
  };
  const auto write = [&](const TRow& Row, std::vector<std::uint8_t>& Record) {
    Cursor->PutField(kCode, Record.data(), &Row.Code);
    std::array<char, 13> text{};
    std::strncpy(text.data(), Row.Name.c_str(), 12);
    Cursor->PutField(kName, Record.data(), text.data());
    Cursor->PutField(kGrp, Record.data(), &Row.Grp);
  };
  std::vector<std::uint8_t> record(Cursor->RecordSize());
  for (std::int32_t code = 1; code <= 400; ++code) {
    rows.push_back({code, static_cast<std::int32_t>(random() % 7), name_of()});
    Cursor->InitRecord(record.data());
    write(rows.back(), record);
    Cursor->AppendRecord(record.data());
  }
  // Changes through the primary key, the cursor back on ByGrpName.
  const auto find = [&](std::int32_t Code) {
    Cursor->SetIndexPos(0);
    std::vector<std::uint8_t> key = Record(Code, "");
    TKeyBuffer buffer{};
    Cursor->GetKeyValues(key.data(), buffer.data());
    EXPECT_TRUE(Cursor->SetToBookmark(buffer.data(), false)) << Code;
    Cursor->SetIndexPos(1);
    EXPECT_EQ(Cursor->GetCurrentRecord(record.data(), true), 0) << Code;
  };
  for (int change = 0; change < 300; ++change) {
    TRow& row = rows[random() % rows.size()];
    find(row.Code);
    if (change % 3 == 0) {
      Cursor->DeleteRecord(record.data());
      row = rows.back();
      rows.pop_back();
      continue;
    }
    row.Grp = static_cast<std::int32_t>(random() % 7);
    if (change % 2 == 0) row.Name = name_of();
    write(row, record);
    Cursor->ModifyRecord(record.data());
  }
  const auto read = [&](std::uint8_t Order) {
    Cursor->SetIndexPos(Order);
    std::vector<TRow> seen;
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(record.data()) == 0) {
      TRow row{};
      bool blank = false;
      std::array<char, 13> text{};
      Cursor->GetField(kCode, record.data(), &row.Code, blank);
      Cursor->GetField(kGrp, record.data(), &row.Grp, blank);
      Cursor->GetField(kName, record.data(), text.data(), blank);
      row.Name = text.data();
      seen.push_back(row);
    }
    return seen;
  };
  const auto codes = [](const std::vector<TRow>& Rows) {
    std::vector<std::int32_t> list;
    for (const TRow& row : Rows) list.push_back(row.Code);
    return list;
  };
  std::vector<TRow> expected = rows;
  std::sort(expected.begin(), expected.end(), [](const TRow& a, const TRow& b) { return a.Code < b.Code; });
  EXPECT_EQ(codes(read(0)), codes(expected));
  std::sort(expected.begin(), expected.end(), [](const TRow& a, const TRow& b) {
    if (a.Grp != b.Grp) return a.Grp < b.Grp;
    if (a.Name != b.Name) return a.Name > b.Name;
    return a.Code < b.Code;
  });
  EXPECT_EQ(codes(read(1)), codes(expected));
  const std::vector<TRow> by_name = read(2);
  ASSERT_EQ(by_name.size(), rows.size());
  for (std::size_t i = 1; i < by_name.size(); ++i)
    EXPECT_LE(by_name[i - 1].Name, by_name[i].Name) << i;
}

// An update leaves alone the indexes whose keys it does not change: each
// index, its key in the record's fields, its RecordID or its hash, must
// still hold every record under the key the record now gives, after
// changes of an unindexed field, of a case-insensitive name's case only,
// of an indexed value and of a primary key, made in physical order and on
// an index.
TEST_F(CursorWritesTest, AnUpdateChangesTheKeysOfEveryIndexItsBytesReach) {
  std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                          MakeField("Name", kDataTypeString, 0, 12),
                                          MakeField("Price", kDataTypeFloat),
                                          MakeField("Note", kDataTypeString, 0, 12)};
  NumberFields(fields);
  constexpr std::uint16_t kPrice = 3;
  constexpr std::uint16_t kNote = 4;
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  indexes[0].KeyFields[0] = kCode;
  indexes[0].KeyUnique = true;
  indexes[1].IndexName = "ByName";
  indexes[1].KeyFields[0] = kName;
  indexes[1].KeyCaseInsensitive = true;
  indexes[2].IndexName = "ByPrice";
  indexes[2].KeyFields[0] = kPrice;
  indexes[3].IndexName = "ByHash";
  indexes[3].KeyFields[0] = kFieldNumRecordHash;
  indexes[4].IndexName = "ByID";
  indexes[4].KeyFields = {kFieldNumRecordID, kCode};
  indexes[4].KeyUnique = true;
  constexpr std::uint8_t kIndexes = 4;
  Cursor = &TDataCursor::Create(*Directory);
  Cursor->SetTableName("changed");
  Cursor->SetExclusive(true);
  Cursor->CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{}, false,
                      4, fields, kIndexes, indexes, true);
  struct TRow {
    std::int32_t Code;
    std::string Name;
    double Price;
    std::string Note;
  };
  std::vector<std::uint8_t> record(Cursor->RecordSize());
  const auto put_text = [&](std::uint16_t Field, const std::string& Text) {
    std::array<char, 13> text{};
    std::strncpy(text.data(), Text.c_str(), 12);
    Cursor->PutField(Field, record.data(), text.data());
  };
  const auto write = [&](const TRow& Row) {
    Cursor->PutField(kCode, record.data(), &Row.Code);
    put_text(kName, Row.Name);
    Cursor->PutField(kPrice, record.data(), &Row.Price);
    put_text(kNote, Row.Note);
  };
  std::vector<TRow> rows;
  for (std::int32_t code = 1; code <= 300; ++code) {
    rows.push_back({code, "name" + std::to_string(code % 40), code * 0.5, "n"});
    Cursor->InitRecord(record.data());
    write(rows.back());
    Cursor->AppendRecord(record.data());
  }
  std::mt19937 random(11);
  std::int32_t next_code = 1000;
  for (int change = 0; change < 400; ++change) {
    TRow& row = rows[random() % rows.size()];
    // Physical order for a third of the changes, else the primary key.
    Cursor->SetIndexPos(change % 3 == 0 ? kPhysical : std::uint8_t{0});
    Cursor->SetToBegin();
    bool found = false;
    while (!found && Cursor->GetNextRecord(record.data()) == 0) {
      std::int32_t code = 0;
      bool blank = false;
      Cursor->GetField(kCode, record.data(), &code, blank);
      found = code == row.Code;
    }
    ASSERT_TRUE(found) << row.Code;
    ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), true), 0);
    switch (change % 5) {
      case 0: row.Note = "note" + std::to_string(change); break;
      case 1: row.Price += 1; break;
      case 2:
        for (char& ch : row.Name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        break;
      case 3: row.Name = "other" + std::to_string(change % 9); break;
      default: row.Code = next_code++; break;
    }
    write(row);
    Cursor->ModifyRecord(record.data());
  }
  // Every index: each record once, in key order, found again by the key
  // its fields give now.
  for (std::uint8_t order = 0; order <= kIndexes; ++order) {
    Cursor->SetIndexPos(order);
    Cursor->SetToBegin();
    std::vector<std::int32_t> codes;
    std::vector<TKeyBuffer> keys;
    while (Cursor->GetNextRecord(record.data()) == 0) {
      std::int32_t code = 0;
      bool blank = false;
      Cursor->GetField(kCode, record.data(), &code, blank);
      codes.push_back(code);
      keys.emplace_back();
      Cursor->GetKeyValues(record.data(), keys.back().data());
    }
    ASSERT_EQ(codes.size(), rows.size()) << int{order};
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i > 0) {
        EXPECT_LT(Cursor->CompareKeys(keys[i - 1].data(), keys[i].data(), Cursor->KeySize()), 0)
            << int{order} << " at " << i;
      }
      ASSERT_TRUE(Cursor->SetToBookmark(keys[i].data(), false)) << int{order} << " code " << codes[i];
      ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), false), 0);
      std::int32_t code = 0;
      bool blank = false;
      Cursor->GetField(kCode, record.data(), &code, blank);
      EXPECT_EQ(code, codes[i]) << int{order};
    }
  }
}

// A cursor's updates tell the changed keys from the definitions as they
// stand at each update: after an index is dropped and another one, on
// another field, takes its place (the same count of indexes), an update of
// that field moves its key in the new index.
TEST_F(CursorWritesTest, AnUpdateAfterAnIndexIsReplacedMovesTheNewIndexsKey) {
  Open(false);
  AppendCodes(60);
  std::vector<std::uint8_t> row;
  const auto rename = [&](std::int32_t Code, const std::string& Name) {
    StandOn(0, Code, row);
    ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), true), 0);
    std::array<char, 13> text{};
    std::strncpy(text.data(), Name.c_str(), 12);
    Cursor->PutField(kName, row.data(), text.data());
    Cursor->ModifyRecord(row.data());
  };
  rename(7, "first");
  Cursor->SetIndexPos(0);
  Cursor->DeleteIndex("ByTag");
  TIndexDefinition by_code{};
  by_code.IndexName = "ByCode";
  by_code.KeyFields[0] = kCode;
  Cursor->AddSecondaryIndex(by_code);
  ASSERT_EQ(Cursor->IndexCount(), 2);
  // Codes 10 .. 19 become 110 .. 119; a rename after it changes no code.
  for (std::int32_t code = 10; code < 20; ++code) {
    StandOn(0, code, row);
    ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), true), 0);
    const std::int32_t moved = code + 100;
    Cursor->PutField(kCode, row.data(), &moved);
    Cursor->ModifyRecord(row.data());
  }
  rename(8, "second");
  // ByCode holds each record once, under the code it has now.
  Cursor->SetIndexName("ByCode");
  Cursor->SetToBegin();
  row.assign(Cursor->RecordSize(), 0);
  std::vector<std::int32_t> codes;
  while (Cursor->GetNextRecord(row.data()) == 0) {
    std::int32_t code = 0;
    bool blank = false;
    Cursor->GetField(kCode, row.data(), &code, blank);
    codes.push_back(code);
    TKeyBuffer key{};
    Cursor->GetKeyValues(row.data(), key.data());
    TKeyBuffer current{};
    Cursor->GetBookmark(current.data());
    EXPECT_EQ(Cursor->CompareKeys(key.data(), current.data(), Cursor->KeySize()), 0) << code;
  }
  std::vector<std::int32_t> expected;
  for (std::int32_t code = 1; code <= 60; ++code)
    if (code < 10 || code >= 20) expected.push_back(code);
  for (std::int32_t code = 110; code < 120; ++code) expected.push_back(code);
  EXPECT_EQ(codes, expected);
}

// Appends made in a group leave the header stamps as the same appends
// made one by one: ended as usual, or cut short by a refused append and
// dropped, the stamps come out raised once for each append that went in.
TEST_F(CursorWritesTest, AppendsInAGroupRaiseTheStampsAsAppendsOneByOne) {
  struct TCase {
    const char* Name;
    bool Refused;  // a taken code comes fourth, and the group is dropped
  };
  for (const TCase& c : {TCase{"ended", false}, TCase{"dropped", true}}) {
    SCOPED_TRACE(c.Name);
    std::array<std::int32_t, 2> data{};
    std::array<std::int32_t, 2> index{};
    for (const bool grouped : {false, true}) {
      Open(false, std::string(c.Name) + (grouped ? "_g" : "_s"));
      AppendCodes(3);
      const std::int32_t data_before = Cursor->DataTable()->LastDataUpdateStamp();
      const std::int32_t index_before = Cursor->DataTable()->LastIndexUpdateStamp();
      if (grouped) Cursor->BeginAppendGroup();
      for (const std::int32_t code : {10, 11, 12, c.Refused ? 2 : 13, 14}) {
        std::vector<std::uint8_t> record = Record(code, "g" + std::to_string(code));
        if (code == 2) {
          EXPECT_EQ(ErrorCodeOf([&] { Cursor->AppendRecord(record.data()); }), ROVIDA_KEYVIOL);
          break;
        }
        Cursor->AppendRecord(record.data());
      }
      if (grouped && c.Refused) Cursor->DropAppendGroup();
      if (grouped && !c.Refused) Cursor->EndAppendGroup();
      data[grouped] = Cursor->DataTable()->LastDataUpdateStamp() - data_before;
      index[grouped] = Cursor->DataTable()->LastIndexUpdateStamp() - index_before;
      EXPECT_EQ(Cursor->RecordCount(), c.Refused ? 6 : 8);
      Cursor->Destroy();
      Cursor = nullptr;
    }
    EXPECT_EQ(data[0], c.Refused ? 3 : 5);
    EXPECT_EQ(data[1], data[0]);
    EXPECT_EQ(index[1], index[0]);
  }
}

}  // namespace
}  // namespace rovida
