/*
 * Gives access to the raw value buffer of an expression node as bytes, text or a 16-bit truth
 * value. Reads go through NodeValue or check for a missing buffer themselves; writes go through
 * NodeValueForWrite, which enlarges the buffer first. A node's data size and its buffer size are
 * separate numbers, and the code here allows for either being the smaller.
 */
#include "engine/core/expr/exp_value_access.h"

#include <algorithm>
#include <cstring>

#include "engine/core/storage/stored_value.h"

namespace rovida {

namespace {

const std::uint8_t kZeroValue[kExpTokenValueBufferSize] = {};

}  // namespace

const std::uint8_t* NodeValue(const TExpToken& Node) noexcept {
  const std::uint8_t* value = Node.Value();
  return value != nullptr ? value : kZeroValue;
}

std::uint8_t* NodeValueForWrite(TExpToken& Node, std::int32_t Bytes) {
  // The new size never falls below the present one, and the 1 gives even a zero-byte request a
  // real buffer.
  if (Node.ValueBufferSize() < Bytes || Node.Value() == nullptr)
    Node.ResizeValueBuffer(std::max<std::int32_t>({Bytes, Node.ValueBufferSize(), 1}));
  return Node.Value();
}

std::string_view NodeText(const TExpToken& Node) noexcept {
  const std::uint8_t* value = Node.Value();
  if (value == nullptr) return {};
  const auto size = static_cast<std::size_t>(Node.ValueBufferSize());
  const auto* text = reinterpret_cast<const char*>(value);
  // The search is bounded because a full buffer may have no zero byte. The view points into the
  // node's buffer, so it must not outlive a resize.
  return std::string_view(text, ::strnlen(text, size));
}

std::string_view NodeTextUnlessNull(const TExpToken& Node) noexcept {
  return Node.FIsNull ? std::string_view{} : NodeText(Node);
}

void SetNodeText(TExpToken& Node, std::string_view Text) {
  // "abc" takes 4 bytes, the last for the zero.
  const auto size = static_cast<std::int32_t>(Text.size()) + 1;
  Node.SetDataSize(size);
  std::uint8_t* value = NodeValueForWrite(Node, size);
  if (!Text.empty()) std::memcpy(value, Text.data(), Text.size());
  value[Text.size()] = 0;
}

void PutNodeText(TExpToken& Node, std::string_view Text) {
  // With a data size of 5, "abcdefg" is stored as "abcd" and a zero; a size of 0 counts as 1 and
  // stores an empty text.
  const std::int32_t size = std::max<std::int32_t>(Node.DataSize(), 1);
  std::uint8_t* value = NodeValueForWrite(Node, size);
  const std::size_t n = std::min(Text.size(), static_cast<std::size_t>(size - 1));
  if (n > 0) std::memcpy(value, Text.data(), n);
  value[n] = 0;
}

void SetNodeNull(TExpToken& Node) {
  Node.FIsNull = true;
  // Clears no more than the buffer really holds, even when the declared size is larger.
  if (Node.Value() != nullptr && Node.DataSize() > 0)
    std::memset(Node.Value(), 0, static_cast<std::size_t>(std::min(Node.DataSize(), Node.ValueBufferSize())));
}

void PutNodeBoolean(TExpToken& Node, bool Value) { PutWordValue(NodeValueForWrite(Node, 2), Value ? 1 : 0); }

// FIsNull is not consulted; a node cleared by SetNodeNull or without a buffer reads as false.
bool NodeTruth(const TExpToken& Node) noexcept { return GetWordValue(NodeValue(Node)) != 0; }

TExpTokenPtr NewConstToken(std::uint8_t DataType, std::int32_t DataSize, std::string Literal) {
  auto token = std::make_unique<TExpToken>();
  token->FTokenType = etCONST;
  token->FTokenLiteral = std::move(Literal);
  token->FDataType = DataType;
  token->SetDataSize(DataSize);
  return token;
}

}  // namespace rovida
