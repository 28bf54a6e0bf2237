// JSON of the groups after the items: total, transp, cobr, pag,
// infIntermed, infAdic, exporta, compra, cana, infRespTec, agropecuario.
#include "fiscal/formats/json/nfe_json_groups.h"
#include "platform/text_utils.h"

namespace fiscal::json_nfe {

namespace {

using platform::Currency;

// Builds the groups that follow the items and appends them to infNFe in the order of the calls in
// GravarFechamento, which is also their order in the text. One builder per larger group returns a
// finished object; smaller groups are put together in place. total and transp are written for each
// document, the others when a deciding field is filled or a list has elements. GravarLista turns
// model lists into arrays and leaves the key out for an empty list. Preenchido is the shared test
// for a filled text, and one made of blanks counts as empty.
bool Preenchido(const std::string& texto) { return !platform::Aparar(texto).empty(); }

// The callback turns one element into its object, either a lambda or a named function such as
// Pagamento. Calls can nest, as the seals inside the volumes do.
template <class TLista, class F>
void GravarLista(TJson& pai, const char* chave, const TLista& lista, F objeto) {
  if (lista.Count() == 0) return;
  TJson arr = TJson::array();
  for (int i = 0; i < lista.Count(); ++i) arr.push_back(objeto(lista.Items(i)));
  pai[chave] = std::move(arr);
}

TJson Total(const TTotal& total) {
  TJson g = TJson::object();
  const TICMSTot& t = total.ICMSTot;
  // vNF decides for the whole ICMSTot group. Once it is nonzero each amount below is written,
  // zeros included.
  if (t.vNF != Currency()) {
    TJson i = TJson::object();
    // The array fixes the key order, which the loop below carries into the object. A new total
    // belongs at its place in the layout, not at the end.
    const std::pair<const char*, Currency> valores[] = {
        {"vBC", t.vBC},
        {"vICMS", t.vICMS},
        {"vICMSDeson", t.vICMSDeson},
        {"vFCPUFDest", t.vFCPUFDest},
        {"vICMSUFDest", t.vICMSUFDest},
        {"vICMSUFRemet", t.vICMSUFRemet},
        {"vFCP", t.vFCP},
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
    for (const auto& [chave, valor] : valores) i[chave] = Fixo(valor);
    g["ICMSTot"] = std::move(i);
  }
  const TISSQNtot& s = total.ISSQNtot;
  // The service total opens this group in the same way: with vServ zero the other service totals
  // are left out.
  if (s.vServ != Currency()) {
    TJson i = TJson::object();
    i["vServ"] = Fixo(s.vServ);
    i["vBC"] = Fixo(s.vBC);
    i["vISS"] = Fixo(s.vISS);
    i["vPIS"] = Fixo(s.vPIS);
    i["vCOFINS"] = Fixo(s.vCOFINS);
    // A missing date gives an empty text here; the key stays.
    i["dCompet"] = TextoData(s.dCompet);
    i["vDeducao"] = Fixo(s.vDeducao);
    i["vOutro"] = Fixo(s.vOutro);
    i["vDescIncond"] = Fixo(s.vDescIncond);
    i["vDescCond"] = Fixo(s.vDescCond);
    i["vISSRet"] = Fixo(s.vISSRet);
    // The "none" value leaves the key out, unlike the amounts above, which are written as zero.
    if (s.cRegTrib != TRegTribISSQN::RTISSNenhum) i["cRegTrib"] = RegTribISSQNToStr(s.cRegTrib);
    g["ISSQNtot"] = std::move(i);
  }
  const TretTrib& r = total.retTrib;
  if (r.vRetPIS != Currency()) {
    TJson i = TJson::object();
    i["vRetPIS"] = Fixo(r.vRetPIS);
    i["vRetCOFINS"] = Fixo(r.vRetCOFINS);
    i["vRetCSLL"] = Fixo(r.vRetCSLL);
    i["vBCIRRF"] = Fixo(r.vBCIRRF);
    i["vIRRF"] = Fixo(r.vIRRF);
    i["vBCRetPrev"] = Fixo(r.vBCRetPrev);
    i["vRetPrev"] = Fixo(r.vRetPrev);
    g["retTrib"] = std::move(i);
  }
  GravarReformaTotais(g, total);
  // Written even when zero and placed directly in total, after the reform totals have been
  // handled, so total is never an empty object.
  g["vNFTot"] = Numero(total.vNFTot);
  return g;
}

// The towing vehicle and the trailers have different types with the same three fields; the
// template serves both.
template <class TVeiculo>
TJson Placa(const TVeiculo& v) {
  TJson g = TJson::object();
  g["placa"] = v.placa;
  g["UF"] = v.UF;
  g["RNTC"] = v.RNTC;
  return g;
}

TJson Transp(const TTransp& t) {
  TJson g = TJson::object();
  g["modFrete"] = ModalidadeFreteToStr(t.modFrete);
  // A tax number or a name is enough to write the carrier; an address or IE alone isn't.
  if (Preenchido(t.Transporta.CNPJCPF) || Preenchido(t.Transporta.xNome)) {
    TJson e = TJson::object();
    // A number that has neither 14 nor 11 characters adds no key, so a carrier known by name alone
    // starts with xNome.
    GravarCNPJCPF(e, t.Transporta.CNPJCPF);
    e["xNome"] = t.Transporta.xNome;
    e["IE"] = t.Transporta.IE;
    e["xEnder"] = t.Transporta.xEnder;
    e["xMun"] = t.Transporta.xMun;
    e["UF"] = t.Transporta.UF;
    g["transporta"] = std::move(e);
  }
  // The retained-transport group depends on the service value; its code and municipality are
  // written along with it, even when empty.
  if (t.retTransp.vServ != Currency()) {
    TJson e = TJson::object();
    e["vServ"] = Fixo(t.retTransp.vServ);
    e["vBCRet"] = Fixo(t.retTransp.vBCRet);
    e["pICMSRet"] = Fixo(t.retTransp.pICMSRet);
    e["vICMSRet"] = Fixo(t.retTransp.vICMSRet);
    e["CFOP"] = t.retTransp.CFOP;
    e["cMunFG"] = t.retTransp.cMunFG;
    g["retTransp"] = std::move(e);
  }
  if (Preenchido(t.veicTransp.placa)) g["veicTransp"] = Placa(t.veicTransp);
  // The template argument is spelled out because GravarLista cannot deduce which Placa is meant
  // from the bare name.
  GravarLista(g, "reboque", t.Reboque, Placa<TReboqueCollectionItem>);
  // vagao and balsa have no test, so their keys appear in each document.
  g["vagao"] = t.vagao;
  g["balsa"] = t.balsa;
  GravarLista(g, "vol", t.Vol, [](const TVolCollectionItem& v) {
    TJson e = TJson::object();
    e["qVol"] = v.qVol;
    e["esp"] = v.esp;
    e["marca"] = v.marca;
    e["nVol"] = v.nVol;
    e["pesoL"] = Fixo(v.pesoL);
    e["pesoB"] = Fixo(v.pesoB);
    // A volume without seals gets no lacres key, since the inner list follows the same rule as the
    // outer one.
    GravarLista(e, "lacres", v.Lacres, [](const TLacresCollectionItem& l) {
      TJson lacre = TJson::object();
      lacre["nLacre"] = l.nLacre;
      return lacre;
    });
    return e;
  });
  return g;
}

TJson Cobr(const TCobr& c) {
  TJson g = TJson::object();
  // The invoice number decides on fat alone. Instalments are handled separately, so a document
  // with dup but no nFat gives a cobr that holds just dup.
  if (Preenchido(c.Fat.nFat)) {
    TJson f = TJson::object();
    f["nFat"] = c.Fat.nFat;
    f["vOrig"] = Fixo(c.Fat.vOrig);
    f["vDesc"] = Fixo(c.Fat.vDesc);
    f["vLiq"] = Fixo(c.Fat.vLiq);
    g["fat"] = std::move(f);
  }
  GravarLista(g, "dup", c.Dup, [](const TDupCollectionItem& d) {
    TJson e = TJson::object();
    e["nDup"] = d.nDup;
    // An instalment without a due date keeps the key with an empty text.
    e["dVenc"] = TextoData(d.dVenc);
    e["vDup"] = Fixo(d.vDup);
    return e;
  });
  return g;
}

// Passed by name to GravarLista, which calls it for each payment; the result is one element of
// detPag.
TJson Pagamento(const TpagCollectionItem& p) {
  TJson e = TJson::object();
  e["indPag"] = IndicadorPagamentoToStr(p.indPag);
  e["tPag"] = FormaPagamentoToStr(p.tPag);
  if (Preenchido(p.xPag)) e["xPag"] = p.xPag;
  e["vPag"] = Fixo(p.vPag);
  // TextoDataHora would give an empty text for a missing date; the test leaves the key out
  // instead.
  if (p.dPag > 0) e["dPag"] = TextoDataHora(p.dPag);
  e["CNPJPag"] = p.CNPJPag;
  e["UFPag"] = p.UFPag;
  // The integration type decides on the card group. With tiNaoInformado, the authorisation, brand
  // and terminal held in the model don't reach the text.
  if (p.tpIntegra != TtpIntegra::tiNaoInformado) {
    TJson card = TJson::object();
    card["tpIntegra"] = tpIntegraToStr(p.tpIntegra);
    card["CNPJ"] = p.CNPJ;
    card["tBand"] = BandeiraCartaoToStr(p.tBand);
    card["cAut"] = p.cAut;
    card["CNPJReceb"] = p.CNPJReceb;
    card["idTermPag"] = p.idTermPag;
    e["card"] = std::move(card);
  }
  return e;
}

// Takes two strings instead of an element because obsCont and obsFisco have different element
// types.
TJson Observacao(const std::string& xCampo, const std::string& xTexto) {
  TJson e = TJson::object();
  e["xCampo"] = xCampo;
  e["xTexto"] = xTexto;
  return e;
}

TJson InfAdic(const TInfAdic& a) {
  TJson g = TJson::object();
  // Both texts are written even when empty once the group exists; GravarFechamento opens it if one
  // of them or one of the three lists is filled.
  g["infAdFisco"] = a.infAdFisco;
  g["infCpl"] = a.infCpl;
  GravarLista(g, "obsCont", a.obsCont,
              [](const TobsContCollectionItem& o) { return Observacao(o.xCampo, o.xTexto); });
  GravarLista(g, "obsFisco", a.obsFisco,
              [](const TobsFiscoCollectionItem& o) { return Observacao(o.xCampo, o.xTexto); });
  GravarLista(g, "procRef", a.procRef, [](const TprocRefCollectionItem& p) {
    TJson e = TJson::object();
    e["nProc"] = p.nProc;
    e["indProc"] = IndicadorProcessoToStr(p.indProc);
    e["tpAto"] = tpAtoToStr(p.tpAto);
    return e;
  });
  return g;
}

TJson Cana(const Tcana& c) {
  TJson g = TJson::object();
  g["safra"] = c.safra;
  g["ref"] = c.ref;
  // The three quantity totals go through Numero, while the amounts and the daily quantities are
  // written as fixed-point values.
  g["qTotMes"] = Numero(c.qTotMes);
  g["qTotAnt"] = Numero(c.qTotAnt);
  g["qTotGer"] = Numero(c.qTotGer);
  g["vFor"] = Fixo(c.vFor);
  g["vTotDed"] = Fixo(c.vTotDed);
  g["vLiqFor"] = Fixo(c.vLiqFor);
  GravarLista(g, "forDia", c.fordia, [](const TForDiaCollectionItem& d) {
    TJson e = TJson::object();
    e["dia"] = d.dia;
    e["qtde"] = Fixo(d.qtde);
    return e;
  });
  GravarLista(g, "deduc", c.deduc, [](const TDeducCollectionItem& d) {
    TJson e = TJson::object();
    e["xDed"] = d.xDed;
    e["vDed"] = Fixo(d.vDed);
    return e;
  });
  return g;
}

// The two parts are independent and both may appear. The caller tests the same two conditions
// before calling, so the object isn't empty; a new part needs its test in both places.
TJson Agropecuario(const Tagropecuario& a) {
  TJson g = TJson::object();
  GravarLista(g, "defensivo", a.defensivo, [](const TdefensivoCollectionItem& d) {
    TJson e = TJson::object();
    e["nReceituario"] = d.nReceituario;
    e["CPFRespTec"] = d.CPFRespTec;
    return e;
  });
  const TguiaTransito& guia = a.guiaTransito;
  if (Preenchido(guia.nGuia)) {
    TJson e = TJson::object();
    e["UFGuia"] = guia.UFGuia;
    e["tpGuia"] = tpGuiaToStr(guia.tpGuia);
    e["serieGuia"] = guia.serieGuia;
    e["nGuia"] = guia.nGuia;
    g["guiaTransito"] = std::move(e);
  }
  return g;
}

}  // namespace

void GravarFechamento(TJson& infNFe, const TNFe& nfe) {
  infNFe["total"] = Total(nfe.Total);
  infNFe["transp"] = Transp(nfe.Transp);
  const TFat& fat = nfe.Cobr.Fat;
  // An invoice number, an amount above zero or one instalment opens cobr. With nFat blank, vOrig 0
  // and two instalments the count opens it.
  if (Preenchido(fat.nFat) || fat.vOrig > Currency() || fat.vDesc > Currency() ||
      fat.vLiq > Currency() || nfe.Cobr.Dup.Count() > 0) {
    infNFe["cobr"] = Cobr(nfe.Cobr);
  }
  // GravarLista would leave out just the array, so this test is what prevents an empty pag object.
  if (nfe.pag.Count() > 0) {
    TJson pag = TJson::object();
    GravarLista(pag, "detPag", nfe.pag, Pagamento);
    infNFe["pag"] = std::move(pag);
  }
  if (Preenchido(nfe.infIntermed.CNPJ)) {
    TJson g = TJson::object();
    g["CNPJ"] = nfe.infIntermed.CNPJ;
    g["idCadIntTran"] = nfe.infIntermed.idCadIntTran;
    infNFe["infIntermed"] = std::move(g);
  }
  const TInfAdic& adic = nfe.InfAdic;
  if (Preenchido(adic.infAdFisco) || Preenchido(adic.infCpl) || adic.obsCont.Count() > 0 ||
      adic.obsFisco.Count() > 0 || adic.procRef.Count() > 0) {
    infNFe["infAdic"] = InfAdic(adic);
  }
  // The boarding state decides; a place given without it isn't written. The key is UFEmbarq
  // although the field is spelled UFembarq.
  if (Preenchido(nfe.exporta.UFembarq)) {
    TJson g = TJson::object();
    g["UFEmbarq"] = nfe.exporta.UFembarq;
    g["xLocEmbarq"] = nfe.exporta.xLocEmbarq;
    infNFe["exporta"] = std::move(g);
  }
  const TCompra& compra = nfe.compra;
  // One filled reference opens the group, and then all three keys are written, the blank ones as
  // empty texts.
  if (Preenchido(compra.xNEmp) || Preenchido(compra.xPed) || Preenchido(compra.xCont)) {
    TJson g = TJson::object();
    g["xNEmp"] = compra.xNEmp;
    g["xPed"] = compra.xPed;
    g["xCont"] = compra.xCont;
    infNFe["compra"] = std::move(g);
  }
  // The harvest text decides for the whole group, daily supplies and deductions included.
  if (Preenchido(nfe.cana.safra)) infNFe["cana"] = Cana(nfe.cana);
  const TinfRespTec& resp = nfe.infRespTec;
  // The CNPJ opens the group; the contact and CSRT keys follow without tests of their own.
  if (Preenchido(resp.CNPJ)) {
    TJson g = TJson::object();
    g["CNPJ"] = resp.CNPJ;
    g["xContato"] = resp.xContato;
    g["email"] = resp.email;
    g["fone"] = resp.fone;
    g["idCSRT"] = resp.idCSRT;
    g["hashCSRT"] = resp.hashCSRT;
    infNFe["infRespTec"] = std::move(g);
  }
  const Tagropecuario& agro = nfe.agropecuario;
  if (agro.defensivo.Count() > 0 || Preenchido(agro.guiaTransito.nGuia)) {
    infNFe["agropecuario"] = Agropecuario(agro);
  }
}

}  // namespace fiscal::json_nfe
