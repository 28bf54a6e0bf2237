#include "app/emission/nfce_after/vendor_archive.h"

#include <curl/curl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/core/startup/main_form.h"
#include "platform/base64.h"

namespace app {

namespace {

// The maker's fixed key, the same for all its services.
constexpr const char* kChaveFornecedor = "583920174650193827460512";
constexpr long kTempoLimiteMs = 5000;

size_t Descartar(char*, size_t tamanho, size_t quantos, void*) { return tamanho * quantos; }

struct TLiberaCurl {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TLiberaLista {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

std::string Chave_Servicos_Fornecedor() {
  const char* chave = std::getenv("BALCORA_VENDOR_KEY");
  return chave != nullptr && *chave != '\0' ? chave : kChaveFornecedor;
}

bool Arquivo_Nuvem_Ligado() {
  const char* ligado = std::getenv("BALCORA_VENDOR_ARCHIVE");
  return ligado == nullptr || std::string(ligado) != "0";
}

std::string Endereco_Arquivo_Nuvem(const TPrincipal& principal) {
  const std::string host = principal.host_tovra_ws.empty() ? "127.0.0.1" : principal.host_tovra_ws;
  return "http://" + host + ":19016";
}

std::string Corpo_Arquivo_Nuvem(const std::string& chave, const std::string& conteudo) {
  return "{\"chave\":\"" + platform::EncodeBase64(chave) + "\",\"dados\":\"" +
         platform::EncodeBase64(conteudo) + "\"}";
}

bool Enviar_XML_Nuvem(const std::string& endereco, const std::string& chave,
                      const std::string& arquivo) {
  std::error_code erro;
  if (endereco.empty() || chave.empty() || arquivo.empty() ||
      !std::filesystem::is_regular_file(arquivo, erro))
    return false;
  std::string conteudo;
  {
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) return false;
    std::ostringstream texto;
    texto << entrada.rdbuf();
    conteudo = texto.str();
  }
  const std::string corpo = Corpo_Arquivo_Nuvem(chave, conteudo);
  const std::string url = endereco + "/upload";

  std::unique_ptr<CURL, TLiberaCurl> curl(curl_easy_init());
  if (!curl) return false;
  std::unique_ptr<curl_slist, TLiberaLista> cabecalhos(
      curl_slist_append(nullptr, "Content-Type: application/octet-stream"));
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Only the plain HTTP of the archive host: no other scheme, no redirect.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kTempoLimiteMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 2 * kTempoLimiteMs);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Descartar);
  if (curl_easy_perform(c) != CURLE_OK) return false;
  long codigo = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
  return codigo == 200;
}

}  // namespace app
