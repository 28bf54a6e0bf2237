/*
 * Runs the product list: a short window of rows around the cursor of `tblprod`, with search,
 * ordering, detail pages and buttons that open the other product forms. That cursor is the state
 * the methods share: keys, searches and edits move it, then `Mostrar` rebuilds the window around
 * it and `MostrarDetalhes` reloads the pages. `FImagens`, `FPromocoes` and `LinhasDesativadas` run
 * parallel to the rows of their grids and are refilled with them. `FormActivate` has to run first,
 * as it opens the tables with the base filter.
 */
#include "app/products/product_browser.h"

#include <filesystem>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/grid_export.h"
#include "app/core/history/product_history.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/pickers/picture_window.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_addons.h"
#include "app/products/product_codes.h"
#include "app/products/product_dialogs.h"
#include "app/products/product_listing.h"
#include "app/products/product_pack.h"
#include "app/products/product_pickers.h"
#include "app/products/product_register.h"
#include "app/products/product_tax.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The base filter, which hides products marked as deleted. `Pesquisar` compares the table's filter
// with this exact text to tell whether a text search has narrowed the list.
constexpr const char* kNaoApagados = "apagado<>true";

// In the order of the "rgordem" items, because `Ordenar` uses one number for both: 0 is `ref`, 2
// is `linha`, shown as "Grupo".
const char* const kIndices[] = {"ref", "descricao", "linha", "ncm"};

struct TColunaProd {
  const char* campo;
  const char* titulo;
};
// The order here fixes the titles, the cells of a row and the exported columns. The grid's
// `OnChange` reads the product code from cell 10, so inserting a column before `codigo` means
// changing that index too.
constexpr TColunaProd kColunas[] = {
    {"ref", "Referência"},
    {"descricao", "Descrição"},
    {"un", "UN"},
    {"custo", "Custo"},
    {"venda", "Venda"},
    {"qtde", "Estoque"},
    {"ncm", "NCM / SH"},
    {"CEST", "CEST"},
    {"marca", "Marca / Fábrica"},
    {"barra", "Cód.Barras"},
    {"codigo", "Código"},
    {"touch_ordem", "Ordem.Touch"},
    {"linha", "Grupo"},
    {"impressora", "Cd.Impressora"},
    {"desc_impressora", "Impressora"},
    {"data_hora_ultima_alteracao", "Alterado em "},
    {"codigo_balanca", "Cod.Balança"},
};

// Cost, price and stock are formatted as numbers; the other columns are shown as text.
std::string TextoDaColuna(platform::TDataSet& t, const char* campo) {
  const std::string c = campo;
  if (c == "custo" || c == "venda" || c == "qtde") return Quantidade(NumeroCampo(t, campo));
  return TextoCampo(t, campo);
}

}  // namespace

