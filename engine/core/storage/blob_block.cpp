#include "engine/core/storage/blob_block.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/storage/blob_file.h"
#include "engine/core/base/error_codes.h"

namespace rovida {

TBlock::TBlock(TBlobFile& Owner) : TBuffer(Owner) {}

TBlobFile& TBlock::BlobFile() const { return static_cast<TBlobFile&>(FBufferedFile); }

std::int32_t TBlock::DataAreaSize() const { return std::max(0, FBufferedFile.BufferSize()); }

std::int32_t TBlock::WrittenSize() const { return kBlockHeaderSize + DataAreaSize(); }

void TBlock::RaiseInvalidLength() const { BlobFile().RaiseTableError(ROVIDA_INVALIDBLOBLEN); }

void TBlock::SetPrevNumber(std::int32_t Value) {
  if (Value == FHeader.PrevNumber) return;
  FHeader.PrevNumber = Value;
  SetIsDirty(true);
}

void TBlock::SetNextNumber(std::int32_t Value) {
  if (Value == FHeader.NextNumber) return;
  FHeader.NextNumber = Value;
  SetIsDirty(true);
}

void TBlock::SetLength(std::uint16_t Value) {
  if (Value == FHeader.Length) return;
  FHeader.Length = Value;
  SetSize(Value);
  SetIsDirty(true);
}

void TBlock::SetSignature(std::int32_t Value) {
  if (Value == FHeader.Signature) return;
  FHeader.Signature = Value;
  SetIsDirty(true);
}

void TBlock::SetTotalLength(std::int32_t Value) {
  if (Value == FHeader.TotalLength) return;
  FHeader.TotalLength = Value;
  SetIsDirty(true);
}

std::int32_t TBlock::GetBlockData(std::uint16_t Offset, std::uint16_t Count,
                                  void* Destination) const {
  const std::int32_t area = DataAreaSize();
  if (Count > area) RaiseInvalidLength();
  // A used length beyond the data area comes from a damaged block.
  if (FHeader.Length > area) BlobFile().RaiseBuffersCorrupt();
  const std::int32_t count = std::min<std::int32_t>(Count, FHeader.Length);
  if (Offset + count > area) RaiseInvalidLength();
  if (count > 0) std::memcpy(Destination, FBuffer.get() + Offset, static_cast<std::size_t>(count));
  return count;
}

std::int32_t TBlock::PutBlockData(std::uint16_t Offset, std::uint16_t Count, const void* Source) {
  const std::int32_t area = DataAreaSize();
  if (Count > area || Offset + Count > area) RaiseInvalidLength();
  SetLength(static_cast<std::uint16_t>(Offset + Count));
  if (Count > 0) std::memcpy(FBuffer.get() + Offset, Source, Count);
  SetIsDirty(true);
  return Count;
}

void TBlock::TruncateBlockData(std::uint16_t Offset) {
  const std::int32_t area = DataAreaSize();
  if (Offset >= area) RaiseInvalidLength();
  SetLength(Offset);
  std::memset(FBuffer.get() + Offset, 0, static_cast<std::size_t>(area - Offset));
  SetIsDirty(true);
}

void TBlock::Copy(const TBuffer& ToCopy) {
  SetSize(ToCopy.Size());
  TBuffer::Copy(ToCopy);
  if (const auto* block = dynamic_cast<const TBlock*>(&ToCopy)) FHeader = block->FHeader;
}

void TBlock::Initialize(std::int32_t DefinitionPos) {
  SetSize(DataAreaSize());
  TBuffer::Initialize(DefinitionPos);
  FHeader = TBlockHeader{};
}

void TBlock::Read(const void* ReadBuffer) {
  const std::int32_t area = DataAreaSize();
  const std::size_t ioSize = static_cast<std::size_t>(kBlockHeaderSize + area);
  const auto* bytes = static_cast<const std::uint8_t*>(ReadBuffer);
  std::vector<std::uint8_t> plain;
  if (BlobFile().Table().Encrypted()) {
    plain.assign(bytes, bytes + ioSize);
    BlobFile().Table().Decrypt(plain.data(), static_cast<std::int32_t>(ioSize));
    bytes = plain.data();
  }
  FHeader = ReadBlockHeader(std::span<const std::uint8_t, kBlockHeaderSize>(bytes, kBlockHeaderSize));
  SetSize(area);
  if (area > 0) std::memcpy(FBuffer.get(), bytes + kBlockHeaderSize, static_cast<std::size_t>(area));
  SetIsDirty(false);
}

void TBlock::Write(void* WriteBuffer) {
  const std::int32_t area = DataAreaSize();
  auto* bytes = static_cast<std::uint8_t*>(WriteBuffer);
  WriteBlockHeader(FHeader, std::span<std::uint8_t, kBlockHeaderSize>(bytes, kBlockHeaderSize));
  if (area > 0) std::memcpy(bytes + kBlockHeaderSize, FBuffer.get(), static_cast<std::size_t>(area));
  if (BlobFile().Table().Encrypted())
    BlobFile().Table().Encrypt(bytes, kBlockHeaderSize + area);
  SetIsDirty(false);
}

}  // namespace rovida
