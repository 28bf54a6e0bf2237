// The product screens drawn over fixture data and saved as pictures for a
// person to look at, the stock listing as a PDF beside them; a key typed
// into the browser's grid reaches its search.
#include "app/views/products/product_form_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/products/product_browser.h"
#include "app/products/product_dialogs.h"
#include "app/products/product_listing.h"
#include "app/products/product_pack.h"
#include "app/products/product_register.h"
#include "app/products/product_tax.h"
#include "fiscal/print/base/band_report.h"
#include "platform/report/qt_report_engine.h"
#include "tests/app/products/product_shop.h"
#include "tests/app/views/view_pictures.h"

namespace app {
namespace {

// Seeds a shop with six products, then runs the product screens over it in three tests. Catalogo
// fills the tables and Foto wraps a screen's logic object in the shared view and saves what it
// paints. The screens in a test share the shop's product module, so loja.Em decides which product
// a screen opens on and has to come before that screen's FormActivate. The other tests type a
// search into the browser's grid and compare the stock listing's totals with sums worked out from
// the seeded prices.
void Catalogo(TLojaProdutos& loja) {
  loja.Banco(
      "update sistema set fantasia='MERCADO BOA VISTA',razao='BOA VISTA COMERCIO LTDA',"
      "cidade='CAMPINAS',uf='SP',cnpj='12.345.678/0001-95',telefone='(19) 3232-0000'");
  const struct {
    int codigo;
    const char* barra;
    const char* ref;
    const char* descricao;
    double venda, custo, qtde;
  } produtos[] = {
      {10, "7891000100103", "AG500", "AGUA MINERAL SEM GAS 500ML", 3.5, 2, 48},
      {11, "7891000100110", "SU1", "SUCO DE UVA INTEGRAL 1L", 12, 7.4, 12},
      {12, "7891000100127", "BL2", "BOLO DE CENOURA", 15, 6, 0},
      {13, "7891000100134", "CX12", "CAIXA 12 AGUA MINERAL", 36, 24, 4},
      {14, "7891000100141", "KIT1", "CESTA CAFE DA MANHA", 17, 0, 2},
      {15, "7891000100158", "CAF", "CAFE TORRADO E MOIDO 500G", 18.9, 11.2, 30},
  };
  // The rows go in first because the statements below refer to these codes: the updates need
  // existing rows to change, and the composition rows name the products they join.
  for (const auto& p : produtos)
    loja.Produto({.codigo = p.codigo,
                  .barra = p.barra,
                  .ref = p.ref,
                  .descricao = p.descricao,
                  .venda = p.venda,
                  .custo = p.custo,
                  .qtde = p.qtde});
  loja.Banco(
      "update produtos set un='UN',ncm='22011000',marca='FONTE CLARA',linha='BEBIDAS' where codigo "
      "in (10,13)");
  loja.Banco("update produtos set ativo=true where codigo=12");
  // The retained tax figures agree with each other: a base of 10 at 18 percent gives 1.8. Change
  // them together.
  loja.Banco(
      "insert into prod6(codigo,cfop,cst_icms,icms,vBCSTRet,pST,vICMSSTRet) "
      "values(10,'405','060',18,10,18,1.8)");
  // Kit 14 is made of two of product 10 at 3.5 and one of product 11 at 10, so 2 * 3.5 + 10 = 17,
  // the sale price given to product 14 above. A new component price needs a new kit price too.
  loja.Banco("insert into prod2(codigo,codigo_da_composicao,qtde,preco_venda) values(14,10,2,3.5)");
  loja.Banco("insert into prod2(codigo,codigo_da_composicao,qtde,preco_venda) values(14,11,1,10)");
  // Pack 13 holds twelve of product 10. Its cost of 24 is twelve times the unit cost of 2, while
  // its sale price of 36 is below 12 * 3.5 = 42.
  loja.Banco("insert into prod1(codigo,codigo_da_composicao,qtde) values(13,10,12)");
  loja.Banco(
      "insert into prod4(codigo,arquivo) values(10,'78910001001035074220251207101530042.jpg')");
}

std::string Foto(TTelaProduto& tela, const std::string& nome, int largura, int altura) {
  // The view works on the caller's screen and dies on return, so one screen object can be pictured
  // and then still be inspected. It is shown and pending events are processed before the picture,
  // so that the layout for the requested size has been applied.
  views::TVistaTelaProduto vista(tela);
  vista.resize(largura, altura);
  vista.show();
  QApplication::processEvents();
  return test_support::SavePicture(vista, nome);
}

TEST(ProductViews, EveryScreenIsDrawn) {
  test_support::TestApplication();
  TLojaProdutos loja;
  Catalogo(loja);
  Tfrmprod browser(*loja.produtos);
  browser.FormActivate();
  EXPECT_FALSE(Foto(browser, "products_browser", 1250, 620).empty());
  // Makes product 10 the current one for the register, tax, price and NCM screens that follow.
  loja.Em(10);
  Tfrmcadprod cadastro(*loja.produtos);
  cadastro.FormActivate();
  cadastro.bttribprevistosClick();
  EXPECT_FALSE(Foto(cadastro, "products_register", 1000, 640).empty());
  Tfrmdadosprod dados(*loja.produtos);
  dados.FormActivate();
  EXPECT_FALSE(Foto(dados, "products_tax_data", 1100, 760).empty());
  Tfrmprecoprod preco(*loja.produtos);
  preco.FormActivate();
  EXPECT_FALSE(Foto(preco, "products_price_dialog", 560, 220).empty());
  Tfrmedtncmprod ncm(*loja.produtos);
  // This dialog is told its product through a field, as text, and the field has to be set before
  // FormActivate runs.
  ncm.codigo = "10";
  ncm.FormActivate();
  EXPECT_FALSE(Foto(ncm, "products_ncm_dialog", 520, 200).empty());
  // Product 14 is the one with kit components, so the kit grid has rows to draw.
  loja.Em(14);
  Tfrmkit kit(*loja.produtos);
  kit.FormActivate();
  EXPECT_FALSE(Foto(kit, "products_kit", 1100, 520).empty());
  loja.Em(13);
  Tfrmembalagem embalagem(*loja.produtos);
  embalagem.FormActivate();
  EXPECT_FALSE(Foto(embalagem, "products_pack", 640, 320).empty());
  Tfrmembalagens lista(*loja.produtos);
  // The list is asked about product 10, the content of the pack, although the current product is
  // still 13.
  lista.codigo_produto = 10;
  lista.FormActivate();
  EXPECT_FALSE(Foto(lista, "products_pack_list", 760, 320).empty());
  Tfrmfiltraprod filtro(*loja.produtos);
  EXPECT_FALSE(Foto(filtro, "products_filter", 820, 360).empty());
  Tfrmcaptura captura(*loja.produtos);
  captura.FormActivate();
  {
    // A camera picture: a gradient drawn as a BMP and made a JPEG.
    QImage quadro(320, 240, QImage::Format_RGB32);
    // Red grows with x and green with y while blue stays at 160. Integer division keeps the
    // channels within a byte: the last column gives 319 * 255 / 320 = 254 and the last row 239 *
    // 255 / 240 = 253.
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) quadro.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 240, 160));
    QByteArray bmp;
    QBuffer saida(&bmp);
    saida.open(QIODevice::WriteOnly);
    quadro.save(&saida, "BMP");
    // The length is passed explicitly because BMP data contains zero bytes, which would cut short
    // a string built from the pointer alone.
    const std::string jpeg =
        views::ParaJPEG(std::string(bmp.constData(), static_cast<std::size_t>(bmp.size())), 80);
    // A JPEG stream starts with the bytes FF D8, so this shows that the conversion produced one
    // before the screen is given it.
    ASSERT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    captura.imagem_camera = captura.imagem_capturada = jpeg;
  }
  EXPECT_FALSE(Foto(captura, "products_capture", 560, 260).empty());
}

