// Small text helpers shared by the fiscal engine and the application:
// digit and letter filters, accent removal, left filling and number text
// with a chosen decimal character. Texts are byte strings (UTF-8 as bytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The characters "0" to "9" of the text, in order.
std::string SomenteNumeros(std::string_view text);

// The ASCII letters and digits of the text, in order.
std::string SomenteLetrasENumeros(std::string_view text);

// True when the text is not empty and holds only "0" to "9".
bool SoDigitos(std::string_view text);

// The text with accented Latin letters replaced by their plain forms
// ("ç" -> "c", "Ã" -> "A"). UTF-8 sequences and single Latin-1 bytes are both
// understood; any other byte is kept as it is.
std::string RemoverAcentos(std::string_view text);

// The text padded on the left with `fill` up to `width` characters; a longer
// text is returned unchanged.
std::string PreencherEsquerda(std::string_view text, std::size_t width, char fill = '0');

// Leading and trailing blanks and control characters removed.
std::string Aparar(std::string_view text);

// Upper / lower case of the ASCII letters only.
std::string MaiusculasASCII(std::string_view text);
std::string MinusculasASCII(std::string_view text);

// The value with exactly `decimals` places (rounded by ABNT NBR 5891) and
// `decimal_char` as separator, no thousands separator: (1234.5, 2, ',')
// gives "1234,50".
std::string FormatarNumero(double value, int decimals, char decimal_char = '.');

// Appends the UTF-8 form of a Unicode code point (up to U+10FFFF).
void AppendUtf8(std::string& out, std::uint32_t code_point);

// The lines of a text split at LF or CRLF; a final line break adds no
// empty line.
std::vector<std::string> DividirLinhas(std::string_view texto);

// Every byte as two hexadecimal digits, upper case unless `minusculas`.
std::string Hexadecimal(std::string_view bytes, bool minusculas = false);

}  // namespace platform
