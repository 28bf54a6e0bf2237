// Small per-item groups: the destination state's ICMS share (ICMSUFDest),
// returned-goods taxes (impostoDevol), presumed credits (gCred) and the
// item's notes (obsItem).
#include <string>

#include "fiscal/xml/nfe_xml_writer.h"
#include "fiscal/xml/nfe_xml_writer_item_util.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;
using item_xml::AlertaOcorrencias;
using item_xml::Append;
using item_xml::Valor;

// obsCont or obsFisco: xCampo as stored, checked on its trimmed text.
TNFeXmlWriter::TNode GerarObs(TNFeXmlWriter& w, std::string_view tag, std::string_view id_campo,
                              std::string_view id_texto, const TobsItem& obs) {
  TNFeXmlWriter::TNode node = w.CreateElement(tag);
  node->SetAttribute("xCampo", obs.xCampo);
  constexpr std::string_view kDescCampo = "Identificação do Campo";
  const std::string campo = platform::Aparar(obs.xCampo);
  if (campo.size() > 20) {
    w.wAlerta(id_campo, "xCampo", kDescCampo, "Tamanho maior que o máximo permitido");
  } else if (campo.empty()) {
    w.wAlerta(id_campo, "xCampo", kDescCampo, "Nenhum valor informado");
  }
  Append(*node, w.AddNode(T::tcStr, id_texto, "xTexto", 1, 60, 1, obs.xTexto, "Conteúdo do Campo"));
  return node;
}

}  // namespace

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoICMSUFDest(int i) {
  const TICMSUFDest& u = NFe.Det.Items(i).Imposto.ICMSUFDest;
  TNode node = CreateElement("ICMSUFDest");
  auto valor = [&](std::string_view id, std::string_view tag, platform::Currency v,
                   std::string_view desc) {
    Append(*node, AddNode(T::tcDe2, id, tag, 1, 15, 1, Valor(v), desc));
  };
  auto aliquota = [&](std::string_view id, std::string_view tag, platform::Currency v,
                      std::string_view desc) {
    Append(*node, AddNode(FormatoValor4ou2, id, tag, 1, TamanhoAliq(), 1, Valor(v), desc));
  };
  valor("NA03", "vBCUFDest", u.vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
  if (NFe.infNFe.Versao >= 4.00) {
    valor("NA04", "vBCFCPUFDest", u.vBCFCPUFDest, "Valor da BC do ICMS na UF do destinatário");
  }
  aliquota("NA05", "pFCPUFDest", u.pFCPUFDest,
           "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
  aliquota("NA07", "pICMSUFDest", u.pICMSUFDest, "Alíquota interna da UF do destinatário");
  Append(*node, AddNode(T::tcDe2, "NA09", "pICMSInter", 1, 5, 1, Valor(u.pICMSInter),
                        "Alíquota interestadual das UF envolvidas"));
  aliquota("NA11", "pICMSInterPart", u.pICMSInterPart,
           "Percentual provisório de partilha entre os Estados");
  valor("NA13", "vFCPUFDest", u.vFCPUFDest, "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
  valor("NA15", "vICMSUFDest", u.vICMSUFDest,
        "Valor do ICMS de partilha para a UF do destinatário");
  valor("NA17", "vICMSUFRemet", u.vICMSUFRemet, "Valor do ICMS de partilha para a UF do remetente");
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoDevol(int i) {
  const TDetCollectionItem& item = NFe.Det.Items(i);
  TNode node = CreateElement("impostoDevol");
  Append(*node, AddNode(T::tcDe2, "U51", "pDevol", 1, 5, 1, Valor(item.pDevol),
                        "Percentual da Mercadoria Devolvida"));
  TBalcXmlNode* ipi = node->AppendChild(CreateElement("IPI"));
  Append(*ipi, AddNode(T::tcDe2, "U61", "vIPIDevol", 1, 15, 1, Valor(item.vIPIDevol),
                       "Valor do IPI Devolvido"));
  return node;
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarDetProdgCred(int i) {
  const TCredPresumidoCollection& lista = NFe.Det.Items(i).Prod.CredPresumido;
  TNodeList nodes;
  for (int j = 0; j < lista.Count(); ++j) {
    const TCredPresumidoCollectionItem& c = lista.Items(j);
    TNode node = CreateElement("gCred");
    Append(*node,
           AddNode(T::tcStr, "I05h", "cCredPresumido", 8, 10, 1, c.cCredPresumido,
                   "Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item"));
    Append(*node, AddNode(FormatoValor4ou2, "I05i", "pCredPresumido", 1, TamanhoAliq(), 1,
                          c.pCredPresumido, "Percentual do Crédito Presumido"));
    Append(*node, AddNode(T::tcDe2, "I05j", "vCredPresumido", 1, 15, 1, c.vCredPresumido,
                          "Valor do Crédito Presumido"));
    nodes.push_back(std::move(node));
  }
  if (lista.Count() > 4) {
    AlertaOcorrencias(*this, "I05g", "gCred", 4, "Quantidade de Documento Fiscal");
  }
  return nodes;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetObsItem(int i) {
  const TDetCollectionItem& item = NFe.Det.Items(i);
  const bool cont = !item.obsCont.xTexto.empty();
  const bool fisco = !item.obsFisco.xTexto.empty();
  if (!cont && !fisco) return nullptr;
  TNode node = CreateElement("obsItem");
  if (cont) Append(*node, GerarObs(*this, "obsCont", "VA03", "VA04", item.obsCont));
  if (fisco) Append(*node, GerarObs(*this, "obsFisco", "VA06", "VA07", item.obsFisco));
  return node;
}

}  // namespace fiscal
