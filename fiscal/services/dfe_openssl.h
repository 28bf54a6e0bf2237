// TDFeOpenSSL: the crypto back-end over OpenSSL's libcrypto. It loads the
// certificate and private key from PFX bytes (the base turns a PFX file or
// a download into bytes), describes the certificate, and computes digests,
// RSA signatures and their checks. It does not use store serial numbers.
#pragma once

#include "fiscal/services/dfe_ssl_crypt.h"
#include "platform/openssl_support.h"

namespace fiscal {

class TDFeOpenSSL : public TDFeSSLCryptClass {
 public:
  explicit TDFeOpenSSL(TDFeSSL& ADFeSSL);
  ~TDFeOpenSSL() override;

  std::string ClassName() const override { return "TDFeOpenSSL"; }

  // A store context over the loaded certificate and key, made the first
  // time a transport asks for one.
  platform::TCertContextPtr CertContextWinApi() override;
  void CarregarCertificadoDeDadosPFX() override;
  void Clear() override;
  std::string Versao() override;
  std::string CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) override;
  bool ValidarHash(std::istream& AStream, TSSLDgst Digest, std::string_view Hash,
                   bool Assinado) override;
  void DescarregarCertificado() override;
  bool CarregarCertificadoPublico(std::string_view DadosX509Base64) override;

  X509* Certificado() const { return FCert.get(); }

 private:
  void LerPFXOpenSSL(std::string_view dados);
  void PreencherDadosCertificadoOpenSSL();

  platform::TChavePtr FPrivKey;
  platform::TX509Ptr FCert;
  platform::TCertContextPtr FCertContextWinApi;
  std::string FVersion;
  bool FOldVersion = false;
};

}  // namespace fiscal
