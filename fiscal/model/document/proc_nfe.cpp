// The nfeProc envelope: gathering the document and its protocol, and
// writing them together.
#include "fiscal/model/document/proc_nfe.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/xmlkit/dfe_xml_text.h"
#include "fiscal/model/xmlkit/tag_reader.h"
#include "fiscal/model/xmlkit/xml_entities.h"
#include "platform/ibge_states.h"
#include "platform/text_utils.h"
#include "platform/time_zone.h"

namespace fiscal {

namespace {

constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
constexpr std::string_view kNaoEncontrado = "Arquivo não encontrado";
constexpr std::string_view kNenhumValor = "Nenhum valor informado";
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";

// Returns false for an empty path or a file that does not open, and then leaves the output text as
// it was. An existing empty file counts as read and gives an empty text.
bool LerArquivo(const std::string& caminho, std::string& texto) {
  if (caminho.empty()) return false;
  std::ifstream arquivo(caminho, std::ios::binary);
  if (!arquivo) return false;
  texto.assign(std::istreambuf_iterator<char>(arquivo), {});
  // Drops the three-byte UTF-8 mark, which would otherwise end up in front of the markup.
  if (texto.starts_with("\xEF\xBB\xBF")) texto.erase(0, 3);
  return true;
}

// The text between the first "<nome>" and the next "</nome>"; empty when
// either is missing.
std::string Entre(std::string_view texto, std::string_view nome) {
  const std::string abre = "<" + std::string(nome) + ">";
  const std::size_t inicio = texto.find(abre);
  if (inicio == std::string_view::npos) return {};
  const std::size_t fim = texto.find("</" + std::string(nome) + ">", inicio + abre.size());
  if (fim == std::string_view::npos) return {};
  return std::string(texto.substr(inicio + abre.size(), fim - inicio - abre.size()));
}

// The content is written verbatim. Callers with plain values must escape them first; callers that
// pass text cut from XML must not, or an ampersand entity would be escaped twice.
std::string Filho(std::string_view nome, std::string_view conteudo) {
  return "<" + std::string(nome) + ">" + std::string(conteudo) + "</" + std::string(nome) + ">";
}

// True when some infProt start tag carries an Id attribute.
bool InfProtComId(std::string_view protocolo) {
  // The blank that ends the search text skips start tags without attributes, so only tags that
  // could carry an Id are examined.
  for (std::size_t pos = protocolo.find("<infProt "); pos != std::string_view::npos;
       pos = protocolo.find("<infProt ", pos + 1)) {
    const std::size_t maior = protocolo.find('>', pos);
    // The view stops before the closing bracket, so an Id that belongs to a child element is not
    // mistaken for one on this tag.
    const std::string_view tag = protocolo.substr(pos, maior == std::string_view::npos
                                                           ? std::string_view::npos
                                                           : maior - pos);
    if (tag.find(" Id=") != std::string_view::npos) return true;
  }
  return false;
}

// Gives local date and time without an offset, such as 2024-05-03T09:07:05; the caller appends the
// offset where the layout wants one.
std::string DataHoraXml(platform::TDateTime valor) {
  const platform::DateTimeParts p = platform::DecodeDateTime(valor);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Moves past the inserted text, so a replacement that contains the searched text cannot be
    // matched again. The searched text must not be empty, as it would match at each position
    // without end.
    pos += to.size();
  }
}

}  // namespace

// Copy assignment is deleted in the class, so the fields are listed by hand; a new field has to be
// added here too.
void TProcNFe::Assign(const TProcNFe& Source) {
  if (this == &Source) return;
  PathNFe = Source.PathNFe;
  PathRetConsReciNFe = Source.PathRetConsReciNFe;
  PathRetConsSitNFe = Source.PathRetConsSitNFe;
  tpAmb = Source.tpAmb;
  verAplic = Source.verAplic;
  chNFe = Source.chNFe;
  dhRecbto = Source.dhRecbto;
  nProt = Source.nProt;
  digVal = Source.digVal;
  cStat = Source.cStat;
  xMotivo = Source.xMotivo;
  Versao = Source.Versao;
  cMsg = Source.cMsg;
  xMsg = Source.xMsg;
  XML_NFe = Source.XML_NFe;
  XML_prot = Source.XML_prot;
}