Tfrmprod::Tfrmprod(TProdutos& produtos)
    : TTelaProduto(produtos, "Tfrmprod", "Cadastro de Produtos") {
  TControle& busca = Edit("edtbusca");
  busca.Hint = "Procurar por (F12 - Limpar)";
  TControle& ordem = Adicionar("rgordem", TTipoControle::RadioGroup);
  ordem.Hint = "Ordenação";
  ordem.Items = {"F8 - Referência", "F9 - Descrição", "F10 - Grupo", "NCM"};
  // Matches the `descricao` index that `FormActivate` sets.
  ordem.ItemIndex = 1;
  std::vector<std::string> titulos;
  for (const auto& c : kColunas) titulos.push_back(c.titulo);
  TControle& grade = Grade("dbgridprod", titulos);
  // A null action leaves the button without a handler in the loop; "btvoltar" gets its own right
  // after it.
  const struct {
    const char* nome;
    const char* caption;
    void (Tfrmprod::*acao)();
  } botoes[] = {
      {"btnovo", "INS - Novo", &Tfrmprod::btnovoClick},
      {"btalterar", "ENTER - Alterar", &Tfrmprod::btalterarClick},
      {"btapagar", "DEL - Apagar", &Tfrmprod::btapagarClick},
      {"btassociar", "F2 - Associar impressão", &Tfrmprod::btassociarClick},
      {"btbalancas", "F3 - Exportar para balanças", nullptr},
      {"btlistagem", "F5 - Listagem", &Tfrmprod::btlistagemClick},
      {"btterminais", "F6 - Exportar p/Term.Cons.", nullptr},
      {"btembalagem", "F7 - Embalagem", &Tfrmprod::btembalagemClick},
      {"btkit", "Montagem de KIT", &Tfrmprod::btkitClick},
      {"btfiltragem", "Filtragem", &Tfrmprod::btfiltragemClick},
      {"bthistorico", "Histórico", &Tfrmprod::bthistoricoClick},
      {"btetiquetas", "CTRL+E - Etiquetas", &Tfrmprod::btetiquetasClick},
      {"btcomplementos", "Editor de complementos", &Tfrmprod::btcomplementosClick},
      {"btexportar", "Exportar", &Tfrmprod::btexportarClick},
      {"btativar", "Ativar/Desativar", &Tfrmprod::btativarClick},
      {"btdadostributarios", "Dados tributários", &Tfrmprod::btdadostributariosClick},
      {"btblocoh", "BLOCO H", nullptr},
      {"btvoltar", "ESC - Voltar", nullptr},
  };
  for (const auto& b : botoes) {
    TControle& bt = Botao(b.nome, b.caption);
    // The member pointer is copied into the handler, because the local table is gone when the
    // constructor ends.
    if (b.acao != nullptr) bt.OnClick = [this, acao = b.acao] { (this->*acao)(); };
  }
  C("btvoltar").OnClick = [this] { Close(mrCancel); };
  TControle& paginas = Adicionar("pgpaginas", TTipoControle::PageControl);
  paginas.Items = {"Imagens",   "Complementos", "Kit montado", "Embalagem",
                   "Aglutinar", "utilitários",  "Promoções"};
  paginas.ItemIndex = 0;
  Grade("dbgridimagens", {"Nome do arquivo"});
  Botao("btnovaimagem", "Nova imagem").OnClick = [this] { btnovaimagemClick(); };
  Botao("btapagarimagem", "Apagar imagem").OnClick = [this] { btapagarimagemClick(); };
  Botao("btverimagem", "Ver imagem").OnClick = [this] { btverimagemClick(); };
  Grade("dbgridcomplementos", {"Atalho", "Descrição", "Valor R$"});
  Botao("btapagarcomplemento", "Apagar complemento").OnClick = [this] {
    btapagarcomplementoClick();
  };
  Grade("dbgridkit", {"Qtde", "Cod.Barras", "Descrição", "UN", "Custo", "Preço", "NCM", "Preço R$",
                      "Total R$", "Marca", "Referência"});
  Rotulo("lbembalagem");
  Grade("dbgridpromocoes", {"Início", "Fim", "Qtde. Venda", "Preço R$", "Promoção"});
  Botao("btnovapromocao", "Nova");
  Botao("btalterarpromocao", "Alterar").OnClick = [this] { btalterarpromocaoClick(); };
  Botao("btapagarpromocao", "Apagar").OnClick = [this] { btapagarpromocaoClick(); };
  Botao("bttodaspromocoes", "Todas Promoções");
  paginas.OnChange = [this] { MostrarPagina(); };
  // Called after the page controls exist, because it looks them up by name to hide those outside
  // page 0.
  MostrarPagina();
  busca.OnChange = [this] { edtbuscaChange(); };
  ordem.OnChange = [this] { Ordenar(C("rgordem").ItemIndex); };
  grade.OnChange = [this] {
    // A row of the window chosen: the product under it becomes current.
    TControle& g = C("dbgridprod");
    // `Mostrar` sets Row to -1 for an empty list, and that must not be used as an index.
    if (g.Row < 0 || g.Row >= static_cast<int>(g.Rows.size())) return;
    // Row counts within the window, not within the table, so the product is found by the code in
    // its cell 10.
    P.tblprod().Locate("codigo",
                       platform::TVariant(static_cast<int>(TextoParaValor(g.Rows[g.Row][10]))), 0);
    Mostrar();
  };
  // One key map for the grid and the search box, told apart by `na_busca`. ESC in the search box
  // goes back to the grid, while in the grid it closes the form. F7 opens the packaging form from
  // the grid but orders by reference from the search box; F8 orders by reference in the grid and
  // by description in the search box.
  const auto teclas = [this](int& Key, TShiftState Shift, bool na_busca) {
    auto& prod = P.tblprod();
    if (Shift.Ctrl && (Key == 'C' || Key == 'c'))
      btclonarClick();
    else if (Shift.Ctrl && (Key == 'E' || Key == 'e'))
      btetiquetasClick();
    else if (Key == vk::Return)
      btalterarClick();
    else if (Key == vk::Escape)
      na_busca ? SetFocus("dbgridprod") : Close(mrCancel);
    else if (Key == vk::Insert)
      btnovoClick();
    else if (Key == vk::Delete)
      btapagarClick();
    else if (Key == vk::Up) {
      prod.Prior();
      Mostrar();
    } else if (Key == vk::Down) {
      prod.Next();
      // Next can step past the end; Last brings the cursor back onto a product, so the window
      // still has a current row.
      if (prod.Eof()) prod.Last();
      Mostrar();
    } else if (Key == vk::F(12)) {
      C("edtbusca").Text.clear();
      // Text set from code is followed by a direct call, so the list returns to the unsearched
      // state before the focus moves.
      edtbuscaChange();
      SetFocus("edtbusca");
    } else if (!na_busca && Key == vk::F(2))
      btassociarClick();
    else if (!na_busca && Key == vk::F(5))
      btlistagemClick();
    else if (!na_busca && Key == vk::F(7))
      btembalagemClick();
    else if (!na_busca && Key == vk::F(8))
      Ordenar(0);
    else if (!na_busca && Key == vk::F(9))
      Ordenar(1);
    else if (na_busca && Key == vk::F(6))
      Ordenar(3);
    else if (na_busca && Key == vk::F(7))
      Ordenar(0);
    else if (na_busca && Key == vk::F(8))
      Ordenar(1);
    else if (na_busca && Key == vk::F(9))
      Ordenar(2);
    else if (!na_busca && Key == vk::Back) {
      std::string& t = C("edtbusca").Text;
      if (!t.empty()) t.pop_back();
      edtbuscaChange();
    } else
      return;
    // Handled keys are consumed; the others returned above and keep their value.
    Key = 0;
  };
  // `teclas` is captured by copy, as it is local to the constructor.
  grade.OnKeyDown = [teclas](int& Key, TShiftState Shift) { teclas(Key, Shift, false); };
  busca.OnKeyDown = [teclas](int& Key, TShiftState Shift) { teclas(Key, Shift, true); };
  // Typing in the grid searches.
  grade.OnKeyPress = [this](TCaractere& Key) {
    // Control characters and the double quote are left out, and plain letters are raised to upper
    // case. The text goes to the search box while the focus stays in the grid, so the key itself
    // is consumed.
    if (Key >= 32 && Key <= 255 && Key != U'"') {
      TCaractere k = Key;
      if (k >= U'a' && k <= U'z') k = k - U'a' + U'A';
      C("edtbusca").Text += TextoDoCaractere(k);
      edtbuscaChange();
    }
    Key = 0;
  };
  busca.OnKeyPress = [](TCaractere& Key) {
    if (Key >= U'a' && Key <= U'z') Key = Key - U'a' + U'A';
    if (Key == U'"' || Key == U'\r' || Key == 27) Key = 0;
  };
}

