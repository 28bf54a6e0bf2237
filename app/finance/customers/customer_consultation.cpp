/*
 * Lets the user pick a customer for a sale, choose a delivery address or load one of the
 * customer's past sales again. It builds on `Tfrmbuscacli`, narrowing the list by table filters
 * and adding a sales tab. The sales grids mirror the cursors of `tblcupomcli` and `tblprodcupom`:
 * choosing a row moves the table, reopens the items and redraws both grids. Repeating a sale finds
 * it in `tblcupom`, calls the `Recarregar_Venda` link and ends through `btokClick`.
 */
#include "app/finance/customers/customer_consultation.h"

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/module_parts.h"
#include "app/finance/customers/customer_links.h"
#include "app/finance/customers/customer_register.h"
#include "app/finance/customers/customer_rules.h"

namespace app {

namespace {

// Copies a table into a grid and leaves the table's cursor where it was. `Campos` and `Valores`
// run in parallel and need the same length; true in `Valores` formats the column as a number with
// two decimals. A missing or null field gives a formatted zero in such a column and empty text
// elsewhere.
void Preenche(rovida::TROVIDATable& t, TControle& Grade, const std::vector<const char*>& Campos,
              const std::vector<bool>& Valores) {
  Grade.Rows.clear();
  Grade.Row = -1;
  if (!t.Active() || t.IsEmpty()) return;
  // The loop below moves the cursor to the end, so the position is saved first. `RecNo` counts
  // from 1 and grid rows from 0: on record 3 the code later goes to the first record, moves by 2
  // and selects row 2.
  const int atual = t.RecNo();
  for (t.First(); !t.Eof(); t.Next()) {
    std::vector<std::string> linha;
    for (std::size_t i = 0; i < Campos.size(); ++i) {
      auto* f = t.FindField(Campos[i]);
      if (Valores[i])
        linha.push_back(FormataNumeroBR(f == nullptr || f->IsNull() ? 0 : f->AsFloat(), 2));
      else
        linha.push_back(f == nullptr || f->IsNull() ? std::string() : f->AsString());
    }
    Grade.Rows.push_back(std::move(linha));
  }
  t.First();
  if (atual > 1) t.MoveBy(atual - 1);
  Grade.Row = atual - 1;
}

}  // namespace

Tfrmconscli::Tfrmconscli(Tdm& dm)
    : Tfrmbuscacli(dm, kFormConsCli, "Consulta no cadastro de clientes",
                   "Consulta no Cadastro de Clientes") {
  consulta = true;
  for (const char* nome : {"btapagacli", "btcartao", "btexportarcsv"})
    (*this)[nome].Visible = false;
  TControle& abas = (*this)["pgc"];
  // The order of these captions fixes the tab numbers that `MostrarAba` and `pgcChange` compare
  // with: addresses 1, sales 2, utilities 3.
  abas.Items = {"Contatos", "Endereços", "Vendas", "Utilitarios"};
  abas.OnChange = [this] {
    MostrarAba();
    pgcChange();
  };
  TControle& vendas = Adicionar("dbgridcupomgeral", TTipoControle::Grid);
  vendas.Columns = {"Data", "Hora", "Total R$"};
  vendas.OnChange = [this, &vendas] {
    auto& t = Componente(FDm, "tblcupomcli");
    // Grid row n is record n + 1, so row 2 is reached by `First` and a move of 2. The items are
    // reopened after the move so that they are read for the sale now current.
    if (t.Active() && vendas.Row >= 0) {
      t.First();
      t.MoveBy(vendas.Row);
      auto& itens = Componente(FDm, "tblprodcupom");
      itens.Close();
      itens.Open();
      AtualizarVendas();
    }
  };
  Adicionar("dbgridprodcupomgeral", TTipoControle::Grid).Columns = {"Descrição do Produto", "Qtde.",
                                                                    "Unitário R$", "Total R$"};
  Botao("btrefazer", "Refazer esta venda").OnClick = [this] { btrefazerClick(); };
  MostrarAba();
  // The detail grids take no keys here.
  (*this)["dbgridcontatos"].OnKeyDown = nullptr;
  (*this)["dbgridenderecos"].OnKeyDown = nullptr;
}

// Forgets the address and fee chosen for an earlier sale, then shows customers only. With `filtro`
// set to "uf='SP'" the table filter becomes "cliente=true and uf='SP'".
void Tfrmconscli::FormActivate() {
  std::string f = "cliente=true";
  Venda_Endereco_entrega = 0;
  Venda_Taxa_entrega = 0;
  MostrarAba();
  tabela_.Close();
  if (!filtro.empty()) f += " and " + filtro;
  tabela_.SetFilterText(f);
  tabela_.SetFiltered(true);
  AbrirNaOrdem();
}

// Applies the typed search as a table filter; an empty filter switches filtering off. In order 0
// the cursor also goes to the first code that begins with the text, so "12" can land on 125.
// Details and grids are refreshed last because the current customer may have changed.
void Tfrmconscli::AplicarBusca() {
  const std::string f = FiltroBuscaConsulta(FBusca, FOrdem == 0);
  tabela_.Close();
  tabela_.SetFilterText(f);
  tabela_.SetFiltered(!f.empty());
  tabela_.Open();
  if (!FBusca.empty() && FOrdem == 0)
    tabela_.Locate("codigo", platform::TVariant(FBusca), platform::loPartialKey);
  ReabrirDetalhes();
  AtualizarGrades();
}

void Tfrmconscli::MostrarAba() {
  Tfrmbuscacli::MostrarAba();
  const int aba = (*this)["pgc"].ItemIndex;
  // The tab handler is installed before the sales grid is added, so the controls of this class are
  // looked up only once that grid exists.
  if (Achar("dbgridcupomgeral") == nullptr) return;
  (*this)["btselecionar"].Visible = aba == 1;
  for (const char* nome : {"dbgridcupomgeral", "dbgridprodcupomgeral", "btrefazer"})
    (*this)[nome].Visible = aba == 2;
  for (const char* nome : {"btfiltrar", "btdesfiltra"}) (*this)[nome].Visible = aba == 3;
  (*this)["rgc"].Visible = aba == 3;
}

// The sales are read only when their tab is opened, and again on each return to it. `tblcupomcli`
// is opened before `tblprodcupom`, so a current sale exists when its items are read.
void Tfrmconscli::pgcChange() {
  if ((*this)["pgc"].ItemIndex != 2) return;
  for (const char* nome : {"tblcupomcli", "tblprodcupom"}) {
    auto& t = Componente(FDm, nome);
    t.Close();
    t.Open();
  }
  AtualizarVendas();
}

void Tfrmconscli::AtualizarVendas() {
  Preenche(Componente(FDm, "tblcupomcli"), (*this)["dbgridcupomgeral"], {"data", "hora", "total"},
           {false, false, true});
  Preenche(Componente(FDm, "tblprodcupom"), (*this)["dbgridprodcupomgeral"],
           {"descricao", "qtde", "valor_liquido_unitario", "valor_liquido_total"},
           {false, false, true, true});
  Mudou();
}

// The sale is taken from the cursor of `tblcupomcli`, which the grid handler keeps on the selected
// row. A closed or empty table gives an empty number and ends with the warning.
void Tfrmconscli::btrefazerClick() {
  auto& vendas = Componente(FDm, "tblcupomcli");
  const std::string numero =
      vendas.Active() && !vendas.IsEmpty() ? TextoDaColuna(vendas, "numero") : std::string();
  if (numero.empty()) {
    Dialogs().Beep();
    Alerta("Sem venda selecionada para refazer !", 0);
    return;
  }
  auto& cupom = Componente(FDm, "tblcupom");
  cupom.Close();
  // A filter left on `tblcupom` could hide the sale from `Locate`, so it is removed before the
  // search.
  cupom.SetFilterText("");
  cupom.SetFiltered(false);
  cupom.Open();
  if (!cupom.Locate("numero", platform::TVariant(std::stoi(numero)), 0)) {
    Dialogs().Beep();
    Alerta("Não é possível refazer esta venda !", 0);
    return;
  }
  // The link takes no arguments; when it is called, `tblcupom` already stands on the sale found
  // above.
  if (LigacoesClientes().Recarregar_Venda) LigacoesClientes().Recarregar_Venda();
  Componente(FDm, "tblcupomcli").Close();
  Componente(FDm, "tblprodcupom").Close();
  btokClick();
}

}  // namespace app
