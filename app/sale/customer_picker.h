// The customer picker of the sale (`Tfrmbuscacli`, "Pesquisa no Cadastro
// de Clientes"): code, name and tax number of the customers on the
// caller's filter. It stands in for the customer search until the
// customer screens exist, and leaves `tblcli` on the chosen customer (on
// no row when cancelled).
#pragma once

#include "app/core/lookups/customer_lookups.h"
#include "app/core/pickers/table_picker.h"

namespace app {

inline constexpr const char* kFormBuscaCli = "Tfrmbuscacli";

TDefinicaoPicker DefinicaoBuscaCli();
void EscolherClienteVenda(Tdm& dm, const TPedidoCliente& Pedido);

}  // namespace app
