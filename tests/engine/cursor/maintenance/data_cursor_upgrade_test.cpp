// Table upgrade: tables of the older formats, written here byte by byte
// from their layouts, become current tables with their values, BLOBs,
// indexes and full-text words, with the upgrade's log lines; current and
// newer tables are left alone; damaged or locked old tables give an
// engine error and stay exactly as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/text/convert_error.h"
#include "engine/core/text/currency.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/runtime/engine_signature.h"
#include "engine/core/text/locale_settings.h"
#include "engine/core/storage/old_table_formats.h"
#include "engine/core/crypto/scramble.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::ErrorCodeOf;
using Bytes = std::vector<std::uint8_t>;

// --- old files, byte by byte ---------------------------------------------------------

void Put16(Bytes& B, std::size_t At, std::uint16_t V) {
  // Low byte first, as in the other Put helpers. They don't grow the buffer, so the caller must
  // size it beforehand: Put32 at 13 needs at least 17 bytes.
  B[At] = static_cast<std::uint8_t>(V);
  B[At + 1] = static_cast<std::uint8_t>(V >> 8);
}
void Put32(Bytes& B, std::size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) B[At + i] = static_cast<std::uint8_t>(V >> (8 * i));
}
void Put64(Bytes& B, std::size_t At, std::uint64_t V) {
  for (int i = 0; i < 8; ++i) B[At + i] = static_cast<std::uint8_t>(V >> (8 * i));
}
// A length byte, then the characters.
void PutText(Bytes& B, std::size_t At, const std::string& Text) {
  // The length has one byte, so a text may have at most 255 characters. Nothing is written after
  // the last one: the rest of the slot keeps what it held, zeros in a fresh buffer.
  B[At] = static_cast<std::uint8_t>(Text.size());
  std::memcpy(B.data() + At + 1, Text.data(), Text.size());
}
std::uint32_t Get32(const Bytes& B, std::size_t At) {
  std::uint32_t v = 0;
  // The cast comes before the shift so that a high byte of 0x80 or more is shifted as an unsigned
  // value.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(B[At + i]) << (8 * i);
  return v;
}

// One field definition of an old table. Offset is where the field starts in the record: its flag
// byte (1 when it has a value), with the value right behind. An auto-increment field has no flag
// byte, so its value starts at Offset itself.
struct OldField {
  std::int16_t Num;
  std::string Name;
  std::uint8_t Type;
  std::uint8_t Sub;
  std::uint8_t Length;
  std::uint8_t Decimals;
  std::uint16_t Offset;
  std::string Default;
};

// One index of an old table. KeySize counts the flag bytes too: an integer key is 1 + 4 = 5, a
// string of 10 characters 1 + 11 = 12. Fields holds field numbers, which start at 1.
struct OldIndex {
  std::string Name;
  std::uint16_t KeySize;
  bool CaseInsensitive;
  std::vector<std::uint16_t> Fields;
};

// What WriteOldTable puts on disk. It checks nothing, so a test has to keep the parts in step:
// records of RecordLength bytes, blocks of BlobBlockSize bytes, and a BlobFieldCount that agrees
// with Fields.
struct OldTable {
  std::uint8_t Version = 3;
  std::int32_t BlobBlockSize = 512;
  std::uint16_t RecordLength = 0;
  std::int32_t LastAutoInc = 0;
  // Written for versions 4 and 5; in the older layouts this value never reaches the file.
  std::int32_t LastBlobSignature = 0;
  std::uint16_t BlobFieldCount = 0;
  std::string Password;  // enciphered when set
  std::vector<OldField> Fields;
  std::vector<Bytes> Records;
  std::vector<OldIndex> Indexes;  // the primary index first
  bool SystemPrimary = false;     // versions 3 to 5: RecordID primary index
  std::vector<std::uint16_t> TextFields;
  std::int32_t FirstTextPage = 0;
  // Keyed by page number. Page n starts at byte n * 4096 of the index file, so number 0 would fall
  // on the header.
  std::map<std::int32_t, Bytes> Pages;  // after the index header
  std::vector<Bytes> Blocks;
};

void Scramble(std::uint8_t* Data, std::size_t Length, TScrambleSeeds Seeds) {
  ScrambleBuffer(Data, Length, Seeds.Low, Seeds.High);
}

void WriteFile(const std::filesystem::path& Path, const Bytes& B) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when the function returns. An existing file is replaced, not appended to.
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(B.data()), static_cast<std::streamsize>(B.size()));
}

