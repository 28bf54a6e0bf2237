// Cursor filters: the records a filter shows are exactly those a plain
// evaluation of the condition over every row picks, on indexed and
// unindexed fields, with NULLs, in index and physical order, and they stay
// so while this cursor or another one writes. Also the limits and errors of
// the filter list, callback filters, the order of filters that start from
// earlier bitmaps, the sorted key list of rare matches, locating records by
// a temporary filter, parameter constants and filters built again over the
// bits of their last build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/stored_value.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;
using testing_support::ErrorCodeOf;

using Bytes = std::vector<std::uint8_t>;

// The field numbers follow the order of the field list in SetUp, counted from 1. Index
// definitions, Fill and Locate all address fields through them, so a field moved in that list must
// move here too.
constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kName = 2;   // indexed, case-sensitive and not
constexpr std::uint16_t kQty = 3;    // indexed
constexpr std::uint16_t kCity = 4;   // not indexed
constexpr std::uint16_t kNotes = 5;  // in the full-text index
constexpr std::uint16_t kRemark = 6;  // a memo with the text of the notes

constexpr std::uint8_t kPrimary = 0;

// One row as the tests believe it to be stored. An empty optional stands for NULL, which is
// distinct from an empty text or a zero.
struct TRow {
  std::int32_t Code = 0;
  std::optional<std::string> Name;
  std::optional<std::int32_t> Qty;
  std::optional<std::string> City;
  std::optional<std::string> Notes;
};

using TPredicate = std::function<bool(const TRow&)>;

