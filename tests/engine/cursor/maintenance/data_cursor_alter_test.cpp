// Altering a table: fields mapped by number across moves, retypes, drops
// and additions; what the data-lost callback hears and what its answers
// do; changes that must not rewrite anything; index changes that take out
// the records a new unique index cannot hold, everywhere; and alterations
// that stop or fail leaving the table as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/storage/index_page_format.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::MakeIndex;
using testing_support::NumberFields;
using testing_support::ErrorCodeOf;
using Bytes = std::vector<std::uint8_t>;

// Causes of the data-lost callback.
constexpr std::uint8_t kKeyViolation = 1;
constexpr std::uint8_t kFieldDeletion = 3;
constexpr std::uint8_t kFieldConversion = 4;

// What the callbacks heard, and how the data-lost one answers: report
// numbers count from 1, 0 never.
struct TCallbackLog {
  std::vector<std::string> Reports;
  std::vector<std::uint16_t> Progress;
  std::size_t RefuseAt = 0;
  std::size_t StopAskingAt = 0;
  bool Throw = false;
};

// The callbacks are plain functions with no way to reach the fixture, so they write through this
// pointer. SetUp points it at the fixture's Log, and it must stay set for as long as an alteration
// can call back.
TCallbackLog* gLog = nullptr;

bool OnDataLost(std::int32_t, std::uint8_t Cause, std::string& ContextInfo, bool& Continue,
                bool& StopAsking) {
  // Logged before anything is decided, so that the size of Reports is this report's own number,
  // starting at 1. That is why 0 in RefuseAt or StopAskingAt matches no report.
  gLog->Reports.push_back(std::to_string(Cause) + ":" + ContextInfo);
  // The exception leaves through AlterTable itself, after the report has been logged.
  if (gLog->Throw) throw std::runtime_error("the caller gave up");
  if (gLog->Reports.size() == gLog->RefuseAt) Continue = false;
  if (gLog->Reports.size() == gLog->StopAskingAt) StopAsking = true;
  // The answers travel back in Continue and StopAsking; the return value is the same whatever was
  // decided.
  return true;
}

bool OnProgress(std::int32_t, std::uint16_t PercentDone) {
  gLog->Progress.push_back(PercentDone);
  return true;
}

// Builds the text OnDataLost logs, so a dropped Spare reads "3:Spare" and a repeated key in ByCode
// "1:ByCode".
std::string Report(std::uint8_t Cause, const std::string& Context) {
  return std::to_string(Cause) + ":" + Context;
}

// A table's structure as AlterTable takes it.
struct TStructure {
  std::vector<TFieldDefinition> Fields;
  // Counts the secondary indexes alone. Slot 0 is the primary index and the full-text index sits
  // in slot kTextIndexPos, so a table with just ByName has a count of 1.
  std::uint8_t IndexCount = 0;
  std::array<TIndexDefinition, kIndexDefinitionSlots> Indexes{};
};

// Fields: 1 Code, 2 Name, 3 Qty (text), 4 Note (memo, full-text indexed),
// 5 Spare (never set). Secondary index ByName. Records 1 apple, 2 pear,
// 4 plum; slot 3 is free.
class CursorAlterTest : public CursorFolderTest {
 protected:
  // The private directory is a folder inside the test's own, so a test can tell work files left
  // behind (in Work) from changes to the table itself (in Folder).
  void SetUp() override {
    CursorFolderTest::SetUp();
    gLog = &Log;
    Work = std::filesystem::path(Folder) / "work";
    std::filesystem::create_directory(Work);
    Session->SetPrivateDirectory(Work.string() + "/");
    Cursor = &TDataCursor::Create(*Directory);
    MakeTable("items");
  }

  // The cursor goes first, while the log is still there to be written to and before the base
  // fixture takes down what the cursor was created on.
  void TearDown() override {
    Cursor->Destroy();
    gLog = nullptr;
    CursorFolderTest::TearDown();
  }

