/*
 * Answers the sale's request for a customer through an installed chooser, or through a table
 * picker over tblcli when none is installed.
 */
#include "app/sale/customer_picker.h"

#include "app/core/lookups/module_parts.h"

namespace app {

TDefinicaoPicker DefinicaoBuscaCli() {
  return {.form = kFormBuscaCli,
          .titulo = "Pesquisa no Cadastro de Clientes",
          .colunas = {{"Código", "codigo", true}, {"Nome", "nome"}, {"CPF / CNPJ", "cnpj"}},
          .filtro_cancelar = "codigo<0"};
}

namespace {

TEscolhaCliente& Escolha() {
  static TEscolhaCliente escolha;
  return escolha;
}

}  // namespace

void DefinirEscolhaCliente(TEscolhaCliente Nova) { Escolha() = std::move(Nova); }

TRespostaCliente EscolherClienteVenda(Tdm& dm, const TPedidoCliente& Pedido) {
  if (Escolha()) return Escolha()(dm, Pedido);
  TPickerTabela picker(Componente(dm, "tblcli"), DefinicaoBuscaCli(), Pedido.filtro);
  picker.Executar();
  // The picker's result is not in the answer, which is empty; callers find it in the position of
  // tblcli.
  return {};
}

}  // namespace app
