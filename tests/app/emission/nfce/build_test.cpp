// The NFC-e built from recorded sales: the CFOP and ICMS situation chains,
// barcodes, NCM and approximate taxes, freight, payments with PIX and card
// data, the change, and the tax-reform groups; every document valid
// against the published schemas.
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "tests/app/emission/nfce/nfce_shop.h"

namespace app::testing_support {
namespace {

// Each test records products and a sale as rows, has emissor build the note from them and compares
// the note's fields with figures worked out by hand. Montar adds the later stages, XML, signature
// and schema check, so a test that goes through it also proves the document valid. Tests
// interested only in the filled fields call Montar_NFCe directly.
class NfceBuild : public NfceShopTest {
 protected:
  // Builds note 11 of sale 1, then generates, signs and validates it
  // against the schema package.
  fiscal::TNFe& Montar(const std::string& pacote = "PL_009_V4") {
    // SetUp leaves the shop's counter at 10, so 11 is the number the next note would take.
    emissor->Montar_NFCe(1, 0, 11);
    auto& notas = emissor->nfce().NotasFiscais();
    // The signature covers the generated XML and the schema expects a signed document, so
    // generating, signing and validating keep this order.
    notas.GerarNFe();
    notas.Assinar();
    // kNfceSchemas ends in a slash, so the package name is simply appended. The path has to be set
    // before Validar, which reads the schemas.
    emissor->nfce().Configuracoes().Arquivos().SetPathSchemas(kNfceSchemas + pacote);
    try {
      // A validation error arrives as an exception. It is recorded as a non-fatal failure, so the
      // note is still returned and the test's own field checks run too.
      notas.Validar();
    } catch (const std::exception& e) {
      ADD_FAILURE() << pacote << ": " << e.what() << "\n" << notas[0].ErroValidacaoCompleto();
    }
    // This is a reference, not a copy. SetUp replaces emissor, so a test that loops takes the note
    // again in each round.
    return emissor->Nota();
  }
};

// The case at position i is checked against Det[i], since the items are recorded in the order of
// the cases.
struct TCasoFiscal {
  TProdutoNFCe produto;
  std::string cfop;
  std::string situacao;  // CSOSN in the Simples Nacional, else CST
};

// One sale carries an item per case, so a single build covers the whole chain. The fallbacks come
// from the confignf row of SetUp: CFOP 405 with ST, 102 without and 656 for fuel; CSOSN 500, 102
// and 500. A three-figure CFOP gains a leading 5, so 405 becomes 5405.
TEST_F(NfceBuild, CfopAndSituationChainsOfTheSimplesNacional) {
  // Gives the fuel code its description; a code with no row in anp is described as GENERICO.
  Shared({"insert into anp (codigo,descricao) values('320102001','GASOLINA C COMUM')", {}});
  // Product B has a CEST and no codes of its own, so it gets 405 and 500. Product D carries CFOP
  // 102 and still ends as 5656, because the ANP code outranks it.
  const std::vector<TCasoFiscal> casos = {
      // The product's own CFOP and CSOSN.
      {{.codigo = 1, .ref = "A", .CEST = "0300100", .cst_icms = "102", .cfop = "405"},
       "5405",
       "102"},
      // By CEST: with it the ST settings, without it the others.
      {{.codigo = 2, .ref = "B", .CEST = "0300100"}, "5405", "500"},
      {{.codigo = 3, .ref = "C"}, "5102", "102"},
      // Fuel takes its own CFOP whatever the product says, and its CSOSN
      // unless the product has one.
      {{.codigo = 4,
        .ref = "D",
        .ncm = "27101259",
        .CEST = "0600200",
        .cfop = "102",
        .ANP = "320102001"},
       "5656",
       "500"},
      {{.codigo = 5, .ref = "E", .ncm = "27101259", .cst_icms = "102", .ANP = "320102001"},
       "5656",
       "102"},
  };
  std::vector<TItemNFCe> itens;
  for (const auto& c : casos) {
    Produto(c.produto);
    itens.push_back({.codigo = c.produto.codigo});
  }
  // Five items of 10.00 make 50.00, so the payment matches exactly and no change arises.
  Venda(1, itens, {TPagamentoNFCe{.liquido = 50}});
  fiscal::TNFe& nota = Montar();
  // This must stop the test on a mismatch, because the loop below uses the note's index to read
  // casos.
  ASSERT_EQ(nota.Det.Count(), static_cast<int>(casos.size()));
  for (int i = 0; i < nota.Det.Count(); ++i) {
    SCOPED_TRACE(casos[static_cast<std::size_t>(i)].produto.ref);
    EXPECT_EQ(nota.Det[i].Prod.CFOP, casos[static_cast<std::size_t>(i)].cfop);
    EXPECT_EQ(fiscal::CSOSNIcmsToStr(nota.Det[i].Imposto.ICMS.CSOSN),
              casos[static_cast<std::size_t>(i)].situacao);
  }
  EXPECT_EQ(nota.Det[1].Prod.CEST, "0300100");
  // Det[3] is product D. Its ANP code is text in the register and a number in the note.
  EXPECT_EQ(nota.Det[3].Prod.comb.cProdANP, 320102001);
  EXPECT_EQ(nota.Det[3].Prod.comb.descANP, "GASOLINA C COMUM");
  EXPECT_EQ(nota.Det[3].Prod.comb.UFcons, "RS");
  // Follows from modalidade 0 in confignf; the next test sets 1 and gets the normal regime.
  EXPECT_EQ(nota.Emit.CRT, fiscal::TdocCRT::crtSimplesNacional);
}

TEST_F(NfceBuild, NormalRegimeCstIsTwoDigitsWithItsValues) {
  // In the normal regime the two CSOSN settings supply the CST instead. The one-figure '0' must
  // come out as "00".
  Shared({"update confignf set modalidade=1, NFCe_CSOSN_Sem_ST='0', NFCe_CSOSN_Com_ST='60'", {}});
  Produto({.codigo = 1, .ref = "A", .icms = 18, .red_bc = 0, .pFCP = 2});
  Produto({.codigo = 2, .ref = "B", .CEST = "0300100", .icms = 18});
  // A one-figure PIS/COFINS code is read with two for both taxes.
  Produto({.codigo = 3, .ref = "C", .cst_pis_cofins = "1", .pis = 1.65, .cofins = 7.6});
  // Quantities 2, 1 and 1 at 10.00 make the 40.00 paid.
  Venda(1, {TItemNFCe{.codigo = 1, .qtde = 2}, TItemNFCe{.codigo = 2}, TItemNFCe{.codigo = 3}},
        {TPagamentoNFCe{.liquido = 40}});
  fiscal::TNFe& nota = Montar();
  const auto& a = nota.Det[0].Imposto.ICMS;
  EXPECT_EQ(fiscal::CSTIcmsToStr(a.CST), "00");
  // Two units of 10.00 give a base of 20.00: 18 % is 3.60 of ICMS and 2 % is 0.40 of FCP.
  EXPECT_DOUBLE_EQ(a.vBC.to_double(), 20);
  EXPECT_DOUBLE_EQ(a.vICMS.to_double(), 3.6);
  EXPECT_DOUBLE_EQ(a.vFCP.to_double(), 0.4);
  // Retained ST: no base, the effective base instead.
  const auto& b = nota.Det[1].Imposto.ICMS;
  // Product B has a CEST and no CST of its own, so it takes the setting with ST, '60'.
  EXPECT_EQ(fiscal::CSTIcmsToStr(b.CST), "60");
  EXPECT_DOUBLE_EQ(b.vBC.to_double(), 0);
  EXPECT_DOUBLE_EQ(b.vBCEfet.to_double(), 10);
  const auto& c = nota.Det[2].Imposto;
  EXPECT_EQ(fiscal::CSTPisToStr(c.PIS.CST), "01");
  EXPECT_EQ(fiscal::CSTCofinsToStr(c.COFINS.CST), "01");
  // 1.65 % of 10.00 is 0.165, so the item keeps the third decimal place. COFINS is 7.6 % of 10.00,
  // or 0.76.
  EXPECT_DOUBLE_EQ(c.PIS.vPIS.to_double(), 0.165);
  EXPECT_DOUBLE_EQ(c.COFINS.vCOFINS.to_double(), 0.76);
  EXPECT_EQ(nota.Emit.CRT, fiscal::TdocCRT::crtRegimeNormal);
  // Only the first item adds ICMS: the second has its tax retained and the third has no rate.
  EXPECT_DOUBLE_EQ(nota.Total.ICMSTot.vICMS.to_double(), 3.6);
}

// Items 1 and 3 keep the default NCM 22030000, which gets a row in cf; item 2 has no NCM and falls
// back to NCM_Padrao, which has none.
TEST_F(NfceBuild, BarcodesNcmApproximateTaxesAndFreight) {
  Shared(
      {"insert into cf (cf,ibpt_aliq_fed,ibpt_aliq_est,ibpt_aliq_mun) "
       "values('22030000',13.45,18,0)",
       {}});
  Produto({.codigo = 1, .ref = "A"});
  Produto({.codigo = 2, .ref = "B", .ncm = ""});
  Produto({.codigo = 3, .ref = "C"});
  // Three items of 10.00 plus 7.50 of freight make the 37.50 paid.
  Venda(
      1,
      {TItemNFCe{.codigo = 1, .barra = "7891000100103"},
       TItemNFCe{.codigo = 2, .barra = "2000000000015"}, TItemNFCe{.codigo = 3, .barra = "12345"}},
      {TPagamentoNFCe{.liquido = 37.5}}, {}, 7.5);
  // A valid GTIN of a refused prefix leaves both empty (the XML then
  // says "SEM GTIN"), an invalid one says "SEM GTIN".
  emissor->Montar_NFCe(1, 0, 11);
  // Read from the note as built, before Montar generates any XML. The second barcode has a correct
  // check digit (2 + 3 x 1 = 5, and 5 more makes 10) but starts with 2; "12345" does not have the
  // length of a GTIN.
  EXPECT_EQ(emissor->Nota().Det[0].Prod.cEAN, "7891000100103");
  EXPECT_EQ(emissor->Nota().Det[0].Prod.cEANTrib, "7891000100103");
  EXPECT_EQ(emissor->Nota().Det[1].Prod.cEAN, "");
  EXPECT_EQ(emissor->Nota().Det[1].Prod.cEANTrib, "");
  EXPECT_EQ(emissor->Nota().Det[2].Prod.cEAN, "SEM GTIN");
  EXPECT_EQ(emissor->Nota().Det[2].Prod.cEANTrib, "SEM GTIN");
  // Builds the same sale under the same number again, so the checks below read the second build.
  fiscal::TNFe& nota = Montar();
  const auto& p1 = nota.Det[0].Prod;
  const auto& p2 = nota.Det[1].Prod;
  EXPECT_EQ(p2.NCM, "21069090");
  // NCM of the table: 31.45 % (3.145 rounds to the even 3.14); missing
  // from it: the state part only.
  EXPECT_DOUBLE_EQ(nota.Det[0].Imposto.vTotTrib.to_double(), 3.14);
  // 10 % of 10.00, the rate held in tributos_nacionais.
  EXPECT_DOUBLE_EQ(nota.Det[1].Imposto.vTotTrib.to_double(), 1);
  // Each item is rounded before adding: 13.45 % of 10.00 is 1.345, to the even 1.34, and two such
  // items give 2.68. Rounding only the sum would give 2.69. The state total is 1.80 + 1.00 + 1.80
  // = 4.60.
  EXPECT_DOUBLE_EQ(emissor->valor_trib_fed, 2.68);
  EXPECT_DOUBLE_EQ(emissor->valor_trib_est, 4.6);
  // Freight on item 1 only.
  EXPECT_DOUBLE_EQ(p1.vFrete.to_double(), 7.5);
  EXPECT_DOUBLE_EQ(p2.vFrete.to_double(), 0);
  // 30.00 of goods plus 7.50 of freight; the approximate taxes are informative and add nothing.
  EXPECT_DOUBLE_EQ(nota.Total.ICMSTot.vNF.to_double(), 37.5);
}

// The discount is a percentage of the line, while rounding and charges are amounts per unit, so
// three units multiply both by 3.
TEST_F(NfceBuild, DiscountsRoundingAndCharges) {
  Produto({});
  Venda(1,
        {TItemNFCe{.qtde = 3,
                   .valor = 9.99,
                   .desconto_percentual = 10,
                   .arredondamento = 0.01,
                   .encargos = 0.5}},
        {TPagamentoNFCe{.liquido = 28.5}});
  fiscal::TNFe& nota = Montar();
  const auto& p = nota.Det[0].Prod;
  EXPECT_DOUBLE_EQ(p.vProd.to_double(), 29.97);
  // 10 % of 29.97 is 3.00 (two places) plus 0.03 of rounding.
  EXPECT_DOUBLE_EQ(p.vDesc.to_double(), 3.03);
  // 3 x 0.50 of charges.
  EXPECT_DOUBLE_EQ(p.vOutro.to_double(), 1.5);
  // 29.97 - 3.03 + 1.50 = 28.44, and the 28.50 paid leaves 0.06 of change.
  EXPECT_DOUBLE_EQ(nota.Total.ICMSTot.vNF.to_double(), 28.44);
  EXPECT_DOUBLE_EQ(nota.pag.vTroco.to_double(), 0.06);
}

// Payments as recorded, the values expected in the note's payment group, and the change.
struct TCasoTroco {
  std::vector<double> pagamentos;
  std::vector<double> vPag;
  double troco;
};

// Every case sells one item of 100.00. An excess becomes change and leaves the payments as
// recorded; a shortfall is added to the first payment. So 30 + 30 lacks 40 and is written as 70
// and 30.
TEST_F(NfceBuild, ChangeAndShortfall) {
  const std::vector<TCasoTroco> casos = {
      {{50, 60}, {50, 60}, 10}, {{90}, {100}, 0}, {{100}, {100}, 0}, {{30, 30}, {70, 30}, 0}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.pagamentos.size());
    // Empties the tables again, so each round can record product 1 and sale 1 anew, and gives it a
    // new emitter.
    SetUp();
    Produto({});
    std::vector<TPagamentoNFCe> pagamentos;
    for (double v : caso.pagamentos) pagamentos.push_back({.liquido = v});
    Venda(1, {TItemNFCe{.valor = 100}}, pagamentos);
    fiscal::TNFe& nota = Montar();
    std::vector<double> vpag;
    for (int i = 0; i < nota.pag.Count(); ++i) vpag.push_back(nota.pag[i].vPag.to_double());
    EXPECT_EQ(vpag, caso.vPag);
    EXPECT_DOUBLE_EQ(nota.pag.vTroco.to_double(), caso.troco);
    // The emitter keeps the same change in a field of its own, which must agree with the note.
    EXPECT_DOUBLE_EQ(emissor->valor_troco, caso.troco);
  }
}

// Six PIX of 1.00, one manual PIX of 2.00 and a card of 2.00 cover the item of 10.00 exactly, so
// no shortfall alters the first payment.
TEST_F(NfceBuild, PixProviderAndIdentifiers) {
  Produto({});
  std::vector<TPagamentoNFCe> pagamentos;
  // Six integrated PIX: five identifiers reach the note.
  for (int i = 1; i <= 6; ++i)
    pagamentos.push_back({.forma = "PIX",
                          .liquido = 1,
                          .tpIntegra = 1,
                          .evento = 8,
                          .NSU = "NSU" + std::to_string(i),
                          .E2E = i == 2 ? std::optional<std::string>("E2E0002") : std::nullopt});
  // This is the non-integrated PIX; it yields the entry tPix=1 and no idPix.
  pagamentos.push_back({.forma = "PIX MANUAL", .liquido = 2, .tpIntegra = 2});
  pagamentos.push_back({.forma = "CARTAO",
                        .liquido = 2,
                        .tpIntegra = 1,
                        .CNPJ = "01.027.058/0001-91",
                        .cAut = "AUT9",
                        .tBand = 1});
  Venda(1, {TItemNFCe{}}, pagamentos);
  fiscal::TNFe& nota = Montar();
  // The row has no cAut or CNPJ, so the authorisation is taken from the NSU and the provider's
  // CNPJ from pix_psp_atual, which SetUp leaves at 2.
  const auto& pix = nota.pag[0];
  EXPECT_EQ(pix.tPag, fiscal::TdocFormaPagamento::fpPagamentoInstantaneo);
  EXPECT_EQ(pix.cAut, "NSU1");
  EXPECT_EQ(pix.CNPJ, "60701190000104");
  EXPECT_EQ(pix.tpIntegra, fiscal::TtpIntegra::tiPagIntegrado);
  // Six PIX and the manual one take positions 0 to 6. The card's own CNPJ is used, stripped of
  // punctuation.
  const auto& cartao = nota.pag[7];
  EXPECT_EQ(cartao.CNPJ, "01027058000191");
  EXPECT_EQ(cartao.cAut, "AUT9");
  EXPECT_EQ(cartao.tBand, fiscal::TdocBandeiraCartao::bcMasterCard);
  std::vector<std::string> obs;
  // Each integrated PIX needs two entries, tPix and idPix. Four pairs and the single mark make
  // nine, and a fifth pair would make eleven. The second pair shows that the E2E, when present, is
  // preferred to the NSU.
  for (int i = 0; i < nota.InfAdic.obsCont.Count(); ++i)
    obs.push_back(nota.InfAdic.obsCont[i].xCampo + "=" + nota.InfAdic.obsCont[i].xTexto);
  // The layout takes ten entries: beside the non-integrated mark, four.
  EXPECT_EQ(obs,
            (std::vector<std::string>{"tPix=0", "idPix=NSU1", "tPix=0", "idPix=E2E0002", "tPix=0",
                                      "idPix=NSU3", "tPix=0", "idPix=NSU4", "tPix=1"}));
}

// With no manual PIX in the sale, all ten entries serve identifiers: five pairs fit and NSU6 is
// left out.
TEST_F(NfceBuild, FiveOfSixPixIdentifiers) {
  Produto({});
  std::vector<TPagamentoNFCe> pagamentos;
  for (int i = 1; i <= 6; ++i)
    pagamentos.push_back({.forma = "PIX",
                          .liquido = 2,
                          .tpIntegra = 1,
                          .evento = 8,
                          .NSU = "NSU" + std::to_string(i)});
  Venda(1, {TItemNFCe{.valor = 12}}, pagamentos);
  fiscal::TNFe& nota = Montar();
  std::vector<std::string> obs;
  for (int i = 0; i < nota.InfAdic.obsCont.Count(); ++i)
    obs.push_back(nota.InfAdic.obsCont[i].xCampo + "=" + nota.InfAdic.obsCont[i].xTexto);
  EXPECT_EQ(obs, (std::vector<std::string>{"tPix=0", "idPix=NSU1", "tPix=0", "idPix=NSU2", "tPix=0",
                                           "idPix=NSU3", "tPix=0", "idPix=NSU4", "tPix=0",
                                           "idPix=NSU5"}));
}

// The loop dereferences psp unchecked, so every case must give a value. An empty cnpj means no
// provider is known for that value.
struct TCasoProvedor {
  std::optional<int> psp;
  std::string cnpj;
};

TEST_F(NfceBuild, PixProviderTable) {
  const std::vector<TCasoProvedor> casos = {
      {0, "37422117000173"}, {8, "60746948000112"}, {16, "92702067000196"}, {17, ""}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.cnpj);
    SetUp();
    // Must follow SetUp, which puts pix_psp_atual back to 2.
    Local({"update path set pix_psp_atual=:p", {{"p", std::int64_t{*caso.psp}}}});
    Produto({});
    Venda(1, {TItemNFCe{}},
          {TPagamentoNFCe{.forma = "PIX", .tpIntegra = 1, .evento = 8, .NSU = "N1"}});
    emissor->Montar_NFCe(1, 0, 11);
    EXPECT_EQ(emissor->Nota().pag[0].CNPJ, caso.cnpj);
  }
}

