// Certificates made for a test: a self-signed RSA certificate with a chosen
// subject and validity, as PFX bytes (with or without its key), and the
// paths of the repository's test certificates.
#pragma once

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace balcora_test {

inline const std::string kPastaCertificados = std::string(BALCORA_FIXTURES_DIR) + "/certs/";
inline const std::string kPfxTeste =
    kPastaCertificados + "cert_cnpj_06157250000116_senha_minhasenha.pfx";
inline const std::string kSenhaTeste = "minhasenha";
inline const std::string kPemTeste = kPastaCertificados + "cert_cnpj_06157250000116.cert.pem";
inline const std::string kPfxVencido = kPastaCertificados + "expired_certificate.pfx";
inline const std::string kSenhaVencido = "associacao";

// PFX bytes of a new self-signed certificate whose subject common name is
// `cn`, valid from yesterday until `dias` days from now, protected by
// `senha`; `com_chave` false leaves the key out.
inline std::string GerarPFX(const std::string& cn, int dias, const std::string& senha,
                            bool com_chave = true) {
  static EVP_PKEY* chave = EVP_RSA_gen(2048);  // one key serves every test
  const std::unique_ptr<X509, decltype(&X509_free)> x509(X509_new(), X509_free);
  X509_set_version(x509.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 0x5A17 + dias);
  X509_gmtime_adj(X509_getm_notBefore(x509.get()), -86400);
  X509_gmtime_adj(X509_getm_notAfter(x509.get()), static_cast<long>(dias) * 86400);
  X509_set_pubkey(x509.get(), chave);
  X509_NAME* nome = X509_get_subject_name(x509.get());
  X509_NAME_add_entry_by_txt(nome, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"),
                             -1, -1, 0);
  X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  X509_set_issuer_name(x509.get(), nome);
  X509_sign(x509.get(), chave, EVP_sha256());
  const std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(
      PKCS12_create(senha.c_str(), nullptr, com_chave ? chave : nullptr, x509.get(), nullptr, 0,
                    0, 0, 0, 0),
      PKCS12_free);
  unsigned char* der = nullptr;
  const int n = i2d_PKCS12(p12.get(), &der);
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(n));
  OPENSSL_free(der);
  return bytes;
}

}  // namespace balcora_test