  // Leaves the cursor closed and exclusive, as AlterTable demands. May be called again under
  // another name for a fresh table with the same contents.
  void MakeTable(const std::string& Name) {
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20),
        MakeField("Qty", kDataTypeString, 0, 10), MakeField("Note", kDataTypeBlob, kSubTypeMemo),
        MakeField("Spare", kDataTypeFloat)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    // Slot 0 stays without key fields. The primary index therefore does not forbid the two records
    // with code 7 that the unique index tests depend on.
    indexes[1] = MakeIndex("ByName", 2, false);
    indexes[kTextIndexPos].KeyFields[0] = 4;
    Cursor->SetTableName(Name);
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, 5, fields, 1, indexes, true);
    // The order of these calls gives the RecordIDs 1 to 4 that the expected rows name. Apple and
    // plum share code 7 to break a unique index on Code, and pear's "x" is a quantity that cannot
    // become a number.
    Append(7, "apple", "5", "red fruit");
    Append(8, "pear", "x", nullptr);
    Append(9, "fig", "1", "gone");
    Append(7, "plum", "12", "purple round");
    // The fig (third by RecordID) goes: its slot stays free.
    Bytes record(Cursor->RecordSize());
    ASSERT_TRUE(Cursor->SetToRecordNumber(3));
    ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), true), 0);
    Cursor->DeleteRecord(record.data());
    Cursor->CloseCursor();
  }

  // Needs an open cursor. A null Note leaves the memo NULL.
  void Append(std::int32_t Code, const char* Name, const char* Qty, const char* Note) {
    Bytes record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    Cursor->PutField(1, record.data(), &Code);
    Cursor->PutField(2, record.data(), Name);
    Cursor->PutField(3, record.data(), Qty);
    if (Note != nullptr) {
      std::int32_t size = 0;
      // The memo is opened and filled before the record is appended, and freed only afterwards, so
      // the record goes in with its text attached.
      Cursor->OpenBlob(4, record.data(), kBlobOpenWrite, false, false, size);
      Cursor->PutBlob(4, record.data(), false, 0, Note, static_cast<std::int32_t>(std::strlen(Note)));
    }
    Cursor->AppendRecord(record.data());
    if (Note != nullptr) Cursor->FreeBlob(4, record.data(), false, false);
  }

  // Opens and closes the cursor itself, so it must be called with the cursor closed. The
  // definitions are copied by value, and a test can edit them and hand them to Alter after the
  // table is closed.
  TStructure Current() {
    Cursor->OpenCursor();
    TStructure s;
    for (std::int32_t pos = 1; pos <= Cursor->PhysicalFieldCount(); ++pos)
      s.Fields.push_back(*Cursor->GetPhysicalFieldDefinitionByPos(pos));
    s.IndexCount = Cursor->IndexCount();
    // Up to and including IndexCount, because slot 0 is the primary index and is not counted: a
    // count of 1 copies slots 0 and 1.
    for (std::int32_t pos = 0; pos <= s.IndexCount; ++pos)
      s.Indexes[static_cast<std::size_t>(pos)] = *Cursor->GetIndexDefinition(static_cast<std::uint8_t>(pos));
    // The full-text index lies outside the count and has to be copied apart; left out, the altered
    // structure would ask for a table without it.
    s.Indexes[kTextIndexPos] = *Cursor->GetIndexDefinition(kTextIndexPos);
    Cursor->CloseCursor();
    return s;
  }

  // S comes by value, so the caller's structure can be used again. The FieldNum of each field says
  // which old field it continues, whatever its place in the list. A LastAutoIncID of -1 keeps the
  // table's counter, and any other value used here replaces it.
  void Alter(TStructure S, const std::string& Description = "", bool SuppressBackups = false,
             std::int32_t LastAutoIncID = -1, std::uint16_t Major = 1, std::uint16_t Minor = 0) {
    // Set on every call, since some tests put another cursor in Cursor and a new one has no
    // callbacks yet.
    Cursor->SetDataLostCallback(0, OnDataLost);
    Cursor->SetProgressCallback(0, OnProgress);
    Cursor->AlterTable(1046, Major, Minor, false, "", Description, 4096, 512, LastAutoIncID,
                       nullptr, TCharSet{}, TCharSet{},
                       {.SuppressBackups = SuppressBackups,
                        .SendProgress = true,
                        .SendDataLost = true},
                       static_cast<std::uint16_t>(S.Fields.size()), S.Fields, S.IndexCount,
                       S.Indexes);
  }

  // Every file of a folder by name.
  static std::map<std::string, Bytes> Files(const std::filesystem::path& Dir) {
    // Whole contents are kept, so comparing two of these maps finds a changed byte as well as a
    // file that came or went. Lock files are passed over because they are not part of the table.
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(Dir))
      if (entry.is_regular_file() && entry.path().extension() != ".lck")
        files[entry.path().filename().string()] = test_support::ReadFileBytes(entry.path());
    return files;
  }

  // Each record in RecordID order as "ID:value|value|...", NULL as "-".
  std::vector<std::string> Rows() {
    // Opens and closes the cursor itself, like Current, and so reads the table afresh from what
    // the alteration left.
    Cursor->OpenCursor();
    std::vector<std::string> rows;
    Bytes record(Cursor->RecordSize());
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(record.data()) == 0) {
      std::string row = std::to_string(TDataCursor::GetRecordID(record.data())) + ":";
      for (std::uint16_t pos = 1; pos <= Cursor->FieldCount(); ++pos) {
        const TFieldDefinition& field = *Cursor->GetFieldDefinitionByPos(pos);
        if (pos > 1) row += "|";
        // Cleared for each field, so nothing of a longer value read before can show up behind a
        // shorter one.
        std::array<std::uint8_t, 600> value{};
        bool blank = false;
        Cursor->GetField(pos, record.data(), value.data(), blank);
        if (blank) {
          row += "-";
        } else if (field.DataType == kDataTypeBlob) {
          std::int32_t size = 0;
          // The open call reports the memo's length, which sizes the string before GetBlob fills
          // it. Each memo is freed before the next field is read.
          Cursor->OpenBlob(pos, record.data(), kBlobOpenRead, false, false, size);
          std::string text(static_cast<std::size_t>(size), '\0');
          std::int32_t read = 0;
          Cursor->GetBlob(pos, record.data(), false, 0, text.data(), size, read);
          Cursor->FreeBlob(pos, record.data(), false, false);
          row += text;
        } else if (field.DataType == kDataTypeInteger) {
          std::int32_t number = 0;
          std::memcpy(&number, value.data(), sizeof(number));
          row += std::to_string(number);
        } else if (field.DataType == kDataTypeSmallInt) {
          std::int16_t number = 0;
          std::memcpy(&number, value.data(), sizeof(number));
          row += std::to_string(number);
        } else if (field.DataType == kDataTypeWord) {
          std::uint16_t number = 0;
          std::memcpy(&number, value.data(), sizeof(number));
          row += std::to_string(number);
        } else if (field.DataType == kDataTypeString) {
          row += reinterpret_cast<const char*>(value.data());
        } else {
          // A type this helper does not print. Spare, a float, does not get here, because it is
          // never set and shows as "-".
          row += "?";
        }
      }
      rows.push_back(row);
    }
    Cursor->CloseCursor();
    return rows;
  }

  // Walks every index (the full-text one too) and checks that each key
  // names a live record; the ordinary indexes hold one key per record.
  void ExpectIndexesPointAtLiveRecords() {
    Cursor->OpenCursor();
    std::vector<std::uint8_t> positions;
    for (std::uint8_t pos = 0; pos <= Cursor->IndexCount(); ++pos) positions.push_back(pos);
    // Added by hand, since the full-text index is not among the positions up to IndexCount.
    positions.push_back(kTextIndexPos);
    for (const std::uint8_t pos : positions) {
      Cursor->SelectIndex(pos);
      std::vector<std::int32_t> records;
      // A root page of 0 means the index has no pages; there is nothing to collect and the list
      // stays empty.
      if (const std::int32_t root = Cursor->GetRootPageNumber(); root != 0) Collect(root, records);
      // The full-text index has a key for each word, so its number of keys says nothing about the
      // number of records.
      if (pos != kTextIndexPos) {
        EXPECT_EQ(static_cast<std::int32_t>(records.size()), Cursor->DataTable()->RecordCount())
            << "index " << int(pos);
      }
      for (const std::int32_t number : records) {
        TRecord* record = nullptr;
        ASSERT_TRUE(Cursor->GetRecordForCursor(number, false, 0, record, false));
        // A deleted record's slot stays in the file marked free. A key that still names it would
        // lead a search to a record that is gone, or later to whichever one reuses the slot.
        EXPECT_NE(record->Status(), kRecordFree) << "index " << int(pos) << ", record " << number;
        Cursor->PutRecordForCursor(record);
      }
    }
    Cursor->CloseCursor();
  }

  // Gathers the record numbers under a page from left to right. It fills a parameter instead of
  // returning a list because ASSERT_TRUE can only be used in a function that returns void.
  void Collect(std::int32_t PageNumber, std::vector<std::int32_t>& Records) {
    TPage* page = nullptr;
    ASSERT_TRUE(Cursor->GetIndexPage(PageNumber, page));
    std::vector<std::int32_t> numbers;
    // Keys count from 1. On a leaf the number is a record's; on a branch page it is the page
    // number of a child.
    for (std::int32_t k = 1; k <= page->NumberOfKeys(); ++k) numbers.push_back(page->GetRecordNumber(k));
    const bool leaf = !IsBranchPageType(page->PageType());
    // The page is given back before going down, with its numbers already copied, so one page at a
    // time is held however deep the index is.
    Cursor->PutIndexPage(page);
    for (const std::int32_t number : numbers) {
      if (leaf)
        Records.push_back(number);
      else
        Collect(number, Records);
    }
  }

  // The names in the order of the given index, which shows both that the index can be walked and
  // that it sorts as it should.
  std::vector<std::string> Names(const std::string& IndexName) {
    Cursor->OpenCursor();
    Cursor->SetIndexName(IndexName);
    Cursor->SetToBegin();
    std::vector<std::string> names;
    Bytes record(Cursor->RecordSize());
    // Looked up by name, because the tests move fields and Name need not stay second.
    const std::uint16_t name_pos =
        static_cast<std::uint16_t>(Cursor->GetFieldDefinitionByName("Name")->FieldNum);
    while (Cursor->GetNextRecord(record.data()) == 0) {
      std::array<char, 22> text{};
      bool blank = false;
      Cursor->GetField(name_pos, record.data(), text.data(), blank);
      names.emplace_back(text.data());
    }
    Cursor->CloseCursor();
    return names;
  }

  bool HasTableFiles(const std::filesystem::path& Dir) {
    for (const auto& entry : std::filesystem::directory_iterator(Dir))
      if (entry.path().extension() != ".lck") return true;
    return false;
  }

  TCallbackLog Log;
  TDataCursor* Cursor = nullptr;
  std::filesystem::path Work;
};

