// Event sending against the mock authority: cancellations and correction
// letters registered (135, 136) and refused (573 duplicate, 501 out of
// time), the request signed per event and its processed events valid and
// verifying; the authoriser chosen by type and emission form; the checks
// made before anything is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "fiscal/model/codes/dfe_exception.h"
#include "platform/date_time.h"
#include "tests/fiscal/services/web_service_fixture.h"

namespace balcora_test {
namespace {

using fiscal::TBalcTipoEvento;

// The NF-e of the reference document (RS) and another of the same issuer.
const std::string kChave = "43180906929383000163550010000000261000010301";
const std::string kOutraChave = "43180906929383000163550010000000271000010308";
const std::string kEmitente = "06929383000163";

class EventSending : public WebServiceTest {
 protected:
  EventSending() { nfe.Configuracoes().Arquivos().SalvarEvento = true; }

  fiscal::TEventoNFe& Lote() { return *nfe.EventoNFe(); }
  fiscal::TNFeEnvEvento& Envio() {
    auto& envio = nfe.WebServices().EnvEvento();
    envio.idLote = 42;
    return envio;
  }

  fiscal::TInfEvento& Novo(TBalcTipoEvento tipo, const std::string& chave = kChave) {
    fiscal::TInfEvento& e = Lote().Evento.New().InfEvento;
    e.tpAmb = fiscal::TBalcTipoAmbiente::taHomologacao;
    e.CNPJ = kEmitente;
    e.chNFe = chave;
    e.dhEvento = platform::EncodeDateTime(2026, 12, 14, 10, 0, 0, 0);
    e.tpEvento = tipo;
    e.nSeqEvento = 1;
    e.versaoEvento = "1.00";
    return e;
  }
  fiscal::TInfEvento& Cancelamento(const std::string& chave = kChave) {
    fiscal::TInfEvento& e = Novo(TBalcTipoEvento::teCancelamento, chave);
    e.detEvento.nProt = "143180000000001";
    e.detEvento.xJust = "Cliente desistiu da compra & pediu o cancelamento";
    return e;
  }
  fiscal::TInfEvento& CartaCorrecao(const std::string& chave = kChave) {
    fiscal::TInfEvento& e = Novo(TBalcTipoEvento::teCCe, chave);
    e.detEvento.xCorrecao = "Endereço de entrega: Rua <B>, nº 12";
    e.detEvento.SetxCondUso("");
    return e;
  }

  // A registered event: its processed form is valid, its signature
  // verifies, and it was saved under the digits of its identifier.
  void ConferirRegistrado(const fiscal::TInfEventoCollectionItem& item, int cStat,
                          const std::string& schema) {
    const fiscal::TRetInfEvento& ret = item.RetInfEvento;
    EXPECT_EQ(ret.cStat, cStat);
    EXPECT_EQ(ret.nProt.size(), 15u);
    EXPECT_GT(ret.dhRegEvento, 0);
    EXPECT_TRUE(ret.XML.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe "
                                    "versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                    "<evento versao=\"1.00\"><infEvento Id=\"" +
                                    item.InfEvento.id + "\">"))
        << ret.XML;
    ConferirValidoEAssinado(pasta, ret.XML, schema, "infEvento");
    EXPECT_TRUE(ret.NomeArquivo.ends_with("/" + item.InfEvento.id.substr(2) +
                                          "-procEventoNFe.xml"))
        << ret.NomeArquivo;
    ASSERT_TRUE(std::filesystem::exists(ret.NomeArquivo));
    EXPECT_EQ(TempFolder::Read(ret.NomeArquivo), ret.XML);
  }
};

TEST_F(EventSending, CancellationIsSignedSentAndProcessed) {
  Cancelamento();
  auto& envio = Envio();
  EXPECT_TRUE(envio.Executar());
  EXPECT_EQ(envio.cStat(), 128);
  EXPECT_EQ(envio.Msg(), "Lote de Evento Processado");
  const auto& item = Lote().Evento.Items(0);
  EXPECT_EQ(item.InfEvento.id, "ID110111" + kChave + "01");
  EXPECT_EQ(item.RetInfEvento.xMotivo, "Evento registrado e vinculado a NF-e");
  ConferirRegistrado(item, 135, "procEventoCancNFe_v1.00.xsd");

  const auto pedidos = mock.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].path, "/ws/RecepcaoEvento4");
  EXPECT_EQ(pedidos[0].soap_action,
            "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEvento");
  const std::string& m = pedidos[0].message;
  EXPECT_TRUE(m.starts_with(
      "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>42"
      "</idLote><evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento "
      "Id=\"ID110111" + kChave + "01\"><cOrgao>43</cOrgao><tpAmb>2</tpAmb><CNPJ>" + kEmitente +
      "</CNPJ><chNFe>" + kChave + "</chNFe><dhEvento>2026-12-14T10:00:00"))
      << m;
  EXPECT_NE(m.find("<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>"
                   "143180000000001</nProt><xJust>Cliente desistiu da compra &amp; pediu o "
                   "cancelamento</xJust></detEvento></infEvento><Signature "),
            std::string::npos)
      << m;
  EXPECT_TRUE(m.ends_with("</Signature></evento></envEvento>"));
  // The request is kept as it was sent, under the batch number.
  EXPECT_NE(envio.DadosMsg().find("<idLote>42</idLote>"), std::string::npos);
}

