// The pickers and small dialogs and the product movement history screen
// under the offscreen platform: keys reach the controllers as the forms
// say, and every screen's picture is saved for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include <filesystem>

#include "app/core/base/date_routines.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/history/product_history.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/pickers/list_pickers.h"
#include "app/core/pickers/table_picker.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "app/views/pickers/history_view.h"
#include "app/views/pickers/picker_views.h"
#include "engine/client/components/rovida_table.h"
#include "tests/app/core/services/services_shop.h"
#include "tests/app/views/view_pictures.h"

namespace app::views {
namespace {

void Tecla(QWidget* alvo, int tecla, const QString& texto = {}) {
  QKeyEvent pressiona(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
  QApplication::sendEvent(alvo, &pressiona);
}

class PickerViewsTest : public testing_support::ServicesShopTest {
 protected:
  static void SetUpTestSuite() {
    test_support::TestApplication();
    ServicesShopTest::SetUpTestSuite();
    Exec("delete from produtos; delete from cliente; delete from compra; delete from compra1; delete from cupom; "
         "delete from cupom1; delete from inventario; delete from perdas");
    Insert("produtos (codigo,ref,descricao,barra,marca,linha,qtde,venda,ncm,un,apagado)",
           {"1,'A1','ARROZ TIO JOAO 5KG','7891000315507','TIO JOAO','GRAOS',12,24.9,'10063021','UN',false",
            "2,'F1','FEIJAO PRETO CAMIL 1KG','7896006711117','CAMIL','GRAOS',30,8.49,'07133399','UN',false",
            "3,'B1','BISCOITO MAIZENA','7891000100103','NESTLE','DOCES',45,4.29,'19053100','UN',false",
            "4,'C1','CAFE PILAO 500G','7896089011937','PILAO','BEBIDAS',18,17.9,'09012100','UN',false"});
    Insert("cliente (codigo,nome,cnpj)", {"5,'DISTRIBUIDORA SUL LTDA','11.222.333/0001-81'", "6,'JOAO DA SILVA','111.444.777-35'"});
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
  picker.Ativar();
  TDialogRequest pedido{.Form = "Tfrmbuscaprod", .Texts = {"Pesquisa de produtos"}, .Model = &picker};
  TTablePickerView tela(picker, pedido);
  tela.resize(1000, 420);
  auto* grade = tela.findChild<QTableWidget*>();
  ASSERT_NE(grade, nullptr);
  EXPECT_EQ(grade->rowCount(), 4);
  for (const char* c : {"f", "e", "i"}) Tecla(grade, Qt::Key_F, c);
  EXPECT_EQ(picker.Busca(), "FEI");
  EXPECT_EQ(Data->Table("tblprod")->FieldByName("codigo").AsString(), "2");
  EXPECT_EQ(grade->currentRow(), picker.LinhaAtual());
  Tecla(grade, Qt::Key_F7);
  EXPECT_EQ(picker.Ordem(), 1);
  Tecla(grade, Qt::Key_F8);
  Tecla(grade, Qt::Key_F12);
  EXPECT_EQ(picker.Busca(), "");
  Tecla(grade, Qt::Key_C, "c");
  EXPECT_FALSE(test_support::SavePicture(tela, "Tfrmbuscaprod").empty());
  Tecla(grade, Qt::Key_Return);
  EXPECT_TRUE(tela.confirmado);
  EXPECT_EQ(Data->Table("tblprod")->FieldByName("codigo").AsString(), "4");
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
  Tecla(&id, Qt::Key_Escape);
  EXPECT_EQ(id.edtid->text(), "");

  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  TSelecionaData data("Informe a data de vencimento", "", *LerData("14/12/2026"));
  TfrmselecionadataView tela_data(data);
  EXPECT_EQ(tela_data.findChild<QLineEdit*>()->text(), "14/12/2026");
  tela_data.findChild<QLineEdit*>()->setText("13/12/2026");
  Tecla(&tela_data, Qt::Key_Return);
  EXPECT_FALSE(tela_data.confirmado);  // yesterday refused
  EXPECT_EQ(dialogs.Shown("Tfrmalerta").size(), 1u);
  tela_data.findChild<QLineEdit*>()->setText("14/12/2026");
  EXPECT_FALSE(test_support::SavePicture(tela_data, "Tfrmselecionadata").empty());
  Tecla(&tela_data, Qt::Key_Return);
  EXPECT_TRUE(tela_data.confirmado);

  TSelecaoDatas periodo(*LerData("14/12/2026"));
  TfrmselecaodatasView tela_periodo(periodo);
  auto* calendario = tela_periodo.findChild<QCalendarWidget*>();
  emit calendario->clicked(QDate(2026, 12, 2));
  emit calendario->clicked(QDate(2026, 12, 9));
  EXPECT_EQ(periodo.edtdti, "02/12/2026");
  EXPECT_EQ(periodo.edtdtf, "09/12/2026");
  EXPECT_FALSE(test_support::SavePicture(tela_periodo, "Tfrmselecaodatas").empty());
}

TEST_F(PickerViewsTest, HistoryScreenKeepsItsGridLayout) {
  TBuscasProduto(*Data).LocalizaProdutoPorCodigo("4");
  THistoricoProduto historico(*Data, *LerData("14/12/2026"), Log.get());
  const std::string grade = (std::filesystem::path(Root->Text()) / "gridhistprod.cnf").string();
  {
    Tfrmhistprod tela(historico, grade);
    EXPECT_EQ(historico.edtdtivendas, "17/06/2026");
    tela.findChildren<QLineEdit*>()[2]->setText("01/12/2026");
    tela.Processar();
    EXPECT_EQ(tela.DBGridhist->rowCount(), 5);
    EXPECT_EQ(tela.DBGridhist->item(1, 7)->text(), "16,10");
    EXPECT_TRUE(tela.DBGridhist->item(0, 2)->font().bold());
    tela.DBGridhist->setColumnWidth(9, 260);
    EXPECT_FALSE(test_support::SavePicture(tela, "Tfrmhistprod").empty());
  }
  Tfrmhistprod de_novo(historico, grade);
  EXPECT_EQ(de_novo.DBGridhist->columnWidth(9), 260);
}

TEST(PickerRegistration, EveryFormHasAView) {
  test_support::TestApplication();
  TQtDialogService servico;
  RegisterPickerDialogs(servico);
  for (const char* form : {"Tfrmbuscaprod", "Tfrmbuscacfop", "Tfrmbuscaformacomdesconto", "Tfrmbuscafunc", "Tfrmmodelos",
                           "Tfrmimpressoras", "Tfrmbuscacsosn", "Tfrmbuscamodelos", "Tfrmselecionabd",
                           "Tfrmbuscaimpressoras", "Tfrmdescricoes", "Tfrmid", "Tfrmselecionadata", "Tfrmselecaodatas",
                           "Selecionar_arquivo_salvar", "Selecionar_arquivo_abrir", "selecionar_imagem",
                           "Seleciona_pasta", "Tfrmhisttrib", "Tfrmhistprod"})
    EXPECT_TRUE(servico.Knows(form)) << form;
}

}  // namespace
}  // namespace app::views
