// Stock of packs and kits, moved with the sale or purchase that moves it.
#include <gtest/gtest.h>

#include "app/core/services/stock_movement.h"
#include "engine/client/components/rovida_table.h"
#include "engine/core/base/engine_error.h"
#include "tests/app/core/services/services_shop.h"

namespace app {
namespace {

using testing_support::ServicesShopTest;

class StockMovementTest : public ServicesShopTest {
 protected:
  void SetUp() override {
    ServicesShopTest::SetUp();
    Exec("delete from produtos");
    Exec("delete from prod1");
    Exec("delete from prod2");
    Exec("delete from cupom");
    // 5 base product, 50 pack of 12 of it, 51 pack of 0.5, 52 pack with no
    // units; 60 kit of 2 x 61 and 1 x 62 (and a component row of no units
    // for 63); 64 has no stock yet.
    Exec("insert into produtos (codigo, qtde, custo) values (5, 100, 1)");
    for (int codigo : {50, 51, 52, 60}) Exec("insert into produtos (codigo, qtde) values (" + std::to_string(codigo) + ", 7)");
    Exec("insert into produtos (codigo, qtde) values (61, 20)");
    Exec("insert into produtos (codigo, qtde) values (62, 20)");
    Exec("insert into produtos (codigo, qtde) values (63, 20)");
    Exec("insert into produtos (codigo) values (64)");
    Exec("insert into prod1 (codigo, codigo_da_composicao, qtde) values (50, 5, 12)");
    Exec("insert into prod1 (codigo, codigo_da_composicao, qtde) values (51, 5, 0.5)");
    Exec("insert into prod1 (codigo, codigo_da_composicao) values (52, 5)");
    Exec("insert into prod2 (codigo, codigo_da_composicao, qtde) values (60, 61, 2)");
    Exec("insert into prod2 (codigo, codigo_da_composicao, qtde) values (60, 62, 1)");
    Exec("insert into prod2 (codigo, codigo_da_composicao) values (60, 63)");
  }
  static double Stock(int codigo) {
    return Number("select qtde from produtos where codigo=" + std::to_string(codigo));
  }
  TEstoque Estoque{Data->dbdados, *Log};
};

TEST_F(StockMovementTest, PacksMoveTheirBaseProduct) {
  Estoque.MovimentaEstoque(50, 0, 3);  // selling 3 packs of 12
  EXPECT_EQ(Stock(5), 64);
  EXPECT_EQ(Stock(50), 7);
  Estoque.MovimentaEstoque(52, 1, 4);  // a pack of no units moves the quantity itself
  EXPECT_EQ(Stock(5), 68);
  Estoque.MovimentaEstoque(64, 1, 2);  // null stock counts as 0
  EXPECT_EQ(Stock(64), 2);
  EXPECT_TRUE(Estoque.ProdutoEmComposicao(5));
  EXPECT_FALSE(Estoque.ProdutoEmComposicao(50));
}

TEST_F(StockMovementTest, TheProductTableShowsTheNewStock) {
  rovida::TROVIDATable* tblprod = Data->Table("tblprod");
  ASSERT_NE(tblprod, nullptr);
  tblprod->Open();
  TEstoque estoque(Data->dbdados, *Log, tblprod);
  estoque.MovimentaEstoque(50, 0, 1);
  ASSERT_TRUE(tblprod->Locate("codigo", platform::TVariant(5), {}));
  EXPECT_EQ(tblprod->FieldByName("qtde").AsFloat(), 88);
  tblprod->Close();
}

TEST_F(StockMovementTest, KitsMoveTheirComponents) {
  Estoque.MovimentaEstoque(60, 0, 3);
  EXPECT_EQ(Stock(60), 4);
  EXPECT_EQ(Stock(61), 14);
  EXPECT_EQ(Stock(62), 17);
  EXPECT_EQ(Stock(63), 20);  // a component row of no units moves 0
  Estoque.MovimentaEstoqueKit(60, 2, 3);  // mode 2 sets the computed quantity
  EXPECT_EQ(Stock(61), 6);
  EXPECT_EQ(Stock(62), 3);
  EXPECT_EQ(Stock(63), 0);
  Estoque.MovimentaEstoqueKit(60, 1, 1);
  EXPECT_EQ(Stock(61), 8);
}

TEST_F(StockMovementTest, PackCostsFollowTheirBase) {
  Estoque.AtualizaCustoComposicao(5, 2.5);
  EXPECT_EQ(Number("select custo from produtos where codigo=50"), 30);
  EXPECT_EQ(Number("select custo from produtos where codigo=51"), 2.5);
  EXPECT_EQ(Number("select custo from produtos where codigo=52"), 2.5);
}

TEST_F(StockMovementTest, TheMovementCommitsOrRollsBackWithItsSale) {
  {
    TScriptTransacao venda(Data->dbdados, *Log, "nfce_");
    venda.Adicionar("insert into cupom (codigo) values (:codigo)", {{"codigo", std::int64_t{900}}});
    Estoque.MovimentaEstoque(venda, 50, 0, 1);
    Estoque.MovimentaEstoque(venda, 60, 0, 1);
    venda.Executar();
  }
  EXPECT_EQ(Stock(5), 88);
  EXPECT_EQ(Stock(61), 18);
  EXPECT_EQ(Value("select count(*) from cupom where codigo=900"), "1");
  // A sale whose last statement fails leaves every stock as it was.
  TScriptTransacao venda(Data->dbdados, *Log, "nfce_");
  Estoque.MovimentaEstoque(venda, 50, 0, 1);
  Estoque.MovimentaEstoque(venda, 60, 0, 1);
  venda.Adicionar("insert into nenhuma_tabela (numero) values (1)");
  EXPECT_THROW(venda.Executar(), rovida::EROVIDAEngineError);
  EXPECT_EQ(Stock(5), 88);
  EXPECT_EQ(Stock(60), 6);
  EXPECT_EQ(Stock(61), 18);
  EXPECT_EQ(Stock(62), 19);
}

}  // namespace
}  // namespace app
