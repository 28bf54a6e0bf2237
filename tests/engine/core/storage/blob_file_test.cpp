/*
 * The tests write a BLOB file through its buffer cache, then check the raw bytes, the block access
 * rules, header checks and repair, encryption and change detection. The file lives in memory, and
 * a second plain handle on the same name reads, damages or resizes it behind the BLOB file's back.
 * Damage is done while the BLOB file is closed, so that the next open has to read it. A stub table
 * supplies the block size, the password and the names in errors, and it collects the repair
 * messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/storage/blob_file.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/core/crypto/md5.h"
#include "tests/engine/core/storage/table_files_fixture.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;
using testing_support::FileBytes;
using testing_support::Hex;
using testing_support::PutFileBytes;
using testing_support::ResizeFile;
using testing_support::TStubTableFiles;

// Owns one BLOB file under test and one raw handle on the same in-memory file. The stub table is
// declared before the BLOB file because the latter is built on it and must be destroyed first.
class BlobFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the file name, so tests do not meet each other's files in
    // the shared registry.
    name_ = std::string("blobfile_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".blb";
    file_ = std::make_unique<TBlobFile>(table_);
    file_->SetInMemory(true);
    file_->SetFileName(name_);
    keeper_.SetInMemory(true);
    keeper_.SetFileName(name_);
  }
  // Both handles are closed before the delete, since the registry refuses to delete a file that is
  // in use.
  void TearDown() override {
    file_.reset();
    if (keeper_.IsOpen()) keeper_.CloseFile();
    GetFileRegistry().DeleteFile(name_, true);
  }

  // A new file with Blocks blocks written through the cache; open beside
  // the keeper afterwards.
  void Build(std::int32_t Blocks) {
    file_->CreateFile();
    file_->InitializeBuffers();
    for (std::int32_t n = 1; n <= Blocks; ++n) {
      TBuffer* buffer = nullptr;
      ASSERT_TRUE(file_->GetBuffer(nullptr, 0, n, false, 0, buffer));
      auto* block = static_cast<TBlock*>(buffer);
      // Block n holds ten bytes of value n, so a byte read back tells which block it came from.
      const std::vector<std::uint8_t> data(10, static_cast<std::uint8_t>(n));
      block->PutBlockData(0, 10, data.data());
      block->SetSignature(n == 1 ? 42 : 0);
      // The blocks form one chain: with three blocks the next numbers are 2, 3, 0 and the previous
      // ones 0, 1, 2, where 0 means none. Only the first carries a signature.
      block->SetNextNumber(n < Blocks ? n + 1 : 0);
      block->SetPrevNumber(n - 1);
      file_->PutBuffer(buffer);
    }
    file_->FlushBuffers(false);
    file_->WriteHeader(true);
    Settle();
  }
  // Reopening makes the BLOB file read back the header it wrote. The keeper is opened once and
  // then stays open across later closes of the BLOB file.
  void Settle() {
    file_->CloseFile();
    if (!keeper_.IsOpen()) keeper_.OpenFile();
    file_->OpenFile();
  }

  std::string name_;
  TStubTableFiles table_;
  std::unique_ptr<TBlobFile> file_;
  TEngineFile keeper_;
};

TEST_F(BlobFile, NewFileIsAHeaderOnly) {
  Build(0);
  const auto bytes = FileBytes(keeper_);
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(bytes[0], 1);    // UpdateStamp after the first write
  EXPECT_EQ(bytes[8], 6);    // VersionNum
  std::uint8_t signature[16];
  MD5DigestToBytes(GetDataEngine().SignatureDigest(), signature);
  EXPECT_TRUE(std::equal(signature, signature + 16, bytes.begin() + 9));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 25, bytes.begin() + 33),
            Hex("00 00 00 00 01 00 00 00"));  // NextFreeBlock 0, NextEndingBlock 1
  EXPECT_NO_THROW(file_->CheckHeader());
  // A free pointer of 0 means there is no free block to reuse, so the next block is taken from the
  // end, number 1.
  EXPECT_EQ(file_->GetNextFreeBlockNumber(), 1);
}

TEST_F(BlobFile, BlocksOnDisk) {
  Build(3);
  // Blocks count from 1 and the header fills the first 512 bytes, so block 3 starts at 3 * 512 =
  // 1536. Each block spends 18 bytes on its own header, leaving 494 for data.
  EXPECT_EQ(file_->BlockPosition(3), 1536);
  EXPECT_EQ(file_->BufferSize(), 494);
  const auto bytes = FileBytes(keeper_);
  ASSERT_EQ(bytes.size(), 512u + 3 * 512);
  // Block 2: previous 1, next 3, length 10, no signature, no total.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1024, bytes.begin() + 1024 + 18),
            Hex("01 00 00 00 03 00 00 00 0A 00 00 00 00 00 00 00 00 00"));
  EXPECT_EQ(bytes[1024 + 18], 2);
  EXPECT_EQ(bytes[29], 4);  // NextEndingBlock

  TBuffer* buffer = nullptr;
  ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 1, false, 0, buffer));
  auto* block = static_cast<TBlock*>(buffer);
  EXPECT_EQ(block->Signature(), 42);
  EXPECT_EQ(block->NextNumber(), 2);
  // The filler shows where copying stopped: byte 9 is data and byte 10 is untouched.
  std::vector<std::uint8_t> out(494, 0xEE);
  EXPECT_EQ(block->GetBlockData(0, 494, out.data()), 10);  // cut to the used length
  EXPECT_EQ(out[9], 1);
  EXPECT_EQ(out[10], 0xEE);
  file_->PutBuffer(buffer);
}

TEST_F(BlobFile, BlockDataBounds) {
  Build(1);
  TBuffer* buffer = nullptr;
  ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 1, false, 0, buffer));
  auto* block = static_cast<TBlock*>(buffer);
  // Larger than any length asked for below, so the array itself is not overrun even if a bound
  // were not enforced.
  std::vector<std::uint8_t> data(600, 7);
  const struct {
    const char* what;
    std::function<void()> call;
    std::uint16_t code;
  } rows[] = {
      {"get longer than the area", [&] { block->GetBlockData(0, 495, data.data()); }, ROVIDA_INVALIDBLOBLEN},
      {"put longer than the area", [&] { block->PutBlockData(0, 495, data.data()); }, ROVIDA_INVALIDBLOBLEN},
      {"put past the area's end", [&] { block->PutBlockData(490, 10, data.data()); }, ROVIDA_INVALIDBLOBLEN},
      {"get past the area's end", [&] { block->GetBlockData(490, 10, data.data()); }, ROVIDA_INVALIDBLOBLEN},
      {"truncate at the area's end", [&] { block->TruncateBlockData(494); }, ROVIDA_INVALIDBLOBLEN},
      {"put the whole area", [&] { block->PutBlockData(0, 494, data.data()); }, 0},
      {"truncate inside", [&] { block->TruncateBlockData(4); }, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(ErrorCodeOf(r.call), r.code) << r.what;
  EXPECT_EQ(block->Length(), 4);
  EXPECT_TRUE(block->IsDirty());
  std::vector<std::uint8_t> out(494, 0xEE);
  EXPECT_EQ(block->GetBlockData(0, 494, out.data()), 4);
  file_->PutBuffer(buffer);
}

TEST_F(BlobFile, DamagedBlockLengthIsCorrupt) {
  Build(1);
  file_->CloseFile();
  // The length field follows the two four-byte links, hence offset 8 within block 1. Fetching the
  // buffer still succeeds; the damage is reported only when the data is read.
  PutFileBytes(keeper_, 512 + 8, Hex("FF FF"));  // length 65535 in a 494-byte area
  file_->OpenFile();
  TBuffer* buffer = nullptr;
  ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 1, false, 0, buffer));
  std::vector<std::uint8_t> out(494);
  EXPECT_EQ(ErrorCodeOf([&] { static_cast<TBlock*>(buffer)->GetBlockData(0, 494, out.data()); }),
            ROVIDA_MEMOCORRUPT);
  file_->PutBuffer(buffer);
  EXPECT_EQ(ErrorCodeOf([&] {
              TBuffer* none = nullptr;
              // Block numbers start at 1, so 0 is reported as corruption too.
              file_->GetBuffer(nullptr, 0, 0, false, 0, none);
            }),
            ROVIDA_MEMOCORRUPT);
}

TEST_F(BlobFile, RefusedHeaders) {
  Build(1);
  const auto sound = FileBytes(keeper_);
  const struct {
    std::int64_t at;
    std::vector<std::uint8_t> bytes;
    std::uint16_t code;
  } rows[] = {
      {8, {4}, ROVIDA_OLDVERSION},
      {8, {9}, ROVIDA_BADSIGNATURE},
      {8, {7}, ROVIDA_BADSIGNATURE},
      {20, {0x00}, ROVIDA_BADSIGNATURE},
  };
  for (const auto& r : rows) {
    file_->CloseFile();
    PutFileBytes(keeper_, r.at, r.bytes);
    try {
      file_->OpenFile();
      ADD_FAILURE() << "opened with byte " << r.at;
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), r.code);
      EXPECT_EQ(e.ErrorTableName(), "customers");
      EXPECT_EQ(e.ErrorDatabaseName(), "shop");
    }
    // A refused open must not leave the file open, or the next row would start from the wrong
    // state.
    EXPECT_FALSE(file_->IsOpen());
    // Puts the whole original back, so each row tests one damaged byte and not a pile of them.
    PutFileBytes(keeper_, 0, sound);
  }
  // Equal to the block's own header, which leaves 0 bytes for data.
  table_.BlockSize = 18;  // no room for data
  EXPECT_EQ(ErrorCodeOf([&] { file_->OpenFile(); }), ROVIDA_HEADERCORRUPT);
}

TEST_F(BlobFile, FreeBlockPointer) {
  Build(4);
  // A free pointer is valid from 0 up to one below the ending block: 4 of 5 passes, 5 of 5 and -1
  // fail. The row 0 of 1 passes although the file holds four blocks, so this check does not
  // compare the ending block with the file size.
  const struct {
    std::int32_t next_free, next_ending;
    bool valid;
  } rows[] = {{0, 1, true}, {1, 1, false}, {0, 5, true}, {4, 5, true},
              {5, 5, false}, {-1, 5, false}, {1, 5, true}};
  for (const auto& r : rows) {
    file_->CloseFile();
    std::vector<std::uint8_t> bytes(8);
    for (int i = 0; i < 4; ++i) {
      // Both numbers are stored low byte first. The unsigned cast turns -1 into four FF bytes.
      bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(r.next_free) >> (8 * i));
      bytes[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(r.next_ending) >> (8 * i));
    }
    PutFileBytes(keeper_, 25, bytes);
    file_->OpenFile();
    EXPECT_EQ(ErrorCodeOf([&] { file_->CheckHeader(); }), r.valid ? 0 : ROVIDA_HEADERCORRUPT)
        << r.next_free << " of " << r.next_ending;
  }
}

TEST_F(BlobFile, RepairCutsAPartialBlock) {
  Build(2);
  // Two whole blocks and half a third: 1792 bytes. Repair must cut this to 1536.
  ResizeFile(keeper_, 512 + 2 * 512 + 256);
  file_->CloseFile();
  PutFileBytes(keeper_, 25, Hex("09 00 00 00"));  // free pointer beyond the blocks
  file_->OpenFile();

  // The last argument asks for checking only. The result is false whenever something was wrong,
  // even in the repairing run below where it was fixed.
  EXPECT_FALSE(file_->RepairHeader(nullptr, true));
  const std::vector<std::string> verify = {
      "BLOB blocks not aligned on even block size boundaries",
      "Invalid free BLOB block pointer in header",
  };
  EXPECT_EQ(table_.Log, verify);
  EXPECT_EQ(keeper_.GetSize(), 512 + 2 * 512 + 256);  // verifying changes nothing

  table_.Log.clear();
  EXPECT_FALSE(file_->RepairHeader(nullptr, false));
  EXPECT_EQ(table_.Log, (std::vector<std::string>{
                            "BLOB blocks not aligned on even block size boundaries, error fixed",
                            "Invalid free BLOB block pointer in header, error fixed"}));
  EXPECT_EQ(keeper_.GetSize(), 512 + 2 * 512);
  EXPECT_EQ(file_->IOBlocksUsed(), 2);
  // The bad free pointer was dropped, so the next block comes from the end again, after the two
  // that remain.
  EXPECT_EQ(file_->GetNextFreeBlockNumber(), 3);
  file_->WriteHeader(false);
  table_.Log.clear();
  EXPECT_TRUE(file_->RepairHeader(nullptr, true));
  EXPECT_TRUE(table_.Log.empty());
}

TEST_F(BlobFile, RepairCountsTheBlocks) {
  Build(2);
  file_->CloseFile();
  // An ending block of 7 claims six blocks where the file holds two; repair counts them from the
  // file.
  PutFileBytes(keeper_, 29, Hex("07 00 00 00"));
  file_->OpenFile();
  EXPECT_FALSE(file_->RepairHeader(nullptr, false));
  EXPECT_EQ(table_.Log, std::vector<std::string>{"Physical BLOB block count not correct, error fixed"});
  EXPECT_EQ(file_->IOBlocksUsed(), 2);
}

TEST_F(BlobFile, EncryptedHeaderAndBlocks) {
  // Set before the build, so the header and blocks are enciphered as they are first written.
  table_.UsePassword("segredo");
  Build(1);
  const auto bytes = FileBytes(keeper_);
  EXPECT_NE(bytes[8], 6);             // the header is enciphered
  EXPECT_NE(bytes[512 + 18], 1);      // and so is the block
  // The same values read through the BLOB file come out in plain form, which shows that decryption
  // happens on the way in.
  EXPECT_EQ(file_->GetNextFreeBlockNumber(), 2);
  TBuffer* buffer = nullptr;
  ASSERT_TRUE(file_->GetBuffer(nullptr, 0, 1, false, 0, buffer));
  EXPECT_EQ(static_cast<TBlock*>(buffer)->Signature(), 42);
  file_->PutBuffer(buffer);
}

TEST_F(BlobFile, ClearHeaderAndChanges) {
  Build(3);
  TStubTableFiles other_table;
  // Plays a second user of the file with its own table and its own copy of the header.
  TBlobFile other(other_table);
  other.SetInMemory(true);
  other.SetFileName(name_);
  other.OpenFile();
  EXPECT_FALSE(file_->CheckForChanges());
  other.SetNextFreeBlockNumber(2);
  other.WriteHeader(false);
  // Detecting the other user's write also reloads the header, as the new free block is visible
  // right after.
  EXPECT_TRUE(file_->CheckForChanges());
  EXPECT_EQ(file_->GetNextFreeBlockNumber(), 2);

  file_->ClearHeader();
  file_->WriteHeader(false);
  // Writing a cleared header also drops the three blocks. The stamp starts again at 1, and the
  // pointers are those of a new file.
  EXPECT_EQ(keeper_.GetSize(), 512);
  const auto bytes = FileBytes(keeper_);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[25], 0);
  EXPECT_EQ(bytes[29], 1);
}

TEST_F(BlobFile, RemoteHeader) {
  Build(2);
  const auto bytes = FileBytes(keeper_);
  TBlobFile remote(table_);
  // This object is never opened: the header arrives as bytes, and the block count comes from them
  // alone. A span shorter than the 512-byte header is refused.
  remote.UnpackStaticTableInfo(std::span<const std::uint8_t>(bytes).first(512));
  EXPECT_EQ(remote.IOBlocksUsed(), 2);
  EXPECT_EQ(ErrorCodeOf([&] { remote.UnpackStaticTableInfo(std::span<const std::uint8_t>(bytes).first(100)); }),
            ROVIDA_HEADERCORRUPT);
}

TEST_F(BlobFile, RandomHeadersNeverCrash) {
  Build(1);
  const auto sound = FileBytes(keeper_);
  // The fixed seed gives the same sequence of files on each run, so a failing round can be
  // repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    file_->CloseFile();
    // Between 512 and 2511 bytes, so a full header is present and the file often ends inside a
    // block.
    std::vector<std::uint8_t> bytes(512 + random() % 2000);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // Even rounds get the real version and signature, bytes 8 to 24. Otherwise random bytes would
    // nearly always be refused on opening and the code behind that check would hardly run.
    if (round % 2 == 0) std::copy(sound.begin() + 8, sound.begin() + 25, bytes.begin() + 8);
    // Emptied first, or the tail of a longer file from the round before would remain.
    ResizeFile(keeper_, 0);
    PutFileBytes(keeper_, 0, bytes);
    try {
      file_->OpenFile();
      try {
        // Caught on its own so that a header failing the check still goes on to both repair runs.
        file_->CheckHeader();
      } catch (const EROVIDAEngineError&) {
      }
      file_->RepairHeader(nullptr, true);
      file_->RepairHeader(nullptr, false);
      TBuffer* buffer = nullptr;
      if (file_->IOBlocksUsed() >= 1 && file_->GetBuffer(nullptr, 0, 1, false, 0, buffer)) {
        std::vector<std::uint8_t> out(494);
        // The inner catch lets the buffer be handed back even when its random length is refused as
        // corrupt.
        try {
          static_cast<TBlock*>(buffer)->GetBlockData(0, 494, out.data());
        } catch (const EROVIDAEngineError&) {
        }
        file_->PutBuffer(buffer);
      }
    } catch (const EROVIDAEngineError& e) {
      // Engine errors are an accepted outcome as long as they carry a real code; another exception
      // type would fail the test.
      EXPECT_NE(e.ErrorCode(), 0);
    }
  }
}

}  // namespace
}  // namespace rovida
