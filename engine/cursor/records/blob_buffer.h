// TBlobBuffer: one open BLOB value of a cursor. The whole value is held in
// memory while the record buffer's field carries the buffer's handle; a
// record write stores dirty values back into block chains.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/storage/field_definition.h"
#include "engine/core/runtime/safe_object.h"

namespace rovida {

class TDataCursor;

// Open modes.
inline constexpr std::uint8_t kBlobOpenRead = 1;
inline constexpr std::uint8_t kBlobOpenWrite = 2;  // read and write
inline constexpr std::uint8_t kBlobOpenCopy = 3;   // never written back

// Open BLOB values one cursor may hold at once.
inline constexpr std::size_t kMaxOpenBlobs = 128;

class TBlobBuffer final : public TSafeObject {
 public:
  explicit TBlobBuffer(TDataCursor& Owner) : FDataCursor(Owner) {}

  TDataCursor& DataCursor() const noexcept { return FDataCursor; }

  bool IsDirty() const noexcept { return FIsDirty; }
  void SetIsDirty(bool Value) noexcept { FIsDirty = Value; }
  std::int32_t Signature() const noexcept { return FSignature; }
  void SetSignature(std::int32_t Value) noexcept { FSignature = Value; }
  const TFieldDefinition& FieldDefinition() const noexcept { return FFieldDefinition; }
  void SetFieldDefinition(const TFieldDefinition& Value) { FFieldDefinition = Value; }
  std::int32_t BlockNumber() const noexcept { return FBlockNumber; }
  void SetBlockNumber(std::int32_t Value) noexcept { FBlockNumber = Value; }
  std::int32_t RecordNumber() const noexcept { return FRecordNumber; }
  void SetRecordNumber(std::int32_t Value) noexcept { FRecordNumber = Value; }
  std::uint8_t OpenMode() const noexcept { return FOpenMode; }
  void SetOpenMode(std::uint8_t Value) noexcept { FOpenMode = Value; }
  std::uint16_t UseCount() const noexcept { return FUseCount; }
  void IncUseCount() noexcept { ++FUseCount; }
  void DecUseCount() noexcept {
    if (FUseCount > 0) --FUseCount;
  }
  bool EngineAllocated() const noexcept { return FEngineAllocated; }
  void SetEngineAllocated(bool Value) noexcept { FEngineAllocated = Value; }
  std::int32_t RemoteID() const noexcept { return FRemoteID; }
  void SetRemoteID(std::int32_t Value) noexcept { FRemoteID = Value; }

  std::uint8_t* Buffer() noexcept { return FBuffer.data(); }
  const std::uint8_t* Buffer() const noexcept { return FBuffer.data(); }
  std::int32_t Size() const noexcept { return static_cast<std::int32_t>(FBuffer.size()); }
  // A different size marks the value dirty; leading bytes stay.
  void SetSize(std::int32_t Value);
  // Replaces the value as loaded, without marking it dirty.
  void Assign(const std::uint8_t* Data, std::int32_t Count);

  const std::vector<std::uint8_t>& OldBuffer() const noexcept { return FOldBuffer; }
  std::int32_t OldSize() const noexcept { return static_cast<std::int32_t>(FOldBuffer.size()); }
  // Keeps a copy of the value as loaded (full-text upkeep compares them).
  void SaveBuffer() { FOldBuffer = FBuffer; }

  // The value replaced by its compression at the field's level, and back.
  void CompressBuffer();
  void DecompressBuffer();

  // The handle a record buffer's field holds for this buffer: never 0,
  // always negative.
  std::int32_t FieldHandle() const;

 private:
  TDataCursor& FDataCursor;
  bool FIsDirty = false;
  std::int32_t FSignature = 0;
  TFieldDefinition FFieldDefinition;
  std::int32_t FBlockNumber = 0;
  std::int32_t FRecordNumber = 0;
  std::vector<std::uint8_t> FBuffer;
  std::vector<std::uint8_t> FOldBuffer;
  std::uint8_t FOpenMode = kBlobOpenRead;
  std::uint16_t FUseCount = 0;
  bool FEngineAllocated = false;
  std::int32_t FRemoteID = 0;
};

}  // namespace rovida
