// The event request writer: the event identifier and its alert, the author
// rule, offsets by state, occurrence limits, the detail of the types whose
// fields depend on the case, the accent option, request file names, and
// values that XML cannot carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/xml/nfe_event_batch.h"
#include "platform/date_time.h"
#include "platform/time_zone.h"

namespace fiscal {
namespace {

using E = TBalcTipoEvento;

// Builds event batches in memory, generates the request text and looks for expected fragments and
// alerts. Novo adds an event with sound defaults, the test changes what it is about, and Gerar
// writes the whole batch; identifiers and alerts are there to inspect only after that. Doubtful
// values are written and reported in ListaDeAlertas, while text that XML cannot carry raises an
// exception. A second generation rebuilds the text from the current fields, so several tests alter
// an event and call Gerar again.
const std::string kChave55 = "35150300822602000124550010009923461099234656";
// Equal to kChave55 except for digits 21 and 22, the model, which changes from 55 to 65.
const std::string kChave65 = "35150300822602000124650010009923461099234656";
// A key of series 920 whose issuer is the CPF 00000000191 (written 000 + CPF).
const std::string kChaveSerie920 = "35240300000000000191559200000001231000001237";

// Holds one batch and switches the time zone mode for the life of a test. The mode is shared by
// the process, so it must be put back for other tests.
class EventWriter : public ::testing::Test {
 protected:
  // The old mode is copied in the initialiser list, before the body overwrites it.
  EventWriter() : antes_(platform::TimeZoneConfPadrao().ModoDeteccao) {
    platform::TimeZoneConfPadrao().ModoDeteccao = platform::TTimeZoneModoDeteccao::tzUF;
    lote.idLote = 1;
    lote.Versao = "1.00";
  }
  ~EventWriter() override { platform::TimeZoneConfPadrao().ModoDeteccao = antes_; }

  // The result refers to the event inside lote, so later changes reach the next Gerar. Tests that
  // clear the batch take a new reference afterwards.
  TInfEvento& Novo(E tipo, const std::string& chave = kChave55) {
    TInfEvento& e = lote.Evento.New().InfEvento;
    e.tpAmb = TBalcTipoAmbiente::taHomologacao;
    e.chNFe = chave;
    e.dhEvento = platform::EncodeDateTime(2024, 5, 31, 14, 5, 9, 0);
    e.tpEvento = tipo;
    e.nSeqEvento = 1;
    return e;
  }

  std::string Gerar() {
    lote.GerarXml();
    return lote.XmlEnvio;
  }

  // Looks for part of an alert's text, so it depends on the key words and not on the full wording.
  // Call it after Gerar.
  bool TemAlerta(const std::string& trecho) const {
    return std::any_of(lote.ListaDeAlertas.begin(), lote.ListaDeAlertas.end(),
                       [&](const std::string& a) { return a.find(trecho) != std::string::npos; });
  }

  static bool Contem(const std::string& xml, const std::string& trecho) {
    return xml.find(trecho) != std::string::npos;
  }

  TEventoNFe lote;

