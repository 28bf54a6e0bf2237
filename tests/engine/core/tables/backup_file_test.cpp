// The backup header and table entries against bytes written by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/tables/backup_file.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_version.h"
#include "tests/engine/core/storage/table_files_fixture.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;
using testing_support::Hex;
using Bytes = std::vector<std::uint8_t>;

// MD5 of the generic signature text "ROVIDA4.29", the engine's default.
const char* const kGenericSignature = "6b4901f5f2fd255a349f9bf6a5a13932";
// MD5 of "SHOP-SIG".
const char* const kShopSignature = "156609819d156387842ec4a5ed37c159";

// Signature, 42900, 45000.5 (2023-03-15 12:00), "Shop", 2 names.
const std::string kHeaderTail =
    "94a7000000000000"
    "0000000010f9e540"
    "04 53686f70"
    "02000000"
    "09 637573746f6d657273"
    "05 6974656d73";

class BackupFileFormat : public ::testing::Test {
 protected:
  // The signature and the file registry belong to the process, so a test that changes them would
  // affect the next one. The file is closed before the registry that tracks open files is reset.
  void TearDown() override {
    GetDataEngine().SetSignature(kObjectSignature);
    File.CloseFile();
    GetFileRegistry().Reset();
  }

  // The file emptied and filled with Content, at position 0.
  TEngineFile& Fresh(const Bytes& Content = {}) {
    // Tests call this repeatedly on the one File member, so an earlier file has to be closed
    // before it is created again. Writing Content leaves the position at the end, hence the seek
    // back to 0 for the reader.
    if (File.IsOpen()) File.CloseFile();
    File.SetInMemory(true);
    File.SetFileName("mem/shop.bkp");
    File.CreateFile();
    if (!Content.empty()) File.Write(Content.data(), static_cast<std::int32_t>(Content.size()));
    File.Seek(0, 0);
    return File;
  }

  TEngineFile File;
};

TEST_F(BackupFileFormat, HeaderIsWrittenByteForByte) {
  TBackupHeader header;
  header.BackupDate = 45000.5;
  header.Description = "Shop";
  header.TableNames = {"customers", "items"};
  WriteBackupHeader(Fresh(), header);
  // The expected text starts with the generic signature because this test sets none of its own.
  // Version is left at its default, which has to come out as 42900.
  EXPECT_EQ(testing_support::FileBytes(File), Hex(std::string(kGenericSignature) + kHeaderTail));
}

TEST_F(BackupFileFormat, LongDescriptionIsCutTo255) {
  TBackupHeader header;
  header.Description = std::string(300, 'x');
  WriteBackupHeader(Fresh(), header);
  const Bytes bytes = testing_support::FileBytes(File);
  // Signature 16, version 8, date 8, length byte 1, text 255 and table count 4, in file order. The
  // length byte thus sits at 16 + 8 + 8 = 32, and 255 is the most it can hold.
  ASSERT_EQ(bytes.size(), 16u + 8 + 8 + 1 + 255 + 4);
  EXPECT_EQ(bytes[32], 255);
}

// With its own signature set, the engine must still accept backups made under the generic one, and
// both must give the same header.
TEST_F(BackupFileFormat, HeaderIsReadUnderEitherSignature) {
  GetDataEngine().SetSignature("SHOP-SIG");
  for (const char* signature : {kGenericSignature, kShopSignature}) {
    SCOPED_TRACE(signature);
    TBackupHeader header;
    ReadBackupHeader(Fresh(Hex(std::string(signature) + kHeaderTail)), header);
    EXPECT_EQ(header.Version, 42900);
    EXPECT_EQ(header.BackupDate, 45000.5);
    EXPECT_EQ(header.Description, "Shop");
    EXPECT_EQ(header.TableNames, (std::vector<std::string>{"customers", "items"}));
  }
}

