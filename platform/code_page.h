// Text between the program's UTF-8 and the system's single-byte code page,
// Windows-1252, in which the database engine keeps its text.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Characters the code page lacks, and bytes that are no UTF-8, become '?'.
std::string Utf8ToAnsi(std::string_view Text);
std::string AnsiToUtf8(std::string_view Text);

}  // namespace platform