TEST_F(CursorAlterTest, FieldsFollowTheirNumbersThroughMovesRetypesAdditionsAndDrops) {
  const TStructure old = Current();
  TStructure s = old;
  TFieldDefinition code = old.Fields[0];
  // The copy keeps FieldNum 1, so this is still Code, with its values turned from numbers into
  // text.
  code.DataType = kDataTypeString;
  code.Length = 10;
  TFieldDefinition qty = old.Fields[2];
  qty.DataType = kDataTypeInteger;
  qty.Length = 0;
  TFieldDefinition extra = MakeField("Extra", kDataTypeInteger);
  // The old fields are numbered 1 to 5, so 9 matches none of them and marks Extra as a new field.
  extra.FieldNum = 9;
  extra.Default = "9";
  // Note moves first; Spare goes.
  s.Fields = {old.Fields[3], old.Fields[1], code, qty, extra};
  Alter(s, "", false, 50);

  // Spare is reported once for each of the three records, although it never held a value. Pear has
  // its failed Qty reported before its Spare, which gives the order apple, pear twice, plum.
  EXPECT_EQ(Log.Reports, (std::vector<std::string>{Report(kFieldDeletion, "Spare"),
                                                   Report(kFieldConversion, "Qty"),
                                                   Report(kFieldDeletion, "Spare"),
                                                   Report(kFieldDeletion, "Spare")}));
  EXPECT_EQ(Log.Progress, (std::vector<std::uint16_t>{100}));
  // Record IDs survive; a text that is no number leaves the field NULL; the
  // new field takes its default.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:red fruit|apple|7|5|9", "2:-|pear|8|-|9",
                                              "4:purple round|plum|7|12|9"}));
  const TStructure now = Current();
  ASSERT_EQ(now.Fields.size(), 5u);
  for (std::size_t i = 0; i < now.Fields.size(); ++i)
    EXPECT_EQ(now.Fields[i].FieldNum, static_cast<std::int16_t>(i + 1));
  // Key fields follow their fields to the new positions.
  EXPECT_EQ(now.Indexes[1].KeyFields[0], 2);
  // Note was field 4 and now comes first, so the full-text index must name field 1.
  EXPECT_EQ(now.Indexes[kTextIndexPos].KeyFields[0], 1);
  EXPECT_EQ(Names("ByName"), (std::vector<std::string>{"apple", "pear", "plum"}));
  ExpectIndexesPointAtLiveRecords();

  Cursor->OpenCursor();
  // The highest ID ever given, not the number of records: three are left, but plum keeps ID 4.
  EXPECT_EQ(Cursor->LastRecordID(), 4);
  EXPECT_EQ(Cursor->LastAutoIncID(), 50);
  // In physical order the walk follows the data file and not an index, and PhysicalRecordNumber
  // gives the number under which the record's words are looked up.
  Cursor->SetIndexPos(kIndexPosPhysical);
  Bytes record(Cursor->RecordSize());
  Cursor->SetToBegin();
  while (Cursor->GetNextRecord(record.data()) == 0) {
    EXPECT_TRUE(Cursor->VerifyRecordTextWords(record.data(), Cursor->PhysicalRecordNumber()));
  }
  Cursor->CloseCursor();
  // The old files stay as the backup; nothing is left in the work folder.
  for (const char* name : {"items.dbk", "items.ibk", "items.bbk"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Folder) / name)) << name;
  // Backups belong beside the table; whatever was built in the work folder must have been moved or
  // deleted.
  EXPECT_FALSE(HasTableFiles(Work));
}

