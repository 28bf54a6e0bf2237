/*
 * Finds and picks certificates in the current user's store. Both public routines open that store
 * afresh through one helper with the password they are given, so nothing is kept between calls.
 * One walks the certificates and reports an expiry date; the other lets the user choose and makes
 * the chosen key sign one byte before its serial number is handed back.
 */
#include "app/core/base/certificate_routines.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>

#include "platform/balc_exception.h"
#include "platform/cert_store.h"
#include "platform/text_utils.h"

namespace app {

namespace {

platform::TCertStore LojaDoUsuario(const std::string& senha) {
  return platform::TCertStore::AbrirPasta(
      platform::TCertStore::PastaPadrao(platform::TCertStoreLocal::CurrentUser, "My"), senha);
}

platform::TDateTime Validade(X509* certificado) {
  std::tm t{};
  // A date OpenSSL cannot convert gives 0, which is 30/12/1899 and so differs from the 01/01/1800
  // of a serial not found.
  if (ASN1_TIME_to_tm(X509_get0_notAfter(certificado), &t) != 1) return 0;
  // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return platform::EncodeDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

struct TLiberaContexto {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

platform::TDateTime ValidadeCertificado(const std::string& serie, const std::string& senha) {
  platform::TDateTime validade = platform::EncodeDate(1800, 1, 1);
  // Just the argument is upper-cased; the match relies on NumeroSerie() giving its letters in
  // upper case.
  const std::string procurado = platform::MaiusculasASCII(serie);
  const auto loja = LojaDoUsuario(senha);
  for (const auto& c : loja.Certificados())
    if (c->NumeroSerie() == procurado) validade = Validade(c->Certificado());
  return validade;
}

std::string SelecionaCertificado(const std::string& senha) {
  const auto escolhido = platform::SelecionarCertificado(LojaDoUsuario(senha),
                                                         "Certificado(s) Digital(is) disponível(is)",
                                                         "Selecione o Certificado Digital para uso no aplicativo");
  if (!escolhido) return {};
  std::unique_ptr<EVP_MD_CTX, TLiberaContexto> contexto(EVP_MD_CTX_new());
  unsigned char assinatura[1024];
  // EVP_DigestSign reads this as the capacity of the buffer and then overwrites it with the
  // signature's length, so it must start at the full size.
  std::size_t tamanho = sizeof assinatura;
  const unsigned char branco = ' ';
  // The tests stop at the first failure, so a null key or context does not reach the OpenSSL
  // calls.
  if (escolhido->ChavePrivada() == nullptr || !contexto ||
      EVP_DigestSignInit(contexto.get(), nullptr, EVP_sha256(), nullptr, escolhido->ChavePrivada()) != 1 ||
      EVP_DigestSign(contexto.get(), assinatura, &tamanho, &branco, 1) != 1)
    throw platform::EBalcException("O certificado escolhido não pôde assinar: " + escolhido->NumeroSerie());
  return escolhido->NumeroSerie();
}

}  // namespace app