void Tfrmprod::FormActivate() {
  // The first activation sets filter and order on the closed table, then reopens it and the four
  // detail tables. Later ones keep the user's filter, order and row and just redraw.
  if (!entrou) {
    auto& prod = P.tblprod();
    prod.Close();
    prod.SetFilterText(kNaoApagados);
    prod.SetFiltered(true);
    prod.SetIndexName("descricao");
    prod.Open();
    for (const char* n : {"tblprod1", "tblprod2", "tblprod3", "tblprod4"}) {
      auto& t = P.tabela(n);
      t.Close();
      t.Open();
    }
    entrou = true;
  }
  Mostrar();
  SetFocus("dbgridprod");
}

// Rebuilds the window of at most `kLinhasVisiveis` rows, beginning up to five rows before the
// current product. Walking the table moves its cursor, so a bookmark brings it back before the
// details are read.
void Tfrmprod::Mostrar() {
  auto& prod = P.tblprod();
  TControle& g = C("dbgridprod");
  g.Rows.clear();
  g.Row = -1;
  LinhasDesativadas.clear();
  // The lists were emptied above, so a closed or empty table shows a blank grid, and
  // `MostrarDetalhes` clears the pages too.
  if (!prod.Active() || prod.IsEmpty()) {
    MostrarDetalhes();
    return Mudou();
  }
  const auto marca = prod.GetBookmark();
  // `antes` counts the rows above the current one and becomes its position in the window: 5 in the
  // middle of a long list, fewer near the start.
  int antes = 0;
  while (antes < 5 && !prod.Bof()) {
    prod.Prior();
    if (!prod.Bof()) ++antes;
  }
  // The start was reached, so the count is done again from the bookmark and the cursor is moved
  // back exactly that far. On the third product two steps succeed and the next reports Bof, so
  // `antes` is 2, the window starts on the first product and the grid selects row 2.
  if (antes < 5 && prod.Bof()) {
    // Prior may leave the cursor on the first row.
    prod.GotoBookmark(marca);
    antes = 0;
    for (int i = 0; i < 5; ++i) {
      prod.Prior();
      if (prod.Bof()) break;
      ++antes;
    }
    prod.GotoBookmark(marca);
    for (int i = 0; i < antes; ++i) prod.Prior();
  }
  // Stops early at the end of the table, so near the end the window holds fewer rows.
  for (int i = 0; i < kLinhasVisiveis && !prod.Eof(); ++i, prod.Next()) {
    std::vector<std::string> linha;
    for (const auto& c : kColunas) linha.push_back(TextoDaColuna(prod, c.campo));
    g.Rows.push_back(std::move(linha));
    // Same index as the grid row just added; true marks a deactivated product.
    LinhasDesativadas.push_back(FlagCampo(prod, "ativo"));
  }
  prod.GotoBookmark(marca);
  // Kept within the rows actually read.
  g.Row = std::min(antes, static_cast<int>(g.Rows.size()) - 1);
  MostrarDetalhes();
  Mudou();
}

