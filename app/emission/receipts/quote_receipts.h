// The receipts of quotes and customer orders kept in the pre-sale tables
// (`pre`, `pre1`, `pre3`, `pre8`): built as tagged lines, printed with the
// company header once per copy the operator confirms.
#pragma once

#include "app/emission/receipts/receipt_blocks.h"

namespace app {

enum class TTipoPre { Orcamento, Pedido };

// The lines of the quote or order of that number; empty when not found.
TLinhas Montar_Recibo_Pre(long long numero, TTipoPre tipo);
// Asks before each copy ("Deseja imprimir o orçamento ?!", then "Imprimir
// a 2º via do orçamento ?!" ...); the first refusal ends. The number of
// copies the spooler took.
int Imprimir_Orcamento(long long numero);
int Imprimir_Pedido(long long numero);

}  // namespace app
