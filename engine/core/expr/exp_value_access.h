// Reading and writing the value of an expression node safely: a node whose
// buffer was released reads as zeros, and writes first make room.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/expr/exp_token.h"

namespace rovida {

// The node's value bytes; a node without a buffer reads as 1024 zero bytes.
const std::uint8_t* NodeValue(const TExpToken& Node) noexcept;
// Writable bytes, at least Bytes of them (the buffer grows when needed).
std::uint8_t* NodeValueForWrite(TExpToken& Node, std::int32_t Bytes);

// The text up to its zero byte, never past the buffer.
std::string_view NodeText(const TExpToken& Node) noexcept;
// The same, but empty for a NULL node whatever its buffer holds.
std::string_view NodeTextUnlessNull(const TExpToken& Node) noexcept;
// Sizes the node for the text (length + 1) and stores it with its zero.
void SetNodeText(TExpToken& Node, std::string_view Text);
// Stores the text into the node's current size, cut to DataSize - 1.
void PutNodeText(TExpToken& Node, std::string_view Text);

// NULL with the value zero-filled over the node's size.
void SetNodeNull(TExpToken& Node);
// A 16-bit truth value: 1 or 0.
void PutNodeBoolean(TExpToken& Node, bool Value);
bool NodeTruth(const TExpToken& Node) noexcept;  // the 16-bit value is not 0

// Builds a detached constant node of the given type.
TExpTokenPtr NewConstToken(std::uint8_t DataType, std::int32_t DataSize, std::string Literal = {});

}  // namespace rovida
