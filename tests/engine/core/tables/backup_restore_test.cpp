// Backup and restore of table files through a stand-in directory that
// opens plain files of the table names and records its log, progress and
// lock calls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include <optional>

#include "engine/core/tables/backup_progress.h"
#include "engine/core/tables/backup_restore.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_registry.h"
#include "tests/engine/core/storage/table_files_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/file_bytes.h"

namespace rovida {
namespace {

namespace fs = std::filesystem;
using testing_support::Hex;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// The same size and seed give the same bytes. The upper bits change slowly, since i / 5 rises once
// in five bytes, and the generator disturbs the low three bits, so the content can be compressed
// but is not a plain repeat.
Bytes Pattern(std::size_t Size, unsigned Seed) {
  std::mt19937 gen(Seed);
  Bytes bytes(Size);
  for (std::size_t i = 0; i < Size; ++i) bytes[i] = static_cast<std::uint8_t>((i / 5) ^ (gen() & 7));
  return bytes;
}

void PutDiskFile(const std::string& Name, const Bytes& Content) {
  test_support::WriteFileBytes(Name, Content);
}

Bytes DiskFile(const std::string& Name) { return test_support::ReadFileBytes(Name); }

// Sorted because a directory iterator gives no fixed order. Every entry is listed, so a temporary
// file left behind shows up in the comparisons that use this.
std::vector<std::string> FolderListing(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Opens the real files of one table and keeps count, in the directory's OpenTables, of tables not
// yet closed. The counter is held by reference, so the directory must outlive the table.
class TStubTable : public TBackupTable {
 public:
  // The count rises last. If a file is missing, the exception leaves the constructor before that
  // point and the destructor does not run, so a failed open does not disturb the count.
  TStubTable(const std::string& Path, const std::string& Name, std::int32_t BlobFields,
             int& OpenCount)
      : FBlobFields(BlobFields), FOpenCount(OpenCount) {
    Open(FData, Path + Name + ".dat");
    Open(FIndex, Path + Name + ".idx");
    if (BlobFields > 0) Open(FBlob, Path + Name + ".blb");
    ++FOpenCount;
  }
  // Closes a table its user did not close, and skips one already closed so that the count falls
  // once. The qualified name states which Close runs, as a virtual call in a destructor does not
  // reach a derived class.
  ~TStubTable() override {
    if (FIsOpen) TStubTable::Close();
  }
  TEngineFile& DataFile() override { return FData; }
  TEngineFile& IndexFile() override { return FIndex; }
  // Returned even for a table without BLOB fields, where the constructor has not opened it, so
  // callers have to look at BlobFieldCount first.
  TEngineFile& BlobFile() override { return FBlob; }
  std::int32_t BlobFieldCount() const override { return FBlobFields; }
  void Close() override {
    FIsOpen = false;
    --FOpenCount;
  }

 private:
  static void Open(TEngineFile& File, const std::string& Name) {
    File.SetFileName(Name);
    File.OpenFile();
  }

  TEngineFile FData;
  TEngineFile FIndex;
  TEngineFile FBlob;
  std::int32_t FBlobFields;
  int& FOpenCount;
  bool FIsOpen = true;
};

// Keeps three records apart: Events for transaction, lock and open calls in their order, Log for
// text lines, and Progress for reported percents. The tests compare these with expected lists, so
// a new call or a changed order in backup or restore shows up as a difference.
class TStubDirectory : public TBackupDirectory {
 public:
  std::string DirectoryPath() const override { return Path; }
  bool InMemory() const override { return Memory; }
  std::string ProperDataDirectoryName() const override { return "shop"; }
  std::int16_t ProgressPercent() const override { return Step; }
  void CheckTransaction() override { Events.push_back("commit"); }
  void TransLockDataDirectory() override { Lock("trans lock", FailTransLock); }
  void TransUnlockDataDirectory() override { Events.push_back("trans unlock"); }
  void TransWriteLockDataDirectory() override { Lock("write lock", FailWriteLock); }
  void TransWriteUnlockDataDirectory() override { Events.push_back("write unlock"); }
  std::unique_ptr<TBackupTable> OpenBackupTable(const std::string& TableName) override {
    // Recorded before the table is built, so an open that fails is still listed. A table without
    // an entry in BlobFields counts as having no BLOB fields.
    Events.push_back("open " + TableName);
    const auto blob = BlobFields.find(TableName);
    return std::make_unique<TStubTable>(Path, TableName, blob == BlobFields.end() ? 0 : blob->second,
                                        OpenTables);
  }
  void DoSteppedProgress(const std::string& FileName, std::uint16_t Percent) override {
    std::string step;
    // SteppedProgressStep decides whether the file name is one to report and supplies the step
    // text; names it turns down are not recorded.
    if (SteppedProgressStep(FileName, step)) Progress.emplace_back(step, Percent);
  }
  void DoLog(const std::string& Line) override { Log.push_back(Line); }

  // The log with the time after " started at " and " completed at " cut.
  Lines LogWithoutTimes() const {
    Lines lines;
    for (std::string line : Log) {
      for (const char* mark : {" started at ", " completed at "}) {
        // The time is cut only when text follows the mark, and lines about a single table are left
        // whole, so a table's name cannot be mistaken for a time. A database line keeps its words
        // up to the mark and gets <now> after it.
        const std::size_t at = line.find(mark);
        if (at != std::string::npos && line.rfind("Backup of table ", 0) != 0 &&
            line.rfind("Restore of table ", 0) != 0 && at + std::string(mark).size() < line.size())
          line = line.substr(0, at + std::string(mark).size()) + "<now>";
      }
      lines.push_back(line);
    }
    return lines;
  }
  // The percents reported for one step text.
  std::vector<std::uint16_t> PercentsOf(const std::string& StepText) const {
    std::vector<std::uint16_t> percents;
    for (const auto& [text, percent] : Progress)
      if (text == StepText) percents.push_back(percent);
    return percents;
  }
  // Clears the records but not the settings: Path, Step, the failure switches and OpenTables keep
  // their values between rounds.
  void Clear() {
    Log.clear();
    Events.clear();
    Progress.clear();
  }

  std::string Path;
  bool Memory = false;
  std::int16_t Step = 100;
  std::map<std::string, std::int32_t> BlobFields;
  bool FailTransLock = false;
  bool FailWriteLock = false;
  Lines Log;
  Lines Events;
  std::vector<std::pair<std::string, std::uint16_t>> Progress;
  int OpenTables = 0;

 private:
  void Lock(const std::string& Event, bool Fail) {
    // Raised before the event is recorded, so a lock that was not obtained is absent from Events
    // and a matching unlock would stand out.
    if (Fail) RaiseError(ROVIDA_TRANSLOCK);
    Events.push_back(Event);
  }
};

// Gives each test a temporary folder with a source and a target database. customers has BLOB
// fields and so three files, items has two, which makes the usual backup cover both shapes of
// table. Tables holds the expected content by file name and is compared with what a restore leaves
// in the target.
class BackupRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    Temp.emplace();
    Root = Temp->TextWithSlash();
    fs::create_directory(Root + "source");
    fs::create_directory(Root + "target");
    Source.Path = Root + "source/";
    Source.BlobFields = {{"customers", 2}};
    Target.Path = Root + "target/";
    BackupName = Root + "shop.bkp";
    Tables = {{"customers.dat", Pattern(200000, 1)}, {"customers.idx", Pattern(70000, 2)},
              {"customers.blb", Pattern(5000, 3)},   {"items.dat", Pattern(1000, 4)},
              {"items.idx", Pattern(2048, 5)}};
    for (const auto& [name, bytes] : Tables) PutDiskFile(Source.Path + name, bytes);
  }
  void TearDown() override {
    // The registry is reset before the folder goes, so that it does not carry entries for deleted
    // files into the next test.
    GetFileRegistry().Reset();
    Temp.reset();
  }

