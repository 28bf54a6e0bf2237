// Optimising and copying tables: after mass deletes the rewritten table is
// smaller and keeps every record with its RecordID, BLOBs and keys, in the
// order of the chosen index; copies keep fields, indexes, BLOBs, RecordIDs
// and text index parameters; a failure half-way leaves the table (or the
// copy's target) as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/crypto/compression.h"
#include "engine/core/base/engine_memory.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::TwiceTheCode;
using testing_support::NumberFields;
using testing_support::ErrorCodeOf;
using Bytes = std::vector<std::uint8_t>;

// These numbers are one-based places in the field list that CreateItems builds, where fields[2] is
// kPhoto. Reordering that list means renumbering here.
constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kName = 2;
constexpr std::uint16_t kPhoto = 3;  // BLOB, compressed
constexpr std::uint16_t kNotes = 4;  // memo, text-indexed
constexpr std::uint16_t kSeq = 5;    // autoincrement
constexpr std::uint16_t kFieldCount = 5;

// Equality is memberwise and covers RecordID and Seq, so two lists of rows match only if the
// engine kept both numbers instead of handing out new ones. A blank BLOB is held as an empty Photo
// or Notes.
struct Row {
  std::int32_t RecordID = 0;
  std::int32_t Code = 0;
  std::string Name;
  Bytes Photo;
  std::string Notes;
  std::int32_t Seq = 0;
  bool operator==(const Row&) const = default;
};

// The callback is a plain function, so what it receives is gathered in a global. SetUp empties the
// list before each test; within one test the percentages of several calls run on in the same list.
std::vector<std::int32_t> gProgress;
bool RecordProgress(std::int32_t /*ClientData*/, std::uint16_t Percent) {
  gProgress.push_back(Percent);
  return true;
}

// Compresses as the engine does until the call numbered gFailAt.
int gCompressCalls = 0;
// Counted from one: with 7, six calls succeed and the seventh throws. Zero never matches, because
// the counter is raised before it is compared.
int gFailAt = 0;
bool FailingCompress(std::int32_t, const void* In, std::int32_t InBytes, std::uint8_t Level,
                     void*& Out, std::int32_t& OutBytes) {
  // Throws before anything is allocated, and only for this one call; later calls compress again.
  // Tests set gCompressCalls back to 0 before installing the callback, or the count would go on
  // from the last run.
  if (++gCompressCalls == gFailAt) throw std::runtime_error("device full");
  TEngineBuffer buffer;
  ZlibCompress(In, InBytes, Level, buffer, OutBytes);
  // release() keeps the buffer's destructor from freeing the memory that Out now points to; the
  // caller owns it from here.
  Out = buffer.release();
  return true;
}

