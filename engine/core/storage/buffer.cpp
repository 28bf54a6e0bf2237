#include "engine/core/storage/buffer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/storage/buffered_file.h"

namespace rovida {

TBuffer::TBuffer(TBufferedFile& Owner) : FBufferedFile(Owner) { SetSize(Owner.BufferSize()); }

void TBuffer::SetSize(std::int32_t Value) {
  Value = std::max(Value, 0);
  if (Value > FBufferSize) ResizeBuffer(Value, FBuffer, FBufferSize, false);
  FSize = Value;
}

void TBuffer::Copy(const TBuffer& ToCopy) {
  FIsDirty = ToCopy.FIsDirty;
  FNumber = ToCopy.FNumber;
  const std::int32_t count = std::min(FSize, ToCopy.FSize);
  if (count > 0) std::memcpy(FBuffer.get(), ToCopy.FBuffer.get(), static_cast<std::size_t>(count));
}

void TBuffer::CopyBuffer(const void* BufferToCopy) {
  if (FSize > 0) std::memcpy(FBuffer.get(), BufferToCopy, static_cast<std::size_t>(FSize));
  FIsDirty = true;
}

void TBuffer::CopyToBuffer(void* BufferToCopyTo) const {
  if (FSize > 0) std::memcpy(BufferToCopyTo, FBuffer.get(), static_cast<std::size_t>(FSize));
}

void TBuffer::Initialize(std::int32_t) {
  if (FSize > 0) std::memset(FBuffer.get(), 0, static_cast<std::size_t>(FSize));
  FIsDirty = false;
}

// A cursor may size a cached record for its calculated fields beyond the
// record on disk; only the block itself travels to and from the file.
std::int32_t TBuffer::IOSize() const {
  return std::clamp(FBufferedFile.IOBlockSize(), 0, FSize);
}

void TBuffer::Read(const void* ReadBuffer) {
  const std::int32_t n = IOSize();
  if (n > 0) std::memcpy(FBuffer.get(), ReadBuffer, static_cast<std::size_t>(n));
  if (FSize > n) std::memset(FBuffer.get() + n, 0, static_cast<std::size_t>(FSize - n));
  FIsDirty = false;
}

void TBuffer::Write(void* WriteBuffer) {
  const std::int32_t n = IOSize();
  if (n > 0) std::memcpy(WriteBuffer, FBuffer.get(), static_cast<std::size_t>(n));
  FIsDirty = false;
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
