// Values placed into request XML. Every value reaches the authority
// escaped; a value holding a character XML 1.0 cannot carry is refused with
// an error naming the field, instead of being dropped or cut on the way.
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

// Empty when the text can be carried; else a description of the first
// offending character ("caractere de controle #1 na posição 5").
std::string ProblemaTextoXml(std::string_view texto);

// Raises EBalcDFeException "O campo <campo> contém ..." when the text
// cannot be carried.
void ExigirTextoXml(std::string_view campo, std::string_view texto);

// The checked text with "&", "<", ">" and quotes escaped, for requests
// assembled as text.
std::string TextoXml(std::string_view campo, std::string_view texto);

}  // namespace fiscal
