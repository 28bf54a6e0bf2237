#include "fiscal/services/certificate_trust.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>
#include <memory>

#include "platform/base64.h"

namespace fiscal {

namespace {

struct TLiberaStore {
  void operator()(X509_STORE* p) const { X509_STORE_free(p); }
};
struct TLiberaContexto {
  void operator()(X509_STORE_CTX* p) const { X509_STORE_CTX_free(p); }
};
struct TLiberaCertificado {
  void operator()(X509* p) const { X509_free(p); }
};

}  // namespace

std::vector<std::string> ArquivosAutoridades(const std::string& ArquivoCA) {
  std::vector<std::string> arquivos;
  if (!ArquivoCA.empty()) arquivos.push_back(ArquivoCA);
  if (const char* ambiente = std::getenv("BALCORA_CA_FILE");
      ambiente != nullptr && *ambiente != '\0')
    arquivos.emplace_back(ambiente);
  return arquivos;
}

TConfiancaCertificado VerificarConfianca(std::string_view DERBase64,
                                         const std::vector<std::string>& Arquivos) {
  std::string der;
  if (!platform::TryDecodeBase64(DERBase64, der) || der.empty())
    return {false, "certificado ilegível"};
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  const std::unique_ptr<X509, TLiberaCertificado> certificado(
      d2i_X509(nullptr, &bytes, static_cast<long>(der.size())));
  if (!certificado) return {false, "certificado ilegível"};

  const std::unique_ptr<X509_STORE, TLiberaStore> autoridades(X509_STORE_new());
  if (!autoridades) return {false, "sem memória"};
  bool alguma = false;
  for (const std::string& arquivo : Arquivos)
    if (X509_STORE_load_file(autoridades.get(), arquivo.c_str()) == 1) alguma = true;
  if (!alguma) return {false, "nenhuma autoridade certificadora confiável configurada"};

  const std::unique_ptr<X509_STORE_CTX, TLiberaContexto> contexto(X509_STORE_CTX_new());
  if (!contexto ||
      X509_STORE_CTX_init(contexto.get(), autoridades.get(), certificado.get(), nullptr) != 1)
    return {false, "sem memória"};
  if (X509_verify_cert(contexto.get()) == 1) return {true, {}};
  return {false, X509_verify_cert_error_string(X509_STORE_CTX_get_error(contexto.get()))};
}

}  // namespace fiscal