// Reloads the detail pages from the database for the current product. Everything is emptied first,
// so without a product the pages stay blank. One `TConsulta` serves the statements in turn, each
// closed before the next one opens.
void Tfrmprod::MostrarDetalhes() {
  const auto codigo = P.CodigoAtual();
  // The -1 does not reach a statement: without a product the method returns before the first
  // query.
  const std::int64_t cod = codigo.value_or(-1);
  FImagens.clear();
  TControle& imagens = C("dbgridimagens");
  imagens.Rows.clear();
  TControle& complementos = C("dbgridcomplementos");
  complementos.Rows.clear();
  TControle& kit = C("dbgridkit");
  kit.Rows.clear();
  C("lbembalagem").Text.clear();
  TControle& promocoes = C("dbgridpromocoes");
  promocoes.Rows.clear();
  FPromocoes.clear();
  if (!codigo) return;
  TConsulta c(P.dm.dbdados);
  MostrarPromocoes();
  {
    auto& q = c.Abrir({"select arquivo from prod4 where codigo=:codigo", {{"codigo", cod}}});
    for (; !q.Eof(); q.Next()) {
      FImagens.push_back(TextoCampo(q, "arquivo"));
      imagens.Rows.push_back({FImagens.back()});
    }
    q.Close();
  }
  // The image selection survives the reload: row 2 of three becomes 1 when two images remain.
  // Add-ons and promotions go back to their first row instead.
  imagens.Row = imagens.Rows.empty()
                    ? -1
                    : std::clamp(imagens.Row, 0, static_cast<int>(imagens.Rows.size()) - 1);
  {
    auto& q =
        c.Abrir({"select complementos.atalho,complementos.descricao,complementos.valor from prod3 "
                 "inner join complementos on complementos.codigo=prod3.codigo_complemento "
                 "where prod3.codigo_produto=:codigo",
                 {{"codigo", cod}}});
    for (; !q.Eof(); q.Next())
      complementos.Rows.push_back(
          {TextoCampo(q, "atalho"), TextoCampo(q, "descricao"), Dinheiro(NumeroCampo(q, "valor"))});
    q.Close();
  }
  complementos.Row = complementos.Rows.empty() ? -1 : 0;
  {
    // The left join keeps a kit line whose component product is not found, with its product
    // columns empty.
    auto& q = c.Abrir(
        {"select prod2.qtde,prod2.preco_venda,produtos.barra,produtos.descricao,produtos.un,"
         "produtos.custo,produtos.venda,produtos.ncm,produtos.marca,produtos.ref from prod2 "
         "left join produtos on produtos.codigo=prod2.codigo_da_composicao where "
         "prod2.codigo=:codigo",
         {{"codigo", cod}}});
    for (; !q.Eof(); q.Next()) {
      const double qtde = NumeroCampo(q, "qtde"), preco = NumeroCampo(q, "preco_venda");
      // "Preço" is the component's own sale price and "Preço R$" the price stored for it in the
      // kit; the total uses the kit's: 2.5 units at 4.00 give 10.00.
      kit.Rows.push_back({FormataValor5Decimais(qtde), TextoCampo(q, "barra"),
                          TextoCampo(q, "descricao"), TextoCampo(q, "un"),
                          Dinheiro(NumeroCampo(q, "custo")), Dinheiro(NumeroCampo(q, "venda")),
                          TextoCampo(q, "ncm"), Dinheiro(preco), Dinheiro(qtde * preco),
                          TextoCampo(q, "marca"), TextoCampo(q, "ref")});
    }
    q.Close();
  }
  {
    auto& q = c.Abrir(
        {"select "
         "prod1.qtde,produtos.ref,produtos.barra,produtos.descricao,produtos.un,produtos.venda "
         "from prod1 left join produtos on produtos.codigo=prod1.codigo_da_composicao "
         "where prod1.codigo=:codigo",
         {{"codigo", cod}}});
    // One row is read; without any, the label stays empty as cleared above.
    if (!q.Eof())
      C("lbembalagem").Text =
          "Este produto é uma embalagem que contém: " + Quantidade(NumeroCampo(q, "qtde")) + " " +
          TextoCampo(q, "ref") + " " + TextoCampo(q, "barra") + " " + TextoCampo(q, "descricao") +
          " " + TextoCampo(q, "un") + " R$ " + Dinheiro(NumeroCampo(q, "venda"));
    q.Close();
  }
}

