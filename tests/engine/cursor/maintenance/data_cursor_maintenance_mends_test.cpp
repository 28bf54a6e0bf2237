// Maintenance paths that must leave nothing behind: a record dropped by a
// new unique index takes its text keys and BLOB blocks along, header checks
// log to the cursor that runs them, a closed cursor answers from the data
// file's header (old formats too), backup and restore renames move all of
// a table's files or none, and a retried cached change takes its lock again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "tests/engine/cursor/damaged_table_fixture.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/storage/index_page.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::DamagedTableTest;
using testing_support::MakeField;
using testing_support::ErrorCodeOf;
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& B, std::size_t At, std::uint16_t V) {
  B[At] = static_cast<std::uint8_t>(V);
  B[At + 1] = static_cast<std::uint8_t>(V >> 8);
}

void Put32(Bytes& B, std::size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) B[At + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(V >> (8 * i));
}

// --- a record dropped by a new unique index --------------------------------------

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kTitle = 2;  // string, text-indexed
constexpr std::uint16_t kNotes = 3;  // memo, text-indexed

using TWordKeys = std::set<std::pair<std::string, std::int32_t>>;  // word, record number

class DroppedRecordTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Title", kDataTypeString, 0, 40),
                                            MakeField("Notes", kDataTypeBlob, kSubTypeMemo)};
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i].FieldNum = static_cast<std::int16_t>(i + 1);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[kTextIndexPos].KeyFields[0] = kTitle;
    indexes[kTextIndexPos].KeyFields[1] = kNotes;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("articles");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, static_cast<std::uint16_t>(fields.size()), fields, 0, indexes, true);
    Record.assign(Cursor->RecordSize(), 0);
  }

  void TearDown() override {
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  std::int32_t Append(std::int32_t Code, const char* Title, const std::string& Notes) {
    Cursor->InitRecord(Record.data());
    Cursor->PutField(kCode, Record.data(), &Code);
    Cursor->PutField(kTitle, Record.data(), Title);
    std::int32_t size = 0;
    Cursor->OpenBlob(kNotes, Record.data(), kBlobOpenWrite, false, false, size);
    Cursor->PutBlob(kNotes, Record.data(), false, 0, Notes.data(), static_cast<std::int32_t>(Notes.size()));
    Cursor->AppendRecord(Record.data());
    Cursor->FreeBlob(kNotes, Record.data(), false, false);
    return TDataCursor::GetRecordNo(Record.data());
  }

  // Every key of the full-text index, walked through the tree.
  TWordKeys Keys() {
    const std::uint8_t saved = Cursor->IndexPos();
    Cursor->SelectIndex(kTextIndexPos);
    TWordKeys keys;
    if (const std::int32_t root = Cursor->GetRootPageNumber(); root != 0) Collect(root, keys);
    Cursor->SelectIndex(saved);
    return keys;
  }

  void Collect(std::int32_t Number, TWordKeys& Keys) {
    TPage* page = nullptr;
    ASSERT_TRUE(Cursor->GetIndexPage(Number, page));
    const bool leaf = page->PageType() == kPageTypeLeaf || page->PageType() == kPageTypeRootLeaf;
    for (std::int32_t k = 1; k <= page->NumberOfKeys(); ++k) {
      if (!leaf) {
        Collect(page->GetRecordNumber(k), Keys);
        continue;
      }
      const auto* word = reinterpret_cast<const char*>(page->GetKey(k) + 3);
      Keys.insert({std::string(word, strnlen(word, 61)), page->GetRecordNumber(k)});
    }
    Cursor->PutIndexPage(page);
  }

  TDataCursor* Cursor = nullptr;
  Bytes Record;
};

