// Readers of the groups that close infNFe: intermediary, additional
// information, export, purchase, sugar-cane supply, technical responsible
// and agricultural data.
#include <charconv>
#include <string>

#include "fiscal/model/codes/code_tables_events.h"
#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/model/xmlkit/xml_exception.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// The attribute's value untrimmed; empty when it is missing.
std::string Atributo(const TBalcXmlNode* ANode, std::string_view AName) {
  // ANode must not be null. The callers here pass elements found by FindAll.
  const TBalcXmlAttribute* attr = ANode->Attributes().Find(AName);
  return attr == nullptr ? std::string() : attr->Content();
}

// Whole number with an optional sign; anything else is the standard
// conversion error.
int InteiroDoTexto(const std::string& text) {
  const std::string number = platform::Aparar(text);
  const char* first = number.data();
  const char* last = first + number.size();
  // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over: " +7 " gives
  // 7.
  if (first != last && *first == '+') ++first;
  int value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  // first == last catches an empty text or a lone "+", ec a number too large for int, and end !=
  // last trailing characters as in "12a".
  if (first == last || ec != std::errc() || end != last) {
    throw EConvertError("'" + text + "' is not a valid integer value");
  }
  return value;
}

}  // namespace

void TNFeXmlReader::LerInfIntermed(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  NFe->infIntermed.CNPJ = LerStr(ANode, "CNPJ");
  NFe->infIntermed.idCadIntTran = LerStr(ANode, "idCadIntTran");
}

void TNFeXmlReader::LerInfAdic(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  TInfAdic& adic = NFe->InfAdic;
  adic.infAdFisco = LerStr(ANode, "infAdFisco");
  adic.infCpl = LerStr(ANode, "infCpl");

  // This list and the two below are emptied first, so reading again replaces their entries. That
  // happens only when infAdic is present; without it the old entries stay.
  adic.obsCont.Clear();
  for (const TBalcXmlNode* obs : ANode->Childrens().FindAll("obsCont")) {
    TobsContCollectionItem& item = adic.obsCont.New();
    // The field name is an attribute of obsCont, while its text is a child element; the same holds
    // for obsFisco.
    item.xCampo = Atributo(obs, "xCampo");
    item.xTexto = LerStr(obs, "xTexto");
  }

  adic.obsFisco.Clear();
  for (const TBalcXmlNode* obs : ANode->Childrens().FindAll("obsFisco")) {
    TobsFiscoCollectionItem& item = adic.obsFisco.New();
    item.xCampo = Atributo(obs, "xCampo");
    item.xTexto = LerStr(obs, "xTexto");
  }

  adic.procRef.Clear();
  for (const TBalcXmlNode* proc : ANode->Childrens().FindAll("procRef")) {
    TprocRefCollectionItem& item = adic.procRef.New();
    item.nProc = LerStr(proc, "nProc");
    // The item is already in the list here, so an unknown indProc or tpAto raises and leaves it
    // with nProc alone filled. An absent tag does not raise.
    item.indProc = LerCodigo(proc, "indProc", StrToIndicadorProcesso);
    item.tpAto = LerCodigo(proc, "tpAto", StrTotpAto);
  }
}

void TNFeXmlReader::LerExporta(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  TExporta& exporta = NFe->exporta;
  // Tags are matched by exact name: the field is spelled UFembarq but the tag UFEmbarq, and the
  // string must keep that spelling.
  exporta.UFembarq = LerStr(ANode, "UFEmbarq");
  exporta.xLocEmbarq = LerStr(ANode, "xLocEmbarq");
  exporta.UFSaidaPais = LerStr(ANode, "UFSaidaPais");
  exporta.xLocExporta = LerStr(ANode, "xLocExporta");
  exporta.xLocDespacho = LerStr(ANode, "xLocDespacho");
}

void TNFeXmlReader::LerCompra(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  NFe->compra.xNEmp = LerStr(ANode, "xNEmp");
  NFe->compra.xPed = LerStr(ANode, "xPed");
  NFe->compra.xCont = LerStr(ANode, "xCont");
}

