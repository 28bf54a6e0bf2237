// TDFeSSL: the fiscal engine's door to the certificate, digests and
// signatures, XML signing and schema validation, and HTTPS. It holds the
// certificate source, the proxy, the time-out and the back-end choices that
// the settings pass on to it, and owns three back-ends: crypto (OpenSSL, or
// the system store), HTTP (the transport) and XML signature (libxml2),
// chosen by the selectors; until a selector names one, an inert base
// object answers and refuses what it cannot do.
//
// Threads: certificate state (sources, password, loading, the back-end
// switch) is guarded by one lock, so signing and checking may be called
// from several threads on one facade; sends are serialised by the send
// lock, and with TimeOutPorThread each runs on a worker that is given up on
// at the deadline.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/xmlkit/ssl_digest.h"
#include "fiscal/services/certificate_data.h"
#include "fiscal/services/dfe_ssl_crypt.h"
#include "fiscal/services/dfe_ssl_http.h"
#include "fiscal/services/dfe_xmlsign.h"
#include "fiscal/services/ssl_types.h"
#include "platform/date_time.h"

namespace fiscal {

class TDFeSendThread;

class TDFeSSL {
 public:
  // Called before every signing with the text to sign (which it may
  // change: the changed text is then the signed result) and the names of
  // the elements involved.
  using TDFeSSLAntesDeAssinar = std::function<void(
      std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
      const std::string& SignatureNode, const std::string& SelectionNamespaces,
      const std::string& IdSignature)>;

  TDFeSSL();
  virtual ~TDFeSSL();
  TDFeSSL(const TDFeSSL&) = delete;
  TDFeSSL& operator=(const TDFeSSL&) = delete;

  // --- back-end selectors (nothing happens when the value is the same) ---
  // A Windows-only choice takes this system's back-end for the role
  // (ssl_types.h); MSXML and xmlsec signers are refused.
  TSSLCryptLib SSLCryptLib() const { return ssl_crypt_lib_; }
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return ssl_http_lib_; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return ssl_xml_sign_lib_; }
  void SetSSLXmlSignLib(TSSLXmlSignLib value);

  // TLS version asked of the transport; it never speaks below TLS 1.2.
  TSSLType SSLType = TSSLType::LT_TLSv1_2;
  TSSLDgst SSLDgst = TSSLDgst::dgstSHA1;
  TSSLStoreLocation StoreLocation = TSSLStoreLocation::slCurrentUser;
  std::string StoreName = "My";
  // The folder of PFX files that is the system store; empty: the store's
  // default folder (platform/cert_store.h).
  std::string PastaStore;
  std::string NameSpaceURI;
  bool UseCertificateHTTP = true;
  std::string ProxyHost;
  std::string ProxyPort;
  std::string ProxyUser;
  std::string ProxyPass;
  // The certificate authorities (a PEM bundle) that servers' certificates
  // are checked against; empty: the system's bundle. The tax authorities
  // use the ICP-Brasil chain, which the system may not ship.
  std::string ArquivoCA;
  // Milliseconds.
  int TimeOut = 5000;
  bool TimeOutPorThread = false;
  TDFeSSLAntesDeAssinar AntesDeAssinar;

  // --- certificate sources: setting one (not empty) clears those that
  // compete with it and unloads a loaded certificate ---
  const std::string& ArquivoPFX() const { return arquivo_pfx_; }
  void SetArquivoPFX(std::string_view value);
  const std::string& DadosPFX() const { return dados_pfx_; }
  void SetDadosPFX(std::string_view value);
  const std::string& URLPFX() const { return url_pfx_; }
  void SetURLPFX(std::string_view value);
  const std::string& NumeroSerie() const { return numero_serie_; }
  // Blanks removed, upper-cased.
  void SetNumeroSerie(std::string_view value);
  // Held scrambled; a new value unloads the certificate. Callers keep the
  // clear text only as long as they use it.
  std::string Senha() const;
  void SetSenha(std::string_view value);

  // --- the loaded certificate (the Cert readers load it when needed) ---
  bool CertificadoLido() const { return crypt_->CertificadoLido; }
  platform::TCertContextPtr CertContextWinApi();
  std::string CertNumeroSerie();
  platform::TDateTime CertDataVenc();
  std::string CertCertificadora();
  std::string CertIssuerName();
  std::string CertSubjectName();
  std::string CertRazaoSocial();
  std::string CertCNPJ();
  TSSLTipoCertificado CertTipo();
  const TDadosCertificado& DadosCertificado() const { return crypt_->DadosCertificado; }
  const TListaCertificados& ListaCertificados() const { return crypt_->ListaCertificados; }

