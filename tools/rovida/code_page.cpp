#include "tools/rovida/code_page.h"

#include "platform/code_page.h"

namespace rovida_tool {

std::string Utf8ToCodePage(std::string_view Text) { return platform::Utf8ToAnsi(Text); }

std::string CodePageToUtf8(std::string_view Text) { return platform::AnsiToUtf8(Text); }

}  // namespace rovida_tool