// items.dat, .idx and .blb of the old table in Folder.
void WriteOldTable(const std::string& Folder, const OldTable& T) {
  // Versions 0 to 2 share the short layout: field definitions of 265 bytes, an index header of
  // 2560 and index entries of 76. Versions 3 to 5 use 768, 4096 and 120.
  const bool short_format = T.Version <= 2;
  const bool scrambled = !T.Password.empty();
  const auto base = std::filesystem::path(Folder) / "items";

  // The data file is this 127-byte header, the field definitions, then the records. With 8 long
  // definitions the first record starts at 127 + 8 * 768 = 6271.
  Bytes data(127, 0);
  Put32(data, 0, 41);
  Put32(data, 4, static_cast<std::uint32_t>(T.BlobBlockSize));
  data[8] = T.Version;
  // One past the last record number: a table of 3 records stores 4.
  Put32(data, 13, static_cast<std::uint32_t>(T.Records.size() + 1));
  Put32(data, 17, static_cast<std::uint32_t>(T.LastAutoInc));
  Put16(data, 21, T.RecordLength);
  Put16(data, 23, static_cast<std::uint16_t>(T.Fields.size()));
  Put16(data, 25, T.BlobFieldCount);
  Put64(data, 27, 0x40E5F00000000000ull);  // 45000.0
  PutText(data, 35, "Tabela antiga");
  data[86] = scrambled ? 1 : 0;
  PutText(data, 87, T.Password);
  // The table's locale. The upgrade reads default texts by it, which is why the version-3 table
  // can write its price default as "12,5".
  Put16(data, 103, 1046);
  Put16(data, 107, 2);
  Put16(data, 109, 9);
  if (T.Version >= 4) Put32(data, 112, static_cast<std::uint32_t>(T.LastBlobSignature));
  if (scrambled) {
    // Two text slots are enciphered, the description (51 bytes from 35) and the password (16 bytes
    // from 87). The flag at 86 between them stays plain, as do the version and the counts, so a
    // reader can tell that the table is enciphered before it deciphers anything. This must come
    // after both texts are in place.
    Scramble(data.data() + 35, 51, kOldHeaderTextSeeds);
    Scramble(data.data() + 87, 16, kOldHeaderTextSeeds);
  }
  Bytes definitions;
  for (const OldField& f : T.Fields) {
    Bytes d(short_format ? 265 : 768, 0);
    Put16(d, 0, static_cast<std::uint16_t>(f.Num));
    PutText(d, 2, f.Name);
    d[84] = f.Type;
    d[85] = f.Sub;
    d[86] = f.Length;
    d[87] = f.Decimals;
    if (short_format) {
      // The long layout has one more byte before the offset, the stored scale at 89, and its
      // offset starts at an even position. All later positions move by two: the default text is at
      // 196 instead of 194.
      Put16(d, 88, f.Offset);
      PutText(d, 194, f.Default);
    } else {
      d[89] = f.Decimals;  // the stored scale of BCD values
      Put16(d, 90, f.Offset);
      PutText(d, 196, f.Default);
    }
    definitions.insert(definitions.end(), d.begin(), d.end());
  }
  // The definitions are enciphered as one run, but the records below one by one. The upgrade has
  // to decipher in the same pieces.
  if (scrambled) Scramble(definitions.data(), definitions.size(), kOldDataSeeds);
  data.insert(data.end(), definitions.begin(), definitions.end());
  // Taken by value, so that enciphering changes the copy and not the caller's table; the loops
  // over pages and blocks do the same.
  for (Bytes record : T.Records) {
    if (scrambled) Scramble(record.data(), record.size(), kOldDataSeeds);
    data.insert(data.end(), record.begin(), record.end());
  }
  WriteFile(base.string() + ".dat", data);

  if (!T.Indexes.empty()) {
    Bytes index(short_format ? 2560 : 4096, 0);
    Put32(index, 0, 17);
    // The primary index is not counted: a table with a primary index and ByName stores 1.
    index[13] = static_cast<std::uint8_t>(T.Indexes.size() - 1);
    for (std::size_t i = 0; i < T.Indexes.size(); ++i) {
      const OldIndex& x = T.Indexes[i];
      // Entries follow each other from byte 14 on. In the long layout the second one starts at 14
      // + 120 = 134.
      const std::size_t at = 14 + i * (short_format ? 76 : 120);
      PutText(index, at, x.Name);
      if (short_format) {
        // The short layout has a single byte for the key size, the long one two bytes. That is
        // what moves the positions after it.
        index[at + 31] = static_cast<std::uint8_t>(x.KeySize);
        index[at + 33] = x.CaseInsensitive;
        index[at + 34] = 1;
        index[at + 35] = static_cast<std::uint8_t>(x.Fields.size());
      } else {
        Put16(index, at + 31, x.KeySize);
        index[at + 34] = x.CaseInsensitive;
        index[at + 35] = 1;
        index[at + 37] = static_cast<std::uint8_t>(x.Fields.size());
      }
      for (std::size_t k = 0; k < x.Fields.size(); ++k)
        Put16(index, at + (short_format ? 36 : 54) + 2 * k, x.Fields[k]);
    }
    if (!short_format) index[3978] = T.SystemPrimary;
    // Full-text settings exist in version 5 alone: the number of text fields, their field numbers,
    // and the first page of the chain that holds the text parameters. A first page of 0 means
    // there is no chain.
    if (T.Version == 5) {
      index[3891] = static_cast<std::uint8_t>(T.TextFields.size());
      for (std::size_t k = 0; k < T.TextFields.size(); ++k)
        Put16(index, 3908 + 2 * k, T.TextFields[k]);
      Put32(index, 3950, static_cast<std::uint32_t>(T.FirstTextPage));
    }
    // The header is enciphered before the pages are added, as each page is enciphered on its own.
    // Done after the loop, this call would run over the pages a second time.
    if (scrambled) Scramble(index.data(), index.size(), kOldDataSeeds);
    for (auto [number, page] : T.Pages) {
      // The file grows to the end of the page at hand, and numbers left out become zero pages.
      // Page 3 makes it at least 4 * 4096 = 16384 bytes long.
      index.resize(std::max<std::size_t>(index.size(), (number + 1) * 4096u), 0);
      if (scrambled) Scramble(page.data(), page.size(), kOldDataSeeds);
      std::copy(page.begin(), page.end(), index.begin() + number * 4096);
    }
    WriteFile(base.string() + ".idx", index);
  }

  if (T.BlobFieldCount > 0) {
    Bytes blob(512, 0);
    Put32(blob, 0, 23);
    const auto blocks = static_cast<std::uint32_t>(T.Blocks.size());
    // The place for the next block. Before version 5 it is a byte position, in version 5 a block
    // number counted from 1. Three blocks of 60 bytes give 512 + 180 = 692 in the first form and 4
    // in the second.
    Put32(blob, 13, T.Version < 5 ? 512 + blocks * T.BlobBlockSize : blocks + 1);
    if (scrambled) Scramble(blob.data(), blob.size(), kOldDataSeeds);
    for (Bytes block : T.Blocks) {
      if (scrambled) {
        // The 18-byte block header and the data behind it are enciphered separately, so a reader
        // can decipher the links without the data.
        Scramble(block.data(), 18, kOldDataSeeds);
        Scramble(block.data() + 18, block.size() - 18, kOldDataSeeds);
      }
      blob.insert(blob.end(), block.begin(), block.end());
    }
    WriteFile(base.string() + ".blb", blob);
  }
}