// The alert list is also the result: it is emptied first, each problem adds to it, and true means
// it is still empty at the end.
bool TProcNFe::GerarXML() {
  TGerador& g = gerador_;
  g.ListaDeAlertas.clear();
  // Texts kept from an earlier call count as given, so both must be emptied before changed paths
  // are read.
  if (XML_NFe.empty() && XML_prot.empty()) ReunirTextos();

  if (g.ListaDeAlertas.empty() && !XML_NFe.empty() && !XML_prot.empty()) {
    // The signed NFe element alone: a declaration or an envelope around it
    // is left out.
    const std::size_t inicio = XML_NFe.find("<NFe xmlns");
    // A missing start leaves this at npos as well, so the single test below covers a missing start
    // and a missing end.
    const std::size_t fim =
        inicio == std::string::npos ? inicio : XML_NFe.find("</NFe>", inicio);
    if (fim == std::string::npos) {
      g.wAlerta("XR04", "NFE", "NFE", kConteudoInvalido);
    } else {
      g.ArquivoFormatoXML.clear();
      g.wTexto("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
      g.wGrupo("nfeProc versao=\"" + Versao + "\" xmlns=\"" + std::string(kNamespaceNFe) + "\"");
      // The 6 is the length of the NFe end tag, which belongs to the copy. With the start at 38
      // and the end tag at 5000, 4968 characters are taken.
      g.wTexto(std::string_view(XML_NFe).substr(inicio, fim + 6 - inicio));
      g.wTexto(XML_prot);
      g.wGrupo("/nfeProc");
    }
  }
  return g.ListaDeAlertas.empty();
}

// The document is read before the protocol because its key ends up in chNFe, which the protocol
// steps use to pick or compose the right protocol.
void TProcNFe::ReunirTextos() {
  TGerador& g = gerador_;
  std::string documento;
  if (!LerArquivo(PathNFe, documento)) {
    g.wAlerta("XR04", "NFE", "NFE", kNaoEncontrado);
  } else {
    constexpr std::string_view kId = "Id=\"NFe";
    const std::size_t pos = documento.find(kId);
    // Cleared before the search so that the key of an earlier document cannot survive one without
    // an Id. When the file cannot be read, the key set by the caller stays.
    chNFe.clear();
    if (pos != std::string::npos) {
      const std::size_t inicio = pos + kId.size();
      const std::size_t fim = documento.find('"', inicio);
      if (fim != std::string::npos) chNFe = documento.substr(inicio, fim - inicio);
    }
    if (platform::Aparar(chNFe).empty()) {
      g.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kNenhumValor);
    }
  }

  std::string protocolo;
  const bool com_recibo = !PathRetConsReciNFe.empty();
  const bool com_consulta = !PathRetConsSitNFe.empty();
  // With neither answer file the protocol is composed from the object's own fields; a key or a
  // protocol number is enough to try it.
  if (!com_recibo && !com_consulta) {
    if (!chNFe.empty() || !nProt.empty()) {
      protocolo = ProtocoloDasPropriedades();
    } else {
      g.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", kNaoEncontrado);
    }
  } else if (com_recibo && !com_consulta) {
    std::string resposta;
    if (!LerArquivo(PathRetConsReciNFe, resposta)) {
      g.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", kNaoEncontrado);
    } else {
      protocolo = ProtocoloDoRecibo(resposta);
    }
  } else if (!com_recibo && com_consulta) {
    std::string resposta;
    if (!LerArquivo(PathRetConsSitNFe, resposta)) {
      g.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", kNaoEncontrado);
    } else {
      protocolo = ProtocoloDaConsulta(resposta);
    }
  }

  XML_NFe = documento;
  XML_prot = protocolo;
}

