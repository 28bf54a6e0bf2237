// Reads that miss the cache of a file no other process can change come
// through a view of the file instead of a system call; a shared file reads
// its blocks from the system as before, and only its first page (the
// header that the check for other processes' commits reads) is viewed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/storage/buffered_file.h"
#include "tests/engine/core/storage/buffered_file_fixture.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

using testing_support::TBlockFile;
using testing_support::TShortBlockFile;
using testing_support::TStubTable;

// Spans three pages of the file, so that a read past a cut lies on a page
// the file no longer has.
constexpr std::int32_t kBlocks = 300;

class BufferedFileView : public ::testing::Test {
 protected:
  void Create(bool Exclusive) {
    file_.SetFileName((folder_ / "blocks.dat").string());
    file_.SetExclusive(Exclusive);
    file_.CreateFile();
    file_.NextEndingBlock = kBlocks + 1;
    file_.WriteHeader(true);
    for (std::int32_t n = 1; n <= kBlocks; ++n) WriteBlock(n, static_cast<std::uint8_t>(n));
    // Opened again in the mode asked for: a file just made is held alone.
    file_.CloseFile();
    file_.OpenFile();
    file_.ReadHeader();
    file_.MaxBuffers = 4;
    file_.InitializeBuffers();
  }
  void WriteBlock(std::int32_t Number, std::uint8_t Value) {
    const std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize, Value);
    file_.Seek(file_.BlockPosition(Number), 0);
    file_.Write(bytes.data(), TBlockFile::kBlockSize);
  }
  // The first byte of the block as the cache gives it.
  int FirstByte(std::int32_t Number) {
    TBuffer* buffer = nullptr;
    EXPECT_TRUE(file_.GetBuffer(nullptr, 0, Number, false, kReadDirectionNone, buffer));
    const int value = buffer->Buffer()[0];
    file_.PutBuffer(buffer);
    return value;
  }

  test_support::TempFolder folder_;
  TStubTable table_;
  TBlockFile file_{table_};
};

TEST_F(BufferedFileView, AnExclusiveFileReadsMissesThroughItsViewAndNeverPastACut) {
  Create(true);
  for (const std::int32_t n : {1, 150, 300, 2}) EXPECT_EQ(FirstByte(n), n % 256);
  EXPECT_EQ(file_.ViewReads(), 4);
  EXPECT_EQ(file_.CacheMisses(), 4);

  // Cut after block 2 (the view keeps its old length) and block 2 written
  // anew: the view shows the new bytes, and a block past the cut, which the
  // header still counts, is read by the system as the zeros of a short read
  // instead of touching a page the file lost.
  file_.Seek(file_.BlockPosition(3), 0);
  file_.Write(nullptr, 0);
  WriteBlock(2, 0x77);
  table_.Written = true;
  for (const std::int32_t n : {3, 4, 5, 6}) FirstByte(n);  // block 2 leaves the cache
  EXPECT_EQ(FirstByte(2), 0x77);
  const std::int32_t views = file_.ViewReads();
  EXPECT_EQ(FirstByte(kBlocks - 1), 0);
  EXPECT_EQ(file_.ViewReads(), views);

  // Grown again by this process: the view follows.
  file_.FreeBuffers();
  for (std::int32_t n = 3; n <= kBlocks; ++n) WriteBlock(n, 0x55);
  EXPECT_EQ(FirstByte(kBlocks), 0x55);
  EXPECT_EQ(file_.ViewReads(), views + 1);
}

