// Closing groups: infIntermed, infAdic, exporta, compra and cana.
#include <string>

#include "fiscal/model/codes/code_tables_events.h"
#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/model/xmlkit/xml_text.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;

// The trailing space matters, since Maximo appends the number straight after this text.
constexpr std::string_view kMaximoOcorrencias =
    "Número de ocorrências maior que o máximo permitido - Máximo ";

// Takes ownership of the node and drops an empty one, so callers can pass a generator's result on
// without testing it for null.
void Append(TBalcXmlNode* parent, TNFeXmlWriter::TNode node) {
  if (node) parent->AppendChild(std::move(node));
}

// Builds the warning text for a list limit: Maximo(10) ends in "Máximo 10".
std::string Maximo(int limite) { return std::string(kMaximoOcorrencias) + std::to_string(limite); }

// Text counts as empty when platform::Aparar leaves nothing of it. The group tests below rely on
// this to decide whether a group is written at all.
bool Vazio(const std::string& text) { return platform::Aparar(text).empty(); }

// obsCont and obsFisco: the field name as an attribute, then its text.
struct IdsObs {
  // GerarInfAdicObsCont and GerarInfAdicObsFisco fill these five fields by position, and all have
  // the same type, so a changed order would still compile and mix up tags and ids. id_lista labels
  // the warning on the number of entries, id_campo those on xCampo, id_texto the xTexto leaf.
  const char* tag;
  const char* id_lista;
  const char* descricao_lista;
  const char* id_campo;
  const char* id_texto;
};

// Works for a collection with Count() and Items(i) whose items have xCampo and xTexto, so both
// observation lists share one set of rules. Problems are only reported through wAlerta; the nodes
// are built regardless.
template <typename TLista>
TNFeXmlWriter::TNodeList GerarObs(TNFeXmlWriter& w, const TLista& lista, const IdsObs& ids) {
  TNFeXmlWriter::TNodeList result;
  // Exceeding the limit does not shorten the list: 11 entries give one warning and 11 elements.
  if (lista.Count() > 10) w.wAlerta(ids.id_lista, ids.tag, ids.descricao_lista, Maximo(10));
  for (int i = 0; i < lista.Count(); ++i) {
    const auto& item = lista.Items(i);
    TNFeXmlWriter::TNode node = w.CreateElement(ids.tag);
    node->SetAttribute("xCampo", item.xCampo);
    const std::string campo = platform::Aparar(item.xCampo);
    // Utf8Length rather than size(), because an accented letter takes two bytes in UTF-8 and would
    // otherwise use up two of the 20 places.
    if (Utf8Length(campo) > 20) {
      w.wAlerta(ids.id_campo, "xCampo", "Identificação do Campo",
                "Tamanho maior que o máximo permitido");
    }
    if (campo.empty()) {
      w.wAlerta(ids.id_campo, "xCampo", "Identificação do Campo", "Nenhum valor informado");
    }
    Append(node.get(), w.AddNode(T::tcStr, ids.id_texto, "xTexto", 1, 60, 1, item.xTexto,
                                 "Conteúdo do Campo"));
    result.push_back(std::move(node));
  }
  return result;
}

}  // namespace

