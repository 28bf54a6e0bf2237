// TDFeSSLHttpClass: the HTTP back-end base of the facade. It owns the
// request and answer of one exchange (bodies, headers, address, method,
// content type, SOAP action), sends a SOAP envelope or a plain request and
// reports failures with their codes; a transport derives from it and only
// prepares the request (LimparResposta), runs it (Execute) and interrupts
// it (Abortar). The base itself sends nothing: an exchange through it ends
// with result code 0.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fiscal {

class TDFeSSL;

// Header lines as name and value.
using THttpHeader = std::vector<std::pair<std::string, std::string>>;

class TDFeSSLHttpClass {
 public:
  explicit TDFeSSLHttpClass(TDFeSSL& ADFeSSL) : FpDFeSSL(ADFeSSL) {}
  virtual ~TDFeSSLHttpClass() = default;
  TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
  TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

  virtual std::string ClassName() const { return "TDFeSSLHttpClass"; }

  // Empties the answer and zeroes both codes; a transport then prepares
  // itself for the request.
  virtual void LimparResposta();
  // The transport's text for the last failure.
  virtual std::string LastErrorDesc() const { return {}; }
  virtual void Execute() { LimparResposta(); }
  // Called from another thread while Execute runs: it must leave the
  // exchange to end or fail cleanly.
  virtual void Abortar() {}

  // POSTs the text (GETs when it is empty) and returns the answer's body;
  // with `AValidateReturnCode`, a status outside 200-202 fails. Every
  // failure raises EBalcDFeException with the codes, the address, the
  // transport's text and the answer received so far.
  std::string Enviar(const std::string& ConteudoXML, const std::string& AURL,
                     const std::string& ASoapAction, const std::string& AMimeType,
                     const std::string& AAuthorizationHeader = {},
                     bool AValidateReturnCode = true);
  void HTTPMethod(const std::string& AMethod, const std::string& AURL);
  void Clear();

  std::string DataReq;
  std::string DataResp;
  THttpHeader HeaderReq;
  THttpHeader HeaderResp;
  std::string URL;
  std::string Method;
  std::string MimeType;
  std::string SoapAction;
  int HTTPResultCode = 0;
  int InternalErrorCode = 0;

 protected:
  TDFeSSL& FpDFeSSL;
};

// A class of HTTP back-end: creates one for a facade (the facade's own, and
// one per worker thread).
using TDFeSSLHttpClassRef = std::unique_ptr<TDFeSSLHttpClass> (*)(TDFeSSL& ADFeSSL);

template <class T>
std::unique_ptr<TDFeSSLHttpClass> CriarClasseHttp(TDFeSSL& ADFeSSL) {
  return std::make_unique<T>(ADFeSSL);
}

}  // namespace fiscal
