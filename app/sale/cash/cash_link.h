// The change screen after a recorded sale and the drawer's operations
// (F7 and `btsangria_suprimento`) installed on the sale screen.
#pragma once

#include "app/sale/cash/cash_operations.h"
#include "app/sale/finish_services.h"

namespace app {

void LigarTelasCaixa(TServicosTelasVenda& Servicos, Tfrmprinc& Principal,
                     TLigacoesSangria Ligacoes = {});

}  // namespace app