TEST_F(BackupFileFormat, DamagedHeadersRaiseTheirCodes) {
  const std::string sig = kGenericSignature;
  // The bytes between signature and table count, shared by the cases that damage the count or a
  // name. A count of ffffff7f is 2147483647, far more names than the file has bytes for, and must
  // end as a read error.
  const std::string start = "94a7000000000000 0000000010f9e540 04 53686f70";
  const struct {
    const char* Name;
    std::string Hex;
    std::uint16_t Code;
  } cases[] = {
      {"foreign signature", "00112233445566778899aabbccddeeff" + kHeaderTail, ROVIDA_BADSIGNATURE},
      {"shorter than a signature", "6b4901f5", ROVIDA_READERR},
      {"cut in the description", sig + "94a7000000000000 0000000010f9e540 09 5368", ROVIDA_READERR},
      {"negative table count", sig + start + "ffffffff", ROVIDA_READERR},
      {"count beyond the file", sig + start + "ffffff7f 01 41", ROVIDA_READERR},
      {"cut in a name", sig + start + "01000000 05 4142", ROVIDA_READERR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBackupHeader header;
    EXPECT_EQ(ErrorCodeOf([&] { ReadBackupHeader(Fresh(Hex(c.Hex)), header); }), c.Code);
  }
}

// 3000000000 is 0xB2D05E00, beyond a signed 32-bit number, so the size must be written with all 8
// bytes. The data entry carries a 4-byte BLOB field count between name and size; the plain file
// entry goes straight from name to size.
TEST_F(BackupFileFormat, EntriesAreWrittenByteForByte) {
  TEngineFile& file = Fresh();
  WriteBackupDataEntry(file, {"items.dat", 3000000000}, 2);
  WriteBackupFileEntry(file, {"items.idx", 1024});
  EXPECT_EQ(testing_support::FileBytes(file),
            Hex("09 6974656d732e646174 02000000 005ed0b200000000"
                "09 6974656d732e696478 0004000000000000"));
}

TEST_F(BackupFileFormat, EntriesAreReadBack) {
  // The two entries lie back to back, so the second read succeeds only if the first stopped
  // exactly after its size. The entry object is reused and must be overwritten.
  TEngineFile& file = Fresh(Hex("09 6974656d732e646174 02000000 005ed0b200000000"
                                "09 6974656d732e696478 0004000000000000"));
  TBackupFileEntry entry;
  std::int32_t blob_fields = 0;
  ReadBackupDataEntry(file, entry, blob_fields);
  EXPECT_EQ(entry.FileName, "items.dat");
  EXPECT_EQ(entry.FileSize, 3000000000);
  EXPECT_EQ(blob_fields, 2);
  ReadBackupFileEntry(file, entry);
  EXPECT_EQ(entry.FileName, "items.idx");
  EXPECT_EQ(entry.FileSize, 1024);
}

// Two kinds of refusal are told apart by code. A name that is empty or could lead out of the
// database folder gives ROVIDA_OSEACCES, even where the count and size after it are valid; a
// negative number or a cut entry gives ROVIDA_READERR.
TEST_F(BackupFileFormat, DamagedOrClimbingEntriesAreRefused) {
  const struct {
    const char* Name;
    std::string Hex;
    std::uint16_t Code;
  } cases[] = {
      // "../evil.dat"
      {"parent folder", "0b 2e2e2f6576696c2e646174 00000000 0100000000000000", ROVIDA_OSEACCES},
      // "a\evil.dat"
      {"back slash", "0a 615c6576696c2e646174 00000000 0100000000000000", ROVIDA_OSEACCES},
      // "/etc.dat"
      {"absolute", "08 2f6574632e646174 00000000 0100000000000000", ROVIDA_OSEACCES},
      // "c:x.dat"
      {"drive", "07 633a782e646174 00000000 0100000000000000", ROVIDA_OSEACCES},
      {"dot dot", "02 2e2e 00000000 0100000000000000", ROVIDA_OSEACCES},
      {"empty name", "00 00000000 0100000000000000", ROVIDA_OSEACCES},
      {"negative BLOB count", "05 612e646174 ffffffff 0100000000000000", ROVIDA_READERR},
      {"negative size", "05 612e646174 00000000 ffffffffffffffff", ROVIDA_READERR},
      {"cut size", "05 612e646174 00000000 0100", ROVIDA_READERR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBackupFileEntry entry;
    std::int32_t blob_fields = 0;
    EXPECT_EQ(ErrorCodeOf([&] { ReadBackupDataEntry(Fresh(Hex(c.Hex)), entry, blob_fields); }),
              c.Code);
  }
}

}  // namespace
}  // namespace rovida
