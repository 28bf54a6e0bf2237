// Number texts of the printed documents: a format mask in the manner of the
// report designers ("0" a figure always shown, "#" a figure shown when
// significant, "." the decimal position, "," before it switches thousands
// grouping; literal text around the figures is kept; ";" separates the
// positive, negative and zero sections). Values are rounded half away from
// zero to the mask's decimals and always written with "," as decimal and
// "." as thousands separator, whatever the machine's regional settings.
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

// The value with the mask: (1234.5, ",0.00") gives "1.234,50";
// (1234, "000,000,000") gives "000.001.234".
std::string FormatarFloat(double valor, std::string_view mascara);

// The money mask ",0.00".
std::string FormatarValor(double valor);

// The mask of n decimal places: ",0." and n zeros; "0" for n below 1.
std::string MascaraDecimais(int casas);

}  // namespace fiscal
