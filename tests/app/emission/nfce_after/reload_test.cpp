// The reload of a recorded sale into the sale in progress: items with
// their kit components and packs, the NCM and tax-rate fall-backs, and
// only the integrated payments carried.
#include <gtest/gtest.h>

#include "app/emission/nfce_after/sale_reload.h"
#include "tests/app/sale/sale_shop.h"

namespace app {
namespace {

// Records a sale in the shop's database, has Recarregar_Venda load it into the sale in progress,
// and compares the rows left in the local tables vendanfce, vendanfce3 and vendanfce1. Item and
// Pagamento write the recorded side through loja.Banco, while Linhas reads the loaded side from
// dblocal. Products, tax rates and settings must be in place before the reload, because the
// expected rows are derived from them. The shop is a fixture member, so each test works on its own
// instance.
class RecargaVenda : public ::testing::Test {
 protected:
  // Joins the fields of a row with "|" in the order of the select and keeps the rows in the order
  // the query returns them, so a comparison covers row order too.
  std::vector<std::string> Linhas(const std::string& sql) {
    TConsulta c(loja.Dados().dblocal);
    auto& q = c.Abrir({sql, {}});
    std::vector<std::string> linhas;
    for (; !q.Eof(); q.Next()) {
      std::string linha;
      for (int i = 0; i < q.FieldCount(); ++i)
        linha += (i ? "|" : "") + test_support::FieldText(q.Fields(i));
      linhas.push_back(linha);
    }
    q.Close();
    return linhas;
  }
  // The price is per unit and gross, and the discount is a percentage, not an amount: 10 on a
  // price of 10 takes 1 off each unit.
  void Item(int venda, int codigo, double qtde, double valor, double desconto = 0) {
    loja.Banco(
        "insert into cupom1(numero,codigo,barra,qtde,valor_bruto_unitario,desconto_percentual,"
        "custo) values(:n,:c,'789',:q,:v,:d,2)",
        {{"n", std::int64_t{venda}},
         {"c", std::int64_t{codigo}},
         {"q", qtde},
         {"v", valor},
         {"d", desconto}});
  }
  // The due date is spliced into the SQL as an expression, not bound, so a real date must bring
  // its own quotes, while "null" is passed bare. The amounts 5 and 6 differ so that a mix-up of
  // valor and vl_pgto would show.
  void Pagamento(int venda, const std::string& forma, int tpIntegra, const std::string& venc) {
    loja.Banco(
        "insert into cupom2(numero,forma,venc,valor,vl_pgto,evento,tpIntegra,CNPJ,indPag,tBand,"
        "NSU,cAut,E2E,liquido,rede,dup) values(:n,:f," +
            venc + ",5,6,3,:t,'01027058000191',0,2,'NSU9','AUT7','E2E1',5,'REDE','D1')",
        {{"n", std::int64_t{venda}}, {"f", forma}, {"t", std::int64_t{tpIntegra}}});
  }

