// The filter optimiser: how far a condition is answered through indexes,
// the estimated record counts and costs, the index each comparison uses,
// the reordering of AND chains, and the key ranges whose records an index
// scan marks. The evaluator, run on every record, is the measure of what a
// condition selects: counts and bitmaps must agree with it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/text/key_bytes.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/filters/filter_expression_services.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;

using Bytes = std::vector<std::uint8_t>;
using TRecordSet = std::set<std::int32_t>;

// These numbers follow the order of the field list in CreateItems, so moving a field there means
// renumbering it here.
constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kName = 2;
constexpr std::uint16_t kQty = 3;
constexpr std::uint16_t kCity = 4;   // indexed without key counts
constexpr std::uint16_t kNotes = 5;  // full-text index only
constexpr std::uint16_t kPrice = 6;  // descending index

// Positions in the index array that CreateItems fills. Position 0 is the primary index; the count
// of 7 passed to Open covers only the secondary ones after it.
constexpr std::uint8_t kPrimary = 0;
constexpr std::uint8_t kByName = 1;
constexpr std::uint8_t kByQty = 2;
constexpr std::uint8_t kByNameNoCase = 3;
constexpr std::uint8_t kByQtyCode = 4;
constexpr std::uint8_t kByQtyAgain = 5;
constexpr std::uint8_t kByCity = 6;
constexpr std::uint8_t kByPriceDown = 7;

// Descending applies to every key field alike. KeySize is left at its default, so an index that
// needs a fixed size has to set it afterwards, as CreateWords does for its primary index.
TIndexDefinition Index(const std::string& Name, std::vector<std::uint16_t> Fields, bool Unique,
                       bool CaseInsensitive = false, bool Descending = false) {
  TIndexDefinition d;
  d.IndexName = Name;
  d.KeyUnique = Unique;
  d.KeyCaseInsensitive = CaseInsensitive;
  d.KeyFieldCount = static_cast<std::uint8_t>(Fields.size());
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    d.KeyFields[i] = Fields[i];
    d.KeyDescendingFields[i] = Descending;
  }
  return d;
}

class CursorOptimizerTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    InstallCursorExpressionServices();
  }

  void TearDown() override {
    // Cursor is still null when a test fails before Open, hence the check. It was created from the
    // fixture's Directory, so it goes before the base class tears down.
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Rows 1 .. Count, every field sometimes NULL; index pages small enough
  // for a few hundred rows to need several levels.
  void CreateItems(std::int32_t Count) {
    // The columns are chosen to differ in how an index can serve them: plain, case-insensitive,
    // compound, descending, without key statistics, and full-text only for Notes.
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger),       MakeField("Name", kDataTypeString, 0, 20),
        MakeField("Qty", kDataTypeInteger),        MakeField("City", kDataTypeString, 0, 12),
        MakeField("Notes", kDataTypeString, 0, 40), MakeField("Price", kDataTypeFloat)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[kPrimary] = Index("", {kCode}, true);
    indexes[kByName] = Index("ByName", {kName}, false);
    indexes[kByQty] = Index("ByQty", {kQty}, false);
    indexes[kByNameNoCase] = Index("ByNameNoCase", {kName}, false, true);
    // Starts with Qty like ByQty but has a larger key, so it should lose to ByQty when a condition
    // on Qty alone looks for an index.
    indexes[kByQtyCode] = Index("ByQtyCode", {kQty, kCode}, true);
    indexes[kByQtyAgain] = Index("ByQtyAgain", {kQty}, false);
    indexes[kByCity] = Index("ByCity", {kCity}, false);
    indexes[kByCity].NoKeyStatistics = true;
    indexes[kByPriceDown] = Index("ByPriceDown", {kPrice}, false, false, true);
    // The full-text index has its own slot and needs only its field here; it is not part of the
    // count of 7 given to Open.
    indexes[kTextIndexPos].KeyFields[0] = kNotes;
    Open("items", fields, 7, indexes);
    for (std::int32_t i = 1; i <= Count; ++i) AppendItem(i);
  }

  // IndexCount leaves out the primary index in slot 0. The cursor is made exclusive before the
  // table is created.
  void Open(const std::string& Table, std::vector<TFieldDefinition>& Fields, std::uint8_t IndexCount,
            std::array<TIndexDefinition, kIndexDefinitionSlots>& Indexes) {
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName(Table);
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, static_cast<std::uint16_t>(Fields.size()), Fields, IndexCount,
                        Indexes, true);
  }

  void PutText(Bytes& Record, std::uint16_t Field, const char* Text) {
    if (Text == nullptr) {
      Cursor->PutField(Field, Record.data(), nullptr);
      return;
    }
    // A zeroed buffer with at most 63 characters copied in always ends in a zero byte; longer text
    // would be cut.
    std::array<char, 64> buffer{};
    std::strncpy(buffer.data(), Text, buffer.size() - 1);
    Cursor->PutField(Field, Record.data(), buffer.data());
  }

  void AppendItem(std::int32_t I) {
    static const std::array<const char*, 8> names = {"abc", "Abd", "ABC", "abx",
                                                     "bob", "Bea", "zed", nullptr};
    static const std::array<const char*, 5> cities = {"Rio", "Sao", nullptr, "Belem", "Natal"};
    static const std::array<const char*, 4> notes = {"red apple", "green pear", nullptr,
                                                     "Red wine"};
    Bytes record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    Cursor->PutField(kCode, record.data(), &I);
    PutText(record, kName, names[static_cast<std::size_t>(I) % names.size()]);
    const std::int32_t qty = I % 10;
    Cursor->PutField(kQty, record.data(), I % 7 != 0 ? &qty : nullptr);
    PutText(record, kCity, cities[static_cast<std::size_t>(I) % cities.size()]);
    PutText(record, kNotes, notes[static_cast<std::size_t>(I) % notes.size()]);
    // Prices run from -3.5 to 4.5 in whole steps, so both signs occur in the descending index and
    // each value is exact in binary, which lets conditions such as Price <> 1.5 compare reliably.
    const double price = (I % 9) - 3.5;
    Cursor->PutField(kPrice, record.data(), I % 5 != 0 ? &price : nullptr);
    Cursor->AppendRecord(record.data());
  }

  // Deletes the records of the given codes.
  // Stands on the record whose code is Code, read into Record.
  bool SeekCode(std::int32_t Code, Bytes& Record) {
    // Walks the table from its beginning instead of looking the key up, so finding a row does not
    // depend on the key searches under test. The primary index stays active afterwards.
    Cursor->SetIndexPos(kPrimary);
    Record.assign(Cursor->RecordSize(), 0);
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(Record.data()) == 0) {
      std::int32_t value = 0;
      bool blank = false;
      Cursor->GetField(kCode, Record.data(), &value, blank);
      if (value != Code) continue;
      Cursor->GetCurrentRecord(Record.data(), false);
      return true;
    }
    return false;
  }

  void DeleteCodes(const std::set<std::int32_t>& Codes) {
    Bytes record;
    // Each code is searched for afresh from the beginning, so the position left by a deletion does
    // not matter. Codes that are not in the table are skipped.
    for (std::int32_t code : Codes)
      if (SeekCode(code, record)) Cursor->DeleteRecord(record.data());
  }

  // Moves a record's primary key: it leaves its place in the key order.
  void RenumberCode(std::int32_t From, std::int32_t To) {
    Bytes record;
    // A failing ASSERT returns from this helper only; the calling test carries on with the key
    // unmoved.
    ASSERT_TRUE(SeekCode(From, record));
    ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), true), 0);
    Cursor->PutField(kCode, record.data(), &To);
    Cursor->ModifyRecord(record.data());
  }

  // The returned pointer owns the whole tree; nodes reached through LeftExpToken and RightExpToken
  // are borrowed from it.
  TExpTokenPtr Prepare(const std::string& Text) {
    return FilterExpressionServices()->PrepareFilterText(*Cursor, Text, false, false);
  }

  // The records the evaluator accepts.
  TRecordSet Truth(TExpToken& Tree) {
    // Gives the reference set for a condition by visiting each live record and evaluating the tree
    // on it. The evaluator leaves its result in the tree, so one tree serves all records in turn.
    TRecordSet accepted;
    // The active index is put back at the end, so taking the reference set does not disturb a test
    // that depends on the index position.
    const std::uint8_t index = Cursor->IndexPos();
    Cursor->SetIndexPos(kPrimary);
    Bytes record(Cursor->RecordSize());
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(record.data()) == 0) {
      FilterExpressionServices()->EvaluateExpression(Tree, record.data(), Cursor,
                                                     &TDataCursor::GetFilterFieldValue,
                                                     Cursor->LocaleID());
      // A NULL result selects nothing: Qty > 4 on a row whose Qty is NULL does not accept that
      // row.
      if (!Tree.FIsNull && NodeTruth(Tree)) accepted.insert(Cursor->PhysicalRecordNumber());
    }
    Cursor->SetIndexPos(index);
    return accepted;
  }

  // The records the filter bitmap of the tree holds.
  TRecordSet Built(TExpToken& Tree) {
    // Every bit is set beforehand, so a record the build fails to clear shows up as a surplus
    // against Truth. The tests call GetExpressionOptimizeLevel on the tree first, which leaves the
    // optimize level on its nodes.
    TRecordsBitmap bitmap;
    bitmap.SetNumOfBits(Cursor->PhysicalRecordsUsed());
    bitmap.SetBits();
    Cursor->BuildFilterBitmap(bitmap, &Tree, eoNOTDEFINED);
    return Marked(bitmap);
  }

  // The records a scan of the primary key from code First to code Last
  // marks in a set of every record; the set's count agrees with them.
  TRecordSet ScanCodes(std::int32_t First, std::int32_t Last) {
    auto key_of = [&](std::int32_t Code) {
      TKeyBuffer key{};
      // A key starts with a flag byte, 1 in front of a value, followed by the four bytes of the
      // integer: five bytes in all, with the rest of the buffer zero.
      key[0] = 1;
      IntegerToKeyBytes(Code, key.data() + 1);
      return key;
    };
    Cursor->SelectIndex(kPrimary);
    TRecordsBitmap bitmap;
    bitmap.SetNumOfBits(Cursor->PhysicalRecordsUsed());
    // Starting from a full set makes the scan prove that it clears what lies outside the range as
    // well as marking what lies inside.
    bitmap.SetBits();
    const TKeyBuffer begin = key_of(First);
    const TKeyBuffer end = key_of(Last);
    Cursor->ScanKeyRange(begin.data(), end.data(), bitmap);
    const TRecordSet marked = Marked(bitmap);
    // Compares the total the bitmap reports with the bits actually found, which catches a scan
    // that changes bits in bulk but gets the total wrong.
    EXPECT_EQ(bitmap.GetTotalBitsSet(), static_cast<std::int32_t>(marked.size()));
    return marked;
  }

  static TRecordSet Marked(const TRecordsBitmap& Bitmap) {
    TRecordSet marked;
    // Record numbers start at 1, so 0 stands before the first one. Each call moves number on to
    // the next set bit and the loop ends when none is left.
    std::int32_t number = 0;
    while (Bitmap.GetNextBitsSet(number, 1)) marked.insert(number);
    return marked;
  }

  // Set by Open and released through Destroy in TearDown; null until a test creates its table.
  TDataCursor* Cursor = nullptr;
};

