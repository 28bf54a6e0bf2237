/*
 * Edits which products make up another one: prod2 holds the components of kits and prod1 the
 * content of packs. Tfrmkit edits components through the tblprod2 cursor and can copy their sum
 * into the kit's price. Tfrmembalagem links a pack to an existing product or creates that product
 * from the pack, and Tfrmembalagens lists the packs of one product and opens the register on them.
 * The two editing screens choose products through EscolherProduto and check the choice with
 * PodeCompor. Their FormActivate must run first, as it fixes the code the other methods write
 * under.
 */
#include "app/products/product_pack.h"

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_codes.h"
#include "app/products/product_keys.h"
#include "app/products/product_pickers.h"
#include "app/products/product_register.h"
#include "engine/client/components/rovida_table.h"
#include "platform/rounding.h"

namespace app {

namespace {

constexpr const char* kNaoEncontrado = "O ítem solicitado não foi encontrado !!";
constexpr const char* kNaoCompoe = "O ítem solicitado não pode compor este produto !!";

// Finds a product's code by one column. The column name becomes part of the SQL text, as a name
// cannot be bound, so callers pass a literal; texto goes in as a parameter. No match gives
// nullopt.
std::optional<int> CodigoPor(TProdutos& p, const char* coluna, const std::string& texto) {
  const std::string codigo = p.Texto(
      {std::string("select codigo from produtos where ") + coluna + "=:texto", {{"texto", texto}}});
  if (codigo.empty()) return std::nullopt;
  return static_cast<int>(TextoParaValor(codigo));
}

// The product's columns the kit and pack screens show.
struct TDadosProduto {
  std::string ref, descricao, un, marca, barra;
  double custo = 0, venda = 0;
};

TDadosProduto Dados(TProdutos& p, int codigo) {
  // Uses a query of its own, so that no shared table loses its place; Listar calls this in the
  // middle of a walk over tblprod2.
  TConsulta c(p.dm.dbdados);
  auto& q =
      c.Abrir({"select * from produtos where codigo=:codigo", {{"codigo", std::int64_t{codigo}}}});
  TDadosProduto d{TextoCampo(q, "ref"),   TextoCampo(q, "descricao"), TextoCampo(q, "un"),
                  TextoCampo(q, "marca"), TextoCampo(q, "barra"),     NumeroCampo(q, "custo"),
                  NumeroCampo(q, "venda")};
  q.Close();
  return d;
}

// The product's identity in the item's fields; its other columns for the
// caller.
TDadosProduto MostraProduto(TFormulario& Tela, TProdutos& p, int codigo) {
  TDadosProduto d = Dados(p, codigo);
  // The calling screen must have these five fields, as Tfrmkit and Tfrmembalagem do. The save
  // methods read the chosen product back from edtcodigo.
  Tela["edtcodigo"].Text = std::to_string(codigo);
  Tela["edtref"].Text = d.ref;
  Tela["edtdescricao"].Text = d.descricao;
  Tela["edtun"].Text = d.un;
  Tela["edtmarca"].Text = d.marca;
  return d;
}

// Whether the chosen product may go into the one on the screen: never
// itself; when none was chosen the reference field is typed again (a
// reference that found none is said).
bool PodeCompor(TFormulario& Tela, std::optional<int> codigo, int proprio, bool pela_referencia) {
  if (codigo && *codigo == proprio) {
    Bipe();
    Alerta(kNaoCompoe, 0);
    return false;
  }
  if (!codigo) {
    // A search closed without a choice arrives with false and returns to the field without a
    // message.
    if (pela_referencia) Alerta(kNaoEncontrado, 0);
    Tela.SetFocus("edtref");
    return false;
  }
  return true;
}

// The reference field: "," made ".", Esc and the apostrophe swallowed.
void TeclasDaReferencia(TControle& ref) {
  // Replaces the field's OnKeyPress, where TeclasDoCampo would wrap it. Enter still works, since
  // TNavegacao acts on it in OnKeyDown.
  ref.OnKeyPress = [](TCaractere& Key) {
    if (Key == U',') Key = U'.';
    if (Key == 27 || Key == U'\'' || Key == U'\r') Key = 0;
    if (Key >= U'a' && Key <= U'z') Key = Key - U'a' + U'A';
  };
}

}  // namespace

std::optional<int> EscolherProduto(TProdutos& produtos, const std::string& texto) {
  std::optional<int> codigo;
  if (!texto.empty()) {
    // The barcode wins over the reference: a text that is one product's barcode and another's
    // reference picks the first product.
    codigo = CodigoPor(produtos, "barra", texto);
    if (!codigo) codigo = CodigoPor(produtos, "ref", texto);
  } else {
    codigo = BuscarProduto(produtos);
  }
  // Done on both paths, so tblprodutos ends up under the same filter whether the product was typed
  // or picked.
  ReabreComFiltro(produtos.tblprodutos(), "apagado<>true");
  return codigo;
}

// ---------------------------------------------------------------- kit

Tfrmkit::Tfrmkit(TProdutos& produtos) : TTelaProduto(produtos, "Tfrmkit", "Montagem de kit") {
  Rotulo("lbtitulo", "Montagem de KIT");
  Rotulo("lbcodigo").Hint = "Código";
  Rotulo("lbreferencia").Hint = "Referência";
  Rotulo("lbproduto").Hint = "Produto";
  Rotulo("lbpreco").Hint = "Preço R$";
  Rotulo("lbtotal").Hint = "Total R$";
  TControle& paginas = Adicionar("pgkit", TTipoControle::PageControl);
  paginas.Items = {"Relação de produtos", "Edição de ítem"};
  paginas.ItemIndex = 0;
  // The control only holds the page index, 0 for the list and 1 for the editor; MostrarPagina
  // shows the controls that belong to it. Methods here that set ItemIndex therefore call
  // MostrarPagina themselves.
  paginas.OnChange = [this] { MostrarPagina(); };
  TControle& grade =
      Grade("dbgridkit", {"Código", "Qtde", "Descrição", "Referência", "UN", "Cod.Barras",
                          "Custo R$", "Preço R$", "NCM", "Venda R$", "Total R$"});
  Botao("btnovo", "INS - Novo").OnClick = [this] { btnovoClick(); };
  Botao("btalterar", "ENTER - Alterar").OnClick = [this] { btalterarClick(); };
  Botao("btapagar", "DEL - Apagar").OnClick = [this] { btapagarClick(); };
  Botao("btvoltar", "ESC - Voltar").OnClick = [this] { btvoltarClick(); };
  Botao("btatualizar_preco", "Atualizar o preço do kit").OnClick = [this] {
    btatualizar_precoClick();
  };
  grade.OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return)
      btalterarClick();
    else if (Key == vk::Escape)
      btvoltarClick();
    else if (Key == vk::Insert)
      btnovoClick();
    else if (Key == vk::Delete)
      btapagarClick();
    else
      return;
    Key = 0;
  };
  // Coming back to the grid ends an insertion, so a later save edits the selected row unless
  // btnovoClick sets novo again.
  grade.OnEnter = [this] { novo = false; };
  Edit("edtcodigo").Enabled = false;
  TeclasDaReferencia(Edit("edtref"));
  (*this)["edtref"].Hint = "Referência";
  Botao("btbusca", "...").OnClick = [this] { btbuscaClick(); };
  for (const auto& c : {std::pair{"edtdescricao", "Descrição"}, std::pair{"edtun", "UN"},
                        std::pair{"edtbarra", "Cod.Barras"}, std::pair{"edtmarca", "Marca"},
                        std::pair{"edtcusto", "Custo R$"}, std::pair{"edtpreco", "Preço R$"}}) {
    TControle& e = Edit(c.first);
    e.Hint = c.second;
    e.Enabled = false;
  }
  for (const auto& c :
       {std::pair{"edtqtde", "Qtde"}, std::pair{"edtpreco_venda", "Preço no kit R$"}}) {
    TControle& e = Edit(c.first);
    e.Hint = c.second;
    TeclasDoCampo(e, TTeclasCampo::Numero);
    // The capture refers to the control itself and not to a loop variable, so the handler stays
    // valid after the iteration as long as the form keeps the control in place.
    e.OnExit = [&e] { e.Text = FormataTextoValor(e.Text); };
  }
  Botao("btsalvar", "&Salvar").OnClick = [this] { btsalvarClick(); };
  Botao("btdesistir", "ESC - Desistir").OnClick = [this] { btdesistirClick(); };
  auto nav = std::make_shared<TNavegacao>(
      *this, std::vector<std::string>{"edtref", "edtqtde", "edtpreco_venda"});
  // The handler holds a share of nav and so keeps the navigator alive once the constructor ends;
  // the key handlers from Ligar have only a raw pointer to it. Enter looks the product up in
  // edtref, saves in edtpreco_venda and moves on from edtqtde.
  nav->AoEnter = [this, nav](const std::string& campo) {
    if (campo == "edtref") return edtrefEnter();
    if (campo == "edtpreco_venda") return btsalvarClick();
    nav->Proximo(campo);
  };
  nav->Ligar([this] { btdesistirClick(); });
  (*this)["edtcodigo"].Hint = "Código";
  MostrarPagina();
}

