// Base64 (RFC 4648, with padding) of byte strings, as the settings files
// and the fiscal documents store binary values.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string EncodeBase64(std::string_view bytes);

// Blanks and line breaks are skipped; false (and `bytes` emptied) when the
// text holds any other character outside the alphabet or is cut short.
bool TryDecodeBase64(std::string_view text, std::string& bytes);

// As TryDecodeBase64, raising EBalcException on a malformed text.
std::string DecodeBase64(std::string_view text);

}  // namespace platform
