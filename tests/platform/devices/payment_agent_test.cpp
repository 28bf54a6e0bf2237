#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/devices/devices.h"
#include "tests/platform/devices/http_client.h"
#include "tests/support/temp_folder.h"

namespace {

using nlohmann::json;
using platform::TDispositivos;

class PaymentAgentStandIn : public ::testing::Test {
 protected:
  PaymentAgentStandIn() : dispositivos_(pasta_.Path(), Opcoes()) {}

  static platform::TOpcoesDispositivos Opcoes() {
    platform::TOpcoesDispositivos o;
    o.Relogio = [] { return devices_test::InstanteLocal(2026, 6, 1, 9, 5, 0); };
    return o;
  }

  std::string Url(const std::string& caminho) {
    return "http://127.0.0.1:" + std::to_string(dispositivos_.Agente().Porta()) + caminho;
  }
  devices_test::TRespostaCurl Post(const std::string& caminho, const std::string& corpo) {
    return devices_test::Pedir("POST", Url(caminho), corpo, {"Content-Type: application/json"});
  }
  json Consultar() {
    const auto r = devices_test::Pedir("GET", Url("/Client/response"));
    EXPECT_EQ(r.codigo, 200);
    return json::parse(r.corpo);
  }
  std::vector<std::string> Log() {
    return devices_test::LinhasDoArquivo((pasta_ / "agent.log").string());
  }

  test_support::TempFolder pasta_;
  TDispositivos dispositivos_;
};

TEST_F(PaymentAgentStandIn, LogsInAndApprovesAPaymentAfterThePendingPolls) {
  const auto login =
      Post("/Client/login", "{\"email\": \"loja@exemplo.com\",\"password\": \"s3gr3d0\"}");
  EXPECT_EQ(login.codigo, 200);
  EXPECT_EQ(json::parse(login.corpo)["email"], "loja@exemplo.com");

  EXPECT_EQ(Consultar(), json::object());  // nothing asked yet
  dispositivos_.Executar({"agent", "pending", "2"});
  const std::string pedido =
      "{ \"command\": \"payment\", \"value\": 25.9,\"paymentMethod\": \"CARD\","
      "\"paymentType\": \"CREDIT\",\"documentNumber\": \"NFCe-12\" }";
  const auto enviado = Post("/Client/request", pedido);
  EXPECT_EQ(enviado.codigo, 200);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Consultar()["statusTransaction"], "PENDING");
  const json resposta = Consultar();
  EXPECT_EQ(resposta["statusTransaction"], "APPROVED");
  EXPECT_EQ(resposta["idPayer"], "000001");
  EXPECT_EQ(resposta["value"], 25.9);
  EXPECT_EQ(resposta["flag"], "VISA");
  EXPECT_EQ(resposta["acquirer"], "REDE");
  EXPECT_EQ(resposta["authorizerId"], "123456");
  EXPECT_EQ(resposta["paymentType"], "CREDIT");
  EXPECT_EQ(resposta["documentNumber"], "NFCe-12");
  EXPECT_EQ(resposta["transactionDateTime"], "01/06/2026 09:05:00");
  EXPECT_EQ(resposta["reducedShopPaymentReceipt"], "VIA ESTABELECIMENTO NSU 000001");
  EXPECT_EQ(resposta["reducedCustomerPaymentReceipt"], "VIA CLIENTE NSU 000001");
  EXPECT_TRUE(resposta["rejectionInfo"].is_null());
  EXPECT_EQ(resposta.size(), 21u);
  // The bare null the client's flat reading relies on.
  EXPECT_NE(resposta.dump().find("\"rejectionInfo\":null"), std::string::npos);
  // The outcome stays until the next request.
  EXPECT_EQ(Consultar()["statusTransaction"], "APPROVED");

  const auto linhas = Log();
  ASSERT_EQ(linhas.size(), 7u);
  EXPECT_EQ(linhas[0], "POST /Client/login {\"email\":\"loja@exemplo.com\",\"password\":\"***\"}");
  EXPECT_EQ(linhas[1], "GET /Client/response");
  EXPECT_EQ(linhas[2], "POST /Client/request " + pedido);
  EXPECT_EQ(linhas[3], "GET /Client/response");
}

