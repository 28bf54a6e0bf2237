// INI sections of the item lines: Produto with its nested lists (NVE,
// batches, import declarations and their additions, export details,
// weapons, medicines, presumed credits), returned tax, vehicle, fuel with
// its sub-groups, the taxes, observations and the referenced document.
#include "fiscal/formats/ini/nfe_ini_groups.h"

namespace fiscal::ini_nfe {

namespace {

using platform::Currency;

// Writes the INI sections of each item line. GravarItens walks the items and runs the helpers in a
// fixed order on the shared TIniTexto: product, nested lists, fuel, presumed credits, taxes, then
// observations. The item's position n, counted from 1, is the first number in every section name
// and ties the sections of one item together; nested entries add their own number after it.
// Helpers depend on n being the same through one pass. Optional groups are decided by a key field
// or a positive amount, and some lists end at the first entry whose key field is empty.
void GravarProduto(TIniTexto& ini, int n, const TDetCollectionItem& det) {
  const TProd& p = det.Prod;
  TGravadorIni g(ini, Secao("Produto", {{n, 3}}));
  g.Inteiro("nItem", p.nItem);
  g.Texto("cProd", p.cProd);
  g.Texto("cEAN", p.cEAN);
  g.Texto("cBarra", p.cBarra);
  g.Texto("xProd", p.xProd);
  g.Texto("NCM", p.NCM);
  g.Texto("CEST", p.CEST);
  g.Texto("indEscala", IndEscalaToStr(p.indEscala));
  g.Texto("CNPJFab", p.CNPJFab);
  g.Texto("cBenef", p.cBenef);
  g.Texto("tpCredPresIBSZFM", TpCredPresIBSZFMToStr(p.tpCredPresIBSZFM));
  g.Texto("EXTIPI", p.EXTIPI);
  g.Texto("CFOP", p.CFOP);
  g.Texto("uCom", p.uCom);
  g.Fixo("qCom", p.qCom);
  g.Decimal("vUnCom", p.vUnCom);
  g.Fixo("vProd", p.vProd);
  g.Texto("cEANTrib", p.cEANTrib);
  g.Texto("cBarraTrib", p.cBarraTrib);
  g.Texto("uTrib", p.uTrib);
  g.Fixo("qTrib", p.qTrib);
  g.Decimal("vUnTrib", p.vUnTrib);
  g.Fixo("vFrete", p.vFrete);
  g.Fixo("vSeg", p.vSeg);
  g.Fixo("vDesc", p.vDesc);
  g.Fixo("vOutro", p.vOutro);
  g.Texto("IndTot", IndicadorTotalToStr(p.IndTot));
  g.Texto("xPed", p.xPed);
  g.Texto("nItemPed", p.nItemPed);
  g.Texto("nFCI", p.nFCI);
  g.Texto("nRECOPI", p.nRECOPI);
  g.Texto("indBemMovelUsado", IndicadorOpcionalToStr(p.indBemMovelUsado));
  g.Texto("infAdProd", det.infAdProd);
  g.Fixo("pDevol", det.pDevol);
  g.Fixo("vIPIDevol", det.vIPIDevol);
  g.Fixo("vTotTrib", det.Imposto.vTotTrib);
  g.Fixo("vItem", det.vItem);
}

// Writes the import declarations of item n and, under each, its additions. The list ends at the
// first declaration without nDi: with three entries whose second has none, only the first is
// written, so the numbers stay without gaps.
void GravarDI(TIniTexto& ini, int n, const TProd& p) {
  for (int k = 0; k < p.DI.Count() && !p.DI.Items(k).nDi.empty(); ++k) {
    const TDICollectionItem& di = p.DI.Items(k);
    TGravadorIni g(ini, Secao("DI", {{n, 3}, {k + 1, 3}}));
    g.Texto("nDi", di.nDi);
    g.Data("dDi", di.dDi);
    g.Texto("xLocDesemb", di.xLocDesemb);
    g.Texto("UFDesemb", di.UFDesemb);
    g.Data("dDesemb", di.dDesemb);
    g.Texto("cExportador", di.cExportador);
    g.Texto("tpViaTransp", TipoViaTranspToStr(di.tpViaTransp));
    // The freight fee belongs to sea transport; any other way writes it
    // only when it is there.
    if (di.tpViaTransp == TdocTipoViaTransp::tvMaritima || di.vAFRMM != Currency()) {
      g.Fixo("vAFRMM", di.vAFRMM);
    }
    g.Texto("tpIntermedio", TipoIntermedioToStr(di.tpIntermedio));
    // For an import on own account the third party's fields are left out unless a CNPJ is present;
    // for the other kinds both keys are written even if empty. UFTerceiro follows the same
    // decision and does not influence it.
    if (di.tpIntermedio != TdocTipoIntermedio::tiContaPropria || !di.CNPJ.empty()) {
      g.Texto("CNPJ", di.CNPJ);
      g.Texto("UFTerceiro", di.UFTerceiro);
    }
    for (int m = 0; m < di.adi.Count(); ++m) {
      const TAdiCollectionItem& a = di.adi.Items(m);
      // Three numbers name the addition: item, declaration and place in the list. The third
      // addition of the first declaration of item 2 gets {2, 3}, {1, 3}, {3, 3}. nAdicao is only
      // data inside the section and plays no part in the name.
      TGravadorIni ad(ini, Secao("LADI", {{n, 3}, {k + 1, 3}, {m + 1, 3}}));
      ad.Inteiro("nAdicao", a.nAdicao);
      ad.Inteiro("nSeqAdi", a.nSeqAdi);
      ad.Texto("cFabricante", a.cFabricante);
      ad.Fixo("vDescDI", a.vDescDI);
      ad.Texto("nDraw", a.nDraw);
    }
  }
}

// Writes the lists and optional groups that hang on a product. The layout version is passed in
// because it belongs to infNFe, not to the item, and the medicine keys depend on it.
void GravarListas(TIniTexto& ini, int n, const TDetCollectionItem& det, double versao) {
  const TProd& p = det.Prod;
  // The condition ends the loop rather than skipping an entry, so codes after an empty one are not
  // written. Count is tested first, which keeps Items within the list.
  for (int k = 0; k < p.NVE.Count() && !p.NVE.Items(k).NVE.empty(); ++k) {
    TGravadorIni(ini, Secao("NVE", {{n, 3}, {k + 1, 3}})).Texto("NVE", p.NVE.Items(k).NVE);
  }
  // Batches follow the same rule as NVE, with nLote as the field that ends the list.
  for (int k = 0; k < p.rastro.Count() && !p.rastro.Items(k).nLote.empty(); ++k) {
    const TRastroCollectionItem& r = p.rastro.Items(k);
    TGravadorIni g(ini, Secao("Rastro", {{n, 3}, {k + 1, 3}}));
    g.Texto("nLote", r.nLote);
    g.Fixo("qLote", r.qLote);
    g.DataHora("dFab", r.dFab);
    g.DataHora("dVal", r.dVal);
    g.Texto("cAgreg", r.cAgreg);
  }
  GravarDI(ini, n, p);
  // Numbered without gaps: a detail without a draw-back number but with an
  // export registration or key is written too.
  int exportacao = 0;
  for (int k = 0; k < p.detExport.Count(); ++k) {
    const TdetExportCollectionItem& d = p.detExport.Items(k);
    // Here an empty entry is skipped and later ones are still written, so the section number comes
    // from its own counter. If the first of two details is empty, the second becomes number 1.
    if (d.nDraw.empty() && d.nRE.empty() && d.chNFe.empty()) continue;
    TGravadorIni g(ini, Secao("detExport", {{n, 3}, {++exportacao, 3}}));
    g.Texto("nDraw", d.nDraw);
    g.Texto("nRe", d.nRE);
    g.Texto("chNFe", d.chNFe);
    g.Fixo("qExport", d.qExport);
  }
  // Both values also stand in the Produto section, where they are written unconditionally; this
  // section is added only for a positive percentage.
  if (det.pDevol > Currency()) {
    TGravadorIni g(ini, Secao("impostoDevol", {{n, 3}}));
    g.Fixo("pDevol", det.pDevol);
    g.Fixo("vIPIDevol", det.vIPIDevol);
  }
  const TveicProd& v = p.veicProd;
  // The chassis number decides for the whole vehicle group, so the other vehicle fields alone do
  // not open the section.
  if (!v.chassi.empty()) {
    TGravadorIni g(ini, Secao("Veiculo", {{n, 3}}));
    g.Texto("tpOP", TipoOperacaoToStr(v.tpOP));
    g.Texto("Chassi", v.chassi);
    g.Texto("cCor", v.cCor);
    g.Texto("xCor", v.xCor);
    g.Texto("pot", v.pot);
    g.Texto("Cilin", v.Cilin);
    g.Texto("pesoL", v.pesoL);
    g.Texto("pesoB", v.pesoB);
    g.Texto("nSerie", v.nSerie);
    g.Texto("tpComb", v.tpComb);
    g.Texto("nMotor", v.nMotor);
    g.Texto("CMT", v.CMT);
    g.Texto("dist", v.dist);
    g.Inteiro("anoMod", v.anoMod);
    g.Inteiro("anoFab", v.anoFab);
    g.Texto("tpPint", v.tpPint);
    g.Inteiro("tpVeic", v.tpVeic);
    g.Inteiro("espVeic", v.espVeic);
    g.Texto("VIN", v.VIN);
    g.Texto("condVeic", CondicaoVeiculoToStr(v.condVeic));
    g.Texto("cMod", v.cMod);
    g.Texto("cCorDENATRAN", v.cCorDENATRAN);
    g.Inteiro("lota", v.lota);
    g.Inteiro("tpRest", v.tpRest);
  }
  for (int k = 0; k < p.med.Count(); ++k) {
    const TMedCollectionItem& m = p.med.Items(k);
    TGravadorIni g(ini, Secao("Medicamento", {{n, 3}, {k + 1, 3}}));
    // The version selects one of two sets of keys: 4.0 writes the ANVISA code and the exemption
    // reason, 3.1 the lot, its quantity and its dates. vPMC is common to both and follows the
    // choice.
    if (versao >= 4) {
      g.Texto("cProdANVISA", m.cProdANVISA);
      g.Texto("xMotivoIsencao", m.xMotivoIsencao);
    } else {
      g.Texto("nLote", m.nLote);
      g.Fixo("qLote", m.qLote);
      g.Data("dFab", m.dFab);
      g.Data("dVal", m.dVal);
    }
    g.Fixo("vPMC", m.vPMC);
  }
  for (int k = 0; k < p.arma.Count(); ++k) {
    const TArmaCollectionItem& a = p.arma.Items(k);
    TGravadorIni g(ini, Secao("Arma", {{n, 3}, {k + 1, 3}}));
    g.Texto("tpArma", TipoArmaToStr(a.tpArma));
    g.Texto("nSerie", a.nSerie);
    g.Texto("nCano", a.nCano);
    g.Texto("descr", a.descr);
  }
}

// The fuel section for a fuel; its CIDE, pump and ICMS sections for every
// item.
void GravarCombustivel(TIniTexto& ini, int n, const TComb& c) {
  // A product code above zero marks the item as fuel. Only this section hangs on it; the origins
  // below depend on their own list, and ICMSInter and ICMSCons on their own bases.
  if (c.cProdANP > 0) {
    TGravadorIni g(ini, Secao("Combustivel", {{n, 3}}));
    g.Inteiro("cProdANP", c.cProdANP);
    g.Fixo("pMixGN", c.pMixGN);
    g.Texto("descANP", c.descANP);
    g.Fixo("pGLP", c.pGLP);
    g.Fixo("pGNn", c.pGNn);
    g.Fixo("pGNi", c.pGNi);
    g.Fixo("vPart", c.vPart);
    g.Texto("CODIF", c.CODIF);
    g.Fixo("qTemp", c.qTemp);
    g.Texto("UFCons", c.UFcons);
    g.Fixo("pBio", c.pBio);
  }
  for (int k = 0; k < c.origComb.Count(); ++k) {
    const TorigCombCollectionItem& o = c.origComb.Items(k);
    // The origin's number takes 2 in its pair while the item's keeps 3, so the two parts of this
    // name are not built alike.
    TGravadorIni g(ini, Secao("origComb", {{n, 3}, {k + 1, 2}}));
    g.Texto("indImport", indImportToStr(o.indImport));
    g.Inteiro("cUFOrig", o.cUFOrig);
    g.Fixo("pOrig", o.pOrig);
  }
  TGravadorIni cide(ini, Secao("CIDE", {{n, 3}}));
  cide.Fixo("qBCprod", c.CIDE.qBCProd);
  cide.Fixo("vAliqProd", c.CIDE.vAliqProd);
  cide.Fixo("vCIDE", c.CIDE.vCIDE);
  TGravadorIni enc(ini, Secao("encerrante", {{n, 3}}));
  enc.Inteiro("nBico", c.encerrante.nBico);
  enc.Inteiro("nBomba", c.encerrante.nBomba);
  enc.Inteiro("nTanque", c.encerrante.nTanque);
  enc.Fixo("vEncIni", c.encerrante.vEncIni);
  enc.Fixo("vEncFin", c.encerrante.vEncFin);
  TGravadorIni icms(ini, Secao("ICMSComb", {{n, 3}}));
  icms.Fixo("vBCICMS", c.ICMS.vBCICMS);
  icms.Fixo("vICMS", c.ICMS.vICMS);
  icms.Fixo("vBCICMSST", c.ICMS.vBCICMSST);
  icms.Fixo("vICMSST", c.ICMS.vICMSST);
  // A positive base writes the group. With a base of zero the section is left out, even if
  // vICMSSTDest holds an amount.
  if (c.ICMSInter.vBCICMSSTDest > Currency()) {
    TGravadorIni g(ini, Secao("ICMSInter", {{n, 3}}));
    g.Fixo("vBCICMSSTDest", c.ICMSInter.vBCICMSSTDest);
    g.Fixo("vICMSSTDest", c.ICMSInter.vICMSSTDest);
  }
  if (c.ICMSCons.vBCICMSSTCons > Currency()) {
    TGravadorIni g(ini, Secao("ICMSCons", {{n, 3}}));
    g.Fixo("vBCICMSSTCons", c.ICMSCons.vBCICMSSTCons);
    g.Fixo("vICMSSTCons", c.ICMSCons.vICMSSTCons);
    // This is the UFcons of the ICMSCons group; the Combustivel section has a UFCons key too,
    // filled from the fuel group itself.
    g.Texto("UFCons", c.ICMSCons.UFcons);
  }
}

void GravarFinalDoItem(TIniTexto& ini, int n, const TDetCollectionItem& det) {
  // An item has at most one observation of each kind, so the section needs only the item number.
  // The text decides: xCampo without xTexto writes nothing.
  if (!det.obsCont.xTexto.empty()) {
    TGravadorIni g(ini, Secao("obsContItem", {{n, 3}}));
    g.Texto("xCampo", det.obsCont.xCampo);
    g.Texto("xTexto", det.obsCont.xTexto);
  }
  if (!det.obsFisco.xTexto.empty()) {
    TGravadorIni g(ini, Secao("obsFiscoItem", {{n, 3}}));
    g.Texto("xCampo", det.obsFisco.xCampo);
    g.Texto("xTexto", det.obsFisco.xTexto);
  }
  // Opened for every item without a condition, unlike the two observations above. The nItem
  // written here is the line in the referenced document, not the number n of this item.
  TGravadorIni g(ini, Secao("DFeReferenciado", {{n, 3}}));
  g.Texto("chaveAcesso", det.DFeReferenciado.chaveAcesso);
  g.Inteiro("nItem", det.DFeReferenciado.nItem);
}

}  // namespace

// Entry point for the items, called between GravarCabecalho and GravarFechamento. An empty Det
// writes nothing.
void GravarItens(TIniTexto& ini, const TNFe& nfe) {
  for (int i = 0; i < nfe.Det.Count(); ++i) {
    // Section numbers come from the position in the list. An item whose nItem is 7 but which
    // stands first gets Produto number 1, with 7 as the value of the key nItem.
    const int n = i + 1;
    const TDetCollectionItem& det = nfe.Det.Items(i);
    GravarProduto(ini, n, det);
    GravarListas(ini, n, det, nfe.infNFe.Versao);
    GravarCombustivel(ini, n, det.Prod.comb);
    for (int k = 0; k < det.Prod.CredPresumido.Count(); ++k) {
      const TCredPresumidoCollectionItem& c = det.Prod.CredPresumido.Items(k);
      // The credit's number is built with 1 in its pair, against 3 for the item. It is part of the
      // section name, so it has to stay in step with what reads the text.
      TGravadorIni g(ini, Secao("gCred", {{n, 3}, {k + 1, 1}}));
      g.Texto("cCredPresumido", c.cCredPresumido);
      g.Decimal("pCredPresumido", c.pCredPresumido);
      g.Decimal("vCredPresumido", c.vCredPresumido);
    }
    // The taxes also receive the whole document, besides the item's own tax group and the number n
    // that the other sections of this item use.
    GravarImposto(ini, nfe, n, det.Imposto);
    GravarFinalDoItem(ini, n, det);
  }
}

}  // namespace fiscal::ini_nfe
