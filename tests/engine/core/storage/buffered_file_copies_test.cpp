// A file larger than its cache keeps bare copies of the clean blocks its
// buffers give up, within the same byte budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/storage/buffered_file.h"
#include "tests/engine/core/storage/buffered_file_fixture.h"

namespace rovida {
namespace {

using testing_support::TBlockFile;
using testing_support::TStubTable;

constexpr std::int32_t kBuffers = 8192;
// A buffer counts 96 bytes: the budget holds 8,192 of them, or 4,096 and
// about 6,800 copies of 32 bytes.
constexpr std::int64_t kBudget = kBuffers * 96;
constexpr std::int32_t kBlocks = 10000;

std::uint8_t ByteOf(std::int32_t Number) { return static_cast<std::uint8_t>(Number * 7 + 1); }

class BufferCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = std::string("copies_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    file_ = Opener(table_);
    file_->CreateFile();
    file_->NextEndingBlock = kBlocks + 2;
    file_->WriteHeader(true);
    for (std::int32_t n = 1; n <= kBlocks + 1; ++n) WriteOnDisk(n);
    file_->InitializeBuffers();
  }
  void TearDown() override {
    file_.reset();
    GetFileRegistry().DeleteFile(name_, true);
  }

  std::unique_ptr<TBlockFile> Opener(TStubTable& Table) {
    auto file = std::make_unique<TBlockFile>(Table);
    file->SetInMemory(true);
    file->SetFileName(name_);
    file->MaxBuffers = kBuffers;
    file->CopyBudget = kBudget;
    return file;
  }
  // Block Number filled with ByteOf(Number), straight to the file.
  void WriteOnDisk(std::int32_t Number) {
    const std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize, ByteOf(Number));
    file_->Seek(file_->BlockPosition(Number), 0);
    file_->Write(bytes.data(), TBlockFile::kBlockSize);
  }
  // Block Number filled with Value through File's cache, and written.
  static void Change(TBlockFile& File, std::int32_t Number, std::uint8_t Value) {
    TBuffer* buffer = nullptr;
    ASSERT_TRUE(File.GetBuffer(nullptr, 0, Number, false, kReadDirectionNone, buffer));
    const std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize, Value);
    buffer->CopyBuffer(bytes.data());
    File.PutBuffer(buffer);
    File.FlushBuffers(false);
  }
  // Block Number's first byte as File hands it out.
  static std::uint8_t Touch(TBlockFile& File, std::int32_t Number) {
    TBuffer* buffer = nullptr;
    EXPECT_TRUE(File.GetBuffer(nullptr, 0, Number, false, kReadDirectionNone, buffer));
    if (buffer == nullptr) return 0;
    const std::uint8_t first = buffer->Buffer()[0];
    EXPECT_EQ(buffer->Buffer()[TBlockFile::kBlockSize - 1], first) << Number;
    File.PutBuffer(buffer);
    return first;
  }

  std::string name_;
  TStubTable table_;
  std::unique_ptr<TBlockFile> file_;
};

TEST_F(BufferCopies, ABlockGivenUpIsHandedOutAgainWithoutARead) {
  for (int pass = 0; pass < 2; ++pass)
    for (std::int32_t n = 1; n <= kBlocks; ++n) ASSERT_EQ(Touch(*file_, n), ByteOf(n)) << n;
  // The first pass read each block once; the second found every one as a
  // copy (a cache of 8,192 buffers alone misses every block of a second
  // pass over 10,000, and so do its 4,096 buffers now).
  EXPECT_EQ(file_->Reads(), kBlocks);
  EXPECT_EQ(file_->CopyHits(), kBlocks);
  EXPECT_LE(file_->BufferCount(), kBuffers / 2);
  EXPECT_LE(file_->KeptCopies() * (TBlockFile::kBlockSize + TBufferCopies::kCopyOverhead) +
                static_cast<std::int64_t>(file_->BufferCount()) * 96,
            kBudget);
}

// The table of copies by block number grows with the file: once it has
// grown, the copies are sized again so that all of it fits the budget.
TEST_F(BufferCopies, TheCopiesShrinkToTheBudgetWhenTheFileGrows) {
  constexpr std::int32_t kMore = 13000;
  file_->NextEndingBlock = kMore + 1;
  for (std::int32_t n = kBlocks + 2; n <= kMore; ++n) WriteOnDisk(n);
  const auto held = [&](std::int32_t Blocks) {
    return static_cast<std::int64_t>(file_->KeptCopies()) * (TBlockFile::kBlockSize + TBufferCopies::kCopyOverhead) +
           static_cast<std::int64_t>(file_->BufferCount()) * 96 + 4 * static_cast<std::int64_t>(Blocks);
  };
  for (std::int32_t n = 1; n <= kMore; ++n) Touch(*file_, n);
  EXPECT_GT(file_->KeptCopies(), 8000);
  EXPECT_LE(held(kMore), kBudget);
  // Appended by a commit: its flush sizes the cache again.
  file_->NextEndingBlock = 3 * kBlocks + 1;
  file_->AdjustBuffers();
  EXPECT_LE(held(3 * kBlocks), kBudget);
  for (std::int32_t n = 1; n <= kMore; ++n) ASSERT_EQ(Touch(*file_, n), ByteOf(n)) << n;
  EXPECT_GT(file_->KeptCopies(), 6000);
  EXPECT_LE(held(3 * kBlocks), kBudget);
}

TEST_F(BufferCopies, DirtyAndNewBlocksNeverComeFromACopy) {
  for (std::int32_t n = 1; n <= kBlocks; ++n) Touch(*file_, n);
  ASSERT_GT(file_->KeptCopies(), 0);
  // A block changed and written after its copy was taken in again.
  Change(*file_, 1, 0xEE);
  for (std::int32_t n = 2; n <= kBlocks; ++n) Touch(*file_, n);
  EXPECT_EQ(Touch(*file_, 1), 0xEE);
  // The file emptied and grown again: its new blocks are blank.
  file_->ClearHeader();
  for (std::int32_t n = 1; n <= 3; ++n) EXPECT_EQ(Touch(*file_, n), 0) << n;
}

// Two openers of one file, as two processes: a commit of the first seen on
// the second's next miss drops its copies with its buffers.
TEST_F(BufferCopies, ACommitSeenOnAMissDropsTheCopies) {
  file_->CloseFile();
  file_->SetExclusive(false);
  file_->OpenFile();
  file_->ReadHeader();
  TStubTable other_table;
  std::unique_ptr<TBlockFile> other = Opener(other_table);
  other->OpenFile();
  other->ReadHeader();
  other->InitializeBuffers();
  other_table.OnMiss = [&] {
    if (!other->CheckForChanges()) return false;
    other->FreeBuffers();
    return true;
  };
  for (std::int32_t n = 1; n <= kBlocks; ++n) Touch(*other, n);
  ASSERT_GT(other->KeptCopies(), 0);

  // Block 1 went out of the buffers first: it is a copy now.
  Change(*file_, 1, 0x5A);
  file_->WriteHeader(true);

  TBuffer* buffer = nullptr;
  EXPECT_FALSE(other->GetBuffer(nullptr, 0, kBlocks + 1, false, kReadDirectionNone, buffer));
  EXPECT_EQ(other->KeptCopies(), 0);
  EXPECT_EQ(Touch(*other, 1), 0x5A);
}

}  // namespace
}  // namespace rovida
