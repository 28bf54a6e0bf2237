// The non-fiscal receipt of a recorded sale, the store-credit summary and
// the commitment term. The builders return the tagged lines; the print
// operations send them through the receipt frame and answer whether the
// spooler took every job (the operator was told when not). A sale that is
// not found prints nothing and answers false.
#pragma once

#include "app/emission/receipts/receipt_blocks.h"

namespace app {

// The receipt's lines (economic mode from `path.Nao_Fiscal_Modo_economico`).
TLinhas Montar_Comprovante_Venda(const TVendaRecibo& venda, const TImpressoraRecibo& p,
                                 const TLogin& operador);
bool Imprimir_Comprovante_Venda(long long numero, const TLogin& operador);

// The store-credit summary in width `largura`; empty without an agreement
// amount.
TLinhas Montar_Resumo_Convenio(const TVendaRecibo& venda, int largura);
// The term's lines; empty without an agreement amount.
TLinhas Montar_Termo_Compromisso(const TVendaRecibo& venda, const TImpressoraRecibo& p,
                                 const TLogin& operador);
// True when nothing was due or the term was spooled.
bool Imprimir_Termo_Compromisso(long long numero, const TLogin& operador);

// The customer's open store-credit balance; 0 for an unknown customer.
double Saldo_Devedor_Cliente(const std::string& codigo);

}  // namespace app
