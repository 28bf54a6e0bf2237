/*
 * Writes the receipt query, reads its answer and prepares answer text for that reading.
 * DecodificarRespostaRecibo produces the text meant for Arquivo, and LerXML then walks it with a
 * positional reader, outer group first and then one protocol after another. The suffix given at
 * construction completes the group names on both sides, so "NFe" gives consReciNFe and
 * retConsReciNFe.
 */
#include "fiscal/services/webservices/cons_reci_dfe.h"

#include "fiscal/model/xmlkit/tag_reader.h"
#include "fiscal/model/xmlkit/xml_entities.h"
#include "fiscal/model/xmlkit/xml_values.h"
#include "platform/text_utils.h"

namespace fiscal {

TConsReciDFe::TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg)
    : versao_(std::move(AVersao)),
      name_space_(std::move(ANameSpace)),
      tag_grupo_msg_(std::move(AtagGrupoMsg)) {}

// Clears the text and the alerts first, so the object can be reused and the result reflects this
// call alone.
bool TConsReciDFe::GerarXML() {
  TGerador& g = gerador_;
  g.ArquivoFormatoXML.clear();
  g.ListaDeAlertas.clear();
  g.wGrupo("consReci" + tag_grupo_msg_ + " " + name_space_ + " versao=\"" + versao_ + "\"");
  g.wCampo(TBalcTipoCampo::tcStr, "BP03", "tpAmb", 1, 1, 1, TpAmbToStr(tpAmb),
           "Identificação do Ambiente");
  g.wCampo(TBalcTipoCampo::tcEsp, "BP04", "nRec", 15, 15, 1, nRec, "Numero do recibo");
  g.wGrupo("/consReci" + tag_grupo_msg_);
  return g.ListaDeAlertas.empty();
}

std::string TConsReciDFe::ObterNomeArquivo() const {
  return platform::SomenteNumeros(nRec) + "-ped-rec.xml";
}

// Source must be a different list, because Clear runs before its items are copied.
void TProtDFeCollection::Assign(const TProtDFeCollection& Source) {
  Clear();
  for (int i = 0; i < Source.Count(); ++i) New() = Source.Items(i);
}

// On false the fields may hold whatever was read before the failure, so test the result before
// using them.
bool TRetConsReciDFe::LerXML() {
  try {
    TLeitor leitor;
    leitor.Arquivo = Arquivo;
    const std::string t = tagGrupoMsg;
    // The field reads below name no group: they depend on the last rExtrai, so this extraction
    // must precede them.
    if (leitor.rExtrai(1, "retConsReci" + t).empty()) return false;
    auto texto = [&leitor](std::string_view tag) {
      return VarToStr(leitor.rCampo(TBalcTipoCampo::tcStr, tag));
    };
    auto inteiro = [&leitor](std::string_view tag) {
      return VarToInt(leitor.rCampo(TBalcTipoCampo::tcInt, tag));
    };
    versao = leitor.rAtributo("versao", "retConsReci" + t);
    bool ok = false;
    const TBalcTipoAmbiente ambiente = StrToTpAmb(ok, texto("tpAmb"));
    // An unrecognised code leaves tpAmb as it was.
    if (ok) tpAmb = ambiente;
    verAplic = texto("verAplic");
    nRec = texto("nRec");
    cStat = inteiro("cStat");
    xMotivo = texto("xMotivo");
    cUF = inteiro("cUF");
    cMsg = inteiro("cMsg");
    xMsg = texto("xMsg");
    // Protocols are read for status 104 only. Other statuses still return true, since the answer
    // itself was readable; the caller has to look at cStat.
    if (cStat != 104) return true;
    // Positions count from 1 and the first empty one ends the loop: with two protocols, 1 and 2
    // add items and 3 stops.
    for (int i = 1;; ++i) {
      const std::string prot = leitor.rExtrai(2, "prot" + t, "", i);
      if (prot.empty()) break;
      TProtDFeCollectionItem& item = ProtDFe.New();
      item.XMLprotDFe = prot;
      // A protocol without infProt stays in the list with its XML and default fields, such as
      // cStat 0.
      if (leitor.rExtrai(3, "infProt").empty()) continue;
      item.Id = leitor.rAtributo("Id", "infProt");
      const TBalcTipoAmbiente amb = StrToTpAmb(ok, texto("tpAmb"));
      if (ok) item.tpAmb = amb;
      item.verAplic = texto("verAplic");
      item.chDFe = texto("ch" + t);
      item.dhRecbto = VarToDateTime(leitor.rCampo(TBalcTipoCampo::tcDatHor, "dhRecbto"));
      item.nProt = texto("nProt");
      item.digVal = texto("digVal");
      item.cStat = inteiro("cStat");
      item.xMotivo = texto("xMotivo");
      item.cMSg = inteiro("cMsg");
      item.xMsg = texto("xMsg");
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Named letters are replaced before DecodificarXML on purpose. "&amp;aacute;" matches no table
// entry and ends as the literal "&aacute;"; in the opposite order it would turn into "á".
std::string DecodificarRespostaRecibo(std::string_view texto) {
  static constexpr struct {
    std::string_view entidade;
    std::string_view letra;
  } kLetras[] = {
      {"&aacute;", "á"}, {"&eacute;", "é"}, {"&iacute;", "í"}, {"&oacute;", "ó"},
      {"&uacute;", "ú"}, {"&agrave;", "à"}, {"&atilde;", "ã"}, {"&otilde;", "õ"},
      {"&acirc;", "â"},  {"&ecirc;", "ê"},  {"&ocirc;", "ô"},  {"&ccedil;", "ç"},
      {"&uuml;", "ü"},   {"&Aacute;", "Á"}, {"&Eacute;", "É"}, {"&Iacute;", "Í"},
      {"&Oacute;", "Ó"}, {"&Uacute;", "Ú"}, {"&Agrave;", "À"}, {"&Atilde;", "Ã"},
      {"&Otilde;", "Õ"}, {"&Acirc;", "Â"},  {"&Ecirc;", "Ê"},  {"&Ocirc;", "Ô"},
      {"&Ccedil;", "Ç"}, {"&#45;", "-"}};
  std::string s(texto);
  // Matching is case-sensitive, hence separate capital entries. The search resumes just past the
  // inserted letter, so replaced text is not scanned again.
  for (const auto& [entidade, letra] : kLetras)
    for (auto p = s.find(entidade); p != std::string::npos; p = s.find(entidade, p + letra.size()))
      s.replace(p, entidade.size(), letra);
  return DecodificarXML(s);
}

}  // namespace fiscal
