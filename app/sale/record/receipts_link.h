// The sale's receipts, slips and production tickets served by the
// receipt printer's builders.
#pragma once

#include "app/sale/finish_services.h"

namespace app {

// Sets the receipt, A4 sale document, booklet, delivery-slip, cancellation-slip and
// production-ticket members of the finish's emission services. `Operador`
// is the workstation's log-in, read at each print; it must outlive them.
void LigarRecibosVenda(TServicosEmissaoVenda& Servicos, const TLogin& Operador);

}  // namespace app
