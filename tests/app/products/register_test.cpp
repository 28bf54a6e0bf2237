// The register's save: its rules in their order, each refusal with its
// message and nothing written; the codes, internal barcodes and default
// references of new and changed products; the counter a refused save
// leaves alone.
#include <gtest/gtest.h>

#include "app/core/base/number_formats.h"
#include "app/core/services/document_counters.h"
#include "app/products/product_codes.h"
#include "app/products/product_register.h"
#include "platform/fixed_clock.h"
#include "tests/app/products/product_shop.h"

namespace app {
namespace {

// A new product on the register, its fields as typed.
struct TCampos {
  // The defaults describe a product that can be saved: a description and nothing else. A case then
  // sets only the fields it is about.
  std::string descricao = "CAFE TORRADO";
  std::string barra{};
  std::string ref{};
  std::string ncm{};
  std::string cest{};
  std::string balanca{};
  bool pesado = false;
};

// Overwrites all these fields, also with empty texts, so it suits new products and not a loaded or
// cloned one. The price is fixed at 10,00; a test that needs another price types it after this
// call.
void Preencher(Tfrmcadprod& tela, const TCampos& c) {
  tela["edtdescricao"].Text = c.descricao;
  tela["edtbarra"].Text = c.barra;
  tela["edtref"].Text = c.ref;
  tela["edtncm"].Text = c.ncm;
  tela["edtcest"].Text = c.cest;
  tela["edtcodigo_balanca"].Text = c.balanca;
  tela["cbbalanca"].Checked = c.pesado;
  tela["edtvenda"].Text = "10,00";
}

TEST(ProductRegisterSave, EachRuleRefusesWithItsMessageAndWritesNothing) {
  struct TCaso {
    const char* nome;
    TCampos campos;
    std::vector<TDialogAnswer> respostas;
    const char* mensagem;
  };
  // Each case breaks a rule against the three products created below. 7891000100104 is a valid
  // barcode with its check digit raised from 3 to 4, and "007" collides with the stored "7"
  // because leading zeros do not make a scale code different. The last case has two errors, a bad
  // NCM and no description, and expects the description's message at the end.
  const TCaso casos[] = {
      {"barcode of another product", {.barra = "7891000100103"}, {}, "Produto já cadastrado !!"},
      {"barcode of a deleted product, restoration declined",
       {.barra = "7891000100110"},
       {TDialogAnswer::Escape()},
       "Produto já cadastrado !!"},
      {"invalid GTIN", {.barra = "7891000100104"}, {}, "O código de barras digitado é inválido !!"},
      {"scale code 007 against 7",
       {.balanca = "007"},
       {},
       "O código definido para balança já existe no cadastro !!"},
      {"NCM of 7 digits", {.ncm = "2201100"}, {}, "O NCM digitado é inválido !!"},
      {"CEST of 6 digits",
       {.cest = "030010"},
       {},
       "O código CEST está em formato inválido (7 dígitos numéricos) !!"},
      {"scale box without code",
       {.pesado = true},
       {},
       "Falta o código da balança do produto marcado para pesagem !!"},
      {"reference equal to another barcode",
       {.ref = "7891000100103"},
       {},
       "Produto já cadastrado !!"},
      {"empty description, reported last",
       {.descricao = "", .ncm = "123"},
       {},
       "Está faltando a descrição do produto !"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new shop for each case, so that neither rows nor queued answers pass from one case to the
    // next.
    TLojaProdutos loja;
    // A known counter value lets the check below show that a refused save did not use up a number.
    loja.Banco("update sistema set PRODUTOS_Seq_Codigo_Barras=100");
    loja.Produto({.codigo = 1, .barra = "7891000100103", .descricao = "AGUA", .venda = 2});
    loja.Produto({.codigo = 2, .barra = "7891000100110", .descricao = "SUCO", .apagado = true});
    loja.Produto(
        {.codigo = 3, .barra = "2000000000015", .descricao = "QUEIJO", .codigo_balanca = "7"});
    // Only the deleted barcode leads to a question; the other cases queue nothing.
    for (const auto& r : caso.respostas) loja.dialogs.Answer(kFormAlerta, r);
    loja.Listar();
    Tfrmcadprod tela(*loja.produtos);
    tela.novo = true;
    tela.FormActivate();
    Preencher(tela, caso.campos);
    EXPECT_FALSE(tela.SalvarCadastro());
    // back() on an empty list is undefined, so the test has to stop here if no alert was shown.
    ASSERT_FALSE(loja.Alertas().empty());
    EXPECT_EQ(loja.Alertas().back(), caso.mensagem);
    EXPECT_EQ(loja.Conta("select count(*) from produtos"), 3);
    EXPECT_EQ(loja.Texto("select PRODUTOS_Seq_Codigo_Barras from sistema"), "100");
    // Declining the restoration must leave product 2 deleted.
    EXPECT_EQ(loja.Texto("select apagado from produtos where codigo=2"), "True");
  }
}

// The screen starts as a new product, but accepting the restoration makes the save update row 2
// with the typed fields and clear its deleted mark. The row count stays at 1 and the screen takes
// over the code 2.
TEST(ProductRegisterSave, TheRestorationOfADeletedProductTurnsTheSaveIntoItsChange) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 2, .barra = "7891000100110", .descricao = "SUCO", .apagado = true});
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  loja.Listar();
  Tfrmcadprod tela(*loja.produtos);
  tela.novo = true;
  tela.FormActivate();
  Preencher(tela, {.descricao = "SUCO DE UVA", .barra = "7891000100110"});
  ASSERT_TRUE(tela.SalvarCadastro());
  // The whole list is compared, so the question must be the only dialog of the save.
  EXPECT_EQ(loja.Alertas(),
            std::vector<std::string>{"Produto cadastrado e apagado, Deseja restaurar?"});
  EXPECT_EQ(loja.Conta("select count(*) from produtos"), 1);
  EXPECT_EQ(loja.Texto("select descricao from produtos where codigo=2"), "SUCO DE UVA");
  EXPECT_EQ(loja.Texto("select apagado from produtos where codigo=2"), "False");
  EXPECT_EQ(tela["edtcodigo"].Text, "2");
}

