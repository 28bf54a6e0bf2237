#include "fiscal/services/dfe_http_curl.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/dfe_ssl.h"
#include "platform/openssl_support.h"
#include "platform/secret_text.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

struct TCurlGlobal {
  TCurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~TCurlGlobal() { curl_global_cleanup(); }
};

void IniciarCurl() { static const TCurlGlobal global; }

struct TLiberaCurl {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TLiberaLista {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct TLiberaPilha {
  void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};

// The client certificate, read from the PFX for one exchange.
struct TCertificadoCliente {
  platform::TX509Ptr certificado;
  platform::TChavePtr chave;
  std::unique_ptr<STACK_OF(X509), TLiberaPilha> cadeia;
};

// Called by libcurl with the TLS context it is about to connect with.
CURLcode AjustarContexto(CURL*, void* ssl_ctx, void* dados) {
  auto* cert = static_cast<TCertificadoCliente*>(dados);
  SSL_CTX* ctx = static_cast<SSL_CTX*>(ssl_ctx);
  if (SSL_CTX_use_certificate(ctx, cert->certificado.get()) != 1 ||
      SSL_CTX_use_PrivateKey(ctx, cert->chave.get()) != 1)
    return CURLE_SSL_CERTPROBLEM;
  for (int i = 0; cert->cadeia && i < sk_X509_num(cert->cadeia.get()); ++i)
    SSL_CTX_add1_chain_cert(ctx, sk_X509_value(cert->cadeia.get(), i));
  return CURLE_OK;
}

// PFX bytes and password to certificate, key and chain; nothing when the
// PFX holds no private key.
bool LerPFX(const std::string& pfx, const platform::TSegredo& senha, TCertificadoCliente& cert,
            std::string& erro) {
  platform::CarregarProvedoresOpenSSL();
  const platform::TBIOPtr bio(BIO_new_mem_buf(pfx.data(), static_cast<int>(pfx.size())));
  PKCS12* p12 = bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr;
  if (p12 == nullptr) {
    erro = "PFX inválido: " + platform::UltimoErroOpenSSL().texto;
    return false;
  }
  EVP_PKEY* chave = nullptr;
  X509* certificado = nullptr;
  STACK_OF(X509)* cadeia = nullptr;
  const bool ok = PKCS12_parse(p12, senha.c_str(), &chave, &certificado, &cadeia) == 1;
  PKCS12_free(p12);
  cert.chave.reset(chave);
  cert.certificado.reset(certificado);
  cert.cadeia.reset(cadeia);
  if (!ok) {
    erro = "Senha do certificado inválida: " + platform::UltimoErroOpenSSL().texto;
    return false;
  }
  if (!cert.chave || !cert.certificado) {
    erro = "O certificado não tem chave privada";
    return false;
  }
  return true;
}

struct TTroca {
  std::string* resposta;
  THttpHeader* cabecalhos;
  const std::atomic<bool>* abortado;
};

std::size_t AoReceber(char* dados, std::size_t tamanho, std::size_t n, void* destino) {
  static_cast<TTroca*>(destino)->resposta->append(dados, tamanho * n);
  return tamanho * n;
}

std::size_t AoReceberCabecalho(char* dados, std::size_t tamanho, std::size_t n, void* destino) {
  const std::string_view linha(dados, tamanho * n);
  // A new status line (after a redirect or "100 Continue") starts over.
  if (linha.starts_with("HTTP/")) {
    static_cast<TTroca*>(destino)->cabecalhos->clear();
  } else if (const auto p = linha.find(':'); p != std::string_view::npos) {
    static_cast<TTroca*>(destino)->cabecalhos->emplace_back(
        platform::Aparar(linha.substr(0, p)), platform::Aparar(linha.substr(p + 1)));
  }
  return tamanho * n;
}

int AoProgredir(void* dados, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<TTroca*>(dados)->abortado->load() ? 1 : 0;
}

TFalhaTransporte ClassificarFalha(CURLcode resultado, long verificacao, std::string_view erro) {
  switch (resultado) {
    case CURLE_OPERATION_TIMEDOUT: return TFalhaTransporte::ftTempoEsgotado;
    case CURLE_COULDNT_CONNECT: return TFalhaTransporte::ftConexaoRecusada;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return TFalhaTransporte::ftNomeNaoResolvido;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return TFalhaTransporte::ftConexaoPerdida;
    case CURLE_PEER_FAILED_VERIFICATION:
      // The chain is checked by OpenSSL; the host name by OpenSSL too
      // (X509_V_ERR_HOSTNAME_MISMATCH) or, after it, by libcurl, which then
      // leaves an unspecified result and says so in its text.
      if (verificacao == X509_V_ERR_HOSTNAME_MISMATCH ||
          erro.find("target host name") != std::string_view::npos ||
          erro.find("does not match") != std::string_view::npos)
        return TFalhaTransporte::ftNomeServidorDiferente;
      return TFalhaTransporte::ftServidorNaoConfiavel;
    case CURLE_SSL_CONNECT_ERROR: return TFalhaTransporte::ftFalhaTLS;
    case CURLE_SSL_CERTPROBLEM: return TFalhaTransporte::ftCertificadoCliente;
    case CURLE_SSL_CACERT_BADFILE: return TFalhaTransporte::ftArquivoCA;
    case CURLE_ABORTED_BY_CALLBACK: return TFalhaTransporte::ftInterrompida;
    default: return TFalhaTransporte::ftOutra;
  }
}

}  // namespace

TDFeHttpCurl::TDFeHttpCurl(TDFeSSL& ADFeSSL) : TDFeSSLHttpClass(ADFeSSL) { IniciarCurl(); }

void TDFeHttpCurl::LimparResposta() {
  TDFeSSLHttpClass::LimparResposta();
  HeaderResp.clear();
  FLastErrorMsg.clear();
  FResultadoVerificacao = 0;
}

void TDFeHttpCurl::Falhar(TFalhaTransporte falha, const std::string& detalhe) {
  const TFalhaHttp nomeada = NomearFalha(falha, detalhe);
  InternalErrorCode = nomeada.codigo;
  FLastErrorMsg = nomeada.texto;
  char cabecalho[64];
  std::snprintf(cabecalho, sizeof cabecalho, "Erro Interno: %d\r\nErro HTTP: %d\r\nURL: ",
                InternalErrorCode, HTTPResultCode);
  throw EBalcDFeException(cabecalho + URL + "\r\n" + LastErrorDesc());
}

void TDFeHttpCurl::Execute() {
  TDFeSSLHttpClass::Execute();
  if (abortado_) Falhar(TFalhaTransporte::ftInterrompida, "");

  const std::unique_ptr<CURL, TLiberaCurl> curl(curl_easy_init());
  if (!curl) Falhar(TFalhaTransporte::ftOutra, "não foi possível iniciar a conexão");
  CURL* c = curl.get();
  char erro[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(c, CURLOPT_URL, URL.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // No redirects: an answer elsewhere is an answer the caller must see.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);

  if (Method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, DataReq.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(DataReq.size()));
  } else if (Method == "GET" || Method.empty()) {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, Method.c_str());
    if (!DataReq.empty()) {
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, DataReq.data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(DataReq.size()));
    }
  }

