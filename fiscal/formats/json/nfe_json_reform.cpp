// The tax-reform groups of the NF-e JSON text: IS and IBSCBS of an item,
// ISTot and IBSCBSTot of the totals. Every number here is a double.
#include <initializer_list>

#include "fiscal/formats/json/nfe_json_groups.h"

namespace fiscal::json_nfe {

namespace {

// Strictly above zero: 0 and negative values do not count, and an empty list gives false. This
// differs from the "!= 0" tests elsewhere in this file, where a negative value does count.
bool AlgumPositivo(std::initializer_list<double> valores) {
  for (double v : valores) {
    if (v > 0) return true;
  }
  return false;
}

// gIBSUF, gIBSMun and gCBS share one shape.
TJson Aliquota(const char* nome_aliq, double aliquota, const TgDif& dif, const TgDevTrib& dev,
               const TgRed& red, const char* nome_valor, double valor) {
  TJson g = TJson::object();
  // The rate and, at the end, the value are written without a test, because GIBSCBS calls this
  // only when the rate is not 0.
  g[nome_aliq] = Numero(aliquota);
  // The percentage alone decides: with pDif 0, the group is left out whatever vDif holds. With
  // pDif 10 and vDif 0, both are written.
  if (dif.pDif != 0) {
    TJson d = TJson::object();
    d["pDif"] = Numero(dif.pDif);
    d["vDif"] = Numero(dif.vDif);
    g["gDif"] = std::move(d);
  }
  if (dev.vDevTrib != 0) {
    TJson d = TJson::object();
    d["vDevTrib"] = Numero(dev.vDevTrib);
    g["gDevTrib"] = std::move(d);
  }
  // The reduction decides here; the effective rate is written only along with it.
  if (red.pRedAliq != 0) {
    TJson r = TJson::object();
    r["pRedAliq"] = Numero(red.pRedAliq);
    r["pAliqEfet"] = Numero(red.pAliqEfet);
    g["gRed"] = std::move(r);
  }
  g[nome_valor] = Numero(valor);
  return g;
}

// Builds the group of ordinary taxation. The base is always written, and each of the three tax
// parts only when its rate is not 0. With a state rate of 0.1 and a municipal rate of 0, the
// result has gIBSUF but no gIBSMun, even if a municipal value is set.
TJson GIBSCBS(const TgIBSCBS& v) {
  TJson g = TJson::object();
  g["vBC"] = Numero(v.vBC);
  if (v.gIBSUF.pIBSUF != 0) {
    g["gIBSUF"] = Aliquota("pIBSUF", v.gIBSUF.pIBSUF, v.gIBSUF.gDif, v.gIBSUF.gDevTrib,
                           v.gIBSUF.gRed, "vIBSUF", v.gIBSUF.vIBSUF);
  }
  if (v.gIBSMun.pIBSMun != 0) {
    g["gIBSMun"] = Aliquota("pIBSMun", v.gIBSMun.pIBSMun, v.gIBSMun.gDif, v.gIBSMun.gDevTrib,
                            v.gIBSMun.gRed, "vIBSMun", v.gIBSMun.vIBSMun);
  }
  if (v.gCBS.pCBS != 0) {
    g["gCBS"] = Aliquota("pCBS", v.gCBS.pCBS, v.gCBS.gDif, v.gCBS.gDevTrib, v.gCBS.gRed, "vCBS",
                         v.gCBS.vCBS);
  }
  const TgTribRegular& reg = v.gTribRegular;
  // The presence of a CST decides here, not an amount, so a regular-taxation group whose rates and
  // values are all 0 is still written.
  if (reg.CSTReg != TCSTIBSCBS::cstNenhum) {
    TJson r = TJson::object();
    r["CSTReg"] = CSTIBSCBSToStr(reg.CSTReg);
    r["cClassTribReg"] = reg.cClassTribReg;
    r["pAliqEfetRegIBSUF"] = Numero(reg.pAliqEfetRegIBSUF);
    r["vTribRegIBSUF"] = Numero(reg.vTribRegIBSUF);
    r["pAliqEfetRegIBSMun"] = Numero(reg.pAliqEfetRegIBSMun);
    r["vTribRegIBSMun"] = Numero(reg.vTribRegIBSMun);
    r["pAliqEfetRegCBS"] = Numero(reg.pAliqEfetRegCBS);
    r["vTribRegCBS"] = Numero(reg.vTribRegCBS);
    g["gTribRegular"] = std::move(r);
  }
  const TgTribCompraGov& gov = v.gTribCompraGov;
  // The state rate decides for the whole group; the municipal and CBS figures are written along
  // with it, zeros included.
  if (gov.pAliqIBSUF != 0) {
    TJson c = TJson::object();
    c["pAliqIBSUF"] = Numero(gov.pAliqIBSUF);
    c["vTribIBSUF"] = Numero(gov.vTribIBSUF);
    c["pAliqIBSMun"] = Numero(gov.pAliqIBSMun);
    c["vTribIBSMun"] = Numero(gov.vTribIBSMun);
    c["pAliqCBS"] = Numero(gov.pAliqCBS);
    c["vTribCBS"] = Numero(gov.vTribCBS);
    g["gTribCompraGov"] = std::move(c);
  }
  return g;
}

// One row of the table in GIBSCBSMono: the group's name, its keys, the values in the same order as
// the keys, and the values that decide whether it is written. The initializer lists only refer to
// their elements, so a row must not be copied to a place that outlives the table.
struct Mono {
  const char* nome;
  std::initializer_list<const char*> chaves;
  std::initializer_list<double> valores;
  std::initializer_list<double> guarda;
};

// Written when one of its guarded values is positive: the quantity alone
// does not count.
void GravarMono(TJson& g, const Mono& m) {
  if (!AlgumPositivo(m.guarda)) return;
  TJson s = TJson::object();
  // Keys and values are paired by position, and the iterator moves once per key. valores therefore
  // needs at least as many entries as chaves; with fewer, the loop would read past the end.
  auto v = m.valores.begin();
  for (const char* chave : m.chaves) s[chave] = Numero(*v++);
  g[m.nome] = std::move(s);
}

// Returns the single-phase group, or a null value when there is nothing to write; the caller must
// test for null before storing it.
TJson GIBSCBSMono(const TgIBSCBSMono& v) {
  const TgMonoPadrao& p = v.gMonoPadrao;
  const TgMonoReten& r = v.gMonoReten;
  const TgMonoRet& t = v.gMonoRet;
  const TgMonoDif& d = v.gMonoDif;
  // When adding a field, put the key and the value at the same position. gMonoPadrao lists both
  // rates before both amounts, while the other rows alternate between IBS and CBS. The guards of
  // the first three rows leave out the quantity; gMonoDif has no quantity, so its guard repeats
  // all its values.
  const Mono grupos[] = {
      {"gMonoPadrao",
       {"qBCMono", "adRemIBS", "adRemCBS", "vIBSMono", "vCBSMono"},
       {p.qBCMono, p.adRemIBS, p.adRemCBS, p.vIBSMono, p.vCBSMono},
       {p.adRemIBS, p.adRemCBS, p.vIBSMono, p.vCBSMono}},
      {"gMonoReten",
       {"qBCMonoReten", "adRemIBSReten", "vIBSMonoReten", "adRemCBSReten", "vCBSMonoReten"},
       {r.qBCMonoReten, r.adRemIBSReten, r.vIBSMonoReten, r.adRemCBSReten, r.vCBSMonoReten},
       {r.adRemIBSReten, r.vIBSMonoReten, r.adRemCBSReten, r.vCBSMonoReten}},
      {"gMonoRet",
       {"qBCMonoRet", "adRemIBSRet", "vIBSMonoRet", "adRemCBSRet", "vCBSMonoRet"},
       {t.qBCMonoRet, t.adRemIBSRet, t.vIBSMonoRet, t.adRemCBSRet, t.vCBSMonoRet},
       {t.adRemIBSRet, t.vIBSMonoRet, t.adRemCBSRet, t.vCBSMonoRet}},
      {"gMonoDif",
       {"pDifIBS", "vIBSMonoDif", "pDifCBS", "vCBSMonoDif"},
       {d.pDifIBS, d.vIBSMonoDif, d.pDifCBS, d.vCBSMonoDif},
       {d.pDifIBS, d.vIBSMonoDif, d.pDifCBS, d.vCBSMonoDif}},
  };
  TJson g = TJson::object();
  for (const Mono& m : grupos) GravarMono(g, m);
  // Null needs both conditions: no group written and neither item total positive. With qBCMono 100
  // and everything else 0, gMonoPadrao is skipped and the result is null. If vTotIBSMonoItem were
  // 5, the object would hold just the two totals.
  if (g.empty() && !AlgumPositivo({v.vTotIBSMonoItem, v.vTotCBSMonoItem})) return nullptr;
  g["vTotIBSMonoItem"] = Numero(v.vTotIBSMonoItem);
  g["vTotCBSMonoItem"] = Numero(v.vTotCBSMonoItem);
  return g;
}

// Writes the CST and the classification, then at most one group, chosen by the CST. Data in a
// group that does not belong to the CST stays out of the text: with cst620, a filled gIBSCBS is
// not written.
TJson IBSCBS(const TNFe& nfe, const TIBSCBS& v) {
  TJson g = TJson::object();
  g["CST"] = CSTIBSCBSToStr(v.CST);
  g["cClassTrib"] = v.cClassTrib;
  // cst550, cst800 and cst810 write their group only for model 55. For another model, those codes
  // give just CST and cClassTrib.
  const bool nfe55 = nfe.Ide.modelo == 55;
  switch (v.CST) {
    case TCSTIBSCBS::cst000:
    case TCSTIBSCBS::cst200:
    case TCSTIBSCBS::cst220:
    case TCSTIBSCBS::cst510:
      // A base of 0 leaves out the whole group, whatever rates and values lie below it.
      if (v.gIBSCBS.vBC != 0) g["gIBSCBS"] = GIBSCBS(v.gIBSCBS);
      break;
    case TCSTIBSCBS::cst550:
      if (nfe55 && v.gIBSCBS.vBC != 0) g["gIBSCBS"] = GIBSCBS(v.gIBSCBS);
      break;
    case TCSTIBSCBS::cst620:
      // GIBSCBSMono returns null when it has nothing to write; without this test, the text would
      // get a gIBSCBSMono key with a null value.
      if (TJson mono = GIBSCBSMono(v.gIBSCBSMono); !mono.is_null()) {
        g["gIBSCBSMono"] = std::move(mono);
      }
      break;
    case TCSTIBSCBS::cst800:
      // Either of the two credits is enough, and then both are written.
      if (nfe55 && (v.gTransfCred.vIBS != 0 || v.gTransfCred.vCBS != 0)) {
        TJson t = TJson::object();
        t["vIBS"] = Numero(v.gTransfCred.vIBS);
        t["vCBS"] = Numero(v.gTransfCred.vCBS);
        g["gTransfCred"] = std::move(t);
      }
      break;
    case TCSTIBSCBS::cst810: {
      const TCredPresIBSZFM& z = v.gCredPresIBSZFM;
      // The type and the amount are both required here, so a type with an amount of 0 writes
      // nothing.
      if (nfe55 && z.tpCredPresIBSZFM != TTpCredPresIBSZFM::tcpNenhum && z.vCredPresIBSZFM != 0) {
        TJson c = TJson::object();
        c["tpCredPresIBSZFM"] = TpCredPresIBSZFMToStr(z.tpCredPresIBSZFM);
        c["vCredPresIBSZFM"] = Numero(z.vCredPresIBSZFM);
        g["gCredPresIBSZFM"] = std::move(c);
      }
      break;
    }
    // Any other CST is complete with the two fields written at the top.
    default:
      break;
  }
  return g;
}

// --- reading ---

template <class TGrupo>
void LerAliquota(const TLeitorJson& g, const char* nome_aliq, double TGrupo::*aliquota,
                 const char* nome_valor, double TGrupo::*valor, TGrupo& destino) {
  // The member pointers let one template fill TgIBSUF, TgIBSMun and TgCBS, whose rate and value
  // fields have different names, while gDif, gDevTrib and gRed have the same name in all three.
  // This is the reading side of Aliquota.
  destino.*aliquota = g.Decimal(nome_aliq);
  if (const auto d = g.Objeto("gDif")) {
    destino.gDif.pDif = d->Decimal("pDif");
    destino.gDif.vDif = d->Decimal("vDif");
  }
  if (const auto d = g.Objeto("gDevTrib")) destino.gDevTrib.vDevTrib = d->Decimal("vDevTrib");
  if (const auto r = g.Objeto("gRed")) {
    destino.gRed.pRedAliq = r->Decimal("pRedAliq");
    destino.gRed.pAliqEfet = r->Decimal("pAliqEfet");
  }
  destino.*valor = g.Decimal(nome_valor);
}

// Reads by presence, not by amount: the tests for 0 used in writing do not apply, so a group with
// a rate of 0 is still taken over. A missing group leaves its fields as they were.
void LerGIBSCBS(const TLeitorJson& g, TgIBSCBS& v) {
  v.vBC = g.Decimal("vBC");
  if (const auto uf = g.Objeto("gIBSUF")) {
    LerAliquota(*uf, "pIBSUF", &TgIBSUF::pIBSUF, "vIBSUF", &TgIBSUF::vIBSUF, v.gIBSUF);
  }
  if (const auto mun = g.Objeto("gIBSMun")) {
    LerAliquota(*mun, "pIBSMun", &TgIBSMun::pIBSMun, "vIBSMun", &TgIBSMun::vIBSMun, v.gIBSMun);
  }
  if (const auto cbs = g.Objeto("gCBS")) {
    LerAliquota(*cbs, "pCBS", &TgCBS::pCBS, "vCBS", &TgCBS::vCBS, v.gCBS);
  }
  if (const auto r = g.Objeto("gTribRegular")) {
    TgTribRegular& reg = v.gTribRegular;
    // GIBSCBS decides by this CST whether gTribRegular is written again, so it must be read along
    // with the figures.
    reg.CSTReg = r->Estrito("CSTReg", StrToCSTIBSCBS);
    reg.cClassTribReg = r->Texto("cClassTribReg");
    reg.pAliqEfetRegIBSUF = r->Decimal("pAliqEfetRegIBSUF");
    reg.vTribRegIBSUF = r->Decimal("vTribRegIBSUF");
    reg.pAliqEfetRegIBSMun = r->Decimal("pAliqEfetRegIBSMun");
    reg.vTribRegIBSMun = r->Decimal("vTribRegIBSMun");
    reg.pAliqEfetRegCBS = r->Decimal("pAliqEfetRegCBS");
    reg.vTribRegCBS = r->Decimal("vTribRegCBS");
  }
  if (const auto c = g.Objeto("gTribCompraGov")) {
    TgTribCompraGov& gov = v.gTribCompraGov;
    gov.pAliqIBSUF = c->Decimal("pAliqIBSUF");
    gov.vTribIBSUF = c->Decimal("vTribIBSUF");
    gov.pAliqIBSMun = c->Decimal("pAliqIBSMun");
    gov.vTribIBSMun = c->Decimal("vTribIBSMun");
    gov.pAliqCBS = c->Decimal("pAliqCBS");
    gov.vTribCBS = c->Decimal("vTribCBS");
  }
}

// The keys are spelled out here once more instead of using the table in GIBSCBSMono, so a new
// single-phase field has to be added in both places.
void LerGIBSCBSMono(const TLeitorJson& g, TgIBSCBSMono& v) {
  if (const auto p = g.Objeto("gMonoPadrao")) {
    v.gMonoPadrao.qBCMono = p->Decimal("qBCMono");
    v.gMonoPadrao.adRemIBS = p->Decimal("adRemIBS");
    v.gMonoPadrao.adRemCBS = p->Decimal("adRemCBS");
    v.gMonoPadrao.vIBSMono = p->Decimal("vIBSMono");
    v.gMonoPadrao.vCBSMono = p->Decimal("vCBSMono");
  }
  if (const auto r = g.Objeto("gMonoReten")) {
    v.gMonoReten.qBCMonoReten = r->Decimal("qBCMonoReten");
    v.gMonoReten.adRemIBSReten = r->Decimal("adRemIBSReten");
    v.gMonoReten.vIBSMonoReten = r->Decimal("vIBSMonoReten");
    v.gMonoReten.adRemCBSReten = r->Decimal("adRemCBSReten");
    v.gMonoReten.vCBSMonoReten = r->Decimal("vCBSMonoReten");
  }
  if (const auto t = g.Objeto("gMonoRet")) {
    v.gMonoRet.qBCMonoRet = t->Decimal("qBCMonoRet");
    v.gMonoRet.adRemIBSRet = t->Decimal("adRemIBSRet");
    v.gMonoRet.vIBSMonoRet = t->Decimal("vIBSMonoRet");
    v.gMonoRet.adRemCBSRet = t->Decimal("adRemCBSRet");
    v.gMonoRet.vCBSMonoRet = t->Decimal("vCBSMonoRet");
  }
  if (const auto d = g.Objeto("gMonoDif")) {
    v.gMonoDif.pDifIBS = d->Decimal("pDifIBS");
    v.gMonoDif.vIBSMonoDif = d->Decimal("vIBSMonoDif");
    v.gMonoDif.pDifCBS = d->Decimal("pDifCBS");
    v.gMonoDif.vCBSMonoDif = d->Decimal("vCBSMonoDif");
  }
  // The item totals are read even when none of the four groups is present, matching the writer,
  // which can produce an object with only the totals.
  v.vTotIBSMonoItem = g.Decimal("vTotIBSMonoItem");
  v.vTotCBSMonoItem = g.Decimal("vTotCBSMonoItem");
}

}  // namespace

// Adds the keys IS and IBSCBS to the item's tax object, each only when there is something to
// write; otherwise imposto is left without the key. nfe is needed only for the document model,
// which IBSCBS checks.
void GravarReformaItem(TJson& imposto, const TNFe& nfe, const TImposto& origem) {
  const TgIS& is = origem.ISel;
  // The base decides for the whole IS group. With vBCIS 100 and a rate of 0, the group is written
  // with its zeros; with a base of 0, it is left out.
  if (is.vBCIS != 0) {
    TJson g = TJson::object();
    g["CSTIS"] = CSTISToStr(is.CSTIS);
    g["cClassTribIS"] = is.cClassTribIS;
    g["vBCIS"] = Numero(is.vBCIS);
    g["pIS"] = Numero(is.pIS);
    g["pISEspec"] = Numero(is.pISEspec);
    g["uTrib"] = is.uTrib;
    g["qTrib"] = Numero(is.qTrib);
    g["vIS"] = Numero(is.vIS);
    imposto["IS"] = std::move(g);
  }
  // cstNenhum stands for no IBSCBS data, so the key is left out entirely instead of being written
  // with an empty group.
  if (origem.IBSCBS.CST != TCSTIBSCBS::cstNenhum) imposto["IBSCBS"] = IBSCBS(nfe, origem.IBSCBS);
}

// Takes over whatever groups the text has, without looking at the CST or the document model. The
// writer does look at them, so a text with gTransfCred under cst000 is read in full but loses that
// group when written again.
void LerReformaItem(const TLeitorJson& imposto, TImposto& destino) {
  if (const auto g = imposto.Objeto("IS")) {
    TgIS& is = destino.ISel;
    is.CSTIS = g->Estrito("CSTIS", StrToCSTIS);
    is.cClassTribIS = g->Texto("cClassTribIS");
    is.vBCIS = g->Decimal("vBCIS");
    is.pIS = g->Decimal("pIS");
    is.pISEspec = g->Decimal("pISEspec");
    is.uTrib = g->Texto("uTrib");
    is.qTrib = g->Decimal("qTrib");
    is.vIS = g->Decimal("vIS");
  }
  if (const auto g = imposto.Objeto("IBSCBS")) {
    TIBSCBS& v = destino.IBSCBS;
    v.CST = g->Estrito("CST", StrToCSTIBSCBS);
    v.cClassTrib = g->Texto("cClassTrib");
    // The subgroups are independent here: a text that has both gIBSCBS and gIBSCBSMono fills both.
    if (const auto s = g->Objeto("gIBSCBS")) LerGIBSCBS(*s, v.gIBSCBS);
    if (const auto s = g->Objeto("gIBSCBSMono")) LerGIBSCBSMono(*s, v.gIBSCBSMono);
    if (const auto s = g->Objeto("gTransfCred")) {
      v.gTransfCred.vIBS = s->Decimal("vIBS");
      v.gTransfCred.vCBS = s->Decimal("vCBS");
    }
    if (const auto s = g->Objeto("gCredPresIBSZFM")) {
      v.gCredPresIBSZFM.tpCredPresIBSZFM = s->Estrito("tpCredPresIBSZFM", StrToTpCredPresIBSZFM);
      v.gCredPresIBSZFM.vCredPresIBSZFM = s->Decimal("vCredPresIBSZFM");
    }
  }
}

// Adds ISTot and IBSCBSTot to the totals object. The two are decided separately, ISTot by its
// amount and IBSCBSTot by its base.
void GravarReformaTotais(TJson& total, const TTotal& origem) {
  if (origem.ISTot.vIS != 0) {
    TJson g = TJson::object();
    g["vIS"] = Numero(origem.ISTot.vIS);
    total["ISTot"] = std::move(g);
  }
  const TIBSCBSTot& t = origem.IBSCBSTot;
  // Nothing of IBSCBSTot is written without a base. ISTot has to be handled before this return, or
  // it would be lost along with it.
  if (t.vBCIBSCBS == 0) return;
  TJson g = TJson::object();
  g["vBCIBSCBS"] = Numero(t.vBCIBSCBS);
  // The IBS total decides first, and the state and municipal parts are looked at only inside this
  // block. With vIBS 30, vIBSUF 30 and vIBSMun 0, gIBS gets gIBSUFTot but no gIBSMunTot.
  if (t.gIBS.vIBS != 0) {
    TJson ibs = TJson::object();
    if (t.gIBS.gIBSUFTot.vIBSUF != 0) {
      TJson uf = TJson::object();
      uf["vDif"] = Numero(t.gIBS.gIBSUFTot.vDif);
      uf["vDevTrib"] = Numero(t.gIBS.gIBSUFTot.vDevTrib);
      uf["vIBSUF"] = Numero(t.gIBS.gIBSUFTot.vIBSUF);
      ibs["gIBSUFTot"] = std::move(uf);
    }
    if (t.gIBS.gIBSMunTot.vIBSMun != 0) {
      TJson mun = TJson::object();
      mun["vDif"] = Numero(t.gIBS.gIBSMunTot.vDif);
      mun["vDevTrib"] = Numero(t.gIBS.gIBSMunTot.vDevTrib);
      mun["vIBSMun"] = Numero(t.gIBS.gIBSMunTot.vIBSMun);
      ibs["gIBSMunTot"] = std::move(mun);
    }
    ibs["vIBS"] = Numero(t.gIBS.vIBS);
    ibs["vCredPres"] = Numero(t.gIBS.vCredPres);
    ibs["vCredPresCondSus"] = Numero(t.gIBS.vCredPresCondSus);
    g["gIBS"] = std::move(ibs);
  }
  if (t.gCBS.vCBS != 0) {
    TJson cbs = TJson::object();
    cbs["vDif"] = Numero(t.gCBS.vDif);
    cbs["vDevTrib"] = Numero(t.gCBS.vDevTrib);
    cbs["vCBS"] = Numero(t.gCBS.vCBS);
    cbs["vCredPres"] = Numero(t.gCBS.vCredPres);
    cbs["vCredPresCondSus"] = Numero(t.gCBS.vCredPresCondSus);
    g["gCBS"] = std::move(cbs);
  }
  // Either of the first two totals is enough to write the group. The retention figures do not
  // count in this test, but they are written along with it.
  if (t.gMono.vIBSMono != 0 || t.gMono.vCBSMono != 0) {
    TJson mono = TJson::object();
    mono["vIBSMono"] = Numero(t.gMono.vIBSMono);
    mono["vCBSMono"] = Numero(t.gMono.vCBSMono);
    mono["vIBSMonoReten"] = Numero(t.gMono.vIBSMonoReten);
    mono["vCBSMonoReten"] = Numero(t.gMono.vCBSMonoReten);
    mono["vIBSMonoRet"] = Numero(t.gMono.vIBSMonoRet);
    mono["vCBSMonoRet"] = Numero(t.gMono.vCBSMonoRet);
    g["gMono"] = std::move(mono);
  }
  total["IBSCBSTot"] = std::move(g);
}

// The counterpart of GravarReformaTotais. Groups are taken over by presence, without its tests for
// 0, and a missing group leaves the document's figures unchanged.
void LerReformaTotais(const TLeitorJson& total, TTotal& destino) {
  if (const auto g = total.Objeto("ISTot")) destino.ISTot.vIS = g->Decimal("vIS");
  const auto g = total.Objeto("IBSCBSTot");
  // Only IBSCBSTot depends on this check; ISTot has already been read.
  if (!g) return;
  TIBSCBSTot& t = destino.IBSCBSTot;
  t.vBCIBSCBS = g->Decimal("vBCIBSCBS");
  if (const auto ibs = g->Objeto("gIBS")) {
    if (const auto uf = ibs->Objeto("gIBSUFTot")) {
      t.gIBS.gIBSUFTot.vDif = uf->Decimal("vDif");
      t.gIBS.gIBSUFTot.vDevTrib = uf->Decimal("vDevTrib");
      t.gIBS.gIBSUFTot.vIBSUF = uf->Decimal("vIBSUF");
    }
    if (const auto mun = ibs->Objeto("gIBSMunTot")) {
      t.gIBS.gIBSMunTot.vDif = mun->Decimal("vDif");
      t.gIBS.gIBSMunTot.vDevTrib = mun->Decimal("vDevTrib");
      t.gIBS.gIBSMunTot.vIBSMun = mun->Decimal("vIBSMun");
    }
    // These three sums lie directly in gIBS, beside its state and municipal parts, so they are
    // read even when both parts are missing.
    t.gIBS.vIBS = ibs->Decimal("vIBS");
    t.gIBS.vCredPres = ibs->Decimal("vCredPres");
    t.gIBS.vCredPresCondSus = ibs->Decimal("vCredPresCondSus");
  }
  if (const auto cbs = g->Objeto("gCBS")) {
    t.gCBS.vDif = cbs->Decimal("vDif");
    t.gCBS.vDevTrib = cbs->Decimal("vDevTrib");
    t.gCBS.vCBS = cbs->Decimal("vCBS");
    t.gCBS.vCredPres = cbs->Decimal("vCredPres");
    t.gCBS.vCredPresCondSus = cbs->Decimal("vCredPresCondSus");
  }
  if (const auto mono = g->Objeto("gMono")) {
    t.gMono.vIBSMono = mono->Decimal("vIBSMono");
    t.gMono.vCBSMono = mono->Decimal("vCBSMono");
    t.gMono.vIBSMonoReten = mono->Decimal("vIBSMonoReten");
    t.gMono.vCBSMonoReten = mono->Decimal("vCBSMonoReten");
    t.gMono.vIBSMonoRet = mono->Decimal("vIBSMonoRet");
    t.gMono.vCBSMonoRet = mono->Decimal("vCBSMonoRet");
  }
}

}  // namespace fiscal::json_nfe
