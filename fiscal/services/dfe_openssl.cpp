/*
 * Reads a PFX or a bare X.509 certificate into OpenSSL handles and uses them to digest, sign and
 * check streams. A load replaces FCert and FPrivKey together and then fills DadosCertificado;
 * CalcHash and ValidarHash load the certificate themselves when the handle they need is missing.
 * The private key may be absent while the certificate is present, so signing checks for it
 * separately. A PFX that cannot be read raises EBalcDFeException, whereas a bad public certificate
 * just gives false.
 */
#include "fiscal/services/dfe_openssl.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/certificate_x509.h"
#include "fiscal/services/dfe_ssl.h"
#include "platform/base64.h"
#include "platform/secret_text.h"

namespace fiscal {

namespace {

struct TLiberaPKCS12 {
  void operator()(PKCS12* p) const { PKCS12_free(p); }
};

}  // namespace

TDFeOpenSSL::TDFeOpenSSL(TDFeSSL& ADFeSSL) : TDFeSSLCryptClass(ADFeSSL) {
  platform::CarregarProvedoresOpenSSL();
  Clear();
}

TDFeOpenSSL::~TDFeOpenSSL() { DescarregarCertificado(); }

std::string TDFeOpenSSL::Versao() {
  if (FVersion.empty()) {
    FVersion = platform::VersaoOpenSSL();
    FOldVersion = OpenSSL_version_num() < 0x10100000L;
  }
  return FVersion;
}

void TDFeOpenSSL::Clear() {
  TDFeSSLCryptClass::Clear();
  FVersion.clear();
  FOldVersion = false;
}

platform::TCertContextPtr TDFeOpenSSL::CertContextWinApi() {
  if (!FCert) CarregarCertificado();
  if (!FCertContextWinApi) {
    // The context needs references of its own: the owners built below each release one count, and
    // without the increments FCert and the context would free the same object twice. The key may
    // be null, as after CarregarCertificadoPublico.
    X509_up_ref(FCert.get());
    if (FPrivKey) EVP_PKEY_up_ref(FPrivKey.get());
    FCertContextWinApi = std::make_shared<const platform::TCertContext>(
        platform::TX509Ptr(FCert.get()), platform::TChavePtr(FPrivKey.get()));
  }
  return FCertContextWinApi;
}

void TDFeOpenSSL::CarregarCertificadoDeDadosPFX() { LerPFXOpenSSL(FpDFeSSL.DadosPFX()); }

void TDFeOpenSSL::LerPFXOpenSSL(std::string_view dados) {
  // The BIO reads `dados` in place without a copy, so the bytes must stay valid until
  // d2i_PKCS12_bio has returned.
  const platform::TBIOPtr bio(BIO_new_mem_buf(dados.data(), static_cast<int>(dados.size())));
  const std::unique_ptr<PKCS12, TLiberaPKCS12> p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr)
                                                       : nullptr);
  // The previous certificate, key and context go before the parse, so a PFX that fails to open
  // leaves none of them behind.
  FPrivKey.reset();
  FCert.reset();
  FCertContextWinApi.reset();
  bool ok = false;
  if (p12) {
    const platform::TSegredo senha(FpDFeSSL.Senha());
    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    ok = PKCS12_parse(p12.get(), senha.c_str(), &chave, &certificado, &cadeia) == 1;
    // Without a key the certificate comes among the others: the first one
    // is then the certificate, usable for its data but not for signing.
    if (ok && certificado == nullptr && chave == nullptr && sk_X509_num(cadeia) > 0)
      certificado = sk_X509_shift(cadeia);
    // A certificate taken out with sk_X509_shift no longer belongs to the stack, so freeing the
    // rest here leaves it alive for FCert.
    sk_X509_pop_free(cadeia, X509_free);
    // A key without a certificate counts as a failure too; both handles still pass to their
    // owners, so the failure branch can release them.
    ok = ok && certificado != nullptr;
    FPrivKey.reset(chave);
    FCert.reset(certificado);
  }
  if (!ok) {
    FPrivKey.reset();
    FCert.reset();
    throw EBalcDFeException(
        "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\n" +
        LinhaErroOpenSSL());
  }
  PreencherDadosCertificadoOpenSSL();
}

void TDFeOpenSSL::PreencherDadosCertificadoOpenSSL() {
  PreencherDadosCertificadoX509(DadosCertificado, FCert.get());
  DadosCertificado.Tipo = TSSLTipoCertificado::tpcA1;
}

std::string TDFeOpenSSL::CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) {
  if (Assina && !FPrivKey) CarregarCertificado();
  // A load can succeed and still bring no key, as with a PFX that holds just certificates, hence
  // the second test.
  if (Assina && !FPrivKey)
    throw EBalcDFeExceptionNoPrivateKey("Falha ao localizar o Certificado com a Chave Privada.");
  const TMDPtr md = BuscarDigest(Digest);
  if (!md)
    throw EBalcDFeException("Erro ao carregar Digest: " + NomeDigestOpenSSL(Digest) + "\r\n" +
                            LinhaErroOpenSSL());
  return DigerirStream(AStream, md.get(), Assina ? FPrivKey.get() : nullptr,
                       Assina ? "Erro ao assinar com o Certificado" : "Erro ao calcular o Digest");
}

bool TDFeOpenSSL::ValidarHash(std::istream& AStream, TSSLDgst Digest, std::string_view Hash,
                              bool Assinado) {
  if (Assinado && !FCert) CarregarCertificado();
  const TMDPtr md = BuscarDigest(Digest);
  if (!md)
    throw EBalcDFeException("Erro ao carregar Digest: " + NomeDigestOpenSSL(Digest) + "\r\n" +
                            LinhaErroOpenSSL());
  // Checking a signature needs just the public key, so it also works after
  // CarregarCertificadoPublico. X509_get0_pubkey lends the key; FCert stays its owner.
  if (Assinado)
    return VerificarAssinaturaStream(AStream, md.get(), Hash, X509_get0_pubkey(FCert.get()));
  const std::string calculado =
      DigerirStream(AStream, md.get(), nullptr, "Erro ao calcular o Digest");
  return Hash.find(calculado) != std::string_view::npos;
}

void TDFeOpenSSL::DescarregarCertificado() {
  FPrivKey.reset();
  FCert.reset();
  FCertContextWinApi.reset();
  TDFeSSLCryptClass::DescarregarCertificado();
}

bool TDFeOpenSSL::CarregarCertificadoPublico(std::string_view DadosX509Base64) {
  DescarregarCertificado();
  std::string der;
  if (!platform::TryDecodeBase64(DadosX509Base64, der)) return false;
  const platform::TBIOPtr bio(BIO_new_mem_buf(der.data(), static_cast<int>(der.size())));
  FCert.reset(bio ? d2i_X509_bio(bio.get(), nullptr) : nullptr);
  if (!FCert) {
    platform::UltimoErroOpenSSL();
    return false;
  }
  PreencherDadosCertificadoOpenSSL();
  return true;
}

}  // namespace fiscal