struct TLevelCase {
  const char* Text;
  TOptimizeLevel Level;
};

// An AND is at least partly served when one side has an index, while an OR needs both sides, since
// a record may qualify through the unindexed one. Comparing two fields or using LIKE gives no key
// to look up, so the level is none. City still counts as full: missing key statistics affect the
// estimate, not the level.
TEST_F(CursorOptimizerTest, LevelsFollowIndexesAndOperators) {
  CreateItems(40);
  const TLevelCase cases[] = {
      {"Qty = 3", olFull},
      {"Qty = 3 AND Name = 'abc'", olFull},
      {"Qty = 3 AND Notes = 'red'", olPartial},
      {"Qty = 3 OR Notes = 'red'", olNone},
      {"Qty = 3 OR Name = 'abc'", olFull},
      {"NOT (Qty = 3)", olPartial},
      {"NOT (Notes = 'red')", olNone},
      {"1 = 1", olFull},
      {"Name = 'ab*'", olFull},
      {"Name <> 'ab*'", olPartial},
      {"Qty = Code", olNone},
      {"Qty = Code + 1", olNone},
      {"Name LIKE 'a_c'", olNone},
      {"UPPER(Name) = UPPER('abc')", olFull},
      {"Qty IN (1, 2)", olFull},
      {"Qty NOT IN (1, 2)", olFull},
      {"Qty BETWEEN 1 AND 3", olFull},
      {"Price > 1", olFull},
      {"City = 'Rio'", olFull},
      {"TEXTSEARCH('red' IN Notes)", olFull},
      {"TEXTSEARCH('red' IN Notes) <> FALSE", olFull},
      {"TEXTSEARCH('red' IN Notes) = FALSE", olNone},
      {"TEXTSEARCH('red' IN Notes) <> TRUE", olNone},
      {"NOT TEXTSEARCH('red' IN Notes)", olPartial},
  };
  // A position other than the primary makes it visible if the estimate switches indexes and does
  // not switch back; it is checked after each condition.
  Cursor->SetIndexPos(kByNameNoCase);
  for (const TLevelCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TExpTokenPtr tree = Prepare(c.Text);
    EXPECT_EQ(Cursor->GetExpressionOptimizeLevel(tree.get(), false), c.Level);
    // The level is returned and also stored on the root token, and the two must agree.
    EXPECT_EQ(tree->FOptimizeLevel, c.Level);
    EXPECT_EQ(Cursor->IndexPos(), kByNameNoCase);
  }
}

