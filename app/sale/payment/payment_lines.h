// The payment side of a sale: the payment record the finish hands to the
// payment screen, the automation module's payment list (`tblpgto`) it is
// loaded into and read back from, the completion of a line from its
// payment form (spreading a form's discount over the items when asked),
// the shortcut look-up and the form pickers.
#pragma once

#include <string>

#include "app/core/base/app_records.h"

namespace rovida {
class TROVIDATable;
}

namespace app {

class Tdm;
class TVendaEmAndamento;

// The payment list of the automation module; ELogicError-free: null when
// the module is not up.
rovida::TROVIDATable* Lista_Pagamentos();

// Empties the list and appends one row per line; the totals computed.
TPagamento Carregar_Pagamentos(const TPagamento& Pagamento);
// The lines rebuilt from the list and the totals computed again (paid and
// net compared at five places).
TPagamento Calcular_Pagamento(const TPagamento& Pagamento);
// Appends a completed line as the payment screen does (nothing for a line
// that is not `ok`).
void Incluir_Linha_Lista(const TPgto& Linha);

// What completing a line may touch besides the form register: the sale in
// progress (its items get a form's discount) and the open payment
// screen's record (its discount on the total).
struct TContextoPagamento {
  Tdm& Dados;
  TVendaEmAndamento* Venda = nullptr;
  TPagamento* Tela = nullptr;
};

// Mode 0: the line completed from its form (the plain picker when it
// names none). Mode 1: the picker of discounted values when it names none,
// and the form's discount spread over the items. Not `ok` when no form.
TPgto Adicionar_Pagamento(TContextoPagamento& Contexto, const TPgto& Linha, int Modo);
// The line completed from the form of its shortcut letter; not `ok` (and
// `tBand` 9) when no form has it.
TPgto Preencher_Pgto_Atalho(Tdm& Dados, const TPgto& Linha);
// The plain form picker; the chosen form's description, empty when none.
std::string Selecionar_Forma_Pagamento(Tdm& Dados);
// The form's `forma_nfce`, 0 when none.
int Forma_NFCe_Descricao(Tdm& Dados, const std::string& Descricao);
// The form's event, 0 when none.
int Evento_Forma_Descricao(Tdm& Dados, const std::string& Descricao);
// The description of the form with that shortcut, empty when none.
std::string Descricao_Forma_Atalho(Tdm& Dados, const std::string& Atalho);

// Display texts of a payment event in the list, empty for 7, 8 and others.
std::string Descricao_Evento_Lista(int Evento);

}  // namespace app
