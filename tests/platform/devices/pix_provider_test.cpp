#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/devices/devices.h"
#include "tests/platform/devices/http_client.h"
#include "tests/support/temp_folder.h"

namespace {

using nlohmann::json;
using platform::TDispositivos;

class PixProviderStandIn : public ::testing::Test {
 protected:
  PixProviderStandIn() : dispositivos_(pasta_.Path()) {
    const auto r = devices_test::Pedir("POST", Url("/oauth/token"),
                                       "grant_type=client_credentials&scope=cob.write",
                                       {"Authorization: Basic Y2xpZW50ZTpzZWdyZWRv",
                                        "Content-Type: application/x-www-form-urlencoded"},
                                       Ca());
    EXPECT_EQ(r.codigo, 200) << r.corpo;
    const json token = json::parse(r.corpo);
    EXPECT_EQ(token["token_type"], "Bearer");
    token_ = token["access_token"].get<std::string>();
  }

  std::string Url(const std::string& caminho) { return dispositivos_.Pix().UrlBase() + caminho; }
  std::string Ca() { return dispositivos_.Pix().ArquivoCA(); }

  // A request with the token; the answer's status and body.
  std::pair<long, json> Api(const std::string& metodo, const std::string& caminho,
                            const std::string& corpo = "") {
    const auto r = devices_test::Pedir(
        metodo, Url(caminho), corpo,
        {"Authorization: Bearer " + token_, "Content-Type: application/json"}, Ca());
    EXPECT_EQ(r.resultado, CURLE_OK);
    return {r.codigo, json::parse(r.corpo, nullptr, false)};
  }

  static std::string Cobranca(const std::string& valor = "12.34") {
    return json{{"calendario", {{"expiracao", 120}}},
                {"devedor", {{"cpf", "12345678909"}, {"nome", "FULANO DE TAL"}}},
                {"valor", {{"original", valor}}},
                {"chave", "loja@exemplo.com"}}
        .dump();
  }

  std::vector<std::string> Log() {
    return devices_test::LinhasDoArquivo((pasta_ / "pix.log").string());
  }

