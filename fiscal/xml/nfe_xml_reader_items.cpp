// Reading of the item lines: det with its product group prod and the
// repeated NVE, gCred, DI/adi, detExport and rastro, the returned tax, the
// item observations and the referenced document.
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;

}  // namespace

// Handles one det element and adds one item to NFe->Det even when the groups inside are absent.
// The product readers consult infNFe.Versao, so it must be known by now.
void TNFeXmlReader::LerDet(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  // The entry is added before the count is taken, which makes numbering start at 1: the third det
  // read into an empty list gets 3 even if its attribute says 7.
  TDetCollectionItem& item = NFe->Det.New();
  // Numbered by position: the element's own nItem attribute is not trusted.
  item.Prod.nItem = NFe->Det.Count();
  item.infAdProd = LerStr(ANode, "infAdProd");

  // Both groups are passed on without a test for absence. LerProd returns on null, leaving the new
  // item's product data at its initial values apart from the number set above.
  LerProd(Filho(ANode, "prod"), item);
  LerImposto(Filho(ANode, "imposto"), item);

  // The percentage sits directly in impostoDevol, but the returned amount is one level deeper,
  // inside IPI. Without IPI the percentage is still read and vIPIDevol stays unchanged.
  if (const TBalcXmlNode* devol = Filho(ANode, "impostoDevol")) {
    item.pDevol = LerCurrency(devol, "pDevol");
    if (const TBalcXmlNode* ipi = Filho(devol, "IPI")) {
      item.vIPIDevol = LerCurrency(ipi, "vIPIDevol");
    }
  }

  LerObsItem(Filho(ANode, "obsItem"), item);
  item.vItem = LerCurrency(ANode, "vItem");

  if (const TBalcXmlNode* ref = Filho(ANode, "DFeReferenciado")) {
    item.DFeReferenciado.chaveAcesso = LerStr(ref, "chaveAcesso");
    item.DFeReferenciado.nItem = LerInt(ref, "nItem");
  }
}

void TNFeXmlReader::LerProd(const TBalcXmlNode* ANode, TDetCollectionItem& AItem) {
  if (ANode == nullptr) return;
  TProd& prod = AItem.Prod;
  // Guards the tags that belong to 4.00 and later. For an older document those fields are not even
  // overwritten with empty values.
  const bool v400 = NFe->infNFe.Versao >= 4.00;

  prod.cProd = LerStr(ANode, "cProd");
  prod.cEAN = LerStr(ANode, "cEAN");
  prod.cBarra = LerStr(ANode, "cBarra");
  prod.xProd = LerStr(ANode, "xProd");
  prod.NCM = LerStr(ANode, "NCM");
  prod.CEST = LerStr(ANode, "CEST");
  if (v400) {
    prod.indEscala = LerCodigo(ANode, "indEscala", StrToIndEscala);
    prod.CNPJFab = LerStr(ANode, "CNPJFab");
    prod.cBenef = LerStr(ANode, "cBenef");
    // These elements and their children are matched whatever their namespace prefix, unlike the
    // plain lookups in the rest of this method. That is why the values go through FilhoAnyNs and
    // ObterConteudo rather than LerStr and LerDouble.
    for (const TBalcXmlNode* cred : ANode->Childrens().FindAllAnyNs("gCred")) {
      TCredPresumidoCollectionItem& c = prod.CredPresumido.New();
      c.cCredPresumido = VarToStr(ObterConteudo(FilhoAnyNs(cred, "cCredPresumido"), T::tcStr));
      c.pCredPresumido = VarToDouble(ObterConteudo(FilhoAnyNs(cred, "pCredPresumido"), T::tcDe4));
      c.vCredPresumido = VarToDouble(ObterConteudo(FilhoAnyNs(cred, "vCredPresumido"), T::tcDe2));
    }
  }
  // Stands outside the version test above, so it is read for every layout.
  prod.tpCredPresIBSZFM = StrToTpCredPresIBSZFM(LerStr(ANode, "tpCredPresIBSZFM"));
  prod.EXTIPI = LerStr(ANode, "EXTIPI");
  prod.CFOP = LerStr(ANode, "CFOP", T::tcEsp);
  prod.uCom = LerStr(ANode, "uCom");
  prod.qCom = LerCurrency(ANode, "qCom", T::tcDe4);
  // Unit prices are kept as double and read with tcDe10, while quantities and amounts use
  // Currency. Changing the field to Currency would lose decimals, since that type holds a fixed
  // number of them.
  prod.vUnCom = LerDouble(ANode, "vUnCom", T::tcDe10);
  prod.vProd = LerCurrency(ANode, "vProd");
  prod.cEANTrib = LerStr(ANode, "cEANTrib");
  prod.cBarraTrib = LerStr(ANode, "cBarraTrib");
  prod.uTrib = LerStr(ANode, "uTrib");
  prod.qTrib = LerCurrency(ANode, "qTrib", T::tcDe4);
  prod.vUnTrib = LerDouble(ANode, "vUnTrib", T::tcDe10);
  prod.vFrete = LerCurrency(ANode, "vFrete");
  prod.vSeg = LerCurrency(ANode, "vSeg");
  prod.vDesc = LerCurrency(ANode, "vDesc");
  prod.vOutro = LerCurrency(ANode, "vOutro");
  prod.IndTot = LerCodigo(ANode, "indTot", StrToIndicadorTotal);
  prod.xPed = LerStr(ANode, "xPed");
  prod.nItemPed = LerStr(ANode, "nItemPed");
  prod.nRECOPI = LerStr(ANode, "nRECOPI");
  prod.nFCI = LerStr(ANode, "nFCI");
  prod.indBemMovelUsado = LerCodigo(ANode, "indBemMovelUsado", StrToIndicadorOpcional);

  // A reference to the node's own child list, shared by the loops below. The XML tree must stay
  // alive and unchanged until they finish.
  const TBalcXMLNodeList& filhos = ANode->Childrens();
  for (const TBalcXmlNode* nve : filhos.FindAll("NVE")) {
    prod.NVE.New().NVE = VarToStr(ObterConteudo(nve, T::tcStr));
  }
  // LerDI appends, so the list is emptied first; otherwise a second read into the same product
  // would keep the earlier entries too. The same order, clear and then append, holds for
  // detExport, rastro, med and arma.
  prod.DI.Clear();
  for (const TBalcXmlNode* di : filhos.FindAll("DI")) LerDI(di, prod);
  prod.detExport.Clear();
  for (const TBalcXmlNode* exp : filhos.FindAll("detExport")) LerDetExport(exp, prod);
  prod.rastro.Clear();
  for (const TBalcXmlNode* rastro : filhos.FindAll("rastro")) LerRastro(rastro, prod);
  // A vehicle, like fuel, is a single group and not a list: one lookup is enough, and absence is
  // handled inside LerVeicProd.
  LerVeicProd(Filho(ANode, "veicProd"), prod);
  prod.med.Clear();
  for (const TBalcXmlNode* med : filhos.FindAll("med")) LerMed(med, prod);
  prod.arma.Clear();
  for (const TBalcXmlNode* arma : filhos.FindAll("arma")) LerArma(arma, prod);
  LerComb(Filho(ANode, "comb"), prod);
}

