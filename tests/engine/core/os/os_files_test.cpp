/*
 * Exercises the physical file calls against real files in a temporary folder: reading and writing,
 * share modes, creating, renaming, deleting, ages and listing. The fixture gives each test its own
 * folder and closes the handles registered with it before that folder goes. Failures are checked
 * in two steps, first the returned value and then the engine code that MapOSError makes of the
 * thread's last error, so that check has to follow the failing call before another file call can
 * change the number. Many tests also look at the file through std::filesystem, to show that a
 * refused call left it untouched.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>
#include <optional>

#include "engine/core/base/error_codes.h"
#include "engine/core/os/os_errors.h"
#include "engine/core/os/os_files.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

namespace fs = std::filesystem;

class OSFiles : public ::testing::Test {
 protected:
  // The folder is built here and not in the constructor, so that Temp can be emptied in TearDown
  // at a chosen moment.
  void SetUp() override {
    Temp.emplace();
    dir_ = Temp->Text();
  }
  void TearDown() override {
    // Handles are closed first, so no file in the folder is still held when the folder object is
    // destroyed.
    for (TFileHandle h : open_) ClosePhysicalFile(h);
    Temp.reset();
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Registers a handle for closing in TearDown and passes it on unchanged, so it can wrap an open
  // call. Failed opens are not recorded. A handle that the test closes itself must stay out of the
  // list, or its number would be closed twice, perhaps after the system has given it to another
  // file.
  TFileHandle Keep(TFileHandle h) {
    if (h > 0) open_.push_back(h);
    return h;
  }
  void Close(TFileHandle h) {
    std::erase(open_, h);
    EXPECT_TRUE(ClosePhysicalFile(h));
  }
  // Leaves a closed file behind. The closing matters: a creator holds its file exclusively, so a
  // handle left open would make the later opens, renames and deletes in a test fail for the wrong
  // reason.
  void MakeFile(const std::string& name, const std::string& bytes = "x") {
    const TFileHandle h = CreatePhysicalFile(Path(name), false, false);
    ASSERT_GT(h, 0);
    ASSERT_EQ(WritePhysicalFile(h, bytes.data(), static_cast<std::int32_t>(bytes.size())),
              static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(ClosePhysicalFile(h));
  }

  std::optional<test_support::TempFolder> Temp;
  std::string dir_;
  std::vector<TFileHandle> open_;
};

TEST_F(OSFiles, WritesSeeksReadsAndTruncates) {
  const TFileHandle h = Keep(CreatePhysicalFile(Path("t.dat"), false, false));
  ASSERT_GT(h, 2);  // never a standard descriptor, never 0
  EXPECT_EQ(WritePhysicalFile(h, "abcdefgh", 8), 8);
  EXPECT_EQ(SeekPhysicalFile(h, 0, kSeekFromEnd), 8);
  // From here the file pointer moves to 2, then 3; reading from 3 in an 8-byte file yields the 5
  // bytes "defgh" although 16 were asked for.
  EXPECT_EQ(SeekPhysicalFile(h, 2, kSeekFromStart), 2);
  EXPECT_EQ(SeekPhysicalFile(h, 1, kSeekFromCurrent), 3);
  char buf[16] = {};
  EXPECT_EQ(ReadPhysicalFile(h, buf, 16), 5);  // fewer only at the end
  EXPECT_EQ(std::string(buf, 5), "defgh");
  EXPECT_EQ(ReadPhysicalFile(h, buf, 4), 0);
  EXPECT_EQ(SeekPhysicalFile(h, 5, kSeekFromStart), 5);
  // Cuts at the file pointer, which the seek above put at 5; without that seek it would stand at 8
  // and nothing would be cut.
  EXPECT_TRUE(TruncatePhysicalFile(h));
  EXPECT_EQ(SeekPhysicalFile(h, 0, kSeekFromEnd), 5);
  EXPECT_TRUE(FlushPhysicalFile(h));
}

TEST_F(OSFiles, PositionedCallsLeaveTheFilePointer) {
  const TFileHandle h = Keep(CreatePhysicalFile(Path("t.dat"), false, false));
  EXPECT_EQ(WritePhysicalFileAt(h, 0, "abcdefgh", 8), 8);
  // Still 0 after eight bytes were written, which the plain write would have moved to 8.
  EXPECT_EQ(SeekPhysicalFile(h, 0, kSeekFromCurrent), 0);
  EXPECT_EQ(WritePhysicalFileAt(h, 10, "XY", 2), 2);  // the gap reads as zeros
  char buf[16] = {};
  // The file is now 12 bytes long: 8 written, 2 of gap, 2 written. Reading at 6 therefore gets 6
  // bytes.
  EXPECT_EQ(ReadPhysicalFileAt(h, 6, buf, 16), 6);  // fewer only at the end
  // The length is given because a string built from the bare literal would end at the first zero,
  // after "gh".
  EXPECT_EQ(std::string(buf, 6), std::string("gh\0\0XY", 6));
  EXPECT_EQ(ReadPhysicalFileAt(h, 12, buf, 4), 0);
  EXPECT_TRUE(TruncatePhysicalFileAt(h, 3));
  EXPECT_EQ(SeekPhysicalFile(h, 0, kSeekFromEnd), 3);
  EXPECT_EQ(ReadPhysicalFileAt(h, -1, buf, 1), -1);
  EXPECT_EQ(WritePhysicalFileAt(h, 0, buf, -1), -1);
  EXPECT_FALSE(TruncatePhysicalFileAt(h, -1));
}

// Room set aside past the end is not part of the file: its size, its
// bytes and what a read past the end gets stay as they were.
TEST_F(OSFiles, ReservedRoomLeavesTheFileAsItWas) {
  const TFileHandle h = Keep(CreatePhysicalFile(Path("t.dat"), false, false));
  EXPECT_EQ(WritePhysicalFileAt(h, 0, "abcdefgh", 8), 8);
  // Asks for 1 MiB directly behind the 8 bytes. The call reports nothing, so its effect is judged
  // by the size and the reads that follow.
  ReservePhysicalFileSpace(h, 8, 1 << 20);
  ReservePhysicalFileSpace(h, -1, 10);  // let be, as are the two below
  ReservePhysicalFileSpace(h, 0, 0);
  ReservePhysicalFileSpace(-1, 0, 10);
  EXPECT_EQ(SeekPhysicalFile(h, 0, kSeekFromEnd), 8);
  char buf[16] = {};
  EXPECT_EQ(ReadPhysicalFileAt(h, 4, buf, 16), 4);
  EXPECT_EQ(std::string(buf, 4), "efgh");
  // Writing into the reserved room makes the file grow by just the bytes written, from 8 to 10.
  EXPECT_EQ(WritePhysicalFileAt(h, 8, "XY", 2), 2);
  EXPECT_EQ(SeekPhysicalFile(h, 0, kSeekFromEnd), 10);
  EXPECT_EQ(ReadPhysicalFileAt(h, 6, buf, 16), 4);
  EXPECT_EQ(std::string(buf, 4), "ghXY");
}

// Slices from several places land one after the other; empty ones add
// nothing, and more slices than one call takes are refused.
TEST_F(OSFiles, SlicesAreWrittenOneAfterTheOther) {
  const TFileHandle h = Keep(CreatePhysicalFile(Path("t.dat"), false, false));
  const std::string big(70000, 'z');
  // The large slice makes the total far longer than its neighbours, and the null one shows that a
  // null pointer is accepted when its length is 0.
  const TWriteSlice slices[] = {{"ab", 2}, {nullptr, 0}, {big.data(), big.size()}, {"cd", 2}};
  EXPECT_TRUE(WritePhysicalFileSlicesAt(h, 3, slices, 4));
  // Writing starts at 3, so three zero bytes come before the slices: 3 + 2 + 70000 + 2 = 70007.
  EXPECT_EQ(SeekPhysicalFile(h, 0, kSeekFromEnd), 3 + 2 + 70000 + 2);
  std::string back(70007, '\0');
  EXPECT_EQ(ReadPhysicalFileAt(h, 0, back.data(), 70007), 70007);
  EXPECT_EQ(back, std::string(3, '\0') + "ab" + big + "cd");
  EXPECT_FALSE(WritePhysicalFileSlicesAt(h, -1, slices, 4));
  // The array has just four entries, so the count has to be refused before any slice is looked at.
  EXPECT_FALSE(WritePhysicalFileSlicesAt(h, 0, slices, kMaxWriteSlices + 1));
  EXPECT_FALSE(WritePhysicalFileSlicesAt(-1, 0, slices, 4));
}

TEST_F(OSFiles, BadArgumentsFailWithoutTouchingMemory) {
  const TFileHandle h = Keep(CreatePhysicalFile(Path("t.dat"), false, false));
  char buf[4];
  EXPECT_EQ(ReadPhysicalFile(h, buf, -1), -1);
  EXPECT_EQ(WritePhysicalFile(h, buf, -5), -1);
  EXPECT_EQ(SeekPhysicalFile(h, 0, 3), -1);
  EXPECT_EQ(SeekPhysicalFile(h, -1, kSeekFromStart), -1);
  EXPECT_EQ(ReadPhysicalFile(-1, buf, 4), -1);
  // Reads the error left by the read on handle -1, so it has to stay ahead of the close below,
  // which fails too.
  EXPECT_EQ(MapOSError(), ROVIDA_OSEBADF);
  EXPECT_FALSE(ClosePhysicalFile(-1));
}

TEST_F(OSFiles, ShareModesBetweenHandlesOfOneProcess) {
  MakeFile("s.dat");
  struct Case {
    bool first_exclusive;
    bool second_exclusive;
    bool second_read_only;
    bool second_opens;
  };
  // The second open succeeds only when neither side asks for exclusive use; asking for read-only
  // access does not soften that.
  const Case cases[] = {
      {false, false, false, true},  {false, false, true, true},
      {false, true, false, false},  {false, true, true, false},
      {true, false, false, false},  {true, false, true, false},
      {true, true, false, false},
  };
  for (const Case& c : cases) {
    const TFileHandle first = OpenPhysicalFile(Path("s.dat"), false, c.first_exclusive, false, false);
    ASSERT_GT(first, 0);
    // Clears the number so that the code checked after a refusal cannot be left over from an
    // earlier round.
    SetOSErrorCode(0);
    const TFileHandle second =
        OpenPhysicalFile(Path("s.dat"), c.second_read_only, c.second_exclusive, false, false);
    EXPECT_EQ(second > 0, c.second_opens) << c.first_exclusive << c.second_exclusive;
    if (second > 0) {
      ClosePhysicalFile(second);
    } else {
      EXPECT_EQ(second, kInvalidFileHandle);
      EXPECT_EQ(MapOSError(), ROVIDA_OSEACCES);
    }
    // Both handles are closed in each round; one left open would decide the outcome of the next
    // case.
    ClosePhysicalFile(first);
  }
  // Once the holder closes, an exclusive open succeeds.
  const TFileHandle again = Keep(OpenPhysicalFile(Path("s.dat"), false, true, false, false));
  EXPECT_GT(again, 0);
}

TEST_F(OSFiles, ShareModesBetweenProcesses) {
  MakeFile("p.dat");
  const TFileHandle held = Keep(OpenPhysicalFile(Path("p.dat"), false, true, false, false));
  ASSERT_GT(held, 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  // The child reports through its exit status, since a failed expectation there would not reach
  // the parent's results. It leaves with _exit, which skips destructors and TearDown, so the
  // folder the parent still uses is not removed.
  if (child == 0) {
    const TFileHandle h = OpenPhysicalFile(Path("p.dat"), true, false, false, false);
    ::_exit(h == kInvalidFileHandle && MapOSError() == ROVIDA_OSEACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(OSFiles, CreateEmptiesAFreeFileButNotAHeldOne) {
  MakeFile("c.dat", "old contents");
  const TFileHandle reader = OpenPhysicalFile(Path("c.dat"), true, false, false, false);
  ASSERT_GT(reader, 0);
  EXPECT_EQ(CreatePhysicalFile(Path("c.dat"), false, false), kInvalidFileHandle);
  EXPECT_EQ(MapOSError(), ROVIDA_OSEACCES);
  // The 12 bytes of "old contents" survive, so the file must not be emptied before the share check
  // has passed.
  EXPECT_EQ(fs::file_size(Path("c.dat")), 12u);  // left as it was
  ClosePhysicalFile(reader);

  const TFileHandle h = Keep(CreatePhysicalFile(Path("c.dat"), false, false));
  ASSERT_GT(h, 0);
  EXPECT_EQ(SeekPhysicalFile(h, 0, kSeekFromEnd), 0);
  // The creator holds it exclusively.
  EXPECT_EQ(OpenPhysicalFile(Path("c.dat"), true, false, false, false), kInvalidFileHandle);
}

TEST_F(OSFiles, TemporaryFileIsOnlyMadeUnderAFreeName) {
  MakeFile("taken.tmp", "keep");
  EXPECT_EQ(CreatePhysicalFile(Path("taken.tmp"), true, false), kInvalidFileHandle);
  EXPECT_EQ(MapOSError(), ROVIDA_OSEACCES);
  EXPECT_EQ(fs::file_size(Path("taken.tmp")), 4u);

  // The link points to a name that does not exist. A create that followed it would make "target",
  // which is what the check below rules out.
  fs::create_symlink(Path("target"), Path("link.tmp"));
  EXPECT_EQ(CreatePhysicalFile(Path("link.tmp"), true, false), kInvalidFileHandle);
  EXPECT_FALSE(fs::exists(Path("target")));

  EXPECT_GT(Keep(CreatePhysicalFile(Path("new.tmp"), true, true)), 0);
}

// A journal's file: made in one open under a free name only, held
// exclusively, and its name removed while the handle still writes.
TEST_F(OSFiles, AnOwnFileIsMadeUnderAFreeNameAndLosesItsNameWhileHeld) {
  MakeFile("taken.jnl", "keep");
  EXPECT_EQ(CreateOwnPhysicalFile(Path("taken.jnl")), kInvalidFileHandle);
  EXPECT_EQ(MapOSError(), ROVIDA_OSEACCES);
  EXPECT_EQ(fs::file_size(Path("taken.jnl")), 4u);
  fs::create_symlink(Path("target"), Path("link.jnl"));
  EXPECT_EQ(CreateOwnPhysicalFile(Path("link.jnl")), kInvalidFileHandle);
  EXPECT_FALSE(fs::exists(Path("target")));

  const TFileHandle h = Keep(CreateOwnPhysicalFile(Path("own.jnl")));
  ASSERT_GT(h, 0);
  EXPECT_EQ(OpenPhysicalFile(Path("own.jnl"), true, false, false, false), kInvalidFileHandle);
  EXPECT_EQ(MapOSError(), ROVIDA_OSEACCES);
  // Removes the name although the handle is open, where DeletePhysicalFile would refuse. On POSIX
  // systems the file itself lives on until its last descriptor is closed, so the write that
  // follows still works.
  EXPECT_TRUE(DeleteHeldPhysicalFile(Path("own.jnl")));
  EXPECT_FALSE(fs::exists(Path("own.jnl")));
  EXPECT_EQ(WritePhysicalFile(h, "ok", 2), 2);
  EXPECT_FALSE(DeleteHeldPhysicalFile(Path("own.jnl")));
  EXPECT_EQ(MapOSError(), ROVIDA_OSENOENT);
}

// A spare journal's file changes its name while its handle holds it, never
// over another file.
TEST_F(OSFiles, AHeldFileIsRenamedWhileHeldButNeverOverAnother) {
  const TFileHandle h = Keep(CreateOwnPhysicalFile(Path("own.jnl")));
  ASSERT_GT(h, 0);
  // The ordinary rename refuses a file that is open, even by the caller; only the held variant
  // goes through.
  EXPECT_FALSE(RenamePhysicalFile(Path("own.jnl"), Path("own.jnl.spare")));
  EXPECT_TRUE(RenameHeldPhysicalFile(Path("own.jnl"), Path("own.jnl.spare")));
  EXPECT_FALSE(fs::exists(Path("own.jnl")));
  EXPECT_EQ(WritePhysicalFile(h, "ok", 2), 2);
  // The two bytes written after the rename turn up under the new name, so the handle still belongs
  // to the same file.
  EXPECT_EQ(fs::file_size(Path("own.jnl.spare")), 2u);
  MakeFile("own.jnl", "keep");
  // MakeFile has closed "own.jnl", so this refusal comes from the name being taken and not from a
  // lock. Both files keep their sizes, 4 and 2.
  EXPECT_FALSE(RenameHeldPhysicalFile(Path("own.jnl.spare"), Path("own.jnl")));
  EXPECT_EQ(MapOSError(), ROVIDA_OSEACCES);
  EXPECT_EQ(fs::file_size(Path("own.jnl")), 4u);
  EXPECT_EQ(fs::file_size(Path("own.jnl.spare")), 2u);
  EXPECT_FALSE(RenameHeldPhysicalFile(Path("gone.jnl"), Path("other.jnl")));
  EXPECT_EQ(MapOSError(), ROVIDA_OSENOENT);
}

TEST_F(OSFiles, MissingFilesAndFoldersAreNotFiles) {
  SetOSErrorCode(0);
  EXPECT_EQ(IsPhysicalFileReadOnly(Path("missing.dat")), -1);
  EXPECT_EQ(MapOSError(), ROVIDA_OSENOENT);
  EXPECT_EQ(OpenPhysicalFile(Path("missing.dat"), false, false, false, false), kInvalidFileHandle);
  EXPECT_EQ(MapOSError(), ROVIDA_OSENOENT);
  EXPECT_EQ(OpenPhysicalFile(Path("no/such/dir.dat"), true, false, false, false),
            kInvalidFileHandle);
  EXPECT_EQ(MapOSError(), ROVIDA_OSENOENT);

  fs::create_directory(Path("folder"));
  EXPECT_EQ(GetPhysicalFileAge(Path("folder")), -1);
  EXPECT_FALSE(PhysicalFileExists(Path("folder")));
  // A folder is refused even for reading, and as access denied, not as a missing file.
  EXPECT_EQ(OpenPhysicalFile(Path("folder"), true, false, false, false), kInvalidFileHandle);
  EXPECT_EQ(MapOSError(), ROVIDA_OSEACCES);
  EXPECT_FALSE(DeletePhysicalFile(Path("folder")));
  EXPECT_TRUE(fs::exists(Path("folder")));
}

TEST_F(OSFiles, ReadOnlyMarkComesFromWritePermission) {
  MakeFile("rw.dat");
  MakeFile("ro.dat");
  // Replaces the whole mode, leaving no write bit for anyone.
  fs::permissions(Path("ro.dat"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(IsPhysicalFileReadOnly(Path("rw.dat")), 0);
  EXPECT_EQ(IsPhysicalFileReadOnly(Path("ro.dat")), 1);
}

TEST_F(OSFiles, AgeIsTheDosDateTimeOfTheLastWrite) {
  MakeFile("age.dat");
  std::tm local{};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 2;  // March
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_sec = 9;  // two-second steps: 4
  // Lets mktime work out whether daylight saving applies, so the local hour stays 5 in any time
  // zone.
  local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Path("age.dat").c_str(), times, 0), 0);
  // date 0x5264 = (41 << 9) | (3 << 5) | 4; time 0x28C4 = (5 << 11) | (6 << 5) | 4
  EXPECT_EQ(static_cast<std::uint32_t>(GetPhysicalFileAge(Path("age.dat"))), 0x526428C4u);
  EXPECT_TRUE(PhysicalFileExists(Path("age.dat")));

  local.tm_year = 1979 - 1900;  // before DOS dates begin
  const timespec old[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Path("age.dat").c_str(), old, 0), 0);
  // A year before 1980 would need a negative year field, so the answer is the same -1 as for
  // something that is not a file.
  EXPECT_EQ(GetPhysicalFileAge(Path("age.dat")), -1);
}

TEST_F(OSFiles, OpenFilesCannotBeDeletedOrRenamed) {
  MakeFile("d.dat");
  // A shared, read-only handle is the weakest hold there is, and it already blocks both deleting
  // and renaming.
  const TFileHandle h = OpenPhysicalFile(Path("d.dat"), true, false, false, false);
  ASSERT_GT(h, 0);
  EXPECT_FALSE(DeletePhysicalFile(Path("d.dat")));
  EXPECT_EQ(MapOSError(), ROVIDA_OSEACCES);
  EXPECT_FALSE(RenamePhysicalFile(Path("d.dat"), Path("e.dat")));
  EXPECT_EQ(MapOSError(), ROVIDA_OSEACCES);
  EXPECT_TRUE(fs::exists(Path("d.dat")));
  ClosePhysicalFile(h);

  EXPECT_TRUE(RenamePhysicalFile(Path("d.dat"), Path("e.dat")));
  EXPECT_TRUE(DeletePhysicalFile(Path("e.dat")));
  EXPECT_FALSE(fs::exists(Path("e.dat")));
  EXPECT_FALSE(DeletePhysicalFile(Path("e.dat")));
  EXPECT_EQ(MapOSError(), ROVIDA_OSENOENT);
}

TEST_F(OSFiles, RenameNeverReplacesAFile) {
  MakeFile("from.dat", "from");
  MakeFile("to.dat", "to");
  // Neither file is open here, so only the existing target can cause the refusal. POSIX rename
  // would replace it silently.
  EXPECT_FALSE(RenamePhysicalFile(Path("from.dat"), Path("to.dat")));
  EXPECT_EQ(MapOSError(), ROVIDA_OSEACCES);
  EXPECT_EQ(fs::file_size(Path("to.dat")), 2u);
  EXPECT_TRUE(fs::exists(Path("from.dat")));
}

TEST_F(OSFiles, NamesTheSystemWouldCutShortAreRefused) {
  MakeFile("a");
  // As a C string this name ends at the zero and reads as "a", a file that exists. Passed on
  // unchecked, the open would succeed, the create would empty "a" and the delete would remove it.
  const std::string with_null = Path("a") + std::string(1, '\0') + "b";
  EXPECT_EQ(OpenPhysicalFile(with_null, false, false, false, false), kInvalidFileHandle);
  EXPECT_EQ(CreatePhysicalFile(with_null, false, false), kInvalidFileHandle);
  EXPECT_FALSE(DeletePhysicalFile(with_null));
  EXPECT_EQ(IsPhysicalFileReadOnly(with_null), -1);
  EXPECT_FALSE(PhysicalFileExists(with_null));
  EXPECT_TRUE(fs::exists(Path("a")));
  // 300 characters is more than the 255 bytes that common file systems allow for one name.
  EXPECT_EQ(OpenPhysicalFile(std::string(300, 'n'), true, false, false, false), kInvalidFileHandle);
  EXPECT_EQ(OpenPhysicalFile("", true, false, false, false), kInvalidFileHandle);
}

TEST_F(OSFiles, ListsMatchingFilesOnly) {
  for (const char* name : {"B.dat", "a.DAT", "c.idx", "noext", ".hidden.dat", "x.y.dat"})
    MakeFile(name);
  // Its name matches "*.dat", so it would show up in the lists below if folders were not left out.
  fs::create_directory(Path("folder.dat"));

  struct Case {
    const char* mask;
    bool with_extension;
    std::vector<std::string> names;
  };
  // The vectors are compared in order, so sorting counts as well: "a.DAT" comes before "B.dat",
  // and ".dat" matches ".DAT", both regardless of case. The hidden file appears nowhere, "*.*"
  // also takes "noext", and only the last extension is dropped, so "x.y.dat" becomes "x.y".
  const Case cases[] = {
      {"*.dat", true, {"a.DAT", "B.dat", "x.y.dat"}},
      {"*.dat", false, {"a", "B", "x.y"}},
      {"*.*", false, {"a", "B", "c", "noext", "x.y"}},
      {"?.idx", true, {"c.idx"}},
      {"*.blb", true, {}},
  };
  for (const Case& c : cases) {
    // The old entry must vanish even when nothing matches, as with "*.blb": the call replaces the
    // list and does not append to it.
    std::vector<std::string> list = {"stale"};
    ListPhysicalFiles(list, Path(c.mask), c.with_extension);
    EXPECT_EQ(list, c.names) << c.mask;
  }
  std::vector<std::string> list = {"stale"};
  // A folder that does not exist gives an empty list, just like a mask without matches.
  ListPhysicalFiles(list, Path("nowhere/*.dat"), true);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace rovida
