// FiltrarTextoXML: the clean-up that the tag writer of the message classes
// applies to every text field before writing it.
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

// In this order: with RetirarAcentos, accented Latin-1 letters become
// their base letters and any other character outside 8, 10, 13 and 32-126
// a blank; characters Windows-1252 cannot hold become "?"; the five XML
// characters are escaped; with RetirarEspacos, runs of blanks become one;
// with TratarQuebras (and a non-blank text), CR LF and CR become LF and,
// unless QuebraLinha is itself LF, every LF becomes QuebraLinha; the result
// is trimmed. Input and output are UTF-8 (bytes that are no UTF-8 are read
// as Windows-1252).
std::string FiltrarTextoXML(bool RetirarEspacos, std::string_view Texto,
                            bool RetirarAcentos = true, std::string_view QuebraLinha = {},
                            bool TratarQuebras = true);

}  // namespace fiscal