void Tfrmkit::MostrarPagina() {
  const bool edicao = (*this)["pgkit"].ItemIndex == 1;
  for (const char* n :
       {"dbgridkit", "btnovo", "btalterar", "btapagar", "btvoltar", "btatualizar_preco"})
    (*this)[n].Visible = !edicao;
  // Hidden fields also drop out of the Enter and arrow order, because Proximo skips what is not
  // visible.
  for (const char* n :
       {"edtcodigo", "edtref", "btbusca", "edtdescricao", "edtun", "edtbarra", "edtmarca",
        "edtcusto", "edtpreco", "edtqtde", "edtpreco_venda", "btsalvar", "btdesistir"})
    (*this)[n].Visible = edicao;
  Mudou();
}

double Tfrmkit::SomaKit() {
  TConsulta c(P.dm.dbdados);
  auto& q = c.Abrir({"select qtde,preco_venda from prod2 where codigo=:codigo",
                     {{"codigo", std::int64_t{FKit}}}});
  double soma = 0;
  // Each line passes through FormataValor before it is added, so the total is a sum of rounded
  // lines: at two decimals, two lines of 0,333 make 0,66 and not 0,67. The final rounding clears
  // what binary addition leaves behind.
  for (; !q.Eof(); q.Next())
    soma += TextoParaValor(FormataValor(NumeroCampo(q, "qtde") * NumeroCampo(q, "preco_venda")));
  q.Close();
  return platform::RoundABNT(soma, 2);
}

