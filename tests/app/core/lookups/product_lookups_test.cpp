// Product, tax and scale look-ups on a new shop: the order of the code
// searches, deleted products, the column readers, supplier references,
// the approximate-tax rates, the CEST search by NCM prefix and the CEST
// file import.
#include <gtest/gtest.h>

#include <fstream>

#include "app/core/base/app_errors.h"
#include "app/core/lookups/product_lookups.h"
#include "engine/client/components/rovida_table.h"
#include "tests/app/core/services/services_shop.h"

namespace app {
namespace {

// The codes cross on purpose: the reference of product 1 is the barcode of product 2, and the
// other way round. Product 2 leaves its stock, price, brand and line null for the column readers,
// and product 3 is marked deleted although its codes are otherwise unique.
class ProductLookupsTest : public testing_support::ServicesShopTest {
 protected:
  void SetUp() override {
    ServicesShopTest::SetUp();
    Exec("delete from produtos; delete from cf; delete from cest; delete from compra; delete from compra1");
    Insert("produtos (codigo,ref,descricao,barra,codigo_balanca,qtde,venda,marca,linha,ncm,apagado)",
           {"1,'789100','ARROZ','111','42',5,10.5,'TIO','GRAOS','10063021',false",
            "2,'111','FEIJAO','789100',null,null,null,null,null,'99999999',false",
            "3,'APAG','APAGADO','333','77',1,1,null,null,null,true"});
  }
  // The searches report success and leave tblprod on the record, so this reads which product the
  // last one settled on.
  static std::string Codigo() { return Data->Table("tblprod")->FieldByName("codigo").AsString(); }
};

TEST_F(ProductLookupsTest, TypedCodesFindBarcodeBeforeReferenceAndScaleCode) {
  TBuscasProduto buscas(*Data);
  // "111" is product 1's barcode and product 2's reference: the barcode wins.
  ASSERT_TRUE(buscas.LocalizaProduto("111"));
  EXPECT_EQ(Codigo(), "1");
  // The mirror case: product 1 has this code as its reference, yet product 2 wins by barcode.
  ASSERT_TRUE(buscas.LocalizaProduto("789100"));
  EXPECT_EQ(Codigo(), "2");
  // Neither a barcode nor a reference, so the search goes on to the scale code.
  ASSERT_TRUE(buscas.LocalizaProduto("42"));
  EXPECT_EQ(Codigo(), "1");
  // The scale code is compared as a number, so leading zeros do not matter. For the same reason a
  // text such as "4x" raises a conversion error, whereas the search by product code just answers
  // false to "dois".
  ASSERT_TRUE(buscas.LocalizaProdutoPorCodigoBalanca("000042"));
  EXPECT_EQ(Codigo(), "1");
  EXPECT_THROW(buscas.LocalizaProdutoPorCodigoBalanca("4x"), EConvertError);
  ASSERT_TRUE(buscas.LocalizaProdutoPorBarra("789100"));
  EXPECT_EQ(Codigo(), "2");
  ASSERT_TRUE(buscas.LocalizaProdutoPorCodigo("2"));
  EXPECT_FALSE(buscas.LocalizaProdutoPorCodigo("dois"));
  // A deleted product is found by none of them.
  EXPECT_FALSE(buscas.LocalizaProduto("333"));
  EXPECT_FALSE(buscas.LocalizaProduto("APAG"));
  EXPECT_FALSE(buscas.LocalizaProdutoPorBarra("333"));
  EXPECT_FALSE(buscas.LocalizaProdutoPorCodigoBalanca("77"));
  EXPECT_FALSE(buscas.LocalizaProdutoPorCodigo("3"));
  // A typed quote is a character of the code, not the end of a literal.
  EXPECT_FALSE(buscas.LocalizaProduto("1' or codigo>0 or barra='"));
}

TEST_F(ProductLookupsTest, ColumnReadersAndReferences) {
  TBuscasProduto buscas(*Data);
  EXPECT_DOUBLE_EQ(buscas.EstoqueProduto(1), 5);
  EXPECT_DOUBLE_EQ(buscas.PrecoVendaProduto(1), 10.5);
  EXPECT_EQ(buscas.MarcaProduto(1), "TIO");
  EXPECT_EQ(buscas.LinhaProduto(1), "GRAOS");
  // Null columns read as 0 or an empty text. An unknown product gives 0 as well, so a caller
  // cannot tell the two apart from the value.
  EXPECT_DOUBLE_EQ(buscas.EstoqueProduto(2), 0);
  EXPECT_EQ(buscas.MarcaProduto(2), "");
  EXPECT_DOUBLE_EQ(buscas.PrecoVendaProduto(99), 0);
  // This search looks at the reference alone, so "111" is product 2 here, although LocalizaProduto
  // finds product 1 by the same text.
  EXPECT_EQ(buscas.CodigoProdutoPorRef("111"), 2);
  EXPECT_EQ(buscas.CodigoProdutoPorRef("nada"), 0);
}

TEST_F(ProductLookupsTest, SupplierReferenceTakesTheLatestLinkToALiveProduct) {
  Insert("produtos (codigo,descricao,apagado)", {"10,'DEZ',false", "12,'DOZE',false"});
  Insert("compra (numero,CODIGO_FORNECEDOR)", {"1,7", "2,7", "3,8"});
  // The same supplier reference leads to three products. For supplier 7 the later purchase line,
  // product 12, wins over product 10; supplier 8 has a link of its own to product 1.
  Insert("compra1 (numero,item,codigo,refnfe)", {"1,1,10,'X-1'", "2,2,12,'X-1'", "3,3,1,'X-1'"});
  TBuscasProduto buscas(*Data);
  EXPECT_EQ(buscas.ProdutoPorReferenciaFornecedor("X-1", 7), 12);
  EXPECT_EQ(buscas.ProdutoPorReferenciaFornecedor("X-1", 8), 1);
  EXPECT_EQ(buscas.ProdutoPorReferenciaFornecedor("X-2", 7), 0);
  // Once product 12 is deleted the answer is 0; the older link to product 10 is not used in its
  // place.
  Exec("update produtos set apagado=true where codigo=12");
  EXPECT_EQ(buscas.ProdutoPorReferenciaFornecedor("X-1", 7), 0);
}

TEST_F(ProductLookupsTest, ApproximateTaxRatesAndUnknownNcms) {
  Exec("insert into cf (cf,ibpt_aliq_fed,ibpt_aliq_est,ibpt_aliq_mun) values ('10063021',4.2,18,0.5)");
  TBuscasProduto buscas(*Data);
  EXPECT_TRUE(buscas.NCMCadastrado("10063021"));
  EXPECT_FALSE(buscas.NCMCadastrado("99999999"));
  EXPECT_FALSE(buscas.NCMCadastrado("1' or cf<>'"));
  EXPECT_DOUBLE_EQ(buscas.AliquotaIBPTFederal("10063021"), 4.2);
  // The total is the sum of the three rates: 4.2 federal, 18 state and 0.5 municipal.
  EXPECT_DOUBLE_EQ(buscas.AliquotaIBPTTotal("10063021"), 22.7);
  // An empty or unknown NCM gives a rate of 0, not an error.
  EXPECT_DOUBLE_EQ(buscas.AliquotaIBPTTotal(""), 0);
  EXPECT_DOUBLE_EQ(buscas.AliquotaIBPTTotal("99999999"), 0);
  // Product 2's NCM is not in cf: cleared; product 1's stays.
  buscas.LimpaNCMInexistente();
  EXPECT_EQ(Value("select ncm from produtos where codigo=2"), "");
  EXPECT_EQ(Value("select ncm from produtos where codigo=1"), "10063021");
}

TEST_F(ProductLookupsTest, CestByNcmPrefixAndPickerForSeveral) {
  // The stored NCM may be a shorter prefix: 2106 covers 21069090. Two rows share 22021000, so that
  // code alone does not settle the CEST.
  Insert("cest (CEST,NCM,CONTEUDO)", {"'1700100','2106','PREPARACOES'", "'0300700','22021000','AGUA'",
                                      "'0300800','22021000','AGUA SABORIZADA'"});
  int escolhas = 0;
  // The picker is called when more than one row fits, and whichever record it leaves the table on
  // is the answer. Moving to the last row therefore gives 0300800.
  TBuscasProduto buscas(*Data, [&](rovida::TROVIDATable& cest) {
    ++escolhas;
    cest.Last();
  });
  EXPECT_EQ(buscas.BuscaCEST("21069090"), "1700100");
  EXPECT_EQ(escolhas, 0);
  EXPECT_EQ(buscas.BuscaCEST("22021000"), "0300800");
  EXPECT_EQ(escolhas, 1);
  EXPECT_EQ(buscas.BuscaCEST("99999999"), "");
  // No CEST fits, and the quote in the text must not widen the search to the other rows.
  EXPECT_EQ(buscas.BuscaCEST("9' or ncm<>'x"), "");
}

TEST_F(ProductLookupsTest, CestFileReplacesTheTable) {
  Exec("insert into cest (CEST,NCM,CONTEUDO) values ('9999999','9999','VELHO')");
  TBuscasProduto buscas(*Data);
  // A file that does not exist must leave the old table as it was; emptying it before the file is
  // opened would lose the row.
  buscas.ImportaTabelaCEST(Root->Text() + "/nao_existe.txt");
  EXPECT_EQ(Value("select count(*) from cest"), "1");
  const std::string arquivo = Root->Text() + "/cest.txt";
  // Binary mode writes the CR LF as given on every platform, so the import is tested with those
  // line ends.
  std::ofstream(arquivo, std::ios::binary) << "01.001.00;3815.12.10;catalisadores em colmeia\r\n"
                                              "17.001.00;2106;preparações\r\n";
  buscas.ImportaTabelaCEST(arquivo);
  // Two rows, not three: the old entry 9999999 is gone after a successful import.
  EXPECT_EQ(Value("select count(*) from cest"), "2");
  // Dots are dropped from both codes, so 01.001.00 is stored as 0100100 and 3815.12.10 as
  // 38151210.
  EXPECT_EQ(Value("select NCM from cest where CEST='0100100'"), "38151210");
  // The description is stored in capitals, accented letters included, which a conversion limited
  // to ASCII would miss.
  EXPECT_EQ(Value("select CONTEUDO from cest where CEST='1700100'"), "PREPARAÇÕES");
}

TEST(ScaleModels, NamesByCode) {
  EXPECT_EQ(NomeModeloBalanca(0, "x"), "Nenhum");
  EXPECT_EQ(NomeModeloBalanca(16, "x"), "Generica");
  EXPECT_EQ(NomeModeloBalanca(17, "x"), "Libratek");
  // Codes past the last known model or below 0 return the text passed in, so a bad setting never
  // reads outside the list of names.
  EXPECT_EQ(NomeModeloBalanca(18, "x"), "x");
  EXPECT_EQ(NomeModeloBalanca(-1, "x"), "x");
  // The last digit is the check digit. The first twelve, weighted 1 and 3 in turn, add up to 73,
  // and 7 is what is missing to 80, so an 8 in that place must fail.
  EXPECT_TRUE(ValidaGTIN("7891000315507"));
  EXPECT_FALSE(ValidaGTIN("7891000315508"));
}

}  // namespace
}  // namespace app
