// The facade's HTTPS entry with a scripted transport in place of the real
// one: sending an envelope directly and on a worker with its deadline, the
// failure texts, and the certificate download with its local copy.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/dfe_ssl.h"
#include "tests/fiscal/services/temp_folder.h"
#include "tests/fiscal/services/test_certificates.h"

namespace fiscal {
namespace {

using balcora_test::TempFolder;

// What the scripted transport answers, per address, and what it saw.
struct TRoteiro {
  struct TResposta {
    int codigo = 200;
    std::string corpo;
    int espera_ms = 0;
    bool falhar = false;
  };
  std::mutex trava;
  std::map<std::string, TResposta> respostas;
  std::vector<std::string> pedidos;  // method, address, MIME type, certificate use
  std::vector<std::string> corpos;
  std::vector<THttpHeader> cabecalhos;
};
TRoteiro* roteiro = nullptr;

class THttpRoteirizado : public TDFeSSLHttpClass {
 public:
  using TDFeSSLHttpClass::TDFeSSLHttpClass;

  void Execute() override {
    TDFeSSLHttpClass::Execute();
    TRoteiro::TResposta r;
    {
      const std::lock_guard trava(roteiro->trava);
      roteiro->pedidos.push_back(Method + " " + URL + " [" + MimeType + "] " + SoapAction +
                                 (FpDFeSSL.UseCertificateHTTP ? " +cert" : " -cert"));
      roteiro->corpos.push_back(DataReq);
      roteiro->cabecalhos.push_back(HeaderReq);
      r = roteiro->respostas[URL];
    }
    for (int t = 0; t < r.espera_ms && !abortado_; t += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (abortado_) throw std::runtime_error("interrompido");
    if (r.falhar) throw std::runtime_error("conexão recusada");
    HTTPResultCode = r.codigo;
    DataResp = r.corpo;
  }
  void Abortar() override { abortado_ = true; }
  std::string LastErrorDesc() const override { return "texto do transporte"; }

 private:
  std::atomic<bool> abortado_{false};
};

class TDFeSSLRoteirizado : public TDFeSSL {
 protected:
  TDFeSSLHttpClassRef ClasseHttp(TSSLHttpLib) const override {
    return &CriarClasseHttp<THttpRoteirizado>;
  }
};

class HttpEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    roteiro = &dados;
    ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  }
  void TearDown() override { roteiro = nullptr; }

  TRoteiro dados;
  TDFeSSLRoteirizado ssl;
  TempFolder pasta;
};

TEST_F(HttpEntry, SendingAnEnvelope) {
  ssl.UseCertificateHTTP = false;
  dados.respostas["https://ws/ok"] = {200, "<ret/>"};
  dados.respostas["https://ws/erro"] = {500, "<fault/>"};
  dados.respostas["https://ws/caiu"] = {0, "", 0, true};

  EXPECT_EQ(ssl.Enviar("<env/>", "https://ws/ok", "urn:acao", {}, "Bearer t"), "<ret/>");
  EXPECT_EQ(dados.pedidos.back(),
            "POST https://ws/ok [application/soap+xml; charset=utf-8] urn:acao -cert");
  EXPECT_EQ(dados.corpos.back(), "<env/>");
  EXPECT_EQ(dados.cabecalhos.back(), (THttpHeader{{"Authorization", "Bearer t"}}));
  EXPECT_EQ(ssl.HTTPResultCode(), 200);

  // A 500 with its body passes when the status is not checked.
  EXPECT_EQ(ssl.Enviar("<env/>", "https://ws/erro", "a", "text/xml", {}, false), "<fault/>");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.Enviar("<env/>", "https://ws/erro", "a"); }),
            "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: https://ws/erro\r\ntexto do transporte\r\n"
            "<fault/>");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.Enviar("<env/>", "https://ws/caiu", "a"); }),
            "Erro Interno: 0\r\nErro HTTP: 0\r\nURL: https://ws/caiu\r\ntexto do transporte\r\n");
  // An empty body is a GET.
  ssl.Enviar("", "https://ws/ok", "");
  EXPECT_EQ(dados.pedidos.back().rfind("GET https://ws/ok", 0), 0u);

  // With the certificate presented, it is loaded first.
  ssl.UseCertificateHTTP = true;
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.Enviar("<env/>", "https://ws/ok", "a"); }),
            "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
  ssl.SetArquivoPFX(balcora_test::kPfxTeste);
  ssl.SetSenha(balcora_test::kSenhaTeste);
  EXPECT_EQ(ssl.Enviar("<env/>", "https://ws/ok", "a"), "<ret/>");
  EXPECT_TRUE(ssl.CertificadoLido());

  ssl.HTTPPost("dados", "https://ws/ok");
  EXPECT_EQ(dados.corpos.back(), "dados");
  EXPECT_EQ(dados.pedidos.back().rfind("POST https://ws/ok [] ", 0), 0u);
}

