// Write, read back into a fresh document, write again: the two texts are the
// same and the two models agree field by field. Also the published sample
// documents, and a reform-era document of our own, are read and written
// back schema-valid.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fiscal/xml/nfe_xml_reader.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/text_utils.h"
#include "tests/fiscal/xml/nfe_fixtures.h"
#include "tests/fiscal/xml/nfe_model_compare.h"
#include "tests/fiscal/xml/xml_probe.h"
#include "tests/fiscal/xml/zona_por_uf.h"

namespace fiscal {
namespace {

using fixtures::Val;
using testing::XmlProbe;

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

const std::string kSchemaProcPL009 = std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_009_V4/procNFe_v4.00.xsd";

std::string Escrever(TNFe& nfe) {
  TNFeXmlWriter writer(nfe);
  writer.GerarXml();
  return writer.Document().Xml();
}

void Ler(const std::string& xml, TNFe& nfe) {
  TNFeXmlReader reader(&nfe);
  reader.Arquivo = xml;
  ASSERT_TRUE(reader.LerXml());
}

// The original as the XML carries it: the writer keeps only the digits of
// the issuer's IE and phone; a document without dest reads as a
// non-contributor recipient; layouts before 4.00 have no intermediary
// indicator and no technical responsible.
void ComoEscrito(const TNFe& original, TNFe& esperado) {
  esperado.Assign(original);
  esperado.Emit.IE = platform::SomenteNumeros(original.Emit.IE);
  esperado.Emit.EnderEmit.fone = platform::SomenteNumeros(original.Emit.EnderEmit.fone);
  if (original.Ide.modelo == 65 && original.Dest.CNPJCPF.empty()) {
    esperado.Dest.indIEDest = TindIEDest::inNaoContribuinte;
  }
  if (original.infNFe.Versao < 4.00) {
    esperado.Ide.indIntermed = TindIntermed{};
    esperado.infRespTec = TinfRespTec{};
  }
}

struct RoundTripCase {
  const char* name;
  std::function<void(TNFe&)> build;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public ZonaPorUF, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, WriteReadWriteGivesTheSameTextAndModel) {
  TNFe original;
  GetParam().build(original);
  const std::string first = Escrever(original);

  TNFe lido;
  Ler(first, lido);
  const std::string second = Escrever(lido);

  EXPECT_EQ(first, second);
  TNFe esperado;
  ComoEscrito(original, esperado);
  testing::ExpectSameDocument(esperado, lido);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoundTrip,
    ::testing::Values(
        RoundTripCase{"NFCeSimplesDinheiroComTroco", fixtures::NFCeSimplesDinheiroComTroco},
        RoundTripCase{"NFeRegimeNormal", fixtures::NFeRegimeNormal},
        RoundTripCase{"NFeServicoIssqn", fixtures::NFeServicoIssqn},
        RoundTripCase{"NFeProdutosEspecificos", fixtures::NFeProdutosEspecificos},
        RoundTripCase{"NFeIbsCbsCompraGovernamental", fixtures::NFeIbsCbsCompraGovernamental},
        RoundTripCase{"NFeCompleta", fixtures::NFeCompleta},
        RoundTripCase{"NFCeVersao310", fixtures::NFCeVersao310}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZonaPorUF, CompleteDocumentStaysSchemaValidAfterReading) {
  TNFe original;
  fixtures::NFeCompleta(original);
  TNFe lido;
  Ler(Escrever(original), lido);
  const std::string xml = Escrever(lido);
  const auto errors = testing::SchemaErrors(xml, kSchemaProcPL009);
  EXPECT_TRUE(errors.empty()) << Joined(errors) << xml;
  XmlProbe p(xml);
  EXPECT_EQ(p.Count("/n:nfeProc/n:NFe/n:infNFe/n:ide/n:NFref"), 5u);
  EXPECT_EQ(p.Text("/n:nfeProc/n:protNFe/n:infProt/n:nProt"), "135250000012345");
}

// --- published samples ---

std::string LerArquivo(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SampleCase {
  const char* file;
  const char* root;        // root element written back
  const char* id;          // infNFe Id of the sample
  int items;
  const char* digest;      // signature values come from the sample
  bool key_matches;        // the sample's key agrees with its own fields
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.file; }

class Sample : public ZonaPorUF, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(Sample, ReadsAndWritesBackSchemaValid) {
  const SampleCase& c = GetParam();
  const std::string input = LerArquivo(std::string(BALCORA_FIXTURES_DIR) + "/nfe/" + c.file);
  ASSERT_FALSE(input.empty()) << c.file;

  TNFe nfe;
  Ler(input, nfe);
  EXPECT_EQ(nfe.infNFe.ID, c.id);
  EXPECT_EQ(nfe.Det.Count(), c.items);
  EXPECT_EQ(nfe.signature.DigestValue, c.digest);

  const std::string xml = Escrever(nfe);
  const bool processado = c.root == std::string("nfeProc");
  const auto errors =
      testing::SchemaErrors(xml, processado ? kSchemaProcPL009 : testing::kSchemaPL009);
  EXPECT_TRUE(errors.empty()) << Joined(errors) << xml;

  XmlProbe in(input);
  XmlProbe out(xml);
  EXPECT_EQ(out.Count(std::string("/n:") + c.root), 1u);
  // The writer rebuilds the key from the fields read.
  if (c.key_matches) {
    EXPECT_EQ(nfe.infNFe.ID, c.id);
  }
  for (const char* path : {"//ds:SignatureValue", "//ds:X509Certificate", "//ds:DigestValue",
                           "//n:ide/n:dhEmi", "//n:emit/n:CNPJ", "//n:total/n:ICMSTot/n:vNF",
                           "//n:det/n:prod/n:xProd"}) {
    // Values are read trimmed: the sample's indentation goes.
    EXPECT_EQ(out.Text(path), platform::Aparar(in.Text(path))) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Published, Sample,
    ::testing::Values(
        SampleCase{"sped-nfe__nfe_layout4.xml", "NFe",
                   "NFe43180906929383000163550010000000261000010301", 1,
                   "Hwr3X8T6PR7EUzdSHZYeHpn14e4=", true},
        SampleCase{"sped-nfe__nfe_layout4_com_prot.xml", "nfeProc",
                   "NFe43180906929383000163550010000000261000010301", 1,
                   "Hwr3X8T6PR7EUzdSHZYeHpn14e4=", true},
        SampleCase{"sped-nfe__exemplo_xml_envia_lote_modelo_65.xml", "NFe",
                   "NFe43211105730928000145650010000002401717268120", 1,
                   "aWpBMlDjIlWUn2ALNSdwzLi2ntE=", false}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// A reform-era sale of beer: both items carry the selective tax (one by
// percentage, one also by volume), the totals carry ISTot. Read and written
// back, both groups come out as they went in, in the schema's places.
TEST_F(ZonaPorUF, SelectiveTaxSurvivesTheRoundTrip) {
  const std::string input =
      LerArquivo(std::string(BALCORA_FIXTURES_DIR) + "/nfe/reform_is_ibscbs_2027.xml");
  ASSERT_FALSE(input.empty());
  ASSERT_TRUE(testing::SchemaErrors(input, testing::kSchemaPL010).empty());

  TNFe nfe;
  Ler(input, nfe);
  ASSERT_EQ(nfe.Det.Count(), 2);
  const TgIS& lata = nfe.Det.Items(0).Imposto.ISel;
  EXPECT_EQ(lata.CSTIS, TCSTIS::cstis000);
  EXPECT_EQ(lata.cClassTribIS, "000001");
  EXPECT_DOUBLE_EQ(lata.vBCIS, 108);
  EXPECT_DOUBLE_EQ(lata.pIS, 10);
  EXPECT_DOUBLE_EQ(lata.pISEspec, 0.25);
  EXPECT_EQ(lata.uTrib, "LT");
  EXPECT_DOUBLE_EQ(lata.qTrib, 8.4);
  EXPECT_DOUBLE_EQ(lata.vIS, 12.9);
  EXPECT_DOUBLE_EQ(nfe.Det.Items(1).Imposto.ISel.vIS, 30);
  EXPECT_DOUBLE_EQ(nfe.Total.ISTot.vIS, 42.9);

  const std::string xml = Escrever(nfe);
  const auto errors = testing::SchemaErrors(xml, testing::kSchemaPL010);
  EXPECT_TRUE(errors.empty()) << Joined(errors) << xml;
  XmlProbe in(input);
  XmlProbe out(xml);
  for (const std::string path :
       {"//n:det[@nItem='1']/n:imposto/n:IS", "//n:det[@nItem='2']/n:imposto/n:IS",
        "//n:total/n:ISTot", "//n:total/n:vNFTot"}) {
    ASSERT_EQ(out.Count(path), 1u) << path;
    EXPECT_EQ(out.Children(path), in.Children(path)) << path;
    for (const std::string& tag : in.Children(path)) {
      EXPECT_EQ(out.Text(path + "/n:" + tag), in.Text(path + "/n:" + tag)) << path << tag;
    }
    if (in.Children(path).empty()) {
      EXPECT_EQ(out.Text(path), platform::Aparar(in.Text(path))) << path;
    }
  }
  // IS sits between COFINS and IBSCBS, ISTot between ICMSTot and IBSCBSTot.
  EXPECT_EQ(out.Children("//n:det[@nItem='1']/n:imposto"),
            (std::vector<std::string>{"ICMS", "PIS", "COFINS", "IS", "IBSCBS"}));
  EXPECT_EQ(out.Children("//n:total"),
            (std::vector<std::string>{"ICMSTot", "ISTot", "IBSCBSTot", "vNFTot"}));

  TNFe relido;
  Ler(xml, relido);
  EXPECT_EQ(Escrever(relido), xml);
  EXPECT_DOUBLE_EQ(relido.Total.ISTot.vIS, 42.9);
  EXPECT_DOUBLE_EQ(relido.Det.Items(0).Imposto.ISel.qTrib, 8.4);
}

TEST_F(ZonaPorUF, ProcessedSampleFillsTheProtocol) {
  TNFe nfe;
  Ler(LerArquivo(std::string(BALCORA_FIXTURES_DIR) + "/nfe/sped-nfe__nfe_layout4_com_prot.xml"), nfe);
  XmlProbe in(LerArquivo(std::string(BALCORA_FIXTURES_DIR) + "/nfe/sped-nfe__nfe_layout4_com_prot.xml"));
  EXPECT_EQ(nfe.procNFe.nProt, in.Text("//n:infProt/n:nProt"));
  EXPECT_EQ(nfe.procNFe.cStat, std::stoi(in.Text("//n:infProt/n:cStat")));
  EXPECT_EQ(nfe.procNFe.chNFe, in.Text("//n:infProt/n:chNFe"));
  EXPECT_NE(nfe.procNFe.dhRecbto, 0);
}

}  // namespace
}  // namespace fiscal
