// Products looked up and sold into the sale in progress: the rows of
// vendanfce for each road a code comes by (barcode, quantity, value, quick
// key, scale label), the tax codes of CEST and fuel products, packs, kits,
// the minimum price, an unregistered code, and the add-ons of an item
// kept with it when another item goes.
#include <gtest/gtest.h>

#include "app/core/lookups/product_lookups.h"
#include "app/sale/instore_barcode.h"
#include "platform/balc_exception.h"
#include "tests/app/sale/sale_shop.h"

namespace app {
namespace {

// Sells products through the sale in progress and compares the rows written to the local sale
// tables, one string per row with the fields in the order of the columns asked for. A test sets
// the quantity, value or complement first, then looks the product up, then sells it; the look-up
// fills in price and tax codes around what was set. Novo clears the line afterwards, so a setting
// holds for one item. Tables for complements and kit components are checked as well, since their
// rows hang on the item's number.
constexpr const char* kColunas =
    "codigo,barra,ref,descricao,un,qtde,preco_cadastro,valor_unitario,desconto_percentual,valor_"
    "liq_unitario,"
    "total_liquido,total_bruto,ncm,tributo_percentual,tributo_valor,CSOSN_CST,CFOP,CST_PIS_COFINS,"
    "item_na_venda,"
    "codigo_da_unidade,qtde_de_unidades_vendidas";

// GoogleTest builds a new fixture for each test, so each one starts with an empty sale and just
// the two products registered below.
class ItemEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings give one set of tax codes for products under ST (500, 405), one for the others
    // (102, 102) and a separate CFOP, 656, for fuels. Expected rows throughout rely on them.
    loja.Banco(
        "update confignf set "
        "NFCe_CSOSN_Com_ST='500',NFCe_CSOSN_Sem_ST='102',NFCe_CFOP_Com_ST='405',"
        "NFCe_CFOP_Sem_ST='102',NFCe_CFOP_Produtos_Com_ANP='656',NCM_Padrao=null,tributos_"
        "nacionais=0");
    // The rates add up to 28 percent, so an item of 5.00 under this NCM shows 1.4 of tax.
    loja.Banco(
        "insert into cf(cf,ibpt_aliq_fed,ibpt_aliq_est,ibpt_aliq_mun) values('22021000',10,18,0)");
    loja.Produto({.codigo = 10,
                  .barra = "7891000100103",
                  .ref = "REF10",
                  .descricao = "Água mineral",
                  .venda = 5,
                  .ncm = "22021000"});
    // Has no NCM, and no default is set: its rows show 00000000 and no tax.
    loja.Produto(
        {.codigo = 11, .barra = "7891000100110", .ref = "REF11", .descricao = "Arroz", .venda = 4});
    // The sale object already exists when the settings are changed above, so it has to read them
    // again.
    loja.venda->Recarregar_Configuracoes();
    Novo();
  }
  // The entry line as the code field leaves it after each item.
  void Novo() {
    venda().Limpar_Linha_Entrada();
    venda().Preparar_Proximo_Item();
  }
  TVendaEmAndamento& venda() { return *loja.venda; }
  // The code field's product road: the product table left on the product,
  // then the look-up and the sale.
  void VenderPorCodigo(const std::string& codigo) {
    // A failed ASSERT leaves only this helper, not the test that called it; the code is added to
    // the message to show which call failed.
    ASSERT_TRUE(TBuscasProduto(loja.Dados()).LocalizaProduto(codigo)) << codigo;
    VenderPosicionado();
  }
  void VenderPosicionado() {
    // Takes the code from wherever the product table stands, so a product found by its scale code
    // can be sold the same way as one found by barcode.
    const int codigo = loja.Dados().Table("tblprod")->FieldByName("codigo").AsInteger();
    // The second argument is a price offered by the caller; 0 leaves the product's registered
    // price.
    ASSERT_TRUE(venda().Consultar_Produto_Venda(std::to_string(codigo), 0));
    venda().Vender_Item();
    Novo();
  }

  TLojaVenda loja;
};

