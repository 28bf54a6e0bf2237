// Field-by-field comparison of two documents for the reader tests: the
// document as written and the one read back from that XML. Each mismatch
// is one test failure naming the field.
#pragma once

#include <gtest/gtest.h>

#include "fiscal/model/document/nfe_root.h"

namespace fiscal::testing {

#define BALC_SAME(field) EXPECT_EQ(a.field, b.field) << "field " #field

inline void ExpectSameIde(const TIde& a, const TIde& b) {
  BALC_SAME(cUF); BALC_SAME(cNF); BALC_SAME(natOp); BALC_SAME(modelo); BALC_SAME(serie);
  BALC_SAME(nNF); BALC_SAME(dEmi); BALC_SAME(dSaiEnt); BALC_SAME(tpNF); BALC_SAME(idDest);
  BALC_SAME(cMunFG); BALC_SAME(cMunFGIBS); BALC_SAME(tpImp); BALC_SAME(tpEmis); BALC_SAME(cDV);
  BALC_SAME(tpAmb); BALC_SAME(finNFe); BALC_SAME(tpNFDebito); BALC_SAME(tpNFCredito);
  BALC_SAME(indFinal); BALC_SAME(indPres); BALC_SAME(indIntermed); BALC_SAME(procEmi);
  BALC_SAME(verProc); BALC_SAME(dhCont); BALC_SAME(xJust); BALC_SAME(dPrevEntrega);
  BALC_SAME(gCompraGov.tpEnteGov); BALC_SAME(gCompraGov.pRedutor); BALC_SAME(gCompraGov.tpOperGov);
  ASSERT_EQ(a.NFref.Count(), b.NFref.Count());
  for (int i = 0; i < a.NFref.Count(); ++i) {
    SCOPED_TRACE(i);
    const TNFrefCollectionItem& x = a.NFref.Items(i);
    const TNFrefCollectionItem& y = b.NFref.Items(i);
    EXPECT_EQ(x.refNFe, y.refNFe);
    EXPECT_EQ(x.refNFeSig, y.refNFeSig);
    EXPECT_EQ(x.refCTe, y.refCTe);
    EXPECT_EQ(x.RefNF.cUF, y.RefNF.cUF);
    EXPECT_EQ(x.RefNF.AAMM, y.RefNF.AAMM);
    EXPECT_EQ(x.RefNF.CNPJ, y.RefNF.CNPJ);
    EXPECT_EQ(x.RefNF.modelo, y.RefNF.modelo);
    EXPECT_EQ(x.RefNF.serie, y.RefNF.serie);
    EXPECT_EQ(x.RefNF.nNF, y.RefNF.nNF);
    EXPECT_EQ(x.RefNFP.cUF, y.RefNFP.cUF);
    EXPECT_EQ(x.RefNFP.AAMM, y.RefNFP.AAMM);
    EXPECT_EQ(x.RefNFP.CNPJCPF, y.RefNFP.CNPJCPF);
    EXPECT_EQ(x.RefNFP.IE, y.RefNFP.IE);
    EXPECT_EQ(x.RefNFP.modelo, y.RefNFP.modelo);
    EXPECT_EQ(x.RefNFP.serie, y.RefNFP.serie);
    EXPECT_EQ(x.RefNFP.nNF, y.RefNFP.nNF);
    EXPECT_EQ(x.RefECF.modelo, y.RefECF.modelo);
    EXPECT_EQ(x.RefECF.nECF, y.RefECF.nECF);
    EXPECT_EQ(x.RefECF.nCOO, y.RefECF.nCOO);
  }
  ASSERT_EQ(a.gPagAntecipado.Count(), b.gPagAntecipado.Count());
  for (int i = 0; i < a.gPagAntecipado.Count(); ++i) {
    EXPECT_EQ(a.gPagAntecipado.Items(i).refNFe, b.gPagAntecipado.Items(i).refNFe);
  }
}

template <class TEndereco>
void ExpectSameEndereco(const TEndereco& a, const TEndereco& b) {
  BALC_SAME(xLgr); BALC_SAME(nro); BALC_SAME(xCpl); BALC_SAME(xBairro); BALC_SAME(cMun);
  BALC_SAME(xMun); BALC_SAME(UF); BALC_SAME(CEP); BALC_SAME(cPais); BALC_SAME(xPais);
  BALC_SAME(fone);
}

template <class TLocal>
void ExpectSameLocal(const TLocal& a, const TLocal& b) {
  ExpectSameEndereco(a, b);
  BALC_SAME(CNPJCPF); BALC_SAME(xNome); BALC_SAME(Email); BALC_SAME(IE);
}

inline void ExpectSameParties(const TNFe& a, const TNFe& b) {
  BALC_SAME(Emit.CNPJCPF); BALC_SAME(Emit.xNome); BALC_SAME(Emit.xFant); BALC_SAME(Emit.IE);
  BALC_SAME(Emit.IEST); BALC_SAME(Emit.IM); BALC_SAME(Emit.CNAE); BALC_SAME(Emit.CRT);
  ExpectSameEndereco(a.Emit.EnderEmit, b.Emit.EnderEmit);
  BALC_SAME(Avulsa.CNPJ); BALC_SAME(Avulsa.xOrgao); BALC_SAME(Avulsa.matr);
  BALC_SAME(Avulsa.xAgente); BALC_SAME(Avulsa.fone); BALC_SAME(Avulsa.UF); BALC_SAME(Avulsa.nDAR);
  BALC_SAME(Avulsa.dEmi); BALC_SAME(Avulsa.vDAR); BALC_SAME(Avulsa.repEmi); BALC_SAME(Avulsa.dPag);
  BALC_SAME(Dest.CNPJCPF); BALC_SAME(Dest.idEstrangeiro); BALC_SAME(Dest.xNome);
  BALC_SAME(Dest.indIEDest); BALC_SAME(Dest.IE); BALC_SAME(Dest.ISUF); BALC_SAME(Dest.IM);
  BALC_SAME(Dest.Email);
  ExpectSameEndereco(a.Dest.EnderDest, b.Dest.EnderDest);
  ExpectSameLocal(a.Retirada, b.Retirada);
  ExpectSameLocal(a.Entrega, b.Entrega);
  ASSERT_EQ(a.autXML.Count(), b.autXML.Count());
  for (int i = 0; i < a.autXML.Count(); ++i) {
    EXPECT_EQ(a.autXML.Items(i).CNPJCPF, b.autXML.Items(i).CNPJCPF);
  }
}

inline void ExpectSameTotals(const TTotal& a, const TTotal& b) {
  BALC_SAME(ICMSTot.vBC); BALC_SAME(ICMSTot.vICMS); BALC_SAME(ICMSTot.vICMSDeson);
  BALC_SAME(ICMSTot.vFCPUFDest); BALC_SAME(ICMSTot.vICMSUFDest); BALC_SAME(ICMSTot.vICMSUFRemet);
  BALC_SAME(ICMSTot.vFCP); BALC_SAME(ICMSTot.vBCST); BALC_SAME(ICMSTot.vST);
  BALC_SAME(ICMSTot.vFCPST); BALC_SAME(ICMSTot.vFCPSTRet); BALC_SAME(ICMSTot.vProd);
  BALC_SAME(ICMSTot.vFrete); BALC_SAME(ICMSTot.vSeg); BALC_SAME(ICMSTot.vDesc);
  BALC_SAME(ICMSTot.vII); BALC_SAME(ICMSTot.vIPI); BALC_SAME(ICMSTot.vIPIDevol);
  BALC_SAME(ICMSTot.vPIS); BALC_SAME(ICMSTot.vCOFINS); BALC_SAME(ICMSTot.vOutro);
  BALC_SAME(ICMSTot.vNF); BALC_SAME(ICMSTot.vTotTrib); BALC_SAME(ICMSTot.qBCMono);
  BALC_SAME(ICMSTot.vICMSMono); BALC_SAME(ICMSTot.qBCMonoReten); BALC_SAME(ICMSTot.vICMSMonoReten);
  BALC_SAME(ICMSTot.qBCMonoRet); BALC_SAME(ICMSTot.vICMSMonoRet);
  BALC_SAME(ISSQNtot.vServ); BALC_SAME(ISSQNtot.vBC); BALC_SAME(ISSQNtot.vISS);
  BALC_SAME(ISSQNtot.vPIS); BALC_SAME(ISSQNtot.vCOFINS); BALC_SAME(ISSQNtot.dCompet);
  BALC_SAME(ISSQNtot.vDeducao); BALC_SAME(ISSQNtot.vOutro); BALC_SAME(ISSQNtot.vDescIncond);
  BALC_SAME(ISSQNtot.vDescCond); BALC_SAME(ISSQNtot.vISSRet); BALC_SAME(ISSQNtot.cRegTrib);
  BALC_SAME(retTrib.vRetPIS); BALC_SAME(retTrib.vRetCOFINS); BALC_SAME(retTrib.vRetCSLL);
  BALC_SAME(retTrib.vBCIRRF); BALC_SAME(retTrib.vIRRF); BALC_SAME(retTrib.vBCRetPrev);
  BALC_SAME(retTrib.vRetPrev);
  BALC_SAME(ISTot.vIS); BALC_SAME(IBSCBSTot.vBCIBSCBS);
  BALC_SAME(IBSCBSTot.gIBS.gIBSUFTot.vDif); BALC_SAME(IBSCBSTot.gIBS.gIBSUFTot.vDevTrib);
  BALC_SAME(IBSCBSTot.gIBS.gIBSUFTot.vIBSUF); BALC_SAME(IBSCBSTot.gIBS.gIBSMunTot.vDif);
  BALC_SAME(IBSCBSTot.gIBS.gIBSMunTot.vDevTrib); BALC_SAME(IBSCBSTot.gIBS.gIBSMunTot.vIBSMun);
  BALC_SAME(IBSCBSTot.gIBS.vIBS); BALC_SAME(IBSCBSTot.gIBS.vCredPres);
  BALC_SAME(IBSCBSTot.gIBS.vCredPresCondSus); BALC_SAME(IBSCBSTot.gCBS.vDif);
  BALC_SAME(IBSCBSTot.gCBS.vDevTrib); BALC_SAME(IBSCBSTot.gCBS.vCBS);
  BALC_SAME(IBSCBSTot.gCBS.vCredPres); BALC_SAME(IBSCBSTot.gCBS.vCredPresCondSus);
  BALC_SAME(IBSCBSTot.gMono.vIBSMono); BALC_SAME(IBSCBSTot.gMono.vCBSMono);
  BALC_SAME(IBSCBSTot.gEstornoCred.vIBSEstCred); BALC_SAME(IBSCBSTot.gEstornoCred.vCBSEstCred);
  BALC_SAME(vNFTot);
}

inline void ExpectSameTransport(const TTransp& a, const TTransp& b) {
  BALC_SAME(modFrete); BALC_SAME(vagao); BALC_SAME(balsa);
  BALC_SAME(Transporta.CNPJCPF); BALC_SAME(Transporta.xNome); BALC_SAME(Transporta.IE);
  BALC_SAME(Transporta.xEnder); BALC_SAME(Transporta.xMun); BALC_SAME(Transporta.UF);
  BALC_SAME(retTransp.vServ); BALC_SAME(retTransp.vBCRet); BALC_SAME(retTransp.pICMSRet);
  BALC_SAME(retTransp.vICMSRet); BALC_SAME(retTransp.CFOP); BALC_SAME(retTransp.cMunFG);
  BALC_SAME(veicTransp.placa); BALC_SAME(veicTransp.UF); BALC_SAME(veicTransp.RNTC);
  ASSERT_EQ(a.Reboque.Count(), b.Reboque.Count());
  for (int i = 0; i < a.Reboque.Count(); ++i) {
    EXPECT_EQ(a.Reboque.Items(i).placa, b.Reboque.Items(i).placa);
    EXPECT_EQ(a.Reboque.Items(i).UF, b.Reboque.Items(i).UF);
    EXPECT_EQ(a.Reboque.Items(i).RNTC, b.Reboque.Items(i).RNTC);
  }
  ASSERT_EQ(a.Vol.Count(), b.Vol.Count());
  for (int i = 0; i < a.Vol.Count(); ++i) {
    SCOPED_TRACE(i);
    const TVolCollectionItem& x = a.Vol.Items(i);
    const TVolCollectionItem& y = b.Vol.Items(i);
    EXPECT_EQ(x.qVol, y.qVol);
    EXPECT_EQ(x.esp, y.esp);
    EXPECT_EQ(x.marca, y.marca);
    EXPECT_EQ(x.nVol, y.nVol);
    EXPECT_EQ(x.pesoL, y.pesoL);
    EXPECT_EQ(x.pesoB, y.pesoB);
    ASSERT_EQ(x.Lacres.Count(), y.Lacres.Count());
    for (int j = 0; j < x.Lacres.Count(); ++j) {
      EXPECT_EQ(x.Lacres.Items(j).nLacre, y.Lacres.Items(j).nLacre);
    }
  }
}

// Payment lines: indPag is written only before layout 4.00, so it is left
// out here.
inline void ExpectSameBillingPayment(const TNFe& a, const TNFe& b) {
  BALC_SAME(Cobr.Fat.nFat); BALC_SAME(Cobr.Fat.vOrig); BALC_SAME(Cobr.Fat.vDesc);
  BALC_SAME(Cobr.Fat.vLiq);
  ASSERT_EQ(a.Cobr.Dup.Count(), b.Cobr.Dup.Count());
  for (int i = 0; i < a.Cobr.Dup.Count(); ++i) {
    EXPECT_EQ(a.Cobr.Dup.Items(i).nDup, b.Cobr.Dup.Items(i).nDup);
    EXPECT_EQ(a.Cobr.Dup.Items(i).dVenc, b.Cobr.Dup.Items(i).dVenc);
    EXPECT_EQ(a.Cobr.Dup.Items(i).vDup, b.Cobr.Dup.Items(i).vDup);
  }
  BALC_SAME(pag.vTroco);
  ASSERT_EQ(a.pag.Count(), b.pag.Count());
  for (int i = 0; i < a.pag.Count(); ++i) {
    SCOPED_TRACE(i);
    const TpagCollectionItem& x = a.pag.Items(i);
    const TpagCollectionItem& y = b.pag.Items(i);
    EXPECT_EQ(x.tPag, y.tPag);
    EXPECT_EQ(x.xPag, y.xPag);
    EXPECT_EQ(x.vPag, y.vPag);
    EXPECT_EQ(x.dPag, y.dPag);
    EXPECT_EQ(x.CNPJPag, y.CNPJPag);
    EXPECT_EQ(x.UFPag, y.UFPag);
    EXPECT_EQ(x.tpIntegra, y.tpIntegra);
    EXPECT_EQ(x.CNPJ, y.CNPJ);
    EXPECT_EQ(x.tBand, y.tBand);
    EXPECT_EQ(x.cAut, y.cAut);
    EXPECT_EQ(x.CNPJReceb, y.CNPJReceb);
    EXPECT_EQ(x.idTermPag, y.idTermPag);
  }
}

inline void ExpectSameClosing(const TNFe& a, const TNFe& b) {
  BALC_SAME(infIntermed.CNPJ); BALC_SAME(infIntermed.idCadIntTran);
  BALC_SAME(InfAdic.infAdFisco); BALC_SAME(InfAdic.infCpl);
  ASSERT_EQ(a.InfAdic.obsCont.Count(), b.InfAdic.obsCont.Count());
  for (int i = 0; i < a.InfAdic.obsCont.Count(); ++i) {
    EXPECT_EQ(a.InfAdic.obsCont.Items(i).xCampo, b.InfAdic.obsCont.Items(i).xCampo);
    EXPECT_EQ(a.InfAdic.obsCont.Items(i).xTexto, b.InfAdic.obsCont.Items(i).xTexto);
  }
  ASSERT_EQ(a.InfAdic.obsFisco.Count(), b.InfAdic.obsFisco.Count());
  for (int i = 0; i < a.InfAdic.obsFisco.Count(); ++i) {
    EXPECT_EQ(a.InfAdic.obsFisco.Items(i).xCampo, b.InfAdic.obsFisco.Items(i).xCampo);
    EXPECT_EQ(a.InfAdic.obsFisco.Items(i).xTexto, b.InfAdic.obsFisco.Items(i).xTexto);
  }
  ASSERT_EQ(a.InfAdic.procRef.Count(), b.InfAdic.procRef.Count());
  for (int i = 0; i < a.InfAdic.procRef.Count(); ++i) {
    EXPECT_EQ(a.InfAdic.procRef.Items(i).nProc, b.InfAdic.procRef.Items(i).nProc);
    EXPECT_EQ(a.InfAdic.procRef.Items(i).indProc, b.InfAdic.procRef.Items(i).indProc);
    EXPECT_EQ(a.InfAdic.procRef.Items(i).tpAto, b.InfAdic.procRef.Items(i).tpAto);
  }
  BALC_SAME(exporta.UFembarq); BALC_SAME(exporta.xLocEmbarq); BALC_SAME(exporta.UFSaidaPais);
  BALC_SAME(exporta.xLocExporta); BALC_SAME(exporta.xLocDespacho);
  BALC_SAME(compra.xNEmp); BALC_SAME(compra.xPed); BALC_SAME(compra.xCont);
  BALC_SAME(cana.safra); BALC_SAME(cana.ref); BALC_SAME(cana.qTotMes); BALC_SAME(cana.qTotAnt);
  BALC_SAME(cana.qTotGer); BALC_SAME(cana.vFor); BALC_SAME(cana.vTotDed); BALC_SAME(cana.vLiqFor);
  ASSERT_EQ(a.cana.fordia.Count(), b.cana.fordia.Count());
  for (int i = 0; i < a.cana.fordia.Count(); ++i) {
    EXPECT_EQ(a.cana.fordia.Items(i).dia, b.cana.fordia.Items(i).dia);
    EXPECT_EQ(a.cana.fordia.Items(i).qtde, b.cana.fordia.Items(i).qtde);
  }
  ASSERT_EQ(a.cana.deduc.Count(), b.cana.deduc.Count());
  for (int i = 0; i < a.cana.deduc.Count(); ++i) {
    EXPECT_EQ(a.cana.deduc.Items(i).xDed, b.cana.deduc.Items(i).xDed);
    EXPECT_EQ(a.cana.deduc.Items(i).vDed, b.cana.deduc.Items(i).vDed);
  }
  BALC_SAME(infRespTec.CNPJ); BALC_SAME(infRespTec.xContato); BALC_SAME(infRespTec.email);
  BALC_SAME(infRespTec.fone); BALC_SAME(infRespTec.idCSRT); BALC_SAME(infRespTec.hashCSRT);
  ASSERT_EQ(a.agropecuario.defensivo.Count(), b.agropecuario.defensivo.Count());
  for (int i = 0; i < a.agropecuario.defensivo.Count(); ++i) {
    EXPECT_EQ(a.agropecuario.defensivo.Items(i).nReceituario,
              b.agropecuario.defensivo.Items(i).nReceituario);
    EXPECT_EQ(a.agropecuario.defensivo.Items(i).CPFRespTec,
              b.agropecuario.defensivo.Items(i).CPFRespTec);
  }
  BALC_SAME(agropecuario.guiaTransito.UFGuia); BALC_SAME(agropecuario.guiaTransito.tpGuia);
  BALC_SAME(agropecuario.guiaTransito.serieGuia); BALC_SAME(agropecuario.guiaTransito.nGuia);
}

// The frame: key, version, QR code, signature and protocol. The protocol's
// own version attribute is not read.
inline void ExpectSameFrame(const TNFe& a, const TNFe& b) {
  BALC_SAME(infNFe.ID); BALC_SAME(infNFe.Versao);
  BALC_SAME(infNFeSupl.qrCode); BALC_SAME(infNFeSupl.urlChave);
  BALC_SAME(signature.URI); BALC_SAME(signature.DigestValue);
  BALC_SAME(signature.SignatureValue); BALC_SAME(signature.X509Certificate);
  BALC_SAME(procNFe.tpAmb); BALC_SAME(procNFe.verAplic); BALC_SAME(procNFe.chNFe);
  BALC_SAME(procNFe.dhRecbto); BALC_SAME(procNFe.nProt); BALC_SAME(procNFe.digVal);
  BALC_SAME(procNFe.cStat); BALC_SAME(procNFe.xMotivo); BALC_SAME(procNFe.cMsg);
  BALC_SAME(procNFe.xMsg);
}

// Items: the product lines' identity and amounts and the item's own
// fields (the tax groups are compared by the item reader's tests).
inline void ExpectSameItems(const TDetCollection& a, const TDetCollection& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    SCOPED_TRACE(i);
    const TDetCollectionItem& x = a.Items(i);
    const TDetCollectionItem& y = b.Items(i);
    EXPECT_EQ(x.Prod.cProd, y.Prod.cProd);
    EXPECT_EQ(x.Prod.xProd, y.Prod.xProd);
    EXPECT_EQ(x.Prod.NCM, y.Prod.NCM);
    EXPECT_EQ(x.Prod.CFOP, y.Prod.CFOP);
    EXPECT_EQ(x.Prod.qCom, y.Prod.qCom);
    EXPECT_EQ(x.Prod.vUnCom, y.Prod.vUnCom);
    EXPECT_EQ(x.Prod.vProd, y.Prod.vProd);
    EXPECT_EQ(x.infAdProd, y.infAdProd);
    EXPECT_EQ(x.Imposto.vTotTrib, y.Imposto.vTotTrib);
    EXPECT_EQ(x.Imposto.ICMS.CST, y.Imposto.ICMS.CST);
    EXPECT_EQ(x.Imposto.ICMS.CSOSN, y.Imposto.ICMS.CSOSN);
  }
}

inline void ExpectSameDocument(const TNFe& a, const TNFe& b) {
  {
    SCOPED_TRACE("frame");
    ExpectSameFrame(a, b);
  }
  {
    SCOPED_TRACE("ide");
    ExpectSameIde(a.Ide, b.Ide);
  }
  {
    SCOPED_TRACE("parties");
    ExpectSameParties(a, b);
  }
  {
    SCOPED_TRACE("items");
    ExpectSameItems(a.Det, b.Det);
  }
  {
    SCOPED_TRACE("totals");
    ExpectSameTotals(a.Total, b.Total);
  }
  {
    SCOPED_TRACE("transport");
    ExpectSameTransport(a.Transp, b.Transp);
  }
  {
    SCOPED_TRACE("billing and payment");
    ExpectSameBillingPayment(a, b);
  }
  {
    SCOPED_TRACE("closing");
    ExpectSameClosing(a, b);
  }
}

#undef BALC_SAME

}  // namespace fiscal::testing
