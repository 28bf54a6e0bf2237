// A block packed ahead of a commit's write goes out as it was packed, its
// room's leftovers cleared, and a block changed after its packing is
// refused rather than written with bytes the journal never compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/storage/buffered_file.h"
#include "tests/engine/core/storage/buffered_file_fixture.h"
#include "tests/support/engine_error_code.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;
using testing_support::TShortBlockFile;
using testing_support::TStubTable;

class PreparedBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("prepared_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    file_.SetFileName(path_);
    file_.CreateFile();
    file_.NextEndingBlock = 3;
    file_.WriteHeader(true);
    for (std::int32_t n = 1; n <= 2; ++n) Store(n, Block(TShortBlockFile::kBlockSize, 0x11));
    file_.InitializeBuffers();
  }
  void TearDown() override {
    file_.CloseFile();
    std::filesystem::remove(path_);
  }

  // A short block: its first byte is how many leading bytes it keeps.
  static std::vector<std::uint8_t> Block(std::uint8_t Kept, std::uint8_t Value) {
    std::vector<std::uint8_t> bytes(TShortBlockFile::kBlockSize, 0);
    for (std::size_t i = 1; i < Kept; ++i) bytes[i] = Value;
    if (Kept > 0) bytes[0] = Kept;
    return bytes;
  }
  void Store(std::int32_t Number, const std::vector<std::uint8_t>& Bytes) {
    file_.Seek(file_.BlockPosition(Number), 0);
    file_.Write(Bytes.data(), TShortBlockFile::kBlockSize);
  }
  std::vector<std::uint8_t> OnDisk(std::int32_t Number) {
    std::vector<std::uint8_t> bytes(TShortBlockFile::kBlockSize);
    EXPECT_TRUE(file_.ReadFromDisk(file_.BlockPosition(Number), TShortBlockFile::kBlockSize, bytes.data()));
    return bytes;
  }
  void Dirty(std::int32_t Number, const std::vector<std::uint8_t>& Bytes) {
    TBuffer* buffer = nullptr;
    ASSERT_TRUE(file_.GetBuffer(nullptr, 0, Number, false, kReadDirectionNone, buffer));
    buffer->CopyBuffer(Bytes.data());
    file_.PutBuffer(buffer);
  }
  std::vector<std::uint8_t> Prepared(std::int32_t Number) {
    const std::uint8_t* image = file_.PrepareBlockImage(Number);
    if (image == nullptr) return {};
    return std::vector<std::uint8_t>(image, image + TShortBlockFile::kBlockSize);
  }

  std::string path_;
  TStubTable table_;
  TShortBlockFile file_{table_};
};

TEST_F(PreparedBlocks, AWriteSendsThePackedImageWithTheRoomsLeftoversCleared) {
  // A long block first, then a short one packed into the same room: the
  // bytes the long one left there are not part of the short one.
  Dirty(1, Block(30, 0x22));
  EXPECT_EQ(Prepared(1), Block(30, 0x22));
  EXPECT_TRUE(file_.HasDirtyBuffers());
  EXPECT_TRUE(file_.FlushBuffers(false));
  file_.DropPreparedImages();
  EXPECT_EQ(OnDisk(1), Block(30, 0x22));

  // Two neighbours in one run, each from its image.
  Dirty(1, Block(4, 0x33));
  Dirty(2, Block(9, 0x44));
  EXPECT_EQ(Prepared(1), Block(4, 0x33));
  EXPECT_EQ(Prepared(2), Block(9, 0x44));
  EXPECT_TRUE(file_.FlushBuffers(false));
  file_.DropPreparedImages();
  EXPECT_EQ(OnDisk(1), Block(4, 0x33));
  EXPECT_EQ(OnDisk(2), Block(9, 0x44));
  EXPECT_FALSE(file_.HasDirtyBuffers());
}

TEST_F(PreparedBlocks, ABlockChangedAfterItWasPackedIsNotWritten) {
  Dirty(2, Block(8, 0x55));
  EXPECT_EQ(Prepared(2), Block(8, 0x55));
  Dirty(2, Block(8, 0x66));
  EXPECT_EQ(ErrorCodeOf([&] { file_.FlushBuffers(false); }), ROVIDA_FILECORRUPT);
  EXPECT_EQ(OnDisk(2), Block(TShortBlockFile::kBlockSize, 0x11));
  // Once the commit is over the block is packed again as it stands.
  file_.DropPreparedImages();
  EXPECT_TRUE(file_.FlushBuffers(false));
  EXPECT_EQ(OnDisk(2), Block(8, 0x66));
}

}  // namespace
}  // namespace rovida