// An old record of Length bytes: active, its own number and RecordID N.
Bytes OldRecord(std::uint16_t Length, std::int32_t N) {
  // The zero in byte 0 marks the record active. Field values start at byte 9, and their flag bytes
  // are zero too, so a field the caller doesn't fill in is blank.
  Bytes r(Length, 0);
  Put32(r, 1, static_cast<std::uint32_t>(N));
  Put32(r, 5, static_cast<std::uint32_t>(N));
  return r;
}

// An old stored number: the sign, the value's figures, then the count of
// decimals (-12.34 is -12342).
std::uint64_t OldNumber(std::int64_t Figures, int Decimals) {
  // The decimals are added to the magnitude and the sign is put on last. Adding 2 to -12340 would
  // give -12338, whose last figure is no longer the count.
  const std::int64_t magnitude = (Figures < 0 ? -Figures : Figures) * 10 + Decimals;
  return static_cast<std::uint64_t>(Figures < 0 ? -magnitude : magnitude);
}

// --- the upgrade's callbacks ----------------------------------------------------------

std::vector<std::string> gLog;
std::vector<std::pair<std::string, std::uint16_t>> gSteps;
void Log(std::int32_t, const std::string& Line) {
  gLog.push_back(Line);
}
void Step(std::int32_t, const std::string& Text, std::uint16_t Percent) {
  gSteps.emplace_back(Text, Percent);
}

bool StartsWith(const std::string& Text, const std::string& Prefix) {
  // compare takes no more characters than Text has, so a Text shorter than Prefix gives false and
  // not an exception.
  return Text.compare(0, Prefix.size(), Prefix) == 0;
}

// Gives each test a cursor bound to the table "items" but not opened. A test writes the old files
// into Folder, runs Upgrade, and then opens the cursor to look at the result.
class CursorUpgradeTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    gLog.clear();
    gSteps.clear();
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
  }
  void TearDown() override {
    // The cursor goes before the base class takes down the folder and directory it was created in.
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Errors pass through to the caller, so a test can wrap this call in ErrorCodeOf.
  void Upgrade() {
    Cursor->SetLogCallback(0, Log);
    Cursor->SetSteppedProgressCallback(0, Step);
    Cursor->UpgradeTable(false, false);
  }

  // A snapshot of the folder, file name to contents. Comparing two of them shows changed bytes as
  // well as added and lost files.
  std::map<std::string, Bytes> Files() const {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
      if (entry.is_regular_file()) files[entry.path().filename().string()] = test_support::ReadFileBytes(entry.path());
    return files;
  }

  std::filesystem::path File(const std::string& Name) const {
    return std::filesystem::path(Folder) / Name;
  }

  // The whole value of a BLOB field, opened for reading and freed again. A blank field and a BLOB
  // of size 0 both give an empty result, so callers can't tell them apart here.
  Bytes Blob(std::uint16_t Field, std::uint8_t* Record) {
    bool blank = false;
    // With no buffer this asks just for the blank flag.
    Cursor->GetField(Field, Record, nullptr, blank);
    if (blank) return {};
    std::int32_t size = 0;
    Cursor->OpenBlob(Field, Record, kBlobOpenRead, false, false, size);
    Bytes value(static_cast<std::size_t>(size));
    std::int32_t read = 0;
    if (size > 0) Cursor->GetBlob(Field, Record, false, 0, value.data(), size, read);
    Cursor->FreeBlob(Field, Record, false, false);
    return value;
  }

  TDataCursor* Cursor = nullptr;
};

// --- tables that need no upgrade -----------------------------------------------------

