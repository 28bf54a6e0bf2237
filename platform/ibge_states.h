// IBGE codes of the Brazilian states and the check digit of IBGE
// municipality codes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Abbreviation of an IBGE state code ("SP" for 35); empty when the code
// names no state.
std::string SiglaDaUF(int codigo_uf);

// IBGE code of a state abbreviation (exact, upper case); 0 when unknown.
int CodigoDaUF(std::string_view sigla);

// Check digit (7th digit) of a municipality code from its first six digits:
// weights 1,2,1,2,1,2, products above 9 count as the sum of their digits,
// digit = 10 - (sum mod 10), or 0 when the sum is a multiple of 10.
// -1 when the text is not six digits.
int DigitoMunicipioIBGE(std::string_view seis_digitos);

// The nine municipality codes whose last digit breaks the rule above, as
// the IBGE published them: "|" + code + "|" each.
inline constexpr std::string_view kMunicipiosForaDaRegraDoDigito =
    "|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";

// True for a seven-digit code of a known state whose last digit is the
// check digit above, or one of the nine codes that break the rule (whose
// first six digits then take no other last digit).
bool CodigoMunicipioIBGEValido(int codigo);

}  // namespace platform
