/*
 * Builds the filter dialog of `tblcli` and turns what is typed in it into that table's filter. The
 * constructor creates the controls and wires the buttons. Applying gathers the controls through
 * `Criterios`, lets `FiltroDoDialogo` make the filter text and reopens the table with it. Applying
 * and clearing both close with `mrOk`, while leaving closes with `mrCancel` and does not touch the
 * table.
 */
#include "app/finance/customers/customer_filter.h"

#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/module_parts.h"

namespace app {

Tfrmfiltro::Tfrmfiltro(Tdm& dm)
    : TTelaCadastro(kFormFiltro, "Filtragem de Cadastros", "Filtragem no cadastro de clientes"),
      FDm(dm) {
  TeclasDeNavegacao(Campo("edtnome", "Nome/Razão Social", {}));
  TeclasDeNavegacao(Campo("edtfantasia", "Nome Fantasia", {}));
  TeclasDeNavegacao(Campo("edtbairro", "Bairro", {}));
  TeclasDeNavegacao(Campo("edtcidade", "Cidade", {}));
  TeclasDeNavegacao(Campo("edtuf", "UF", {.limite = 2}));
  TeclasDeNavegacao(Campo("edtemail", "E-mail", {.caixa = TCaixa::Minuscula}));
  TeclasDeNavegacao(Campo("edtfone", "Telefone", {}));
  TeclasDeNavegacao(Campo("edtbusca", "Busca", {}));
  Caixa("cbclientes", "Clientes");
  Caixa("cbfornecedores", "Fornecedores");
  Botao("btaplicar", "&Aplicar").OnClick = [this] { btaplicarClick(); };
  Botao("btlimpar", "&Limpar").OnClick = [this] { btlimparClick(); };
  Botao("btvoltar", "ESC - Voltar").OnClick = [this] { Close(mrCancel); };
  SetFocus("edtnome");
}

// Values are fetched by control name, so each name here must match one created in the constructor.
// The two check boxes give booleans and the other fields their text as typed.
TCriteriosFiltro Tfrmfiltro::Criterios() const {
  const auto t = [this](const char* nome) { return (*this)[nome].Text; };
  return {.nome = t("edtnome"),
          .fantasia = t("edtfantasia"),
          .bairro = t("edtbairro"),
          .cidade = t("edtcidade"),
          .uf = t("edtuf"),
          .email = t("edtemail"),
          .fone = t("edtfone"),
          .busca = t("edtbusca"),
          .clientes = (*this)["cbclientes"].Checked,
          .fornecedores = (*this)["cbfornecedores"].Checked};
}

void Tfrmfiltro::btaplicarClick() {
  ReabreComFiltro(Componente(FDm, "tblcli"), FiltroDoDialogo(Criterios()));
  Close(mrOk);
}

void Tfrmfiltro::btlimparClick() {
  ReabreComFiltro(Componente(FDm, "tblcli"), "");
  Close(mrOk);
}

}  // namespace app
