// The delivery slip, the cancellation slip and the instalment booklet of a
// recorded sale. Builders return the tagged lines; the print operations
// answer whether the spooler took the job (false, too, for a sale that is
// not found; the booklet of a sale without instalments prints nothing and
// answers true).
#pragma once

#include "app/emission/receipts/receipt_blocks.h"

namespace app {

TLinhas Montar_Romaneio_Entrega(const TVendaRecibo& venda, const TImpressoraRecibo& p,
                                const TLogin& operador);
bool Imprimir_Romaneio_Entrega(long long numero, const TLogin& operador);

TLinhas Montar_Cancelamento_Venda(const TVendaRecibo& venda, const TImpressoraRecibo& p);
bool Imprimir_Cancelamento_Venda(long long numero);

// Empty when the sale has no instalment (payment event 1).
TLinhas Montar_Carne(const TVendaRecibo& venda, const TImpressoraRecibo& p);
bool Imprimir_Carne(long long numero);

// A quantity with two decimals, left-aligned in `largura` characters and
// never cut: a longer number takes the room it needs.
std::string QtdeInteira(double qtde, int largura);

}  // namespace app