TEST_F(ItemEntry, EachRoadOfACodeGivesItsRow) {
  // A barcode.
  VenderPorCodigo("7891000100103");
  // "*": three units.
  venda().Venda_Produto.qtde = 3;
  VenderPorCodigo("7891000100110");
  // "/" with quantity 1: sold by value, 10.00 at 4.00 is 2.5 units.
  venda().Venda_Produto.total_liquido = 10;
  VenderPorCodigo("REF11");
  // A quick key: the letter's product reference.
  loja.Banco("insert into dep(atalho,codigo) values('A',10)");
  // The letter is resolved to the product's reference, which then takes the ordinary road.
  const std::string ref = loja.TextoBanco(
      "select produtos.ref from dep,produtos where produtos.codigo=dep.codigo and dep.atalho='A'");
  VenderPorCodigo(ref);
  // A scale label split by the shop's mask: scale code 0123, total 15.50.
  loja.Produto({.codigo = 13,
                .barra = "2000000000138",
                .ref = "QUEIJO",
                .descricao = "Queijo",
                .venda = 31,
                .un = "KG"});
  // The product holds "123" while the label yields "0123"; the look-up must match them in spite of
  // the leading zero.
  loja.Banco("update produtos set codigo_balanca='123',balanca=true where codigo=13");
  TBalcInStore etiqueta;
  etiqueta.Codificacao = loja.TextoBanco("select balanca_mascara_leitura from sistema");
  // After the 2 comes 0123, the scale code; the zero-filled 1550 before the last figure reads as
  // 15.50.
  etiqueta.Desmembrar("2012300015507");
  EXPECT_EQ(etiqueta.Codigo, "0123");
  EXPECT_DOUBLE_EQ(etiqueta.Total, 15.5);
  // Only the total is set, so the quantity is worked out from the price: 15.50 / 31 = 0.5 KG.
  venda().Venda_Produto.total_liquido = etiqueta.Total;
  ASSERT_TRUE(TBuscasProduto(loja.Dados()).LocalizaProdutoPorCodigoBalanca(etiqueta.Codigo));
  VenderPosicionado();

  const std::vector<std::string> esperado = {
      "10|7891000100103|REF10|AGUA MINERAL|UN|1|5|5|0|5|5|5|22021000|28|1.4|102|102|07|1|10|1",
      "11|7891000100110|REF11|ARROZ|UN|3|4|4|0|4|12|12|00000000|0|0|102|102|07|2|11|3",
      "11|7891000100110|REF11|ARROZ|UN|2.5|4|4|0|4|10|10|00000000|0|0|102|102|07|3|11|2.5",
      "10|7891000100103|REF10|AGUA MINERAL|UN|1|5|5|0|5|5|5|22021000|28|1.4|102|102|07|4|10|1",
      "13|2000000000138|QUEIJO|QUEIJO|KG|0.5|31|31|0|31|15.5|15.5|00000000|0|0|102|102|07|5|13|0.5",
  };
  EXPECT_EQ(loja.Itens(kColunas), esperado);
  // The empty case is tested first because back() may not be called on an empty list.
  EXPECT_TRUE(loja.Alertas().empty() || loja.Alertas().back() != "Produto não cadastrado !");
  // The sum of the five rows: 5 + 12 + 10 + 5 + 15.5.
  EXPECT_EQ(venda().Linha.edttotal.texto, "47,50");
}

TEST_F(ItemEntry, AScaleLabelNeedsAFullMask) {
  TBalcInStore etiqueta;
  // Twelve places against a label of thirteen figures: the mask cannot be laid over it, so
  // splitting throws instead of reading shifted figures.
  etiqueta.Codificacao = "2CCCC00TTTTT";
  EXPECT_THROW(etiqueta.Desmembrar("2012300015507"), platform::EBalcException);
  etiqueta.Codificacao = "2CCCCCPPPPPDV";
  // Five places of code and five of weight: 00123 and 01234, the latter in thousandths, hence
  // 1.234. The mask has no T, so the total stays 0.
  etiqueta.Desmembrar("2001230123460");
  EXPECT_EQ(etiqueta.Codigo, "00123");
  EXPECT_DOUBLE_EQ(etiqueta.Peso, 1.234);
  EXPECT_DOUBLE_EQ(etiqueta.Total, 0);
}

