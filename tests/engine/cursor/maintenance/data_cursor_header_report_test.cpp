// Header reports: the data header of an open or closed table (older
// formats converted, passwords asked for), the index and BLOB headers,
// and the space a table's BLOBs take.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/storage/old_table_formats.h"
#include "engine/core/crypto/scramble.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;
using testing_support::ErrorCodeOf;
using Bytes = std::vector<std::uint8_t>;

// These follow the order of the field list in HeaderReportTest::Create; moving a field there means
// changing them here. Name, number 2, is never written and has no constant.
constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kNotes = 3;

// The password callback: counts its calls and, when asked to, hands the
// directory a password.
struct TPasswordAsker {
  // Not owned. It must point at the list the directory searches, or the password handed over is
  // never found.
  TPasswordList* List = nullptr;
  // Given out once, then cleared by AskPassword. While it is empty the callback declines.
  std::string Answer;
  int Calls = 0;
};
// The callback is a plain function that receives just a number, so it reaches the running test
// through this pointer. It is set from SetUp to TearDown, and AskPassword must not be called
// outside that time.
TPasswordAsker* gAsker = nullptr;

// False means no password is offered, and the read then fails for lack of rights. True means one
// was added to the list and the search can go on.
bool AskPassword(std::int32_t) {
  // Declined calls count as well, so tests can tell a callback that refused from one that was not
  // asked.
  ++gAsker->Calls;
  if (gAsker->Answer.empty()) return false;
  gAsker->List->AddPassword(gAsker->Answer);
  // Clearing the answer makes a second call decline. If the password handed over did not match,
  // asking would otherwise never end.
  gAsker->Answer.clear();
  return true;
}

class HeaderReportTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    gAsker = &Asker;
  }
  void TearDown() override {
    gAsker = nullptr;
    CursorFolderTest::TearDown();
  }

  // The literals passed to CreateTable come back in the header tests: user version 3.7, last
  // autoincrement value 41, the description, and the password segredo when Encrypted is set. The
  // cursor is returned closed.
  TDataCursor& Create(const std::string& Table, bool Encrypted = false) {
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Name", kDataTypeString, 0, 20),
                                            MakeField("Notes", kDataTypeBlob, kSubTypeMemo)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = kCode;
    indexes[0].KeyUnique = true;
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Table);
    cursor.SetExclusive(true);
    cursor.CreateTable(1046, 3, 7, Encrypted, Encrypted ? "segredo" : "", "Caixa da loja", 4096, 512,
                       41, nullptr, TCharSet{}, TCharSet{}, false, 3, fields, 0, indexes, false);
    // Exclusive access is needed for creating only; the tests open the table shared.
    cursor.SetExclusive(false);
    return cursor;
  }

  // The value goes into the record buffer's BLOB before AppendRecord stores the record, and the
  // BLOB is freed after it. Empty notes skip the BLOB calls altogether, so such a record takes no
  // block.
  void Append(TDataCursor& Cursor, std::int32_t Code, const std::string& Notes) {
    Bytes record(Cursor.RecordSize());
    Cursor.InitRecord(record.data());
    Cursor.PutField(kCode, record.data(), &Code);
    if (!Notes.empty()) {
      std::int32_t size = 0;
      Cursor.OpenBlob(kNotes, record.data(), kBlobOpenWrite, false, false, size);
      Cursor.PutBlob(kNotes, record.data(), false, 0, Notes.data(), static_cast<std::int32_t>(Notes.size()));
    }
    Cursor.AppendRecord(record.data());
    // This must have the same condition as the opening above, since without notes no BLOB was
    // opened in this buffer.
    if (!Notes.empty()) Cursor.FreeBlob(kNotes, record.data(), false, false);
  }

  std::filesystem::path DataFile(const std::string& Table) const {
    return std::filesystem::path(Folder) / (Table + ".dat");
  }

  // Only the data file is written. The index and BLOB files of a table that exists stay as they
  // were, and a new name gets neither.
  void WriteFile(const std::string& Table, const Bytes& Content) const {
    test_support::WriteFileBytes(DataFile(Table), Content);
  }

  Bytes ReadFile(const std::string& Table) const { return test_support::ReadFileBytes(DataFile(Table)); }

  // A fresh password list with the asker as its callback, as the session
  // of another workstation would have it.
  void UseFreshPasswords() {
    Passwords = std::make_unique<TPasswordList>();
    Passwords->SetPasswordCallback(0, AskPassword);
    // The callback adds to the list it finds here, while the directory searches the one set on the
    // next line; both must be the new list.
    Asker.List = Passwords.get();
    Directory->SetPasswords(Passwords.get());
  }

  TPasswordAsker Asker;
  // The fixture owns the list and hands the directory a bare pointer, so the list has to live as
  // long as the directory may use it.
  std::unique_ptr<TPasswordList> Passwords;
};

