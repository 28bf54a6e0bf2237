// Record navigation and record writes checked against an in-memory model:
// thousands of random appends, modifies and deletes on a table with a
// primary and two secondary indexes, after each of which the cursor must
// show the same records in the same order, with the right counts, logical
// record numbers, free-slot reuse and B-tree counts.
#include <gtest/gtest.h>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "cursor_folder_fixture.h"
#include "engine/core/storage/index_page.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;
using testing_support::ErrorCodeOf;
using Bytes = std::vector<std::uint8_t>;

// Field numbers.
constexpr std::uint16_t kCode = 1;   // INTEGER, primary key
constexpr std::uint16_t kName = 2;   // VARCHAR(10), index ByName
constexpr std::uint16_t kNotes = 3;  // MEMO
constexpr std::uint16_t kDay = 4;    // DATE, second field of ByPriceDay
constexpr std::uint16_t kPaid = 5;   // BOOLEAN
constexpr std::uint16_t kPrice = 6;  // MONEY, first field of ByPriceDay
constexpr std::uint8_t kIndexCount = 2;
constexpr std::uint8_t kPhysical = 255;

struct TModelRecord {
  std::int32_t Code = 0;
  std::string Name;  // empty: NULL
  std::string Notes;
  bool HasDay = false;
  std::int32_t Day = 0;
  bool Paid = false;
  bool HasPrice = false;
  double Price = 0;
  std::int32_t RecordID = 0;
  std::int32_t Number = 0;  // physical record number
};

// Byte strings that sort like the index keys.
void PutOrderedInt(std::string& Out, std::int32_t Value) {
  const auto Bits = static_cast<std::uint32_t>(Value) ^ 0x80000000u;
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<char>((Bits >> Shift) & 0xFF));
}

void PutOrderedDouble(std::string& Out, double Value) {
  std::uint64_t Bits = 0;
  std::memcpy(&Bits, &Value, sizeof(Bits));
  Bits = (Bits & 0x8000000000000000ull) != 0 ? ~Bits : Bits | 0x8000000000000000ull;
  for (int Shift = 56; Shift >= 0; Shift -= 8) Out.push_back(static_cast<char>((Bits >> Shift) & 0xFF));
}

// Order of record R on index position Pos (255: physical order).
std::string OrderKey(std::uint8_t Pos, const TModelRecord& R) {
  // Compared as unsigned bytes (TUnsignedLess).
  std::string Key;
  switch (Pos) {
    case 0:
      PutOrderedInt(Key, R.Code);
      break;
    case 1:
      Key.push_back(R.Name.empty() ? 0 : 1);
      Key += R.Name;
      Key.push_back(0);
      PutOrderedInt(Key, R.RecordID);
      break;
    case 2:
      Key.push_back(R.HasPrice ? 1 : 0);
      PutOrderedDouble(Key, R.HasPrice ? R.Price : 0.0);
      Key.push_back(R.HasDay ? 1 : 0);
      PutOrderedInt(Key, R.HasDay ? R.Day : 0);
      PutOrderedInt(Key, R.RecordID);
      break;
    default:
      PutOrderedInt(Key, R.Number);
      break;
  }
  return Key;
}

struct TUnsignedLess {
  bool operator()(const std::string& A, const std::string& B) const {
    const int Result = std::memcmp(A.data(), B.data(), std::min(A.size(), B.size()));
    return Result != 0 ? Result < 0 : A.size() < B.size();
  }
};

// An ordered set with ranks: the position of a key in logarithmic time.
using TRankedKeys = __gnu_pbds::tree<std::string, std::int32_t, TUnsignedLess, __gnu_pbds::rb_tree_tag,
                                     __gnu_pbds::tree_order_statistics_node_update>;

class TModel {
 public:
  const std::array<std::uint8_t, 4> Orders = {0, 1, 2, kPhysical};

  std::size_t Size() const { return FRecords.size(); }
  bool HasCode(std::int32_t Code) const { return FCodes.count(Code) != 0; }
  const TModelRecord& ByNumber(std::int32_t Number) const { return FRecords.at(Number); }
  bool Holds(std::int32_t Number) const { return FRecords.count(Number) != 0; }