void Tfrmkit::Listar() {
  auto& itens = P.tabela("tblprod2");
  if (!itens.Active()) itens.Open();
  itens.Refresh();
  TControle& grade = (*this)["dbgridkit"];
  const int antes = grade.Row;
  grade.Rows.clear();
  for (itens.First(); !itens.Eof(); itens.Next()) {
    // Records of other kits are passed over, so row n of the grid is the nth matching record.
    // btsalvarClick and btapagarClick count in the same way to find the record again; another
    // order or test here would send them to the wrong one.
    if (InteiroCampo(itens, "codigo") != FKit) continue;
    const int componente = InteiroCampo(itens, "codigo_da_composicao");
    const TDadosProduto d = Dados(P, componente);
    const double qtde = NumeroCampo(itens, "qtde"), preco = NumeroCampo(itens, "preco_venda");
    // btalterarClick reads these cells by position, such as 0 for the code, 1 for the quantity and
    // 9 for the price in the kit. A column put in between shifts its indexes and the headings.
    grade.Rows.push_back({std::to_string(componente), FormataValor5Decimais(qtde), d.descricao,
                          d.ref, d.un, d.barra, Dinheiro(d.custo), Dinheiro(d.venda),
                          P.Texto({"select ncm from produtos where codigo=:codigo",
                                   {{"codigo", std::int64_t{componente}}}}),
                          FormataValor5Decimais(preco), Dinheiro(qtde * preco)});
  }
  // The selection keeps its index, held inside the new range: when row 2 of three is deleted, it
  // moves to 1. An empty grid gets -1, which also avoids calling clamp with an upper bound below
  // the lower one.
  grade.Row =
      grade.Rows.empty() ? -1 : std::clamp(antes, 0, static_cast<int>(grade.Rows.size()) - 1);
  (*this)["lbtotal"].Text = Dinheiro(SomaKit());
}

void Tfrmkit::FormActivate() {
  auto& prod = P.tblprod();
  FKit = P.CodigoAtual().value_or(0);
  (*this)["lbcodigo"].Text = std::to_string(FKit);
  (*this)["lbreferencia"].Text = TextoCampo(prod, "ref");
  (*this)["lbproduto"].Text = TextoCampo(prod, "descricao");
  (*this)["lbpreco"].Text = Dinheiro(NumeroCampo(prod, "venda"));
  (*this)["pgkit"].ItemIndex = 0;
  MostrarPagina();
  (*this)["dbgridkit"].Row = 0;
  // Row is reset before this call because Listar keeps the old selection, which could come from
  // another kit.
  Listar();
  SetFocus("dbgridkit");
}