TEST_F(HttpEntry, SendingOnAWorker) {
  ssl.UseCertificateHTTP = false;
  ssl.TimeOutPorThread = true;
  dados.respostas["https://ws/ok"] = {200, "<ret/>"};
  dados.respostas["https://ws/erro"] = {500, "<fault/>"};
  dados.respostas["https://ws/lento"] = {200, "<tarde/>", 1500};

  EXPECT_EQ(ssl.Enviar("<env/>", "https://ws/ok", "a"), "<ret/>");
  // The worker always checks the status.
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.Enviar("<env/>", "https://ws/erro", "a", {}, {}, false); }),
            "Erro na thread de envio: Erro Interno: 0\r\nErro HTTP: 500\r\nURL: https://ws/erro\r\n"
            "texto do transporte\r\n<fault/>");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.Enviar("<env/>", "", "a"); }), "TDFeSendThread, parâmetros inválidos");

  // Below a second the deadline is the call itself: the send gives up at
  // once and interrupts the exchange (or, not begun yet, cancels it).
  ssl.TimeOut = 800;
  const auto inicio = std::chrono::steady_clock::now();
  try {
    ssl.Enviar("<env/>", "https://ws/lento", "a");
    FAIL() << "no time-out";
  } catch (const EBalcDFeExceptionTimeOut& e) {
    EXPECT_STREQ(e.what(), "Timeout - Não foi possível obter a resposta do servidor");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3));
  // The next send goes through once the worker given up on lets go of the
  // send lock.
  ssl.TimeOut = 5000;
  EXPECT_EQ(ssl.Enviar("<env/>", "https://ws/ok", "a"), "<ret/>");
}

class CertificateDownload : public HttpEntry {
 protected:
  static constexpr char kURL[] = "https://certificados.local/empresa.pfx";

  void SetUp() override {
    HttpEntry::SetUp();
    ssl.SetSenha("s");
  }

  // Points the facade at the address with a local copy in `arquivo`.
  void Configurar(const std::string& arquivo) {
    ssl.SetURLPFX(kURL);
    ssl.SetArquivoPFX(arquivo);
  }

  static void EscritoOntem(const std::string& arquivo) {
    std::filesystem::last_write_time(
        arquivo, std::filesystem::file_time_type::clock::now() - std::chrono::hours(26));
  }
};

TEST_F(CertificateDownload, DownloadsAndKeepsALocalCopy) {
  const std::string novo = balcora_test::GerarPFX("EMPRESA:06157250000116", 300, "s");
  dados.respostas[kURL] = {200, novo};
  const std::string arquivo = pasta / "certs/baixado.pfx";
  Configurar(arquivo);
  ssl.CarregarCertificado();
  EXPECT_EQ(ssl.CertCNPJ(), "06157250000116");
  ASSERT_EQ(dados.pedidos.size(), 1u);
  // Downloaded without presenting a certificate; the setting comes back.
  EXPECT_EQ(dados.pedidos[0], std::string("GET ") + kURL + " []  -cert");
  EXPECT_TRUE(ssl.UseCertificateHTTP);
  EXPECT_EQ(TempFolder::Read(arquivo), novo);

  // The sources stay as configured, and with 300 days left the local copy
  // serves.
  EXPECT_EQ(ssl.URLPFX(), kURL);
  EXPECT_EQ(ssl.ArquivoPFX(), arquivo);
  ssl.CarregarCertificado();
  EXPECT_EQ(dados.pedidos.size(), 1u);
  EXPECT_TRUE(ssl.CertificadoLido());
}

TEST_F(CertificateDownload, ACopyNearItsEndIsRenewedOncePerDay) {
  const std::string arquivo =
      pasta.Write("local.pfx", balcora_test::GerarPFX("EMPRESA:06157250000116", 10, "s"));
  const std::string renovado = balcora_test::GerarPFX("EMPRESA:06157250000116", 400, "s");
  dados.respostas[kURL] = {200, renovado};

  // Written today: kept even with 10 days left.
  Configurar(arquivo);
  ssl.CarregarCertificado();
  EXPECT_TRUE(dados.pedidos.empty());

  EscritoOntem(arquivo);
  Configurar(arquivo);
  ssl.CarregarCertificado();
  EXPECT_EQ(dados.pedidos.size(), 1u);
  EXPECT_EQ(TempFolder::Read(arquivo), renovado);
  EXPECT_GT(ssl.CertDataVenc(), platform::Now() + 300);
}

TEST_F(CertificateDownload, Failures) {
  const std::string url = kURL;
  const std::string perto_do_fim = balcora_test::GerarPFX("EMPRESA:06157250000116", 10, "s");
  struct Caso {
    const char* nome;
    TRoteiro::TResposta resposta;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"not found", {404, "nada"}, "Http erro 404, baixando Certificado de " + url},
      {"empty", {200, ""}, "Certificado obtido de " + url + " é inválido"},
      {"not a certificate", {200, "<html/>"}, "Certificado obtido de " + url + " é inválido"},
      {"another company",
       {200, balcora_test::GerarPFX("OUTRA:11122233000183", 300, "s")},
       "CNPJ do Certificado obtido de " + url + " é diferente do CNPJ atual"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string arquivo = pasta.Write(std::string(c.nome) + ".pfx", perto_do_fim);
    EscritoOntem(arquivo);
    dados.respostas[kURL] = c.resposta;
    Configurar(arquivo);
    EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.CarregarCertificado(); }), c.mensagem);
    EXPECT_FALSE(ssl.CertificadoLido());
    EXPECT_EQ(TempFolder::Read(arquivo), perto_do_fim);
    // The next load tries the address again.
    EXPECT_EQ(ssl.URLPFX(), url);
    EXPECT_EQ(ssl.DadosPFX(), "");
    const std::size_t pedidos = dados.pedidos.size();
    EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.CarregarCertificado(); }), c.mensagem);
    EXPECT_EQ(dados.pedidos.size(), pedidos + 1);
  }
}

}  // namespace
}  // namespace fiscal
