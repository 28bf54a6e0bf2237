/*
 * Drives TIndexFile and TPage against a stub table, with the index files kept in memory, and
 * checks both the objects' answers and the raw bytes they leave. The first tests treat the file as
 * a header and 32 definition slots: they write, damage, reopen, check and repair them. The later
 * tests fill single pages with keys and compare them with a plain model, a second page or a
 * recount. A file in memory is found again by its name after its object has closed it, so a test
 * can write with one object and read with another. Changes must be written before a close or a
 * poke, or the second object would read older bytes. The last two tests feed random bytes and
 * accept just the listed error codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_version.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/storage/index_file.h"
#include "engine/core/storage/index_page.h"
#include "index_file_fixture.h"

namespace rovida {
namespace {

using namespace testing_support;

// Gives a digest in the 16-byte form the header stores at offset 9, so that a test can compare it
// with file bytes or poke it into them.
std::vector<std::uint8_t> DigestBytes(const TMD5Digest& Digest) {
  std::vector<std::uint8_t> b(16);
  MD5DigestToBytes(Digest, b.data());
  return b;
}

// Gives each test a fresh file in File over the shop fields in Table. The same Table is passed
// twice to TIndexFile, once as the table's files and once as the index file's owner. A test that
// changes how the file is stored, such as setting a password, calls Fresh() afterwards, because
// SetUp has already made a file without it.
class IndexFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddShopFields(Table);
    // The running test's name makes the file name its own, for example
    // idx_FreshFileHeaderBytes.idx. Files in memory are found by name, so a shared name would let
    // one test meet the bytes of another.
    Name = std::string("idx_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".idx";
    Fresh();
  }

  // Writes what is in memory, closes, and opens a second object on the file.
  std::unique_ptr<TIndexFile> Reopen() {
    // Both calls pass false and so write just what has changed. They must come before CloseFile,
    // since the second object sees nothing but the file's bytes. File stays behind as a closed
    // object, and a test goes on with the returned one.
    File->WriteHeader(false);
    File->WriteIndexDefinitions(false);
    File->CloseFile();
    auto file = std::make_unique<TIndexFile>(Table, Table);
    file->SetInMemory(true);
    file->SetFileName(Name);
    file->OpenFile();
    return file;
  }

  // Pokes bytes into the closed file, then opens it: the error code, 0 when
  // it opened.
  std::uint16_t OpenWith(std::int64_t Offset, const std::vector<std::uint8_t>& Bytes) {
    // The pending changes go out first and the poke comes after them. The other way round, a dirty
    // header or definition area would be written over the poked bytes and the damage would be
    // lost.
    File->WriteHeader(false);
    File->WriteIndexDefinitions(false);
    PutFileBytes(*File, Offset, Bytes);
    File->CloseFile();
    TIndexFile file(Table, Table);
    file.SetInMemory(true);
    file.SetFileName(Name);
    return ErrorCodeOf([&] { file.OpenFile(); });
  }

  // Declared before File, and so destroyed after it: the index file goes on using the table for
  // its page size, fields, cipher and log lines.
  TStubIndexTable Table;
  std::string Name;
  std::unique_ptr<TIndexFile> File;

  // Starts again from a new file of the same name.
  void Fresh() {
    // The old object is destroyed before the new file is created under the same name. The
    // assignment alone would not do this: NewIndexFile would run first, while the old object still
    // had the file open.
    File.reset();
    File = NewIndexFile(Table, Name);
  }
};

// Checks a new file byte by byte, then reads it back through a second object. The ending page is
// 1, the first number outside the file, so page 0 is valid and page 1 is not. With no freed page
// on record, the next free page is that same 1.
TEST_F(IndexFileTest, FreshFileHeaderBytes) {
  EXPECT_EQ(File->GetNextFreePageNumber(), 1);
  EXPECT_TRUE(File->PageNumberValid(0));
  EXPECT_FALSE(File->PageNumberValid(1));
  EXPECT_FALSE(File->PageNumberValid(-1));
  // 512 bytes of header and 32 slots of 768: 512 + 24576 = 25088. The slots are the primary index,
  // 30 secondary ones and the text index.
  EXPECT_EQ(File->HeaderSize(), 25088);
  // A page keeps 13 bytes for its own header, which leaves 1011 of the 1024 for entries. The page
  // tests further down derive their key limits from this 1011.
  EXPECT_EQ(File->BufferSize(), 1024 - 13);

  const std::vector<std::uint8_t> bytes = FileBytes(*File);
  ASSERT_EQ(bytes.size(), 25088u);
  // Numbers are stored low byte first. The first four bytes are the update stamp, 1 after the one
  // forced write in NewIndexFile, and the byte at offset 8 is the file version, 6.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 9), Hex("01 00 00 00 00 00 00 00 06"));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 9, bytes.begin() + 25),
            DigestBytes(GetDataEngine().SignatureDigest()));
  // From offset 25: the free page pointer, 0 for none; from 29 the ending page, 1; at 33 the
  // number of secondary indexes, 0. The damage cases in the next test poke at 29 and 33.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 25, bytes.begin() + 34), Hex("00 00 00 00 01 00 00 00 00"));
  // Slot 0 at 512 (auto primary: KeySize 5 at +61, RecordID at +259), slot 31 at 512 + 31 x 768.
  EXPECT_EQ(bytes[512 + 61], 5);
  EXPECT_EQ(bytes[512 + 259], 0xFF);
  const std::size_t text = 512 + 31 * 768;
  // A name is stored as a length byte and then its characters: 08 and the eight letters of "Sys
  // Text". The slot starts at 512 + 31 x 768 = 24320.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + text, bytes.begin() + text + 9), Hex("08 53 79 73 20 54 65 78 74"));
  EXPECT_EQ(bytes[text + 61], 68);
  EXPECT_EQ(bytes[text + 129], 3);
  EXPECT_EQ(bytes[text + 515], 1);

  auto again = Reopen();
  EXPECT_TRUE(again->AutoPrimaryIndex());
  // The count covers secondary indexes alone. Slot 0 and slot 31 are filled here and it is still
  // 0.
  EXPECT_EQ(again->IndexCount(), 0);
  EXPECT_EQ(again->GetIndexDefinition(31)->IndexName, "Sys Text");
  EXPECT_NO_THROW(again->CheckHeader());
}

TEST_F(IndexFileTest, OpenRefusesBadHeaders) {
  // Each row overwrites one place in a good header. A version below 6 is reported as old, while
  // one above 6 counts as a bad signature. 1F is 31 secondary indexes, one more than the 30 slots
  // between the primary and the text index. 00 00 00 80 is a negative number when read low byte
  // first.
  const struct {
    const char* name;
    std::int64_t offset;
    const char* bytes;
    std::uint16_t code;
  } cases[] = {
      {"older version", 8, "05", ROVIDA_OLDVERSION},
      {"version 0", 8, "00", ROVIDA_OLDVERSION},
      {"newer version", 8, "07", ROVIDA_BADSIGNATURE},
      {"foreign signature", 9, "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF", ROVIDA_BADSIGNATURE},
      {"31 secondary indexes", 33, "1F", ROVIDA_HEADERCORRUPT},
      {"no ending page", 29, "00 00 00 00", ROVIDA_HEADERCORRUPT},
      {"negative ending page", 29, "00 00 00 80", ROVIDA_HEADERCORRUPT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // OpenWith closes File and leaves the damage in the file, so the next row needs a new one.
    // Otherwise the damages would add up and an earlier one could decide the error code.
    Fresh();
    EXPECT_EQ(OpenWith(c.offset, Hex(c.bytes)), c.code);
  }
}

TEST_F(IndexFileTest, CutFilesAreCorruptNotUnreadable) {
  // Sizes 0, 100 and 511 end inside the 512-byte header. 512 has the whole header and no
  // definitions, and 20000 ends inside slot 25, since (20000 - 512) / 768 is 25.4. A short file
  // must come back as a corrupt header, not as a read error.
  for (const std::int64_t size : {0, 100, 511, 512, 20000}) {
    SCOPED_TRACE(size);
    Fresh();
    ResizeFile(*File, size);
    File->CloseFile();
    TIndexFile file(Table, Table);
    file.SetInMemory(true);
    file.SetFileName(Name);
    EXPECT_EQ(ErrorCodeOf([&] { file.OpenFile(); }), ROVIDA_HEADERCORRUPT);
  }
}

TEST_F(IndexFileTest, DefaultSignatureIsAcceptedUnderAnother) {
  // The engine object is shared by the tests of this process, so the signature is put back at the
  // end. The check between is an EXPECT, which lets the test run on to that line even when it
  // fails.
  GetDataEngine().SetSignature("OTHERSIG");
  EXPECT_EQ(OpenWith(9, DigestBytes(MD5DigestOfString(kObjectSignature))), 0);
  GetDataEngine().SetSignature(kObjectSignature);
}

TEST_F(IndexFileTest, EncryptedHeaderAndDefinitionsRoundTrip) {
  // The password must be set before Fresh(), because the file made in SetUp was written in clear.
  // From here on the table enciphers, and the second object that Reopen makes on the same Table
  // can decipher.
  Table.UsePassword("segredo");
  Fresh();
  File->AddSecondaryIndex(MakeIndex("ByName", {2}, 26));
  File->SetRootPageNumber(1, 0);
  const std::vector<std::uint8_t> bytes = FileBytes(*File);
  // Offset 8 holds the version, 6 in a plain file, as the fresh file test shows.
  EXPECT_NE(bytes[8], 6);  // not stored in clear
  auto again = Reopen();
  EXPECT_EQ(again->IndexCount(), 1);
  EXPECT_EQ(again->GetIndexDefinition(1)->IndexName, "ByName");
  EXPECT_EQ(again->GetIndexDefinition(31)->IndexName, "Sys Text");
}

// Slots not in use are zeros in the file, whatever definition areas were
// written before it: an enciphered one, and one with more indexes.
TEST_F(IndexFileTest, UnusedSlotsAreZerosWhateverWasWrittenBefore) {
  // Two definition areas are written before the file under test: an enciphered one by a table with
  // a password, and one with three indexes by File. Bytes left over from either, in a buffer used
  // again, would show up in the unused slots of the third file.
  TStubIndexTable secret;
  AddShopFields(secret);
  secret.UsePassword("segredo");
  auto enciphered = NewIndexFile(secret, Name + ".secret");
  enciphered->AddSecondaryIndex(MakeIndex("ByName", {2}, 26));
  enciphered->WriteIndexDefinitions(true);
  for (int i = 1; i <= 3; ++i) File->AddSecondaryIndex(MakeIndex("I" + std::to_string(i), {1}, 9));
  File->WriteIndexDefinitions(true);

  TStubIndexTable plain;
  AddShopFields(plain);
  auto fresh = NewIndexFile(plain, Name + ".plain");
  const std::vector<std::uint8_t> bytes = FileBytes(*fresh);
  ASSERT_EQ(bytes.size(), 25088u);
  const std::size_t first = 512 + 768;
  const std::size_t text = 512 + 31 * 768;
  // Slots 1 to 30 are 30 x 768 = 23040 bytes, and the count of zeros among them must be that full
  // number. The slots on either side, 0 and 31, are in use and are checked by their key sizes.
  EXPECT_EQ(std::count(bytes.begin() + first, bytes.begin() + text, 0), static_cast<std::ptrdiff_t>(text - first));
  EXPECT_EQ(bytes[512 + 61], 5);
  EXPECT_EQ(bytes[text + 61], 68);
  EXPECT_EQ(Reopen()->GetIndexDefinition(3)->IndexName, "I3");
}

TEST_F(IndexFileTest, WriteHeaderOnlyWhenDirtyOrForced) {
  // NewIndexFile has just forced a write, so nothing is pending: the call returns false and the
  // stamp stays at 1.
  EXPECT_FALSE(File->WriteHeader(false));
  EXPECT_EQ(File->LastUpdateStamp(), 1);
  File->SetNextFreePageNumber(0);  // no change: stays clean
  EXPECT_FALSE(File->HeaderIsDirty());
  // Marks the header dirty, so the unforced write that follows goes through and returns true. The
  // two calls together take the stamp from 1 to 3.
  File->UpdateHeaderStamp();
  EXPECT_TRUE(File->WriteHeader(false));
  EXPECT_EQ(File->LastUpdateStamp(), 3);
  // The object's own write is not a change to it. The poke below puts 9 into the stamp's four
  // bytes, as another writer of the file would, and this time the call returns true and takes over
  // the 9.
  EXPECT_FALSE(File->CheckForChanges());
  PutFileBytes(*File, 0, Hex("09 00 00 00"));
  EXPECT_TRUE(File->CheckForChanges());
  EXPECT_EQ(File->LastUpdateStamp(), 9);
}

TEST_F(IndexFileTest, AddSecondaryIndexRefusals) {
  File->AddSecondaryIndex(MakeIndex("By Name", {2}, 26));
  // The file already holds "By Name", so the fourth row collides with it after trailing blanks and
  // case are set aside. Its error still carries the name as the caller gave it, blanks included.
  // The field name is filled just for the BLOB row, where a key field is what is refused. After
  // each refusal the count must still be 1.
  const struct {
    const char* name;
    TIndexDefinition definition;
    std::uint16_t code;
    const char* field;
  } cases[] = {
      {"empty name", MakeIndex("", {1}, 9), ROVIDA_INDEXNAMEREQUIRED, ""},
      {"digit first", MakeIndex("1st", {1}, 9), ROVIDA_INVALIDINDEXNAME, ""},
      {"blank first", MakeIndex(" x", {1}, 9), ROVIDA_INVALIDINDEXNAME, ""},
      {"same name trimmed, other case", MakeIndex("BY NAME  ", {1}, 9), ROVIDA_INDEXEXISTS, ""},
      {"BLOB key field", MakeIndex("ByPhoto", {1, 4}, 9), ROVIDA_SEARCHCOLREQD, "Photo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      File->AddSecondaryIndex(c.definition);
      ADD_FAILURE() << "accepted";
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code);
      EXPECT_EQ(e.ErrorIndexName(), c.definition.IndexName);
      EXPECT_EQ(e.ErrorFieldName(), c.field);
      EXPECT_EQ(e.ErrorTableName(), "customers");
    }
    EXPECT_EQ(File->IndexCount(), 1);
  }
  TIndexDefinition many = MakeIndex("Many", {1}, 9);
  // One above the limit of 128 key fields. Just the count is set, and the refusal has to come from
  // it, before a list of that length is walked.
  many.KeyFieldCount = 129;
  EXPECT_EQ(ErrorCodeOf([&] { File->AddSecondaryIndex(many); }), ROVIDA_INDEXLIMIT);
  // I2 to I30 are 29 more indexes beside "By Name", which fills the 30 secondary slots. The next
  // one is refused with the same code as too many key fields.
  for (int i = 2; i <= 30; ++i) File->AddSecondaryIndex(MakeIndex("I" + std::to_string(i), {1}, 9));
  EXPECT_EQ(ErrorCodeOf([&] { File->AddSecondaryIndex(MakeIndex("Extra", {1}, 9)); }), ROVIDA_INDEXLIMIT);
}

// A primary index can be added only while slot 0 holds the auto primary. A refused definition,
// here one on a memo field, must leave the auto primary in place.
TEST_F(IndexFileTest, PrimaryIndexReplacesOnlyTheAutoPrimary) {
  TIndexDefinition blob = MakeIndex("ignored", {3}, 9, false);
  EXPECT_EQ(ErrorCodeOf([&] { File->AddPrimaryIndex(blob); }), ROVIDA_SEARCHCOLREQD);
  EXPECT_TRUE(File->AutoPrimaryIndex());
  File->SetRootPageNumber(0, 0);
  // The name and the uniqueness passed in are not kept: a primary index is stored without a name
  // and is always unique. The compression type is taken as given.
  File->AddPrimaryIndex(MakeIndex("ignored", {1}, 5, false, icFull));
  const TIndexDefinition& p = *File->GetIndexDefinition(0);
  EXPECT_EQ(p.IndexName, "");
  EXPECT_TRUE(p.KeyUnique);
  EXPECT_EQ(p.KeyCompressionType, icFull);
  EXPECT_FALSE(File->AutoPrimaryIndex());
  try {
    // The stored name of a primary index is empty, so the error reports "Primary" in its place.
    File->AddPrimaryIndex(MakeIndex("", {2}, 22));
    ADD_FAILURE() << "accepted";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_PRIMARYKEYREDEFINE);
    EXPECT_EQ(e.ErrorIndexName(), "Primary");
  }
  // Deleting the primary index does not leave slot 0 empty: the auto primary comes back, with its
  // key size of 5.
  File->DeleteIndex(0, true);
  EXPECT_TRUE(File->AutoPrimaryIndex());
  EXPECT_EQ(File->GetIndexDefinition(0)->KeySize, 5);
}

TEST_F(IndexFileTest, DeleteIndexMovesLaterSlotsDown) {
  for (int i = 1; i <= 30; ++i) {
    File->AddSecondaryIndex(MakeIndex("I" + std::to_string(i), {1}, 9));
    File->SetRootPageNumber(i, 0);
  }
  // With the 30 secondary slots full, the last one has no later index to move down. Slot 30 must
  // be emptied and not filled from slot 31, which belongs to the text index.
  File->DeleteIndex(30, true);
  EXPECT_EQ(File->IndexCount(), 29);
  for (int i = 1; i <= 29; ++i) EXPECT_EQ(File->GetIndexDefinition(i)->IndexName, "I" + std::to_string(i));
  EXPECT_EQ(File->GetIndexDefinition(30)->IndexName, "");
  EXPECT_EQ(File->GetIndexDefinition(30)->KeySize, 0);

  // I3 moves into slot 2, and from there slot i holds the index named i + 1. That is why slot 5
  // holds I6 in the check below.
  File->DeleteIndex(2, true);
  EXPECT_EQ(File->IndexCount(), 28);
  EXPECT_EQ(File->GetIndexDefinition(2)->IndexName, "I3");
  EXPECT_EQ(File->GetIndexDefinition(31)->IndexName, "Sys Text");
  // Without adjusting, the slot stays for a rebuild.
  File->DeleteIndex(5, false);
  EXPECT_EQ(File->GetIndexDefinition(5)->IndexName, "I6");
  // A slot beyond the count holds no index: the count stays.
  File->DeleteIndex(29, true);
  EXPECT_EQ(File->IndexCount(), 28);
  // Slots run from 0 to 31, so 32 is refused as out of range. A slot within the range but past the
  // count, such as 29 above, is not an error.
  EXPECT_EQ(ErrorCodeOf([&] { File->DeleteIndex(32, true); }), ROVIDA_INDEXCORRUPT);
  // The lookup ignores case but does not strip a leading blank, so " I3" is not found.
  EXPECT_TRUE(File->IndexExists("i3"));
  EXPECT_FALSE(File->IndexExists(" I3"));
}

// A definition handed out stays where it is while the file closes and
// opens again: empty while closed, the file's own once it is open.
TEST_F(IndexFileTest, AHandedOutDefinitionFollowsTheFileThroughCloseAndOpen) {
  // The pointer is taken before the close and read after it, so a close has to empty the
  // definitions in place and an open has to fill the same objects again. New objects on either
  // step would leave held pointing at freed or outdated memory.
  File->AddSecondaryIndex(MakeIndex("ByName", {2}, 21));
  const TIndexDefinition* held = File->GetIndexDefinition(1);
  ASSERT_EQ(held->IndexName, "ByName");
  File->WriteHeader(false);
  File->WriteIndexDefinitions(false);
  File->CloseFile();
  EXPECT_EQ(held->IndexName, "");
  EXPECT_EQ(held->KeySize, 0);
  File->SetInMemory(true);
  File->SetFileName(Name);
  File->OpenFile();
  EXPECT_EQ(File->GetIndexDefinition(1), held);
  EXPECT_EQ(held->IndexName, "ByName");
  EXPECT_EQ(held->KeySize, 21);
  EXPECT_EQ(File->GetIndexDefinition(31)->IndexName, "Sys Text");
}

TEST_F(IndexFileTest, CheckHeaderFindsEachDamage) {
  // 27 + 4 is 31: 22 for Name, 5 for Code and 4 because the key is not unique. A string or integer
  // field takes its data size plus one, 21 + 1 and 4 + 1. CheckHeader works the size out from the
  // fields, so a wrong figure here would fail the undamaged file.
  File->AddSecondaryIndex(MakeIndex("ByName", {2, 1}, 27 + 4));
  File->AddSecondaryIndex(MakeIndex("ByPrice", {5}, 9, true));
  ASSERT_NO_THROW(File->CheckHeader());
  using TDamage = void (*)(TIndexFile&);
  // Each row changes one thing in a file that passes, so the check it aims at is the one that has
  // to refuse. The lambdas capture nothing and therefore convert to the plain function pointer
  // TDamage. With an ending page of 1, a free page of 1 and root pages of 2 and 3 are past the
  // end.
  const struct {
    const char* name;
    TDamage damage;
  } cases[] = {
      {"free page beyond the end", [](TIndexFile& f) { f.SetNextFreePageNumber(1); }},
      {"name starts with a digit", [](TIndexFile& f) { f.GetIndexDefinition(1)->IndexName = "9x"; }},
      {"name of 61", [](TIndexFile& f) { f.GetIndexDefinition(1)->IndexName = std::string(61, 'n'); }},
      {"duplicate name", [](TIndexFile& f) { f.GetIndexDefinition(2)->IndexName = " byname"; }},
      {"named primary", [](TIndexFile& f) { f.GetIndexDefinition(0)->IndexName = "P"; }},
      {"primary not unique", [](TIndexFile& f) { f.GetIndexDefinition(0)->KeyUnique = false; }},
      {"no key fields counted", [](TIndexFile& f) { f.GetIndexDefinition(1)->KeyFieldCount = 0; }},
      {"129 key fields", [](TIndexFile& f) { f.GetIndexDefinition(1)->KeyFieldCount = 129; }},
      {"unknown field", [](TIndexFile& f) { f.GetIndexDefinition(1)->KeyFields[1] = 77; }},
      {"BLOB field", [](TIndexFile& f) { f.GetIndexDefinition(1)->KeyFields[1] = 4; }},
      {"gap in the list", [](TIndexFile& f) {
         // The list becomes 2, 0, 1: a field after a gap. A 0 ends the list, so nothing may follow
         // it.
         f.GetIndexDefinition(1)->KeyFields[1] = 0;
         f.GetIndexDefinition(1)->KeyFields[2] = 1;
       }},
      {"key too long for the page", [](TIndexFile& f) {
         // The key would take 16 x 22 = 352 bytes, and a key may use at most a third of the page's
         // 1011 bytes, which is 337.
         for (int i = 0; i < 16; ++i) f.GetIndexDefinition(1)->KeyFields[i] = 2;  // 16 x 22 > 1011 / 3
       }},
      {"root page beyond the end", [](TIndexFile& f) { f.SetRootPageNumber(2, 3); }},
      {"data root page negative", [](TIndexFile& f) { f.SetDataRootPageNumber(0, -1); }},
      {"text index renamed", [](TIndexFile& f) { f.GetIndexDefinition(31)->IndexName = "Words"; }},
      {"text index key size", [](TIndexFile& f) { f.GetIndexDefinition(31)->KeySize = 60; }},
      {"text index on an integer", [](TIndexFile& f) { f.GetIndexDefinition(31)->KeyFields[0] = 1; }},
      {"text index root", [](TIndexFile& f) { f.SetRootPageNumber(31, 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds the two indexes again in a new file, since the damage of the row before is still in
    // the definitions in memory.
    Fresh();
    File->AddSecondaryIndex(MakeIndex("ByName", {2, 1}, 27 + 4));
    File->AddSecondaryIndex(MakeIndex("ByPrice", {5}, 9, true));
    c.damage(*File);
    try {
      File->CheckHeader();
      ADD_FAILURE() << "passed";
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), ROVIDA_HEADERCORRUPT);
      EXPECT_EQ(e.ErrorTableName(), "customers");
      EXPECT_EQ(e.ErrorDatabaseName(), "shop");
    }
  }
  // The text index may list string and memo fields; the walk ends at a 0.
  Fresh();
  // Field 3 is a memo, which a primary or secondary index refuses as a key field. The text index
  // takes it, but not an integer, as the damage table shows.
  File->GetIndexDefinition(31)->KeyFields[0] = 2;
  File->GetIndexDefinition(31)->KeyFields[1] = 3;
  File->GetIndexDefinition(31)->KeyFieldCount = 2;
  EXPECT_NO_THROW(File->CheckHeader());
}

// Puts many damages into one file and compares the whole log, first from a verifying run and then
// from a repairing one. The order of the lines counts: the free page pointer first, then the
// indexes by slot, with the text index last. Both runs return false because something was found,
// and a last verifying run must find nothing.
TEST_F(IndexFileTest, RepairHeaderLogLines) {
  File->AddSecondaryIndex(MakeIndex("ByName", {2}, 22 + 4));
  File->AddSecondaryIndex(MakeIndex("ByCode", {1}, 5, true));
  File->AddSecondaryIndex(MakeIndex("Wide", {1}, 5, true));
  File->AddSecondaryIndex(MakeIndex("Long", {1}, 5, true));
  TIndexFile& f = *File;
  f.SetNextFreePageNumber(4);
  // Index 1 ends up with the fields 2, 0, 9, 1. The repair takes out the gap and the unknown field
  // and moves the rest up, which leaves 2, 1, a count of 2 and a key size of 22 + 5 + 4 = 31.
  f.GetIndexDefinition(1)->IndexName = "1ByName";
  f.GetIndexDefinition(1)->KeyFields[1] = 0;
  f.GetIndexDefinition(1)->KeyFields[2] = 9;  // a gap, then an unknown field
  f.GetIndexDefinition(1)->KeyFields[3] = 1;
  f.GetIndexDefinition(2)->IndexName = "bycode";
  f.GetIndexDefinition(2)->KeySize = 7;
  f.GetIndexDefinition(2)->KeyFieldCount = 3;
  // Indexes 2 and 3 now differ in case alone, so the verifying run reports both as duplicates. The
  // repairing run renames the first to _bycode, and by the time it reaches the second there is no
  // duplicate left. Its log is therefore one line shorter, 16 against 17.
  f.GetIndexDefinition(3)->IndexName = "BYCODE";
  // The 16 fields make a key of 352 bytes, too long for the page. The log gives this worked-out
  // size, not the 5 stored in the definition. No correct size can be put in its place, so the
  // repair removes the index.
  for (int i = 0; i < 16; ++i) f.GetIndexDefinition(3)->KeyFields[i] = 2;
  f.GetIndexDefinition(4)->IndexName = std::string(62, 'L');
  f.SetRootPageNumber(4, 2);
  f.SetDataRootPageNumber(4, -3);
  f.GetIndexDefinition(31)->IndexName = "Text";
  f.GetIndexDefinition(31)->KeyFields[0] = 1;
  const std::string long_name(62, 'L');

  const std::vector<std::string> lines = {
      "Invalid free index page pointer",
      "Invalid index name for index 1ByName",
      "Invalid field number 0 in index 1ByName",
      "Invalid field number 9 in index 1ByName",
      "Invalid key size of 26 for index 1ByName",
      "Invalid key field count of 1 for index 1ByName",
      "Duplicate index name for index bycode",
      "Invalid key size of 7 for index bycode",
      "Invalid key field count of 3 for index bycode",
      "Duplicate index name for index BYCODE",
      "Invalid key size of 352 for index BYCODE",
      "Invalid key field count of 1 for index BYCODE",
      "Invalid index name (too long) for index " + long_name,
      "Invalid root page pointer for index " + long_name,
      "Invalid data root page pointer for index " + long_name,
      "Invalid index definition for index Text",
      "Invalid field number 1 in index Text",
  };
  EXPECT_FALSE(f.RepairHeader(nullptr, true));
  EXPECT_EQ(Table.Log, lines);
  EXPECT_EQ(f.GetIndexDefinition(1)->IndexName, "1ByName");  // verify changes nothing
  EXPECT_EQ(f.IndexCount(), 4);

  Table.Log.clear();
  EXPECT_FALSE(f.RepairHeader(nullptr, false));
  // The first line about a bad name shows the old name, and the lines after it show the repaired
  // one: 1ByName becomes _1ByName, 62 letters are cut to 60, and Text becomes Sys Text. Each
  // repair must be in effect before the next check of that index writes its line.
  const std::vector<std::string> repaired = {
      "Invalid free index page pointer, error fixed",
      "Invalid index name for index 1ByName, error fixed",
      "Invalid field number 0 in index _1ByName, error fixed and field removed from index",
      "Invalid field number 9 in index _1ByName, error fixed and field removed from index",
      "Invalid key size of 26 for index _1ByName, error fixed",
      "Invalid key field count of 1 for index _1ByName, error fixed",
      "Duplicate index name for index bycode, error fixed",
      "Invalid key size of 7 for index _bycode, error fixed",
      "Invalid key field count of 3 for index _bycode, error fixed",
      "Invalid key size of 352 for index BYCODE, error fixed and index removed",
      "Invalid key field count of 1 for index BYCODE, error fixed",
      "Invalid index name (too long) for index " + long_name + ", error fixed",
      "Invalid root page pointer for index " + std::string(60, 'L') + ", error fixed",
      "Invalid data root page pointer for index " + std::string(60, 'L') + ", error fixed",
      "Invalid index definition for index Text, error fixed",
      "Invalid field number 1 in index Sys Text, error fixed and field removed from index",
  };
  EXPECT_EQ(Table.Log, repaired);
  // The index with the bad key length was dropped after all checks.
  ASSERT_EQ(f.IndexCount(), 3);
  EXPECT_EQ(f.GetIndexDefinition(1)->IndexName, "_1ByName");
  EXPECT_EQ(f.GetIndexDefinition(1)->KeySize, 22 + 5 + 4);
  EXPECT_EQ(f.GetIndexDefinition(1)->KeyFields[1], 1);
  EXPECT_EQ(f.GetIndexDefinition(1)->KeyFieldCount, 2);
  EXPECT_EQ(f.GetIndexDefinition(2)->KeySize, 5);
  // The long-named index was in slot 4 and moved down when slot 3 was removed. The root page calls
  // below use slot 3 for the same reason.
  EXPECT_EQ(f.GetIndexDefinition(3)->IndexName, std::string(60, 'L'));
  EXPECT_EQ(f.GetIndexDefinition(31)->IndexName, "Sys Text");
  EXPECT_TRUE(f.HeaderIsDirty());
  EXPECT_TRUE(f.IndexesAreDirty());

  // The root pages are left for the rebuild; everything else now passes.
  f.SetNextFreePageNumber(0);
  f.SetRootPageNumber(3, 0);
  f.SetDataRootPageNumber(3, 0);
  Table.Log.clear();
  // A verifying run on the repaired definitions returns true and logs nothing, so the repair
  // leaves no damage of its own behind.
  EXPECT_TRUE(f.RepairHeader(nullptr, true));
  EXPECT_TRUE(Table.Log.empty());
  EXPECT_NO_THROW(f.CheckHeader());
}

TEST_F(IndexFileTest, RepairMakesAnEmptyPrimaryTheAutoPrimary) {
  *File->GetIndexDefinition(0) = MakeIndex("Pk", {}, 0, false);
  // A primary index without key fields cannot be mended field by field, so the whole definition is
  // replaced. The name "Pk" and the missing uniqueness go with it.
  EXPECT_FALSE(File->RepairHeader(nullptr, false));
  EXPECT_EQ(Table.Log.front(), "Invalid primary index definition, error fixed");
  EXPECT_TRUE(File->AutoPrimaryIndex());
  EXPECT_EQ(File->GetIndexDefinition(0)->IndexName, "");
}

// --- pages --------------------------------------------------------------------------------

std::vector<std::uint8_t> Key(std::mt19937& Rng, std::int32_t Size) {
  // Makes a key that gives the compression something to do. A random number of leading bytes is
  // filled, two thirds of them with 0x41, so keys often share a beginning. The rest stays zero
  // except the last byte, so there are runs of zeros near the end. The keys come in no order,
  // which is fine here because a page places a key by position and not by value.
  std::vector<std::uint8_t> k(static_cast<std::size_t>(Size), 0);
  const std::int32_t used = static_cast<std::int32_t>(Rng() % static_cast<std::uint32_t>(Size));
  for (std::int32_t i = 0; i < used; ++i) k[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(Rng() % 3 ? 0x41 : Rng());
  k[static_cast<std::size_t>(Size - 1)] = static_cast<std::uint8_t>(Rng());
  return k;
}

TEST_F(IndexFileTest, PagesRoundTripThroughTheFileForEveryKind) {
  // A fixed seed gives the same keys and positions on each run, so a failing step can be reached
  // again.
  std::mt19937 rng(4711);
  for (const bool encrypted : {false, true}) {
    // The password stays set from here on, so the plain rounds have to come first. The next
    // Fresh() makes the first enciphered file.
    if (encrypted) Table.UsePassword("chave");
    for (const std::uint8_t kind : {icNone, icDuplicateByte, icTrailingByte, icFull}) {
      for (const bool unique : {true, false}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " unique " << unique << " enc " << encrypted);
        Fresh();
        File->AddSecondaryIndex(MakeIndex("ByName", {2}, unique ? 22 : 26, unique, kind));
        const std::int32_t n = File->GetIndexDefinition(1)->KeySize;
        TBuffer* buffer = nullptr;
        ASSERT_TRUE(File->GetBuffer(nullptr, 1, 1, false, 0, buffer));
        auto* page = static_cast<TPage*>(buffer);
        page->SetPageType(kPageTypeRootLeaf);
        EXPECT_EQ(page->KeySize(), n);
        std::vector<std::vector<std::uint8_t>> keys;
        // Random inserts and deletes; the running size must match a recount.
        for (int step = 0; step < 120; ++step) {
          if (page->NumberOfKeys() > 0 && rng() % 4 == 0) {
            std::int32_t k = 1 + static_cast<std::int32_t>(rng() % page->NumberOfKeys());
            // The size is adjusted before the key goes, while the key and its neighbours can still
            // be compared. For an insert the order is reversed: the adjustment follows InsertKey,
            // once the key is in its place. In the wrong order the running size would drift from
            // the recount.
            page->UpdateKeyCompression(k, false);
            keys.erase(keys.begin() + (k - 1));
            page->DeleteKey(k);
          } else {
            std::vector<std::uint8_t> key = Key(rng, n);
            std::int32_t k = static_cast<std::int32_t>(rng() % (page->NumberOfKeys() + 1u));
            keys.insert(keys.begin() + k, key);
            // InsertKey puts the key after position k and moves k on to the new key's own
            // position. The model above uses the old k as an index from 0; the record number and
            // the compression below need the new one, counted from 1.
            page->InsertKey(key.data(), k);
            page->SetRecordNumber(k, 1000 + step);
            page->UpdateKeyCompression(k, true);
          }
          const std::int32_t running = page->CompressedSize();
          // Counts the size afresh from the stored keys. It must equal the figure kept up step by
          // step, for a page decides from that figure whether it has overflowed.
          page->CalculateCompressedSize();
          ASSERT_EQ(page->CompressedSize(), running) << "step " << step;
          if (page->PageDataOverflowed()) break;
        }
        if (page->PageDataOverflowed()) {
          std::int32_t last = page->NumberOfKeys();
          // The loop stops at the insert that went over the limit, so a key is taken off the end
          // to make the page fit for writing. The model loses the same key.
          page->UpdateKeyCompression(last, false);
          page->DeleteKey(last);
          keys.pop_back();
        }
        std::vector<std::int32_t> numbers;
        for (std::int32_t k = 1; k <= page->NumberOfKeys(); ++k) numbers.push_back(page->GetRecordNumber(k));
        const std::int32_t packed = page->CompressedSize();
        // The page is given back, written, and then dropped from the cache. Without FreeBuffers
        // the next GetBuffer could return the same object, and the comparison would not touch the
        // file.
        File->PutBuffer(page);
        File->FlushBuffers(false);
        File->FreeBuffers();

        ASSERT_TRUE(File->GetBuffer(nullptr, 1, 1, false, 0, buffer));
        page = static_cast<TPage*>(buffer);
        ASSERT_EQ(page->NumberOfKeys(), keys.size());
        EXPECT_EQ(page->CompressedSize(), packed);
        for (std::int32_t k = 1; k <= page->NumberOfKeys(); ++k) {
          EXPECT_EQ(0, std::memcmp(page->GetKey(k), keys[static_cast<std::size_t>(k - 1)].data(), static_cast<std::size_t>(n)));
          EXPECT_EQ(page->GetRecordNumber(k), numbers[static_cast<std::size_t>(k - 1)]);
        }
        File->PutBuffer(page);
      }
    }
  }
}

// A written page is the same whatever its buffer held before: the bytes
// past the packed keys are cleared, for every kind of key page, full or
// nearly empty, plain or enciphered.
TEST_F(IndexFileTest, AWrittenPageDoesNotDependOnItsBuffersOldBytes) {
  std::mt19937 rng(1234);
  for (const bool encrypted : {false, true}) {
    if (encrypted) Table.UsePassword("chave");
    for (const std::uint8_t kind : {icNone, icDuplicateByte, icTrailingByte, icFull}) {
      for (const std::uint8_t type : {kPageTypeLeaf, kPageTypeRootBranch}) {
        // One key leaves nearly the whole page to be cleared, and 1000 runs until the key limit or
        // the size limit stops it, which gives a full page.
        for (const int wanted : {1, 7, 1000}) {
          SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " type " << int(type) << " keys " << wanted
                                          << " enc " << encrypted);
          Fresh();
          File->AddSecondaryIndex(MakeIndex("ByName", {2}, 26, false, kind));
          const std::int32_t n = File->GetIndexDefinition(1)->KeySize;
          TPage page(*File);
          page.Initialize(1);
          page.SetPageType(type);
          for (int i = 0; i < wanted && page.NumberOfKeys() < page.MaximumKeys(); ++i) {
            const std::vector<std::uint8_t> key = Key(rng, n);
            std::int32_t k = static_cast<std::int32_t>(rng() % (page.NumberOfKeys() + 1u));
            page.InsertKey(key.data(), k);
            page.SetRecordNumber(k, 100 + i);
            page.UpdateKeyCompression(k, true);
            if (page.PageDataOverflowed()) {
              // The key that went over the limit is taken out again, with its compression undone
              // first, as in the round trip test. The page is then as full as it can be and still
              // fits.
              page.UpdateKeyCompression(k, false);
              page.DeleteKey(k);
              break;
            }
          }
          ASSERT_GT(page.NumberOfKeys(), 0);
          const std::size_t size = static_cast<std::size_t>(File->IOBlockSize());
          // The two targets start with different bytes, so a byte that Write leaves untouched
          // shows as a difference.
          std::vector<std::uint8_t> over_zeros(size, 0);
          std::vector<std::uint8_t> over_old(size, 0xA5);
          page.Write(over_zeros.data());
          page.Write(over_old.data());
          EXPECT_EQ(over_old, over_zeros);
        }
      }
    }
  }
}

// A descent's hit taken in line: GetBuffer's hit for a page of the file
// (use count, hit count, place in the chain), and nothing else.
TEST_F(IndexFileTest, CachedPageIsGetBuffersHitOnly) {
  File->AddSecondaryIndex(MakeIndex("ByName", {2}, 22, true, icNone));
  TBuffer* first = nullptr;
  TBuffer* second = nullptr;
  ASSERT_TRUE(File->GetBuffer(nullptr, 1, 1, false, 0, first));
  ASSERT_TRUE(File->GetBuffer(nullptr, 1, 2, false, 0, second));
  File->PutBuffer(first);
  File->PutBuffer(second);
  ASSERT_EQ(File->PagesUsed(), 2);
  ASSERT_EQ(File->IOBlocksUsed(), 2);
  // The buffer used last is at the front of the chain. Page 2 is there now, and the hit on page 1
  // below has to move that page ahead of it.
  ASSERT_EQ(File->FirstBuffer(), second);
  const std::int32_t hits = File->CacheHits();
  // A hit counts as a use: the use count goes to 1, and the caller has to hand the page back with
  // PutBuffer, as after GetBuffer.
  TBuffer* cached = File->GetCachedPage(1);
  ASSERT_EQ(cached, first);
  EXPECT_EQ(cached->UseCount(), 1);
  EXPECT_EQ(File->CacheHits(), hits + 1);
  EXPECT_EQ(File->FirstBuffer(), cached);
  File->PutBuffer(cached);
  EXPECT_EQ(cached->UseCount(), 0);
  // The file has the pages 1 and 2. Any other number gives a null pointer and no error, which
  // leaves the page to GetBuffer.
  for (const std::int32_t number : {0, -1, 3, 4}) EXPECT_EQ(File->GetCachedPage(number), nullptr) << number;

  // Emptied, the old pages stay cached; the pages to come are GetBuffer's
  // to make.
  File->ClearHeader();
  ASSERT_EQ(File->PagesUsed(), 0);
  ASSERT_EQ(File->FirstBuffer(), cached);
  EXPECT_EQ(File->GetCachedPage(1), nullptr);
  EXPECT_EQ(File->GetCachedPage(2), nullptr);
}

TEST_F(IndexFileTest, CompressedLeafOverflowsBySizeNotCount) {
  File->AddSecondaryIndex(MakeIndex("ByName", {2}, 26, false, icFull));
  TPage page(*File);
  page.Initialize(1);
  page.SetPageType(kPageTypeLeaf);
  std::vector<std::uint8_t> key(26, 0);
  key[0] = 1;
  // The keys differ in their last byte alone, the best case for full compression. Each entry
  // carries 6 bytes beside what is left of its key, so the first takes 11 bytes and the other 139
  // take 7 each: 11 + 973 = 984, which fits into 1011. An uncompressed page would have overflowed
  // long before 140 keys, so the count must not decide here.
  for (std::int32_t i = 0; i < 140; ++i) {
    key[25] = static_cast<std::uint8_t>(i);
    std::int32_t k = i;
    page.InsertKey(key.data(), k);
    page.UpdateKeyCompression(k, true);
  }
  EXPECT_GT(page.NumberOfKeys(), page.MaximumKeys());
  EXPECT_FALSE(page.PageDataOverflowed());
  // The first key keeps 5 bytes (T 21 zeros before the suffix), every later
  // one only its last byte (D 25, so no trailing count).
  EXPECT_EQ(page.CompressedSize(), (26 - 21 + 6) + 139 * (26 - 25 + 6));
}

TEST_F(IndexFileTest, EntriesAppendedAtOnceLandAsInsertedOneByOne) {
  // Pages that already hold a few keys, one of them with its first key
  // removed (its entries start past the front of their memory), take runs
  // short of a full page and past it.
  File->AddSecondaryIndex(MakeIndex("ByName", {2}, 26, false, icFull));
  const std::int32_t stride = EntryStride(File->GetIndexDefinition(1)->KeySize);
  std::vector<std::uint8_t> entries(static_cast<std::size_t>(stride) * 700);
  // The added i / 13 keeps the pattern from repeating evenly, so an entry copied from the wrong
  // place is likely to differ.
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
  for (const std::int32_t before : {0, 3}) {
    for (const bool front : {false, true}) {
      for (const std::int32_t count : {1, 2, 40, 141, 700}) {
        SCOPED_TRACE(testing::Message() << "before " << before << " front " << front << " count " << count);
        TPage one(*File);
        TPage all(*File);
        for (TPage* page : {&one, &all}) {
          page->Initialize(1);
          page->SetPageType(kPageTypeLeaf);
          std::int32_t k = 0;
          // k goes up with each insert, so the keys land one after another behind position 0.
          for (std::int32_t i = 0; i < before; ++i) page->InsertKey(entries.data() + static_cast<std::size_t>(i) * stride, k);
          std::int32_t first = 1;
          if (front && before > 0) page->DeleteKey(first);
        }
        std::int32_t at = one.NumberOfKeys();
        for (std::int32_t i = 0; i < count; ++i) {
          const std::uint8_t* entry = entries.data() + static_cast<std::size_t>(i) * stride;
          one.InsertKey(entry, at);
          // InsertKey has moved at on to the new entry. The copy then fills the whole stride, so
          // the numbers behind the key are set too and both pages can be compared over full
          // entries.
          std::memcpy(one.GetKey(at), entry, static_cast<std::size_t>(stride));
        }
        // Takes the entries in one run, including counts that no longer fit a written page. Number
        // of keys, size and content must be what the single inserts gave, and the page must be
        // marked dirty.
        all.AppendEntries(entries.data(), count);
        ASSERT_EQ(all.NumberOfKeys(), one.NumberOfKeys());
        EXPECT_EQ(all.Size(), one.Size());
        for (std::int32_t k = 1; k <= one.NumberOfKeys(); ++k)
          ASSERT_EQ(std::memcmp(all.GetKey(k), one.GetKey(k), static_cast<std::size_t>(stride)), 0) << k;
        EXPECT_TRUE(all.IsDirty());
      }
    }
  }
}

TEST_F(IndexFileTest, PageRefusesBadCounts) {
  File->AddSecondaryIndex(MakeIndex("ByName", {2}, 22, true, icNone));
  TPage page(*File);
  page.Initialize(1);
  page.SetPageType(kPageTypeLeaf);
  std::vector<std::uint8_t> key(22, 7);
  std::int32_t k = 0;
  page.InsertKey(key.data(), k);
  EXPECT_EQ(k, 1);
  // On a page with one key, an insert may go after position 0 or 1, and a delete may name position
  // 1. 2 and 0 are the nearest values outside those ranges.
  std::int32_t beyond = 2;
  std::int32_t zero = 0;
  EXPECT_EQ(ErrorCodeOf([&] { page.InsertKey(key.data(), beyond); }), ROVIDA_INDEXCORRUPT);
  EXPECT_EQ(ErrorCodeOf([&] { page.DeleteKey(zero); }), ROVIDA_INDEXCORRUPT);
  EXPECT_EQ(ErrorCodeOf([&] { page.GetKey(2); }), ROVIDA_INDEXCORRUPT);
  EXPECT_EQ(ErrorCodeOf([&] { page.SetRecordNumber(5, 1); }), ROVIDA_INDEXCORRUPT);
  std::int32_t one = 1;
  page.DeleteKey(one);
  EXPECT_EQ(one, 0);
  // On an empty page the record number reads as 0 and raises no error, although position 1 is past
  // the count. On a leaf an entry counts as one key, hence the 1 below.
  EXPECT_EQ(page.GetRecordNumber(1), 0);  // empty page
  EXPECT_EQ(page.GetLowerKeyCount(1), 1);

  // Stored pages whose counts cannot be right.
  const struct {
    const char* name;
    const char* header;
  } cases[] = {
      {"more keys than the body holds", "02 2F 00 00 00 00 00 00 00 00 00 00 00"},
      {"65535 keys", "02 FF FF 00 00 00 00 00 00 00 00 00 00"},
      {"unknown page type", "09 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> stored(1024, 0);
    Place(stored, 0, Hex(c.header));
    page.Initialize(1);
    EXPECT_EQ(ErrorCodeOf([&] { page.Read(stored.data()); }), ROVIDA_INDEXCORRUPT);
    // A refused page must not keep the bad count, or later calls would walk entries that were not
    // read.
    EXPECT_EQ(page.NumberOfKeys(), 0);
  }
}

TEST_F(IndexFileTest, APageCutToItsEntriesKeepsThemAndGrowsAgain) {
  File->AddSecondaryIndex(MakeIndex("ByCode", {1}, 5, true));
  // As a split leaves a full leaf: its first half kept, its room given back.
  const auto fill = [](TPage& Page, std::int32_t Count) {
    // The third byte wraps round after 85 keys, as 86 x 3 is over 255, and the byte before it, i /
    // 7, keeps the keys apart. Key i gets the record number 1000 + i.
    std::vector<std::uint8_t> key(5, 0);
    for (std::int32_t i = 0; i < Count; ++i) {
      key[3] = static_cast<std::uint8_t>(i / 7);
      key[4] = static_cast<std::uint8_t>(i * 3);
      std::int32_t k = i;
      Page.InsertKey(key.data(), k);
      Page.SetRecordNumber(k, 1000 + i);
    }
  };
  TPage cut(*File);
  cut.Initialize(1);
  cut.SetPageType(kPageTypeLeaf);
  fill(cut, cut.MaximumKeys());
  // Lowering the count drops the entries from 41 on, and ReleaseSpareRoom gives back their memory.
  // The page must then write the same bytes as one that held just those 40 keys.
  cut.SetNumberOfKeys(40);
  cut.ReleaseSpareRoom();
  TPage built(*File);
  built.Initialize(1);
  built.SetPageType(kPageTypeLeaf);
  fill(built, 40);
  std::vector<std::uint8_t> cut_bytes(1024, 0xAA);
  std::vector<std::uint8_t> built_bytes(1024, 0x55);
  cut.Write(cut_bytes.data());
  built.Write(built_bytes.data());
  EXPECT_EQ(cut_bytes, built_bytes);
  // Entries added after the cut land as on any page.
  std::vector<std::uint8_t> key(5, 0xEE);
  for (TPage* page : {&cut, &built}) {
    std::int32_t k = 40;
    page->InsertKey(key.data(), k);
    page->SetRecordNumber(k, 7);
    // The insert made the cut page grow again. Entry 40, the last one kept, must have come through
    // with its number, 1000 + 39.
    EXPECT_EQ(page->GetRecordNumber(40), 1039);
  }
  cut.Write(cut_bytes.data());
  built.Write(built_bytes.data());
  EXPECT_EQ(cut_bytes, built_bytes);
  EXPECT_EQ(cut.GetRecordNumber(41), 7);
}

// A page takes memory with its first key: one that never had a key is
// written, copied and read back as the empty page of its kind, and its
// first keys after that land as on any page.
TEST_F(IndexFileTest, APageWithoutKeysIsWholeBeforeItsFirstKey) {
  File->AddSecondaryIndex(MakeIndex("ByCode", {1}, 5, true));
  TPage page(*File);
  page.Initialize(1);
  page.SetPageType(kPageTypeLeaf);
  page.SetLeftNumber(7);
  page.SetRightNumber(9);
  std::vector<std::uint8_t> expected(1024, 0);
  // The 13 header bytes in order: the type 2, two bytes of count, four for the left page 7, four
  // for the right page 9, and two more that are zero. The body behind them is zeros.
  const std::uint8_t header[] = {2, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0, 0, 0};
  std::copy(std::begin(header), std::end(header), expected.begin());
  std::vector<std::uint8_t> written(1024, 0xAA);
  page.Write(written.data());
  EXPECT_EQ(written, expected);

  TPage copy(*File);
  copy.Initialize(1);
  copy.Copy(page);
  std::vector<std::uint8_t> copied(1024, 0x55);
  copy.Write(copied.data());
  EXPECT_EQ(copied, expected);

  TPage read(*File);
  read.Initialize(1);
  read.Read(expected.data());
  EXPECT_EQ(read.NumberOfKeys(), 0);
  EXPECT_EQ(read.RightNumber(), 9);
  // The page that was just written and the one read from an empty page are filled to the limit in
  // the same way. Key 101 is the first with a 1 in its fourth byte and a 0 in its last.
  for (TPage* taker : {&page, &read}) {
    std::vector<std::uint8_t> key = {0, 0, 0, 0, 1};
    for (std::int32_t i = 0; i < taker->MaximumKeys(); ++i) {
      key[3] = static_cast<std::uint8_t>(i / 100);
      key[4] = static_cast<std::uint8_t>(i % 100);
      std::int32_t k = i;
      taker->InsertKey(key.data(), k);
      taker->SetRecordNumber(k, 500 + i);
    }
    EXPECT_FALSE(taker->PageDataOverflowed());
    for (std::int32_t k = 1; k <= taker->MaximumKeys(); ++k) {
      ASSERT_EQ(taker->GetRecordNumber(k), 499 + k);
      EXPECT_EQ(taker->GetKey(k)[4], (k - 1) % 100);
    }
  }
  page.Write(written.data());
  read.Write(copied.data());
  EXPECT_EQ(written, copied);
}

// Removals take the fewer entries' side (those before the removed one
// or those after it) and additions use the room the front ones left: a
// page changed at any place, full again or cut, copied or read over, is
// written as a page built from the same keys.
TEST_F(IndexFileTest, EntriesChangedAtAnyPlaceWriteAsAPageBuiltFromThem) {
  File->AddSecondaryIndex(MakeIndex("ByCode", {1}, 5, true));
  struct TEntry {
    std::int32_t Id;
    std::int32_t Number;
  };
  // The number goes into the last three bytes, high byte first, so each id gives its own key and a
  // misplaced entry is recognised by its bytes.
  const auto key_of = [](std::int32_t Id) {
    return std::vector<std::uint8_t>{0, 0, static_cast<std::uint8_t>(Id >> 16), static_cast<std::uint8_t>(Id >> 8),
                                     static_cast<std::uint8_t>(Id)};
  };
  const auto bytes_of = [](TPage& Page) {
    std::vector<std::uint8_t> bytes(1024, 0xAA);
    Page.Write(bytes.data());
    return bytes;
  };
  // The reference for the comparisons: a new page filled from the model in order, each key added
  // at the end. It has no history of removals, so its bytes are what the changed page must also
  // write.
  const auto built_from = [&](const std::vector<TEntry>& Model) {
    TPage built(*File);
    built.Initialize(1);
    built.SetPageType(kPageTypeLeaf);
    for (std::size_t i = 0; i < Model.size(); ++i) {
      std::int32_t k = static_cast<std::int32_t>(i);
      built.InsertKey(key_of(Model[i].Id).data(), k);
      built.SetRecordNumber(k, Model[i].Number);
    }
    return bytes_of(built);
  };
  TPage page(*File);
  page.Initialize(1);
  page.SetPageType(kPageTypeLeaf);
  TPage copy(*File);
  copy.Initialize(1);
  std::vector<TEntry> model;
  std::mt19937 random(7);
  std::int32_t next_id = 0;
  const auto insert_at = [&](std::int32_t After) {
    const std::int32_t id = ++next_id;
    std::int32_t k = After;
    page.InsertKey(key_of(id).data(), k);
    ASSERT_EQ(k, After + 1);
    page.SetRecordNumber(k, id * 3);
    model.insert(model.begin() + After, TEntry{id, id * 3});
  };
  const auto remove_at = [&](std::int32_t KeyCounter) {
    std::int32_t k = KeyCounter;
    page.DeleteKey(k);
    model.erase(model.begin() + (KeyCounter - 1));
    // After a removal k stays on the same position, which now holds the next key, or falls back to
    // the last key. Removing 2 of 5 leaves 2, removing 5 of 5 leaves 4, and removing a single key
    // leaves 0.
    ASSERT_EQ(k, std::min<std::int32_t>(KeyCounter, static_cast<std::int32_t>(model.size())));
  };
  const std::int32_t full = page.MaximumKeys();
  for (std::int32_t round = 0; round < 60; ++round) {
    // Full, then a run taken off the front (a range deleted in order) or
    // from random places, then keys added at random places, at the front
    // and at the end.
    while (static_cast<std::int32_t>(model.size()) < full)
      insert_at(static_cast<std::int32_t>(random() % (model.size() + 1)));
    // Fewer than a full page, so at least one key is left. In one round out of three the removals
    // all come from the front, which leaves the entries starting well inside their memory.
    const auto removals = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(full));
    for (std::int32_t i = 0; i < removals && !model.empty(); ++i)
      remove_at(round % 3 == 0 ? 1 : static_cast<std::int32_t>(random() % model.size()) + 1);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(random() % 20); ++i) {
      const auto count = static_cast<std::uint32_t>(model.size());
      // Takes turns between the front, the end and a random place. Additions at the front are the
      // ones that can use the room the removals left there.
      const std::uint32_t after = i % 3 == 0 ? 0 : i % 3 == 1 ? count : random() % (count + 1);
      insert_at(static_cast<std::int32_t>(after));
      if (static_cast<std::int32_t>(model.size()) >= full) break;
    }
    ASSERT_EQ(page.NumberOfKeys(), static_cast<std::int32_t>(model.size()));
    for (std::size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(page.GetRecordNumber(static_cast<std::int32_t>(i) + 1), model[i].Number) << round;
      ASSERT_EQ(std::memcmp(page.GetKey(static_cast<std::int32_t>(i) + 1), key_of(model[i].Id).data(), 5), 0);
    }
    const std::vector<std::uint8_t> expected = built_from(model);
    ASSERT_EQ(bytes_of(page), expected) << round;
    copy.Copy(page);
    ASSERT_EQ(bytes_of(copy), expected) << round;
    // The next copy lands on a page whose entries start past its front.
    std::int32_t first = 1;
    if (copy.NumberOfKeys() > 2) copy.DeleteKey(first);
    if (round % 4 == 1) {
      page.ReleaseSpareRoom();
      ASSERT_EQ(bytes_of(page), expected) << round;
    }
    if (round % 5 == 2) {
      // A page read over one whose entries started past its front.
      page.Read(expected.data());
      ASSERT_EQ(bytes_of(page), expected) << round;
    }
  }
}

TEST_F(IndexFileTest, BranchCountsAndStatistics) {
  File->AddSecondaryIndex(MakeIndex("ByCode", {1}, 5, true));
  TPage page(*File);
  page.Initialize(1);
  page.SetPageType(kPageTypeRootBranch);
  std::vector<std::uint8_t> key(5, 0);
  for (std::int32_t i = 0; i < 3; ++i) {
    key[4] = static_cast<std::uint8_t>(i);
    std::int32_t k = i;
    page.InsertKey(key.data(), k);
    // The three entries stand for 10, 20 and 30 keys below them. With the second raised to 21 the
    // total is 61, and the keys before entry 3 are 10 + 21 = 31.
    page.SetLowerKeyCount(k, 10 * (i + 1));
  }
  page.IncLowerKeyCount(2);
  EXPECT_EQ(page.GetLowerKeyCount(2), 21);
  EXPECT_EQ(page.TotalLowerKeyCount(), 61);
  EXPECT_EQ(page.GetPageKeyCount(3), 31);
  // A branch entry takes 13 bytes here, the 5 of the key and 8 more, so 77 fit. As a leaf, below,
  // an entry takes 9 and 112 fit.
  EXPECT_EQ(page.MaximumKeys(), 1011 / 13);
  // Changes the type and keeps the entries. On a leaf an entry counts as one key, whatever count
  // was set before, so the total is 3 and two keys come before the third.
  page.SetPageType(kPageTypeLeaf);
  EXPECT_EQ(page.TotalLowerKeyCount(), 3);
  EXPECT_EQ(page.GetPageKeyCount(3), 2);
  EXPECT_EQ(page.MaximumKeys(), 1011 / 9);
}

// Keys before an entry, counted from either end, and the page's total, for
// branch pages of every length up to a full one: the sums go several
// entries a step, and each count left over at either end must be taken.
TEST_F(IndexFileTest, BranchKeyCountsSumEveryEntryBeforeThePlace) {
  File->AddSecondaryIndex(MakeIndex("ByCode", {1}, 5, true));
  TPage page(*File);
  page.Initialize(1);
  page.SetPageType(kPageTypeBranch);
  const std::int32_t full = page.MaximumKeys();
  for (const std::int32_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, full}) {
    // The same page serves for each length, so its keys are dropped before the next filling.
    page.SetNumberOfKeys(0);
    std::vector<std::int64_t> before{0};
    std::vector<std::uint8_t> key(5, 0);
    for (std::int32_t i = 0; i < n; ++i) {
      key[3] = static_cast<std::uint8_t>(i >> 8);
      key[4] = static_cast<std::uint8_t>(i);
      std::int32_t k = i;
      page.InsertKey(key.data(), k);
      // Uneven counts show up an entry that is skipped or taken twice. The last one is 1000
      // larger, so including it by mistake stands out. For n = 3 they are 1, 38 and 1075, and the
      // total is 1114.
      const std::int32_t count = 1 + (i * 37) % 101 + (i == n - 1 ? 1000 : 0);
      page.SetLowerKeyCount(k, count);
      before.push_back(before.back() + count);
    }
    const auto total = static_cast<std::int32_t>(before.back());
    ASSERT_EQ(page.TotalLowerKeyCount(), total) << n;
    // Goes one past the last entry, where the keys before the place are the whole total. Given the
    // total, GetPageKeyCount can count from the nearer end, and both forms must agree.
    for (std::int32_t k = 1; k <= n + 1; ++k) {
      const auto expected = static_cast<std::int32_t>(before[static_cast<std::size_t>(k - 1)]);
      ASSERT_EQ(page.GetPageKeyCount(k), expected) << n << " " << k;
      ASSERT_EQ(page.GetPageKeyCount(k, total), expected) << n << " " << k;
    }
  }
}

// Damaged header and definition bytes give engine errors, never a crash.
TEST_F(IndexFileTest, RandomHeaderBytesNeverCrash) {
  std::mt19937 rng(99);
  File->AddSecondaryIndex(MakeIndex("ByName", {2}, 26));
  File->WriteIndexDefinitions(false);
  File->WriteHeader(false);
  const std::vector<std::uint8_t> good = FileBytes(*File);
  File->CloseFile();
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes = good;
    // Starts from the good bytes in each round and changes 1 to 60 places, so damage does not
    // build up. Two thirds of the new bytes are below 40, small enough to pass for a count, a
    // field number or a page number and get further into the checks.
    const int flips = 1 + static_cast<int>(rng() % 60);
    for (int i = 0; i < flips; ++i) {
      // Mostly the header and the first slots and slot 31, where it matters.
      const std::size_t at = rng() % 2 ? rng() % 512 : (rng() % 2 ? 512 + rng() % 2304 : 512 + 31 * 768 + rng() % 768);
      bytes[at] = static_cast<std::uint8_t>(rng() % 3 ? rng() % 40 : rng());
    }
    // The version is put right in every round and the signature in three out of four, so that most
    // files get past those two checks to the ones behind them. The open can then still fail on the
    // signature, but not with the code for an old version.
    bytes[8] = 6;
    if (rng() % 4) Place(bytes, 9, DigestBytes(GetDataEngine().SignatureDigest()));
    {
      // A plain engine file writes the bytes without looking at them. The inner block ends its
      // life before the index file opens the same name.
      TEngineFile raw;
      raw.SetInMemory(true);
      raw.SetFileName(Name);
      raw.OpenFile();
      PutFileBytes(raw, 0, bytes);
    }
    TIndexFile file(Table, Table);
    file.SetInMemory(true);
    file.SetFileName(Name);
    const std::uint16_t open = ErrorCodeOf([&] { file.OpenFile(); });
    if (open != 0) {
      EXPECT_TRUE(open == ROVIDA_HEADERCORRUPT || open == ROVIDA_BADSIGNATURE) << open;
      continue;
    }
    const std::uint16_t check = ErrorCodeOf([&] { file.CheckHeader(); });
    EXPECT_TRUE(check == 0 || check == ROVIDA_HEADERCORRUPT) << check;
    Table.Log.clear();
    // The result and the log must tell the same story: true with no lines, false with at least
    // one. The repairing run after it just has to come through whatever damage is there.
    const bool clean = file.RepairHeader(nullptr, true);
    EXPECT_EQ(clean, Table.Log.empty());
    file.RepairHeader(nullptr, false);
    file.CloseFile();
  }
}

TEST_F(IndexFileTest, RandomPageBytesNeverCrash) {
  std::mt19937 rng(123);
  File->AddSecondaryIndex(MakeIndex("ByName", {2}, 26, false, icFull));
  File->AddSecondaryIndex(MakeIndex("ByCode", {1}, 5, true, icDuplicateByte));
  File->AddSecondaryIndex(MakeIndex("ByCode2", {1}, 5, true, icTrailingByte));
  TPage page(*File);
  std::vector<std::uint8_t> stored(1024);
  for (int round = 0; round < 5000; ++round) {
    for (auto& b : stored) b = static_cast<std::uint8_t>(rng() % 3 ? rng() % 8 : rng());
    stored[0] = static_cast<std::uint8_t>(rng() % 6);
    // This is the high byte of the key count, so the count stays below 256 and a good share of the
    // pages gets past the count check to the reading of the keys.
    stored[2] = 0;
    // Picks the index, 0 to 3: the auto primary, or one of the three added above, each with its
    // own kind of compression. The same bytes are unpacked differently by each.
    page.Initialize(static_cast<std::int32_t>(rng() % 4));
    const std::uint16_t code = ErrorCodeOf([&] { page.Read(stored.data()); });
    EXPECT_TRUE(code == 0 || code == ROVIDA_INDEXCORRUPT) << code;
    if (code == 0 && page.PageType() != kPageTypeData) {
      std::vector<std::uint8_t> out(1024);
      // A page that reads always writes back within its size.
      EXPECT_EQ(ErrorCodeOf([&] { page.Write(out.data()); }), 0);
    }
  }
}

}  // namespace
}  // namespace rovida