void TNFeXmlReader::LerCana(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  using T = TBalcTipoCampo;
  Tcana& cana = NFe->cana;
  cana.safra = LerStr(ANode, "safra");
  cana.ref = LerStr(ANode, "ref");
  // The quantities ask for tcDe10, while the amounts below take the tcDe2 default of LerCurrency.
  cana.qTotMes = LerDouble(ANode, "qTotMes", T::tcDe10);
  cana.qTotAnt = LerDouble(ANode, "qTotAnt", T::tcDe10);
  cana.qTotGer = LerDouble(ANode, "qTotGer", T::tcDe10);
  cana.vFor = LerCurrency(ANode, "vFor");
  cana.vTotDed = LerCurrency(ANode, "vTotDed");
  cana.vLiqFor = LerCurrency(ANode, "vLiqFor");

  // Emptied only now, after the totals: if one of those raises, the supplies and deductions of an
  // earlier read are still there.
  cana.fordia.Clear();
  for (const TBalcXmlNode* dia : ANode->Childrens().FindAll("forDia")) {
    TForDiaCollectionItem& item = cana.fordia.New();
    // Stricter than the tag reads: a forDia without its dia attribute yields an empty text, which
    // raises EConvertError and stops the whole reading.
    item.dia = InteiroDoTexto(Atributo(dia, "dia"));
    // Held as Currency, unlike the totals above, which are double, though read with the same
    // tcDe10.
    item.qtde = LerCurrency(dia, "qtde", T::tcDe10);
  }

  cana.deduc.Clear();
  for (const TBalcXmlNode* deduc : ANode->Childrens().FindAll("deduc")) {
    TDeducCollectionItem& item = cana.deduc.New();
    item.xDed = LerStr(deduc, "xDed");
    item.vDed = LerCurrency(deduc, "vDed");
  }
}

void TNFeXmlReader::LerInfRespTec(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  TinfRespTec& resp = NFe->infRespTec;
  resp.CNPJ = LerStr(ANode, "CNPJ");
  resp.xContato = LerStr(ANode, "xContato");
  resp.email = LerStr(ANode, "email");
  resp.fone = LerStr(ANode, "fone");
  // Read as a number, so leading zeros are not kept: "01" is stored as 1. hashCSRT stays text.
  resp.idCSRT = LerInt(ANode, "idCSRT");
  resp.hashCSRT = LerStr(ANode, "hashCSRT");
}

void TNFeXmlReader::LerAgropecuario(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  Tagropecuario& agro = NFe->agropecuario;
  // Does the work of LerStr but finds the child through FilhoAnyNs; it serves the defensivo
  // entries, while the children of guiaTransito are read with the exact-name methods.
  const auto texto = [&](const TBalcXmlNode* pai, std::string_view tag) {
    return VarToStr(ObterConteudo(FilhoAnyNs(pai, tag), TBalcTipoCampo::tcStr));
  };

  for (const TBalcXmlNode* defensivo : ANode->Childrens().FindAll("defensivo")) {
    TdefensivoCollectionItem& item = agro.defensivo.New();
    item.nReceituario = texto(defensivo, "nReceituario");
    item.CPFRespTec = texto(defensivo, "CPFRespTec");
  }

  // Independent of the defensivo loop: a document may carry either, both or neither, and an absent
  // guide leaves guiaTransito as it was.
  if (const TBalcXmlNode* guia = FilhoAnyNs(ANode, "guiaTransito")) {
    TguiaTransito& g = agro.guiaTransito;
    g.UFGuia = LerStr(guia, "UFGuia");
    // Converted directly, without LerCodigo: there is no ok flag here, so how an unknown text is
    // handled rests with StrTotpGuia, and RecusarCodigo is not involved.
    g.tpGuia = StrTotpGuia(LerStr(guia, "tpGuia"));
    g.serieGuia = LerStr(guia, "serieGuia");
    // Goes through int to a text field, which normalises the number: "007" becomes "7", and a
    // missing tag gives "0" rather than an empty string.
    g.nGuia = std::to_string(LerInt(guia, "nGuia"));
  }
}

}  // namespace fiscal