void Tfrmkit::btnovoClick() {
  // Makes btsalvarClick append a record instead of editing the selected one.
  novo = true;
  for (const char* n : {"edtcodigo", "edtref", "edtdescricao", "edtun", "edtbarra", "edtmarca"})
    (*this)[n].Text.clear();
  for (const char* n : {"edtcusto", "edtpreco_venda", "edtqtde", "edtpreco"})
    (*this)[n].Text = "0,00";
  (*this)["pgkit"].ItemIndex = 1;
  MostrarPagina();
  SetFocus("edtref");
}

void Tfrmkit::btalterarClick() {
  TControle& grade = (*this)["dbgridkit"];
  // An empty grid has Row -1, so there is nothing to alter.
  if (grade.Row < 0 || grade.Row >= static_cast<int>(grade.Rows.size())) return;
  novo = false;
  const auto& linha = grade.Rows[static_cast<std::size_t>(grade.Row)];
  (*this)["edtcodigo"].Text = linha[0];
  (*this)["edtdescricao"].Text = linha[2];
  (*this)["edtref"].Text = linha[3];
  (*this)["edtun"].Text = linha[4];
  (*this)["edtbarra"].Text = linha[5];
  (*this)["edtcusto"].Text = linha[6];
  (*this)["edtpreco"].Text = linha[7];
  (*this)["edtqtde"].Text = FormataTextoValor(linha[1]);
  (*this)["edtpreco_venda"].Text = FormataTextoValor(linha[9]);
  (*this)["edtmarca"].Text = Dados(P, static_cast<int>(TextoParaValor(linha[0]))).marca;
  (*this)["pgkit"].ItemIndex = 1;
  MostrarPagina();
  SetFocus("edtqtde");
}

void Tfrmkit::Componente(std::optional<int> codigo, bool pela_referencia) {
  if (!PodeCompor(*this, codigo, FKit, pela_referencia)) return;
  // A new choice sets the quantity to 1 and proposes the product's own sale price as its price in
  // the kit, also while an existing item is being altered.
  const TDadosProduto d = MostraProduto(*this, P, *codigo);
  (*this)["edtbarra"].Text = d.barra;
  (*this)["edtcusto"].Text = Dinheiro(d.custo);
  (*this)["edtpreco"].Text = Dinheiro(d.venda);
  (*this)["edtqtde"].Text = "1,00";
  (*this)["edtpreco_venda"].Text = Dinheiro(d.venda);
  SetFocus("edtqtde");
}

void Tfrmkit::edtrefEnter() {
  const std::string texto = Aparar((*this)["edtref"].Text);
  Componente(EscolherProduto(P, texto), !texto.empty());
}

void Tfrmkit::btbuscaClick() { Componente(EscolherProduto(P, {}), false); }

void Tfrmkit::btsalvarClick() {
  // The field is disabled and gets its value from a product choice or from btalterarClick, so
  // empty means that no component was chosen.
  const std::string componente = Aparar((*this)["edtcodigo"].Text);
  if (componente.empty()) {
    Bipe();
    Alerta("Falta dados para salvar o ítem !", 0);
    return SetFocus("edtref");
  }
  auto& itens = P.tabela("tblprod2");
  TControle& grade = (*this)["dbgridkit"];
  EmTransacao(P.dm.dbdados, [&] {
    // An appended record needs the kit's code, while an edited one already carries it.
    if (novo) {
      itens.Append();
      itens.FieldByName("codigo").SetAsInteger(FKit);
    } else {
      // The selected row of the kit's rows.
      int n = -1;
      // The && skips the increment on records of other kits. With records of kits 7, 9 and 7, and
      // row 1 selected in kit 7, the walk stops at the third record. Reaching the end means the
      // row was not found, and no field is written.
      for (itens.First(); !itens.Eof(); itens.Next())
        if (InteiroCampo(itens, "codigo") == FKit && ++n == grade.Row) break;
      if (itens.Eof()) return;
      itens.Edit();
    }
    itens.FieldByName("codigo_da_composicao")
        .SetAsInteger(static_cast<int>(TextoParaValor(componente)));
    itens.FieldByName("qtde").SetAsFloat(TextoParaValor((*this)["edtqtde"].Text));
    itens.FieldByName("preco_venda").SetAsFloat(TextoParaValor((*this)["edtpreco_venda"].Text));
    itens.Post();
  });
  // The old row count is the index of the added item: after rows 0 to 2 the new one is 3. It is
  // set before Listar, which clamps it to the rows it finds.
  if (novo) grade.Row = static_cast<int>(grade.Rows.size());
  Listar();
  (*this)["pgkit"].ItemIndex = 0;
  MostrarPagina();
  SetFocus("dbgridkit");
}