TEST_F(HeaderReportTest, ClosedCursorReadsTheHeaderTheOpenTableHas) {
  TDataCursor& cursor = Create("caixa");
  cursor.OpenCursor();
  Append(cursor, 1, "");
  Append(cursor, 2, "");
  TDataHeader open;
  // The starting value shows that the call sets the password even when the table has none, instead
  // of leaving what the caller had.
  std::string password = "x";
  cursor.GetDataHeader(open, password);
  EXPECT_EQ(password, "");
  cursor.CloseCursor();

  TDataHeader closed;
  password = "x";
  cursor.GetDataHeader(closed, password);
  EXPECT_EQ(password, "");
  EXPECT_EQ(closed.VersionNum, 6);
  EXPECT_EQ(closed.RecordCount, 2);
  // Still the 41 given to CreateTable, after two appended records.
  EXPECT_EQ(closed.LastAutoIncID, 41);
  EXPECT_EQ(closed.Description, "Caixa da loja");
  EXPECT_EQ(closed.LocaleID, 1046);
  EXPECT_EQ(closed.UserMajorVersion, 3);
  EXPECT_EQ(closed.UserMinorVersion, 7);
  EXPECT_EQ(closed.IndexPageSize, 4096);
  EXPECT_EQ(closed.BlobBlockSize, 512);
  EXPECT_EQ(closed.FieldCount, 3);
  EXPECT_FALSE(closed.Encrypted);
  // For the open header the length is compared with itself; the check that counts is that the
  // closed read, which comes from the file, agrees with it.
  for (const TDataHeader* h : {&open, &closed}) {
    EXPECT_EQ(h->RecordCount, 2);
    EXPECT_EQ(h->RecordLength, open.RecordLength);
    // Two records fill places 1 and 2, so the next one at the end is 3.
    EXPECT_EQ(h->NextEndingRecord, 3);
  }
}

TEST_F(HeaderReportTest, IndexAndBlobHeadersOnlyWhileOpen) {
  TDataCursor& cursor = Create("caixa");
  cursor.OpenCursor();
  Append(cursor, 1, "nota");
  TIndexHeader index;
  TIndexHeader expected_index;
  cursor.GetIndexHeader(index);
  // The table behind the cursor is asked directly, so the cursor must report the table's own
  // values without the test fixing them as numbers.
  cursor.DataTable()->GetIndexHeader(expected_index);
  EXPECT_EQ(index.NextEndingPage, expected_index.NextEndingPage);
  EXPECT_EQ(index.RootPages, expected_index.RootPages);
  EXPECT_EQ(index.VersionNum, 6);
  TBlobHeader blob;
  cursor.GetBlobHeader(blob);
  // The four letters fit in block 1, which leaves 2 as the next block at the end.
  EXPECT_EQ(blob.NextEndingBlock, 2);
  EXPECT_EQ(blob.VersionNum, 6);
  cursor.CloseCursor();

  // On a closed cursor these two calls neither fail nor write. The odd starting values prove that
  // the caller's header is left as it was, unlike GetDataHeader, which reads the file.
  TIndexHeader untouched;
  untouched.UpdateStamp = 4242;
  untouched.IndexCount = 9;
  cursor.GetIndexHeader(untouched);
  EXPECT_EQ(untouched.UpdateStamp, 4242);
  EXPECT_EQ(untouched.IndexCount, 9);
  TBlobHeader untouched_blob;
  untouched_blob.NextEndingBlock = 77;
  cursor.GetBlobHeader(untouched_blob);
  EXPECT_EQ(untouched_blob.NextEndingBlock, 77);
}

