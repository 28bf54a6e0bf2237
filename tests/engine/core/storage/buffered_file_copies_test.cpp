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
    std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize);
    for (std::int32_t n = 1; n <= kBlocks + 1; ++n) {
      bytes.assign(bytes.size(), ByteOf(n));
      file_->Seek(file_->BlockPosition(n), 0);
      file_->Write(bytes.data(), TBlockFile::kBlockSize);
    }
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

TEST_F(BufferCopies, DirtyAndNewBlocksNeverComeFromACopy) {
  for (std::int32_t n = 1; n <= kBlocks; ++n) Touch(*file_, n);
  ASSERT_GT(file_->KeptCopies(), 0);
  // A block changed and written after its copy was taken in again.
  TBuffer* buffer = nullptr;
  ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 1, false, kReadDirectionNone, buffer));
  std::vector<std::uint8_t> changed(TBlockFile::kBlockSize, 0xEE);
  buffer->CopyBuffer(changed.data());
  file_->PutBuffer(buffer);
  file_->FlushBuffers(false);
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
  TBuffer* buffer = nullptr;
  ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 1, false, kReadDirectionNone, buffer));
  std::vector<std::uint8_t> changed(TBlockFile::kBlockSize, 0x5A);
  buffer->CopyBuffer(changed.data());
  file_->PutBuffer(buffer);
  file_->FlushBuffers(false);
  file_->WriteHeader(true);

  EXPECT_FALSE(other->GetBuffer(nullptr, 0, kBlocks + 1, false, kReadDirectionNone, buffer));
  EXPECT_EQ(other->KeptCopies(), 0);
  EXPECT_EQ(Touch(*other, 1), 0x5A);
}

}  // namespace
}  // namespace rovida