// Each test starts with an empty, closed items table in Directory. A test that opens a copy, or a
// table in another directory, makes its own cursor and has to Destroy it itself.
class CursorOptimizeTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    gProgress.clear();
    Cursor = &CreateItems(*Directory, "");
  }

  // The items table in Owner, enciphered with Password when one is given;
  // the cursor is closed and exclusive.
  static TDataCursor& CreateItems(TDataDirectory& Owner, const std::string& Password) {
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20),
        MakeField("Photo", kDataTypeBlob), MakeField("Notes", kDataTypeBlob, kSubTypeMemo),
        MakeField("Seq", kDataTypeInteger, kSubTypeAutoInc)};
    fields[2].Compression = 6;
    NumberFields(fields);
    // Value-initialised, so an unused slot has 0 as its first key field. The copy test relies on
    // that to see that a table has no text index.
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    // Slot 0 is the primary index, slot 1 the secondary ByName, and the text index has a fixed
    // slot of its own. The index count of 1 passed to CreateTable covers ByName alone.
    indexes[0].KeyFields[0] = kCode;
    indexes[1].IndexName = "ByName";
    indexes[1].KeyFields[0] = kName;
    indexes[1].KeyCaseInsensitive = true;
    indexes[kTextIndexPos].KeyFields[0] = kNotes;
    // The stop words, both character sets, the locale, the major version and the description are
    // expected again, as literals or by comparison, on the copied table. Change them here and the
    // copy test has to follow.
    TLocaleStringList words;
    words.Add("da");
    words.Add("do");
    TDataCursor& cursor = TDataCursor::Create(Owner);
    cursor.SetTableName("items");
    cursor.SetExclusive(true);
    cursor.CreateTable(1046, 3, 7, !Password.empty(), Password, "Itens da loja", 4096, 256, 0,
                       &words, StrToCharSet(" ,.;"), StrToCharSet("-"), false, kFieldCount, fields,
                       1, indexes, false);
    return cursor;
  }

  void TearDown() override {
    // The cursor goes first because it was created in Directory, which belongs to the base
    // fixture.
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  std::filesystem::path File(const std::string& Name) const {
    return std::filesystem::path(Folder) / Name;
  }

  // Seeded with the code, so a record gets the same bytes on every run. Only seven byte values
  // occur, which keeps the data compressible. The length wraps at 1500: code 28 gives 1484 bytes,
  // code 29 only 37, so long and short BLOBs are mixed.
  static Bytes PhotoOf(std::int32_t Code) {
    std::mt19937 random(static_cast<std::uint32_t>(Code));
    Bytes bytes(static_cast<std::size_t>(Code * 53 % 1500));
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random() % 7);
    return bytes;
  }

  // Codes 1 .. Count; names sort in another order than codes.
  static void Fill(TDataCursor& C, std::int32_t Count) {
    // Fill opens the cursor itself and leaves it open, so it expects a closed one. The record size
    // is asked for only after opening.
    C.OpenCursor();
    Bytes record(C.RecordSize());
    for (std::int32_t code = 1; code <= Count; ++code) {
      C.InitRecord(record.data());
      C.PutField(kCode, record.data(), &code);
      char name[21] = {};
      // 37 shares no factor with the counts in use, so no name occurs twice. With 120 records,
      // code 1 becomes "Item 037", code 4 "Item 028" and code 120 "Item 000". A count divisible by
      // 37 would give duplicates.
      std::snprintf(name, sizeof(name), "Item %03d", code * 37 % Count);
      C.PutField(kName, record.data(), name);
      PutBlob(C, kPhoto, record.data(), PhotoOf(code));
      const std::string notes = "nota fiscal numero " + std::to_string(code) + " da loja";
      PutBlob(C, kNotes, record.data(), Bytes(notes.begin(), notes.end()));
      // Both BLOBs stay open until the append has stored them, which is why they are freed
      // afterwards. Seq is not put, so its value comes from the autoincrement.
      C.AppendRecord(record.data());
      C.FreeBlob(kPhoto, record.data(), false, false);
      C.FreeBlob(kNotes, record.data(), false, false);
    }
  }

  // Leaves the BLOB open in Record, since the record still has to be appended with it; the caller
  // frees it. For an empty Value the field is opened but nothing is put.
  static void PutBlob(TDataCursor& C, std::uint16_t Field, std::uint8_t* Record,
                      const Bytes& Value) {
    std::int32_t size = 0;
    C.OpenBlob(Field, Record, kBlobOpenWrite, false, false, size);
    if (!Value.empty())
      C.PutBlob(Field, Record, false, 0, Value.data(), static_cast<std::int32_t>(Value.size()));
  }

  // Deletes the records whose code Drop accepts.
  template <class TDrop>
  static void DeleteWhere(TDataCursor& C, TDrop Drop) {
    C.SetIndexPos(0);
    Bytes record(C.RecordSize());
    // A delete moves the cursor on: look again from the start.
    for (bool deleted = true; deleted;) {
      deleted = false;
      C.SetToBegin();
      // A pass deletes at most one record, and the loop ends after a pass that finds none to drop:
      // removing 90 of 120 records takes 91 passes. That is acceptable only for small tables.
      while (!deleted && C.GetNextRecord(record.data()) == 0) {
        std::int32_t code = 0;
        bool blank = false;
        C.GetField(kCode, record.data(), &code, blank);
        if (Drop(code)) {
          C.DeleteRecord(record.data());
          deleted = true;
        }
      }
    }
  }

  static Bytes ReadBlob(TDataCursor& C, std::uint16_t Field, std::uint8_t* Record) {
    bool blank = false;
    // The null buffer asks for the blank flag alone. A blank field returns before OpenBlob, so
    // nothing is left to free, and it looks the same to the caller as an empty value.
    C.GetField(Field, Record, nullptr, blank);
    if (blank) return {};
    std::int32_t size = 0;
    C.OpenBlob(Field, Record, kBlobOpenRead, false, false, size);
    Bytes value(static_cast<std::size_t>(size));
    std::int32_t read = 0;
    if (size > 0) C.GetBlob(Field, Record, false, 0, value.data(), size, read);
    C.FreeBlob(Field, Record, false, false);
    return value;
  }

  // Every record of C in the order of index position Pos.
  static std::vector<Row> Rows(TDataCursor& C, std::uint8_t Pos) {
    // This switches the active index of C, and the walk leaves the cursor at the end. A test that
    // cares about the cursor's place has to set it again afterwards.
    C.SetIndexPos(Pos);
    std::vector<Row> rows;
    Bytes record(C.RecordSize());
    C.SetToBegin();
    while (C.GetNextRecord(record.data()) == 0) {
      Row row;
      row.RecordID = TDataCursor::GetRecordID(record.data());
      bool blank = false;
      C.GetField(kCode, record.data(), &row.Code, blank);
      // Name holds up to 20 characters; the extra zeroed byte ends the string.
      char name[21] = {};
      C.GetField(kName, record.data(), name, blank);
      row.Name = name;
      row.Photo = ReadBlob(C, kPhoto, record.data());
      const Bytes notes = ReadBlob(C, kNotes, record.data());
      row.Notes.assign(notes.begin(), notes.end());
      C.GetField(kSeq, record.data(), &row.Seq, blank);
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // Keys in index positions 0, 1 and 31.
  static std::array<std::int32_t, 3> KeyCounts(TDataCursor& C) {
    std::array<std::int32_t, 3> counts{};
    const std::array<std::uint8_t, 3> positions = {0, 1, kTextIndexPos};
    for (std::size_t i = 0; i < positions.size(); ++i) {
      // Four of the figures are dropped; only the last output, the number of keys, is kept.
      std::int32_t a = 0, b = 0, c = 0, d = 0;
      C.GetIndexSpaceStats(positions[i], a, b, c, d, counts[i]);
    }
    return counts;
  }

  // Every live record's stored hash is the hash of its bytes.
  static void ExpectSoundHashes(TDataCursor& C) {
    // Physical order visits the records without going through an index, so a wrong index cannot
    // hide a record from this check. The cursor is left on that position.
    C.SetIndexPos(kIndexPosPhysical);
    Bytes record(C.RecordSize());
    C.SetToBegin();
    while (C.GetNextRecord(record.data()) == 0) {
      TMD5Digest digest{};
      C.CalcRecordHash(record.data(), digest);
      EXPECT_TRUE(MD5DigestsEqual(digest, TDataCursor::GetRecordHash(record.data())))
          << "record " << TDataCursor::GetRecordID(record.data());
    }
  }

  // Set in SetUp and destroyed in TearDown, so a test may close and reopen it but must not Destroy
  // it.
  TDataCursor* Cursor = nullptr;
};

TEST_F(CursorOptimizeTest, RewritesWithoutFreeSpaceKeepingIdsOrderKeysAndBlobs) {
  Fill(*Cursor, 120);
  // Codes 4, 8 .. 120 stay, so 30 of 120 records are left and 90 slots are free for the rewrite to
  // drop.
  DeleteWhere(*Cursor, [](std::int32_t code) { return code % 4 != 0; });
  const std::vector<Row> by_name = Rows(*Cursor, 1);
  const std::vector<Row> by_code = Rows(*Cursor, 0);
  ASSERT_EQ(by_code.size(), 30u);
  // Everything to be compared later is read now, because the cursor has to be closed before
  // OptimizeTable accepts it.
  const std::array<std::int32_t, 3> keys = KeyCounts(*Cursor);
  const std::int32_t last_id = Cursor->LastRecordID();
  const std::int32_t last_seq = Cursor->LastAutoIncID();
  const std::int32_t record_length = Cursor->PhysicalRecordSize();
  const std::int64_t blob_size = Cursor->BlobFileSize();
  Cursor->CloseCursor();

  Session->SetProgress(10);
  Cursor->SetProgressCallback(0, RecordProgress);
  EXPECT_EQ(Cursor->OptimizeTable("ByName", false, true), 30);
  // Ten steps over 30 records: every third record completes another 10 percent, and the last of
  // them is also the closing 100.
  EXPECT_EQ(gProgress, (std::vector<std::int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  EXPECT_FALSE(Cursor->IsOpen());
  for (const char* backup : {"items.dbk", "items.ibk", "items.bbk"})
    EXPECT_TRUE(std::filesystem::exists(File(backup))) << backup;
  // The exact size shows that no free slot survived: 512 bytes, 768 for each of the 5 fields, 4352
  // together, then 30 records and nothing else.
  EXPECT_EQ(std::filesystem::file_size(File("items.dat")),
            512u + 768u * kFieldCount + 30u * static_cast<std::uintmax_t>(record_length));
  EXPECT_LT(static_cast<std::int64_t>(std::filesystem::file_size(File("items.blb"))), blob_size);
  // Only the table, its backups and the lock file are left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder),
                          std::filesystem::directory_iterator()),
            7);

  Cursor->OpenCursor();
  std::vector<Row> physical = Rows(*Cursor, kIndexPosPhysical);
  // The table was rewritten by ByName, so the order in the file now equals the order of that
  // index. As rows include RecordID, this also shows that records were moved, not renumbered.
  EXPECT_EQ(physical, by_name);
  EXPECT_EQ(Rows(*Cursor, 1), by_name);
  EXPECT_EQ(Rows(*Cursor, 0), by_code);
  EXPECT_EQ(KeyCounts(*Cursor), keys);
  // Both counters are carried through the rewrite; new records draw their numbers from them.
  EXPECT_EQ(Cursor->LastRecordID(), last_id);
  EXPECT_EQ(Cursor->LastAutoIncID(), last_seq);
  EXPECT_EQ(Cursor->TotalRecordCount(), 30);
  ExpectSoundHashes(*Cursor);
}

TEST_F(CursorOptimizeTest, EncipheredAndInMemoryTablesOptimiseAlike) {
  struct Case {
    const char* Name;
    const char* Database;
    std::string Path;
    const char* Password;
  };
  const Case cases[] = {{"enciphered", "shop2", Folder + "/secret", "segredo"},
                        {"in memory", "Memory", "Temp", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::create_directories(Folder + "/secret");
    // The directory lives for one round only, so the cursor made in it is destroyed before the
    // round ends.
    TDataDirectory owner(*Session, c.Database, c.Path);
    TDataCursor& cursor = CreateItems(owner, c.Password);
    Fill(cursor, 20);
    DeleteWhere(cursor, [](std::int32_t code) { return code % 2 == 1; });
    const std::vector<Row> rows = Rows(cursor, 1);
    const std::array<std::int32_t, 3> keys = KeyCounts(cursor);
    cursor.CloseCursor();
    // No index is named here, so only the order through ByName is compared below, not the order in
    // the file.
    EXPECT_EQ(cursor.OptimizeTable("", true, false), 10);
    cursor.OpenCursor();
    // Checked after reopening, so it is the rewritten table that has to be enciphered. An empty
    // password means the table must not be.
    EXPECT_EQ(cursor.Encrypted(), *c.Password != 0);
    EXPECT_EQ(Rows(cursor, 1), rows);
    EXPECT_EQ(KeyCounts(cursor), keys);
    // Of the 20 slots that were filled, the 10 with even codes are left.
    EXPECT_EQ(cursor.PhysicalRecordsUsed(), 10);
    cursor.Destroy();
  }
}

TEST_F(CursorOptimizeTest, EmptyTableWritesNothingAndReportsOnce) {
  Cursor->SetProgressCallback(0, RecordProgress);
  EXPECT_EQ(Cursor->OptimizeTable("", true, true), 0);
  // Without records there are no steps in between, only the closing 100.
  EXPECT_EQ(gProgress, std::vector<std::int32_t>{100});
  EXPECT_FALSE(std::filesystem::exists(File("items.dbk")));
  Cursor->OpenCursor();
  EXPECT_EQ(Cursor->TotalRecordCount(), 0);
}

TEST_F(CursorOptimizeTest, RefusesOpenSharedOrReadOnlyCursors) {
  struct Case {
    const char* Name;
    bool Open;
    bool Exclusive;
    bool ReadOnly;
    std::uint16_t Code;
  };
  // Each row breaks one condition and meets the others, so the code can come only from the guard
  // meant. The read-only row, for instance, is exclusive and closed.
  const Case cases[] = {{"open", true, true, false, 10031},
                        {"shared", false, false, false, 10253},
                        {"read-only", false, true, true, 11013}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // All rows share one cursor, so both settings are written every round and nothing carries over
    // from the row before.
    Cursor->SetExclusive(c.Exclusive);
    Cursor->SetReadOnly(c.ReadOnly);
    if (c.Open) Cursor->OpenCursor();
    EXPECT_EQ(ErrorCodeOf([&] { Cursor->OptimizeTable("", true, false); }), c.Code);
    Cursor->CloseCursor();
  }
}

TEST_F(CursorOptimizeTest, FailureHalfWayLeavesTheTableAsItWas) {
  Fill(*Cursor, 40);
  DeleteWhere(*Cursor, [](std::int32_t code) { return code % 2 == 0; });
  const std::vector<Row> rows = Rows(*Cursor, 1);
  // Closed before the files are read, both to have everything written out and because
  // OptimizeTable refuses an open cursor.
  Cursor->CloseCursor();
  // File names mapped to contents: comparing two such maps finds a changed, an added and a lost
  // file in one step, leftover work files included.
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    files[entry.path().filename().string()] = test_support::ReadFileBytes(entry.path());

  struct Case {
    const char* Name;
    int FailAt;             // compression call that fails, 0: none
    bool BlockIndexBackup;  // a folder where the index backup would go
  };
  // Twenty records are left to rewrite, so a failure at the seventh compression falls in the
  // middle of the work.
  const Case cases[] = {{"record that cannot be written", 7, false},
                        {"backup that cannot be made", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    gCompressCalls = 0;
    gFailAt = c.FailAt;
    if (c.FailAt != 0) GetDataEngine().SetCompressCallback(0, FailingCompress);
    // The folder is given a child because a folder with something in it can neither be replaced by
    // a rename nor deleted by a plain remove.
    if (c.BlockIndexBackup) std::filesystem::create_directories(File("items.ibk") / "x");
    const std::uint16_t code = ErrorCodeOf([&] { Cursor->OptimizeTable("ByName", false, false); });
    // The callback belongs to the engine, not to the cursor, so it is taken out before anything
    // else runs.
    GetDataEngine().SetCompressCallback(0, nullptr);
    // The blocking folder has to go before the second snapshot, or it would count as an added
    // entry. Where no such folder was made, remove_all does nothing.
    std::filesystem::remove_all(File("items.ibk"));
    EXPECT_NE(code, 0);
    std::map<std::string, Bytes> now;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
      now[entry.path().filename().string()] = test_support::ReadFileBytes(entry.path());
    EXPECT_TRUE(now == files) << "files changed, added or lost";
    Cursor->OpenCursor();
    EXPECT_EQ(Rows(*Cursor, 1), rows);
    Cursor->CloseCursor();
  }
}

TEST_F(CursorOptimizeTest, CopyKeepsFieldsIndexesBlobsIdsAndTextParameters) {
  // Never onto itself, closed or open.
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->CopyTable("", "ITEMS", true, false); }), 11013);
  Fill(*Cursor, 30);
  // Here the source folder is spelled out, while the call before left it empty and wrote the name
  // in capitals. Both must be recognised as the table itself.
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->CopyTable(Folder, "items", true, false); }), 11013);
  DeleteWhere(*Cursor, [](std::int32_t code) { return code % 3 == 0; });
  const std::vector<Row> rows = Rows(*Cursor, 1);
  const std::string target = Folder + "/copies";
  std::filesystem::create_directories(target);
  // Rows left the cursor at the end of ByName. It is put on a record in the middle, so that a copy
  // that moves it would be noticed.
  Cursor->SetIndexPos(0);
  ASSERT_TRUE(Cursor->SetToRecordNumber(5));
  Bytes here(Cursor->RecordSize());
  ASSERT_EQ(Cursor->GetCurrentRecord(here.data(), false), 0);

  struct Case {
    const char* Name;
    bool CopyIndexes;
  };
  // The order counts: the copy without indexes must replace the one with them for the folder check
  // after the loop to mean anything.
  for (const Case c : {Case{"with indexes", true}, Case{"without", false}}) {
    SCOPED_TRACE(c.Name);
    Cursor->CopyTable(target, "copied", c.CopyIndexes, false);
    // The source stays open where it was.
    ASSERT_TRUE(Cursor->IsOpen());
    Bytes now(Cursor->RecordSize());
    ASSERT_EQ(Cursor->GetCurrentRecord(now.data(), false), 0);
    // The source rows were read before the loop, because calling Rows on Cursor in here would move
    // it off the record that the next round expects.
    EXPECT_EQ(TDataCursor::GetRecordID(now.data()), TDataCursor::GetRecordID(here.data()));

    TDataDirectory other(*Session, "copies", target);
    TDataCursor& copy = TDataCursor::Create(other);
    copy.SetTableName("copied");
    copy.OpenCursor();
    ASSERT_EQ(copy.FieldCount(), kFieldCount);
    for (std::uint16_t pos = 1; pos <= kFieldCount; ++pos) {
      const TFieldDefinition& a = *Cursor->GetFieldDefinitionByPos(pos);
      const TFieldDefinition& b = *copy.GetFieldDefinitionByPos(pos);
      EXPECT_EQ(b.FieldName, a.FieldName);
      EXPECT_EQ(b.DataType, a.DataType);
      EXPECT_EQ(b.SubType, a.SubType);
      EXPECT_EQ(b.DataSize, a.DataSize);
      // Equal offsets mean that the copied records have the same layout as the source.
      EXPECT_EQ(b.Offset, a.Offset);
      EXPECT_EQ(b.Compression, a.Compression);
    }
    // Only ByName is counted; neither the primary nor the text index is.
    EXPECT_EQ(copy.IndexCount(), c.CopyIndexes ? 1 : 0);
    if (c.CopyIndexes) {
      for (std::uint8_t pos : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{kTextIndexPos}}) {
        const TIndexDefinition& a = *Cursor->GetIndexDefinition(pos);
        const TIndexDefinition& b = *copy.GetIndexDefinition(pos);
        EXPECT_EQ(b.IndexName, a.IndexName);
        EXPECT_EQ(b.KeyFields, a.KeyFields);
        EXPECT_EQ(b.KeySize, a.KeySize);
        EXPECT_EQ(b.KeyCaseInsensitive, a.KeyCaseInsensitive);
      }
      EXPECT_EQ(Rows(copy, 1), rows);
      EXPECT_EQ(KeyCounts(copy), KeyCounts(*Cursor));
    } else {
      // Without the indexes the copy still gets a primary index, one made automatically, while its
      // text index slot stays empty.
      EXPECT_TRUE(IsAutoPrimaryIndex(*copy.GetIndexDefinition(0)));
      EXPECT_EQ(copy.GetIndexDefinition(kTextIndexPos)->KeyFields[0], 0);
    }
    // The two kinds of copy have different primary indexes, so only the number of rows is compared
    // here.
    EXPECT_EQ(Rows(copy, 0).size(), rows.size());
    EXPECT_EQ(copy.LastRecordID(), Cursor->LastRecordID());
    EXPECT_EQ(copy.LastAutoIncID(), Cursor->LastAutoIncID());
    EXPECT_EQ(copy.LocaleID(), 1046);
    EXPECT_EQ(copy.UserMajorVersion(), 3);
    EXPECT_EQ(copy.Description(), "Itens da loja");
    // Tested for both copies: the text parameters come along even when the text index does not.
    EXPECT_TRUE(LocaleStringListsEqual(1046, &copy.TextStopWords(), &Cursor->TextStopWords()));
    EXPECT_EQ(copy.TextSpaceChars(), StrToCharSet(" ,.;"));
    EXPECT_EQ(copy.TextIncludeChars(), StrToCharSet("-"));
    ExpectSoundHashes(copy);
    copy.Destroy();
  }
  // The second copy replaced the first: nothing else is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(target))
    names.push_back(entry.path().filename().string());
  // A directory iterator promises no order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"copied.blb", "copied.dat", "copied.idx", "rovida.lck"}));

  // A copy that fails half-way leaves the table it would replace alone.
  std::map<std::string, Bytes> before;
  for (const std::string& name : names)
    before[name] = test_support::ReadFileBytes(std::filesystem::path(target) / name);
  gCompressCalls = 0;
  // The copy has 20 records to write, so the fifth compression fails well before the end.
  gFailAt = 5;
  GetDataEngine().SetCompressCallback(0, FailingCompress);
  // The runtime_error thrown in the callback reaches the caller as the engine's own compression
  // error.
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->CopyTable(target, "copied", true, false); }), ROVIDA_COMPRESS);
  GetDataEngine().SetCompressCallback(0, nullptr);
  std::map<std::string, Bytes> after;
  for (const auto& entry : std::filesystem::directory_iterator(target))
    after[entry.path().filename().string()] = test_support::ReadFileBytes(entry.path());
  EXPECT_TRUE(after == before);
}