// Also called alone after a promotion is deleted, so it clears its own lists and reads the current
// product again.
void Tfrmprod::MostrarPromocoes() {
  TControle& promocoes = C("dbgridpromocoes");
  promocoes.Rows.clear();
  FPromocoes.clear();
  const auto codigo = P.CodigoAtual();
  if (!codigo) return;
  static const char* const kTipos[] = {"Preço fixo", "Atacado", "Combo", "Pague X leve Y"};
  TConsulta c(P.dm.dbdados);
  auto& q = c.Abrir({"select numero,tipo,dti,dtf,qtde_venda,preco from prod7 where codigo=:codigo",
                     {{"codigo", std::int64_t{*codigo}}}});
  for (; !q.Eof(); q.Next()) {
    // The type is an index into `kTipos`: 2 shows "Combo", and a value outside 0 to 3 shows an
    // empty text.
    const int tipo = InteiroCampo(q, "tipo");
    // The promotion's number is not shown in the grid; `btapagarpromocaoClick` takes it from here
    // by row.
    FPromocoes.push_back(InteiroCampo(q, "numero"));
    promocoes.Rows.push_back(
        {TextoCampo(q, "dti"), TextoCampo(q, "dtf"), Quantidade(NumeroCampo(q, "qtde_venda")),
         Dinheiro(NumeroCampo(q, "preco")), tipo >= 0 && tipo < 4 ? kTipos[tipo] : ""});
  }
  q.Close();
  promocoes.Row = promocoes.Rows.empty() ? -1 : 0;
}

void Tfrmprod::btalterarpromocaoClick() {
  if (C("dbgridpromocoes").Row < 0) {
    Bipe();
    Alerta("Não existe promoção selecionada para alterar !", 0);
  }
  // The promotion editor belongs to the promotions.
}

void Tfrmprod::btapagarpromocaoClick() {
  TControle& g = C("dbgridpromocoes");
  if (g.Row < 0 || g.Row >= static_cast<int>(FPromocoes.size())) {
    Bipe();
    Alerta("Não existe item para excluir !", 0);
    return;
  }
  Bipe();
  if (!Alerta("A promoção selecionada será excluída ?!", 1)) return;
  // Deletes by the promotion's own number, so other promotions of the same product stay.
  P.Gravar({{"delete from prod7 where numero=:numero",
             {{"numero", std::int64_t{FPromocoes[static_cast<std::size_t>(g.Row)]}}}}});
  MostrarPromocoes();
  Mudou();
}

// Searches in two stages. First it looks for a product whose description, barcode or reference
// begins with the text and moves the cursor there with the full list kept. If none does, it
// narrows the list to a text search on the description. A typed barcode prefix that starts no
// description is thus still found by `barra`.
void Tfrmprod::Pesquisar(const std::string& texto) {
  auto& prod = P.tblprod();
  // A previous text search may have left a narrower filter, in which products outside it could not
  // be located, so the base filter is restored first.
  if (!prod.Active() || prod.Filter() != kNaoApagados || !prod.Filtered()) {
    prod.Close();
    prod.SetFilterText(kNaoApagados);
    prod.SetFiltered(true);
    prod.Open();
  }
  // With the base filter back, an empty text shows the whole list again.
  if (texto.empty()) return Mostrar();
  // The order is the priority: a description that matches ends the search before barcode and
  // reference are tried.
  for (const char* coluna : {"descricao", "barra", "ref"})
    if (prod.Locate(coluna, platform::TVariant(texto), platform::loPartialKey)) return Mostrar();
  // The base condition stays in front, so deleted products remain hidden in the narrowed list.
  ReabreComFiltro(prod,
                  std::string(kNaoApagados) + " and " + CondicaoTextSearch(texto, "descricao"));
  Mostrar();
}

void Tfrmprod::edtbuscaChange() { Pesquisar(C("edtbusca").Text); }

