// Every member of a good request body replaced by a value of each JSON
// kind, and the bodies cut short: the stand-in servers answer each with a
// client error in JSON, never a failure of their own, and go on serving.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/devices/devices.h"
#include "tests/platform/devices/http_client.h"
#include "tests/support/temp_folder.h"

namespace {

using nlohmann::json;

// The body with one member (by JSON pointer) replaced by each kind of
// value, then the body's text cut at several places.
std::vector<std::string> Variantes(const json& bom) {
  const json tipos[] = {nullptr, 1, -1.5, "x", "", json::array(), json::object(), true};
  std::vector<std::string> variantes;
  const json plano = bom.flatten();
  for (const auto& [texto_ponteiro, _] : plano.items()) {
    const json::json_pointer ponteiro(texto_ponteiro);
    for (const json& tipo : tipos) {
      json variante = bom;
      variante[ponteiro] = tipo;
      variantes.push_back(variante.dump());
    }
    json sem = bom;
    sem[ponteiro.parent_pointer()].erase(ponteiro.back());
    variantes.push_back(sem.dump());
    // The object holding it replaced too.
    if (!ponteiro.parent_pointer().empty()) {
      for (const json& tipo : tipos) {
        json variante = bom;
        variante[ponteiro.parent_pointer()] = tipo;
        variantes.push_back(variante.dump());
      }
    }
  }
  const std::string texto = bom.dump();
  for (std::size_t corte = 1; corte < texto.size(); corte += 7) {
    variantes.push_back(texto.substr(0, corte));
  }
  return variantes;
}

void ConferirResposta(const devices_test::TRespostaCurl& r, const std::string& corpo) {
  ASSERT_EQ(r.resultado, CURLE_OK) << corpo;
  EXPECT_LT(r.codigo, 500) << corpo << " -> " << r.corpo;
  EXPECT_TRUE(json::parse(r.corpo, nullptr, false).is_object()) << corpo << " -> " << r.corpo;
}

TEST(StandInBodies, TheAgentAnswersEveryDamagedBodyWithAClientError) {
  test_support::TempFolder pasta;
  platform::TDispositivos dispositivos(pasta.Path());
  const std::string base = "http://127.0.0.1:" + std::to_string(dispositivos.Agente().Porta());
  const std::pair<const char*, json> pedidos[] = {
      {"/Client/login", {{"email", "a@b"}, {"password", "p"}}},
      {"/Client/request",
       {{"command", "payment"},
        {"value", 10.5},
        {"paymentMethod", "CARD"},
        {"documentNumber", "1"}}},
      {"/Client/request",
       {{"command", "cancellment"}, {"idPayer", "000001"}, {"authorizerId", "1"}}},
  };
  for (const auto& [caminho, bom] : pedidos) {
    for (const std::string& corpo : Variantes(bom)) {
      ConferirResposta(devices_test::Pedir("POST", base + caminho, corpo), corpo);
    }
  }
  const auto consulta = devices_test::Pedir("GET", base + "/Client/response");
  EXPECT_EQ(consulta.codigo, 200);
}

TEST(StandInBodies, ThePixProviderAnswersEveryDamagedBodyWithAClientError) {
  test_support::TempFolder pasta;
  platform::TDispositivos dispositivos(pasta.Path());
  auto& pix = dispositivos.Pix();
  const auto token =
      devices_test::Pedir("POST", pix.UrlBase() + "/oauth/token",
                          "grant_type=client_credentials&client_id=loja", {}, pix.ArquivoCA());
  const std::string autorizacao =
      "Authorization: Bearer " + json::parse(token.corpo)["access_token"].get<std::string>();
  const json cobranca = {{"calendario", {{"expiracao", 120}}},
                         {"devedor", {{"cnpj", "12345678000195"}, {"nome", "EMPRESA"}}},
                         {"valor", {{"original", "50.00"}}},
                         {"chave", "chave-pix"},
                         {"solicitacaoPagador", "Venda"}};
  auto pedir = [&](const std::string& metodo, const std::string& caminho,
                   const std::string& corpo) {
    return devices_test::Pedir(metodo, pix.UrlBase() + caminho, corpo, {autorizacao},
                               pix.ArquivoCA());
  };
  ASSERT_EQ(pedir("PUT", "/cob/BASE1", cobranca.dump()).codigo, 201);
  dispositivos.Executar({"pix", "paid", "e2e=E1"});
  ASSERT_EQ(pedir("GET", "/cob/BASE1", "").codigo, 200);

  int n = 0;
  for (const std::string& corpo : Variantes(cobranca)) {
    ConferirResposta(pedir("PUT", "/cob/VAR" + std::to_string(++n), corpo), corpo);
    ConferirResposta(pedir("POST", "/cob", corpo), corpo);
  }
  ASSERT_EQ(pedir("PUT", "/cob/ATIVA1", cobranca.dump()).codigo, 201);
  const json revisao = {{"status", "REMOVIDA_PELO_USUARIO_RECEBEDOR"},
                        {"valor", {{"original", "10.00"}}},
                        {"calendario", {{"expiracao", 60}}}};
  for (const std::string& corpo : Variantes(revisao)) {
    ConferirResposta(pedir("PATCH", "/cob/ATIVA1", corpo), corpo);
  }
  const json devolucao = {{"valor", "0.01"}, {"natureza", "ORIGINAL"}, {"descricao", "Estorno"}};
  for (const std::string& corpo : Variantes(devolucao)) {
    ConferirResposta(pedir("PUT", "/pix/E1/devolucao/D" + std::to_string(++n), corpo), corpo);
  }
  EXPECT_EQ(pedir("GET", "/pix/E1", "").codigo, 200);
}

}  // namespace
