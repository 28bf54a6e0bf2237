#include "platform/openssl_support.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/x509.h>


namespace platform {

namespace {

// Loaded once; unloaded at the end of the process, before the library's
// own clean-up.
struct TProvedores {
  TProvedores() {
    // Naming one provider stops the default from loading by itself, so
    // both are loaded; a missing legacy module only leaves old PFX files
    // unreadable.
    padrao = OSSL_PROVIDER_load(nullptr, "default");
    legado = OSSL_PROVIDER_load(nullptr, "legacy");
    ERR_clear_error();
  }
  ~TProvedores() {
    if (legado != nullptr) OSSL_PROVIDER_unload(legado);
    if (padrao != nullptr) OSSL_PROVIDER_unload(padrao);
  }
  OSSL_PROVIDER* padrao = nullptr;
  OSSL_PROVIDER* legado = nullptr;
};

}  // namespace

void CarregarProvedoresOpenSSL() { static const TProvedores provedores; }

TErroOpenSSL UltimoErroOpenSSL() {
  TErroOpenSSL erro;
  erro.codigo = ERR_get_error();
  if (erro.codigo != 0) {
    char texto[256] = {};
    ERR_error_string_n(erro.codigo, texto, sizeof texto);
    erro.texto = texto;
  }
  ERR_clear_error();
  return erro;
}

std::string VersaoOpenSSL() { return OpenSSL_version(OPENSSL_VERSION); }

void TLiberaX509::operator()(X509* p) const { X509_free(p); }
void TLiberaChave::operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
void TLiberaBIO::operator()(BIO* p) const { BIO_free_all(p); }

}  // namespace platform
