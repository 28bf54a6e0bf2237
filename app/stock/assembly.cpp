/*
 * Turns the products listed in the sale into one product, or takes one product apart into the
 * listed ones. btmanufaturaClick opens the form when the list has items; the operator picks the
 * product and quantity, and Executar confirms and checks them. Lancar_Manufatura then gathers the
 * stock changes and the records of the operation in one script, runs it and clears the sale. The
 * chosen product travels between these steps in codigo_produto, which Escolhido fills from the
 * current row of tblprod.
 */
#include "app/stock/assembly.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/screens.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_context.h"
#include "app/products/product_keys.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"
#include "app/stock/stock_ids.h"
#include "app/stock/stock_items.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// The product a movement of a listed or chosen product changes, and by how
// much: a pack its base in base units.
TMovimentoEstoque Embalagem(Tdm& D, int Codigo, double Qtde) {
  // A product with a row in prod1 is replaced by its base: 2 packs of 12 units become a movement
  // of 24 of the base product. One without a row moves as itself. A null pack quantity gives a
  // movement of 0.
  TConsulta c(D.dbdados);
  auto& q = c.Abrir({"select codigo_da_composicao,qtde from prod1 where codigo=:codigo",
                     {{"codigo", std::int64_t{Codigo}}}});
  TMovimentoEstoque m{Codigo, Qtde};
  if (!q.Eof()) {
    m.codigo = q.FieldByName("codigo_da_composicao").IsNull()
                   ? 0
                   : q.FieldByName("codigo_da_composicao").AsInteger();
    m.qtde = Qtde * (q.FieldByName("qtde").IsNull() ? 0 : q.FieldByName("qtde").AsFloat());
  }
  q.Close();
  return m;
}

void Mover(TScriptTransacao& Script, const TMovimentoEstoque& M, bool Entrada) {
  // Has to come before the update below: adding to or subtracting from null gives null, and the
  // movement would be lost.
  Script.Adicionar("update produtos set qtde=0 where codigo=:codigo and qtde is null",
                   {{"codigo", std::int64_t{M.codigo}}});
  // The quantity is changed relative to what the database holds when the script runs, not to a
  // value read earlier.
  Script.Adicionar(Entrada ? "update produtos set qtde=qtde+:qtde where codigo=:codigo"
                           : "update produtos set qtde=qtde-:qtde where codigo=:codigo",
                   {{"qtde", M.qtde}, {"codigo", std::int64_t{M.codigo}}});
}

}  // namespace

Tfrmmanufatura::Tfrmmanufatura(Tfrmprinc& Tela)
    : TFormulario("Tfrmmanufatura", "Manufatura de produtos"),
      edtref(Adicionar("edtref", TTipoControle::Edit)),
      edtqtde(Adicionar("edtqtde", TTipoControle::Edit)),
      dbgridprod(Adicionar("dbgridprod", TTipoControle::Grid)),
      FTela(Tela) {
  Adicionar("lbtitulo", TTipoControle::Label).Text = "MANUFATURA / DESMONTE";
  Adicionar("lbpara", TTipoControle::Label).Text = "Para a produção/desmonte de:";
  edtref.Hint = "Produto";
  Adicionar("btbuscaprod", TTipoControle::Button).Text = "...";
  (*this)["btbuscaprod"].OnClick = [this] { btbuscaprodClick(); };
  for (const auto& [nome, rotulo] :
       {std::pair{"edtdescricao", "Descrição do produto"}, std::pair{"edtun", "UN"}}) {
    TControle& c = Adicionar(nome, TTipoControle::Edit);
    c.Hint = rotulo;
    c.Enabled = false;
  }
  edtqtde.Hint = "Qtde";
  edtqtde.OnKeyPress = [](TCaractere& Key) {
    // A point is turned into a comma before the test, so either works as the decimal mark. Beyond
    // that only digits and backspace pass.
    if (Key == U'.') Key = U',';
    if (!((Key >= U'0' && Key <= U'9') || Key == U',' || Key == U'\b')) Key = 0;
  };
  // Leaving either field rewrites the quantity in money format, so it is already normalised when
  // the operator comes back from choosing a product.
  for (TControle* c : {&edtref, &edtqtde})
    c->OnExit = [this] { edtqtde.Text = Dinheiro(TextoParaValor(edtqtde.Text)); };
  dbgridprod.Hint = "Produtos que serão utilizados no processo";
  dbgridprod.Columns = {"Qtde", "Descrição", "UN"};
  // The grid is for display only; entering it sends the focus back to the product field.
  dbgridprod.OnEnter = [this] { SetFocus(edtref); };
  // The label names end in the number of controls so far, which grows with each one added, so no
  // two labels share a name.
  for (const char* texto :
       {"Na execução de manufatura, a lista de produtos será subtraída do estoque",
        "transformando-se em um único produto informado como resultante.",
        "Na execução de um demonte o produto selecionado será subtraído do estoque",
        "para a entrada dos produtos da lista."})
    Adicionar("lbexplica" + std::to_string(Controles().size()), TTipoControle::Label).Text = texto;
  Adicionar("btok", TTipoControle::Button).Text = "Manufaturar";
  (*this)["btok"].OnClick = [this] { btokClick(); };
  Adicionar("btdesmontar", TTipoControle::Button).Text = "Desmontar KIT/Embalagem";
  (*this)["btdesmontar"].OnClick = [this] { btdesmontarClick(); };
  Adicionar("btcancelar", TTipoControle::Button).Text = "ESC - Cancelar";
  (*this)["btcancelar"].OnClick = [this] { Close(mrCancel); };
  FNavegacao = std::make_unique<TNavegacao>(*this, std::vector<std::string>{"edtref", "edtqtde"});
  // On the product field this runs the search; on the quantity, the only other field in the order,
  // it starts the manufacture, never the disassembly.
  FNavegacao->AoEnter = [this](const std::string& nome) {
    if (nome == "edtref")
      edtrefEnter();
    else
      btokClick();
  };
  FNavegacao->Ligar([this] { Close(mrCancel); });
}

