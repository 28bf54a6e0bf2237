#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <optional>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/os/memory_file.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

namespace fs = std::filesystem;

using testing_support::ErrorCodeOf;

std::string Text(const std::vector<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A new file cut to 10 bytes after Count bytes of Fill: its memory still
// holds them past the cut. The handle.
std::int32_t CutLeavingMemory(TMemoryFile& File, std::size_t Count, char Fill) {
  const std::int32_t h = File.CreateNew();
  const std::vector<char> stale(Count, Fill);
  File.Write(h, stale.data(), static_cast<std::int32_t>(Count));
  File.Seek(h, 10, 0);
  File.Write(h, nullptr, 0);
  return h;
}

TEST(MemoryFile, GrowsInZeroFilledBlocksAndMovesBytesAcrossThem) {
  TMemoryFile file(&GetDataEngine());
  const std::int32_t h = file.CreateNew();
  ASSERT_GT(h, 0);
  EXPECT_EQ(file.Write(h, "x", 1), 1);
  EXPECT_EQ(file.FileBufferSize(), 65536);
  file.Seek(h, 65530, 0);
  EXPECT_EQ(file.Write(h, "0123456789", 10), 10);
  EXPECT_EQ(file.FileBufferSize(), 131072);
  EXPECT_EQ(file.FileSize(), 65540);
  std::vector<char> back(12);
  file.Seek(h, 65529, 0);
  EXPECT_EQ(file.Read(h, back.data(), 12), 11);  // cut at the end
  EXPECT_EQ(Text(back).substr(0, 11), std::string("\0" "0123456789", 11));
}

TEST(MemoryFile, ACutKeepsTheMemoryButNotTheBytes) {
  TMemoryFile file(&GetDataEngine());
  const std::int32_t h = file.CreateNew();
  const std::vector<char> ones(100, '\xAA');
  file.Write(h, ones.data(), 100);
  file.Seek(h, 10, 0);
  EXPECT_EQ(file.Write(h, nullptr, 0), 0);
  EXPECT_EQ(file.FileSize(), 10);
  EXPECT_EQ(file.FileBufferSize(), 65536);
  file.Seek(h, 50, 0);
  file.Write(h, "z", 1);
  std::vector<char> gap(40);
  file.Seek(h, 10, 0);
  ASSERT_EQ(file.Read(h, gap.data(), 40), 40);
  EXPECT_EQ(gap, std::vector<char>(40, '\0'));  // what was cut stays gone
}

// A file made longer by a write of no bytes reads as zeros up to its new
// end: over what an earlier cut left in memory, and over new blocks.
TEST(MemoryFile, AFileMadeLongerReadsZerosUpToItsNewEnd) {
  TMemoryFile file(&GetDataEngine());
  const std::int32_t h = CutLeavingMemory(file, 100, '\xAA');
  file.Seek(h, 70000, 0);
  EXPECT_EQ(file.Write(h, nullptr, 0), 0);
  EXPECT_EQ(file.FileSize(), 70000);
  EXPECT_EQ(file.FileBufferSize(), 131072);
  std::vector<char> back(70000 - 10, '\x55');
  file.Seek(h, 10, 0);
  ASSERT_EQ(file.Read(h, back.data(), static_cast<std::int32_t>(back.size())), 70000 - 10);
  EXPECT_EQ(back, std::vector<char>(70000 - 10, '\0'));
}

// Zeros of a write that land past the end are left uncopied: they read as
// zeros over what an earlier cut left in memory, through a write into them,
// a cut inside them and a later growth; elsewhere they are copied.
TEST(MemoryFile, ZerosLeftUncopiedReadAsZerosThroughWritesAndCuts) {
  TMemoryFile file(&GetDataEngine());
  const std::int32_t h = CutLeavingMemory(file, 5000, '\x55');
  std::vector<char> buffer(3000, '\xAA');
  std::fill(buffer.begin() + 1000, buffer.begin() + 2000, '\0');
  ASSERT_EQ(file.WriteAroundZeros(h, buffer.data(), 3000, 1000, 1000), 3000);
  EXPECT_EQ(file.FileSize(), 3010);
  auto bytes = [&file, h](std::int64_t From, std::int32_t Count) {
    std::vector<char> back(static_cast<std::size_t>(Count), '\x11');
    file.Seek(h, From, 0);
    EXPECT_EQ(file.Read(h, back.data(), Count), Count);
    return back;
  };
  std::vector<char> expected(3000, '\xAA');
  std::fill(expected.begin() + 1000, expected.begin() + 2000, '\0');
  EXPECT_EQ(bytes(10, 3000), expected);
  EXPECT_EQ(bytes(1500, 10), std::vector<char>(10, '\0'));  // a read inside them

  file.Seek(h, 1510, 0);
  file.Write(h, "z", 1);
  expected[1500] = 'z';
  EXPECT_EQ(bytes(10, 3000), expected);

  // Written again over bytes the file holds: every byte is copied.
  const std::vector<char> again(3000, '\x22');
  file.Seek(h, 10, 0);
  file.Write(h, again.data(), 3000);
  file.Seek(h, 10, 0);
  ASSERT_EQ(file.WriteAroundZeros(h, buffer.data(), 3000, 1000, 1000), 3000);
  EXPECT_EQ(bytes(1010, 1000), std::vector<char>(1000, '\0'));

  // Left uncopied again past the end, then cut inside them and grown.
  file.Seek(h, 3010, 0);
  ASSERT_EQ(file.WriteAroundZeros(h, buffer.data(), 3000, 1000, 1000), 3000);
  file.Seek(h, 3010 + 1500, 0);
  file.Write(h, nullptr, 0);
  file.Seek(h, 3010 + 2500, 0);
  file.Write(h, nullptr, 0);
  EXPECT_EQ(file.FileSize(), 3010 + 2500);
  EXPECT_EQ(bytes(3010 + 1000, 1500), std::vector<char>(1500, '\0'));
  EXPECT_EQ(bytes(3010, 1000), std::vector<char>(1000, '\xAA'));
}

TEST(MemoryFile, EachHandleKeepsItsOwnPosition) {
  TMemoryFile file(&GetDataEngine());
  const std::int32_t a = file.CreateNew();
  const std::int32_t b = file.Open();
  EXPECT_NE(a, b);
  EXPECT_EQ(file.UseCount(), 2);
  file.Write(a, "abcdef", 6);
  char c = 0;
  EXPECT_EQ(file.Read(b, &c, 1), 1);
  EXPECT_EQ(c, 'a');
  EXPECT_EQ(file.Seek(a, 0, 1), 6);
  file.Close(a);
  EXPECT_EQ(file.Read(a, &c, 1), 0);  // a closed handle is unknown
  EXPECT_EQ(file.Open(), b + 1);      // numbers are never reused
}

TEST(MemoryFile, ByteRangeLocksAreAllOrNothing) {
  TMemoryFile file(&GetDataEngine());
  struct Step {
    bool lock;
    std::int64_t offset, length;
    bool expected;
  };
  const Step steps[] = {
      {true, 100, 10, true},  {true, 105, 1, false}, {true, 95, 6, false},
      {true, 95, 5, true},    {true, 110, 1, true},  {true, 100, 1, false},
      {false, 100, 0, true},  {false, 100, 0, false}, {true, 100, 10, true},
      {true, 0, 0, false},
  };
  for (const Step& s : steps)
    EXPECT_EQ(s.lock ? file.Lock(s.offset, s.length) : file.Unlock(s.offset, s.length), s.expected)
        << (s.lock ? "lock " : "unlock ") << s.offset << "+" << s.length;
}

class EngineFiles : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!GetParam()) {
      Temp.emplace();
      dir_ = Temp->TextWithSlash();
    } else {
      dir_ = "mem/";
    }
  }
  void TearDown() override {
    GetFileRegistry().DeleteFile(dir_ + "t.dat", GetParam());
    Temp.reset();
  }
  void Make(TEngineFile& file, const std::string& bytes) {
    file.SetInMemory(GetParam());
    file.SetFileName(dir_ + "t.dat");
    file.CreateFile();
    file.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  std::optional<test_support::TempFolder> Temp;
  std::string dir_;
};

