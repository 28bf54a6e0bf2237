/*
 * Checks how TProcNFe joins a fiscal document and its protocol into one nfeProc envelope. The
 * document comes as text in XML_NFe or from the file in PathNFe; the protocol comes as text in
 * XML_prot, from a receipt or consultation file, or is composed from properties such as nProt and
 * dhRecbto. Each generation case fills one such mix and calls GerarXML, then reads the text and
 * the alerts through Gerador(). Input files live in the fixture's temporary folder, and the
 * composed case also changes the shared time zone configuration, which its own fixture puts back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fiscal/model/document/proc_nfe.h"
#include "platform/date_time.h"
#include "platform/time_zone.h"
#include "tests/support/temp_folder.h"
#include "tests/support/writer_alerts.h"

namespace fiscal {
namespace {

using Alertas = std::vector<std::string>;

// The Id carries the short key 222, which the receipts and the consultation answer below repeat in
// chNFe. ComposedFromTheValues swaps the literal text NFe222 for a longer key, so a change of this
// Id must be followed there.
constexpr const char* kNFe =
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe222\" versao=\"4.00\">"
    "<ide><cUF>35</cUF></ide></infNFe><Signature/></NFe>";
// Kept apart from kNFe because the expected envelope has it once, ahead of nfeProc and never in
// front of the inner NFe.
constexpr const char* kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The 4.00 must match the Versao set by the tests that compare the whole envelope.
constexpr const char* kAbreProc =
    "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">";

// The envelope's alerts carry no level.
std::string Alerta(const std::string& id, const std::string& tag, const std::string& desc,
                   const std::string& msg) {
  return test_support::Alert(id, tag, desc, msg, "");
}

// GoogleTest builds a new fixture object for each test, so names such as nfe.xml can be used again
// in every test.
class ProcNFeTest : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of its
  // statement, so the content is on disk before the path is returned. Writing the same name again
  // replaces the old content, which the loops below rely on.
  std::string Arquivo(const std::string& nome, const std::string& texto) {
    const auto caminho = pasta_ / nome;
    std::ofstream(caminho, std::ios::binary) << texto;
    return caminho.string();
  }
  // No test writes this name, so the path stands for a file that cannot be found.
  std::string Ausente() const { return (pasta_ / "ausente.xml").string(); }

  // Must stay declared before pasta_, whose initializer calls temp_.Path(); members are
  // initialized in the order of their declaration.
  test_support::TempFolder temp_;
  std::filesystem::path pasta_ = temp_.Path();
};

TEST_F(ProcNFeTest, JoinsTheDocumentAndTheProtocolGiven) {
  TProcNFe proc;
  proc.Versao = "4.00";
  // The declaration in front of the document must not end up inside the envelope: it is expected
  // once, before nfeProc.
  proc.XML_NFe = std::string(kDeclaracao) + kNFe;
  proc.XML_prot = "<protNFe versao=\"4.00\"><infProt><nProt>1</nProt></infProt></protNFe>";
  EXPECT_TRUE(proc.GerarXML());
  EXPECT_EQ(proc.Gerador().ArquivoFormatoXML,
            std::string(kDeclaracao) + kAbreProc + kNFe + proc.XML_prot + "</nfeProc>");
  // Built twice, the output is not doubled.
  EXPECT_TRUE(proc.GerarXML());
  EXPECT_EQ(proc.Gerador().ArquivoFormatoXML,
            std::string(kDeclaracao) + kAbreProc + kNFe + proc.XML_prot + "</nfeProc>");
}

TEST_F(ProcNFeTest, AnExistingEnvelopeAroundTheDocumentIsDropped) {
  TProcNFe proc;
  proc.Versao = "4.00";
  // The old envelope holds a protNFe of its own. Only the NFe element is taken from it, so the
  // result has one protocol, not two. This input has no declaration, yet the output starts with
  // one.
  proc.XML_NFe = std::string(kAbreProc) + kNFe + "<protNFe/></nfeProc>";
  proc.XML_prot = "<protNFe/>";
  EXPECT_TRUE(proc.GerarXML());
  EXPECT_EQ(proc.Gerador().ArquivoFormatoXML,
            std::string(kDeclaracao) + kAbreProc + kNFe + "<protNFe/></nfeProc>");
}

// With neither document text nor path there is nothing to join, and GerarXML still returns true. A
// true result alone therefore does not prove that an envelope was written.
TEST_F(ProcNFeTest, OnlyTheProtocolGivenWritesNothing) {
  TProcNFe proc;
  proc.XML_prot = "<protNFe/>";
  EXPECT_TRUE(proc.GerarXML());
  EXPECT_EQ(proc.Gerador().ArquivoFormatoXML, "");
}

// Text that was given but holds no NFe is reported as invalid content, while a path that leads
// nowhere is reported as a file not found, under the same XR04.
TEST_F(ProcNFeTest, ADocumentWithoutNFeElementIsAnAlert) {
  TProcNFe proc;
  proc.XML_NFe = "<nada/>";
  proc.XML_prot = "<protNFe/>";
  EXPECT_FALSE(proc.GerarXML());
  EXPECT_EQ(proc.Gerador().ListaDeAlertas,
            Alertas{Alerta("XR04", "NFE", "NFE", "Conteúdo inválido")});
  EXPECT_EQ(proc.Gerador().ArquivoFormatoXML, "");
}

// Each block uses a new TProcNFe, so its list holds the alerts of that one attempt.
TEST_F(ProcNFeTest, MissingFilesAndValuesAreAlerts) {
  {
    TProcNFe proc;
    // No protocol source is set either. Both alerts are expected, document first, so the check
    // goes on after the first problem.
    proc.PathNFe = Ausente();
    EXPECT_FALSE(proc.GerarXML());
    EXPECT_EQ(proc.Gerador().ListaDeAlertas,
              (Alertas{Alerta("XR04", "NFE", "NFE", "Arquivo não encontrado"),
                       Alerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO",
                              "Arquivo não encontrado")}));
  }
  {
    TProcNFe proc;
    // The file exists and has an NFe element, but infNFe has no Id to take the key from. That
    // gives XR01 for the key instead of XR04 for the file.
    proc.PathNFe = Arquivo("semid.xml", "<NFe xmlns=\"x\"><infNFe versao=\"4.00\"/></NFe>");
    EXPECT_FALSE(proc.GerarXML());
    EXPECT_EQ(proc.Gerador().ListaDeAlertas,
              (Alertas{Alerta("XR01", "ID/NFE", "Numero da chave da NFe", "Nenhum valor informado"),
                       Alerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO",
                              "Arquivo não encontrado")}));
  }
  {
    TProcNFe proc;
    proc.PathNFe = Arquivo("nfe.xml", kNFe);
    // Once a path is set, the alert names that source alone: PROTOCOLO for the receipt here,
    // SITUAÇÃO for the consultation in the next block. The joint name RECIBO/SITUAÇÃO appears when
    // neither is set.
    proc.PathRetConsReciNFe = Ausente();
    EXPECT_FALSE(proc.GerarXML());
    EXPECT_EQ(proc.Gerador().ListaDeAlertas,
              Alertas{Alerta("XR06", "PROTOCOLO", "PROTOCOLO", "Arquivo não encontrado")});
  }
  {
    TProcNFe proc;
    proc.PathNFe = Arquivo("nfe.xml", kNFe);
    proc.PathRetConsSitNFe = Ausente();
    EXPECT_FALSE(proc.GerarXML());
    EXPECT_EQ(proc.Gerador().ListaDeAlertas,
              Alertas{Alerta("XR06", "SITUAÇÃO", "SITUAÇÃO", "Arquivo não encontrado")});
  }
}

// The document's key is 222 and the only protocol in the receipt is for 111, so nothing matches
// and the protocol number is reported as missing.
TEST_F(ProcNFeTest, ReceiptWhoseProtocolBelongsToAnotherKey) {
  TProcNFe proc;
  proc.PathNFe = Arquivo("nfe.xml", kNFe);
  proc.PathRetConsReciNFe = Arquivo(
      "rec.xml",
      "<retConsReciNFe><protNFe versao=\"4.00\"><infProt><chNFe>111</chNFe><nProt>P1</nProt>"
      "</infProt></protNFe></retConsReciNFe>");
  // A number set beforehand must not stand in for the one the receipt lacks: the alert still comes
  // and XML_prot stays empty.
  proc.nProt = "PRESET";
  EXPECT_FALSE(proc.GerarXML());
  EXPECT_EQ(proc.Gerador().ListaDeAlertas,
            Alertas{Alerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo",
                           "Nenhum valor informado")});
  // The key is the Id without its NFe prefix, NFe222 giving 222, and it is filled in even though
  // the generation fails.
  EXPECT_EQ(proc.chNFe, "222");
  EXPECT_EQ(proc.XML_prot, "");
}

// The match goes by chNFe and not by position: the first protNFe, for 111, is passed over and the
// second, for 222, is taken. Its infProt has no Id, so one is made from "ID" and the nProt P2,
// giving IDP2.
TEST_F(ProcNFeTest, ReceiptProtocolOfTheKeyGetsItsId) {
  TProcNFe proc;
  proc.Versao = "4.00";
  proc.PathNFe = Arquivo("nfe.xml", std::string(kDeclaracao) + kNFe);
  proc.PathRetConsReciNFe = Arquivo(
      "rec.xml",
      "<retConsReciNFe><protNFe versao=\"4.00\"><infProt><chNFe>111</chNFe><nProt>P1</nProt>"
      "</infProt></protNFe><protNFe versao=\"4.00\"><infProt><chNFe>222</chNFe>"
      "<nProt>P2</nProt></infProt></protNFe></retConsReciNFe>");
  EXPECT_TRUE(proc.GerarXML());
  const std::string protocolo =
      "<protNFe versao=\"4.00\"><infProt Id=\"IDP2\"><chNFe>222</chNFe><nProt>P2</nProt>"
      "</infProt></protNFe>";
  EXPECT_EQ(proc.nProt, "P2");
  EXPECT_EQ(proc.XML_prot, protocolo);
  // XML_NFe keeps the text of the file with its declaration; the declaration is left out only when
  // the document goes into the envelope.
  EXPECT_EQ(proc.XML_NFe, std::string(kDeclaracao) + kNFe);
  EXPECT_EQ(proc.Gerador().ArquivoFormatoXML,
            std::string(kDeclaracao) + kAbreProc + kNFe + protocolo + "</nfeProc>");
}

// Here nProt is P2, so a made-up Id would be IDP2; the ID9 already present must survive. The outer
// element is called ret, which shows that its name does not matter for finding the protocol.
TEST_F(ProcNFeTest, ReceiptProtocolWithIdIsKeptAsItIs) {
  TProcNFe proc;
  proc.PathNFe = Arquivo("nfe.xml", kNFe);
  const std::string grupo =
      "<protNFe versao=\"4.00\"><infProt Id=\"ID9\"><chNFe>222</chNFe><nProt>P2</nProt>"
      "</infProt></protNFe>";
  proc.PathRetConsReciNFe = Arquivo("rec.xml", "<ret>" + grupo + "</ret>");
  EXPECT_TRUE(proc.GerarXML());
  EXPECT_EQ(proc.XML_prot, grupo);
}

// The %s is filled by a string replacement in the test, not by a format call. The protocol (111,
// January 1) and the cancellation (222, January 2) differ in number and time, so the result shows
// which one was used.
constexpr const char* kConsulta =
    "<retConsSitNFe versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFE</verAplic>"
    "<cStat>%s</cStat><xMotivo>Motivo</xMotivo><cUF>35</cUF><chNFe>222</chNFe>"
    "<protNFe versao=\"4.00\"><infProt Id=\"ID111\"><tpAmb>1</tpAmb><chNFe>222</chNFe>"
    "<dhRecbto>2024-01-01T10:00:00-03:00</dhRecbto><nProt>111</nProt><digVal>d=</digVal>"
    "<cStat>100</cStat></infProt></protNFe>"
    "<retCancNFe versao=\"2.00\"><infCanc Id=\"ID222\"><cStat>101</cStat>"
    "<dhRecbto>2024-01-02T11:00:00-03:00</dhRecbto><nProt>222</nProt></infCanc></retCancNFe>"
    "</retConsSitNFe>";

// Status 101 and 155 take the number and the time from retCancNFe, 100 takes them from infProt.
// The status written is the one at the top of the answer: 155 occurs in neither inner group and
// still comes out. The key and digVal stay the same for all three.
TEST_F(ProcNFeTest, ConsultationAnswerTakesTheProtocolPartByStatus) {
  struct Case {
    const char* status;
    const char* nprot;
    const char* recebimento;
  } cases[] = {
      {"101", "222", "2024-01-02T11:00:00-03:00"},
      {"155", "222", "2024-01-02T11:00:00-03:00"},
      {"100", "111", "2024-01-01T10:00:00-03:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    std::string resposta = kConsulta;
    resposta.replace(resposta.find("%s"), 2, c.status);
    TProcNFe proc;
    proc.Versao = "4.00";
    proc.PathNFe = Arquivo("nfe.xml", kNFe);
    proc.PathRetConsSitNFe = Arquivo("sit.xml", resposta);
    EXPECT_TRUE(proc.GerarXML());
    // The answer has no cMsg or xMsg, and both are written as empty pairs. A protocol composed
    // from the properties has 0 in cMsg instead.
    EXPECT_EQ(proc.XML_prot, std::string("<protNFe versao=\"4.00\"><infProt Id=\"ID") + c.nprot +
                                 "\"><tpAmb>1</tpAmb><verAplic>SP_NFE</verAplic>"
                                 "<chNFe>222</chNFe><dhRecbto>" + c.recebimento +
                                 "</dhRecbto><nProt>" + c.nprot +
                                 "</nProt><digVal>d=</digVal><cStat>" + c.status +
                                 "</cStat><xMotivo>Motivo</xMotivo><cMsg></cMsg><xMsg></xMsg>"
                                 "</infProt></protNFe>");
  }
}

// TimeZoneConfPadrao() hands out one shared object by reference. Without saving and restoring it,
// the mode chosen here would leak into tests that run later in the same process.
class ProtocoloDasPropriedades : public ProcNFeTest {
 protected:
  void SetUp() override {
    ProcNFeTest::SetUp();
    salvo_ = platform::TimeZoneConfPadrao();
  }
  void TearDown() override {
    // Assigns through the returned reference, so the shared object itself gets its old values
    // back. TearDown also runs after a failed assertion.
    platform::TimeZoneConfPadrao() = salvo_;
    ProcNFeTest::TearDown();
  }
  platform::TTimeZoneConf salvo_;
};

TEST_F(ProtocoloDasPropriedades, ComposedFromTheValues) {
  // With tzUF the offset follows a Brazilian state and not the machine, so the fixed offsets
  // expected below hold wherever the test runs.
  platform::TimeZoneConfPadrao().ModoDeteccao = platform::TTimeZoneModoDeteccao::tzUF;
  // The Id is "ID" plus nProt, unless nProt already starts with it: 135 and ID135 both give ID135.
  // Version 2.00 writes the time without an offset, 3.10 and 4.00 with one. SP_ and MT_ at the
  // start of verAplic lead to -03:00 and -04:00; MT_NFE does so with the key 222, which names no
  // state.
  struct Case {
    const char* versao;
    const char* ver_aplic;
    const char* nprot;
    const char* id;
    const char* recebimento;
    const char* chave;
  } cases[] = {
      {"4.00", "SP_NFE_PL_009_V4", "135240000012345", "ID135240000012345",
       "2024-03-05T14:07:09-03:00", "35240311222333000181550010000000011000000010"},
      {"4.00", "SP_NFE_PL_009_V4", "ID135", "ID135", "2024-03-05T14:07:09-03:00", "222"},
      {"2.00", "SP_NFE_PL_009_V4", "135", "ID135", "2024-03-05T14:07:09", "222"},
      // A contingency authoriser: the state comes from the key (13, AM).
      {"4.00", "SVRS202401", "135", "ID135", "2024-03-05T14:07:09-04:00",
       "13240311222333000181550010000000011000000010"},
      {"3.10", "MT_NFE", "135", "ID135", "2024-03-05T14:07:09-04:00", "222"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.versao) + " " + c.ver_aplic + " " + c.nprot);
    TProcNFe proc;
    proc.Versao = c.versao;
    std::string documento = kNFe;
    // The 6 is the length of NFe222, so prefix and short key are replaced together.
    documento.replace(documento.find("NFe222"), 6, std::string("NFe") + c.chave);
    proc.PathNFe = Arquivo("nfe.xml", documento);
    proc.nProt = c.nprot;
    proc.tpAmb = TBalcTipoAmbiente::taHomologacao;
    proc.verAplic = c.ver_aplic;
    // The same clock time is expected in every row: the offset is appended and the hour is not
    // converted.
    proc.dhRecbto = platform::EncodeDateTime(2024, 3, 5, 14, 7, 9);
    proc.digVal = "abc=";
    proc.cStat = 100;
    proc.xMotivo = "Autorizado o uso da NF-e";
    EXPECT_TRUE(proc.GerarXML());
    EXPECT_EQ(proc.chNFe, c.chave);
    EXPECT_EQ(proc.XML_prot,
              std::string("<protNFe versao=\"") + c.versao + "\"><infProt Id=\"" + c.id +
                  "\"><tpAmb>2</tpAmb><verAplic>" + c.ver_aplic + "</verAplic><chNFe>" +
                  proc.chNFe + "</chNFe><dhRecbto>" + c.recebimento + "</dhRecbto><nProt>" +
                  c.nprot + "</nProt><digVal>abc=</digVal><cStat>100</cStat>"
                  "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>0</cMsg><xMsg></xMsg>"
                  "</infProt></protNFe>");
  }
}

TEST_F(ProcNFeTest, AssignCopiesTheValues) {
  TProcNFe origem;
  origem.PathNFe = "a.xml";
  origem.chNFe = "123";
  origem.nProt = "9";
  origem.cStat = 100;
  // 45000.5 has an exact binary form, so the copy can be compared with plain equality.
  origem.dhRecbto = 45000.5;
  origem.Versao = "4.00";
  origem.XML_prot = "<protNFe/>";
  // Gives the source's writer some output, so that the last check can show that Assign copies the
  // values and leaves the copy's own writer empty.
  origem.Gerador().wTexto("x");
  TProcNFe copia;
  copia.Assign(origem);
  EXPECT_EQ(copia.PathNFe, "a.xml");
  EXPECT_EQ(copia.chNFe, "123");
  EXPECT_EQ(copia.nProt, "9");
  EXPECT_EQ(copia.cStat, 100);
  EXPECT_EQ(copia.dhRecbto, 45000.5);
  EXPECT_EQ(copia.Versao, "4.00");
  EXPECT_EQ(copia.XML_prot, "<protNFe/>");
  EXPECT_EQ(copia.Gerador().ArquivoFormatoXML, "");
}

}  // namespace
}  // namespace fiscal
