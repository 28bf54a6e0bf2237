// TDFeHttpCurl: the HTTPS transport of the facade, over libcurl with
// OpenSSL. It posts (or gets) one request with the SOAP action, the
// content type and the caller's headers, presents the company certificate
// (PFX bytes of the crypto back-end and the facade's password) as TLS
// client certificate, and always verifies the server: its chain against
// the facade's CA bundle (ArquivoCA; the system's bundle when empty) and
// its name against the address. TLS 1.2 is the least version it speaks,
// whatever SSLType asks.
//
// The back-ends the selectors name (TDFeHttpOpenSSL, TDFeHttpWinHttp,
// TDFeHttpIndy, dfe_http_backends.h) all travel through it; each tells a
// failure to its caller with its own internal codes and texts.
#pragma once

#include <atomic>
#include <string>

#include "fiscal/services/dfe_ssl_http.h"

namespace fiscal {

// What went wrong in an exchange, before a back-end names it.
enum class TFalhaTransporte {
  ftNenhuma,
  ftTempoEsgotado,
  ftConexaoRecusada,
  ftNomeNaoResolvido,
  ftConexaoPerdida,
  // The server's chain does not lead to a trusted authority.
  ftServidorNaoConfiavel,
  // The server's certificate names another host.
  ftNomeServidorDiferente,
  // The server refused our certificate, or the TLS handshake failed.
  ftFalhaTLS,
  ftCertificadoCliente,
  ftArquivoCA,
  ftInterrompida,
  // An answer whose status the back-end does not accept.
  ftStatusHttp,
  ftOutra
};

// The failure as a back-end reports it.
struct TFalhaHttp {
  int codigo = 0;
  std::string texto;
};

class TDFeHttpCurl : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpCurl(TDFeSSL& ADFeSSL);

  void LimparResposta() override;
  std::string LastErrorDesc() const override { return FLastErrorMsg; }
  void Execute() override;
  // Safe from another thread: the exchange stops at its next progress
  // report and fails as interrupted.
  void Abortar() override { abortado_ = true; }

 protected:
  // The back-end's code and text for a failure; `detalhe` is the
  // transport's own account (with the certificate check's result).
  virtual TFalhaHttp NomearFalha(TFalhaTransporte falha, const std::string& detalhe) const = 0;
  virtual std::string UserAgent() const { return {}; }
  // The "Host" header without the port number.
  virtual bool HostSemPorta() const { return false; }
  // The result code a caller sees for the status received.
  virtual int CodigoHttpVisivel(long codigo_http) const { return static_cast<int>(codigo_http); }
  // Called after a completed exchange (any status): a back-end may refuse
  // the answer.
  virtual void ConcluirTroca(long /*codigo_http*/) {}
  // Raises the failure with the back-end's texts (FLastErrorMsg filled).
  [[noreturn]] void Falhar(TFalhaTransporte falha, const std::string& detalhe);

  std::string FLastErrorMsg;
  // The server certificate check's result of the last exchange (OpenSSL's
  // X509_V_* code; 0 when it passed or was not made).
  long FResultadoVerificacao = 0;

 private:
  std::atomic<bool> abortado_{false};
};

}  // namespace fiscal
