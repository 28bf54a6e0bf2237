// Certificates for the tests: the paths of the repository's test
// certificates, a check of an RSA signature against the test certificate's
// public key, a self-signed certificate made with a chosen subject and
// validity as PFX bytes (with or without its key), and the message of the
// fiscal engine's error an operation raises.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>
#include <string>

#include "fiscal/model/codes/dfe_exception.h"

namespace balcora_test {

inline const std::string kPastaCertificados = std::string(BALCORA_FIXTURES_DIR) + "/certs/";
inline const std::string kPfxTeste =
    kPastaCertificados + "cert_cnpj_06157250000116_senha_minhasenha.pfx";
inline const std::string kSenhaTeste = "minhasenha";
inline const std::string kPemTeste = kPastaCertificados + "cert_cnpj_06157250000116.cert.pem";
inline const std::string kPfxVencido = kPastaCertificados + "expired_certificate.pfx";
inline const std::string kSenhaVencido = "associacao";

// True when `assinatura` is the PKCS#1 v1.5 signature of `dados` under the
// digest, checked with the public key of the test certificate's PEM file.
inline bool AssinaturaConfere(const std::string& dados, const std::string& assinatura,
                              const EVP_MD* md) {
  FILE* pem = std::fopen(kPemTeste.c_str(), "r");
  if (pem == nullptr) return false;
  const std::unique_ptr<X509, decltype(&X509_free)> x509(
      PEM_read_X509(pem, nullptr, nullptr, nullptr), X509_free);
  std::fclose(pem);
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
  return x509 &&
         EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, X509_get0_pubkey(x509.get())) ==
             1 &&
         EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.data()),
                          assinatura.size(), reinterpret_cast<const unsigned char*>(dados.data()),
                          dados.size()) == 1;
}

// The message of the EBalcDFeException the operation raises.
template <typename F>
std::string MensagemDoErro(F&& operacao) {
  try {
    operacao();
  } catch (const fiscal::EBalcDFeException& e) {
    return e.what();
  }
  return "(no exception)";
}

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
