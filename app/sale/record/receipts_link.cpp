#include "app/sale/record/receipts_link.h"

#include <exception>

#include "app/core/dialogs/message_dialogs.h"
#include "app/emission/receipts/production_tickets.h"
#include "app/emission/receipts/sale_document_report.h"
#include "app/emission/receipts/sale_receipt.h"
#include "app/emission/receipts/sale_slips.h"

namespace app {

void LigarRecibosVenda(TServicosEmissaoVenda& Servicos, const TLogin& Operador) {
  const TLogin* operador = &Operador;
  Servicos.Imprimir_Comprovante_Venda = [operador](int Venda) {
    Imprimir_Comprovante_Venda(Venda, *operador);
  };
  // The A4 sale document, through the report engine the program registered.
  // A printer that fails leaves the recorded sale as it is: the operator is
  // told the document was not printed.
  Servicos.Imprimir_Recibo_Venda = [](int Venda) {
    try {
      Imprimir_Recibo_Venda(Venda);
    } catch (const std::exception& e) {
      Alerta2("O documento da venda não foi impresso.", e.what(), nullptr, 0);
    }
  };
  Servicos.Imprimir_Carne = [](int Venda) { Imprimir_Carne(Venda); };
  Servicos.Imprimir_Romaneio_Entrega = [operador](int Venda) {
    Imprimir_Romaneio_Entrega(Venda, *operador);
  };
  Servicos.Imprimir_Cancelamento_Venda = [](int Venda) { Imprimir_Cancelamento_Venda(Venda); };
  Servicos.Montar_Guia_Producao_Venda = [operador](int Venda) {
    return Montar_Guia_Producao_Venda(Venda, *operador);
  };
  Servicos.Imprimir_Guias_Producao = [](const TLista_Guia_Producao& Guias) {
    Imprimir_Guias_Producao(Guias);
  };
}

}  // namespace app
