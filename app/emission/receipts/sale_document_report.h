// The sale document on A4: the company, the sale and its customer, one
// line per item and the totals, with a memo of the payments and the
// change. Printed (or previewed, `path.nfce_preview`) through the report
// engine the program registered, or exported as PDF.
#pragma once

#include "app/emission/receipts/receipt_blocks.h"
#include "fiscal/print/base/band_report.h"

namespace app {

// The payment memo: per payment its form in 20 and the paid amount, then
// "             TROCO = " and the change when there is one.
TLinhas Memo_Pagamentos_Venda(const TVendaRecibo& venda);
// The report of the sale; EBalcException when it is not found.
fiscal::TRLRelatorio RelatorioDocumentoVenda(long long numero);
// Prints or previews the sale document through the registered engine.
void Imprimir_Recibo_Venda(long long numero);
// The PDF of the sale document.
std::string PDF_Recibo_Venda(long long numero);

}  // namespace app
