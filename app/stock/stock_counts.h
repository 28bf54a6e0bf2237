// Stock counts typed on the sale screen: the listed items are the counted
// products and quantities. The adjust sets each stock to the count, the
// additive adds the count to it; both record one `inventario` row per
// item, with the stock before, under one batch `lote`, and then clear the
// sale. Each count commits whole or not at all.
#pragma once

namespace app {

class Tfrmprinc;

// "Inventário de ajuste" (`btinventario`) and "Inventário aditivo"
// (`btinventario_aditivo`): right 50, a listed item and the question first.
void btinventarioClick(Tfrmprinc& Tela);
void btinventario_aditivoClick(Tfrmprinc& Tela);

void Lancar_Inventario_Ajuste(Tfrmprinc& Tela);
void Lancar_Inventario_Aditivo(Tfrmprinc& Tela);

}  // namespace app
