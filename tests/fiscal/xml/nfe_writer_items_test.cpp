/*
 * Checks the XML and the alerts the NF-e writer produces for one document item: product data,
 * imports and exports, batches, special products, taxes, presumed credits and notes. The fixture
 * fills one valid item and sets the writer's formats; a test then changes the model, calls one
 * Gerar method and compares the serialized nodes with literal XML. Model and writer are shared
 * through the fixture, so a change to the item is seen by the next call, and some calls write back
 * into the model. Alerts pile up in ListaDeAlertas in the order they are raised, and comparisons
 * with it depend on that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/currency.h"
#include "platform/date_time.h"
#include "platform/document_validator.h"
#include "tests/support/writer_alerts.h"

namespace fiscal {
namespace {

using platform::Currency;
using platform::EncodeDate;

// Lets a row state an amount as a plain number, as in V(25.9), which the price tests expect back
// as 25.90. The number of decimals comes from the writer's format for the field, not from here.
Currency V(double v) { return Currency::from_double(v); }

using test_support::Alert;

// Builds the alert for a group repeated too often. With maximo 8 the message ends in "Máximo 8",
// so the number passed is the permitted limit and not the count found.
std::string Ocorrencias(const std::string& id, const std::string& tag, const std::string& desc,
                        int maximo) {
  return Alert(
      id, tag, desc,
      "Número de ocorrências maior que o máximo permitido - Máximo " + std::to_string(maximo));
}

// A null node becomes "-", so a group that was left out can't be mistaken for one written empty,
// such as <cEAN/>.
std::string Xml(const TNFeXmlWriter::TNode& node) { return node ? node->OuterXml() : "-"; }

// Joins the nodes in list order with no separator, matching how siblings stand in the document. An
// empty list gives an empty string here, not the "-" of the single-node overload.
std::string Xml(const TNFeXmlWriter::TNodeList& nodes) {
  std::string xml;
  for (const auto& n : nodes) xml += Xml(n);
  return xml;
}

// Lists direct children only, in document order, and skips nodes that are not elements. Tests use
// it where the order or presence of groups matters but their content does not.
std::vector<std::string> ChildNames(const TBalcXmlNode& node) {
  std::vector<std::string> names;
  for (const auto& c : node.Childrens()) {
    if (c->NodeType() == TBalcXmlNodeType::ntElement) names.push_back(c->Name());
  }
  return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// One NF-e with one plain item, layout 4.00, issued in 2019.
struct Item : ::testing::Test {
  // Must stay declared before the writer: members are built in declaration order, and the writer
  // is constructed from this object.
  TNFe nfe;
  // Works on the fixture's own document, so edits made after construction still reach the output.
  // No test needs to build a second writer.
  TNFeXmlWriter w{nfe};

  void SetUp() override {
    // Every test starts from layout 4.00. One that needs another layout calls Layout again, which
    // replaces the formats chosen here.
    Layout(4.00);
    nfe.Ide.cUF = 35;
    nfe.Ide.modelo = 55;
    nfe.Ide.tpAmb = TBalcTipoAmbiente::taHomologacao;
    // Lies after 1 December 2018, so an empty barcode is written as SEM GTIN. The row for the
    // earlier date overrides this value.
    nfe.Ide.dEmi = platform::EncodeDateTime(2019, 3, 10, 9, 0, 0);
    // The reference points at the item's product inside the collection, so the lines below fill
    // the document itself.
    TProd& p = nfe.Det.New().Prod;
    p.nItem = 1;
    p.cProd = "P1";
    p.xProd = "ARROZ 5KG";
    p.NCM = "10063021";
    p.CFOP = "5102";
    p.uCom = "UN";
    p.qCom = V(2);
    p.vUnCom = 1.5;
    p.vProd = V(3);
    p.uTrib = "UN";
    p.qTrib = V(2);
    p.vUnTrib = 1.5;
    p.IndTot = TdocIndicadorTotal::itSomaTotalNFe;
    // Gives the item an ICMS situation, so that tests writing the whole imposto or det have one to
    // work with.
    nfe.Det.Items(0).Imposto.ICMS.CST = TCSTIcms::cst41;
  }

  // The version has to be stored before the formats are derived from it. Setting Versao alone
  // would leave the writer with the formats of the previous layout.
  void Layout(double versao) {
    nfe.infNFe.Versao = versao;
    w.DefinirFormatosDaVersao();
  }

  TDetCollectionItem& Det() { return nfe.Det.Items(0); }
  // Inside the fixture's tests this member hides the free function Prod declared below. The free
  // one, which builds expected XML, is therefore called from ProdCases, outside the class.
  TProd& Prod() { return Det().Prod; }
};

// --- prod ---

// The plain item's prod with a part before CFOP, its barcode and a part
// after indTot.
std::string Prod(const std::string& antes_cfop, const std::string& ean = "SEM GTIN",
                 const std::string& depois_indtot = {}) {
  // An empty barcode is expected as a self-closed tag, not as a missing one: Prod("", "") gives
  // <cEAN/> and <cEANTrib/>.
  const std::string cean = ean.empty() ? "<cEAN/>" : "<cEAN>" + ean + "</cEAN>";
  const std::string ctrib = ean.empty() ? "<cEANTrib/>" : "<cEANTrib>" + ean + "</cEANTrib>";
  // The literals mirror SetUp and the writer's decimals: quantity 2 becomes 2.0000, unit value 1.5
  // becomes 1.5000000000 and total 3 becomes 3.00. Changing the fixture's item means changing this
  // text as well.
  return "<prod><cProd>P1</cProd>" + cean + "<xProd>ARROZ 5KG</xProd><NCM>10063021</NCM>" +
         antes_cfop +
         "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>1.5000000000</vUnCom>"
         "<vProd>3.00</vProd>" +
         ctrib +
         "<uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>1.5000000000</vUnTrib>"
         "<indTot>1</indTot>" +
         depois_indtot + "</prod>";
}

// One row of the product table. The row starts from the fixture's plain item, so fill holds just
// the differences.
struct ProdCase {
  // Becomes the suffix of the test name, which GoogleTest limits to letters, digits and
  // underscores and requires to be unique within the suite.
  const char* name;
  // Takes the whole fixture rather than the product, because some rows change the issue date or
  // the layout.
  std::function<void(Item&)> fill;
  // An owned string, since most rows assemble it with Prod at run time.
  std::string xml;
};

std::vector<ProdCase> ProdCases() {
  return {
      {"no_barcode_after_2018_is_sem_gtin", [](Item&) {}, Prod("")},
      {"no_barcode_until_1_december_2018_stays_empty",
       [](Item& t) { t.nfe.Ide.dEmi = platform::EncodeDateTime(2018, 12, 1, 23, 59, 0); },
       Prod("", "")},
      {"cest_with_dots_scale_and_maker",
       [](Item& t) {
         // The dots are dropped on output: 01.003.00 is expected as 0100300.
         t.Prod().CEST = "01.003.00";
         t.Prod().indEscala = TdocIndEscala::ieRelevante;
         t.Prod().CNPJFab = "11222333000181";
         t.Prod().cBenef = "SP123456";
       },
       Prod("<CEST>0100300</CEST><indEscala>S</indEscala><CNPJFab>11222333000181</CNPJFab>"
            "<cBenef>SP123456</cBenef>")},
      {"without_cest_no_scale_but_benefit",
       [](Item& t) {
         // Scale and maker are written only together with a CEST. Here both are filled without one
         // and vanish, while the benefit code does not depend on it and stays.
         t.Prod().indEscala = TdocIndEscala::ieRelevante;
         t.Prod().CNPJFab = "11222333000181";
         t.Prod().cBenef = "SP123456";
       },
       Prod("<cBenef>SP123456</cBenef>")},
      {"layout310_cest_after_nve_no_benefit",
       [](Item& t) {
         // SetUp has already chosen 4.00, so the row switches layout itself. In 3.10 the barcode
         // stays empty even though the issue date is in 2019.
         t.Layout(3.10);
         t.Prod().NVE.New().NVE = "AA0001";
         t.Prod().CEST = "0100300";
         // Filled to show that layout 3.10 drops it, as it does the used-good flag set on the next
         // line.
         t.Prod().cBenef = "SP123456";
         t.Prod().indBemMovelUsado = TIndicadorEx::tieSim;
       },
       Prod("<NVE>AA0001</NVE><CEST>0100300</CEST>", "")},
      {"used_movable_good_only_when_yes",
       [](Item& t) { t.Prod().indBemMovelUsado = TIndicadorEx::tieSim; },
       Prod("", "SEM GTIN", "<indBemMovelUsado>1</indBemMovelUsado>")},
      {"used_movable_good_no_is_left_out",
       [](Item& t) { t.Prod().indBemMovelUsado = TIndicadorEx::tieNao; }, Prod("")},
      {"optional_values_and_order",
       [](Item& t) {
         TProd& p = t.Prod();
         p.cEAN = "7891000315507";
         p.cEANTrib = "7891000315507";
         p.EXTIPI = "01";
         // The "no credit" choice is a real value and is written as 0; it does not count as unset.
         p.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpSemCredito;
         // These four amounts are expected between vUnTrib and indTot, padded to two decimals: 0.1
         // becomes 0.10.
         p.vFrete = V(1.5);
         p.vSeg = V(0.25);
         p.vDesc = V(0.1);
         p.vOutro = V(2);
         p.xPed = "PED-1";
         // The letter is removed on output, so 12a3 is expected as 123.
         p.nItemPed = "12a3";
         p.nFCI = "12345678-1234-1234-1234-123456789012";
       },
       "<prod><cProd>P1</cProd><cEAN>7891000315507</cEAN><xProd>ARROZ 5KG</xProd>"
       "<NCM>10063021</NCM><tpCredPresIBSZFM>0</tpCredPresIBSZFM><EXTIPI>01</EXTIPI>"
       "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>1.5000000000</vUnCom>"
       "<vProd>3.00</vProd><cEANTrib>7891000315507</cEANTrib><uTrib>UN</uTrib>"
       "<qTrib>2.0000</qTrib><vUnTrib>1.5000000000</vUnTrib><vFrete>1.50</vFrete>"
       "<vSeg>0.25</vSeg><vDesc>0.10</vDesc><vOutro>2.00</vOutro><indTot>1</indTot>"
       "<xPed>PED-1</xPed><nItemPed>123</nItemPed>"
       "<nFCI>12345678-1234-1234-1234-123456789012</nFCI></prod>"},
  };
}

// Joins the Item fixture with the row parameter, so SetUp runs afresh before every row and no row
// sees another's changes.
class ProdTable : public Item, public ::testing::WithParamInterface<ProdCase> {};

TEST_P(ProdTable, WritesTheLayoutFragment) {
  // Runs after SetUp and before writing, which lets a row override anything the fixture filled.
  GetParam().fill(*this);
  EXPECT_EQ(Xml(w.GerarDetProd(0)), GetParam().xml);
  // No row in this table may raise an alert. Rows that should raise one belong in a test of their
  // own.
  EXPECT_EQ(w.ListaDeAlertas, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Prod, ProdTable, ::testing::ValuesIn(ProdCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Writing has a side effect: the replacement text is stored back in the product, for the
// commercial and the tax barcode alike. Code that reads the model after writing sees SEM GTIN
// instead of an empty string.
TEST_F(Item, SemGtinStaysInTheModel) {
  w.GerarDetProd(0);
  EXPECT_EQ(Prod().cEAN, "SEM GTIN");
  EXPECT_EQ(Prod().cEANTrib, "SEM GTIN");
}

// Three conditions meet here: model 65, the homologation environment set by SetUp, and the first
// item. The notice replaces the description in the model itself, and the second item keeps FEIJAO.
TEST_F(Item, FirstNfceItemInHomologationGetsTheNoticeAsDescription) {
  nfe.Ide.modelo = 65;
  TProd& segundo = nfe.Det.New().Prod;
  segundo.nItem = 2;
  segundo.xProd = "FEIJAO";
  w.GerarDetProd(0);
  w.GerarDetProd(1);
  EXPECT_EQ(Prod().xProd, "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  EXPECT_EQ(segundo.xProd, "FEIJAO");
}

// Same environment as the test above but with model 55 from SetUp, which shows that the model
// decides and not the environment alone.
TEST_F(Item, NfeInHomologationKeepsItsDescription) {
  w.GerarDetProd(0);
  EXPECT_EQ(Prod().xProd, "ARROZ 5KG");
}

TEST_F(Item, WrongBarcodeDigitCarriesTheValidatorMessage) {
  // Differs from the valid barcode of the product table only in its last digit, 8 instead of 7, so
  // the check digit is what fails.
  Prod().cEAN = "7891000315508";
  // Keeps the tax barcode from adding an alert of its own, since the expected list holds exactly
  // one.
  Prod().cEANTrib = "SEM GTIN";
  w.GerarDetProd(0);
  // The expected text is asked from the validator, so a change in its wording doesn't break this
  // test.
  const std::string msg =
      platform::ErroDocumento(platform::TBalcValTipoDocto::docGTIN, "7891000315508");
  // Guards the comparison below: with an empty message it would no longer show that the
  // validator's text reaches the alert.
  ASSERT_FALSE(msg.empty());
  EXPECT_EQ(w.ListaDeAlertas,
            std::vector<std::string>{Alert("I03", "cEAN", "Código de Barra do Item", msg)});
}

// Nine codes against a limit of eight, one of them malformed. Neither problem stops the output:
// all nine nodes come back, and the content alert precedes the count alert because the count is
// reported last.
TEST_F(Item, NveChecksAndLimit) {
  for (int k = 0; k < 9; ++k) Prod().NVE.New().NVE = "AB000" + std::to_string(k);
  // Digits where the other codes start with letters make this the single entry with invalid
  // content.
  Prod().NVE.Items(3).NVE = "123456";
  const auto nodes = w.GerarDetProdNVE(0);
  EXPECT_EQ(nodes.size(), 9u);
  const std::string desc = "Nomenclatura de Valor Aduaneiro e Estatística";
  EXPECT_EQ(w.ListaDeAlertas,
            (std::vector<std::string>{Alert("I05a", "NVE", desc, "Conteúdo inválido"),
                                      Ocorrencias("I05a", "NVE", "Numero do item", 8)}));
}

TEST_F(Item, InvalidRecopiIsReported) {
  Prod().nRECOPI = "12345678901234567890";
  const std::string xml = Xml(w.GerarDetProd(0));
  // Searching with the closing tag included pins nRECOPI as the last child of prod without
  // repeating the rest of the fragment.
  EXPECT_NE(xml.find("<nRECOPI>12345678901234567890</nRECOPI></prod>"), std::string::npos);
  EXPECT_EQ(w.ListaDeAlertas, std::vector<std::string>{Alert("L109", "nRECOPI", "Número do RECOPI",
                                                             "Conteúdo inválido")});
}

// --- DI, detExport, rastro ---

TDICollectionItem& NovaDI(TProd& p, TdocTipoViaTransp via) {
  // The new declaration belongs to the product's collection. Returning it by reference lets a test
  // alter it in place before writing.
  TDICollectionItem& di = p.DI.New();
  di.nDi = "123456789";
  di.dDi = EncodeDate(2019, 3, 1);
  di.xLocDesemb = "SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = EncodeDate(2019, 3, 5);
  // The transport route is the part that varies between callers, because it decides whether a zero
  // vAFRMM is written.
  di.tpViaTransp = via;
  di.tpIntermedio = TdocTipoIntermedio::tiContaPropria;
  di.cExportador = "EXP01";
  TAdiCollectionItem& adi = di.adi.New();
  adi.nAdicao = 1;
  adi.nSeqAdi = 1;
  adi.cFabricante = "FAB01";
  return di;
}

// By sea the freight surcharge tag is mandatory, so an amount that was never set still appears as
// 0.00. The next test covers the opposite case.
TEST_F(Item, ImportBySeaAlwaysHasAfrmm) {
  NovaDI(Prod(), TdocTipoViaTransp::tvMaritima);
  EXPECT_EQ(Xml(w.GerarDetProdDI(0)),
            "<DI><nDI>123456789</nDI><dDI>2019-03-01</dDI><xLocDesemb>SANTOS</xLocDesemb>"
            "<UFDesemb>SP</UFDesemb><dDesemb>2019-03-05</dDesemb><tpViaTransp>1</tpViaTransp>"
            "<vAFRMM>0.00</vAFRMM><tpIntermedio>1</tpIntermedio><cExportador>EXP01</cExportador>"
            "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB01</cFabricante>"
            "</adi></DI>");
  EXPECT_TRUE(w.ListaDeAlertas.empty());
}

TEST_F(Item, ImportByAirLeavesZeroAfrmmOutAndWritesThirdParty) {
  TDICollectionItem& di = NovaDI(Prod(), TdocTipoViaTransp::tvAerea);
  // Punctuation is stripped on output, so the tag holds 11222333000181. Both third-party tags are
  // expected between tpIntermedio and cExportador.
  di.CNPJ = "11.222.333/0001-81";
  di.UFTerceiro = "RJ";
  EXPECT_EQ(Xml(w.GerarDetProdDI(0)),
            "<DI><nDI>123456789</nDI><dDI>2019-03-01</dDI><xLocDesemb>SANTOS</xLocDesemb>"
            "<UFDesemb>SP</UFDesemb><dDesemb>2019-03-05</dDesemb><tpViaTransp>4</tpViaTransp>"
            "<tpIntermedio>1</tpIntermedio><CNPJ>11222333000181</CNPJ><UFTerceiro>RJ</UFTerceiro>"
            "<cExportador>EXP01</cExportador>"
            "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB01</cFabricante>"
            "</adi></DI>");
  EXPECT_TRUE(w.ListaDeAlertas.empty());
}

// The two states are checked separately and in tag order. UFTerceiro is optional, yet once filled
// it must be a known state too.
TEST_F(Item, ImportDeclarationStateChecks) {
  TDICollectionItem& di = NovaDI(Prod(), TdocTipoViaTransp::tvAerea);
  di.UFDesemb = "XX";
  di.UFTerceiro = "YY";
  w.GerarDetProdDI(0);
  EXPECT_EQ(w.ListaDeAlertas,
            (std::vector<std::string>{
                Alert("I22", "UFDesemb", "Sigla da UF onde ocorreu o Desembaraço Aduaneiro",
                      "Conteúdo inválido"),
                Alert("I23e", "UFTerceiro", "Sigla da UF", "Conteúdo inválido")}));
}

// A single short value breaks two rules, length and content, and both are reported while ABC is
// still written. The length alert quotes the value in brackets. With no registration, key or
// quantity, exportInd is left out.
TEST_F(Item, ExportWithDrawbackOnlyHasNoExportInd) {
  Prod().detExport.New().nDraw = "";
  Prod().detExport.Items(0).nDraw = "ABC";
  EXPECT_EQ(Xml(w.GerarDetProddetExport(0)), "<detExport><nDraw>ABC</nDraw></detExport>");
  EXPECT_EQ(
      w.ListaDeAlertas,
      (std::vector<std::string>{
          Alert("I51", "nDraw", "Número do Drawback", "Tamanho menor que o mínimo permitido [ABC]"),
          Alert("I51", "nDraw", "Número do Drawback", "Conteúdo inválido")}));
}

TEST_F(Item, ExportWithKeyButNoRegistrationHasEmptyNRE) {
  // Generating the key gives it a correct check digit, so the only alert left is the one about the
  // missing registration.
  const std::string chave =
      GerarChaveAcesso(35, EncodeDate(2019, 3, 1), "11222333000181", 1, 10, 1, 12345678, 55);
  TdetExportCollectionItem& e = Prod().detExport.New();
  // Key and quantity open exportInd, and inside that group nRE is required. It is therefore
  // written empty and reported instead of being skipped.
  e.chNFe = chave;
  e.qExport = V(1);
  EXPECT_EQ(Xml(w.GerarDetProddetExport(0)),
            "<detExport><exportInd><nRE/><chNFe>" + chave +
                "</chNFe><qExport>1.0000</qExport></exportInd></detExport>");
  EXPECT_EQ(w.ListaDeAlertas,
            std::vector<std::string>{
                Alert("I53", "nRE", "Número do Registro de Exportação", "Nenhum valor informado")});
}

TEST_F(Item, BatchTracking) {
  TRastroCollectionItem& r = Prod().rastro.New();
  r.nLote = "L01";
  // Batch quantities carry three decimals, so 12.5 is expected as 12.500.
  r.qLote = V(12.5);
  r.dFab = EncodeDate(2019, 1, 2);
  r.dVal = EncodeDate(2020, 1, 2);
  EXPECT_EQ(Xml(w.GerarDetProdRastro(0)),
            "<rastro><nLote>L01</nLote><qLote>12.500</qLote><dFab>2019-01-02</dFab>"
            "<dVal>2020-01-02</dVal></rastro>");
}

// --- specific products ---

TEST_F(Item, VehicleWithoutChassisHasNoGroup) {
  Prod().veicProd.xCor = "PRATA";
  // Blanks alone count as no chassis. The colour set above is not enough to open the group.
  Prod().veicProd.chassi = "   ";
  EXPECT_EQ(Xml(w.GerarDetProdVeicProd(0)), "-");
}

// Fills every tag of the group with a distinct or recognisable value, so that a swapped or missing
// field shows in the comparison.
TEST_F(Item, NewVehicle) {
  TveicProd& v = Prod().veicProd;
  v.tpOP = TdocTipoOperacao::toVendaConcessionaria;
  v.chassi = "9BWZZZ377VT004251";
  v.cCor = "01";
  v.xCor = "PRATA";
  v.pot = "110";
  v.Cilin = "1600";
  v.pesoL = "1100";
  v.pesoB = "1500";
  v.nSerie = "123";
  v.tpComb = "16";
  v.nMotor = "MOTOR123";
  // Held as text and expected exactly as given, unlike amounts that the writer formats itself.
  v.CMT = "1500.0000";
  v.dist = "2500";
  v.anoMod = 2019;
  v.anoFab = 2018;
  v.tpPint = "M";
  v.tpVeic = 6;
  v.espVeic = 1;
  v.VIN = "N";
  v.condVeic = TdocCondicaoVeiculo::cvAcabado;
  v.cMod = "123456";
  v.cCorDENATRAN = "10";
  v.lota = 5;
  // Zero is a valid restriction code and must appear as <tpRest>0</tpRest>.
  v.tpRest = 0;
  EXPECT_EQ(Xml(w.GerarDetProdVeicProd(0)),
            "<veicProd><tpOp>1</tpOp><chassi>9BWZZZ377VT004251</chassi><cCor>01</cCor>"
            "<xCor>PRATA</xCor><pot>110</pot><cilin>1600</cilin><pesoL>1100</pesoL>"
            "<pesoB>1500</pesoB><nSerie>123</nSerie><tpComb>16</tpComb><nMotor>MOTOR123</nMotor>"
            "<CMT>1500.0000</CMT><dist>2500</dist><anoMod>2019</anoMod><anoFab>2018</anoFab>"
            "<tpPint>M</tpPint><tpVeic>6</tpVeic><espVeic>1</espVeic><VIN>N</VIN>"
            "<condVeic>1</condVeic><cMod>123456</cMod><cCorDENATRAN>10</cCorDENATRAN>"
            "<lota>5</lota><tpRest>0</tpRest></veicProd>");
  EXPECT_TRUE(w.ListaDeAlertas.empty());
}

// Batch number and quantity are filled but don't appear in layout 4.00. Two medicines exceed the
// limit of one for this item, so both are written and a single alert follows.
TEST_F(Item, MedicineLayout400HasAnvisaCodeAndPriceOnly) {
  for (int k = 0; k < 2; ++k) {
    TMedCollectionItem& m = Prod().med.New();
    m.cProdANVISA = "1234567890123";
    m.nLote = "L1";
    m.qLote = V(5);
    m.vPMC = V(25.9);
  }
  // Only the second medicine has an exemption reason, so the pair shows the tag both absent and
  // present, placed between code and price.
  Prod().med.Items(1).xMotivoIsencao = "ISENTO";
  EXPECT_EQ(Xml(w.GerarDetProdMed(0)),
            "<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>25.90</vPMC></med>"
            "<med><cProdANVISA>1234567890123</cProdANVISA><xMotivoIsencao>ISENTO</xMotivoIsencao>"
            "<vPMC>25.90</vPMC></med>");
  EXPECT_EQ(w.ListaDeAlertas,
            std::vector<std::string>{Ocorrencias("K01", "med", "Numero do item", 1)});
}

TEST_F(Item, MedicineBeforeLayout400HasTheBatch) {
  // The older layout reverses the choice: batch, quantity and dates are written, and the ANVISA
  // code filled below is dropped.
  Layout(3.10);
  TMedCollectionItem& m = Prod().med.New();
  m.cProdANVISA = "1234567890123";
  m.nLote = "L1";
  m.qLote = V(5);
  m.dFab = EncodeDate(2019, 1, 2);
  m.dVal = EncodeDate(2021, 1, 2);
  m.vPMC = V(25.9);
  EXPECT_EQ(Xml(w.GerarDetProdMed(0)),
            "<med><nLote>L1</nLote><qLote>5.000</qLote><dFab>2019-01-02</dFab>"
            "<dVal>2021-01-02</dVal><vPMC>25.90</vPMC></med>");
}

TEST_F(Item, Weapon) {
  TArmaCollectionItem& a = Prod().arma.New();
  // Written as 0, so the first weapon type is a value and not an empty field.
  a.tpArma = TdocTipoArma::taUsoPermitido;
  a.nSerie = "S1";
  a.nCano = "C1";
  a.descr = "PISTOLA";
  EXPECT_EQ(Xml(w.GerarDetProdArma(0)),
            "<arma><tpArma>0</tpArma><nSerie>S1</nSerie><nCano>C1</nCano><descr>PISTOLA</descr>"
            "</arma>");
}

// One row of the fuel table: the layout to use, what to fill in the fuel group and the fragment
// expected, with "-" for no group.
struct CombCase {
  const char* name;
  double versao;
  std::function<void(TComb&)> fill;
  const char* xml;
};

// Shared base for the petrol rows. It is also passed directly as the fill of the last row, so it
// must keep the signature that CombCase expects.
void Gasolina(TComb& c) {
  c.cProdANP = 320102001;
  c.descANP = "GASOLINA C COMUM";
  c.UFcons = "SP";
}

const CombCase kCombCases[] = {
    {"no_anp_code_no_group", 4.00, [](TComb& c) { c.descANP = "X"; }, "-"},
    {"lpg_full_share_two_decimals", 4.00,
     [](TComb& c) {
       c.cProdANP = 210203001;
       c.descANP = "GLP";
       // A share of exactly 100 is written with two decimals, 100.00, while the two zero shares
       // beside it keep four. The next row has 62.5, which gives 62.5000.
       c.pGLP = V(100);
       c.UFcons = "SP";
     },
     "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>100.00</pGLP>"
     "<pGNn>0.0000</pGNn><pGNi>0.0000</pGNi><UFCons>SP</UFCons></comb>"},
    {"lpg_partial_share_four_decimals", 4.00,
     [](TComb& c) {
       c.cProdANP = 210203001;
       c.descANP = "GLP";
       c.pGLP = V(62.5);
       c.pGNn = V(37.5);
       c.vPart = V(110);
       c.UFcons = "SP";
     },
     "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>62.5000</pGLP>"
     "<pGNn>37.5000</pGNn><pGNi>0.0000</pGNi><vPart>110.00</vPart><UFCons>SP</UFCons></comb>"},
    {"layout400_tail_never_has_icmscomb", 4.00,
     [](TComb& c) {
       Gasolina(c);
       c.CODIF = "123456789";
       c.qTemp = V(13);
       c.CIDE.qBCProd = V(13);
       c.CIDE.vAliqProd = V(0.1);
       c.CIDE.vCIDE = V(1.3);
       c.encerrante.nBico = 1;
       c.encerrante.nTanque = 2;
       c.encerrante.vEncIni = V(1000);
       c.encerrante.vEncFin = V(1013);
       c.pBio = V(12);
       // Set on purpose although nothing of it is expected: in layout 4.00 an ICMS value does not
       // bring ICMSComb back.
       c.ICMS.vBCICMS = V(50);
       TorigCombCollectionItem& o = c.origComb.New();
       o.indImport = TindImport::iiNacional;
       o.cUFOrig = 35;
       o.pOrig = V(100);
     },
     "<comb><cProdANP>320102001</cProdANP><descANP>GASOLINA C COMUM</descANP>"
     "<CODIF>123456789</CODIF><qTemp>13.0000</qTemp><UFCons>SP</UFCons>"
     "<CIDE><qBCProd>13.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vCIDE>1.30</vCIDE></CIDE>"
     "<encerrante><nBico>1</nBico><nTanque>2</nTanque><vEncIni>1000.000</vEncIni>"
     "<vEncFin>1013.000</vEncFin></encerrante><pBio>12.0000</pBio>"
     "<origComb><indImport>0</indImport><cUFOrig>35</cUFOrig><pOrig>100.0000</pOrig></origComb>"
     "</comb>"},
    {"layout110_with_icms_values_has_the_old_groups", 1.10,
     [](TComb& c) {
       Gasolina(c);
       c.pMixGN = V(5);
       // In layout 1.10 non-zero ICMS values select the old groups. ICMSComb, ICMSInter and
       // ICMSCons then all appear, with zeros where nothing was set.
       c.ICMS.vBCICMS = V(50);
       c.ICMS.vICMS = V(9);
       c.ICMSInter.vBCICMSSTDest = V(10);
       // The state written is this one, RJ, inside ICMSCons; the SP set by Gasolina does not show
       // up in this form.
       c.ICMSCons.UFcons = "RJ";
     },
     "<comb><cProdANP>320102001</cProdANP><pMixGN>5.0000</pMixGN>"
     "<ICMSComb><vBCICMS>50.00</vBCICMS><vICMS>9.00</vICMS><vBCICMSST>0.00</vBCICMSST>"
     "<vICMSST>0.00</vICMSST></ICMSComb>"
     "<ICMSInter><vBCICMSSTDest>10.00</vBCICMSSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSInter>"
     "<ICMSCons><vBCICMSSTCons>0.00</vBCICMSSTCons><vICMSSTCons>0.00</vICMSSTCons>"
     "<UFCons>RJ</UFCons></ICMSCons></comb>"},
    {"layout110_without_icms_values_has_the_new_tail", 1.10, Gasolina,
     "<comb><cProdANP>320102001</cProdANP><UFCons>SP</UFCons></comb>"},
};

class CombCases : public Item, public ::testing::WithParamInterface<CombCase> {};

TEST_P(CombCases, WritesTheLayoutFragment) {
  // The row's fill sees only the fuel group, so the layout has to be applied here, before writing.
  Layout(GetParam().versao);
  GetParam().fill(Prod().comb);
  EXPECT_EQ(Xml(w.GerarDetProdComb(0)), GetParam().xml);
  EXPECT_EQ(w.ListaDeAlertas, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Comb, CombCases, ::testing::ValuesIn(kCombCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Item, FuelOriginsOverTheLimitAreAllWritten) {
  Gasolina(Prod().comb);
  Prod().comb.descANP = "GASOLINA";
  // One more than the limit of 30. The surplus origin is still written, and the excess is reported
  // once.
  for (int k = 0; k < 31; ++k) Prod().comb.origComb.New().pOrig = V(1);
  auto comb = w.GerarDetProdComb(0);
  // Stops the test on a null node, which the next line would dereference.
  ASSERT_TRUE(comb);
  EXPECT_EQ(comb->Childrens().FindAll("origComb").size(), 31u);
  EXPECT_EQ(w.ListaDeAlertas, std::vector<std::string>{Ocorrencias("LA18", "origComb", "", 30)});
}

TEST_F(Item, FuelConsumptionStateIsChecked) {
  Gasolina(Prod().comb);
  Prod().comb.UFcons = "ZZ";
  w.GerarDetProdComb(0);
  EXPECT_EQ(w.ListaDeAlertas,
            std::vector<std::string>{
                Alert("L120", "UFcons", "Sigla da UF de consumo", "Conteúdo inválido")});
}

// --- det and imposto ---

TEST_F(Item, DetOrderAndReturnedTax) {
  // The optional parts of det are all filled, in an order unlike the expected one, so the child
  // order checked below comes from the writer.
  Det().pDevol = V(50);
  Det().vIPIDevol = V(2.5);
  Det().infAdProd = "LOTE 12";
  Det().obsCont.xCampo = "CAMPO";
  Det().obsCont.xTexto = "TEXTO";
  Det().vItem = V(3);
  auto dets = w.GerarDet();
  // The lines below index the first element, so an empty list must end the test here.
  ASSERT_EQ(dets.size(), 1u);
  EXPECT_EQ(dets[0]->Attributes().Find("nItem")->Content(), "1");
  EXPECT_EQ(ChildNames(*dets[0]), (std::vector<std::string>{"prod", "imposto", "impostoDevol",
                                                            "infAdProd", "obsItem", "vItem"}));
  EXPECT_EQ(dets[0]->Childrens().Find("impostoDevol")->OuterXml(),
            "<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>2.50</vIPIDevol></IPI>"
            "</impostoDevol>");
  EXPECT_EQ(dets[0]->Childrens().Find("vItem")->OuterXml(), "<vItem>3.00</vItem>");
}

TEST_F(Item, GoodsItemTaxes) {
  Det().Imposto.vTotTrib = V(0.5);
  // One non-zero interstate value is enough for ICMSUFDest to be expected among the taxes.
  Det().Imposto.ICMSUFDest.pICMSInterPart = V(100);
  auto imposto = w.GerarDetImposto(0);
  const auto names = ChildNames(*imposto);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "vTotTrib");
  EXPECT_EQ(names[1], "ICMS");
  EXPECT_TRUE(Has(names, "ICMSUFDest"));
  EXPECT_FALSE(Has(names, "ISSQN"));
}

TEST_F(Item, ServiceItemHasNoIcmsNorImportTax) {
  TISSQN& iss = Det().Imposto.ISSQN;
  iss.cSitTrib = TdocISSQNcSitTrib::ISSQNcSitTribNORMAL;
  iss.vBC = V(3);
  iss.vAliq = V(5);
  iss.vISSQN = V(0.15);
  iss.cMunFG = 3550308;
  iss.cListServ = "14.01";
  // An import tax is filled on purpose: once the service tax is present, neither II nor ICMS may
  // be written, whatever the model holds.
  Det().Imposto.II.vII = V(5);
  const auto names = ChildNames(*w.GerarDetImposto(0));
  EXPECT_FALSE(Has(names, "ICMS"));
  EXPECT_FALSE(Has(names, "II"));
  EXPECT_TRUE(Has(names, "ISSQN"));
  EXPECT_FALSE(Has(names, "ICMSUFDest"));
}

TEST_F(Item, PresumedCreditNoteHasOnlyTheReformTaxes) {
  nfe.Ide.finNFe = TdocFinalidadeNFe::fnCredito;
  // The credit type matters as well as the purpose. The next test keeps fnCredito, changes just
  // this type and gets ICMS back.
  nfe.Ide.tpNFCredito = TtpNFCredito::tcApropriacaoCreditoPresumido;
  Det().Imposto.vTotTrib = V(0.5);
  const auto names = ChildNames(*w.GerarDetImposto(0));
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "vTotTrib");
  // Every child must be one of the two permitted names; streaming the name tells which one broke
  // the rule.
  for (const auto& n : names) EXPECT_TRUE(n == "vTotTrib" || n == "IBSCBS") << n;
}

TEST_F(Item, ReturnCreditNoteHasTheFullTaxes) {
  nfe.Ide.finNFe = TdocFinalidadeNFe::fnCredito;
  nfe.Ide.tpNFCredito = TtpNFCredito::tcRetorno;
  EXPECT_TRUE(Has(ChildNames(*w.GerarDetImposto(0)), "ICMS"));
}

// --- interstate share, presumed credit, notes ---

TEST_F(Item, InterstateShareLayout400HasNineLeaves) {
  // Called directly with nothing filled, the method still writes the whole group. Note the
  // decimals: pICMSInter has two and the other percentages four.
  EXPECT_EQ(Xml(w.GerarDetImpostoICMSUFDest(0)),
            "<ICMSUFDest><vBCUFDest>0.00</vBCUFDest><vBCFCPUFDest>0.00</vBCFCPUFDest>"
            "<pFCPUFDest>0.0000</pFCPUFDest><pICMSUFDest>0.0000</pICMSUFDest>"
            "<pICMSInter>0.00</pICMSInter><pICMSInterPart>0.0000</pICMSInterPart>"
            "<vFCPUFDest>0.00</vFCPUFDest><vICMSUFDest>0.00</vICMSUFDest>"
            "<vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>");
}

TEST_F(Item, InterstateShareLayout310HasNoFcpBase) {
  Layout(3.10);
  TICMSUFDest& u = Det().Imposto.ICMSUFDest;
  u.vBCUFDest = V(100);
  // Filled with 100 to prove that layout 3.10 drops this base, not merely a zero.
  u.vBCFCPUFDest = V(100);
  u.pICMSInter = V(12);
  u.pICMSInterPart = V(100);
  EXPECT_EQ(Xml(w.GerarDetImpostoICMSUFDest(0)),
            "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest>"
            "<pFCPUFDest>0.0000</pFCPUFDest><pICMSUFDest>0.0000</pICMSUFDest>"
            "<pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
            "<vFCPUFDest>0.00</vFCPUFDest><vICMSUFDest>0.00</vICMSUFDest>"
            "<vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>");
}

// Six groups against a limit of four: all are written, and the excess gives one alert, not one per
// extra group.
TEST_F(Item, SixPresumedCreditsAllWrittenWithOneAlert) {
  for (int k = 0; k < 6; ++k) {
    TCredPresumidoCollectionItem& c = Prod().CredPresumido.New();
    c.cCredPresumido = "SP000001";
    c.pCredPresumido = 1.5;
    c.vCredPresumido = 0.45;
  }
  const auto nodes = w.GerarDetProdgCred(0);
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_EQ(Xml(nodes[0]),
            "<gCred><cCredPresumido>SP000001</cCredPresumido>"
            "<pCredPresumido>1.5000</pCredPresumido><vCredPresumido>0.45</vCredPresumido></gCred>");
  EXPECT_EQ(w.ListaDeAlertas, std::vector<std::string>{Ocorrencias(
                                  "I05g", "gCred", "Quantidade de Documento Fiscal", 4)});
}

TEST_F(Item, PresumedCreditComesRightAfterBenefitCode) {
  Prod().cBenef = "SP123456";
  TCredPresumidoCollectionItem& c = Prod().CredPresumido.New();
  c.cCredPresumido = "SP000001";
  c.pCredPresumido = 1.5;
  c.vCredPresumido = 0.45;
  const std::string xml = Xml(w.GerarDetProd(0));
  EXPECT_NE(xml.find("<cBenef>SP123456</cBenef><gCred>"), std::string::npos) << xml;
}

TEST_F(Item, NoNotesNoObsItem) { EXPECT_EQ(Xml(w.GerarDetObsItem(0)), "-"); }

// Neither a missing nor an overlong field name suppresses the note. The empty one is written as
// xCampo="" and reported, the long one is written whole and reported, and obsCont comes before
// obsFisco in both output and alerts.
TEST_F(Item, NoteWithEmptyFieldNameIsWrittenAndReported) {
  Det().obsCont.xTexto = "TEXTO";
  Det().obsFisco.xCampo = "ABCDEFGHIJKLMNOPQRSTU";  // 21 characters
  Det().obsFisco.xTexto = "FISCO";
  EXPECT_EQ(
      Xml(w.GerarDetObsItem(0)),
      "<obsItem><obsCont xCampo=\"\"><xTexto>TEXTO</xTexto></obsCont>"
      "<obsFisco xCampo=\"ABCDEFGHIJKLMNOPQRSTU\"><xTexto>FISCO</xTexto></obsFisco></obsItem>");
  EXPECT_EQ(w.ListaDeAlertas,
            (std::vector<std::string>{
                Alert("VA03", "xCampo", "Identificação do Campo", "Nenhum valor informado"),
                Alert("VA06", "xCampo", "Identificação do Campo",
                      "Tamanho maior que o máximo permitido")}));
}

}  // namespace
}  // namespace fiscal
