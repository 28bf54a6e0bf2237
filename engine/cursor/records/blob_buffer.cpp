#include "engine/cursor/records/blob_buffer.h"

#include <cstring>
#include <limits>
#include <memory>

#include "engine/core/runtime/data_engine.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

void TBlobBuffer::SetSize(std::int32_t Value) {
  if (Value < 0) Value = 0;
  if (Value == Size()) return;
  FBuffer.resize(static_cast<std::size_t>(Value), 0);
  FIsDirty = true;
}

void TBlobBuffer::Assign(const std::uint8_t* Data, std::int32_t Count) {
  FBuffer.assign(Data, Data + (Count > 0 ? Count : 0));
}

void TBlobBuffer::CompressBuffer() {
  if (FFieldDefinition.Compression == 0 || FBuffer.empty()) return;
  TEngineBuffer Out;
  std::int32_t OutBytes = 0;
  GetDataEngine().Compress(FBuffer.data(), Size(), FFieldDefinition.Compression, Out, OutBytes);
  FBuffer.assign(Out.get(), Out.get() + OutBytes);
}

void TBlobBuffer::DecompressBuffer() {
  if (FFieldDefinition.Compression == 0 || FBuffer.empty()) return;
  TEngineBuffer Out;
  std::int32_t OutBytes = 0;
  GetDataEngine().Decompress(FBuffer.data(), Size(), Out, OutBytes);
  FBuffer.assign(Out.get(), Out.get() + OutBytes);
}

std::int32_t TBlobBuffer::FieldHandle() const {
  // Handles are process-wide ids; one past 31 bits could not be told from a
  // block number, so it is refused rather than stored.
  if (Handle() > static_cast<THandle>(std::numeric_limits<std::int32_t>::max()))
    RaiseError(ROVIDA_OPENBLOBLIMIT, ErrorContext{});
  return -static_cast<std::int32_t>(Handle());
}

}  // namespace rovida

namespace rovida {

void TBlobBufferDelete::operator()(TBlobBuffer* Buffer) const noexcept {
  std::default_delete<TBlobBuffer>()(Buffer);
}

}  // namespace rovida