struct TCountCase {
  const char* Text;
  bool ExactCount;  // prefixes and text words: the count is an estimate
};

// Each condition is answered twice, by the evaluator over all records and through the indexes, and
// the two sets must match even where the optimize level is none.
TEST_F(CursorOptimizerTest, CountsAndIndexBitmapsAreTheRecordsTheConditionSelects) {
  CreateItems(300);
  // Deletions make sure the key counts shrink with the table. For Qty = 3, thirty codes up to 300
  // end in 3; 63, 133, 203 and 273 are multiples of 7 and hold NULL, and 23 is deleted, which
  // leaves 25.
  DeleteCodes({5, 22, 23, 150, 299});
  // The list leans on the edges: NULL operands, bounds the wrong way round, both ends of the
  // integer range, and repeated IN values, which must not be counted twice. Names that differ only
  // in case separate ByName from ByNameNoCase.
  const TCountCase cases[] = {
      {"Qty = 3", true},
      {"Qty <> 3", true},
      {"Qty < 4", true},
      {"Qty <= 4", true},
      {"Qty > 4", true},
      {"Qty >= 4", true},
      {"Qty IS NULL", true},
      {"Qty IS NOT NULL", true},
      {"Qty > NULL", true},
      {"Qty > 2147483647", true},
      {"Qty < -2147483647 - 1", true},
      {"Qty BETWEEN 2 AND 5", true},
      {"Qty BETWEEN 5 AND 2", true},
      {"Qty NOT BETWEEN 2 AND 5", true},
      {"Qty NOT BETWEEN 5 AND 2", true},
      {"Qty BETWEEN NULL AND 5", true},
      {"Qty NOT BETWEEN NULL AND 5", true},
      {"Qty IN (1, 3, 3, 8)", true},
      {"Qty IN (NULL, 2)", true},
      {"Qty NOT IN (1, 3, 3)", true},
      {"Name = 'abc'", true},
      {"Name <> 'zed'", true},
      {"Name > 'abc'", true},
      {"Name < 'b'", true},
      {"Name <= 'ABC'", true},
      {"Name >= 'Bea'", true},
      {"Name > NULL", true},
      {"Name IN ('abc', 'zed', 'ABC', 'abc')", true},
      {"Name NOT IN ('abc', 'zed')", true},
      {"Name BETWEEN 'abc' AND 'bob'", true},
      {"Name = 'a name longer than the field'", false},
      {"UPPER(Name) = UPPER('abc')", true},
      {"UPPER(Name) IN (UPPER('bob'), UPPER('zed'))", true},
      {"Price > 0", true},
      {"Price <= -1.5", true},
      {"Price BETWEEN -2 AND 2", true},
      {"Price NOT BETWEEN -2 AND 2", true},
      {"Price IN (1.5, -0.5)", true},
      {"Price <> 1.5", true},
      {"Name = 'ab*'", false},
      {"Name <> 'ab*'", false},
      {"TEXTSEARCH('red' IN Notes)", false},
      {"TEXTSEARCH('red apple' IN Notes)", false},
      {"TEXTSEARCH('gr*' IN Notes)", false},
      {"TEXTSEARCH('red' IN Notes) = FALSE", false},
      {"Qty > 4 AND Name < 'b'", false},
      {"Qty = 1 OR Price > 3", false},
      {"NOT (Qty BETWEEN 2 AND 5)", false},
  };
  for (const TCountCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TExpTokenPtr tree = Prepare(c.Text);
    // Taken before the optimiser annotates the tree, so the reference cannot depend on its work.
    const TRecordSet truth = Truth(*tree);
    Cursor->GetExpressionOptimizeLevel(tree.get(), true);
    // Estimated conditions are held only to the bitmap comparison below; their count may differ
    // from the true number.
    if (c.ExactCount) {
      EXPECT_NE(tree->FOptimizeLevel, olNone);
      EXPECT_EQ(tree->FOptimizeCount, static_cast<std::int32_t>(truth.size()));
    }
    EXPECT_EQ(Built(*tree), truth);
  }
}