TEST_F(EventSending, CorrectionLetterRegisteredButNotLinked) {
  mock.Answer(TMockService::Event, {"evento-136"});
  CartaCorrecao();
  EXPECT_TRUE(Envio().Executar());
  const auto& item = Lote().Evento.Items(0);
  ConferirRegistrado(item, 136, "procCCeNFe_v1.00.xsd");
  // Escaped, and without accents as the general settings ask by default.
  EXPECT_NE(mock.Requests()[0].message.find(
                "<xCorrecao>Endereco de entrega: Rua &lt;B&gt;, nº 12</xCorrecao>"),
            std::string::npos)
      << mock.Requests()[0].message;
}

// A batch of two types, each event signed on its own and checked against
// its own type's detail; each answer goes to the event of its key.
TEST_F(EventSending, EachEventOfABatchIsSignedAndPaired) {
  Cancelamento();
  CartaCorrecao(kOutraChave);
  EXPECT_TRUE(Envio().Executar());
  const std::string& m = mock.Requests()[0].message;
  int assinaturas = 0;
  for (auto p = m.find("</infEvento><Signature "); p != std::string::npos;
       p = m.find("</infEvento><Signature ", p + 1))
    ++assinaturas;
  EXPECT_EQ(assinaturas, 2);
  ConferirRegistrado(Lote().Evento.Items(0), 135, "procEventoCancNFe_v1.00.xsd");
  ConferirRegistrado(Lote().Evento.Items(1), 135, "procCCeNFe_v1.00.xsd");
  EXPECT_NE(Lote().Evento.Items(0).RetInfEvento.nProt, Lote().Evento.Items(1).RetInfEvento.nProt);
}

// Two correction letters of one document: each takes the answer of its
// own sequence, not the first answer of the key.
TEST_F(EventSending, EventsOfOneDocumentTakeTheirOwnAnswers) {
  CartaCorrecao();
  CartaCorrecao().nSeqEvento = 2;
  EXPECT_TRUE(Envio().Executar());
  const auto& primeira = Lote().Evento.Items(0);
  const auto& segunda = Lote().Evento.Items(1);
  ConferirRegistrado(primeira, 135, "procCCeNFe_v1.00.xsd");
  ConferirRegistrado(segunda, 135, "procCCeNFe_v1.00.xsd");
  EXPECT_NE(primeira.RetInfEvento.nProt, segunda.RetInfEvento.nProt);
  EXPECT_NE(segunda.RetInfEvento.XML.find("<nSeqEvento>2</nSeqEvento><dhRegEvento>"),
            std::string::npos);
}