TEST(ProductViews, TypingInTheBrowsersGridSearches) {
  test_support::TestApplication();
  TLojaProdutos loja;
  Catalogo(loja);
  Tfrmprod browser(*loja.produtos);
  browser.FormActivate();
  views::TVistaTelaProduto vista(browser);
  auto* grade = vista.findChild<QTableWidget*>("dbgridprod");
  ASSERT_NE(grade, nullptr);
  // Each character travels as the event's text with key code 0, so the grid has to act on the
  // text. sendEvent delivers straight to the grid, which needs neither focus nor a visible window.
  for (const char* c = "CAFE T"; *c != '\0'; ++c) {
    QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*c)));
    QApplication::sendEvent(grade, &tecla);
  }
  EXPECT_EQ(browser["edtbusca"].Text, "CAFE T");
  // Two descriptions contain CAFE, those of products 14 and 15, but only the one of 15 goes on
  // with a T, so the whole typed text is needed to tell them apart.
  EXPECT_EQ(*loja.produtos->CodigoAtual(), 15);
}

TEST(ProductViews, TheStockListingIsAPdf) {
  test_support::TestApplication();
  auto motor = platform::report::CriarMotorRelatoriosQt();
  // The engine is registered as a plain pointer while motor keeps ownership. It is unregistered
  // right after the PDF is made, so the registry does not keep a pointer to an engine destroyed at
  // the end of the test.
  fiscal::RegistrarMotorRelatorios(motor.get());
  TLojaProdutos loja;
  Catalogo(loja);
  loja.Listar();
  fiscal::TRLRelatorio relatorio = RelatorioDoEstoque(*loja.produtos);
  std::ostringstream pdf;
  fiscal::TRLInfoPDF info;
  info.Titulo = relatorio.Titulo;
  fiscal::MotorRelatorios().GerarPDF({&relatorio}, info, pdf);
  fiscal::RegistrarMotorRelatorios(nullptr);
  ASSERT_EQ(pdf.str().substr(0, 5), "%PDF-");
  const auto pasta = std::filesystem::path(BALCORA_BINARY_DIR) / "test-pictures";
  std::filesystem::create_directories(pasta);
  // Binary mode keeps the PDF bytes unchanged on platforms that translate line ends.
  std::ofstream(pasta / "products_stock_listing.pdf", std::ios::binary) << pdf.str();
  const auto [custo, venda] = TotaisDoEstoque(*loja.produtos);
  // The cost comes to 96 + 88.8 + 96 + 336 = 616.8. Product 12 has no stock and kit 14 has a cost
  // of zero, so neither adds anything and both are left out of the sum.
  EXPECT_DOUBLE_EQ(custo, 48 * 2 + 12 * 7.4 + 4 * 24 + 30 * 11.2);
  // The sale value does include the two kits at 17: 168 + 144 + 144 + 34 + 567 = 1057.
  EXPECT_DOUBLE_EQ(venda, 48 * 3.5 + 12 * 12 + 4 * 36 + 2 * 17 + 30 * 18.9);
}

}  // namespace
}  // namespace app
