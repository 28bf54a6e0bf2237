/*
 * Carries one request to the server through fields that the transport's Execute reads and fills.
 * Enviar prepares the body, headers and type, HTTPMethod adds the verb and address and runs the
 * exchange, and the answer comes back in DataResp with its codes. As these fields are shared, one
 * object serves one exchange at a time.
 */
#include "fiscal/services/dfe_ssl_http.h"

#include <cstdio>
#include <exception>

#include "fiscal/model/codes/dfe_exception.h"

namespace fiscal {

// Leaves the request fields alone, unlike Clear.
void TDFeSSLHttpClass::LimparResposta() {
  DataResp.clear();
  HTTPResultCode = 0;
  InternalErrorCode = 0;
}

void TDFeSSLHttpClass::HTTPMethod(const std::string& AMethod, const std::string& AURL) {
  Method = AMethod;
  URL = AURL;
  Execute();
}

void TDFeSSLHttpClass::Clear() {
  DataReq.clear();
  DataResp.clear();
  HeaderReq.clear();
  HeaderResp.clear();
  HTTPResultCode = 0;
  InternalErrorCode = 0;
  URL.clear();
  Method.clear();
  SoapAction.clear();
  MimeType.clear();
}

std::string TDFeSSLHttpClass::Enviar(const std::string& ConteudoXML, const std::string& AURL,
                                     const std::string& ASoapAction, const std::string& AMimeType,
                                     const std::string& AAuthorizationHeader,
                                     bool AValidateReturnCode) {
  DataReq.clear();
  const std::string metodo = ConteudoXML.empty() ? "GET" : "POST";
  DataReq = ConteudoXML;
  // Drops headers of an earlier call, so its authorization is not sent again.
  HeaderReq.clear();
  if (!AAuthorizationHeader.empty()) HeaderReq.emplace_back("Authorization", AAuthorizationHeader);
  SoapAction = ASoapAction;
  MimeType = AMimeType;

  std::string resposta;
  try {
    HTTPMethod(metodo, AURL);
    resposta = DataResp;
    // Thrown inside the try on purpose: a 500 takes the same path as a transport failure and gets
    // the full message below.
    if (AValidateReturnCode && (HTTPResultCode < 200 || HTTPResultCode > 202))
      throw EBalcDFeException("HTTP " + std::to_string(HTTPResultCode));
  } catch (const std::exception&) {
    // The transport's own message gives way to the codes and the answer.
    char cabecalho[64];
    // The fixed text takes 34 characters and two ints at most 22, so 56 plus the terminator fit in
    // 64; the address, of any length, is appended outside the buffer.
    std::snprintf(cabecalho, sizeof cabecalho, "Erro Interno: %d\r\nErro HTTP: %d\r\nURL: ",
                  InternalErrorCode, HTTPResultCode);
    throw EBalcDFeException(cabecalho + URL + "\r\n" + LastErrorDesc() + "\r\n" + DataResp);
  }
  return resposta;
}

}  // namespace fiscal