 private:
  platform::TTimeZoneModoDeteccao antes_;
};

TEST_F(EventWriter, IdentifierHas54CharactersOrRaisesAnAlert) {
  TInfEvento& e = Novo(E::teCancelamento);
  Gerar();
  // 2 + 6 + 44 + 2 = 54 characters: the prefix, the type, the key and the two-digit sequence.
  EXPECT_EQ(e.id, "ID110111" + kChave55 + "01");
  EXPECT_FALSE(TemAlerta("ID de Evento inválido"));

  // A key one digit short gives an identifier of 53. It raises two alerts, yet the event is still
  // written with that identifier.
  e.chNFe = kChave55.substr(0, 43);
  const std::string xml = Gerar();
  EXPECT_EQ(e.id.size(), 53u);
  EXPECT_TRUE(TemAlerta("ID de Evento inválido"));
  EXPECT_TRUE(TemAlerta("Chave de NF-e inválida"));
  EXPECT_TRUE(Contem(xml, "<infEvento Id=\"" + e.id + "\">"));
}

TEST_F(EventWriter, AuthorComesFromTheEventOrTheKey) {
  struct TCaso {
    const char* nome;
    E tipo;
    std::string chave;
    std::string cnpj;
    std::string esperado;
  };
  // The issuer is digits 7 to 20 of the key. For series 920 a value of 14 digits starting with 000
  // loses those zeros and becomes an 11-digit CPF, except in a manifestation, whose author stays a
  // CNPJ.
  const TCaso casos[] = {
      {"empty CNPJ takes the key's issuer", E::teCancelamento, kChave55, "",
       "<CNPJ>00822602000124</CNPJ>"},
      {"punctuation is dropped", E::teCancelamento, kChave55, "93.623.057/0001-28",
       "<CNPJ>93623057000128</CNPJ>"},
      {"series 920 turns 000 + CPF into the CPF", E::teCancelamento, kChaveSerie920,
       "00000000000191", "<CPF>00000000191</CPF>"},
      {"manifestations keep the 14 digits", E::teManifDestCiencia, kChaveSerie920,
       "00000000000191", "<CNPJ>00000000000191</CNPJ>"},
      {"11 digits are a CPF", E::teCancelamento, kChave55, "00000000191",
       "<CPF>00000000191</CPF>"},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Needed because the search covers the whole batch: an earlier case's author could otherwise
    // satisfy this one.
    lote.Evento.Clear();
    Novo(c.tipo, c.chave).CNPJ = c.cnpj;
    EXPECT_TRUE(Contem(Gerar(), c.esperado));
  }
}

TEST_F(EventWriter, DateTimesCarryTheOffsetOfTheAuthority) {
  struct TCaso {
    int cOrgao;
    platform::TDateTime quando;
    const char* esperado;
  };
  // The clock time is not converted; only the suffix changes. It depends on the authority code and
  // on the date: 35 gives -03:00 in May 2024 but -02:00 in January 2017, during summer time.
  const TCaso casos[] = {
      {35, platform::EncodeDateTime(2024, 5, 31, 14, 5, 9, 0), "2024-05-31T14:05:09-03:00"},
      {91, platform::EncodeDateTime(2024, 5, 31, 14, 5, 9, 0), "2024-05-31T14:05:09-03:00"},
      {13, platform::EncodeDateTime(2024, 5, 31, 14, 5, 9, 0), "2024-05-31T14:05:09-04:00"},
      {12, platform::EncodeDateTime(2024, 5, 31, 14, 5, 9, 0), "2024-05-31T14:05:09-05:00"},
      {35, platform::EncodeDateTime(2017, 1, 10, 8, 0, 0, 0), "2017-01-10T08:00:00-02:00"},
  };
  for (const TCaso& c : casos) {
    lote.Evento.Clear();
    TInfEvento& e = Novo(E::teCancelamento);
    e.SetcOrgao(c.cOrgao);
    e.dhEvento = c.quando;
    EXPECT_TRUE(Contem(Gerar(), std::string("<dhEvento>") + c.esperado + "</dhEvento>"))
        << c.cOrgao;
  }
}

TEST_F(EventWriter, OccurrenceLimitsAreAlertsAndEverythingIsWritten) {
  // One event more than the limit of 20, numbered 1 to 21.
  for (int i = 0; i < 21; ++i) Novo(E::teCancelamento).nSeqEvento = i + 1;
  const std::string xml = Gerar();
  std::size_t eventos = 0;
  for (std::size_t p = xml.find("<evento "); p != std::string::npos; p = xml.find("<evento ", p + 1))
    ++eventos;
  EXPECT_EQ(eventos, 21u);
  // One alert for the batch, not one for each event. The count is needed because TemAlerta would
  // also accept repeats.
  EXPECT_EQ(std::count_if(lote.ListaDeAlertas.begin(), lote.ListaDeAlertas.end(),
                          [](const std::string& a) {
                            return a.find("Máximo 20") != std::string::npos;
                          }),
            1);
  // The request must be one line, without breaks between the events.
  EXPECT_EQ(xml.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(xml.rfind("<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                      "<idLote>1</idLote>",
                      0),
            0u);
}

TEST_F(EventWriter, ManifestationJustification) {
  Novo(E::teManifDestDesconhecimento);
  // This type writes no justification and raises no alert about it.
  EXPECT_FALSE(Contem(Gerar(), "xJust"));
  EXPECT_FALSE(TemAlerta("Nenhum valor informado"));

  lote.Evento.Clear();
  Novo(E::teManifDestOperNaoRealizada);
  // Here the field is required, so the empty element is written and the alert names it.
  EXPECT_TRUE(Contem(Gerar(), "<xJust></xJust>"));
  EXPECT_TRUE(TemAlerta("xJust"));
}

TEST_F(EventWriter, EpecDestinationDependsOnTheModel) {
  // The explicit return type matters: without it the lambda would return a copy, and the dest
  // fields set further down would never reach the batch.
  const auto epec = [&](const std::string& chave) -> TInfEvento& {
    TInfEvento& e = Novo(E::teEPECNFe, chave);
    TDetEvento& d = e.detEvento;
    d.cOrgaoAutor = 35;
    d.verAplic = "1.0";
    d.dhEmi = platform::EncodeDateTime(2024, 5, 31, 14, 0, 0, 0);
    d.tpNF = TTipoNFe::tnSaida;
    d.IE = "123456789012";
    d.vNF = platform::Currency::parse("150.50");
    d.vICMS = platform::Currency::parse("18");
    d.vST = platform::Currency::parse("1.25");
    return e;
  };
  epec(kChave65);
  const std::string nfce = Gerar();
  EXPECT_FALSE(Contem(nfce, "<dest>"));
  // The vST of 1.25 is set but left out for model 65, and the totals follow IE directly.
  EXPECT_TRUE(Contem(nfce, "<IE>123456789012</IE><vNF>150.50</vNF><vICMS>18.00</vICMS>"
                           "</detEvento>"));

  lote.Evento.Clear();
  TInfEvento& e = epec(kChave55);
  e.detEvento.dest.UF = "RJ";
  e.detEvento.dest.CNPJCPF = "93.623.057/0001-28";
  e.detEvento.dest.IE = "ISENTO";
  // For model 55 the totals move inside dest, and vST appears after vICMS.
  EXPECT_TRUE(Contem(Gerar(), "<dhEmi>2024-05-31T14:00:00-03:00</dhEmi><tpNF>1</tpNF>"
                              "<IE>123456789012</IE><dest><UF>RJ</UF><CNPJ>93623057000128</CNPJ>"
                              "<IE>ISENTO</IE><vNF>150.50</vNF><vICMS>18.00</vICMS>"
                              "<vST>1.25</vST></dest></detEvento>"));
}

TEST_F(EventWriter, FailedDeliveryLeavesOutWhatDoesNotApply) {
  TInfEvento& e = Novo(E::teInsucessoEntregaNFe);
  TDetEvento& d = e.detEvento;
  d.cOrgaoAutor = 92;
  d.verAplic = "1.0";
  d.UF = "SP";
  d.dhTentativaEntrega = platform::EncodeDateTime(2024, 5, 30, 9, 0, 0, 0);
  d.tpMotivo = TtpMotivo::tmRecusa;
  d.xJustMotivo = "uma justificativa longa o bastante";
  d.hashTentativaEntrega = "01234567890123456789";
  const std::string recusa = Gerar();
  // The justification is set but belongs to the reason tmOutro, so a refusal drops it. The attempt
  // number was not given and is left out as well.
  EXPECT_FALSE(Contem(recusa, "xJustMotivo"));
  EXPECT_FALSE(Contem(recusa, "nTentativa"));
  EXPECT_TRUE(Contem(recusa, "<dhTentativaEntrega>2024-05-30T09:00:00-03:00</dhTentativaEntrega>"
                             "<tpMotivo>2</tpMotivo><hashTentativaEntrega>"));

  // d still refers to the event in the batch, so the second text reflects both changes. The
  // attempt number is padded to three digits: 2 becomes 002.
  d.tpMotivo = TtpMotivo::tmOutro;
  d.nTentativa = 2;
  const std::string outro = Gerar();
  EXPECT_TRUE(Contem(outro, "<nTentativa>002</nTentativa><tpMotivo>4</tpMotivo>"
                            "<xJustMotivo>uma justificativa longa o bastante</xJustMotivo>"));
}

TEST_F(EventWriter, InterestedPartyKeepsAccentsForLaterEvents) {
  TInfEvento& ator = Novo(E::teAtorInteressadoNFe);
  ator.detEvento.cOrgaoAutor = 35;
  ator.detEvento.verAplic = "1.0";
  ator.detEvento.autXML.New().CNPJCPF = "93623057000128";
  ator.detEvento.tpAutorizacao = TAutorizacao::taPermite;
  const std::string xml = Gerar();
  EXPECT_TRUE(Contem(xml, "<autXML><CNPJ>93623057000128</CNPJ></autXML><tpAutorizacao>1"
                          "</tpAutorizacao><xCondUso>O emitente ou destinatário da NF-e"));

  // Clearing removes the events but not the accent choice made while writing the earlier one, so
  // the correction text keeps its accents.
  lote.Evento.Clear();
  Novo(E::teCCe).detEvento.xCorrecao = "Correção do endereço de entrega";
  EXPECT_TRUE(Contem(Gerar(), "<xCorrecao>Correção do endereço de entrega</xCorrecao>"));

  // A new batch has not written such an event, so the same correction loses its accents.
  TEventoNFe outro_lote;
  outro_lote.Versao = "1.00";
  TInfEvento& cce = outro_lote.Evento.New().InfEvento;
  cce.chNFe = kChave55;
  cce.tpEvento = E::teCCe;
  cce.detEvento.xCorrecao = "Correção do endereço de entrega";
  outro_lote.GerarXml();
  EXPECT_TRUE(Contem(outro_lote.XmlEnvio, "<xCorrecao>Correcao do endereco de entrega</xCorrecao>"));
}

TEST_F(EventWriter, ValuesAreEscapedAndUncarriableTextRefused) {
  TInfEvento& e = Novo(E::teCancelamento);
  e.detEvento.nProt = "123456789012345";
  e.detEvento.xJust = "Cliente <desistiu> & \"voltou\"";
  // In element text only the angle brackets and the ampersand are escaped; the quotes stay as they
  // are.
  EXPECT_TRUE(Contem(Gerar(), "<xJust>Cliente &lt;desistiu&gt; &amp; \"voltou\"</xJust>"));

  // XML 1.0 does not allow the control character 1 even when escaped. The space after \x01 ends
  // the escape, so the letters that follow are not read as hex digits.
  for (const std::string& ruim : {std::string("Justificativa com \x01 controle"),
                                 std::string("texto <![CDATA[escondido]]> aqui")}) {
    e.detEvento.xJust = ruim;
    try {
      Gerar();
      ADD_FAILURE() << "accepted: " << ruim;
    } catch (const EBalcDFeException& erro) {
      // Prefix comparison; what follows the colon is not checked.
      EXPECT_EQ(std::string(erro.what()).rfind("O campo xJust contém texto que não pode ser "
                                               "enviado em XML: ",
                                               0),
                0u)
          << erro.what();
    }
  }
}

TEST_F(EventWriter, RequestFileNames) {
  lote.idLote = 42;
  // The batch needs an event, because some names are built from its key. The type comes from the
  // argument, so this one event serves all the calls.
  Novo(E::teCCe);
  // The first three types name the file after the batch number 42, the next three after the key.
  EXPECT_EQ(lote.ObterNomeArquivo(E::teCCe), "42-cce.xml");
  EXPECT_EQ(lote.ObterNomeArquivo(E::teCancSubst), "42-can-eve.xml");
  EXPECT_EQ(lote.ObterNomeArquivo(E::teManifDestCiencia), "42-man-des.xml");
  EXPECT_EQ(lote.ObterNomeArquivo(E::teEPECNFe), kChave55 + "-ped-epec.xml");
  EXPECT_EQ(lote.ObterNomeArquivo(E::teCanPedProrrog2), kChave55 + "-can-prorr.xml");
  EXPECT_EQ(lote.ObterNomeArquivo(E::teAtorInteressadoNFe), kChave55 + "-ator-inter.xml");
  // A type without a file name raises its own exception class instead of giving a default name.
  try {
    lote.ObterNomeArquivo(E::teConcFinanceira);
    ADD_FAILURE();
  } catch (const EventoException& e) {
    EXPECT_STREQ(e.what(), "Obter nome do arquivo de Evento não Implementado!");
  }
}

}  // namespace
}  // namespace fiscal