std::string Upper(std::string Text) {
  // The detour over unsigned char is needed because toupper is undefined for negative values,
  // which a plain char can hold.
  for (char& c : Text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Text;
}

// NULL starts with nothing, not even with an empty prefix. A text shorter than the prefix fails as
// well: compare then sets "a" against "ab" and does not return 0.
bool StartsWith(const std::optional<std::string>& Text, const std::string& Prefix) {
  return Text && Text->compare(0, Prefix.size(), Prefix) == 0;
}

// A word of the notes, whatever its case.
bool HasWord(const std::optional<std::string>& Text, const std::string& Word) {
  if (!Text) return false;
  // Words are split at white space only, so punctuation would stay attached to a word. The notes
  // used here are plain words with spaces between them.
  std::istringstream words(*Text);
  std::string w;
  while (words >> w)
    if (Upper(w) == Upper(Word)) return true;
  return false;
}

// Row i of the seed: every field sometimes NULL.
TRow SeedRow(std::int32_t I) {
  // The lists have 8, 5 and 4 entries so that their combinations vary from row to row. Row 7 takes
  // names[7], cities[2] and notes[3]: no name, no city, and "Red wine".
  static const std::array<const char*, 8> names = {"abc", "Abd", "ABC", "abx",
                                                   "bob", "Bea", "zed", nullptr};
  static const std::array<const char*, 5> cities = {"Rio", "Sao", nullptr, "Belem", "Natal"};
  static const std::array<const char*, 4> notes = {"red apple", "green pear", nullptr,
                                                   "Red wine"};
  TRow row;
  row.Code = I;
  if (const char* name = names[static_cast<std::size_t>(I) % names.size()]) row.Name = name;
  // Quantities run from 0 to 9 by the last digit of the code, but every multiple of 7 has none.
  // Row 14 is therefore NULL and not 4, and row 189 is NULL and not 9; several tests count on such
  // gaps.
  if (I % 7 != 0) row.Qty = I % 10;
  if (const char* city = cities[static_cast<std::size_t>(I) % cities.size()]) row.City = city;
  if (const char* note = notes[static_cast<std::size_t>(I) % notes.size()]) row.Notes = note;
  return row;
}

// Builds the definition of an index over a single field. The primary key is built the same way,
// with an empty name.
TIndexDefinition Index(const std::string& Name, std::uint16_t Field, bool Unique,
                       bool CaseInsensitive = false) {
  TIndexDefinition d;
  d.IndexName = Name;
  d.KeyUnique = Unique;
  d.KeyCaseInsensitive = CaseInsensitive;
  d.KeyFieldCount = 1;
  d.KeyFields[0] = Field;
  return d;
}

// Holds a table and, beside it, Model, a plain copy of its rows. Append, Modify and Delete change
// both together, so the expected view can be computed from Model alone. A test that writes to the
// table by another way, or rolls writes back, has to bring Model in line itself.
class CursorFilterTest : public CursorFolderTest {
 protected:
  // The table is created under exclusive access, which is given up before the cursor opens so that
  // OpenOther can open the same table in the same test.
  void SetUp() override {
    CursorFolderTest::SetUp();
    InstallCursorExpressionServices();
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20),
        MakeField("Qty", kDataTypeInteger), MakeField("City", kDataTypeString, 0, 12),
        MakeField("Notes", kDataTypeString, 0, 40), MakeField("Remark", kDataTypeBlob, kSubTypeMemo)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    // Three indexes lead with a text or number field besides the primary key: names appear in a
    // case-sensitive and a case-insensitive index, quantities in one. City is left without an
    // index on purpose of the unindexed conditions below.
    indexes[kPrimary] = Index("", kCode, true);
    indexes[1] = Index("ByName", kName, false);
    indexes[2] = Index("ByQty", kQty, false);
    indexes[3] = Index("ByNameNoCase", kName, false, true);
    // The full-text index has a slot of its own and needs only its field here. The TEXTSEARCH
    // conditions search Notes through it.
    indexes[kTextIndexPos].KeyFields[0] = kNotes;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    // The 3 counts ByName, ByQty and ByNameNoCase. The primary key in slot 0 and the text index in
    // its own slot are not part of that number.
    Cursor->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, static_cast<std::uint16_t>(fields.size()), fields, 3, indexes, false);
    Cursor->SetExclusive(false);
    Cursor->OpenCursor();
  }

  // TearDown also runs when SetUp failed half way, so either pointer may still be null. Both
  // cursors were created on the fixture's directory and therefore go before the base class cleans
  // up.
  void TearDown() override {
    if (Other != nullptr) Other->Destroy();
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Gives the codes 1 to Count in rising order. It is meant for an empty table, since the primary
  // key is unique.
  void Seed(std::int32_t Count) {
    for (std::int32_t i = 1; i <= Count; ++i) Append(*Cursor, SeedRow(i));
  }

  static void PutText(TDataCursor& C, std::uint16_t Field, Bytes& Record,
                      const std::optional<std::string>& Text) {
    // A null pointer in place of the value is how PutField is told to store NULL.
    if (!Text) {
      C.PutField(Field, Record.data(), nullptr);
      return;
    }
    // The buffer starts zeroed and at most 63 characters are copied, so the text stays terminated
    // even if it is cut. The widest text field holds 40.
    std::array<char, 64> buffer{};
    std::strncpy(buffer.data(), Text->c_str(), buffer.size() - 1);
    C.PutField(Field, Record.data(), buffer.data());
  }

  // Writes every field except Remark. After a Modify that changes Notes, the memo still holds the
  // old text, so a test that judges Remark by the model's Notes must leave the notes of a modified
  // row alone.
  static void Fill(TDataCursor& C, const TRow& Row, Bytes& Record) {
    C.PutField(kCode, Record.data(), &Row.Code);
    PutText(C, kName, Record, Row.Name);
    if (Row.Qty)
      C.PutField(kQty, Record.data(), &*Row.Qty);
    else
      C.PutField(kQty, Record.data(), nullptr);
    PutText(C, kCity, Record, Row.City);
    PutText(C, kNotes, Record, Row.Notes);
  }

  // The row joins Model only after AppendRecord has returned, so an append that throws leaves the
  // model as it was.
  void Append(TDataCursor& C, const TRow& Row) {
    Bytes record(C.RecordSize());
    C.InitRecord(record.data());
    Fill(C, Row, record);
    if (Row.Notes) {
      std::int32_t size = 0;
      // The memo is opened and filled on the record buffer before the append, and its buffer is
      // freed after it. A row without notes skips this, which is why the model treats a NULL note
      // as a NULL memo.
      C.OpenBlob(kRemark, record.data(), kBlobOpenWrite, false, false, size);
      C.PutBlob(kRemark, record.data(), false, 0, Row.Notes->data(),
                static_cast<std::int32_t>(Row.Notes->size()));
    }
    C.AppendRecord(record.data());
    if (Row.Notes) C.FreeBlob(kRemark, record.data(), false, false);
    Model.push_back(Row);
  }

  // The blank flag is dropped because Fill gives every row a code.
  static std::int32_t CodeOf(TDataCursor& C, const std::uint8_t* Record) {
    std::int32_t code = 0;
    bool blank = false;
    C.GetField(kCode, Record, &code, blank);
    return code;
  }

  // Stands C on the record of Code (it must be in C's view); Lock starts
  // an edit.
  static Bytes Seek(TDataCursor& C, std::int32_t Code, bool Lock = false) {
    // The search is a plain walk from the first record in the cursor's current order. It passes
    // through active filters and ranges, so a row they hide is not found, and it gives up whatever
    // position the cursor had.
    Bytes record(C.RecordSize());
    C.SetToBegin();
    while (C.GetNextRecord(record.data()) == 0) {
      if (CodeOf(C, record.data()) != Code) continue;
      // Reads the record again at the found position, this time with the lock if one is wanted.
      // ModifyRecord in Modify relies on that lock.
      EXPECT_EQ(C.GetCurrentRecord(record.data(), Lock), 0);
      return record;
    }
    // A missing code fails the test without ending it; the buffer returned then holds no row that
    // was asked for.
    ADD_FAILURE() << "code " << Code << " not in view";
    return record;
  }

  // The pointer leads into Model and does not outlive the next Append or Delete, either of which
  // can move the rows. It is null when no row has the code.
  TRow* ModelRow(std::int32_t Code) {
    for (TRow& row : Model)
      if (row.Code == Code) return &row;
    return nullptr;
  }

  // Code names the row as it is now and Row.Code what it becomes, so a different Row.Code moves
  // the primary key. The row must be both in the cursor's view and in Model, where it keeps its
  // place.
  void Modify(TDataCursor& C, std::int32_t Code, const TRow& Row) {
    Bytes record = Seek(C, Code, true);
    Fill(C, Row, record);
    C.ModifyRecord(record.data());
    *ModelRow(Code) = Row;
  }

  // The code must be in the cursor's view and in Model. Later rows in Model move up by one, which
  // ends any pointer taken from ModelRow.
  void Delete(TDataCursor& C, std::int32_t Code) {
    Bytes record = Seek(C, Code);
    C.DeleteRecord(record.data());
    Model.erase(std::find_if(Model.begin(), Model.end(),
                             [&](const TRow& R) { return R.Code == Code; }));
  }

  // The codes of the view from its first record on; in physical order the
  // record numbers must rise.
  std::vector<std::int32_t> Walk(TDataCursor& C) {
    std::vector<std::int32_t> codes;
    Bytes record(C.RecordSize());
    // Starting at 0 makes the first comparison hold for any positive record number; after that
    // each number must exceed the one before, so a record shown twice or out of order is noticed.
    std::int32_t last_number = 0;
    C.SetToBegin();
    // The size test lets through one code more than the model has rows. A cursor that never
    // reaches its end thus stops the loop and still gives a list that differs from the expected
    // one.
    while (C.GetNextRecord(record.data()) == 0 && codes.size() <= Model.size()) {
      codes.push_back(CodeOf(C, record.data()));
      if (C.IsPhysicalNavigation()) {
        EXPECT_GT(TDataCursor::GetRecordNo(record.data()), last_number);
        last_number = TDataCursor::GetRecordNo(record.data());
      }
    }
    return codes;
  }

  // Model keeps the order of writing, in which a row whose key was changed stays where it was.
  // Sorting gives the order of the primary index.
  std::vector<std::int32_t> Expected(const TPredicate& Accepts) const {
    std::vector<std::int32_t> codes;
    for (const TRow& row : Model)
      if (Accepts(row)) codes.push_back(row.Code);
    std::sort(codes.begin(), codes.end());
    return codes;
  }

  // The view of Cursor in primary-key order and in physical order.
  void ExpectView(const TPredicate& Accepts, const std::string& Label) {
    SCOPED_TRACE(Label);
    const std::vector<std::int32_t> expected = Expected(Accepts);
    // Choosing the index before each walk keeps the check independent of what the caller had in
    // use. The position the caller had is lost.
    Cursor->SetIndexPos(kPrimary);
    EXPECT_EQ(Walk(*Cursor), expected) << "index order";
    // The count is checked apart from the walk, because a cursor could show the right rows and
    // still report a number that includes rejected ones.
    EXPECT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(expected.size()));
    Cursor->SetIndexPos(kIndexPosPhysical);
    // The model does not know which slot a row lies in, so the codes are sorted and compared as a
    // set. That the walk itself follows the slots is checked inside Walk.
    std::vector<std::int32_t> physical = Walk(*Cursor);
    std::sort(physical.begin(), physical.end());
    EXPECT_EQ(physical, expected) << "physical order";
    EXPECT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(expected.size()));
    // Leaves the primary index in use. Later steps that walk or set a range on codes without
    // choosing an index depend on it.
    Cursor->SetIndexPos(kPrimary);
  }

  // Defines a filter without switching it on. With UseExisting it starts from the bitmaps of the
  // filters before it. The handle points into the cursor's own list, so it must not be deleted and
  // is stale once the filter is dropped or the cursor is closed.
  TFilter* Add(const std::string& Text, bool UseExisting = false, TDataCursor* C = nullptr) {
    TFilter* handle = nullptr;
    (C ? *C : *Cursor)
        .AddFilter(0, Text, nullptr, false, nullptr, UseExisting, true, false, false, handle);
    return handle;
  }

  TFilter* AddActive(const std::string& Text, bool UseExisting = false) {
    TFilter* handle = Add(Text, UseExisting);
    Cursor->ActivateFilter(handle);
    return handle;
  }

  // The second cursor has no filter, so it can reach rows that Cursor hides. Other keeps just one
  // such cursor for TearDown, hence one call per test.
  TDataCursor& OpenOther() {
    Other = &TDataCursor::Create(*Directory);
    Other->SetTableName("items");
    Other->OpenCursor();
    return *Other;
  }

  TDataCursor* Cursor = nullptr;
  TDataCursor* Other = nullptr;
  // In order of appending, so back() is the row appended last as long as it has not been deleted.
  std::vector<TRow> Model;
};