std::string TProcNFe::ProtocoloDasPropriedades() const {
  std::string recebimento = DataHoraXml(dhRecbto);
  // The versions are compared as text: 4.00 and 3.10 get an offset after the time, 2.00 does not.
  if (Versao >= "3.10") {
    // The offset depends on the state. A verAplic that starts with SV does not name one, so the
    // state comes from the access key; otherwise the first two characters are used, as SP from
    // SP1.
    const std::string uf = verAplic.starts_with("SV")
                               ? platform::SiglaDaUF(ExtrairUFChaveAcesso(chNFe))
                               : verAplic.substr(0, 2);
    recebimento += platform::GetUTC(uf, dhRecbto);
  }
  // A bare number such as 135 becomes ID135, while a value that already contains ID is used as it
  // is.
  const std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;
  return "<protNFe versao=\"" + Versao + "\"><infProt Id=\"" + EscaparXML(id) + "\">" +
         Filho("tpAmb", TpAmbToStr(tpAmb)) + Filho("verAplic", EscaparXML(verAplic)) +
         Filho("chNFe", EscaparXML(chNFe)) + Filho("dhRecbto", recebimento) +
         Filho("nProt", EscaparXML(nProt)) + Filho("digVal", EscaparXML(digVal)) +
         Filho("cStat", std::to_string(cStat)) + Filho("xMotivo", EscaparXML(xMotivo)) +
         Filho("cMsg", std::to_string(cMsg)) + Filho("xMsg", EscaparXML(xMsg)) +
         "</infProt></protNFe>";
}

// Tries the protNFe groups one by one until the reader returns an empty group. The first with this
// document's key and a non-blank number wins, and its number is stored in nProt.
std::string TProcNFe::ProtocoloDoRecibo(const std::string& resposta) {
  TGerador& g = gerador_;
  TLeitor leitor;
  leitor.Arquivo = resposta;
  const std::string chave = platform::Aparar(chNFe);
  for (int item = 1;; ++item) {
    std::string grupo = leitor.rExtrai(1, "protNFe", "", item);
    if (grupo.empty()) break;
    // Only the protocol of this document's key is taken.
    if (VarToStr(leitor.rCampo(TBalcTipoCampo::tcStr, "chNFe")) == chave && !chave.empty()) {
      const std::string lido = VarToStr(leitor.rCampo(TBalcTipoCampo::tcStr, "nProt"));
      if (!platform::Aparar(lido).empty()) {
        nProt = lido;
        // An Id already present is kept; only a bare infProt tag gets one made from the protocol
        // number.
        if (!InfProtComId(grupo)) {
          ReplaceAll(grupo, "<infProt>", "<infProt Id=\"ID" + EscaparXML(nProt) + "\">");
        }
        // Each group passed over left an alert that would make GerarXML refuse the envelope, so
        // the list is emptied once the match is found.
        g.ListaDeAlertas.clear();
        return grupo;
      }
    }
    g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
  }
  return {};
}

// Composes a new protNFe from pieces of the answer instead of copying one. The pieces are still in
// escaped form, so they are not escaped again, and a piece that is not found becomes an empty
// element.
std::string TProcNFe::ProtocoloDaConsulta(const std::string& resposta) const {
  const std::string situacao = platform::Aparar(Entre(resposta, "cStat"));
  const bool cancelada = situacao == "101" || situacao == "151" || situacao == "155";
  // With status 101, 151 or 155 the number and the receipt time come from infCanc, otherwise from
  // infProt. ConteudoDoElemento is used because the start tag may carry an Id, which Entre would
  // not match.
  const std::string parte = ConteudoDoElemento(resposta, cancelada ? "infCanc" : "infProt");
  return "<protNFe versao=\"" + Versao + "\"><infProt Id=\"ID" + Entre(parte, "nProt") + "\">" +
         Filho("tpAmb", Entre(resposta, "tpAmb")) + Filho("verAplic", Entre(resposta, "verAplic")) +
         Filho("chNFe", Entre(resposta, "chNFe")) + Filho("dhRecbto", Entre(parte, "dhRecbto")) +
         Filho("nProt", Entre(parte, "nProt")) + Filho("digVal", Entre(resposta, "digVal")) +
         Filho("cStat", Entre(resposta, "cStat")) + Filho("xMotivo", Entre(resposta, "xMotivo")) +
         Filho("cMsg", Entre(resposta, "cMsg")) + Filho("xMsg", Entre(resposta, "xMsg")) +
         "</infProt></protNFe>";
}

}  // namespace fiscal
