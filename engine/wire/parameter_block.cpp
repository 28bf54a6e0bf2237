#include "engine/wire/parameter_block.h"

#include <array>
#include <cstring>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/base/little_endian.h"
#include "engine/wire/wire_frame.h"

namespace rovida::wire {

namespace {

[[noreturn]] void RaiseBadBlock() { RaiseError(ROVIDA_UNCOMPRESS); }

bool IsBlob(const TFieldDefinition& Definition) { return Definition.DataType == kDataTypeBlob; }

}  // namespace

std::vector<const TFieldDefinition*> TParameterBlock::DefinitionPointers() const {
  std::vector<const TFieldDefinition*> pointers;
  pointers.reserve(Definitions.size());
  for (const TFieldDefinition& definition : Definitions) pointers.push_back(&definition);
  return pointers;
}

void PackParameters(TWireFrame& Frame, std::span<const TFieldDefinition* const> Definitions,
                    const std::uint8_t* Values) {
  if (Definitions.size() > kMaxParameters) RaiseError(ROVIDA_REMOTEINVREQUEST);
  std::uint8_t count[2];
  PutLittleEndian<std::uint16_t>(count, static_cast<std::uint16_t>(Definitions.size()));
  Frame.Pack(count, sizeof count);
  // The descriptions carry the wire's layout: consecutive slots, BLOB
  // values of 8 bytes.
  std::array<std::uint8_t, kFieldDefinitionSize> bytes{};
  std::uint32_t offset = 0;
  for (const TFieldDefinition* definition : Definitions) {
    TFieldDefinition onWire = *definition;
    if (IsBlob(onWire)) onWire.DataSize = kWireBlobValueSize;
    onWire.Offset = static_cast<std::uint16_t>(offset);
    offset += onWire.DataSize + 1u;
    WriteFieldDefinition(onWire, bytes);
    Frame.Pack(bytes.data(), kFieldDefinitionSize);
  }
  std::vector<std::uint8_t> slot;
  for (const TFieldDefinition* definition : Definitions) {
    const std::uint8_t* local = Values + definition->Offset;
    if (!IsBlob(*definition)) {
      Frame.Pack(local, definition->DataSize + 1);
      continue;
    }
    // A null BLOB travels with a length of 0 and no bytes.
    std::int32_t length = 0;
    const std::uint8_t* data = nullptr;
    if (local[0] != 0 && definition->DataSize >= kLocalBlobValueSize) {
      std::memcpy(&length, local + 1, sizeof length);
      std::memcpy(&data, local + 1 + sizeof length, sizeof data);
      if (length < 0 || data == nullptr) length = 0;
    }
    slot.assign(kWireBlobValueSize + 1u, 0);
    slot[0] = local[0];
    PutLittleEndian<std::int32_t>(slot.data() + 1, length);
    Frame.Pack(slot);
    Frame.Pack(data, length);
  }
}

TParameterBlock UnpackParameters(TWireFrame& Frame) {
  TParameterBlock block;
  const auto countItem = Frame.UnpackSpan();
  if (countItem.size() != sizeof(std::uint16_t)) RaiseBadBlock();
  const std::uint16_t count = GetLittleEndian<std::uint16_t>(countItem.data());
  if (count > kMaxParameters) RaiseBadBlock();
  block.Definitions.reserve(count);
  // The wire's offsets must follow one another; this process's offsets
  // differ where BLOB values are wider here.
  std::uint32_t wireOffset = 0;
  std::uint32_t localOffset = 0;
  std::vector<std::uint16_t> wireSizes;
  wireSizes.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const auto item = Frame.UnpackSpan();
    if (item.size() != kFieldDefinitionSize) RaiseBadBlock();
    TFieldDefinition definition = ReadFieldDefinition(TFieldDefinitionBytes(item.data(), kFieldDefinitionSize));
    if (definition.Offset != wireOffset) RaiseBadBlock();
    if (IsBlob(definition) && definition.DataSize < kWireBlobValueSize) RaiseBadBlock();
    wireOffset += definition.DataSize + 1u;
    if (wireOffset > 0xFFFF + 1u) RaiseBadBlock();
    wireSizes.push_back(definition.DataSize);
    if (IsBlob(definition)) definition.DataSize = kLocalBlobValueSize;
    // Wider BLOB values here must not push an offset past what it holds.
    if (localOffset > 0xFFFF) RaiseBadBlock();
    definition.Offset = static_cast<std::uint16_t>(localOffset);
    localOffset += definition.DataSize + 1u;
    block.Definitions.push_back(std::move(definition));
  }
  // Every slot is an item that is really in the frame, so the buffer grows
  // only as far as the frame's own bytes reach.
  block.BlobBuffers.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const TFieldDefinition& definition = block.Definitions[i];
    const auto slot = Frame.UnpackSpan();
    if (slot.size() != wireSizes[i] + 1u) RaiseBadBlock();
    if (!IsBlob(definition)) {
      block.Values.insert(block.Values.end(), slot.begin(), slot.end());
      continue;
    }
    const std::int32_t length = GetLittleEndian<std::int32_t>(slot.data() + 1);
    const auto bytes = Frame.UnpackSpan();
    if (length < 0 || bytes.size() != static_cast<std::size_t>(length)) RaiseBadBlock();
    std::vector<std::uint8_t>& buffer = block.BlobBuffers.emplace_back(bytes.begin(), bytes.end());
    std::array<std::uint8_t, kLocalBlobValueSize + 1u> local{};
    local[0] = slot[0];
    const std::uint8_t* data = buffer.data();
    std::memcpy(local.data() + 1, &length, sizeof length);
    std::memcpy(local.data() + 1 + sizeof length, &data, sizeof data);
    block.Values.insert(block.Values.end(), local.begin(), local.end());
  }
  return block;
}

}  // namespace rovida::wire
