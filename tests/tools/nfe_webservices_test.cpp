// nfe status, send and consult against the mock tax authority.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/mock_authority/mock_authority.h"
#include "tests/tools/run_tool.h"

namespace balcora_test {
namespace {

const std::string kFixtures = BALCORA_FIXTURES_DIR;

std::string Ler(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string PrimeiraLinha(const std::string& texto) { return texto.substr(0, texto.find('\n')); }

class NfeWebServices : public ::testing::Test {
 protected:
  NfeWebServices()
      : pasta(std::filesystem::temp_directory_path() /
              ("nfe_ws_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        mock((std::filesystem::create_directories(pasta), pasta.string())) {
    servicos = mock.WriteServicesTable((pasta / "servicos.ini").string(), "RS");
  }
  ~NfeWebServices() override {
    std::error_code ignorado;
    std::filesystem::remove_all(pasta, ignorado);
  }
  void TearDown() override {
    for (const auto& e : mock.Errors()) ADD_FAILURE() << "mock authority: " << e;
  }

  std::string Comuns(bool com_ca = true) const {
    return " --pfx " + kFixtures + "/certs/cert_cnpj_06157250000116_senha_minhasenha.pfx" +
           " --password minhasenha --timeout 2000 --services " + servicos +
           (com_ca ? " --ca " + mock.CaFile() : "");
  }
  // A copy of a test document in the test's folder.
  std::string Documento(const std::string& nome) const {
    const auto destino = pasta / nome;
    std::filesystem::copy_file(kFixtures + "/nfe/golden/" + nome, destino);
    return destino.string();
  }

  std::filesystem::path pasta;
  TMockAuthority mock;
  std::string servicos;
};

TEST_F(NfeWebServices, StatusPrintsCodeAndReason) {
  mock.Answer(TMockService::Status, {"status-107", "status-108"});
  ToolResult r = RunTool("nfe/nfe", "status --uf RS --env 2" + Comuns());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(PrimeiraLinha(r.out), "107 Serviço em Operação");
  r = RunTool("nfe/nfe", "status --uf RS --env 2 --model 65" + Comuns());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(PrimeiraLinha(r.out), "108 Serviço Paralisado Momentaneamente (curto prazo)");
  EXPECT_NE(r.out.find("Observação: Manutenção programada"), std::string::npos) << r.out;
}

TEST_F(NfeWebServices, FailedCallsExitOne) {
  // Without the authority's CA the server is not trusted.
  ToolResult r = RunTool("nfe/nfe", "status --uf RS --env 2" + Comuns(false));
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(r.out.starts_with("Falha: ")) << r.out;
  mock.Answer(TMockService::Status, {"#http500"});
  r = RunTool("nfe/nfe", "status --uf RS --env 2" + Comuns());
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.out.find("Erro HTTP: 500"), std::string::npos) << r.out;
}

TEST_F(NfeWebServices, SendWritesTheProcessedDocumentAndConsultFindsIt) {
  const std::string entrada = Documento("nfe55.unsigned.xml");
  ToolResult r = RunTool("nfe/nfe", "send " + entrada + " --sync" + Comuns());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(PrimeiraLinha(r.out), "100 Autorizado o uso da NF-e");
  const std::string processado = (pasta / "nfe55.unsigned-procNFe.xml").string();
  EXPECT_NE(r.out.find("Arquivo: " + processado), std::string::npos) << r.out;
  EXPECT_NE(Ler(processado).find("<nfeProc"), std::string::npos);
  EXPECT_EQ(Ler(entrada), Ler(kFixtures + "/nfe/golden/nfe55.unsigned.xml"));
  r = RunTool("nfe/nfe", "verify " + processado + " --ca " + kFixtures +
                             "/certs/cert_cnpj_06157250000116.cert.pem");
  EXPECT_EQ(r.exit_code, 0) << r.out;

  const std::string chave = "43180906929383000163550010000000261000010301";
  r = RunTool("nfe/nfe", "consult " + chave + Comuns());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(PrimeiraLinha(r.out), "100 Autorizado o uso da NF-e");
  mock.Answer(TMockService::Consultation, {"consulta-101"});
  r = RunTool("nfe/nfe", "consult " + chave + Comuns());
  EXPECT_EQ(PrimeiraLinha(r.out), "101 Cancelamento de NF-e homologado");
  EXPECT_NE(r.out.find("Protocolo: 135260000088888"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Evento: 110111 1 135 135260000088888"), std::string::npos) << r.out;
}

TEST_F(NfeWebServices, AsynchronousSendAndDenial) {
  const std::string entrada = Documento("nfe55.unsigned.xml");
  mock.Answer(TMockService::ReceiptQuery, {"ret-autorizacao-105", "ret-autorizacao-104"});
  ToolResult r = RunTool("nfe/nfe", "send " + entrada + Comuns());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(PrimeiraLinha(r.out), "100 Autorizado o uso da NF-e");

  mock.ProtocolStatuses({110});
  r = RunTool("nfe/nfe", "send " + Documento("nfce65.unsigned.xml") +
                             " --csc-id 000001 --csc TESTE-CSC-HOMOLOGACAO" + Comuns());
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_EQ(PrimeiraLinha(r.out), "110 Uso Denegado");
  EXPECT_FALSE(std::filesystem::exists(pasta / "nfce65.unsigned-procNFe.xml"));
}

}  // namespace
}  // namespace balcora_test