TEST_F(PaymentAgentStandIn, AnswersWithTheScriptedMembersDenialsAndCancellations) {
  dispositivos_.Executar({"agent", "approve", "idPayer=P-77", "flag=ELO",
                          "acquirerCNPJ=01234567000189", "installments=3"});
  dispositivos_.Executar({"agent", "deny", "reason=\"CARTAO BLOQUEADO\""});
  dispositivos_.Executar({"agent", "approve"});

  Post("/Client/request", "{ \"command\": \"payment\", \"value\": 10 }");
  json r = Consultar();
  EXPECT_EQ(r["statusTransaction"], "APPROVED");
  EXPECT_EQ(r["idPayer"], "P-77");
  EXPECT_EQ(r["flag"], "ELO");
  EXPECT_EQ(r["acquirerCNPJ"], "01234567000189");
  EXPECT_EQ(r["installments"], "3");
  EXPECT_EQ(r["reducedShopPaymentReceipt"], "VIA ESTABELECIMENTO NSU P-77");

  Post("/Client/request", "{ \"command\": \"payment\", \"value\": 10 }");
  r = Consultar();
  EXPECT_EQ(r["statusTransaction"], "REJECTED");
  EXPECT_EQ(r["rejectionInfo"], "CARTAO BLOQUEADO");
  EXPECT_EQ(r["idPayer"], "");
  EXPECT_EQ(r["reducedShopPaymentReceipt"], "");

  Post("/Client/request",
       "{ \"command\": \"cancellment\", \"idPayer\": \"P-77\", \"authorizerId\": \"123456\", "
       "\"operationType\": \"CANCELLATION\" }");
  r = Consultar();
  EXPECT_EQ(r["statusTransaction"], "CANCELLED");
  EXPECT_EQ(r["operationType"], "CANCELLATION");
  EXPECT_EQ(r["idPayer"], "P-77");
  EXPECT_EQ(r["value"], 10);

  dispositivos_.Executar({"agent", "deny"});
  Post("/Client/request", "{ \"command\": \"cancellment\", \"idPayer\": \"P-77\" }");
  r = Consultar();
  EXPECT_EQ(r["statusTransaction"], "REJECTED");
  EXPECT_EQ(r["rejectionInfo"], "TRANSACAO NEGADA");
}

TEST_F(PaymentAgentStandIn, DownRefusesConnectionsUntilTheNextWord) {
  const int porta = dispositivos_.Agente().Porta();
  dispositivos_.Executar({"agent", "down"});
  const auto recusado = devices_test::Pedir("GET", Url("/Client/response"));
  EXPECT_EQ(recusado.resultado, CURLE_COULDNT_CONNECT);
  dispositivos_.Executar({"agent", "approve"});
  EXPECT_EQ(dispositivos_.Agente().Porta(), porta);
  EXPECT_EQ(Post("/Client/request", "{\"command\":\"payment\",\"value\":1.5}").codigo, 200);
  EXPECT_EQ(Consultar()["statusTransaction"], "APPROVED");
}

TEST_F(PaymentAgentStandIn, BadRequestsGetAJsonErrorAndTheAgentGoesOn) {
  struct TCaso {
    const char* metodo;
    const char* caminho;
    const char* corpo;
    long codigo;
  };
  const TCaso casos[] = {
      {"POST", "/Client/request", "{not json", 400},
      {"POST", "/Client/request", "[1,2]", 400},
      {"POST", "/Client/request", "{\"command\":\"payment\"}", 400},
      {"POST", "/Client/request", "{\"command\":\"payment\",\"value\":\"10\"}", 400},
      {"POST", "/Client/request", "{\"command\":\"payment\",\"value\":-1}", 400},
      {"POST", "/Client/request", "{\"command\":\"refund\",\"value\":1}", 400},
      {"POST", "/Client/request", "{\"command\":\"cancellment\"}", 400},
      {"POST", "/Client/login", "{\"email\":\"a@b\"}", 400},
      {"POST", "/Client/login", "\xff\xfe", 400},
      {"GET", "/Client/request", "", 405},
      {"POST", "/Client/response", "{}", 405},
      {"GET", "/other", "", 404},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(std::string(caso.metodo) + " " + caso.caminho + " " + caso.corpo);
    const auto r = devices_test::Pedir(caso.metodo, Url(caso.caminho), caso.corpo);
    EXPECT_EQ(r.codigo, caso.codigo);
    const json erro = json::parse(r.corpo, nullptr, false);
    ASSERT_TRUE(erro.is_object());
    EXPECT_TRUE(erro["error"].is_string());
  }
  // A malformed log-in body is not written to the log as it came.
  bool achou = false;
  for (const auto& linha : Log()) {
    if (linha.rfind("POST /Client/login (invalid JSON, 2 bytes)", 0) == 0) achou = true;
  }
  EXPECT_TRUE(achou);
  EXPECT_EQ(Consultar(), json::object());
}

}  // namespace
