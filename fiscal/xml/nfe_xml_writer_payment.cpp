// Billing (cobr: invoice and instalments) and payment (pag: payment lines,
// card data and change).
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "fiscal/xml/nfe_xml_writer_item_util.h"
#include "platform/currency.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;
using TNode = TNFeXmlWriter::TNode;
using item_xml::AlertaOcorrencias;
using item_xml::Append;
using item_xml::Valor;
using platform::Currency;

// Text made up only of blanks counts as empty.
bool Vazio(const std::string& text) { return platform::Aparar(text).empty(); }

TNode GerarFat(TNFeXmlWriter& w, const TFat& fat, bool v400) {
  const Currency zero;
  // The invoice is left out only when the number is blank and no amount is above zero. A net value
  // of 0.01 alone is enough to write it; a negative amount alone is not.
  if (Vazio(fat.nFat) && fat.vOrig <= zero && fat.vDesc <= zero && fat.vLiq <= zero) {
    return nullptr;
  }
  // The fields become required only when both conditions hold. Layout 3.10 gives 0 even with the
  // option on, and 4.00 gives 0 with the option off.
  const int occ = w.Opcoes().CamposFatObrigatorios && v400 ? 1 : 0;
  TNode node = w.CreateElement("fat");
  Append(*node, w.AddNode(T::tcStr, "Y03", "nFat", 1, 60, occ, fat.nFat, "Número da fatura"));
  Append(*node, w.AddNode(T::tcDe2, "Y04", "vOrig", 1, 15, occ, Valor(fat.vOrig),
                          "Valor Original da Fatura"));
  Append(*node, w.AddNode(T::tcDe2, "Y05", "vDesc", 1, 15, occ, Valor(fat.vDesc),
                          "Valor do desconto"));
  Append(*node, w.AddNode(T::tcDe2, "Y06", "vLiq", 1, 15, occ, Valor(fat.vLiq),
                          "Valor Líquido da Fatura"));
  return node;
}

// Number and due date are required from layout 4.00 and optional before it; the amount is required
// in both cases.
TNode GerarDup(TNFeXmlWriter& w, const TDupCollectionItem& dup, bool v400) {
  const int occ = v400 ? 1 : 0;
  TNode node = w.CreateElement("dup");
  Append(*node, w.AddNode(T::tcStr, "Y08", "nDup", 1, 60, occ, dup.nDup, "Número da duplicata"));
  Append(*node, w.AddNode(T::tcDat, "Y09", "dVenc", 10, 10, occ, TXmlDateTime{dup.dVenc},
                          "Data de vencimento"));
  Append(*node,
         w.AddNode(T::tcDe2, "Y10", "vDup", 1, 15, 1, Valor(dup.vDup), "Valor da duplicata"));
  return node;
}

