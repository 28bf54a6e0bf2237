// The fiscal component's event and distribution operations against the
// mock authority: the batch completed from the loaded document, the
// checks before sending, the cancellation of the loaded documents and a
// refused distribution raised with the authority's reason.
#include <gtest/gtest.h>

#include <functional>

#include "fiscal/model/codes/dfe_exception.h"
#include "tests/fiscal/services/web_service_fixture.h"

namespace balcora_test {
namespace {

using fiscal::TBalcTipoEvento;

const std::string kChave = "43180906929383000163550010000000261000010301";

class ComponentEvents : public WebServiceTest {
 protected:
  fiscal::TEventoNFe& Lote() { return *nfe.EventoNFe(); }
  // A copy: a document whose protocol comes back is saved over its file.
  void CarregarNota() {
    const std::string copia =
        pasta.Write("nfe55.xml", TempFolder::Read(kGolden + "nfe55.signed.xml"));
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(copia));
  }
  fiscal::TInfEvento& Carta() {
    fiscal::TInfEvento& e = Lote().Evento.New().InfEvento;
    e.tpEvento = TBalcTipoEvento::teCCe;
    e.dhEvento = platform::Now();
    e.detEvento.xCorrecao = "Peso bruto correto: 12,5 kg";
    e.detEvento.SetxCondUso("");
    return e;
  }
  std::string Falha(const std::function<void()>& chamada) {
    try {
      chamada();
    } catch (const fiscal::EBalcDFeException& e) {
      return e.what();
    }
    return "(no failure)";
  }
};

TEST_F(ComponentEvents, BatchIsCompletedFromTheLoadedDocument) {
  CarregarNota();
  fiscal::TInfEvento& e = Carta();
  e.tpAmb = fiscal::TBalcTipoAmbiente::taProducao;  // replaced by the configured one
  EXPECT_TRUE(nfe.EnviarEvento(7));
  const std::string& m = mock.Requests().back().message;
  EXPECT_NE(m.find("<idLote>7</idLote>"), std::string::npos);
  EXPECT_NE(m.find("<cOrgao>43</cOrgao><tpAmb>2</tpAmb><CNPJ>06929383000163</CNPJ><chNFe>" +
                   kChave + "</chNFe>"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);
  EXPECT_EQ(Lote().Evento.Items(0).RetInfEvento.cStat, 135);
}

TEST_F(ComponentEvents, BatchIsCheckedBeforeSending) {
  EXPECT_EQ(Falha([&] { nfe.EnviarEvento(1); }), "ERRO: Nenhum Evento adicionado ao Lote");
  for (int i = 0; i < 21; ++i) Carta().chNFe = kChave;
  EXPECT_EQ(Falha([&] { nfe.EnviarEvento(1); }),
            "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21");
  Lote().Evento.Clear();
  CarregarNota();
  Carta().chNFe = "43180906929383000163550010000000271000010308";
  EXPECT_EQ(Falha([&] { nfe.EnviarEvento(1); }),
            "Não existe NFe com a chave [43180906929383000163550010000000271000010308] carregada");
  EXPECT_TRUE(mock.Requests().empty());
}

// The protocol comes from the authority; a document it does not know, or a
// refused batch, fails with the authority's reason.
TEST_F(ComponentEvents, CancellationOfTheLoadedDocuments) {
  nfe.Configuracoes().Geral().ValidarDigest = false;
  CarregarNota();
  EXPECT_EQ(Falha([&] { nfe.Cancelamento("Cliente desistiu da compra", 9); }),
            "Rejeição: NF-e não consta na base de dados da SEFAZ");

  mock.Answer(TMockService::Consultation, {"consulta-100"});
  EXPECT_TRUE(nfe.Cancelamento("Cliente desistiu da compra", 9));
  const std::string& m = mock.Requests().back().message;
  EXPECT_NE(m.find("<cOrgao>43</cOrgao>"), std::string::npos) << m;
  EXPECT_NE(m.find("<descEvento>Cancelamento</descEvento><nProt>135260000009999</nProt><xJust>"
                   "Cliente desistiu da compra</xJust>"),
            std::string::npos)
      << m;
  EXPECT_EQ(Lote().Evento.Items(0).RetInfEvento.cStat, 135);

  mock.Answer(TMockService::Event, {"evento-lote-491"});
  EXPECT_EQ(Falha([&] { nfe.Cancelamento("Cliente desistiu da compra", 9); }),
            "Rejeição: O tpEvento informado é inválido");
}

TEST_F(ComponentEvents, RefusedDistributionRaisesTheReason) {
  mock.Answer(TMockService::Distribution, {"distribuicao-138", "distribuicao-656"});
  EXPECT_TRUE(nfe.DistribuicaoDFePorUltNSU(43, "06157250000116", "0"));
  EXPECT_EQ(nfe.WebServices().DistribuicaoDFe().ListaArqs().size(), 4u);
  EXPECT_TRUE(Falha([&] { nfe.DistribuicaoDFePorUltNSU(43, "06157250000116", "204"); })
                  .starts_with("Rejeição: Consumo Indevido"));
}

}  // namespace
}  // namespace balcora_test