  bool BackupAll(std::uint8_t Compression) {
    return RunBackup(Source, BackupName, "nightly", Compression, {"customers", "items"});
  }
  // The target's files byte for byte.
  std::map<std::string, Bytes> TargetFiles() const {
    std::map<std::string, Bytes> files;
    for (const std::string& name : FolderListing(Target.Path))
      files[name] = DiskFile(Target.Path + name);
    return files;
  }

  std::optional<test_support::TempFolder> Temp;
  std::string Root;
  std::string BackupName;
  TStubDirectory Source;
  TStubDirectory Target;
  std::map<std::string, Bytes> Tables;
};

TEST_F(BackupRestore, AllTablesRoundTripAtEveryCompression) {
  for (const std::uint8_t compression : {0, 1, 6, 9}) {
    SCOPED_TRACE(static_cast<int>(compression));
    Source.Clear();
    Target.Clear();
    // The target starts empty in each round, so files restored at the previous compression cannot
    // make this one pass.
    fs::remove_all(Target.Path);
    fs::create_directory(Target.Path);
    ASSERT_TRUE(BackupAll(compression)) << ::testing::PrintToString(Source.Log);
    EXPECT_EQ(Source.LogWithoutTimes(),
              (Lines{"Backup of database shop started at <now>",
                     "Backup file " + BackupName + " created",
                     "Starting backup of table customers",
                     "Backing up table customers (data) 200000 bytes",
                     "Backing up table customers (index) 70000 bytes",
                     "Backing up table customers (BLOBs) 5000 bytes",
                     "Backup of table customers completed",
                     "Starting backup of table items",
                     "Backing up table items (data) 1000 bytes",
                     "Backing up table items (index) 2048 bytes",
                     "Backup of table items completed",
                     "Backup of database shop completed at <now>"}));
    // The tables are opened inside the transaction lock, and a backup takes no write lock.
    EXPECT_EQ(Source.Events, (Lines{"commit", "trans lock", "open customers", "open items",
                                    "trans unlock"}));
    EXPECT_EQ(Source.OpenTables, 0);

    ASSERT_TRUE(RunRestore(Target, BackupName, {"customers", "items"}))
        << ::testing::PrintToString(Target.Log);
    // The whole folder is compared, so an extra file fails the test as surely as a wrong byte.
    EXPECT_EQ(TargetFiles(), Tables);
    EXPECT_EQ(Target.LogWithoutTimes(),
              (Lines{"Restore of database shop started at <now>",
                     "Backup file " + BackupName + " read",
                     "Starting restore of table customers",
                     "Restoring table customers (data) 200000 bytes",
                     "Restoring table customers (indexes) 70000 bytes",
                     "Restoring table customers (BLOBs) 5000 bytes",
                     "Restore of table customers completed",
                     "Starting restore of table items",
                     "Restoring table items (data) 1000 bytes",
                     "Restoring table items (indexes) 2048 bytes",
                     "Restore of table items completed",
                     "Restore of database shop completed at <now>"}));
    // The write lock is taken inside the transaction lock and released first. There is no open
    // event: a restore writes the files without opening the tables through the directory.
    EXPECT_EQ(Target.Events,
              (Lines{"commit", "trans lock", "write lock", "write unlock", "trans unlock"}));
  }
}

TEST_F(BackupRestore, BackupFileHoldsExactlyTheFormatsBytes) {
  const std::map<std::string, Bytes> files = {
      {"t.dat", Hex("44415441")}, {"t.idx", Hex("4958")}, {"b.dat", Hex("44")},
      {"b.idx", Hex("49")},       {"b.blb", Hex("4242")}};
  for (const auto& [name, bytes] : files) PutDiskFile(Source.Path + name, bytes);
  Source.BlobFields = {{"b", 1}};
  // Compression 0 stores the file contents as they are, which lets the bytes be written out by
  // hand. The second name carries an extension to show that it is stored as plain b.
  ASSERT_TRUE(RunBackup(Source, BackupName, "d", 0, {"t", "b.dat"}));
  Bytes stored = DiskFile(BackupName);
  ASSERT_GT(stored.size(), 32u);
  // The date is now: checked by BackupInfo below, masked here.
  std::fill(stored.begin() + 24, stored.begin() + 32, 0);
  EXPECT_EQ(stored, Hex("6b4901f5f2fd255a349f9bf6a5a13932"  // signature
                        "94a7000000000000"                  // 42900
                        "0000000000000000"                  // date
                        "01 64"                             // "d"
                        "02000000 01 74 01 62"              // "t", "b"
                        // t: no BLOB fields, no BLOB record
                        "05 742e646174 00000000 0400000000000000 44415441"
                        "05 742e696478 0200000000000000 4958"
                        // b: one BLOB field
                        "05 622e646174 01000000 0100000000000000 44"
                        "05 622e696478 0100000000000000 49"
                        "05 622e626c62 0200000000000000 4242"));
}

TEST_F(BackupRestore, EmptyListWritesOnlyTheHeader) {
  ASSERT_TRUE(RunBackup(Source, BackupName, "none", 6, {}));
  // Signature 16, version 8, date 8, length byte 1, the text none with 4 and a table count of 4
  // bytes: 41 in all.
  EXPECT_EQ(DiskFile(BackupName).size(), 16u + 8 + 8 + 1 + 4 + 4);
  std::string description;
  TDateTime date = 0;
  // The list starts with an old name to show that reading replaces its content and does not append
  // to it.
  Lines names = {"stale"};
  ASSERT_TRUE(ReadBackupInfo(BackupName, description, date, names));
  EXPECT_EQ(description, "none");
  EXPECT_TRUE(names.empty());
  // Asking for a table the backup does not hold is no error: the restore succeeds and writes
  // nothing.
  EXPECT_TRUE(RunRestore(Target, BackupName, {"customers"}));
  EXPECT_TRUE(FolderListing(Target.Path).empty());
}

TEST_F(BackupRestore, BackupInfoReadsTheHeader) {
  // The date in the file is the moment of the backup, so it is checked against the times just
  // before and after it.
  const TDateTime before = Now();
  ASSERT_TRUE(BackupAll(6));
  const TDateTime after = Now();
  std::string description;
  TDateTime date = 0;
  Lines names;
  ASSERT_TRUE(ReadBackupInfo(BackupName, description, date, names));
  EXPECT_EQ(description, "nightly");
  EXPECT_GE(date, before);
  EXPECT_LE(date, after);
  EXPECT_EQ(names, (Lines{"customers", "items"}));
}

TEST_F(BackupRestore, BackupInfoOnForeignFilesAnswersFalseWithoutRaising) {
  const std::string foreign = Root + "foreign.bkp";
  const struct {
    const char* Name;
    Bytes Content;
  } cases[] = {
      {"text file", Bytes(100, 'x')},
      {"empty file", {}},
      {"cut signature", Hex("6b4901f5f2fd")},
      {"cut after signature", Hex("6b4901f5f2fd255a349f9bf6a5a13932 94a7")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PutDiskFile(foreign, c.Content);
    std::string description = "kept";
    TDateTime date = 1;
    Lines names = {"stale"};
    bool result = true;
    // The call answers with false even where the header reader raises an error, as it does for a
    // cut signature. The list must also come back empty, so no old names can pass for the file's.
    EXPECT_NO_THROW(result = ReadBackupInfo(foreign, description, date, names));
    EXPECT_FALSE(result);
    EXPECT_TRUE(names.empty());
  }
  Lines names;
  std::string description;
  TDateTime date = 0;
  EXPECT_FALSE(ReadBackupInfo(Root + "missing.bkp", description, date, names));
}

// A requested name matches without regard to case, folder or extension, and ghost, which is not in
// the backup, is passed over. The log uses the spelling asked for, cut down to the bare name,
// while the files on disk take the names stored in the backup.
TEST_F(BackupRestore, SubsetRestoreMatchesNamesLooselyAndLeavesOthers) {
  ASSERT_TRUE(BackupAll(6));
  const Bytes old_customers = Hex("0102030405");
  PutDiskFile(Target.Path + "customers.dat", old_customers);
  const struct {
    const char* Name;
    Lines List;
    const char* Logged;
  } lists[] = {
      {"upper case with extension", {"ghost", "ITEMS.DAT"}, "ITEMS"},
      {"with a path", {"elsewhere/Items"}, "Items"},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.Name);
    // Removed so that the second round has to write them again. In the first round they do not
    // exist yet, which fs::remove accepts.
    fs::remove(Target.Path + "items.dat");
    fs::remove(Target.Path + "items.idx");
    Target.Clear();
    ASSERT_TRUE(RunRestore(Target, BackupName, l.List)) << ::testing::PrintToString(Target.Log);
    const std::map<std::string, Bytes> expected = {{"customers.dat", old_customers},
                                                   {"items.dat", Tables["items.dat"]},
                                                   {"items.idx", Tables["items.idx"]}};
    EXPECT_EQ(TargetFiles(), expected);
    const Lines log = Target.LogWithoutTimes();
    const std::string table = l.Logged;
    EXPECT_EQ(log, (Lines{"Restore of database shop started at <now>",
                          "Backup file " + BackupName + " read",
                          "Starting restore of table " + table,
                          "Restoring table " + table + " (data) 1000 bytes",
                          "Restoring table " + table + " (indexes) 2048 bytes",
                          "Restore of table " + table + " completed",
                          "Restore of database shop completed at <now>"}));
  }
}

TEST_F(BackupRestore, ProgressIsSteppedAndNamedByTheTablesFiles) {
  // Ten times 65536 bytes, so that a tenth of the file is a round 65536 and a step of 10 percent
  // can be met exactly at 0, 10, 20 and so on.
  Tables["customers.dat"] = Pattern(10 * 65536, 9);
  PutDiskFile(Source.Path + "customers.dat", Tables["customers.dat"]);
  Source.Step = 10;
  Target.Step = 10;
  ASSERT_TRUE(BackupAll(0));
  ASSERT_TRUE(RunRestore(Target, BackupName, {"customers"}));
  const std::vector<std::uint16_t> tens = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  for (const TStubDirectory* directory : {&Source, &Target}) {
    // The closing 100 may repeat the last step's.
    std::vector<std::uint16_t> data = directory->PercentsOf("customers (data)");
    // unique moves neighbouring repeats out of the way and erase drops them. A percent that came
    // back later, out of order, would remain and fail the comparison.
    data.erase(std::unique(data.begin(), data.end()), data.end());
    EXPECT_EQ(data, tens);
    for (const char* step : {"customers (indexes)", "customers (BLOBs)", "items (data)"}) {
      const std::vector<std::uint16_t> percents = directory->PercentsOf(step);
      // The restore asked for customers alone, so the target must report nothing for items.
      if (directory == &Target && std::string(step) == "items (data)") {
        EXPECT_TRUE(percents.empty());
        continue;
      }
      ASSERT_FALSE(percents.empty()) << step;
      EXPECT_EQ(percents.front(), 0);
      EXPECT_EQ(percents.back(), 100);
    }
  }
  // Nothing is reported under a temporary file's name.
  for (const auto& [text, percent] : Target.Progress)
    EXPECT_EQ(text.rfind("customers (", 0), 0u) << text;
}

TEST_F(BackupRestore, FailedBackupIsDeletedAndLogged) {
  // customers comes first and is there, so the failure strikes after part of the backup has been
  // written. That part must be deleted, the opened table closed and the transaction lock released.
  ASSERT_FALSE(RunBackup(Source, BackupName, "x", 0, {"customers", "missing"}));
  EXPECT_FALSE(fs::exists(BackupName));
  EXPECT_EQ(Source.OpenTables, 0);
  EXPECT_EQ(Source.Events.back(), "trans unlock");
  EXPECT_EQ(Source.Log.back(),
            "Error during backup of database shop - ROVIDA Engine Error # 11010 Table or backup "
            "file '" + Source.Path + "missing.dat' does not exist");
}

TEST_F(BackupRestore, LockTimeoutsEndThroughTheErrorLine) {
  Source.FailTransLock = true;
  EXPECT_FALSE(BackupAll(0));
  EXPECT_FALSE(fs::exists(BackupName));
  // The lock itself failed, so there must be no unlock for it, and no table may have been opened.
  EXPECT_EQ(Source.Events, (Lines{"commit"}));
  EXPECT_EQ(Source.Log.back().rfind("Error during backup of database shop - ROVIDA Engine Error # 10229", 0), 0u);

  Source.FailTransLock = false;
  ASSERT_TRUE(BackupAll(0));
  Target.FailWriteLock = true;
  EXPECT_FALSE(RunRestore(Target, BackupName, {"customers"}));
  // The transaction lock was held and is given back; the write lock was not, so no write unlock
  // appears.
  EXPECT_EQ(Target.Events, (Lines{"commit", "trans lock", "trans unlock"}));
  EXPECT_EQ(Target.Log.back().rfind("Error during restore of database shop - ROVIDA Engine Error # 10229", 0), 0u);
  // The backup file was closed: it opens exclusively again.
  Target.FailWriteLock = false;
  EXPECT_TRUE(RunRestore(Target, BackupName, {"customers"}));
}

TEST_F(BackupRestore, ClimbingTableNamesAreRefused) {
  // These files exist where ../outside leads from the source folder, so a refusal is due to the
  // name and not to a missing file.
  PutDiskFile(Root + "outside.dat", Hex("00"));
  PutDiskFile(Root + "outside.idx", Hex("00"));
  for (const std::string name : {"../outside", "../outside.dat", "/etc/passwd", "a\\..\\..\\outside",
                                 "c:outside", "..", ""}) {
    SCOPED_TRACE(name);
    Source.Clear();
    EXPECT_FALSE(RunBackup(Source, BackupName, "x", 0, {"items", name}));
    EXPECT_FALSE(fs::exists(BackupName));
    // items is valid and comes first, yet there is no open event for it: the names are checked
    // before the first table is opened.
    EXPECT_EQ(Source.Events, (Lines{"commit", "trans lock", "trans unlock"}));
    EXPECT_EQ(Source.Log.back().rfind("Error during backup of database shop - ROVIDA Engine Error # 11013", 0), 0u)
        << Source.Log.back();
  }
}

TEST_F(BackupRestore, ClimbingStoredNamesAreRefused) {
  // One table whose data file is stored as "../evil.dat".
  PutDiskFile(BackupName, Hex("6b4901f5f2fd255a349f9bf6a5a13932 94a7000000000000 0000000000000000"
                              "00 01000000 04 6576696c"
                              "0b 2e2e2f6576696c2e646174 00000000 0400000000000000 44415441"
                              "09 6576696c2e696478 0200000000000000 4958"));
  // The table name in the header is a plain evil and matches the request; just the file name in
  // its entry climbs. From the target folder it would land in Root, which is why evil.dat is
  // looked for there.
  EXPECT_FALSE(RunRestore(Target, BackupName, {"evil"}));
  EXPECT_FALSE(fs::exists(Root + "evil.dat"));
  EXPECT_TRUE(FolderListing(Target.Path).empty());
  EXPECT_EQ(Target.Log.back(),
            "Error during restore of database shop - ROVIDA Engine Error # 11013 Access denied to "
            "table or backup file '../evil.dat'");
}

TEST_F(BackupRestore, RestoreFailingHalfWayLeavesTheOldTables) {
  ASSERT_TRUE(BackupAll(0));
  // Neither table has a BLOB file here, so a customers.blb in the target afterwards would also
  // give away a half-finished restore.
  const std::map<std::string, Bytes> old_files = {{"customers.dat", Hex("01")},
                                                  {"customers.idx", Hex("02")},
                                                  {"items.dat", Hex("03")},
                                                  {"items.idx", Hex("04")}};
  for (const auto& [name, bytes] : old_files) PutDiskFile(Target.Path + name, bytes);
  // Cut inside the copy of items' data, after customers restored whole.
  Bytes stored = DiskFile(BackupName);
  // The backup ends with items: 1000 data bytes, an 18-byte index entry (1 + 9 + 8) and 2048 index
  // bytes. Of the 30, 18 cover that entry and 12 fall on the data, so with the 500 the data loses
  // 512 bytes and keeps 488. This counts on compression 0.
  stored.resize(stored.size() - 2048 - 30 - 500);
  PutDiskFile(BackupName, stored);
  EXPECT_FALSE(RunRestore(Target, BackupName, {"customers", "items"}));
  // customers was complete in the backup, yet its old files must stand as well: new files take
  // their places only after the whole restore has been read.
  EXPECT_EQ(TargetFiles(), old_files);
  EXPECT_EQ(Target.Log.back().rfind("Error during restore of database shop - ROVIDA Engine Error # 9217", 0), 0u)
      << Target.Log.back();
  EXPECT_EQ(Target.Events.back(), "trans unlock");
}

TEST_F(BackupRestore, FailedSwapPutsTheOldFilesBack) {
  ASSERT_TRUE(BackupAll(6));
  const std::map<std::string, Bytes> old_files = {{"customers.dat", Hex("01")},
                                                  {"customers.idx", Hex("02")}};
  for (const auto& [name, bytes] : old_files) PutDiskFile(Target.Path + name, bytes);
  // An index that is open in the process cannot be replaced.
  TEngineFile held;
  // Held open through the engine's own file class, so the process knows the file is in use when
  // the restore tries to replace it.
  held.SetFileName(Target.Path + "customers.idx");
  held.OpenFile();
  EXPECT_FALSE(RunRestore(Target, BackupName, {"customers"}));
  held.CloseFile();
  // The old data file must be back too, and the customers.blb from the backup must be gone, as
  // there was none before.
  EXPECT_EQ(TargetFiles(), old_files);
}

TEST_F(BackupRestore, InMemoryDatabaseRestoresInMemory) {
  ASSERT_TRUE(BackupAll(6));
  Target.Memory = true;
  // The path is a prefix of names in the file registry, not a folder on disk, so the results are
  // read through TEngineFile and listed by the registry.
  Target.Path = "Memory/";
  ASSERT_TRUE(RunRestore(Target, BackupName, {"items"}));
  TEngineFile file;
  file.SetInMemory(true);
  file.SetFileName("Memory/items.idx");
  file.OpenFile();
  EXPECT_EQ(testing_support::FileBytes(file), Tables["items.idx"]);
  Lines names;
  GetFileRegistry().GetFileNames(true, "Memory/*", true, names);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Lines{"items.dat", "items.idx"}));
}

