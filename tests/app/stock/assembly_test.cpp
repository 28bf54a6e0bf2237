/*
 * Drives the assembly form over a real shop database, with the sale list in vendanfce as the list
 * of parts. A test stocks products, lists items, then opens the form on the sale screen, picks the
 * product by its reference and clicks. Assembling takes the listed parts out of stock and adds the
 * chosen product; dismantling does the reverse. The results are read back from produtos, the
 * header table manufatura and its item table manufatura1, joined by numero.
 */
#include <gtest/gtest.h>

#include "app/stock/assembly.h"
#include "tests/app/stock/stock_shop.h"

namespace app {
namespace {

class Manufatura : public ::testing::Test {
 protected:
  // The entry event is what looks the reference up, so the text must be in place before it is
  // called. An unknown reference raises an alert and leaves no product chosen.
  void Escolher(Tfrmmanufatura& tela, const std::string& ref) {
    tela.edtref.Text = ref;
    tela.edtrefEnter();
  }
  TLojaEstoque loja;
};

// The basket starts with a null stock, which has to count as zero: one basket assembled gives 1.
// The parts go from 10 to 7 and from 5 to 4.
TEST_F(Manufatura, AGiftBasketFromTwoProducts) {
  loja.Produto({.codigo = 1, .qtde = 10});
  loja.Produto({.codigo = 2, .qtde = 5});
  loja.Produto({.codigo = 3, .estoque_nulo = true});
  // The reference is set by SQL because TProdutoEstoque has no field for it.
  loja.Banco("update produtos set ref='CESTA' where codigo=3");
  loja.Item({.codigo = 1, .qtde = 3});
  loja.Item({.codigo = 2, .qtde = 1});
  Tfrmmanufatura tela(*loja.tela);
  tela.FormActivate();
  EXPECT_EQ(tela.dbgridprod.Rows.size(), 2u);
  Escolher(tela, "CESTA");
  EXPECT_EQ(tela.codigo_produto, "3");
  EXPECT_EQ(tela.edtqtde.Text, "1,00");
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.btokClick();
  EXPECT_TRUE(tela.Fechado());
  EXPECT_EQ(loja.Estoque(1), "7");
  EXPECT_EQ(loja.Estoque(2), "4");
  EXPECT_EQ(loja.Estoque(3), "1");
  EXPECT_EQ(loja.Linhas("select codigo,qtde,tipo from manufatura"),
            (std::vector<std::string>{"3|1|0"}));
  EXPECT_EQ(loja.Linhas("select codigo,qtde from manufatura1 order by codigo"),
            (std::vector<std::string>{"1|3", "2|1"}));
  // Two joined rows show that both parts carry the header's number.
  EXPECT_EQ(loja.Texto("select count(*) from manufatura m, manufatura1 i where m.numero=i.numero"),
            "2");
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 0);
}

// Packs move the stock of their base product. Two boxes of 12 take 24 from product 1, so 100
// becomes 76, and product 2 gains 24 loose units plus one pack of 6, which makes 30. The boxes'
// own stocks, 9 and 0, stay as they were.
TEST_F(Manufatura, TwoBoxesOfTwelveDismantledIntoUnits) {
  loja.Produto({.codigo = 1, .qtde = 100});  // B, the unit of the box
  loja.Produto({.codigo = 2, .qtde = 0});    // C, listed
  loja.Produto({.codigo = 5, .qtde = 9});    // the box
  loja.Produto({.codigo = 6, .qtde = 0});    // a listed pack of 6 of C
  loja.Banco("update produtos set ref='CX12' where codigo=5");
  loja.Embalagem(5, 1, 12);
  loja.Embalagem(6, 2, 6);
  loja.Item({.codigo = 2, .qtde = 24});
  loja.Item({.codigo = 6, .qtde = 1});
  Tfrmmanufatura tela(*loja.tela);
  tela.FormActivate();
  Escolher(tela, "CX12");
  tela.edtqtde.Text = "2";
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.btdesmontarClick();
  EXPECT_EQ(loja.Estoque(1), "76");
  EXPECT_EQ(loja.Estoque(2), "30");
  EXPECT_EQ(loja.Estoque(5), "9");
  EXPECT_EQ(loja.Estoque(6), "0");
  EXPECT_EQ(loja.Linhas("select codigo,qtde,tipo from manufatura"),
            (std::vector<std::string>{"5|2|1"}));
  // The item rows keep the list as it was entered, so the pack stays 6|1 and is not turned into
  // six units of product 2. The header above has tipo 1 here and 0 for an assembly.
  EXPECT_EQ(loja.Linhas("select codigo,qtde from manufatura1 order by codigo"),
            (std::vector<std::string>{"2|24", "6|1"}));
}

TEST_F(Manufatura, MissingDataAndUnknownProductsWriteNothing) {
  loja.Produto({.codigo = 1, .qtde = 10});
  loja.Item({.codigo = 1, .qtde = 3});
  Tfrmmanufatura tela(*loja.tela);
  tela.FormActivate();
  Escolher(tela, "NADA");
  EXPECT_EQ(loja.Alertas().back(), "O cadastro solicitado não foi encontrado !");
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.btokClick();
  EXPECT_EQ(loja.Alertas().back(), "Não é possível finalizar esta operação. Falta dados !");
  EXPECT_FALSE(tela.Fechado());
  EXPECT_EQ(loja.Conta("manufatura"), 0);
  EXPECT_EQ(loja.Estoque(1), "10");
  // An empty list: the sale screen's button refuses.
  loja.Local("delete from vendanfce");
  loja.tela->Click((*loja.tela)["btmanufatura"]);
  EXPECT_EQ(loja.Alertas().back(),
            "Não é possível fazer manufatura. Não tem produtos para transformar !");
}

}  // namespace
}  // namespace app