  TDFeSSLCryptClass& SSLCryptClass() { return *crypt_; }
  TDFeSSLHttpClass& SSLHttpClass() { return *http_; }
  TDFeSSLXmlSignClass& SSLXmlSignClass() { return *xml_sign_; }
  int HTTPResultCode() const { return http_->HTTPResultCode; }
  int InternalErrorCode() const { return http_->InternalErrorCode; }

  void CarregarCertificado();
  void CarregarCertificadoSeNecessario();
  void DescarregarCertificado();
  void LerCertificadosStore();
  // The chosen certificate's serial (then loaded); empty when none.
  std::string SelecionarCertificado();
  // Replaces the loaded certificate by the public one of the Base64 DER
  // text; false for an empty or unusable text.
  bool CarregarCertificadoPublico(std::string_view DadosX509Base64);
  // Raises when the document's CNPJ is invalid or of another company than
  // the certificate's; does nothing unless both are 14 digits.
  void ValidarCNPJCertificado(std::string_view CNPJDocumento);

  // --- signing and validation ---
  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode = {},
                      const std::string& SelectionNamespaces = {},
                      const std::string& IdSignature = {}, const std::string& IdAttr = {},
                      const std::string& IdSignatureValue = {});
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro);
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                           const std::string& infElement = {},
                           const std::string& SignatureNode = {},
                           const std::string& SelectionNamespaces = {},
                           const std::string& IdSignature = {}, const std::string& IdAttr = {});
  // The same check, telling a signature that holds under a certificate the
  // shop does not trust (ArquivoCA, BALCORA_CA_FILE) apart from one that
  // does not hold; VerificarAssinatura is true for a trusted one only.
  TResultadoAssinatura ConferirAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                          const std::string& infElement = {});

  // --- digests and signatures (Assina: signed with the private key) ---
  std::string CalcHash(std::istream* AStream, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa, bool Assina = false);
  std::string CalcHash(std::string_view BinaryString, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa, bool Assina = false);
  // The lines, each followed by CR LF.
  std::string CalcHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa, bool Assina = false);
  std::string CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa,
                              bool Assina = false);
  // `Hash` holds raw bytes.
  bool ValidarHash(std::istream* AStream, TSSLDgst Digest, std::string_view Hash,
                   bool Assinado = false);
  bool ValidarHash(std::string_view SourceString, TSSLDgst Digest, std::string_view Hash,
                   bool Assinado = false);
  bool ValidarHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                   std::string_view Hash, bool Assinado = false);

  // --- HTTP ---
  // Posts the envelope (under the send lock, or on a worker with
  // TimeOutPorThread) and returns the answer; an empty MIME type is SOAP
  // 1.2's.
  std::string Enviar(const std::string& ConteudoXML, const std::string& AURL,
                     const std::string& ASoapAction, const std::string& AMimeType = {},
                     const std::string& AAuthorizationHeader = {},
                     bool AValidateReturnCode = true);
  void HTTPMethod(const std::string& AMethod, const std::string& AURL);
  // The answer's bytes whatever the status (read HTTPResultCode).
  std::string HTTPGet(const std::string& AURL);
  std::string HTTPPost(const std::string& ADataToSend, const std::string& AURL);

  // The lock of the certificate state (recursive).
  std::recursive_mutex& TravaCertificado() const { return trava_certificado_; }

 protected:
  // The class of HTTP back-end for a selector value (a transport registers
  // itself here).
  virtual TDFeSSLHttpClassRef ClasseHttp(TSSLHttpLib value) const;

 private:
  // The download loader puts the address and the local file back after
  // loading through them.
  friend class TDFeSSLCryptClass;

  std::string SaidaHash(const std::string& bytes, TSSLHashOutput ModoSaida) const;
  std::string EnviarPorThread(const std::string& ConteudoXML, const std::string& AURL,
                              const std::string& ASoapAction, const std::string& AMimeType);

  TSSLCryptLib ssl_crypt_lib_ = TSSLCryptLib::cryNone;
  TSSLHttpLib ssl_http_lib_ = TSSLHttpLib::httpNone;
  TSSLXmlSignLib ssl_xml_sign_lib_ = TSSLXmlSignLib::xsNone;
  std::string arquivo_pfx_;
  std::string dados_pfx_;
  std::string url_pfx_;
  std::string numero_serie_;
  std::string senha_;
  std::string chave_senha_;
  mutable std::recursive_mutex trava_certificado_;
  std::shared_ptr<std::mutex> trava_envio_;
  TDFeSSLHttpClassRef classe_http_;
  std::unique_ptr<TDFeSSLCryptClass> crypt_;
  std::unique_ptr<TDFeSSLHttpClass> http_;
  std::unique_ptr<TDFeSSLXmlSignClass> xml_sign_;
  // Workers given up on at their deadline, kept until their exchange ends.
  std::vector<std::unique_ptr<TDFeSendThread>> abandonados_;
};

}  // namespace fiscal