// Accepts the records whose code is a multiple of 3.
std::uint16_t gCodeOffset = 0;
bool MultipleOfThree(std::int32_t, std::int32_t, void* Record, std::int32_t) {
  std::int32_t code = 0;
  // The value starts one byte after the field's offset. It may lie at an odd address, so it is
  // copied out with memcpy and not read through a pointer.
  std::memcpy(&code, static_cast<std::uint8_t*>(Record) + gCodeOffset + 1, sizeof(code));
  return code % 3 == 0;
}

TEST_F(CursorOptimizeTest, CopyOfAFilteredCursorTakesItsRecordsAndReportsProgress) {
  Fill(*Cursor, 30);
  gCodeOffset = Cursor->GetFieldDefinitionByPos(kCode)->Offset;
  TFilter* filter = nullptr;
  Cursor->AddFilter(0, "", nullptr, false, MultipleOfThree, false, false, false, false, filter);
  Cursor->ActivateFilter(filter);
  // Rows reads through the active filter and so returns codes 3, 6 .. 30 only, the same ten that
  // the copy has to take.
  const std::vector<Row> rows = Rows(*Cursor, 1);
  ASSERT_EQ(rows.size(), 10u);
  // Steps of 25 percent over 10 records: 30, 60, 90, then the closing 100.
  Session->SetProgress(4);
  Cursor->SetProgressCallback(0, RecordProgress);
  Cursor->CopyTable("", "thirds", true, true);
  // A report is due once 25 points have passed since the last one: 30, then 60 (at least 55), then
  // 90 (at least 85).
  EXPECT_EQ(gProgress, (std::vector<std::int32_t>{30, 60, 90, 100}));

  TDataCursor& copy = TDataCursor::Create(*Directory);
  copy.SetTableName("thirds");
  copy.OpenCursor();
  // The copy is opened without a filter, so equal rows prove that the other 20 records were not
  // copied.
  EXPECT_EQ(Rows(copy, 1), rows);
  copy.Destroy();
}

