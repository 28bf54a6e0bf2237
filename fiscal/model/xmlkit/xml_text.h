// Text at the libxml2 boundary. The program keeps XML text as UTF-8 bytes;
// libxml2 must only ever receive valid UTF-8, so bytes that are not UTF-8
// are taken as Windows-1252 (the system's single-byte code page) and
// converted, and characters XML 1.0 cannot carry are dropped.
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

bool IsValidUtf8(std::string_view text);

// Each byte read as a Windows-1252 character, written in UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

// The text as libxml2 must receive it: valid UTF-8 (converted from
// Windows-1252 when it is not), without the control characters that XML 1.0
// does not allow (tab, line feed and carriage return stay).
std::string ToXmlText(std::string_view text);

// The bytes libxml2 gives back: kept when they are UTF-8, otherwise read
// through Windows-1252.
std::string FromXmlText(const unsigned char* bytes);

// Number of characters (code points) of a UTF-8 text.
std::size_t Utf8Length(std::string_view text);

}  // namespace fiscal
