// The totals of the sale in progress and the service fee line under them,
// for each movement type and fee setting; the sums the recording and the
// payment screen use.
#include <gtest/gtest.h>

#include "app/core/services/automation_module.h"
#include "tests/app/sale/sale_shop.h"

namespace app {
namespace {

// Rows are written straight into vendanfce, past the entry line, so each sum is tested on exact
// figures.
class SaleTotals : public ::testing::Test {
 protected:
  // liquido is the net price of one unit, while bruto is the gross total of the whole row. taxa
  // marks an item that carries its own fee.
  void Item(int item, double qtde, double liquido, double bruto, bool taxa = false) {
    loja.Local(
        "insert into "
        "vendanfce(item_na_venda,codigo,qtde,valor_liq_unitario,total_bruto,taxa_servico) "
        "values(:item,1,:qtde,:liquido,:bruto,:taxa)",
        {{"item", std::int64_t{item}},
         {"qtde", qtde},
         {"liquido", liquido},
         {"bruto", bruto},
         {"taxa", taxa}});
  }
  TVendaEmAndamento& venda() { return *loja.venda; }
  TLojaVenda loja;
};

// The items add up to 15.5 and the fee is 10 %: 1.55, giving 17.05. For home delivery the fee also
// counts the 7 of delivery: 22.5 plus 2.25 is 24.75.
TEST_F(SaleTotals, TotalAndFeeLineByMovementTypeAndSetting) {
  loja.Produto({.codigo = 50, .ref = "TX", .descricao = "Taxa de serviço", .venda = 0});
  loja.Banco("update confignf set codigo_taxa_servico=50");
  struct TCaso {
    int tipo_taxa;  // confignf.tipo_taxa_servico
    bool taxa;      // the fee switched on
    int movimento;
    double frete;
    double total;
    std::string linha;
  };
  const std::vector<TCaso> casos = {
      {0, true, 0, 0, 17.05, "(+)Taxa de serviços -> R$ 1,55"},
      {2, true, 4, 0, 17.05, "(+)Taxa de serviços -> R$ 1,55"},
      {1, true, 0, 0, 17.05, "(+)TX TAXA DE SERVIÇO -> R$ 1,55"},
      {3, true, 1, 0, 17.05, "(+)TX TAXA DE SERVIÇO -> R$ 1,55"},
      {7, true, 0, 0, 17.05, ""},  // another setting adds the fee without a line
      {0, true, 5, 0, 15.5, ""},   // a quote carries no fee
      {0, true, 11, 0, 15.5, ""},
      {0, false, 0, 0, 15.5, ""},
      {0, true, 3, 7, 24.75, "(+)Taxa de serviços -> R$ 2,25"},  // the fee on items and delivery
      {0, false, 3, 7, 22.5, ""},
      {0, false, 2, 7, 15.5, ""},  // the delivery fee only for home delivery
  };
  Item(1, 1, 10, 10);
  Item(2, 1, 5.5, 5.5);
  // Under settings 1 and 3 the line is built from the ref and the description of product 50,
  // giving "TX TAXA DE SERVIÇO".
  loja.Banco("update produtos set descricao='TAXA DE SERVIÇO' where codigo=50");
  for (const auto& c : casos) {
    loja.Banco("update confignf set tipo_taxa_servico=:tipo",
               {{"tipo", std::int64_t{c.tipo_taxa}}});
    // The setting was changed in the database only; the sale in progress has to reload it before
    // the totals are taken.
    venda().Recarregar_Configuracoes();
    loja.principal->Terminal_Taxa_de_Servicos = c.taxa;
    loja.principal->Terminal_Tipo_de_Movimento = c.movimento;
    venda().Terminal_Vl_Frete = c.frete;
    // An old text is put in first, so the cases that expect an empty line prove that it is cleared
    // and not just left alone.
    venda().Linha.lbtaxa_servicos = "antiga";
    SCOPED_TRACE(std::to_string(c.tipo_taxa) + "/" + std::to_string(c.movimento));
    EXPECT_NEAR(venda().Atualizar_Totais_Venda(0), c.total, 1e-9);
    EXPECT_EQ(venda().Linha.lbtaxa_servicos, c.linha);
  }
  // The touch items dialog has its own line.
  loja.principal->Terminal_Tipo_de_Movimento = 0;
  loja.principal->Terminal_Taxa_de_Servicos = true;
  loja.Banco("update confignf set tipo_taxa_servico=0");
  venda().Recarregar_Configuracoes();
  venda().Linha.lbtaxa_servicos = "antiga";
  // The argument chooses the line: 1 writes the touch one and empties the other, 0 writes the line
  // of the main screen.
  venda().Atualizar_Totais_Venda(1);
  EXPECT_EQ(venda().Linha.lbtaxa_servicos_touch, "(+)Taxa de serviços -> R$ 1,55");
  EXPECT_EQ(venda().Linha.lbtaxa_servicos, "");
}

TEST_F(SaleTotals, SumsCountEachItemAsTheGridShowsIt) {
  EXPECT_DOUBLE_EQ(venda().Atualizar_Totais_Venda(0), 0);
  EXPECT_EQ(venda().Total_Quantidade_Venda(), "0.00");
  // 0.3333 x 3.00 counts as 1.000; an item with its own fee counts 10 % more.
  Item(1, 0.3333, 3, 1.2);
  Item(2, 2, 4.5, 10);
  Item(3, 1, 10, 10, true);
  // Each row is rounded before it is added: 0.3333 x 3 = 0.9999 counts as 1, 2 x 4.5 as 9, and 10
  // with its own 10 % as 11, in all 21.
  EXPECT_NEAR(venda().Atualizar_Totais_Venda(0), 1 + 9 + 11, 1e-9);
  // The fee is taken on the 21, so the surcharge of item 3 is part of its base.
  EXPECT_NEAR(venda().Valor_Taxa_Servico(), 2.1, 1e-9);
  EXPECT_NEAR(venda().Total_Bruto_Venda(), 21.2, 1e-9);
  // Gross less net, row by row: 1.2 - 1, 10 - 9 and 10 - 11. The item with its own fee counts as a
  // negative discount.
  EXPECT_NEAR(venda().Total_Descontos_Venda(), 0.2 + 1 - 1, 1e-9);
  // 0.3333 + 2 + 1 = 3.3333, shown with two places.
  EXPECT_EQ(venda().Total_Quantidade_Venda(), "3,33");
  // Home delivery of an empty sale totals its fee.
  loja.Local("delete from vendanfce");
  loja.principal->Terminal_Tipo_de_Movimento = 3;
  venda().Terminal_Vl_Frete = 7;
  EXPECT_DOUBLE_EQ(venda().Atualizar_Totais_Venda(0), 7);
}

TEST_F(SaleTotals, PaymentLinesAndStoreCredit) {
  EXPECT_DOUBLE_EQ(venda().Total_Pagamentos_Venda(), 0);
  EXPECT_FALSE(venda().Venda_Tem_Convenio());
  loja.Local(
      "insert into vendanfce1(forma,evento,valor_pgto_nfe,acrescimo_v) values('DINHEIRO',0,10,0)");
  loja.Local(
      "insert into vendanfce1(forma,evento,valor_pgto_nfe,acrescimo_v) "
      "values('CONVENIO',2,5.5,0.5)");
  // The payments are 10 + 5.5; the surcharge of 0.5 is not added here but has its own sum.
  EXPECT_DOUBLE_EQ(venda().Total_Pagamentos_Venda(), 15.5);
  EXPECT_DOUBLE_EQ(venda().Total_Acrescimos_Pagamentos(), 0.5);
  EXPECT_TRUE(venda().Venda_Tem_Convenio());
  // The in-memory payment list is looked at on its own.
  EXPECT_FALSE(venda().Pagamentos_Tem_Convenio());
  auto& pgto = *dmbalc->Tabela("tblpgto");
  // The table may already be open, and the list is still without a CONVENIO row although
  // vendanfce1 has one.
  if (!pgto.Active()) pgto.Open();
  pgto.Append();
  pgto.FieldByName("forma").SetAsString("CONVENIO");
  pgto.FieldByName("evento").SetAsInteger(2);
  pgto.Post();
  EXPECT_TRUE(venda().Pagamentos_Tem_Convenio());
}

TEST_F(SaleTotals, MovementTypeLabel) {
  const std::vector<std::pair<int, std::string>> casos = {{0, "LOCAL"},
                                                          {3, "ENTREGA A DOMICÍLIO  - > R$ 7,00"},
                                                          {5, "ORÇAMENTO DE VENDA"},
                                                          {9, "SAÍDA AVULSA DE ESTOQUE"},
                                                          {11, "PEDIDO"}};
  // Only the label of type 3 shows this amount; the other types in the list leave it out.
  venda().Terminal_Vl_Frete = 7;
  for (const auto& [tipo, texto] : casos) {
    loja.principal->Terminal_Tipo_de_Movimento = tipo;
    venda().Atualizar_Tipo_Venda();
    EXPECT_EQ(loja.principal->lbtipo_de_venda, texto);
  }
  // With a delivery fee of 0 the description carries no amount.
  EXPECT_EQ(Descricao_Tipo_Movimento(3, 0), "ENTREGA A DOMICÍLIO");
  loja.dialogs.Answer("Tfrmtipomovimento", TDialogAnswer::Picked(6));
  venda().Escolher_Tipo_Movimento();
  EXPECT_EQ(loja.principal->Terminal_Tipo_de_Movimento, 6);
  EXPECT_EQ(loja.principal->lbtipo_de_venda, "PRÉ-VENDA");
  // The scripted answer served the first dialog only, so this one is escaped and type 6 must
  // remain.
  venda().Escolher_Tipo_Movimento();  // ESC keeps it
  EXPECT_EQ(loja.principal->Terminal_Tipo_de_Movimento, 6);
}

}  // namespace
}  // namespace app
