// TDFeSSL: the fiscal engine's door to the certificate, digests and
// signatures, XML signing and HTTPS. It holds the certificate source, the
// proxy, the time-out and the back-end choices that the settings pass on
// to it, and owns the crypto back-end object that answers for the loaded
// certificate. The working back-ends (OpenSSL crypto, libcurl transport,
// libxml2 signer) plug in behind the selectors; until a selector has one,
// the inert base object answers and refuses what it cannot do.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fiscal/model/ssl_digest.h"
#include "fiscal/services/ssl_types.h"
#include "platform/date_time.h"

namespace fiscal {

class TDFeSSL;

// The data of one certificate.
class TDadosCertificado {
 public:
  std::string NumeroSerie;
  std::string ThumbPrint;
  std::string SubjectName;
  std::string IssuerName;
  std::string RazaoSocial;
  std::string CNPJ;
  std::string Certificadora;
  platform::TDateTime DataVenc = 0;
  platform::TDateTime DataInicioValidade = 0;
  TSSLTipoCertificado Tipo = TSSLTipoCertificado::tpcDesconhecido;
  std::string DERBase64;

  void Clear() { *this = TDadosCertificado(); }
};

// Crypto back-end base: no certificate, no digests.
class TDFeSSLCryptClass {
 public:
  explicit TDFeSSLCryptClass(TDFeSSL& ADFeSSL) : FpDFeSSL(ADFeSSL) {}
  virtual ~TDFeSSLCryptClass() = default;
  TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
  TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

  virtual std::string ClassName() const { return "TDFeSSLCryptClass"; }

  // Digest of the data, signed with the certificate's private key when
  // `Assina`; raw bytes.
  virtual std::string CalcHash(std::string_view AData, TSSLDgst Digest, bool Assina);
  virtual void Clear() { DadosCertificado.Clear(); }
  virtual void DescarregarCertificado() {
    Clear();
    CertificadoLido = false;
  }

  TDadosCertificado DadosCertificado;
  bool CertificadoLido = false;

 protected:
  TDFeSSL& FpDFeSSL;
};

class TDFeSSL {
 public:
  // Called before every signing with the text to sign (which it may
  // change) and the names of the elements involved.
  using TDFeSSLAntesDeAssinar = std::function<void(
      std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
      const std::string& SignatureNode, const std::string& SelectionNamespaces,
      const std::string& IdSignature)>;

  TDFeSSL();
  ~TDFeSSL();
  TDFeSSL(const TDFeSSL&) = delete;
  TDFeSSL& operator=(const TDFeSSL&) = delete;

  // Back-end selectors; a Windows-only choice takes this system's
  // back-end for the role (ssl_types.h).
  TSSLCryptLib SSLCryptLib() const { return ssl_crypt_lib_; }
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return ssl_http_lib_; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return ssl_xml_sign_lib_; }
  void SetSSLXmlSignLib(TSSLXmlSignLib value);

  TSSLType SSLType = TSSLType::LT_TLSv1_2;
  TSSLDgst SSLDgst = TSSLDgst::dgstSHA1;
  std::string NameSpaceURI;
  bool UseCertificateHTTP = true;
  std::string ProxyHost;
  std::string ProxyPort;
  std::string ProxyUser;
  std::string ProxyPass;
  int TimeOut = 5000;
  bool TimeOutPorThread = false;
  TDFeSSLAntesDeAssinar AntesDeAssinar;

  // Certificate sources: setting one (not empty) clears the others that
  // compete with it and unloads a loaded certificate.
  const std::string& ArquivoPFX() const { return arquivo_pfx_; }
  void SetArquivoPFX(std::string_view value);
  const std::string& DadosPFX() const { return dados_pfx_; }
  void SetDadosPFX(std::string_view value);
  const std::string& URLPFX() const { return url_pfx_; }
  void SetURLPFX(std::string_view value);
  const std::string& NumeroSerie() const { return numero_serie_; }
  // Blanks removed, upper-cased.
  void SetNumeroSerie(std::string_view value);
  // The password is held scrambled; setting it unloads the certificate.
  std::string Senha() const;
  void SetSenha(std::string_view value);

  TDFeSSLCryptClass& SSLCryptClass() { return *crypt_; }
  bool CertificadoLido() const { return crypt_->CertificadoLido; }
  const TDadosCertificado& DadosCertificado() const { return crypt_->DadosCertificado; }
  // The tax number of the loaded certificate; empty when none is loaded.
  std::string CertCNPJ() const { return crypt_->DadosCertificado.CNPJ; }

  void DescarregarCertificado() { crypt_->DescarregarCertificado(); }

  // Digest (signed with the certificate's key when `Assina`) in the
  // requested output form.
  std::string CalcHash(std::string_view AData, TSSLDgst Digest, TSSLHashOutput ModoSaida,
                       bool Assina);

 private:
  TSSLCryptLib ssl_crypt_lib_ = TSSLCryptLib::cryNone;
  TSSLHttpLib ssl_http_lib_ = TSSLHttpLib::httpNone;
  TSSLXmlSignLib ssl_xml_sign_lib_ = TSSLXmlSignLib::xsNone;
  std::string arquivo_pfx_;
  std::string dados_pfx_;
  std::string url_pfx_;
  std::string numero_serie_;
  std::string senha_;
  std::string chave_senha_;
  std::unique_ptr<TDFeSSLCryptClass> crypt_;
};

}  // namespace fiscal
