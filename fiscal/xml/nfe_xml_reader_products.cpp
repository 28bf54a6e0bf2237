// Reading of the specific product groups of an item: vehicle, medicines,
// weapons and fuel.
#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;

}  // namespace

// Fills the product's single vehicle in place. Several quantities, such as power and weights, are
// text in the model, so they are stored as read and no arithmetic type is involved.
void TNFeXmlReader::LerVeicProd(const TBalcXmlNode* ANode, TProd& AProd) {
  if (ANode == nullptr) return;
  TveicProd& v = AProd.veicProd;
  // The tag ends in a lower-case p and the field in a capital one. Cilin below also differs in
  // case from its tag, so match the literals to the XML and not to the model.
  v.tpOP = LerCodigo(ANode, "tpOp", StrToTipoOperacao);
  v.chassi = LerStr(ANode, "chassi");
  v.cCor = LerStr(ANode, "cCor");
  v.xCor = LerStr(ANode, "xCor");
  v.pot = LerStr(ANode, "pot");
  v.Cilin = LerStr(ANode, "cilin");
  v.pesoL = LerStr(ANode, "pesoL");
  v.pesoB = LerStr(ANode, "pesoB");
  v.nSerie = LerStr(ANode, "nSerie");
  v.tpComb = LerStr(ANode, "tpComb");
  v.nMotor = LerStr(ANode, "nMotor");
  v.CMT = LerStr(ANode, "CMT");
  v.dist = LerStr(ANode, "dist");
  v.anoMod = LerInt(ANode, "anoMod");
  v.anoFab = LerInt(ANode, "anoFab");
  v.tpPint = LerStr(ANode, "tpPint");
  v.tpVeic = LerInt(ANode, "tpVeic");
  v.espVeic = LerInt(ANode, "espVeic");
  v.VIN = LerStr(ANode, "VIN");
  v.condVeic = LerCodigo(ANode, "condVeic", StrToCondicaoVeiculo);
  v.cMod = LerStr(ANode, "cMod");
  v.cCorDENATRAN = LerStr(ANode, "cCorDENATRAN");
  v.lota = LerInt(ANode, "lota");
  v.tpRest = LerInt(ANode, "tpRest");
}

// Adds one medicine entry per med element. It does not empty the list; LerProd does that before
// its loop, and another caller would have to do the same.
void TNFeXmlReader::LerMed(const TBalcXmlNode* ANode, TProd& AProd) {
  if (ANode == nullptr) return;
  TMedCollectionItem& m = AProd.med.New();
  m.cProdANVISA = LerStr(ANode, "cProdANVISA");
  m.xMotivoIsencao = LerStr(ANode, "xMotivoIsencao");
  m.nLote = LerStr(ANode, "nLote");
  // The type is stated because a batch quantity is not an amount of money, for which the default
  // of LerCurrency is used, as in vPMC below.
  m.qLote = LerCurrency(ANode, "qLote", T::tcDe3);
  m.dFab = LerData(ANode, "dFab");
  m.dVal = LerData(ANode, "dVal");
  m.vPMC = LerCurrency(ANode, "vPMC");
}

void TNFeXmlReader::LerArma(const TBalcXmlNode* ANode, TProd& AProd) {
  if (ANode == nullptr) return;
  // One weapon per element, so two arma elements with different serial numbers give two entries,
  // in document order.
  TArmaCollectionItem& a = AProd.arma.New();
  a.tpArma = LerCodigo(ANode, "tpArma", StrToTipoArma);
  a.nSerie = LerStr(ANode, "nSerie");
  a.nCano = LerStr(ANode, "nCano");
  a.descr = LerStr(ANode, "descr");
}