TEST_F(HeaderReportTest, RefusesUnknownVersionsAndForeignSignatures) {
  TDataCursor& cursor = Create("caixa");
  // Taken while the cursor is closed, this copy is the base of the damaged files and is written
  // back at the end.
  const Bytes good = ReadFile("caixa");
  std::array<std::uint8_t, 16> foreign{};
  MD5DigestToBytes(MD5DigestOfString("outro motor"), foreign.data());
  struct Case {
    const char* Label;
    Bytes Content;
  };
  // Bytes(5, 6) is five bytes of value 6, so that file ends before the version byte at offset 8.
  // The one cut to 200 bytes still has a valid version and signature, and fails for its length.
  std::vector<Case> cases = {{"version 7", good}, {"version 9", good},
                             {"foreign signature", good}, {"shorter than a header", Bytes(5, 6)},
                             {"version 6 cut short", Bytes(good.begin(), good.begin() + 200)}};
  // Byte 8 holds the format version, 6 for current tables, and the 16 bytes from offset 9 hold the
  // signature digest. The indexes follow the order of the list above.
  cases[0].Content[8] = 7;
  cases[1].Content[8] = 9;
  std::copy(foreign.begin(), foreign.end(), cases[2].Content.begin() + 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    WriteFile("caixa", c.Content);
    TDataHeader header;
    // A refused read must not leave a half-filled header; this text has to survive it.
    header.Description = "as it was";
    std::string password;
    try {
      cursor.GetDataHeader(header, password);
      ADD_FAILURE() << "accepted";
    } catch (const EROVIDAEngineError& e) {
      // Each kind of damage gives the same code and text, so a caller cannot tell a foreign file
      // from a short one.
      EXPECT_EQ(e.ErrorCode(), ROVIDA_BADSIGNATURE);
      EXPECT_EQ(e.ErrorText(), "The table or backup file 'caixa' is not valid");
    }
    EXPECT_EQ(header.Description, "as it was");
  }
  // The refused reads left the file closed: it can be replaced and read.
  WriteFile("caixa", good);
  TDataHeader header;
  std::string password;
  cursor.GetDataHeader(header, password);
  EXPECT_EQ(header.Description, "Caixa da loja");
}

TEST_F(HeaderReportTest, FilesOfTheDefaultSignatureAreReadUnderAnother) {
  TDataCursor& cursor = Create("caixa");
  // The signature belongs to the engine that GetDataEngine returns, not to this cursor, so it has
  // to be put back for whatever runs next.
  const std::string saved = GetDataEngine().Signature();
  GetDataEngine().SetSignature("BALCORA-X1");
  TDataHeader header;
  std::string password;
  // The file still carries the signature it was created under, while the engine now has another;
  // it is accepted all the same.
  const std::uint16_t code = ErrorCodeOf([&] { cursor.GetDataHeader(header, password); });
  // A file of the engine's own signature, and one of a third engine.
  Bytes own = ReadFile("caixa");
  MD5DigestToBytes(MD5DigestOfString("BALCORA-X1"), own.data() + 9);
  // A digest that is neither the default nor the engine's current one, the only one of the three
  // to be refused.
  Bytes third = own;
  MD5DigestToBytes(MD5DigestOfString("BALCORA-X2"), third.data() + 9);
  WriteFile("caixa", own);
  const std::uint16_t own_code = ErrorCodeOf([&] { cursor.GetDataHeader(header, password); });
  WriteFile("caixa", third);
  const std::uint16_t third_code = ErrorCodeOf([&] { cursor.GetDataHeader(header, password); });
  // The codes are collected first and checked only after the old signature is back.
  GetDataEngine().SetSignature(saved);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(own_code, 0);
  EXPECT_EQ(third_code, ROVIDA_BADSIGNATURE);
}

