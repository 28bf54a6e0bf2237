// TDFeSSLXmlSignClass: the XML-signature back-end base of the facade, which
// refuses signing, schema validation and signature checks; and the digest a
// signed text names in its SignatureMethod.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/xmlkit/ssl_digest.h"

namespace fiscal {

class TDFeSSL;

// What a signature check found: the signature holds under a certificate the
// shop trusts, does not hold, or holds under a certificate that does not
// chain to the trusted authorities (intact, yet proving no signer).
enum class TResultadoAssinatura { Valida, Invalida, CertificadoNaoConfiavel };

class TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignClass(TDFeSSL& ADFeSSL) : FpDFeSSL(ADFeSSL) {}
  virtual ~TDFeSSLXmlSignClass() = default;
  TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
  TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

  virtual std::string ClassName() const { return "TDFeSSLXmlSignClass"; }

  // The document with an enveloped signature of `infElement` inserted as
  // the last child of `docElement`.
  virtual std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                              const std::string& infElement, const std::string& SignatureNode,
                              const std::string& SelectionNamespaces,
                              const std::string& IdSignature, const std::string& IdAttr,
                              const std::string& IdSignatureValue);
  // True when the document is valid against the schema file; otherwise
  // `MsgErro` says why.
  virtual bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                       std::string& MsgErro);
  // True when the digest and the signature value of the document's
  // signature check out; otherwise `MsgErro` may say why.
  virtual bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                   const std::string& infElement, const std::string& SignatureNode,
                                   const std::string& SelectionNamespaces,
                                   const std::string& IdSignature, const std::string& IdAttr);

  // The same check, telling an intact signature under an untrusted
  // certificate apart (VerificarAssinatura is true for Valida only).
  virtual TResultadoAssinatura ConferirAssinatura(const std::string& ConteudoXML,
                                                  std::string& MsgErro,
                                                  const std::string& infElement,
                                                  const std::string& SignatureNode);

  // The digest of the signature method named in a signed text (plain text
  // search, no parsing): rsa-sha1, rsa-sha256 or rsa-sha512.
  static TSSLDgst DigestDaAssinatura(std::string_view XML);

 protected:
  TDFeSSL& FpDFeSSL;
};

}  // namespace fiscal