TEST_F(ItemEntry, ACESTAndFuelProductTakesTheSettingsCodesFromEitherSource) {
  // Carries both a CEST and an ANP code: the CEST gives it 500, while the ANP code puts the fuel
  // CFOP 656 in place of 405. The soft drink below, with a CEST only, gets 405.
  loja.Produto({.codigo = 14,
                .barra = "7891000100141",
                .ref = "GAS",
                .descricao = "Gasolina",
                .venda = 6,
                .un = "LT",
                .CEST = "0600100",
                .ANP = "320102001"});
  loja.Produto({.codigo = 15,
                .barra = "7891000100158",
                .ref = "REFRI",
                .descricao = "Refrigerante",
                .venda = 8,
                .CEST = "0300700"});
  // From the product table the code field left on the product.
  VenderPorCodigo("GAS");
  VenderPorCodigo("REFRI");
  // From the query: the table stands elsewhere.
  ASSERT_TRUE(TBuscasProduto(loja.Dados()).LocalizaProduto("REF10"));
  ASSERT_TRUE(venda().Consultar_Produto_Venda("14", 0));
  EXPECT_EQ(venda().Venda_Produto.CSOSN_CST, "500");
  EXPECT_EQ(venda().Venda_Produto.CFOP, "656");
  EXPECT_EQ(venda().Venda_Produto.ANP, "320102001");
  venda().Vender_Item();
  EXPECT_EQ(loja.Itens("codigo,CSOSN_CST,CFOP"),
            (std::vector<std::string>{"14|500|656", "15|500|405", "14|500|656"}));
  // A product's own tax row wins over the settings.
  loja.Produto(
      {.codigo = 16, .ref = "TAX", .venda = 1, .CEST = "0300700", .cst = "060", .cfop = "405"});
  ASSERT_TRUE(venda().Consultar_Produto_Venda("16", 0));
  // The CEST alone would give 500 from the settings; the product's own 060 takes its place.
  EXPECT_EQ(venda().Venda_Produto.CSOSN_CST, "060");
  EXPECT_EQ(venda().Venda_Produto.CFOP, "405");
}

TEST_F(ItemEntry, PacksMoveTheirUnitsAndKitsTheirComponents) {
  loja.Produto({.codigo = 20, .ref = "CX12", .descricao = "Caixa com 12", .venda = 30});
  loja.Produto({.codigo = 21, .ref = "UN1", .descricao = "Unidade", .venda = 3});
  // One pack of product 20 holds 12 units of product 21, so the sale row names 21 as the unit and
  // counts in its units.
  loja.Banco("insert into prod1(codigo,codigo_da_composicao,qtde) values(20,21,12)");
  loja.Produto({.codigo = 22,
                .ref = "KIT",
                .descricao = "Kit churrasco",
                .venda = 9,
                .cst = "102",
                .cfop = "102"});
  loja.Produto(
      {.codigo = 23, .ref = "CARVAO", .descricao = "Carvão", .venda = 2, .ncm = "22021000"});
  loja.Produto({.codigo = 24, .ref = "SAL", .descricao = "Sal grosso", .venda = 3});
  // The components are priced within the kit: 2 x 1.5 + 1 x 6 makes the kit's 9. These prices, not
  // the products' own, appear when the components are sold as rows.
  loja.Banco("insert into prod2(codigo,codigo_da_composicao,qtde,preco_venda) values(22,23,2,1.5)");
  loja.Banco("insert into prod2(codigo,codigo_da_composicao,qtde,preco_venda) values(22,24,1,6)");

  // A pack of 12 sold twice moves 24 units.
  venda().Venda_Produto.qtde = 2;
  VenderPorCodigo("CX12");
  // A kit sold as itself: its row and the components it consumes.
  VenderPorCodigo("KIT");
  // In kit mode: the components' rows only, twice the kit's quantities.
  loja.principal->Terminal_Vender_itens_do_KIT = true;
  venda().Venda_Produto.qtde = 2;
  VenderPorCodigo("KIT");
  // The mode lasts for one sale and switches itself off, so the next kit is sold as itself again.
  EXPECT_FALSE(loja.principal->Terminal_Vender_itens_do_KIT);

  // For two kits in kit mode, charcoal is 2 x 2 = 4 at 1.5, or 6.00 with 28 percent tax of 1.68;
  // salt is 1 x 2 at 6, or 12.00.
  EXPECT_EQ(
      loja.Itens("item_na_venda,codigo,descricao,qtde,valor_unitario,total_liquido,total_bruto,ncm,"
                 "tributo_percentual,tributo_valor,CSOSN_CST,CFOP,CST_PIS_COFINS,codigo_da_unidade,"
                 "qtde_de_unidades_vendidas"),
      (std::vector<std::string>{"1|20|CAIXA COM 12|2|30|60|60|00000000|0|0|102|102|07|21|24",
                                "2|22|KIT CHURRASCO|1|9|9|9|00000000|0|0|102|102|07|22|1",
                                "3|23|CARVAO|4|1.5|6|6|22021000|28|1.68|102|102|07|null|null",
                                "4|24|SAL GROSSO|2|6|12|12|null|0|0|102|102|07|null|null"}));
  // Both rows come from the kit sold as itself. In kit mode the components are already sale rows
  // and add nothing here.
  EXPECT_EQ(loja.TextoLocal("select count(*) from vendanfce3"), "2");
  EXPECT_EQ(loja.TextoLocal("select sum(qtde_vendida) from vendanfce3 where item_na_venda=2 and "
                            "codigo_da_composicao=23"),
            "2");
}