  // The record at 1-based position Rank of an order.
  const TModelRecord& AtRank(std::uint8_t Pos, std::int32_t Rank) const {
    return FRecords.at(Ranks(Pos).find_by_order(static_cast<std::size_t>(Rank - 1))->second);
  }
  std::int32_t RankOf(std::uint8_t Pos, const TModelRecord& R) const {
    return static_cast<std::int32_t>(Ranks(Pos).order_of_key(OrderKey(Pos, R))) + 1;
  }
  std::vector<std::int32_t> NumbersInOrder(std::uint8_t Pos) const {
    std::vector<std::int32_t> Numbers;
    for (const auto& [Key, Number] : Ranks(Pos)) Numbers.push_back(Number);
    return Numbers;
  }

  // The slot the next append takes: the free chain is last in, first out.
  std::int32_t NextNumber() const { return FFree.empty() ? FUsed + 1 : FFree.back(); }
  std::int32_t NextRecordID() const { return FLastRecordID + 1; }

  void Add(TModelRecord R) {
    R.Number = NextNumber();
    R.RecordID = ++FLastRecordID;
    if (FFree.empty())
      ++FUsed;
    else
      FFree.pop_back();
    Insert(R);
  }
  void Replace(const TModelRecord& R) {
    Erase(R.Number);
    Insert(R);
  }
  void Remove(std::int32_t Number) {
    Erase(Number);
    FFree.push_back(Number);
  }

 private:
  const TRankedKeys& Ranks(std::uint8_t Pos) const { return FRanks[Pos == kPhysical ? 3 : Pos]; }
  void Insert(const TModelRecord& R) {
    FRecords[R.Number] = R;
    FCodes.insert(R.Code);
    for (std::uint8_t Pos : Orders) FRanks[Pos == kPhysical ? 3 : Pos].insert({OrderKey(Pos, R), R.Number});
  }
  void Erase(std::int32_t Number) {
    const TModelRecord R = FRecords.at(Number);
    for (std::uint8_t Pos : Orders) FRanks[Pos == kPhysical ? 3 : Pos].erase(OrderKey(Pos, R));
    FCodes.erase(R.Code);
    FRecords.erase(Number);
  }

  std::map<std::int32_t, TModelRecord> FRecords;
  std::multiset<std::int32_t> FCodes;
  std::array<TRankedKeys, 4> FRanks;
  std::vector<std::int32_t> FFree;
  std::int32_t FUsed = 0;
  std::int32_t FLastRecordID = 0;
};

TIndexDefinition Index(const std::string& Name, std::vector<std::uint16_t> Fields, bool Unique) {
  TIndexDefinition d;
  d.IndexName = Name;
  d.KeyUnique = Unique;
  for (std::size_t i = 0; i < Fields.size(); ++i) d.KeyFields[i] = Fields[i];
  return d;
}

class CursorModelTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 10),
        MakeField("Notes", kDataTypeBlob, kSubTypeMemo), MakeField("Day", kDataTypeDate),
        MakeField("Paid", kDataTypeBoolean), MakeField("Price", kDataTypeFloat, kSubTypeMoney)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0] = Index("", {kCode}, true);
    indexes[1] = Index("ByName", {kName}, false);
    indexes[2] = Index("ByPriceDay", {kPrice, kDay}, false);
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    // Small pages make the trees several levels deep.
    Cursor->CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, static_cast<std::uint16_t>(fields.size()), fields, kIndexCount,
                        indexes, false);
    Open(false);
  }

  // Shared, as a shop's tills use it, every write takes its locks and
  // reaches the files; exclusive, the files are written at the close.
  void Open(bool Exclusive) {
    Cursor->CloseCursor();
    Cursor->SetExclusive(Exclusive);
    Cursor->OpenCursor();
    Buffer.assign(Cursor->RecordSize(), 0);
  }

  void RunRandomWrites(int Steps, std::uint32_t Seed);

  void TearDown() override {
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  void SelectOrder(std::uint8_t Pos) {
    if (Pos == kPhysical)
      Cursor->SetIndexPos(kPhysical);
    else
      Cursor->SetIndexPos(Pos);
    ASSERT_EQ(Cursor->IndexPos(), Pos);
  }

  void Fill(const TModelRecord& R, std::uint8_t* Record) {
    Cursor->PutField(kCode, Record, &R.Code);
    std::array<char, 11> name{};
    std::strncpy(name.data(), R.Name.c_str(), 10);
    Cursor->PutField(kName, Record, name.data());
    Cursor->PutField(kDay, Record, R.HasDay ? &R.Day : nullptr);
    const std::uint16_t paid = R.Paid ? 1 : 0;
    Cursor->PutField(kPaid, Record, &paid);
    Cursor->PutField(kPrice, Record, R.HasPrice ? &R.Price : nullptr);
  }

  void WriteNotes(std::uint8_t* Record, const std::string& Notes) {
    std::int32_t size = 0;
    Cursor->OpenBlob(kNotes, Record, 2, false, false, size);
    Cursor->TruncateBlob(kNotes, Record, false, 0);
    Cursor->PutBlob(kNotes, Record, false, 0, Notes.data(), static_cast<std::int32_t>(Notes.size()));
  }

  std::string ReadNotes(std::uint8_t* Record) {
    std::int32_t size = 0;
    Cursor->OpenBlob(kNotes, Record, 1, false, false, size);
    std::string notes(static_cast<std::size_t>(size), '\0');
    std::int32_t read = 0;
    if (size > 0) Cursor->GetBlob(kNotes, Record, false, 0, notes.data(), size, read);
    EXPECT_EQ(read, size);
    Cursor->FreeBlob(kNotes, Record, false, false);
    return notes;
  }

  // Every stored field of Record against the model; the memo only on request.
  void ExpectRecord(std::uint8_t* Record, const TModelRecord& R, bool WithNotes,
                    const std::string& Where) {
    SCOPED_TRACE(Where + " record " + std::to_string(R.Number));
    EXPECT_EQ(TDataCursor::GetRecordNo(Record), R.Number);
    EXPECT_EQ(TDataCursor::GetRecordID(Record), R.RecordID);
    EXPECT_EQ(TDataCursor::GetRecordStatus(Record), 0);
    bool blank = true;
    std::int32_t code = 0;
    Cursor->GetField(kCode, Record, &code, blank);
    EXPECT_FALSE(blank);
    EXPECT_EQ(code, R.Code);
    std::array<char, 12> name{};
    Cursor->GetField(kName, Record, name.data(), blank);
    EXPECT_EQ(blank, R.Name.empty());
    EXPECT_EQ(std::string(name.data()), R.Name);
    std::int32_t day = 0;
    Cursor->GetField(kDay, Record, &day, blank);
    EXPECT_EQ(blank, !R.HasDay);
    if (R.HasDay) {
      EXPECT_EQ(day, R.Day);
    }
    std::uint16_t paid = 7;
    Cursor->GetField(kPaid, Record, &paid, blank);
    EXPECT_FALSE(blank);
    EXPECT_EQ(paid, R.Paid ? 1 : 0);
    double price = 0;
    Cursor->GetField(kPrice, Record, &price, blank);
    EXPECT_EQ(blank, !R.HasPrice);
    if (R.HasPrice) {
      EXPECT_EQ(price, R.Price);
    }
    bool notes_blank = false;
    Cursor->GetField(kNotes, Record, nullptr, notes_blank);
    EXPECT_EQ(notes_blank, R.Notes.empty());
    if (WithNotes) {
      EXPECT_EQ(ReadNotes(Record), R.Notes);
    }
  }

  // The cursor's counts, and its logical number against the model's rank.
  void ExpectPosition(const TModel& Model, std::uint8_t Pos, const std::string& Where) {
    SCOPED_TRACE(Where);
    ASSERT_EQ(Cursor->DataTable()->RecordCount(), static_cast<std::int32_t>(Model.Size()));
    ASSERT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(Model.Size()));
    if (Cursor->IsBOF() || Cursor->IsEOF()) return;
    ASSERT_EQ(Cursor->GetCurrentRecord(Buffer.data(), false), 0);
    const std::int32_t number = TDataCursor::GetRecordNo(Buffer.data());
    ASSERT_TRUE(Model.Holds(number)) << "current record " << number;
    if (Pos != kPhysical) {
      EXPECT_EQ(Cursor->RecordNumber(), Model.RankOf(Pos, Model.ByNumber(number)));
    }
  }

  // Walks every order both ways and checks the roots' lower-key counts.
  void ExpectSameAsModel(const TModel& Model, bool WithNotes, const std::string& Where) {
    SCOPED_TRACE(Where);
    const std::uint8_t saved = Cursor->IndexPos();
    for (std::uint8_t Pos : Model.Orders) {
      SCOPED_TRACE("order " + std::to_string(Pos));
      SelectOrder(Pos);
      const std::vector<std::int32_t> expected = Model.NumbersInOrder(Pos);
      std::vector<std::int32_t> forward;
      Cursor->SetToBegin();
      EXPECT_TRUE(Cursor->IsBOF());
      EXPECT_EQ(Cursor->IsEOF(), Model.Size() == 0);
      EXPECT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(Model.Size()));
      std::int32_t step = 0;
      while (Cursor->GetNextRecord(Buffer.data()) == 0) {
        ++step;
        const std::int32_t number = TDataCursor::GetRecordNo(Buffer.data());
        forward.push_back(number);
        if (Pos != kPhysical) {
          EXPECT_EQ(Cursor->RecordNumber(), step);
        }
        if (!Model.Holds(number)) continue;
        if (Pos == 0 || Pos == kPhysical)
          ExpectRecord(Buffer.data(), Model.ByNumber(number), WithNotes && Pos == 0, "walk");
        if (forward.size() > expected.size()) break;
      }
      EXPECT_TRUE(Cursor->IsEOF());
      EXPECT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(Model.Size()));
      EXPECT_EQ(forward, expected);
      // The cleared buffer at the end.
      EXPECT_EQ(Buffer, Bytes(Buffer.size(), 0));

      std::vector<std::int32_t> backward;
      Cursor->SetToEnd();
      while (Cursor->GetPriorRecord(Buffer.data()) == 0 && backward.size() <= expected.size())
        backward.insert(backward.begin(), TDataCursor::GetRecordNo(Buffer.data()));
      EXPECT_TRUE(Cursor->IsBOF());
      EXPECT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(Model.Size()));
      EXPECT_EQ(backward, expected);

      if (Pos != kPhysical) {
        TPage* root = nullptr;
        bool retry = false;
        if (Model.Size() == 0) {
          EXPECT_EQ(Cursor->GetRootPageNumber(), 0);
        } else {
          ASSERT_TRUE(Cursor->GetRootPage(root, retry));
          EXPECT_EQ(root->TotalLowerKeyCount(), static_cast<std::int32_t>(Model.Size()));
          Cursor->PutIndexPage(root);
        }
      }
    }
    SelectOrder(saved);
  }

  TDataCursor* Cursor = nullptr;
  Bytes Buffer;
};

