// End to end: each document the shop issues is written and checked against
// the published schema package it targets, and the frame's own rules (key,
// order of the groups, homologation texts, zoned dates, file name) are
// checked on the written XML.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/time_zone.h"
#include "tests/fiscal/xml/nfe_fixtures.h"
#include "tests/fiscal/xml/xml_probe.h"

namespace fiscal {
namespace {

using testing::XmlProbe;
using Strings = std::vector<std::string>;

// Puts each entry on its own line, with a newline after the last one too, so lists can be streamed
// one after another into a failure message. An empty list gives an empty string.
std::string Joined(const Strings& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Matches by substring, so a case may give the whole alert or just its start, such as
// "ID:YB03/idCadIntTran". The fragment must not be empty: find would then succeed on the first
// alert, whatever it said.
bool HasAlert(const TNFeXmlWriter& w, const std::string& fragment) {
  for (const auto& a : w.ListaDeAlertas) {
    if (a.find(fragment) != std::string::npos) return true;
  }
  return false;
}

// Base of the tests here. The detection mode lives in a configuration shared by the whole process,
// so it is switched to tzUF for the length of one test and then put back. Without it the offsets
// expected in the written dates would depend on what the configuration held before.
class ZonaPorUF : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old mode must be read before the next line overwrites it, or TearDown would restore tzUF
    // itself.
    saved_ = platform::TimeZoneConfPadrao().ModoDeteccao;
    platform::TimeZoneConfPadrao().ModoDeteccao = platform::TTimeZoneModoDeteccao::tzUF;
  }
  void TearDown() override { platform::TimeZoneConfPadrao().ModoDeteccao = saved_; }