TEST_P(EngineFiles, ShortReadsRaiseUnlessAllowed) {
  TEngineFile file;
  Make(file, "abcdef");
  char buffer[8] = {};
  file.Seek(4, 0);
  try {
    file.Read(buffer, 4, false);
    ADD_FAILURE() << "short read accepted";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_READERR);
    EXPECT_EQ(e.ErrorTableName(), dir_ + "t.dat");
  }
  file.Seek(4, 0);
  EXPECT_EQ(file.Read(buffer, 4, true), 2);
  EXPECT_EQ(file.Read(buffer, 4, true), 0);
}

TEST_P(EngineFiles, CutsAtTheCurrentPosition) {
  TEngineFile file;
  Make(file, "0123456789");
  file.Seek(-3, 2);
  file.Write(nullptr, 0);
  EXPECT_EQ(file.GetSize(), 7);
  file.Seek(4, 0);
  file.Write(nullptr, 0);
  EXPECT_EQ(file.GetSize(), 4);
}

TEST_P(EngineFiles, GetSizeLeavesThePosition) {
  TEngineFile file;
  Make(file, "0123456789");
  file.Seek(3, 0);
  EXPECT_EQ(file.GetSize(), 10);
  EXPECT_EQ(file.GetPos(), 3);
}

TEST_P(EngineFiles, OpeningAMissingFileRaisesNoSuchFile) {
  TEngineFile file;
  file.SetInMemory(GetParam());
  file.SetFileName(dir_ + "missing.dat");
  EXPECT_EQ(ErrorCodeOf([&] { file.OpenFile(); }), ROVIDA_OSENOENT);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Seek(0, 2), 0);
  EXPECT_EQ(ErrorCodeOf([&] { file.Write("x", 1); }), ROVIDA_WRITEERR);
}