// The counter stands at 100 and the save takes 101, which becomes the code, a part of the barcode
// and the number in the reference.
TEST(ProductRegisterSave, ANewProductTakesTheCounterAsCodeBarcodeAndReference) {
  TLojaProdutos loja;
  loja.Banco("update sistema set PRODUTOS_Seq_Codigo_Barras=100");
  loja.Listar();
  Tfrmcadprod tela(*loja.produtos);
  tela.novo = true;
  tela.FormActivate();
  // Typed in mixed case with an accent; the save stores it as CAFE TORRADO.
  Preencher(tela, {.descricao = "Café torrado"});
  ASSERT_TRUE(tela.SalvarCadastro());
  EXPECT_EQ(loja.Texto("select codigo from produtos"), "101");
  const std::string barra = loja.Texto("select barra from produtos where codigo=101");
  ASSERT_EQ(barra.size(), 13u);
  EXPECT_EQ(barra.substr(0, 2), "50");
  // Digits 8 to 12 hold the counter padded to five places, 101 becoming 00101, and the last digit
  // is the EAN-13 check digit. The five digits after "50" are not compared, since the internal
  // barcode also depends on the clock.
  EXPECT_EQ(barra.substr(7, 5), "00101");
  EXPECT_EQ(barra.substr(12), DigitoEAN13(barra.substr(0, 12)));
  EXPECT_EQ(loja.Texto("select ref from produtos where codigo=101"), "M_000101");
  EXPECT_EQ(loja.Texto("select descricao from produtos where codigo=101"), "CAFE TORRADO");
  // An accepted save moves the counter on, unlike the refused ones above.
  EXPECT_EQ(loja.Texto("select PRODUTOS_Seq_Codigo_Barras from sistema"), "101");
  EXPECT_EQ(tela["edtcodigo"].Text, "101");
  EXPECT_EQ(*loja.produtos->CodigoAtual(), 101);
}

