/*
 * Joins the status request from fixed tags and the object's fields, and reads the answer back tag
 * by tag. The caller puts the received text in XmlRetorno before calling LerXml, which fills the
 * public fields.
 */
#include "fiscal/services/webservices/cons_stat_serv.h"

#include <cstdio>

#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/services/webservices/ws_xml_read.h"

namespace fiscal {

TConsStatServ::TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
                             bool AGerarcUF)
    : versao_(std::move(AVersao)),
      name_space_(std::move(ANameSpace)),
      tag_grupo_msg_(std::move(AtagGrupoMsg)),
      gerar_cuf_(AGerarcUF) {}

std::string TConsStatServ::GerarXML() const {
  // The suffix goes on both the start and the end tag, so the two names match. The pieces are
  // joined without escaping and must already be valid XML text.
  std::string xml = "<consStatServ" + tag_grupo_msg_ + " " + name_space_ + " versao=\"" +
                    versao_ + "\"><tpAmb>" + TpAmbToStr(tpAmb) + "</tpAmb>";
  if (gerar_cuf_) xml += "<cUF>" + std::to_string(cUF) + "</cUF>";
  return xml + "<xServ>STATUS</xServ></consStatServ" + tag_grupo_msg_ + ">";
}

std::string TConsStatServ::ObterNomeArquivo() const {
  const platform::DateTimeParts p = platform::DecodeDateTime(platform::Now());
  char texto[48];
  // 5 March 2024, 14:07:09 gives "20240305140709-ped-sta.xml"; two requests within one second get
  // the same name.
  std::snprintf(texto, sizeof texto, "%04d%02d%02d%02d%02d%02d-ped-sta.xml", p.year, p.month,
                p.day, p.hour, p.minute, p.second);
  return texto;
}

bool TRetConsStatServ::LerXml() {
  if (XmlRetorno.empty()) return false;
  try {
    TBalcXmlDocument doc;
    doc.LoadFromXml(XmlRetorno);
    const TBalcXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return false;
    versao = ws::Atributo(raiz, "versao");
    tpAmb = ws::Ambiente(raiz, "tpAmb", tpAmb);
    verAplic = ws::Texto(raiz, "verAplic");
    cStat = ws::Inteiro(raiz, "cStat");
    xMotivo = ws::Texto(raiz, "xMotivo");
    cUF = ws::Inteiro(raiz, "cUF");
    dhRecbto = ws::DataHora(raiz, "dhRecbto");
    tMed = ws::Inteiro(raiz, "tMed");
    dhRetorno = ws::DataHora(raiz, "dhRetorno");
    xObs = ws::Texto(raiz, "xObs");
    // True means that a root was found and read. Neither its name nor cStat is checked here.
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
