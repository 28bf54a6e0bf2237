// The parameter block: how the parameters of a remote procedure (and of a
// statement run on the server) travel. A 2-byte count, one 768-byte field
// definition per parameter, then each parameter's slot (null flag and
// value) as an item of its own; a BLOB slot is followed by an item with
// the BLOB's bytes.
//
// In memory the slots lie one after the other in a value buffer, at the
// offsets the definitions give; a BLOB slot holds the BLOB's length and
// the address of its bytes. On the wire a BLOB's value part is 8 bytes
// (the length and 4 bytes that mean nothing to the peer and travel as
// zeros, so no address of this process leaves it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/storage/field_definition.h"

namespace rovida::wire {

class TWireFrame;

// The most parameters one call carries in each direction.
inline constexpr std::uint16_t kMaxParameters = 1024;
// Bytes of a BLOB value on the wire and in this process's value buffers.
inline constexpr std::uint16_t kWireBlobValueSize = 8;
inline constexpr std::uint16_t kLocalBlobValueSize = sizeof(std::int32_t) + sizeof(void*);

// A parameter block read from a frame, laid out for this process: the
// definitions' offsets and BLOB sizes are this process's, and BLOB slots
// point into BlobBuffers.
struct TParameterBlock {
  std::vector<TFieldDefinition> Definitions;
  std::vector<std::uint8_t> Values;
  std::vector<std::vector<std::uint8_t>> BlobBuffers;

  std::uint16_t Count() const noexcept { return static_cast<std::uint16_t>(Definitions.size()); }
  std::vector<const TFieldDefinition*> DefinitionPointers() const;
  // The value buffer, or nullptr when it is empty.
  const std::uint8_t* ValueBuffer() const noexcept { return Values.empty() ? nullptr : Values.data(); }
};

// Appends the block of the parameters Definitions describe, whose slots
// are in Values. More than kMaxParameters raise 11308.
void PackParameters(TWireFrame& Frame, std::span<const TFieldDefinition* const> Definitions,
                    const std::uint8_t* Values);
// Reads a block. More than kMaxParameters, offsets that do not follow one
// another, slot items of another size than their definition says and BLOB
// items of another length than their slot says raise 15002.
TParameterBlock UnpackParameters(TWireFrame& Frame);

}  // namespace rovida::wire