void Tfrmkit::btdesistirClick() {
  (*this)["pgkit"].ItemIndex = 0;
  MostrarPagina();
  SetFocus("dbgridkit");
}

void Tfrmkit::btapagarClick() {
  TControle& grade = (*this)["dbgridkit"];
  if (grade.Row < 0 || grade.Row >= static_cast<int>(grade.Rows.size())) {
    Bipe();
    Alerta("Não é possível realizar a operação !!", 0);
    return;
  }
  Bipe();
  if (!Alerta("O ítem selecionado será excluído ?!", 1)) return;
  auto& itens = P.tabela("tblprod2");
  EmTransacao(P.dm.dbdados, [&] {
    int n = -1;
    // The record is found by position and not by component code, so a product listed twice in the
    // kit loses just the selected row. The walk ends with the deletion.
    for (itens.First(); !itens.Eof(); itens.Next())
      if (InteiroCampo(itens, "codigo") == FKit && ++n == grade.Row) {
        itens.Delete();
        break;
      }
  });
  Listar();
}

void Tfrmkit::btatualizar_precoClick() {
  // Taken from the label that Listar filled, so the price stored is the total shown.
  const double total = TextoParaValor((*this)["lbtotal"].Text);
  P.Gravar({{"update produtos set venda=:venda where codigo=:codigo",
             {{"venda", total}, {"codigo", std::int64_t{FKit}}}}});
  // The update went round the tblprod cursor, hence the reopening. After it lbpreco takes the same
  // amount, which keeps btvoltarClick from asking again.
  P.ReabrirEm(FKit);
  (*this)["lbpreco"].Text = Dinheiro(total);
}

void Tfrmkit::btvoltarClick() {
  const double total = TextoParaValor((*this)["lbtotal"].Text);
  // A kit whose total is zero keeps its price without a question. Both amounts are parsed from
  // text that Dinheiro wrote, so equal prices compare equal as doubles.
  if (total > 0 && total != TextoParaValor((*this)["lbpreco"].Text)) {
    Bipe();
    if (Alerta("Atualizar o preço do kit para o valor calculado ?!", 1)) btatualizar_precoClick();
  }
  // Closes with mrOk whatever the answer, as changes to the items are already stored by then.
  Close(mrOk);
}

// ---------------------------------------------------------------- pack

Tfrmembalagem::Tfrmembalagem(TProdutos& produtos)
    : TTelaProduto(produtos, "Tfrmembalagem", "Embalagem de produto") {
  Rotulo("lbtitulo", "Embalagem de produtos");
  Rotulo("lbembalagem");
  Rotulo("lbconteudo", "Esta embalagem possui :");
  TControle& qtde = Edit("edtqtde", "1,00");
  qtde.Hint = "Qtde";
  TeclasDoCampo(qtde, TTeclasCampo::Numero);
  // The control is captured by reference, so it must stay in place for as long as its own handler
  // can run.
  qtde.OnExit = [&qtde] { qtde.Text = FormataTextoValor(qtde.Text); };
  TeclasDaReferencia(Edit("edtref"));
  (*this)["edtref"].Hint = "Referência";
  Botao("btbusca", "...").OnClick = [this] { btbuscaClick(); };
  TControle& codigo = Edit("edtcodigo");
  codigo.Enabled = false;
  codigo.Hint = "Código";
  for (const auto& c : {std::pair{"edtdescricao", "Descrição"}, std::pair{"edtun", "UN"},
                        std::pair{"edtmarca", "Marca"}}) {
    TControle& e = Edit(c.first);
    e.Hint = c.second;
    e.Enabled = false;
  }
  Botao("btsalvar", "&Salvar").OnClick = [this] { btsalvarClick(); };
  Botao("btembalar_copiando", "F2 - Embalar copiando a embalagem").OnClick = [this] {
    btembalar_copiandoClick();
  };
  Botao("btvoltar", "ESC - Voltar").OnClick = [this] { Close(mrCancel); };
  auto nav = std::make_shared<TNavegacao>(*this, std::vector<std::string>{"edtqtde", "edtref"});
  // As in Tfrmkit, the share of nav held here keeps the navigator alive after the constructor.
  nav->AoEnter = [this, nav](const std::string& campo) {
    if (campo == "edtref") return edtrefEnter();
    nav->Proximo(campo);
  };
  // The shortcut is tried before the navigation keys: true makes Ligar swallow F2, while false
  // lets Enter, the arrows and Esc through.
  nav->Ligar([this] { Close(mrCancel); },
             [this](int Key, TShiftState) {
               if (Key != vk::F(2)) return false;
               btembalar_copiandoClick();
               return true;
             });
}

