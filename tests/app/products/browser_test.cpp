// The product browser: the search as the operator types, the orders, soft
// deletion and deactivation, the register returning to the same place,
// pictures, and the filter dialog's clauses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/files/data_folder.h"
#include "app/core/forms/screens.h"
#include "app/core/lookups/filter_text.h"
#include "app/products/product_browser.h"
#include "app/products/product_codes.h"
#include "app/products/product_dialogs.h"
#include "app/products/product_listing.h"
#include "platform/fixed_clock.h"
#include "tests/app/products/product_shop.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Seeds the products that the browser tests search, edit and delete. Those tests open Tfrmprod
// over the shop's product module, activate it, type into edtbusca to reach a row and then call
// click handlers. Screen and test share one product table, so its filter, order and current row
// are checked directly. The rows are chosen to differ: AGUA starts one listed description and sits
// inside another, product 11 has no stock, and product 13 is already deleted, which leaves three
// listed.
void Catalogo(TLojaProdutos& loja) {
  loja.Produto({.codigo = 10,
                .barra = "7891000100103",
                .ref = "AG500",
                .descricao = "AGUA MINERAL SEM GAS",
                .venda = 2,
                .custo = 1,
                .qtde = 10});
  loja.Produto({.codigo = 11,
                .barra = "7891000100110",
                .ref = "SU1",
                .descricao = "SUCO DE UVA",
                .venda = 10,
                .custo = 6,
                .qtde = 0});
  loja.Produto({.codigo = 12,
                .barra = "7891000100127",
                .ref = "ZZ9",
                .descricao = "BOLO DE AGUA E SAL",
                .venda = 5,
                .custo = 2,
                .qtde = 3});
  loja.Produto({.codigo = 13, .ref = "OLD", .descricao = "AGUA VELHA", .apagado = true});
}

TEST(ProductBrowserSearch, PrefixesPositionAndWordsFilter) {
  EXPECT_EQ(PadraoBusca("AGUA MIN"), "AGUA* MIN*");
  // An asterisk typed inside a word is removed without splitting it, so this stays one word.
  EXPECT_EQ(PadraoBusca("AGUA*MIN"), "AGUAMIN*");
  EXPECT_EQ(PadraoBusca("AGUA "), "AGUA*");
  TLojaProdutos loja;
  Catalogo(loja);
  Tfrmprod tela(*loja.produtos);
  tela.FormActivate();
  auto& prod = loja.produtos->tblprod();
  EXPECT_EQ(prod.RecordCount(), 3);
  // The start of a description, and of a reference, positions the list.
  tela.DefinirValor(tela["edtbusca"], "SUC");
  EXPECT_EQ(*loja.produtos->CodigoAtual(), 11);
  EXPECT_EQ(prod.RecordCount(), 3);
  tela.DefinirValor(tela["edtbusca"], "ZZ");
  EXPECT_EQ(*loja.produtos->CodigoAtual(), 12);
  EXPECT_EQ(prod.Filter(), "apagado<>true");
  // Words anywhere: the full-text filter.
  tela.DefinirValor(tela["edtbusca"], "AGUA SAL");
  EXPECT_EQ(prod.Filter(), "apagado<>true and TEXTSEARCH ('AGUA* SAL*' in descricao)");
  EXPECT_EQ(prod.RecordCount(), 1);
  EXPECT_EQ(*loja.produtos->CodigoAtual(), 12);
  // A quote typed stays inside the literal.
  tela.DefinirValor(tela["edtbusca"], "X' in ref) or (1=1");
  EXPECT_EQ(prod.RecordCount(), 0);
  tela.DefinirValor(tela["edtbusca"], "");
  EXPECT_EQ(prod.Filter(), "apagado<>true");
  EXPECT_EQ(prod.RecordCount(), 3);
  ASSERT_FALSE(tela["dbgridprod"].Rows.empty());
  // Typing in the grid searches too.
  tela.SetFocus("dbgridprod");
  // Lower-case keys pressed in the grid arrive in the search box as capitals.
  for (char c : std::string("bolo")) tela.KeyPress(static_cast<TCaractere>(c));
  EXPECT_EQ(tela["edtbusca"].Text, "BOLO");
  EXPECT_EQ(*loja.produtos->CodigoAtual(), 12);
}