Tfrmmanufatura::~Tfrmmanufatura() = default;

void Tfrmmanufatura::FormActivate() {
  // Forgets any earlier product, so Executar refuses to go on until one is chosen again.
  codigo_produto.clear();
  dbgridprod.Rows.clear();
  // These rows are only shown. Lancar_Manufatura reads the listed items again and takes nothing
  // from the grid.
  for (const TItemListado& i : ItensListados(FTela.Principal.Dados()))
    dbgridprod.Rows.push_back({FormataTextoQtde(Quantidade(i.qtde)), i.descricao, i.un});
  SetFocus(edtref);
}

// Call it only after a successful search or pick, as it reads whatever row tblprod is on. With
// Quantidade true it also proposes a quantity of 1 and moves the focus there; with false both stay
// as they are.
void Tfrmmanufatura::Escolhido(bool Quantidade) {
  auto& prod = Componente(FTela.Principal.Dados(), "tblprod");
  codigo_produto = std::to_string(prod.FieldByName("codigo").AsInteger());
  edtref.Text = TextoCampo(prod, "ref");
  (*this)["edtdescricao"].Text = TextoCampo(prod, "descricao");
  (*this)["edtun"].Text = TextoCampo(prod, "un");
  if (Quantidade) {
    edtqtde.Text = Dinheiro(1);
    SetFocus(edtqtde);
  }
}

// Typed text is searched for directly, while an empty field opens the picker. Both ways must leave
// the product as the current row of tblprod, where Escolhido reads it.
void Tfrmmanufatura::edtrefEnter() {
  Tdm& D = FTela.Principal.Dados();
  const std::string texto = Aparar(edtref.Text);
  bool achou = false;
  if (!texto.empty()) {
    achou = TBuscasProduto(D).LocalizaProduto(texto);
  } else {
    TPickerProdutos picker(D, "ativo<>true", false);
    // Confirming the picker is not enough, since the table may be empty and there would be no row
    // to read.
    achou = picker.Executar() && !Componente(D, "tblprod").IsEmpty();
  }
  if (achou) return Escolhido(true);
  Bipe();
  Alerta("O cadastro solicitado não foi encontrado !", 0);
  SetFocus(edtref);
}

void Tfrmmanufatura::btbuscaprodClick() {
  Tdm& D = FTela.Principal.Dados();
  TPickerProdutos picker(D, {}, false);
  // Giving up the picker changes nothing and shows no message, unlike the search above.
  if (picker.Executar() && !Componente(D, "tblprod").IsEmpty()) Escolhido(false);
}

