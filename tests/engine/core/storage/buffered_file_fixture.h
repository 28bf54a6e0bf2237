// A stand-in for the shared table and a minimal block file kind, so the
// cache can be exercised without the data, index and BLOB files.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/storage/buffered_file.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"

namespace rovida::testing_support {

class TStubTable : public TBufferedFileOwner {
 public:
  std::string TableName() const override { return "stub"; }
  std::string ProperDataDirectoryName() const override { return "folder"; }
  bool InTransaction() const override { return InTrans; }
  bool EvictionMayWrite() const override { return !InTrans && !KeepsDirtyBlocks; }
  bool WrittenTo() const override { return Written; }
  void SetWrittenTo() override { Written = true; }
  bool ForceBufferFlush() const override { return false; }
  bool StrictChangeDetection() const override { return Strict; }
  bool ChangedOnCacheMiss(TDataCursor*) override {
    ++MissChecks;
    return OnMiss ? OnMiss() : false;
  }
  bool ChecksMissesAfterReading() override { return CheckAfter; }
  bool MissReadIsCurrent(TDataCursor*, std::int32_t) override {
    ++AfterChecks;
    return ReadIsCurrent ? ReadIsCurrent() : true;
  }

  bool InTrans = false;
  // Like a journaled table: dirty blocks wait for the owner's flush.
  bool KeepsDirtyBlocks = false;
  bool Written = false;
  bool Strict = false;
  int MissChecks = 0;
  std::function<bool()> OnMiss;
  // Misses read first and are checked after (MissReadIsCurrent).
  bool CheckAfter = false;
  int AfterChecks = 0;
  std::function<bool()> ReadIsCurrent;
};

// Header: UpdateStamp (int32 at 0), NextEndingBlock (int32 at 4), padded to
// 16 bytes; blocks of 32 bytes stored as they are held.
class TBlockFile : public TBufferedFile {
 public:
  static constexpr std::int32_t kHeaderSize = 16;
  static constexpr std::int32_t kBlockSize = 32;

  using TBufferedFile::TBufferedFile;

  std::unique_ptr<TBuffer> CreateBuffer() override { return std::make_unique<TBuffer>(*this); }
  [[noreturn]] void RaiseBuffersCorrupt() override {
    ErrorContext context;
    context.table = TableName();
    context.database = ProperDataDirectoryName();
    RaiseError(ROVIDA_FILECORRUPT, context);
  }
  void CheckFileLimits() override {}
  // While FailBlockWrites, a write longer than the header fails, as a full
  // disk fails a write-back. Each write's length is kept in WriteSizes.
  std::int32_t Write(const void* Buffer, std::int32_t NumBytes) override {
    WriteSizes.push_back(NumBytes);
    if (FailBlockWrites && NumBytes > kHeaderSize) {
      ErrorContext context;
      context.table = TableName();
      RaiseError(ROVIDA_WRITEERR, context);
    }
    return TBufferedFile::Write(Buffer, NumBytes);
  }
  void IncEndingNumber() override {
    ++NextEndingBlock;
    HeaderDirty = true;
  }
  std::int32_t GetMaxBufferCount() override { return MaxBuffers; }
  std::int32_t GetReadAheadBufferCount() override { return 1; }
  std::int32_t IOBlockSize() const override { return kBlockSize; }
  std::int32_t BufferSize() const override { return kBlockSize; }
  std::int32_t HeaderSize() const override { return kHeaderSize; }
  std::int32_t IOBlocksUsed() const override { return NextEndingBlock - 1; }
  std::int32_t LastUpdateStamp() const override { return UpdateStamp; }
  std::int32_t BufferExpand() const override { return 4; }
  std::int32_t GetReadAheadCount(TDataCursor*, int) override { return ReadAhead; }
  // As the data file does: a plain buffer's read sets it whole.
  void SetReadsWhole(bool Value) { SetReadSetsWholeBuffer(Value); }
  const TRecordsBitmap* GetReadAheadSelection(TDataCursor*) override { return Selection; }
  // A walk through Walk standing at WalkAt: what follows it.
  std::int32_t GetUpcomingBlocks(TDataCursor*, int, std::int32_t* Numbers, std::int32_t Max) override {
    std::int32_t count = 0;
    for (std::size_t i = WalkAt + 1; i < Walk.size() && count < Max; ++i) Numbers[count++] = Walk[i];
    return count;
  }

  void ReadHeader() override {
    std::uint8_t bytes[kHeaderSize] = {};
    LockFile();
    Seek(0, 0);
    Read(bytes, kHeaderSize, false);
    UnlockFile();
    std::memcpy(&UpdateStamp, bytes, 4);
    std::memcpy(&NextEndingBlock, bytes + 4, 4);
    HeaderDirty = false;
  }
  bool WriteHeader(bool ForceHeader) override {
    if (!ForceHeader && !HeaderDirty) return false;
    ++UpdateStamp;
    std::uint8_t bytes[kHeaderSize] = {};
    std::memcpy(bytes, &UpdateStamp, 4);
    std::memcpy(bytes + 4, &NextEndingBlock, 4);
    LockFile();
    Seek(0, 0);
    Write(bytes, kHeaderSize);
    UnlockFile();
    DataTable().SetWrittenTo();
    HeaderDirty = false;
    return true;
  }
  void UpdateHeaderStamp() override {
    ++UpdateStamp;
    HeaderDirty = true;
    DataTable().SetWrittenTo();
  }
  void ClearHeader() override {
    TBufferedFile::ClearHeader();
    UpdateStamp = 0;
    NextEndingBlock = 1;
    HeaderDirty = true;
  }
  void CheckHeader() override {}
  bool RepairHeader(TDataCursor*, bool) override { return true; }
  bool CheckForChanges() override {
    const std::int32_t held = UpdateStamp;
    ReadHeader();
    return UpdateStamp != held;
  }

  std::int32_t UpdateStamp = 0;
  std::int32_t NextEndingBlock = 1;
  bool HeaderDirty = false;
  std::int32_t MaxBuffers = 8;
  std::int32_t ReadAhead = 1;
  bool FailBlockWrites = false;
  std::vector<std::int32_t> WriteSizes;
  const TRecordsBitmap* Selection = nullptr;
  std::vector<std::int32_t> Walk;
  std::size_t WalkAt = 0;
};

// Blocks that store as many leading bytes as their first byte says; the
// file clears the rest.
class TShortBuffer : public TBuffer {
 public:
  using TBuffer::TBuffer;
  std::int32_t WrittenSize() const override { return Buffer()[0]; }
  void Write(void* WriteBuffer) override {
    std::memcpy(WriteBuffer, Buffer(), static_cast<std::size_t>(WrittenSize()));
    SetIsDirty(false);
  }
};

class TShortBlockFile : public TBlockFile {
 public:
  using TBlockFile::TBlockFile;
  std::unique_ptr<TBuffer> CreateBuffer() override { return std::make_unique<TShortBuffer>(*this); }
  bool TracksWriteBufferZeros() const override { return true; }
};

}  // namespace rovida::testing_support