TEST_F(ItemEntry, BelowTheMinimumPriceNothingIsSold) {
  // The price of 10 lies under the minimum of 12, so it is refused.
  loja.Produto({.codigo = 30, .ref = "MIN", .venda = 10, .valor_minimo = 12});
  // A minimum of -1 also blocks the sale although 10 is greater, so it is not compared like an
  // ordinary price.
  loja.Produto({.codigo = 31, .ref = "NUNCA", .venda = 10, .valor_minimo = -1});
  loja.Produto({.codigo = 32, .ref = "OK", .venda = 10, .valor_minimo = 9});
  for (const char* ref : {"MIN", "NUNCA", "OK"}) VenderPorCodigo(ref);
  EXPECT_EQ(loja.Itens("codigo"), std::vector<std::string>{"32"});
  const auto alertas = loja.Alertas();
  // One alert for each refused product. The look-up itself succeeds for all three; it is the sale
  // step that refuses.
  EXPECT_EQ(std::count(alertas.begin(), alertas.end(),
                       "Valor definido para venda do produto abaixo do mínimo !!"),
            2);
}

TEST_F(ItemEntry, AnUnregisteredCodeSellsNothing) {
  // Typed text reaches the statements only as values.
  for (const char* codigo : {"999", "1 or 1=1", "10'; delete from vendanfce; --"}) {
    EXPECT_FALSE(venda().Consultar_Produto_Venda(codigo, 0)) << codigo;
    // Selling is tried even after the failed look-up, and it must add no row.
    venda().Vender_Item();
    Novo();
    EXPECT_EQ(loja.Alertas().back(), "Produto não cadastrado !");
  }
  EXPECT_FALSE(venda().Localizar_Produto_Barra("x' or '1'='1"));
  // Product 10 exists, but the whole text is taken as one value and matches nothing; the next line
  // finds the plain "10".
  EXPECT_FALSE(venda().Localizar_Produto("10 or 1=1"));
  EXPECT_TRUE(venda().Localizar_Produto("10"));
  // The barcode search also accepts a product's reference.
  EXPECT_TRUE(venda().Localizar_Produto_Barra("REF11"));
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 0);
}

TEST_F(ItemEntry, AFixedUnitPriceSurvivesTheLookUpAndAZeroOneIsReplaced) {
  venda().Venda_Produto.Valor_Unit_definido = true;
  // A fixed price other than zero wins over both the offered 7 and the registered 5.
  venda().Venda_Produto.valor_unitario = 4.25;
  ASSERT_TRUE(venda().Consultar_Produto_Venda("10", 7));
  EXPECT_DOUBLE_EQ(venda().Venda_Produto.valor_unitario, 4.25);
  Novo();
  venda().Venda_Produto.Valor_Unit_definido = true;
  // The flag is set, but the price is still zero after Novo, so the offered 7 is used.
  ASSERT_TRUE(venda().Consultar_Produto_Venda("10", 7));
  EXPECT_DOUBLE_EQ(venda().Venda_Produto.valor_unitario, 7);
  Novo();
  // With neither a fixed nor an offered price, the registered 5 applies.
  ASSERT_TRUE(venda().Consultar_Produto_Venda("10", 0));
  EXPECT_DOUBLE_EQ(venda().Venda_Produto.valor_unitario, 5);
}

TEST_F(ItemEntry, AnItemWithoutAQuantityIsSoldAsOneUnitAtItsPrice) {
  // The scale was running and gave no weight.
  venda().Balanca_Ligada = true;
  venda().Venda_Produto.qtde = 0;
  ASSERT_TRUE(venda().Consultar_Produto_Venda("10", 0));
  EXPECT_DOUBLE_EQ(venda().Venda_Produto.qtde, 0);
  venda().Vender_Item();
  EXPECT_EQ(loja.Itens("qtde,total_liquido,total_bruto,tributo_valor,qtde_de_unidades_vendidas"),
            std::vector<std::string>{"1|5|5|1.4|1"});
}

