// The event and voiding requests against the reference documents: the
// writers reproduce the unsigned texts from the same inputs, signing them
// gives the signed references byte for byte, xmlsec1 verifies them, and
// the requests and their processed forms are valid against the published
// schemas.
#include <gtest/gtest.h>

#include <string>

#include "fiscal/services/dfe_ssl.h"
#include "fiscal/xml/nfe_event_batch.h"
#include "fiscal/xml/nfe_voiding_messages.h"
#include "fiscal/xml/processed_messages.h"
#include "platform/date_time.h"
#include "platform/time_zone.h"
#include "tests/fiscal/services/temp_folder.h"
#include "tests/fiscal/services/test_certificates.h"
#include "tests/tools/run_tool.h"

namespace fiscal {
namespace {

using balcora_test::TempFolder;

const std::string kGolden = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";
const std::string kSchemas = std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_010_V1.30/";
// The key of the document that both events refer to. It begins with 35, the same code NovoEvento
// sets as cOrgao, and the simulated answer below must quote it too.
const std::string kChave = "35150300822602000124550010009923461099234656";

// The reference text without its declaration line.
std::string Golden(const std::string& nome) {
  const std::string texto = TempFolder::Read(kGolden + nome);
  // If the text had no line break, find would give npos, and npos + 1 wraps to 0, so the whole
  // text would be returned. The line break at the end of the file stays, which is why the
  // comparisons add "\n" to the generated text.
  return texto.substr(texto.find('\n') + 1);
}

// Offsets by state, as the reference documents were written.
class FusoPorUF {
 public:
  FusoPorUF() : antes_(platform::TimeZoneConfPadrao().ModoDeteccao) {
    platform::TimeZoneConfPadrao().ModoDeteccao = platform::TTimeZoneModoDeteccao::tzUF;
  }
  ~FusoPorUF() { platform::TimeZoneConfPadrao().ModoDeteccao = antes_; }

 private:
  platform::TTimeZoneModoDeteccao antes_;
};

// Fills what the two kinds of event have in common. The result refers to the entry inside lote, so
// it must not outlive the batch; callers complete detEvento through it before GerarXml writes the
// text.
TInfEvento& NovoEvento(TEventoNFe& lote, TBalcTipoEvento tipo, const std::string& cnpj,
                       platform::TDateTime quando) {
  TInfEvento& e = lote.Evento.New().InfEvento;
  e.SetcOrgao(35);
  e.tpAmb = TBalcTipoAmbiente::taHomologacao;
  e.CNPJ = cnpj;
  e.chNFe = kChave;
  e.dhEvento = quando;
  e.tpEvento = tipo;
  e.nSeqEvento = 1;
  return e;
}

std::string CartaDeCorrecao() {
  TEventoNFe lote;
  lote.idLote = 201705171838471;
  lote.Versao = "1.00";
  TInfEvento& e = NovoEvento(lote, TBalcTipoEvento::teCCe, "58716523000119",
                             platform::EncodeDateTime(2017, 5, 17, 18, 38, 47, 0));
  e.detEvento.xCorrecao = "Apenas um teste para ver como e montada a mensagem";
  e.detEvento.SetxCondUso("");
  lote.GerarXml();
  // GerarXml also stores the identifier in the entry: "ID", the event type 110110, the 44 digits
  // of the key, and the sequence 1 padded to 01.
  EXPECT_EQ(e.id, "ID1101103515030082260200012455001000992346109923465601");
  return lote.XmlEnvio;
}

std::string Cancelamento() {
  TEventoNFe lote;
  lote.idLote = 123;
  lote.Versao = "1.00";
  TInfEvento& e = NovoEvento(lote, TBalcTipoEvento::teCancelamento, "93623057000128",
                             platform::EncodeDateTime(2024, 2, 1, 14, 7, 5, 0));
  e.detEvento.nProt = "123456789101234";
  e.detEvento.xJust = "Preenchimento incorreto dos dados";
  lote.GerarXml();
  return lote.XmlEnvio;
}

// The year has four digits and the CNPJ has punctuation on purpose: GerarXML must bring them to 25
// and 07806808000100. First and last number are both 53, a range of a single number.
TinutNFe Inutilizacao() {
  TinutNFe inut;
  inut.tpAmb = TBalcTipoAmbiente::taHomologacao;
  inut.cUF = 52;
  inut.ano = 2025;
  inut.CNPJ = "07.806.808/0001-00";
  inut.modelo = 55;
  inut.serie = 3;
  inut.nNFIni = 53;
  inut.nNFFin = 53;
  inut.xJust = "Exemplo de inutilizacao de NFe";
  inut.Versao = "4.00";
  return inut;
}

// The reference voiding's identifier carries the CNPJ 07806808000100 while
// its CNPJ element holds zeros; the writer builds both from one CNPJ.
std::string InutilizacaoDeReferencia(const std::string& nome) {
  std::string texto = Golden(nome);
  const std::string zeros = "<CNPJ>00000000000000</CNPJ>";
  // Replaces the first match. The zeros must be present: with npos as the position, replace would
  // throw std::out_of_range.
  return texto.replace(texto.find(zeros), zeros.size(), "<CNPJ>07806808000100</CNPJ>");
}

// fuso is a member, so the offset mode is in force before SetUp and the test body, where the
// events are written, and is restored once the test ends. ssl signs and validates with the test
// certificate; pasta holds the file handed to xmlsec1.
class EventRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl.SetArquivoPFX(balcora_test::kPfxTeste);
    ssl.SetSenha(balcora_test::kSenhaTeste);
  }