// Changes the order while keeping the product or the search. A number outside 0 to 3 is brought to
// the nearest valid one.
void Tfrmprod::Ordenar(int ordem) {
  ordem = std::clamp(ordem, 0, 3);
  // The keys call this method directly, so the radio group is brought in line here.
  C("rgordem").ItemIndex = ordem;
  auto& prod = P.tblprod();
  // Read before Close, because a closed table has no current product.
  const auto codigo = P.CodigoAtual();
  prod.Close();
  // The shop's schema names no index on the NCM: the primary order then.
  std::vector<std::string> indices;
  prod.GetIndexNames(indices);
  const std::string indice = kIndices[ordem];
  // An index missing from the table's list gives the empty name instead of one that cannot be
  // opened.
  prod.SetIndexName(std::find(indices.begin(), indices.end(), indice) != indices.end() ? indice
                                                                                       : "");
  prod.Open();
  // With a search text the search is run again, since its hit depends on the order; otherwise the
  // cursor returns to the product noted above.
  if (!C("edtbusca").Text.empty()) {
    Pesquisar(C("edtbusca").Text);
  } else {
    if (codigo) prod.Locate("codigo", platform::TVariant(*codigo), 0);
    Mostrar();
  }
}

// Page numbers are positions in the items of "pgpaginas": 2 is "Kit montado", 6 is "Promoções".
// Pages 4 and 5 show none of these controls.
void Tfrmprod::MostrarPagina() {
  const int pagina = C("pgpaginas").ItemIndex;
  for (const char* n : {"dbgridimagens", "btnovaimagem", "btapagarimagem", "btverimagem"})
    C(n).Visible = pagina == 0;
  for (const char* n : {"dbgridcomplementos", "btapagarcomplemento"}) C(n).Visible = pagina == 1;
  C("dbgridkit").Visible = pagina == 2;
  C("lbembalagem").Visible = pagina == 3;
  for (const char* n : {"dbgridpromocoes", "btnovapromocao", "btalterarpromocao",
                        "btapagarpromocao", "bttodaspromocoes"})
    C(n).Visible = pagina == 6;
  Mudou();
}

// True in `ativo` means deactivated, the reverse of what the name suggests; `btativarClick` writes
// it in the same sense.
bool Tfrmprod::Desativado() { return FlagCampo(P.tblprod(), "ativo"); }

void Tfrmprod::btnovoClick() {
  Tfrmcadprod cadastro(P);
  cadastro.novo = true;
  cadastro.chamada_do_cadastro = true;
  Exibir(cadastro);
  Mostrar();
}

// Opens the register as a new record with the clone flag also set, so it needs a current product
// to copy from.
void Tfrmprod::btclonarClick() {
  if (!P.CodigoAtual()) return;
  Tfrmcadprod cadastro(P);
  cadastro.novo = true;
  cadastro.clone = true;
  Exibir(cadastro);
  Mostrar();
}

// Refuses a deactivated or missing product, then opens the register on the current one.
void Tfrmprod::btalterarClick() {
  auto& prod = P.tblprod();
  if (P.CodigoAtual() && Desativado()) {
    Bipe();
    Alerta("Este cadastro está desativado !", 0);
    return;
  }
  if (!P.CodigoAtual()) {
    Bipe();
    Alerta("Não existe ítem para alterar !", 0);
    return;
  }
  // Row number, filter and order are noted before the register opens, because it receives the same
  // `P` and may move or reopen this table.
  const int registro = prod.RecNo();
  const std::string filtro = prod.Filter(), indice = prod.IndexName();
  const bool filtrado = prod.Filtered();
  {
    // The inner block destroys the form before the table is closed and reopened below.
    Tfrmcadprod cadastro(P);
    Exibir(cadastro);
  }
  // The grid comes back to the same filter, order and row.
  prod.Close();
  prod.SetFilterText(filtro);
  prod.SetFiltered(filtrado);
  prod.SetIndexName(indice);
  prod.Open();
  // Keeps the row number within the list: row 40 of a list that now has 39 gives 39. The inner max
  // keeps the upper bound at 1 when the count is 0.
  if (registro > 0) prod.SetRecNo(std::min(registro, std::max(1, prod.RecordCount())));
  Mostrar();
}