TEST_F(CursorUpgradeTest, CurrentAndNewerTablesAreLeftAlone) {
  CreateTable("items", {testing_support::MakeField("Code", kDataTypeInteger)});
  struct Case {
    std::uint8_t Version;
    const char* Line;
  };
  const Case cases[] = {
      {6, "items is already at the highest table version of 4.00, upgrade aborted"},
      {7,
       "items is already at a higher table version then the current engine version, "
       "upgrade aborted"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    Bytes data = test_support::ReadFileBytes(File("items.dat"));
    // Byte 8 holds the version in the current header as well, so patching it is enough to make the
    // table look current (6, shown as 4.00) or newer (7).
    data[8] = c.Version;
    WriteFile(File("items.dat"), data);
    // Taken after the patch, so that the comparison covers the upgrade alone.
    const auto before = Files();
    gLog.clear();
    Upgrade();
    EXPECT_EQ(gLog, std::vector<std::string>{c.Line});
    EXPECT_TRUE(Files() == before);
  }
}

// --- every old layout -----------------------------------------------------------------

// A small table of each old version: a code, a BCD price stored the old
// way (version 5: as current BCD) and a primary index on the code.
TEST_F(CursorUpgradeTest, EveryOldVersionConvertsItsLayout) {
  for (std::uint8_t version = 0; version <= 5; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    OldTable t;
    t.Version = version;
    // Flag byte and value: 1 + 8 for the old 64-bit number, 1 + 34 for a current BCD value. The
    // record lengths become 14 + 9 + 1 = 24 and 14 + 35 + 1 = 50.
    const std::uint16_t price_span = version == 5 ? 35 : 9;
    t.RecordLength = static_cast<std::uint16_t>(14 + price_span + 1);
    t.Fields = {{1, "Code", kDataTypeInteger, 0, 0, 0, 9, ""},
                {2, "Price", kDataTypeBCD, 0, 0, 2, 14, ""}};
    t.Indexes = {{"", 5, false, {1}}};
    // A plain value, a negative one, and one smaller than a tenth, each with two decimals.
    const std::int64_t figures[] = {12345, -1234, 7};
    for (std::int32_t n = 1; n <= 3; ++n) {
      Bytes r = OldRecord(t.RecordLength, n);
      r[9] = 1;
      Put32(r, 10, static_cast<std::uint32_t>(n * 10));
      r[14] = 1;
      if (version == 5) {
        TStoredBCD bcd;
        // Currency counts in ten-thousandths, so figures with two decimals are multiplied by 100:
        // 12345 becomes 1234500, which is 123.45.
        CurrencyToBCD(2, bcd, figures[n - 1] * 100);
        std::memcpy(r.data() + 15, &bcd, sizeof(bcd));
      } else {
        Put64(r, 15, OldNumber(figures[n - 1], 2));
      }
      t.Records.push_back(r);
    }
    WriteOldTable(Folder, t);
    // An old table can't be opened as it is. The error also shows that the file just written is
    // recognised as an old version.
    EXPECT_EQ(ErrorCodeOf([&] { Cursor->OpenCursor(); }), 12035);
    Upgrade();
    Cursor->OpenCursor();
    EXPECT_EQ(Cursor->VersionNum(), "4.00");
    EXPECT_EQ(Cursor->TotalRecordCount(), 3);
    EXPECT_EQ(Cursor->GetIndexDefinition(0)->KeyFields[0], 1);
    EXPECT_EQ(Cursor->GetIndexDefinition(0)->KeySize, 5);
    // Sized after opening, because the upgraded record is longer than the old one.
    Bytes record(Cursor->RecordSize());
    Cursor->SetToBegin();
    for (std::int32_t n = 1; n <= 3; ++n) {
      ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
      std::int32_t code = 0;
      TStoredBCD price;
      bool blank = true;
      Cursor->GetField(1, record.data(), &code, blank);
      EXPECT_EQ(code, n * 10);
      Cursor->GetField(2, record.data(), &price, blank);
      EXPECT_FALSE(blank);
      // 12345 with 2 decimals is 123.45, -1234 is -12.34, 7 is 0.07.
      EXPECT_EQ(BCDToCurrency(price), figures[n - 1] * 100);
      EXPECT_EQ(TDataCursor::GetRecordID(record.data()), n);
    }
    Cursor->CloseCursor();
    // The upgrade keeps the old data and index files under these names. The table has no BLOB
    // field, so there is no third file to look for.
    for (const char* kept : {"items.dup", "items.iup"})
      EXPECT_TRUE(std::filesystem::exists(File(kept))) << kept;
    // The next version starts from an empty folder, apart from the lock file. The cursor must be
    // closed by then.
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
      if (entry.path().filename() != "rovida.lck") std::filesystem::remove_all(entry.path());
  }
}

// --- a version-3 table with BLOBs, defaults and a reserved name --------------------

class CursorUpgradeVersion3Test : public CursorUpgradeTest {
 protected:
  // Old offsets: Code 9, Name 14, Photo 26, Price 31, Seq 40, RecordHash
  // 44, Day 49, Stamp 54; 64 bytes a record. Blocks of 60 bytes (42 of
  // data), so most photos take several.
  static constexpr std::int32_t kBlockSize = 60;
  // Each block starts with 18 bytes of links, sizes and signature; the remaining 42 hold data.
  static constexpr std::int32_t kArea = kBlockSize - 18;

  static Bytes PhotoOf(std::int32_t N) {
    // Records 5 and 10 get no photo, the others N * 20 bytes. That covers one block that is partly
    // full (20 bytes), and chains such as 60 bytes in two blocks (42 + 18) or 180 bytes in five.
    Bytes photo(static_cast<std::size_t>(N % 5 == 0 ? 0 : N * 20));
    for (std::size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<std::uint8_t>(N * 31 + i);
    return photo;
  }

  OldTable Build() {
    OldTable t;
    t.Version = 3;
    t.BlobBlockSize = kBlockSize;
    t.RecordLength = 64;
    // The highest Seq value written below, 100 + 10.
    t.LastAutoInc = 110;
    t.BlobFieldCount = 1;
    t.Fields = {{1, "Code", kDataTypeInteger, 0, 0, 0, 9, ""},
                {2, "Name", kDataTypeString, 0, 10, 0, 14, ""},
                {3, "Photo", kDataTypeBlob, 0, 0, 0, 26, ""},
                {4, "Price", kDataTypeBCD, 0, 0, 2, 31, "12,5"},
                {5, "Seq", kDataTypeInteger, kSubTypeAutoInc, 0, 0, 40, ""},
                {6, "RecordHash", kDataTypeInteger, 0, 0, 0, 44, ""},
                {7, "Day", kDataTypeDate, 0, 0, 0, 49, "date"},
                {8, "Stamp", kDataTypeTimeStamp, 0, 0, 0, 54, "29/02/2024 13:45:10"}};
    t.Indexes = {{"", 5, false, {1}}, {"ByName", 12, true, {2}}};
    for (std::int32_t n = 1; n <= 10; ++n) {
      Bytes r = OldRecord(t.RecordLength, n);
      r[9] = 1;
      Put32(r, 10, static_cast<std::uint32_t>(n));
      r[14] = 1;
      // Names run against the record order: record 1 is "Item J", record 10 "Item A". A walk by
      // ByName therefore differs from a walk by Code, and a wrong index order would show.
      const std::string name = std::string("Item ") + static_cast<char>('A' + 10 - n);
      std::memcpy(r.data() + 15, name.data(), name.size());
      const Bytes photo = PhotoOf(n);
      if (!photo.empty()) {
        r[26] = 1;
        // Before the upgrade a BLOB reference is the byte position of the first block. Photos 1
        // and 2 take one block each, so they sit at 512 and 572, and photo 3 starts at 632. It has
        // to be worked out before the blocks are appended.
        Put32(r, 27, static_cast<std::uint32_t>(512 + t.Blocks.size() * kBlockSize));
        for (std::size_t done = 0; done < photo.size(); done += kArea) {
          Bytes block(kBlockSize, 0);
          const std::size_t part = std::min<std::size_t>(kArea, photo.size() - done);
          const auto here = static_cast<std::uint32_t>(512 + t.Blocks.size() * kBlockSize);
          // The links are byte positions as well, previous at 0 and next at 4. Zero ends the chain
          // on either side. Photo 3 has blocks at 632 and 692: the first has next 692, the second
          // previous 632.
          if (done > 0) Put32(block, 0, here - kBlockSize);
          if (done + part < photo.size()) Put32(block, 4, here + kBlockSize);
          // The bytes in use in this block: 42 and then 18 for a photo of 60.
          Put16(block, 8, static_cast<std::uint16_t>(part));
          // The signature and the full length stand in the first block alone; in the others they
          // stay zero.
          if (done == 0) {
            Put32(block, 10, static_cast<std::uint32_t>(n));  // the signature it will get
            Put32(block, 14, static_cast<std::uint32_t>(photo.size()));
          }
          std::memcpy(block.data() + 18, photo.data() + done, part);
          t.Blocks.push_back(block);
        }
      }
      r[31] = 1;
      Put64(r, 32, OldNumber(n * 1234, 2));
      // Seq is the auto-increment field, so its value starts right at its offset, with no flag
      // byte.
      Put32(r, 40, static_cast<std::uint32_t>(100 + n));
      r[44] = 1;
      Put32(r, 45, static_cast<std::uint32_t>(n * 7));
      t.Records.push_back(r);
    }
    return t;
  }
};

TEST_F(CursorUpgradeVersion3Test, BecomesACurrentTableWithItsBlobsValuesAndLog) {
  const OldTable old = Build();
  WriteOldTable(Folder, old);
  // Taken before the upgrade, to compare with the kept copies later.
  const auto old_files = Files();
  Upgrade();

  // The upgrade's own lines, then the repair's, then the last line.
  ASSERT_GE(gLog.size(), 8u);
  // The first and last lines end in the time of the run, so only their beginnings can be compared.
  EXPECT_TRUE(StartsWith(gLog[0], "Upgrade of table items to version 4.00 started at ")) << gLog[0];
  const std::vector<std::string> lines(gLog.begin() + 1, gLog.begin() + 7);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Field name 'RecordHash' is a reserved field name and has been changed "
                       "to '_RecordHash'",
                       "Field definitions of items upgraded to latest table version 4.00",
                       "10 records of items upgraded to latest table version 4.00",
                       "Index definitions of items upgraded to latest table version 4.00",
                       "BLOB header of items upgraded to latest table version 4.00",
                       std::to_string(old.Blocks.size()) +
                           " BLOB blocks of items upgraded to latest table version 4.00"}));
  EXPECT_TRUE(StartsWith(gLog.back(), "Upgrade of table items to version 4.00 completed at "))
      << gLog.back();
  const std::vector<std::pair<std::string, std::uint16_t>> steps(gSteps.begin(),
                                                                 gSteps.begin() + 4);
  EXPECT_EQ(steps, (std::vector<std::pair<std::string, std::uint16_t>>{
                       {"Upgrading field definitions for items", 100},
                       {"Upgrading records for items", 100},
                       {"Upgrading index definitions for items", 100},
                       {"Upgrading BLOB blocks for items", 100}}));

  // The old files are kept under the upgrade extensions.
  EXPECT_TRUE(test_support::ReadFileBytes(File("items.dup")) == old_files.at("items.dat"));
  EXPECT_TRUE(test_support::ReadFileBytes(File("items.iup")) == old_files.at("items.idx"));
  EXPECT_TRUE(test_support::ReadFileBytes(File("items.bup")) == old_files.at("items.blb"));

  // Header and records as the new layout has them: the BLOB references
  // are block numbers, the signatures 1 to 10.
  const Bytes data = test_support::ReadFileBytes(File("items.dat"));
  const TDataHeader header =
      ReadDataHeader(std::span<const std::uint8_t, kDataHeaderSize>(data.data(), kDataHeaderSize));
  EXPECT_EQ(header.VersionNum, 6);
  EXPECT_EQ(header.LastBlobSignature, 10);
  EXPECT_EQ(header.BlobBlockSize, kBlockSize);
  EXPECT_EQ(header.RecordLength, 112);
  EXPECT_EQ(header.Description, "Tabela antiga");
  EXPECT_EQ(header.LocaleID, 1046);
  EXPECT_EQ(header.UserMinorVersion, 9);
  EXPECT_EQ(header.LastAutoIncID, 110);
  // In the new layout a reference is a block number, counted from 1 in file order. Photos 1 and 2
  // take blocks 1 and 2, photo 3 takes 3 and 4, so photo 4 starts at 5.
  std::uint32_t next_block = 1;
  for (std::int32_t n = 1; n <= 10; ++n) {
    // The Photo field of record n: behind the 512-byte header, 8 definitions of 768 and the
    // records before it, at offset 42 in the record. For record 1 that is 512 + 6144 + 42 = 6698.
    const std::size_t at = 512 + 8 * 768 + static_cast<std::size_t>(n - 1) * 112 + 42;
    // Rounded up to whole blocks: 60 bytes give (60 + 41) / 42 = 2, and an empty photo gives 0.
    const std::size_t blocks = (PhotoOf(n).size() + kArea - 1) / kArea;
    EXPECT_EQ(Get32(data, at + 1), blocks == 0 ? 0u : next_block) << n;
    // Records without a photo get a signature too, even though their reference is 0.
    EXPECT_EQ(Get32(data, at + 5), static_cast<std::uint32_t>(n));
    next_block += static_cast<std::uint32_t>(blocks);
  }

  Cursor->OpenCursor();
  EXPECT_EQ(Cursor->GetFieldDefinitionByPos(6)->FieldName, "_RecordHash");
  // Defaults are read by the table's own locale, with its decimal comma and day before month, and
  // stored in a form that no longer depends on it.
  EXPECT_EQ(Cursor->GetFieldDefinitionByPos(4)->Default, "12.5");
  EXPECT_EQ(Cursor->GetFieldDefinitionByPos(7)->Default, "CURRENT_DATE");
  EXPECT_EQ(Cursor->GetFieldDefinitionByPos(8)->Default, "2024-02-29 13:45:10");
  EXPECT_EQ(Cursor->TotalRecordCount(), 10);
  Cursor->SetIndexName("ByName");
  Bytes record(Cursor->RecordSize());
  Cursor->SetToBegin();
  // By name the last record comes first, so n counts down.
  for (std::int32_t n = 10; n >= 1; --n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
    std::int32_t code = 0, seq = 0, seven = 0;
    char name[11] = {};
    TStoredBCD price;
    bool blank = false;
    Cursor->GetField(1, record.data(), &code, blank);
    Cursor->GetField(2, record.data(), name, blank);
    Cursor->GetField(4, record.data(), &price, blank);
    Cursor->GetField(5, record.data(), &seq, blank);
    Cursor->GetField(6, record.data(), &seven, blank);
    EXPECT_EQ(code, n);
    EXPECT_EQ(std::string(name), std::string("Item ") + static_cast<char>('A' + 10 - n));
    EXPECT_EQ(BCDToCurrency(price), n * 123400);
    EXPECT_EQ(seq, 100 + n);
    EXPECT_EQ(seven, 7 * n);
    EXPECT_TRUE(Blob(3, record.data()) == PhotoOf(n));
    // Day had no value in the old records. It must stay blank although the field has a default:
    // the upgrade converts defaults but doesn't fill them in.
    Cursor->GetField(7, record.data(), nullptr, blank);
    EXPECT_TRUE(blank);
  }
}

