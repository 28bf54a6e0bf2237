#include "engine/core/buffer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/buffered_file.h"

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

void TBuffer::Read(const void* ReadBuffer) {
  if (FSize > 0) std::memcpy(FBuffer.get(), ReadBuffer, static_cast<std::size_t>(FSize));
  FIsDirty = false;
}

void TBuffer::Write(void* WriteBuffer) {
  if (FSize > 0) std::memcpy(WriteBuffer, FBuffer.get(), static_cast<std::size_t>(FSize));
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