// With eoAND the incoming bitmap is a limit, not a starting value to be replaced. NOT and OR are
// the risky cases, because they combine or invert sets and could bring back records from outside.
TEST_F(CursorOptimizerTest, ConditionsRestrictedByAnEarlierBitmapStayInsideIt) {
  CreateItems(60);
  TExpTokenPtr earlier = Prepare("Code < 30");
  const TRecordSet inside = Truth(*earlier);
  for (const char* text : {"Qty > 4", "NOT (Qty = 3)", "Qty = 1 OR Price > 3", "Name = 'ab*'"}) {
    SCOPED_TRACE(text);
    TExpTokenPtr tree = Prepare(text);
    TRecordSet expected;
    for (std::int32_t n : Truth(*tree))
      if (inside.count(n) != 0) expected.insert(n);
    Cursor->GetExpressionOptimizeLevel(tree.get(), true);
    TRecordsBitmap bitmap;
    bitmap.SetNumOfBits(Cursor->PhysicalRecordsUsed());
    // Only the records with codes 1 to 29 are set, unlike in Built, where every bit is.
    for (std::int32_t n : inside) bitmap.SetBit(n);
    Cursor->BuildFilterBitmap(bitmap, tree.get(), eoAND);
    EXPECT_EQ(Marked(bitmap), expected);
  }
}

// Found is the expected return value and IndexPos the position expected to be active after the
// call.
struct TIndexCase {
  std::uint16_t Field;
  bool CaseInsensitive;
  bool AnyIndex;
  bool Found;
  std::uint8_t IndexPos;
};

// Among indexes of equal key size the lower position wins, so ByQty is chosen over ByQtyAgain. A
// case-insensitive request on Name needs ByNameNoCase unless AnyIndex is set, which lets ByName
// serve. Qty has no case, so its plain index fits either way. A full-text index does not count,
// even with AnyIndex.
TEST_F(CursorOptimizerTest, TheSmallestFittingIndexServesAField) {
  CreateItems(10);
  // ByQty and ByQtyAgain have the same key size, ByQtyCode a larger one.
  const TIndexCase cases[] = {
      {kQty, false, false, true, kByQty},          {kQty, true, false, true, kByQty},
      {kName, false, false, true, kByName},        {kName, true, false, true, kByNameNoCase},
      {kName, true, true, true, kByName},          {kPrice, false, false, true, kByPriceDown},
      {kNotes, false, false, false, kPrimary},     {kNotes, false, true, false, kPrimary},
  };
  for (const TIndexCase& c : cases) {
    SCOPED_TRACE(c.Field);
    // Reset for every case, so a failed search is seen to leave the position where it was.
    Cursor->SetIndexPos(kPrimary);
    EXPECT_EQ(Cursor->ChangeToIndexForFields(c.Field, c.CaseInsensitive, c.AnyIndex), c.Found);
    EXPECT_EQ(Cursor->IndexPos(), c.IndexPos);
  }
}

TEST_F(CursorOptimizerTest, CostsAreKeyBytesOfTheEstimatedKeys) {
  CreateItems(40);
  const std::int64_t record_size = Cursor->PhysicalRecordSize();
  const std::int64_t records = Cursor->PhysicalRecordsUsed();

  TExpTokenPtr qty = Prepare("Qty = 3");
  Cursor->GetExpressionOptimizeLevel(qty.get(), true);
  ASSERT_EQ(qty->FOptimizeCount, 4);  // 3, 13, 23, 33
  const std::int64_t key_bytes = 9 * 4;   // flag, integer, RecordID suffix
  // Four keys of 9 bytes make 36; four tenths of that, rounded down by the integer division, add
  // 14, for a cost of 50.
  EXPECT_EQ(qty->FOptimizeCost, key_bytes + key_bytes * 4 / 10);

  TExpTokenPtr unindexed = Prepare("Notes = 'red'");
  Cursor->GetExpressionOptimizeLevel(unindexed.get(), true);
  EXPECT_EQ(unindexed->FOptimizeCount, records);
  // Without a usable index each record has to be read, so the cost is that of the whole table.
  EXPECT_EQ(unindexed->FOptimizeCost, record_size * records);

  // An index without key counts estimates nothing.
  TExpTokenPtr city = Prepare("City = 'Rio'");
  EXPECT_EQ(Cursor->GetExpressionOptimizeLevel(city.get(), true), olFull);
  EXPECT_EQ(city->FOptimizeCount, 0);
  EXPECT_EQ(city->FOptimizeCost, 0);
  // An estimate of 0 here means unknown, not empty: the bitmap must still hold every matching
  // record.
  EXPECT_EQ(Built(*city), Truth(*city));
  // Nor does the full-text index, which never keeps key counts.
  TExpTokenPtr words = Prepare("TEXTSEARCH('red' IN Notes)");
  EXPECT_EQ(Cursor->GetExpressionOptimizeLevel(words.get(), true), olFull);
  EXPECT_EQ(words->FOptimizeCount, 0);
  EXPECT_EQ(words->FOptimizeCost, 0);

  // Equal costs: the left side's cost, not the sum.
  TExpTokenPtr twice = Prepare("Qty = 3 AND Qty = 3");
  EXPECT_EQ(Cursor->GetExpressionOptimizeLevel(twice.get(), true), olFull);
  EXPECT_EQ(twice->FOptimizeCost, qty->FOptimizeCost);
  EXPECT_EQ(twice->FOptimizeCount, 4);

  // A dear index condition is evaluated on the records of the cheap one.
  TExpTokenPtr dear = Prepare("Name > 'a'");
  Cursor->GetExpressionOptimizeLevel(dear.get(), true);
  // Precondition for what follows: using the index on Name must cost more than reading the four
  // records that Qty = 3 leaves.
  ASSERT_GT(dear->FOptimizeCost, record_size * 4);
  TExpTokenPtr both = Prepare("Qty = 3 AND Name > 'a'");
  EXPECT_EQ(Cursor->GetExpressionOptimizeLevel(both.get(), true), olPartial);
  const TExpToken& right = *both->RightExpToken();
  // The optimiser drops the index for this side and charges it for reading four records instead.
  // That turns the whole AND from full to partial, and its cost becomes 50 plus four record sizes.
  EXPECT_EQ(right.FOptimizeLevel, olNone);
  EXPECT_EQ(right.FOptimizeCount, 4);
  EXPECT_EQ(right.FOptimizeCost, record_size * 4);
  EXPECT_EQ(both->FOptimizeCost, qty->FOptimizeCost + record_size * 4);
  EXPECT_EQ(both->FOptimizeCount, 4);
  EXPECT_EQ(Built(*both), Truth(*both));
}

