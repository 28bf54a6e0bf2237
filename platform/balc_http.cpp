/*
 * Performs one blocking libcurl transfer per HTTPGet call, with a new handle each time, and keeps
 * body, status and content type in members that the accessors and RespIsUTF8 read afterwards. A
 * later call overwrites them, so callers must copy what they want to keep.
 */
#include "platform/balc_http.h"

#include <curl/curl.h>

#include <memory>

#include "platform/balc_exception.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

// libcurl may deliver the body in several pieces, so each is appended. Returning any count other
// than the bytes received would make it abort the transfer.
std::size_t AoReceber(char* dados, std::size_t tamanho, std::size_t n, void* destino) {
  static_cast<std::string*>(destino)->append(dados, tamanho * n);
  return tamanho * n;
}

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

void TBalcHTTP::HTTPGet(std::string_view url) {
  // A function-local static runs curl_global_init once per process, before the first handle is
  // made.
  static const CurlGlobal global;
  resp_data_.clear();
  content_type_.clear();
  result_code_ = 0;

  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 curl_easy_cleanup);
  if (!curl) throw EBalcException("Erro HTTP: não foi possível iniciar a conexão");
  const std::string endereco(url);
  char erro[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_URL, endereco.c_str());
  // Redirects are followed, five at most; one more fails the transfer. The status kept is that of
  // the last response.
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AoReceber);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &resp_data_);
  if (TimeOut > 0) curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(TimeOut));
  std::string proxy;
  std::string credenciais;
  if (!ProxyHost.empty()) {
    proxy = ProxyHost + (ProxyPort.empty() ? "" : ":" + ProxyPort);
    curl_easy_setopt(curl.get(), CURLOPT_PROXY, proxy.c_str());
    if (!ProxyUser.empty()) {
      credenciais = ProxyUser + ":" + ProxyPass;
      curl_easy_setopt(curl.get(), CURLOPT_PROXYUSERPWD, credenciais.c_str());
    }
  }

  const CURLcode resultado = curl_easy_perform(curl.get());
  if (resultado != CURLE_OK) {
    // A transfer that broke off may have delivered part of the body; it is dropped so that it
    // can't pass for an answer.
    resp_data_.clear();
    const std::string motivo = erro[0] != '\0' ? erro : curl_easy_strerror(resultado);
    throw EBalcException("Erro HTTP ao acessar \"" + endereco + "\": " + motivo);
  }
  long codigo = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &codigo);
  result_code_ = static_cast<int>(codigo);
  char* tipo = nullptr;
  curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_TYPE, &tipo);
  // The pointer belongs to the handle and is null when the answer had no Content-Type, hence the
  // check and the copy.
  if (tipo != nullptr) content_type_ = tipo;
}

bool TBalcHTTP::RespIsUTF8() const {
  const std::string tipo = MinusculasASCII(content_type_);
  return tipo.find("utf-8") != std::string::npos || tipo.find("utf8") != std::string::npos;
}

std::string TBalcHTTP::URLEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : value) {
    // Through unsigned char the shift gives an index of 0 to 15; a negative char would index
    // outside kHex. A space (0x20) becomes "%20".
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace platform
