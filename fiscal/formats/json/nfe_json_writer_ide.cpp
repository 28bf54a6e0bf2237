// JSON of the identification (ide with its references, government purchase
// and advance payments) and of the parties: emit, avulsa, dest, retirada,
// entrega and autXML.
#include "fiscal/formats/json/nfe_json_groups.h"
#include "platform/text_utils.h"

namespace fiscal::json_nfe {

namespace {

bool Preenchido(const std::string& texto) { return !platform::Aparar(texto).empty(); }

TJson Referencia(const TNFrefCollectionItem& r) {
  TJson e = TJson::object();
  if (Preenchido(r.refNFe)) {
    e["refNFe"] = r.refNFe;
  } else if (Preenchido(r.refNFeSig)) {
    e["refNFeSig"] = r.refNFeSig;
  } else if (Preenchido(r.refCTe)) {
    e["refCTe"] = r.refCTe;
  } else if (r.RefNF.nNF >= 1 && r.RefNF.cUF >= 1) {
    TJson g = TJson::object();
    g["AAMM"] = r.RefNF.AAMM;
    g["CNPJ"] = r.RefNF.CNPJ;
    g["cUF"] = r.RefNF.cUF;
    g["modelo"] = r.RefNF.modelo;
    g["nNF"] = r.RefNF.nNF;
    g["serie"] = r.RefNF.serie;
    e["refNF"] = std::move(g);
  } else if (r.RefNFP.nNF >= 1 && r.RefNFP.cUF >= 1) {
    TJson g = TJson::object();
    g["nNF"] = r.RefNFP.nNF;
    g["modelo"] = r.RefNFP.modelo;
    g["cUF"] = r.RefNFP.cUF;
    g["AAMM"] = r.RefNFP.AAMM;
    g["CNPJCPF"] = r.RefNFP.CNPJCPF;
    g["IE"] = r.RefNFP.IE;
    g["serie"] = r.RefNFP.serie;
    e["refNFP"] = std::move(g);
  } else if (Preenchido(r.RefECF.nECF)) {
    TJson g = TJson::object();
    g["modelo"] = ECFModRefToStr(r.RefECF.modelo);
    g["nCOO"] = r.RefECF.nCOO;
    g["nECF"] = r.RefECF.nECF;
    e["refECF"] = std::move(g);
  } else {
    return nullptr;  // nothing to refer to: no element
  }
  return e;
}

TJson Ide(const TIde& ide) {
  TJson g = TJson::object();
  g["cUF"] = ide.cUF;
  g["cNF"] = ide.cNF;
  g["natOp"] = ide.natOp;
  g["indPag"] = IndicadorPagamentoToStr(ide.indPag);
  g["mod"] = ide.modelo;
  g["serie"] = ide.serie;
  g["nNF"] = ide.nNF;
  g["dhEmi"] = TextoDataHora(ide.dEmi);
  g["dhSaiEnt"] = TextoDataHora(ide.dSaiEnt);
  g["tpNF"] = TipoNFeToStr(ide.tpNF);
  g["idDest"] = DestinoOperacaoToStr(ide.idDest);
  g["cMunFG"] = ide.cMunFG;
  g["cMunFGIBS"] = ide.cMunFGIBS;
  g["tpImp"] = TipoImpressaoToStr(ide.tpImp);
  g["tpEmis"] = TpEmisToStr(ide.tpEmis);
  g["cDV"] = ide.cDV;
  g["tpAmb"] = TpAmbToStr(ide.tpAmb);
  g["finNFe"] = FinalidadeNFeToStr(ide.finNFe);
  g["tpNFDebito"] = tpNFDebitoToStr(ide.tpNFDebito);
  g["tpNFCredito"] = tpNFCreditoToStr(ide.tpNFCredito);
  g["indFinal"] = ConsumidorFinalToStr(ide.indFinal);
  g["indPres"] = PresencaCompradorToStr(ide.indPres);
  g["indIntermed"] = IndIntermedToStr(ide.indIntermed);
  g["procEmi"] = ProcessoEmissaoToStr(ide.procEmi);
  g["verProc"] = ide.verProc;
  g["dhCont"] = TextoDataHora(ide.dhCont);
  g["xJust"] = ide.xJust;
  if (ide.NFref.Count() > 0) {
    TJson refs = TJson::array();
    for (int i = 0; i < ide.NFref.Count(); ++i) {
      TJson e = Referencia(ide.NFref.Items(i));
      if (!e.is_null()) refs.push_back(std::move(e));
    }
    g["NFref"] = std::move(refs);
  }
  if (ide.gCompraGov.tpEnteGov != TtpEnteGov::tcgNenhum) {
    TJson gov = TJson::object();
    gov["tpEnteGov"] = tpEnteGovToStr(ide.gCompraGov.tpEnteGov);
    gov["pRedutor"] = Numero(ide.gCompraGov.pRedutor);
    gov["tpOperGov"] = tpOperGovToStr(ide.gCompraGov.tpOperGov);
    g["gCompraGov"] = std::move(gov);
  }
  if (ide.gPagAntecipado.Count() > 0) {
    TJson refs = TJson::array();
    for (int i = 0; i < ide.gPagAntecipado.Count(); ++i) {
      refs.push_back(ide.gPagAntecipado.Items(i).refNFe);
    }
    g["gPagAntecipado"] = std::move(refs);
  }
  return g;
}

template <class TEndereco>
TJson Endereco(const TEndereco& e) {
  TJson g = TJson::object();
  g["xLgr"] = e.xLgr;
  g["nro"] = e.nro;
  g["xCpl"] = e.xCpl;
  g["xBairro"] = e.xBairro;
  g["cMun"] = e.cMun;
  g["xMun"] = e.xMun;
  g["UF"] = e.UF;
  g["CEP"] = e.CEP;
  g["cPais"] = e.cPais;
  g["xPais"] = e.xPais;
  g["fone"] = e.fone;
  return g;
}

TJson Emit(const TEmit& emit) {
  TJson g = TJson::object();
  GravarCNPJCPF(g, emit.CNPJCPF);
  g["xNome"] = emit.xNome;
  g["xFant"] = emit.xFant;
  g["IE"] = emit.IE;
  g["IEST"] = emit.IEST;
  g["IM"] = emit.IM;
  g["CNAE"] = emit.CNAE;
  g["CRT"] = CRTToStr(emit.CRT);
  g["enderEmit"] = Endereco(emit.EnderEmit);
  return g;
}

TJson Avulsa(const TAvulsa& a) {
  TJson g = TJson::object();
  g["CNPJ"] = a.CNPJ;
  g["xOrgao"] = a.xOrgao;
  g["matr"] = a.matr;
  g["xAgente"] = a.xAgente;
  g["fone"] = a.fone;
  g["UF"] = a.UF;
  g["nDAR"] = a.nDAR;
  g["dEmi"] = TextoData(a.dEmi);
  g["vDAR"] = Fixo(a.vDAR);
  g["repEmi"] = a.repEmi;
  g["dPag"] = TextoData(a.dPag);
  return g;
}

TJson Dest(const TDest& d) {
  TJson g = TJson::object();
  GravarCNPJCPF(g, d.CNPJCPF);
  g["idEstrangeiro"] = d.idEstrangeiro;
  g["xNome"] = d.xNome;
  g["indIEDest"] = indIEDestToStr(d.indIEDest);
  g["IE"] = d.IE;
  g["ISUF"] = d.ISUF;
  g["IM"] = d.IM;
  g["email"] = d.Email;
  g["enderDest"] = Endereco(d.EnderDest);
  return g;
}

template <class TLocal>
TJson Local(const TLocal& l) {
  TJson g = TJson::object();
  GravarCNPJCPF(g, l.CNPJCPF);
  g["xNome"] = l.xNome;
  g["xLgr"] = l.xLgr;
  g["nro"] = l.nro;
  g["xCpl"] = l.xCpl;
  g["xBairro"] = l.xBairro;
  g["cMun"] = l.cMun;
  g["xMun"] = l.xMun;
  g["UF"] = l.UF;
  g["CEP"] = l.CEP;
  g["cPais"] = l.cPais;
  g["xPais"] = l.xPais;
  g["fone"] = l.fone;
  g["email"] = l.Email;
  g["IE"] = l.IE;
  return g;
}

}  // namespace

void GravarIdentificacao(TJson& infNFe, const TNFe& nfe) {
  infNFe["ide"] = Ide(nfe.Ide);
  infNFe["emit"] = Emit(nfe.Emit);
  if (Preenchido(nfe.Avulsa.CNPJ)) infNFe["avulsa"] = Avulsa(nfe.Avulsa);
  if (Preenchido(nfe.Dest.xNome)) infNFe["dest"] = Dest(nfe.Dest);
  if (Preenchido(nfe.Retirada.CNPJCPF)) infNFe["retirada"] = Local(nfe.Retirada);
  if (Preenchido(nfe.Entrega.CNPJCPF) || Preenchido(nfe.Entrega.xLgr)) {
    infNFe["entrega"] = Local(nfe.Entrega);
  }
  if (nfe.autXML.Count() > 0) {
    TJson lista = TJson::array();
    for (int i = 0; i < nfe.autXML.Count(); ++i) {
      TJson e = TJson::object();
      GravarCNPJCPF(e, nfe.autXML.Items(i).CNPJCPF);
      lista.push_back(std::move(e));
    }
    infNFe["autXML"] = std::move(lista);
  }
}

}  // namespace fiscal::json_nfe
