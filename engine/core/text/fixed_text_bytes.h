// Texts of fixed capacity in the table files: one length byte, then the
// characters, the rest of the capacity unused.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace rovida {

// The text at Offset of a field of Capacity characters. A length byte that
// claims more is cut to Capacity, or, with Limit beyond Capacity, to the
// bytes that lie before Limit. Never reads outside Bytes.
inline std::string GetFixedText(std::span<const std::uint8_t> Bytes, std::size_t Offset,
                                std::size_t Capacity, std::size_t Limit = 0) {
  if (Offset >= Bytes.size()) return {};
  const std::size_t end = std::min(Bytes.size(), std::max(Limit, Offset + 1 + Capacity));
  const std::size_t count = std::min<std::size_t>(Bytes[Offset], end - Offset - 1);
  return std::string(reinterpret_cast<const char*>(Bytes.data() + Offset + 1), count);
}

// Writes the text cut to Capacity and zero-fills the rest of the field.
inline void PutFixedText(std::span<std::uint8_t> Bytes, std::size_t Offset, std::size_t Capacity,
                         std::string_view Text) {
  const std::size_t count = std::min({Text.size(), Capacity, std::size_t{255}});
  Bytes[Offset] = static_cast<std::uint8_t>(count);
  std::memcpy(Bytes.data() + Offset + 1, Text.data(), count);
  std::memset(Bytes.data() + Offset + 1 + count, 0, Capacity - count);
}

}  // namespace rovida
