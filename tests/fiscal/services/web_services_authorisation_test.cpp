// Sending documents for authorisation against the mock authority, through
// the component: synchronous and asynchronous, NF-e and NFC-e, authorised,
// denied and rejected, the processed document, and a batch whose answer
// was lost.
#include <gtest/gtest.h>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/documents/nota_fiscal.h"
#include "tests/fiscal/services/web_service_fixture.h"

namespace balcora_test {
namespace {

using fiscal::NotaFiscal;

// Sends golden documents through the component to the mock authority, then checks both the state
// left on each note and the requests the mock recorded. Carregar puts a copy of a document in the
// test's folder and loads it as the last of the component's list. A test then sets the mock's
// answers, calls Enviar or Consultar, and reads back the note, the service objects and Raizes.
// Answers must be set before the call they serve, and recorded requests pile up over a whole test,
// so indexes count from its start.
class Authorisation : public WebServiceTest {
 protected:
  // A copy of a test document (a processed document is written over the
  // file it was loaded from); `numero` other than its own gives another key.
  NotaFiscal& Carregar(const std::string& arquivo, int numero = 0) {
    // The number goes before the file name so that two copies of one golden file stay apart: the
    // default gives docs/0nfe55.unsigned.xml and 27 gives docs/27nfe55.unsigned.xml.
    const std::string copia =
        pasta.Write("docs/" + std::to_string(numero) + arquivo, TempFolder::Read(kGolden + arquivo));
    EXPECT_TRUE(nfe.NotasFiscais().LoadFromFile(copia));
    // The reference points into the component's list. The asynchronous test keeps one across a
    // second load, so it relies on the list not moving its items as it grows.
    NotaFiscal& nota = nfe.NotasFiscais()[nfe.NotasFiscais().Count() - 1];
    if (numero != 0) {
      nota.NFe().Ide.nNF = numero;
      nota.GerarXML();
    }
    return nota;
  }

  // The processed document is valid and its signature still verifies.
  void ConferirProcessado(const std::string& xml) {
    ConferirValidoEAssinado(pasta, xml, "procNFe_v4.00.xsd", "infNFe");
  }

