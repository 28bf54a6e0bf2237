// What finishing, recording and reversing a sale ask of screens and
// services built elsewhere: fiscal emission and printing, orders and tabs,
// stock write-off, shift screens, the NF-e editor, the payment screen and
// the card, PIX and payment-agent providers. Each member is empty until
// the work that provides it sets it (the program and the scenario runner
// install them); an empty one does what its comment says.
#pragma once

#include <functional>
#include <string>

#include "app/core/base/app_records.h"

namespace app {

// Emitir_NFCe's answer when nothing could be generated (neither 0,
// authorised, nor 1, offline contingency).
inline constexpr int kNFCeNaoGerada = 2;

// Fiscal emission and device services.
struct TServicosEmissaoVenda {
  // Builds, signs, sends and prints the NFC-e of the current recorded sale
  // (`numero` 0: the next number). 0 authorised, 1 offline contingency,
  // anything else failed. Empty: kNFCeNaoGerada.
  std::function<int(int Venda, int Numero)> Emitir_NFCe;
  // Raises `sistema.numero_nfce` (when Incrementar) and returns it. Empty: 0.
  std::function<int(bool Incrementar)> Proximo_numero_NFCe;
  // Receipts, booklet, delivery note and cancellation receipt of a sale.
  // Empty: nothing printed.
  std::function<void(int Venda)> Imprimir_Comprovante_Venda;
  std::function<void(int Venda)> Imprimir_Recibo_Venda;
  std::function<void(int Venda)> Imprimir_Carne;
  std::function<void(int Venda)> Imprimir_Romaneio_Entrega;
  std::function<void(int Venda)> Imprimir_Cancelamento_Venda;
  // Builds and prints the production tickets of a recorded sale. Empty:
  // none.
  std::function<TLista_Guia_Producao(int Venda)> Montar_Guia_Producao_Venda;
  std::function<void(const TLista_Guia_Producao& Guias)> Imprimir_Guias_Producao;
  // Reloads the items and payment lines of a recorded sale into the sale
  // in progress. Empty: nothing reloaded.
  std::function<void(int Venda)> Recarregar_Venda;
  // Builds an NF-e (model 55) of a recorded sale. Empty: nothing.
  std::function<void(int Venda)> Gerar_NFe_Venda;
};

// Orders, pre-sales, tabs and delivery. Empty members do nothing; the
// identifications answer "none given".
struct TServicosPedidosVenda {
  std::function<void()> Gravar_Orcamento;
  std::function<void()> Gravar_Pedido;
  std::function<bool(TPre& Pre)> Identificar_Prevenda;
  std::function<void(const TPre& Pre)> Gravar_Prevenda;
  std::function<bool(TComanda& Comanda)> Identificar_Comanda;
  std::function<void()> Encerrar_Comandas_Quitadas;
  std::function<void()> Limpar_Prevenda_Carregada;
  std::function<void()> Limpar_Pedido_Carregado;
  // The delivery-address choice over the customer's addresses; it sets
  // the sale's address and fee.
  std::function<void()> Selecionar_Endereco;
  // The confirmation of a home delivery's data for the customer and the
  // chosen address (0 for none); it sets when the delivery is due.
  std::function<void(int Cliente, int Endereco, platform::TDateTime& Entrega)> ConfirmaTeleEntrega;
  // The search of the shift's sales not reversed: the chosen sale's
  // number, 0 when none.
  std::function<int()> Buscar_Receita;
  std::function<void()> Atualizar_Agenda_Entregas;
};

// Stock, shifts, fiscal documents and screens of other subsystems. Empty
// members do nothing.
struct TServicosTelasVenda {
  // The stock write-off screen for the items of the sale.
  std::function<void()> Lancamento_Perdas;
  // The shift summary ("Resumo de Terminal") and the counting screen.
  std::function<void()> Resumo_Turno;
  std::function<void()> Contagem_Valores;
  // The NF-e editor on a sale.
  std::function<void(int Venda)> Editar_NFe;
  // The change screen after a finished sale.
  std::function<void(int Venda, double Troco)> Mostrar_Tela_Troco;
};

// The payment screen and the providers' authorisations and cancellations.
struct TServicosPagamentoVenda {
  // Shows the payment screen over the record; it sets `ok`, `troco` and
  // `pagamentos`. Empty: the payment is abandoned (`ok` stays false).
  std::function<void(TPagamento& Pagamento)> Mostrar_Tela_Pagamento;
  // Authorisations: the answers' statusTransaction is "APPROVED" when
  // paid. Empty: not authorised.
  std::function<void(TTEF_PAYGO_Req& Requisicao)> SA_Efetuar_Pagamento_TEF_PAYGO;
  std::function<void(TPIX_Req& Requisicao)> SA_Efetuar_Pagamento_PIX;
  std::function<void(TTEF_PAYER_Req& Requisicao)> Efetuar_Pagamento_Payer;
  // Cancellations: true when cancelled. Empty: false (not cancelled).
  std::function<bool(const std::string& Nsu, const std::string& cAut, const std::string& Rede,
                     double Valor)>
      SA_Cancelar_tef_paygo;
  std::function<bool(const std::string& E2E)> SA_Cancelar_pix;
  // The agent's cancellation has no result.
  std::function<void(const std::string& Nsu, const std::string& cAut, const std::string& Forma,
                     const std::string& Valor, const std::string& Data, const std::string& Hora)>
      Cancelar_Payer;
};

struct TServicosFinalizacao {
  TServicosEmissaoVenda Emissao;
  TServicosPedidosVenda Pedidos;
  TServicosTelasVenda Telas;
  TServicosPagamentoVenda Pagamento;
};

}  // namespace app
