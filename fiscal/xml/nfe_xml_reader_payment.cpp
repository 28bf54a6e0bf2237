// Reader of billing (cobr: invoice and instalments) and payment (pag), both
// found under infNFe with any prefix.
#include <vector>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace fiscal {

// AInfNFe must not be null, since the older payment layout reads its children directly.
// infNFe.Versao must also be set before the call.
void TNFeXmlReader::LerCobrPag(const TBalcXmlNode* AInfNFe) {
  if (const TBalcXmlNode* cobr = FilhoAnyNs(AInfNFe, "cobr")) {
    if (const TBalcXmlNode* fat = FilhoAnyNs(cobr, "fat")) {
      TFat& f = NFe->Cobr.Fat;
      f.nFat = LerStr(fat, "nFat");
      f.vOrig = LerCurrency(fat, "vOrig");
      f.vDesc = LerCurrency(fat, "vDesc");
      f.vLiq = LerCurrency(fat, "vLiq");
    }
    // Emptied only when cobr exists. Instalments already held by NFe remain if the document has no
    // billing group.
    NFe->Cobr.Dup.Clear();
    for (const TBalcXmlNode* dup : cobr->Childrens().FindAll("dup")) {
      TDupCollectionItem& item = NFe->Cobr.Dup.New();
      item.nDup = LerStr(dup, "nDup");
      item.dVenc = LerData(dup, "dVenc");
      item.vDup = LerCurrency(dup, "vDup");
    }
  }

  const double versao = NFe->infNFe.Versao;
  // Billing above is read for every version, but payment stops here before 3.00, leaving NFe->pag
  // as it was.
  if (versao < 3.00) return;
  NFe->pag.Clear();
  std::vector<TBalcXmlNode*> entradas;
  // Both layouts are reduced to one list of nodes so the loop below can serve them. A 4.00
  // document has one pag holding several detPag, while a 3.10 document repeats pag itself; two
  // payments give two nodes either way.
  if (versao >= 4.00) {
    if (const TBalcXmlNode* pag = FilhoAnyNs(AInfNFe, "pag")) {
      NFe->pag.vTroco = LerCurrency(pag, "vTroco");
      entradas = pag->Childrens().FindAllAnyNs("detPag");
    }
  } else {
    entradas = AInfNFe->Childrens().FindAllAnyNs("pag");
  }

  for (const TBalcXmlNode* entrada : entradas) {
    TpagCollectionItem& item = NFe->pag.New();
    item.indPag = StrToIndicadorPagamento(LerStr(entrada, "indPag"));
    item.tPag = LerCodigo(entrada, "tPag", StrToFormaPagamento);
    item.xPag = LerStr(entrada, "xPag");
    item.vPag = LerCurrency(entrada, "vPag");
    item.dPag = LerData(entrada, "dPag");
    item.CNPJPag = LerStr(entrada, "CNPJPag");
    item.UFPag = LerStr(entrada, "UFPag");
    // Card data is optional. Without the group the new entry keeps its initial values for these
    // fields.
    if (const TBalcXmlNode* card = Filho(entrada, "card")) {
      item.tpIntegra = LerCodigo(card, "tpIntegra", StrToPagTpIntegra);
      item.CNPJ = LerStr(card, "CNPJ");
      item.tBand = LerCodigo(card, "tBand", StrToBandeiraCartao);
      item.cAut = LerStr(card, "cAut");
      item.CNPJReceb = LerStr(card, "CNPJReceb");
      item.idTermPag = LerStr(card, "idTermPag");
    }
  }
}

}  // namespace fiscal
