// A delete takes a record's keys out of every index, switching between
// them; some of those switches take up only what the removal reads. Whatever
// order the cursor is in, and whatever the kinds of the indexes' keys,
// every index must lose just the record's key and the cursor must be left
// with its own index's settings, as a fresh selection of it gives them.
// The definitions the deletes keep from one record to the next must follow
// the table's when its indexes or its fields change. An append switches
// between the indexes the same way, from the same kept definitions, and is
// held to the same: its keys as a cursor that never kept any puts them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/tables/data_table.h"
#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kGrp = 2;
constexpr std::uint16_t kName = 3;
constexpr std::uint8_t kPhysical = 255;
constexpr std::int32_t kRows = 400;

struct TDefinitionChange {
  const char* Name;
  std::function<void(TDataCursor&)> Change;
};

// Changes of the table's indexes made between two rounds of writes.
std::vector<TDefinitionChange> DefinitionChanges() {
  TIndexDefinition by_name_again{};
  by_name_again.IndexName = "ByNameAgain";
  by_name_again.KeyFields[0] = kName;
  return {
      // The indexes after it move down a place.
      {"dropped", [](TDataCursor& C) { C.DeleteIndex("ByName"); }},
      // The last place then holds a text key where two integers were.
      {"dropped and added",
       [=](TDataCursor& C) {
         C.DeleteIndex("ByName");
         C.AddSecondaryIndex(by_name_again);
       }},
      // One index more, past those the cursor kept.
      {"added", [=](TDataCursor& C) { C.AddSecondaryIndex(by_name_again); }},
  };
}

