// Kits and packs: the kit's total and the price question, the kit or
// pack itself refused as content, a pack refused as content, and the unit
// made from a pack with "F2 - Embalar copiando a embalagem".
#include <gtest/gtest.h>

#include "app/core/base/number_formats.h"
#include "app/products/product_codes.h"
#include "app/products/product_pack.h"
#include "tests/app/products/product_shop.h"

namespace app {
namespace {

// Adds one component by calling the screen's handlers in a fixed order: a new item, the reference
// with its look-up in edtrefEnter, and only then quantity and price, so the values given here are
// the ones saved. Both numbers are typed texts with a decimal comma, such as "3,50".
void Componente(Tfrmkit& kit, const std::string& ref, const std::string& qtde,
                const std::string& preco) {
  kit.btnovoClick();
  kit["edtref"].Text = ref;
  kit.edtrefEnter();
  kit["edtqtde"].Text = qtde;
  kit["edtpreco_venda"].Text = preco;
  kit.btsalvarClick();
}

// The typed prices differ on purpose from the products' own: 2 x 3,50 + 1 x 10,00 gives 17, while
// the stored prices 4 and 12 would give 20. The total therefore shows which price the kit uses.
TEST(ProductKit, TheTotalOfTheComponentsAndThePriceQuestion) {
  TLojaProdutos loja;
  loja.Produto(
      {.codigo = 10, .barra = "7891000100103", .ref = "AG", .descricao = "AGUA", .venda = 4});
  loja.Produto(
      {.codigo = 11, .barra = "7891000100110", .ref = "SU", .descricao = "SUCO", .venda = 12});
  loja.Produto({.codigo = 20, .ref = "KIT", .descricao = "CESTA", .venda = 15});
  loja.Em(20);
  Tfrmkit kit(*loja.produtos);
  kit.FormActivate();
  Componente(kit, "AG", "2", "3,50");
  // This component is found by its barcode, typed in the same field that takes a reference.
  Componente(kit, "7891000100110", "1", "10,00");
  EXPECT_EQ(kit["lbtotal"].Text, "17,00");
  EXPECT_DOUBLE_EQ(kit.SomaKit(), 17);
  ASSERT_EQ(kit["dbgridkit"].Rows.size(), 2u);
  // The kit itself is refused, and a reference nobody has is not found.
  kit.btnovoClick();
  kit["edtref"].Text = "KIT";
  kit.edtrefEnter();
  kit["edtref"].Text = "NADA";
  kit.edtrefEnter();
  // Neither look-up left a component to save, so the save adds a third alert after the two
  // refusals.
  kit.btsalvarClick();
  const auto alertas = loja.Alertas();
  // Stops the test here if alerts are missing, because size() - 3 on a shorter list would wrap
  // round to a huge index.
  ASSERT_GE(alertas.size(), 3u);
  EXPECT_EQ(alertas[alertas.size() - 3], "O ítem solicitado não pode compor este produto !!");
  EXPECT_EQ(alertas[alertas.size() - 2], "O ítem solicitado não foi encontrado !!");
  EXPECT_EQ(alertas.back(), "Falta dados para salvar o ítem !");
  kit.btdesistirClick();
  // The answer has to be queued before the click, since the question is asked inside
  // btvoltarClick.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  kit.btvoltarClick();
  EXPECT_EQ(loja.Alertas().back(), "Atualizar o preço do kit para o valor calculado ?!");
  // The stored price was 15; the accepted question replaces it with the total.
  EXPECT_EQ(loja.Texto("select venda from produtos where codigo=20"), "17");
  EXPECT_EQ(loja.Conta("select count(*) from prod2 where codigo=20"), 2);
}

// No answer is queued here, and Alertas counts only dialogs shown after the shop was set up, so an
// empty list proves that closing asked nothing.
TEST(ProductKit, AnEmptyKitClosesWithoutTheQuestion) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 20, .ref = "KIT", .descricao = "CESTA", .venda = 15});
  loja.Em(20);
  Tfrmkit kit(*loja.produtos);
  kit.FormActivate();
  kit.btvoltarClick();
  EXPECT_TRUE(kit.Fechado());
  EXPECT_TRUE(loja.Alertas().empty());
}

TEST(ProductPack, ThePackItselfOrAnotherPackIsRefusedAsContent) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 10, .barra = "7891000100103", .ref = "UN", .descricao = "LATA"});
  loja.Produto({.codigo = 11, .ref = "CX6", .descricao = "CAIXA 6"});
  loja.Produto({.codigo = 12, .ref = "CX12", .descricao = "CAIXA 12"});
  // This row is what makes product 11 a pack: six units of product 10. Product 12 has no such row
  // until the last save of the test.
  loja.Banco("insert into prod1(codigo,codigo_da_composicao,qtde) values(11,10,6)");
  loja.Em(12);
  Tfrmembalagem tela(*loja.produtos);
  tela.FormActivate();
  tela["edtref"].Text = "CX12";
  tela.edtrefEnter();
  EXPECT_EQ(loja.Alertas().back(), "O ítem solicitado não pode compor este produto !!");
  tela["edtref"].Text = "CX6";
  tela.edtrefEnter();
  // A valid quantity, so that the refusal below can only come from the content being a pack.
  tela["edtqtde"].Text = "2";
  tela.btsalvarClick();
  EXPECT_EQ(loja.Alertas().back(), "O produto para embalar é uma embalagem !!");
  tela["edtref"].Text = "UN";
  tela.edtrefEnter();
  tela["edtqtde"].Text = "0";
  tela.btsalvarClick();
  EXPECT_EQ(loja.Alertas().back(), "Falta dados para salvar o registro !!");
  // Still only the row inserted by the test, so none of the refusals above wrote anything.
  EXPECT_EQ(loja.Conta("select count(*) from prod1"), 1);
  // The reference UN is still on the screen from the refused save, so correcting the quantity is
  // enough.
  tela["edtqtde"].Text = "12";
  tela.btsalvarClick();
  EXPECT_TRUE(tela.Fechado());
  EXPECT_EQ(loja.Texto("select qtde from prod1 where codigo=12"), "12");
}