TEST_F(ItemEntry, AProductWithComplementsOpensTheirScreenAndAPriceCheckShowsTheItem) {
  // This product type makes the sale itself open the complements screen, handing over the
  // product's code.
  loja.Banco("update produtos set Tipo_Produto=1 where codigo=11");
  VenderPorCodigo("REF11");
  const auto complementos = loja.dialogs.Shown("Tfrmcomplementos");
  ASSERT_EQ(complementos.size(), 1u);
  EXPECT_EQ(complementos[0].Value("Produto_para_complementar"), "11");
  ASSERT_TRUE(venda().Consultar_Produto_Venda("10", 0));
  venda().Consultar_Preco_Item();
  const auto consulta = loja.dialogs.Shown("Tfrmconsultapreco");
  ASSERT_EQ(consulta.size(), 1u);
  EXPECT_EQ(consulta[0].Text(0), "Consulta de preço");
  // The price check shows the description as registered, accent included, whereas the sale rows
  // hold it in capitals without accents.
  EXPECT_EQ(consulta[0].Value("descricao"), "Água mineral");
  EXPECT_EQ(consulta[0].Value("valor_unitario"), "5,00");
  // Still the one item sold before: checking a price adds nothing to the sale.
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 1);
}

TEST_F(ItemEntry, RegisteringABarcodeWaitsForTheLookUpService) {
  // With no service assigned the call returns false; once one is set below, its answer is passed
  // on.
  EXPECT_FALSE(venda().Cadastrar_Produto_Servico("7891000100998"));
  venda().Servicos.Cadastrar_Produto_Servico = [](const std::string& barra) {
    return barra == "7891000100998";
  };
  EXPECT_TRUE(venda().Cadastrar_Produto_Servico("7891000100998"));
}

TEST_F(ItemEntry, DeletingAnItemTakesOnlyItsOwnAddOns) {
  loja.Produto({.codigo = 22, .ref = "KIT", .descricao = "Kit", .venda = 9});
  loja.Banco("insert into prod2(codigo,codigo_da_composicao,qtde,preco_venda) values(22,11,2,1.5)");
  // Three items, each with a complement; the second is a kit.
  const char* refs[] = {"REF10", "KIT", "REF11"};
  for (int i = 0; i < 3; ++i) {
    // Set before each sale because a complement belongs to one item. Its code equals the item's
    // number, so the rows left after a deletion show whose they are.
    venda().complemento_item = {
        .tem_complemento = true, .codigo = i + 1, .descricao = "SEM GELO", .valor = 0};
    VenderPorCodigo(refs[i]);
  }
  EXPECT_EQ(loja.TextoLocal("select count(*) from vendanfce2 where item=2 and codigo=2"), "1");
  venda().Excluir_Item_Venda(1);
  // The remaining items keep their numbers; renumbering would cut the tie between them and the
  // complement and component rows stored under the same number.
  EXPECT_EQ(loja.Itens("item_na_venda"), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(loja.TextoLocal("select count(*) from vendanfce2"), "2");
  EXPECT_EQ(loja.TextoLocal("select codigo from vendanfce2 where item=2"), "2");
  EXPECT_EQ(loja.TextoLocal("select codigo from vendanfce2 where item=3"), "3");
  EXPECT_EQ(loja.TextoLocal("select count(*) from vendanfce3 where item_na_venda=2"), "1");
  venda().Excluir_Item_Venda(2);
  // Removing the kit also removes the component row it had written.
  EXPECT_EQ(loja.TextoLocal("select count(*) from vendanfce3"), "0");
  EXPECT_EQ(loja.TextoLocal("select codigo from vendanfce2"), "3");
  // The next item takes the number after the last one.
  VenderPorCodigo("REF10");
  // The number is the highest plus one, here 4; counting the remaining rows would have given 2.
  EXPECT_EQ(loja.Itens("item_na_venda"), (std::vector<std::string>{"3", "4"}));
}

TEST_F(ItemEntry, AComplementWithAValueRaisesTheItemsPrice) {
  venda().complemento_item = {
      .tem_complemento = true, .codigo = 1, .descricao = "BORDA", .valor = 2.5};
  // The complement's value is added to the unit price before multiplying: (5 + 2.5) x 2 = 15, and
  // 28 percent of that is 4.2.
  venda().Venda_Produto.qtde = 2;
  VenderPorCodigo("REF10");
  EXPECT_EQ(loja.Itens("valor_unitario,valor_liq_unitario,total_liquido,total_bruto,tributo_valor"),
            std::vector<std::string>{"7.5|7.5|15|15|4.2"});
  // TextoLocal gives the number with a decimal comma, unlike Itens, which gives a point.
  EXPECT_EQ(loja.TextoLocal("select valor from vendanfce2 where item=1"), "2,5");
}

}  // namespace
}  // namespace app