  test_support::TempFolder pasta_;
  TDispositivos dispositivos_;
  std::string token_;
};

TEST_F(PixProviderStandIn, ChargesAreMadeQueriedAndPaid) {
  auto [codigo, criada] = Api("POST", "/cob", Cobranca());
  ASSERT_EQ(codigo, 201) << criada.dump();
  EXPECT_EQ(criada["txid"], "TX00000001");
  EXPECT_EQ(criada["status"], "ATIVA");
  EXPECT_EQ(criada["pixCopiaECola"], "BRCODE-TX00000001");
  EXPECT_EQ(criada["valor"]["original"], "12.34");
  EXPECT_EQ(criada["calendario"]["expiracao"], 120);
  EXPECT_EQ(criada["devedor"]["cpf"], "12345678909");
  EXPECT_EQ(criada["revisao"], 0);
  EXPECT_TRUE(criada["location"].is_string());

  EXPECT_EQ(Api("GET", "/cob/TX00000001").second["status"], "ATIVA");
  dispositivos_.Executar({"pix", "paid", "e2e=E12345678202606010905abcdefghijk"});
  auto [c2, paga] = Api("GET", "/cob/TX00000001");
  EXPECT_EQ(c2, 200);
  EXPECT_EQ(paga["status"], "CONCLUIDA");
  ASSERT_EQ(paga["pix"].size(), 1u);
  EXPECT_EQ(paga["pix"][0]["endToEndId"], "E12345678202606010905abcdefghijk");
  EXPECT_EQ(paga["pix"][0]["valor"], "12.34");
  EXPECT_EQ(paga["pix"][0]["txid"], "TX00000001");

  // Paid before it exists: the next charge is paid at its first query,
  // by a PIX of the count.
  dispositivos_.Executar({"pix", "paid"});
  auto [c3, propria] = Api("PUT", "/cob/PEDIDO0000000000000000000042", Cobranca("5.00"));
  ASSERT_EQ(c3, 201) << propria.dump();
  EXPECT_EQ(propria["status"], "ATIVA");
  EXPECT_EQ(propria["pixCopiaECola"], "BRCODE-PEDIDO0000000000000000000042");
  const json segunda = Api("GET", "/cob/PEDIDO0000000000000000000042").second;
  EXPECT_EQ(segunda["status"], "CONCLUIDA");
  const std::string e2e = segunda["pix"][0]["endToEndId"];
  EXPECT_EQ(e2e.size(), 32u);
  EXPECT_EQ(Api("GET", "/pix/" + e2e).second["valor"], "5.00");

  // One end-to-end id pays one PIX.
  EXPECT_THROW(dispositivos_.Executar({"pix", "paid", "e2e=E12345678202606010905abcdefghijk"}),
               platform::EPalavrasDispositivo);
  EXPECT_EQ(Api("POST", "/cob", Cobranca()).second["txid"], "TX00000002");
  EXPECT_EQ(Api("GET", "/cob/TX00000002").second["status"], "ATIVA");
  EXPECT_EQ(Api("PUT", "/cob/PEDIDO0000000000000000000042", Cobranca()).first, 409);
  EXPECT_EQ(Api("GET", "/cob/NAOEXISTE").first, 404);

  const auto linhas = Log();
  ASSERT_GE(linhas.size(), 3u);
  EXPECT_EQ(linhas[0], "POST /oauth/token grant_type=client_credentials&scope=cob.write");
  EXPECT_EQ(linhas[1], "POST /cob " + Cobranca());
  EXPECT_EQ(linhas[2], "GET /cob/TX00000001");
}

TEST_F(PixProviderStandIn, ExpiredAndRevisedChargesAreRemoved) {
  Api("POST", "/cob", Cobranca());
  dispositivos_.Executar({"pix", "expired"});
  EXPECT_EQ(Api("GET", "/cob/TX00000001").second["status"], "REMOVIDA_PELO_PSP");
  // A charge no longer active cannot be revised.
  auto [c1, recusada] =
      Api("PATCH", "/cob/TX00000001", "{\"status\":\"REMOVIDA_PELO_USUARIO_RECEBEDOR\"}");
  EXPECT_EQ(c1, 400);
  EXPECT_EQ(recusada["title"], "Cobrança inválida.");
  EXPECT_TRUE(recusada["detail"].is_string());

  Api("POST", "/cob", Cobranca());
  auto [c2, revisada] =
      Api("PATCH", "/cob/TX00000002", "{\"status\":\"REMOVIDA_PELO_USUARIO_RECEBEDOR\"}");
  EXPECT_EQ(c2, 200);
  EXPECT_EQ(revisada["status"], "REMOVIDA_PELO_USUARIO_RECEBEDOR");
  EXPECT_EQ(revisada["revisao"], 1);
  EXPECT_EQ(Api("GET", "/cob/TX00000002").second["status"], "REMOVIDA_PELO_USUARIO_RECEBEDOR");
  // Paying after the removal pays the next charge, not the removed one.
  dispositivos_.Executar({"pix", "paid"});
  EXPECT_EQ(Api("GET", "/cob/TX00000002").second["status"], "REMOVIDA_PELO_USUARIO_RECEBEDOR");
  EXPECT_EQ(Api("PATCH", "/cob/TX00000002", "{\"status\":\"ATIVA\"}").first, 400);
}

TEST_F(PixProviderStandIn, RefundsAreReturnedOrNotDoneAsScripted) {
  Api("POST", "/cob", Cobranca("20.00"));
  dispositivos_.Executar({"pix", "paid", "e2e=E0000000020260601abc"});
  Api("GET", "/cob/TX00000001");
  const std::string devolucao = "/pix/E0000000020260601abc/devolucao/E0000000020260601abc";
  const std::string pedido =
      "{\"valor\":\"20.00\",\"natureza\":\"ORIGINAL\",\"descricao\":\"Estorno de Venda\"}";

  dispositivos_.Executar({"pix", "refund", "fail"});
  auto [c1, pedida] = Api("PUT", devolucao, pedido);
  EXPECT_EQ(c1, 201) << pedida.dump();
  EXPECT_EQ(pedida["status"], "EM_PROCESSAMENTO");
  auto [c2, falhou] = Api("GET", devolucao);
  EXPECT_EQ(c2, 200);
  EXPECT_EQ(falhou["status"], "NAO_REALIZADO");
  EXPECT_EQ(Api("GET", "/pix/E0000000020260601abc").second["devolucoes"][0]["status"],
            "NAO_REALIZADO");

  // Asked again with the same id after the failure: unscripted, returned.
  EXPECT_EQ(Api("PUT", devolucao, pedido).first, 201);
  EXPECT_EQ(Api("GET", devolucao).second["status"], "DEVOLVIDO");
  const json pix = Api("GET", "/pix/E0000000020260601abc").second;
  ASSERT_EQ(pix["devolucoes"].size(), 1u);
  EXPECT_EQ(pix["devolucoes"][0]["status"], "DEVOLVIDO");
  EXPECT_EQ(pix["devolucoes"][0]["valor"], "20.00");
  // Nothing is left to refund.
  EXPECT_EQ(Api("PUT", "/pix/E0000000020260601abc/devolucao/OUTRA1", "{\"valor\":\"0.01\"}").first,
            400);
  dispositivos_.Executar({"pix", "refund", "ok"});
  EXPECT_EQ(Api("PUT", "/pix/NAOEXISTE/devolucao/X1", "{\"valor\":\"1.00\"}").first, 404);
}

TEST_F(PixProviderStandIn, UntrustedClientsTokensAndBodiesAreRefused) {
  // Without the authority's file the server's certificate does not verify.
  const auto sem_ca = devices_test::Pedir("POST", Url("/oauth/token"),
                                          "grant_type=client_credentials", {}, "/nonexistent.pem");
  EXPECT_NE(sem_ca.resultado, CURLE_OK);
  // No token, a token it never issued.
  EXPECT_EQ(devices_test::Pedir("GET", Url("/cob/TX00000001"), "", {}, Ca()).codigo, 401);
  EXPECT_EQ(devices_test::Pedir("GET", Url("/cob/TX00000001"), "",
                                {"Authorization: Bearer TOKEN-999"}, Ca())
                .codigo,
            401);
  EXPECT_EQ(
      devices_test::Pedir("POST", Url("/oauth/token"), "grant_type=password", {}, Ca()).codigo,
      400);
  const auto segredo = devices_test::Pedir(
      "POST", Url("/oauth/token"),
      "grant_type=client_credentials&client_id=loja&client_secret=s3gr3d0", {}, Ca());
  EXPECT_EQ(segredo.codigo, 200);

  struct TCaso {
    const char* metodo;
    const char* caminho;
    const char* corpo;
    long codigo;
  };
  const TCaso casos[] = {
      {"POST", "/cob", "{oops", 400},
      {"POST", "/cob", "\"texto\"", 400},
      {"POST", "/cob", "{\"chave\":\"k\"}", 400},
      {"POST", "/cob", "{\"chave\":\"k\",\"valor\":{\"original\":\"12.3\"}}", 400},
      {"POST", "/cob", "{\"chave\":\"k\",\"valor\":{\"original\":\"0.00\"}}", 400},
      {"POST", "/cob", "{\"chave\":\"k\",\"valor\":{\"original\":12.30}}", 400},
      {"POST", "/cob", "{\"valor\":{\"original\":\"1.00\"}}", 400},
      {"POST", "/cob",
       "{\"chave\":\"k\",\"valor\":{\"original\":\"1.00\"},\"devedor\":{\"cpf\":\"123\",\"nome\":"
       "\"X\"}}",
       400},
      {"POST", "/cob",
       "{\"chave\":\"k\",\"valor\":{\"original\":\"1.00\"},\"calendario\":{\"expiracao\":-5}}",
       400},
      {"PUT", "/cob/tx-com-traco", "{}", 400},
      {"PATCH", "/cob/TX00000001", "{]", 400},
      {"DELETE", "/cob/TX00000001", "", 404},
      {"GET", "/cobv/TX1", "", 404},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(std::string(caso.metodo) + " " + caso.caminho + " " + caso.corpo);
    const auto [codigo, erro] = Api(caso.metodo, caso.caminho, caso.corpo);
    EXPECT_EQ(codigo, caso.codigo);
    ASSERT_TRUE(erro.is_object());
  }
  // The server is still there, and the secret never reached the log.
  EXPECT_EQ(Api("POST", "/cob", Cobranca()).first, 201);
  for (const auto& linha : Log()) EXPECT_EQ(linha.find("s3gr3d0"), std::string::npos) << linha;
  bool mascarado = false;
  for (const auto& linha : Log()) {
    if (linha ==
        "POST /oauth/token grant_type=client_credentials&client_id=loja&client_secret=***") {
      mascarado = true;
    }
  }
  EXPECT_TRUE(mascarado);
}

}  // namespace