// The counter gives 6, which is below the existing code 40 and so is not used as the code. The
// reference still takes the counter value, so code and reference number differ here.
TEST(ProductRegisterSave, ACounterBelowTheHighestCodeLeavesTheCodeToTheAutoIncrement) {
  TLojaProdutos loja;
  loja.Banco("update sistema set PRODUTOS_Seq_Codigo_Barras=5");
  loja.Produto({.codigo = 40, .barra = "7891000100103", .descricao = "AGUA"});
  loja.Listar();
  Tfrmcadprod tela(*loja.produtos);
  tela.novo = true;
  tela.FormActivate();
  Preencher(tela, {});
  ASSERT_TRUE(tela.SalvarCadastro());
  const int codigo = std::stoi(tela["edtcodigo"].Text);
  // Only a lower bound is checked: the start-up's own product was deleted after it had been
  // inserted, so the next automatic value need not be 41.
  EXPECT_GT(codigo, 40);
  EXPECT_EQ(loja.Texto("select ref from produtos where codigo=" + std::to_string(codigo)),
            "M_000006");
}

// The missing barcode is made from the next counter value, 201, but the missing reference from the
// product's own code, 7. This differs from a new product, where both use the counter.
TEST(ProductRegisterSave, AChangeWithoutBarcodeTakesANewCounterValueAndItsOwnReference) {
  TLojaProdutos loja;
  loja.Banco("update sistema set PRODUTOS_Seq_Codigo_Barras=200");
  loja.Produto({.codigo = 7, .descricao = "ARROZ", .venda = 5, .qtde = 12});
  loja.Em(7);
  Tfrmcadprod tela(*loja.produtos);
  // novo is left unset, so the screen opens the current product for a change, as the title
  // confirms.
  tela.FormActivate();
  EXPECT_EQ(tela["lbtitulo"].Text, "Alteração de ítem - Produto");
  tela["edtvenda"].Text = "6,50";
  // This typed stock must not reach the table, and neither may the 12 read when the screen opened.
  // The 3 written behind the screen is the value that has to survive.
  tela["edtqtde"].Text = "99";
  // Stock moved elsewhere while the screen was open stays.
  loja.Banco("update produtos set qtde=3 where codigo=7");
  ASSERT_TRUE(tela.SalvarCadastro());
  const std::string barra = loja.Texto("select barra from produtos where codigo=7");
  EXPECT_EQ(barra.substr(0, 2), "50");
  EXPECT_EQ(barra.substr(7, 5), "00201");
  EXPECT_EQ(loja.Texto("select ref from produtos where codigo=7"), "M_000007");
  EXPECT_EQ(loja.Texto("select venda from produtos where codigo=7"), "6,5");
  EXPECT_EQ(loja.Texto("select qtde from produtos where codigo=7"), "3");
}

TEST(ProductRegisterSave, AGeneratedBarcodeAlreadyTakenMovesToTheNextCounterValue) {
  TLojaProdutos loja;
  const double agora = platform::EncodeDateTime(2025, 12, 7, 10, 15, 30, 42);
  // The internal barcode contains a part taken from the clock. Fixing the time lets the test work
  // out beforehand exactly which barcode the save will try first.
  platform::FixarRelogio(agora);
  loja.Banco("update sistema set PRODUTOS_Seq_Codigo_Barras=300");
  // A deleted product holds the barcode the next counter value makes.
  loja.Produto({.codigo = 1,
                .barra = CodigoBarrasInterno(301, agora),
                .descricao = "VELHO",
                .apagado = true});
  loja.Listar();
  Tfrmcadprod tela(*loja.produtos);
  tela.novo = true;
  tela.FormActivate();
  Preencher(tela, {.descricao = "NOVO"});
  // The result is kept rather than asserted at once, because a failed ASSERT leaves the test and
  // the clock would stay fixed for the tests that follow.
  const bool salvo = tela.SalvarCadastro();
  platform::FixarRelogio(std::nullopt);
  ASSERT_TRUE(salvo);
  // 301 is taken by the deleted product, so the save goes on to 302. Code and reference follow the
  // number that was finally used.
  EXPECT_EQ(loja.Texto("select barra from produtos where descricao='NOVO'"),
            CodigoBarrasInterno(302, agora));
  EXPECT_EQ(loja.Texto("select ref from produtos where descricao='NOVO'"), "M_000302");
  EXPECT_EQ(loja.Texto("select codigo from produtos where descricao='NOVO'"), "302");
}