struct TOpCounts {
  int Appends = 0, Modifies = 0, Deletes = 0, AppendViolations = 0, ModifyViolations = 0;
};

void CursorModelTest::RunRandomWrites(int Steps, std::uint32_t Seed) {
  const int kSteps = Steps;
  const int kFullCheckEvery = Steps / 8;
  std::mt19937 random(Seed);
  const auto Chance = [&](int Percent) { return static_cast<int>(random() % 100) < Percent; };
  const auto Between = [&](int Low, int High) {
    return Low + static_cast<int>(random() % static_cast<unsigned>(High - Low + 1));
  };
  const auto RandomName = [&] {
    std::string name(static_cast<std::size_t>(Between(0, 6)), 'a');
    for (char& c : name) c = static_cast<char>('a' + Between(0, 4));
    return name;
  };
  const auto RandomNotes = [&] {
    std::string notes(static_cast<std::size_t>(Chance(20) ? Between(400, 1500) : Between(0, 60)), ' ');
    for (char& c : notes) c = static_cast<char>('A' + Between(0, 25));
    return notes;
  };
  const auto RandomRecord = [&](TModelRecord R) {
    if (Chance(60)) R.Name = RandomName();
    if (Chance(50)) {
      R.HasDay = !Chance(10);
      R.Day = Between(730000, 740000);
    }
    if (Chance(50)) R.Paid = !R.Paid;
    if (Chance(60)) {
      R.HasPrice = !Chance(10);
      R.Price = Between(-500, 3000) / 4.0;  // a few values, many duplicates
    }
    return R;
  };

  TModel model;
  TOpCounts counts;
  std::uint8_t order = 0;
  Bytes record(Cursor->RecordSize());
  for (int step = 1; step <= kSteps; ++step) {
    const std::string where = "step " + std::to_string(step);
    if (step % (Steps / 5) == 0) {
      order = static_cast<std::uint8_t>((order + 1) % 3);
      SelectOrder(order);
    }
    const int dice = Between(0, 99);
    if (model.Size() == 0 || dice < 50) {
      TModelRecord r = RandomRecord(TModelRecord{});
      r.Code = Between(1, Steps * 3 / 4);
      const bool notes = Chance(25);
      if (notes) r.Notes = RandomNotes();
      Cursor->InitRecord(record.data());
      Fill(r, record.data());
      if (notes) WriteNotes(record.data(), r.Notes);
      if (model.HasCode(r.Code)) {
        TDataTable& table = *Cursor->DataTable();
        const std::int32_t used = Cursor->PhysicalRecordsUsed();
        try {
          Cursor->AppendRecord(record.data());
          ADD_FAILURE() << where << ": duplicate code " << r.Code << " stored";
        } catch (const EROVIDAEngineError& e) {
          EXPECT_EQ(e.ErrorCode(), ROVIDA_KEYVIOL) << where;
          EXPECT_EQ(e.ErrorIndexName(), "Primary") << where;
          EXPECT_EQ(e.ErrorTableName(), "items") << where;
        }
        EXPECT_EQ(Cursor->PhysicalRecordsUsed(), used) << where;
        EXPECT_EQ(table.GetLastRecordID(), model.NextRecordID() - 1) << where;
        ++counts.AppendViolations;
      } else {
        const std::int32_t expected_number = model.NextNumber();
        Cursor->AppendRecord(record.data());
        model.Add(r);
        ASSERT_EQ(TDataCursor::GetRecordNo(record.data()), expected_number) << where;
        ASSERT_EQ(Cursor->GetCurrentRecord(Buffer.data(), false), 0) << where;
        ExpectRecord(Buffer.data(), model.ByNumber(expected_number), false, where);
        ++counts.Appends;
      }
      if (notes) Cursor->FreeBlob(kNotes, record.data(), false, false);
      ASSERT_EQ(Cursor->OpenBlobCount(), 0u) << where;
    } else {
      const auto rank = Between(1, static_cast<int>(model.Size()));
      ASSERT_TRUE(Cursor->SetToRecordNumber(rank)) << where << " rank " << rank;
      const TModelRecord before = model.AtRank(order, rank);
      if (dice < 80) {
        ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), false), 0) << where;
        ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), true), 0) << where;
        ExpectRecord(record.data(), before, false, where + " before modify");
        TModelRecord after = RandomRecord(before);
        if (Chance(25)) after.Code = Between(1, Steps * 3 / 4);
        const bool notes = Chance(25);
        if (notes) after.Notes = RandomNotes();
        Fill(after, record.data());
        if (notes) WriteNotes(record.data(), after.Notes);
        if (after.Code != before.Code && model.HasCode(after.Code)) {
          EXPECT_EQ(ErrorCodeOf([&] { Cursor->ModifyRecord(record.data()); }), ROVIDA_KEYVIOL)
              << where;
          Cursor->CancelRecord();
          ++counts.ModifyViolations;
        } else {
          Cursor->ModifyRecord(record.data());
          model.Replace(after);
          ASSERT_EQ(Cursor->GetCurrentRecord(Buffer.data(), false), 0) << where;
          ExpectRecord(Buffer.data(), after, false, where + " after modify");
          // The cursor steps on from where the record now stands.
          const std::int32_t rank_after = Cursor->RecordNumber();
          if (rank_after < static_cast<std::int32_t>(model.Size())) {
            ASSERT_EQ(Cursor->GetNextRecord(Buffer.data()), 0) << where;
            EXPECT_EQ(TDataCursor::GetRecordNo(Buffer.data()), model.AtRank(order, rank_after + 1).Number)
                << where << " next after modify";
          }
          ++counts.Modifies;
        }
        if (notes) Cursor->FreeBlob(kNotes, record.data(), false, false);
      } else {
        ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), false), 0) << where;
        ExpectRecord(record.data(), before, false, where + " before delete");
        Cursor->DeleteRecord(record.data());
        model.Remove(before.Number);
        ++counts.Deletes;
      }
      ASSERT_EQ(Cursor->OpenBlobCount(), 0u) << where;
    }
    ExpectPosition(model, order, where);
    if (::testing::Test::HasFatalFailure()) return;
    if (step % kFullCheckEvery == 0) ExpectSameAsModel(model, step == kSteps, where);
    if (::testing::Test::HasFailure()) return;
  }
  // Enough of every kind of step to mean something.
  EXPECT_GT(counts.Appends, Steps * 2 / 5);
  EXPECT_GT(counts.Modifies, Steps / 5);
  EXPECT_GT(counts.Deletes, Steps / 7);
  EXPECT_GT(counts.AppendViolations, Steps / 100);
  EXPECT_GT(counts.ModifyViolations, Steps / 200);

  // What reached the files reads back the same through a new open.
  Open(Cursor->Exclusive());
  ExpectSameAsModel(model, true, "reopened");
}