TEST_F(BufferedFileView, ASharedFileReadsBlocksByTheSystemAndViewsOnlyItsHeader) {
  Create(false);
  for (const std::int32_t n : {1, 150, 300}) EXPECT_EQ(FirstByte(n), n % 256);
  EXPECT_EQ(file_.ViewReads(), 0);

  // Another opener moves the stamp: the header read straight from the file
  // shows it, as a read call would.
  std::uint8_t header[TBlockFile::kHeaderSize] = {};
  ASSERT_TRUE(file_.ReadFromDisk(0, TBlockFile::kHeaderSize, header));
  std::int32_t stamp = 0;
  std::memcpy(&stamp, header, 4);
  EXPECT_EQ(stamp, file_.UpdateStamp);
  const int other = ::open((folder_ / "blocks.dat").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  const std::int32_t moved = stamp + 5;
  ASSERT_EQ(::pwrite(other, &moved, 4, 0), 4);
  ::close(other);
  ASSERT_TRUE(file_.ReadFromDisk(0, TBlockFile::kHeaderSize, header));
  std::memcpy(&stamp, header, 4);
  EXPECT_EQ(stamp, moved);
  // Past the header, the file is read by the system.
  std::uint8_t block[TBlockFile::kBlockSize] = {};
  ASSERT_TRUE(file_.ReadFromDisk(file_.BlockPosition(7), TBlockFile::kBlockSize, block));
  EXPECT_EQ(block[0], 7);
  EXPECT_FALSE(file_.ReadFromDisk(file_.BlockPosition(kBlocks + 1), TBlockFile::kBlockSize, block));
}

// The blocks a shared file's misses read are copied from its view, which
// shows at once what other openers write. A block on a page that another
// opener's cut took is read by the system as before (the copy's fault
// tells), and the blocks the file still holds come from the view again.
TEST_F(BufferedFileView, ASharedFileCopiesItsMissesFromItsViewAsFarAsTheFileGoes) {
  Create(false);
  for (const std::int32_t n : {1, 150, 300}) EXPECT_EQ(FirstByte(n), n % 256);
  EXPECT_EQ(file_.SharedViewReads(), 3);
  EXPECT_EQ(file_.ViewReads(), 0);
  EXPECT_EQ(file_.Reads(), 3);

  // Another opener changes block 200 and cuts the file at its third page:
  // blocks 257 onwards lie past the cut, which the header does not know.
  const int other = ::open((folder_ / "blocks.dat").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  const std::vector<std::uint8_t> changed(TBlockFile::kBlockSize, 0xC3);
  ASSERT_EQ(::pwrite(other, changed.data(), changed.size(), file_.BlockPosition(200)),
            static_cast<ssize_t>(changed.size()));
  ASSERT_EQ(::ftruncate(other, 2 * 4096), 0);
  ::close(other);
  EXPECT_EQ(FirstByte(200), 0xC3);
  EXPECT_EQ(file_.SharedViewReads(), 4);

  // Inside a transaction that wrote the file, a block past the cut is the
  // zeros of a short read; outside one, an error.
  table_.Written = true;
  table_.InTrans = true;
  EXPECT_EQ(FirstByte(280), 0);
  EXPECT_EQ(file_.SharedViewReads(), 4);
  EXPECT_EQ(file_.Reads(), 5);
  EXPECT_EQ(FirstByte(10), 10);
  EXPECT_EQ(file_.SharedViewReads(), 5);
  table_.InTrans = false;
  std::uint16_t code = 0;
  try {
    FirstByte(290);
  } catch (const EROVIDAEngineError& e) {
    code = e.ErrorCode();
  }
  EXPECT_EQ(code, ROVIDA_READERR);
  EXPECT_EQ(file_.SharedViewReads(), 5);
}

// A miss in a shared file reads its run where the run lies, in one read:
// the file's position ends past what was read, as a read call leaves it,
// and a run the file holds only part of is the zeros of a short read inside
// a transaction that wrote the file, and an error otherwise.
TEST_F(BufferedFileView, ASharedFileReadsAMissesRunInOneReadAtItsPlace) {
  Create(false);
  file_.MaxBuffers = 100;
  file_.InitializeBuffers();
  file_.ReadAhead = 3;
  const auto miss = [&](std::int32_t Number) {
    TBuffer* buffer = nullptr;
    EXPECT_TRUE(file_.GetBuffer(nullptr, 0, Number, true, kReadDirectionForward, buffer));
    const int value = buffer->Buffer()[0];
    file_.PutBuffer(buffer);
    return value;
  };
  file_.Seek(0, 0);
  EXPECT_EQ(miss(150), 150);
  EXPECT_EQ(file_.GetPos(), file_.BlockPosition(153));
  for (const std::int32_t n : {151, 152}) EXPECT_EQ(FirstByte(n), n);
  EXPECT_EQ(file_.Reads(), 1);
  EXPECT_EQ(file_.TotalReads(), 3 * TBlockFile::kBlockSize);
  EXPECT_EQ(file_.CacheMisses(), 1);

  // Cut after block 200, the header still counting 300.
  const int other = ::open((folder_ / "blocks.dat").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::ftruncate(other, file_.BlockPosition(201)), 0);
  ::close(other);
  table_.Written = true;
  table_.InTrans = true;
  EXPECT_EQ(miss(199), 199);
  EXPECT_EQ(file_.GetPos(), file_.BlockPosition(201));
  EXPECT_EQ(FirstByte(200), 200);
  EXPECT_EQ(FirstByte(201), 0);
  EXPECT_EQ(file_.Reads(), 2);
  EXPECT_EQ(file_.TotalReads(), 5 * TBlockFile::kBlockSize);

  table_.InTrans = false;
  std::uint16_t code = 0;
  try {
    FirstByte(250);
  } catch (const EROVIDAEngineError& e) {
    code = e.ErrorCode();
  }
  EXPECT_EQ(code, ROVIDA_READERR);
  EXPECT_EQ(file_.Reads(), 2);
  EXPECT_EQ(file_.BufferCount(), 6);  // a failed read enters nothing
}

// A walk's misses in a shared file read the blocks it reaches next in one
// batch of reads: each block as its own read would give it (counted as
// one), a block another opener changed as it now stands, and a block past
// a cut as the zeros of a short read where that is normal, else an error.
TEST_F(BufferedFileView, ASharedFileReadsAWalksNextBlocksAsReadsOfTheirOwn) {
  Create(false);
  file_.MaxBuffers = 100;
  file_.InitializeBuffers();
  const auto walk = [&](std::vector<std::int32_t> Numbers) {
    file_.Walk = std::move(Numbers);
    std::vector<int> bytes;
    for (std::size_t at = 0; at < file_.Walk.size(); ++at) {
      file_.WalkAt = at;
      TBuffer* buffer = nullptr;
      EXPECT_TRUE(file_.GetBuffer(nullptr, 0, file_.Walk[at], true, kReadDirectionForward, buffer));
      bytes.push_back(buffer->Buffer()[0]);
      EXPECT_EQ(buffer->Buffer()[TBlockFile::kBlockSize - 1], buffer->Buffer()[0]);
      file_.PutBuffer(buffer);
    }
    return bytes;
  };
  std::vector<std::int32_t> numbers;
  std::vector<int> expected;
  for (std::int32_t i = 0; i < 40; ++i) {
    numbers.push_back(1 + (i * 37) % kBlocks);
    expected.push_back(numbers.back() % 256);
  }
  // Another opener changes a block the walk reads along, before the walk.
  const int other = ::open((folder_ / "blocks.dat").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  const std::vector<std::uint8_t> changed(TBlockFile::kBlockSize, 0xC3);
  ASSERT_EQ(::pwrite(other, changed.data(), changed.size(), file_.BlockPosition(numbers[20])),
            static_cast<ssize_t>(changed.size()));
  expected[20] = 0xC3;
  EXPECT_EQ(walk(numbers), expected);
  // As reads of their own: misses at steps 0 and 1 (alone), 2 (8 along),
  // 11 (16 along) and 28 (the last 11).
  EXPECT_EQ(file_.Reads(), 40);
  EXPECT_EQ(file_.Seeks(), 40);
  EXPECT_EQ(file_.TotalReads(), 40 * TBlockFile::kBlockSize);
  EXPECT_EQ(file_.CacheMisses(), 5);
  EXPECT_EQ(file_.ViewReads(), 0);

  // The file cut after block 200, the header still counting 300: blocks
  // read along past the cut are zeros inside a transaction that wrote the
  // file, and an error otherwise.
  ASSERT_EQ(::ftruncate(other, file_.BlockPosition(201)), 0);
  ::close(other);
  const std::vector<std::int32_t> past = {10, 20, 30, 250, 40, 260, 50, 270, 60};
  file_.FreeBuffers();
  table_.InTrans = true;
  table_.Written = true;
  EXPECT_EQ(walk(past), (std::vector<int>{10, 20, 30, 0, 40, 0, 50, 0, 60}));
  file_.FreeBuffers();
  table_.InTrans = false;
  file_.Walk = past;
  for (std::size_t at = 0; at < 2; ++at) {
    file_.WalkAt = at;
    TBuffer* buffer = nullptr;
    ASSERT_TRUE(file_.GetBuffer(nullptr, 0, past[at], true, kReadDirectionForward, buffer));
    file_.PutBuffer(buffer);
  }
  file_.WalkAt = 2;
  TBuffer* buffer = nullptr;
  EXPECT_THROW(file_.GetBuffer(nullptr, 0, past[2], true, kReadDirectionForward, buffer), EROVIDAEngineError);
}

// A write-back joins dirty blocks less than a page apart into one write
// when the file is viewed: the blocks between go back as the view shows the
// file, not cached and unchanged. A shared file writes each run apart.
TEST_F(BufferedFileView, AnExclusiveFileJoinsDirtyBlocksAcrossShortGapsFromItsView) {
  struct TCase {
    bool Exclusive;
    std::int32_t Writes;
  };
  for (const TCase c : {TCase{true, 2}, TCase{false, 3}}) {
    Create(c.Exclusive);
    file_.MaxBuffers = 8;
    file_.InitializeBuffers();
    // 11 .. 19 are 288 bytes; 21 .. 199 are more than a page.
    for (const std::int32_t n : {10, 20, 200}) {
      TBuffer* buffer = nullptr;
      ASSERT_TRUE(file_.GetBuffer(nullptr, 0, n, false, kReadDirectionNone, buffer));
      const std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize, 0xE0);
      buffer->CopyBuffer(bytes.data());
      file_.PutBuffer(buffer);
    }
    EXPECT_EQ(file_.BufferCount(), 3);
    EXPECT_TRUE(file_.FlushBuffers(false));
    EXPECT_EQ(file_.Writes(), c.Writes) << c.Exclusive;
    file_.FreeBuffers();
    for (std::int32_t n = 1; n <= kBlocks; ++n) {
      const int expected = n == 10 || n == 20 || n == 200 ? 0xE0 : n % 256;
      std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize);
      ASSERT_TRUE(file_.ReadFromDisk(file_.BlockPosition(n), TBlockFile::kBlockSize, bytes.data()));
      EXPECT_EQ(bytes, std::vector<std::uint8_t>(TBlockFile::kBlockSize, static_cast<std::uint8_t>(expected)))
          << n << (c.Exclusive ? " exclusive" : " shared");
    }
    file_.CloseFile();
  }
}

// A block place of the write buffer that a gap from the view filled holds
// the file's bytes there: a short block written into it later is still
// its bytes and zeros after, not the gap's bytes past its own.
TEST_F(BufferedFileView, AShortBlockWrittenWhereAGapWasCopiedIsZerosAfterItsBytes) {
  TShortBlockFile file{table_};
  file.SetFileName((folder_ / "short.dat").string());
  file.SetExclusive(true);
  file.CreateFile();
  file.NextEndingBlock = 60 + 1;
  file.WriteHeader(true);
  const std::vector<std::uint8_t> whole(TBlockFile::kBlockSize, TBlockFile::kBlockSize);
  for (std::int32_t n = 1; n <= 60; ++n) {
    file.Seek(file.BlockPosition(n), 0);
    file.Write(whole.data(), TBlockFile::kBlockSize);
  }
  file.CloseFile();
  file.OpenFile();
  file.ReadHeader();
  file.MaxBuffers = 8;
  file.InitializeBuffers();
  // Each step's dirty blocks and the bytes each stores (its first byte).
  // 40 .. 45: the write buffer sized once for all. 30 .. 32: the third
  // place left short. 10, 14: a gap from the view (12
  // is not cached) fills it. 50 .. 52: short again there.
  constexpr std::uint8_t kWhole = TBlockFile::kBlockSize;
  const std::vector<std::pair<std::int32_t, std::uint8_t>> steps[] = {
      {{40, kWhole}, {41, kWhole}, {42, kWhole}, {43, kWhole}, {44, kWhole}, {45, kWhole}},
      {{30, kWhole}, {31, kWhole}, {32, 1}}, {{10, kWhole}, {14, kWhole}}, {{50, kWhole}, {51, kWhole}, {52, 2}}};
  for (const auto& step : steps) {
    for (const auto& [n, length] : step) {
      TBuffer* buffer = nullptr;
      ASSERT_TRUE(file.GetBuffer(nullptr, 0, n, false, kReadDirectionNone, buffer));
      std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize, 0xE0);
      bytes[0] = length;
      buffer->CopyBuffer(bytes.data());
      file.PutBuffer(buffer);
    }
    EXPECT_TRUE(file.FlushBuffers(false));
    file.FreeBuffers();
  }
  EXPECT_EQ(file.Writes(), 4);
  std::vector<std::uint8_t> expected(TBlockFile::kBlockSize, 0);
  expected[0] = 2;
  expected[1] = 0xE0;
  std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize);
  ASSERT_TRUE(file.ReadFromDisk(file.BlockPosition(52), TBlockFile::kBlockSize, bytes.data()));
  EXPECT_EQ(bytes, expected);
  for (const std::int32_t n : {11, 12, 13}) {
    ASSERT_TRUE(file.ReadFromDisk(file.BlockPosition(n), TBlockFile::kBlockSize, bytes.data()));
    EXPECT_EQ(bytes, whole) << n;
  }
  file.CloseFile();
}

}  // namespace
}  // namespace rovida