// Plain tags are read from comb itself and nested groups from their own nodes. A group that is
// absent leaves its part of AProd.comb untouched.
void TNFeXmlReader::LerComb(const TBalcXmlNode* ANode, TProd& AProd) {
  if (ANode == nullptr) return;
  TComb& c = AProd.comb;
  c.cProdANP = LerInt(ANode, "cProdANP");
  c.pMixGN = LerCurrency(ANode, "pMixGN", T::tcDe4);
  c.descANP = LerStr(ANode, "descANP");
  c.pGLP = LerCurrency(ANode, "pGLP", T::tcDe4);
  c.pGNn = LerCurrency(ANode, "pGNn", T::tcDe4);
  c.pGNi = LerCurrency(ANode, "pGNi", T::tcDe4);
  c.vPart = LerCurrency(ANode, "vPart");
  c.CODIF = LerStr(ANode, "CODIF", T::tcEsp);
  c.qTemp = LerCurrency(ANode, "qTemp", T::tcDe4);
  // This state belongs to comb itself. ICMSCons carries a tag of the same name, read further down
  // into a different field, so the two must not be merged.
  c.UFcons = LerStr(ANode, "UFCons");

  if (const TBalcXmlNode* cide = Filho(ANode, "CIDE")) {
    c.CIDE.qBCProd = LerCurrency(cide, "qBCProd", T::tcDe4);
    c.CIDE.vAliqProd = LerCurrency(cide, "vAliqProd", T::tcDe4);
    c.CIDE.vCIDE = LerCurrency(cide, "vCIDE");
  }
  // The nozzle, pump and tank numbers are integers, while the opening and closing meter readings
  // are Currency read with tcDe3. No check is made here that the closing reading is the higher
  // one.
  if (const TBalcXmlNode* enc = Filho(ANode, "encerrante")) {
    c.encerrante.nBico = LerInt(enc, "nBico");
    c.encerrante.nBomba = LerInt(enc, "nBomba");
    c.encerrante.nTanque = LerInt(enc, "nTanque");
    c.encerrante.vEncIni = LerCurrency(enc, "vEncIni", T::tcDe3);
    c.encerrante.vEncFin = LerCurrency(enc, "vEncFin", T::tcDe3);
  }
  c.pBio = LerCurrency(ANode, "pBio", T::tcDe4);
  // Adds one entry per origComb, so a blend from two states yields two entries with their own
  // shares. The shares are stored as written and are not summed or compared here.
  for (const TBalcXmlNode* orig : ANode->Childrens().FindAll("origComb")) {
    TorigCombCollectionItem& o = c.origComb.New();
    o.indImport = LerCodigo(orig, "indImport", StrToindImport);
    o.cUFOrig = LerInt(orig, "cUFOrig");
    o.pOrig = LerCurrency(orig, "pOrig", T::tcDe4);
  }
  // The group is named ICMSComb in the XML but ICMS in the model. ICMSInter and ICMSCons keep the
  // same name on both sides.
  if (const TBalcXmlNode* icms = Filho(ANode, "ICMSComb")) {
    c.ICMS.vBCICMS = LerCurrency(icms, "vBCICMS");
    c.ICMS.vICMS = LerCurrency(icms, "vICMS");
    c.ICMS.vBCICMSST = LerCurrency(icms, "vBCICMSST");
    c.ICMS.vICMSST = LerCurrency(icms, "vICMSST");
  }
  // Each of these trailing groups is tested separately, so a document may carry one without the
  // others.
  if (const TBalcXmlNode* inter = Filho(ANode, "ICMSInter")) {
    c.ICMSInter.vBCICMSSTDest = LerCurrency(inter, "vBCICMSSTDest");
    c.ICMSInter.vICMSSTDest = LerCurrency(inter, "vICMSSTDest");
  }
  if (const TBalcXmlNode* cons = Filho(ANode, "ICMSCons")) {
    c.ICMSCons.vBCICMSSTCons = LerCurrency(cons, "vBCICMSSTCons");
    c.ICMSCons.vICMSSTCons = LerCurrency(cons, "vICMSSTCons");
    // The consumption state travels inside ICMSCons, where the layout and
    // the writer put it.
    c.ICMSCons.UFcons = LerStr(cons, "UFCons");
  }
}

}  // namespace fiscal
