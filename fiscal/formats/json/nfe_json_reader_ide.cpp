// Reading the identification and the parties from the NF-e JSON text.
#include "fiscal/formats/exchange_values.h"
#include "fiscal/formats/json/nfe_json_groups.h"
#include "platform/text_utils.h"

namespace fiscal::json_nfe {

namespace {

// LerEndereco uses this code when the country code of an emitter or recipient address reads as 0.
constexpr int kCodigoPaisBrasil = 1058;

// "CNPJ" when present, else "CPF"; neither leaves the field as it was.
void LerCNPJCPF(const TLeitorJson& g, std::string& destino) {
  // CNPJ is tested first, so a group that carries both keys keeps the CNPJ and the CPF is ignored.
  if (g.Tem("CNPJ")) {
    destino = g.Texto("CNPJ");
  } else if (g.Tem("CPF")) {
    destino = g.Texto("CPF");
  }
}

// LerReferencias uses this to decide whether a reference was really given: a key whose text is
// nothing after Aparar counts as not given.
bool Preenchido(const std::string& texto) { return !platform::Aparar(texto).empty(); }

// Rebuilds the list with one item per NFref element and keeps one kind of reference in each. The
// kinds are tried in a fixed order: refNFe, refNFeSig, refCTe, refNF, refNFP, refECF. An element
// with both refNFe and refNF therefore keeps only refNFe. An element with none of them still adds
// an item.
void LerReferencias(const TLeitorJson& ide, TNFrefCollection& refs) {
  refs.Clear();
  for (const TLeitorJson& e : ide.Lista("NFref")) {
    TNFrefCollectionItem& r = refs.New();
    r.refNFe = e.Texto("refNFe");
    // The rest of the element is skipped once a reference is found; the item is already in the
    // list, so continue loses nothing.
    if (Preenchido(r.refNFe)) continue;
    r.refNFeSig = e.Texto("refNFeSig");
    if (Preenchido(r.refNFeSig)) continue;
    r.refCTe = e.Texto("refCTe");
    if (Preenchido(r.refCTe)) continue;
    // From here the kinds are objects, so the presence of the group decides, even when its fields
    // are blank.
    if (const auto nf = e.Objeto("refNF")) {
      r.RefNF.AAMM = nf->Texto("AAMM");
      r.RefNF.CNPJ = nf->Texto("CNPJ");
      r.RefNF.cUF = nf->Inteiro("cUF");
      r.RefNF.modelo = nf->Inteiro("modelo");
      r.RefNF.nNF = nf->Inteiro("nNF");
      r.RefNF.serie = nf->Inteiro("serie");
    } else if (const auto nfp = e.Objeto("refNFP")) {
      r.RefNFP.nNF = nfp->Inteiro("nNF");
      r.RefNFP.modelo = nfp->Texto("modelo");
      r.RefNFP.cUF = nfp->Inteiro("cUF");
      r.RefNFP.AAMM = nfp->Texto("AAMM");
      r.RefNFP.CNPJCPF = nfp->Texto("CNPJCPF");
      r.RefNFP.IE = nfp->Texto("IE");
      r.RefNFP.serie = nfp->Inteiro("serie");
    } else if (const auto ecf = e.Objeto("refECF")) {
      r.RefECF.modelo = ecf->Codigo("modelo", StrToECFModRef);
      r.RefECF.nCOO = ecf->Texto("nCOO");
      r.RefECF.nECF = ecf->Texto("nECF");
    }
  }
}

// Plain fields are assigned whether or not the text has their key, so earlier values do not
// survive. The gCompraGov fields are touched only when that group is present.
void LerIde(const TLeitorJson& g, TIde& ide) {
  ide.cUF = g.Inteiro("cUF");
  ide.cNF = g.Inteiro("cNF");
  // No code: the access key gets zeros in its code field.
  if (ide.cNF == 0) ide.cNF = -2;
  ide.natOp = g.Texto("natOp");
  ide.indPag = g.Estrito("indPag", StrToIndicadorPagamento);
  // The key is "mod". This number matters beyond this group: nfe_json_reform.cpp compares it with
  // 55 before it writes some item groups.
  ide.modelo = g.Inteiro("mod");
  ide.serie = g.Inteiro("serie");
  ide.nNF = g.Inteiro("nNF");
  // The emission and exit moments have the keys dhEmi and dhSaiEnt, although the fields keep the
  // shorter names.
  ide.dEmi = g.DataHora("dhEmi");
  ide.dSaiEnt = g.DataHora("dhSaiEnt");
  ide.tpNF = g.Codigo("tpNF", StrToTpNF);
  ide.idDest = g.Codigo("idDest", StrToDestinoOperacao);
  ide.cMunFG = g.Inteiro("cMunFG");
  ide.cMunFGIBS = g.Inteiro("cMunFGIBS");
  ide.tpImp = g.Codigo("tpImp", StrToTpImp);
  ide.tpEmis = g.Codigo("tpEmis", StrToTpEmis);
  ide.cDV = g.Inteiro("cDV");
  ide.tpAmb = g.Codigo("tpAmb", StrToTpAmb);
  ide.finNFe = g.Codigo("finNFe", StrToFinalidadeNFe);
  ide.tpNFDebito = g.Estrito("tpNFDebito", StrTotpNFDebito);
  ide.tpNFCredito = g.Estrito("tpNFCredito", StrTotpNFCredito);
  ide.indFinal = g.Codigo("indFinal", StrToConsumidorFinal);
  ide.indPres = g.Codigo("indPres", StrToPresencaComprador);
  ide.indIntermed = g.Codigo("indIntermed", StrToIndIntermed);
  ide.procEmi = g.Codigo("procEmi", StrToProcEmi);
  ide.verProc = g.Texto("verProc");
  ide.dhCont = g.DataHora("dhCont");
  ide.xJust = g.Texto("xJust");
  // The references sit inside ide in the text, so the same reader is passed on, not a child
  // object.
  LerReferencias(g, ide.NFref);
  if (const auto gov = g.Objeto("gCompraGov")) {
    ide.gCompraGov.tpEnteGov = gov->Estrito("tpEnteGov", StrTotpEnteGov);
    ide.gCompraGov.pRedutor = gov->Decimal("pRedutor");
    ide.gCompraGov.tpOperGov = gov->Estrito("tpOperGov", StrTotpOperGov);
  }
  for (const std::string& ref : g.ListaTextos("gPagAntecipado")) {
    ide.gPagAntecipado.New().refNFe = ref;
  }
}

// enderEmit and enderDest: the country defaults to Brazil.
template <class TEndereco>
void LerEndereco(const TLeitorJson& g, TEndereco& e) {
  e.xLgr = g.Texto("xLgr");
  e.nro = g.Texto("nro");
  e.xCpl = g.Texto("xCpl");
  e.xBairro = g.Texto("xBairro");
  e.cMun = g.Inteiro("cMun");
  e.xMun = g.Texto("xMun");
  e.UF = g.Texto("UF");
  e.CEP = g.Inteiro("CEP");
  e.cPais = g.Inteiro("cPais");
  // Code and name default separately: each is filled in only when its own value came out as 0 or
  // empty.
  if (e.cPais == 0) e.cPais = kCodigoPaisBrasil;
  e.xPais = g.Texto("xPais");
  if (e.xPais.empty()) e.xPais = "BRASIL";
  e.fone = g.Texto("fone");
}

void LerEmit(const TLeitorJson& g, TEmit& emit) {
  LerCNPJCPF(g, emit.CNPJCPF);
  emit.xNome = g.Texto("xNome");
  emit.xFant = g.Texto("xFant");
  emit.IE = g.Texto("IE");
  emit.IEST = g.Texto("IEST");
  emit.IM = g.Texto("IM");
  emit.CNAE = g.Texto("CNAE");
  emit.CRT = g.Codigo("CRT", StrToCRT);
  // Without enderEmit, LerEndereco does not run, so the Brazil defaults are not applied either.
  if (const auto ender = g.Objeto("enderEmit")) LerEndereco(*ender, emit.EnderEmit);
}

void LerAvulsa(const TLeitorJson& g, TAvulsa& a) {
  a.CNPJ = g.Texto("CNPJ");
  a.xOrgao = g.Texto("xOrgao");
  a.matr = g.Texto("matr");
  a.xAgente = g.Texto("xAgente");
  a.fone = g.Texto("fone");
  a.UF = g.Texto("UF");
  a.nDAR = g.Texto("nDAR");
  // This date and dPag go through Data, unlike the moments in LerIde, which go through DataHora.
  a.dEmi = g.Data("dEmi");
  a.vDAR = g.Fixo("vDAR");
  a.repEmi = g.Texto("repEmi");
  a.dPag = g.Data("dPag");
}

void LerDest(const TLeitorJson& g, TDest& d) {
  LerCNPJCPF(g, d.CNPJCPF);
  d.idEstrangeiro = g.Texto("idEstrangeiro");
  d.xNome = g.Texto("xNome");
  d.indIEDest = g.Codigo("indIEDest", StrToDestIndIEDest);
  d.IE = g.Texto("IE");
  // The check needs the IE read on the line above; "dest/IE" tells it which field the value
  // belongs to. The emitter's IE and those of the pick-up and delivery places do not pass through
  // it.
  exchange::ExigirIE(d.IE, "dest/IE");
  d.ISUF = g.Texto("ISUF");
  d.IM = g.Texto("IM");
  d.Email = g.Texto("email");
  if (const auto ender = g.Objeto("enderDest")) LerEndereco(*ender, d.EnderDest);
}

// retirada and entrega: no default country.
template <class TLocal>
void LerLocal(const TLeitorJson& g, TLocal& l) {
  LerCNPJCPF(g, l.CNPJCPF);
  l.xNome = g.Texto("xNome");
  l.xLgr = g.Texto("xLgr");
  l.nro = g.Texto("nro");
  l.xCpl = g.Texto("xCpl");
  l.xBairro = g.Texto("xBairro");
  l.cMun = g.Inteiro("cMun");
  l.xMun = g.Texto("xMun");
  l.UF = g.Texto("UF");
  l.CEP = g.Inteiro("CEP");
  // A country code of 0 stays 0 here, unlike in LerEndereco.
  l.cPais = g.Inteiro("cPais");
  l.xPais = g.Texto("xPais");
  l.fone = g.Texto("fone");
  l.Email = g.Texto("email");
  l.IE = g.Texto("IE");
}

}  // namespace

// Fills the identification and party parts of nfe from the infNFe object. A group missing from the
// text leaves its part of nfe as it was, with two exceptions: the recipient's IE indicator and the
// autXML list.
void LerIdentificacao(const TLeitorJson& infNFe, TNFe& nfe) {
  if (const auto ide = infNFe.Objeto("ide")) LerIde(*ide, nfe.Ide);
  if (const auto emit = infNFe.Objeto("emit")) LerEmit(*emit, nfe.Emit);
  if (const auto avulsa = infNFe.Objeto("avulsa")) LerAvulsa(*avulsa, nfe.Avulsa);
  if (const auto dest = infNFe.Objeto("dest")) {
    LerDest(*dest, nfe.Dest);
  } else {
    // With no recipient in the text, the indicator is set to non-contributor; the other Dest
    // fields are not touched.
    nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
  }
  if (const auto retirada = infNFe.Objeto("retirada")) LerLocal(*retirada, nfe.Retirada);
  if (const auto entrega = infNFe.Objeto("entrega")) LerLocal(*entrega, nfe.Entrega);
  nfe.autXML.Clear();
  // New runs for each element before LerCNPJCPF looks at the keys, so an element with neither CNPJ
  // nor CPF still adds an item.
  for (const TLeitorJson& e : infNFe.Lista("autXML")) LerCNPJCPF(e, nfe.autXML.New().CNPJCPF);
}

}  // namespace fiscal::json_nfe
