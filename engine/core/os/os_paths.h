// Path delimiters and the packing of language IDs.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

// "/" separates folders; "\" is taken as one too where names are fixed up.
std::string GetPathDelimiter();
std::string GetAltPathDelimiter();
std::string GetDriveDelimiter();
std::string GetExtensionDelimiter();

// (high shl 16) or (low and 0xFFFF).
constexpr std::int32_t MakeLongInt(std::int32_t low, std::int32_t high) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) |
                                   (static_cast<std::uint32_t>(low) & 0xFFFFu));
}

// A language ID: the sub-language above the primary language, both taken as
// bytes, kept to 16 bits.
constexpr std::uint16_t MakeLanguageID(std::uint32_t primary, std::uint32_t sub) {
  return static_cast<std::uint16_t>(((sub & 0xFFu) << 10) | (primary & 0xFFu));
}
constexpr std::uint16_t GetPrimaryLanguageID(std::uint32_t lang_id) {
  return static_cast<std::uint16_t>(lang_id & 0x3FFu);
}
constexpr std::uint16_t GetSubLanguageID(std::uint32_t lang_id) {
  return static_cast<std::uint16_t>((lang_id >> 10) & 0x3Fu);
}

}  // namespace rovida