// Each case writes a sound table, damages it in one way, and expects a certain error with the
// folder unchanged. The damage is found at different stages, so this also covers failures after
// part of the table has been converted.
TEST_F(CursorUpgradeVersion3Test, DamagedOrLockedTablesStayAsTheyWere) {
  struct Case {
    const char* Name;
    void (*Damage)(const std::string& Folder);
    std::uint16_t Code;
  };
  const Case cases[] = {
      {"records cut short",
       [](const std::string& F) {
         // Leaves six whole records and 10 bytes of the seventh, while the header still counts
         // ten.
         std::filesystem::resize_file(std::filesystem::path(F) / "items.dat",
                                      127 + 8 * 768 + 6 * 64 + 10);
       },
       9217},
      // The data converts; the index header does not: no new data file may
      // end up beside the old index file.
      {"index header cut short",
       [](const std::string& F) {
         std::filesystem::resize_file(std::filesystem::path(F) / "items.idx", 100);
       },
       9217},
      {"field past the record",
       [](const std::string& F) {
         Bytes data = test_support::ReadFileBytes(std::filesystem::path(F) / "items.dat");
         Put16(data, 127 + 7 * 768 + 90, 60);  // Stamp at 60: 9 bytes past 64
         WriteFile(std::filesystem::path(F) / "items.dat", data);
       },
       8961},
      {"too many indexes",
       [](const std::string& F) {
         Bytes index = test_support::ReadFileBytes(std::filesystem::path(F) / "items.idx");
         // More secondary indexes than a table may have. The number is changed in the header and
         // no entries are added.
         index[13] = 40;
         WriteFile(std::filesystem::path(F) / "items.idx", index);
       },
       8961},
      {"BLOB count that is not the BLOB fields'",
       [](const std::string& F) {
         Bytes data = test_support::ReadFileBytes(std::filesystem::path(F) / "items.dat");
         // Two BLOB fields by the header, one by the definitions.
         Put16(data, 25, 2);
         WriteFile(std::filesystem::path(F) / "items.dat", data);
       },
       8961},
      {"missing BLOB file",
       [](const std::string& F) {
         std::filesystem::remove(std::filesystem::path(F) / "items.blb");
       },
       11010},
      {"BCD default that is no number",
       [](const std::string& F) {
         Bytes data = test_support::ReadFileBytes(std::filesystem::path(F) / "items.dat");
         // The default of the fourth field, Price. The new text has four characters like the
         // "12,5" it replaces, so the slot differs in its letters and nothing else.
         PutText(data, 127 + 3 * 768 + 196, "doze");
         WriteFile(std::filesystem::path(F) / "items.dat", data);
       },
       10006},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
      if (entry.path().filename() != "rovida.lck") std::filesystem::remove_all(entry.path());
    // Written anew for each case, so that the damage of one doesn't carry over into the next.
    WriteOldTable(Folder, Build());
    c.Damage(Folder);
    // Taken after the damage: the upgrade has to leave the damaged files just as it found them.
    const auto before = Files();
    EXPECT_EQ(ErrorCodeOf([&] { Upgrade(); }), c.Code);
    EXPECT_TRUE(Files() == before) << "files changed, added or lost";
    // The table must still be recognised as an old one, not as half upgraded.
    EXPECT_EQ(ErrorCodeOf([&] { Cursor->OpenCursor(); }), 12035);
  }
}