 private:
  platform::TTimeZoneModoDeteccao saved_{};
};

// --- every fixture is schema-valid ---

struct FixtureCase {
  // Used both as the suffix of the test name and as the printed parameter, so it must be unique
  // within the suite and made of characters gtest accepts in a test name.
  const char* name;
  std::function<void(TNFe&)> build;
  // Points at one of the schema constants and owns nothing. Only the address is taken when the
  // cases are built; the string itself is read in the test body, when globals are already
  // initialised.
  const std::string* schema;
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FixtureCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name; }

// ZonaPorUF brings ::testing::Test and the time zone set-up; WithParamInterface only adds
// GetParam. Deriving from TestWithParam instead would bring in a second Test base.
class FixtureSchema : public ZonaPorUF, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(FixtureSchema, WritesSchemaValidXml) {
  TNFe nfe;
  GetParam().build(nfe);
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  const std::string xml = w.Document().Xml();
  // The validator returns its messages as a list, so an empty list is what counts as valid.
  const Strings errors = testing::SchemaErrors(xml, *GetParam().schema);
  // The writer's alerts and the full XML go into the message as well, because a schema error is
  // often explained by an alert raised while writing.
  EXPECT_TRUE(errors.empty()) << Joined(errors) << "alerts:\n"
                              << Joined(w.ListaDeAlertas) << xml;
  // The path starts at the root, so this also fails if a fixture is written with another root
  // element, such as nfeProc.
  EXPECT_EQ(XmlProbe(xml).Count("/n:NFe/ds:Signature"), 1u);
}

// NFeRegimeNormal appears twice on purpose: the same document has to satisfy both schema packages,
// and the second entry needs a name of its own.
INSTANTIATE_TEST_SUITE_P(
    Documents, FixtureSchema,
    ::testing::Values(
        FixtureCase{"NFCeSimplesDinheiroComTroco", fixtures::NFCeSimplesDinheiroComTroco,
                    &testing::kSchemaPL009},
        FixtureCase{"NFeRegimeNormal", fixtures::NFeRegimeNormal, &testing::kSchemaPL009},
        FixtureCase{"NFeServicoIssqn", fixtures::NFeServicoIssqn, &testing::kSchemaPL009},
        FixtureCase{"NFeProdutosEspecificos", fixtures::NFeProdutosEspecificos,
                    &testing::kSchemaPL009},
        FixtureCase{"NFeRegimeNormalPL010", fixtures::NFeRegimeNormal, &testing::kSchemaPL010},
        FixtureCase{"NFeIbsCbsCompraGovernamental", fixtures::NFeIbsCbsCompraGovernamental,
                    &testing::kSchemaPL010}),
    [](const auto& info) { return std::string(info.param.name); });

// The fixtures really carry the groups they stand for.
struct ContentCase {
  const char* xpath;
  // Exact number of matching nodes, not a minimum. Zero is a valid expectation and asserts that
  // the group is absent.
  std::size_t count;
};

// Builds and writes the document once, then runs each XPath on that result. EXPECT is used rather
// than ASSERT, so one wrong count does not hide the others.
void ExpectContent(const std::function<void(TNFe&)>& build, const std::vector<ContentCase>& cases) {
  TNFe nfe;
  build(nfe);
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  XmlProbe p(w.Document().Xml());
  for (const ContentCase& c : cases) EXPECT_EQ(p.Count(c.xpath), c.count) << c.xpath;
}

TEST_F(ZonaPorUF, FixturesCarryTheirGroups) {
  ExpectContent(fixtures::NFeRegimeNormal,
                {{"//n:ICMS00", 1}, {"//n:ICMS10", 1}, {"//n:ICMS20", 1}, {"//n:ICMS60", 1},
                 {"//n:ICMS90", 1}, {"//n:IPITrib", 1}, {"//n:IPINT", 1}, {"//n:PISAliq", 1},
                 {"//n:PISQtde", 1}, {"//n:PISOutr", 1}, {"//n:COFINSAliq", 1},
                 {"//n:COFINSQtde", 1}, {"//n:COFINSOutr", 1}, {"//n:transp/n:vol/n:lacres", 1},
                 {"//n:cobr/n:dup", 2}, {"//n:detPag/n:card/n:tBand", 1},
                 {"//n:infAdic/n:obsCont[@xCampo='Vendedor']", 1}, {"//n:infRespTec", 1}});
  // A service item carries ISSQN in place of ICMS, hence the count of zero.
  ExpectContent(fixtures::NFeServicoIssqn,
                {{"//n:imposto/n:ISSQN", 1}, {"//n:imposto/n:ICMS", 0}, {"//n:ISSQNtot/n:dCompet", 1}});
  ExpectContent(fixtures::NFeProdutosEspecificos,
                {{"//n:prod/n:comb", 1}, {"//n:prod/n:veicProd", 1}, {"//n:prod/n:med", 1},
                 {"//n:prod/n:rastro", 1}});
  // The total of 4 and the four single counts by CST work together: 1 + 1 + 1 + 1 = 4 leaves no
  // room for an IBSCBS group with some other CST.
  ExpectContent(fixtures::NFeIbsCbsCompraGovernamental,
                {{"//n:ide/n:gCompraGov", 1}, {"//n:IBSCBS", 4}, {"//n:IBSCBS[n:CST='000']", 1},
                 {"//n:IBSCBS[n:CST='550']", 1}, {"//n:IBSCBS[n:CST='620']", 1},
                 {"//n:IBSCBS[n:CST='800']", 1}, {"//n:IBSCBSTot", 1}});
}

// --- frame ---

TEST_F(ZonaPorUF, InfNFeHoldsItsGroupsInLayoutOrder) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  XmlProbe p(w.Document().Xml());
  EXPECT_EQ(p.Children("/n:NFe"), (Strings{"infNFe", "Signature"}));
  // Children lists the names in document order, repeats included, so the comparison catches a
  // group that is misplaced, missing or extra. The fixture has five items, hence five det entries.
  EXPECT_EQ(p.Children("/n:NFe/n:infNFe"),
            (Strings{"ide", "emit", "dest", "det", "det", "det", "det", "det", "total", "transp",
                     "cobr", "pag", "infAdic", "infRespTec"}));
}

TEST_F(ZonaPorUF, AnonymousNfceHasNoRecipient) {
  TNFe nfe;
  fixtures::NFCeSimplesDinheiroComTroco(nfe);
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  XmlProbe p(w.Document().Xml());
  // With no recipient data the dest group is left out altogether, not written empty; the same goes
  // for cobr and infAdic.
  EXPECT_EQ(p.Children("/n:NFe/n:infNFe"),
            (Strings{"ide", "emit", "det", "total", "transp", "pag", "infRespTec"}));
  EXPECT_EQ(p.Text("//n:pag/n:detPag/n:tPag"), "01");
  EXPECT_EQ(p.Text("//n:pag/n:vTroco"), "3.10");
  EXPECT_EQ(p.Text("//n:ICMSSN102/n:CSOSN"), "102");
}