TEST_F(CursorAlterTest, NumbersThatDoNotFitANarrowerTypeAreReportedNotWrapped) {
  struct Case {
    const char* Name;
    std::uint8_t Type;
    std::vector<std::string> Rows;
  };
  // 70000 is above both limits, 32767 and 65535, and cut to 16 bits would turn into 4464. -5 fits
  // a SmallInt, but as a Word it would turn into 65531. 12 fits both.
  const Case cases[] = {{"SmallInt", kDataTypeSmallInt, {"1:-", "2:-5", "3:12"}},
                        {"Word", kDataTypeWord, {"1:-", "2:-", "3:12"}}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TFieldDefinition> fields = {MakeField("Amount", kDataTypeInteger)};
    fields[0].FieldNum = 1;
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    // A new table for each type, because the one before has already been altered.
    Cursor->SetTableName("numbers" + std::to_string(n++));
    Cursor->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, 1, fields, 0, indexes, true);
    for (const std::int32_t value : {70000, -5, 12}) {
      Bytes record(Cursor->RecordSize());
      Cursor->InitRecord(record.data());
      Cursor->PutField(1, record.data(), &value);
      Cursor->AppendRecord(record.data());
    }
    Cursor->CloseCursor();
    // Assigning keeps Log at the same address, so gLog still points at it.
    Log = TCallbackLog{};
    TStructure s = Current();
    s.Fields[0].DataType = c.Type;
    Alter(s);
    EXPECT_EQ(Rows(), c.Rows);
    std::vector<std::string> reports;
    // A row that ends in "-" holds NULL, while "2:-5" ends in a digit. This gives one expected
    // report for SmallInt and two for Word.
    for (const std::string& row : c.Rows)
      if (row.back() == '-') reports.push_back(Report(kFieldConversion, "Amount"));
    EXPECT_EQ(Log.Reports, reports);
  }
}

