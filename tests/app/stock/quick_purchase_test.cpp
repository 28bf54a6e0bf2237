/*
 * Tests the quick purchase form, which posts each item as soon as it is confirmed. An item goes
 * under a header shared by its document, updates cost and price and raises the stock, on the base
 * product if it is a pack. Deleting an item reverses its stock movement. The margin, the sale
 * price and the warning about the last cost are recomputed as the fields are left.
 */
#include <gtest/gtest.h>

#include "app/stock/quick_purchase.h"
#include "tests/app/stock/stock_shop.h"

namespace app {
namespace {

class CompraExpressa : public ::testing::Test {
 protected:
  // The entry event loads the product with its current cost, so it has to come before the new
  // values are typed.
  void Lancar(Tfrmcompraex& tela, const std::string& ref, const std::string& qtde,
              const std::string& custo, const std::string& venda) {
    tela.edtref.Text = ref;
    tela.edtrefEnter();
    tela.edtqtde.Text = qtde;
    tela.edtcusto.Text = custo;
    tela.edtvenda.Text = venda;
    tela.btokClick();
  }
  TLojaEstoque loja;
};

// Three packs of 12 raise the base from 10 to 46, and five loose units make 51. Deleting the
// pack's item takes 36 away and leaves 15.
TEST_F(CompraExpressa, ANewSupplierAHeaderPerDocumentAndAPackOnItsBase) {
  loja.Produto({.codigo = 1, .qtde = 10, .custo = 1, .venda = 2});   // B
  loja.Produto({.codigo = 2, .qtde = 0, .custo = 20, .venda = 30});  // a pack of 12 B
  // This pack is never purchased. It is here to show that a new base cost reaches each pack of the
  // base: 2,00 x 6 = 12.
  loja.Produto({.codigo = 3, .qtde = 0});                            // another pack of 6 B
  loja.Banco("update produtos set ref='B' where codigo=1");
  loja.Banco("update produtos set ref='CX12' where codigo=2");
  loja.Embalagem(2, 1, 12);
  loja.Embalagem(3, 1, 6);
  Tfrmcompraex tela(*loja.principal);
  tela.FormActivate();
  tela.edtfornecedor.Text = "77";
  // The apostrophe checks that the document number is stored as typed.
  tela.edtdocumento.Text = "12'3";
  Lancar(tela, "CX12", "3", "30,00", "45,00");
  EXPECT_EQ(loja.Linhas("select codigo,nome from cliente where codigo=77"),
            (std::vector<std::string>{"77|NAO DEFINIDO - ALTERAR"}));
  EXPECT_EQ(loja.Linhas("select documento,status,Compra_expressa from compra"),
            (std::vector<std::string>{"12'3|B|True"}));
  EXPECT_EQ(loja.Estoque(1), "46");
  EXPECT_EQ(loja.Linhas("select custo,venda from produtos where codigo=2"),
            (std::vector<std::string>{"30|45"}));
  // A second item joins the header; the base bought at 2,00 makes its packs cost 24 and 12.
  Lancar(tela, "B", "5", "2,00", "3,00");
  EXPECT_EQ(loja.Conta("compra"), 1);
  EXPECT_EQ(loja.Conta("compra1"), 2);
  EXPECT_EQ(loja.Estoque(1), "51");
  EXPECT_EQ(loja.Linhas("select codigo,custo from produtos where codigo in (2,3) order by codigo"),
            (std::vector<std::string>{"2|24", "3|12"}));
  // Deleting the pack's item takes back the 36 units of the base.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.dbgriditens.Row = 0;
  tela.btapagaitemClick();
  EXPECT_EQ(loja.Estoque(1), "15");
  EXPECT_EQ(loja.Conta("compra1"), 1);
}

// A cost of 10 and a price of 12 give a margin of 20% on the cost; typing 50 gives 15,00.
TEST_F(CompraExpressa, MarginsLastPurchaseAndMissingData) {
  loja.Produto({.codigo = 1, .qtde = 0, .custo = 10, .venda = 12});
  loja.Banco("update produtos set ref='P' where codigo=1");
  loja.Banco(
      "insert into compra1(numero,codigo,qtde,custo,data_compra) values(9,1,1,8,'2024-01-10')");
  // The later date makes this the last purchase, so 9,00 is shown and is the cost that new ones
  // are compared with: 9,50 warns and 8,50 does not.
  loja.Banco(
      "insert into compra1(numero,codigo,qtde,custo,data_compra) values(9,1,1,9,'2024-03-05')");
  Tfrmcompraex tela(*loja.principal);
  tela.FormActivate();
  tela.edtref.Text = "P";
  tela.edtrefEnter();
  EXPECT_EQ(tela.edtmargem.Text, "20,00");
  EXPECT_EQ(tela["edtultima"].Text, "9,00");
  EXPECT_EQ(tela["edtrealizada"].Text, "05/03/2024");
  tela.edtmargem.Text = "50";
  tela.edtmargemExit();
  EXPECT_EQ(tela.edtvenda.Text, "15,00");
  tela.edtcusto.Text = "9,50";
  tela.edtcustoExit();
  EXPECT_EQ(loja.Alertas().back(), "O custo atual está mais alto comparado à última aquisição !");
  // The number of alerts is kept because the last text would still be the earlier warning if no
  // new one came.
  const auto avisos = loja.Alertas().size();
  tela.edtcusto.Text = "8,50";
  tela.edtcustoExit();
  EXPECT_EQ(loja.Alertas().size(), avisos);
  // A margin over a zero cost cannot be divided out, so it is shown as 0,00.
  tela.edtcusto.Text = "0";
  tela.edtcustoExit();
  EXPECT_EQ(tela.edtmargem.Text, "0,00");
  tela.btokClick();
  EXPECT_EQ(loja.Alertas().back(), "Lançamento não pode ser efetivado, falta dados !");
  // The refusal comes before the header is written, so no empty purchase is left behind.
  EXPECT_EQ(loja.Conta("compra"), 0);
}

}  // namespace
}  // namespace app