class CursorDeleteIndexesTest : public CursorFolderTest {
 protected:
  // Code is the primary key; then a text key and a descending one, whose
  // removals load their definitions, and integer keys of one and two
  // fields, whose removals along a path need only their sizes.
  void Open(const std::string& Table) {
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Grp", kDataTypeInteger),
                                            MakeField("Name", kDataTypeString, 0, 12)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = kCode;
    indexes[0].KeyUnique = true;
    indexes[1].IndexName = "ByName";
    indexes[1].KeyFields[0] = kName;
    indexes[2].IndexName = "ByGrpDown";
    indexes[2].KeyFields[0] = kGrp;
    indexes[2].KeyDescendingFields[0] = true;
    indexes[3].IndexName = "ByGrp";
    indexes[3].KeyFields[0] = kGrp;
    indexes[4].IndexName = "ByGrpCode";
    indexes[4].KeyFields = {kGrp, kCode};
    indexes[4].KeyUnique = true;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName(Table);
    Cursor->SetExclusive(true);
    // Small index pages: a few hundred rows make leaves and branches.
    Cursor->CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, 3, fields, 4, indexes, true);
  }

  void TearDown() override {
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  std::vector<std::uint8_t> Record(std::int32_t Code) {
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    const std::int32_t grp = Code % 13;
    Cursor->PutField(kCode, record.data(), &Code);
    Cursor->PutField(kGrp, record.data(), &grp);
    std::array<char, 13> text{};
    std::strncpy(text.data(), ("n" + std::to_string(Code % 29)).c_str(), 12);
    Cursor->PutField(kName, record.data(), text.data());
    return record;
  }

  std::int32_t CodeOf(const std::vector<std::uint8_t>& Row) {
    std::int32_t code = 0;
    bool blank = false;
    Cursor->GetField(kCode, Row.data(), &code, blank);
    return code;
  }

  // The codes in the order of every index.
  std::vector<std::vector<std::int32_t>> Listed() {
    std::vector<std::vector<std::int32_t>> lists;
    std::vector<std::uint8_t> row(Cursor->RecordSize());
    for (std::uint8_t order = 0; order <= Cursor->IndexCount(); ++order) {
      Cursor->SetIndexPos(order);
      lists.emplace_back();
      Cursor->SetToBegin();
      while (Cursor->GetNextRecord(row.data()) == 0) lists.back().push_back(CodeOf(row));
    }
    return lists;
  }

  struct TSettings {
    std::uint8_t IndexPos;
    std::string Name;
    std::uint16_t KeySize;
    std::uint8_t FieldCount;
    std::vector<std::uint8_t> Key;  // of the record of code 1
    bool operator==(const TSettings&) const = default;
  };

  TSettings Settings() {
    TSettings settings{
        Cursor->IndexPos(), Cursor->IndexName(), Cursor->KeySize(), Cursor->KeyFieldCount(), {}};
    if (Cursor->IndexPos() != kPhysical) {
      TKeyBuffer key{};
      const std::vector<std::uint8_t> record = Record(1);
      Cursor->GetKeyValues(record.data(), key.data());
      settings.Key.assign(key.begin(), key.begin() + Cursor->KeySize());
    }
    return settings;
  }

  // A new cursor on Table: it has kept no definitions yet.
  void Reopen(const std::string& Table) {
    if (Cursor != nullptr) Cursor->Destroy();
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName(Table);
    Cursor->SetExclusive(true);
    Cursor->OpenCursor();
  }

  void AppendRows(std::int32_t First, std::int32_t Last) {
    for (std::int32_t code = First; code <= Last; ++code) {
      std::vector<std::uint8_t> record = Record(code);
      Cursor->AppendRecord(record.data());
    }
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(CursorDeleteIndexesTest, ADeleteInAnyOrderTakesOneKeyAndLeavesTheCursorsIndexAsSelected) {
  const std::uint8_t orders[] = {kPhysical, 0, 1, 2, 3, 4};
  for (const std::uint8_t own : orders) {
    SCOPED_TRACE("order " + std::to_string(own));
    Open("order" + std::to_string(own));
    for (std::int32_t code = 1; code <= kRows; ++code) {
      std::vector<std::uint8_t> record = Record(code);
      Cursor->AppendRecord(record.data());
    }
    std::vector<std::vector<std::int32_t>> expected = Listed();
    // What a selection of the cursor's own index gives, from another one.
    Cursor->SetIndexPos(own == 4 ? 0 : 4);
    Cursor->SetIndexPos(own);
    const TSettings selected = Settings();
    // Every third record the walk reads, deleted where the cursor stands.
    std::vector<std::uint8_t> row(Cursor->RecordSize());
    Cursor->SetToBegin();
    std::int32_t seen = 0;
    std::int32_t deleted = 0;
    while (Cursor->GetNextRecord(row.data()) == 0) {
      if (++seen % 3 != 0) continue;
      const std::int32_t code = CodeOf(row);
      Cursor->DeleteRecord(row.data());
      ++deleted;
      for (auto& list : expected) std::erase(list, code);
      EXPECT_EQ(Settings(), selected) << code;
      if (HasFailure()) return;
    }
    EXPECT_GE(deleted, kRows / 4);
    EXPECT_EQ(Cursor->DataTable()->RecordCount(), kRows - deleted);
    EXPECT_EQ(Listed(), expected);
    Cursor->Destroy();
    Cursor = nullptr;
    if (HasFailure()) return;
  }
}

TEST_F(CursorDeleteIndexesTest, DeletesAfterTheIndexesChangeFollowTheNewDefinitions) {
  const std::vector<TDefinitionChange> cases = DefinitionChanges();
  for (const TDefinitionChange& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(std::string("changed") + std::to_string(&c - cases.data()));
    for (std::int32_t code = 1; code <= kRows; ++code) {
      std::vector<std::uint8_t> record = Record(code);
      Cursor->AppendRecord(record.data());
    }
    std::vector<std::uint8_t> row(Cursor->RecordSize());
    // Deletes in physical order, every index selected by each.
    const auto delete_every = [&](std::int32_t Step, std::vector<std::vector<std::int32_t>>& Expected) {
      Cursor->SetIndexPos(kPhysical);
      Cursor->SetToBegin();
      std::int32_t seen = 0;
      while (Cursor->GetNextRecord(row.data()) == 0) {
        if (++seen % Step != 0) continue;
        const std::int32_t code = CodeOf(row);
        Cursor->DeleteRecord(row.data());
        for (auto& list : Expected) std::erase(list, code);
      }
    };
    std::vector<std::vector<std::int32_t>> expected = Listed();
    delete_every(5, expected);
    ASSERT_EQ(Listed(), expected);
    c.Change(*Cursor);
    expected = Listed();
    const std::int32_t before = Cursor->DataTable()->RecordCount();
    delete_every(3, expected);
    EXPECT_LT(Cursor->DataTable()->RecordCount(), before);
    EXPECT_EQ(Listed(), expected);
    Cursor->Destroy();
    Cursor = nullptr;
    if (HasFailure()) return;
  }
}

TEST_F(CursorDeleteIndexesTest, DeletesAfterTheFieldsAloneChangeFollowTheNewKeyFields) {
  // Two integer fields of equal values, the second index on the first by
  // number; then the two swap numbers, the index definitions untouched, so
  // that the index reads the other field. Rows added after that have the
  // fields apart: a delete that kept the old key field would seek the key
  // by the wrong value.
  constexpr std::uint16_t kA = 2;
  constexpr std::uint16_t kB = 3;
  std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                          MakeField("A", kDataTypeInteger),
                                          MakeField("B", kDataTypeInteger)};
  NumberFields(fields);
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  indexes[0].KeyFields[0] = kCode;
  indexes[0].KeyUnique = true;
  indexes[1].IndexName = "ByA";
  indexes[1].KeyFields[0] = kA;
  Cursor = &TDataCursor::Create(*Directory);
  Cursor->SetTableName("renumbered");
  Cursor->SetExclusive(true);
  Cursor->CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{}, false,
                      3, fields, 1, indexes, true);
  const auto append = [&](std::int32_t Code, std::int32_t A, std::int32_t B) {
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    Cursor->PutField(kCode, record.data(), &Code);
    Cursor->PutField(kA, record.data(), &A);
    Cursor->PutField(kB, record.data(), &B);
    Cursor->AppendRecord(record.data());
  };
  std::vector<std::uint8_t> row(Cursor->RecordSize());
  std::int32_t deleted = 0;
  // Deletes in physical order of the rows from code First on, every index
  // selected by each.
  const auto delete_every = [&](std::int32_t Step, std::int32_t First,
                                std::vector<std::vector<std::int32_t>>& Expected) {
    Cursor->SetIndexPos(kPhysical);
    Cursor->SetToBegin();
    std::int32_t seen = 0;
    while (Cursor->GetNextRecord(row.data()) == 0) {
      const std::int32_t code = CodeOf(row);
      if (code < First || ++seen % Step != 0) continue;
      Cursor->DeleteRecord(row.data());
      ++deleted;
      for (auto& list : Expected) std::erase(list, code);
    }
  };
  for (std::int32_t code = 1; code <= kRows; ++code) append(code, code % 7, code % 7);
  std::vector<std::vector<std::int32_t>> expected = Listed();
  delete_every(5, 1, expected);
  ASSERT_EQ(Listed(), expected);
  TDataTable& table = *Cursor->DataTable();
  const std::uint64_t index_stamp = table.IndexDefinitionsStamp();
  TFieldDefinition a = *table.GetFieldDefinitionByPos(kA);
  TFieldDefinition b = *table.GetFieldDefinitionByPos(kB);
  std::swap(a.FieldNum, b.FieldNum);
  Cursor->UpdatePhysicalFieldDefinitionByPos(kA, a);
  Cursor->UpdatePhysicalFieldDefinitionByPos(kB, b);
  ASSERT_EQ(table.IndexDefinitionsStamp(), index_stamp);
  // The cursor's own definitions still put A and B where they were.
  for (std::int32_t code = kRows + 1; code <= 2 * kRows; ++code) append(code, code % 7, 100 + code % 11);
  expected = Listed();
  delete_every(2, kRows + 1, expected);
  EXPECT_EQ(table.RecordCount(), 2 * kRows - deleted) << deleted;
  EXPECT_EQ(Listed(), expected);
}