// Every write flushes through the table's journal here, so fewer steps.
TEST_F(CursorModelTest, RandomWritesOnASharedTable) { RunRandomWrites(3000, 20261213); }

TEST_F(CursorModelTest, RandomWritesOnAnExclusiveTable) {
  Open(true);
  RunRandomWrites(100000, 1213);
}

TEST_F(CursorModelTest, EmptyTableHasNoCurrentRecord) {
  Cursor->SetToBegin();
  EXPECT_TRUE(Cursor->IsBOF());
  EXPECT_TRUE(Cursor->IsEOF());
  Buffer.assign(Buffer.size(), 0x5A);
  EXPECT_EQ(Cursor->GetNextRecord(Buffer.data()), ROVIDA_EOF);
  EXPECT_EQ(Buffer, Bytes(Buffer.size(), 0));
  Buffer.assign(Buffer.size(), 0x5A);
  EXPECT_EQ(Cursor->GetPriorRecord(Buffer.data()), ROVIDA_BOF);
  EXPECT_EQ(Buffer, Bytes(Buffer.size(), 0));
  EXPECT_EQ(Cursor->GetCurrentRecord(Buffer.data(), false), ROVIDA_NOCURRREC);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->DeleteRecord(Buffer.data()); }), ROVIDA_NOCURRREC);
  EXPECT_FALSE(Cursor->SetToRecordNumber(1));
  EXPECT_EQ(Cursor->DataTable()->RecordCount(), 0);
}

