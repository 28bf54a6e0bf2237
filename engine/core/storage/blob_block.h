// TBlock: one cached block of a BLOB file: the 18-byte block header and the
// data area after it. An encrypted table's blocks are deciphered whole as
// they come from the file and enciphered whole as they go back.
#pragma once

#include <cstdint>

#include "engine/core/storage/blob_header.h"
#include "engine/core/storage/buffer.h"

namespace rovida {

class TBlobFile;

class TBlock : public TBuffer {
 public:
  explicit TBlock(TBlobFile& Owner);

  const TBlockHeader& Header() const noexcept { return FHeader; }
  std::int32_t PrevNumber() const noexcept { return FHeader.PrevNumber; }
  void SetPrevNumber(std::int32_t Value);
  std::int32_t NextNumber() const noexcept { return FHeader.NextNumber; }
  void SetNextNumber(std::int32_t Value);
  std::uint16_t Length() const noexcept { return FHeader.Length; }
  // Also the buffer's size.
  void SetLength(std::uint16_t Value);
  std::int32_t Signature() const noexcept { return FHeader.Signature; }
  void SetSignature(std::int32_t Value);
  std::int32_t TotalLength() const noexcept { return FHeader.TotalLength; }
  void SetTotalLength(std::int32_t Value);

  // Bytes of the data area: the block size less its header.
  std::int32_t DataAreaSize() const;

  // Copies up to Length bytes from data-area Offset; the count copied.
  std::int32_t GetBlockData(std::uint16_t Offset, std::uint16_t Count, void* Destination) const;
  // Copies Count bytes to data-area Offset; Length becomes Offset + Count.
  std::int32_t PutBlockData(std::uint16_t Offset, std::uint16_t Count, const void* Source);
  // Length becomes Offset; the data area after it is zeroed.
  void TruncateBlockData(std::uint16_t Offset);

  void Copy(const TBuffer& ToCopy) override;
  void Initialize(std::int32_t DefinitionPos) override;
  void Read(const void* ReadBuffer) override;
  void Write(void* WriteBuffer) override;
  std::int32_t WrittenSize() const override;

 private:
  TBlobFile& BlobFile() const;
  [[noreturn]] void RaiseInvalidLength() const;

  TBlockHeader FHeader;
};

}  // namespace rovida
