// The event answer reader and the batch's reading of stored event files:
// answers with several entries and pending keys, processed events, bundles,
// single signed events, unknown roots, and texts that do not parse.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fiscal/xml/nfe_event_answer.h"
#include "fiscal/xml/nfe_event_batch.h"

namespace fiscal {
namespace {

// Feeds stored and hand-built texts to TRetEventoNFe and TEventoNFe and checks which fields get
// filled. Entrada and Resposta build answers whose batch status differs from the entries'
// statuses, so a value read from the wrong level shows up. XmlRetorno is set first and LerXml then
// fills the object; the batch instead reads a file path with LerXML or a text with
// LerXMLFromString. The last test closes the circle by writing a batch and reading its own output
// back.
const std::string kGolden = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty text, not an
// error.
std::string Ler(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Builds one entry, with extra placed before the registration date. The protocol ends in the first
// two digits of the status, so 135 gives 135240000000013, and 136 gives the same number.
std::string Entrada(const std::string& chave, int cstat, const std::string& extra = "") {
  return "<retEvento versao=\"1.00\"><infEvento Id=\"ID1" + chave.substr(0, 5) +
         "\"><tpAmb>2</tpAmb><verAplic>SP_EVENTOS</verAplic><cOrgao>35</cOrgao><cStat>" +
         std::to_string(cstat) + "</cStat><xMotivo>motivo " + std::to_string(cstat) +
         "</xMotivo><chNFe>" + chave + "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento"
         "</xEvento><nSeqEvento>1</nSeqEvento>" + extra +
         "<dhRegEvento>2024-02-01T14:07:09-03:00</dhRegEvento><nProt>1352400000000" +
         std::to_string(cstat).substr(0, 2) + "</nProt></infEvento></retEvento>";
}

std::string Resposta(const std::string& entradas) {
  return "<retEnvEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>77"
         "</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao>"
         "<cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo>" + entradas +
         "</retEnvEvento>";
}

// The three keys differ only in the document number and the last digit. They share their first
// five digits, so entries made from them have equal Ids and must be told apart by chNFe.
const std::string kA = "35150300822602000124550010009923461099234656";
const std::string kB = "35150300822602000124550010009923471099234651";
const std::string kC = "35150300822602000124550010009923481099234657";

TEST(EventAnswer, EntriesKeepTheirOwnStatusAndText) {
  TRetEventoNFe r;
  // The third entry alone carries the optional fields, so they must not turn up by way of the
  // others.
  r.XmlRetorno = Resposta(Entrada(kA, 135) + Entrada(kB, 573) +
                          Entrada(kC, 136, "<CPFDest>12345678909</CPFDest>"
                                           "<chNFePend>" + kA + "</chNFePend><chNFePend>" + kB +
                                           "</chNFePend>"));
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, "1.00");
  EXPECT_EQ(r.idLote, 77);
  EXPECT_EQ(r.cStat, 128);
  EXPECT_EQ(r.xMotivo, "Lote de Evento Processado");
  // Fatal on failure, because the loop below indexes three items.
  ASSERT_EQ(r.retEvento.Count(), 3);
  const int status[] = {135, 573, 136};
  const std::string chaves[] = {kA, kB, kC};
  for (int i = 0; i < 3; ++i) {
    const TRetInfEvento& e = r.retEvento.Items(i).RetInfEvento;
    EXPECT_EQ(e.cStat, status[i]);
    EXPECT_EQ(e.chNFe, chaves[i]);
    EXPECT_EQ(e.tpEvento, TBalcTipoEvento::teCancelamento);
    // XML holds the entry's own infEvento, and finding its status inside proves that it is not a
    // neighbour's.
    EXPECT_EQ(e.XML.rfind("<infEvento Id=", 0), 0u);
    EXPECT_NE(e.XML.find("<cStat>" + std::to_string(status[i]) + "</cStat>"), std::string::npos);
  }
  const TRetInfEvento& ultimo = r.retEvento.Items(2).RetInfEvento;
  // There is one field for the recipient's document, and a CPF is stored in it too.
  EXPECT_EQ(ultimo.CNPJDest, "12345678909");
  ASSERT_EQ(ultimo.chNFePend.Count(), 2);
  EXPECT_EQ(ultimo.chNFePend.Items(1).ChavePend, kB);
}

TEST(EventAnswer, StoredProcessedEventFillsEventAndAnswer) {
  TRetEventoNFe r;
  // One stored file holds the request and the answer: the request part goes to InfEvento, the
  // answer part becomes an item of retEvento.
  r.XmlRetorno = Ler(kGolden + "procEventoNFe_canc110111.synthetic.xml");
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.InfEvento.tpEvento, TBalcTipoEvento::teCancelamento);
  EXPECT_EQ(r.InfEvento.detEvento.nProt, "123456789101234");
  EXPECT_EQ(r.InfEvento.detEvento.xJust, "Preenchimento incorreto dos dados");
  EXPECT_EQ(r.InfEvento.CNPJ, "93623057000128");
  ASSERT_EQ(r.retEvento.Count(), 1);
  EXPECT_EQ(r.retEvento.Items(0).RetInfEvento.nProt, "135150000000001");
  // The signature belongs to evento, not to the root.
  EXPECT_TRUE(r.signature.SignatureValue.empty());

