// The customer screens a driver opens by their form names, and the
// customer chooser of the sale: the list as a picker, or the consultation
// when the workstation takes orders.
#pragma once

#include "app/core/forms/screens.h"
#include "app/core/lookups/customer_lookups.h"

namespace app {

class Tdm;

void RegistrarTelasDeClientes(TRegistroTelas& Registro, Tdm& dm);

// `SelecionaClienteVenda`'s screen: leaves `tblcli` on the chosen customer
// (on no row when cancelled).
TRespostaCliente EscolherCliente(Tdm& dm, const TPedidoCliente& Pedido);

}  // namespace app