void Tfrmembalagem::FormActivate() {
  FEmbalagem = P.CodigoAtual().value_or(0);
  (*this)["lbembalagem"].Text = TextoCampo(P.tblprod(), "descricao");
  (*this)["edtqtde"].Text = "1,00";
  TConsulta c(P.dm.dbdados);
  auto& q = c.Abrir({"select codigo_da_composicao,qtde from prod1 where codigo=:codigo",
                     {{"codigo", std::int64_t{FEmbalagem}}}});
  std::optional<int> conteudo;
  // A pack's row may exist with a null content; as with no row at all, the quantity then stays
  // 1,00 and no product is loaded.
  if (!q.Eof() && !q.FieldByName("codigo_da_composicao").IsNull()) {
    conteudo = InteiroCampo(q, "codigo_da_composicao");
    (*this)["edtqtde"].Text = Dinheiro(NumeroCampo(q, "qtde"));
  }
  q.Close();
  // The code was kept aside so that the query above is closed before MostraProduto opens its own.
  if (conteudo) MostraProduto(*this, P, *conteudo);
  SetFocus("edtqtde");
}

void Tfrmembalagem::Conteudo(std::optional<int> codigo, bool pela_referencia) {
  if (!PodeCompor(*this, codigo, FEmbalagem, pela_referencia)) return;
  MostraProduto(*this, P, *codigo);
  SetFocus("btsalvar");
}

void Tfrmembalagem::edtrefEnter() {
  const std::string texto = Aparar((*this)["edtref"].Text);
  Conteudo(EscolherProduto(P, texto), !texto.empty());
}

void Tfrmembalagem::btbuscaClick() { Conteudo(EscolherProduto(P, {}), false); }

void Tfrmembalagem::btsalvarClick() {
  const std::string texto = Aparar((*this)["edtcodigo"].Text);
  const int conteudo = static_cast<int>(TextoParaValor(texto));
  const double qtde = TextoParaValor((*this)["edtqtde"].Text);
  // The text is tested as well as the number, so that a missing content is left to the check for
  // missing data below.
  if (!texto.empty() && conteudo == FEmbalagem) {
    Bipe();
    Alerta("O produto embalagem e embalado não podem ser o mesmo !!", 0);
    return;
  }
  // Rows in prod1 carry the pack's code, so one under the content's code means that the content is
  // itself a pack. Such nesting is refused.
  if (!texto.empty() && P.Existe({"select codigo from prod1 where codigo=:codigo",
                                  {{"codigo", std::int64_t{conteudo}}}})) {
    Bipe();
    Alerta("O produto para embalar é uma embalagem !!", 0);
    return;
  }
  if (!(qtde > 0) || texto.empty()) {
    Bipe();
    Alerta("Falta dados para salvar o registro !!", 0);
    return;
  }
  const TParametrosSQL v = {
      {"codigo", std::int64_t{FEmbalagem}}, {"conteudo", std::int64_t{conteudo}}, {"qtde", qtde}};
  // Saving again updates the pack's row instead of adding a second one, which FormActivate would
  // not show, as it reads only the first.
  const bool existe = P.Existe(
      {"select codigo from prod1 where codigo=:codigo", {{"codigo", std::int64_t{FEmbalagem}}}});
  P.Gravar({{existe ? "update prod1 set codigo_da_composicao=:conteudo,qtde=:qtde where "
                      "codigo=:codigo"
                    : "insert into prod1(codigo,codigo_da_composicao,qtde) "
                      "values(:codigo,:conteudo,:qtde)",
             v}});
  // Logged after the write, with the quantity and the content's name as the fields show them.
  Gravar_log("EMBALANDO PRODUTO - " + std::to_string(FEmbalagem) + " " +
             TextoCampo(P.tblprod(), "descricao") + " CONTENDO " + (*this)["edtqtde"].Text + " " +
             texto + " " + (*this)["edtdescricao"].Text);
  Close(mrOk);
}

