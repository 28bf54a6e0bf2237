// Sales issued end to end against the mock tax authority on 127.0.0.1:
// TLS with the test certificate as the client's, the services table of
// the working folder, the authority's certificate from BALCORA_CA_FILE and
// the internet probe from BALCORA_INTERNET_PROBE. The first is authorised;
// the second meets HTTP 500, is sent exactly twice and issued in
// contingency; the third is denied and keeps only its pre-send row.
#include <cstdlib>
#include <filesystem>

#include "tests/app/emission/nfce/nfce_shop.h"
#include "tests/support/mock_authority/mock_authority.h"
#include "tests/support/temp_folder.h"

namespace app::testing_support {
namespace {

class NfceJourney : public NfceShopTest {
 protected:
  NfceJourney() : mock(pasta.Text()) {}

  void SetUp() override {
    NfceShopTest::SetUp();
    mock.WriteServicesTable((Pasta() / "BalcNFeServicos.ini").string(), "RS");
    ::setenv("BALCORA_CA_FILE", mock.CaFile().c_str(), 1);
    const std::string sonda = "127.0.0.1:" + std::to_string(mock.Port());
    ::setenv("BALCORA_INTERNET_PROBE", sonda.c_str(), 1);
    ConfNF("TimeOut", 3000);
    // The component's own channel and the real probe.
    emissor = std::make_unique<TEmissorNFCe>(
        *Data, *Automacao, *principal,
        TOpcoesEmissorNFCe{.Agora = {},
                           .InternetAtiva = {},
                           .Canal = {},
                           .IdentificarConsumidor = {},
                           .PastaSchemas = kNfceSchemas + "PL_010_V1.30"});
    Produto({});
    for (int venda = 1; venda <= 3; ++venda) Venda(venda, {TItemNFCe{}}, {TPagamentoNFCe{}});
  }
  void TearDown() override {
    ::unsetenv("BALCORA_CA_FILE");
    ::unsetenv("BALCORA_INTERNET_PROBE");
    ConfNF("TimeOut", 10000);
    std::filesystem::remove(Pasta() / "BalcNFeServicos.ini");
    for (const auto& e : mock.Errors()) ADD_FAILURE() << "mock authority: " << e;
  }
  int Autorizacoes() const {
    int n = 0;
    for (const auto& r : mock.Requests()) n += r.root == "enviNFe";
    return n;
  }

  test_support::TempFolder pasta;
  balcora_test::TMockAuthority mock;
};

TEST_F(NfceJourney, AuthorisedThenContingencyAfterHttp500ThenDenied) {
  // Sale 1: authorised.
  ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 0) << emissor->UltimoRetorno.xMotivo;
  const std::string chave = emissor->nfce().NotasFiscais()[0].NumID();
  EXPECT_EQ(mock.AuthorisedKeys(), std::vector<std::string>{chave});
  EXPECT_EQ(
      LinhasNFCe(
          *Data,
          "select nfce_numero,NFCe_Transmitida,NFCE_Emitida_em_Contingencia,NFCE_Chave from nfce "
          "where NFCE_Numero_da_Venda=1"),
      std::vector<std::string>{"11|True|False|" + chave});
  EXPECT_FALSE(Texto("select NFCE_protocolo from nfce where NFCE_Numero_da_Venda=1").empty());
  EXPECT_EQ(Conta("select count(*) from nfce1"), 1);
  EXPECT_EQ(Autorizacoes(), 1);

  // Sale 2: the authority answers HTTP 500: two sends, then contingency.
  mock.Answer(balcora_test::TMockService::Authorisation, {"#http500"});
  EXPECT_EQ(emissor->Emitir_NFCe(2, 0), 1) << emissor->UltimoRetorno.xMotivo;
  EXPECT_EQ(Autorizacoes(), 3);
  EXPECT_EQ(LinhasNFCe(*Data,
                       "select nfce_numero,NFCe_Transmitida,NFCE_Emitida_em_Contingencia from nfce "
                       "where NFCE_Numero_da_Venda=2"),
            std::vector<std::string>{"12|False|True"});
  EXPECT_EQ(Texto("select tem_nfce from cupom where numero=2"), "True");

  // Sale 3: denied.
  mock.Answer(balcora_test::TMockService::Authorisation, {});
  mock.ProtocolStatuses({110});
  EXPECT_EQ(emissor->Emitir_NFCe(3, 0), 5);
  EXPECT_EQ(
      LinhasNFCe(
          *Data,
          "select nfce_numero,NFCe_Transmitida,NFCE_Emitida_em_Contingencia,arquivo_XML_Enviado "
          "from nfce where NFCE_Numero_da_Venda=3"),
      std::vector<std::string>{"13|False|False|null"});
  EXPECT_EQ(Conta("select count(*) from nfce1"), 2);
  EXPECT_EQ(Texto("select tem_nfce from cupom where numero=3"), "");
  EXPECT_EQ(Alertas2(), std::vector<std::string>{"A NFCe não foi transmitida !"});
}

// A rejection ends at its first send; an authority that does not answer
// within the time-out is met once, and the note goes into contingency.
TEST_F(NfceJourney, RejectionAndTimeOut) {
  mock.Answer(balcora_test::TMockService::Authorisation, {"autorizacao-rejeicao"});
  EXPECT_EQ(emissor->Emitir_NFCe(1, 0), 4);
  EXPECT_EQ(emissor->UltimoRetorno.cStat, 252);
  EXPECT_EQ(Autorizacoes(), 1);

  ConfNF("TimeOut", 1000);
  mock.SlowSeconds(3);
  mock.Answer(balcora_test::TMockService::Authorisation, {"#slow"});
  EXPECT_EQ(emissor->Emitir_NFCe(2, 0), 1) << emissor->UltimoRetorno.xMotivo;
  EXPECT_EQ(Autorizacoes(), 2);
}

// The contingency note sent later: authorised, the row marked; a probe
// that fails sends nothing.
TEST_F(NfceJourney, ContingencyNoteSentLater) {
  ::setenv("BALCORA_INTERNET_PROBE", "127.0.0.1:1", 1);
  ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 1);
  const int numero = std::stoi(Texto("select numero from nfce"));
  EXPECT_FALSE(emissor->Transmitir_Contingencia_NFCe(numero));
  EXPECT_EQ(Autorizacoes(), 0);

  const std::string sonda = "127.0.0.1:" + std::to_string(mock.Port());
  ::setenv("BALCORA_INTERNET_PROBE", sonda.c_str(), 1);
  EXPECT_TRUE(emissor->Transmitir_Contingencia_NFCe(numero));
  const std::string chave = emissor->nfce().NotasFiscais()[0].NumID();
  EXPECT_EQ(chave.substr(34, 1), "9");
  EXPECT_EQ(mock.AuthorisedKeys(), std::vector<std::string>{chave});
  EXPECT_EQ(
      LinhasNFCe(
          *Data,
          "select NFCe_Transmitida,NFCE_Emitida_em_Contingencia,NFCE_Chave,arquivo_XML_Enviado "
          "from nfce"),
      std::vector<std::string>{"True|True|" + chave + "|" + chave + ".xml"});
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Data->DatabaseFolderInUse()) / "xml" /
                                      "nfce" / (chave + ".xml")));
  EXPECT_EQ(principal->NFCe_Titulo, "PDV NFC-e - Vendas");
}

}  // namespace
}  // namespace app::testing_support
