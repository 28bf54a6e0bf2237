// TCharSet: a set of the 256 single-byte characters, 32 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rovida {

// Bit c % 8 of byte c / 8 stands for character c (the same bits as bit
// c % 32 of the little-endian 32-bit word c / 32).
struct TCharSet {
  std::array<std::uint8_t, 32> Bits{};

  bool Contains(unsigned char c) const noexcept { return (Bits[c >> 3] >> (c & 7)) & 1; }
  void Include(unsigned char c) noexcept { Bits[c >> 3] |= static_cast<std::uint8_t>(1u << (c & 7)); }
  void Exclude(unsigned char c) noexcept { Bits[c >> 3] &= static_cast<std::uint8_t>(~(1u << (c & 7))); }
  void IncludeRange(unsigned char first, unsigned char last) noexcept {
    for (unsigned c = first; c <= last; ++c) Include(static_cast<unsigned char>(c));
  }

  friend bool operator==(const TCharSet&, const TCharSet&) = default;
};

// The members 1..255 in ascending order; character 0 is never listed.
std::string CharSetToStr(const TCharSet& set);

// The set of the characters of the text.
TCharSet StrToCharSet(std::string_view text);

}  // namespace rovida
