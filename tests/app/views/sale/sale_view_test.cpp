// The sale screen's view: a sale of two items drawn over fixture data and
// saved as a picture; a key typed into the code field reaches the
// controller.
#include "app/views/sale/sale_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/core/lookups/module_parts.h"
#include "app/sale/customer_picker.h"
#include "app/sale/sale_screen.h"
#include "app/views/pickers/picker_views.h"
#include "app/views/shell/main_window.h"
#include "tests/app/sale/sale_shop.h"
#include "tests/app/views/view_pictures.h"

namespace app {
namespace {

// Exercises the sale screen's logic together with its Qt view in three ways. The first test sends
// key events to the view's line edit and reads the result from the logic object, the second places
// the view inside the main window and types into the logic directly, and the third draws the
// customer picker over its own table model. In each, the shop fixture and the logic object are
// created before the view that refers to them, so they outlive it.
TEST(SaleView, DrawsTheSaleAndForwardsKeys) {
  test_support::TestApplication();
  TLojaVenda loja;
  loja.Produto({.codigo = 10,
                .barra = "7891000000106",
                .ref = "ARROZ",
                .descricao = "ARROZ TIPO 1",
                .venda = 5.5});
  loja.Produto({.codigo = 11,
                .barra = "7891000000113",
                .ref = "FEIJAO",
                .descricao = "FEIJAO PRETO",
                .venda = 7.25});
  Tfrmprinc tela(*loja.principal, *loja.venda);
  views::TVistaVenda vista(tela);
  vista.resize(1100, 560);
  // Takes the first line edit in child order as the code field, so the view needs at least one,
  // and adding another ahead of it would send the keys elsewhere.
  auto* campo = vista.findChildren<QLineEdit*>().front();
  // The first entry sells one item by its reference, the second three items by bar code with a
  // quantity prefix.
  for (const char* codigo : {"ARROZ", "3*7891000000113"}) {
    for (const char* c = codigo; *c != '\0'; ++c) {
      QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*c)));
      QApplication::sendEvent(campo, &tecla);
    }
    // Return carries both its key code and a carriage return as text, unlike the characters above,
    // which carry text alone. It ends each entry.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(campo, &enter);
  }
  EXPECT_EQ(tela.dbgridprod.Rows.size(), 2u);
  // One at 5.50 plus three at 7.25 gives 5.50 + 21.75 = 27.25, shown with a decimal comma.
  EXPECT_EQ(tela.edttotal.Text, "27,25");
  EXPECT_FALSE(test_support::SavePicture(vista, "sale_view").empty());
}

TEST(SaleView, IsTheMainWindowsContent) {
  test_support::TestApplication();
  TLojaVenda loja;
  loja.Produto({.codigo = 12,
                .barra = "7891000000120",
                .ref = "CAFE",
                .descricao = "CAFE TORRADO 500G",
                .venda = 18.9});
  Tfrmprinc tela(*loja.principal, *loja.venda);
  // The window class shares its name with the sale logic class, and only the views namespace tells
  // them apart.
  views::Tfrmprinc janela(*loja.principal, QSize(1366, 768));
  // Created with new because the window takes it into its widget tree, and Qt deletes children
  // with their parent. Since janela is declared after tela, the window and this view are gone
  // before the logic they use.
  auto* vista = new views::TVistaVenda(tela);
  janela.DefinirConteudo(vista);
  janela.Atualizar();
  for (const char32_t c : std::u32string(U"2*CAFE\r")) tela.KeyPress(c);
  // Two at 18.90 make 37.80; the carriage return at the end of the typed text completes the entry.
  EXPECT_EQ(tela.edttotal.Text, "37,80");
  EXPECT_EQ(vista->parentWidget()->parentWidget(), &janela);
  EXPECT_FALSE(test_support::SavePicture(janela, "sale_main_window").empty());
}

TEST(SaleView, CustomerPickerListsCodeNameAndTaxNumber) {
  test_support::TestApplication();
  TLojaVenda loja;
  loja.Banco(
      "insert into cliente(codigo,nome,cnpj,cliente) values(2,'MARIA DA "
      "SILVA','123.456.789-09',true)");
  loja.Banco(
      "insert into cliente(codigo,nome,cnpj,cliente) values(3,'MERCADO BOM PRECO "
      "LTDA','12.345.678/0001-95',true)");
  TPickerTabela picker(Componente(loja.Dados(), "tblcli"), DefinicaoBuscaCli());
  picker.Ativar();
  const auto linhas = picker.Linhas();
  // Two customers were inserted but three are listed, because the shop already has one. That one
  // sorts ahead of code 2, which is why the next check looks at index 1.
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[1], (std::vector<std::string>{"2", "MARIA DA SILVA", "123.456.789-09"}));
  // The request holds a plain pointer to the picker, so the picker has to live as long as the
  // request and the view built from it.
  TDialogRequest pedido{
      .Form = kFormBuscaCli, .Texts = {DefinicaoBuscaCli().titulo}, .Model = &picker};
  views::TTablePickerView tela(picker, pedido);
  tela.resize(640, 320);
  EXPECT_FALSE(test_support::SavePicture(tela, "sale_customer_picker").empty());
}

}  // namespace
}  // namespace app