TEST(ProductPack, F2MakesTheUnitFromThePack) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 30, .ref = "CX12", .descricao = "CAIXA 12", .venda = 36, .custo = 24});
  loja.Em(30);
  Tfrmembalagem tela(*loja.produtos);
  tela.FormActivate();
  // A quantity not above 0 is refused before anything is written.
  tela["edtqtde"].Text = "0";
  tela.btembalar_copiandoClick();
  EXPECT_EQ(loja.Alertas().back(), "Falta dados para salvar o registro !!");
  EXPECT_EQ(loja.Conta("select count(*) from produtos"), 1);
  tela["edtqtde"].Text = "12";
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.btembalar_copiandoClick();
  EXPECT_EQ(loja.Alertas().back(),
            "Será clonando os dados do cadastro selecionado para embalar ?!");
  // The new unit's code is not known beforehand, so it is read back through the description, which
  // is the pack's with " - UNIDADE" added.
  const std::string unidade =
      loja.Texto("select codigo from produtos where descricao='CAIXA 12 - UNIDADE'");
  // The queries below append this code to their text and would be broken SQL with an empty one.
  ASSERT_FALSE(unidade.empty());
  EXPECT_EQ(loja.Texto("select un from produtos where codigo=" + unidade), "UN");
  // Cost and price are the pack's divided by the quantity: 24 / 12 = 2 and 36 / 12 = 3.
  EXPECT_EQ(loja.Texto("select custo from produtos where codigo=" + unidade), "2");
  EXPECT_EQ(loja.Texto("select venda from produtos where codigo=" + unidade), "3");
  EXPECT_EQ(loja.Texto("select qtde from produtos where codigo=" + unidade), "0");
  EXPECT_EQ(loja.Texto("select ref from produtos where codigo=" + unidade), "M_" + unidade);
  // The first 12 digits are a 5 and the code padded with zeros to 11 places. Code 31 gives
  // 500000000031, and the check digit 9 completes it.
  const std::string doze = "5" + std::string(11 - unidade.size(), '0') + unidade;
  EXPECT_EQ(loja.Texto("select barra from produtos where codigo=" + unidade),
            doze + DigitoEAN13(doze));
  // The link is stored under the pack's code and points to the unit, with the typed quantity.
  EXPECT_EQ(loja.Texto("select codigo_da_composicao from prod1 where codigo=30"), unidade);
  EXPECT_EQ(loja.Texto("select qtde from prod1 where codigo=30"), "12");
  // The pack is the current product again, not the unit just created.
  EXPECT_EQ(*loja.produtos->CodigoAtual(), 30);
}

// With 30 as the highest code the unit is expected to get 31, whose barcode product 29 already
// holds. A deleted product still blocks its barcode.
TEST(ProductPack, ATakenUnitBarcodeGivesWayToTheCounter) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 30, .ref = "CX12", .descricao = "CAIXA 12", .venda = 36, .custo = 24});
  // A deleted product holds the barcode the next code makes.
  loja.Produto({.codigo = 29, .barra = BarraDaUnidade(31), .descricao = "VELHO", .apagado = true});
  loja.Em(30);
  Tfrmembalagem tela(*loja.produtos);
  tela.FormActivate();
  tela["edtqtde"].Text = "12";
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.btembalar_copiandoClick();
  const std::string barra =
      loja.Texto("select barra from produtos where descricao='CAIXA 12 - UNIDADE'");
  EXPECT_NE(barra, BarraDaUnidade(31));
  EXPECT_EQ(barra.substr(0, 2), "50");
  // The count includes deleted products, so the new barcode is unique in the whole table.
  EXPECT_EQ(loja.Conta("select count(*) from produtos where barra='" + barra + "'"), 1);
}

TEST(ProductPackList, APackThatIsDeletedCannotBeEdited) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 10, .ref = "UN", .descricao = "LATA"});
  loja.Produto({.codigo = 11, .ref = "CX6", .descricao = "CAIXA 6", .apagado = true});
  loja.Banco("insert into prod1(codigo,codigo_da_composicao,qtde) values(11,10,6)");
  Tfrmembalagens lista(*loja.produtos);
  lista.codigo_produto = 10;
  lista.FormActivate();
  // The deleted pack is still listed under its content, product 10. Without this check the refusal
  // below could come from an empty list instead of the deleted state.
  ASSERT_EQ(lista["dbgridembalagens"].Rows.size(), 1u);
  lista.bteditarClick();
  EXPECT_EQ(loja.Alertas().back(), "Não é possível editar este cadastro !");
}

}  // namespace
}  // namespace app
