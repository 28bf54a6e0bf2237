// Reading the item lines from the NF-e JSON text. Items are appended to
// those already in the document; each product's own lists are cleared
// first, so they hold exactly what the text holds.
#include "fiscal/formats/json/nfe_json_groups.h"

namespace fiscal::json_nfe {

namespace {

// Clears the list, then one new item per element.
template <class TLista, class F>
void LerLista(const TLeitorJson& pai, const char* chave, TLista& lista, F ler) {
  // Clearing comes before the lookup, so old items go even when the text has no elements under
  // this key.
  lista.Clear();
  // The reader function gets a reference to an item that is already in the list and fills it in
  // place; nothing has to be added afterwards.
  for (const TLeitorJson& e : pai.Lista(chave)) ler(e, lista.New());
}

// The CNPJ of an import declaration's buyer, given under "CNPJ" or "CPF".
std::string CNPJOuCPF(const TLeitorJson& g, const std::string& atual) {
  // Same precedence as for the parties: CNPJ wins when both keys exist. With neither, the caller's
  // current value comes back unchanged, so the assignment in LerDI has no effect.
  if (g.Tem("CNPJ")) return g.Texto("CNPJ");
  if (g.Tem("CPF")) return g.Texto("CPF");
  return atual;
}

// Fills one import declaration. LerProduto hands this function to LerLista, so di is a newly added
// item.
void LerDI(const TLeitorJson& g, TDICollectionItem& di) {
  di.nDi = g.Texto("nDI");
  di.dDi = g.Data("dDI");
  di.xLocDesemb = g.Texto("xLocDesemb");
  di.UFDesemb = g.Texto("UFDesemb");
  di.dDesemb = g.Data("dDesemb");
  di.tpViaTransp = g.Codigo("tpViaTransp", StrToTipoViaTransp);
  di.vAFRMM = g.Fixo("vAFRMM");
  di.tpIntermedio = g.Codigo("tpIntermedio", StrToTipoIntermedio);
  di.CNPJ = CNPJOuCPF(g, di.CNPJ);
  di.UFTerceiro = g.Texto("UFTerceiro");
  di.cExportador = g.Texto("cExportador");
  // The additions are a list inside the declaration, so LerLista runs here within the outer
  // LerLista call for "DI".
  LerLista(g, "adi", di.adi, [](const TLeitorJson& e, TAdiCollectionItem& a) {
    a.nAdicao = e.Inteiro("nAdicao");
    // The key ends in c, "nSeqAdic", while the field is nSeqAdi.
    a.nSeqAdi = e.Inteiro("nSeqAdic");
    a.cFabricante = e.Texto("cFabricante");
    a.vDescDI = e.Fixo("vDescDI");
    a.nDraw = e.Texto("nDraw");
  });
}

// Much of the vehicle data, such as power, weights and engine number, is kept as text exactly as
// read; the years and several type codes become integers. Some keys differ from the fields in
// letter case: "tpOp" fills tpOP and "cilin" fills Cilin.
void LerVeiculo(const TLeitorJson& g, TveicProd& v) {
  v.tpOP = g.Codigo("tpOp", StrToTipoOperacao);
  v.chassi = g.Texto("chassi");
  v.cCor = g.Texto("cCor");
  v.xCor = g.Texto("xCor");
  v.pot = g.Texto("pot");
  v.Cilin = g.Texto("cilin");
  v.pesoL = g.Texto("pesoL");
  v.pesoB = g.Texto("pesoB");
  v.nSerie = g.Texto("nSerie");
  v.tpComb = g.Texto("tpComb");
  v.nMotor = g.Texto("nMotor");
  v.CMT = g.Texto("CMT");
  v.dist = g.Texto("dist");
  v.anoMod = g.Inteiro("anoMod");
  v.anoFab = g.Inteiro("anoFab");
  v.tpPint = g.Texto("tpPint");
  v.tpVeic = g.Inteiro("tpVeic");
  v.espVeic = g.Inteiro("espVeic");
  v.VIN = g.Texto("VIN");
  v.condVeic = g.Codigo("condVeic", StrToCondicaoVeiculo);
  v.cMod = g.Texto("cMod");
  v.cCorDENATRAN = g.Texto("cCorDENATRAN");
  v.lota = g.Inteiro("lota");
  v.tpRest = g.Inteiro("tpRest");
}

void LerMedicamento(const TLeitorJson& g, TMedCollectionItem& m) {
  m.cProdANVISA = g.Texto("cProdANVISA");
  m.xMotivoIsencao = g.Texto("xMotivoIsencao");
  m.nLote = g.Texto("nLote");
  m.qLote = g.Fixo("qLote");
  m.dFab = g.Data("dFab");
  m.dVal = g.Data("dVal");
  m.vPMC = g.Fixo("vPMC");
}

void LerCombustivel(const TLeitorJson& g, TComb& c) {
  c.cProdANP = g.Inteiro("cProdANP");
  c.pMixGN = g.Fixo("qMixGN");
  c.descANP = g.Texto("descANP");
  c.pGLP = g.Fixo("pGLP");
  c.pGNn = g.Fixo("pGNn");
  c.pGNi = g.Fixo("pGNi");
  c.vPart = g.Fixo("vPart");
  c.CODIF = g.Texto("CODIF");
  c.qTemp = g.Fixo("qTemp");
  // The capital C matters: "UFCons" is the consumer state of the fuel group, while the line below
  // looks for "UFcons", a different key.
  c.UFcons = g.Texto("UFCons");
  // Older texts put the consumer state here; ICMSCons, read later, wins.
  c.ICMSCons.UFcons = g.Texto("UFcons");
  c.pBio = g.Fixo("pBio");
  // The subgroups from here on are optional. A missing object leaves its fields alone, but the
  // origComb list is cleared even when the text has none.
  if (const auto e = g.Objeto("CIDE")) {
    c.CIDE.qBCProd = e->Fixo("qBCProd");
    c.CIDE.vAliqProd = e->Fixo("vAliqProd");
    c.CIDE.vCIDE = e->Fixo("vCIDE");
  }
  if (const auto e = g.Objeto("encerrante")) {
    c.encerrante.nBico = e->Inteiro("nBico");
    c.encerrante.nBomba = e->Inteiro("nBomba");
    c.encerrante.nTanque = e->Inteiro("nTanque");
    c.encerrante.vEncIni = e->Fixo("vEncIni");
    c.encerrante.vEncFin = e->Fixo("vEncFin");
  }
  LerLista(g, "origComb", c.origComb, [](const TLeitorJson& e, TorigCombCollectionItem& o) {
    o.indImport = e.Codigo("indImport", StrToindImport);
    o.cUFOrig = e.Inteiro("cUFOrig");
    o.pOrig = e.Fixo("pOrig");
  });
  // The text calls this group ICMSComb; its values go to the ICMS member of the fuel data.
  if (const auto e = g.Objeto("ICMSComb")) {
    c.ICMS.vBCICMS = e->Fixo("vBCICMS");
    c.ICMS.vICMS = e->Fixo("vICMS");
    c.ICMS.vBCICMSST = e->Fixo("vBCICMSST");
    c.ICMS.vICMSST = e->Fixo("vICMSST");
  }
  if (const auto e = g.Objeto("ICMSInter")) {
    c.ICMSInter.vBCICMSSTDest = e->Fixo("vBCICMSSTDest");
    c.ICMSInter.vICMSSTDest = e->Fixo("vICMSSTDest");
  }
  if (const auto e = g.Objeto("ICMSCons")) {
    c.ICMSCons.vBCICMSSTCons = e->Fixo("vBCICMSSTCons");
    c.ICMSCons.vICMSSTCons = e->Fixo("vICMSSTCons");
    // This must stay after the "UFcons" read above. For example, "UFcons" with SP and an ICMSCons
    // group whose "UFCons" is PR end as PR. Without an ICMSCons group, SP stays.
    c.ICMSCons.UFcons = e->Texto("UFCons");
  }
}

// Reads the plain fields first, then the product's lists, then the groups for particular kinds of
// goods. nItem is not set here; LerItem has already stored it in the same product.
void LerProduto(const TLeitorJson& g, TProd& p) {
  p.cProd = g.Texto("cProd");
  p.cEAN = g.Texto("cEAN");
  p.cBarra = g.Texto("cBarra");
  p.xProd = g.Texto("xProd");
  p.NCM = g.Texto("NCM");
  p.CEST = g.Texto("CEST");
  p.indEscala = g.Codigo("indEscala", StrToIndEscala);
  p.CNPJFab = g.Texto("CNPJFab");
  p.cBenef = g.Texto("cBenef");
  p.EXTIPI = g.Texto("EXTIPI");
  p.CFOP = g.Texto("CFOP");
  p.uCom = g.Texto("uCom");
  p.qCom = g.Fixo("qCom");
  // The two unit prices go through Decimal, the reader that nfe_json_reform.cpp uses for its
  // double fields, while quantities and amounts of the product go through Fixo. Keep the two apart
  // when adding a field.
  p.vUnCom = g.Decimal("vUnCom");
  p.vProd = g.Fixo("vProd");
  p.cEANTrib = g.Texto("cEANTrib");
  p.cBarraTrib = g.Texto("cBarraTrib");
  p.uTrib = g.Texto("uTrib");
  p.qTrib = g.Fixo("qTrib");
  p.vUnTrib = g.Decimal("vUnTrib");
  p.vFrete = g.Fixo("vFrete");
  p.vSeg = g.Fixo("vSeg");
  p.vDesc = g.Fixo("vDesc");
  p.vOutro = g.Fixo("vOutro");
  p.IndTot = g.Codigo("indTot", StrToIndicadorTotal);
  p.xPed = g.Texto("xPed");
  p.nItemPed = g.Texto("nItemPed");
  p.nRECOPI = g.Texto("nRECOPI");
  p.nFCI = g.Texto("nFCI");
  p.indBemMovelUsado = g.Codigo("indBemMovelUsado", StrToIndicadorOpcional);
  // The key in the text is "gCred", not the name of the list it fills.
  LerLista(g, "gCred", p.CredPresumido, [](const TLeitorJson& e, TCredPresumidoCollectionItem& c) {
    c.cCredPresumido = e.Texto("cCredPresumido");
    c.pCredPresumido = e.Decimal("pCredPresumido");
    c.vCredPresumido = e.Decimal("vCredPresumido");
  });
  // Each element is an object with a single NVE key, not a bare text.
  LerLista(g, "NVE", p.NVE,
           [](const TLeitorJson& e, TNVECollectionItem& n) { n.NVE = e.Texto("NVE"); });
  LerLista(g, "DI", p.DI, LerDI);
  LerLista(g, "detExport", p.detExport, [](const TLeitorJson& e, TdetExportCollectionItem& d) {
    d.nDraw = e.Texto("nDraw");
    // The text nests the export registration, key and quantity in exportInd; the document keeps
    // them flat beside nDraw. Without exportInd, only nDraw is set.
    if (const auto ind = e.Objeto("exportInd")) {
      d.nRE = ind->Texto("nRE");
      d.chNFe = ind->Texto("chNFe");
      d.qExport = ind->Fixo("qExport");
    }
  });
  LerLista(g, "rastro", p.rastro, [](const TLeitorJson& e, TRastroCollectionItem& r) {
    r.nLote = e.Texto("nLote");
    r.qLote = e.Fixo("qLote");
    r.dFab = e.Data("dFab");
    r.dVal = e.Data("dVal");
    r.cAgreg = e.Texto("cAgreg");
  });
  // The groups for vehicle, medicine, weapon and fuel are checked one by one, not as alternatives,
  // so a text with two of them fills both.
  if (const auto v = g.Objeto("veicProd")) LerVeiculo(*v, p.veicProd);
  if (const auto m = g.Objeto("med")) LerMedicamento(*m, p.med.New());
  LerLista(g, "arma", p.arma, [](const TLeitorJson& e, TArmaCollectionItem& a) {
    a.tpArma = e.Codigo("tpArma", StrToTipoArma);
    a.nSerie = e.Texto("nSerie");
    a.nCano = e.Texto("nCano");
    a.descr = e.Texto("descr");
  });
  if (const auto c = g.Objeto("comb")) LerCombustivel(*c, p.comb);
}

// Fills one item that is already part of nfe.Det. nfe is passed as const, for LerImposto, while
// the item itself is changed through det.
void LerItem(const TLeitorJson& e, const TNFe& nfe, TDetCollectionItem& det) {
  // In the text the number belongs to the det element, but the document stores it in the product.
  // It is set even when the element has no prod group.
  det.Prod.nItem = e.Inteiro("nItem");
  det.infAdProd = e.Texto("infAdProd");
  if (const auto prod = e.Objeto("prod")) LerProduto(*prod, det.Prod);
  if (const auto imposto = e.Objeto("imposto")) LerImposto(*imposto, nfe, det.Imposto);
  // The returned percentage lies directly in impostoDevol and the IPI amount one level deeper;
  // both end up flat in the item. A group without IPI sets only pDevol.
  if (const auto devol = e.Objeto("impostoDevol")) {
    det.pDevol = devol->Fixo("pDevol");
    if (const auto ipi = devol->Objeto("IPI")) det.vIPIDevol = ipi->Fixo("vIPIDevol");
  }
  // obsItem is only a wrapper. Its two notes are independent, and each is a single object, not a
  // list.
  if (const auto obs = e.Objeto("obsItem")) {
    if (const auto o = obs->Objeto("obsCont")) {
      det.obsCont.xCampo = o->Texto("xCampo");
      det.obsCont.xTexto = o->Texto("xTexto");
    }
    if (const auto o = obs->Objeto("obsFisco")) {
      det.obsFisco.xCampo = o->Texto("xCampo");
      det.obsFisco.xTexto = o->Texto("xTexto");
    }
  }
  det.vItem = e.Fixo("vItem");
  if (const auto ref = e.Objeto("DFeReferenciado")) {
    det.DFeReferenciado.chaveAcesso = ref->Texto("chaveAcesso");
    det.DFeReferenciado.nItem = ref->Inteiro("nItem");
  }
}

}  // namespace

// Items are added in the order of the text, and nfe.Det is not cleared. Reading a text with 3
// items twice into the same document leaves 6, so a caller that wants only the new items must
// start from an empty list.
void LerItens(const TLeitorJson& infNFe, TNFe& nfe) {
  for (const TLeitorJson& e : infNFe.Lista("det")) LerItem(e, nfe, nfe.Det.New());
}

}  // namespace fiscal::json_nfe
