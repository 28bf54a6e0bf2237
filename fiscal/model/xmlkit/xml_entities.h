// The five XML escapes and character references, for the text-search
// writer and reader of the message classes.
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

// "&" "<" ">" the double quote and the apostrophe as "&amp;" "&lt;" "&gt;"
// "&quot;" and "&#39;".
std::string EscaparXML(std::string_view texto);

// The five named escapes and decimal ("&#233;") or hexadecimal ("&#xE9;")
// character references decoded, references written in UTF-8; text inside
// CDATA sections is kept as it is, and anything that is no complete
// escape stays unchanged.
std::string DecodificarXML(std::string_view texto);

}  // namespace fiscal