TEST(ProductRegisterSave, PriceBelowTheMinimumResetsTheMinimum) {
  TLojaProdutos loja;
  loja.Listar();
  Tfrmcadprod tela(*loja.produtos);
  tela.novo = true;
  tela.FormActivate();
  Preencher(tela, {});
  // Typed after Preencher, whose price of 10,00 would lie above the minimum of 9,00. With 8,00 the
  // save is not refused: it goes through and stores the minimum as 0.
  tela["edtvenda"].Text = "8,00";
  tela["edtvalor_minimo_de_venda"].Text = "9,00";
  ASSERT_TRUE(tela.SalvarCadastro());
  EXPECT_EQ(loja.Texto("select valor_minimo_de_venda from produtos"), "0");
}

// Typed texts must reach the database as values and not as parts of a statement. The edtmarca text
// would end a quoted value and empty the table if it was pasted in; two products afterwards show
// that it was kept as plain text.
TEST(ProductRegisterSave, QuotesInTheTypedTextsChangeNoStatement) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 1, .barra = "7891000100103", .descricao = "AGUA"});
  loja.Listar();
  Tfrmcadprod tela(*loja.produtos);
  tela.novo = true;
  tela.FormActivate();
  Preencher(tela, {.descricao = "OLHO D'AGUA", .ref = "R'1"});
  tela["edtmarca"].Text = "X'); delete from produtos; --";
  ASSERT_TRUE(tela.SalvarCadastro());
  EXPECT_EQ(loja.Conta("select count(*) from produtos"), 2);
  // The pattern stops before the apostrophe, so the test's own statement needs no quoting.
  EXPECT_EQ(loja.Texto("select ref from produtos where descricao like 'OLHO%'"), "R'1");
}

// The two counters cover both ways to a code: 500 gives 501, while 1 gives 2, which is below the
// existing code 10 and leaves the code to the auto-increment. The tax row has to follow the code
// really given in both.
TEST(ProductRegisterClone, TheCloneCopiesTheTaxRowUnderTheNewCode) {
  for (const int contador : {500, 1}) {
    SCOPED_TRACE(contador);
    TLojaProdutos loja;
    loja.Banco("update sistema set PRODUTOS_Seq_Codigo_Barras=:n", {{"n", std::int64_t{contador}}});
    loja.Produto({.codigo = 10, .barra = "7891000100103", .descricao = "AGUA", .venda = 2});
    loja.Banco(
        "insert into prod6(codigo,cfop,cst_icms,icms,vBCSTRet,informacao_complementar) "
        "values(10,'405','060',18.456,10,'NOTA')");
    loja.Em(10);
    Tfrmcadprod tela(*loja.produtos);
    tela.novo = true;
    tela.clone = true;
    tela.FormActivate();
    EXPECT_EQ(tela["edtdescricao"].Text, "AGUA");
    // The description is copied but the barcode is not, since two products may not share one.
    EXPECT_TRUE(tela["edtbarra"].Text.empty());
    ASSERT_TRUE(tela.SalvarCadastro());
    const std::string novo = tela["edtcodigo"].Text;
    EXPECT_NE(novo, "10");
    if (contador == 500) {
      EXPECT_EQ(novo, "501");
    }
    EXPECT_EQ(loja.Texto("select cfop from prod6 where codigo=" + novo), "405");
    // 18.456 in the source row arrives rounded to two decimals.
    EXPECT_EQ(loja.Texto("select icms from prod6 where codigo=" + novo), "18,46");
    EXPECT_EQ(loja.Texto("select informacao_complementar from prod6 where codigo=" + novo), "NOTA");
    // The source row did not set this field; the copy holds 0.
    EXPECT_EQ(loja.Texto("select anp_tipo from prod6 where codigo=" + novo), "0");
  }
}

