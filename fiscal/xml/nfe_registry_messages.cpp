// ConsCad and the reader of retConsCad.
#include "fiscal/xml/nfe_registry_messages.h"

#include <exception>

#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/xml/message_fields.h"
#include "fiscal/xml/request_text.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using campos::Filho;
using campos::Inteiro;
using campos::Texto;

// CNPJ to 14 and CPF to 11 characters, zeros on the left, when not empty.
std::string Completar(const std::string& valor, std::size_t largura) {
  // Restores zeros lost on the left: a 13-character CNPJ gains one. An empty value stays empty,
  // and one longer than the width is returned whole, never cut.
  return !valor.empty() && valor.size() < largura ? platform::PreencherEsquerda(valor, largura)
                                                  : valor;
}

}  // namespace

std::string TConsCad::GerarXML() const {
  std::string identificador;
  if (!IE.empty()) {
    identificador = "<IE>" + TextoXml("IE", IE) + "</IE>";
  } else if (!CNPJ.empty()) {
    identificador = "<CNPJ>" + TextoXml("CNPJ", CNPJ) + "</CNPJ>";
  } else {
    identificador = "<CPF>" + TextoXml("CPF", CPF) + "</CPF>";
  }
  // Identifiers go out as the fields hold them, apart from escaping: unlike TinutNFe::GerarXML,
  // nothing here strips punctuation or pads.
  return "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" +
         TextoXml("versao", Versao) + "\"><infCons><xServ>CONS-CAD</xServ><UF>" +
         TextoXml("UF", UF) + "</UF>" + identificador + "</infCons></ConsCad>";
}

bool TRetConsCad::LerXML() {
  if (XmlRetorno.empty()) return false;
  try {
    TBalcXmlDocument doc;
    doc.LoadFromXml(XmlRetorno);
    const TBalcXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return false;
    versao = campos::Atributo(raiz, "versao");
    const TBalcXmlNode* inf = Filho(raiz, "infCons");
    CNPJ = Completar(Texto(inf, "CNPJ"), 14);
    CPF = Completar(Texto(inf, "CPF"), 11);
    verAplic = Texto(inf, "verAplic");
    cStat = Inteiro(inf, "cStat");
    xMotivo = Texto(inf, "xMotivo");
    UF = Texto(inf, "UF");
    IE = Texto(inf, "IE");
    dhCons = campos::DataHora(inf, "dhCons");
    cUF = Inteiro(inf, "cUF");
    // Cleared before the check for infCons, so an answer without that group does not keep the
    // records of an earlier read.
    InfCad.Clear();
    // inf may be null down to here; the check is for the Childrens() call below, which needs a
    // real node.
    if (inf == nullptr) return true;
    for (const TBalcXmlNode* cad : inf->Childrens().FindAllAnyNs("infCad")) {
      // The item already belongs to the list while it is filled, so an exception halfway leaves a
      // partly filled last record.
      TInfCadCollectionItem& item = InfCad.New();
      item.CNPJ = Completar(Texto(cad, "CNPJ"), 14);
      item.CPF = Completar(Texto(cad, "CPF"), 11);
      item.IE = Texto(cad, "IE");
      item.UF = Texto(cad, "UF");
      item.cSit = Inteiro(cad, "cSit");
      item.indCredNFe = Inteiro(cad, "indCredNFe");
      item.indCredCTe = Inteiro(cad, "indCredCTe");
      item.xNome = Texto(cad, "xNome");
      item.xFant = Texto(cad, "xFant");
      item.xRegApur = Texto(cad, "xRegApur");
      item.CNAE = Inteiro(cad, "CNAE");
      item.dIniAtiv = campos::Data(cad, "dIniAtiv");
      item.dUltSit = campos::Data(cad, "dUltSit");
      item.dBaixa = campos::Data(cad, "dBaixa");
      item.IEUnica = Texto(cad, "IEUnica");
      item.IEAtual = Texto(cad, "IEAtual");
      // Without ender the address fields keep the defaults of a new item, with cMun at 0.
      if (const TBalcXmlNode* ender = Filho(cad, "ender")) {
        item.xLgr = Texto(ender, "xLgr");
        item.nro = Texto(ender, "nro");
        item.xCpl = Texto(ender, "xCpl");
        item.xBairro = Texto(ender, "xBairro");
        item.cMun = Inteiro(ender, "cMun");
        item.xMun = Texto(ender, "xMun");
        item.CEP = Texto(ender, "CEP");
      }
    }
    // True tells that the text could be read, not that the query succeeded; cStat and xMotivo
    // carry that result.
    return true;
  } catch (const std::exception&) {
    // Fields are assigned as they are read: if dhCons raises, cStat is already the new one while
    // cUF still holds its old value.
    return false;
  }
}

}  // namespace fiscal
