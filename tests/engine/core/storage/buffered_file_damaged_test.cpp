// A block that fails to decode while it is read into the cache must leave
// the cache as it was: no freed buffer left in the most-recent chain.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/storage/buffered_file.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_registry.h"
#include "tests/engine/core/storage/buffered_file_fixture.h"

namespace rovida {
namespace {

using testing_support::TBlockFile;
using testing_support::TStubTable;

constexpr std::uint8_t kDamaged = 0xEE;

// Blocks whose first byte is kDamaged are refused as corrupt.
class TCheckedBuffer : public TBuffer {
 public:
  using TBuffer::TBuffer;
  void Read(const void* ReadBuffer) override {
    if (*static_cast<const std::uint8_t*>(ReadBuffer) == kDamaged) {
      ErrorContext context;
      context.table = "stub";
      RaiseError(ROVIDA_FILECORRUPT, context);
    }
    TBuffer::Read(ReadBuffer);
  }
};

class TCheckedBlockFile : public TBlockFile {
 public:
  using TBlockFile::TBlockFile;
  std::unique_ptr<TBuffer> CreateBuffer() override { return std::make_unique<TCheckedBuffer>(*this); }
};

TEST(BufferCacheDamage, RefusedBlockLeavesNoBufferBehind) {
  TStubTable table;
  const std::string name = "cache_damaged_block";
  {
    TCheckedBlockFile file(table);
    file.SetInMemory(true);
    file.SetFileName(name);
    file.CreateFile();
    file.MaxBuffers = 2;
    file.NextEndingBlock = 5;
    file.WriteHeader(true);
    for (std::int32_t n = 1; n <= 4; ++n) {
      std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize, n == 3 ? kDamaged : static_cast<std::uint8_t>(n));
      file.Seek(file.BlockPosition(n), 0);
      file.Write(bytes.data(), TBlockFile::kBlockSize);
    }
    file.InitializeBuffers();

    // Fill the cache so the damaged read has to evict a victim, then fail it
    // both as a fresh buffer and as a reused one.
    for (std::int32_t round = 0; round < 3; ++round) {
      for (std::int32_t n : {1, 2, 4}) {
        TBuffer* buffer = nullptr;
        ASSERT_TRUE(file.GetBuffer(nullptr, 0, n, false, kReadDirectionNone, buffer));
        file.PutBuffer(buffer);
      }
      TBuffer* buffer = nullptr;
      try {
        file.GetBuffer(nullptr, 0, 3, false, kReadDirectionNone, buffer);
        FAIL() << "a damaged block was accepted";
      } catch (const EROVIDAEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), ROVIDA_FILECORRUPT);
      }
      // Every buffer in the chain is still one the cache holds.
      std::int32_t chained = 0;
      for (TBuffer* b = file.FirstBuffer(); b; b = b->NextBuffer()) {
        EXPECT_NE(b->Number(), 3);
        ++chained;
      }
      EXPECT_EQ(chained, file.BufferCount());
    }
  }
  GetFileRegistry().DeleteFile(name, true);
}

}  // namespace
}  // namespace rovida