// Deleting the last record of an order and then stepping: the cursor ends
// on a boundary and can still move back.
TEST_F(CursorModelTest, DeletingEveryRecordFromEitherEnd) {
  TModel model;
  Bytes record(Cursor->RecordSize());
  for (std::int32_t code = 1; code <= 300; ++code) {
    TModelRecord r;
    r.Code = code;
    r.Name = std::string(1, static_cast<char>('a' + code % 5));
    Cursor->InitRecord(record.data());
    Fill(r, record.data());
    Cursor->AppendRecord(record.data());
    model.Add(r);
  }
  ExpectSameAsModel(model, false, "filled");
  bool from_end = false;
  while (model.Size() > 0) {
    const auto rank = from_end ? static_cast<std::int32_t>(model.Size()) : 1;
    ASSERT_TRUE(Cursor->SetToRecordNumber(rank));
    ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), false), 0);
    const std::int32_t number = model.AtRank(0, rank).Number;
    EXPECT_EQ(TDataCursor::GetRecordNo(record.data()), number);
    Cursor->DeleteRecord(record.data());
    model.Remove(number);
    ExpectPosition(model, 0, "after delete");
    from_end = !from_end;
  }
  ExpectSameAsModel(model, false, "emptied");
  EXPECT_EQ(Cursor->GetCurrentRecord(Buffer.data(), false), ROVIDA_NOCURRREC);
  // The freed slots come back last in, first out.
  TModelRecord r;
  r.Code = 5;
  Cursor->InitRecord(record.data());
  Fill(r, record.data());
  const std::int32_t expected = model.NextNumber();
  Cursor->AppendRecord(record.data());
  model.Add(r);
  EXPECT_EQ(TDataCursor::GetRecordNo(record.data()), expected);
  ExpectSameAsModel(model, false, "one again");
}

}  // namespace
}  // namespace rovida
