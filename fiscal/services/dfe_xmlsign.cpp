#include "fiscal/services/dfe_xmlsign.h"

#include "fiscal/model/codes/dfe_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

std::string TDFeSSLXmlSignClass::Assinar(const std::string&, const std::string&,
                                         const std::string&, const std::string&,
                                         const std::string&, const std::string&,
                                         const std::string&, const std::string&) {
  throw EBalcDFeException(ClassName() + ".Assinar, não implementado");
}

bool TDFeSSLXmlSignClass::Validar(const std::string&, const std::string&, std::string&) {
  throw EBalcDFeException("\"Validar\" não suportado em: " + ClassName());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const std::string&, std::string&,
                                              const std::string&, const std::string&,
                                              const std::string&, const std::string&,
                                              const std::string&) {
  throw EBalcDFeException("\"ValidarAssinatura\" não suportado em: " + ClassName());
}

TResultadoAssinatura TDFeSSLXmlSignClass::ConferirAssinatura(const std::string& ConteudoXML,
                                                             std::string& MsgErro,
                                                             const std::string& infElement,
                                                             const std::string& SignatureNode) {
  return VerificarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode, {}, {}, {})
             ? TResultadoAssinatura::Valida
             : TResultadoAssinatura::Invalida;
}

TSSLDgst TDFeSSLXmlSignClass::DigestDaAssinatura(std::string_view XML) {
  std::string nome;
  for (const char* ns :
       {"http://www.w3.org/2000/09/xmldsig#", "http://www.w3.org/2001/04/xmldsig-more#"}) {
    const std::string procurado = std::string("SignatureMethod Algorithm=\"") + ns;
    const auto p = XML.find(procurado);
    if (p == std::string_view::npos) continue;
    const auto inicio = p + procurado.size();
    const auto fim = XML.find('"', inicio);
    nome = platform::MinusculasASCII(XML.substr(inicio, fim == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : fim - inicio));
    if (!nome.empty()) break;
  }
  if (nome.empty())
    throw EBalcDFeException("Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  if (nome == "rsa-sha1") return TSSLDgst::dgstSHA1;
  if (nome == "rsa-sha256") return TSSLDgst::dgstSHA256;
  if (nome == "rsa-sha512") return TSSLDgst::dgstSHA512;
  throw EBalcDFeException("Digest Algorithm, \"" + nome + "\" não suportado");
}

}  // namespace fiscal