TEST_F(CursorAlterTest, DataLostAnswersDecideWhatHappens) {
  struct Case {
    const char* Name;
    std::size_t StopAskingAt;
    std::size_t RefuseAt;
    std::size_t Reports;
    bool Altered;
  };
  // Dropping Spare gives one report for each of three records. Stopping the questions at the first
  // silences the other two and the alteration goes on; refusing at the first ends it there.
  const Case cases[] = {{"continue", 0, 0, 3, true},
                        {"stop asking", 1, 0, 1, true},
                        {"refuse", 0, 1, 1, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string table = "case" + std::to_string(n++);
    MakeTable(table);
    // Taken after MakeTable, so it also holds the tables and backups of the earlier cases, and the
    // comparison covers the whole folder.
    const std::map<std::string, Bytes> before = Files(Folder);
    Log = TCallbackLog{};
    Log.StopAskingAt = c.StopAskingAt;
    Log.RefuseAt = c.RefuseAt;
    TStructure s = Current();
    s.Fields.pop_back();  // Spare
    Alter(s);
    EXPECT_EQ(Log.Reports.size(), c.Reports);
    if (c.Altered) {
      EXPECT_EQ(Current().Fields.size(), 4u);
      EXPECT_EQ(Rows(), (std::vector<std::string>{"1:7|apple|5|red fruit", "2:8|pear|x|-",
                                                  "4:7|plum|12|purple round"}));
    } else {
      // Exactly as it was, and no copy or backup anywhere.
      EXPECT_EQ(Files(Folder), before);
      EXPECT_FALSE(HasTableFiles(Work));
      EXPECT_EQ(Current().Fields.size(), 5u);
    }
  }
}

TEST_F(CursorAlterTest, SuppressedBackupsLeaveOnlyTheNewTable) {
  TStructure s = Current();
  s.Fields.pop_back();
  Alter(s, "", true);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : Files(Folder)) names.push_back(name);
  // The map sorts by name, which gives this order. A backup would add items.bbk, items.dbk and
  // items.ibk.
  EXPECT_EQ(names, (std::vector<std::string>{"items.blb", "items.dat", "items.idx"}));
  EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(CursorAlterTest, DescriptionAndVersionsRewriteNoRecordAndNoIndex) {
  Cursor->OpenCursor();
  // A counter other than 0, to show that the -1 given to Alter below keeps it.
  Cursor->SetLastAutoIncID(17);
  Cursor->CloseCursor();
  const std::map<std::string, Bytes> before = Files(Folder);
  Alter(Current(), "Produtos da loja", false, -1, 2, 3);

  const std::map<std::string, Bytes> after = Files(Folder);
  EXPECT_EQ(after.at("items.idx"), before.at("items.idx"));
  EXPECT_EQ(after.at("items.blb"), before.at("items.blb"));
  // Only the data header changes: definitions and records stay as they were.
  const Bytes& old_data = before.at("items.dat");
  const Bytes& new_data = after.at("items.dat");
  ASSERT_EQ(new_data.size(), old_data.size());
  // The header takes the first 512 bytes, and everything behind it must be equal.
  EXPECT_TRUE(std::equal(old_data.begin() + 512, old_data.end(), new_data.begin() + 512));
  // No backup is made either, although Alter was not told to suppress them: there is no rewritten
  // file to keep the old one of.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(Log.Reports.empty());

  Cursor->OpenCursor();
  EXPECT_EQ(Cursor->Description(), "Produtos da loja");
  EXPECT_EQ(Cursor->UserMajorVersion(), 2);
  EXPECT_EQ(Cursor->UserMinorVersion(), 3);
  EXPECT_EQ(Cursor->LastAutoIncID(), 17);
  Cursor->CloseCursor();
}

TEST_F(CursorAlterTest, NewUniqueIndexTakesViolatorsOutOfEveryIndex) {
  struct Case {
    const char* Name;
    // The unique index goes to the end, or replaces ByName in front of an
    // index that stays as it is.
    bool InFront;
  };
  int n = 0;
  for (const Case c : {Case{"appended", false}, Case{"in front of an unchanged index", true}}) {
    SCOPED_TRACE(c.Name);
    MakeTable("unique" + std::to_string(n++));
    TStructure s = Current();
    if (c.InFront) {
      s.IndexCount = 2;
      // ByQty must already exist before the alteration under test. Only then is it an unchanged
      // index that nobody has a reason to rebuild, yet it still has to lose the key of the record
      // taken out.
      s.Indexes[2] = MakeIndex("ByQty", 3, false);
      Alter(s);
      s = Current();
      s.Indexes[1] = MakeIndex("ByCode", 1, true);
    } else {
      s.IndexCount = 2;
      s.Indexes[2] = MakeIndex("ByCode", 1, true);
    }
    // Forgets what the preparing alteration reported, so the log holds the tested one alone.
    Log = TCallbackLog{};
    Alter(s);

    // Plum repeats apple's code.
    EXPECT_EQ(Log.Reports, (std::vector<std::string>{Report(kKeyViolation, "ByCode")}));
    EXPECT_EQ(Log.Progress.back(), 100);
    // Apple, the first record with code 7, stays and plum goes. The last "-" is Spare, which this
    // test does not drop.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1:7|apple|5|red fruit|-", "2:8|pear|x|-|-"}));
    EXPECT_EQ(Names("ByCode"), (std::vector<std::string>{"apple", "pear"}));
    EXPECT_EQ(Names(c.InFront ? "ByQty" : "ByName"), (std::vector<std::string>{"apple", "pear"}));
    ExpectIndexesPointAtLiveRecords();
    EXPECT_FALSE(HasTableFiles(Work));
    // The freed slot takes the next record, found through every index.
    Cursor->OpenCursor();
    // Code 10 comes after 7 and 8, so quince must be last in ByCode.
    Append(10, "quince", "1", "yellow");
    Cursor->CloseCursor();
    EXPECT_EQ(Names("ByCode"), (std::vector<std::string>{"apple", "pear", "quince"}));
    ExpectIndexesPointAtLiveRecords();
  }
  // The index file as it was stays as the backup.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Folder) / "unique0.ibk"));
}

TEST_F(CursorAlterTest, NewStopWordsRebuildTheFullTextIndex) {
  // Counts the keys by walking the pages from the root, not by asking the engine for a number.
  auto text_keys = [&] {
    Cursor->OpenCursor();
    Cursor->SelectIndex(kTextIndexPos);
    std::vector<std::int32_t> records;
    if (const std::int32_t root = Cursor->GetRootPageNumber(); root != 0) Collect(root, records);
    Cursor->CloseCursor();
    return records.size();
  };
  const std::size_t before = text_keys();
  TStructure s = Current();
  TLocaleStringList stop;
  stop.Add("red");
  // Called directly because Alter passes no stop words. Fields and indexes are handed over as they
  // are, so the new list is the only cause for a rebuild.
  Cursor->AlterTable(1046, 1, 0, false, "", "", 4096, 512, -1, &stop, TCharSet{}, TCharSet{},
                     {.SendProgress = true, .SendDataLost = true}, 5, s.Fields, s.IndexCount,
                     s.Indexes);
  // "red fruit" keeps only its second word.
  EXPECT_EQ(text_keys(), before - 1);
  ExpectIndexesPointAtLiveRecords();
  Cursor->OpenCursor();
  EXPECT_EQ(Cursor->TextStopWords().Count(), 1);
  Cursor->SetIndexPos(kIndexPosPhysical);
  Bytes record(Cursor->RecordSize());
  Cursor->SetToBegin();
  while (Cursor->GetNextRecord(record.data()) == 0)
    EXPECT_TRUE(Cursor->VerifyRecordTextWords(record.data(), Cursor->PhysicalRecordNumber()));
  Cursor->CloseCursor();
}

TEST_F(CursorAlterTest, RefusedIndexChangeLeavesTheTableByteIdentical) {
  const std::map<std::string, Bytes> before = Files(Folder);
  Log.RefuseAt = 1;
  TStructure s = Current();
  s.IndexCount = 2;
  // Plum repeats apple's code 7, which brings the one report that RefuseAt answers with a refusal.
  s.Indexes[2] = MakeIndex("ByCode", 1, true);
  Alter(s);
  EXPECT_EQ(Log.Reports.size(), 1u);
  EXPECT_EQ(Files(Folder), before);
  EXPECT_FALSE(HasTableFiles(Work));
  EXPECT_EQ(Names("ByName"), (std::vector<std::string>{"apple", "pear", "plum"}));
  EXPECT_EQ(Current().IndexCount, 1);
}

TEST_F(CursorAlterTest, FailedAlterationsLeaveTheOriginalUsable) {
  struct Case {
    const char* Name;
    bool Restructure;
  };
  // Both cases use the same table, so the second also shows that the first failure left it fit to
  // be altered again.
  for (const Case c : {Case{"restructure", true}, Case{"index change", false}}) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::string> rows = Rows();
    const std::map<std::string, Bytes> before = Files(Folder);
    Log = TCallbackLog{};
    Log.Throw = true;
    TStructure s = Current();
    if (c.Restructure) {
      s.Fields.pop_back();
    } else {
      s.IndexCount = 2;
      s.Indexes[2] = MakeIndex("ByCode", 1, true);
    }
    EXPECT_THROW(Alter(s), std::runtime_error);
    // The failed alteration must close what it opened, or the calls below could not open the table
    // themselves.
    EXPECT_FALSE(Cursor->IsOpen());
    EXPECT_EQ(Files(Folder), before);
    EXPECT_FALSE(HasTableFiles(Work));
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Names("ByName"), (std::vector<std::string>{"apple", "pear", "plum"}));
    ExpectIndexesPointAtLiveRecords();
  }
}

