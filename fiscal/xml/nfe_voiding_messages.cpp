// The voiding request text, its identifier, and the readers of the
// request and the answer.
#include "fiscal/xml/nfe_voiding_messages.h"

#include <cstdio>
#include <exception>

#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/xml/message_fields.h"
#include "fiscal/xml/request_text.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using campos::Atributo;
using campos::Filho;
using campos::Inteiro;
using campos::Texto;

constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

std::string Zeros(long long valor, int largura) {
  char buf[32];
  // The width is a minimum: 7 in width 3 gives "007", but 1234 gives "1234" and would lengthen the
  // identifier built from it.
  std::snprintf(buf, sizeof buf, "%0*lld", largura, valor);
  return buf;
}

}  // namespace

bool TRetInutNFe::LerXml() {
  if (XmlRetorno.empty()) return false;
  try {
    TBalcXmlDocument doc;
    doc.LoadFromXml(XmlRetorno);
    const TBalcXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return false;
    versao = Atributo(raiz, "versao");
    const TBalcXmlNode* ret = Filho(raiz, "retInutNFe");
    // In a processed voiding infInut sits inside retInutNFe; when the root is retInutNFe itself
    // there is no such child and infInut is taken from the root. A bare inutNFe takes the second
    // path too, which LerXMLFromString relies on.
    const TBalcXmlNode* inf = Filho(ret != nullptr ? ret : raiz, "infInut");
    bool ok = false;
    Id = Atributo(inf, "Id");
    // A missing or empty tpAmb keeps the value the object already had.
    if (const std::string t = Texto(inf, "tpAmb"); !t.empty()) tpAmb = StrToTpAmb(ok, t);
    verAplic = Texto(inf, "verAplic");
    cStat = Inteiro(inf, "cStat");
    xMotivo = Texto(inf, "xMotivo");
    cUF = Inteiro(inf, "cUF");
    ano = Inteiro(inf, "ano");
    CNPJ = ObterCNPJCPFDoNo(inf);
    Modelo = Inteiro(inf, "mod");
    Serie = Inteiro(inf, "serie");
    nNFIni = Inteiro(inf, "nNFIni");
    nNFFin = Inteiro(inf, "nNFFin");
    dhRecbto = campos::DataHora(inf, "dhRecbto");
    nProt = Texto(inf, "nProt");
    xJust = Texto(inf, "xJust");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TinutNFe::GerarXML() {
  const std::string digitos = platform::SomenteNumeros(CNPJ);
  // An 11-digit issuer under cUF 51 is a CPF; three zeros bring it to the 14 digits a CNPJ takes,
  // so the identifier keeps its length.
  const std::string do_id = cUF == 51 && digitos.size() == 11 ? "000" + digitos : digitos;
  // With cUF 35, ano 2024, modelo 55, serie 1 and numbers 10 to 12 this gives "ID" "35" "24", the
  // 14 issuer digits, "55" "001" "000000010" "000000012": 43 characters. An ano of 24 pads to
  // "0024" and yields the same "24".
  ID = "ID" + Zeros(cUF, 2) + Zeros(ano, 4).substr(2) + do_id + Zeros(modelo, 2) +
       Zeros(serie, 3) + Zeros(nNFIni, 9) + Zeros(nNFFin, 9);
  // This changes the field itself, not a copy. A second call finds 24, leaves it alone and builds
  // the same ID.
  if (ano > 2000) ano -= 2000;

  // Must test the same condition as do_id, or the identifier and the element would disagree about
  // the issuer. The element carries the CPF without the added zeros.
  const std::string emitente = cUF == 51 && digitos.size() == 11
                                   ? "<CPF>" + digitos + "</CPF>"
                                   : "<CNPJ>" + digitos + "</CNPJ>";
  std::string xml = "<inutNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" +
                    TextoXml("versao", Versao) + "\">";
  // ID needs no TextoXml: it is joined from the filtered digits and formatted integers.
  xml += "<infInut Id=\"" + ID + "\">";
  xml += "<tpAmb>" + TpAmbToStr(tpAmb) + "</tpAmb>";
  xml += "<xServ>INUTILIZAR</xServ>";
  xml += "<cUF>" + std::to_string(cUF) + "</cUF>";
  xml += "<ano>" + std::to_string(ano) + "</ano>";
  xml += emitente;
  xml += "<mod>" + std::to_string(modelo) + "</mod>";
  xml += "<serie>" + std::to_string(serie) + "</serie>";
  xml += "<nNFIni>" + std::to_string(nNFIni) + "</nNFIni>";
  xml += "<nNFFin>" + std::to_string(nNFFin) + "</nNFFin>";
  xml += "<xJust>" + TextoXml("xJust", xJust) + "</xJust>";
  xml += "</infInut>";
  // An empty URI means not signed yet, and the request goes out without Signature. Otherwise the
  // stored values are written back and nothing is computed, so DigestValue fits only the infInut
  // that was signed.
  if (!signature.URI.empty()) {
    xml += "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
           "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
           "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
           "<Reference URI=\"" + TextoXml("URI", signature.URI) + "\"><Transforms>"
           "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
           "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
           "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
           "<DigestValue>" + TextoXml("DigestValue", signature.DigestValue) +
           "</DigestValue></Reference></SignedInfo><SignatureValue>" +
           TextoXml("SignatureValue", signature.SignatureValue) +
           "</SignatureValue><KeyInfo><X509Data><X509Certificate>" +
           TextoXml("X509Certificate", signature.X509Certificate) +
           "</X509Certificate></X509Data></KeyInfo></Signature>";
  }
  xml += "</inutNFe>";
  return xml;
}

std::string TinutNFe::ObterNomeArquivo() const {
  // Depends on ID, so GerarXML or a read has to come first; with an empty ID the name is just the
  // suffix.
  return platform::SomenteNumeros(ID) + "-ped-inu.xml";
}

bool TinutNFe::LerXML(const std::string& CaminhoArquivo) {
  // The file is loaded outside the try block of LerXMLFromString, so its exception reaches the
  // caller, while a malformed text gives false.
  return LerXMLFromString(campos::LerArquivo(CaminhoArquivo));
}

bool TinutNFe::LerXMLFromString(const std::string& AXML) {
  try {
    TBalcXmlDocument doc;
    doc.LoadFromXml(AXML);
    const TBalcXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return false;
    // Stored only once the text has parsed and has a root; a text refused earlier leaves the
    // previous XML in place.
    XML = AXML;
    const TBalcXmlNode* pedido = raiz;
    // Compared in lower case, so both ProcInutNFe and procInutNFe count as the wrapper. Its
    // inutNFe may be missing, which leaves pedido null.
    if (platform::MinusculasASCII(raiz->LocalName()) == "procinutnfe") {
      Versao = Atributo(raiz, "versao");
      pedido = Filho(raiz, "inutNFe");
    }
    const TBalcXmlNode* inf = Filho(pedido, "infInut");
    bool ok = false;
    ID = Atributo(inf, "Id");
    if (const std::string t = Texto(inf, "tpAmb"); !t.empty()) tpAmb = StrToTpAmb(ok, t);
    cUF = Inteiro(inf, "cUF");
    ano = Inteiro(inf, "ano");
    CNPJ = ObterCNPJCPFDoNo(inf);
    modelo = Inteiro(inf, "mod");
    serie = Inteiro(inf, "serie");
    nNFIni = Inteiro(inf, "nNFIni");
    nNFFin = Inteiro(inf, "nNFFin");
    xJust = Texto(inf, "xJust");
    if (pedido != nullptr) LerSignature(pedido->Childrens().Find("Signature"), signature);

    TRetInutNFe ret;
    ret.XmlRetorno = AXML;
    // The whole text is parsed a second time by the answer's reader, into a fresh object, so no
    // field of an earlier answer survives. If that fails, RetInutNFe stays as it was and the
    // request still counts as read.
    if (ret.LerXml()) {
      // Without an identifier from the request part, the one in the answer is taken, together with
      // its tpAmb.
      if (ID.empty()) {
        ID = ret.Id;
        tpAmb = ret.tpAmb;
      }
      if (ret.xJust.empty()) ret.xJust = xJust;
      // The assignment below copies the whole object; this keeps the caller's XmlRetorno from
      // being replaced by AXML.
      ret.XmlRetorno = RetInutNFe.XmlRetorno;
      RetInutNFe = ret;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