// The last arguments of Venda are customer 5, no freight and sale type 3, which makes the note a
// home delivery.
TEST_F(NfceBuild, ConsumerOperatorAndDelivery) {
  Produto({});
  Shared(
      {"insert into cliente (codigo,cnpj,nome,endereco,numero,bairro,cidade,uf,cep,fone,email_nfe) "
       "values"
       "(5,'529.982.247-25','MARIA DA SILVA','RUA A','10','CENTRO','Porto Alegre','RS','90020-000',"
       "'(51) 9999-0000','maria@example.com')",
       {}});
  Shared({"insert into cupom6 (numero,obs1_venda,obs4_venda) values(1,'ENTREGAR APOS 18H','FIM')",
          {}});
  Shared({"update confignf set obs1='VOLTE SEMPRE'", {}});
  Venda(1, {TItemNFCe{}}, {TPagamentoNFCe{}}, 5, 0, 3);
  fiscal::TNFe& nota = Montar();
  EXPECT_EQ(nota.Dest.CNPJCPF, "52998224725");
  // The customer's city is written 'Porto Alegre' and the cidades row 'PORTO ALEGRE'; the code is
  // found all the same.
  EXPECT_EQ(nota.Dest.EnderDest.cMun, 4314902);
  EXPECT_EQ(nota.Dest.EnderDest.fone, "5199990000");
  EXPECT_EQ(nota.Ide.indPres, fiscal::TdocPresencaComprador::pcEntregaDomicilio);
  EXPECT_EQ(nota.Transp.modFrete, fiscal::TdocModalidadeFrete::mfProprioDestinatario);
  EXPECT_EQ(nota.Transp.Transporta.xNome, "LOJA TESTE LTDA");
  // The order is operator, the shop's message from confignf, then the sale's own remarks from
  // cupom6. Each part ends in a space, including the last.
  EXPECT_EQ(nota.InfAdic.infCpl,
            "Operador : 1 ADMIN \r\nVOLTE SEMPRE \r\nENTREGAR APOS 18H \r\nFIM ");
  EXPECT_EQ(nota.Ide.indIntermed, fiscal::TindIntermed::iiOperacaoSemIntermediador);
  EXPECT_EQ(nota.Ide.cMunFG, 4314902);
  // Venda records movimento as 7000 plus the sale number, and sale 1 therefore gives 7001.
  EXPECT_EQ(nota.Ide.cNF, 7001);
  EXPECT_EQ(nota.Emit.EnderEmit.CEP, 90020000);
}

