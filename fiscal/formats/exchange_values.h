// Value texts shared by the JSON and the INI exchange formats. Both are
// written and read with one fixed set of settings (decimal comma where the
// format uses the workstation's separator, day/month/year dates, 24-hour
// times), so that a text never depends on the machine that wrote it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fiscal::exchange {

inline constexpr char kSeparadorDecimal = ',';

// The shortest general form with at most 15 significant digits: no
// trailing zeros, whole values without a separator, exponent form for very
// large or very small values ("1e-05").
std::string TextoNumero(double value, char separador = kSeparadorDecimal);

// The number of a text whose decimal separator may be "." or ",": every
// separator but the last is dropped (1.234,56 and 1,234.56 are 1234.56).
// Nothing for an empty or unreadable text.
std::optional<double> LerNumero(std::string_view text);

// An integer of the whole (trimmed) text, decimal or with a 0x prefix;
// nothing for an unreadable text. `fora_do_limite` tells a well-formed
// number that does not fit an int.
std::optional<int> LerInteiro(std::string_view text, bool& fora_do_limite);

// A fixed-point raw value (ten-thousandths) of a number, rounded to the
// nearest unit with halves to even; nothing when it does not fit.
std::optional<long long> ParaFixo(double value);

// The recipient's IE as the layout can write it: digits (punctuation is
// dropped when written) or ISENTO. Anything else raises EBalcDFeException
// naming `campo`: written, it would be left out of the document.
void ExigirIE(const std::string& ie, std::string_view campo);

// True when the bytes are well-formed UTF-8.
bool Utf8Valido(std::string_view text);
// Windows-1252 bytes as UTF-8.
std::string Cp1252ParaUtf8(std::string_view text);
// An exchange text as UTF-8: as it is when well-formed, from Windows-1252
// when it holds no UTF-8 character at all (older programs' files); UTF-8
// with a stray byte raises EBalcDFeException naming the byte, its line and
// column.
std::string TextoUtf8(std::string texto);

}  // namespace fiscal::exchange
