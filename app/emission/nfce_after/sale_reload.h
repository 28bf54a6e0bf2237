// A recorded sale put back into the sale in progress, so that the cashier
// can finish it again: its items (with kit components rebuilt from the
// product's current kit) and its integrated card or PIX payments, already
// authorised, appended to the local sale tables.
#pragma once

namespace app {

class TVendaEmAndamento;

// Appends the items and integrated payments of the recorded sale
// `Venda` (cupom.numero) to the sale in progress and resets its entry
// line. The recorded sale is not changed. A failing statement propagates
// and leaves the rows appended so far.
void Recarregar_Venda(TVendaEmAndamento& Venda_Atual, int Venda);

}  // namespace app