  std::unique_ptr<curl_slist, TLiberaLista> cabecalhos;
  auto adicionar = [&cabecalhos](const std::string& linha) {
    curl_slist* nova = curl_slist_append(cabecalhos.get(), linha.c_str());
    if (nova != nullptr) {
      (void)cabecalhos.release();
      cabecalhos.reset(nova);
    }
  };
  if (!MimeType.empty()) adicionar("Content-Type: " + MimeType);
  if (!SoapAction.empty()) adicionar("SOAPAction: \"" + SoapAction + "\"");
  for (const auto& [nome, valor] : HeaderReq) adicionar(nome + ": " + valor);
  adicionar("Expect:");
  std::string host;
  if (HostSemPorta()) {
    if (CURLU* u = curl_url()) {
      char* parte = nullptr;
      if (curl_url_set(u, CURLUPART_URL, URL.c_str(), 0) == CURLUE_OK &&
          curl_url_get(u, CURLUPART_HOST, &parte, 0) == CURLUE_OK) {
        host = parte;
        curl_free(parte);
      }
      curl_url_cleanup(u);
    }
    if (!host.empty()) adicionar("Host: " + host);
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
  const std::string agente = UserAgent();
  if (!agente.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, agente.c_str());

  // The server is always checked: chain and host name.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string arquivo_ca = FpDFeSSL.ArquivoCA;
  if (!arquivo_ca.empty()) {
    std::error_code ignorado;
    if (!std::filesystem::is_regular_file(arquivo_ca, ignorado))
      Falhar(TFalhaTransporte::ftArquivoCA, arquivo_ca);
    curl_easy_setopt(c, CURLOPT_CAINFO, arquivo_ca.c_str());
  }
  curl_easy_setopt(c, CURLOPT_SSLVERSION, FpDFeSSL.SSLType == TSSLType::LT_TLSv1_3
                                              ? static_cast<long>(CURL_SSLVERSION_TLSv1_3)
                                              : static_cast<long>(CURL_SSLVERSION_TLSv1_2));

  TCertificadoCliente certificado;
  if (FpDFeSSL.UseCertificateHTTP) {
    std::string motivo;
    const std::string pfx = FpDFeSSL.SSLCryptClass().CertPFXData();
    const platform::TSegredo senha(FpDFeSSL.Senha());
    if (!LerPFX(pfx, senha, certificado, motivo))
      Falhar(TFalhaTransporte::ftCertificadoCliente, motivo);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &AjustarContexto);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &certificado);
  }

  std::string proxy;
  std::string usuario_proxy;
  std::string senha_proxy;
  if (!FpDFeSSL.ProxyHost.empty()) {
    proxy = FpDFeSSL.ProxyHost + (FpDFeSSL.ProxyPort.empty() ? "" : ":" + FpDFeSSL.ProxyPort);
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
    if (!FpDFeSSL.ProxyUser.empty()) {
      usuario_proxy = FpDFeSSL.ProxyUser;
      senha_proxy = FpDFeSSL.ProxyPass;
      curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, usuario_proxy.c_str());
      curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, senha_proxy.c_str());
    }
  }
  if (FpDFeSSL.TimeOut > 0) {
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(FpDFeSSL.TimeOut));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FpDFeSSL.TimeOut));
  }

  TTroca troca{&DataResp, &HeaderResp, &abortado_};
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AoReceber);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &troca);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, AoReceberCabecalho);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &troca);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, AoProgredir);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &troca);

  const CURLcode resultado = curl_easy_perform(c);
  platform::ApagarSegredo(senha_proxy);
  long codigo_http = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo_http);
  HTTPResultCode = CodigoHttpVisivel(codigo_http);
  if (resultado != CURLE_OK) {
    long verificacao = X509_V_OK;
    curl_easy_getinfo(c, CURLINFO_SSL_VERIFYRESULT, &verificacao);
    FResultadoVerificacao = verificacao;
    std::string detalhe = erro[0] != '\0' ? erro : curl_easy_strerror(resultado);
    if (verificacao != X509_V_OK)
      detalhe += " (" + std::string(X509_verify_cert_error_string(verificacao)) + ")";
    Falhar(ClassificarFalha(resultado, verificacao, detalhe), detalhe);
  }
  ConcluirTroca(codigo_http);
}

}  // namespace fiscal
