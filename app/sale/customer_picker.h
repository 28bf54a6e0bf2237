// The customer picker of the sale (`Tfrmbuscacli`, "Pesquisa no Cadastro
// de Clientes"): code, name and tax number of the customers on the
// caller's filter. It stands in for the customer search until the
// customer screens exist, and leaves `tblcli` on the chosen customer (on
// no row when cancelled).
#pragma once

#include <functional>

#include "app/core/lookups/customer_lookups.h"
#include "app/core/pickers/table_picker.h"

namespace app {

inline constexpr const char* kFormBuscaCli = "Tfrmbuscacli";

TDefinicaoPicker DefinicaoBuscaCli();
TRespostaCliente EscolherClienteVenda(Tdm& dm, const TPedidoCliente& Pedido);

// The customer screens, once they are part of the program, take the
// chooser's place (an empty one puts this stand-in back).
using TEscolhaCliente = std::function<TRespostaCliente(Tdm& dm, const TPedidoCliente& Pedido)>;
void DefinirEscolhaCliente(TEscolhaCliente Escolha);

}  // namespace app
