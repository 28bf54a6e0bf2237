#include "fiscal/services/webservices/proc_dfe.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/xmlkit/dfe_xml_text.h"
#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/model/xmlkit/xml_entities.h"
#include "fiscal/services/webservices/ws_xml_read.h"
#include "platform/text_utils.h"
#include "platform/time_zone.h"

namespace fiscal {

namespace {

std::string LerArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (caminho.empty() || !in) throw std::runtime_error("Arquivo não encontrado");
  std::string texto{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (texto.starts_with("\xEF\xBB\xBF")) texto.erase(0, 3);
  return texto;
}

std::string Elemento(std::string_view nome, std::string_view conteudo) {
  return "<" + std::string(nome) + ">" + std::string(conteudo) + "</" + std::string(nome) + ">";
}

std::string DataHoraComFuso(platform::TDateTime valor, const std::string& uf) {
  const platform::DateTimeParts p = platform::DecodeDateTime(valor);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day,
                p.hour, p.minute, p.second);
  return texto + platform::GetUTC(uf, valor);
}

}  // namespace

bool TretEnvDFe::LerXml() {
  if (XmlRetorno.empty()) return false;
  try {
    TBalcXmlDocument doc;
    doc.LoadFromXml(XmlRetorno);
    const TBalcXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return true;
    versao = ws::Atributo(raiz, "versao");
    tpAmb = StrToTipoAmbiente(ws::Texto(raiz, "tpAmb"));
    cUF = ws::Inteiro(raiz, "cUF");
    verAplic = ws::Texto(raiz, "verAplic");
    cStat = ws::Inteiro(raiz, "cStat");
    xMotivo = ws::Texto(raiz, "xMotivo");
    if (const TBalcXmlNode* rec = ws::Filho(raiz, "infRec")) {
      infRec.nRec = ws::Texto(rec, "nRec");
      infRec.dhRecbto = ws::DataHora(rec, "dhRecbto");
      infRec.tMed = ws::Inteiro(rec, "tMed");
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TProcDFe::TProcDFe(std::string AVersao, std::string ATag, std::string AGrupo,
                   std::string ANameSpace)
    : versao_(std::move(AVersao)),
      tag_(std::move(ATag)),
      grupo_(std::move(AGrupo)),
      name_space_(std::move(ANameSpace)) {}

void TProcDFe::Assign(const TProcDFe& Source) {
  if (this == &Source) return;
  PathDFe = Source.PathDFe;
  PathRetConsReciDFe = Source.PathRetConsReciDFe;
  PathRetConsSitDFe = Source.PathRetConsSitDFe;
  Id = Source.Id;
  tpAmb = Source.tpAmb;
  verAplic = Source.verAplic;
  chDFe = Source.chDFe;
  dhRecbto = Source.dhRecbto;
  nProt = Source.nProt;
  digVal = Source.digVal;
  cStat = Source.cStat;
  xMotivo = Source.xMotivo;
  cMsg = Source.cMsg;
  xMsg = Source.xMsg;
  XML_DFe = Source.XML_DFe;
  XML_prot = Source.XML_prot;
}

std::string TProcDFe::ProtocoloDosCampos() const {
  const std::string uf = verAplic.starts_with("SV") ? std::string("SV")
                                                      : CUFtoUF(ExtrairUFChaveAcesso(chDFe));
  return "<prot" + tag_ + " versao=\"" + versao_ + "\"><infProt Id=\"ID" + nProt + "\">" +
         Elemento("tpAmb", TpAmbToStr(tpAmb)) + Elemento("verAplic", EscaparXML(verAplic)) +
         Elemento("ch" + tag_, chDFe) + Elemento("dhRecbto", DataHoraComFuso(dhRecbto, uf)) +
         Elemento("nProt", nProt) + Elemento("digVal", digVal) +
         Elemento("cStat", std::to_string(cStat)) + Elemento("xMotivo", EscaparXML(xMotivo)) +
         Elemento("cMsg", std::to_string(cMsg)) + Elemento("xMsg", EscaparXML(xMsg)) +
         "</infProt></prot" + tag_ + ">";
}

void TProcDFe::ReunirTextos() {
  nProt = platform::SomenteNumeros(nProt);
  const std::string documento = LerArquivo(PathDFe);
  const std::string marca = "Id=\"" + tag_;
  chDFe.clear();
  if (const auto p = documento.find(marca); p != std::string::npos) {
    const auto inicio = p + marca.size();
    const auto fim = documento.find('"', inicio);
    if (fim != std::string::npos) chDFe = documento.substr(inicio, fim - inicio);
  }
  if (platform::Aparar(chDFe).empty())
    throw std::runtime_error("Numero da chave da DFe:Nenhum valor informado");

  std::string protocolo;
  const bool recibo = !PathRetConsReciDFe.empty();
  const bool situacao = !PathRetConsSitDFe.empty();
  if (!recibo && !situacao) {
    protocolo = ProtocoloDosCampos();
  } else if (recibo && !situacao) {
    try {
      const std::string resposta = LerArquivo(PathRetConsReciDFe);
      TBalcXmlDocument doc;
      doc.LoadFromXml(resposta);
      if (doc.Root() == nullptr) throw std::runtime_error("Arquivo não encontrado");
      for (TBalcXmlNode* prot : doc.Root()->Childrens().FindAllAnyNs("prot" + tag_)) {
        const TBalcXmlNode* inf = ws::Filho(prot, "infProt");
        if (ws::Texto(inf, "ch" + tag_) != chDFe) continue;
        nProt = ws::Texto(inf, "nProt");
        if (nProt.empty()) throw std::runtime_error("Nenhum valor informado");
        if (inf != nullptr && ws::Atributo(inf, "Id").empty())
          const_cast<TBalcXmlNode*>(inf)->SetAttribute("Id", "ID" + nProt);
        protocolo = prot->OuterXml();
        break;
      }
    } catch (const std::exception&) {
      protocolo.clear();
    }
  } else if (!recibo && situacao) {
    const std::string resposta = LerArquivo(PathRetConsSitDFe);
    const std::string status = platform::Aparar(ConteudoDoElemento(resposta, "cStat"));
    const bool cancelada = status == "101" || status == "151" || status == "155";
    const std::string grupo = ConteudoDoElemento(resposta, cancelada ? "infCanc" : "infProt");
    nProt = ConteudoDoElemento(grupo, "nProt");
    protocolo =
        "<prot" + tag_ + " versao=\"" + versao_ + "\"><infProt Id=\"ID" + nProt + "\">" +
        Elemento("tpAmb", ConteudoDoElemento(resposta, "tpAmb")) +
        Elemento("verAplic", ConteudoDoElemento(resposta, "verAplic")) +
        Elemento("ch" + tag_, ConteudoDoElemento(resposta, "ch" + tag_)) +
        Elemento("dhRecbto", ConteudoDoElemento(grupo, "dhRecbto")) + Elemento("nProt", nProt) +
        Elemento("digVal", ConteudoDoElemento(resposta, "digVal")) +
        Elemento("cStat", ConteudoDoElemento(resposta, "cStat")) +
        Elemento("xMotivo", ConteudoDoElemento(resposta, "xMotivo")) +
        Elemento("cMsg", ConteudoDoElemento(resposta, "cMsg")) +
        Elemento("xMsg", ConteudoDoElemento(resposta, "xMsg")) + "</infProt></prot" + tag_ + ">";
  }
  XML_DFe = documento;
  XML_prot = protocolo;
}

std::string TProcDFe::GerarXML() {
  if (XML_DFe.empty() || XML_prot.empty()) ReunirTextos();
  if (XML_DFe.empty() || XML_prot.empty()) return {};
  const std::string abre = "<" + tag_ + " xmlns";
  const auto inicio = XML_DFe.find(abre);
  const auto fim = inicio == std::string::npos ? inicio : XML_DFe.find("</" + tag_ + ">", inicio);
  if (fim == std::string::npos) return {};
  const std::size_t fecha = fim + tag_.size() + 3;
  return "<" + grupo_ + " " + name_space_ + " versao=\"" + versao_ + "\">" +
         XML_DFe.substr(inicio, fecha - inicio) + XML_prot + "</" + grupo_ + ">";
}

}  // namespace fiscal
