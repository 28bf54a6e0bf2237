// Text helpers every renderer of the fiscal documents shares: tax numbers,
// postal codes, telephones and dates in their printed layouts, the
// free-text line breaks and character counts of UTF-8 text.
#pragma once

#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace fiscal {

// 11 figures as a CPF (000.000.000-00), 14 as a CNPJ (00.000.000/0000-00),
// counted on the figures of the text; any other count unchanged.
std::string FormatarCNPJouCPF(std::string_view numero);

// The postal code as eight figures with leading zeros, "00000-000".
std::string FormatarCEP(int cep);

// A telephone by its number of figures: 8 "9999-9999", 9 "99999-9999",
// 10 "(99)9999-9999", 11 "(99)99999-9999" or, for numbers that open with
// 0 (0800 and the like), "9999-999-9999", 12 "+99(99)9999-9999",
// 13 "+99(99)99999-9999"; any other count as written.
std::string FormatarFone(std::string_view fone);

// "DD/MM/YYYY" and "DD/MM/YYYY hh:nn:ss"; a zero date-time gives "".
std::string FormatarData(platform::TDateTime data);
std::string FormatarDataHora(platform::TDateTime data);
// "hh:nn:ss".
std::string FormatarHora(platform::TDateTime data);

// Every occurrence of `quebra` (compared without letter case) replaced by
// `por`; an empty `quebra` leaves the text unchanged.
std::string TrocarQuebraDeLinha(std::string_view texto, std::string_view quebra,
                                std::string_view por = "\r\n");

// The text with every occurrence of `de` replaced by `para`.
std::string Substituir(std::string_view texto, std::string_view de, std::string_view para);

// Blanks and control characters trimmed at both ends.
std::string Trim(std::string_view texto);

// Number of characters (code points) of a UTF-8 text.
std::size_t ContarCaracteres(std::string_view texto);
// The first `n` characters (code points) of a UTF-8 text.
std::string PrimeirosCaracteres(std::string_view texto, std::size_t n);
// The text from character `n` (code points) on.
std::string RestoDosCaracteres(std::string_view texto, std::size_t n);

// Fields separated by "|", cut to n characters, trimmed, the separators
// widened into equal runs of blanks (the rightmost one blank longer when
// they do not divide evenly) so that the line is n characters; a text
// without "|" is padded on the right.
std::string Espacejar(std::string_view texto, int n);

// Padded with blanks on the right (left) to n characters, or cut to n.
std::string PadRight(std::string_view texto, int n);
std::string PadLeft(std::string_view texto, int n);

// The figures of the access key of a document Id ("NFe" + 44 figures).
std::string NumerosDaChave(std::string_view id);

}  // namespace fiscal
