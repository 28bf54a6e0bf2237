// JSON of the item lines: det with prod and its sub-groups (presumed
// credits, NVE, import declarations, export details, batches, vehicle,
// medicine, weapons, fuel), returned tax, observations and the referenced
// document.
#include "fiscal/formats/json/nfe_json_groups.h"
#include "platform/text_utils.h"

namespace fiscal::json_nfe {

namespace {

bool Preenchido(const std::string& texto) { return !platform::Aparar(texto).empty(); }

// An array of one object per list item, or nothing for an empty list.
template <class TLista, class F>
void GravarLista(TJson& pai, const char* chave, const TLista& lista, F objeto) {
  if (lista.Count() == 0) return;
  TJson arr = TJson::array();
  for (int i = 0; i < lista.Count(); ++i) arr.push_back(objeto(lista.Items(i)));
  pai[chave] = std::move(arr);
}

TJson DI(const TDICollectionItem& di) {
  TJson g = TJson::object();
  g["nDI"] = di.nDi;
  g["dDI"] = TextoData(di.dDi);
  g["xLocDesemb"] = di.xLocDesemb;
  g["UFDesemb"] = di.UFDesemb;
  g["dDesemb"] = TextoData(di.dDesemb);
  g["tpViaTransp"] = TipoViaTranspToStr(di.tpViaTransp);
  g["vAFRMM"] = Fixo(di.vAFRMM);
  g["tpIntermedio"] = TipoIntermedioToStr(di.tpIntermedio);
  GravarCNPJCPF(g, di.CNPJ);
  g["UFTerceiro"] = di.UFTerceiro;
  g["cExportador"] = di.cExportador;
  GravarLista(g, "adi", di.adi, [](const TAdiCollectionItem& a) {
    TJson e = TJson::object();
    e["nAdicao"] = a.nAdicao;
    e["nSeqAdic"] = a.nSeqAdi;
    e["cFabricante"] = a.cFabricante;
    e["vDescDI"] = Fixo(a.vDescDI);
    e["nDraw"] = a.nDraw;
    return e;
  });
  return g;
}

TJson Veiculo(const TveicProd& v) {
  TJson g = TJson::object();
  g["tpOp"] = TipoOperacaoToStr(v.tpOP);
  g["chassi"] = v.chassi;
  g["cCor"] = v.cCor;
  g["xCor"] = v.xCor;
  g["pot"] = v.pot;
  g["cilin"] = v.Cilin;
  g["pesoL"] = v.pesoL;
  g["pesoB"] = v.pesoB;
  g["nSerie"] = v.nSerie;
  g["tpComb"] = v.tpComb;
  g["nMotor"] = v.nMotor;
  g["CMT"] = v.CMT;
  g["dist"] = v.dist;
  g["anoMod"] = v.anoMod;
  g["anoFab"] = v.anoFab;
  g["tpPint"] = v.tpPint;
  g["tpVeic"] = v.tpVeic;
  g["espVeic"] = v.espVeic;
  g["VIN"] = v.VIN;
  g["condVeic"] = CondicaoVeiculoToStr(v.condVeic);
  g["cMod"] = v.cMod;
  g["cCorDENATRAN"] = v.cCorDENATRAN;
  g["lota"] = v.lota;
  g["tpRest"] = v.tpRest;
  return g;
}

TJson Medicamento(const TMedCollectionItem& m) {
  TJson g = TJson::object();
  g["cProdANVISA"] = m.cProdANVISA;
  g["xMotivoIsencao"] = m.xMotivoIsencao;
  g["nLote"] = m.nLote;
  g["qLote"] = Fixo(m.qLote);
  g["dFab"] = TextoData(m.dFab);
  g["dVal"] = TextoData(m.dVal);
  g["vPMC"] = Fixo(m.vPMC);
  return g;
}

TJson Combustivel(const TComb& c) {
  TJson g = TJson::object();
  g["cProdANP"] = c.cProdANP;
  g["qMixGN"] = Fixo(c.pMixGN);
  g["descANP"] = c.descANP;
  g["pGLP"] = Fixo(c.pGLP);
  g["pGNn"] = Fixo(c.pGNn);
  g["pGNi"] = Fixo(c.pGNi);
  g["vPart"] = Fixo(c.vPart);
  g["CODIF"] = c.CODIF;
  g["qTemp"] = Fixo(c.qTemp);
  g["UFCons"] = c.UFcons;
  g["pBio"] = Fixo(c.pBio);
  if (c.CIDE.qBCProd != platform::Currency()) {
    TJson e = TJson::object();
    e["qBCProd"] = Fixo(c.CIDE.qBCProd);
    e["vAliqProd"] = Fixo(c.CIDE.vAliqProd);
    e["vCIDE"] = Fixo(c.CIDE.vCIDE);
    g["CIDE"] = std::move(e);
  }
  if (c.encerrante.nBico != 0) {
    TJson e = TJson::object();
    e["nBico"] = c.encerrante.nBico;
    e["nBomba"] = c.encerrante.nBomba;
    e["nTanque"] = c.encerrante.nTanque;
    e["vEncIni"] = Fixo(c.encerrante.vEncIni);
    e["vEncFin"] = Fixo(c.encerrante.vEncFin);
    g["encerrante"] = std::move(e);
  }
  GravarLista(g, "origComb", c.origComb, [](const TorigCombCollectionItem& o) {
    TJson e = TJson::object();
    e["indImport"] = indImportToStr(o.indImport);
    e["cUFOrig"] = o.cUFOrig;
    e["pOrig"] = Fixo(o.pOrig);
    return e;
  });
  if (c.ICMS.vBCICMS != platform::Currency()) {
    TJson e = TJson::object();
    e["vBCICMS"] = Fixo(c.ICMS.vBCICMS);
    e["vICMS"] = Fixo(c.ICMS.vICMS);
    e["vBCICMSST"] = Fixo(c.ICMS.vBCICMSST);
    e["vICMSST"] = Fixo(c.ICMS.vICMSST);
    g["ICMSComb"] = std::move(e);
  }
  if (c.ICMSInter.vBCICMSSTDest != platform::Currency()) {
    TJson e = TJson::object();
    e["vBCICMSSTDest"] = Fixo(c.ICMSInter.vBCICMSSTDest);
    e["vICMSSTDest"] = Fixo(c.ICMSInter.vICMSSTDest);
    g["ICMSInter"] = std::move(e);
  }
  if (c.ICMSCons.vBCICMSSTCons != platform::Currency()) {
    TJson e = TJson::object();
    e["vBCICMSSTCons"] = Fixo(c.ICMSCons.vBCICMSSTCons);
    e["vICMSSTCons"] = Fixo(c.ICMSCons.vICMSSTCons);
    e["UFCons"] = c.ICMSCons.UFcons;
    g["ICMSCons"] = std::move(e);
  }
  return g;
}

TJson Produto(const TProd& p) {
  TJson g = TJson::object();
  g["cProd"] = p.cProd;
  g["cEAN"] = p.cEAN;
  g["cBarra"] = p.cBarra;
  g["xProd"] = p.xProd;
  g["NCM"] = p.NCM;
  g["CEST"] = p.CEST;
  if (p.indEscala != TdocIndEscala::ieNenhum) g["indEscala"] = IndEscalaToStr(p.indEscala);
  g["CNPJFab"] = p.CNPJFab;
  g["cBenef"] = p.cBenef;
  g["EXTIPI"] = p.EXTIPI;
  g["CFOP"] = p.CFOP;
  g["uCom"] = p.uCom;
  g["qCom"] = Fixo(p.qCom);
  g["vUnCom"] = Numero(p.vUnCom);
  g["vProd"] = Fixo(p.vProd);
  g["cEANTrib"] = p.cEANTrib;
  g["cBarraTrib"] = p.cBarraTrib;
  g["uTrib"] = p.uTrib;
  g["qTrib"] = Fixo(p.qTrib);
  g["vUnTrib"] = Numero(p.vUnTrib);
  g["vFrete"] = Fixo(p.vFrete);
  g["vSeg"] = Fixo(p.vSeg);
  g["vDesc"] = Fixo(p.vDesc);
  g["vOutro"] = Fixo(p.vOutro);
  g["indTot"] = IndicadorTotalToStr(p.IndTot);
  g["xPed"] = p.xPed;
  g["nItemPed"] = p.nItemPed;
  g["nRECOPI"] = p.nRECOPI;
  g["nFCI"] = p.nFCI;
  g["indBemMovelUsado"] = IndicadorExToStr(p.indBemMovelUsado);
  GravarLista(g, "gCred", p.CredPresumido, [](const TCredPresumidoCollectionItem& c) {
    TJson e = TJson::object();
    e["cCredPresumido"] = c.cCredPresumido;
    e["pCredPresumido"] = Numero(c.pCredPresumido);
    e["vCredPresumido"] = Numero(c.vCredPresumido);
    return e;
  });
  GravarLista(g, "NVE", p.NVE, [](const TNVECollectionItem& n) {
    TJson e = TJson::object();
    e["NVE"] = n.NVE;
    return e;
  });
  GravarLista(g, "DI", p.DI, DI);
  GravarLista(g, "detExport", p.detExport, [](const TdetExportCollectionItem& d) {
    TJson e = TJson::object();
    e["nDraw"] = d.nDraw;
    if (!d.nRE.empty() || !d.chNFe.empty() || d.qExport > platform::Currency()) {
      TJson ind = TJson::object();
      ind["nRE"] = d.nRE;
      ind["chNFe"] = d.chNFe;
      ind["qExport"] = Fixo(d.qExport);
      e["exportInd"] = std::move(ind);
    }
    return e;
  });
  GravarLista(g, "rastro", p.rastro, [](const TRastroCollectionItem& r) {
    TJson e = TJson::object();
    e["nLote"] = r.nLote;
    e["qLote"] = Fixo(r.qLote);
    e["dFab"] = TextoData(r.dFab);
    e["dVal"] = TextoData(r.dVal);
    e["cAgreg"] = r.cAgreg;
    return e;
  });
  if (Preenchido(p.veicProd.chassi)) g["veicProd"] = Veiculo(p.veicProd);
  // One medicine per item in the layout: the first.
  if (p.med.Count() > 0) g["med"] = Medicamento(p.med.Items(0));
  GravarLista(g, "arma", p.arma, [](const TArmaCollectionItem& a) {
    TJson e = TJson::object();
    e["tpArma"] = TipoArmaToStr(a.tpArma);
    e["nSerie"] = a.nSerie;
    e["nCano"] = a.nCano;
    e["descr"] = a.descr;
    return e;
  });
  if (p.comb.cProdANP != 0) g["comb"] = Combustivel(p.comb);
  return g;
}

TJson Item(const TNFe& nfe, const TDetCollectionItem& det) {
  TJson e = TJson::object();
  e["nItem"] = det.Prod.nItem;
  e["prod"] = Produto(det.Prod);
  e["imposto"] = GravarImposto(nfe, det);
  e["infAdProd"] = det.infAdProd;
  if (det.pDevol > platform::Currency()) {
    TJson devol = TJson::object();
    devol["pDevol"] = Fixo(det.pDevol);
    if (det.vIPIDevol > platform::Currency()) {
      TJson ipi = TJson::object();
      ipi["vIPIDevol"] = Fixo(det.vIPIDevol);
      devol["IPI"] = std::move(ipi);
    }
    e["impostoDevol"] = std::move(devol);
  }
  if (!det.obsCont.xCampo.empty() || !det.obsFisco.xCampo.empty()) {
    TJson obs = TJson::object();
    for (const auto& [chave, o] : {std::pair<const char*, const TobsItem&>{"obsCont", det.obsCont},
                                   {"obsFisco", det.obsFisco}}) {
      if (!Preenchido(o.xCampo)) continue;
      TJson g = TJson::object();
      g["xCampo"] = o.xCampo;
      g["xTexto"] = o.xTexto;
      obs[chave] = std::move(g);
    }
    e["obsItem"] = std::move(obs);
  }
  if (det.vItem > platform::Currency()) e["vItem"] = Fixo(det.vItem);
  if (Preenchido(det.DFeReferenciado.chaveAcesso)) {
    TJson ref = TJson::object();
    ref["chaveAcesso"] = det.DFeReferenciado.chaveAcesso;
    ref["nItem"] = det.DFeReferenciado.nItem;
    e["DFeReferenciado"] = std::move(ref);
  }
  return e;
}

}  // namespace

void GravarItens(TJson& infNFe, const TNFe& nfe) {
  GravarLista(infNFe, "det", nfe.Det,
              [&nfe](const TDetCollectionItem& det) { return Item(nfe, det); });
}

}  // namespace fiscal::json_nfe
