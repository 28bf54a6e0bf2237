// A delete may go down to a record's keys through the branch entries the
// cursor's last write took, unsearched, while those entries still lead to
// the pages they led to, and goes down again searching when the leaf it
// reaches does not hold the key. Whatever order the rows go in, and
// whatever another cursor changes in the tree between two deletes (leaves
// split on the way the next delete follows, others emptied behind it),
// every index must lose just the deleted records' keys and stay a sound
// tree, its counts and first keys right.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/tables/data_table.h"
#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::MakeIndex;
using testing_support::NumberFields;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kGrp = 2;
constexpr std::uint8_t kPhysical = 255;
constexpr std::uint8_t kByGrp = 1;
// Codes 10, 20, .. : the other cursor's rows go in between.
constexpr std::int32_t kRows = 1500;
constexpr std::int32_t kFirstDeleted = 3000;
constexpr std::int32_t kLastDeleted = 12000;

std::int32_t GrpOf(std::int32_t Code) { return Code / 10 % 7; }

class CursorDeleteFollowedTest : public CursorFolderTest {
 protected:
  void TearDown() override {
    for (TDataCursor* cursor : {Other, Cursor})
      if (cursor != nullptr) cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // The primary key and an index of a few values; small index pages, so
  // that the rows make three levels.
  void Create(const std::string& Table) {
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Grp", kDataTypeInteger)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0] = MakeIndex("", kCode, true);
    indexes[kByGrp] = MakeIndex("ByGrp", kGrp, false);
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName(Table);
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, 2, fields, 1, indexes, false);
    Cursor->SetExclusive(false);
    Cursor->OpenCursor();
    Other = &TDataCursor::Create(*Directory);
    Other->SetTableName(Table);
    Other->OpenCursor();
    for (std::int32_t code = 10; code <= 10 * kRows; code += 10) Append(*Cursor, code);
  }

  std::vector<std::uint8_t> Record(TDataCursor& C, std::int32_t Code) {
    std::vector<std::uint8_t> record(C.RecordSize());
    C.InitRecord(record.data());
    const std::int32_t grp = GrpOf(Code);
    C.PutField(kCode, record.data(), &Code);
    C.PutField(kGrp, record.data(), &grp);
    return record;
  }

  void Append(TDataCursor& C, std::int32_t Code) {
    std::vector<std::uint8_t> record = Record(C, Code);
    C.AppendRecord(record.data());
    Live.insert(Code);
  }

  // Stands C on the record of Code by the primary key and deletes it.
  void DeleteByCode(TDataCursor& C, std::int32_t Code) {
    C.SetIndexPos(0);
    std::vector<std::uint8_t> record = Record(C, Code);
    std::vector<std::uint8_t> row(C.RecordSize());
    ASSERT_TRUE(C.Find(false, record.data(), 1, false, 0, row.data())) << Code;
    C.DeleteRecord(row.data());
    Live.erase(Code);
  }

  static std::int32_t CodeOf(TDataCursor& C, const std::vector<std::uint8_t>& Row) {
    std::int32_t code = 0;
    bool blank = false;
    C.GetField(kCode, Row.data(), &code, blank);
    return code;
  }

  // The other cursor, between two deletes: a row just past the deleted
  // one, where the next deletes go down, and the removal of its own row
  // from some deletes back, which empties the leaves left behind.
  void Interfere(std::int32_t Deleted) {
    Append(*Other, Deleted + 15);
    Added.push_back(Deleted + 15);
    if (Added.size() > 3) {
      DeleteByCode(*Other, Added[Added.size() - 4]);
      Added.erase(Added.end() - 4);
    }
  }

  // Every index lists the live codes, in its order.
  void ExpectIndexes() {
    std::vector<std::uint8_t> row(Cursor->RecordSize());
    for (std::uint8_t order : {std::uint8_t{0}, kByGrp}) {
      SCOPED_TRACE("index " + std::to_string(order));
      Cursor->SetIndexPos(order);
      Cursor->SetToBegin();
      std::vector<std::int32_t> codes;
      while (Cursor->GetNextRecord(row.data()) == 0) codes.push_back(CodeOf(*Cursor, row));
      const auto by_key = [&](std::int32_t A, std::int32_t B) {
        return order == 0 ? A < B : GrpOf(A) < GrpOf(B);
      };
      EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end(), by_key));
      std::sort(codes.begin(), codes.end());
      EXPECT_EQ(codes, std::vector<std::int32_t>(Live.begin(), Live.end()));
    }
    EXPECT_EQ(Cursor->DataTable()->RecordCount(), static_cast<std::int32_t>(Live.size()));
  }

  TDataCursor* Cursor = nullptr;
  TDataCursor* Other = nullptr;
  std::set<std::int32_t> Live;
  std::vector<std::int32_t> Added;
};

TEST_F(CursorDeleteFollowedTest, DeletesInAnyOrderAmongAnotherCursorsWritesLeaveSoundIndexes) {
  struct TCase {
    const char* Name;
    std::uint8_t Own;  // the order the deleting cursor walks in
    bool Shuffled;     // found by key, in no order, instead
    bool Interfered;
  };
  const TCase cases[] = {
      {"physical order", kPhysical, false, false},
      {"primary key order", 0, false, false},
      {"order of the group index", kByGrp, false, false},
      {"no order", 0, true, false},
      {"physical order, another cursor writing", kPhysical, false, true},
      {"order of the group index, another cursor writing", kByGrp, false, true},
      {"no order, another cursor writing", 0, true, true},
  };
  std::int32_t table = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Create("t" + std::to_string(table++));
    std::int32_t deleted = 0;
    if (c.Shuffled) {
      std::vector<std::int32_t> codes;
      for (std::int32_t code = kFirstDeleted; code <= kLastDeleted; code += 10)
        codes.push_back(code);
      std::shuffle(codes.begin(), codes.end(), std::mt19937(7));
      for (const std::int32_t code : codes) {
        DeleteByCode(*Cursor, code);
        ++deleted;
        if (c.Interfered) Interfere(code);
        if (HasFailure()) return;
      }
    } else {
      // Walks that delete where they stand and read on from there, until
      // one finds nothing left to delete.
      std::vector<std::uint8_t> row(Cursor->RecordSize());
      for (std::int32_t before = -1; before != deleted;) {
        before = deleted;
        Cursor->SetIndexPos(c.Own);
        Cursor->SetToBegin();
        while (Cursor->GetNextRecord(row.data()) == 0) {
          const std::int32_t code = CodeOf(*Cursor, row);
          if (code < kFirstDeleted || code > kLastDeleted || code % 10 != 0) continue;
          Cursor->DeleteRecord(row.data());
          Live.erase(code);
          ++deleted;
          if (c.Interfered) Interfere(code);
          if (HasFailure()) return;
        }
      }
    }
    EXPECT_EQ(deleted, (kLastDeleted - kFirstDeleted) / 10 + 1);
    ExpectIndexes();
    Other->Destroy();
    Other = nullptr;
    Cursor->Destroy();
    Cursor = nullptr;
    // The trees' links, counts and first keys.
    TDataCursor& check = TDataCursor::Create(*Directory);
    check.SetTableName("t" + std::to_string(table - 1));
    check.SetExclusive(true);
    EXPECT_TRUE(check.RepairTable({.VerifyOnly = true}));
    check.Destroy();
    Live.clear();
    Added.clear();
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace rovida
