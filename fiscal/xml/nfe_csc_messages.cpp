// admCscNFCe and the reader of its answer.
#include "fiscal/xml/nfe_csc_messages.h"

#include <cstdio>
#include <exception>

#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/xml/message_fields.h"
#include "fiscal/xml/request_text.h"

namespace fiscal {

// Builds the request by joining text in a fixed element order. Free texts pass through TextoXml
// together with their tag name, while the code fields use their own conversions.
std::string TAdmCSCNFCe::GerarXML() const {
  std::string xml = "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" +
                    TextoXml("versao", Versao) + "\">";
  xml += "<tpAmb>" + TpAmbToStr(tpAmb) + "</tpAmb>";
  xml += "<indOp>" + IndOperacaoToStr(indOP) + "</indOp>";
  xml += "<raizCNPJ>" + TextoXml("raizCNPJ", raizCNPJ) + "</raizCNPJ>";
  if (indOP == TdocIndOperacao::ioRevogaCSC) {
    char id[16];
    // The identifier is padded to six digits, so 1 is written as 000001.
    std::snprintf(id, sizeof id, "%06d", idCsc);
    xml += "<dadosCsc><idCsc>" + std::string(id) + "</idCsc><codigoCsc>" +
           TextoXml("codigoCsc", codigoCsc) + "</codigoCsc></dadosCsc>";
  }
  return xml + "</admCscNFCe>";
}

// True means the text was parsed and had a root, even if elements were missing; whether the
// service accepted the request is told by cStat.
bool TRetAdmCSCNFCe::LerXml() {
  if (XmlRetorno.empty()) return false;
  try {
    TBalcXmlDocument doc;
    doc.LoadFromXml(XmlRetorno);
    const TBalcXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return false;
    bool ok = false;
    versao = campos::Atributo(raiz, "versao");
    // An absent tpAmb or indOp keeps the member's former value.
    if (const std::string t = campos::Texto(raiz, "tpAmb"); !t.empty()) tpAmb = StrToTpAmb(ok, t);
    if (const std::string t = campos::Texto(raiz, "indOp"); !t.empty()) {
      indOP = StrToIndOperacao(ok, t);
    }
    cStat = campos::Inteiro(raiz, "cStat");
    xMotivo = campos::Texto(raiz, "xMotivo");
    // Cleared after parsing, so a second read does not add to the first, and a text that fails to
    // parse leaves the old list in place.
    dadosCsc.Clear();
    for (const TBalcXmlNode* dados : raiz->Childrens().FindAllAnyNs("dadosCsc")) {
      TRetdadosCscCollectionItem& item = dadosCsc.New();
      item.idCsc = campos::Inteiro(dados, "idCsc");
      item.codigoCsc = campos::Texto(dados, "codigoCsc");
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