// An old data file: the 127-byte header, little-endian, then some padding.
Bytes OldHeader(std::uint8_t Version, bool Encrypted, const std::string& Password,
                const std::string& Description) {
  // Each value has a fixed offset, and a text is a length byte followed by its characters. The
  // description has room for 50 characters (36 to 85) and the password for 15 (88 to 102); longer
  // ones would run into the next value.
  Bytes b(600, 0);
  PutLittleEndian<std::int32_t>(&b[0], 17);            // update stamp
  PutLittleEndian<std::int32_t>(&b[4], 1024);          // BLOB block size
  b[8] = Version;
  PutLittleEndian<std::int32_t>(&b[9], 3);             // next free record
  PutLittleEndian<std::int32_t>(&b[13], 11);           // next ending record
  PutLittleEndian<std::int32_t>(&b[17], 250);          // last autoincrement value
  PutLittleEndian<std::uint16_t>(&b[21], 96);          // record length
  PutLittleEndian<std::uint16_t>(&b[23], 4);           // field count
  PutLittleEndian<std::uint16_t>(&b[25], 1);           // BLOB field count
  PutLittleEndianDouble(&b[27], 45000.5);              // last updated
  b[35] = static_cast<std::uint8_t>(Description.size());
  std::memcpy(&b[36], Description.data(), Description.size());
  // This flag lies between the two scrambled ranges, 35 to 85 and 87 to 102, and stays plain, so a
  // reader can see whether the texts need unscrambling.
  b[86] = Encrypted ? 1 : 0;
  b[87] = static_cast<std::uint8_t>(Password.size());
  std::memcpy(&b[88], Password.data(), Password.size());
  // The texts of an enciphered old table are scrambled whole, length byte
  // included.
  if (Encrypted) {
    // Scrambling comes after the lengths and characters are in place, as it works on them where
    // they lie. The numbers around them stay readable.
    ScrambleBuffer(&b[35], 51, kOldHeaderTextSeeds.Low, kOldHeaderTextSeeds.High);
    ScrambleBuffer(&b[87], 16, kOldHeaderTextSeeds.Low, kOldHeaderTextSeeds.High);
  }
  PutLittleEndian<std::uint16_t>(&b[103], 0x0416);     // locale, low word
  PutLittleEndian<std::uint16_t>(&b[105], 0x0001);     // locale, high word
  PutLittleEndian<std::uint16_t>(&b[107], 2);          // user major version
  PutLittleEndian<std::uint16_t>(&b[109], 5);          // user minor version
  PutLittleEndian<std::int32_t>(&b[112], 30);          // last BLOB signature
  return b;
}

TEST_F(HeaderReportTest, ConvertsAnOldFormatHeader) {
  // There is just a data file here, with no index or BLOB file; the header report needs no more.
  WriteFile("antiga", OldHeader(4, false, "", "Estoque antigo"));
  TDataCursor& cursor = TDataCursor::Create(*Directory);
  cursor.SetTableName("antiga");
  TDataHeader h;
  std::string password = "x";
  cursor.GetDataHeader(h, password);
  EXPECT_EQ(password, "");
  std::array<std::uint8_t, 16> engine_digest{};
  MD5DigestToBytes(GetDataEngine().SignatureDigest(), engine_digest.data());
  EXPECT_EQ(h.UpdateStamp, 17);
  EXPECT_EQ(h.VersionNum, 4);
  // The old layout keeps other values where a signature would be, so the converted header receives
  // the engine's own digest.
  EXPECT_EQ(h.FileSignature, engine_digest);
  EXPECT_EQ(h.NextFreeRecord, 3);
  EXPECT_EQ(h.NextEndingRecord, 11);
  // The old header stores one number, 250, and the conversion uses it for both the last record ID
  // and the last autoincrement value.
  EXPECT_EQ(h.LastRecordID, 250);
  EXPECT_EQ(h.LastAutoIncID, 250);
  // The bytes built above contain neither a record count nor an index page size; the conversion
  // reports 0 and 4096.
  EXPECT_EQ(h.RecordCount, 0);
  EXPECT_EQ(h.RecordLength, 96);
  EXPECT_EQ(h.FieldCount, 4);
  EXPECT_EQ(h.BlobFieldCount, 1);
  EXPECT_EQ(h.BlobBlockSize, 1024);
  EXPECT_EQ(h.LastBlobSignature, 30);
  EXPECT_EQ(h.IndexPageSize, 4096);
  EXPECT_EQ(h.LastUpdated, 45000.5);
  EXPECT_EQ(h.Description, "Estoque antigo");
  EXPECT_FALSE(h.Encrypted);
  EXPECT_EQ(h.Digest, TDigestBytes{});
  // The two words are joined with the high one first: 0x0001 and 0x0416 make 0x00010416.
  EXPECT_EQ(h.LocaleID, 0x00010416);
  EXPECT_EQ(h.UserMajorVersion, 2);
  EXPECT_EQ(h.UserMinorVersion, 5);
  // The same file is refused by an open: it must be upgraded first.
  EXPECT_EQ(ErrorCodeOf([&] { cursor.OpenCursor(); }), ROVIDA_OLDVERSION);
}