// The chains place the same three conditions in different orders and groupings, so the cheapest
// one has to be lifted out of parentheses as well as moved to the front.
TEST_F(CursorOptimizerTest, RewritingPutsTheCheapestConditionFirst) {
  CreateItems(40);
  const char* chains[] = {
      "Qty = 3 AND Name > 'a' AND Notes = 'red'",   "Name > 'a' AND Qty = 3 AND Notes = 'red'",
      "Name > 'a' AND Notes = 'red' AND Qty = 3",   "Qty = 3 AND (Name > 'a' AND Notes = 'red')",
      "Name > 'a' AND (Qty = 3 AND Notes = 'red')", "Name > 'a' AND (Notes = 'red' AND Qty = 3)",
  };
  for (const char* text : chains) {
    SCOPED_TRACE(text);
    TExpTokenPtr tree = Prepare(text);
    const TRecordSet truth = Truth(*tree);
    // Rewriting compares costs, so the tree has to be estimated with counts before it is
    // rearranged.
    Cursor->GetExpressionOptimizeLevel(tree.get(), true);
    Cursor->RewriteExpression(tree.get(), true);
    const TExpToken* first = tree->LeftExpToken();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->LeftExpToken(), nullptr);
    // The left child of the root must be the comparison itself, not another AND that contains it.
    EXPECT_EQ(first->FTokenOperator, eoEQ);
    EXPECT_EQ(first->LeftExpToken()->FFieldName, "Qty");
    // Nodes have moved, so levels and counts are worked out again before the bitmap is built; the
    // result must equal the set taken from the original order.
    Cursor->GetExpressionOptimizeLevel(tree.get(), true);
    EXPECT_EQ(Built(*tree), truth);
  }
}

class CursorCollationRangeTest : public CursorOptimizerTest {
 protected:
  // One indexed text field, in the Portuguese locale where a, á, à and ã
  // collate equal.
  void CreateWords(const std::vector<const char*>& Words) {
    std::vector<TFieldDefinition> fields = {MakeField("Word", kDataTypeString, 0, 10)};
    fields[0].FieldNum = 1;
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    // The primary key is the record ID, so words that collate equal can be stored side by side
    // without clashing on a unique key.
    indexes[0] = Index("", {kKeyFieldRecordID}, true);
    indexes[0].KeySize = kRecordIDKeyLength;
    indexes[1] = Index("ByWord", {1}, false);
    Open("words", fields, 1, indexes);
    for (const char* word : Words) {
      Bytes record(Cursor->RecordSize());
      Cursor->InitRecord(record.data());
      PutText(record, 1, word);
      Cursor->AppendRecord(record.data());
    }
  }

  std::set<std::string> WordsOf(const TRecordSet& Records) {
    std::set<std::string> words;
    // Turns record numbers back into text. The result is a set compared byte by byte, so accented
    // forms stay distinct and the order of the scan does not matter.
    Bytes record(Cursor->RecordSize());
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(record.data()) == 0) {
      if (Records.count(Cursor->PhysicalRecordNumber()) == 0) continue;
      std::array<char, 12> text{};
      bool blank = false;
      Cursor->GetField(1, record.data(), text.data(), blank);
      words.insert(text.data());
    }
    return words;
  }
};

