// Table verification and repair: each kind of damage gives its log and
// progress lines, verification changes nothing, repair keeps a copy of
// the damaged files and leaves a table that verifies clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/cursor/damaged_table_fixture.h"

namespace rovida {
namespace {

using testing_support::DamagedTableTest;
using testing_support::ErrorCodeOf;
using testing_support::TBytes;
using testing_support::TRepairOutcome;
using TLines = std::vector<std::string>;

// The text starts with a blank, so it can be appended directly: At(2, 2) gives " for physical
// record # 2 (logical record ID of 2)". One repair message has no blank before the bracket and is
// therefore spelled out where it is expected.
std::string At(std::int32_t Record, std::int32_t ID) {
  return " for physical record # " + std::to_string(Record) + " (logical record ID of " +
         std::to_string(ID) + ")";
}

// Damage that does not show up as a record without its key gives these same lines. Progress tells
// which passes ran, not whether something was found.
const TLines kVerifySound = {"Verifying headers 0", "Verifying headers 100",
                             "Verifying record, index, and BLOB data 100",
                             "Verifying index data 100"};
// The record pass found the indexes wrong: no structure pass follows.
const TLines kVerifyKeysMissing = {"Verifying headers 0", "Verifying headers 100",
                                   "Verifying record, index, and BLOB data 100"};
const TLines kRepairSound = {"Repairing headers 0", "Repairing headers 100",
                             "Repairing record, index, and BLOB data 100",
                             "Repairing index data 100"};
// The record pass already knows that the indexes are wrong, so the rebuild takes the place of the
// structure pass.
const TLines kRepairKeysMissing = {"Repairing headers 0", "Repairing headers 100",
                                   "Repairing record, index, and BLOB data 100",
                                   "Repairing indexes 100"};
// Here only the structure pass finds the fault, so its line comes first and the rebuild follows.
const TLines kRepairTreesWrong = {"Repairing headers 0", "Repairing headers 100",
                                  "Repairing record, index, and BLOB data 100",
                                  "Repairing index data 100", "Repairing indexes 100"};

// Works on its own copy of the lines. It suits only messages whose repair text is the plain one
// with ", error fixed" added; index and deletion messages end differently and are written out.
TLines Fixed(TLines Lines) {
  for (std::string& line : Lines) line += ", error fixed";
  return Lines;
}

const std::string kIndexesWrong = "Indexes do not match record data and are invalid";

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CursorRepairTest : public DamagedTableTest {};

TEST_F(CursorRepairTest, EachDamageIsReportedMendedAndVerifiesCleanAfterwards) {
  // Damage is a function because the offsets it patches are looked up in the table files, which
  // MakeItems writes anew for each case after this list has been built.
  struct Case {
    const char* Name;
    std::function<void()> Damage;
    TLines Verify;
    TLines VerifyProgress;
    TLines Repair;
    TLines RepairProgress;
  };
  const std::vector<Case> cases = {
      {"half a record at the end of the data file",
       [&] {
         // Half of record 4 is cut off, leaving three whole records under a header that still says
         // 4. The keys of the lost record remain, so the three others find theirs and only the
         // structure pass sees the surplus.
         TBytes bytes = ReadFile(".dat");
         bytes.resize(bytes.size() - static_cast<std::size_t>(RecordLength() / 2));
         WriteFile(".dat", bytes);
       },
       {"Physical records not aligned on even record size boundaries",
        "Physical record count not correct", kIndexesWrong, "Invalid total record count of 4"},
       kVerifySound,
       {"Physical records not aligned on even record size boundaries, error fixed",
        "Physical record count not correct, error fixed", kIndexesWrong + ", starting to fix indexes",
        "Invalid indexes fixed", "Invalid total record count of 4, error fixed"},
       kRepairTreesWrong},
      {"header counters below the table's values",
       [&] {
         // The table holds four records with IDs up to 4. The two ID counters are set too low, the
         // record count too high.
         PatchInt(".dat", kLastRecordIDAt, 2);
         PatchInt(".dat", kLastAutoIncIDAt, 1);
         PatchInt(".dat", kRecordCountAt, 9);
       },
       {"Invalid next available record ID of 2", "Invalid next available auto-increment value of 1",
        "Invalid total record count of 9"},
       kVerifySound,
       Fixed({"Invalid next available record ID of 2",
              "Invalid next available auto-increment value of 1", "Invalid total record count of 9"}),
       kRepairSound},
      {"next record ID at its limit", [&] { PatchInt(".dat", kLastRecordIDAt, 2147483647); },
       {"Invalid next available record ID of 2147483647"}, kVerifySound,
       {"Invalid next available record ID of 2147483647, error fixed"}, kRepairSound},
      {"BLOB chain pointing past the BLOB file",
       [&] { PatchInt(".blb", BlockAt(NextBlockOf(FirstBlockOf(2))) + kNextNumberAt, 99); },
       {"Invalid intra-block pointer in BLOB file" + At(2, 2), "BLOB size mismatch in BLOB file" + At(2, 2)},
       kVerifySound,
       Fixed({"Invalid intra-block pointer in BLOB file" + At(2, 2),
              "BLOB size mismatch in BLOB file" + At(2, 2)}),
       kRepairSound},
      {"BLOB chain looping from its last block back to its second",
       [&] {
         // The value takes three blocks. All three are read before the chain turns back, so its
         // length is right and only the loop is logged.
         const std::int32_t second = NextBlockOf(FirstBlockOf(2));
         PatchInt(".blb", BlockAt(NextBlockOf(second)) + kNextNumberAt, second);
       },
       {"Recursive intra-block pointer in BLOB file" + At(2, 2)}, kVerifySound,
       Fixed({"Recursive intra-block pointer in BLOB file" + At(2, 2)}), kRepairSound},
      {"BLOB chain looping from its second block back to its first",
       [&] {
         // Here the chain turns back after two of the three blocks, so the value also comes out
         // too short and a size mismatch is logged as well.
         const std::int32_t first = FirstBlockOf(2);
         PatchInt(".blb", BlockAt(NextBlockOf(first)) + kNextNumberAt, first);
       },
       {"Recursive intra-block pointer in BLOB file" + At(2, 2), "BLOB size mismatch in BLOB file" + At(2, 2)},
       kVerifySound,
       Fixed({"Recursive intra-block pointer in BLOB file" + At(2, 2),
              "BLOB size mismatch in BLOB file" + At(2, 2)}),
       kRepairSound},
      {"BLOB field beyond the BLOB file",
       [&] { PatchInt(".dat", RecordAt(2) + Fields[kNotes - 1].Offset + 1, 999); },
       {"Invalid BLOB offset into BLOB file" + At(2, 2)}, kVerifySound,
       {"Invalid BLOB offset into BLOB file for physical record # 2(logical record ID of 2), error fixed"},
       kRepairSound},
      {"BLOB signature differing from the record's",
       [&] {
         const std::int64_t at = BlockAt(FirstBlockOf(2)) + kSignatureAt;
         // Adding one to what is stored guarantees a difference, whatever the signature is.
         PatchInt(".blb", at, ReadInt(".blb", at) + 1);
       },
       {"Invalid BLOB offset in BLOB file" + At(2, 2)}, kVerifySound,
       Fixed({"Invalid BLOB offset in BLOB file" + At(2, 2)}), kRepairSound},
      {"missing index key",
       [&] {
         // The key is built from the record itself by the engine, so exactly record 3's entry in
         // ByName goes. The record pass then looks for it in vain.
         WithOpenTable([&](TDataCursor& cursor) {
           const TBytes image = RecordImage(cursor, 3);
           TKeyBuffer key{};
           cursor.SelectIndex(1);
           cursor.GetKeyValues(image.data(), key.data());
           cursor.RemoveIndexKey(key.data());
         });
       },
       {kIndexesWrong}, kVerifyKeysMissing,
       {kIndexesWrong + ", starting to fix indexes", "Invalid indexes fixed"}, kRepairKeysMissing},
      {"extra index key",
       [&] {
         WithOpenTable([&](TDataCursor& cursor) {
           TBytes image = RecordImage(cursor, 3);
           // Another RecordID makes this key differ from the one record 3 already has. Every
           // record still finds its own key, so the record pass is content and the surplus shows
           // only in the structure pass.
           TDataCursor::PutRecordID(image.data(), 99);
           TKeyBuffer key{};
           cursor.SelectIndex(1);
           cursor.GetKeyValues(image.data(), key.data());
           cursor.InsertIndexKey(key.data(), 3);
         });
       },
       {kIndexesWrong}, kVerifySound,
       {kIndexesWrong + ", starting to fix indexes", "Invalid indexes fixed"}, kRepairTreesWrong},
      {"duplicate RecordID", [&] { PatchInt(".dat", RecordAt(3) + kRecordIDAt, 2); },
       {"Record ID 2 for physical record # 3 is invalid", kIndexesWrong}, kVerifyKeysMissing,
       {"Record ID 2 for physical record # 3 is invalid, error fixed",
        kIndexesWrong + ", starting to fix indexes", "Invalid indexes fixed"},
       kRepairKeysMissing},
      {"RecordID 0", [&] { PatchInt(".dat", RecordAt(3) + kRecordIDAt, 0); },
       {"Record ID 0 for physical record # 3 is invalid", kIndexesWrong}, kVerifyKeysMissing,
       {"Record ID 0 for physical record # 3 is invalid, error fixed",
        kIndexesWrong + ", starting to fix indexes", "Invalid indexes fixed"},
       kRepairKeysMissing},
      {"damaged record checksum",
       [&] {
         const std::int64_t at = RecordAt(3) + kRecordHashAt;
         // XOR with a non-zero value always changes the number, so the stored checksum cannot
         // match by chance.
         PatchInt(".dat", at, ReadInt(".dat", at) ^ 0x5A);
       },
       {"Checksum" + At(3, 3) + " is invalid and the data is most likely corrupted"}, kVerifySound,
       {"Checksum" + At(3, 3) + " is invalid and the data is most likely corrupted, error fixed"},
       kRepairSound},
      {"two records with one primary key",
       [&] {
         // Code 4 becomes 1 (the checksum goes wrong with it).
         PatchInt(".dat", RecordAt(4) + Fields[kCode - 1].Offset + 1, 1);
       },
       {"Checksum" + At(4, 4) + " is invalid and the data is most likely corrupted", kIndexesWrong},
       kVerifyKeysMissing,
       {"Checksum" + At(4, 4) + " is invalid and the data is most likely corrupted, error fixed",
        kIndexesWrong + ", starting to fix indexes",
        "Error rebuilding index keys" + At(4, 4) + ", error fixed but physical record deleted",
        "Invalid indexes fixed", "Invalid total record count of 4, error fixed"},
       kRepairKeysMissing},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Builds a new table for every case, so damage or repair from the case before has no effect.
    MakeItems();
    c.Damage();
    // Taken after the damage: these bytes are what verification must leave alone and what the
    // repair's backup must contain.
    const TBytes data = ReadFile(".dat");
    const TBytes index = ReadFile(".idx");
    const TBytes blobs = ReadFile(".blb");

    // Verification runs first. As it changes nothing, the repair below meets the same damage.
    const TRepairOutcome verified = Run(true);
    EXPECT_FALSE(verified.Valid);
    ExpectLog(verified, true, c.Verify);
    EXPECT_EQ(verified.Progress, c.VerifyProgress);
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the contents of
    // whole files.
    EXPECT_TRUE(ReadFile(".dat") == data && ReadFile(".idx") == index && ReadFile(".blb") == blobs)
        << "verification changed the files";

    const TRepairOutcome repaired = Run(false);
    // Valid describes the table as it was found, so it is false even when the repair succeeded.
    // Only the next verification shows the result.
    EXPECT_FALSE(repaired.Valid);
    ExpectLog(repaired, false, c.Repair);
    EXPECT_EQ(repaired.Progress, c.RepairProgress);
    EXPECT_TRUE(ReadFile(".dbk") == data && ReadFile(".ibk") == index && ReadFile(".bbk") == blobs)
        << "the backup copy differs from the damaged files";

    // An empty list means that nothing is logged between the first and the last line. Repair may
    // have dropped a record, as with the doubled primary key, yet the rest must be consistent.
    const TRepairOutcome again = Run(true);
    EXPECT_TRUE(again.Valid);
    ExpectLog(again, true, {});
    EXPECT_EQ(again.Progress, kVerifySound);
  }
}

TEST_F(CursorRepairTest, MendedTableKeepsItsValues) {
  // A record renumbered for a duplicate RecordID and a value cut at a loop
  // are still read through the indexes after the repair.
  PatchInt(".dat", RecordAt(3) + kRecordIDAt, 2);
  const std::int32_t second = NextBlockOf(FirstBlockOf(2));
  // Closes the chain of record 2 after its second block, so one of its three blocks is cut off.
  PatchInt(".blb", BlockAt(second) + kNextNumberAt, FirstBlockOf(2));
  ASSERT_FALSE(Run(false).Valid);
  // The IDs were 1, 2, 2 and 4. The second holder of 2 gets the number after the highest, 5, and
  // the header counter rises with it.
  EXPECT_EQ(ReadInt(".dat", RecordAt(3) + kRecordIDAt), 5);
  EXPECT_EQ(ReadInt(".dat", kLastRecordIDAt), 5);

  WithOpenTable([&](TDataCursor& cursor) {
    // Reading through ByName shows that the rebuilt index leads to all four records, the
    // renumbered one included.
    cursor.SetIndexName("ByName");
    std::vector<std::int32_t> codes;
    TBytes record(cursor.RecordSize());
    cursor.SetToBegin();
    while (cursor.GetNextRecord(record.data()) == 0) {
      std::int32_t code = 0;
      bool blank = false;
      cursor.GetField(kCode, record.data(), &code, blank);
      codes.push_back(code);
      // Only the record with code 2 has the shortened BLOB; for the others the code is enough.
      if (code != 2) continue;
      std::int32_t size = 0;
      // size is the length the repair left, not the original 1200 bytes.
      cursor.OpenBlob(kNotes, record.data(), kBlobOpenRead, false, false, size);
      // Two whole blocks are left of the three.
      TBytes value(static_cast<std::size_t>(size));
      std::int32_t read = 0;
      cursor.GetBlob(kNotes, record.data(), false, 0, value.data(), size, read);
      cursor.FreeBlob(kNotes, record.data(), false, false);
      TBytes expected = NotesValue(1200);
      // Each block holds kBlockSize - 18 bytes of the value, so two blocks keep the front of it
      // and the rest is lost.
      expected.resize(2 * (kBlockSize - 18));
      EXPECT_EQ(value, expected);
    }
    EXPECT_EQ(codes, (std::vector<std::int32_t>{1, 2, 3, 4}));
  });
}

TEST_F(CursorRepairTest, NewRecordIDsGoAboveEveryIDOfTheTable) {
  // With the header's next ID at 1, handing out the next one would give
  // record 3 the ID record 2 already has.
  PatchInt(".dat", kLastRecordIDAt, 1);
  PatchInt(".dat", RecordAt(3) + kRecordIDAt, 2);
  ExpectLog(Run(false), false,
            {"Record ID 2 for physical record # 3 is invalid, error fixed",
             kIndexesWrong + ", starting to fix indexes", "Invalid indexes fixed",
             "Invalid next available record ID of 1, error fixed"});
  // Record 4 comes after the renumbered record in the file, yet its ID counts: going by the
  // records passed so far would give 3, going by the header 2. The highest ID therefore has to be
  // known before any new one is handed out.
  EXPECT_EQ(ReadInt(".dat", RecordAt(3) + kRecordIDAt), 5);
  EXPECT_EQ(ReadInt(".dat", kLastRecordIDAt), 5);
  EXPECT_TRUE(Run(true).Valid);
}

TEST_F(CursorRepairTest, SoundTableLogsOnlyItsFirstAndLastLines) {
  for (const bool verify_only : {true, false}) {
    SCOPED_TRACE(verify_only ? "verify" : "repair");
    const TRepairOutcome outcome = Run(verify_only);
    EXPECT_TRUE(outcome.Valid);
    // ExpectLog takes only the lines between the first and the last, so the empty list stands for
    // a run without findings.
    ExpectLog(outcome, verify_only, {});
    EXPECT_EQ(outcome.Progress, verify_only ? kVerifySound : kRepairSound);
  }
  // Progress in steps of 33%: a step is reported once it moved that far.
  Session->SetProgress(3);
  EXPECT_EQ(Run(true).Progress,
            (TLines{"Verifying headers 0", "Verifying headers 100",
                    "Verifying record, index, and BLOB data 50",
                    "Verifying record, index, and BLOB data 100", "Verifying index data 100"}));
}

TEST_F(CursorRepairTest, EmptyTableMayHoldNoKeys) {
  // Indexes without keys are the right state for a table without records and must not be taken for
  // damage.
  WithOpenTable([](TDataCursor& cursor) { cursor.EmptyTable(); });
  const TRepairOutcome empty = Run(true);
  EXPECT_TRUE(empty.Valid);
  ExpectLog(empty, true, {});
  EXPECT_EQ(empty.Progress, kVerifySound);

  // A key left in an index of a table without records points at nothing.
  WithOpenTable([](TDataCursor& cursor) {
    TBytes image(cursor.RecordSize());
    // No record exists to build the key from, so a freshly initialised image serves. The key is
    // entered for physical record 1, which the table does not have.
    cursor.InitRecord(image.data());
    TKeyBuffer key{};
    cursor.SelectIndex(1);
    cursor.GetKeyValues(image.data(), key.data());
    cursor.InsertIndexKey(key.data(), 1);
  });
  // Verification comes before the repair and leaves the key in place, so both runs report the same
  // fault.
  ExpectLog(Run(true), true, {kIndexesWrong});
  ExpectLog(Run(false), false, {kIndexesWrong + ", starting to fix indexes", "Invalid indexes fixed"});
  EXPECT_TRUE(Run(true).Valid);
}

TEST_F(CursorRepairTest, ForcedRebuildAndUndeletedRecords) {
  // The third argument forces the rebuild. The table is sound, so it stays valid and nothing is
  // logged; only the progress line "Rebuilding indexes" shows that it happened.
  const TRepairOutcome forced = Run(false, false, true);
  EXPECT_TRUE(forced.Valid);
  ExpectLog(forced, false, {});
  EXPECT_EQ(forced.Progress, (TLines{"Repairing headers 0", "Repairing headers 100",
                                     "Repairing record, index, and BLOB data 100",
                                     "Repairing index data 100", "Rebuilding indexes 100"}));

  WithOpenTable([&](TDataCursor& cursor) {
    TBytes record(cursor.RecordSize());
    // DeleteRecord is given the record's image, so the record is first found and read. The ASSERTs
    // keep a failed search from deleting something else.
    ASSERT_TRUE(cursor.SetToRecordNumber(2));
    ASSERT_EQ(cursor.GetCurrentRecord(record.data(), false), 0);
    cursor.DeleteRecord(record.data());
  });
  // A deleted record is no damage: the table has to verify before its recovery is tried.
  ASSERT_TRUE(Run(true).Valid);
  // The fourth argument brings deleted records back. The header count then has to go from 3 to 4,
  // and that correction makes the run report the table as not valid.
  const TRepairOutcome recovered = Run(false, false, false, true);
  EXPECT_FALSE(recovered.Valid);
  ExpectLog(recovered, false, {"Record count adjusted to reflect undeleted records"});
  // The rebuild was not asked for here, but it runs all the same: a record brought back needs its
  // keys again.
  EXPECT_EQ(recovered.Progress, forced.Progress);
  EXPECT_EQ(ReadInt(".dat", kRecordCountAt), 4);
  EXPECT_TRUE(Run(true).Valid);
}

TEST_F(CursorRepairTest, DamagedSlotStatusIsReportedNotDroppedSilently) {
  TBytes bytes = ReadFile(".dat");
  // The first byte of a slot is its status. 0x41 is 65 in decimal, the number the log shows.
  bytes.at(static_cast<std::size_t>(RecordAt(3))) = 0x41;
  WriteFile(".dat", bytes);
  // One odd byte gives three findings: the slot no longer counts as a record, so its keys are
  // surplus and the header's count of 4 is one too high.
  ExpectLog(Run(true), true,
            {"Invalid record status of 65" + At(3, 3), kIndexesWrong, "Invalid total record count of 4"});
  ExpectLog(Run(false), false,
            {"Invalid record status of 65" + At(3, 3) + ", error fixed and physical record marked deleted",
             kIndexesWrong + ", starting to fix indexes", "Invalid indexes fixed",
             "Invalid total record count of 4, error fixed"});
  // The record is still in the copy taken before the repair.
  EXPECT_EQ(ReadFile(".dbk"), bytes);
  // The repair gave the record up by marking it deleted, which leaves three records and matching
  // indexes and count.
  EXPECT_TRUE(Run(true).Valid);
}

TEST_F(CursorRepairTest, SlotThatCannotBeReadIsLoggedAndTheRunGoesOn) {
  // The BLOB header claims 19 blocks where the file holds 6, and record 2
  // names block 15: verification cannot read it.
  PatchInt(".blb", 29, 20);
  // Block 15 lies within the claimed 19 but beyond the 6 in the file. Verification only reports
  // the wrong count and goes on with it, so the number passes the range check and the read itself
  // fails.
  PatchInt(".dat", RecordAt(2) + Fields[kNotes - 1].Offset + 1, 15);
  const TRepairOutcome verified = Run(true);
  EXPECT_FALSE(verified.Valid);
  // An ASSERT, because the lines at 1 and 2 are read next. The four are the first line, two
  // findings and the last line.
  ASSERT_EQ(verified.Log.size(), 4u) << ::testing::PrintToString(verified.Log);
  EXPECT_EQ(verified.Log[1], "Physical BLOB block count not correct");
  const std::string& line = verified.Log[2];
  const std::string tail = "' during verification" + At(2, 2) + ", continuing with verification";
  // The error number in the middle is left open, so only the start and the end are compared. rfind
  // with position 0 tests for a prefix.
  EXPECT_EQ(line.rfind("Unexpected error 'ROVIDA Engine Error # ", 0), 0u) << line;
  // The length is checked first, since the subtraction would wrap round for a line shorter than
  // the tail.
  EXPECT_TRUE(line.size() > tail.size() && line.substr(line.size() - tail.size()) == tail) << line;

  // Repair corrects the block count first, so block 15 is now out of range and is logged as an
  // invalid offset instead of failing in the read.
  ExpectLog(Run(false), false,
            {"Physical BLOB block count not correct, error fixed",
             "Invalid BLOB offset into BLOB file for physical record # 2(logical record ID of 2), "
             "error fixed"});
  EXPECT_TRUE(Run(true).Valid);
}

TEST_F(CursorRepairTest, GuardsAndForeignFilesRaiseBeforeAnythingChanges) {
  TDataCursor& cursor = TDataCursor::Create(*Directory);
  cursor.SetTableName("items");
  // The cursor is neither open nor exclusive, and exclusive use is required even for a run that
  // only verifies.
  EXPECT_EQ(ErrorCodeOf([&] { cursor.RepairTable({.VerifyOnly = true}); }),
            ROVIDA_NEEDEXCLACCESS);
  cursor.SetExclusive(true);
  cursor.SetReadOnly(true);
  EXPECT_EQ(ErrorCodeOf([&] { cursor.RepairTable({}); }),
            ROVIDA_OSEACCES);
  // Read-only stops a repair but not a verification, which writes nothing to the table.
  EXPECT_TRUE(cursor.RepairTable({.VerifyOnly = true}));
  cursor.SetReadOnly(false);
  cursor.OpenCursor();
  EXPECT_EQ(ErrorCodeOf([&] { cursor.RepairTable({.VerifyOnly = true}); }),
            ROVIDA_TABLEOPEN);
  // Destroyed before the file is patched, so that this exclusive cursor does not stand in the way
  // of Run.
  cursor.Destroy();

  // A data file of another engine is refused whole.
  PatchInt(".dat", 9, ReadInt(".dat", 9) ^ 0x1234);
  const TBytes data = ReadFile(".dat");
  // The error is raised, not logged: a file with a foreign signature is not treated as a damaged
  // table.
  EXPECT_EQ(ErrorCodeOf([&] { Run(false); }), ROVIDA_BADSIGNATURE);
  EXPECT_EQ(ReadFile(".dat"), data);
  // No backup exists either, so the refusal comes before the step that copies the files.
  EXPECT_FALSE(std::filesystem::exists(FilePath(".dbk")));
}

}  // namespace
}  // namespace rovida