// A filter text with the same condition written in C++. The two must agree on NULL as well as on
// values.
struct TCondition {
  const char* Text;
  TPredicate Accepts;
};

// NULL rules of the engine: a NULL number satisfies only <> among the
// comparisons with a value; a NULL text compares below every text.
const std::vector<TCondition>& Conditions() {
  // Some predicates lean on the seed values. "City < 'M'" names Belem because it is the one seed
  // city below M, and the Remark conditions look at Notes because Append stores the same text in
  // both. A new city in SeedRow or a different memo text would have to be followed up here.
  static const std::vector<TCondition> conditions = {
      {"Code = 7", [](const TRow& r) { return r.Code == 7; }},
      {"Code <> 7", [](const TRow& r) { return r.Code != 7; }},
      {"Code < 5", [](const TRow& r) { return r.Code < 5; }},
      {"5 > Code", [](const TRow& r) { return r.Code < 5; }},
      {"Qty < 5", [](const TRow& r) { return r.Qty && *r.Qty < 5; }},
      {"Qty >= 5", [](const TRow& r) { return r.Qty && *r.Qty >= 5; }},
      {"Qty <> 3", [](const TRow& r) { return !r.Qty || *r.Qty != 3; }},
      {"Qty = NULL", [](const TRow& r) { return !r.Qty; }},
      {"Qty > NULL", [](const TRow&) { return false; }},
      {"Qty < NULL", [](const TRow&) { return false; }},
      {"Qty IS NULL", [](const TRow& r) { return !r.Qty; }},
      {"Qty IS NOT NULL", [](const TRow& r) { return r.Qty.has_value(); }},
      {"Qty BETWEEN 2 AND 6", [](const TRow& r) { return r.Qty && *r.Qty >= 2 && *r.Qty <= 6; }},
      {"Qty BETWEEN 6 AND 2", [](const TRow&) { return false; }},
      {"Qty NOT BETWEEN 2 AND 6", [](const TRow& r) { return !r.Qty || *r.Qty < 2 || *r.Qty > 6; }},
      {"Qty IN (1, 4, 9)", [](const TRow& r) { return r.Qty && (*r.Qty == 1 || *r.Qty == 4 || *r.Qty == 9); }},
      {"Name = 'abc'", [](const TRow& r) { return r.Name == "abc"; }},
      {"Name = 'ab*'", [](const TRow& r) { return StartsWith(r.Name, "ab"); }},
      {"Name <> 'ab*'", [](const TRow& r) { return !StartsWith(r.Name, "ab"); }},
      {"Name LIKE 'Ab%'", [](const TRow& r) { return StartsWith(r.Name, "Ab"); }},
      {"Name LIKE '%b%'", [](const TRow& r) { return r.Name && r.Name->find('b') != std::string::npos; }},
      {"UPPER(Name) = 'ABC'", [](const TRow& r) { return r.Name && Upper(*r.Name) == "ABC"; }},
      {"UPPER(Name) = 'AB*'", [](const TRow& r) { return r.Name && Upper(*r.Name).rfind("AB", 0) == 0; }},
      {"UPPER(Name) IN ('BOB', 'ZED')",
       [](const TRow& r) { return r.Name && (Upper(*r.Name) == "BOB" || Upper(*r.Name) == "ZED"); }},
      {"Name IS NULL", [](const TRow& r) { return !r.Name; }},
      {"City = 'Rio'", [](const TRow& r) { return r.City == "Rio"; }},
      {"City <> 'Rio'", [](const TRow& r) { return r.City != "Rio"; }},
      {"City = 'N*'", [](const TRow& r) { return StartsWith(r.City, "N"); }},
      {"City < 'M'", [](const TRow& r) { return !r.City || *r.City == "Belem"; }},
      {"City IS NULL", [](const TRow& r) { return !r.City; }},
      {"City = 'Rio' AND Qty > 2", [](const TRow& r) { return r.City == "Rio" && r.Qty && *r.Qty > 2; }},
      {"Qty > 2 AND Code < 20 AND Name = 'a*'",
       [](const TRow& r) { return r.Qty && *r.Qty > 2 && r.Code < 20 && StartsWith(r.Name, "a"); }},
      {"City = 'Rio' OR Code < 3", [](const TRow& r) { return r.City == "Rio" || r.Code < 3; }},
      {"Qty = 1 OR Code = 30", [](const TRow& r) { return r.Qty == 1 || r.Code == 30; }},
      {"NOT (Qty < 5)", [](const TRow& r) { return !(r.Qty && *r.Qty < 5); }},
      {"NOT (City = 'Rio' OR Qty IS NULL)", [](const TRow& r) { return !(r.City == "Rio" || !r.Qty); }},
      {"1 = 1", [](const TRow&) { return true; }},
      {"1 = 0", [](const TRow&) { return false; }},
      {"TEXTSEARCH('red' IN Notes)", [](const TRow& r) { return HasWord(r.Notes, "red"); }},
      {"Remark LIKE '%wine%'", [](const TRow& r) { return r.Notes && r.Notes->find("wine") != std::string::npos; }},
      {"Remark IS NULL", [](const TRow& r) { return !r.Notes; }},
  };
  return conditions;
}