  void ExpectValido(const std::string& xml, const std::string& schema) {
    std::string msg;
    EXPECT_TRUE(ssl.Validar(xml, kSchemas + schema, msg)) << schema << ": " << msg;
  }

  // A second implementation checks the signature, so an error shared by our signing and our
  // checking would still show. Without a DTD, xmlsec1 does not know that Id is an identifier;
  // --id-attr names the element that carries it, so that the signature's "#ID..." reference can be
  // resolved.
  void ExpectXmlsec1(const std::string& xml, const std::string& id) {
    const std::string arquivo = pasta.Write("assinado.xml", xml);
    const auto r = balcora_test::RunProgram(
        "xmlsec1", "--verify --trusted-pem " + balcora_test::kPemTeste + " --id-attr:Id " + id +
                       " " + arquivo);
    EXPECT_EQ(r.exit_code, 0) << r.out;
  }

  FusoPorUF fuso;
  TDFeSSL ssl;
  TempFolder pasta;
};

TEST_F(EventRequests, ReferenceEventsAreReproducedSignedAndValid) {
  struct TCaso {
    const char* nome;
    std::string gerado;
    const char* schema;
  };
  // The name serves both as trace text and as the prefix of the reference files. The texts are
  // generated while this array is built, with the fixture's offset mode already set.
  const TCaso casos[] = {{"cce110110", CartaDeCorrecao(), "envCCe_v1.00.xsd"},
                         {"canc110111", Cancelamento(), "envEventoCancNFe_v1.00.xsd"}};
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(c.gerado + "\n", Golden(std::string(c.nome) + ".unsigned.xml"));
    const std::string assinado = ssl.Assinar(c.gerado, "evento", "infEvento");
    // Comparing bytes relies on signing being repeatable: the same text and key must give the same
    // signature value.
    EXPECT_EQ(assinado + "\n", Golden(std::string(c.nome) + ".signed.xml"));
    ExpectXmlsec1(assinado, "infEvento");
    ExpectValido(assinado, c.schema);
  }
}