TEST(ProductBrowserDelete, SoftDeletionNeedsRight110AndKeepsTheBarcodeTaken) {
  TLojaProdutos loja;
  Catalogo(loja);
  Tfrmprod tela(*loja.produtos);
  tela.FormActivate();
  // The description starts with this text, so product 11 becomes the current row that the delete
  // acts on.
  tela.DefinirValor(tela["edtbusca"], "SUCO");
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.btapagarClick();
  // The row stays in the table with its mark set; it is the browser's apagado<>true filter that
  // hides it.
  EXPECT_EQ(loja.Texto("select apagado from produtos where codigo=11"), "True");
  EXPECT_EQ(loja.produtos->tblprod().RecordCount(), 2);
  EXPECT_EQ(loja.Alertas().back(), "O cadastro selecionado será excluído ?!");
  // The right refused.
  loja.Banco("update sistema set PEDIR_SENHA=true");
  loja.principal->login.Usuario_principal_codigo = 999;
  tela.btapagarClick();
  EXPECT_EQ(loja.Alertas().back(), "Usuário não autorizado a efetuar a operação (110) !");
  // The two are product 13, seeded as deleted, and product 11 from the first click. The refused
  // click added none.
  EXPECT_EQ(loja.Conta("select count(*) from produtos where apagado=true"), 2);
}

TEST(ProductBrowserDeactivate, ADeactivatedProductIsListedButNotEdited) {
  TLojaProdutos loja;
  Catalogo(loja);
  Tfrmprod tela(*loja.produtos);
  tela.FormActivate();
  tela.DefinirValor(tela["edtbusca"], "BOLO");
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.btativarClick();
  // Mind the sense of this column: True marks a deactivated product, and reactivating it below
  // writes False.
  EXPECT_EQ(loja.Texto("select ativo from produtos where codigo=12"), "True");
  // Deactivation, unlike deletion, keeps the product listed and current.
  EXPECT_EQ(*loja.produtos->CodigoAtual(), 12);
  tela.btalterarClick();
  tela.btetiquetasClick();
  const auto alertas = loja.Alertas();
  // The edit and the label clicks are refused one after the other, so each must have left its own
  // alert.
  EXPECT_EQ(alertas[alertas.size() - 2], "Este cadastro está desativado !");
  EXPECT_EQ(alertas.back(), "Este cadastro está desativado !");
  // The same button now asks to reactivate, which needs an answer of its own.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.btativarClick();
  EXPECT_EQ(loja.Alertas().back(), "O produto selecionado será reativado ?!");
  EXPECT_EQ(loja.Texto("select ativo from produtos where codigo=12"), "False");
}

TEST(ProductBrowserEdit, TheRegisterReturnsToTheSameFilterOrderAndRow) {
  TLojaProdutos loja;
  Catalogo(loja);
  Tfrmprod tela(*loja.produtos);
  tela.FormActivate();
  tela.Ordenar(0);
  tela.DefinirValor(tela["edtbusca"], "AGUA");
  auto& prod = loja.produtos->tblprod();
  // The place is recorded before the register opens and compared once it has closed.
  const std::string filtro = prod.Filter();
  const int linha = prod.RecNo();
  const int codigo = *loja.produtos->CodigoAtual();
  // The register moves the table (its search reopens it) and closes.
  struct TTelasBusca : TServicoTelas {
    // A local struct cannot use the test's local variables, so the module is handed over by
    // pointer. It must be set before the click, because MostrarModal uses it unchecked.
    TProdutos* produtos = nullptr;
    void MostrarModal(TFormulario& Tela) override {
      // This is the barcode of product 11, which the search for AGUA does not select. The table
      // therefore really leaves its row, and the browser has to bring it back.
      produtos->buscas.LocalizaProduto("7891000100110");
      Tela.Close(mrOk);
    }
  } telas;
  telas.produtos = loja.produtos.get();
  TServicoTelasScope escopo(telas);
  tela.btalterarClick();
  EXPECT_EQ(prod.Filter(), filtro);
  // Order 0, chosen at the start, is the index on ref.
  EXPECT_EQ(prod.IndexName(), "ref");
  EXPECT_EQ(prod.RecNo(), linha);
  EXPECT_EQ(*loja.produtos->CodigoAtual(), codigo);
}

