// The UTF-8 form in which the fiscal component keeps and saves XML texts.
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

// True when the first 50 characters, lower-cased, hold "encoding" followed
// later by "utf-8".
bool XmlEhUTF8(std::string_view xml);

// A text that declares UTF-8 stays as it is; any other loses its XML
// declaration (the first "<?" ... "?>"), is taken as UTF-8 (or converted
// from Windows-1252 when its bytes are not UTF-8) and gets
// "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" in front.
std::string ConverteXMLtoUTF8(std::string_view xml);

}  // namespace fiscal