  TLojaVenda loja;
};

TEST_F(RecargaVenda, ItemsKitsPacksAndIntegratedPaymentsOnly) {
  loja.Banco("update confignf set NCM_Padrao='', tributos_nacionais=7.5");
  // The three rates add up to 16 percent, which on the first item's total of 18 gives the 2.88
  // expected below.
  loja.Banco(
      "insert into cf(cf,ibpt_aliq_fed,ibpt_aliq_est,ibpt_aliq_mun) values('22030000',10,5,1)");
  loja.Produto({.codigo = 101,
                .ref = "CERV",
                .descricao = "CERVEJA ÁGUA",
                .ncm = "22030000",
                .cst = "500",
                .cfop = "405"});
  loja.Produto({.codigo = 102, .ref = "KIT", .descricao = "KIT"});
  loja.Banco("update produtos set Tipo_Produto=-1 where codigo=102");
  // Components 11, 12 and 13 get quantities 1, 2 and null. With three kits sold they come to 3, 6
  // and 3, so a null quantity counts as one.
  for (int c : {11, 12, 13})
    loja.Banco("insert into prod2(codigo,codigo_da_composicao,qtde) values(102,:c,:q)",
               {{"c", std::int64_t{c}},
                {"q", c == 13 ? TValorSQL{TNuloSQL{platform::TFieldType::ftFloat}}
                              : TValorSQL{double(c - 10)}}});
  // Product 101 is a pack of 12 units of product 50, so two sold become 24 units of code 50.
  // Product 102 has no such row and keeps its own code and quantity.
  loja.Banco("insert into prod1(codigo,codigo_da_composicao,qtde) values(101,50,12)");
  // Ten percent off 10 is 1, leaving 9 per unit: 18 net and 20 gross for two.
  Item(9, 101, 2, 10, 10);
  Item(9, 102, 3, 4);
  // With tpIntegra 0 this payment must not reach vendanfce1, while the card payment after it must.
  Pagamento(9, "DINHEIRO", 0, "null");
  Pagamento(9, "CARTAO", 1, "null");

  Recarregar_Venda(*loja.venda, 9);

  EXPECT_EQ(Linhas("select item_na_venda,codigo,ref,descricao,qtde,valor_unitario,deconto_valor,"
                   "valor_liq_unitario,total_liquido,total_bruto,ncm,tributo_percentual,"
                   "tributo_valor,CSOSN_CST,CFOP,CST_PIS_COFINS,Tipo_Produto,codigo_da_unidade,"
                   "qtde_de_unidades_vendidas from vendanfce"),
            (std::vector<std::string>{
                "1|101|CERV|CERVEJA AGUA|2|10|1|9|18|20|22030000|16|2.88|500|405|07|0|50|24",
                // No NCM of its own and no default: "00000000" and the
                // shop's national rate, not the earlier item's.
                "2|102|KIT|KIT|3|4|0|4|12|12|00000000|7.5|0.9|400|102|07|0|102|3"}));
  EXPECT_EQ(Linhas("select item_na_venda,codigo,codigo_da_composicao,qtde_vendida from vendanfce3"),
            (std::vector<std::string>{"2|102|11|3", "2|102|12|6", "2|102|13|3"}));
  // The recorded valor (5) comes back as valor_pgto_nfe and vl_pgto (6) as valor. REDE and D1 were
  // recorded as well, but rede and dup are expected to be null.
  const auto pagamentos = Linhas(
      "select forma,valor_pgto_nfe,valor,evento,tpIntegra,CNPJ,indPag,tBand,liquido,cAut,NSU,E2E,"
      "rede,dup from vendanfce1");
  EXPECT_EQ(
      pagamentos,
      (std::vector<std::string>{"CARTAO|5|6|3|1|01027058000191|0|2|5|AUT7|NSU9|E2E1|null|null"}));
  // An empty due date becomes today.
  EXPECT_FALSE(loja.TextoLocal("select venc from vendanfce1").empty());
  // The recorded sale is untouched; the entry line is reset.
  EXPECT_EQ(loja.TextoBanco("select count(*) from cupom1 where numero=9"), "2");
  EXPECT_EQ(loja.venda->Venda_Produto.codigo, 0);
}

TEST_F(RecargaVenda, DefaultNcmAndItsRateForItemsWithoutOne) {
  loja.Banco("update confignf set NCM_Padrao='21069090', tributos_nacionais=7.5");
  // Here the rates add up to 6 percent, which on a total of 100 gives a tax of 6. The 7.5 set
  // above must not be used once the default NCM has a row of its own.
  loja.Banco(
      "insert into cf(cf,ibpt_aliq_fed,ibpt_aliq_est,ibpt_aliq_mun) values('21069090',4,2,0)");
  loja.Produto({.codigo = 103, .ref = "SEM", .descricao = "SEM NCM"});
  Item(10, 103, 1, 100);
  // A recorded due date is kept, not replaced by today's, and is read back with the day first.
  Pagamento(10, "PIX", 1, "'2026-04-01'");
  Recarregar_Venda(*loja.venda, 10);
  EXPECT_EQ(Linhas("select ncm,tributo_percentual,tributo_valor from vendanfce"),
            (std::vector<std::string>{"21069090|6|6"}));
  EXPECT_EQ(Linhas("select venc from vendanfce1"), (std::vector<std::string>{"01/04/2026"}));
}

}  // namespace
}  // namespace app