struct TWordCase {
  const char* Text;
  std::set<std::string> Words;
};

// Several different words share one place in the collation order, so a range that starts or stops
// at a single spelling would split the group. Word > 'a' must pass over all four forms of a and
// give ab, b and ba.
TEST_F(CursorCollationRangeTest, GreaterAndLessSkipEveryCharacterThatCollatesEqual) {
  // The expected words rest on these equalities. If the collation does not provide them, the test
  // stops here instead of reporting misleading range errors.
  ASSERT_EQ(LocaleCompareStr(1046, "\xE1", "a", false, 0), 0);
  ASSERT_EQ(LocaleCompareStr(1046, "\xE3", "a", false, 0), 0);
  // The forms of a are appended apart from each other, so their record numbers are not adjacent
  // even though their keys are.
  CreateWords({"a", "\xE1", "b", "\xE0", "ab", "\xE3", "ba"});
  const std::string all_a[] = {"a", "\xE1", "\xE0", "\xE3"};
  const TWordCase cases[] = {
      {"Word > 'a'", {"ab", "b", "ba"}},
      {"Word > '\xE3'", {"ab", "b", "ba"}},
      {"Word >= 'a'", {"a", "\xE1", "\xE0", "\xE3", "ab", "b", "ba"}},
      {"Word = 'a'", {all_a[0], all_a[1], all_a[2], all_a[3]}},
      {"Word <> '\xE1'", {"ab", "b", "ba"}},
      {"Word < 'ab'", {all_a[0], all_a[1], all_a[2], all_a[3]}},
      {"Word <= 'a'", {all_a[0], all_a[1], all_a[2], all_a[3]}},
      {"Word < 'b'", {"a", "\xE1", "\xE0", "\xE3", "ab"}},
  };
  for (const TWordCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TExpTokenPtr tree = Prepare(c.Text);
    const TRecordSet truth = Truth(*tree);
    EXPECT_EQ(Cursor->GetExpressionOptimizeLevel(tree.get(), true), olFull);
    // Each word is stored once, so the number of expected words is also the number of records.
    EXPECT_EQ(tree->FOptimizeCount, static_cast<std::int32_t>(c.Words.size()));
    const TRecordSet built = Built(*tree);
    EXPECT_EQ(built, truth);
    // The literal words check the evaluator too; agreement between truth and built alone would
    // miss an error common to both.
    EXPECT_EQ(WordsOf(built), c.Words);
  }
}

TEST_F(CursorOptimizerTest, AScanMarksExactlyTheRecordsOfTheRange) {
  CreateItems(900);  // ByQty spans many leaf pages
  DeleteCodes({20, 21, 400, 401, 402, 777});
  Cursor->SelectIndex(kByQty);
  const std::int32_t used = Cursor->PhysicalRecordsUsed();
  // Record number n holds code n: Qty n mod 10, NULL for multiples of 7.
  auto qty_records = [&](auto Accepts) {
    // Works out the expected records from the numbering rule alone, without reading the table or
    // using an index.
    TRecordSet records;
    for (std::int32_t n = 1; n <= used; ++n)
      if (!std::set<std::int32_t>{20, 21, 400, 401, 402, 777}.count(n) && Accepts(n)) records.insert(n);
    return records;
  };
  // Five bytes cover the flag and the integer; the rest of the key is filled low or high. ByQty
  // keys also carry a record ID, so a low fill stands before all keys with that Qty and a high
  // fill after them.
  auto key_of = [&](std::int32_t Qty, bool High) {
    TDataCursor::TKeyRange range;
    range.Begin[0] = 1;
    IntegerToKeyBytes(Qty, range.Begin.data() + 1);
    if (High)
      Cursor->FillKeyHigh(range.Begin.data(), 5);
    else
      Cursor->FillKeyLow(range.Begin.data(), 5);
    return range.Begin;
  };
  // The same bitmap serves all scans below without being cleared, so each scan must replace what
  // the previous one left.
  TRecordsBitmap bitmap;
  bitmap.SetNumOfBits(used);

  TKeyBuffer begin = key_of(3, false);
  TKeyBuffer end = key_of(6, true);
  const TRecordSet three_to_six = qty_records([](std::int32_t n) { return n % 7 != 0 && n % 10 >= 3 && n % 10 <= 6; });
  Cursor->ScanKeyRange(begin.data(), end.data(), bitmap);
  EXPECT_EQ(Marked(bitmap), three_to_six);
  EXPECT_EQ(Cursor->CountKeysInRange(begin.data(), end.data()), static_cast<std::int32_t>(three_to_six.size()));

  // The begin key above the end key: nothing.
  Cursor->ScanKeyRange(end.data(), begin.data(), bitmap);
  EXPECT_TRUE(Marked(bitmap).empty());
  EXPECT_EQ(Cursor->CountKeysInRange(end.data(), begin.data()), 0);

  // An exclusive begin leaves out the keys equal to it.
  TDataCursor::TKeyRange range;
  // The high fill puts the begin after every key with Qty 3, so the range opens at Qty 4.
  range.Begin = key_of(3, true);
  range.BeginExclusive = true;
  range.End = end;
  const TRecordSet four_to_six = qty_records([](std::int32_t n) { return n % 7 != 0 && n % 10 >= 4 && n % 10 <= 6; });
  Cursor->ScanKeyRange(range, bitmap);
  EXPECT_EQ(Marked(bitmap), four_to_six);
  EXPECT_EQ(Cursor->CountKeysInRange(range), static_cast<std::int32_t>(four_to_six.size()));

  // Lowest to highest: every live record, NULLs included.
  TKeyBuffer lowest{};
  TKeyBuffer highest{};
  Cursor->SetLowestKey(lowest.data());
  Cursor->SetHighestKey(highest.data());
  // Six of the 900 records are deleted, so 894 remain, among them those whose Qty is NULL.
  const TRecordSet live = qty_records([](std::int32_t) { return true; });
  Cursor->ScanKeyRange(lowest.data(), highest.data(), bitmap);
  EXPECT_EQ(Marked(bitmap), live);
  EXPECT_EQ(Cursor->CountKeysInRange(lowest.data(), highest.data()), static_cast<std::int32_t>(live.size()));
}