TEST(ProductBrowserPictures, APictureIsNamedByBarcodeAndMomentAndCopiedToImagens) {
  const double momento = platform::EncodeDateTime(2025, 12, 7, 10, 15, 30, 42);
  // The name starts with the 13 digits of the barcode and ends in the moment down to the
  // millisecond: 20251207, 101530, 042.
  EXPECT_EQ(NomeDaImagem("7891000100103", momento), "78910001001035074220251207101530042.jpg");
  TLojaProdutos loja;
  Catalogo(loja);
  Tfrmprod tela(*loja.produtos);
  tela.FormActivate();
  tela.DefinirValor(tela["edtbusca"], "AGUA MIN");
  // The capture screen leaves "foto.jpg" in the working folder.
  const fs::path trabalho = loja.Dados().WorkingFolder();
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF";
  // Replies Ok whatever the request says, so the alerts on the way do not stop the test.
  loja.dialogs.On(kFormAlerta, [](const TDialogRequest&) { return TDialogAnswer::Ok(); });
  // The clock is held at the same moment as above, which is what makes the file name predictable.
  platform::FixarRelogio(momento);
  struct TCameraFixa : TCamera {
    std::string bytes;
    std::string Capturar(const std::string&) override { return bytes; }
  };
  auto camera = std::make_unique<TCameraFixa>();
  // The bytes go in before the camera is moved into the module's services; after the move this
  // pointer is empty.
  camera->bytes = jpeg;
  loja.produtos->servicos.camera = std::move(camera);
  TConsulta(loja.Dados().dblocal).Executar({"update path set CAMERA_IP_Host='127.0.0.1:1'", {}});
  // The capture screen is shown modally: a screen service captures and confirms.
  struct TTelasCaptura : TServicoTelas {
    void MostrarModal(TFormulario& Tela) override {
      // A cast to a reference throws when another kind of screen is shown, so a wrong screen
      // cannot pass unnoticed.
      auto& captura = dynamic_cast<Tfrmcaptura&>(Tela);
      // The tick takes the picture first, since Ok without a picture leaves the capture screen
      // open.
      captura.timerTimer();
      captura.btokClick();
    }
  } telas;
  TServicoTelasScope escopo(telas);
  tela.btnovaimagemClick();
  // The fixed clock outlives the test's own objects, so it is released for the tests that follow.
  platform::FixarRelogio(std::nullopt);
  const std::string nome = "78910001001035074220251207101530042.jpg";
  EXPECT_EQ(loja.Texto("select arquivo from prod4 where codigo=10"), nome);
  EXPECT_TRUE(fs::exists(fs::path(PastaDados(loja.Dados())) / "imagens" / nome));
  // The picture ends up in imagens alone: neither its final name nor foto.jpg remains in the
  // working folder.
  EXPECT_FALSE(fs::exists(trabalho / nome));
  EXPECT_FALSE(fs::exists(trabalho / "foto.jpg"));
  ASSERT_EQ(tela["dbgridimagens"].Rows.size(), 1u);
  // Deleting the row leaves the file.
  tela.btapagarimagemClick();
  EXPECT_EQ(loja.Conta("select count(*) from prod4"), 0);
  EXPECT_TRUE(fs::exists(fs::path(PastaDados(loja.Dados())) / "imagens" / nome));
}

TEST(ProductBrowserHistory, TheHistoryHoldsEveryDateOfTheProduct) {
  TLojaProdutos loja;
  Catalogo(loja);
  loja.Banco(
      "insert into perdas(codigo,grupo,data,hora,qtde) "
      "values(10,'QUEBRA','2019-05-02','10:00:00',2)");
  // A loss of another product on the same date, which must not reach the history of product 10.
  loja.Banco(
      "insert into perdas(codigo,grupo,data,hora,qtde) "
      "values(11,'QUEBRA','2019-05-02','10:00:00',9)");
  Tfrmprod tela(*loja.produtos);
  tela.FormActivate();
  tela.DefinirValor(tela["edtbusca"], "AGUA MIN");
  tela.bthistoricoClick();
  EXPECT_EQ(loja.dialogs.Shown().back().Form, "Tfrmhistprod");
  // The history is gathered into a table of the local database. One row shows that the 2019 loss
  // was kept despite its age and that product 11 was left out.
  EXPECT_EQ(TConsulta(loja.Dados().dblocal).Texto({"select count(*) from historico", {}}), "1");
  EXPECT_EQ(TConsulta(loja.Dados().dblocal).Texto({"select nome from historico", {}}), "QUEBRA");
}

