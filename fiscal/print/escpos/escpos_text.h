// Column text of the receipt printer: widths count characters (code
// points) and leave the printer's tags ("<n>", "</ce>" and the like) out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fiscal {

// Printed width of a tagged text.
std::size_t LarguraVisivel(std::string_view texto);

// The text broken into lines of at most n characters at blanks (a longer
// word is cut), its own line breaks kept, the lines joined by CR LF.
std::string QuebrarLinhas(std::string_view texto, int n);

// Fields separated by "|", cut to n characters, trimmed, the separators
// widened into equal runs of blanks (the rightmost one blank longer when
// they do not divide evenly) so that the line is n characters; a text
// without "|" is padded on the right.
std::string Espacejar(std::string_view texto, int n);

// Padded with blanks on the right (left) to n characters, or cut to n.
std::string PadRight(std::string_view texto, int n);
std::string PadLeft(std::string_view texto, int n);

// The text centred in n characters with `preenchimento` on both sides (the
// extra one on the right).
std::string Centralizar(std::string_view texto, int n, char preenchimento);

// The integer with leading zeros to n figures.
std::string Zeros(long long valor, int n);

// The lines of a text split at CR LF and LF.
std::vector<std::string> Linhas(std::string_view texto);

}  // namespace fiscal
