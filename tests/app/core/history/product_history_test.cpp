// The product movement history: purchases, sales, counts and write-offs
// of a period for the current product, by date, with the screen's date
// fields and the export.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/base/date_routines.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/history/product_history.h"
#include "app/core/lookups/product_lookups.h"
#include "engine/client/components/rovida_table.h"
#include "tests/app/core/services/services_shop.h"
#include "tests/support/file_bytes.h"

namespace app {
namespace {

// Empties the movement tables and leaves two products and two customers, so the row counts and
// positions in the tests depend on nothing but what each test inserts. Suppliers and customers
// share the cliente table: code 5 serves as a supplier and code 6 as a buyer.
class ProductHistoryTest : public testing_support::ServicesShopTest {
 protected:
  void SetUp() override {
    ServicesShopTest::SetUp();
    Exec("delete from produtos; delete from compra; delete from compra1; delete from cupom; delete from cupom1; "
         "delete from inventario; delete from perdas; delete from cliente");
    Insert("produtos (codigo,ref,descricao,barra,un,marca,apagado)", {"1,'R1','CAFE 500G','789','UN','PILAO',false",
                                                                     "2,'R2','ACUCAR','790','UN','UNIAO',false"});
    Insert("cliente (codigo,nome,cnpj)", {"5,'DISTRIBUIDORA','11.222.333/0001-81'", "6,'JOAO','11144477735'"});
    // The look-up leaves the shared data module on product 1, and the history screen takes its
    // product from there. The searching object itself can therefore be a temporary.
    TBuscasProduto(*Data).LocalizaProdutoPorCodigo("1");
  }
};

TEST_F(ProductHistoryTest, EveryMovementOfThePeriodByDate) {
  // Supplier 99 has no row in cliente, so the second purchase still has to be listed, but without
  // a name.
  Insert("compra (numero,documento,CODIGO_FORNECEDOR)", {"1,'NF 100',5", "2,'NF 200',99"});
  // Two of the five lines belong in the result. Item 3 is not marked compra_baixada, item 4 is for
  // product 2 and item 5 is dated before the period. Item 2 has no time and a null
  // Compra_expressa, which must count as a normal purchase.
  Insert("compra1 (numero,item,codigo,qtde,custo,vl_venda,data_compra,hora_entrada,compra_baixada,Compra_expressa)",
         {"1,1,1,10,8.5,12,'2026-12-03','08:00:00',true,true", "2,2,1,5,8,12,'2026-12-01',null,true,null",
          "2,3,1,99,1,1,'2026-12-02',null,false,false", "1,4,2,7,1,1,'2026-12-02',null,true,false",
          "1,5,1,3,1,1,'2026-10-01',null,true,false"});
  Insert("cupom (numero,data,hora,codigo,nfce_numero)", {"1,'2026-12-04','10:30:00',6,321", "2,'2026-12-05','11:00:00',77,322"});
  // The third item is for product 2 and must not appear, although its receipt also holds a line of
  // product 1.
  Insert("cupom1 (item,numero,codigo,qtde,custo,valor_bruto_unitario,desconto_percentual,valor_arredondamento_unitario)",
         {"1,1,1,2,8.5,10,10,0.01", "2,2,1,1,8.5,10,0,0", "3,2,2,1,1,1,0,0"});
  Insert("inventario (numero,data,hora,codigo,qtde_atual,custo,venda,tipo)", {"1,'2026-12-06','09:00:00',1,40,8.5,12,2"});
  // Here codigo is the product, so the second write-off belongs to product 2 and is left out.
  Insert("perdas (codigo,grupo,data,hora,qtde)", {"1,'VENCIDOS','2026-12-07','18:00:00',1", "2,'X','2026-12-07','18:00:00',1"});

  THistoricoProduto tela(*Data, *LerData("14/12/2026"), Log.get());
  tela.FormActivate();
  // The proposed period ends on the date handed to the constructor and starts 180 days before it.
  EXPECT_EQ(tela.edtdtivendas, "17/06/2026");
  EXPECT_EQ(tela.edtdtfvendas, "14/12/2026");
  // The later start shuts out the purchase of 01/10/2026, which the proposed period would have
  // included.
  tela.edtdtivendas = "01/12/2026";
  tela.btprocessarcupomgeralClick();
  const auto linhas = tela.Linhas();
  // Two purchases, two sales, one count and one write-off, dated 1, 3, 4, 5, 6 and 7 December, so
  // the order by date is also the order of the indexes below.
  ASSERT_EQ(linhas.size(), 6u);
  // Purchases: the unknown supplier leaves tax number and name empty;
  // the quick purchase entry and the others get different kinds.
  EXPECT_EQ(linhas[0][0], "01/12/2026");
  // Each kind of movement has a quantity column of its own: 2 for purchases, 3 for sales, 4 for
  // write-offs and 5 for counts.
  EXPECT_EQ(linhas[0][2], "5,00");
  EXPECT_EQ(linhas[0][8], "");
  EXPECT_EQ(linhas[0][9], "");
  EXPECT_EQ(linhas[0][10], "NF 200");
  EXPECT_EQ(linhas[0][12], "Compra Normal");
  EXPECT_EQ(linhas[1][0], "03/12/2026");
  EXPECT_EQ(linhas[1][1], "08:00:00");
  EXPECT_EQ(linhas[1][9], "DISTRIBUIDORA");
  EXPECT_EQ(linhas[1][12], "Compra Expressa");
  // A sale with 10 % off and a rounding of 0,01 on 10,00 shows 8,99.
  EXPECT_EQ(linhas[2][3], "2,00");
  EXPECT_EQ(linhas[2][7], "8,99");
  EXPECT_EQ(linhas[2][9], "JOAO");
  // The document shown for a sale is its nfce_numero, not the receipt's own number, which is 1.
  EXPECT_EQ(linhas[2][10], "321");
  // An unknown customer.
  EXPECT_EQ(linhas[3][9], "");
  EXPECT_EQ(linhas[4][5], "40,00");
  EXPECT_EQ(linhas[4][11], "Inventário Fiscal");
  EXPECT_EQ(linhas[5][4], "1,00");
  EXPECT_EQ(linhas[5][9], "VENCIDOS");
  // One flag for each row, in the same order as Linhas, true for the two purchases.
  EXPECT_EQ(tela.LinhasDeCompra(), (std::vector<bool>{true, true, false, false, false, false}));
  // The operation log line of the run.
  std::string log;
  // The files of the log folder are joined, so the check does not depend on the name of the file
  // that took the line.
  for (const auto& e : std::filesystem::directory_iterator(Log->PastaLog())) log += test_support::ReadFileText(e.path());
  EXPECT_NE(log.find(":HISTORICO DE PRODUTOS - de 01/12/2026 a 14/12/2026 - 789 CAFE 500G UN PILAO:"), std::string::npos);
}

TEST_F(ProductHistoryTest, EmptyPeriodAndDateFields) {
  THistoricoProduto tela(*Data, *LerData("14/12/2026"), Log.get());
  tela.FormActivate();
  // No movement was inserted, so the run must cope with an empty result over the proposed period.
  tela.btprocessarcupomgeralClick();
  EXPECT_TRUE(tela.Linhas().empty());
  // An unfilled date mask and a day that does not exist are treated alike: leaving the field puts
  // the proposed date back in each.
  tela.edtdtivendas = "  /  /    ";
  tela.edtdtfvendas = "31/02/2026";
  tela.SaiCampoData();
  EXPECT_EQ(tela.edtdtivendas, "17/06/2026");
  EXPECT_EQ(tela.edtdtfvendas, "14/12/2026");
  EXPECT_EQ(tela.Descricao(), "CAFE 500G");
  EXPECT_EQ(tela.Referencia(), "R1");

  TScriptedDialogs dialogs;
  // The scripted answers serve dialogs while this scope lives. It is declared after dialogs, so it
  // ends first and never refers to a destroyed object.
  TDialogServiceScope escopo(dialogs);
  TDialogAnswer periodo = TDialogAnswer::Ok();
  // The values are keyed by the field names of the date screen, and the answer itself by that
  // screen's name; a different spelling would leave the period unchanged.
  periodo.Values["edtdti"] = "01/11/2026";
  periodo.Values["edtdtf"] = "30/11/2026";
  dialogs.Answer("Tfrmselecaodatas", periodo);
  tela.btbuscadatasvendasClick();
  EXPECT_EQ(tela.edtdtivendas, "01/11/2026");
  EXPECT_EQ(tela.edtdtfvendas, "30/11/2026");
  // Export: cancelled writes nothing.
  EXPECT_EQ(tela.btexportarClick(), "");
}

}  // namespace
}  // namespace app
