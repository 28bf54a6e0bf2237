// TBlobFile: a table's BLOB file (".blb"): a 512-byte header, then blocks of
// the table's BlobBlockSize numbered from 1. A BLOB value is a chain of
// blocks; free blocks form a chain of their own. Blocks are cached as
// TBlock buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/storage/blob_block.h"
#include "engine/core/storage/blob_header.h"
#include "engine/core/storage/buffered_file.h"
#include "engine/core/storage/table_file_owner.h"

namespace rovida {

// Memory that each cached block needs besides its data area.
inline constexpr std::int32_t kBlockBufferOverhead = 60;

class TBlobFile : public TBufferedFile {
 public:
  explicit TBlobFile(TTableFileOwner& Owner);
  ~TBlobFile() override;

  TTableFileOwner& Table() const noexcept { return FTable; }
  // A copy of the header.
  TBlobHeader GetHeader() const { return FHeader; }
  std::int32_t BlobBlockSize() const { return FTable.BlobBlockSize(); }

  std::string ProperFileName() const override;
  void OpenFile() override;
  void CreateFile() override;

  void ReadHeader() override;
  bool WriteHeader(bool ForceHeader) override;
  void UpdateHeaderStamp() override;
  // As many raises of the stamp as Steps, at once.
  void RaiseHeaderStamp(std::int32_t Steps);
  void ClearHeader() override;
  void CheckHeader() override;
  bool RepairHeader(TDataCursor* DataCursor, bool VerifyOnly) override;
  bool CheckForChanges() override;

  // The head of the free chain, or the block that would extend the file.
  std::int32_t GetNextFreeBlockNumber() const noexcept;
  void SetNextFreeBlockNumber(std::int32_t Value);

  // The 512-byte header a server sends when the table is opened.
  void UnpackStaticTableInfo(std::span<const std::uint8_t> HeaderItem);

  std::unique_ptr<TBuffer> CreateBuffer() override;
  [[noreturn]] void RaiseBuffersCorrupt() override;
  void CheckFileLimits() override;
  void IncEndingNumber() override;
  std::int32_t GetMaxBufferCount() override;
  std::int32_t GetReadAheadBufferCount() override { return 1; }
  std::int32_t IOBlockSize() const override { return BlobBlockSize(); }
  std::int32_t BufferSize() const override;
  std::int32_t HeaderSize() const override { return kBlobHeaderSize; }
  std::int32_t IOBlocksUsed() const override { return FHeader.NextEndingBlock - 1; }
  std::int32_t LastUpdateStamp() const override { return FHeader.UpdateStamp; }
  std::int32_t BufferExpand() const override { return 32; }
  std::int32_t GetReadAheadCount(TDataCursor* DataCursor, int Direction) override;

  // Raises the code naming the table and its folder.
  [[noreturn]] void RaiseTableError(std::uint16_t Code) const;

 private:
  // With no blocks the free pointer must be 0, else 0 or a block number.
  bool FreeBlockPointerValid() const noexcept;
  // The table's block size must hold a block header and some data.
  void CheckBlockSize() const;
  void ReadHeaderBytes();

  TTableFileOwner& FTable;
  TBlobHeader FHeader;
};

}  // namespace rovida
