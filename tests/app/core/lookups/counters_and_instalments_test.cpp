// The open tab, pre-sale and order figures, and the instalment generator.
#include <gtest/gtest.h>

#include "app/core/base/app_errors.h"
#include "app/core/base/date_routines.h"
#include "app/core/lookups/instalments.h"
#include "app/core/lookups/open_counters.h"
#include "app/core/services/automation_module.h"
#include "engine/client/components/rovida_table.h"
#include "tests/app/core/services/services_shop.h"

namespace app {
namespace {

// Starts each test with an empty pre table, the one that holds tabs, pre-sales and orders
// together, so that the figures come from the test's own rows alone.
class OpenCountersTest : public testing_support::ServicesShopTest {
 protected:
  void SetUp() override {
    ServicesShopTest::SetUp();
    Exec("delete from pre");
  }
};

TEST_F(OpenCountersTest, NothingOpen) {
  // A tab with status false is closed. Its 80 must not reach any total and its table 5 must not
  // count as occupied.
  Insert("pre (numero,tipo_movimento,status,id3,produtos)", {"1,2,false,'5',80"});
  TContadoresAbertos c(*Data);
  EXPECT_EQ(c.QtdeComandasAbertas(), 0);
  EXPECT_EQ(c.QtdeMesasOcupadas(), 0);
  for (int modo = 0; modo < 4; ++modo) {
    EXPECT_EQ(c.TotalComandasAbertas(modo), 0);
    EXPECT_EQ(c.TotalPedidosAbertos(modo), 0);
  }
}

TEST_F(OpenCountersTest, TabsTablesAndTotalsByMode) {
  // tipo_movimento tells the rows apart: 1 is a pre-sale, 2 a tab and 3 an order. Tabs 1 and 2 sit
  // at the same table, so three tabs occupy two tables. Row 6 is a closed order, which matters for
  // the filtered figures below.
  Insert("pre (numero,tipo_movimento,status,id3,produtos,produtos_cancelados)",
         {"1,2,true,'5',50,10", "2,2,true,'5',20,null", "3,2,true,'7',null,null", "4,1,true,null,30,0",
          "5,3,true,null,12,2", "6,3,false,null,99,0"});
  TContadoresAbertos c(*Data);
  EXPECT_EQ(c.QtdeComandasAbertas(), 3);
  EXPECT_EQ(c.QtdeMesasOcupadas(), 2);
  EXPECT_EQ(c.QtdePreVendasAbertas(), 1);
  EXPECT_EQ(c.QtdePedidosAbertos(), 1);
  // Net is produtos less produtos_cancelados with null read as 0: 50 - 10, plus 20, plus 0, gives
  // 60. The gross total of 70 leaves the 10 cancelled in.
  EXPECT_DOUBLE_EQ(c.TotalComandasAbertas(mtLiquido), 60);
  EXPECT_DOUBLE_EQ(c.TotalComandasAbertas(mtCancelamentos), 10);
  EXPECT_DOUBLE_EQ(c.TotalComandasAbertas(mtBruto), 70);
  // An unknown mode gives 0 and raises no error.
  EXPECT_DOUBLE_EQ(c.TotalComandasAbertas(7), 0);
  EXPECT_DOUBLE_EQ(c.TotalPreVendasAbertas(mtLiquido), 30);
  EXPECT_DOUBLE_EQ(c.TotalPedidosAbertos(mtLiquido), 10);
  // The screen's filter on tblpre.
  auto& tblpre = *Data->Table("tblpre");
  // The filter is set while the table is closed and takes effect when it is opened again.
  tblpre.Close();
  tblpre.SetFilterText("tipo_movimento=3");
  tblpre.SetFiltered(true);
  tblpre.Open();
  // These figures follow the screen's filter and nothing else, so the closed order counts too: 12
  // + 99 is 111 gross, and less the 2 cancelled it is 109.
  EXPECT_EQ(c.QtdePreFiltradas(), 2);
  EXPECT_DOUBLE_EQ(c.TotalPreFiltradas(mtBruto), 111);
  EXPECT_DOUBLE_EQ(c.TotalPreFiltradas(mtLiquido), 109);
  tblpre.Close();
  tblpre.SetFilterText("");
  tblpre.SetFiltered(false);
  // The table was left closed just above, and the count must still cover all six rows.
  EXPECT_EQ(c.QtdePreFiltradas(), 6);
}

TEST(Instalments, AmountsDueDatesAndNumbers) {
  const platform::TDateTime hoje = *LerData("14/12/2026");
  // The first instalment absorbs the rounding: 100 in three is 33.33 each, 0.01 short, so it
  // becomes 33.34; in six it is 16.67 each, 0.02 too much, so it becomes 16.65. With interest of 2
  // % a month, 1000 in two gives 1030, which equals 500 for one month (10) plus 500 for two (20),
  // split evenly into 515.
  const struct {
    TPedidoParcelas pedido;
    std::vector<double> valores;
    std::vector<int> dias;
  } casos[] = {
      {{.quantidade = 3, .dias_primeira = 0, .intervalo = 30, .documento = 123, .forma = "BOLETO", .juros_mensal = 0,
        .total = 100},
       {33.34, 33.33, 33.33},
       {0, 30, 60}},
      {{.quantidade = 3, .dias_primeira = 30, .intervalo = 30, .documento = 1, .forma = "", .juros_mensal = 0,
        .total = 90},
       {30, 30, 30},
       {30, 60, 90}},
      {{.quantidade = 2, .dias_primeira = 30, .intervalo = 30, .documento = 1, .forma = "", .juros_mensal = 2,
        .total = 1000},
       {515, 515},
       {30, 60}},
      {{.quantidade = 1, .dias_primeira = 10, .intervalo = 0, .documento = 1, .forma = "", .juros_mensal = 0,
        .total = 0.01},
       {0.01},
       {10}},
      {{.quantidade = 6, .dias_primeira = 0, .intervalo = 7, .documento = 1, .forma = "", .juros_mensal = 0,
        .total = 100},
       {16.65, 16.67, 16.67, 16.67, 16.67, 16.67},
       {0, 7, 14, 21, 28, 35}},
  };
  for (const auto& c : casos) {
    const auto parcelas = GeraParcelas(c.pedido, hoje);
    ASSERT_EQ(parcelas.size(), c.valores.size());
    for (std::size_t k = 0; k < parcelas.size(); ++k) {
      EXPECT_NEAR(parcelas[k].valor_parcela, c.valores[k], 1e-9) << c.pedido.total << " #" << k;
      // Due dates are whole days added to the start: dias_primeira for the first, then intervalo
      // for each further one.
      EXPECT_EQ(parcelas[k].vencimento_parcela, hoje + c.dias[k]);
    }
  }
  const auto p = GeraParcelas(casos[0].pedido, hoje);
  EXPECT_EQ(p[0].numero_duplicata, "001");
  EXPECT_EQ(p[2].numero_duplicata, "003");
  // The document number is filled to five digits and followed by the instalment in two: 123 and 1
  // give 00123 and 01.
  EXPECT_EQ(p[0].numero_nosso, "0012301");
  EXPECT_EQ(p[2].numero_nosso, "0012303");
  EXPECT_EQ(p[1].forma_pgto, "BOLETO");
  // A request for no instalments is refused with an exception instead of returning an empty list.
  EXPECT_THROW(GeraParcelas(TPedidoParcelas{.quantidade = 0, .dias_primeira = 0, .intervalo = 0, .documento = 0, .forma = "", .juros_mensal = 0, .total = 10}, hoje), EConvertError);
}

TEST_F(OpenCountersTest, InstalmentsFillTheScratchTable) {
  Tdmbalc balc(OpcoesDoTdm(*Data));
  balc.DataModuleCreate();
  auto& tabela = *balc.Tabela("tblparcelas");
  const platform::TDateTime hoje = *LerData("01/02/2027");
  // The first run writes four rows and the second three. Finding exactly three afterwards shows
  // that a run replaces the earlier rows and does not add to them.
  GeraParcelas({.quantidade = 4, .dias_primeira = 30, .intervalo = 30, .documento = 7, .forma = "DUP", .juros_mensal = 0, .total = 100},
               hoje, &tabela);
  GeraParcelas({.quantidade = 3, .dias_primeira = 30, .intervalo = 30, .documento = 7, .forma = "DUP", .juros_mensal = 0, .total = 100},
               hoje, &tabela);
  ASSERT_EQ(tabela.RecordCount(), 3);
  tabela.First();
  EXPECT_EQ(tabela.FieldByName("dup").AsString(), "001");
  EXPECT_EQ(tabela.FieldByName("dup_banco").AsString(), "0000701");
  // valor carries the extra cent of the first instalment, while vlnominal keeps the plain share of
  // 33.33.
  EXPECT_DOUBLE_EQ(tabela.FieldByName("valor").AsFloat(), 33.34);
  EXPECT_DOUBLE_EQ(tabela.FieldByName("vlnominal").AsFloat(), 33.33);
  EXPECT_EQ(tabela.FieldByName("venc").AsDateTime(), hoje + 30);
}

}  // namespace
}  // namespace app