TEST_F(CursorAlterTest, WorkTablesGoWhereTheEngineSays) {
  struct Case {
    const char* Name;
    bool InDataFolder;
    bool InMemory;
  };
  // The setting belongs to the engine, which outlives this test. The destructor puts it back even
  // when a failed assertion leaves the test early.
  struct TSettingGuard {
    ~TSettingGuard() { GetDataEngine().SetTempTablesInDataDirectory(false); }
  } guard;
  int n = 0;
  for (const Case c : {Case{"private folder", false, false}, Case{"data folder", true, false},
                       Case{"in memory", false, true}}) {
    SCOPED_TRACE(c.Name);
    GetDataEngine().SetTempTablesInDataDirectory(c.InDataFolder);
    std::unique_ptr<TDataDirectory> memory;
    if (c.InMemory) memory = std::make_unique<TDataDirectory>(*Session, "Memory", "Memory");
    TDataDirectory& directory = c.InMemory ? *memory : *Directory;
    // MakeTable, Alter and the other helpers work on the member Cursor, so it is exchanged for the
    // length of a case. The fixture's own must come back, as TearDown destroys it.
    TDataCursor* const saved = Cursor;
    Cursor = &TDataCursor::Create(directory);
    MakeTable("place" + std::to_string(n++));
    // Listed before the alterations and compared after them, which shows up a work table left in
    // the directory itself, in memory as well as on disk.
    std::vector<std::string> tables;
    directory.ListTableNames(tables, false);
    Log = TCallbackLog{};
    TStructure s = Current();
    s.Fields.pop_back();
    Alter(s);
    s = Current();
    s.IndexCount = 2;
    s.Indexes[2] = MakeIndex("ByCode", 1, true);
    Alter(s);
    // The log runs over both alterations: three reports for dropping Spare and one for plum's
    // repeated code.
    EXPECT_EQ(Log.Reports.size(), 4u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1:7|apple|5|red fruit", "2:8|pear|x|-"}));
    ExpectIndexesPointAtLiveRecords();
    std::vector<std::string> now;
    directory.ListTableNames(now, false);
    EXPECT_EQ(now, tables);
    EXPECT_FALSE(HasTableFiles(Work));
    // Before the end of the pass, where the memory directory this cursor may stand on is
    // destroyed.
    Cursor->Destroy();
    Cursor = saved;
  }
}

TEST_F(CursorAlterTest, EncryptingRewritesTheTableUnderItsPassword) {
  Cursor->SetDataLostCallback(0, OnDataLost);
  TStructure s = Current();
  const std::vector<std::string> rows = Rows();
  // The password is given with a space at each end, and below the table opens with the bare word,
  // so the spaces are not part of it.
  Cursor->AlterTable(1046, 1, 0, true, " segredo ", "", 4096, 512, -1, nullptr, TCharSet{},
                     TCharSet{},
                     {.SuppressBackups = true, .SendProgress = true, .SendDataLost = true}, 5,
                     s.Fields, s.IndexCount, s.Indexes);
  EXPECT_TRUE(Log.Reports.empty());
  // The password was the session's only for the alteration.
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->OpenCursor(); }), ROVIDA_NOTSUFFTABLERIGHTS);
  Directory->Passwords().AddPassword("segredo");
  EXPECT_EQ(Rows(), rows);
  Cursor->OpenCursor();
  EXPECT_TRUE(Cursor->Encrypted());
  Cursor->CloseCursor();
}

