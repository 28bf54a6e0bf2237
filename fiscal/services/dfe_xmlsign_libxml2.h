// TDFeSSLXmlSignLibXml2: the XML-signature back-end over libxml2. It signs
// a document with an enveloped XML-DSig signature (canonical XML 1.0, the
// facade's digest, RSA through the crypto back-end, the certificate
// embedded), validates a document against an XSD file and checks the
// signature of a signed document. Documents carrying a DTD are refused and
// nothing external is ever loaded while parsing or canonicalising.
#pragma once

#include <atomic>
#include <string>

#include "fiscal/services/dfe_xmlsign.h"

namespace fiscal {

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignLibXml2(TDFeSSL& ADFeSSL) : TDFeSSLXmlSignClass(ADFeSSL) {}

  std::string ClassName() const override { return "TDFeSSLXmlSignLibXml2"; }

  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode,
                      const std::string& SelectionNamespaces, const std::string& IdSignature,
                      const std::string& IdAttr, const std::string& IdSignatureValue) override;
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
               std::string& MsgErro) override;
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                           const std::string& infElement, const std::string& SignatureNode,
                           const std::string& SelectionNamespaces, const std::string& IdSignature,
                           const std::string& IdAttr) override;
  TResultadoAssinatura ConferirAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                          const std::string& infElement,
                                          const std::string& SignatureNode) override;

  // The signature element looked for in a document: always XML-DSig's
  // "Signature", whatever the caller named.
  virtual void AjustarNoAssinatura(std::string& nome, std::string& name_space);

 private:
  void InicializarLibXml2();

  std::atomic<bool> FLibXml2Inicializada{false};
};

}  // namespace fiscal