// The question comes first and the checks after it; refusing ends here with nothing changed. Once
// confirmed, a missing product or a quantity that is not above zero returns the operator to the
// quantity field.
void Tfrmmanufatura::Executar(int Modo, const char* Pergunta) {
  if (!Alerta(Pergunta, 1)) return;
  if (Aparar(codigo_produto).empty() || !(TextoParaValor(edtqtde.Text) > 0)) {
    Bipe();
    Alerta("Não é possível finalizar esta operação. Falta dados !", 0);
    return SetFocus(edtqtde);
  }
  // The form closes only when this returns, so an exception leaves it open.
  Lancar_Manufatura(Modo);
  Close(mrOk);
}

void Tfrmmanufatura::btokClick() {
  // Mode 0 makes the product and mode 1 takes it apart; the same number is recorded in the tipo
  // column.
  Executar(0, "Os produtos selecionados serão manufaturados para a unidade selecionada ?!");
}

void Tfrmmanufatura::btdesmontarClick() {
  Executar(1, "O produto selecionado será demontado para a lista de produtos ?!");
}

// Needs a chosen product and a positive quantity, which Executar has checked, and dmbalc already
// created, as its log is used here. The calls to Adicionar build up the script, which is run at
// the end.
void Tfrmmanufatura::Lancar_Manufatura(int Modo) {
  Tdm& D = FTela.Principal.Dados();
  const int P = static_cast<int>(TextoParaValor(codigo_produto));
  const double Q = TextoParaValor(edtqtde.Text);
  const auto itens = ItensListados(D);
  TScriptTransacao script(D.dbdados, dmbalc->Log(), "manufatura_");
  // The chosen product and the listed items move in opposite directions. Making 2 of a product
  // from 6 of an item adds 2 to the first and takes 6 from the second; mode 1 swaps the signs.
  Mover(script, Embalagem(D, P, Q), Modo == 0);
  for (const TItemListado& i : itens) Mover(script, Embalagem(D, i.codigo, i.qtde), Modo != 0);
  // The counter comes as a floating-point number and is cut to an integer. The same number goes
  // into the manufatura row and its manufatura1 rows, which ties them together.
  const auto n = static_cast<std::int64_t>(std::trunc(TContadores(D.dbdados).ProximoMovimento()));
  // Read once, so that date and time belong to the same instant even around midnight.
  const platform::TDateTime agora = platform::Now();
  script.Adicionar(
      "insert into manufatura(numero,data,hora,codigo,qtde,tipo) values(:numero," +
          DataLiteral(agora) + "," + HoraLiteral(agora) + ",:codigo,:qtde,:tipo)",
      {{"numero", n}, {"codigo", std::int64_t{P}}, {"qtde", Q}, {"tipo", std::int64_t{Modo}}});
  // Records the items as listed, not converted to their base: 2 packs of 12 are written as 2 of
  // the pack, although the stock moved 24 of the base product.
  for (const TItemListado& i : itens)
    script.Adicionar("insert into manufatura1(numero,codigo,qtde) values(:numero,:codigo,:qtde)",
                     {{"numero", n}, {"codigo", std::int64_t{i.codigo}}, {"qtde", i.qtde}});
  script.Executar();
  // Cleared only after the script has run: if that throws, the listed items are still there to try
  // again.
  FTela.Venda.Limpar_Venda();
  FTela.Mostrar();
}

// The list is checked before the form is built, because without items there is nothing to consume
// or to produce.
void btmanufaturaClick(Tfrmprinc& Tela, const std::function<void(TFormulario&)>& Mostrar) {
  if (ItensListados(Tela.Principal.Dados()).empty()) {
    Bipe();
    Alerta("Não é possível fazer manufatura. Não tem produtos para transformar !", 0);
    return;
  }
  Tfrmmanufatura tela(Tela);
  tela.FormActivate();
  // With a Mostrar function the caller decides how the form is shown; otherwise it runs as a
  // modal. The form is a local object, so Mostrar must be done with it before returning.
  if (Mostrar) {
    tela.Reabrir();
    Mostrar(tela);
  } else {
    MostrarModal(tela);
  }
  // Done however the form was closed, since the sale may have been cleared by then and its total
  // has to follow.
  Tela.Venda.Atualizar_Total_Tela();
  Tela.Mostrar();
}

}  // namespace app
