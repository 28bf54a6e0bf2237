/*
 * Shows the add-on catalogue beside the add-ons linked to one product, and links or unlinks them
 * by inserting and deleting `prod3` rows. `FormActivate` fixes the product code, then `Listar`
 * fills both grids together with `FCatalogo` and `FVinculos`, which turn a grid row into an add-on
 * code. Changes are written at once through `P.Gravar` and followed by `Listar`, so closing with
 * ESC undoes nothing.
 */
#include "app/products/product_addons.h"

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/startup/shop_query.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// The add-ons the statement selects (code, shortcut, description, value)
// in the grid and their codes in its row order; the grid's row kept on
// one of them.
void ListaComplementos(TConsulta& c, const TComandoSQL& Comando, TControle& grade,
                       std::vector<int>& codigos) {
  grade.Rows.clear();
  codigos.clear();
  auto& q = c.Abrir(Comando);
  for (; !q.Eof(); q.Next()) {
    // Pushed in the same pass as the grid row, so `codigos[i]` belongs to `Rows[i]`; the buttons
    // depend on this pairing.
    codigos.push_back(InteiroCampo(q, "codigo"));
    grade.Rows.push_back(
        {TextoCampo(q, "atalho"), TextoCampo(q, "descricao"), Dinheiro(NumeroCampo(q, "valor"))});
  }
  // Closed before returning because `Listar` runs its second statement on the same `TConsulta`.
  q.Close();
  // The row from before the reload is kept where possible: row 4 with three rows left becomes 2,
  // -1 with rows present becomes 0, and an empty list gives -1.
  grade.Row =
      grade.Rows.empty() ? -1 : std::clamp(grade.Row, 0, static_cast<int>(grade.Rows.size()) - 1);
}

}  // namespace

Tfrmcomplprod::Tfrmcomplprod(TProdutos& produtos)
    : TTelaProduto(produtos, "Tfrmcomplprod", "Editor de complementos") {
  Rotulo("lbtitulo", "Complementos do produto");
  Rotulo("lbproduto");
  TControle& catalogo = Grade("dbgridcatalogo", {"Atalho", "Descrição", "Valor R$"});
  TControle& vinculos = Grade("dbgridvinculos", {"Atalho", "Descrição", "Valor R$"});
  Botao("btadicionar", ">>").Hint = "Adicionar complemento";
  Botao("btexcluir", "<<").Hint = "Excluir complemento";
  Botao("btcancelar", "ESC - Cancelar").OnClick = [this] { Close(mrCancel); };
  (*this)["btadicionar"].OnClick = [this] { btadicionarClick(); };
  (*this)["btexcluir"].OnClick = [this] { btexcluirClick(); };
  // DEL in the catalogue removes the add-on selected in the links grid, since `btexcluirClick`
  // reads that grid.
  catalogo.OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return)
      btadicionarClick();
    else if (Key == vk::Delete)
      btexcluirClick();
    else if (Key == vk::Escape)
      Close(mrCancel);
    else
      return;
    // Reached by the handled keys; the others returned above with their value, so the grid can
    // still move its selection.
    Key = 0;
  };
  vinculos.OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return || Key == vk::Delete)
      btexcluirClick();
    else if (Key == vk::Escape)
      Close(mrCancel);
    else
      return;
    Key = 0;
  };
}

void Tfrmcomplprod::FormActivate() {
  // Held for the whole session of the form, so later inserts and deletes do not depend on the
  // table's cursor. It is 0 when there is no current product.
  FProduto = P.CodigoAtual().value_or(0);
  auto& prod = P.tblprod();
  (*this)["lbproduto"].Text = TextoCampo(prod, "ref") + " " + TextoCampo(prod, "descricao") +
                              " R$ " + Dinheiro(NumeroCampo(prod, "venda"));
  (*this)["dbgridcatalogo"].Row = 0;
  // The catalogue row was just set to 0; with an empty catalogue `Listar` turns it into -1, which
  // `btadicionarClick` refuses.
  Listar();
  SetFocus("dbgridcatalogo");
}

void Tfrmcomplprod::Listar() {
  TConsulta c(P.dm.dbdados);
  ListaComplementos(c, {"select codigo,atalho,descricao,valor from complementos", {}},
                    (*this)["dbgridcatalogo"], FCatalogo);
  // The inner join leaves out links whose add-on is no longer in the catalogue.
  ListaComplementos(
      c,
      {"select complementos.codigo,complementos.atalho,complementos.descricao,complementos.valor "
       "from prod3 inner join complementos on complementos.codigo=prod3.codigo_complemento "
       "where prod3.codigo_produto=:codigo",
       {{"codigo", std::int64_t{FProduto}}}},
      (*this)["dbgridvinculos"], FVinculos);
  Mudou();
}

void Tfrmcomplprod::btadicionarClick() {
  TControle& catalogo = (*this)["dbgridcatalogo"];
  if (FCatalogo.empty() || catalogo.Row < 0) {
    Bipe();
    Alerta("Nenhum complemento cadastrado !", 0);
    return;
  }
  const int complemento = FCatalogo[static_cast<std::size_t>(catalogo.Row)];
  // Keeps one link per add-on by looking in the list of the last `Listar`, not in the database.
  if (std::find(FVinculos.begin(), FVinculos.end(), complemento) != FVinculos.end()) {
    Bipe();
    Alerta("O complemento selecionado já está vinculado ao produto !", 0);
    return;
  }
  P.Gravar(
      {{"insert into prod3(codigo_produto,codigo_complemento,acao) values(:produto,:complemento,0)",
        {{"produto", std::int64_t{FProduto}}, {"complemento", std::int64_t{complemento}}}}});
  // Moves on before the reload, so pressing ENTER repeatedly adds successive add-ons: row 0 of
  // three becomes 1. On the last row it stays.
  if (catalogo.Row + 1 < static_cast<int>(FCatalogo.size())) ++catalogo.Row;
  Listar();
}

void Tfrmcomplprod::btexcluirClick() {
  TControle& vinculos = (*this)["dbgridvinculos"];
  if (FVinculos.empty() || vinculos.Row < 0) {
    Bipe();
    Alerta("Nenhum complemento selecionado para excluir !", 0);
    return;
  }
  Bipe();
  if (!Alerta("O complemento selecionado será excluído !", 1)) return;
  // The delete goes by the pair of codes, so the position in the grid serves just to find the
  // add-on.
  P.Gravar({{"delete from prod3 where codigo_produto=:produto and codigo_complemento=:complemento",
             {{"produto", std::int64_t{FProduto}},
              {"complemento", std::int64_t{FVinculos[static_cast<std::size_t>(vinculos.Row)]}}}}});
  Listar();
}

}  // namespace app
