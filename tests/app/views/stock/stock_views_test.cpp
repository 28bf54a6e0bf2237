// The stock screens drawn over fixture data and saved as pictures for a
// person to look at.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/stock/abc_viewer.h"
#include "app/stock/assembly.h"
#include "app/stock/inventory_block.h"
#include "app/stock/item_edit.h"
#include "app/stock/quick_purchase.h"
#include "app/stock/stock_writeoff.h"
#include "app/views/products/product_form_view.h"
#include "tests/app/stock/stock_shop.h"
#include "tests/app/views/view_pictures.h"

namespace app {
namespace {

// Opens six stock forms over one shop fixture, one after another, and saves a picture of each.
// Foto puts a form in a product view, shows it at the given size, lets Qt handle the pending
// events so the view is laid out, and hands it to SavePicture. An empty path means the picture
// could not be written, and that is what the expectations check; how a screen looks is left to a
// person. The forms share the fixture, so rows added for one are still there for the next.
std::string Foto(TFormulario& tela, const std::string& nome, int largura, int altura) {
  views::TVistaTelaProduto vista(tela);
  vista.resize(largura, altura);
  vista.show();
  QApplication::processEvents();
  return test_support::SavePicture(vista, nome);
}

TEST(StockViews, EveryScreenIsDrawn) {
  // Qt needs its application object before the first widget is constructed and ends the program
  // without it. The returned reference is not used here.
  test_support::TestApplication();
  TLojaEstoque loja;
  loja.Produto({.codigo = 1, .descricao = "CAFE TORRADO 500G", .qtde = 30, .venda = 18.9});
  loja.Produto({.codigo = 2, .descricao = "ACUCAR CRISTAL 1KG", .qtde = 12, .venda = 5});
  loja.Item({.codigo = 1, .qtde = 2, .valor = 18.9, .descricao = "CAFE TORRADO 500G"});
  loja.Item({.codigo = 2, .qtde = 3, .valor = 5, .descricao = "ACUCAR CRISTAL 1KG"});
  Tfrmperdas perdas(*loja.tela);
  perdas.FormActivate();
  perdas.edtdesclcto.Text = "QUEBRA NO DEPOSITO";
  perdas.edtgrupo.Text = "AVARIA";
  EXPECT_FALSE(Foto(perdas, "stock_writeoff", 560, 260).empty());
  Tfrmmanufatura manufatura(*loja.tela);
  manufatura.FormActivate();
  EXPECT_FALSE(Foto(manufatura, "stock_assembly", 760, 520).empty());
  Tfrmedtitemvenda item(loja.Dados(), 1);
  item.FormActivate();
  EXPECT_FALSE(Foto(item, "stock_item_edit", 520, 300).empty());
  // The curve's rows go in before the form is activated. Their figures agree: 120 sold at 18.9
  // make 2268, and the running share goes from 78 to 78 + 15 = 93 in the second row.
  loja.Local(
      "insert into "
      "movabc(codigo,ref,descricao,un,fabrica,grupo_descricao,venda,vendas_qtde,vendas_valor,"
      "vendas_percentual_individual,vendas_percentual_acumulado,curva) values(1,'CAF','CAFE "
      "TORRADO 500G','UN',"
      "'TORREFACAO SUL','MERCEARIA',18.9,120,2268,78,78,'A')");
  loja.Local(
      "insert into "
      "movabc(codigo,ref,descricao,un,fabrica,grupo_descricao,venda,vendas_qtde,vendas_valor,"
      "vendas_percentual_individual,vendas_percentual_acumulado,curva) values(2,'ACU','ACUCAR "
      "CRISTAL 1KG','UN',"
      "'USINA NORTE','MERCEARIA',5,90,450,15,93,'B')");
  Tfrmabc abc(loja.Dados());
  abc.FormActivate();
  EXPECT_FALSE(Foto(abc, "stock_abc_curve", 1200, 420).empty());
  Tfrmcompraex compra(*loja.principal);
  compra.FormActivate();
  compra.edtfornecedor.Text = "77";
  compra.edtdocumento.Text = "123";
  EXPECT_FALSE(Foto(compra, "stock_quick_purchase", 900, 560).empty());
  Tfrmblocoh bloco(*loja.principal);
  bloco.FormActivate();
  EXPECT_FALSE(Foto(bloco, "stock_inventory_block", 820, 240).empty());
}

}  // namespace
}  // namespace app