// --- enciphered tables ---------------------------------------------------------------

TEST_F(CursorUpgradeTest, EncipheredTableNeedsItsPassword) {
  OldTable t;
  t.Version = 4;
  t.RecordLength = 24;
  t.Password = "segredo";
  t.Fields = {{1, "Code", kDataTypeInteger, 0, 0, 0, 9, ""},
              {2, "Note", kDataTypeString, 0, 8, 0, 14, ""}};
  t.Indexes = {{"", 5, false, {1}}};
  for (std::int32_t n = 1; n <= 3; ++n) {
    Bytes r = OldRecord(t.RecordLength, n);
    r[9] = 1;
    Put32(r, 10, static_cast<std::uint32_t>(n));
    r[14] = 1;
    const std::string note = "nota " + std::to_string(n);
    std::memcpy(r.data() + 15, note.data(), note.size());
    t.Records.push_back(r);
  }
  WriteOldTable(Folder, t);
  const auto before = Files();
  // The password stands in the file, but the upgrade wants it from the directory's password list.
  // Without it there, the files stay untouched.
  EXPECT_EQ(ErrorCodeOf([&] { Upgrade(); }), 10498);
  EXPECT_TRUE(Files() == before);

  // The same cursor can try again once the password is known; the failed attempt leaves nothing
  // that stands in its way.
  Directory->Passwords().AddPassword("segredo");
  Upgrade();
  Cursor->OpenCursor();
  EXPECT_TRUE(Cursor->Encrypted());
  Bytes record(Cursor->RecordSize());
  Cursor->SetToBegin();
  for (std::int32_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
    char note[9] = {};
    bool blank = false;
    Cursor->GetField(2, record.data(), note, blank);
    EXPECT_EQ(std::string(note), "nota " + std::to_string(n));
  }
  Cursor->CloseCursor();
  // Definitions and records are enciphered on disk.
  const Bytes data = test_support::ReadFileBytes(File("items.dat"));
  // One text from the field definitions and one from a record, as the two are enciphered
  // separately.
  for (const std::string plain : {"Note", "nota 1"})
    EXPECT_EQ(std::search(data.begin(), data.end(), plain.begin(), plain.end()), data.end())
        << plain;
}

