// INI sections of the tax-reform groups, written and read: IS and IBSCBS
// of an item with their sub-sections, ISTot and IBSCBSTot of the totals.
// Every value here is a double. A sub-group is read only when its own
// section exists, whatever the CST says.
#include <initializer_list>

#include "fiscal/formats/ini/nfe_ini_groups.h"

namespace fiscal::ini_nfe {

namespace {

// Tells whether a group has anything worth writing. Zero and negative values do not count, and an
// empty list gives false.
bool AlgumPositivo(std::initializer_list<double> valores) {
  for (double v : valores) {
    if (v > 0) return true;
  }
  return false;
}

// A section of plain decimal keys; on reading, only when it exists.
struct Par {
  // Points to the caller's text and is not copied; the callers here pass string literals.
  const char* chave;
  // Not const, because the same table of pairs serves Gravar, which reads through the pointer, and
  // Ler, which stores through it. Writers that receive a const object therefore work on a copy of
  // it.
  double* valor;
};

// Writes all the pairs without looking at their values. Whether the section belongs in the text is
// for the caller to decide beforehand.
void Gravar(TIniTexto& ini, const std::string& secao, std::initializer_list<Par> pares) {
  TGravadorIni g(ini, secao);
  for (const Par& p : pares) g.Decimal(p.chave, *p.valor);
}

// The result tells whether the section exists, which callers use to decide if dependent sections
// are read. When it is false no target is touched. When it is true every listed target is
// assigned, including those whose key is missing from the section.
bool Ler(const TIniTexto& ini, const std::string& secao, std::initializer_list<Par> pares) {
  const TLeitorIni g(ini, secao);
  if (!g.Existe()) return false;
  for (const Par& p : pares) *p.valor = g.Decimal({p.chave});
  return true;
}

// gIBSUF, gIBSMun and gCBS, written and read alike: rate, value, deferral,
// returned tax, reduction.
template <class TGrupo, class F>
void Aliquota(const std::string& secao, const char* aliq, const char* valor, TGrupo& g,
              double& aliquota, double& v, F f) {
  // Here f is a lambda around Gravar or Ler, so the direction is chosen by the caller and the key
  // names stand in one place for both. The rate and value come as separate references because
  // their names differ from group to group: pIBSUF in one, pCBS in another. The lambdas must spell
  // out the list type of their parameter, as a generic one could not deduce it from the braces.
  f(secao, {{aliq, &aliquota},
            {valor, &v},
            {"pDif", &g.gDif.pDif},
            {"vDif", &g.gDif.vDif},
            {"vDevTrib", &g.gDevTrib.vDevTrib},
            {"pRedAliq", &g.gRed.pRedAliq},
            {"pAliqEfet", &g.gRed.pAliqEfet}});
}

template <class F>
void CompraGov(const std::string& secao, TgTribCompraGov& c, F f) {
  f(secao, {{"pAliqIBSUF", &c.pAliqIBSUF},
            {"vTribIBSUF", &c.vTribIBSUF},
            {"pAliqIBSMun", &c.pAliqIBSMun},
            {"vTribIBSMun", &c.vTribIBSMun},
            {"pAliqCBS", &c.pAliqCBS},
            {"vTribCBS", &c.vTribCBS}});
}

// Section name of item n, with three digits: S("gCBS", 7) gives gCBS007.
std::string S(const char* stem, int n) { return Secao(stem, {{n, 3}}); }

// The state, municipal and CBS sections of one item. They have the same shape and differ only in
// their names and in the fields for rate and value.
template <class F>
void Aliquotas(int n, TgIBSCBS& g, F f) {
  Aliquota(S("gIBSUF", n), "pIBSUF", "vIBSUF", g.gIBSUF, g.gIBSUF.pIBSUF, g.gIBSUF.vIBSUF, f);
  Aliquota(S("gIBSMun", n), "pIBSMun", "vIBSMun", g.gIBSMun, g.gIBSMun.pIBSMun, g.gIBSMun.vIBSMun,
           f);
  Aliquota(S("gCBS", n), "pCBS", "vCBS", g.gCBS, g.gCBS.pCBS, g.gCBS.vCBS, f);
}

// Writes the ordinary group of item n: base and total, the three rate sections, and the two
// optional sub-groups. It takes a copy because the pairs need pointers to fields that can be
// changed.
void GravarGIBSCBS(TIniTexto& ini, int n, TgIBSCBS g) {
  Gravar(ini, S("gIBSCBS", n), {{"vBC", &g.vBC}, {"vIBS", &g.vIBS}});
  Aliquotas(n, g,
            [&ini](const std::string& s, std::initializer_list<Par> p) { Gravar(ini, s, p); });
  TgTribRegular& r = g.gTribRegular;
  // With its code or its rate: either is enough to keep the group.
  if (r.CSTReg != TCSTIBSCBS::cstNenhum || r.pAliqEfetRegIBSUF > 0) {
    TGravadorIni s(ini, S("gTribRegular", n));
    s.Texto("CSTReg", CSTIBSCBSToStr(r.CSTReg));
    s.Texto("cClassTribReg", r.cClassTribReg);
    s.Decimal("pAliqEfetRegIBSUF", r.pAliqEfetRegIBSUF);
    s.Decimal("vTribRegIBSUF", r.vTribRegIBSUF);
    s.Decimal("pAliqEfetRegIBSMun", r.pAliqEfetRegIBSMun);
    s.Decimal("vTribRegIBSMun", r.vTribRegIBSMun);
    s.Decimal("pAliqEfetRegCBS", r.pAliqEfetRegCBS);
    s.Decimal("vTribRegCBS", r.vTribRegCBS);
  }
  TgTribCompraGov& c = g.gTribCompraGov;
  // The rates decide. Tax values without any rate do not bring the section into the text.
  if (AlgumPositivo({c.pAliqIBSUF, c.pAliqIBSMun, c.pAliqCBS})) {
    CompraGov(S("gTribCompraGov", n), c,
              [&ini](const std::string& s, std::initializer_list<Par> p) { Gravar(ini, s, p); });
  }
}

// Counterpart of GravarGIBSCBS. The gIBSCBS section is the gate for the whole group: a text with
// gCBS001 but no gIBSCBS001 leaves all these fields as they were.
void LerGIBSCBS(const TIniTexto& ini, int n, TgIBSCBS& g) {
  if (!Ler(ini, S("gIBSCBS", n), {{"vBC", &g.vBC}, {"vIBS", &g.vIBS}})) return;
  // The result of Ler is dropped on purpose of the walk: a missing section among the three skips
  // just its own fields, and the others are still read.
  Aliquotas(n, g, [&ini](const std::string& s, std::initializer_list<Par> p) { Ler(ini, s, p); });
  const TLeitorIni r(ini, S("gTribRegular", n));
  if (r.Existe()) {
    TgTribRegular& reg = g.gTribRegular;
    reg.CSTReg = r.Estrito({"CSTReg"}, StrToCSTIBSCBS);
    reg.cClassTribReg = r.Texto({"cClassTribReg"});
    reg.pAliqEfetRegIBSUF = r.Decimal({"pAliqEfetRegIBSUF"});
    reg.vTribRegIBSUF = r.Decimal({"vTribRegIBSUF"});
    reg.pAliqEfetRegIBSMun = r.Decimal({"pAliqEfetRegIBSMun"});
    reg.vTribRegIBSMun = r.Decimal({"vTribRegIBSMun"});
    reg.pAliqEfetRegCBS = r.Decimal({"pAliqEfetRegCBS"});
    reg.vTribRegCBS = r.Decimal({"vTribRegCBS"});
  }
  // No test is needed as on writing, because Ler changes nothing when the section is missing.
  CompraGov(S("gTribCompraGov", n), g.gTribCompraGov,
            [&ini](const std::string& s, std::initializer_list<Par> p) { Ler(ini, s, p); });
}

// Written and read alike: the section names and keys of the single-phase
// group and its four sub-groups.
template <class F>
void Monofasico(int n, TgIBSCBSMono& m, F f) {
  // Calls f once for each of the five sections, whatever the earlier ones gave. On reading, a
  // missing sub-group is thus skipped by itself, and the check that the main section exists is
  // left to LerIBSCBS.
  f(S("gIBSCBSMono", n),
    {{"vTotIBSMonoItem", &m.vTotIBSMonoItem}, {"vTotCBSMonoItem", &m.vTotCBSMonoItem}});
  TgMonoPadrao& p = m.gMonoPadrao;
  f(S("gMonoPadrao", n), {{"qBCMono", &p.qBCMono},
                          {"adRemIBS", &p.adRemIBS},
                          {"adRemCBS", &p.adRemCBS},
                          {"vIBSMono", &p.vIBSMono},
                          {"vCBSMono", &p.vCBSMono}});
  TgMonoReten& r = m.gMonoReten;
  f(S("gMonoReten", n), {{"qBCMonoReten", &r.qBCMonoReten},
                         {"adRemIBSReten", &r.adRemIBSReten},
                         {"vIBSMonoReten", &r.vIBSMonoReten},
                         {"adRemCBSReten", &r.adRemCBSReten},
                         {"vCBSMonoReten", &r.vCBSMonoReten}});
  TgMonoRet& t = m.gMonoRet;
  f(S("gMonoRet", n), {{"qBCMonoRet", &t.qBCMonoRet},
                       {"adRemIBSRet", &t.adRemIBSRet},
                       {"vIBSMonoRet", &t.vIBSMonoRet},
                       {"adRemCBSRet", &t.adRemCBSRet},
                       {"vCBSMonoRet", &t.vCBSMonoRet}});
  TgMonoDif& d = m.gMonoDif;
  f(S("gMonoDif", n), {{"pDifIBS", &d.pDifIBS},
                       {"vIBSMonoDif", &d.vIBSMonoDif},
                       {"pDifCBS", &d.pDifCBS},
                       {"vCBSMonoDif", &d.vCBSMonoDif}});
}

void GravarCredPres(TIniTexto& ini, const std::string& secao, const TgIBSCBSCredPres& c) {
  TGravadorIni g(ini, secao);
  g.Decimal("pCredPres", c.pCredPres);
  // Only one of the two values goes to the text, and vCredPres has preference. With vCredPres 0
  // and vCredPresCondSus 12 the second key is written with 12; with 3 and 12 only vCredPres is
  // written, with 3.
  if (c.vCredPres > 0) {
    g.Decimal("vCredPres", c.vCredPres);
  } else {
    g.Decimal("vCredPresCondSus", c.vCredPresCondSus);
  }
}

void LerCredPres(const TIniTexto& ini, const std::string& secao, TgIBSCBSCredPres& c) {
  // Asks for both value keys, although GravarCredPres writes just one of them, since the reader
  // cannot know which one was chosen.
  Ler(ini, secao,
      {{"pCredPres", &c.pCredPres},
       {"vCredPres", &c.vCredPres},
       {"vCredPresCondSus", &c.vCredPresCondSus}});
}

// Writes the IBSCBS section of item n and the groups its CST calls for. The value is taken as a
// copy so that pairs can point into it while the document stays const.
void GravarIBSCBS(TIniTexto& ini, const TNFe& nfe, int n, TIBSCBS v) {
  // Both the CST and the classification are required. If either is missing nothing at all is
  // written for the item, not even the reversal or credit groups further down.
  if (v.CST == TCSTIBSCBS::cstNenhum || v.cClassTrib.empty()) return;
  TGravadorIni g(ini, S("IBSCBS", n));
  g.Texto("CST", CSTIBSCBSToStr(v.CST));
  g.Texto("cClassTrib", v.cClassTrib);
  g.Texto("indDoacao", IndicadorOpcionalToStr(v.indDoacao));
  // Several CSTs write their group only for model 55. With CST 515 and model 65, the IBSCBS
  // section is written with its three keys, but gIBSCBS and its sub-sections are not.
  const bool nfe55 = nfe.Ide.modelo == 55;
  // At most one of these groups is written, even if the object has several filled in. A CST not
  // listed adds no group but still passes through the steps after the switch.
  switch (v.CST) {
    case TCSTIBSCBS::cst000:
    case TCSTIBSCBS::cst200:
    case TCSTIBSCBS::cst220:
    case TCSTIBSCBS::cst510:
      GravarGIBSCBS(ini, n, v.gIBSCBS);
      break;
    case TCSTIBSCBS::cst515:
    case TCSTIBSCBS::cst550:
    case TCSTIBSCBS::cst830:
      if (nfe55) GravarGIBSCBS(ini, n, v.gIBSCBS);
      break;
    case TCSTIBSCBS::cst620:
      Monofasico(n, v.gIBSCBSMono,
                 [&ini](const std::string& s, std::initializer_list<Par> p) { Gravar(ini, s, p); });
      break;
    case TCSTIBSCBS::cst800:
      if (nfe55) {
        Gravar(ini, S("gTransfCred", n),
               {{"vIBS", &v.gTransfCred.vIBS}, {"vCBS", &v.gTransfCred.vCBS}});
      }
      break;
    case TCSTIBSCBS::cst811:
      if (nfe55) {
        TGravadorIni a(ini, S("gAjusteCompet", n));
        a.Data("competApur", v.gAjusteCompet.competApur);
        a.Decimal("vIBS", v.gAjusteCompet.vIBS);
        a.Decimal("vCBS", v.gAjusteCompet.vCBS);
      }
      break;
    default:
      break;
  }
  // From here on neither the CST nor the model matters; the values themselves decide.
  TgEstornoCred& e = v.gEstornoCred;
  if (AlgumPositivo({e.vIBSEstCred, e.vCBSEstCred})) {
    Gravar(ini, S("gEstornoCred", n),
           {{"vIBSEstCred", &e.vIBSEstCred}, {"vCBSEstCred", &e.vCBSEstCred}});
  }
  const TgCredPresOper& c = v.gCredPresOper;
  // The two credit groups exclude each other in the text: a code in cCredPres selects
  // gCredPresOper, and its absence selects gCredPresIBSZFM.
  if (c.cCredPres != TcCredPres::cpNenhum) {
    TGravadorIni o(ini, S("gCredPresOper", n));
    o.Decimal("vBCCredPres", c.vBCCredPres);
    o.Texto("cCredPres", cCredPresToStr(c.cCredPres));
    // Each part of the credit is judged by its own rate, so either one can appear without the
    // other.
    if (c.gIBSCredPres.pCredPres > 0) GravarCredPres(ini, S("gIBSCredPres", n), c.gIBSCredPres);
    if (c.gCBSCredPres.pCredPres > 0) GravarCredPres(ini, S("gCBSCredPres", n), c.gCBSCredPres);
  } else {
    const TCredPresIBSZFM& z = v.gCredPresIBSZFM;
    TGravadorIni o(ini, S("gCredPresIBSZFM", n));
    o.Data("competApur", z.competApur);
    o.Texto("tpCredPresIBSZFM", TpCredPresIBSZFMToStr(z.tpCredPresIBSZFM));
    o.Decimal("vCredPresIBSZFM", z.vCredPresIBSZFM);
  }
}

// Counterpart of GravarIBSCBS, without its switch: it tries each group in turn and fills whatever
// the text holds, so several groups may be filled at once. Without the IBSCBS section none of them
// is looked at.
void LerIBSCBS(const TIniTexto& ini, int n, TIBSCBS& v) {
  const TLeitorIni g(ini, S("IBSCBS", n));
  if (!g.Existe()) return;
  v.CST = g.Estrito({"CST"}, StrToCSTIBSCBS);
  v.cClassTrib = g.Texto({"cClassTrib"});
  v.indDoacao = g.Codigo({"indDoacao"}, StrToIndicadorOpcional);
  LerGIBSCBS(ini, n, v.gIBSCBS);
  // This first read is the gate that Monofasico lacks: without it the sub-groups would be read
  // even when their main section is missing. Monofasico then reads the two totals again, with the
  // same result.
  if (Ler(ini, S("gIBSCBSMono", n),
          {{"vTotIBSMonoItem", &v.gIBSCBSMono.vTotIBSMonoItem},
           {"vTotCBSMonoItem", &v.gIBSCBSMono.vTotCBSMonoItem}})) {
    Monofasico(n, v.gIBSCBSMono,
               [&ini](const std::string& s, std::initializer_list<Par> p) { Ler(ini, s, p); });
  }
  Ler(ini, S("gTransfCred", n), {{"vIBS", &v.gTransfCred.vIBS}, {"vCBS", &v.gTransfCred.vCBS}});
  const TLeitorIni a(ini, S("gAjusteCompet", n));
  if (a.Existe()) {
    v.gAjusteCompet.competApur = a.Data({"competApur"});
    v.gAjusteCompet.vIBS = a.Decimal({"vIBS"});
    v.gAjusteCompet.vCBS = a.Decimal({"vCBS"});
  }
  Ler(ini, S("gEstornoCred", n),
      {{"vIBSEstCred", &v.gEstornoCred.vIBSEstCred}, {"vCBSEstCred", &v.gEstornoCred.vCBSEstCred}});
  const TLeitorIni o(ini, S("gCredPresOper", n));
  // The IBS and CBS parts of the credit are read only under their main section; by themselves they
  // are ignored.
  if (o.Existe()) {
    v.gCredPresOper.vBCCredPres = o.Decimal({"vBCCredPres"});
    v.gCredPresOper.cCredPres = o.Estrito({"cCredPres"}, StrTocCredPres);
    LerCredPres(ini, S("gIBSCredPres", n), v.gCredPresOper.gIBSCredPres);
    LerCredPres(ini, S("gCBSCredPres", n), v.gCredPresOper.gCBSCredPres);
  }
  const TLeitorIni z(ini, S("gCredPresIBSZFM", n));
  // Tested independently of gCredPresOper, although the writer puts only one of the two in a text.
  // If both sections exist, both are read.
  if (z.Existe()) {
    v.gCredPresIBSZFM.competApur = z.Data({"competApur"});
    v.gCredPresIBSZFM.tpCredPresIBSZFM = z.Estrito({"tpCredPresIBSZFM"}, StrToTpCredPresIBSZFM);
    v.gCredPresIBSZFM.vCredPresIBSZFM = z.Decimal({"vCredPresIBSZFM"});
  }
}

// One section of the reform totals.
struct SecaoDeTotal {
  // The name and the pairs are views, not copies. The arrays behind the lists last only for the
  // call in GruposDosTotais that builds them, so a SecaoDeTotal must be used inside f and not kept
  // for later.
  const char* nome;
  std::initializer_list<Par> pares;
};

// The groups of sections after IBSCBSTot, each group written as a whole
// when one of its values is above zero, and read when its first section
// exists.
template <class F>
void GruposDosTotais(TIBSCBSTot& b, F f) {
  // Each call of f is one group, and the order inside it matters on reading: the first section
  // decides whether the others are looked at. Here gIBS has to stay ahead of gIBSUFTot and
  // gIBSMunTot.
  TgIBSTot& ibs = b.gIBS;
  f({{"gIBS",
      {{"vIBS", &ibs.vIBS},
       {"vCredPres", &ibs.vCredPres},
       {"vCredPresCondSus", &ibs.vCredPresCondSus}}},
     {"gIBSUFTot",
      {{"vDif", &ibs.gIBSUFTot.vDif},
       {"vDevTrib", &ibs.gIBSUFTot.vDevTrib},
       {"vIBSUF", &ibs.gIBSUFTot.vIBSUF}}},
     {"gIBSMunTot",
      {{"vDif", &ibs.gIBSMunTot.vDif},
       {"vDevTrib", &ibs.gIBSMunTot.vDevTrib},
       {"vIBSMun", &ibs.gIBSMunTot.vIBSMun}}}});
  // The remaining groups have a single section each, so that section is both the gate and the
  // whole content.
  TgCBSTot& cbs = b.gCBS;
  f({{"gCBSTot",
      {{"vDif", &cbs.vDif},
       {"vDevTrib", &cbs.vDevTrib},
       {"vCBS", &cbs.vCBS},
       {"vCredPres", &cbs.vCredPres},
       {"vCredPresCondSus", &cbs.vCredPresCondSus}}}});
  TgMono& m = b.gMono;
  f({{"gMono",
      {{"vIBSMono", &m.vIBSMono},
       {"vCBSMono", &m.vCBSMono},
       {"vIBSMonoReten", &m.vIBSMonoReten},
       {"vCBSMonoReten", &m.vCBSMonoReten},
       {"vIBSMonoRet", &m.vIBSMonoRet},
       {"vCBSMonoRet", &m.vCBSMonoRet}}}});
  f({{"gEstornoCredTot",
      {{"vIBSEstCred", &b.gEstornoCred.vIBSEstCred},
       {"vCBSEstCred", &b.gEstornoCred.vCBSEstCred}}}});
}

}  // namespace

// Writes the reform sections of one item. IS and IBSCBS are independent: an item without a CSTIS
// skips the first and still goes on to the second.
void GravarReformaItem(TIniTexto& ini, const TNFe& nfe, int n, const TImposto& imp) {
  const TgIS& is = imp.ISel;
  if (is.CSTIS != TCSTIS::cstisNenhum) {
    TGravadorIni g(ini, S("IS", n));
    g.Texto("CSTIS", CSTISToStr(is.CSTIS));
    g.Texto("cClassTribIS", is.cClassTribIS);
    g.Decimal("vBCIS", is.vBCIS);
    g.Decimal("pIS", is.pIS);
    g.Decimal("pISEspec", is.pISEspec);
    g.Texto("uTrib", is.uTrib);
    g.Decimal("qTrib", is.qTrib);
    g.Decimal("vIS", is.vIS);
  }
  GravarIBSCBS(ini, nfe, n, imp.IBSCBS);
}

// Counterpart of GravarReformaItem. A missing IS section leaves those fields alone and does not
// stop the reading of IBSCBS.
void LerReformaItem(const TIniTexto& ini, int n, TImposto& imp) {
  const TLeitorIni g(ini, S("IS", n));
  if (g.Existe()) {
    TgIS& is = imp.ISel;
    is.CSTIS = g.Estrito({"CSTIS"}, StrToCSTIS);
    is.cClassTribIS = g.Texto({"cClassTribIS"});
    is.vBCIS = g.Decimal({"vBCIS"});
    is.pIS = g.Decimal({"pIS"});
    is.pISEspec = g.Decimal({"pISEspec"});
    is.uTrib = g.Texto({"uTrib"});
    is.qTrib = g.Decimal({"qTrib"});
    is.vIS = g.Decimal({"vIS"});
  }
  LerIBSCBS(ini, n, imp.IBSCBS);
}

// Writes the reform totals of the document. ISTot has its own condition; everything else depends
// on the IBSCBS base being above zero.
void GravarReformaTotais(TIniTexto& ini, const TTotal& total) {
  TTotal t;
  // The pairs need pointers to fields that can be changed, while the parameter is const, so the
  // totals are copied first.
  t.Assign(total);
  if (t.ISTot.vIS > 0) Gravar(ini, "ISTot", {{"vIS", &t.ISTot.vIS}});
  // With a base of zero the function ends here, even when some of the group totals below are
  // filled.
  if (!(t.IBSCBSTot.vBCIBSCBS > 0)) return;
  Gravar(ini, "IBSCBSTot", {{"vBCIBSCBS", &t.IBSCBSTot.vBCIBSCBS}});
  GruposDosTotais(t.IBSCBSTot, [&ini](std::initializer_list<SecaoDeTotal> grupo) {
    bool algum = false;
    for (const SecaoDeTotal& s : grupo) {
      // One positive value anywhere in the group is enough. If only vIBSUF is 10, then gIBS,
      // gIBSUFTot and gIBSMunTot are all passed to Gravar, which matters because the reader looks
      // for gIBS before the other two.
      for (const Par& p : s.pares) algum = algum || *p.valor > 0;
    }
    if (!algum) return;
    for (const SecaoDeTotal& s : grupo) Gravar(ini, s.nome, s.pares);
  });
}

// Counterpart of GravarReformaTotais. The result for ISTot is not used, since IBSCBSTot may exist
// without it, whereas a missing IBSCBSTot ends the reading.
void LerReformaTotais(const TIniTexto& ini, TTotal& total) {
  Ler(ini, "ISTot", {{"vIS", &total.ISTot.vIS}});
  if (!Ler(ini, "IBSCBSTot", {{"vBCIBSCBS", &total.IBSCBSTot.vBCIBSCBS}})) return;
  GruposDosTotais(total.IBSCBSTot, [&ini](std::initializer_list<SecaoDeTotal> grupo) {
    // Taking the first element without a check requires a group that is not empty, which holds for
    // the calls in GruposDosTotais.
    if (!Ler(ini, grupo.begin()->nome, grupo.begin()->pares)) return;
    // The later sections are optional one by one: a missing one keeps its fields and the loop goes
    // on.
    for (auto s = grupo.begin() + 1; s != grupo.end(); ++s) Ler(ini, s->nome, s->pares);
  });
}

}  // namespace fiscal::ini_nfe
