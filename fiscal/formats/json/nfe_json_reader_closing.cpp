// Reading the groups after the items from the NF-e JSON text. Lists are
// cleared before their elements are added, except the observations of
// infAdic and the pesticides of agropecuario, which append.
#include "fiscal/formats/json/nfe_json_groups.h"

namespace fiscal::json_nfe {

namespace {

// Fills the document's totals, transport, billing, payment and remaining closing groups from
// infNFe. LerFechamento looks for each group and hands those present to a reader, so an absent
// group leaves its part of the model alone. Within a group, repeated elements go through two
// helpers: Acrescentar adds to what the list holds, and LerLista empties it first and then does
// the same. Both take a callable that receives the JSON element and the new list item.
template <class TLista, class F>
void Acrescentar(const TLeitorJson& pai, const char* chave, TLista& lista, F ler) {
  // The item is created before its fields are read, so when a reader raises midway the list keeps
  // a partly filled item.
  for (const TLeitorJson& e : pai.Lista(chave)) ler(e, lista.New());
}

template <class TLista, class F>
void LerLista(const TLeitorJson& pai, const char* chave, TLista& lista, F ler) {
  // Clearing comes before the key is looked up, so a parent group without this list still empties
  // it.
  lista.Clear();
  Acrescentar(pai, chave, lista, ler);
}

// Each sub-group is optional and is left alone when absent. Inside one that is present, an amount
// whose key is missing reads as zero and replaces the old value.
void LerTotal(const TLeitorJson& g, TTotal& total) {
  if (const auto i = g.Objeto("ICMSTot")) {
    TICMSTot& t = total.ICMSTot;
    // Pairs each key with the address of its field in this very total, so the table is built on
    // each call and cannot be a shared constant. A new amount needs just one more row.
    const std::pair<const char*, platform::Currency*> campos[] = {
        {"vBC", &t.vBC},
        {"vICMS", &t.vICMS},
        {"vICMSDeson", &t.vICMSDeson},
        {"vFCPUFDest", &t.vFCPUFDest},
        {"vICMSUFDest", &t.vICMSUFDest},
        {"vICMSUFRemet", &t.vICMSUFRemet},
        {"vFCP", &t.vFCP},
        {"vBCST", &t.vBCST},
        {"vST", &t.vST},
        {"vFCPST", &t.vFCPST},
        {"vFCPSTRet", &t.vFCPSTRet},
        {"qBCMono", &t.qBCMono},
        {"vICMSMono", &t.vICMSMono},
        {"qBCMonoReten", &t.qBCMonoReten},
        {"vICMSMonoReten", &t.vICMSMonoReten},
        {"qBCMonoRet", &t.qBCMonoRet},
        {"vICMSMonoRet", &t.vICMSMonoRet},
        {"vProd", &t.vProd},
        {"vFrete", &t.vFrete},
        {"vSeg", &t.vSeg},
        {"vDesc", &t.vDesc},
        {"vII", &t.vII},
        {"vIPI", &t.vIPI},
        {"vIPIDevol", &t.vIPIDevol},
        {"vPIS", &t.vPIS},
        {"vCOFINS", &t.vCOFINS},
        {"vOutro", &t.vOutro},
        {"vNF", &t.vNF},
        {"vTotTrib", &t.vTotTrib},
    };
    for (const auto& [chave, campo] : campos) *campo = i->Fixo(chave);
  }
  if (const auto i = g.Objeto("ISSQNtot")) {
    TISSQNtot& s = total.ISSQNtot;
    s.vServ = i->Fixo("vServ");
    s.vBC = i->Fixo("vBC");
    s.vISS = i->Fixo("vISS");
    s.vPIS = i->Fixo("vPIS");
    s.vCOFINS = i->Fixo("vCOFINS");
    s.dCompet = i->Data("dCompet");
    s.vDeducao = i->Fixo("vDeducao");
    s.vOutro = i->Fixo("vOutro");
    s.vDescIncond = i->Fixo("vDescIncond");
    s.vDescCond = i->Fixo("vDescCond");
    s.vISSRet = i->Fixo("vISSRet");
    s.cRegTrib = i->Codigo("cRegTrib", StrToCRegTrib);
  }
  if (const auto i = g.Objeto("retTrib")) {
    TretTrib& r = total.retTrib;
    r.vRetPIS = i->Fixo("vRetPIS");
    r.vRetCOFINS = i->Fixo("vRetCOFINS");
    r.vRetCSLL = i->Fixo("vRetCSLL");
    r.vBCIRRF = i->Fixo("vBCIRRF");
    r.vIRRF = i->Fixo("vIRRF");
    r.vBCRetPrev = i->Fixo("vBCRetPrev");
    r.vRetPrev = i->Fixo("vRetPrev");
  }
  // Receives the whole total object, not a sub-group, because it looks for the ISTot and IBSCBSTot
  // groups itself.
  LerReformaTotais(g, total);
  // This value sits directly in total beside the sub-groups, so it is assigned on every call,
  // whichever of them are present.
  total.vNFTot = g.Decimal("vNFTot");
}

// A template because the towing vehicle and each trailer are different types with the same three
// fields.
template <class TVeiculo>
void LerPlaca(const TLeitorJson& g, TVeiculo& v) {
  v.placa = g.Texto("placa");
  v.UF = g.Texto("UF");
  v.RNTC = g.Texto("RNTC");
}

void LerTransp(const TLeitorJson& g, TTransp& t) {
  t.modFrete = g.Codigo("modFrete", StrToModalidadeFrete);
  t.vagao = g.Texto("vagao");
  t.balsa = g.Texto("balsa");
  if (const auto e = g.Objeto("transporta")) {
    // Both documents share one field, and CNPJ wins if the text has both keys. With neither, the
    // earlier CNPJCPF is kept, although the name and address below are still replaced.
    if (e->Tem("CNPJ")) {
      t.Transporta.CNPJCPF = e->Texto("CNPJ");
    } else if (e->Tem("CPF")) {
      t.Transporta.CNPJCPF = e->Texto("CPF");
    }
    t.Transporta.xNome = e->Texto("xNome");
    t.Transporta.IE = e->Texto("IE");
    t.Transporta.xEnder = e->Texto("xEnder");
    t.Transporta.xMun = e->Texto("xMun");
    t.Transporta.UF = e->Texto("UF");
  }
  if (const auto e = g.Objeto("retTransp")) {
    t.retTransp.vServ = e->Fixo("vServ");
    t.retTransp.vBCRet = e->Fixo("vBCRet");
    t.retTransp.pICMSRet = e->Fixo("pICMSRet");
    t.retTransp.vICMSRet = e->Fixo("vICMSRet");
    t.retTransp.CFOP = e->Texto("CFOP");
    t.retTransp.cMunFG = e->Inteiro("cMunFG");
  }
  if (const auto e = g.Objeto("veicTransp")) LerPlaca(*e, t.veicTransp);
  // The type is given explicitly because a template's bare name does not let the compiler deduce
  // the callable's type.
  LerLista(g, "reboque", t.Reboque, LerPlaca<TReboqueCollectionItem>);
  LerLista(g, "vol", t.Vol, [](const TLeitorJson& e, TVolCollectionItem& v) {
    v.qVol = e.Inteiro("qVol");
    v.esp = e.Texto("esp");
    v.marca = e.Texto("marca");
    v.nVol = e.Texto("nVol");
    v.pesoL = e.Fixo("pesoL");
    v.pesoB = e.Fixo("pesoB");
    // The seals belong to the volume being read, so the nested call fills the list of that item
    // and not one shared by the transport group.
    LerLista(e, "lacres", v.Lacres, [](const TLeitorJson& l, TLacresCollectionItem& lacre) {
      lacre.nLacre = l.Texto("nLacre");
    });
  });
}

void LerCobr(const TLeitorJson& g, TCobr& c) {
  if (const auto f = g.Objeto("fat")) {
    c.Fat.nFat = f->Texto("nFat");
    c.Fat.vOrig = f->Fixo("vOrig");
    c.Fat.vDesc = f->Fixo("vDesc");
    c.Fat.vLiq = f->Fixo("vLiq");
  }
  // The instalments are replaced whenever cobr is present, even if it brings only "fat": a model
  // with 3 entries in Dup and a text without "dup" ends with 0.
  LerLista(g, "dup", c.Dup, [](const TLeitorJson& e, TDupCollectionItem& d) {
    d.nDup = e.Texto("nDup");
    d.dVenc = e.Data("dVenc");
    d.vDup = e.Fixo("vDup");
  });
}

// Runs once per element of "detPag", on an item LerLista has just added.
void LerPagamento(const TLeitorJson& e, TpagCollectionItem& p) {
  p.indPag = e.Estrito("indPag", StrToIndicadorPagamento);
  p.tPag = e.Codigo("tPag", StrToFormaPagamento);
  p.xPag = e.Texto("xPag");
  p.vPag = e.Fixo("vPag");
  p.dPag = e.DataHora("dPag");
  p.CNPJPag = e.Texto("CNPJPag");
  p.UFPag = e.Texto("UFPag");
  // The card data is nested in the text but flat in the model: its fields are stored in the
  // payment item itself. A payment without "card" leaves them as the new item had them.
  if (const auto card = e.Objeto("card")) {
    p.tpIntegra = card->Codigo("tpIntegra", StrToPagTpIntegra);
    p.CNPJ = card->Texto("CNPJ");
    p.tBand = card->Codigo("tBand", StrToBandeiraCartao);
    p.cAut = card->Texto("cAut");
    p.CNPJReceb = card->Texto("CNPJReceb");
    p.idTermPag = card->Texto("idTermPag");
  }
}

// Serves the two observation lists, whose item types differ but have the same two fields.
template <class TObs>
void LerObservacao(const TLeitorJson& e, TObs& o) {
  o.xCampo = e.Texto("xCampo");
  o.xTexto = e.Texto("xTexto");
}

void LerInfAdic(const TLeitorJson& g, TInfAdic& a) {
  a.infAdFisco = g.Texto("infAdFisco");
  a.infCpl = g.Texto("infCpl");
  // Appending lets observations already in the model survive: with 2 in obsCont and 2 in the text,
  // the result is 4, so reading the same text twice repeats them. The processes in procRef below
  // are replaced instead.
  Acrescentar(g, "obsCont", a.obsCont, LerObservacao<TobsContCollectionItem>);
  Acrescentar(g, "obsFisco", a.obsFisco, LerObservacao<TobsFiscoCollectionItem>);
  LerLista(g, "procRef", a.procRef, [](const TLeitorJson& e, TprocRefCollectionItem& p) {
    p.nProc = e.Texto("nProc");
    p.indProc = e.Codigo("indProc", StrToIndicadorProcesso);
    p.tpAto = e.Codigo("tpAto", StrTotpAto);
  });
}

void LerCana(const TLeitorJson& g, Tcana& c) {
  c.safra = g.Texto("safra");
  c.ref = g.Texto("ref");
  c.qTotMes = g.Decimal("qTotMes");
  c.qTotAnt = g.Decimal("qTotAnt");
  c.qTotGer = g.Decimal("qTotGer");
  c.vFor = g.Fixo("vFor");
  c.vTotDed = g.Fixo("vTotDed");
  c.vLiqFor = g.Fixo("vLiqFor");
  // The key is "forDia" while the member is fordia; the spelling of the key is what has to match
  // the text.
  LerLista(g, "forDia", c.fordia, [](const TLeitorJson& e, TForDiaCollectionItem& d) {
    d.dia = e.Inteiro("dia");
    d.qtde = e.Fixo("qtde");
  });
  LerLista(g, "deduc", c.deduc, [](const TLeitorJson& e, TDeducCollectionItem& d) {
    d.xDed = e.Texto("xDed");
    d.vDed = e.Fixo("vDed");
  });
}

void LerAgropecuario(const TLeitorJson& g, Tagropecuario& a) {
  // Entries already in the model stay ahead of those read here, as with the observations of
  // infAdic.
  Acrescentar(g, "defensivo", a.defensivo, [](const TLeitorJson& e, TdefensivoCollectionItem& d) {
    d.nReceituario = e.Texto("nReceituario");
    d.CPFRespTec = e.Texto("CPFRespTec");
  });
  // Independent of the list above: a text with only "defensivo" keeps the transit guide the model
  // had.
  if (const auto e = g.Objeto("guiaTransito")) {
    a.guiaTransito.UFGuia = e->Texto("UFGuia");
    a.guiaTransito.tpGuia = e->Estrito("tpGuia", StrTotpGuia);
    a.guiaTransito.serieGuia = e->Texto("serieGuia");
    a.guiaTransito.nGuia = e->Texto("nGuia");
  }
}

}  // namespace

// No group here depends on another, so their order does not affect the result. A failure in one
// stops the rest, and the groups already read stay in the model.
void LerFechamento(const TLeitorJson& infNFe, TNFe& nfe) {
  if (const auto g = infNFe.Objeto("total")) LerTotal(*g, nfe.Total);
  if (const auto g = infNFe.Objeto("transp")) LerTransp(*g, nfe.Transp);
  if (const auto g = infNFe.Objeto("cobr")) LerCobr(*g, nfe.Cobr);
  // The payment list sits one level down, in "detPag", and is cleared only when "pag" itself is
  // present. A text without "pag" keeps the payments of the model.
  if (const auto g = infNFe.Objeto("pag")) LerLista(*g, "detPag", nfe.pag, LerPagamento);
  if (const auto g = infNFe.Objeto("infIntermed")) {
    nfe.infIntermed.CNPJ = g->Texto("CNPJ");
    nfe.infIntermed.idCadIntTran = g->Texto("idCadIntTran");
  }
  if (const auto g = infNFe.Objeto("infAdic")) LerInfAdic(*g, nfe.InfAdic);
  if (const auto g = infNFe.Objeto("exporta")) {
    // Key and member differ in case here too: "UFEmbarq" in the text, UFembarq in the model.
    nfe.exporta.UFembarq = g->Texto("UFEmbarq");
    nfe.exporta.xLocEmbarq = g->Texto("xLocEmbarq");
  }
  if (const auto g = infNFe.Objeto("compra")) {
    nfe.compra.xNEmp = g->Texto("xNEmp");
    nfe.compra.xPed = g->Texto("xPed");
    nfe.compra.xCont = g->Texto("xCont");
  }
  if (const auto g = infNFe.Objeto("cana")) LerCana(*g, nfe.cana);
  if (const auto g = infNFe.Objeto("infRespTec")) {
    nfe.infRespTec.CNPJ = g->Texto("CNPJ");
    nfe.infRespTec.xContato = g->Texto("xContato");
    nfe.infRespTec.email = g->Texto("email");
    nfe.infRespTec.fone = g->Texto("fone");
    nfe.infRespTec.idCSRT = g->Inteiro("idCSRT");
    nfe.infRespTec.hashCSRT = g->Texto("hashCSRT");
  }
  if (const auto g = infNFe.Objeto("agropecuario")) LerAgropecuario(*g, nfe.agropecuario);
}

}  // namespace fiscal::json_nfe