// At a price of 10, PIS is 1.65% of it, 0.165, and ICMS 18% of it, 1.8. ICMS shows only when
// Omitir_ICMS_Efetivo is on, and PIS drops to 0 when neither the product nor confignf has a CST
// for it.
TEST(ProductRegisterPreview, TheTaxesOfOneUnitAtTheTypedPrice) {
  struct TCaso {
    bool omitir;
    std::string cst_pis;
    double icms, pis;
  };
  for (const auto& caso :
       {TCaso{false, "01", 0, 0.165}, TCaso{true, "01", 1.8, 0.165}, TCaso{false, "", 0, 0}}) {
    TLojaProdutos loja;
    loja.Banco("update confignf set modalidade=1,PIS_COFINS_CST=''");
    // This setting lives in the local database, which Banco does not reach, so the statement is
    // run directly.
    TConsulta(loja.Dados().dblocal)
        .Executar({"update path set Omitir_ICMS_Efetivo=:o", {{"o", caso.omitir}}});
    loja.Produto({.codigo = 10, .barra = "7891000100103", .descricao = "AGUA", .venda = 10});
    loja.Banco(
        "insert into prod6(codigo,cst_icms,icms,cst_pis_cofins,pis,cofins) "
        "values(10,'60',18,:cst,1.65,7.6)",
        {{"cst", caso.cst_pis}});
    loja.Em(10);
    Tfrmcadprod tela(*loja.produtos);
    tela.FormActivate();
    tela.bttribprevistosClick();
    EXPECT_TRUE(tela["edticms"].Visible);
    EXPECT_DOUBLE_EQ(TextoParaValor(tela["edticms"].Text), caso.icms);
    EXPECT_DOUBLE_EQ(TextoParaValor(tela["edtpis"].Text), caso.pis);
  }
  // A zero price is tried on its own: the button answers with a message instead of a calculation.
  TLojaProdutos loja;
  loja.Listar();
  Tfrmcadprod tela(*loja.produtos);
  tela.novo = true;
  tela.FormActivate();
  tela["edtvenda"].Text = "0";
  tela.bttribprevistosClick();
  EXPECT_EQ(loja.Alertas(),
            std::vector<std::string>{"Valor de venda zerado, impossível calcular!"});
}

TEST(ProductRegisterPrices, CostAndMarginGiveThePrice) {
  TLojaProdutos loja;
  loja.Listar();
  Tfrmcadprod tela(*loja.produtos);
  tela.novo = true;
  tela.FormActivate();
  tela["edtcusto"].Text = "10";
  tela["edtmargem"].Text = "35";
  // Cost 10 with a margin of 35% gives 13,500. With a cost of 0, as below, there is nothing to
  // apply a margin to: the margin becomes 0 and the typed price 4 stays.
  tela.RecalcularPeloCusto();
  EXPECT_EQ(tela["edtvenda"].Text, "13,500");
  tela["edtcusto"].Text = "0";
  tela["edtvenda"].Text = "4";
  tela.RecalcularPeloCusto();
  EXPECT_EQ(tela["edtmargem"].Text, "0,000");
  EXPECT_EQ(tela["edtvenda"].Text, "4,000");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Product and tax row are saved in one transaction, so a failure in the second must also take back
// the first.
TEST(ProductRegisterClone, AFailedTaxRowCopyLeavesNoProductBehind) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 10, .barra = "7891000100103", .descricao = "AGUA", .venda = 2});
  loja.Banco("insert into prod6(codigo,cfop) values(10,'405')");
  loja.Em(10);
  Tfrmcadprod tela(*loja.produtos);
  tela.novo = true;
  tela.clone = true;
  tela.FormActivate();
  // Without loaded tax data there would be no row to copy, and the failure this test needs would
  // not happen.
  ASSERT_TRUE(tela.temdadostributarios);
  // The tax table goes away under the screen: the copy fails inside the
  // product's transaction.
  loja.produtos->tabela("tblprod6").Close();
  loja.Banco("drop table prod6");
  EXPECT_ANY_THROW(tela.SalvarCadastro());
  EXPECT_EQ(loja.Conta("select count(*) from produtos"), 1);
  // A transaction left open would take in whatever is next run on this connection.
  EXPECT_FALSE(loja.Dados().dbdados.InTransaction());
}

}  // namespace
}  // namespace app