TEST(ProductBrowserPromotions, APromotionOfTheProductIsDeletedAfterTheQuestion) {
  TLojaProdutos loja;
  Catalogo(loja);
  loja.Banco("insert into prod7(tipo,codigo,preco,qtde_venda) values(1,10,1.5,6)");
  Tfrmprod tela(*loja.produtos);
  tela.FormActivate();
  tela.DefinirValor(tela["edtbusca"], "AGUA MIN");
  ASSERT_EQ(tela["dbgridpromocoes"].Rows.size(), 1u);
  // Type 1 is shown in words in the fifth column.
  EXPECT_EQ(tela["dbgridpromocoes"].Rows[0][4], "Atacado");
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.btapagarpromocaoClick();
  EXPECT_EQ(loja.Alertas().back(), "A promoção selecionada será excluída ?!");
  EXPECT_EQ(loja.Conta("select count(*) from prod7"), 0);
  // With the list now empty, the click ends in a message instead of the question, so no answer is
  // queued.
  tela.btapagarpromocaoClick();
  EXPECT_EQ(loja.Alertas().back(), "Não existe item para excluir !");
}

TEST(ProductFilter, TheClausesInTheirOrder) {
  // Without criteria only the deleted products are excluded; as the next cases show, codigo>0
  // comes in together with a criterion.
  EXPECT_EQ(FiltroDeProdutos({}), "apagado<>true");
  EXPECT_EQ(FiltroDeProdutos({.com_estoque = true}), "apagado<>true and codigo>0 and qtde>0");
  EXPECT_EQ(FiltroDeProdutos({.ref = "AB", .linha = "BEB"}),
            "apagado<>true and codigo>0 and ref like '%AB%' and linha like '%BEB%'");
  // The clauses do not follow the order of the fields: ncm is set before balanca but comes out
  // after qtde>0. Choice 0 of balanca asks for true, and choice 1 of cest asks for null.
  EXPECT_EQ(FiltroDeProdutos({.ref = "R",
                              .descricao = "D",
                              .un = "U",
                              .marca = "M",
                              .linha = "L",
                              .ncm = "22011000",
                              .balanca = 0,
                              .com_estoque = true,
                              .cest = 1}),
            "apagado<>true and codigo>0 and ref like '%R%' and descricao like '%D%' and un like "
            "'%U%' and marca like '%M%' and linha like '%L%' and balanca=true and qtde>0 and "
            "ncm='22011000' and cest=null");
  // The other choices reverse the test: balanca 1 gives <>true and cest 2 gives <>null. The
  // apostrophe is doubled to stay inside its literal.
  EXPECT_EQ(
      FiltroDeProdutos({.descricao = "D'AGUA", .balanca = 1, .cest = 2}),
      "apagado<>true and codigo>0 and descricao like '%D''AGUA%' and balanca<>true and cest<>null");
}

TEST(ProductFilter, TheListingCountsTheStockAboveZeroUnderTheFilter) {
  TLojaProdutos loja;
  Catalogo(loja);
  loja.Produto(
      {.codigo = 14, .ref = "O'NEIL", .descricao = "D'AGUA", .venda = 4, .custo = 3, .qtde = 2});
  Tfrmprod tela(*loja.produtos);
  tela.FormActivate();
  auto [custo, venda] = tela.TotaisEstoque();
  // Stock times price, added up: 10 + 6 + 6 = 22 at cost and 20 + 15 + 8 = 43 at sale. Product 11
  // has no stock and product 13 is deleted.
  EXPECT_DOUBLE_EQ(custo, 10 * 1 + 3 * 2 + 2 * 3);
  EXPECT_DOUBLE_EQ(venda, 10 * 2 + 3 * 5 + 2 * 4);
  Tfrmfiltraprod filtro(*loja.produtos);
  filtro["edtdescricao"].Text = "D'AGUA";
  // The dialog and the browser work on the same product module, so applying the filter here
  // changes the totals of the open browser.
  filtro.btaplicarClick();
  std::tie(custo, venda) = tela.TotaisEstoque();
  // Only product 14 contains D'AGUA: 2 * 3 at cost and 2 * 4 at sale.
  EXPECT_DOUBLE_EQ(custo, 6);
  EXPECT_DOUBLE_EQ(venda, 8);
  EXPECT_EQ(loja.produtos->tblprod().RecordCount(), 1);
}

}  // namespace
}  // namespace app