TEST_F(CursorFilterTest, ShowsExactlyTheRowsTheConditionAccepts) {
  Seed(40);
  // A few holes, so that physical order has free slots to pass.
  Delete(*Cursor, 5);
  Delete(*Cursor, 22);
  // Each filter is dropped before the next one is added; otherwise the conditions would narrow
  // each other and the view would match none of them.
  for (const TCondition& c : Conditions()) {
    TFilter* filter = AddActive(c.Text);
    ExpectView(c.Accepts, c.Text);
    Cursor->DropFilter(filter);
  }
  EXPECT_TRUE(Cursor->Filters().empty());
  // With the last filter gone all 38 remaining rows must be back, in both orders.
  ExpectView([](const TRow&) { return true; }, "no filter");
}

TEST_F(CursorFilterTest, RangesEndWithTheCursorAndEachNewOneHoldsAlone) {
  // The range's ends are not cleared when the cursor opens or closes: only
  // a range set since may be read, whatever the one before left there.
  Seed(30);
  const auto code_range = [](std::int32_t From, std::int32_t To) {
    return [=](const TRow& r) { return r.Code >= From && r.Code <= To; };
  };
  // Both ends are part of the range: 20 and 25 give six rows. The 1 beside each buffer is the
  // number of key fields that count, so the other fields may stay as InitRecord left them.
  const auto set_range = [&](std::int32_t From, std::int32_t To) {
    Bytes begin(Cursor->RecordSize());
    Bytes end(Cursor->RecordSize());
    Cursor->InitRecord(begin.data());
    Cursor->InitRecord(end.data());
    Cursor->PutField(kCode, begin.data(), &From);
    Cursor->PutField(kCode, end.data(), &To);
    Cursor->SetRange(false, begin.data(), 1, end.data(), 1);
  };
  // Closing ends ranges and filters alike; the checks after each call expect the whole table
  // again.
  const auto reopen = [&] {
    Cursor->CloseCursor();
    Cursor->OpenCursor();
  };
  // A range applies to the index in use, so the primary index has to be chosen before the first
  // range on codes.
  Cursor->SetIndexPos(kPrimary);
  set_range(20, 25);
  EXPECT_EQ(Walk(*Cursor), Expected(code_range(20, 25)));
  reopen();
  ExpectView([](const TRow&) { return true; }, "reopened after a range");
  // A filter that is one key range of the active index stands as the range.
  AddActive("Code BETWEEN 3 AND 6");
  EXPECT_EQ(Walk(*Cursor), Expected(code_range(3, 6)));
  reopen();
  EXPECT_TRUE(Cursor->Filters().empty());
  ExpectView([](const TRow&) { return true; }, "reopened after a key-range filter");
  // The range set here must not pick up the ends 3 and 6 that the filter before the reopening may
  // have left behind.
  set_range(10, 12);
  EXPECT_EQ(Walk(*Cursor), Expected(code_range(10, 12)));
  Cursor->ResetRange();
  TFilter* filter = AddActive("Code BETWEEN 28 AND 40");
  // The table ends at code 30, so 28, 29 and 30 are expected. ExpectView also walks in physical
  // order, where the filter must hold without help from the order of the keys.
  ExpectView(code_range(28, 40), "a key-range filter after a reset range");
  Cursor->DropFilter(filter);
  ExpectView([](const TRow&) { return true; }, "no range, no filter");
}

TEST_F(CursorFilterTest, StaysExactWhileThisCursorWrites) {
  Seed(30);
  const TCondition conditions[] = {
      {"Qty >= 5 AND City <> 'Rio'", [](const TRow& r) { return r.Qty && *r.Qty >= 5 && r.City != "Rio"; }},
      {"Name = 'ab*'", [](const TRow& r) { return StartsWith(r.Name, "ab"); }},
  };
  for (const TCondition& c : conditions) {
    SCOPED_TRACE(c.Text);
    TFilter* filter = AddActive(c.Text);
    // The first condition starts with 31 and 32. The second finds 32 still last in Model and goes
    // on with 33 and 34.
    const std::int32_t next = Model.back().Code + 1;
    Append(*Cursor, {next, "abz", 7, "Sao", {}});      // passes both
    Append(*Cursor, {next + 1, "xyz", 1, "Rio", {}});  // passes neither
    ExpectView(c.Accepts, "appended");
    // Taken after the appends, so that the rows changed next are in view; Modify and Delete find
    // them through the active filter. For the first condition the list begins 6, 8, 9: 6 stops
    // passing, 8 becomes 1008 and 9 is deleted.
    const std::vector<std::int32_t> shown = Expected(c.Accepts);
    ASSERT_GE(shown.size(), 3u);
    Modify(*Cursor, shown[0], {shown[0], "zzz", 1, "Rio", {}});          // now fails
    // Adding 1000 keeps the new key clear of every seeded and appended code while moving the row
    // behind all of them in the primary index.
    Modify(*Cursor, shown[1], {shown[1] + 1000, "abq", 9, "Natal", {}});  // new key, passes
    ExpectView(c.Accepts, "modified");
    Delete(*Cursor, shown[2]);
    ExpectView(c.Accepts, "deleted");
    Cursor->DropFilter(filter);
  }
}