void Tfrmembalagem::btembalar_copiandoClick() {
  // Meant for a pack with no content on the screen, since the copy below inserts into prod1
  // without looking for an existing row.
  if (!Aparar((*this)["edtcodigo"].Text).empty()) {
    Bipe();
    Alerta("Produto já embalado !", 0);
    return;
  }
  const double qtde = TextoParaValor((*this)["edtqtde"].Text);
  // The pack's cost and price are divided by the quantity.
  if (!(qtde > 0)) {
    Bipe();
    Alerta("Falta dados para salvar o registro !!", 0);
    return;
  }
  if (!Alerta("Será clonando os dados do cadastro selecionado para embalar ?!", 1)) return;
  auto& prod = P.tblprod();
  // The position of tblprod and the filter of tblprodutos are noted now, because both are put back
  // after the tables are reopened at the end.
  const int registro = prod.RecNo();
  auto& unidades = P.tblprodutos();
  const std::string filtro = unidades.Filter();
  EmTransacao(P.dm.dbdados, [&] {
    if (!unidades.Active()) unidades.Open();
    unidades.Append();
    // Keeps at most 49 bytes of the description, so with the 10 of the suffix the name has at most
    // 59.
    unidades.FieldByName("descricao")
        .SetAsString(TextoCampo(prod, "descricao").substr(0, 49) + " - UNIDADE");
    unidades.FieldByName("un").SetAsString("UN");
    // Left empty for now, because the barcode is made from the product's code, which is read only
    // after Post.
    unidades.FieldByName("barra").SetAsString("");
    unidades.FieldByName("marca").SetAsString(TextoCampo(prod, "marca"));
    unidades.FieldByName("ncm").SetAsString(TextoCampo(prod, "ncm"));
    // A pack of 12 that costs 24,00 gives a unit cost of 2,00; the sale price is split in the same
    // way.
    unidades.FieldByName("custo").SetAsFloat(NumeroCampo(prod, "custo") / qtde);
    unidades.FieldByName("venda").SetAsFloat(NumeroCampo(prod, "venda") / qtde);
    // The unit starts without stock; the pack's own stock is not moved over.
    unidades.FieldByName("qtde").SetAsFloat(0);
    unidades.FieldByName("balanca").SetAsBoolean(FlagCampo(prod, "balanca"));
    unidades.FieldByName("validade").SetAsInteger(InteiroCampo(prod, "validade"));
    unidades.FieldByName("apagado").SetAsBoolean(false);
    unidades.Post();
    const int unidade = unidades.FieldByName("codigo").AsInteger();
    // The unit's barcode carries its code; one already taken (deleted rows
    // count) gives way to an internal barcode from the counter.
    std::string barra = BarraDaUnidade(unidade);
    TConsulta c(P.dm.dbdados);
    for (int tentativa = 0;
         c.Existe({"select codigo from produtos where barra=:barra", {{"barra", barra}}});
         ++tentativa) {
      // Gives up after 1001 numbers from the counter, so a long run of taken barcodes ends in an
      // exception and not in an endless loop.
      if (tentativa > 1000)
        throw std::runtime_error("Não foi possível gerar um código de barras livre !");
      // The counter moves inside this transaction: the unit's rows and the
      // number it took commit together.
      c.Executar(
          {"update sistema set PRODUTOS_Seq_Codigo_Barras=1 where "
           "PRODUTOS_Seq_Codigo_Barras is null",
           {}});
      // The update above first turns a null counter into 1, since adding to null leaves null; the
      // first number handed out is then 2.
      c.Executar(
          {"update sistema set PRODUTOS_Seq_Codigo_Barras=PRODUTOS_Seq_Codigo_Barras+1", {}});
      const int sequencia = static_cast<int>(
          TextoParaValor(c.Texto({"select PRODUTOS_Seq_Codigo_Barras from sistema", {}})));
      barra = CodigoBarrasInterno(sequencia, platform::Now());
    }
    // Reference and barcode come in a second step because both may depend on the new code: unit 57
    // gets the reference M_57.
    c.Executar({"update produtos set ref=:ref,barra=:barra where codigo=:codigo",
                {{"ref", "M_" + std::to_string(unidade)},
                 {"barra", barra},
                 {"codigo", std::int64_t{unidade}}}});
    c.Executar(
        {"insert into prod1(codigo,codigo_da_composicao,qtde) values(:codigo,:unidade,:qtde)",
         {{"codigo", std::int64_t{FEmbalagem}},
          {"unidade", std::int64_t{unidade}},
          {"qtde", qtde}}});
  });
  ReabreComFiltro(unidades, filtro);
  // The unit was added through tblprodutos and not through tblprod, so tblprod is reopened and
  // then returned to the position noted before.
  prod.Close();
  prod.Open();
  prod.SetRecNo(registro);
  Close(mrOk);
}