TEST_F(ZonaPorUF, KeyDecidesIdCnfAndCdv) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  nfe.Ide.cDV = 7;  // stale values the key must override
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  // The key is filled in by GerarXml, so it can only be read after that call.
  const std::string key = w.FpChaveNFe;
  // ASSERT, because the lines below index up to position 43 and substr throws when it starts
  // beyond the end. The pieces add up: 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 digits, plus the check
  // digit, make 44.
  ASSERT_EQ(key.size(), 44u);
  EXPECT_TRUE(ValidarChave(key));
  EXPECT_EQ(key.substr(0, 2), "35");
  EXPECT_EQ(key.substr(2, 4), "2505");
  EXPECT_EQ(key.substr(6, 14), "11222333000181");
  EXPECT_EQ(key.substr(20, 2), "55");
  EXPECT_EQ(key.substr(22, 3), "001");
  EXPECT_EQ(key.substr(25, 9), "000002001");
  EXPECT_EQ(key.substr(34, 1), "1");
  EXPECT_EQ(key.substr(35, 8), "12345678");

  XmlProbe p(w.Document().Xml());
  EXPECT_EQ(p.Text("/n:NFe/n:infNFe/@Id"), "NFe" + key);
  EXPECT_EQ(p.Text("/n:NFe/n:infNFe/@versao"), "4.00");
  EXPECT_EQ(p.Text("//n:ide/n:cNF"), key.substr(35, 8));
  EXPECT_EQ(p.Text("//n:ide/n:cDV"), key.substr(43, 1));
  // The writer works on the caller's model, not on a copy: after GerarXml the model holds the new
  // Id and check digit, and the stale 7 no longer counts.
  EXPECT_EQ(nfe.infNFe.ID, "NFe" + key);
  // The key holds characters and cDV is a number, so '0' is subtracted: '3' becomes 3.
  EXPECT_EQ(nfe.Ide.cDV, key[43] - '0');
  // The signature refers to infNFe by its Id, so both must come from the same key.
  EXPECT_EQ(p.Text("//ds:Reference/@URI"), "#NFe" + key);
  EXPECT_EQ(w.ObterNomeArquivo(), key + "-nfe.xml");
}

TEST_F(ZonaPorUF, ZeroNumericCodeIsReplacedAndWrittenBack) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  // Zero stands for "no code given" here. The replacement is not known beforehand, so the test
  // asks only that it is non-zero and that the model, the XML and the key agree on it.
  nfe.Ide.cNF = 0;
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  EXPECT_NE(nfe.Ide.cNF, 0);
  XmlProbe p(w.Document().Xml());
  EXPECT_EQ(p.Text("//n:ide/n:cNF"), w.FpChaveNFe.substr(35, 8));
}