TEST_F(DroppedRecordTest, TakesItsTextKeysAndBlobBlocksAlong) {
  const std::string melons = [] {
    std::string text;
    while (text.size() < 1500) text += "melon ";
    return text;
  }();
  ASSERT_EQ(Append(1, "red apple", "green leaf"), 1);
  ASSERT_EQ(Append(2, "blue plum", "white grape"), 2);
  ASSERT_EQ(Append(1, "yellow lemon", melons), 3);  // a second code 1, memo over three blocks
  const std::int32_t blocks = Cursor->PhysicalBlocksUsed();

  TIndexDefinition by_code;
  by_code.IndexName = "ByCode";
  by_code.KeyUnique = true;
  by_code.KeyFields[0] = kCode;
  Cursor->AddSecondaryIndex(by_code, {.SuppressKeyViolation = true});
  ASSERT_EQ(Cursor->DataTable()->RecordCount(), 2);
  const TWordKeys kept = {{"RED", 1},   {"APPLE", 1}, {"GREEN", 1}, {"LEAF", 1},
                          {"BLUE", 2},  {"PLUM", 2},  {"WHITE", 2}, {"GRAPE", 2}};
  EXPECT_EQ(Keys(), kept);

  // The next record takes the freed slot and the freed blocks, and only
  // its own words name the slot.
  ASSERT_EQ(Append(3, "cherry", melons + "kiwi"), 3);
  EXPECT_EQ(Cursor->PhysicalBlocksUsed(), blocks);
  TWordKeys expected = kept;
  for (const char* word : {"CHERRY", "MELON", "KIWI"}) expected.insert({word, 3});
  EXPECT_EQ(Keys(), expected);
  Cursor->SetToBegin();
  std::vector<std::string> found;
  while (Cursor->GetNextRecord(Record.data()) == 0) {
    std::array<char, 41> title{};
    bool blank = false;
    Cursor->GetField(kTitle, Record.data(), title.data(), blank);
    found.push_back(title.data());
  }
  EXPECT_EQ(found, (std::vector<std::string>{"red apple", "blue plum", "cherry"}));
}

// --- header check lines ----------------------------------------------------------

std::vector<std::string> gDirectoryLines;
void DirectoryLine(std::int32_t, const std::string& Line) { gDirectoryLines.push_back(Line); }

class HeaderLogTest : public DamagedTableTest {
 protected:
  void SetUp() override {
    DamagedTableTest::SetUp();
    gDirectoryLines.clear();
    Directory->SetLogCallback(0, &DirectoryLine);
    // Half a record at the end: two faults of the data file's header.
    Bytes bytes = ReadFile(".dat");
    bytes.resize(bytes.size() - static_cast<std::size_t>(RecordLength() / 2));
    WriteFile(".dat", bytes);
  }

  const std::vector<std::string> kHeaderLines = {
      "Physical records not aligned on even record size boundaries",
      "Physical record count not correct"};
};

TEST_F(HeaderLogTest, TableLogsToTheCursorRunningTheCheckOnly) {
  TDataTable& table = Directory->OpenDataTable("items", "", true, false, false, false, false, false);
  TDataCursor& checker = TDataCursor::Create(*Directory);
  std::vector<std::string> heard;
  table.SetCursorLog(&checker, [&](const std::string& Line) { heard.push_back(Line); });
  bool data = true, index = true, blob = true;
  table.RepairHeaders(&checker, true, data, index, blob);
  EXPECT_FALSE(data);
  EXPECT_EQ(heard, kHeaderLines);
  // A check that another cursor runs is not this cursor's to hear.
  TDataCursor& other = TDataCursor::Create(*Directory);
  table.RepairHeaders(&other, true, data, index, blob);
  table.SetCursorLog(nullptr, nullptr);
  table.RepairHeaders(&checker, true, data, index, blob);
  EXPECT_EQ(heard, kHeaderLines);
  other.Destroy();
  checker.Destroy();
  Directory->CloseDataTable(table, false, false, false, false);
  EXPECT_TRUE(gDirectoryLines.empty()) << ::testing::PrintToString(gDirectoryLines);
}

TEST_F(HeaderLogTest, VerificationLogsHeaderLinesInOrderAndLeavesTheDirectoryAlone) {
  const testing_support::TRepairOutcome outcome = Run(true);
  ASSERT_GE(outcome.Log.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(outcome.Log.begin() + 1, outcome.Log.begin() + 3), kHeaderLines);
  EXPECT_TRUE(gDirectoryLines.empty()) << ::testing::PrintToString(gDirectoryLines);
  // The directory's own log still reaches its callback afterwards.
  Directory->DoLog("after");
  EXPECT_EQ(gDirectoryLines, std::vector<std::string>{"after"});
}

// --- a closed cursor's header properties -------------------------------------------