TEST_F(CursorOptimizeTest, CopyOfAMappedViewStoresCalculatedValuesWithSoundHashes) {
  Fill(*Cursor, 12);
  // The view: Code, Name hidden, Notes, and a calculated Twice.
  std::vector<TFieldDefinition> view = {*Cursor->GetFieldDefinitionByPos(kCode),
                                        *Cursor->GetFieldDefinitionByPos(kName),
                                        *Cursor->GetFieldDefinitionByPos(kNotes)};
  // A hidden field is left out of the copy, which is why three of the four view fields arrive.
  view[1].Hidden = true;
  TFieldDefinition twice = MakeField("Twice", kDataTypeInteger);
  // 99 is no field number of the source; the copy has to give the field its own place, 3.
  twice.FieldNum = 99;
  twice.ExpressionField = true;
  twice.ExpressionTokens = 1;
  view.push_back(twice);
  Cursor->SetFieldMapping(static_cast<std::uint16_t>(view.size()), view);
  // The evaluator is static and so shared by all cursors. It is reset once the copies are made,
  // before the stored values are read back.
  TDataCursor::SetExpressionFieldEvaluator(TwiceTheCode);
  // An existing table of the target's name is replaced by the copy.
  Cursor->CopyTable("", "view", false, false);
  Cursor->CopyTable("", "view", true, false);
  TDataCursor::SetExpressionFieldEvaluator(nullptr);

  TDataCursor& copy = TDataCursor::Create(*Directory);
  copy.SetTableName("view");
  copy.OpenCursor();
  ASSERT_EQ(copy.FieldCount(), 3);
  EXPECT_EQ(copy.GetFieldDefinitionByPos(2)->FieldName, "Notes");
  const TFieldDefinition& stored = *copy.GetFieldDefinitionByPos(3);
  EXPECT_EQ(stored.FieldName, "Twice");
  EXPECT_FALSE(stored.ExpressionField);
  EXPECT_EQ(stored.FieldNum, 3);
  // The primary index on Code came along; the text index follows Notes.
  EXPECT_EQ(copy.GetIndexDefinition(0)->KeyFields[0], 1);
  // ByName is gone because its key field, Name, was hidden.
  EXPECT_EQ(copy.IndexCount(), 0);
  // Notes is field 4 in the source but field 2 in the copy, so the index has to be renumbered with
  // it.
  EXPECT_EQ(copy.GetIndexDefinition(kTextIndexPos)->KeyFields[0], 2);
  Bytes record(copy.RecordSize());
  copy.SetToBegin();
  std::int32_t expected = 0;
  while (copy.GetNextRecord(record.data()) == 0) {
    ++expected;
    std::int32_t code = 0, value = 0;
    // Starts as true, so the check below fails unless GetField clears it.
    bool blank = true;
    copy.GetField(1, record.data(), &code, blank);
    copy.GetField(3, record.data(), &value, blank);
    EXPECT_FALSE(blank);
    EXPECT_EQ(code, expected);
    EXPECT_EQ(value, 2 * code);
  }
  // Without this count, a copy with no records would pass the loop unnoticed.
  EXPECT_EQ(expected, 12);
  ExpectSoundHashes(copy);
  copy.Destroy();
}

}  // namespace
}  // namespace rovida
