// Promotions on the sale in progress: a fixed price applied when the item
// enters, the wholesale price given to all the product's items while
// their quantity reaches the threshold and taken away below it.
#include <gtest/gtest.h>

#include "platform/date_time.h"
#include "tests/app/sale/sale_shop.h"

namespace app {
namespace {

class SalePromotions : public ::testing::Test {
 protected:
  void SetUp() override {
    loja.Produto({.codigo = 40, .ref = "LEITE", .descricao = "Leite", .venda = 5});
    loja.Produto({.codigo = 41, .ref = "CAFE", .descricao = "Café", .venda = 10});
    venda().Servicos.Agora = [] { return platform::EncodeDateTime(2026, 6, 15, 12, 0, 0, 0); };
    venda().Limpar_Linha_Entrada();
    venda().Preparar_Proximo_Item();
  }
  TVendaEmAndamento& venda() { return *loja.venda; }
  void Promocao(int codigo, int tipo, double preco, double percentual, double qtde_venda,
                platform::TDateTime dti, platform::TDateTime dtf) {
    loja.Banco(
        "insert into prod7(codigo,tipo,dti,dtf,preco,desconto_percentual,qtde_venda) "
        "values(:codigo,:tipo,:dti,:dtf,:preco,:percentual,:qtde)",
        {{"codigo", std::int64_t{codigo}},
         {"tipo", std::int64_t{tipo}},
         {"dti", TDataHoraSQL{dti}},
         {"dtf", TDataHoraSQL{dtf}},
         {"preco", preco},
         {"percentual", percentual},
         {"qtde", qtde_venda}});
  }
  void Vender(int codigo, double qtde) {
    venda().Venda_Produto.qtde = qtde;
    ASSERT_TRUE(venda().Consultar_Produto_Venda(std::to_string(codigo), 0));
    venda().Vender_Item();
    venda().Limpar_Linha_Entrada();
    venda().Preparar_Proximo_Item();
  }
  std::string Precos() {
    std::string texto;
    for (const auto& l :
         loja.Itens("qtde,valor_unitario,desconto_percentual,valor_liq_unitario,total_liquido"))
      texto += l + ";";
    return texto;
  }

  const platform::TDateTime ontem = platform::EncodeDateTime(2026, 6, 14, 12, 0, 0, 0);
  const platform::TDateTime amanha = platform::EncodeDateTime(2026, 6, 16, 12, 0, 0, 0);
  TLojaVenda loja;
};

TEST_F(SalePromotions, WholesalePriceFollowsTheQuantityOfTheProduct) {
  Promocao(40, 1, 4.5, 0, 6, ontem, amanha);
  Vender(40, 5);
  EXPECT_EQ(Precos(), "5|5|0|5|25;");
  EXPECT_EQ(venda().Linha.edttotal.texto, "25,00");
  // The sixth unit, in another row: all six at 4.50, 10 % off.
  Vender(40, 1);
  EXPECT_EQ(Precos(), "5|5|10|4.5|22.5;1|5|10|4.5|4.5;");
  EXPECT_EQ(venda().Linha.edttotal.texto, "27,00");
  EXPECT_EQ(loja.TextoLocal("select count(*) from vendanfce5"), "2");
  // Deleting one returns them to 5.00.
  venda().Excluir_Item_Venda(2);
  EXPECT_DOUBLE_EQ(venda().Atualizar_Totais_Venda(0), 25);
  EXPECT_EQ(Precos(), "5|5|0|5|25;");
  EXPECT_EQ(loja.TextoLocal("select count(*) from vendanfce5"), "1");
  // Six in one row.
  venda().Limpar_Venda();
  Vender(40, 6);
  EXPECT_EQ(Precos(), "6|5|10|4.5|27;");
}

TEST_F(SalePromotions, AFixedPriceIsAppliedWhenTheItemEnters) {
  Promocao(41, 0, 8, 10, 0, ontem, amanha);
  Vender(41, 3);
  EXPECT_EQ(
      loja.Itens(
          "valor_original,valor_unitario,desconto_percentual,deconto_valor,valor_liq_unitario,"
          "total_liquido,total_bruto,preco_cadastro"),
      std::vector<std::string>{"10|8|10|0.8|7.2|21.6|24|10"});
  EXPECT_EQ(loja.TextoLocal("select tipo from vendanfce5 where item_na_venda=1"), "0");
}

TEST_F(SalePromotions, OnlyAPromotionInForceAndAtTheRegisteredPriceApplies) {
  // Over, not yet begun, and the kinds that do not change the price.
  Promocao(40, 0, 1, 0, 0, ontem - 10, ontem);
  Promocao(41, 0, 1, 0, 0, amanha, amanha + 10);
  Vender(40, 1);
  Vender(41, 1);
  EXPECT_EQ(loja.TextoLocal("select count(*) from vendanfce5"), "0");
  loja.Produto({.codigo = 42, .ref = "COMBO", .venda = 7});
  Promocao(42, 2, 3, 0, 0, ontem, amanha);
  Vender(42, 1);
  EXPECT_EQ(loja.TextoLocal("select tipo from vendanfce5"), "2");
  // A typed unit price takes no promotion.
  Promocao(40, 0, 2, 0, 0, ontem, amanha);
  venda().Venda_Produto.Valor_Unit_definido = true;
  venda().Venda_Produto.valor_unitario = 4;
  Vender(40, 1);
  EXPECT_EQ(loja.TextoLocal("select count(*) from vendanfce5"), "1");
  EXPECT_EQ(Precos(), "1|5|0|5|5;1|10|0|10|10;1|7|0|7|7;1|4|0|4|4;");
}

}  // namespace
}  // namespace app