class ClosedCursorTest : public CursorFolderTest {
 protected:
  void TearDown() override {
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  TDataCursor& Closed(const std::string& Name) {
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName(Name);
    return *Cursor;
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(ClosedCursorTest, CurrentTablesAnswerFromTheirHeader) {
  struct Case {
    const char* Name;
    bool Encrypted;
    const char* Password;
  };
  for (const Case c : {Case{"plain", false, ""}, Case{"secret", true, "segredo"}}) {
    SCOPED_TRACE(c.Name);
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger)};
    fields[0].FieldNum = 1;
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    TDataCursor& maker = TDataCursor::Create(*Directory);
    maker.SetTableName(c.Name);
    maker.SetExclusive(true);
    maker.CreateTable(1046, 3, 4, c.Encrypted, c.Password, "Itens da loja", 4096, 1024, 17, nullptr,
                      TCharSet{}, TCharSet{}, false, 1, fields, 0, indexes, false);
    maker.OpenCursor();
    const double written = maker.LastUpdated();
    maker.Destroy();

    TDataCursor& cursor = Closed(c.Name);
    ASSERT_FALSE(cursor.IsOpen());
    EXPECT_EQ(cursor.Description(), "Itens da loja");
    EXPECT_EQ(cursor.Encrypted(), c.Encrypted);
    EXPECT_EQ(cursor.Password(), c.Password);
    EXPECT_EQ(cursor.LastUpdated(), written);
    EXPECT_GT(written, 40000.0);  // a TDateTime of this century
    EXPECT_EQ(cursor.VersionNum(), "4.00");
    EXPECT_EQ(cursor.UserMajorVersion(), 3);
    EXPECT_EQ(cursor.UserMinorVersion(), 4);
    cursor.Destroy();
    Cursor = nullptr;
  }
}

TEST_F(ClosedCursorTest, OldFormatTableAnswersThroughItsConvertedHeader) {
  // The first 127 bytes of a version-3 data file, as the old layout has them.
  Bytes data(512, 0);
  Put32(data, 0, 9);       // update stamp
  Put32(data, 4, 1024);    // BLOB block size
  data[8] = 3;             // version
  Put32(data, 17, 41);     // last autoincrement value
  Put16(data, 21, 30);     // record length
  Put16(data, 23, 1);      // field count
  const double stored = -45000.25;
  std::memcpy(data.data() + 27, &stored, sizeof(stored));
  const std::string description = "Tabela antiga";
  data[35] = static_cast<std::uint8_t>(description.size());
  std::memcpy(data.data() + 36, description.data(), description.size());
  Put16(data, 103, 1046);  // locale, low word
  Put16(data, 107, 2);     // user major version
  Put16(data, 109, 7);     // user minor version
  {
    std::ofstream out(std::filesystem::path(Folder) / "old.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  TDataCursor& cursor = Closed("old");
  EXPECT_EQ(cursor.VersionNum(), "1.08");
  EXPECT_EQ(cursor.LastAutoIncID(), 41);
  EXPECT_EQ(cursor.BlobBlockSize(), 1024);
  EXPECT_EQ(cursor.IndexPageSize(), 4096);
  EXPECT_EQ(cursor.LocaleID(), 1046);
  EXPECT_EQ(cursor.UserMajorVersion(), 2);
  EXPECT_EQ(cursor.UserMinorVersion(), 7);
  EXPECT_EQ(cursor.Description(), description);
  EXPECT_EQ(cursor.LastUpdated(), stored + 693594.0);
  EXPECT_FALSE(cursor.Encrypted());
  EXPECT_EQ(cursor.Password(), "");
}

// --- backup and restore renames ------------------------------------------------------

class TableRenameTest : public CursorFolderTest {
 protected:
  // Two tables, "items" and "fresh", and no other table file.
  void Reset() {
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
      if (entry.path().extension() != ".lck") std::filesystem::remove(entry.path());
    const auto fields = testing_support::LayOut(
        {MakeField("Code", kDataTypeInteger), MakeField("Photo", kDataTypeBlob)});
    CreateTable("items", fields);
    CreateTable("fresh", fields, 1024);
  }

  void TearDown() override {
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // The table files of the folder by name, with their bytes.
  std::vector<std::pair<std::string, Bytes>> Files() const {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
      files.emplace_back(entry.path().filename().string(), test_support::ReadFileBytes(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
  }

  static std::vector<std::pair<std::string, Bytes>> Renamed(
      std::vector<std::pair<std::string, Bytes>> Files, const std::string& From,
      const std::string& To) {
    for (auto& file : Files)
      if (file.first.rfind(From, 0) == 0) file.first = To + file.first.substr(From.size());
    std::sort(Files.begin(), Files.end());
    return Files;
  }

  TDataCursor& On(const std::string& Name) {
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName(Name);
    return *Cursor;
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(TableRenameTest, BackupAndRestoreMoveEveryFileOrNone) {
  struct Case {
    const char* Label;
    const char* Table;
    const char* Held;  // a file held open, so that its rename fails
  };
  const std::vector<Case> cases = {{"backup", "items", nullptr},
                                   {"backup, BLOB file held", "items", "items.blb"},
                                   {"restore", "fresh", nullptr},
                                   {"restore, index file held", "fresh", "fresh.idx"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    const bool backup = std::string(c.Table) == "items";
    Reset();
    const auto before = Files();
    TEngineFile held;
    if (c.Held != nullptr) {
      held.SetFileName((std::filesystem::path(Folder) / c.Held).string());
      held.OpenFile();
    }
    TDataCursor& cursor = On(c.Table);
    const std::uint16_t raised = ErrorCodeOf([&] {
      if (backup)
        cursor.InternalBackupTable();
      else
        cursor.InternalRestoreTable(*Directory, "copy");
    });
    if (held.IsOpen()) held.CloseFile();
    cursor.Destroy();
    Cursor = nullptr;
    if (c.Held != nullptr) {
      EXPECT_NE(raised, 0);
      EXPECT_EQ(Files(), before);
      continue;
    }
    EXPECT_EQ(raised, 0);
    if (backup) {
      auto expected = before;
      for (auto& file : expected)
        for (const auto& [from, to] : {std::pair{".dat", ".dbk"}, {".idx", ".ibk"}, {".blb", ".bbk"}})
          if (file.first == std::string("items") + from) file.first = std::string("items") + to;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Files(), expected);
    } else {
      EXPECT_EQ(Files(), Renamed(before, "fresh.", "copy."));
    }
  }
}

// --- a retried cached change under another session's lock ---------------------------

constexpr std::uint16_t kName = 2;

std::vector<bool> gRetrying;
std::vector<std::uint16_t> gCodes;
std::vector<std::uint8_t> gAnswers;
TDataCursor* gHolder = nullptr;  // gives its lock up before the first retry when set
std::int32_t gHeld = 0;          // the record it holds

bool OnCacheError(std::int32_t, std::int32_t, std::uint16_t, std::uint8_t*, std::uint8_t*,
                  const std::exception& E, std::uint8_t, bool Retrying, std::uint8_t& Response) {
  gRetrying.push_back(Retrying);
  const auto* engine = dynamic_cast<const EROVIDAEngineError*>(&E);
  gCodes.push_back(engine != nullptr ? engine->ErrorCode() : 0);
  if (gAnswers.empty()) return true;
  Response = gAnswers.front();
  gAnswers.erase(gAnswers.begin());
  if (Response == 2 && gHolder != nullptr) {
    gHolder->UnlockRecord(gHeld);
    gHolder = nullptr;
  }
  return true;
}

class LockedChangeTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    const std::filesystem::path private_folder = std::filesystem::path(Folder) / "private";
    std::filesystem::create_directory(private_folder);
    Session->SetPrivateDirectory(private_folder.string() + "/");
    Session->SetLockRetries(1);
    Session->SetLockWait(5);
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Name", kDataTypeString, 0, 20)};
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i].FieldNum = static_cast<std::int16_t>(i + 1);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyUnique = true;
    indexes[0].KeyFields[0] = kCode;
    Source = &TDataCursor::Create(*Directory);
    Source->SetTableName("items");
    Source->SetExclusive(true);
    Source->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, 2, fields, 0, indexes, false);
    Source->SetExclusive(false);
    Source->OpenCursor();
    for (std::int32_t code = 1; code <= 3; ++code) {
      Bytes record(Source->RecordSize());
      Source->InitRecord(record.data());
      Source->PutField(kCode, record.data(), &code);
      Source->PutField(kName, record.data(), ("n" + std::to_string(code)).c_str());
      Source->AppendRecord(record.data());
    }
    // Another session of the same folder: its locks are the operating
    // system's, not this directory's bookkeeping.
    OtherSession = std::make_unique<TDataSession>(GetDataEngine());
    OtherDirectory = std::make_unique<TDataDirectory>(*OtherSession, "shop", Folder);
    Holder = &TDataCursor::Create(*OtherDirectory);
    Holder->SetTableName("items");
    Holder->OpenCursor();
    gRetrying.clear();
    gCodes.clear();
    gHolder = nullptr;
  }

  void TearDown() override {
    gHolder = nullptr;
    Holder->Destroy();
    Source->Destroy();
    OtherDirectory.reset();
    OtherSession.reset();
    CursorFolderTest::TearDown();
  }

  // Puts C on the record of Code and reads it, locked when asked.
  static void Seek(TDataCursor& C, std::int32_t Code, Bytes& Record, bool Lock) {
    Record.assign(C.RecordSize(), 0);
    C.SetToBegin();
    while (C.GetNextRecord(Record.data()) == 0) {
      std::int32_t code = 0;
      bool blank = false;
      C.GetField(kCode, Record.data(), &code, blank);
      if (code == Code) {
        ASSERT_EQ(C.GetCurrentRecord(Record.data(), Lock), 0);
        return;
      }
    }
    FAIL() << "no record " << Code;
  }

  static void Rename(TDataCursor& C, std::int32_t Code, const std::string& Name) {
    Bytes record;
    Seek(C, Code, record, true);
    C.PutField(kName, record.data(), Name.c_str());
    C.ModifyRecord(record.data());
  }

  std::string NameOf(std::int32_t Code) {
    Bytes record;
    Seek(*Source, Code, record, false);
    std::array<char, 21> name{};
    bool blank = false;
    Source->GetField(kName, record.data(), name.data(), blank);
    return name.data();
  }

  TDataCursor* Source = nullptr;
  TDataCursor* Holder = nullptr;
  std::unique_ptr<TDataSession> OtherSession;
  std::unique_ptr<TDataDirectory> OtherDirectory;
};

TEST_F(LockedChangeTest, RetryTakesTheLockAgain) {
  struct Case {
    const char* Label;
    std::vector<std::uint8_t> Answers;
    bool Release;  // the other session gives the lock up before the retry
    std::vector<bool> Retrying;
    const char* Name;  // the name record 2 ends with
  };
  const std::vector<Case> cases = {
      {"retry after the lock is given up", {2}, true, {false}, "dois"},
      {"retry while still locked, then skip", {2, 3}, false, {false, true}, "n2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    gRetrying.clear();
    gCodes.clear();
    // A fresh view of the table for the other session each time.
    Holder->CloseCursor();
    Holder->OpenCursor();
    Bytes held;
    Seek(*Holder, 2, held, true);
    gHeld = TDataCursor::GetRecordNo(held.data());
    TDataCursor& cache = Source->GetCachedUpdatesCursor();
    Rename(cache, 2, "dois");
    Rename(cache, 3, "tres");
    gAnswers = c.Answers;
    gHolder = c.Release ? Holder : nullptr;
    Source->SetCacheErrorCallback(77, OnCacheError);
    EXPECT_EQ(ErrorCodeOf([&] { cache.ApplyCachedUpdatesToCursor(*Source, false); }), 0);
    EXPECT_EQ(gRetrying, c.Retrying);
    EXPECT_EQ(gCodes, std::vector<std::uint16_t>(c.Retrying.size(), ROVIDA_RECLOCKFAILED));
    EXPECT_EQ(NameOf(2), c.Name);
    EXPECT_EQ(NameOf(3), "tres");
    // No lock of this session is left on the record, and the other
    // session's lock, when it kept it, is still its own.
    EXPECT_EQ(Source->DataTable()->RecordLocks().GetTotalBitsSet(), 0);
    if (!c.Release) Holder->UnlockRecord(gHeld);
    EXPECT_EQ(ErrorCodeOf([&] { Holder->LockRecord(gHeld); }), 0);
    Holder->UnlockRecord(gHeld);
    Source->FreeCachedUpdates();
    Rename(*Source, 2, "n2");
    Rename(*Source, 3, "n3");
  }
}

// Abandoning an edit gives its record lock back, also in index order.
TEST_F(LockedChangeTest, CancelRecordGivesTheEditLockBack) {
  Bytes held;
  Seek(*Holder, 2, held, true);
  const std::int32_t number = TDataCursor::GetRecordNo(held.data());
  Holder->CancelRecord();
  EXPECT_EQ(ErrorCodeOf([&] { Source->LockRecord(number); }), 0);
  Source->UnlockRecord(number);
}

}  // namespace
}  // namespace rovida