// --- version-5 full-text words ---------------------------------------------------------

TEST_F(CursorUpgradeTest, FullTextWordsFollowTheirRenumberedPageChain) {
  // The stop words in the text-parameter stream, spread over two pages
  // that the old file chains as 3, then 1.
  std::vector<std::string> words;
  // Each word takes 4 bytes of length and 11 of text. 400 of them make 6000 bytes, more than one
  // page can hold and less than two.
  for (int i = 0; i < 400; ++i) words.push_back("palavra" + std::to_string(1000 + i));
  Bytes stream;
  auto put32 = [&stream](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) stream.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // A page has 13 bytes of header, which leaves 4083 for the stream.
  constexpr std::size_t kDataArea = 4096 - 13;
  // An item that does not fit moves whole to the next page.
  std::vector<Bytes> areas(1);
  auto item = [&](const Bytes& Item) {
    // After the count and 271 words a page holds 4069 bytes. The next length still fits (4073),
    // but its 11 letters would reach 4084, so they open the second page. A reader must therefore
    // be ready to change pages between a length and its text.
    if (areas.back().size() + Item.size() > kDataArea) areas.emplace_back();
    areas.back().insert(areas.back().end(), Item.begin(), Item.end());
  };
  stream.clear();
  put32(static_cast<std::uint32_t>(words.size()));
  item(stream);
  for (const std::string& w : words) {
    stream.clear();
    put32(static_cast<std::uint32_t>(w.size()));
    item(stream);
    item(Bytes(w.begin(), w.end()));
  }
  // The two character sets follow the words, first the space characters and then the include
  // characters. Both are stored as a length of 32 and a bit for each of 256 characters.
  for (const char* chars : {" ,.", "-"}) {
    stream.clear();
    put32(32);
    item(stream);
    const TCharSet set = StrToCharSet(chars);
    item(Bytes(set.Bits.begin(), set.Bits.end()));
  }
  // The page numbers and links below are laid out for exactly two pages.
  ASSERT_EQ(areas.size(), 2u);

  OldTable t;
  t.Version = 5;
  t.RecordLength = 48;
  t.Fields = {{1, "Code", kDataTypeInteger, 0, 0, 0, 9, ""},
              {2, "Notes", kDataTypeString, 0, 30, 0, 14, ""}};
  t.Indexes = {{"", 5, false, {1}}};
  t.SystemPrimary = true;
  t.TextFields = {2};
  t.FirstTextPage = 3;
  const std::int32_t old_numbers[] = {3, 1};
  for (std::size_t p = 0; p < 2; ++p) {
    Bytes page(4096, 0);
    page[0] = 4;  // a data page
    // The link to the next page: page 3 points to 1, and page 1 ends the chain with 0. A reader
    // that took the pages in file order would get the stream the wrong way round.
    Put32(page, 7, p == 0 ? 1 : 0);
    std::copy(areas[p].begin(), areas[p].end(), page.begin() + 13);
    t.Pages[old_numbers[p]] = page;
  }
  t.Pages[2] = Bytes(4096, 0xEE);  // not part of the chain
  for (std::int32_t n = 1; n <= 2; ++n) {
    Bytes r = OldRecord(t.RecordLength, n);
    r[9] = 1;
    Put32(r, 10, static_cast<std::uint32_t>(n));
    r[14] = 1;
    const std::string notes = n == 1 ? "caixa aberta" : "caixa fechada";
    std::memcpy(r.data() + 15, notes.data(), notes.size());
    t.Records.push_back(r);
  }
  WriteOldTable(Folder, t);
  Upgrade();

  Cursor->OpenCursor();
  // The old flag for a system primary index has to come out as an automatic one in the new table.
  EXPECT_TRUE(IsAutoPrimaryIndex(*Cursor->GetIndexDefinition(0)));
  const TIndexDefinition& text = *Cursor->GetIndexDefinition(kTextIndexPos);
  EXPECT_EQ(text.IndexName, "Sys Text");
  EXPECT_EQ(text.KeySize, 68);
  EXPECT_EQ(text.KeyCompressionType, 3);
  EXPECT_EQ(text.KeyFields[0], 2);
  const TLocaleStringList& stop_words = Cursor->TextStopWords();
  // Must hold before the words are read by position. The last word comes from the second page, so
  // it shows that the chain was followed to its end.
  ASSERT_EQ(stop_words.Count(), 400);
  EXPECT_EQ(stop_words.Strings(0), "palavra1000");
  EXPECT_EQ(stop_words.Strings(399), "palavra1399");
  EXPECT_EQ(Cursor->TextSpaceChars(), StrToCharSet(" ,."));
  EXPECT_EQ(Cursor->TextIncludeChars(), StrToCharSet("-"));
}

