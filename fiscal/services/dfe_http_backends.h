// The HTTP back-ends the facade's selector names. All three exchange
// through the libcurl transport (dfe_http_curl.h); what differs is what a
// caller sees of a failure and of an answer:
//
// - TDFeHttpOpenSSL (httpOpenSSL): socket error numbers as internal codes
//   (10060 time-out, 10061 refused, 10054 connection lost, 11001 unknown
//   host, 10004 interrupted), the certificate check's own result code for
//   an untrusted server (62 for a certificate of another host) and 10053
//   for a refused TLS handshake; the last error text says what happened.
// - TDFeHttpWinHttp (httpWinINet and httpWinHttp): the WinINet or WinHTTP
//   error numbers (12002 time-out, 12029 refused, ...) with their table of
//   texts; which table is chosen by the selector when the back-end is made.
// - TDFeHttpIndy (httpIndy): WinINet numbers as internal codes and no last
//   error text; an HTTP error status fails the exchange, and the result
//   code is 200 for an answer with a body, else 0.
#pragma once

#include <string>

#include "fiscal/services/dfe_http_curl.h"

namespace fiscal {

class TDFeHttpOpenSSL : public TDFeHttpCurl {
 public:
  using TDFeHttpCurl::TDFeHttpCurl;
  std::string ClassName() const override { return "TDFeHttpOpenSSL"; }

 protected:
  TFalhaHttp NomearFalha(TFalhaTransporte falha, const std::string& detalhe) const override;
  std::string UserAgent() const override { return "Synapse OpenSSL Balc/1.0"; }
  bool HostSemPorta() const override { return true; }
};

class TDFeHttpWinHttp : public TDFeHttpCurl {
 public:
  // WinINet numbering when the facade's selector is httpWinINet now.
  explicit TDFeHttpWinHttp(TDFeSSL& ADFeSSL);
  std::string ClassName() const override { return "TDFeHttpWinHttp"; }
  bool UsaWinINet() const { return win_inet_; }

 protected:
  TFalhaHttp NomearFalha(TFalhaTransporte falha, const std::string& detalhe) const override;

 private:
  bool win_inet_;
};

class TDFeHttpIndy : public TDFeHttpCurl {
 public:
  using TDFeHttpCurl::TDFeHttpCurl;
  std::string ClassName() const override { return "TDFeHttpIndy"; }
  std::string LastErrorDesc() const override { return {}; }

 protected:
  TFalhaHttp NomearFalha(TFalhaTransporte falha, const std::string& detalhe) const override;
  int CodigoHttpVisivel(long codigo_http) const override;
  void ConcluirTroca(long codigo_http) override;
};

}  // namespace fiscal