// Scans read runs of records past the cache: the rows a transaction changed
// and has not written yet must still be the ones judged.
TEST_F(CursorFilterTest, InsideATransactionTheUnwrittenRowsAreJudged) {
  Seed(400);
  // A rollback restores the table but knows nothing of Model, so the rows are kept aside before
  // the first change.
  const std::vector<TRow> committed = Model;
  Directory->StartTransaction(false);
  // Changes eleven rows from 3 to 373, deletes eight from 11 to 382 and adds twenty. The changed
  // and new rows pass all three conditions, so a scan that judged the stored rows instead would
  // show a different set.
  for (std::int32_t code = 3; code <= 400; code += 37) Modify(*Cursor, code, {code, "abz", 8, "Natal", {}});
  for (std::int32_t code = 11; code <= 400; code += 53) Delete(*Cursor, code);
  for (std::int32_t code = 401; code <= 420; ++code) Append(*Cursor, {code, "new", 9, "Natal", {}});
  const TCondition conditions[] = {
      {"City = 'Natal'", [](const TRow& r) { return r.City == "Natal"; }},
      {"City = 'Natal' AND Qty > 7", [](const TRow& r) { return r.City == "Natal" && r.Qty && *r.Qty > 7; }},
      {"Qty >= 1 AND City <> 'Rio'", [](const TRow& r) { return r.Qty && *r.Qty >= 1 && r.City != "Rio"; }},
  };
  for (const TCondition& c : conditions) {
    TFilter* filter = AddActive(c.Text);
    ExpectView(c.Accepts, std::string("in the transaction: ") + c.Text);
    Cursor->DropFilter(filter);
  }
  Directory->RollbackTransaction(false);
  // From here on the filters are built against the old rows again, and none of the twenty new
  // codes may appear.
  Model = committed;
  for (const TCondition& c : conditions) {
    TFilter* filter = AddActive(c.Text);
    ExpectView(c.Accepts, std::string("rolled back: ") + c.Text);
    Cursor->DropFilter(filter);
  }
}

TEST_F(CursorFilterTest, PicksUpWhatAnotherCursorWrote) {
  Seed(30);
  TDataCursor& other = OpenOther();
  const TCondition c = {"Qty > 6 OR City = 'Natal'",
                        [](const TRow& r) { return (r.Qty && *r.Qty > 6) || r.City == "Natal"; }};
  AddActive(c.Text);
  ExpectView(c.Accepts, "before");
  // This row passes by its quantity of 8 alone. It must appear in Cursor's view without the filter
  // being reset or activated again.
  Append(other, {100, "new", 8, "Rio", {}});
  Modify(other, 1, {1, "one", 9, "Rio", {}});    // starts passing
  Modify(other, 7, {7, "seven", {}, "Rio", {}});  // stops passing
  Delete(other, 9);
  ExpectView(c.Accepts, "after");
}

// A filter built again after another cursor's writes starts from the bits
// of its last build: every kind of condition must set or clear each of them
// anew, and AND, OR and NOT must not start from those old answers.
TEST_F(CursorFilterTest, EveryConditionIsBuiltAnewAfterAnotherCursorWrote) {
  Seed(30);
  TDataCursor& other = OpenOther();
  std::int32_t i = 0;
  for (const TCondition& c : Conditions()) {
    TFilter* filter = AddActive(c.Text);
    ExpectView(c.Accepts, std::string(c.Text) + " before");
    // Raised before use, so the first condition works with 1. It takes row 2, gives it the values
    // of seed row 4 (bob, 4, Natal) under its own code and notes, and adds a copy as code 101.
    ++i;
    // A row takes the values of another (its notes stay: the memo keeps
    // them), and a copy of those values arrives.
    const std::int32_t code = 1 + i % 30;
    TRow row = SeedRow(code + 1 + i);
    row.Code = code;
    row.Notes = ModelRow(code)->Notes;
    Modify(other, code, row);
    // The copies are numbered from 101 upwards, one per condition, and so never meet the seeded
    // codes 1 to 30 even after the changed row wraps round to the low codes.
    row.Code = 100 + i;
    Append(other, row);
    ExpectView(c.Accepts, std::string(c.Text) + " after");
    Cursor->DropFilter(filter);
  }
}

// Another cursor's write between positioning at an end and the first read
// makes the read re-synchronise: the position stays at that end, so the
// first (or last) record of the view is not stepped over.
TEST_F(CursorFilterTest, AnotherCursorsWriteKeepsThePositionAtEitherEnd) {
  Seed(30);
  TDataCursor& other = OpenOther();
  const TCondition c = {"Qty > 6 OR City = 'Natal'",
                        [](const TRow& r) { return (r.Qty && *r.Qty > 6) || r.City == "Natal"; }};
  AddActive(c.Text);
  std::int32_t next = 100;
  for (const std::uint8_t order : {kIndexPosPhysical, kPrimary}) {
    SCOPED_TRACE(order == kPrimary ? "index order" : "physical order");
    Cursor->SetIndexPos(order);
    Bytes record(Cursor->RecordSize());
    Cursor->SetToBegin();
    Append(other, {next, "new", 1, "Rio", {}});  // passes not
    ++next;
    // The read has to notice the other cursor's write first. The new row does not pass the filter,
    // so the record expected at this end is the same with or without it.
    ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
    const std::vector<std::int32_t> expected = Expected(c.Accepts);
    // The walk moves the cursor, but the record to be judged is already in the buffer. It supplies
    // the expected ends in physical order, which the model cannot tell.
    std::vector<std::int32_t> physical = Walk(*Cursor);
    EXPECT_EQ(CodeOf(*Cursor, record.data()), order == kPrimary ? expected.front() : physical.front());
    // Positions anew, because the walk above has left the cursor where it ran out of records.
    Cursor->SetToEnd();
    Append(other, {next, "new", 1, "Rio", {}});
    ++next;
    ASSERT_EQ(Cursor->GetPriorRecord(record.data()), 0);
    EXPECT_EQ(CodeOf(*Cursor, record.data()), order == kPrimary ? expected.back() : physical.back());
  }
}

TEST_F(CursorFilterTest, AnEmptyTableShowsNothingUntilARowArrives) {
  TFilter* filter = AddActive("Qty > 2");
  EXPECT_EQ(Cursor->FilterRecordCount(), 0);
  EXPECT_TRUE(Cursor->FilterKeys().empty());
  ExpectView([](const TRow&) { return false; }, "empty");
  // The filter was built while there was nothing to judge, so its result has to grow with the
  // appended rows: quantity 3 passes, quantity 1 does not.
  Append(*Cursor, {1, "a", 3, "Rio", {}});
  Append(*Cursor, {2, "b", 1, "Rio", {}});
  ExpectView([](const TRow& r) { return r.Qty && *r.Qty > 2; }, "one row");
  Cursor->DropFilter(filter);
}

TEST_F(CursorFilterTest, SixtyFourFiltersFitAndTheSixtyFifthIsRefused) {
  Seed(3);
  // None of these is activated: the limit is on filters defined, not on filters in effect.
  for (int i = 0; i < 64; ++i) Add("Code > 0");
  EXPECT_EQ(Cursor->Filters().size(), 64u);
  try {
    Add("Code > 0");
    ADD_FAILURE() << "65th filter accepted";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_INTERNALLIMIT);
    EXPECT_STREQ(e.what(), "ROVIDA Engine Error # 9482 Too many filters defined for the table 'items'");
    EXPECT_EQ(e.ErrorMessage(), "");
  }
  // A null handle drops every filter of the cursor at once.
  Cursor->DropFilter(nullptr);
  EXPECT_TRUE(Cursor->Filters().empty());
}