TEST_F(BackupRestore, RandomDamageNeverCrashesNorLeavesTemporaries) {
  // Small files keep the 300 rounds short. items still has the content written by SetUp.
  Tables = {{"customers.dat", Pattern(3000, 1)}, {"customers.idx", Pattern(700, 2)},
            {"customers.blb", Pattern(300, 3)}};
  for (const auto& [name, bytes] : Tables) PutDiskFile(Source.Path + name, bytes);
  std::mt19937 gen(20240229);
  for (const std::uint8_t compression : {0, 6}) {
    ASSERT_TRUE(RunBackup(Source, BackupName, "r", compression, {"customers", "items"}));
    const Bytes good = DiskFile(BackupName);
    for (int round = 0; round < 150; ++round) {
      // Each round damages a fresh copy, so changes do not add up and a failure depends on one
      // round's damage.
      Bytes damaged = good;
      switch (round % 3) {
        case 0:  // a few bytes changed, mostly in the header and entries
          for (int i = 0; i < 4; ++i) {
            // About half the changes are aimed at the first 120 bytes. The header takes 54 of them
            // (16 + 8 + 8 + 2 + 4 + 10 + 6) and the first data entry 26 more, so its name, count
            // and size are hit often.
            const std::size_t limit = gen() % 2 ? 120 : damaged.size();
            damaged[gen() % limit] = static_cast<std::uint8_t>(gen());
          }
          break;
        case 1:  // cut anywhere
          // The remainder is below the size, so at least one byte is lost, and 0 leaves an empty
          // file.
          damaged.resize(gen() % damaged.size());
          break;
        default:  // garbage after a good signature
          // Starts at 16 to keep the signature. With that damaged too, the reader would stop at
          // once and the later fields would not be tried.
          for (std::size_t i = 16; i < damaged.size(); ++i) damaged[i] = static_cast<std::uint8_t>(gen());
          break;
      }
      PutDiskFile(BackupName, damaged);
      Target.Clear();
      Target.Memory = true;
      Target.Path = "Memory/";
      bool restored = false;
      // A round may still restore, for instance when a changed byte lies in uncompressed table
      // data, so the result is kept and not judged by itself.
      ASSERT_NO_THROW(restored = RunRestore(Target, BackupName, {"customers", "items"}));
      Lines names;
      GetFileRegistry().GetFileNames(true, "Memory/*", true, names);
      for (const std::string& name : names) {
        EXPECT_TRUE(name.ends_with(".dat") || name.ends_with(".idx") || name.ends_with(".blb"))
            << "leftover " << name << " in round " << round;
        if (!restored) ADD_FAILURE() << "failed restore left " << name << " in round " << round;
        // Deleted so that the next round starts with an empty memory database; files of a
        // successful restore would otherwise be blamed on a later failure.
        GetFileRegistry().DeleteFile("Memory/" + name, true);
      }
      std::string description;
      TDateTime date = 0;
      Lines header_names;
      // The header reader gets the same damaged file. Its answer may be true or false, as the
      // damage may lie beyond the header, so just the absence of an exception is checked.
      EXPECT_NO_THROW(ReadBackupInfo(BackupName, description, date, header_names));
    }
  }
}

}  // namespace
}  // namespace rovida