TNFeXmlWriter::TNode TNFeXmlWriter::GerarinfIntermed() {
  const TinfIntermed& inf = NFe.infIntermed;
  // The group needs layout 4.00 and at least one of the two fields. Once it is open, both leaves
  // are requested with occurrence 1, so a filled idCadIntTran with a blank CNPJ still sends the
  // blank CNPJ through AddNode.
  if (NFe.infNFe.Versao < 4.00 || (Vazio(inf.CNPJ) && Vazio(inf.idCadIntTran))) return nullptr;
  TNode node = CreateElement("infIntermed");
  Append(node.get(), AddNode(T::tcStr, "YB02", "CNPJ", 14, 14, 1, inf.CNPJ,
                             "CNPJ do Intermediador da Transação"));
  Append(node.get(),
         AddNode(T::tcStr, "YB03", "idCadIntTran", 2, 60, 1, inf.idCadIntTran,
                 "Nome do usuário ou identificação do perfil do vendedor no site do "
                 "intermediador"));
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarInfAdic() {
  const TInfAdic& inf = NFe.InfAdic;
  // One of the five sources is enough to open infAdic; a single observation or process entry
  // counts even when both texts are blank.
  if (Vazio(inf.infAdFisco) && Vazio(inf.infCpl) && inf.obsCont.Count() == 0 &&
      inf.obsFisco.Count() == 0 && inf.procRef.Count() == 0) {
    return nullptr;
  }
  TNode node = CreateElement("infAdic");
  TBalcXmlNode* n = node.get();
  Append(n, AddNode(T::tcStr, "Z02", "infAdFisco", 1, 2000, 0, inf.infAdFisco,
                    "Informações adicionais de interesse do Fisco"));
  Append(n, AddNode(T::tcStr, "Z03", "infCpl", 1, 5000, 0, inf.infCpl,
                    "Informações complementares de interesse do Contribuinte"));
  // Each list is a temporary that owns its nodes, so they are moved into infAdic. The NF-e schema
  // fixes the sequence of children, so the three loops must stay in this order after the two
  // texts.
  for (auto& obs : GerarInfAdicObsCont()) Append(n, std::move(obs));
  for (auto& obs : GerarInfAdicObsFisco()) Append(n, std::move(obs));
  for (auto& ref : GerarInfAdicProcRef()) Append(n, std::move(ref));
  return node;
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarInfAdicObsCont() {
  return GerarObs(*this, NFe.InfAdic.obsCont,
                  {"obsCont", "Z04", "Observações de interesse do Contribuite", "Z05", "Z06"});
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarInfAdicObsFisco() {
  return GerarObs(*this, NFe.InfAdic.obsFisco,
                  {"obsFisco", "Z07", "Observações de interesse do Fisco", "Z08", "Z09"});
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarInfAdicProcRef() {
  TNodeList result;
  const TprocRefCollection& lista = NFe.InfAdic.procRef;
  for (int i = 0; i < lista.Count(); ++i) {
    const TprocRefCollectionItem& item = lista.Items(i);
    TNode node = CreateElement("procRef");
    TBalcXmlNode* n = node.get();
    Append(n, AddNode(T::tcStr, "Z11", "nProc", 1, 60, 1, item.nProc,
                      "Identificador do processo ou ato concessório"));
    Append(n, AddNode(T::tcStr, "Z12", "indProc", 1, 1, 1, IndicadorProcessoToStr(item.indProc),
                      "Indicador da origem do processo"));
    // For taNenhum the leaf is left out altogether rather than passed to tpAtoToStr.
    if (item.tpAto != TtpAto::taNenhum) {
      Append(n, AddNode(T::tcStr, "Z13", "tpAto", 2, 2, 0, tpAtoToStr(item.tpAto),
                        "Tipo do Ato Concessório"));
    }
    result.push_back(std::move(node));
  }
  // Checked after the loop, so this warning follows any raised for single entries. Entries beyond
  // 100 are in the result too.
  if (lista.Count() > 100) {
    wAlerta("Z10", "procRef", "Observações de interesse do Fisco", Maximo(100));
  }
  return result;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarExporta() {
  const TExporta& e = NFe.exporta;
  constexpr std::string_view kDescricaoUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
  constexpr std::string_view kDescricaoLocal = "Local onde ocorrerá o embarque dos produtos";
  if (NFe.infNFe.Versao < 3.10) {
    if (Vazio(e.UFembarq) && Vazio(e.xLocEmbarq)) return nullptr;
    TNode node = CreateElement("exporta");
    Append(node.get(), AddNode(T::tcStr, "ZA02", "UFEmbarq", 2, 2, 1, e.UFembarq, kDescricaoUF));
    // An invalid UF is reported but stays in the XML, as the leaf has been appended already.
    if (!ValidarUF(e.UFembarq)) wAlerta("ZA02", "UFEmbarq", kDescricaoUF, "Conteúdo inválido");
    Append(node.get(),
           AddNode(T::tcStr, "ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq, kDescricaoLocal));
    return node;
  }
  // xLocDespacho is not part of this test; on its own it does not open the group.
  if (Vazio(e.UFSaidaPais) && Vazio(e.xLocExporta)) return nullptr;
  TNode node = CreateElement("exporta");
  Append(node.get(),
         AddNode(T::tcStr, "ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais, kDescricaoUF));
  if (!ValidarUF(e.UFSaidaPais)) {
    wAlerta("ZA02", "UFSaidaPais", kDescricaoUF, "Conteúdo inválido");
  }
  Append(node.get(),
         AddNode(T::tcStr, "ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta, kDescricaoLocal));
  Append(node.get(), AddNode(T::tcStr, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho,
                             "Local de Despacho"));
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarCompra() {
  const TCompra& c = NFe.compra;
  if (Vazio(c.xNEmp) && Vazio(c.xPed) && Vazio(c.xCont)) return nullptr;
  TNode node = CreateElement("compra");
  Append(node.get(), AddNode(T::tcStr, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho"));
  Append(node.get(), AddNode(T::tcStr, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido"));
  Append(node.get(), AddNode(T::tcStr, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato"));
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarCana() {
  const Tcana& c = NFe.cana;
  // The totals are not consulted: with no safra, ref, daily entry or deduction the group is
  // omitted, even if vFor is above zero.
  if (Vazio(c.safra) && Vazio(c.ref) && c.fordia.Count() == 0 && c.deduc.Count() == 0) {
    return nullptr;
  }
  TNode node = CreateElement("cana");
  TBalcXmlNode* n = node.get();
  Append(n, AddNode(T::tcStr, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra"));
  Append(n, AddNode(T::tcStr, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência"));
  // Days go between ref and the quantity totals, deductions between those totals and the money
  // values; the schema expects this sequence.
  for (auto& dia : GerarCanaFordia()) Append(n, std::move(dia));
  Append(n, AddNode(T::tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês"));
  Append(n, AddNode(T::tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt,
                    "Quantidade Total Anterior"));
  Append(n, AddNode(T::tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral"));
  for (auto& deduc : GerarCanaDeduc()) Append(n, std::move(deduc));
  // These three values are written as the model holds them. Nothing here adds up the deduc entries
  // or derives vLiqFor, so they must be filled before the XML is generated.
  Append(n, AddNode(T::tcDe2, "ZC13", "vFor", 1, 15, 1, c.vFor.to_double(),
                    "Valor dos Fornecimentos"));
  Append(n, AddNode(T::tcDe2, "ZC14", "vTotDed", 1, 15, 1, c.vTotDed.to_double(),
                    "Valor Total da Dedução"));
  Append(n, AddNode(T::tcDe2, "ZC15", "vLiqFor", 1, 15, 1, c.vLiqFor.to_double(),
                    "Valor Líquido dos Fornecimentos"));
  return node;
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarCanaFordia() {
  TNodeList result;
  const TForDiaCollection& lista = NFe.cana.fordia;
  // A month has at most 31 days. A longer list is reported and still written in full, one forDia
  // per entry, and GerarCanaDeduc treats its limit of 10 the same way.
  if (lista.Count() > 31) {
    wAlerta("ZC04", "forDia", "Grupo de Fornecimento diário de cana", Maximo(31));
  }
  for (int i = 0; i < lista.Count(); ++i) {
    const TForDiaCollectionItem& item = lista.Items(i);
    TNode node = CreateElement("forDia");
    node->SetAttribute("dia", std::to_string(item.dia));
    Append(node.get(),
           AddNode(T::tcDe10, "ZC06", "qtde", 11, 21, 1, item.qtde.to_double(), "Quantidade"));
    result.push_back(std::move(node));
  }
  return result;
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarCanaDeduc() {
  TNodeList result;
  const TDeducCollection& lista = NFe.cana.deduc;
  if (lista.Count() > 10) {
    wAlerta("ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições", Maximo(10));
  }
  for (int i = 0; i < lista.Count(); ++i) {
    const TDeducCollectionItem& item = lista.Items(i);
    TNode node = CreateElement("deduc");
    Append(node.get(),
           AddNode(T::tcStr, "ZC11", "xDed", 1, 60, 1, item.xDed, "Descrição da Dedução"));
    Append(node.get(), AddNode(T::tcDe2, "ZC12", "vDed", 1, 15, 1, item.vDed.to_double(),
                               "Valor da Dedução"));
    result.push_back(std::move(node));
  }
  return result;
}

}  // namespace fiscal