TEST_F(CursorFilterTest, BadHandlesAndBadFilterTextsAreEngineErrors) {
  Seed(3);
  TFilter* gone = Add("Code > 1");
  // The handle is stale from here on. The calls below can only compare it with the filters in the
  // list; reading through it would touch a filter that has been dropped.
  Cursor->DropFilter(gone);
  const std::function<void()> handle_uses[] = {
      [&] { Cursor->DropFilter(gone); },
      [&] { Cursor->ActivateFilter(gone); },
      [&] { Cursor->DeactivateFilter(gone); },
  };
  for (const auto& use : handle_uses) {
    try {
      use();
      ADD_FAILURE() << "stale handle accepted";
    } catch (const EROVIDAEngineError& e) {
      EXPECT_STREQ(e.what(),
                   "ROVIDA Engine Error # 10050 Invalid filter handle specified for the table 'items'");
    }
  }

  struct Case {
    const char* Text;
    const char* Message;  // the whole message, or its end after "..."
  };
  const Case cases[] = {
      {"", "invalid filter specified"},
      {"Qty + 1", "filter expression must be a boolean expression"},
      {"Name", "filter expression must be a boolean expression"},
      {"Qty >", "... in filter expression"},
      {"Nope = 1", "... in filter expression"},
      {"Qty = 1 Qty", "... in filter expression"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      Add(c.Text);
      ADD_FAILURE() << "filter accepted";
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), ROVIDA_INVALIDFILTER);
      EXPECT_EQ(e.ErrorTableName(), "items");
      const std::string message = c.Message;
      // A message that begins with "..." is compared by its end only, since the parser's own
      // wording comes before it. The three dots are cut off and the space after them stays part of
      // the comparison.
      if (message.rfind("...", 0) == 0) {
        const std::string tail = message.substr(3);
        // Checked first because the subtraction below is unsigned and would wrap round for a
        // message shorter than the expected end.
        ASSERT_GE(e.ErrorMessage().size(), tail.size()) << e.ErrorMessage();
        EXPECT_EQ(e.ErrorMessage().substr(e.ErrorMessage().size() - tail.size()), tail);
      } else {
        EXPECT_EQ(e.ErrorMessage(), message);
        // Only the beginning is compared; the text goes on with the place of the error after "at
        // line".
        EXPECT_EQ(std::string(e.what()).rfind("ROVIDA Engine Error # 10051 Filter error for the table "
                                               "'items' - " + message + " at line ",
                                               0),
                  0u)
            << e.what();
      }
    }
  }
  // A refused filter must not stay behind in the list, where it would use up a place and could be
  // activated.
  EXPECT_TRUE(Cursor->Filters().empty());
  // A tree or a callback is needed when there is no text.
  EXPECT_EQ(ErrorCodeOf([&] {
              TFilter* handle = nullptr;
              Cursor->AddFilter(0, "", nullptr, false, nullptr, false, true, false, false, handle);
            }),
            ROVIDA_INVALIDFILTER);
}

TEST_F(CursorFilterTest, FiltersStartingFromEarlierBitmapsComeLast) {
  Seed(20);
  TFilter* a = Add("City <> 'Rio'", true);
  TFilter* b = Add("Qty >= 3");
  TFilter* c = Add("Name = 'a*'");
  TFilter* d = Add("Code > 4", true);
  // Filters with UseExisting go behind those without it, and each group keeps its order of adding:
  // a, b, c, d become b, c, a, d. A filter that starts from earlier bitmaps needs those to be
  // built first.
  const std::vector<TFilter*> order = {b, c, a, d};
  ASSERT_EQ(Cursor->Filters().size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(Cursor->Filters()[i].get(), order[i]);
  // A null handle activates every filter, so the view is what all four accept together.
  Cursor->ActivateFilter(nullptr);
  ExpectView(
      [](const TRow& r) {
        return r.City != "Rio" && r.Qty && *r.Qty >= 3 && StartsWith(r.Name, "a") && r.Code > 4;
      },
      "all four");
}

// Callback filters get the client data, the record and its number; with
// UseExisting they see only the records the filters before them accepted.
struct TCallbackLog {
  // Collects every code the callback is asked about, including those it turns down.
  std::vector<std::int32_t> Codes;
  TDataCursor* Cursor = nullptr;
};
// A filter callback is a plain function and its client data a 32-bit number, so the log and the
// cursor reach it through this global. It must be set before a callback filter is activated.
TCallbackLog* GLog = nullptr;

bool EvenCodes(std::int32_t ClientData, std::int32_t RecordSize, void* RecordBuffer,
               std::int32_t RecordNum) {
  EXPECT_EQ(ClientData, 42);
  EXPECT_EQ(RecordSize, GLog->Cursor->RecordSize());
  const auto* record = static_cast<const std::uint8_t*>(RecordBuffer);
  // The number passed beside the record has to be the one stored in the record buffer.
  EXPECT_EQ(TDataCursor::GetRecordNo(record), RecordNum);
  std::int32_t code = 0;
  bool blank = false;
  GLog->Cursor->GetField(kCode, record, &code, blank);
  GLog->Codes.push_back(code);
  return code % 2 == 0;
}

TEST_F(CursorFilterTest, CallbackFiltersDecideRecordByRecord) {
  Seed(30);
  TCallbackLog log;
  log.Cursor = Cursor;
  GLog = &log;
  AddActive("Qty >= 5");
  // Stand on a record the first filter shows, so that repositioning asks
  // the callback about nothing else.
  Cursor->SetToBegin();
  Bytes record(Cursor->RecordSize());
  ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  TFilter* callback = nullptr;
  Cursor->AddFilter(42, "", nullptr, false, &EvenCodes, true, true, false, false, callback);
  // Adding the filter is not enough: the callback counts as active only once ActivateFilter has
  // been called.
  EXPECT_TRUE(Cursor->HasActiveCallbackFilter() == false);
  Cursor->ActivateFilter(callback);
  EXPECT_TRUE(Cursor->HasActiveCallbackFilter());
  EXPECT_EQ(callback->FOptimizeLevel, olNone);
  // Looks at the questions asked during activation alone, before the walks below add more. A code
  // with a quantity under 5 here would mean that the callback was asked about a record the first
  // filter had already rejected.
  for (const std::int32_t code : log.Codes) {
    const TRow* row = ModelRow(code);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Qty && *row->Qty >= 5) << "asked about " << code;
  }
  ExpectView([](const TRow& r) { return r.Qty && *r.Qty >= 5 && r.Code % 2 == 0; }, "both");
  // The log is a local of this test, so the global must not keep pointing at it for the tests that
  // follow.
  GLog = nullptr;
}

