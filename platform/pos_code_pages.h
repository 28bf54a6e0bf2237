// Code pages of the receipt printers: the byte form of UTF-8 text in pages
// 437, 850, 852, 860 and 1252.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The upper half (bytes 0x80..0xFF) of a page as code points, 0 for an
// undefined byte; null for a page not listed above.
const char16_t* TabelaPaginaCodigo(int pagina);

// UTF-8 text in the bytes of the page. A character the page lacks is
// written without its accent when that fits, else as "?"; bytes that are no
// valid UTF-8 count as Windows-1252 characters.
std::string CodificarPaginaCodigo(std::string_view texto, int pagina);

// The text without accents, every other character outside ASCII as "?".
std::string CodificarASCII(std::string_view texto);

}  // namespace platform