// The consumer dialog may change or clear the number.
TEST_F(NfceBuild, ConsumerDialogDecidesTheTaxNumber) {
  Produto({});
  Shared({"insert into cliente (codigo,cnpj,nome) values(5,'529.982.247-25','MARIA')", {}});
  Venda(1, {TItemNFCe{}}, {TPagamentoNFCe{}}, 5);
  // Replaces the emitter of SetUp by one with a dialog hook. The hook gets the number by
  // reference, so what it leaves there reaches the note: once cleared, CNPJCPF is empty while the
  // name still comes from customer 5.
  emissor = std::make_unique<TEmissorNFCe>(
      *Data, *Automacao, *principal,
      TOpcoesEmissorNFCe{.Agora = [this] { return agora; },
                         .InternetAtiva = [] { return true; },
                         .Canal = canal,
                         .IdentificarConsumidor = [](std::string& c) { c.clear(); },
                         .PastaSchemas = {}});
  emissor->Montar_NFCe(1, 0, 11);
  EXPECT_EQ(emissor->Nota().Dest.CNPJCPF, "");
  EXPECT_EQ(emissor->Nota().Dest.xNome, "MARIA");
}

// The fixed clock already stands in 2026, so only the flag has to be switched on. Product A has no
// codes and shows the defaults 000 and 000001; product B shows that its own codes win.
TEST_F(NfceBuild, ReformGroupsIn2026WithTheFlag) {
  Shared({"update confignf set aliqfixasreformatrib2026=true", {}});
  Produto({.codigo = 1, .ref = "A", .reforma = true});
  Produto({.codigo = 2, .ref = "B", .reforma = true, .cstcbs = "200", .cclasstribcbs = "200001"});
  Venda(1, {TItemNFCe{.codigo = 1, .valor = 100}, TItemNFCe{.codigo = 2, .valor = 50}},
        {TPagamentoNFCe{.liquido = 150}});
  // The reform groups need the newer schema package, not Montar's default.
  fiscal::TNFe& nota = Montar("PL_010_V1.30");
  const auto& g = nota.Det[0].Imposto.IBSCBS;
  EXPECT_EQ(fiscal::CSTIBSCBSToStr(g.CST), "000");
  EXPECT_EQ(g.cClassTrib, "000001");
  EXPECT_DOUBLE_EQ(g.gIBSCBS.vBC, 100);
  // Produto writes both rates as 0 in prod9, so 0.10 and 0.90 are the fixed rates the flag turns
  // on.
  EXPECT_DOUBLE_EQ(g.gIBSCBS.gIBSUF.pIBSUF, 0.10);
  EXPECT_DOUBLE_EQ(g.gIBSCBS.gIBSUF.vIBSUF, 0.10);
  EXPECT_DOUBLE_EQ(g.gIBSCBS.gCBS.pCBS, 0.90);
  EXPECT_DOUBLE_EQ(g.gIBSCBS.gCBS.vCBS, 0.90);
  EXPECT_EQ(nota.Det[1].Imposto.IBSCBS.cClassTrib, "200001");
  EXPECT_EQ(nota.Ide.cMunFGIBS, 4314902);
  EXPECT_DOUBLE_EQ(nota.Total.IBSCBSTot.vBCIBSCBS, 150);
  // 0.90 on the first item and 0.45 on the second.
  EXPECT_DOUBLE_EQ(nota.Total.IBSCBSTot.gCBS.vCBS, 1.35);
  // 150.00 plus 0.15 of IBS and 1.35 of CBS.
  EXPECT_DOUBLE_EQ(nota.Total.vNFTot, 151.5);
  // Looks into the XML as well, since a group filled in the model could still be left out when
  // writing.
  const std::string xml = emissor->nfce().NotasFiscais()[0].XMLOriginal();
  EXPECT_NE(xml.find("<IBSCBS>"), std::string::npos);
  EXPECT_NE(xml.find("<IBSCBSTot>"), std::string::npos);
}

