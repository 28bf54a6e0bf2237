/*
 * Builds small table files in memory through one TDataFile, then looks at or damages their raw
 * bytes through a second opener, keeper_, and checks what the data file makes of them. The bytes
 * run in a fixed order: a header of 512, a slot of 768 for each field definition, then the
 * records, which take 48 bytes with the usual two fields. Opening a file catches some damage,
 * CheckHeader catches more, and RepairHeader logs its findings in the stub table and can mend
 * them. A newly created file must be closed before the keeper can join it, so the helpers of the
 * fixture have to run in their order: create, write, settle, then patch or reopen. Changes to
 * records and header stay in memory until FlushBuffers and WriteHeader are called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_file.h"
#include "engine/core/text/date_time_value.h"
#include "engine/core/base/engine_version.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/core/crypto/md5.h"
#include "tests/engine/core/storage/table_files_fixture.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;
using testing_support::FileBytes;
using testing_support::PutFileBytes;
using testing_support::ResizeFile;
using testing_support::TStubTableFiles;

// The stored size is worked out last because it needs the type and length already set. A test that
// changes either afterwards keeps the size computed here, which is how DefinitionRepairs gets
// definitions that disagree with themselves.
TFieldDefinition Field(std::int16_t Number, const std::string& Name, std::uint8_t Type,
                       std::uint16_t Length, std::uint16_t Offset) {
  TFieldDefinition d;
  d.FieldNum = Number;
  d.FieldName = Name;
  d.DataType = Type;
  d.Length = Length;
  d.Offset = Offset;
  CalculateFieldDataSize(d);
  return d;
}

// INTEGER "Code" and VARCHAR(10) "Name": offsets 25 and 30, records of 48.
std::vector<TFieldDefinition> TwoFields() {
  return {Field(1, "Code", kDataTypeInteger, 0, 25), Field(2, "Name", kDataTypeString, 10, 30)};
}

// Holds one data file and one raw opener on the same in-memory name. Tests change the file through
// file_ and judge the result by the bytes keeper_ reads, so a mistake shared by the writer and the
// reader of TDataFile still shows.
class DataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name goes into the file name, so tests in one process do not meet each
    // other's files in the registry.
    name_ = std::string("datafile_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dat";
    file_ = NewFile();
    file_->CreateFile();
    // Opened beside the data file once it is written, to touch its bytes.
    keeper_.SetInMemory(true);
    // Named here but not opened: file_ still holds the new file alone. Settle opens the keeper.
    keeper_.SetFileName(name_);
  }
  void TearDown() override {
    // Both openers let go before the registry deletes the file. The keeper may never have been
    // opened, as in RecordLengthAndLimits, hence the check.
    file_.reset();
    if (keeper_.IsOpen()) keeper_.CloseFile();
    GetFileRegistry().DeleteFile(name_, true);
  }

  // Gives a further data file on the same name and the same stub table. SetUp uses it for file_,
  // and ChangesByAnotherOpenerAreSeen for a second opener.
  std::unique_ptr<TDataFile> NewFile() {
    auto file = std::make_unique<TDataFile>(table_);
    file->SetInMemory(true);
    file->SetFileName(name_);
    return file;
  }

  // A sound table with the given definitions and Records records.
  void Build(const std::vector<TFieldDefinition>& Fields, std::int32_t Records = 0) {
    file_->SetFieldDefinitions(Fields);
    file_->UpdateHeader(0, 1, 2, false, {}, "Clientes", 4096, 512, 0);
    file_->WriteHeader(true);
    file_->WriteFieldDefinitions();
    for (std::int32_t n = 1; n <= Records; ++n) Append(n);
    file_->FlushBuffers(false);
    // Written a second time because Append raised the record count in memory after the first
    // write. Settle reopens the file from its bytes, so without this the new records would not be
    // counted.
    file_->WriteHeader(false);
    Settle();
  }
  // A new file is held alone until closed: close it, open the keeper beside
  // it and open the data file again.
  void Settle() {
    file_->CloseFile();
    if (!keeper_.IsOpen()) keeper_.OpenFile();
    file_->OpenFile();
  }
  // Starts the file afresh inside a loop. The keeper goes first since a new file is held alone,
  // and the next Settle opens it again.
  void Recreate() {
    if (keeper_.IsOpen()) keeper_.CloseFile();
    file_->CloseFile();
    file_->CreateFile();
  }
  // The record stays in the cache until FlushBuffers, and the raised count until WriteHeader. A
  // failed ASSERT_TRUE leaves this helper but not the test that called it.
  void Append(std::int32_t Id) {
    TBuffer* buffer = nullptr;
    // Asking for the block one past the last makes a new record: with 2 records in use this asks
    // for block 3.
    ASSERT_TRUE(file_->GetBuffer(nullptr, 0, file_->IOBlocksUsed() + 1, false, 0, buffer));
    auto* record = static_cast<TRecord*>(buffer);
    record->SetOriginalNumber(buffer->Number());
    record->SetID(Id);
    file_->IncRecordCount();
    // Gives back the hold GetBuffer took; a buffer still held would keep a use count above zero.
    file_->PutBuffer(buffer);
  }
  // Drops what file_ has in memory, cached records included, so that later checks rest on what was
  // really written.
  void Reopen() {
    file_->CloseFile();
    file_->OpenFile();
  }
  // Changes bytes of the closed file, then opens it again.
  void Patch(std::int64_t Position, const std::vector<std::uint8_t>& Bytes) {
    // file_ is left closed when this returns. Callers open it themselves, which lets
    // RefusedHeaders catch the open's error and HeaderWideRepairs patch more bytes first.
    file_->CloseFile();
    PutFileBytes(keeper_, Position, Bytes);
  }

  std::string name_;
  TStubTableFiles table_;
  std::unique_ptr<TDataFile> file_;
  TEngineFile keeper_;
};

// Pins the byte positions of the format. The tests below patch the same positions, so a change of
// layout has to be carried through to them as well.
TEST_F(DataFile, NewTableLayoutOnDisk) {
  Build(TwoFields());
  const auto bytes = FileBytes(keeper_);
  // 512 + 2 * 768 = 2048 bytes: a table without records ends right after its definitions.
  ASSERT_EQ(bytes.size(), 512u + 2 * 768u);
  EXPECT_EQ(bytes[8], 6);                                   // VersionNum
  std::uint8_t signature[16];
  MD5DigestToBytes(GetDataEngine().SignatureDigest(), signature);
  // The 16 bytes from 9 to 24 hold the digest of the engine's signature.
  EXPECT_TRUE(std::equal(signature, signature + 16, bytes.begin() + 9));
  // This number is one past the last record, so an empty table stores 1 and IOBlocksUsed gives 0.
  EXPECT_EQ(bytes[29], 1);                                  // NextEndingRecord 1
  EXPECT_EQ(bytes[41], 0);                                  // RecordCount 0
  // Numbers of two bytes are stored low byte first.
  EXPECT_EQ(bytes[45] | bytes[46] << 8, 48);                // RecordLength
  EXPECT_EQ(bytes[47] | bytes[48] << 8, 2);                 // FieldCount
  EXPECT_EQ(bytes[59] | bytes[60] << 8, 4096);              // IndexPageSize
  EXPECT_EQ(bytes[71], 8);                                  // "Clientes"
  EXPECT_EQ(bytes[512 + 768 + 172], 30);                    // second field's Offset
  EXPECT_EQ(bytes[0], 1);                                   // the first write's stamp

  Reopen();
  EXPECT_NO_THROW(file_->CheckHeader());
  EXPECT_EQ(file_->FieldCount(), 2);
  EXPECT_EQ(file_->RecordLength(), 48);
  EXPECT_EQ(file_->IOBlocksUsed(), 0);
  EXPECT_EQ(file_->GetFieldDefinitionByPos(2)->FieldName, "Name");
  EXPECT_EQ(file_->Description(), "Clientes");
  EXPECT_NEAR(file_->LastUpdated(), Now(), 1.0 / 24);
}

// Few definitions and many are written through different buffers: each
// count must lay out every slot and read back as written.
TEST_F(DataFile, DefinitionsOfAnyCountReadBackAsWritten) {
  for (const std::int16_t count : {1, 8, 9, 20}) {
    // A fresh file for each count; otherwise the slots of a longer round could remain and spoil
    // the size check.
    Recreate();
    std::vector<TFieldDefinition> fields;
    for (std::int16_t n = 1; n <= count; ++n)
      fields.push_back(Field(n, "F" + std::to_string(n), kDataTypeInteger, 0, static_cast<std::uint16_t>(20 + 5 * n)));
    Build(fields);
    EXPECT_EQ(FileBytes(keeper_).size(), 512u + static_cast<std::size_t>(count) * 768u) << count;
    Reopen();
    EXPECT_NO_THROW(file_->CheckHeader()) << count;
    ASSERT_EQ(file_->FieldCount(), count);
    for (std::int16_t n = 1; n <= count; ++n) {
      EXPECT_EQ(file_->GetFieldDefinitionByPos(n)->FieldName, "F" + std::to_string(n)) << count;
      EXPECT_EQ(file_->GetFieldDefinitionByPos(n)->Offset, 20 + 5 * n) << count;
    }
  }
}

// No file is written here: SetFieldDefinitions itself computes the record length and throws when a
// limit is passed.
TEST_F(DataFile, RecordLengthAndLimits) {
  file_->SetFieldDefinitions(TwoFields());
  EXPECT_EQ(file_->RecordLength(), 48);
  EXPECT_EQ(file_->BlobFieldCount(), 0);
  EXPECT_TRUE(file_->FieldsAreDirty());

  std::vector<TFieldDefinition> blobs;
  for (int i = 1; i <= 129; ++i)
    blobs.push_back(Field(static_cast<std::int16_t>(i), "B" + std::to_string(i), kDataTypeBlob, 0, 0));
  EXPECT_EQ(ErrorCodeOf([&] { file_->SetFieldDefinitions(blobs); }), ROVIDA_BLOBLIMIT);
  // 129 BLOB fields are refused and 128 accepted, so the limit itself is still allowed.
  blobs.pop_back();
  file_->SetFieldDefinitions(blobs);
  EXPECT_EQ(file_->BlobFieldCount(), 128);

  // 128 strings of 512 characters come to 65536 before any overhead, one more than the two bytes
  // of the header's record length can hold.
  std::vector<TFieldDefinition> wide;
  for (int i = 1; i <= 128; ++i)
    wide.push_back(Field(static_cast<std::int16_t>(i), "S" + std::to_string(i), kDataTypeString, 512, 0));
  EXPECT_EQ(ErrorCodeOf([&] { file_->SetFieldDefinitions(wide); }), ROVIDA_RECTOOBIG);
}

// Damage that OpenFile itself refuses. Version 6 is the one accepted: lower numbers report an old
// version, higher ones a bad signature.
TEST_F(DataFile, RefusedHeaders) {
  Build(TwoFields());
  const struct {
    std::int64_t at;
    std::vector<std::uint8_t> bytes;
    std::uint16_t code;
  } rows[] = {
      {8, {5}, ROVIDA_OLDVERSION},
      {8, {0}, ROVIDA_OLDVERSION},
      {8, {7}, ROVIDA_BADSIGNATURE},
      {8, {9}, ROVIDA_BADSIGNATURE},
      {9, {0xDE, 0xAD}, ROVIDA_BADSIGNATURE},
      {47, {0x01, 0x04}, ROVIDA_HEADERCORRUPT},  // 1025 fields
      {47, {0x03, 0x00}, ROVIDA_READERR},        // definitions cut short
  };
  // Kept to put the whole file back after each row, so that one row's damage does not reach the
  // next.
  const auto sound = FileBytes(keeper_);
  for (const auto& r : rows) {
    Patch(r.at, r.bytes);
    try {
      file_->OpenFile();
      ADD_FAILURE() << "opened with byte " << r.at;
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), r.code) << "byte " << r.at;
      // The error carries the name the stub table gives, not the file's name.
      EXPECT_EQ(e.ErrorTableName(), "customers");
    }
    EXPECT_FALSE(file_->IsOpen());  // a refused file is closed again
    PutFileBytes(keeper_, 0, sound);
  }
  // Files written under the default signature open under any signature.
  GetDataEngine().SetSignature("OTHERSIGN1");
  // ErrorCodeOf gives 0 when nothing is thrown. The signature belongs to the engine the whole
  // process shares, so it is set back below; EXPECT rather than ASSERT makes sure that line is
  // reached.
  EXPECT_EQ(ErrorCodeOf([&] { file_->OpenFile(); }), 0);
  file_->CloseFile();
  GetDataEngine().SetSignature(kObjectSignature);
}

// Damage that passes the open and is refused by CheckHeader. Build reopens the file, so a row
// whose definitions made OpenFile throw would fail there and not at the check below.
TEST_F(DataFile, CheckHeaderRefusals) {
  const struct {
    const char* what;
    std::vector<TFieldDefinition> fields;
    std::int64_t extra_bytes;
    std::uint16_t code;
  } rows[] = {
      {"names equal but for case and a blank",
       {Field(1, "Name", kDataTypeInteger, 0, 25), Field(2, "NAME ", kDataTypeInteger, 0, 30)}, 0,
       ROVIDA_HEADERCORRUPT},
      {"half a record", TwoFields(), 24, ROVIDA_HEADERCORRUPT},
      {"wrong offset", {Field(1, "A", kDataTypeInteger, 0, 26)}, 0, ROVIDA_HEADERCORRUPT},
      {"wrong number", {Field(3, "A", kDataTypeInteger, 0, 25)}, 0, ROVIDA_HEADERCORRUPT},
      {"first character", {Field(1, "1A", kDataTypeInteger, 0, 25)}, 0, ROVIDA_HEADERCORRUPT},
      {"length on INTEGER", {Field(1, "A", kDataTypeInteger, 4, 25)}, 0, ROVIDA_HEADERCORRUPT},
      {"unknown type", {Field(1, "A", 0, 0, 25)}, 0, ROVIDA_HEADERCORRUPT},
      {"sound", TwoFields(), 48, 0},
  };
  for (const auto& r : rows) {
    Recreate();
    Build(r.fields);
    // The file grows while file_ is open, so the refusal of half a record (24 of 48 bytes) depends
    // on CheckHeader looking at the size the file has now.
    ResizeFile(keeper_, keeper_.GetSize() + r.extra_bytes);
    // Byte 29 set to 2 means the last record is 1, which matches the 48 bytes added. Without it
    // the sound row would have a record the header does not count.
    if (r.extra_bytes == 48) {  // one whole record: the header must count it
      file_->CloseFile();
      PutFileBytes(keeper_, 29, {2});
      file_->OpenFile();
    }
    EXPECT_EQ(ErrorCodeOf([&] { file_->CheckHeader(); }), r.code) << r.what;
  }
}

TEST_F(DataFile, UnknownLocaleIsRefused) {
  Build(TwoFields());
  // The locale takes the four bytes from 189. The open does not look it up; CheckHeader does.
  Patch(189, {0x99, 0x99, 0x00, 0x00});
  file_->OpenFile();
  EXPECT_EQ(ErrorCodeOf([&] { file_->CheckHeader(); }), ROVIDA_CANNOTLOADLDDRV);
}

// RepairHeader returns true when it found nothing wrong. Its second argument chooses between
// verifying (true) and mending (false).
TEST_F(DataFile, RepairOfASoundHeaderLogsNothing) {
  Build(TwoFields(), 3);
  EXPECT_TRUE(file_->RepairHeader(nullptr, true));
  EXPECT_TRUE(table_.Log.empty());
}

TEST_F(DataFile, VerifyReportsAWrongBlobCountWithoutChangingIt) {
  Build(TwoFields());
  // Byte 49 is the low byte of the BLOB field count: the header now claims 5 where the definitions
  // have none. Verifying must leave both that 5 and the dirty flags as they were.
  Patch(49, {0x05, 0x00});
  file_->OpenFile();
  EXPECT_FALSE(file_->RepairHeader(nullptr, true));
  EXPECT_EQ(table_.Log, std::vector<std::string>{"Invalid BLOB field count in table header"});
  EXPECT_EQ(file_->BlobFieldCount(), 5);
  EXPECT_FALSE(file_->HeaderIsDirty());
  EXPECT_FALSE(file_->FieldsAreDirty());
}

TEST_F(DataFile, RepairCutsAHalfRecord) {
  Build(TwoFields(), 2);
  ResizeFile(keeper_, keeper_.GetSize() + 20);
  EXPECT_EQ(ErrorCodeOf([&] { file_->CheckHeader(); }), ROVIDA_HEADERCORRUPT);
  // False tells that a fault was found, even though it has now been mended.
  EXPECT_FALSE(file_->RepairHeader(nullptr, false));
  EXPECT_EQ(table_.Log, std::vector<std::string>{
                            "Physical records not aligned on even record size boundaries, error fixed"});
  // 512 + 1536 + 96 = 2144: the 20 stray bytes are gone from the file at once, while the header is
  // merely marked dirty and still has to be written.
  EXPECT_EQ(keeper_.GetSize(), 512 + 2 * 768 + 2 * 48);
  EXPECT_EQ(file_->IOBlocksUsed(), 2);
  EXPECT_TRUE(file_->HeaderIsDirty());
  EXPECT_NO_THROW(file_->CheckHeader());
}

// Four faults in one header, to show that finding one does not end the search and that verifying
// and mending log the same lines in the same order.
TEST_F(DataFile, HeaderWideRepairs) {
  Build(TwoFields(), 2);
  // Patch closes file_, and the bytes that follow go in through the keeper before one open reads
  // them all.
  Patch(25, {0x07, 0x00, 0x00, 0x00});   // NextFreeRecord 7 of 2
  PutFileBytes(keeper_, 29, {0x09});      // NextEndingRecord 9
  PutFileBytes(keeper_, 45, {0x40});      // RecordLength 64
  PutFileBytes(keeper_, 49, {0x01});      // BlobFieldCount 1
  file_->OpenFile();
  EXPECT_FALSE(file_->RepairHeader(nullptr, true));
  const std::vector<std::string> verify = {
      "Invalid physical record length in table header",
      "Physical record count not correct",
      "Invalid next free record pointer",
      "Invalid BLOB field count in table header",
  };
  EXPECT_EQ(table_.Log, verify);
  table_.Log.clear();
  EXPECT_FALSE(file_->RepairHeader(nullptr, false));
  ASSERT_EQ(table_.Log.size(), verify.size());
  for (std::size_t i = 0; i < verify.size(); ++i) EXPECT_EQ(table_.Log[i], verify[i] + ", error fixed");
  EXPECT_EQ(file_->RecordLength(), 48);
  EXPECT_EQ(file_->IOBlocksUsed(), 2);
  // One past the two records: 2 + 1 = 3, in place of the 7 that pointed outside the table.
  EXPECT_EQ(file_->GetNextFreeRecordNumber(), 3);
  EXPECT_EQ(file_->BlobFieldCount(), 0);
  EXPECT_NO_THROW(file_->CheckHeader());
  // The mended values are so far in memory. Both parts are written and the file reopened to show
  // that the repair lasts.
  file_->WriteHeader(false);
  file_->WriteFieldDefinitions();
  Reopen();
  EXPECT_NO_THROW(file_->CheckHeader());
}

// One damaged definition at a time: the line logged when verifying, the
// line logged when repairing, and whether the header then passes the open
// check.
TEST_F(DataFile, DefinitionRepairs) {
  // Takes two sound definitions and damages the second, so the first stays a good neighbour for
  // the checks that compare fields.
  const auto with = [](auto change) {
    auto fields = TwoFields();
    change(fields[1]);
    return fields;
  };
  const struct {
    std::vector<TFieldDefinition> fields;
    std::string verify, repair;
    bool passes;
  } rows[] = {
      {with([](TFieldDefinition& d) { d.FieldName = ""; }),
       "Invalid field name (blank) for field # 2 in table header",
       "Invalid field name (blank) for field # 2 in table header, error fixed", true},
      {with([](TFieldDefinition& d) { d.FieldName = "9lives"; }),
       "Invalid field name (first character) for field 9lives in table header",
       "Invalid field name (first character) for field 9lives in table header, error fixed", true},
      {with([](TFieldDefinition& d) { d.FieldName = "code"; }),
       // the first of the two is renamed, after which the second is unique
       "Invalid field name (duplicate) for field Code in table header",
       "Invalid field name (duplicate) for field Code in table header, error fixed", true},
      {with([](TFieldDefinition& d) { d.DataType = 0; }),
       "Invalid field data type (Unknown) for field Name in table header",
       "Invalid field data type (Unknown) for field Name in table header, error cannot be fixed",
       false},
      {with([](TFieldDefinition& d) { d.Length = 600; }),
       "Invalid field length for field Name in table header (600)",
       "Invalid field length for field Name in table header (600), error fixed", true},
      {with([](TFieldDefinition& d) { d.Length = 0; }),
       "Invalid field length for field Name in table header (0)",
       // left as it is; the open check lets a zero length pass
       "Invalid field length for field Name in table header (0), error cannot be fixed", true},
      {with([](TFieldDefinition& d) { d.DataType = kDataTypeInteger; d.Length = 10; }),
       "Invalid field length for field Name in table header",
       "Invalid field length for field Name in table header, error fixed", true},
      {with([](TFieldDefinition& d) { d.DataType = kDataTypeBlob; d.Length = 0; d.Default = "x"; }),
       "Invalid default value for field Name in table header",
       "Invalid default value for field Name in table header, error fixed", true},
      {with([](TFieldDefinition& d) { d.DataType = kDataTypeBlob; d.Length = 0; d.Minimum = "x"; }),
       "Invalid minimum value for field Name in table header",
       "Invalid minimum value for field Name in table header, error fixed", true},
      {with([](TFieldDefinition& d) { d.DataType = kDataTypeBlob; d.Length = 0; d.Maximum = "x"; }),
       "Invalid maximum value for field Name in table header",
       "Invalid maximum value for field Name in table header, error fixed", true},
      {with([](TFieldDefinition& d) { d.Decimals = 2; }),
       "Invalid field decimals for field Name in table header",
       "Invalid field decimals for field Name in table header, error fixed", true},
      {with([](TFieldDefinition& d) { d.Offset = 31; }),
       "Invalid field offset for field Name in table header",
       "Invalid field offset for field Name in table header, error fixed", true},
      {with([](TFieldDefinition& d) { d.FieldNum = 5; }),
       "Invalid field number for field Name in table header",
       "Invalid field number for field Name in table header, error fixed", true},
  };
  for (const auto& r : rows) {
    Recreate();
    // Written as they stand: the record length follows the stored sizes.
    file_->SetFieldDefinitions(r.fields);
    file_->UpdateHeader(0, 0, 0, false, {}, "", 4096, 512, 0);
    file_->WriteHeader(true);
    file_->WriteFieldDefinitions();
    Settle();
    table_.Log.clear();
    EXPECT_FALSE(file_->RepairHeader(nullptr, true)) << r.verify;
    // ASSERT guards the front() below, which must not be called on an empty log. Just the first
    // line is compared, since one fault may bring further lines with it.
    ASSERT_FALSE(table_.Log.empty()) << r.verify;
    EXPECT_EQ(table_.Log.front(), r.verify);
    // Emptied between the passes so that the first line seen next comes from the repair.
    table_.Log.clear();
    EXPECT_FALSE(file_->RepairHeader(nullptr, false)) << r.repair;
    ASSERT_FALSE(table_.Log.empty()) << r.repair;
    EXPECT_EQ(table_.Log.front(), r.repair);
    // A repair that logs "cannot be fixed" may still leave a header that passes: the zero length
    // does, the unknown type does not.
    EXPECT_EQ(ErrorCodeOf([&] { file_->CheckHeader(); }), r.passes ? 0 : ROVIDA_HEADERCORRUPT)
        << r.repair;
  }
}

// Both names fill the 60 characters allowed and differ in case alone, so they count as duplicates.
// A new name cannot be made by adding to the old one; it has to stay within 60.
TEST_F(DataFile, RepairedNamesAreValidAndUnique) {
  auto fields = TwoFields();
  fields[0].FieldName = std::string(60, 'A');
  fields[1].FieldName = std::string(60, 'a');
  file_->SetFieldDefinitions(fields);
  file_->UpdateHeader(0, 0, 0, false, {}, "", 4096, 512, 0);
  file_->WriteHeader(true);
  file_->WriteFieldDefinitions();
  Settle();
  // The byte at 512 + 2 is the length of the first name, stored ahead of its characters.
  Patch(512 + 2, {70});  // the first name now claims 70 characters
  file_->OpenFile();
  EXPECT_FALSE(file_->RepairHeader(nullptr, false));
  EXPECT_NO_THROW(file_->CheckHeader());
  EXPECT_LE(file_->GetFieldDefinitionByPos(1)->FieldName.size(), 60u);
  EXPECT_LE(file_->GetFieldDefinitionByPos(2)->FieldName.size(), 60u);
}

TEST_F(DataFile, SequencesAndLookups) {
  Build(TwoFields());
  // At the largest 32-bit value the next ID starts over at 1 instead of overflowing.
  file_->SetLastRecordID(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(file_->GetNextRecordID(), 1);
  file_->SetLastBlobSignature(41);
  EXPECT_EQ(file_->GetNextBlobSignature(), 42);
  // Writing clears the dirty flag, so the check below sees what setting an unchanged value does by
  // itself.
  file_->WriteHeader(true);
  file_->SetLastAutoIncID(file_->GetLastAutoIncID());
  EXPECT_FALSE(file_->HeaderIsDirty());  // no change, no write pending

  // The record's own ID and hash answer to names as fields -1 and -2, and 0 means not found. Names
  // match without regard to case.
  EXPECT_EQ(file_->GetFieldNumber("recordid"), -1);
  EXPECT_EQ(file_->GetFieldNumber("RECORDHASH"), -2);
  EXPECT_EQ(file_->GetFieldNumber("name"), 2);
  EXPECT_EQ(file_->GetFieldNumber("Missing"), 0);
  EXPECT_EQ(file_->GetFieldDefinitionByName("Missing"), nullptr);
  const TFieldDefinition* hash = file_->GetFieldDefinitionByPos(-2);
  // The hash takes bytes 9 to 24 of a record, which is why the first real field begins at 25. The
  // ID sits before it, from byte 5.
  EXPECT_EQ(hash->Offset, 9);
  EXPECT_EQ(hash->DataSize, 16);
  EXPECT_EQ(hash->SubType, 100);
  EXPECT_EQ(file_->GetFieldDefinitionByNumber(-1)->Offset, 5);
  EXPECT_EQ(file_->GetFieldDefinitionByNumber(2)->FieldPos, 2);
  EXPECT_EQ(file_->GetFieldDefinitionByPos(3), nullptr);
  EXPECT_EQ(file_->GetFieldDefinitionByPos(0), nullptr);

  // Asks for a new type, length and offset too. Taking those would change the layout under records
  // already stored, so the update must keep the old ones.
  TFieldDefinition update = Field(2, "Nome", kDataTypeBlob, 99, 77);
  update.Description = "Nome do cliente";
  file_->UpdateFieldDefinitionByPos(2, update);
  const TFieldDefinition* name = file_->GetFieldDefinitionByPos(2);
  EXPECT_EQ(name->FieldName, "Nome");
  EXPECT_EQ(name->Description, "Nome do cliente");
  EXPECT_EQ(name->DataType, kDataTypeString);  // type, length and offset stay
  EXPECT_EQ(name->Length, 10);
  EXPECT_EQ(name->Offset, 30);
  EXPECT_TRUE(file_->FieldsAreDirty());
}

TEST_F(DataFile, RecordsThroughTheCache) {
  Build(TwoFields(), 3);
  EXPECT_EQ(file_->RecordCount(), 3);
  const auto bytes = FileBytes(keeper_);
  ASSERT_EQ(bytes.size(), 512u + 2 * 768 + 3 * 48);
  // 512 + 1536 + 96 = 2144, where record 3 begins: a status byte, the record's own number in bytes
  // 1 to 4, then its ID.
  const std::size_t third = 512 + 2 * 768 + 2 * 48;
  EXPECT_EQ(bytes[third + 0], 0);  // active
  EXPECT_EQ(bytes[third + 1], 3);  // own number
  EXPECT_EQ(bytes[third + 5], 3);  // RecordID

  Reopen();
  TBuffer* buffer = nullptr;
  ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 2, false, 0, buffer));
  auto* record = static_cast<TRecord*>(buffer);
  EXPECT_EQ(record->ID(), 2);
  EXPECT_EQ(record->OriginalNumber(), 2);
  // Bytes 1 to 4 serve two ends: the record's own number while active, the next free record once
  // deleted. The status decides which getter answers, so this one gives 0 although the bytes hold
  // 2.
  EXPECT_EQ(record->NextFreeNumber(), 0);  // not a free record
  // Setting the number it already has must not mark the record for writing.
  record->SetOriginalNumber(2);
  EXPECT_FALSE(record->IsDirty());
  // Delete: status 1, bytes 1-4 the old chain head, record 2 the new head.
  record->SetStatus(kRecordFree);
  record->SetNextFreeNumber(0);
  file_->SetNextFreeRecordNumber(2);
  file_->PutBuffer(buffer);
  EXPECT_EQ(file_->GetNextFreeRecordNumber(), 2);
  // The record and the chain head go out separately: the flush writes the freed record,
  // WriteHeader the header that points to it.
  file_->FlushBuffers(false);
  file_->WriteHeader(false);
  EXPECT_EQ(FileBytes(keeper_)[512 + 2 * 768 + 48], kRecordFree);
  EXPECT_EQ(FileBytes(keeper_)[25], 2);  // NextFreeRecord
}

// The cache-only look-up answers as GetBuffer's hit does (the same
// buffer, held and counted), and leaves everything else to GetBuffer: a
// block not cached, none at all, and the block just past the end, which a
// stale buffer may still hold after the table was emptied.
TEST_F(DataFile, CachedRecordIsGetBuffersHitOnly) {
  Build(TwoFields(), 3);
  Reopen();
  EXPECT_EQ(file_->GetCachedRecord(1), nullptr);  // not read yet
  TBuffer* read = nullptr;
  TBuffer* second = nullptr;
  ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 1, false, 0, read));
  ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 2, false, 0, second));
  file_->PutBuffer(read);
  file_->PutBuffer(second);
  // The buffer used last stands first. Record 2 was read last, so the look-up of record 1 has
  // something to move.
  ASSERT_EQ(file_->FirstBuffer(), second);
  const std::int32_t hits = file_->CacheHits();
  TBuffer* cached = file_->GetCachedRecord(1);
  ASSERT_EQ(cached, read);
  EXPECT_EQ(cached->UseCount(), 1);
  EXPECT_EQ(file_->CacheHits(), hits + 1);
  EXPECT_EQ(file_->FirstBuffer(), cached);
  file_->PutBuffer(cached);
  EXPECT_EQ(cached->UseCount(), 0);
  // With 3 records, 4 is the block just past the end, which GetBuffer would create.
  for (const std::int32_t number : {0, -1, 4, 5}) EXPECT_EQ(file_->GetCachedRecord(number), nullptr) << number;

  // Emptied, the table's old records stay cached; the records to come
  // are GetBuffer's to make.
  file_->ClearHeader();
  ASSERT_EQ(file_->IOBlocksUsed(), 0);
  ASSERT_EQ(file_->FirstBuffer(), cached);
  // Record 1's buffer is still cached, yet 1 is now past the end. Returning it would hand out an
  // old record as a new one.
  EXPECT_EQ(file_->GetCachedRecord(1), nullptr);
  EXPECT_EQ(file_->GetCachedRecord(2), nullptr);
}

TEST_F(DataFile, EncryptedRecordsAndDefinitions) {
  // The password is set before the definitions and the record are written, and the true passed to
  // UpdateHeader marks the table as encrypted. Build passes false there, so its steps are repeated
  // by hand.
  table_.UsePassword("segredo");
  file_->SetFieldDefinitions(TwoFields());
  file_->UpdateHeader(0, 0, 0, true, {}, "", 4096, 512, 0);
  file_->WriteHeader(true);
  file_->WriteFieldDefinitions();
  Append(77);
  file_->FlushBuffers(false);
  file_->WriteHeader(false);
  Settle();
  // Settle's one reopening checks the password's digest once.
  EXPECT_EQ(table_.DigestChecks, 1);
  const auto bytes = FileBytes(keeper_);
  EXPECT_EQ(bytes[47], 2);              // the header stays plain
  // In plain form this byte would be 4, the length of "Code".
  EXPECT_NE(bytes[512 + 2], 4);         // the first name's length is enciphered
  EXPECT_NE(bytes[512 + 1536 + 5], 77); // and so is the record

  EXPECT_EQ(file_->GetFieldDefinitionByPos(1)->FieldName, "Code");
  TBuffer* buffer = nullptr;
  ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 1, false, 0, buffer));
  EXPECT_EQ(static_cast<TRecord*>(buffer)->ID(), 77);
  file_->PutBuffer(buffer);
}

// A commit hands each record a block of the run it writes: the bytes are
// those Write gives, plain or enciphered, zeros follow them up to ZeroFrom
// and the rest of the block is left alone.
TEST_F(DataFile, RecordWriteBlockGivesWhatWriteGives) {
  Build(TwoFields());
  table_.UsePassword("segredo");
  constexpr std::int32_t kRecord = 48;
  const struct {
    bool encrypted;
    std::int32_t block;
    std::int32_t zero_from;
  } rows[] = {
      {false, kRecord, kRecord}, {false, 64, 64}, {false, 64, 56}, {false, 64, 20},
      {true, kRecord, kRecord},  {true, 64, 64},  {true, 64, 56},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.encrypted << " " << row.block << " " << row.zero_from);
    // Switches encryption in memory for this row; the header is not written.
    file_->UpdateHeader(0, 1, 2, row.encrypted, {}, "Clientes", 4096, 512, 0);
    ASSERT_EQ(file_->IOBlockSize(), kRecord);
    TBuffer* buffer = nullptr;
    ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 1, false, 0, buffer));
    // None of these 48 values is 0 or 0xAB, so a record byte cannot be mistaken for the zeros or
    // for the untouched filling.
    for (std::int32_t i = 0; i < kRecord; ++i) buffer->Buffer()[i] = static_cast<std::uint8_t>(i * 7 + 1);
    buffer->SetIsDirty(true);

    std::vector<std::uint8_t> expected(static_cast<std::size_t>(row.block), 0xAB);
    buffer->Write(expected.data());
    // For a block of 64 and 56, bytes 48 to 55 become zero and 56 to 63 keep 0xAB. For 20, which
    // lies inside the record, the loop does not run and the record stays whole.
    for (std::int32_t i = kRecord; i < row.zero_from; ++i) expected[static_cast<std::size_t>(i)] = 0;
    // Marked dirty again, so the check below shows that WriteBlock clears the flag itself.
    buffer->SetIsDirty(true);
    std::vector<std::uint8_t> got(static_cast<std::size_t>(row.block), 0xAB);
    EXPECT_EQ(buffer->WriteBlock(got.data(), row.block, row.zero_from), kRecord);
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(buffer->IsDirty());
    // Enciphering goes into the target; the cached record stays plain and readable.
    EXPECT_EQ(std::equal(got.begin(), got.begin() + kRecord, buffer->Buffer()), !row.encrypted);
    file_->PutBuffer(buffer);
  }
}

TEST_F(DataFile, ClearHeaderEmptiesTheTable) {
  Build(TwoFields(), 4);
  file_->SetLastRecordID(4);
  file_->FreeBuffers();
  file_->ClearHeader();
  file_->WriteHeader(false);
  // The record space is cut from the file, while the definitions stay.
  EXPECT_EQ(keeper_.GetSize(), 512 + 2 * 768);
  const auto bytes = FileBytes(keeper_);
  EXPECT_EQ(bytes[0], 1);   // UpdateStamp after the first write
  EXPECT_EQ(bytes[29], 1);  // NextEndingRecord
  EXPECT_EQ(bytes[33], 0);  // LastRecordID
  EXPECT_EQ(bytes[41], 0);  // RecordCount
  Reopen();
  EXPECT_NO_THROW(file_->CheckHeader());
}

TEST_F(DataFile, ChangesByAnotherOpenerAreSeen) {
  Build(TwoFields());
  auto other = NewFile();
  other->OpenFile();
  EXPECT_FALSE(file_->CheckForChanges());
  other->IncRecordCount();
  other->WriteHeader(false);
  // Reports the change once and takes in the new header, so the count is right at once and a
  // second call finds nothing.
  EXPECT_TRUE(file_->CheckForChanges());
  EXPECT_EQ(file_->RecordCount(), 1);
  EXPECT_FALSE(file_->CheckForChanges());
}

TEST_F(DataFile, RemoteTableInfo) {
  Build(TwoFields());
  const auto bytes = FileBytes(keeper_);
  // Has no file name and is never opened: what it knows comes from the bytes handed to it.
  auto remote = std::make_unique<TDataFile>(table_);
  const std::span<const std::uint8_t> all(bytes);
  remote->UnpackStaticTableInfo(all.first(512), all.subspan(512, 1536));
  EXPECT_EQ(remote->FieldCount(), 2);
  EXPECT_EQ(remote->GetFieldDefinitionByPos(2)->FieldName, "Name");
  // 700 bytes do not hold even one slot of 768, while the header counts two fields.
  EXPECT_EQ(ErrorCodeOf([&] { remote->UnpackStaticTableInfo(all.first(512), all.subspan(512, 700)); }),
            ROVIDA_HEADERCORRUPT);
  // Four different values, so that two of them swapped would show.
  remote->UnpackVariableTableInfo(9, 4, 45000.5, 8);
  EXPECT_EQ(remote->IOBlocksUsed(), 9);
  EXPECT_EQ(remote->GetLastAutoIncID(), 4);
  EXPECT_EQ(remote->LastUpdated(), 45000.5);
  EXPECT_EQ(remote->RecordCount(), 8);
}

// Damaged files give engine errors, never a crash or a read outside a
// buffer: random headers (some with a valid version and signature so the
// deeper checks run), random definitions and random file lengths.
TEST_F(DataFile, RandomHeadersNeverCrash) {
  Build(TwoFields());
  const auto sound = FileBytes(keeper_);
  // A fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 random(99);
  for (int round = 0; round < 300; ++round) {
    file_->CloseFile();
    const std::size_t fields = random() % 6;
    // Up to 5 slots and up to 399 further bytes, which seldom make whole records.
    std::vector<std::uint8_t> bytes(512 + fields * 768 + random() % 400);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    if (round % 2 == 0) {
      std::copy(sound.begin() + 8, sound.begin() + 25, bytes.begin() + 8);  // version, signature
      // The count matches the slots present, so these rounds are not stopped by definitions cut
      // short.
      bytes[47] = static_cast<std::uint8_t>(fields);
      bytes[48] = 0;
      bytes[189] = bytes[190] = bytes[191] = bytes[192] = 0;  // default locale
    }
    // Emptied first, or the tail of a longer earlier round would remain behind the new bytes.
    ResizeFile(keeper_, 0);
    PutFileBytes(keeper_, 0, bytes);
    try {
      file_->OpenFile();
      // Caught on its own so that a header CheckHeader refuses still goes on to both repairs. An
      // error from the open or a repair ends the round, and an exception of another type fails the
      // test.
      try {
        file_->CheckHeader();
      } catch (const EROVIDAEngineError&) {
      }
      file_->RepairHeader(nullptr, true);
      file_->RepairHeader(nullptr, false);
      file_->CheckForChanges();
    } catch (const EROVIDAEngineError& e) {
      EXPECT_NE(e.ErrorCode(), 0);
    }
  }
}

}  // namespace
}  // namespace rovida
