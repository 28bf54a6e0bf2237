#include "engine/core/storage/buffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "engine/core/storage/buffered_file.h"

namespace rovida {

TBuffer::TBuffer(TBufferedFile& Owner) : FBufferedFile(Owner) { SetSize(Owner.BufferSize()); }

TBuffer::TBuffer(TBufferedFile& Owner, std::int32_t InitialSize) : FBufferedFile(Owner) { SetSize(InitialSize); }

// The cache counts its records by this size: an index page's start offset
// must fit in the room the fields leave, not add to every cached record.
static_assert(sizeof(void*) != 8 || sizeof(TBuffer) <= 64);

TBuffer::~TBuffer() {
  // The memory is freed from its start.
  DropFront();
  FFreedCount.fetch_add(1, std::memory_order_relaxed);
}

void TBuffer::SettleFront() noexcept {
  if (FFront == 0) return;
  const std::int32_t kept = std::min(FSize, FBufferSize);
  std::uint8_t* contents = FBuffer.get();
  DropFront();
  if (kept > 0) std::memmove(FBuffer.get(), contents, static_cast<std::size_t>(kept));
}

void TBuffer::SetSizeToOverwrite(std::int32_t Value) {
  DropFront();
  if (Value < 0 || Value > FBufferSize) {
    GrowSize(Value, Value);
    return;
  }
  FSize = Value;
  ++FChanges;
}

void TBuffer::GrowSize(std::int32_t Value, std::int32_t Overwritten) {
  Value = std::max(Value, 0);
  SettleFront();
  // Pages grow one key at a time: the memory grows by half again at least,
  // so that filling a page costs a few reallocations, not one per key.
  if (Value > FBufferSize) {
    const std::int64_t grown = std::max<std::int64_t>(Value, FBufferSize + FBufferSize / 2);
    ResizeBuffer(static_cast<std::int32_t>(std::min<std::int64_t>(grown, std::numeric_limits<std::int32_t>::max())),
                 FBuffer, FBufferSize, false, Overwritten);
  }
  FSize = Value;
  ++FChanges;
}

void TBuffer::ListAsDirty() noexcept {
  FDirtyListed = true;
  FBufferedFile.NoteDirty(*this);
}

void TBuffer::ListedTurnsClean() noexcept { FBufferedFile.NoteListedClean(); }

void TBuffer::Copy(const TBuffer& ToCopy) {
  FNumber = ToCopy.FNumber;
  SetIsDirty(ToCopy.FIsDirty);
  const std::int32_t count = std::min(FSize, ToCopy.FSize);
  if (count > 0) std::memcpy(FBuffer.get(), ToCopy.FBuffer.get(), static_cast<std::size_t>(count));
  ++FChanges;
}

void TBuffer::CopyBuffer(const void* BufferToCopy) {
  if (FSize > 0) std::memcpy(FBuffer.get(), BufferToCopy, static_cast<std::size_t>(FSize));
  SetIsDirty(true);
}

void TBuffer::CopyToBuffer(void* BufferToCopyTo) const {
  if (FSize > 0) std::memcpy(BufferToCopyTo, FBuffer.get(), static_cast<std::size_t>(FSize));
}

void TBuffer::ForgetPlace() noexcept {
  DropFront();
  FIsDirty = false;
  FDirtyListed = false;
  FChained = false;
  FNextBuffer = nullptr;
  FPrevBuffer = nullptr;
  FUseCount = 0;
  FNumber = 0;
  ++FChanges;
}

void TBuffer::RenewAs(std::int32_t Size) {
  SetSize(Size);
  if (FBufferSize > 0) std::memset(FBuffer.get(), 0, static_cast<std::size_t>(FBufferSize));
  ++FChanges;
}

void TBuffer::Initialize(std::int32_t) {
  if (FSize > 0) std::memset(FBuffer.get(), 0, static_cast<std::size_t>(FSize));
  SetIsDirty(false);
  ++FChanges;
}

// A cursor may size a cached record for its calculated fields beyond the
// record on disk; only the block itself travels to and from the file.
std::int32_t TBuffer::IOSize() const {
  return std::clamp(FBufferedFile.IOBlockSize(), 0, FSize);
}

void TBuffer::Read(const void* ReadBuffer) { ReadStored(ReadBuffer, IOSize()); }

void TBuffer::Write(void* WriteBuffer) {
  const std::int32_t n = IOSize();
  if (n > 0) std::memcpy(WriteBuffer, FBuffer.get(), static_cast<std::size_t>(n));
  SetIsDirty(false);
}

std::int32_t TBuffer::WriteBlock(void* Block, std::int32_t BlockSize, std::int32_t ZeroFrom) {
  const std::int32_t written = std::clamp(WrittenSize(), 0, BlockSize);
  Write(Block);
  if (written < ZeroFrom)
    std::memset(static_cast<std::uint8_t*>(Block) + written, 0, static_cast<std::size_t>(ZeroFrom - written));
  return written;
}

bool TBuffer::IsEqualTo(const TBuffer& ToCompare) const {
  if (ToCompare.FSize < FSize) return false;
  return FSize == 0 ||
         std::memcmp(FBuffer.get(), ToCompare.FBuffer.get(), static_cast<std::size_t>(FSize)) == 0;
}

bool TBuffer::IsEqualToBuffer(const void* BufferToCompare) const {
  return FSize == 0 ||
         std::memcmp(FBuffer.get(), BufferToCompare, static_cast<std::size_t>(FSize)) == 0;
}

}  // namespace rovida