TEST_F(CursorAlterTest, PreconditionsAndBadDefinitionsChangeNothing) {
  const std::map<std::string, Bytes> before = Files(Folder);
  // Read before the cursor is opened below, because Current opens and closes it and would undo the
  // first precondition under test.
  TStructure s = Current();
  Cursor->OpenCursor();
  EXPECT_EQ(ErrorCodeOf([&] { Alter(s); }), ROVIDA_TABLEOPEN);
  Cursor->CloseCursor();
  Cursor->SetExclusive(false);
  EXPECT_EQ(ErrorCodeOf([&] { Alter(s); }), ROVIDA_NEEDEXCLACCESS);
  Cursor->SetExclusive(true);
  TStructure none = s;
  none.Fields.clear();
  EXPECT_EQ(ErrorCodeOf([&] { Alter(none); }), ROVIDA_FLDLIMIT);
  TStructure unknown_key = s;
  // No field has the number 42, so the key of ByName points at nothing.
  unknown_key.Indexes[1].KeyFields[0] = 42;
  EXPECT_EQ(ErrorCodeOf([&] { Alter(unknown_key); }), ROVIDA_INVALIDIDXDESC);
  // One comparison at the end covers all four failed calls, as none of them may leave a mark on
  // the files.
  EXPECT_EQ(Files(Folder), before);
  EXPECT_FALSE(Cursor->IsOpen());
}

}  // namespace
}  // namespace rovida