// A callback's answers can change while the table does not, so every
// read lock asks it again; a cursor opened again has no filters left.
std::int32_t GMinimumCode = 0;

// The answer depends on a global, so it can change without any write that the table could notice.
bool CodesFromMinimum(std::int32_t /*ClientData*/, std::int32_t /*RecordSize*/,
                      void* RecordBuffer, std::int32_t /*RecordNum*/) {
  std::int32_t code = 0;
  bool blank = false;
  GLog->Cursor->GetField(kCode, static_cast<const std::uint8_t*>(RecordBuffer), &code, blank);
  return code >= GMinimumCode;
}

TEST_F(CursorFilterTest, CallbackFiltersAreAskedAgainAtEveryReadLockAndCloseDropsFilters) {
  Seed(10);
  TCallbackLog log;
  log.Cursor = Cursor;
  GLog = &log;
  GMinimumCode = 8;
  TFilter* callback = nullptr;
  Cursor->AddFilter(0, "", nullptr, false, &CodesFromMinimum, false, true, false, false, callback);
  Cursor->ActivateFilter(callback);
  EXPECT_EQ(Walk(*Cursor), (std::vector<std::int32_t>{8, 9, 10}));
  GMinimumCode = 6;
  // Nothing has been written since the last walk; taking and releasing the read lock is the only
  // thing that can make the lower minimum show. Codes 6 and 7 then join 8, 9 and 10.
  Cursor->ReadLockTable();
  Cursor->ReadUnlockTable();
  EXPECT_EQ(Walk(*Cursor), (std::vector<std::int32_t>{6, 7, 8, 9, 10}));

  // An ordinary text filter is added beside the callback, so that closing is seen to drop both
  // kinds.
  AddActive("Qty = 3");
  Cursor->CloseCursor(false);
  Cursor->OpenCursor();
  EXPECT_TRUE(Cursor->Filters().empty());
  EXPECT_FALSE(Cursor->HasActiveCallbackFilter());
  EXPECT_EQ(Walk(*Cursor).size(), 10u);
  GLog = nullptr;
}

TEST_F(CursorFilterTest, RareMatchesAreWalkedThroughASortedKeyList) {
  // With 200 rows, one percent is two rows, which puts the first case at the limit for a key list
  // and the second above it.
  Seed(200);
  struct Case {
    const char* Text;
    std::int32_t Count;
    bool Listed;
  };
  const Case cases[] = {
      {"Code <= 2", 2, true},      // 1 % of the slots
      {"Code <= 4", 4, false},     // 2 %
      {"Code = 199", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TFilter* filter = AddActive(c.Text);
    EXPECT_EQ(Cursor->FilterRecordCount(), c.Count);
    // An empty list stands for "not built". The filter still works then, which is why the record
    // count is checked in every case.
    EXPECT_EQ(Cursor->FilterKeys().size(), c.Listed ? static_cast<std::size_t>(c.Count) : 0u);
    if (c.Listed) {
      EXPECT_EQ(Cursor->FilterKeyIndexPos(), kPrimary);
    }
    Cursor->DropFilter(filter);
  }
  // The list follows this cursor's writes and keeps navigation exact.
  AddActive("Qty = 9 AND Code > 170");  // 179 and 199
  const TPredicate accepts = [](const TRow& r) { return r.Qty == 9 && r.Code > 170; };
  // Three codes above 170 end in 9, but 189 is a multiple of 7 and has no quantity, so two are
  // left.
  ASSERT_EQ(Cursor->FilterKeys().size(), 2u);
  // The filter is not activated again between the writes, so the list itself must follow them: 300
  // joins and makes three, 179 leaves with its quantity of 1, and after the delete only 300
  // remains.
  Append(*Cursor, {300, "n", 9, "Rio", {}});
  EXPECT_EQ(Cursor->FilterKeys().size(), 3u);
  Modify(*Cursor, 179, {179, "n", 1, "Rio", {}});
  EXPECT_EQ(Cursor->FilterKeys().size(), 2u);
  EXPECT_EQ(Walk(*Cursor), Expected(accepts));
  Delete(*Cursor, 199);
  EXPECT_EQ(Cursor->FilterKeys().size(), 1u);
  EXPECT_EQ(Walk(*Cursor), Expected(accepts));
  // Physical order and ranges do without it.
  Cursor->SetIndexPos(kIndexPosPhysical);
  // The list is sorted by the keys of one index and has no use in physical order, so it must be
  // gone.
  EXPECT_TRUE(Cursor->FilterKeys().empty());
}

TEST_F(CursorFilterTest, LocateThroughATemporaryFilter) {
  Seed(20);
  Cursor->SetIndexPos(kPrimary);
  // Gives the cursor a known position. The first search must succeed although the record it wants,
  // code 4, lies before this one.
  Seek(*Cursor, 6);
  Bytes wanted(Cursor->RecordSize());
  Cursor->InitRecord(wanted.data());
  TKeyFields fields{};
  fields[0] = kCity;
  fields[1] = kQty;
  Bytes found(Cursor->RecordSize());

  // City and Qty start no index: a filter does the search.
  const TRow natal = {0, {}, 4, "Natal", {}};
  // Fill also writes a code of 0 and a NULL name, but Locate compares only the fields listed, here
  // two. Code 4 is the one row of the twenty with Natal and 4, since 14 has no quantity.
  Fill(*Cursor, natal, wanted);
  ASSERT_TRUE(Cursor->Locate(2, fields, wanted.data(), false, 0, found.data()));
  EXPECT_EQ(CodeOf(*Cursor, found.data()), 4);
  EXPECT_EQ(CodeOf(*Cursor, Cursor->CurrentRecordBuffer()), 4);
  EXPECT_TRUE(Cursor->Filters().empty());
  // The cursor stands there in its own order.
  Bytes next(Cursor->RecordSize());
  // Moving on to 5 shows that the order and position are the cursor's own again and not those of
  // the filter used for the search.
  ASSERT_EQ(Cursor->GetNextRecord(next.data()), 0);
  EXPECT_EQ(CodeOf(*Cursor, next.data()), 5);

  // A prefix of the last field.
  const TRow be = {0, {}, {}, "Bexxx", {}};
  Fill(*Cursor, be, wanted);
  // The field count of 1 leaves the quantity out, and the length of 2 leaves only "Be" of "Bexxx"
  // to compare. The first city to match is Belem at code 3.
  ASSERT_TRUE(Cursor->Locate(1, fields, wanted.data(), false, 2, found.data()));
  EXPECT_EQ(CodeOf(*Cursor, found.data()), 3);

  // Nothing found: the position is the one before.
  Seek(*Cursor, 6);
  const TRow nowhere = {0, {}, 4, "Nowhere", {}};
  Fill(*Cursor, nowhere, wanted);
  // A failed search uses a temporary filter as well, so it has to put back both the position on 6
  // and the empty filter list.
  EXPECT_FALSE(Cursor->Locate(2, fields, wanted.data(), false, 0, found.data()));
  EXPECT_EQ(CodeOf(*Cursor, Cursor->CurrentRecordBuffer()), 6);
  EXPECT_TRUE(Cursor->Filters().empty());
  ASSERT_EQ(Cursor->GetNextRecord(next.data()), 0);
  EXPECT_EQ(CodeOf(*Cursor, next.data()), 7);
}

// Mends: a filter switched off or dropped no longer restricts those that
// were built from its bitmap; TEXTSEARCH compared with FALSE means "does
// not contain".
TEST_F(CursorFilterTest, SwitchingOffAFilterFreesThoseBuiltOnIt) {
  Seed(30);
  const TPredicate second = [](const TRow& r) { return r.City != "Rio"; };
  // Dropping and deactivating are separate ways to lose the first filter, and the second must be
  // freed by both.
  for (const bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "drop" : "deactivate");
    TFilter* first = AddActive("Qty >= 5");
    TFilter* built_on = AddActive("City <> 'Rio'", true);
    // The second filter started from the first one's bits, so at this point its own bitmap may
    // already lack rows such as code 1, with quantity 1 and city Sao.
    ExpectView([&](const TRow& r) { return r.Qty && *r.Qty >= 5 && second(r); }, "both");
    if (drop)
      Cursor->DropFilter(first);
    else
      Cursor->DeactivateFilter(first);
    // Those rows must come back, which takes more than leaving the first filter out: the second
    // has to be built again from the whole table.
    ExpectView(second, "second alone");
    // After a deactivation both filters are still defined, after a drop only the second; the null
    // handle clears the list either way for the next round.
    Cursor->DropFilter(nullptr);
    (void)built_on;
  }
}

