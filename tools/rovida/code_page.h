// Text between UTF-8 (scripts and output of the harness) and the engine's
// single-byte code page, Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace rovida_tool {

// Characters the code page lacks, and bytes that are no UTF-8, become '?'.
std::string Utf8ToCodePage(std::string_view Text);
std::string CodePageToUtf8(std::string_view Text);

}  // namespace rovida_tool