TEST_F(EventRequests, ReferenceVoidingIsReproducedSignedAndValid) {
  TinutNFe inut = Inutilizacao();
  const std::string gerado = inut.GerarXML();
  // GerarXML shortens the year inside the object itself, from 2025 to 25, so this check has to
  // follow it.
  EXPECT_EQ(inut.ano, 25);
  // The name is the identifier without its "ID": 52, year 25, the CNPJ, model 55, series 003, then
  // 000000053 twice.
  EXPECT_EQ(inut.ObterNomeArquivo(), "52250780680800010055003000000053000000053-ped-inu.xml");
  EXPECT_EQ(gerado + "\n", InutilizacaoDeReferencia("inut.unsigned.xml"));
  // The stored reference has another CNPJ, so the signed text is checked by xmlsec1 and the schema
  // and not byte by byte.
  const std::string assinado = ssl.Assinar(gerado, "inutNFe", "infInut");
  ExpectXmlsec1(assinado, "infInut");
  ExpectValido(assinado, "inutNFe_v4.00.xsd");
}

TEST_F(EventRequests, ProcessedEventAndVoidingAreValid) {
  const std::string evento = ssl.Assinar(Cancelamento(), "evento", "infEvento");
  // The answer is given as a bare infEvento; the element that wraps it in a processed event is
  // left to ComporProcEventoNFe, and the schema check below covers it.
  const std::string resposta =
      "<infEvento Id=\"ID135240000000001\"><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_1.0</verAplic>"
      "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e"
      "</xMotivo><chNFe>" + kChave + "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento"
      " registrado</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2024-02-01T14:07:09-03:00"
      "</dhRegEvento><nProt>135240000000001</nProt></infEvento>";
  const std::string proc = ComporProcEventoNFe("1.00", evento, resposta);
  // rfind with position 0 can match only at the start, so the result 0 means "starts with". The
  // evento has no xmlns here and inherits it from the root.
  EXPECT_EQ(proc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" "
                       "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\">"
                       "<infEvento Id=",
                       0),
            0u);
  ExpectValido(proc, "procEventoCancNFe_v1.00.xsd");
  // Composing must leave the signed part intact. Both infEvento elements have an Id, and the
  // signature's reference has to lead to the request's.
  ExpectXmlsec1(proc, "infEvento");

  TinutNFe inut = Inutilizacao();
  const std::string pedido = ssl.Assinar(inut.GerarXML(), "inutNFe", "infInut");
  // The answer has no xJust; the last check below depends on that.
  const std::string retorno =
      "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut>"
      "<tpAmb>2</tpAmb><verAplic>GO4.0</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de "
      "numero homologado</xMotivo><cUF>52</cUF><ano>25</ano><CNPJ>07806808000100</CNPJ>"
      "<mod>55</mod><serie>3</serie><nNFIni>53</nNFIni><nNFFin>53</nNFFin>"
      "<dhRecbto>2025-03-10T10:00:00-03:00</dhRecbto><nProt>152250000000001</nProt></infInut>"
      "</retInutNFe>";
  const std::string proc_inut = ComporProcInutNFe("4.00", pedido, retorno);
  ExpectValido(proc_inut, "procInutNFe_v4.00.xsd");
  ExpectXmlsec1(proc_inut, "infInut");

  // Read back: the request and the answer of the processed voiding.
  TinutNFe lido;
  ASSERT_TRUE(lido.LerXMLFromString(proc_inut));
  EXPECT_EQ(lido.Versao, "4.00");
  EXPECT_EQ(lido.ID, "ID52250780680800010055003000000053000000053");
  EXPECT_EQ(lido.CNPJ, "07806808000100");
  EXPECT_EQ(lido.xJust, "Exemplo de inutilizacao de NFe");
  EXPECT_FALSE(lido.signature.SignatureValue.empty());
  EXPECT_EQ(lido.RetInutNFe.cStat, 102);
  EXPECT_EQ(lido.RetInutNFe.nProt, "152250000000001");
  // The reason comes from the request, since the answer does not carry it: the reader copies it
  // over.
  EXPECT_EQ(lido.RetInutNFe.xJust, "Exemplo de inutilizacao de NFe");
}

}  // namespace
}  // namespace fiscal
