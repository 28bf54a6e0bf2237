// Column text of the receipt printer: widths count characters (code
// points) and leave the printer's tags ("<n>", "</ce>" and the like) out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fiscal/print/base/print_texts.h"

namespace fiscal {

// Printed width of a tagged text.
std::size_t LarguraVisivel(std::string_view texto);

// The text broken into lines of at most n characters at blanks (a longer
// word is cut), its own line breaks kept, the lines joined by CR LF.
std::string QuebrarLinhas(std::string_view texto, int n);

// The text centred in n characters with `preenchimento` on both sides (the
// extra one on the right).
std::string Centralizar(std::string_view texto, int n, char preenchimento);

// The integer with leading zeros to n figures.
std::string Zeros(long long valor, int n);

// The lines of a text split at CR LF and LF.
std::vector<std::string> Linhas(std::string_view texto);

}  // namespace fiscal