// Called only for a line whose tpIntegra is informed, which is why that field can be required here
// while the other card fields stay optional.
TNode GerarCard(TNFeXmlWriter& w, const TpagCollectionItem& p) {
  TNode card = w.CreateElement("card");
  Append(*card, w.AddNode(T::tcStr, "YA04a", "tpIntegra", 1, 1, 1, tpIntegraToStr(p.tpIntegra),
                          "Tipo de Integração para pagamento"));
  Append(*card, w.AddNode(T::tcStr, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)"));
  Append(*card, w.AddNode(T::tcStr, "YA06", "tBand", 2, 2, 0, BandeiraCartaoToStr(p.tBand),
                          "Bandeira da Operadora de Cartão"));
  Append(*card, w.AddNode(T::tcStr, "YA07", "cAut", 1, 128, 0, p.cAut, "Número da Autorização"));
  Append(*card, w.AddNode(T::tcStr, "YA07a", "CNPJReceb", 14, 14, 0, p.CNPJReceb,
                          "CNPJ do beneficiário do pagamento"));
  Append(*card, w.AddNode(T::tcStr, "YA07b", "idTermPag", 0, 40, 0, p.idTermPag,
                          "Identificador do terminal de pagamento"));
  return card;
}

// One payment line: detPag from layout 4.00, a pag of its own before.
void GerarLinhaPag(TNFeXmlWriter& w, TBalcXmlNode& node, const TpagCollectionItem& p,
                   bool v400) {
  // Only detPag of layout 4.00 has this field, and it goes first because the children keep the
  // order of the calls.
  if (v400) {
    Append(node, w.AddNode(T::tcStr, "YA01b", "indPag", 1, 1, 0, IndicadorPagamentoToStr(p.indPag),
                           "Indicador da forma de pagamento"));
  }
  Append(node, w.AddNode(T::tcStr, "YA02", "tPag", 2, 2, 1, FormaPagamentoToStr(p.tPag),
                         "Forma de Pagamento"));
  Append(node, w.AddNode(T::tcStr, "YA02a", "xPag", 2, 60, 0, p.xPag,
                         "Descrição da forma de Pagamento"));
  Append(node, w.AddNode(T::tcDe2, "YA03", "vPag", 1, 15, 1, Valor(p.vPag), "Valor do Pagamento"));
  Append(node, w.AddNode(T::tcDat, "YA03a", "dPag", 10, 10, 0, TXmlDateTime{p.dPag},
                         "Data de pagamento do Documento de Arrecadação"));
  // The two fields travel as a pair: if either one is filled, both are requested with occurrence
  // 1, so a lone CNPJPag also brings up the empty UFPag.
  if (!p.CNPJPag.empty() || !p.UFPag.empty()) {
    Append(node, w.AddNode(T::tcStr, "YA03c", "CNPJPag", 14, 14, 1, p.CNPJPag,
                           "CNPJ Transacional do Pagamento"));
    Append(node, w.AddNode(T::tcStr, "YA03d", "UFPag", 2, 2, 1, p.UFPag,
                           "UF do CNPJ do estabelecimento onde o pagamento foi "
                           "processado/transacionado/recebido"));
  }
  // tpIntegra alone decides on the card group. An authorisation number or card brand on a line
  // without it is not written.
  if (p.tpIntegra != TtpIntegra::tiNaoInformado) Append(node, GerarCard(w, p));
}

}  // namespace

TNFeXmlWriter::TNode TNFeXmlWriter::GerarCobr() {
  const TCobr& Cobr = NFe.Cobr;
  const bool v400 = NFe.infNFe.Versao >= 4.00;
  // Built before cobr exists, because its result helps to decide whether cobr is needed at all.
  // With no invoice and no instalment the whole group is dropped instead of leaving an empty
  // element.
  TNode fat = GerarFat(*this, Cobr.Fat, v400);
  if (!fat && Cobr.Dup.Count() == 0) return nullptr;

  TNode node = CreateElement("cobr");
  // fat can still be null here, when there are instalments but no invoice data.
  Append(*node, std::move(fat));
  for (int j = 0; j < Cobr.Dup.Count(); ++j) {
    Append(*node, GerarDup(*this, Cobr.Dup.Items(j), v400));
  }
  // The alert comes after the loop, so instalments beyond the 120th are written as well.
  if (Cobr.Dup.Count() > 120) AlertaOcorrencias(*this, "Y07", "dup", 120);
  return node;
}

// Layout 4.00 gathers the lines in one pag; older layouts repeat pag for each line. Two payments
// give one pag with two detPag in 4.00, and two pag elements in 3.10. With no payments, 4.00 still
// returns one pag, while older layouts return an empty list.
TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarPag() {
  const TpagCollection& pag = NFe.pag;
  const bool v400 = NFe.infNFe.Versao >= 4.00;
  TNodeList result;
  if (v400) {
    TNode node = CreateElement("pag");
    for (int j = 0; j < pag.Count(); ++j) {
      // The line is attached first and filled afterwards. The parent owns it, and the reference
      // stays valid when node is moved into the result, since only the ownership moves.
      TBalcXmlNode& det = *node->AppendChild(CreateElement("detPag"));
      GerarLinhaPag(*this, det, pag.Items(j), true);
    }
    // The change belongs to the group and not to a line, so it follows the last detPag. Older
    // layouts do not write it.
    Append(*node, AddNode(T::tcDe2, "YA09", "vTroco", 1, 15, 0, Valor(pag.vTroco),
                          "Valor do Pagamento"));
    result.push_back(std::move(node));
  } else {
    for (int j = 0; j < pag.Count(); ++j) {
      TNode node = CreateElement("pag");
      GerarLinhaPag(*this, *node, pag.Items(j), false);
      result.push_back(std::move(node));
    }
  }
  // The limit counts payment lines in both layouts, although in 4.00 they share a single pag.
  if (pag.Count() > 100) AlertaOcorrencias(*this, "YA01", "pag", 100, "");
  return result;
}

}  // namespace fiscal