// Appends one declaration to the product. The reference returned by New stays in use until the
// end, so nothing may be added to AProd.DI in between.
void TNFeXmlReader::LerDI(const TBalcXmlNode* ANode, TProd& AProd) {
  if (ANode == nullptr) return;
  TDICollectionItem& di = AProd.DI.New();
  di.nDi = LerStr(ANode, "nDI");
  di.dDi = LerData(ANode, "dDI");
  di.xLocDesemb = LerStr(ANode, "xLocDesemb");
  di.UFDesemb = LerStr(ANode, "UFDesemb");
  di.dDesemb = LerData(ANode, "dDesemb");
  di.tpViaTransp = LerCodigoNumerico(ANode, "tpViaTransp", StrToTipoViaTransp);
  di.vAFRMM = LerCurrency(ANode, "vAFRMM");
  di.tpIntermedio = LerCodigoNumerico(ANode, "tpIntermedio", StrToTipoIntermedio);
  di.CNPJ = ObterCNPJCPF(ANode);
  di.UFTerceiro = LerStr(ANode, "UFTerceiro");
  di.cExportador = LerStr(ANode, "cExportador");

  di.adi.Clear();
  for (const TBalcXmlNode* adi : ANode->Childrens().FindAll("adi")) {
    TAdiCollectionItem& a = di.adi.New();
    a.nAdicao = LerInt(adi, "nAdicao");
    // Tag and field differ by a letter: the XML says nSeqAdic, the model nSeqAdi. Searching for
    // one will not find the other.
    a.nSeqAdi = LerInt(adi, "nSeqAdic");
    a.cFabricante = LerStr(adi, "cFabricante");
    a.vDescDI = LerCurrency(adi, "vDescDI");
    a.nDraw = LerStr(adi, "nDraw");
  }
}

void TNFeXmlReader::LerDetExport(const TBalcXmlNode* ANode, TProd& AProd) {
  if (ANode == nullptr) return;
  TdetExportCollectionItem& exp = AProd.detExport.New();
  exp.nDraw = LerStr(ANode, "nDraw");
  // The layout puts nRE, chNFe and qExport in exportInd; without it they
  // read empty.
  const TBalcXmlNode* ind = Filho(ANode, "exportInd");
  // ind may be null here and is passed on as it is, so these reads rely on LerStr and LerCurrency
  // accepting a null node. nDraw, in contrast, comes from detExport itself.
  exp.nRE = LerStr(ind, "nRE");
  exp.chNFe = LerStr(ind, "chNFe");
  exp.qExport = LerCurrency(ind, "qExport", T::tcDe4);
}

// Adds one batch entry; LerProd has emptied the list beforehand. The quantity is read with tcDe3,
// as in LerMed.
void TNFeXmlReader::LerRastro(const TBalcXmlNode* ANode, TProd& AProd) {
  if (ANode == nullptr) return;
  TRastroCollectionItem& r = AProd.rastro.New();
  r.nLote = LerStr(ANode, "nLote");
  r.qLote = LerCurrency(ANode, "qLote", T::tcDe3);
  r.dFab = LerData(ANode, "dFab");
  r.dVal = LerData(ANode, "dVal");
  r.cAgreg = LerStr(ANode, "cAgreg");
}

void TNFeXmlReader::LerObsItem(const TBalcXmlNode* ANode, TDetCollectionItem& AItem) {
  if (ANode == nullptr) return;
  // One routine serves both observations, which have the same shape: the field name is an
  // attribute and the text a child element. A missing observation, or a missing attribute, leaves
  // that part of destino unchanged.
  const auto ler = [this](const TBalcXmlNode* obs, TobsItem& destino) {
    if (obs == nullptr) return;
    // The attribute is kept as written, blanks included.
    if (const TBalcXmlAttribute* campo = obs->Attributes().Find("xCampo")) {
      destino.xCampo = campo->Content();
    }
    destino.xTexto = LerStr(obs, "xTexto");
  };
  ler(Filho(ANode, "obsCont"), AItem.obsCont);
  ler(Filho(ANode, "obsFisco"), AItem.obsFisco);
}

}  // namespace fiscal