TEST_F(ZonaPorUF, HomologationTextsAndSemGtin) {
  TNFe nfe;
  fixtures::NFCeSimplesDinheiroComTroco(nfe);
  // The fixture is an anonymous sale; giving it a document number is enough to make the writer
  // produce the dest group.
  nfe.Dest.CNPJCPF = "12345678909";
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  XmlProbe p(w.Document().Xml());
  EXPECT_EQ(p.Text("//n:dest/n:xNome"),
            "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  EXPECT_EQ(p.Text("//n:dest/n:CPF"), "12345678909");
  EXPECT_EQ(p.Count("//n:dest/n:enderDest"), 0u);
  EXPECT_EQ(p.Text("//n:det[@nItem='1']/n:prod/n:xProd"),
            "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  EXPECT_EQ(p.Text("//n:det[@nItem='1']/n:prod/n:cEAN"), "SEM GTIN");
  EXPECT_EQ(p.Text("//n:det[@nItem='1']/n:prod/n:cEANTrib"), "SEM GTIN");
}

TEST_F(ZonaPorUF, ProductionKeepsTheRecipientName) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  // Only the environment is changed, so the name coming through unaltered shows that the fixed
  // homologation text depends on tpAmb.
  nfe.Ide.tpAmb = TBalcTipoAmbiente::taProducao;
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  EXPECT_EQ(XmlProbe(w.Document().Xml()).Text("//n:dest/n:xNome"), "COMERCIO DE TESTE LTDA");
}

struct ZonaCase {
  int cUF;
  const char* esperado;
};

class DataComFuso : public ZonaPorUF, public ::testing::WithParamInterface<ZonaCase> {};

// The clock time stays the same for each state and only the suffix changes: code 13 gives
// 2025-05-11T08:05:09-04:00. The model's dates are thus taken as local time of the state and not
// converted.
TEST_P(DataComFuso, IssueDateCarriesTheStateOffset) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  nfe.Ide.cUF = GetParam().cUF;
  nfe.Ide.dSaiEnt = platform::EncodeDateTime(2025, 5, 11, 8, 5, 9, 0);
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  XmlProbe p(w.Document().Xml());
  EXPECT_EQ(p.Text("//n:ide/n:dhEmi"), std::string("2025-05-10T14:30:00") + GetParam().esperado);
  EXPECT_EQ(p.Text("//n:ide/n:dhSaiEnt"),
            std::string("2025-05-11T08:05:09") + GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(States, DataComFuso,
                         ::testing::Values(ZonaCase{35, "-03:00"}, ZonaCase{53, "-03:00"},
                                           ZonaCase{13, "-04:00"}, ZonaCase{50, "-04:00"},
                                           ZonaCase{12, "-05:00"}));

TEST_F(ZonaPorUF, NfceNeverWritesDhSaiEnt) {
  TNFe nfe;
  fixtures::NFCeSimplesDinheiroComTroco(nfe);
  // A date is set so that the missing tag can only come from the document being an NFC-e, not from
  // an empty value.
  nfe.Ide.dSaiEnt = platform::EncodeDateTime(2025, 5, 11, 8, 0, 0, 0);
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  EXPECT_EQ(XmlProbe(w.Document().Xml()).Count("//n:ide/n:dhSaiEnt"), 0u);
}

TEST_F(ZonaPorUF, ProtocolMakesNfeProc) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  // The writer is created before the protocol is filled in. This works because it reads the model
  // when GerarXml runs, so changes made up to that call are seen.
  TNFeXmlWriter w(nfe);
  nfe.procNFe.tpAmb = TBalcTipoAmbiente::taHomologacao;
  nfe.procNFe.verAplic = "SP_NFE_PL009_V4";
  nfe.procNFe.chNFe = "35250511222333000181550010000020011123456780";
  nfe.procNFe.dhRecbto = platform::EncodeDateTime(2025, 5, 10, 14, 31, 2, 0);
  nfe.procNFe.nProt = "135250000000001";
  nfe.procNFe.digVal = "Xk4bI2JfZ7o5lW1s9cA3pQeR0tU=";
  nfe.procNFe.cStat = 100;
  w.GerarXml();
  XmlProbe p(w.Document().Xml());
  EXPECT_EQ(p.Children("/n:nfeProc"), (Strings{"NFe", "protNFe"}));
  EXPECT_EQ(p.Text("/n:nfeProc/@versao"), "4.00");
  EXPECT_EQ(p.Text("//n:protNFe/@versao"), "4.00");
  // xMotivo is never set, yet the element is still written, with empty text.
  EXPECT_EQ(p.Children("//n:protNFe/n:infProt"),
            (Strings{"tpAmb", "verAplic", "chNFe", "dhRecbto", "nProt", "digVal", "cStat",
                     "xMotivo"}));
  EXPECT_EQ(p.Text("//n:infProt/n:cStat"), "100");
  EXPECT_EQ(p.Text("//n:infProt/n:tpAmb"), "2");
  EXPECT_EQ(p.Text("//n:infProt/n:dhRecbto"), "2025-05-10T14:31:02-03:00");
  EXPECT_EQ(p.Text("//n:infProt/n:xMotivo"), "");
}

// The form without "?p=" joins its parameters with "&", which plain XML text would have to escape;
// in CDATA the address stays literal. The "?p=" form separates its values with "|", which needs no
// such care.
TEST_F(ZonaPorUF, QrCodeWithoutParameterIsCdata) {
  struct Caso {
    std::string qr;
    bool cdata;
  };
  const std::string base = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode";
  const Caso casos[] = {{base + "?chNFe=35250511222333000181650010000001011123456780&nVersao=100",
                         true},
                        {base + "?p=35250511222333000181650010000001011123456780|2|2|1|ABCDEF",
                         false}};
  for (const Caso& c : casos) {
    TNFe nfe;
    fixtures::NFCeSimplesDinheiroComTroco(nfe);
    nfe.infNFeSupl.qrCode = c.qr;
    nfe.infNFeSupl.urlChave = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";
    TNFeXmlWriter w(nfe);
    w.GerarXml();
    const std::string xml = w.Document().Xml();
    XmlProbe p(xml);
    EXPECT_EQ(p.Children("/n:NFe"), (Strings{"infNFe", "infNFeSupl", "Signature"}));
    EXPECT_EQ(p.Text("//n:infNFeSupl/n:qrCode"), c.qr);
    // Parsing removes the CDATA wrapper, so the probe's text is the same in both cases and only a
    // search of the raw XML can tell them apart. Comparing with c.cdata checks presence in one
    // case and absence in the other.
    EXPECT_EQ(xml.find("<![CDATA[" + c.qr + "]]>") != std::string::npos, c.cdata) << xml;
    EXPECT_EQ(p.Text("//n:infNFeSupl/n:urlChave"),
              "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
  }
}

TEST_F(ZonaPorUF, SignatureOnlyForASignedModelByDefault) {
  TNFe nfe;
  fixtures::NFCeSimplesDinheiroComTroco(nfe);
  nfe.signature.Clear();
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  EXPECT_EQ(XmlProbe(w.Document().Xml()).Count("//ds:Signature"), 0u);
  // The same writer is used again: options changed between two calls take effect on the next
  // GerarXml, which builds a new document rather than adding to the first.
  w.Opcoes().GerarTagAssinatura = TBalcTagAssinatura::taSomenteParaNaoAssinada;
  w.GerarXml();
  EXPECT_EQ(XmlProbe(w.Document().Xml()).Count("//ds:Signature"), 1u);
}

// --- schema-relevant edges: valid XML or the writer's alert ---

struct EdgeCase {
  const char* name;
  // Applied to a fresh NFeRegimeNormal before writing, so each case differs from a valid document
  // by this change alone.
  std::function<void(TNFe&)> change;
  const char* alert;  // fragment of the expected alert
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class Edges : public ZonaPorUF, public ::testing::WithParamInterface<EdgeCase> {};

// The alert is required in every case, while schema errors are not: the schema checks form, and
// some wrong values may still have a valid form.
TEST_P(Edges, InvalidContentIsReported) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  GetParam().change(nfe);
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  const std::string xml = w.Document().Xml();
  const Strings errors = testing::SchemaErrors(xml, testing::kSchemaPL009);
  EXPECT_TRUE(HasAlert(w, GetParam().alert)) << Joined(w.ListaDeAlertas);
  // Whatever the schema says, the problem never passes silently.
  EXPECT_FALSE(errors.empty() && w.ListaDeAlertas.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Content, Edges,
    ::testing::Values(
        EdgeCase{"ZeroIssueDate", [](TNFe& n) { n.Ide.dEmi = 0; },
                 "ID:B09/dhEmi(Data de emissão) - Nenhum valor informado"},
        EdgeCase{"JustificationWithoutDate", [](TNFe& n) { n.Ide.xJust = "SEM CONEXAO COM A SEFAZ HA 2 HORAS"; },
                 "ID:B28/dhCont(Data e Hora da entrada em contingência) - Nenhum valor informado"},
        EdgeCase{"UnknownStateCode", [](TNFe& n) { n.Ide.cUF = 99; },
                 "ID:B02/cUF(Código IBGE da UF) - Conteúdo inválido"},
        EdgeCase{"UnknownMunicipality", [](TNFe& n) { n.Ide.cMunFG = 1234567; },
                 "ID:B12/cMunFG(Código do Município FG) - Conteúdo inválido"},
        EdgeCase{"EmptyNatureOfOperation", [](TNFe& n) { n.Ide.natOp.clear(); },
                 "ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado"},
        EdgeCase{"EmptyIssuerName", [](TNFe& n) { n.Emit.xNome.clear(); },
                 "ID:C03/xNome(Razão social ou Nome) - Nenhum valor informado"},
        EdgeCase{"IssuerUfOutOfRange", [](TNFe& n) { n.Emit.EnderEmit.UF = "XX"; },
                 "ID:C12/UF(Sigla da UF) - Conteúdo inválido"},
        EdgeCase{"EmptyProcessVersion", [](TNFe& n) { n.Ide.verProc.clear(); },
                 "ID:B27/verProc(Versão do processo de emissão) - Nenhum valor informado"},
        EdgeCase{"IntermediaryWithoutUser",
                 [](TNFe& n) { n.infIntermed.CNPJ = "11444777000161"; },
                 "ID:YB03/idCadIntTran"},
        EdgeCase{"TooManyDownloaders",
                 [](TNFe& n) {
                   // Eleven entries, one more than the limit of 10 named in the alert.
                   for (int i = 0; i < 11; ++i) n.autXML.New().CNPJCPF = "11444777000161";
                 },
                 "ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZonaPorUF, TechnicalResponsibleHashesTheCsrt) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  TNFeXmlWriter w(nfe);
  w.IdCSRT = 1;
  w.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  w.GerarXml();
  const std::string xml = w.Document().Xml();
  XmlProbe p(xml);
  EXPECT_EQ(p.Text("//n:infRespTec/n:idCSRT"), "01");
  // A 20-byte hash in base64 takes 28 characters: seven groups of four, the last one padded.
  EXPECT_EQ(p.Text("//n:infRespTec/n:hashCSRT").size(), 28u);
  // The code itself must never reach the XML; only its identifier and the hash may.
  EXPECT_EQ(xml.find(w.CSRT), std::string::npos);
  EXPECT_TRUE(testing::SchemaErrors(xml, testing::kSchemaPL009).empty());
}

TEST_F(ZonaPorUF, AdditionalInformationGroups) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  nfe.InfAdic.infCpl = "LINHA 1\nLINHA 2";
  // The fixture already has one obsCont, "Vendedor", so ten more make 11 and pass the limit by
  // one. The surplus entry is still written and only an alert is raised.
  for (int i = 0; i < 10; ++i) {
    auto& o = nfe.InfAdic.obsCont.New();
    o.xCampo = "Campo";
    o.xTexto = "Texto";
  }
  nfe.compra.xPed = "PED-77";
  // Setting the harvest alone is enough to open the cana group, and its totals are then written as
  // zeros: ten decimals for quantities, two for values.
  nfe.cana.safra = "2024/2025";
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  const std::string xml = w.Document().Xml();
  XmlProbe p(xml);
  EXPECT_EQ(p.Text("//n:infAdic/n:infCpl"), "LINHA 1;LINHA 2");
  EXPECT_EQ(p.Count("//n:infAdic/n:obsCont"), 11u);
  EXPECT_TRUE(HasAlert(w, "ID:Z04/obsCont(Observações de interesse do Contribuite) - Número de "
                          "ocorrências maior que o máximo permitido - Máximo 10"));
  EXPECT_EQ(p.Children("//n:cana"), (Strings{"safra", "qTotMes", "qTotAnt", "qTotGer", "vFor",
                                             "vTotDed", "vLiqFor"}));
  EXPECT_EQ(p.Text("//n:cana/n:qTotMes"), "0.0000000000");
  EXPECT_EQ(p.Text("//n:cana/n:vFor"), "0.00");
  EXPECT_EQ(p.Text("//n:compra/n:xPed"), "PED-77");
}

TEST_F(ZonaPorUF, AgriculturalInputsOverTheLimitAreAllWritten) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  // Indices 0 to 20 give 21 entries, R0 to R20, one above the limit of 20. The writer neither cuts
  // the list nor stops; it writes them all and reports the excess.
  for (int i = 0; i < 21; ++i) {
    auto& d = nfe.agropecuario.defensivo.New();
    d.nReceituario = "R" + std::to_string(i);
    d.CPFRespTec = "12345678909";
  }
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  XmlProbe p(w.Document().Xml());
  EXPECT_EQ(p.Count("//n:agropecuario/n:defensivo"), 21u);
  EXPECT_TRUE(HasAlert(w, "ID:ZF02/defensivo() - Número de ocorrências maior que o máximo "
                          "permitido - Máximo 20"));
}

}  // namespace
}  // namespace fiscal