// ---------------------------------------------------------------- pack list

Tfrmembalagens::Tfrmembalagens(TProdutos& produtos)
    : TTelaProduto(produtos, "Tfrmembalagens", "Lista de emabalagens ") {
  Rotulo("lbtitulo", "Cadastros para edição");
  for (const char* n : {"edtref", "edtdescricao", "edtun", "edtcusto"}) Edit(n).Enabled = false;
  TControle& grade = Grade("dbgridembalagens", {"Qtde.Embalada", "Referência", "Descrição", "UN",
                                                "Custo R$", "Venda R$"});
  grade.OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return)
      bteditarClick();
    else if (Key == vk::Escape)
      Close(mrCancel);
    else
      return;
    Key = 0;
  };
  Botao("bteditar", "ENTER - Editar cadastro").OnClick = [this] { bteditarClick(); };
  Botao("btvoltar", "ESC - Voltar").OnClick = [this] { Close(mrCancel); };
}

void Tfrmembalagens::FormActivate() {
  // The opener must set codigo_produto first. The query goes from content to pack: it finds the
  // prod1 rows that contain this product and shows each pack's own description and prices.
  TConsulta c(P.dm.dbdados);
  auto& q =
      c.Abrir({"select prod1.codigo,prod1.qtde,produtos.ref,produtos.descricao,produtos.un,"
               "produtos.custo,produtos.venda from prod1 inner join produtos on "
               "produtos.codigo=prod1.codigo where codigo_da_composicao=:codigo",
               {{"codigo", std::int64_t{codigo_produto}}}});
  TControle& grade = (*this)["dbgridembalagens"];
  grade.Rows.clear();
  FCodigos.clear();
  for (; !q.Eof(); q.Next()) {
    // FCodigos runs parallel to the grid: entry n is the code of the pack in row n, which
    // bteditarClick relies on. Both are cleared together and filled in the same loop.
    FCodigos.push_back(InteiroCampo(q, "codigo"));
    grade.Rows.push_back({Dinheiro(NumeroCampo(q, "qtde")), TextoCampo(q, "ref"),
                          TextoCampo(q, "descricao"), TextoCampo(q, "un"),
                          Dinheiro(NumeroCampo(q, "custo")), Dinheiro(NumeroCampo(q, "venda"))});
  }
  q.Close();
  grade.Row = grade.Rows.empty() ? -1 : 0;
  SetFocus(grade);
}

void Tfrmembalagens::bteditarClick() {
  TControle& grade = (*this)["dbgridembalagens"];
  if (grade.Row < 0 || grade.Row >= static_cast<int>(FCodigos.size())) return;
  auto& prod = P.tblprod();
  // A filter left on the product list could hide the pack, so it is replaced before the search.
  ReabreComFiltro(prod, "apagado<>true");
  if (!prod.Locate("codigo", platform::TVariant(FCodigos[static_cast<std::size_t>(grade.Row)]),
                   0)) {
    Bipe();
    Alerta("Não é possível editar este cadastro !", 0);
    return;
  }
  // Created only once Locate has put tblprod on the pack to edit.
  Tfrmcadprod cadastro(P);
  Exibir(cadastro);
  // Reads the packs again, since the register may have changed them; the selection goes back to
  // the first row.
  FormActivate();
}

}  // namespace app
