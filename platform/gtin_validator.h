// GTIN-8, GTIN-12, GTIN-13 and GTIN-14: check digit and GS1 prefix.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Check digit of the digits given (all but the last of a GTIN): weights 3
// and 1 alternating from the right; -1 when the text is not all digits.
int DigitoGTIN(std::string_view sem_digito);

// Empty when the text is a GTIN of 8, 12, 13 or 14 digits with a correct
// check digit; otherwise the message saying what is wrong.
std::string ErroGTIN(std::string_view gtin);

// Empty when the GTIN's GS1 prefix can identify a trade item anywhere
// (not restricted to a company or region, not a coupon or refund number,
// not an unassigned range); otherwise the message.
std::string ErroPrefixoGTIN(std::string_view gtin);

}  // namespace platform