// Deleting marks the record and keeps it in the table. It asks for access right 110, then for a
// product, then for confirmation, and writes after all three.
void Tfrmprod::btapagarClick() {
  if (!P.VerificaAcesso(110)) {
    Bipe();
    Alerta("Usuário não autorizado a efetuar a operação (110) !", 0);
    return;
  }
  const auto codigo = P.CodigoAtual();
  if (!codigo) {
    Bipe();
    Alerta("Não existe ítem para apagar !", 0);
    return;
  }
  Bipe();
  if (!Alerta("O cadastro selecionado será excluído ?!", 1)) return;
  auto& prod = P.tblprod();
  // Logged before the reopening, while the cursor still stands on the product whose texts are
  // used.
  Gravar_log("EXCLUSÃO DE CADASTRO DE PRODUTO - " + std::to_string(*codigo) + " " +
             TextoCampo(prod, "descricao") + " " + TextoCampo(prod, "barra") + " R$ " +
             Quantidade(NumeroCampo(prod, "venda")));
  // The base filter hides the row from the next opening on, which is why the table is closed and
  // opened below.
  P.Gravar({{"update produtos set apagado=true where codigo=:codigo",
             {{"codigo", std::int64_t{*codigo}}}}});
  const int registro = prod.RecNo();
  prod.Close();
  prod.Open();
  // The deleted row's number now belongs to the product after it; deleting the last of 20 goes to
  // row 19. An emptied list gets no row number.
  if (prod.RecordCount() > 0) prod.SetRecNo(std::min(registro, prod.RecordCount()));
  Mostrar();
}

void Tfrmprod::btativarClick() {
  const auto codigo = P.CodigoAtual();
  if (!codigo) {
    Bipe();
    Alerta("Sem cadastro selecionado para efetuar a operação !", 0);
    return;
  }
  const bool desativado = Desativado();
  if (!Alerta(desativado ? "O produto selecionado será reativado ?!"
                         : "O produto selecionado será desativado ?!",
              1))
    return;
  // Writes the opposite of the current state: an active product has false here and gets true,
  // which deactivates it.
  P.Gravar({{"update produtos set ativo=:ativo where codigo=:codigo",
             {{"ativo", !desativado}, {"codigo", std::int64_t{*codigo}}}}});
  P.ReabrirEm(*codigo);
  Mostrar();
}

void Tfrmprod::btassociarClick() {
  const auto codigo = P.CodigoAtual();
  if (!codigo) return;
  const auto impressora = Selecionar_Impressora(P);
  // No printer chosen leaves the product as it was.
  if (!impressora) return;
  P.Gravar(
      {{"update produtos set impressora=:impressora where codigo=:codigo",
        {{"impressora", std::int64_t{impressora->first}}, {"codigo", std::int64_t{*codigo}}}}});
  P.ReabrirEm(*codigo);
  Mostrar();
}

void Tfrmprod::btkitClick() {
  if (!P.CodigoAtual()) return;
  Tfrmkit kit(P);
  Exibir(kit);
  Mostrar();
}

void Tfrmprod::btembalagemClick() {
  if (!P.CodigoAtual()) return;
  Tfrmembalagem embalagem(P);
  Exibir(embalagem);
  Mostrar();
}

void Tfrmprod::btdadostributariosClick() {
  if (!P.CodigoAtual()) return;
  Tfrmdadosprod dados(P);
  Exibir(dados);
  Mostrar();
}

void Tfrmprod::btfiltragemClick() {
  Tfrmfiltraprod filtro(P);
  Exibir(filtro);
  Mostrar();
}

void Tfrmprod::bthistoricoClick() {
  if (!P.CodigoAtual()) return;
  // The rebuild writes the log line; every date of the product counts.
  THistoricoProduto historico(P.dm, platform::Now());
  historico.ProcessaHistoricoProduto(platform::EncodeDate(1900, 1, 1),
                                     platform::EncodeDate(2999, 12, 31));
  historico.Executar();
}

std::pair<double, double> Tfrmprod::TotaisEstoque() { return TotaisDoEstoque(P); }

void Tfrmprod::btlistagemClick() {
  ListagemDoEstoque(P);
  Gravar_log("LISTAGEM DO CADASTRO DE PRODUTOS ");
  Mostrar();
}

void Tfrmprod::btexportarClick() {
  Gravar_log("EXPORTAÇÃO DO CADASTRO DE PRODUTOS PARA CSV");
  // Hands over the table itself with the columns of `kColunas`, not the few rows held by the grid
  // on screen.
  TGrade grade{&P.tblprod(), {}};
  for (const auto& c : kColunas) grade.colunas.push_back({c.titulo, c.campo});
  ExportaGradeExcel(grade);
  Mostrar();
}

void Tfrmprod::btetiquetasClick() {
  if (P.CodigoAtual() && Desativado()) {
    Bipe();
    Alerta("Este cadastro está desativado !", 0);
  }
  // The label screen belongs to the label printing.
}

void Tfrmprod::btcomplementosClick() {
  if (!P.CodigoAtual()) {
    Bipe();
    Alerta("Sem produto no cadastro para editar complementos !", 0);
    return;
  }
  Tfrmcomplprod editor(P);
  Exibir(editor);
  // The editor changes links and not the product row, so reloading the pages is enough and the
  // window stays.
  MostrarDetalhes();
  Mudou();
}

