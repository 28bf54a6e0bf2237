#include "platform/devices/stand_in_ca.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/devices/device_error.h"

namespace platform {

namespace {

using TChave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using TCertificado = std::unique_ptr<X509, decltype(&X509_free)>;

[[noreturn]] void Falhar(const std::string& passo) {
  ERR_clear_error();
  throw EDispositivoException("Não foi possível criar o certificado de teste: " + passo);
}

TChave NovaChave() {
  TChave chave(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!chave) Falhar("chave");
  return chave;
}

void Extensao(X509* cert, X509* emissor, int nid, const char* valor) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, emissor, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
  if (ext == nullptr) Falhar("extensão");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

TCertificado Certificado(const char* nome, EVP_PKEY* chave, X509* emissor, EVP_PKEY* chave_emissor,
                         bool autoridade, long serie) {
  TCertificado cert(X509_new(), X509_free);
  if (!cert) Falhar("certificado");
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serie);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 86400);
  X509_set_pubkey(cert.get(), chave);
  X509_NAME* sujeito = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(nome), -1, -1, 0);
  X509_set_issuer_name(cert.get(), emissor ? X509_get_subject_name(emissor) : sujeito);
  X509* assinante = emissor ? emissor : cert.get();
  if (autoridade) {
    Extensao(cert.get(), assinante, NID_basic_constraints, "critical,CA:TRUE");
    Extensao(cert.get(), assinante, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    Extensao(cert.get(), assinante, NID_basic_constraints, "critical,CA:FALSE");
    Extensao(cert.get(), assinante, NID_ext_key_usage, "serverAuth");
    Extensao(cert.get(), assinante, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  if (X509_sign(cert.get(), chave_emissor, EVP_sha256()) <= 0) Falhar("assinatura");
  return cert;
}

void Gravar(const std::string& caminho, const std::vector<X509*>& certificados, EVP_PKEY* chave) {
  std::unique_ptr<FILE, decltype(&std::fclose)> arquivo(std::fopen(caminho.c_str(), "w"),
                                                        std::fclose);
  if (!arquivo) Falhar(caminho);
  if (chave != nullptr) ::fchmod(fileno(arquivo.get()), 0600);
  for (X509* c : certificados) {
    if (PEM_write_X509(arquivo.get(), c) != 1) Falhar(caminho);
  }
  if (chave != nullptr &&
      PEM_write_PrivateKey(arquivo.get(), chave, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    Falhar(caminho);
  }
}

}  // namespace

TArquivosCAStandIn CriarCAStandIn(const std::filesystem::path& pasta, const std::string& prefixo) {
  TChave chave_ca = NovaChave();
  TCertificado ca =
      Certificado("Balcora Stand-in CA", chave_ca.get(), nullptr, chave_ca.get(), true, 1);
  TChave chave = NovaChave();
  TCertificado servidor = Certificado("127.0.0.1", chave.get(), ca.get(), chave_ca.get(), false, 2);
  TArquivosCAStandIn arquivos{(pasta / (prefixo + "-ca.pem")).string(),
                              (pasta / (prefixo + "-server.pem")).string(),
                              (pasta / (prefixo + "-server.key")).string()};
  Gravar(arquivos.CA, {ca.get()}, nullptr);
  Gravar(arquivos.Certificado, {servidor.get(), ca.get()}, nullptr);
  Gravar(arquivos.Chave, {}, chave.get());
  return arquivos;
}

}  // namespace platform