// A durable commit's sync must fail when the system refuses it, not pass as
// written: the file's handle is swapped for a pipe, which cannot be synced.
TEST_P(EngineFiles, ASyncTheSystemRefusesRaisesAWriteError) {
  TEngineFile file;
  Make(file, "abc");
  EXPECT_NO_THROW(file.Sync());
  if (GetParam()) return;
  const int handle = file.BaseFile()->SystemHandle();
  ASSERT_GE(handle, 0);
  const int saved = ::dup(handle);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_EQ(::dup2(pipe_ends[0], handle), handle);
  EXPECT_EQ(ErrorCodeOf([&] { file.Sync(); }), ROVIDA_WRITEERR);
  EXPECT_NO_THROW(file.Flush());
  ASSERT_EQ(::dup2(saved, handle), handle);
  for (const int end : {saved, pipe_ends[0], pipe_ends[1]}) ::close(end);
  EXPECT_NO_THROW(file.Sync());
}

// A commit's sync of a file nothing was written to since its last sync is
// skipped; any write, a cut, a failed sync or a new opening makes the next
// one reach the system again. The handle swapped for a pipe shows which
// syncs reached it.
TEST(EngineFileSync, ASyncIfWrittenReachesTheSystemOnlyAfterAChange) {
  const test_support::TempFolder temp;
  TEngineFile file;
  file.SetFileName((temp / "t.dat").string());
  file.CreateFile();
  file.Write("abc", 3);
  const int handle = file.BaseFile()->SystemHandle();
  ASSERT_GE(handle, 0);
  const int saved = ::dup(handle);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const auto refused = [&] { ASSERT_EQ(::dup2(pipe_ends[0], handle), handle); };
  const auto restored = [&] { ASSERT_EQ(::dup2(saved, handle), handle); };

  // Just made and written: the first one syncs.
  refused();
  EXPECT_EQ(ErrorCodeOf([&] { file.SyncIfWritten(); }), ROVIDA_WRITEERR);
  // A failed sync leaves the file owing one.
  EXPECT_EQ(ErrorCodeOf([&] { file.SyncIfWritten(); }), ROVIDA_WRITEERR);
  restored();
  EXPECT_NO_THROW(file.SyncIfWritten());
  // Nothing written since: no call reaches the system.
  refused();
  EXPECT_NO_THROW(file.SyncIfWritten());
  restored();
  // A write, and then a cut, each owe a sync.
  const std::vector<std::function<void()>> changes = {
      [&] { file.Seek(0, 0); file.Write("d", 1); },
      [&] { file.Seek(2, 0); file.Write(nullptr, 0); }};
  for (const auto& change : changes) {
    change();
    refused();
    EXPECT_EQ(ErrorCodeOf([&] { file.SyncIfWritten(); }), ROVIDA_WRITEERR);
    restored();
    EXPECT_NO_THROW(file.SyncIfWritten());
  }
  // The plain sync always reaches the system.
  refused();
  EXPECT_EQ(ErrorCodeOf([&] { file.Sync(); }), ROVIDA_WRITEERR);
  restored();
  EXPECT_NO_THROW(file.Sync());
  // Closed and opened again, the file may hold bytes it does not know of.
  ::close(saved);
  file.CloseFile();
  file.OpenFile();
  const int reopened = file.BaseFile()->SystemHandle();
  const int saved_reopened = ::dup(reopened);
  ASSERT_EQ(::dup2(pipe_ends[0], reopened), reopened);
  EXPECT_EQ(ErrorCodeOf([&] { file.SyncIfWritten(); }), ROVIDA_WRITEERR);
  ASSERT_EQ(::dup2(saved_reopened, reopened), reopened);
  EXPECT_NO_THROW(file.SyncIfWritten());
  for (const int end : {saved_reopened, pipe_ends[0], pipe_ends[1]}) ::close(end);
}

INSTANTIATE_TEST_SUITE_P(DiskAndMemory, EngineFiles, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

TEST(PhysicalFile, AReadOnlyFileOpensReadOnlyForEveryOpener) {
  const test_support::TempFolder temp;
  const std::string name = (temp / "r.dat").string();
  {
    TEngineFile maker;
    maker.SetFileName(name);
    maker.CreateFile();
    maker.Write("abc", 3);
  }
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  {
    TEngineFile first;
    TEngineFile second;
    for (TEngineFile* f : {&first, &second}) {
      f->SetFileName(name);
      f->OpenFile();
      EXPECT_TRUE(f->ReadOnly());
      EXPECT_TRUE(f->MarkedReadOnly());
    }
    EXPECT_EQ(first.BaseFile(), second.BaseFile());
    EXPECT_EQ(first.BaseFile()->UseCount(), 2);
    EXPECT_EQ(ErrorCodeOf([&] { second.Write("x", 1); }), ROVIDA_WRITEERR);
  }
  ::chmod(name.c_str(), 0644);
}

}  // namespace
}  // namespace rovida
