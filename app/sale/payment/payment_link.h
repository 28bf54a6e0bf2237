// The payment screen installed in the finish of the sale screen: the finish
// shows it over the sale's payment record.
#pragma once

#include "app/sale/finish_services.h"

namespace app {

class Tfrmprinc;

void LigarTelaPagamento(TServicosPagamentoVenda& Servicos, Tfrmprinc& Principal);

}  // namespace app