TEST_F(CursorOptimizerTest, AKeyScanOverRecordsInKeyOrderMarksTheRunAndNoMore) {
  // Record n holds code n: a range of codes is a run of records unless a
  // record in it is gone; runs and gaps must mark the same as each other.
  CreateItems(900);
  DeleteCodes({20, 21, 400});
  // The expected set is the plain run of numbers less the deleted ones: codes 10 to 30 are 21
  // records, of which 20 and 21 are gone, leaving 19.
  auto codes = [](std::int32_t First, std::int32_t Last, TRecordSet Gone) {
    TRecordSet records;
    for (std::int32_t n = First; n <= Last; ++n)
      if (!Gone.count(n)) records.insert(n);
    return records;
  };
  // The ranges cover an unbroken run, a single record just after a gap, gaps inside a range, and
  // the whole table.
  const struct {
    std::int32_t First;
    std::int32_t Last;
  } cases[] = {{100, 399}, {401, 401}, {10, 30}, {390, 410}, {1, 900}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.First << ".." << c.Last);
    EXPECT_EQ(ScanCodes(c.First, c.Last), codes(c.First, c.Last, {20, 21, 400}));
  }
}

TEST_F(CursorOptimizerTest, AKeyScanWhoseRecordsLeaveTheirRunMarksEveryRecord) {
  // Record n holds code n but for two moved keys: record 300 holds 950 and
  // record 600 holds 0, so the records of a range come one after another
  // until a gap, or one from far back, breaks the run.
  CreateItems(900);
  // The record keeps its number while its key moves: in key order record 600 now comes first and
  // record 300 last.
  RenumberCode(300, 950);
  RenumberCode(600, 0);
  // Records 300 and 600 are left out of each run because their codes lie elsewhere; a range that
  // reaches 0 or 950 adds them back through More.
  auto records = [](std::int32_t First, std::int32_t Last, TRecordSet More) {
    for (std::int32_t n = First; n <= Last; ++n)
      if (n != 300 && n != 600) More.insert(n);
    return More;
  };
  // For codes 290 to 950, the numbers 290 to 900 without 300 and 600 make 609 records, and record
  // 300 returns through its code 950, giving 610.
  const struct {
    std::int32_t First;
    std::int32_t Last;
    TRecordSet Expected;
  } cases[] = {
      {0, 10, records(1, 10, {600})},            // a run of one, then one from far ahead
      {295, 299, records(295, 299, {})},         // a run alone
      {290, 950, records(290, 900, {300})},      // gaps, then one from far back at the end
      {899, 950, records(899, 900, {300})},      // broken at the last key
      {0, 0, {600}},                             // one record
      {951, 960, {}},                            // none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.First << ".." << c.Last);
    EXPECT_EQ(ScanCodes(c.First, c.Last), c.Expected);
  }
}

}  // namespace
}  // namespace rovida
