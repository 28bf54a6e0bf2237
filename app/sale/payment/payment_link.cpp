/*
 * Installs a callback that shows the payment screen; it keeps only a pointer, so the main form
 * must outlive it.
 */
#include "app/sale/payment/payment_link.h"

#include "app/sale/payment/payment_screen.h"

namespace app {

void LigarTelaPagamento(TServicosPagamentoVenda& Servicos, Tfrmprinc& Principal) {
  Tfrmprinc* principal = &Principal;
  Servicos.Mostrar_Tela_Pagamento = [principal](TPagamento& Pagamento) {
    Mostrar_Tela_Pagamento(*principal, Pagamento);
  };
}

}  // namespace app