// Each round lacks one condition: first the flag in 2026, then the year with the flag set.
TEST_F(NfceBuild, NoReformGroupsWithoutTheFlagOrBefore2026) {
  for (bool flag : {false, true}) {
    SetUp();
    Shared({"update confignf set aliqfixasreformatrib2026=:f", {{"f", flag}}});
    // The emitter reads agora at each call, so changing it after SetUp is enough. SetUp does not
    // restore it, which is why the round with the old date comes last.
    if (flag) agora = platform::EncodeDateTime(2025, 12, 31, 10, 0, 0);
    Produto({.reforma = true});
    Venda(1, {TItemNFCe{}}, {TPagamentoNFCe{}});
    fiscal::TNFe& nota = Montar();
    EXPECT_EQ(nota.Det[0].Imposto.IBSCBS.CST, fiscal::TCSTIBSCBS::cstNenhum);
    EXPECT_EQ(nota.Ide.cMunFGIBS, 0);
  }
}

}  // namespace
}  // namespace app::testing_support

namespace app::testing_support {
namespace {

// A number below 1 is the one after the counter, which stays as it was;
// a payment form's fiscal means outside 1 to 21 (or unknown) is cash.
TEST_F(NfceBuild, NumberAfterTheCounterAndPaymentMeans) {
  VendaSimples();
  // 30 lies above the accepted range, so the form exists and still counts as cash.
  Shared({"insert into formas (descricao,forma_nfce,evento) values('ESTRANHA',30,0)", {}});
  emissor->Montar_NFCe(1, 0, 0);
  EXPECT_EQ(emissor->Nota().Ide.nNF, 11);
  EXPECT_EQ(emissor->Nota().Ide.serie, 1);
  // Building alone does not use up a number.
  EXPECT_EQ(Texto("select numero_nfce from sistema"), "10");
  EXPECT_EQ(emissor->CodigoFormaPagamentoNFCe("CARTAO"), 2);
  EXPECT_EQ(emissor->CodigoFormaPagamentoNFCe("ESTRANHA"), 0);
  EXPECT_EQ(emissor->CodigoFormaPagamentoNFCe("NENHUMA"), 0);
  EXPECT_EQ(emissor->Descricao_ANP("999"), "GENERICO");
}

}  // namespace
}  // namespace app::testing_support