  std::vector<std::string> Raizes() const {
    std::vector<std::string> raizes;
    for (const auto& p : mock.Requests()) raizes.push_back(p.root);
    return raizes;
  }
};

TEST_F(Authorisation, NFeSynchronousIsAuthorisedAndProcessed) {
  NotaFiscal& nota = Carregar("nfe55.unsigned.xml");
  EXPECT_TRUE(nfe.Enviar("1", false, true));
  EXPECT_TRUE(nota.Confirmada());
  EXPECT_EQ(nota.cStat(), 100);
  // The digest that came with the protocol must equal the one in the signature, which ties the
  // authorisation to exactly the content that was signed.
  EXPECT_EQ(nota.NFe().procNFe.digVal, nota.NFe().signature.DigestValue);
  EXPECT_EQ(nfe.WebServices().Enviar().Protocolo(), nota.NFe().procNFe.nProt);
  EXPECT_TRUE(nota.XMLOriginal().find("<nfeProc") != std::string::npos);
  ConferirProcessado(nota.XMLOriginal());
  EXPECT_EQ(Raizes(), std::vector<std::string>{"enviNFe"});
  EXPECT_NE(mock.Requests()[0].message.find("<indSinc>1</indSinc>"), std::string::npos);
}

TEST_F(Authorisation, NFCeIsAlwaysSynchronous) {
  // The fixture was already set up for model 55; running the setup again with 65 switches it
  // before the document is loaded.
  ConfigureForMock(nfe, mock, pasta, 65);
  NotaFiscal& nota = Carregar("nfce65.unsigned.xml");
  // The last argument asks for an asynchronous send, yet the request must still carry indSinc 1.
  EXPECT_TRUE(nfe.Enviar("7", false, false));
  EXPECT_TRUE(nota.Confirmada());
  EXPECT_EQ(mock.Requests()[0].path, "/ws/NFeAutorizacao4");
  EXPECT_NE(mock.Requests()[0].message.find("<indSinc>1</indSinc>"), std::string::npos);
  EXPECT_NE(nota.XMLOriginal().find("<qrCode>"), std::string::npos);
  ConferirProcessado(nota.XMLOriginal());
}

TEST_F(Authorisation, AsynchronousBatchIsPolledUntilProcessed) {
  NotaFiscal& primeira = Carregar("nfe55.unsigned.xml");
  NotaFiscal& segunda = Carregar("nfe55.unsigned.xml", 27);
  ASSERT_NE(primeira.NumID(), segunda.NumID());
  // The first receipt query gets the 105 answer and the second the 104, hence the two consReciNFe
  // requests expected after the single enviNFe.
  mock.Answer(TMockService::ReceiptQuery, {"ret-autorizacao-105", "ret-autorizacao-104"});
  // Statuses go to the documents in the order they were loaded: 100 to the first, 110 to number
  // 27.
  mock.ProtocolStatuses({100, 110});
  // One document denied: the batch succeeds for the authorised one and
  // lists the one not confirmed.
  EXPECT_TRUE(nfe.Enviar("42", false, false));
  EXPECT_EQ(nfe.WebServices().Retorno().Msg(), "Nota(s) não confirmadas:\r\n27->110-Uso Denegado\r\n");
  EXPECT_EQ((Raizes()), (std::vector<std::string>{"enviNFe", "consReciNFe", "consReciNFe"}));
  EXPECT_NE(mock.Requests()[0].message.find("<indSinc>0</indSinc>"), std::string::npos);
  const auto& enviar = nfe.WebServices().Enviar();
  EXPECT_EQ(enviar.cStat(), 103);
  EXPECT_EQ(enviar.Recibo().size(), 15u);
  EXPECT_EQ(enviar.TMed(), 1);
  // Polling has to quote the receipt number that the send returned.
  EXPECT_NE(mock.Requests()[1].message.find("<nRec>" + enviar.Recibo() + "</nRec>"),
            std::string::npos);
  EXPECT_TRUE(primeira.Confirmada());
  ConferirProcessado(primeira.XMLOriginal());
  EXPECT_EQ(segunda.cStat(), 110);
  EXPECT_FALSE(segunda.Confirmada());
  EXPECT_EQ(segunda.XMLOriginal().find("<nfeProc"), std::string::npos);
  EXPECT_EQ(nfe.WebServices().Retorno().cStat(), 100);
}

TEST_F(Authorisation, DenialAndRejectionAreReportedWithTheirCodes) {
  NotaFiscal& nota = Carregar("nfe55.unsigned.xml");
  mock.ProtocolStatuses({110});
  // With no authorised document beside it, a denial makes Enviar raise, unlike the mixed batch of
  // the asynchronous test, which returns true.
  EXPECT_EQ(MensagemDoErro([&] { nfe.Enviar("1", false, true); }), "Uso Denegado");
  EXPECT_EQ(nfe.WebServices().Enviar().cStat(), 110);
  EXPECT_FALSE(nota.Confirmada());

  mock.Answer(TMockService::Authorisation, {"autorizacao-rejeicao"});
  EXPECT_EQ(MensagemDoErro([&] { nfe.Enviar("2", false, true); }),
            "Rejeição: Ambiente informado diverge do Ambiente de recebimento");
  EXPECT_EQ(nfe.WebServices().Enviar().cStat(), 252);
}

// An authorisation whose answer was lost is asked about before anything
// is sent again, so a document is never authorised twice.
TEST_F(Authorisation, LostAnswerIsAskedAboutBeforeSendingAgain) {
  for (const char* falha : {"#lost", "#garbled"}) {
    SCOPED_TRACE(falha);
    nfe.NotasFiscais().Clear();
    // The second round takes number 28, so its key differs from the one the mock authorised in the
    // first round.
    NotaFiscal& nota = Carregar("nfe55.unsigned.xml", std::string(falha) == "#lost" ? 0 : 28);
    const auto antes = mock.Requests().size();
    // The second answer would serve a repeated send. The roots expected below hold one enviNFe
    // only, so the retry must not reach it.
    mock.Answer(TMockService::Authorisation, {falha, "autorizacao-104"});
    EXPECT_NE(MensagemDoErro([&] { nfe.Enviar("5", false, true); }), "(no exception)");
    const auto autorizadas = mock.AuthorisedKeys();
    // The mock has authorised the key although the caller only saw an error; this is the state in
    // which sending blindly would repeat the document.
    EXPECT_NE(std::find(autorizadas.begin(), autorizadas.end(), nota.NumID()), autorizadas.end());
    EXPECT_FALSE(nota.Confirmada());

    EXPECT_TRUE(nfe.Enviar("5", false, true));
    const auto raizes = Raizes();
    // Counting from antes leaves out the earlier round: the failed call accounts for enviNFe and
    // the retry for consSitNFe alone.
    EXPECT_EQ((std::vector<std::string>(raizes.begin() + antes, raizes.end())),
              (std::vector<std::string>{"enviNFe", "consSitNFe"}));
    EXPECT_TRUE(nota.Confirmada());
    ConferirProcessado(nota.XMLOriginal());
  }
}

class Consultation : public Authorisation {};

TEST_F(Consultation, AuthorisedCancelledAndUnknownDocuments) {
  NotaFiscal& nota = Carregar("nfe55.unsigned.xml");
  EXPECT_TRUE(nfe.Enviar("1", false, true));
  // Key, protocol and digest are copied out because the list that holds the note is emptied by the
  // consultation.
  const std::string chave = nota.NumID();
  const std::string protocolo = nota.NFe().procNFe.nProt;
  const std::string digest = nota.NFe().signature.DigestValue;
  auto& consulta = nfe.WebServices().Consulta();
  // A consultation by key empties the list first.

  EXPECT_TRUE(nfe.Consultar(chave));
  EXPECT_EQ(consulta.cStat(), 100);
  EXPECT_EQ(consulta.Protocolo(), protocolo);
  EXPECT_EQ(consulta.protNFe().digVal, digest);
  EXPECT_EQ(nfe.NotasFiscais().Count(), 0);
  EXPECT_EQ(mock.Requests().back().message,
            "<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
            "<tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + chave + "</chNFe></consSitNFe>");

  // One answer for each of the two Consultar calls that follow.
  mock.Answer(TMockService::Consultation, {"consulta-101", "consulta-217"});
  EXPECT_TRUE(nfe.Consultar(chave));
  EXPECT_EQ(consulta.cStat(), 101);
  EXPECT_EQ(consulta.Protocolo(), "135260000088888");
  EXPECT_EQ(consulta.Msg(), "Evento registrado e vinculado a NF-e");
  ASSERT_EQ(consulta.procEventoNFe().Count(), 1);

  EXPECT_TRUE(nfe.Consultar(chave));
  EXPECT_EQ(consulta.cStat(), 217);
  EXPECT_EQ(consulta.XMotivo(), "Rejeição: NF-e não consta na base de dados da SEFAZ");
  // The same service object held a protocol from the previous answer, so this shows that a new
  // consultation clears it.
  EXPECT_EQ(consulta.Protocolo(), "");
}

}  // namespace
}  // namespace balcora_test
