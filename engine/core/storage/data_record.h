// TRecord: one cached record of a data file. The 25-byte record header is
// reached through properties; an encrypted table's records are deciphered
// as they come from the file and enciphered as they go back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/base/little_endian.h"
#include "engine/core/storage/buffer.h"
#include "engine/core/storage/record_header.h"

namespace rovida {

class TDataFile;

class TRecord : public TBuffer {
 public:
  explicit TRecord(TDataFile& Owner);

  // Engine memory: made by the hundred thousand in one transaction, they
  // come from its slabs (engine_memory_slabs.h).
  static void* operator new(std::size_t Size);
  static void operator delete(void* Block, std::size_t Size) noexcept;

  // The header's reads and the original number's write are made at every
  // fetch of a record: they are made where they are called.
  std::uint8_t Status() const {
    CheckHeaderRoom();
    return Buffer()[kRecordStatusAt];
  }
  void SetStatus(std::uint8_t Value);
  // The next free record of a free record, 0 for any other.
  std::int32_t NextFreeNumber() const {
    return Status() == kRecordFree ? GetLittleEndian<std::int32_t>(Buffer() + kRecordNumberAt) : 0;
  }
  void SetNextFreeNumber(std::int32_t Value);
  // Bytes 1-4 as they stand; writing them leaves the record clean.
  std::int32_t OriginalNumber() const;
  void SetOriginalNumber(std::int32_t Value) {
    CheckHeaderRoom();
    PutLittleEndian<std::int32_t>(Buffer() + kRecordNumberAt, Value);
  }
  std::int32_t ID() const;
  void SetID(std::int32_t Value);
  std::array<std::uint8_t, kRecordHashSize> Hash() const;
  void SetHash(const std::array<std::uint8_t, kRecordHashSize>& Value);

  void Read(const void* ReadBuffer) override;
  void Write(void* WriteBuffer) override;
  // A commit writes every changed record through here: the size is asked
  // once, of the data file itself, not through two virtual calls.
  std::int32_t WriteBlock(void* Block, std::int32_t BlockSize, std::int32_t ZeroFrom) override;

 private:
  // A record shorter than its header belongs to a damaged file.
  void CheckHeaderRoom() const {
    if (FSize < kRecordHeaderSize) RaiseHeaderRoom();
  }
  void RaiseHeaderRoom() const;  // raises 8965
  TDataFile& DataFile() const;
};

}  // namespace rovida