// Page 1 points to 2 and page 2 back to 1. A reader that just waits for a link of 0 would never
// finish, so the upgrade must notice the loop and leave the files alone. The table names no text
// fields; the chain is followed all the same.
TEST_F(CursorUpgradeTest, FullTextPagesThatLoopAreDamage) {
  OldTable t;
  t.Version = 5;
  t.RecordLength = 16;
  t.Fields = {{1, "Code", kDataTypeInteger, 0, 0, 0, 9, ""}};
  t.Indexes = {{"", 5, false, {1}}};
  t.FirstTextPage = 1;
  for (std::int32_t p = 1; p <= 2; ++p) {
    Bytes page(4096, 0);
    page[0] = 4;
    Put32(page, 7, static_cast<std::uint32_t>(p == 1 ? 2 : 1));
    t.Pages[p] = page;
  }
  WriteOldTable(Folder, t);
  const auto before = Files();
  EXPECT_EQ(ErrorCodeOf([&] { Upgrade(); }), 8965);
  EXPECT_TRUE(Files() == before);
}

// --- value texts ---------------------------------------------------------------------

TEST(OldValueTexts, ReadByTheTableLocaleAndWrittenInTheEngineForm) {
  TDataEngine& engine = GetDataEngine();
  TLocaleSettings saved, brazil;
  // The locale settings belong to the engine and are shared, so they stay locked from before they
  // are saved until they are put back at the end.
  engine.LockLocaleSettings();
  engine.GetLocaleSettings(saved);
  engine.GetDefaultLocaleSettings(1046, brazil);
  engine.SetLocaleSettings(brazil);
  struct Case {
    std::uint8_t Type;
    const char* Old;
    const char* New;  // nullptr: not a value of the type
  };
  // The words date, time and now are recognised in any case, but only for date and time types: a
  // string default "date" stays as it is. A timestamp may be a date or a time alone. A date text
  // that can't be read is kept ("hoje"), while a number that can't be read is an error; with a
  // decimal comma "1.5" is one.
  const Case cases[] = {
      {kDataTypeDate, "date", "CURRENT_DATE"},
      {kDataTypeDate, "29/02/2024", "2024-02-29"},
      {kDataTypeDate, "hoje", "hoje"},
      {kDataTypeDate, "", ""},
      {kDataTypeFloat, "1,5", "1.5"},
      {kDataTypeFloat, "1.5", nullptr},
      {kDataTypeFloat, "abc", nullptr},
      {kDataTypeBCD, "12,50", "12.5"},
      {kDataTypeTime, "Time", "CURRENT_TIME"},
      {kDataTypeTime, "13:45:10", "13:45:10"},
      {kDataTypeTimeStamp, "now", "CURRENT_TIMESTAMP"},
      {kDataTypeTimeStamp, "Date", "CURRENT_DATE"},
      {kDataTypeTimeStamp, "TIME", "CURRENT_TIME"},
      {kDataTypeTimeStamp, "29/02/2024 13:45:10", "2024-02-29 13:45:10"},
      {kDataTypeTimeStamp, "29/02/2024", "2024-02-29"},
      {kDataTypeTimeStamp, "13:45", "13:45"},
      {kDataTypeInteger, "12", "12"},
      {kDataTypeString, "date", "date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Old) + " of type " + std::to_string(c.Type));
    if (c.New == nullptr) {
      EXPECT_THROW(ConvertOldValueText(c.Old, c.Type), EConvertError);
    } else {
      EXPECT_EQ(ConvertOldValueText(c.Old, c.Type), c.New);
    }
  }
  engine.SetLocaleSettings(saved);
  engine.UnlockLocaleSettings();
}

TEST(OldValueTexts, OldNumbersCarryTheirDecimalsInTheLastFigure) {
  // The last figure is the count of decimals, the rest the value. 123452 is 12345 with 2 decimals,
  // so 123.45 or 1234500 in ten-thousandths; 70 is 7 with none. A single figure such as 5 has no
  // value before the count and gives 0.
  const std::pair<std::int64_t, TCurrency> cases[] = {
      {123452, 1234500}, {-1231, -123000}, {70, 70000}, {5, 0}, {1, 0}, {120, 120000}};
  for (const auto& [stored, value] : cases) EXPECT_EQ(OldBCDToCurrency(stored), value) << stored;
}

}  // namespace
}  // namespace rovida
