// The item's imposto in the NF-e JSON text: ICMS, the destination share,
// IPI, II, PIS and COFINS with their ST groups, ISSQN, then the reform
// groups.
#include "fiscal/formats/json/nfe_json_groups.h"

namespace fiscal::json_nfe {

namespace {

using platform::Currency;

// Builds one item's tax object from the model and reads it back. GravarImposto adds the groups one
// by one, and since the object keeps insertion order, the statement order is the key order of the
// text. An amount or code decides whether most groups appear, while IPI, PIS and COFINS are
// written for each item. LerImposto takes the same keys through a cursor and fills a group's
// fields only where that group is present. The kPIS and kCOFINS name tables let one writer and one
// reader serve both contributions. IpiTributado picks between the taxed and the untaxed IPI group.
bool IpiTributado(TdocCstIpi cst) {
  return cst == TdocCstIpi::ipi00 || cst == TdocCstIpi::ipi49 || cst == TdocCstIpi::ipi50 ||
         cst == TdocCstIpi::ipi99;
}

// Writes the identification keys first, then one inner group: IPITrib with amounts for the four
// taxed codes, IPINT with nothing but the CST for the others.
TJson IPI(const TIPI& ipi) {
  TJson g = TJson::object();
  g["CNPJProd"] = ipi.CNPJProd;
  g["cSelo"] = ipi.cSelo;
  g["qSelo"] = ipi.qSelo;
  g["cEnq"] = ipi.cEnq;
  TJson grupo = TJson::object();
  grupo["CST"] = CstIpiToStr(ipi.CST);
  if (IpiTributado(ipi.CST)) {
    // Quantity and unit value win over base and rate: qUnid 10 with vUnid 0.50 writes those two
    // and leaves out vBC and pIPI, even if the model holds them. When both are zero the base and
    // rate are written, zeros included.
    if (ipi.qUnid + ipi.vUnid > Currency()) {
      grupo["qUnid"] = Fixo(ipi.qUnid);
      grupo["vUnid"] = Fixo(ipi.vUnid);
    } else {
      grupo["vBC"] = Fixo(ipi.vBC);
      grupo["pIPI"] = Fixo(ipi.pIPI);
    }
    grupo["vIPI"] = Fixo(ipi.vIPI);
    g["IPITrib"] = std::move(grupo);
  } else {
    g["IPINT"] = std::move(grupo);
  }
  return g;
}

// PIS and COFINS share their groups; only the names differ.
struct Contribuicao {
  const char* aliq;  // PISAliq / COFINSAliq
  // Group for CST 03, charged by quantity.
  const char* qtde;
  // Group for CST 04 to 09, which carries nothing but the CST.
  const char* nt;
  // Group for the remaining codes, and the starting choice in GrupoContribuicao.
  const char* outr;
  const char* p;  // pPIS / pCOFINS
  const char* v;  // vPIS / vCOFINS
};

constexpr Contribuicao kPIS{"PISAliq", "PISQtde", "PISNT", "PISOutr", "pPIS", "vPIS"};
constexpr Contribuicao kCOFINS{"COFINSAliq", "COFINSQtde", "COFINSNT",
                               "COFINSOutr", "pCOFINS",    "vCOFINS"};

// The CST's position in the table: 01, 02 | 03 | 04 to 09 | 49 to 99.
TJson GrupoContribuicao(const Contribuicao& n, const std::string& texto, Currency vBC,
                        Currency aliquota, Currency valor, Currency qBCProd, Currency vAliqProd) {
  TJson g = TJson::object();
  g["CST"] = texto;
  // Any text the tests below don't match, an empty one included, ends up in this group.
  const char* nome = n.outr;
  if (texto == "01" || texto == "02") {
    nome = n.aliq;
    g["vBC"] = Fixo(vBC);
    g[n.p] = Fixo(aliquota);
    g[n.v] = Fixo(valor);
  } else if (texto == "03") {
    nome = n.qtde;
    g["qBCProd"] = Fixo(qBCProd);
    g["vAliqProd"] = Fixo(vAliqProd);
    // The comparison is by text, not by number; it holds because the codes are two digits with a
    // leading zero.
    g[n.v] = Fixo(valor);
  } else if (texto >= "04" && texto <= "09") {
    nome = n.nt;
  } else {
    // The two tests of this branch are independent, so both sets of keys can appear. With vBC 100,
    // rate 1.65 and amount 1.65 the group gets vBC, the rate, qBCProd, vAliqProd and the amount;
    // with vBC and amount zero it holds the CST alone.
    if (vBC > Currency()) {
      g["vBC"] = Fixo(vBC);
      g[n.p] = Fixo(aliquota);
    }
    if (valor > Currency()) {
      g["qBCProd"] = Fixo(qBCProd);
      g["vAliqProd"] = Fixo(vAliqProd);
      g[n.v] = Fixo(valor);
    }
  }
  TJson pai = TJson::object();
  // The group's name is known after the branches have run, so the parent is built last and takes
  // the finished group as its single key.
  pai[nome] = std::move(g);
  return pai;
}

// Base, rate and amount come in as arguments because the PIS and COFINS ST types spell those
// fields differently (vBc and pPis against vBC and pCOFINS). TST needs nothing but qBCProd and
// vAliqProd.
template <typename TST>
TJson GrupoST(const Contribuicao& n, const TST& st, Currency vBC, Currency aliquota, Currency valor,
              const char* ind, const std::string& indicador) {
  TJson g = TJson::object();
  // A base or rate above zero selects the percentage form. With both zero and qBCProd 10 the
  // quantity form is written instead.
  if (vBC + aliquota > Currency()) {
    g["vBC"] = Fixo(vBC);
    g[n.p] = Fixo(aliquota);
  } else {
    g["qBCProd"] = Fixo(st.qBCProd);
    g["vAliqProd"] = Fixo(st.vAliqProd);
  }
  g[n.v] = Fixo(valor);
  // An indicator whose table text is empty leaves the key out rather than writing an empty value.
  if (!indicador.empty()) g[ind] = indicador;
  return g;
}

// Writes each key without testing it, so zeros and empty texts appear too; GravarImposto decides
// whether the group exists at all. LerISSQN must read the same keys.
TJson ISSQN(const TISSQN& i) {
  TJson g = TJson::object();
  g["vBC"] = Fixo(i.vBC);
  g["vAliq"] = Fixo(i.vAliq);
  g["vISSQN"] = Fixo(i.vISSQN);
  g["cMunFG"] = i.cMunFG;
  g["cListServ"] = i.cListServ;
  g["cSitTrib"] = ISSQNcSitTribToStr(i.cSitTrib);
  g["vDeducao"] = Fixo(i.vDeducao);
  g["vOutro"] = Fixo(i.vOutro);
  g["vDescIncond"] = Fixo(i.vDescIncond);
  g["vDescCond"] = Fixo(i.vDescCond);
  g["vISSRet"] = Fixo(i.vISSRet);
  g["indISS"] = indISSToStr(i.indISS);
  g["cServico"] = i.cServico;
  g["cMun"] = i.cMun;
  g["cPais"] = i.cPais;
  g["nProcesso"] = i.nProcesso;
  g["indIncentivo"] = indIncentivoToStr(i.indIncentivo);
  return g;
}

// The keys here and in LerICMSUFDest have to stay the same, or a document written and read back
// loses the value.
TJson ICMSUFDest(const TICMSUFDest& u) {
  TJson g = TJson::object();
  g["vBCUFDest"] = Fixo(u.vBCUFDest);
  g["vBCFCPUFDest"] = Fixo(u.vBCFCPUFDest);
  g["pFCPUFDest"] = Fixo(u.pFCPUFDest);
  g["pICMSUFDest"] = Fixo(u.pICMSUFDest);
  g["pICMSInter"] = Fixo(u.pICMSInter);
  g["pICMSInterPart"] = Fixo(u.pICMSInterPart);
  g["vFCPUFDest"] = Fixo(u.vFCPUFDest);
  g["vICMSUFDest"] = Fixo(u.vICMSUFDest);
  g["vICMSUFRemet"] = Fixo(u.vICMSUFRemet);
  return g;
}

// --- reading ---

void LerICMSUFDest(const TLeitorJson& g, TICMSUFDest& u) {
  // A key missing from a present group reads as zero and overwrites what the model held.
  u.vBCUFDest = g.Fixo("vBCUFDest");
  u.vBCFCPUFDest = g.Fixo("vBCFCPUFDest");
  u.pFCPUFDest = g.Fixo("pFCPUFDest");
  u.pICMSUFDest = g.Fixo("pICMSUFDest");
  u.pICMSInter = g.Fixo("pICMSInter");
  u.pICMSInterPart = g.Fixo("pICMSInterPart");
  u.vFCPUFDest = g.Fixo("vFCPUFDest");
  u.vICMSUFDest = g.Fixo("vICMSUFDest");
  u.vICMSUFRemet = g.Fixo("vICMSUFRemet");
}

void LerIPI(const TLeitorJson& g, TTipoNFe tpNF, TIPI& ipi) {
  ipi.CNPJProd = g.Texto("CNPJProd");
  ipi.cSelo = g.Texto("cSelo");
  ipi.qSelo = g.Inteiro("qSelo");
  ipi.cEnq = g.Texto("cEnq");
  // Without a group: the untaxed code of the document's direction.
  ipi.CST = tpNF == TTipoNFe::tnEntrada ? TdocCstIpi::ipi03 : TdocCstIpi::ipi53;
  // IPITrib takes precedence: IPINT is looked at when IPITrib is absent or null. In the IPINT case
  // the amounts in the model stay as they were.
  if (const auto trib = g.Objeto("IPITrib")) {
    // Once a group is present its CST replaces the default set above, even when the key is
    // missing, because the table then converts an empty text.
    ipi.CST = trib->Codigo("CST", StrToCstIpi);
    ipi.vBC = trib->Fixo("vBC");
    ipi.qUnid = trib->Fixo("qUnid");
    ipi.vUnid = trib->Fixo("vUnid");
    ipi.pIPI = trib->Fixo("pIPI");
    ipi.vIPI = trib->Fixo("vIPI");
  } else if (const auto nt = g.Objeto("IPINT")) {
    ipi.CST = nt->Codigo("CST", StrToCstIpi);
  }
}

// Each group present is read, in this order.
template <typename TCST, typename T>
void LerContribuicao(const TLeitorJson& g, const Contribuicao& n,
                     TCST (*cst)(bool&, std::string_view), T& t, Currency T::*aliquota,
                     Currency T::*valor) {
  // The names come from the table and the differing fields from member pointers, so the same body
  // fills TPIS and TCOFINS. A later group overwrites an earlier one: vBC 100 from the percentage
  // group becomes 0 if the outr group is also present without vBC.
  if (const auto a = g.Objeto(n.aliq)) {
    t.CST = a->Codigo("CST", cst);
    t.vBC = a->Fixo("vBC");
    t.*aliquota = a->Fixo(n.p);
    t.*valor = a->Fixo(n.v);
  }
  if (const auto q = g.Objeto(n.qtde)) {
    t.CST = q->Codigo("CST", cst);
    t.qBCProd = q->Fixo("qBCProd");
    t.vAliqProd = q->Fixo("vAliqProd");
    t.*valor = q->Fixo(n.v);
  }
  // Sets the code alone; amounts read from an earlier group, or already in the model, remain.
  if (const auto nt = g.Objeto(n.nt)) t.CST = nt->Codigo("CST", cst);
  if (const auto o = g.Objeto(n.outr)) {
    t.CST = o->Codigo("CST", cst);
    // Both forms are read without choosing between them, since the writer can put both in this
    // group; missing keys give zero.
    t.vBC = o->Fixo("vBC");
    t.*aliquota = o->Fixo(n.p);
    t.qBCProd = o->Fixo("qBCProd");
    t.vAliqProd = o->Fixo("vAliqProd");
    t.*valor = o->Fixo(n.v);
  }
}

void LerISSQN(const TLeitorJson& g, TISSQN& i) {
  i.vBC = g.Fixo("vBC");
  i.vAliq = g.Fixo("vAliq");
  i.vISSQN = g.Fixo("vISSQN");
  i.cMunFG = g.Inteiro("cMunFG");
  i.cListServ = g.Texto("cListServ");
  i.cSitTrib = g.Codigo("cSitTrib", StrToISSQNcSitTrib);
  i.vDeducao = g.Fixo("vDeducao");
  i.vOutro = g.Fixo("vOutro");
  i.vDescIncond = g.Fixo("vDescIncond");
  i.vDescCond = g.Fixo("vDescCond");
  i.vISSRet = g.Fixo("vISSRet");
  i.indISS = g.Codigo("indISS", StrToindISS);
  i.cServico = g.Texto("cServico");
  i.cMun = g.Inteiro("cMun");
  i.cPais = g.Inteiro("cPais");
  i.nProcesso = g.Texto("nProcesso");
  i.indIncentivo = g.Codigo("indIncentivo", StrToISSQNIndIncentivo);
}

}  // namespace

TJson GravarImposto(const TNFe& nfe, const TDetCollectionItem& item) {
  const TImposto& imp = item.Imposto;
  TJson g = TJson::object();
  g["vTotTrib"] = Fixo(imp.vTotTrib);
  // Either code is enough to write ICMS; the group is skipped when both are at their empty value.
  if (imp.ICMS.CST != TCSTIcms::cstVazio || imp.ICMS.CSOSN != TCSOSNIcms::csosnVazio) {
    g["ICMS"] = GravarICMS(nfe, imp.ICMS);
  }
  // The base alone decides. The test is for nonzero, so a negative base also writes the group.
  if (imp.ICMSUFDest.vBCUFDest != Currency()) g["ICMSUFDest"] = ICMSUFDest(imp.ICMSUFDest);
  g["IPI"] = IPI(imp.IPI);
  if (imp.II.vBc != Currency()) {
    TJson ii = TJson::object();
    ii["vBC"] = Fixo(imp.II.vBc);
    ii["vDespAdu"] = Fixo(imp.II.vDespAdu);
    ii["vII"] = Fixo(imp.II.vII);
    ii["vIOF"] = Fixo(imp.II.vIOF);
    g["II"] = std::move(ii);
  }
  const TPIS& pis = imp.PIS;
  g["PIS"] = GrupoContribuicao(kPIS, CSTPisToStr(pis.CST), pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd,
                               pis.vAliqProd);
  const TPISST& pisst = imp.PISST;
  // A base or a quantity opens the ST group; GrupoST then chooses which form to write.
  if (pisst.vBc != Currency() || pisst.qBCProd != Currency()) {
    g["PISST"] = GrupoST(kPIS, pisst, pisst.vBc, pisst.pPis, pisst.vPIS, "indSomaPISST",
                         IndSomaPISSTToStr(pisst.indSomaPISST));
  }
  const TCOFINS& cofins = imp.COFINS;
  g["COFINS"] = GrupoContribuicao(kCOFINS, CSTCofinsToStr(cofins.CST), cofins.vBC, cofins.pCOFINS,
                                  cofins.vCOFINS, cofins.qBCProd, cofins.vAliqProd);
  const TCOFINSST& cofinsst = imp.COFINSST;
  if (cofinsst.vBC != Currency() || cofinsst.qBCProd != Currency()) {
    g["COFINSST"] = GrupoST(kCOFINS, cofinsst, cofinsst.vBC, cofinsst.pCOFINS, cofinsst.vCOFINS,
                            "indSomaCOFINSST", IndSomaCOFINSSTToStr(cofinsst.indSomaCOFINSST));
  }
  if (imp.ISSQN.vBC != Currency()) g["ISSQN"] = ISSQN(imp.ISSQN);
  GravarReformaItem(g, nfe, imp);
  return g;
}

// An absent group leaves its part of imp untouched, whereas vTotTrib is set in any case and
// becomes zero when missing.
void LerImposto(const TLeitorJson& g, const TNFe& nfe, TImposto& imp) {
  imp.vTotTrib = g.Fixo("vTotTrib");
  if (const auto icms = g.Objeto("ICMS")) LerICMS(*icms, imp.ICMS);
  if (const auto u = g.Objeto("ICMSUFDest")) LerICMSUFDest(*u, imp.ICMSUFDest);
  // The direction in nfe.Ide.tpNF must have been read before the items, because LerIPI derives its
  // default CST from it. Without an IPI key LerIPI doesn't run and that default isn't applied.
  if (const auto ipi = g.Objeto("IPI")) LerIPI(*ipi, nfe.Ide.tpNF, imp.IPI);
  if (const auto ii = g.Objeto("II")) {
    imp.II.vBc = ii->Fixo("vBC");
    imp.II.vDespAdu = ii->Fixo("vDespAdu");
    imp.II.vII = ii->Fixo("vII");
    imp.II.vIOF = ii->Fixo("vIOF");
  }
  if (const auto pis = g.Objeto("PIS")) {
    LerContribuicao(*pis, kPIS, StrToPISCST, imp.PIS, &TPIS::pPIS, &TPIS::vPIS);
  }
  if (const auto st = g.Objeto("PISST")) {
    // Both the percentage and the quantity fields are read; the form that wasn't written gives
    // zeros.
    imp.PISST.vBc = st->Fixo("vBC");
    imp.PISST.pPis = st->Fixo("pPIS");
    imp.PISST.qBCProd = st->Fixo("qBCProd");
    imp.PISST.vAliqProd = st->Fixo("vAliqProd");
    imp.PISST.vPIS = st->Fixo("vPIS");
    imp.PISST.indSomaPISST = st->Codigo("indSomaPISST", StrToIndSomaPISST);
  }
  if (const auto cofins = g.Objeto("COFINS")) {
    LerContribuicao(*cofins, kCOFINS, StrToCOFINSCST, imp.COFINS, &TCOFINS::pCOFINS,
                    &TCOFINS::vCOFINS);
  }
  if (const auto st = g.Objeto("COFINSST")) {
    imp.COFINSST.vBC = st->Fixo("vBC");
    imp.COFINSST.pCOFINS = st->Fixo("pCOFINS");
    imp.COFINSST.qBCProd = st->Fixo("qBCProd");
    imp.COFINSST.vAliqProd = st->Fixo("vAliqProd");
    imp.COFINSST.vCOFINS = st->Fixo("vCOFINS");
    imp.COFINSST.indSomaCOFINSST = st->Codigo("indSomaCOFINSST", StrToIndSomaCOFINSST);
  }
  if (const auto issqn = g.Objeto("ISSQN")) LerISSQN(*issqn, imp.ISSQN);
  // The reform reader gets the cursor of the whole tax object, not of one group, and is called
  // whether or not reform keys exist.
  LerReformaItem(g, imp);
}

}  // namespace fiscal::json_nfe