TEST_F(CursorFilterTest, TextSearchComparedWithFalseMeansTheWordsAreMissing) {
  Seed(24);
  // The three negative forms must also accept rows without notes. Of the 24 rows, 12 contain the
  // word in some case, 6 have other notes and 6 have none.
  const TCondition conditions[] = {
      {"TEXTSEARCH('red' IN Notes) = FALSE", [](const TRow& r) { return !HasWord(r.Notes, "red"); }},
      {"TEXTSEARCH('red' IN Notes) <> TRUE", [](const TRow& r) { return !HasWord(r.Notes, "red"); }},
      {"NOT TEXTSEARCH('red' IN Notes)", [](const TRow& r) { return !HasWord(r.Notes, "red"); }},
      {"TEXTSEARCH('red' IN Notes) = TRUE", [](const TRow& r) { return HasWord(r.Notes, "red"); }},
  };
  for (const TCondition& c : conditions) {
    TFilter* filter = AddActive(c.Text);
    ExpectView(c.Accepts, c.Text);
    Cursor->DropFilter(filter);
  }
}

TEST_F(CursorFilterTest, ResetTakesTheNewValueOfAParameter) {
  Seed(20);
  // Qty = <parameter>, as a join gives an inner cursor.
  auto parameter = std::make_unique<TExpToken>();
  // This token stays with the test and is not part of the filter's tree. The tree's constant only
  // points at it, so it must live as long as the filter does.
  parameter->FTokenType = etCONST;
  parameter->FDataType = kDataTypeInteger;
  parameter->SetDataSize(4);
  PutInt32Value(NodeValueForWrite(*parameter, 4), 3);

  // The tree is put together by hand, so types, sizes, the field number and the links to the upper
  // token, which a parsed text would bring along, are set here one by one.
  auto tree = std::make_unique<TExpToken>();
  tree->FTokenType = etBINARY;
  tree->FTokenOperator = eoEQ;
  tree->FDataType = kDataTypeBoolean;
  tree->SetDataSize(2);
  auto field = std::make_unique<TExpToken>();
  field->FTokenType = etFIELD;
  field->FFieldName = "Qty";
  field->FFieldNumber = kQty;
  field->FDataType = kDataTypeInteger;
  field->SetDataSize(4);
  field->FUpperExpToken = tree.get();
  auto constant = std::make_unique<TExpToken>();
  constant->FTokenType = etCONST;
  constant->FDataType = kDataTypeInteger;
  constant->SetDataSize(4);
  // Ties the constant to the parameter. It gets no value of its own here; ResetFilter is what
  // brings the parameter's current value into the condition.
  constant->FParamExpToken = parameter.get();
  constant->FUpperExpToken = tree.get();
  // The children are moved into the tree after their upward links are set, since the local
  // pointers are empty from here on.
  tree->SetLeftExpToken(std::move(field));
  tree->SetRightExpToken(std::move(constant));

  TFilter* filter = nullptr;
  // The flag after the tree hands it over to the filter, so the local owner lets go of it once the
  // call has returned; otherwise it would be deleted twice.
  Cursor->AddFilter(0, "", tree.get(), true, nullptr, true, true, false, false, filter);
  (void)tree.release();
  Cursor->ActivateFilter(filter);
  // The first round repeats the value the parameter began with, giving codes 3 and 13; the second
  // changes it and must give 8 and 18. The filter stays the same and is only reset.
  for (const std::int32_t value : {3, 8}) {
    PutInt32Value(NodeValueForWrite(*parameter, 4), value);
    Cursor->ResetFilter(filter, nullptr, nullptr, nullptr, 0);
    ExpectView([&](const TRow& r) { return r.Qty == value; }, "Qty = " + std::to_string(value));
  }
  // Dropped here and not left to TearDown, because the parameter that the tree points at is a
  // local and ends with this test body.
  Cursor->DropFilter(filter);
}

}  // namespace
}  // namespace rovida
