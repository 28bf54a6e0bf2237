// INI sections after the items: Total and the reform totals, ISSQNtot,
// retTrib, autXML, the transport with trailers, volumes and seals, the
// invoice and its instalments, the payments, the intermediary, the
// additional data with observations and processes, export, purchase,
// sugar cane, the QR code, the technical responsible, the agricultural
// groups and the authorisation protocol.
#include "fiscal/formats/ini/nfe_ini_groups.h"

namespace fiscal::ini_nfe {

namespace {

using platform::Currency;

// Carries the part of the model that follows the items into INI sections. GravarFechamento is the
// entry point and passes one TIniTexto through the helpers, so the order of its calls is the order
// in which the sections are opened. Each helper reads the const model and writes through a
// TGravadorIni bound to one named section; repeated groups get a section per occurrence, numbered
// from 1 by Secao. Some groups are opened without a condition, while others depend on a deciding
// field. Nothing is returned: the result gathers in ini, which the caller turns into text.
void GravarTotal(TIniTexto& ini, const TTotal& total) {
  const TICMSTot& t = total.ICMSTot;
  TGravadorIni g(ini, "Total");
  const std::pair<const char*, Currency> valores[] = {
      {"vBC", t.vBC},
      {"vICMS", t.vICMS},
      {"vICMSDeson", t.vICMSDeson},
      {"vFCP", t.vFCP},
      {"vICMSUFDest", t.vICMSUFDest},
      {"vICMSUFRemet", t.vICMSUFRemet},
      {"vFCPUFDest", t.vFCPUFDest},
      {"vBCST", t.vBCST},
      {"vST", t.vST},
      {"vFCPST", t.vFCPST},
      {"vFCPSTRet", t.vFCPSTRet},
      {"qBCMono", t.qBCMono},
      {"vICMSMono", t.vICMSMono},
      {"qBCMonoReten", t.qBCMonoReten},
      {"vICMSMonoReten", t.vICMSMonoReten},
      {"qBCMonoRet", t.qBCMonoRet},
      {"vICMSMonoRet", t.vICMSMonoRet},
      {"vProd", t.vProd},
      {"vFrete", t.vFrete},
      {"vSeg", t.vSeg},
      {"vDesc", t.vDesc},
      {"vII", t.vII},
      {"vIPI", t.vIPI},
      {"vIPIDevol", t.vIPIDevol},
      {"vPIS", t.vPIS},
      {"vCOFINS", t.vCOFINS},
      {"vOutro", t.vOutro},
      {"vNF", t.vNF},
      {"vTotTrib", t.vTotTrib},
  };
  // The table fixes both key names and their order, and every entry goes through Fixo because the
  // pair type is Currency, the qBCMono quantities included. A new ICMSTot value needs only a row
  // above.
  for (const auto& [chave, valor] : valores) g.Fixo(chave, valor);
  // vNFTot belongs to TTotal itself, not to ICMSTot, and is written with Decimal, so it stays
  // outside the table while still landing in section Total.
  g.Decimal("vNFTot", total.vNFTot);
  GravarReformaTotais(ini, total);

  const TISSQNtot& s = total.ISSQNtot;
  // A second writer on the same text starts a new section, so vBC, vPIS, vCOFINS and vOutro can
  // repeat the key names used in Total. The section name is what tells the two sets apart.
  TGravadorIni iss(ini, "ISSQNtot");
  iss.Fixo("vServ", s.vServ);
  iss.Fixo("vBC", s.vBC);
  iss.Fixo("vISS", s.vISS);
  iss.Fixo("vPIS", s.vPIS);
  iss.Fixo("vCOFINS", s.vCOFINS);
  iss.DataHora("dCompet", s.dCompet);
  iss.Fixo("vDeducao", s.vDeducao);
  iss.Fixo("vOutro", s.vOutro);
  iss.Fixo("vDescIncond", s.vDescIncond);
  iss.Fixo("vDescCond", s.vDescCond);
  iss.Fixo("vISSRet", s.vISSRet);
  iss.Texto("cRegTrib", CRegTribToStr(s.cRegTrib));

  const TretTrib& r = total.retTrib;
  TGravadorIni ret(ini, "retTrib");
  ret.Fixo("vRetPIS", r.vRetPIS);
  ret.Fixo("vRetCOFINS", r.vRetCOFINS);
  ret.Fixo("vRetCSLL", r.vRetCSLL);
  ret.Fixo("vBCIRRF", r.vBCIRRF);
  ret.Fixo("vIRRF", r.vIRRF);
  ret.Fixo("vBCRetPrev", r.vBCRetPrev);
  ret.Fixo("vRetPrev", r.vRetPrev);
}

// Transporta, retTransp and veicTransp are three groups of the model but share the one section
// Transportador. Trailers, volumes and seals repeat, so they get numbered sections of their own.
void GravarTransporte(TIniTexto& ini, const TTransp& t) {
  TGravadorIni g(ini, "Transportador");
  g.Texto("modFrete", ModalidadeFreteToStr(t.modFrete));
  g.Texto("CNPJCPF", t.Transporta.CNPJCPF);
  g.Texto("xNome", t.Transporta.xNome);
  g.Texto("IE", t.Transporta.IE);
  g.Texto("xEnder", t.Transporta.xEnder);
  g.Texto("xMun", t.Transporta.xMun);
  g.Texto("UF", t.Transporta.UF);
  g.Fixo("vServ", t.retTransp.vServ);
  g.Fixo("vBCRet", t.retTransp.vBCRet);
  g.Fixo("pICMSRet", t.retTransp.pICMSRet);
  g.Fixo("vICMSRet", t.retTransp.vICMSRet);
  g.Texto("CFOP", t.retTransp.CFOP);
  g.Inteiro("cMunFG", t.retTransp.cMunFG);
  g.Texto("Placa", t.veicTransp.placa);
  // The carrier's UF already holds the key UF in this section, so the vehicle's goes under
  // UFPlaca. In the Reboque sections there is no such clash and the plain name is used.
  g.Texto("UFPlaca", t.veicTransp.UF);
  g.Texto("RNTC", t.veicTransp.RNTC);
  g.Texto("vagao", t.vagao);
  g.Texto("balsa", t.balsa);
  for (int i = 0; i < t.Reboque.Count(); ++i) {
    const TReboqueCollectionItem& r = t.Reboque.Items(i);
    TGravadorIni s(ini, Secao("Reboque", {{i + 1, 3}}));
    s.Texto("placa", r.placa);
    s.Texto("UF", r.UF);
    s.Texto("RNTC", r.RNTC);
  }
  for (int i = 0; i < t.Vol.Count(); ++i) {
    const TVolCollectionItem& v = t.Vol.Items(i);
    TGravadorIni s(ini, Secao("Volume", {{i + 1, 3}}));
    s.Inteiro("qVol", v.qVol);
    s.Texto("esp", v.esp);
    s.Texto("marca", v.marca);
    s.Texto("nVol", v.nVol);
    s.Fixo("pesoL", v.pesoL);
    s.Fixo("pesoB", v.pesoB);
    // A seal is numbered by its volume first and then by its place in that volume. The second seal
    // of the first volume has i = 0 and k = 1, which gives the pairs {1, 3} and {2, 3}; the seal
    // count starts again at 1 for the next volume.
    for (int k = 0; k < v.Lacres.Count(); ++k) {
      // The writer is a temporary that lives for this one statement, which is enough for a section
      // with a single key.
      TGravadorIni(ini, Secao("Lacre", {{i + 1, 3}, {k + 1, 3}}))
          .Texto("nLacre", v.Lacres.Items(k).nLacre);
    }
  }
}

// Writes the invoice, its instalments, the payments and the intermediary. Fatura and infIntermed
// are opened even if their fields are empty; Duplicata and pag appear once per list entry, so an
// empty list gives no section.
void GravarCobrancaPagamento(TIniTexto& ini, const TNFe& nfe) {
  TGravadorIni fat(ini, "Fatura");
  fat.Texto("nFat", nfe.Cobr.Fat.nFat);
  fat.Fixo("vOrig", nfe.Cobr.Fat.vOrig);
  fat.Fixo("vDesc", nfe.Cobr.Fat.vDesc);
  fat.Fixo("vLiq", nfe.Cobr.Fat.vLiq);
  for (int i = 0; i < nfe.Cobr.Dup.Count(); ++i) {
    const TDupCollectionItem& d = nfe.Cobr.Dup.Items(i);
    TGravadorIni g(ini, Secao("Duplicata", {{i + 1, 3}}));
    g.Texto("nDup", d.nDup);
    g.Data("dVenc", d.dVenc);
    g.Fixo("vDup", d.vDup);
  }
  for (int i = 0; i < nfe.pag.Count(); ++i) {
    const TpagCollectionItem& p = nfe.pag.Items(i);
    TGravadorIni g(ini, Secao("pag", {{i + 1, 3}}));
    g.Texto("tPag", FormaPagamentoToStr(p.tPag));
    g.Texto("xPag", p.xPag);
    g.Fixo("vPag", p.vPag);
    g.Data("dPag", p.dPag);
    g.Texto("CNPJPag", p.CNPJPag);
    g.Texto("UFPag", p.UFPag);
    g.Texto("indPag", IndicadorPagamentoToStr(p.indPag));
    g.Texto("tpIntegra", PagTpIntegraToStr(p.tpIntegra));
    g.Texto("CNPJ", p.CNPJ);
    g.Texto("tBand", BandeiraCartaoToStr(p.tBand));
    g.Texto("cAut", p.cAut);
    g.Texto("CNPJReceb", p.CNPJReceb);
    g.Texto("idTermPag", p.idTermPag);
    // The change belongs to the payments as a whole: once, in the last.
    if (i + 1 == nfe.pag.Count()) g.Fixo("vTroco", nfe.pag.vTroco);
  }
  TGravadorIni intermed(ini, "infIntermed");
  intermed.Texto("CNPJ", nfe.infIntermed.CNPJ);
  intermed.Texto("idCadIntTran", nfe.infIntermed.idCadIntTran);
}

// Serves any list whose entries have xCampo and xTexto. The caller picks the section stem, which
// need not match the list's name: obsCont goes out as InfAdic and obsFisco as ObsFisco.
template <class TLista>
void GravarObservacoes(TIniTexto& ini, const char* stem, const TLista& lista) {
  for (int i = 0; i < lista.Count(); ++i) {
    TGravadorIni g(ini, Secao(stem, {{i + 1, 3}}));
    g.Texto("xCampo", lista.Items(i).xCampo);
    g.Texto("xTexto", lista.Items(i).xTexto);
  }
}

// The two free texts share DadosAdicionais, and the observations and processes follow in numbered
// sections. Exporta and Compra come from other parts of the document and are opened only when
// their deciding fields are filled.
void GravarAdicionais(TIniTexto& ini, const TNFe& nfe) {
  const TInfAdic& a = nfe.InfAdic;
  TGravadorIni g(ini, "DadosAdicionais");
  g.Texto("infAdFisco", a.infAdFisco);
  g.Texto("infCpl", a.infCpl);
  GravarObservacoes(ini, "InfAdic", a.obsCont);
  GravarObservacoes(ini, "ObsFisco", a.obsFisco);
  for (int i = 0; i < a.procRef.Count(); ++i) {
    const TprocRefCollectionItem& p = a.procRef.Items(i);
    TGravadorIni s(ini, Secao("procRef", {{i + 1, 3}}));
    s.Texto("nProc", p.nProc);
    s.Texto("indProc", IndicadorProcessoToStr(p.indProc));
    s.Texto("tpAto", tpAtoToStr(p.tpAto));
  }
  const TExporta& e = nfe.exporta;
  // UFembarq and UFSaidaPais decide whether the section exists. The three xLoc texts are written
  // along with them and do not open it themselves.
  if (!e.UFembarq.empty() || !e.UFSaidaPais.empty()) {
    TGravadorIni s(ini, "Exporta");
    s.Texto("UFembarq", e.UFembarq);
    s.Texto("xLocEmbarq", e.xLocEmbarq);
    s.Texto("UFSaidaPais", e.UFSaidaPais);
    s.Texto("xLocExporta", e.xLocExporta);
    s.Texto("xLocDespacho", e.xLocDespacho);
  }
  // Any of the three is enough for the reader, so any writes the section.
  const TCompra& c = nfe.compra;
  if (!c.xNEmp.empty() || !c.xPed.empty() || !c.xCont.empty()) {
    TGravadorIni s(ini, "Compra");
    s.Texto("xNEmp", c.xNEmp);
    s.Texto("xPed", c.xPed);
    s.Texto("xCont", c.xCont);
  }
}

// The totals of the harvest go in one section, opened without a condition, and the daily supplies
// and deductions in two lists numbered independently of each other.
void GravarCana(TIniTexto& ini, const Tcana& c) {
  TGravadorIni g(ini, "cana");
  g.Texto("safra", c.safra);
  g.Texto("ref", c.ref);
  g.Decimal("qTotMes", c.qTotMes);
  g.Decimal("qTotAnt", c.qTotAnt);
  g.Decimal("qTotGer", c.qTotGer);
  g.Fixo("vFor", c.vFor);
  g.Fixo("vTotDed", c.vTotDed);
  g.Fixo("vLiqFor", c.vLiqFor);
  for (int i = 0; i < c.fordia.Count(); ++i) {
    TGravadorIni s(ini, Secao("forDia", {{i + 1, 3}}));
    // The day is data, not the section number: a first entry with dia 15 is forDia number 1 and
    // holds dia as 15.
    s.Inteiro("dia", c.fordia.Items(i).dia);
    s.Fixo("qtde", c.fordia.Items(i).qtde);
  }
  for (int i = 0; i < c.deduc.Count(); ++i) {
    TGravadorIni s(ini, Secao("deduc", {{i + 1, 3}}));
    s.Texto("xDed", c.deduc.Items(i).xDed);
    s.Fixo("vDed", c.deduc.Items(i).vDed);
  }
}

// The QR code and technical responsible sections are opened for every document, while the transit
// guide and the protocol wait for a deciding field.
void GravarFinal(TIniTexto& ini, const TNFe& nfe) {
  TGravadorIni supl(ini, "infNFeSupl");
  supl.Texto("qrCode", nfe.infNFeSupl.qrCode);
  supl.Texto("urlChave", nfe.infNFeSupl.urlChave);
  TGravadorIni resp(ini, "infRespTec");
  resp.Texto("CNPJ", nfe.infRespTec.CNPJ);
  resp.Texto("xContato", nfe.infRespTec.xContato);
  resp.Texto("email", nfe.infRespTec.email);
  resp.Texto("fone", nfe.infRespTec.fone);
  const Tagropecuario& agro = nfe.agropecuario;
  for (int i = 0; i < agro.defensivo.Count(); ++i) {
    // The pair has 2 here where the other lists of this group of sections use 3. Secao takes it to
    // build the name, so changing it may change the section a reader has to look for.
    TGravadorIni s(ini, Secao("defensivo", {{i + 1, 2}}));
    s.Texto("nReceituario", agro.defensivo.Items(i).nReceituario);
    s.Texto("CPFRespTec", agro.defensivo.Items(i).CPFRespTec);
  }
  // tpgNenhum means there is no guide, so the type alone decides; a filled nGuia does not open the
  // section.
  if (agro.guiaTransito.tpGuia != TtpGuia::tpgNenhum) {
    TGravadorIni s(ini, "guiaTransito");
    s.Texto("UFGuia", agro.guiaTransito.UFGuia);
    s.Texto("tpGuia", tpGuiaToStr(agro.guiaTransito.tpGuia));
    s.Texto("serieGuia", agro.guiaTransito.serieGuia);
    s.Texto("nGuia", agro.guiaTransito.nGuia);
  }
  const TProcNFe& p = nfe.procNFe;
  // The protocol number marks an authorised document. Without it the whole group is left out, even
  // if cStat or xMotivo hold a value.
  if (!p.nProt.empty()) {
    TGravadorIni s(ini, "procNFe");
    s.Texto("tpAmb", TpAmbToStr(p.tpAmb));
    s.Texto("verAplic", p.verAplic);
    s.Texto("chNFe", p.chNFe);
    s.DataHora("dhRecbto", p.dhRecbto);
    s.Texto("nProt", p.nProt);
    s.Texto("digVal", p.digVal);
    s.Inteiro("cStat", p.cStat);
    s.Texto("xMotivo", p.xMotivo);
  }
}

}  // namespace

// The only function of these that other sources can call; the helpers sit in an unnamed namespace.
// GravarAutXML is called here, after the totals, rather than in GravarCabecalho, which keeps
// autXML behind the item sections.
void GravarFechamento(TIniTexto& ini, const TNFe& nfe) {
  GravarTotal(ini, nfe.Total);
  GravarAutXML(ini, nfe);
  GravarTransporte(ini, nfe.Transp);
  GravarCobrancaPagamento(ini, nfe);
  GravarAdicionais(ini, nfe);
  GravarCana(ini, nfe.cana);
  GravarFinal(ini, nfe);
}

}  // namespace fiscal::ini_nfe
