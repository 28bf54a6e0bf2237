// `Tqrcartaoconvenio`, the store-credit cards of the customer list: one
// card per customer of the list as filtered, with the company's trade and
// legal names, "Cartão CONVÊNIO", the customer's name, the logo when the
// working folder has one and the card number as an EAN-13 with its digits.
#pragma once

#include <string>

#include "app/finance/customers/customer_links.h"
#include "fiscal/print/base/band_report.h"

namespace app {

fiscal::TRLRelatorio RelatorioCartaoConvenio(const TCartoesConvenio& Cartoes);

// The cards as a PDF, through the report engine.
std::string PDFCartaoConvenio(fiscal::TRLMotor& Motor, const TCartoesConvenio& Cartoes);

}  // namespace app