TEST_F(HeaderReportTest, EncryptedOldHeaderNeedsItsPassword) {
  WriteFile("antiga", OldHeader(5, true, "segredo", "Estoque antigo"));
  UseFreshPasswords();
  TDataCursor& cursor = TDataCursor::Create(*Directory);
  cursor.SetTableName("antiga");
  TDataHeader h;
  std::string password;
  try {
    cursor.GetDataHeader(h, password);
    ADD_FAILURE() << "read without a password";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_NOTSUFFTABLERIGHTS);
    EXPECT_EQ(e.ErrorText(), "Insufficient rights to the table 'antiga', a password is required");
  }
  EXPECT_EQ(Asker.Calls, 1);
  // A wrong password is asked past, the right one accepted.
  Passwords->AddPassword("errada");
  // The list now holds a password that does not match, so the callback is asked again and adds the
  // right one, which the search then finds. Calls goes from 1 to 2 because it is never reset.
  Asker.Answer = "segredo";
  cursor.GetDataHeader(h, password);
  EXPECT_EQ(Asker.Calls, 2);
  EXPECT_EQ(password, "segredo");
  EXPECT_TRUE(h.Encrypted);
  EXPECT_EQ(h.Description, "Estoque antigo");
}

TEST_F(HeaderReportTest, EncryptedTableAsksOnlyForAPasswordItLacks) {
  TDataCursor& cursor = Create("cofre", true);
  TDataHeader h;
  std::string password;
  // The directory that created the table holds its password.
  Passwords = std::make_unique<TPasswordList>();
  // The password is in the list from the start, so the callback must not be asked even though it
  // is set.
  Passwords->AddPassword("segredo");
  Passwords->SetPasswordCallback(0, AskPassword);
  Directory->SetPasswords(Passwords.get());
  cursor.GetDataHeader(h, password);
  EXPECT_EQ(password, "segredo");
  EXPECT_EQ(Asker.Calls, 0);

  UseFreshPasswords();
  // The fresh list is empty and no answer is prepared: the callback is asked once, declines, and
  // the read is refused.
  EXPECT_EQ(ErrorCodeOf([&] { cursor.GetDataHeader(h, password); }), ROVIDA_NOTSUFFTABLERIGHTS);
  EXPECT_EQ(Asker.Calls, 1);
  // Deleting or renaming the table needs the password just as much.
  EXPECT_EQ(ErrorCodeOf([&] { cursor.DeleteTable(); }), ROVIDA_NOTSUFFTABLERIGHTS);
  // The refusal has to come before any file is removed.
  EXPECT_TRUE(std::filesystem::exists(DataFile("cofre")));

  Asker.Answer = "segredo";
  // The variable still holds segredo from the first read; clearing it proves that this call sets
  // it.
  password.clear();
  cursor.GetDataHeader(h, password);
  EXPECT_EQ(password, "segredo");
  EXPECT_EQ(h.Description, "Caixa da loja");
  // An open cursor reports it too.
  cursor.OpenCursor();
  password.clear();
  cursor.GetDataHeader(h, password);
  EXPECT_EQ(password, "segredo");
  EXPECT_TRUE(h.Encrypted);
}

TEST_F(HeaderReportTest, BlobSpaceCountsWholeBlocks) {
  // Blocks of 512 bytes hold 494 data bytes each.
  TDataCursor& cursor = Create("notas");
  cursor.OpenCursor();
  // A new BLOB file already has its header, which is not counted as space used.
  EXPECT_EQ(cursor.GetBlobSpaceUsed(), 0);
  Append(cursor, 1, std::string(1, 'a'));      // one block
  Append(cursor, 2, std::string(494, 'b'));    // one block
  Append(cursor, 3, std::string(495, 'c'));    // two blocks
  Append(cursor, 4, "");                       // none
  // One, one, two and no blocks make four, or 2048 bytes; the sum goes by whole blocks, not by the
  // 990 bytes of text.
  EXPECT_EQ(cursor.GetBlobSpaceUsed(), 4 * 512);
  EXPECT_EQ(cursor.GetBlobSpaceUsed(), cursor.PhysicalBlocksUsed() * 512);
}