  TEventoNFe lote;
  ASSERT_TRUE(lote.LerXML(kGolden + "procEventoNFe_canc110111.synthetic.xml"));
  ASSERT_EQ(lote.Evento.Count(), 1);
  const TInfEventoCollectionItem& item = lote.Evento.Items(0);
  // ID, the type 110111, the 44-digit key and the sequence 01.
  EXPECT_EQ(item.InfEvento.id, "ID1101113515030082260200012455001000992346109923465601");
  EXPECT_EQ(item.InfEvento.cOrgao(), 35);
  EXPECT_EQ(item.RetInfEvento.cStat, 135);
  EXPECT_EQ(item.RetInfEvento.nProt, "135150000000001");
  // The item keeps the text of the whole processed event, not just the part that was read.
  EXPECT_NE(item.XML.find("<procEventoNFe"), std::string::npos);
}

TEST(EventAnswer, SignedEventAndBundle) {
  const std::string assinado = Ler(kGolden + "canc110111.signed.xml");
  // Cuts the signed event out of its batch, so that evento becomes the root. In this form the
  // signature is read into the result.
  const std::string evento = assinado.substr(assinado.find("<evento "),
                                             assinado.find("</envEvento>") - assinado.find("<evento "));
  TRetEventoNFe r;
  r.XmlRetorno = evento;
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.InfEvento.detEvento.nProt, "123456789101234");
  // The reference is the event's identifier with a # before it.
  EXPECT_EQ(r.signature.URI, "#ID1101113515030082260200012455001000992346109923465601");
  EXPECT_EQ(r.signature.DigestValue, "8505jqAtQHMa3p3MeE9817tVRGs=");

  const std::string proc = Ler(kGolden + "procEventoNFe_canc110111.synthetic.xml");
  const std::string corpo = proc.substr(proc.find("<procEventoNFe"));
  TRetEventoNFe b;
  // The processed event sits inside a second element of the same name. That outer one has no
  // versao, so the 1.00 expected below can only come from the inner one.
  b.XmlRetorno = "<NFeDFe><procEventoNFe>" + corpo + "</procEventoNFe></NFeDFe>";
  ASSERT_TRUE(b.LerXml());
  EXPECT_EQ(b.versao, "1.00");
  EXPECT_EQ(b.InfEvento.chNFe, kA);
}

TEST(EventAnswer, OtherRootsEmptyAndBrokenTexts) {
  TRetEventoNFe outro;
  outro.XmlRetorno = "<retConsSitNFe versao=\"4.00\"><cStat>100</cStat></retConsSitNFe>";
  // True means that the text was parsed, not that an event answer was found: the 100 in this text
  // is not taken over and cStat stays 0.
  EXPECT_TRUE(outro.LerXml());
  EXPECT_EQ(outro.cStat, 0);

  TRetEventoNFe vazio;
  vazio.cStat = 9;
  // With no text to read, the call returns false and leaves the fields as they were, here the 9.
  EXPECT_FALSE(vazio.LerXml());
  EXPECT_EQ(vazio.cStat, 9);

  TRetEventoNFe quebrado;
  quebrado.XmlRetorno = "<retEnvEvento><cStat>128</cStat>";
  EXPECT_FALSE(quebrado.LerXml());

  TRetEventoNFe sem_evento;
  sem_evento.XmlRetorno = "<envEvento versao=\"1.00\"><idLote>1</idLote></envEvento>";
  // Well-formed, yet false: a batch without an event counts as unreadable, unlike an unknown root.
  EXPECT_FALSE(sem_evento.LerXml());

  // The batch gains an entry even when the text cannot be read.
  TEventoNFe lote;
  EXPECT_FALSE(lote.LerXMLFromString("<evento><infEvento"));
  EXPECT_EQ(lote.Evento.Count(), 1);
  EXPECT_EQ(lote.Evento.Items(0).XML, "<evento><infEvento");
}

TEST(EventAnswer, WrittenEventReadsBackIntoTheSameModel) {
  TEventoNFe lote;
  lote.Versao = "1.00";
  lote.idLote = 5;
  // The reference stays in use after GerarXml, which fills in the id compared at the end.
  TInfEvento& e = lote.Evento.New().InfEvento;
  e.tpAmb = TBalcTipoAmbiente::taHomologacao;
  e.chNFe = kA;
  e.tpEvento = TBalcTipoEvento::tePedProrrog1;
  e.nSeqEvento = 2;
  e.detEvento.nProt = "135150000000001";
  TitemPedidoCollectionItem& item = e.detEvento.itemPedido.New();
  item.numItem = 3;
  item.qtdeItem = platform::Currency::parse("1.5");
  lote.GerarXml();

  TEventoNFe lido;
  ASSERT_TRUE(lido.LerXMLFromString(lote.XmlEnvio));
  const TInfEvento& l = lido.Evento.Items(0).InfEvento;
  EXPECT_EQ(l.id, e.id);
  EXPECT_EQ(l.tpEvento, TBalcTipoEvento::tePedProrrog1);
  EXPECT_EQ(l.nSeqEvento, 2);
  // Not set on the event above; the batch's Versao has the same value.
  EXPECT_EQ(l.versaoEvento, "1.00");
  ASSERT_EQ(l.detEvento.itemPedido.Count(), 1);
  EXPECT_EQ(l.detEvento.itemPedido.Items(0).numItem, 3);
  // Compared as amounts, so the number of decimals written does not matter.
  EXPECT_EQ(l.detEvento.itemPedido.Items(0).qtdeItem, platform::Currency::parse("1.5"));
}

}  // namespace
}  // namespace fiscal
