/*
 * Each test drives the process-wide file registry through create, open, close, rename, delete and
 * listing, and checks the results by code, by lookup position and on disk. Most cases work on disk
 * files in a temporary folder, on files held only in memory, or on both with the same steps. The
 * helpers leave a closed four-byte file behind or open one for a single user, so a test starts
 * from a known number of users. Handles must be closed before the next exclusive open, and the
 * registry is emptied between tests because memory files outlive their last close.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>
#include <optional>

#include "engine/core/os/base_file.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_registry.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

namespace fs = std::filesystem;

// The registry returns a positive handle or 0 on success and the negated engine code on failure,
// so one signed result carries both.
constexpr std::int32_t kNoSuchFile = -ROVIDA_OSENOENT;
constexpr std::int32_t kAccessDenied = -ROVIDA_OSEACCES;

class FileRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    Temp.emplace();
    dir_ = Temp->TextWithSlash();
  }
  // Reset comes first, while the folder still exists. Several tests reuse names such as mem/b.dat
  // and expect exact list positions, which memory files left over from an earlier test would
  // upset.
  void TearDown() override {
    GetFileRegistry().Reset();
    Temp.reset();
  }
  // A closed file of that name, on disk or in memory.
  void Make(const std::string& name, bool memory) {
    TBaseFile* file = nullptr;
    const std::int32_t h = reg().CreateFile(name, memory, file, false, false);
    ASSERT_GT(h, 0);
    file->Write(h, "data", 4);
    ASSERT_EQ(reg().CloseFile(file, memory, h), 0);
  }
  // Gives a handle above 0 or a negated error code; the two flags the registry fills in are
  // dropped, as no test here looks at them.
  std::int32_t Open(const std::string& name, bool memory, bool exclusive, TBaseFile*& file) {
    bool read_only = false;
    bool marked = false;
    return reg().OpenFile(name, memory, file, marked, read_only, exclusive, false, false);
  }
  bool Registered(const std::string& name, bool memory) {
    std::int32_t pos = 0;
    return reg().FindFile(name, memory, pos);
  }
  static TFileRegistry& reg() { return GetFileRegistry(); }
  std::optional<test_support::TempFolder> Temp;
  std::string dir_;
};

// The second pass makes the same name in memory while the disk file of the first pass still
// exists, so the two kinds do not collide.
TEST_F(FileRegistry, SharedOpensGetOneObjectAndExclusiveOpensAreRefused) {
  for (bool memory : {false, true}) {
    const std::string name = dir_ + "a.dat";
    Make(name, memory);
    TBaseFile* first = nullptr;
    TBaseFile* second = nullptr;
    TBaseFile* third = nullptr;
    const std::int32_t h1 = Open(name, memory, false, first);
    const std::int32_t h2 = Open(name, memory, false, second);
    ASSERT_GT(h1, 0);
    ASSERT_GT(h2, 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->UseCount(), 2);
    // With two users on the file, an exclusive open, a new create, a delete and a rename are all
    // refused with the same code.
    EXPECT_EQ(Open(name, memory, true, third), kAccessDenied);
    EXPECT_EQ(reg().CreateFile(name, memory, third, false, false), kAccessDenied);
    EXPECT_EQ(reg().DeleteFile(name, memory), kAccessDenied);
    EXPECT_EQ(reg().RenameFile(name, memory, dir_ + "z.dat"), kAccessDenied);
    reg().CloseFile(first, memory, h1);
    reg().CloseFile(second, memory, h2);
    // Both handles are closed by now. The disk file has left the registry and the memory file is
    // still listed, yet a further close gives the same code for both.
    EXPECT_EQ(reg().CloseFile(first, memory, h2), kNoSuchFile);

    const std::int32_t hx = Open(name, memory, true, first);
    ASSERT_GT(hx, 0);
    EXPECT_EQ(Open(name, memory, false, second), kAccessDenied);
    reg().CloseFile(first, memory, hx);
  }
}

TEST_F(FileRegistry, LastCloseFreesDiskFilesAndKeepsMemoryFiles) {
  const std::string name = dir_ + "keep.dat";
  Make(name, false);
  EXPECT_FALSE(Registered(name, false));
  EXPECT_TRUE(fs::exists(name));

  Make(name, true);
  EXPECT_TRUE(Registered(name, true));
  TBaseFile* file = nullptr;
  const std::int32_t h = Open(name, true, false, file);
  char bytes[4] = {};
  // A new handle reads from the start and finds the four bytes written before the last close, so
  // the content stayed with the registry.
  EXPECT_EQ(file->Read(h, bytes, 4), 4);
  EXPECT_EQ(std::string(bytes, 4), "data");
  reg().CloseFile(file, true, h);
}

TEST_F(FileRegistry, LastCloseDeletesTemporaryFiles) {
  for (bool memory : {false, true}) {
    const std::string name = dir_ + "temp.dat";
    TBaseFile* file = nullptr;
    // The fourth argument marks the file as temporary: it exists while open, and its last close
    // removes it.
    const std::int32_t h = reg().CreateFile(name, memory, file, true, false);
    ASSERT_GT(h, 0);
    EXPECT_TRUE(reg().FileExists(name, memory, false));
    reg().CloseFile(file, memory, h);
    EXPECT_FALSE(reg().FileExists(name, memory, false)) << memory;
    EXPECT_FALSE(fs::exists(name));
  }
}

TEST_F(FileRegistry, NamesAreTrimmedAndCaseInsensitive) {
  Make("mem/Orders.DAT", true);
  EXPECT_TRUE(Registered("  mem/orders.dat ", true));
  TBaseFile* file = nullptr;
  const std::int32_t h = Open(" MEM/ORDERS.dat", true, false, file);
  ASSERT_GT(h, 0);
  // Lookup ignores case and outer spaces, but the file keeps the spelling it was created with, not
  // that of the later open.
  EXPECT_EQ(file->FileName(), "mem/Orders.DAT");
  reg().CloseFile(file, true, h);
}

TEST_F(FileRegistry, RenamesMoveMemoryFilesToTheirSortedPlace) {
  Make("mem/b.dat", true);
  Make("mem/d.dat", true);
  EXPECT_EQ(reg().RenameFile("mem/d.dat", true, "mem/b.dat"), kAccessDenied);
  EXPECT_EQ(reg().RenameFile("mem/x.dat", true, "mem/y.dat"), kNoSuchFile);
  EXPECT_EQ(reg().RenameFile("mem/d.dat", true, "mem/a.dat"), 0);
  // Starting at -1 keeps an unfilled position from passing as 0. After d becomes a, the sorted
  // list is a, b, giving positions 0 and 1.
  std::int32_t pos = -1;
  EXPECT_TRUE(reg().FindFile("mem/a.dat", true, pos));
  EXPECT_EQ(pos, 0);
  EXPECT_TRUE(reg().FindFile("mem/b.dat", true, pos));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(reg().FindFile("mem/d.dat", true, pos));
}

// An open in-memory file held by one user takes a free name in place: its
// handle reads on, the old name is gone and the list stays sorted. A taken
// name or a second user changes nothing.
TEST_F(FileRegistry, AnOpenMemoryFileOfOneUserTakesAFreeName) {
  Make("mem/b.dat", true);
  Make("mem/d.dat", true);
  TBaseFile* file = nullptr;
  // Opened exclusively, so this is the one user that renaming an open file requires. The handle
  // must survive both successful renames below.
  const std::int32_t h = Open("mem/d.dat", true, true, file);
  ASSERT_GT(h, 0);
  EXPECT_EQ(reg().RenameOpenMemoryFile(*file, "mem/b.dat"), kAccessDenied);
  EXPECT_TRUE(Registered("mem/d.dat", true));
  EXPECT_EQ(reg().RenameOpenMemoryFile(*file, "mem/a.dat"), 0);
  EXPECT_EQ(file->FileName(), "mem/a.dat");
  std::int32_t pos = -1;
  EXPECT_TRUE(reg().FindFile("mem/a.dat", true, pos));
  EXPECT_EQ(pos, 0);
  EXPECT_TRUE(reg().FindFile("mem/b.dat", true, pos));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(Registered("mem/d.dat", true));
  // Past its neighbour, and back where it was.
  EXPECT_EQ(reg().RenameOpenMemoryFile(*file, "mem/c.dat"), 0);
  EXPECT_TRUE(reg().FindFile("mem/c.dat", true, pos));
  EXPECT_EQ(pos, 1);
  char bytes[4] = {};
  EXPECT_EQ(file->Read(h, bytes, 4), 4);
  EXPECT_EQ(std::string(bytes, 4), "data");
  reg().CloseFile(file, true, h);

  TBaseFile* first = nullptr;
  TBaseFile* second = nullptr;
  // Two shared users now hold b, so even a free name is refused and the old entry stays.
  const std::int32_t h1 = Open("mem/b.dat", true, false, first);
  const std::int32_t h2 = Open("mem/b.dat", true, false, second);
  ASSERT_GT(h1, 0);
  ASSERT_GT(h2, 0);
  EXPECT_EQ(reg().RenameOpenMemoryFile(*first, "mem/e.dat"), kAccessDenied);
  EXPECT_TRUE(Registered("mem/b.dat", true));
  reg().CloseFile(second, true, h2);
  reg().CloseFile(first, true, h1);
}

TEST_F(FileRegistry, UnregisteredDiskFilesAreRenamedAndDeletedOnDisk) {
  Make(dir_ + "old.dat", false);
  // A closed disk file has no registry entry, so the rename has to reach the file system by
  // itself.
  EXPECT_EQ(reg().RenameFile(dir_ + "old.dat", false, dir_ + "new.dat"), 0);
  EXPECT_TRUE(fs::exists(dir_ + "new.dat"));
  EXPECT_EQ(reg().DeleteFile(dir_ + "new.dat", false), 0);
  EXPECT_FALSE(fs::exists(dir_ + "new.dat"));
  EXPECT_EQ(reg().DeleteFile(dir_ + "new.dat", false), kNoSuchFile);
  EXPECT_EQ(reg().DeleteFile("mem/none.dat", true), kNoSuchFile);
  TBaseFile* file = nullptr;
  EXPECT_EQ(Open("mem/none.dat", true, false, file), kNoSuchFile);
  // A failed open leaves the caller's pointer null.
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(Open(dir_ + "none.dat", false, false, file), kNoSuchFile);
  EXPECT_FALSE(Registered(dir_ + "none.dat", false));
}

TEST_F(FileRegistry, TempNamesCountUpPastTakenOnes) {
  for (bool memory : {false, true}) {
    const std::string first = reg().GetTempFileName(dir_, ".tmp", memory, false);
    // The last five characters are the counter digit and ".tmp". Once 0.tmp is taken, the next
    // name has the same stem and ends in 1.tmp.
    ASSERT_EQ(first.substr(first.size() - 5), "0.tmp");
    Make(first, memory);
    const std::string second = reg().GetTempFileName(dir_, ".tmp", memory, false);
    EXPECT_EQ(second, first.substr(0, first.size() - 5) + "1.tmp");
  }
}

TEST_F(FileRegistry, ListsMemoryFilesByMask) {
  Make("mem/a.dat", true);
  Make("mem/b.idx", true);
  Make("other/c.dat", true);
  // The old entry must vanish, since a listing replaces the vector's content instead of adding to
  // it. Names come back without their folder, and the third argument decides whether they keep the
  // extension.
  std::vector<std::string> names{"stale"};
  reg().GetFileNames(true, "mem/*.dat", true, names);
  EXPECT_EQ(names, (std::vector<std::string>{"a.dat"}));
  reg().GetFileNames(true, "mem/*", false, names);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace rovida