TEST_F(HeaderReportTest, BlobSpaceOfADeletedValueIsNotCounted) {
  TDataCursor& cursor = Create("notas");
  cursor.OpenCursor();
  // Three blocks hold 3 * 494 = 1482 bytes, so 1500 needs a fourth. With the single block of the
  // next record that makes five.
  Append(cursor, 1, std::string(1500, 'a'));  // four blocks
  Append(cursor, 2, std::string(10, 'b'));
  EXPECT_EQ(cursor.GetBlobSpaceUsed(), 5 * 512);
  Bytes record(cursor.RecordSize());
  // Record 1 must be current and its contents in the buffer, because DeleteRecord is given that
  // buffer.
  ASSERT_TRUE(cursor.SetToRecordNumber(1));
  ASSERT_EQ(cursor.GetCurrentRecord(record.data(), false), 0);
  cursor.DeleteRecord(record.data());
  // What remains is the one block of the second record.
  EXPECT_EQ(cursor.GetBlobSpaceUsed(), 512);
}

// Blocks 2 and 3 of a value that shrank to one block are put on the free
// chain by hand; a chain that loops is reported, not followed for ever.
TEST_F(HeaderReportTest, BlobSpaceCountsTheFreeChain) {
  TDataCursor& cursor = Create("notas");
  cursor.OpenCursor();
  Append(cursor, 1, std::string(1200, 'a'));  // blocks 1, 2 and 3
  Bytes record(cursor.RecordSize());
  ASSERT_TRUE(cursor.SetToRecordNumber(1));
  ASSERT_EQ(cursor.GetCurrentRecord(record.data(), false), 0);
  ASSERT_EQ(cursor.GetCurrentRecord(record.data(), true), 0);
  std::int32_t size = 0;
  cursor.OpenBlob(kNotes, record.data(), kBlobOpenWrite, false, false, size);
  // The value shrinks from three blocks to one, so the space reported falls to 512 once the record
  // is modified.
  cursor.TruncateBlob(kNotes, record.data(), false, 1);
  cursor.ModifyRecord(record.data());
  EXPECT_EQ(cursor.GetBlobSpaceUsed(), 512);
  // The BLOB file is changed from outside, so the cursor is closed first and opened again after
  // each patch to work on the new bytes.
  cursor.CloseCursor();

  const auto blob_file = std::filesystem::path(Folder) / "notas.blb";
  auto patch = [&](std::int32_t LastNext) {
    // The stream closes when patch returns, so its bytes are written out before the cursor opens
    // the file.
    std::fstream io(blob_file, std::ios::binary | std::ios::in | std::ios::out);
    std::array<std::uint8_t, 4> bytes{};
    auto put = [&](std::streamoff At, std::int32_t Value) {
      PutLittleEndian<std::int32_t>(bytes.data(), Value);
      io.seekp(At);
      io.write(reinterpret_cast<const char*>(bytes.data()), 4);
    };
    put(25, 2);                   // header: the free chain starts at block 2
    // Block n starts at 512 + (n - 1) * 512, after a header of 512 bytes, and its link lies 4
    // bytes in: 1028 for block 2 and 1540 for block 3.
    put(512 + 512 + 4, 3);        // block 2 links to block 3
    put(512 + 2 * 512 + 4, LastNext);
  };
  // A link of 0 ends the chain. The one live block and the two on the chain add up to three.
  patch(0);
  cursor.OpenCursor();
  EXPECT_EQ(cursor.GetBlobSpaceUsed(), 3 * 512);
  cursor.CloseCursor();
  // Block 3 now points back to block 2, a chain without an end. Opening the table does not notice
  // it; the count does, and reports the BLOB file as corrupt.
  patch(2);
  cursor.OpenCursor();
  EXPECT_EQ(ErrorCodeOf([&] { (void)cursor.GetBlobSpaceUsed(); }), ROVIDA_MEMOCORRUPT);
}

TEST_F(HeaderReportTest, TableWithoutBlobFieldsUsesNoBlobSpace) {
  // With no BLOB field in the table, the question is answered with 0 and not with an error.
  CreateTable("plain", testing_support::LayOut({MakeField("Code", kDataTypeInteger)}));
  TDataCursor& cursor = TDataCursor::Create(*Directory);
  cursor.SetTableName("plain");
  cursor.OpenCursor();
  EXPECT_EQ(cursor.GetBlobSpaceUsed(), 0);
}

}  // namespace
}  // namespace rovida
