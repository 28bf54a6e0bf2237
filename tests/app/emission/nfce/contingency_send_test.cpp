// The later send of a contingency note against a scripted channel: the
// row is marked only when the note was authorised; a duplicate asks for
// the note's situation.
#include "tests/app/emission/nfce/nfce_shop.h"

namespace app::testing_support {
namespace {

class ContingencySend : public NfceShopTest {
 protected:
  // A note issued in contingency; the nfce row's key.
  int EmContingencia() {
    VendaSimples();
    internet = false;
    EXPECT_EQ(emissor->Emitir_NFCe(1, 0), 1);
    internet = true;
    canal->Envios = 0;
    return std::stoi(Texto("select numero from nfce"));
  }
};

struct TCasoContingencia {
  TPassoEnvio passo;
  bool transmitida;
  int consultas_situacao;
};

TEST_F(ContingencySend, OnlyAnAuthorisationMarksTheRow) {
  const std::vector<TCasoContingencia> casos = {
      {{100}, true, 0},
      {{150, "Autorizado fora de prazo"}, true, 0},
      {{204, "Duplicidade de NF-e", "Rejeição: Duplicidade de NF-e"}, false, 1},
      {{204, "Duplicidade de NF-e"}, false, 1},
      {{539, "Rejeição: chave difere", "Rejeição: chave difere"}, false, 0},
      {{0, "", "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: x"}, false, 0},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.passo.cStat);
    SetUp();
    const int numero = EmContingencia();
    int situacoes = 0;
    emissor->Consultar_Situacao_NFCe = [&](int n) {
      EXPECT_EQ(n, numero);
      ++situacoes;
    };
    Retentativas(1);
    canal->Passos = {caso.passo};
    EXPECT_EQ(emissor->Transmitir_Contingencia_NFCe(numero), caso.transmitida);
    EXPECT_EQ(Texto("select NFCe_Transmitida from nfce"), caso.transmitida ? "True" : "False");
    EXPECT_EQ(situacoes, caso.consultas_situacao);
    EXPECT_EQ(principal->NFCe_Titulo, "PDV NFC-e - Vendas");
  }
}

TEST_F(ContingencySend, WithoutInternetNothingIsSent) {
  const int numero = EmContingencia();
  internet = false;
  EXPECT_FALSE(emissor->Transmitir_Contingencia_NFCe(numero));
  EXPECT_EQ(canal->Envios, 0);
}

// Resending a loaded note: at most `retentativas` sends; 0, 108 and 109
// are a connection problem (3), another failure 1.
TEST_F(ContingencySend, RetransmitOutcomes) {
  EmContingencia();
  Retentativas(0);
  EXPECT_EQ(emissor->Retransmitir_NFCe(), 3);
  EXPECT_EQ(canal->Envios, 0);
  Retentativas(2);
  canal->Passos = {{539, "Rejeição", "Rejeição"}};
  EXPECT_EQ(emissor->Retransmitir_NFCe(), 1);
  EXPECT_EQ(canal->Envios, 1);
  canal->Passos = {{100}};
  EXPECT_EQ(emissor->Retransmitir_NFCe(), 0);
  const auto alertas = Alertas2();
  EXPECT_EQ(alertas,
            (std::vector<std::string>{"Problemas com a emissão !", "Problemas com a emissão !"}));
}

}  // namespace
}  // namespace app::testing_support