TEST_F(CursorDeleteIndexesTest, AnAppendInAnyOrderLeavesTheCursorsIndexAsSelected) {
  std::vector<std::vector<std::int32_t>> physical;
  const std::uint8_t orders[] = {kPhysical, 0, 1, 2, 3, 4};
  for (const std::uint8_t own : orders) {
    SCOPED_TRACE("order " + std::to_string(own));
    Open("append" + std::to_string(own));
    Cursor->SetIndexPos(own == 4 ? 0 : 4);
    Cursor->SetIndexPos(own);
    const TSettings selected = Settings();
    for (std::int32_t code = 1; code <= kRows; ++code) {
      std::vector<std::uint8_t> record = Record(code);
      Cursor->AppendRecord(record.data());
      EXPECT_EQ(Settings(), selected) << code;
      if (HasFailure()) return;
    }
    // The same rows, whatever order added them.
    if (physical.empty()) physical = Listed();
    EXPECT_EQ(Listed(), physical);
    Cursor->Destroy();
    Cursor = nullptr;
    if (HasFailure()) return;
  }
}

TEST_F(CursorDeleteIndexesTest, AppendsAfterTheDefinitionsChangeFollowTheNewOnes) {
  const std::vector<TDefinitionChange> cases = DefinitionChanges();
  for (const TDefinitionChange& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same rows and change twice: once through the cursor that kept
    // the definitions before the change, once through a new one after it.
    std::vector<std::vector<std::vector<std::int32_t>>> listed;
    for (const bool fresh : {false, true}) {
      const std::string table = std::string("appended") + std::to_string(&c - cases.data()) + (fresh ? "b" : "a");
      Open(table);
      AppendRows(1, kRows / 2);
      c.Change(*Cursor);
      if (fresh) Reopen(table);
      AppendRows(kRows / 2 + 1, kRows);
      EXPECT_EQ(Cursor->DataTable()->RecordCount(), kRows);
      listed.push_back(Listed());
      Cursor->Destroy();
      Cursor = nullptr;
    }
    EXPECT_EQ(listed[0], listed[1]);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace rovida
