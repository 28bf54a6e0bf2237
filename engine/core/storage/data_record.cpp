#include "engine/core/storage/data_record.h"

#include <algorithm>
#include <cstring>

#include "engine/core/storage/data_file.h"
#include "engine/core/base/engine_memory.h"
#include "engine/core/base/little_endian.h"

namespace rovida {

TRecord::TRecord(TDataFile& Owner) : TBuffer(Owner) {}

void* TRecord::operator new(std::size_t Size) { return EngineGetMem(Size); }

void TRecord::operator delete(void* Block, std::size_t) noexcept { EngineFreeMem(Block); }

TDataFile& TRecord::DataFile() const { return static_cast<TDataFile&>(FBufferedFile); }

void TRecord::RaiseHeaderRoom() const { DataFile().RaiseBuffersCorrupt(); }

void TRecord::SetStatus(std::uint8_t Value) {
  CheckHeaderRoom();
  FBuffer[kRecordStatusAt] = Value;
  SetIsDirty(true);
}

void TRecord::SetNextFreeNumber(std::int32_t Value) {
  CheckHeaderRoom();
  PutLittleEndian<std::int32_t>(&FBuffer[kRecordNumberAt], Value);
  SetIsDirty(true);
}

std::int32_t TRecord::OriginalNumber() const {
  CheckHeaderRoom();
  return GetLittleEndian<std::int32_t>(&FBuffer[kRecordNumberAt]);
}

std::int32_t TRecord::ID() const {
  CheckHeaderRoom();
  return GetLittleEndian<std::int32_t>(&FBuffer[kRecordIDAt]);
}

void TRecord::SetID(std::int32_t Value) {
  CheckHeaderRoom();
  PutLittleEndian<std::int32_t>(&FBuffer[kRecordIDAt], Value);
  SetIsDirty(true);
}

std::array<std::uint8_t, kRecordHashSize> TRecord::Hash() const {
  CheckHeaderRoom();
  std::array<std::uint8_t, kRecordHashSize> hash{};
  std::copy_n(&FBuffer[kRecordHashAt], kRecordHashSize, hash.begin());
  return hash;
}

void TRecord::SetHash(const std::array<std::uint8_t, kRecordHashSize>& Value) {
  CheckHeaderRoom();
  std::copy(Value.begin(), Value.end(), &FBuffer[kRecordHashAt]);
  SetIsDirty(true);
}

void TRecord::Read(const void* ReadBuffer) {
  // Every record a read takes into the cache comes through here (a walk
  // of a table larger than the cache, each of its rows): the size is asked
  // once, of the data file itself, not through three virtual calls.
  const TDataFile& file = DataFile();
  const std::int32_t size = std::clamp(file.IOBlockSize(), 0, FSize);
  ReadStored(ReadBuffer, size);
  if (file.Encrypted() && size > 0) file.Table().Decrypt(FBuffer.get(), size);
}

void TRecord::Write(void* WriteBuffer) {
  TBuffer::Write(WriteBuffer);
  if (DataFile().Encrypted() && IOSize() > 0) DataFile().Table().Encrypt(WriteBuffer, IOSize());
}

std::int32_t TRecord::WriteBlock(void* Block, std::int32_t BlockSize, std::int32_t ZeroFrom) {
  const TDataFile& file = DataFile();
  const std::int32_t size = std::clamp(file.IOBlockSize(), 0, FSize);
  const std::int32_t written = std::clamp(size, 0, BlockSize);
  if (size > 0) std::memcpy(Block, FBuffer.get(), static_cast<std::size_t>(size));
  SetIsDirty(false);
  if (file.Encrypted() && size > 0) file.Table().Encrypt(Block, size);
  if (written < ZeroFrom)
    std::memset(static_cast<std::uint8_t*>(Block) + written, 0, static_cast<std::size_t>(ZeroFrom - written));
  return written;
}

}  // namespace rovida
