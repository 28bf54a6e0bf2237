// The pickers and small dialogs and the product movement history screen
// under the offscreen platform: keys reach the controllers as the forms
// say, and every screen's picture is saved for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTreeWidget>

#include <filesystem>

#include "app/core/base/date_routines.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/history/product_history.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/pickers/descriptions_picker.h"
#include "app/core/pickers/folder_picker.h"
#include "app/core/pickers/help_window.h"
#include "app/core/pickers/list_pickers.h"
#include "app/core/pickers/picture_window.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/services/memory_datasets.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "app/views/pickers/history_view.h"
#include "app/views/pickers/picker_views.h"
#include "app/views/pickers/small_windows.h"
#include "engine/client/components/rovida_table.h"
#include "tests/app/core/services/services_shop.h"
#include "tests/app/views/view_pictures.h"

namespace app::views {
namespace {

// Sends a key press straight to alvo, whatever has the focus. Letters need texto as well, because
// the searches read the text; function keys go without it.
void Tecla(QWidget* alvo, int tecla, const QString& texto = {}) {
  QKeyEvent pressiona(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
  QApplication::sendEvent(alvo, &pressiona);
}

// The services shop with a small fixed set of products, payment forms and movements. The rows are
// inserted once for the whole suite, so tests share them and should leave them unchanged.
class PickerViewsTest : public testing_support::ServicesShopTest {
 protected:
  // This hides the base class's function of the same name, so the base set-up has to be called by
  // hand; it opens the database used below.
  static void SetUpTestSuite() {
    test_support::TestApplication();
    ServicesShopTest::SetUpTestSuite();
    // Rows left by the base set-up would change the row counts the tests rely on.
    Exec("delete from produtos; delete from cliente; delete from compra; delete from compra1; delete from cupom; "
         "delete from cupom1; delete from inventario; delete from perdas");
    // The biscuit, product 3, is the one with ativo true, and the picker draws it as switched off:
    // the flag reads the other way round from its name.
    Insert("produtos (codigo,ref,descricao,barra,marca,linha,qtde,venda,ncm,CEST,un,apagado,ativo)",
           {"1,'A1','ARROZ TIO JOAO 5KG','7891000315507','TIO JOAO','GRAOS',12,24.9,'10063021',null,'UN',false,false",
            "2,'F1','FEIJAO PRETO CAMIL 1KG','7896006711117','CAMIL','GRAOS',30,8.49,'07133399',null,'UN',false,false",
            "3,'B1','BISCOITO MAIZENA','7891000100103','NESTLE','DOCES',45,4.29,'19053100','1705700','UN',false,true",
            "4,'C1','CAFE PILAO 500G','7896089011937','PILAO','BEBIDAS',18,17.9,'09012100',null,'UN',false,null",
            "5,'L1','LEITE INTEGRAL 1L','7898080640017','ITALAC','LATICINIOS',1250.5,5.99,'04012010','1700300','UN',false,"
            "false"});
    Insert("formas (codigo,atalho,descricao,tipo_operacao,percentual_desconto_forma)",
           {"1,'D','DINHEIRO','',5", "2,'C','CARTAO CREDITO','CR',0", "3,'B','CARTAO DEBITO','DB',0", "4,'P','PIX','',3.5"});
    Insert("cliente (codigo,nome,cnpj)", {"5,'DISTRIBUIDORA SUL LTDA','11.222.333/0001-81'", "6,'JOAO DA SILVA','111.444.777-35'"});
    // From here on each row is a movement of product 4: one purchase, two sales, one stock count
    // and one loss, which makes five lines of history.
    Insert("compra (numero,documento,CODIGO_FORNECEDOR)", {"1,'4512',5"});
    Insert("compra1 (numero,item,codigo,qtde,custo,vl_venda,data_compra,hora_entrada,compra_baixada,Compra_expressa)",
           {"1,1,4,24,11.2,17.9,'2026-12-01','08:12:00',true,false"});
    Insert("cupom (numero,data,hora,codigo,nfce_numero)", {"1,'2026-12-03','10:30:00',6,1021", "2,'2026-12-04','16:45:10',1,1022"});
    Insert("cupom1 (item,numero,codigo,qtde,custo,valor_bruto_unitario,desconto_percentual,valor_arredondamento_unitario)",
           {"1,1,4,2,11.2,17.9,10,0.01", "2,2,4,1,11.2,17.9,0,0"});
    Insert("inventario (numero,data,hora,codigo,qtde_atual,custo,venda,tipo)", {"1,'2026-12-05','19:00:00',4,20,11.2,17.9,0"});
    Insert("perdas (codigo,grupo,data,hora,qtde)", {"4,'AVARIA','2026-12-06','09:20:00',1"});
  }
};

TEST_F(PickerViewsTest, ProductPickerTypesSearchesAndConfirms) {
  TPickerProdutos picker(*Data);
  picker.pasta_grade = Root->Text();
  // The picker loads its rows before the view is built over it, since the view fills its grid from
  // the picker.
  picker.Ativar();
  TDialogRequest pedido{.Form = "Tfrmbuscaprod", .Texts = {"Pesquisa de produtos"}, .Model = &picker};
  TTablePickerView tela(picker, pedido);
  tela.resize(1000, 420);
  auto* grade = tela.findChild<QTableWidget*>();
  ASSERT_NE(grade, nullptr);
  // The switched-off product is listed as well, so all five rows appear, sorted by description.
  EXPECT_EQ(grade->rowCount(), 5);
  EXPECT_FALSE(test_support::SavePicture(tela, "Tfrmbuscaprod").empty());
  // The switched-off biscuit is grey; numbers stand to the right.
  EXPECT_EQ(grade->item(1, 2)->text(), "BISCOITO MAIZENA");
  EXPECT_EQ(grade->item(1, 2)->foreground().color(), QColor(0x80, 0x80, 0x80));
  // NoBrush means that no colour was set, so an ordinary product keeps the grid's default.
  EXPECT_EQ(grade->item(0, 2)->foreground().style(), Qt::NoBrush);
  EXPECT_EQ(grade->item(4, 0)->text(), "1.250,50");
  EXPECT_TRUE(grade->item(4, 0)->textAlignment() & Qt::AlignRight);
  // The key code is F each time and just the text changes, so a search of "FEI" proves that the
  // text is what gets read.
  for (const char* c : {"f", "e", "i"}) Tecla(grade, Qt::Key_F, c);
  EXPECT_EQ(picker.Busca(), "FEI");
  // The search moves the dataset itself, and the next check makes sure that the grid's selected
  // row went along.
  EXPECT_EQ(Data->Table("tblprod")->FieldByName("codigo").AsString(), "2");
  EXPECT_EQ(grade->currentRow(), picker.LinhaAtual());
  Tecla(grade, Qt::Key_F7);
  EXPECT_EQ(picker.Ordem(), 1);
  Tecla(grade, Qt::Key_F8);
  Tecla(grade, Qt::Key_F12);
  // F12 empties the search, so the "c" typed next starts a new one instead of extending "FEI".
  EXPECT_EQ(picker.Busca(), "");
  Tecla(grade, Qt::Key_C, "c");
  EXPECT_FALSE(test_support::SavePicture(tela, "Tfrmbuscaprod_busca").empty());
  Tecla(grade, Qt::Key_Return);
  EXPECT_TRUE(tela.confirmado);
  // The picker returns its choice as the current row of tblprod, here the coffee.
  EXPECT_EQ(Data->Table("tblprod")->FieldByName("codigo").AsString(), "4");
}

TEST_F(PickerViewsTest, ProductPickerGridLayoutIsReadFromTheNFeFileAndSavedToTheNFCeFile) {
  // A folder of its own, so that no layout file from another test is found here.
  test_support::TempFolder pasta;
  TPickerProdutos picker(*Data);
  picker.pasta_grade = pasta.Text();
  picker.Ativar();
  TDialogRequest pedido{.Form = "Tfrmbuscaprod", .Model = &picker};
  {
    // The inner block matters: the layout is written when the view goes away, and the file is
    // looked for right after it.
    TTablePickerView tela(picker, pedido);
    tela.findChild<QTableWidget*>()->setColumnWidth(5, 333);
  }
  const auto gravado = std::filesystem::path(pasta.Text()) / "gridbuscaprodnfce.cnf";
  const auto guardado = std::filesystem::path(pasta.Text()) / "guardado.cnf";
  ASSERT_TRUE(std::filesystem::exists(gravado));
  // The second view below also saves when it goes away and would overwrite the width of 333, so
  // the file is copied aside first.
  std::filesystem::copy_file(gravado, guardado);
  {
    // Nothing is read from the file just saved ...
    TTablePickerView tela(picker, pedido);
    EXPECT_NE(tela.findChild<QTableWidget*>()->columnWidth(5), 333);
  }
  // Under this name the saved layout is read, so the next view must open with the 333 again.
  std::filesystem::copy_file(guardado, std::filesystem::path(pasta.Text()) / "gridbuscaprodnfe.cnf");
  // ... the layout comes from the NF-e picker's file.
  TTablePickerView tela(picker, pedido);
  EXPECT_EQ(tela.findChild<QTableWidget*>()->columnWidth(5), 333);
}

TEST_F(PickerViewsTest, PaymentFormsTaxHistoryAndDescriptionsPictures) {
  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  // The last argument is the amount to pay, from which the discount column is worked out for each
  // payment form.
  TPickerFormas formas(*Data, "", 120);
  formas.Ativar();
  TDialogRequest pedido{.Form = "Tfrmbuscaformacomdesconto", .Kind = 1, .Model = &formas};
  TTablePickerView tela_formas(formas, pedido);
  tela_formas.resize(760, 400);
  auto* grade = tela_formas.findChild<QTableWidget*>();
  ASSERT_EQ(grade->rowCount(), 4);
  EXPECT_EQ(grade->horizontalHeaderItem(3)->text(), "Valor c/ Desconto");
  // Cash has 5% off, 120 - 6 = 114,00; PIX in the fourth row has 3,5% off, 120 - 4,20 = 115,80.
  EXPECT_EQ(grade->item(0, 3)->text(), "114,00");
  EXPECT_EQ(grade->item(3, 3)->text(), "115,80");
  EXPECT_FALSE(test_support::SavePicture(tela_formas, "Tfrmbuscaformacomdesconto").empty());
  // "P" is the shortcut stored with PIX, and a shortcut selects and confirms in one key, without
  // ENTER.
  Tecla(grade, Qt::Key_P, "p");
  EXPECT_TRUE(tela_formas.confirmado);
  EXPECT_EQ(Data->Table("tblforma")->FieldByName("descricao").AsString(), "PIX");

  // This table lives in memory and takes its fields from the dataset definition, so the tax
  // history needs no rows in the database.
  auto historico = CriarTabelaMemoria("tblhisttrib", CamposDoDataSet("tblhisttrib"));
  const struct {
    const char* barra;
    const char* origem;
    double mva, icms, reducao, pst, base;
    int qtde;
  } linhas[] = {{"7891000100103", "SP", 35.0, 12, 0, 18, 4.35, 14},
                {"7891000100103", "PR", 40.05, 7, 33.33, 18, 4.10, 3}};
  for (const auto& l : linhas) {
    // Append opens a new row and Post stores it, so every field has to be set between the two.
    historico->Append();
    historico->FieldByName("barra").SetAsString(l.barra);
    historico->FieldByName("uf_origem").SetAsString(l.origem);
    historico->FieldByName("uf_destino").SetAsString("RS");
    historico->FieldByName("ncm").SetAsString("19053100");
    historico->FieldByName("cest").SetAsString("1705700");
    historico->FieldByName("mva").SetAsFloat(l.mva);
    historico->FieldByName("icms").SetAsFloat(l.icms);
    historico->FieldByName("reducao").SetAsFloat(l.reducao);
    historico->FieldByName("pST").SetAsFloat(l.pst);
    historico->FieldByName("vBCSTRet").SetAsFloat(l.base);
    historico->FieldByName("qtde").SetAsInteger(l.qtde);
    historico->Post();
  }
  // After the last Post the cursor stands on the row just added; the picker should start from the
  // first.
  historico->First();
  TPickerTabela tributos(*historico, THistoricoTributos::Definicao());
  TDialogRequest pedido_tributos{.Form = "Tfrmhisttrib", .Texts = {"Histórico de tributos"}};
  TTablePickerView tela_tributos(tributos, pedido_tributos);
  tela_tributos.resize(1100, 320);
  auto* grade_tributos = tela_tributos.findChild<QTableWidget*>();
  ASSERT_EQ(grade_tributos->rowCount(), 2);
  EXPECT_EQ(grade_tributos->item(1, 5)->text(), "40,05");
  EXPECT_FALSE(test_support::SavePicture(tela_tributos, "Tfrmhisttrib").empty());
  // The handle is released first and the named table is dropped after it.
  historico.reset();
  ApagarTabelaMemoria("tblhisttrib");

  // Descriptions and barcodes are two lists matched by position, so both need the same length and
  // order.
  TDescricoes descricoes({"CAFE PILAO 500G TRADICIONAL", "CAFE PILAO 500G EXTRA FORTE", "CAFE PILAO 250G"},
                         {"7896089011937", "7896089011944", "7896089012354"}, 1);
  descricoes.Ativar();
  TDialogRequest pedido_descricoes{.Form = "Tfrmdescricoes", .Model = &descricoes};
  TTablePickerView tela_descricoes(descricoes, pedido_descricoes);
  tela_descricoes.resize(640, 300);
  auto* grade_descricoes = tela_descricoes.findChild<QTableWidget*>();
  grade_descricoes->setCurrentCell(1, 0);
  EXPECT_FALSE(test_support::SavePicture(tela_descricoes, "Tfrmdescricoes").empty());
  Tecla(grade_descricoes, Qt::Key_Return);
  EXPECT_TRUE(tela_descricoes.confirmado);
  descricoes.Confirmar();
  // Row 1, counted from zero, gives the second description and the barcode at the same position.
  EXPECT_EQ(descricoes.linha, "CAFE PILAO 500G EXTRA FORTE");
  EXPECT_EQ(descricoes.barra, "7896089011944");
}

TEST(SmallWindows, PictureHelpAndFolderPictures) {
  test_support::TestApplication();
  // A picture on a white ground: with transparency the ground goes.
  QImage desenho(360, 240, QImage::Format_RGB32);
  desenho.fill(Qt::white);
  {
    QPainter pintor(&desenho);
    // Smoothing would mix blue and white along the edge; without it each pixel is either the
    // ground or the drawing.
    pintor.setRenderHint(QPainter::Antialiasing, false);
    pintor.setBrush(QColor(0x1f, 0x5f, 0xa8));
    pintor.setPen(Qt::NoPen);
    pintor.drawEllipse(QRect(90, 30, 180, 180));
  }
  // The picture window takes the encoded bytes of an image, so the drawing is saved as a PNG in
  // memory.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  desenho.save(&buffer, "PNG");
  TVisualizaImagem imagem(png.toStdString(), "Foto do produto");
  TfrmimagemView tela_imagem(imagem);
  EXPECT_EQ(tela_imagem.windowTitle(), "Foto do produto");
  EXPECT_FALSE(test_support::SavePicture(tela_imagem, "Tfrmimagem").empty());
  // Pixel (0, 0) is white ground and (180, 120) is the centre of the ellipse. Before the box is
  // ticked the ground is opaque; afterwards its alpha is 0 while the drawing keeps 255.
  EXPECT_EQ(qAlpha(tela_imagem.foto->pixmap().toImage().pixel(0, 0)), 255);
  tela_imagem.transparencia->setChecked(true);
  EXPECT_TRUE(imagem.transparencia);
  EXPECT_EQ(qAlpha(tela_imagem.foto->pixmap().toImage().pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(tela_imagem.foto->pixmap().toImage().pixel(180, 120)), 255);
  EXPECT_FALSE(test_support::SavePicture(tela_imagem, "Tfrmimagem_transparente").empty());
  // Sent to the check box, not to the window, to show that ENTER closes the window even while the
  // box has the focus.
  Tecla(tela_imagem.transparencia, Qt::Key_Return);
  EXPECT_EQ(tela_imagem.result(), QDialog::Accepted);

  test_support::TempFolder pasta;
  TAjuda ajuda(pasta.Text());
  ajuda.obs = "F1 - Ajuda\nF2 - Orçamento\nF6 - Sangria de caixa\n\nLigar para o suporte antes de cancelar uma NFC-e.";
  TfrmajudaView tela_ajuda(ajuda);
  EXPECT_FALSE(test_support::SavePicture(tela_ajuda, "Tfrmajuda").empty());
  // The line goes into the editor alone; closing with Escape has to carry it back to ajuda.obs, so
  // here Escape keeps the changes.
  tela_ajuda.obs->appendPlainText("Troco: sempre conferir.");
  Tecla(&tela_ajuda, Qt::Key_Escape);
  // The appended sentence has 23 characters, all ASCII, so the last 23 bytes are exactly that
  // line.
  EXPECT_EQ(ajuda.obs.substr(ajuda.obs.size() - 23), "Troco: sempre conferir.");

  const std::filesystem::path raiz(pasta.Text());
  for (const char* p : {"dados/backup/2026", "dados/backup/2025", "dados/xml/nfce", "imagens", "temp", ".oculta"})
    std::filesystem::create_directories(raiz / p);
  TBuscaPasta pastas(pasta.Text());
  // The folder chosen earlier is set before Ativar, and the tree then opens with that folder as
  // its current item.
  pastas.pasta_selecionada = (raiz / "dados" / "backup").string();
  pastas.Ativar();
  TfrmbuscapastaView tela_pastas(pastas);
  ASSERT_NE(tela_pastas.arvore->currentItem(), nullptr);
  EXPECT_EQ(tela_pastas.arvore->currentItem()->text(0), "backup");
  EXPECT_EQ(tela_pastas.arvore->currentItem()->childCount(), 2);
  EXPECT_FALSE(test_support::SavePicture(tela_pastas, "Tfrmbuscapasta").empty());
  // The children are sorted by name, so child 1 is 2026 although that folder was created first.
  tela_pastas.arvore->setCurrentItem(tela_pastas.arvore->currentItem()->child(1));
  Tecla(tela_pastas.arvore, Qt::Key_Return);
  EXPECT_TRUE(tela_pastas.confirmado);
  // The result is the full path under the picker's own root, not a path relative to it.
  EXPECT_EQ(pastas.pasta_selecionada, pastas.Raiz() + "/dados/backup/2026");
}

TEST_F(PickerViewsTest, ListsIdentifierAndDatePictures) {
  const auto lista = ListaCodigosTributarios(0, "");
  TDialogRequest pedido{.Form = "Tfrmbuscacsosn", .Texts = {lista.titulo}, .Items = lista.linhas};
  TListPickerView csosn(pedido);
  Tecla(&csosn, Qt::Key_Return);
  EXPECT_EQ(csosn.resposta.Index, 0);  // the first line is selected at opening
  EXPECT_FALSE(test_support::SavePicture(csosn, "Tfrmbuscacsosn").empty());

  TfrmidView id;
  id.edtid->setText("MESA 12");
  EXPECT_FALSE(test_support::SavePicture(id, "Tfrmid").empty());
  // Escape empties the identifier, so a caller cannot mistake a cancelled text for an entered one.
  Tecla(&id, Qt::Key_Escape);
  EXPECT_EQ(id.edtid->text(), "");

  // The refusal below shows an alert; the scripted service records it instead of opening a window
  // that would wait for an answer.
  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  // The day is passed in, so the test does not depend on the clock. LerData gives an optional, and
  // the dereference relies on the text being a valid date.
  TSelecionaData data("Informe a data de vencimento", "", *LerData("14/12/2026"));
  TfrmselecionadataView tela_data(data);
  EXPECT_EQ(tela_data.findChild<QLineEdit*>()->text(), "14/12/2026");
  tela_data.findChild<QLineEdit*>()->setText("13/12/2026");
  Tecla(&tela_data, Qt::Key_Return);
  EXPECT_FALSE(tela_data.confirmado);  // yesterday refused
  EXPECT_EQ(dialogs.Shown("Tfrmalerta").size(), 1u);
  // The same day as the limit is accepted, so the limit itself is included.
  tela_data.findChild<QLineEdit*>()->setText("14/12/2026");
  EXPECT_FALSE(test_support::SavePicture(tela_data, "Tfrmselecionadata").empty());
  Tecla(&tela_data, Qt::Key_Return);
  EXPECT_TRUE(tela_data.confirmado);

  TSelecaoDatas periodo(*LerData("14/12/2026"));
  TfrmselecaodatasView tela_periodo(periodo);
  auto* calendario = tela_periodo.findChild<QCalendarWidget*>();
  // The signal is emitted directly in place of a mouse click. The first click sets the start of
  // the period and the second its end.
  emit calendario->clicked(QDate(2026, 12, 2));
  emit calendario->clicked(QDate(2026, 12, 9));
  EXPECT_EQ(periodo.edtdti, "02/12/2026");
  EXPECT_EQ(periodo.edtdtf, "09/12/2026");
  EXPECT_FALSE(test_support::SavePicture(tela_periodo, "Tfrmselecaodatas").empty());
}

TEST_F(PickerViewsTest, HistoryScreenKeepsItsGridLayout) {
  // The history gets no product code: it works on the product the table stands on, so product 4 is
  // located first.
  TBuscasProduto(*Data).LocalizaProdutoPorCodigo("4");
  THistoricoProduto historico(*Data, *LerData("14/12/2026"), Log.get());
  const std::string grade = (std::filesystem::path(Root->Text()) / "gridhistprod.cnf").string();
  {
    Tfrmhistprod tela(historico, grade);
    // The proposed start lies 180 days before the given day: 14/12/2026 less 180 days is
    // 17/06/2026.
    EXPECT_EQ(historico.edtdtivendas, "17/06/2026");
    // The field is picked by its position among the view's line edits, so a new edit placed ahead
    // of it would shift the index.
    tela.findChildren<QLineEdit*>()[2]->setText("01/12/2026");
    tela.Processar();
    EXPECT_EQ(tela.DBGridhist->rowCount(), 5);
    // The first sale has a unit price of 17,90 with 10% off, 16,11, less the rounding of 0,01,
    // which gives 16,10.
    EXPECT_EQ(tela.DBGridhist->item(1, 7)->text(), "16,10");
    EXPECT_TRUE(tela.DBGridhist->item(0, 2)->font().bold());
    // The width is saved when the inner block destroys the view, and the second view over the same
    // file has to open with it.
    tela.DBGridhist->setColumnWidth(9, 260);
    EXPECT_FALSE(test_support::SavePicture(tela, "Tfrmhistprod").empty());
  }
  Tfrmhistprod de_novo(historico, grade);
  EXPECT_EQ(de_novo.DBGridhist->columnWidth(9), 260);
}

// A form name without a registered view would surface when a screen asks for it; here each name is
// looked up in advance, and a missing one is printed with the failure.
TEST(PickerRegistration, EveryFormHasAView) {
  test_support::TestApplication();
  TQtDialogService servico;
  RegisterPickerDialogs(servico);
  for (const char* form : {"Tfrmbuscaprod", "Tfrmbuscacfop", "Tfrmbuscaformacomdesconto", "Tfrmbuscafunc", "Tfrmmodelos",
                           "Tfrmimpressoras", "Tfrmbuscacsosn", "Tfrmbuscamodelos", "Tfrmselecionabd",
                           "Tfrmbuscaimpressoras", "Tfrmdescricoes", "Tfrmid", "Tfrmselecionadata", "Tfrmselecaodatas",
                           "Selecionar_arquivo_salvar", "Selecionar_arquivo_abrir", "selecionar_imagem",
                           "Seleciona_pasta", "Tfrmhisttrib", "Tfrmhistprod", "Tfrmimagem", "Tfrmajuda", "Tfrmbuscapasta"})
    EXPECT_TRUE(servico.Knows(form)) << form;
}

}  // namespace
}  // namespace app::views