// Takes a webcam picture to foto.jpg in the working folder, renames it, sends it to the "imagens"
// folder of the server and then records its name in `prod4`. The record comes last, so a capture
// or rename that fails adds no image to the product.
void Tfrmprod::btnovaimagemClick() {
  const auto codigo = P.CodigoAtual();
  if (!codigo) return;
  const fs::path trabalho = P.dm.WorkingFolder();
  // Both the capture's answer and the file itself are needed before going on.
  if (!Capturar_Imagem_Webcam(P) || !fs::exists(trabalho / "foto.jpg")) return;
  const std::string nome = NomeDaImagem(TextoCampo(P.tblprod(), "barra"), platform::Now());
  std::error_code erro;
  // With the error code the rename does not throw; a failure ends the method without a message.
  fs::rename(trabalho / "foto.jpg", trabalho / nome, erro);
  if (erro) return;
  P.servicos.arquivos->Enviar_Arquivo_Servidor("imagens", nome, (trabalho / nome).string());
  // The local copy has served its purpose after the upload; a failure to remove it is ignored.
  fs::remove(trabalho / nome, erro);
  P.Gravar({{"insert into prod4(codigo,arquivo) values(:codigo,:arquivo)",
             {{"codigo", std::int64_t{*codigo}}, {"arquivo", nome}}}});
  MostrarDetalhes();
  // Selects the new image by name, since the reload gives it no fixed position.
  for (std::size_t i = 0; i < FImagens.size(); ++i)
    if (FImagens[i] == nome) C("dbgridimagens").Row = static_cast<int>(i);
  Mudou();
}

// Downloads the image, shows it and removes the local copy again.
void Tfrmprod::btverimagemClick() {
  TControle& g = C("dbgridimagens");
  if (g.Row < 0 || g.Row >= static_cast<int>(FImagens.size())) {
    Bipe();
    Alerta("Não existe imagem para visualizar !", 0);
    return;
  }
  const std::string nome = FImagens[static_cast<std::size_t>(g.Row)];
  P.servicos.arquivos->Baixar_Arquivo_Servidor("imagens", nome);
  const fs::path copia = fs::path(P.dm.WorkingFolder()) / "temp" / nome;
  // Whether the download worked is judged by the file being in the temp folder.
  if (!fs::exists(copia)) {
    Bipe();
    Alerta("A imagem " + nome + " não foi encontrada !", 0);
    return;
  }
  TVisualizaImagem janela({}, copia.string());
  // A file that cannot be loaded or is not a JPEG gets a message instead of the window.
  if (!janela.CarregaArquivo(copia.string()) || !EhJPEG(janela.foto)) {
    Bipe();
    Alerta("Foto inexistente ou corrompida !", 0);
  } else {
    janela.Executar();
  }
  std::error_code erro;
  // Reached after both outcomes, so neither a shown nor a rejected picture stays in the temp
  // folder.
  fs::remove(copia, erro);
}

void Tfrmprod::btapagarimagemClick() {
  const auto codigo = P.CodigoAtual();
  TControle& g = C("dbgridimagens");
  if (!codigo || g.Row < 0 || g.Row >= static_cast<int>(FImagens.size())) return;
  Bipe();
  if (!Alerta("A imagem selecionada será excluída ?!", 1)) return;
  // Removes the product's record of the image; the picture file is not touched here.
  P.Gravar({{"delete from prod4 where codigo=:codigo and arquivo=:arquivo",
             {{"codigo", std::int64_t{*codigo}},
              {"arquivo", FImagens[static_cast<std::size_t>(g.Row)]}}}});
  MostrarDetalhes();
}

void Tfrmprod::btapagarcomplementoClick() {
  const auto codigo = P.CodigoAtual();
  TControle& g = C("dbgridcomplementos");
  if (!codigo || g.Row < 0 || g.Row >= static_cast<int>(g.Rows.size())) {
    Bipe();
    Alerta("Nenhum complemento selecionado para excluir !", 0);
    return;
  }
  Bipe();
  if (!Alerta("O complemento selecionado será excluído !", 1)) return;
  auto& links = P.tabela("tblprod3");
  // The table is reopened inside the transaction, so the count below runs over freshly read links.
  EmTransacao(P.dm.dbdados, [&] {
    links.Close();
    links.Open();
    int n = -1;
    // Counts just the links of this product from -1 up: with grid row 1 selected, the first link
    // gives 0, the second gives 1 and is deleted. The loop stops there, so one link goes at most.
    for (links.First(); !links.Eof(); links.Next())
      if (InteiroCampo(links, "codigo_produto") == *codigo && ++n == g.Row) {
        links.Delete();
        break;
      }
  });
  MostrarDetalhes();
}

}  // namespace app