// Refused entries are no failure of the batch: the event's own answer
// tells, and nothing is composed or saved for it.
TEST_F(EventSending, RefusedEventsKeepTheirReason) {
  struct Caso {
    std::string cenario;  // empty: the same cancellation sent again
    int cStat;
    std::string xMotivo;
  };
  const Caso casos[] = {
      {"evento-501", 501, "Rejeição: Prazo de cancelamento superior ao previsto na Legislação"},
      {"", 573, "Rejeição: Duplicidade de evento"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.cStat);
    Lote().Evento.Clear();
    Cancelamento();
    if (caso.cenario.empty()) {
      mock.Answer(TMockService::Event, {"evento-135"});
      ASSERT_TRUE(Envio().Executar());
      ASSERT_EQ(Lote().Evento.Items(0).RetInfEvento.cStat, 135);
      Lote().Evento.Clear();
      Cancelamento();
    } else {
      mock.Answer(TMockService::Event, {caso.cenario});
    }
    EXPECT_TRUE(Envio().Executar());
    const fiscal::TRetInfEvento& ret = Lote().Evento.Items(0).RetInfEvento;
    EXPECT_EQ(ret.cStat, caso.cStat);
    EXPECT_EQ(ret.xMotivo, caso.xMotivo);
    EXPECT_TRUE(ret.nProt.empty());
    EXPECT_TRUE(ret.XML.empty());
    EXPECT_TRUE(ret.NomeArquivo.empty());
  }
}

TEST_F(EventSending, BatchRefusedByTheAuthorityIsNoSuccess) {
  mock.Answer(TMockService::Event, {"evento-lote-491"});
  Cancelamento();
  auto& envio = Envio();
  EXPECT_FALSE(envio.Executar());
  EXPECT_EQ(envio.cStat(), 491);
  EXPECT_EQ(envio.Msg(), "Rejeição: O tpEvento informado é inválido");
  EXPECT_EQ(Lote().Evento.Items(0).RetInfEvento.cStat, 0);
}

// Cancellations and correction letters go to the document's authoriser
// (the contingency one in SVC-AN); the others to the national environment.
TEST_F(EventSending, AuthoriserByEventTypeAndEmissionForm) {
  struct Caso {
    TBalcTipoEvento tipo;
    fiscal::TBalcTipoEmissao forma;
    std::string caminho;
  };
  using fiscal::TBalcTipoEmissao;
  const Caso casos[] = {
      {TBalcTipoEvento::teCancelamento, TBalcTipoEmissao::teNormal, "/ws/RecepcaoEvento4"},
      {TBalcTipoEvento::teCancelamento, TBalcTipoEmissao::teSVCAN, "/ws/SVC-AN/RecepcaoEvento4"},
      {TBalcTipoEvento::teManifDestCiencia, TBalcTipoEmissao::teNormal, "/ws/AN/RecepcaoEvento4"},
      {TBalcTipoEvento::teManifDestCiencia, TBalcTipoEmissao::teSVCAN, "/ws/AN/RecepcaoEvento4"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caminho);
    nfe.Configuracoes().Geral().SetFormaEmissao(caso.forma);
    Lote().Evento.Clear();
    if (caso.tipo == TBalcTipoEvento::teCancelamento) Cancelamento();
    else Novo(caso.tipo);
    Envio().Executar();
    EXPECT_EQ(mock.Requests().back().path, caso.caminho);
  }
}

TEST_F(EventSending, ProblemsFoundBeforeSendingStopTheBatch) {
  struct Caso {
    std::string nome;
    std::function<void()> montar;
    std::string erro;  // the start of the failure's text
  };
  const Caso casos[] = {
      {"protocolo fora do formato", [&] { Cancelamento().detEvento.nProt = "123"; },
       "Falha na validação dos dados do Evento: "},
      {"tipo sem schema", [&] { Novo(TBalcTipoEvento::teRegistroPassagemNFe); },
       "Falha na validação da Mensagem do Evento: "},
      {"texto que o XML não carrega", [&] { Cancelamento().detEvento.xJust = "Justificativa \x01 longa"; },
       "O campo xJust contém texto que não pode ser enviado em XML: "},
      {"lote vazio", [] {}, "Nenhum Evento adicionado ao Lote"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Lote().Evento.Clear();
    caso.montar();
    try {
      Envio().Executar();
      ADD_FAILURE() << "the batch was sent";
    } catch (const fiscal::EBalcDFeException& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(caso.erro)) << e.what();
    }
  }
  EXPECT_TRUE(mock.Requests().empty());
}

}  // namespace
}  // namespace balcora_test
