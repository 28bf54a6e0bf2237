// INI sections of an item's taxes, written and read: ICMS (every CST and
// CSOSN in one flat section), ICMSUFDEST, IPI, II, PIS, PISST, COFINS,
// COFINSST and ISSQN, then the reform groups.
#include <string_view>

#include "fiscal/formats/ini/nfe_ini_groups.h"

namespace fiscal::ini_nfe {

namespace {

using platform::Currency;

// A key with its older name (empty when it has none) and its field.
struct CampoICMS {
  // The name GravarCampos writes, and the first one LerCampos looks up.
  std::string_view chave;
  // Accepted on reading and not written. LerCampos tests for the empty text, so a key without an
  // older name is looked up alone.
  std::string_view alias;
  // A pointer to member, so that one table serves both the writing and the reading loop. Null
  // marks the cBenefRBC row, the one text among fixed-point keys; both loops then go to
  // icms.cBenefRBC by name, so a second null row would end up in that same field.
  Currency TICMS::*campo;
};

// The fixed-point keys of the ICMS section after "modBC", in the written
// order; the codes and texts among them are handled around this table.
constexpr CampoICMS kAntesDoST[] = {
    {"pRedBC", "PercentualReducao", &TICMS::pRedBC},
    {"cBenefRBC", "", nullptr},
    {"vBC", "ValorBase", &TICMS::vBC},
    {"pICMS", "Aliquota", &TICMS::pICMS},
    {"vICMS", "Valor", &TICMS::vICMS},
    {"vBCFCP", "ValorBaseFCP", &TICMS::vBCFCP},
    {"pFCP", "PercentualFCP", &TICMS::pFCP},
    {"vFCP", "ValorFCP", &TICMS::vFCP},
};

// Goes between "modBCST" and "UFST". A row added here reaches GravarICMS and LerICMS at once,
// since both walk the table and take its length from the array type.
constexpr CampoICMS kST[] = {
    {"pMVAST", "PercentualMargemST", &TICMS::pMVAST},
    {"pRedBCST", "PercentualReducaoST", &TICMS::pRedBCST},
    {"vBCST", "ValorBaseST", &TICMS::vBCST},
    {"pICMSST", "AliquotaST", &TICMS::pICMSST},
    {"vICMSST", "ValorST", &TICMS::vICMSST},
    {"vBCFCPST", "ValorBaseFCPST", &TICMS::vBCFCPST},
    {"pFCPST", "PercentualFCPST", &TICMS::pFCPST},
    {"vFCPST", "ValorFCPST", &TICMS::vFCPST},
};

// Goes between "UFST" and "motDesICMS". The rows with an empty alias are read under their own key
// alone.
constexpr CampoICMS kRetido[] = {
    {"pBCOp", "", &TICMS::pBCOp},
    {"vBCSTRet", "", &TICMS::vBCSTRet},
    {"pST", "", &TICMS::pST},
    {"vICMSSTRet", "", &TICMS::vICMSSTRet},
    {"vBCFCPSTRet", "ValorBaseFCPSTRes", &TICMS::vBCFCPSTRet},
    {"pFCPSTRet", "PercentualFCPSTRet", &TICMS::pFCPSTRet},
    {"vFCPSTRet", "ValorFCPSTRet", &TICMS::vFCPSTRet},
};

// Goes between "motDesICMS" and "motDesICMSST". No row here has an older name.
constexpr CampoICMS kDesoneracao[] = {
    {"pCredSN", "", &TICMS::pCredSN},
    {"vCredICMSSN", "", &TICMS::vCredICMSSN},
    {"vBCSTDest", "", &TICMS::vBCSTDest},
    {"vICMSSTDest", "", &TICMS::vICMSSTDest},
    {"vICMSDeson", "", &TICMS::vICMSDeson},
    {"vICMSOp", "", &TICMS::vICMSOp},
    {"pDif", "", &TICMS::pDif},
    {"vICMSDif", "", &TICMS::vICMSDif},
    {"pRedBCEfet", "", &TICMS::pRedBCEfet},
    {"vBCEfet", "", &TICMS::vBCEfet},
    {"pICMSEfet", "", &TICMS::pICMSEfet},
    {"vICMSEfet", "", &TICMS::vICMSEfet},
    {"vICMSSubstituto", "", &TICMS::vICMSSubstituto},
    {"vICMSSTDeson", "", &TICMS::vICMSSTDeson},
};

// Goes between "motDesICMSST" and "motRedAdRem". Moving a row changes the order in which keys are
// written but not what is read, because reading goes by name.
constexpr CampoICMS kMonofasico[] = {
    {"pFCPDif", "", &TICMS::pFCPDif},
    {"vFCPDif", "", &TICMS::vFCPDif},
    {"vFCPEfet", "", &TICMS::vFCPEfet},
    {"adRemICMS", "", &TICMS::adRemICMS},
    {"vICMSMono", "", &TICMS::vICMSMono},
    {"adRemICMSReten", "", &TICMS::adRemICMSReten},
    {"vICMSMonoReten", "", &TICMS::vICMSMonoReten},
    {"vICMSMonoDif", "", &TICMS::vICMSMonoDif},
    {"adRemICMSRet", "", &TICMS::adRemICMSRet},
    {"vICMSMonoRet", "", &TICMS::vICMSMonoRet},
    {"qBCMono", "", &TICMS::qBCMono},
    {"qBCMonoReten", "", &TICMS::qBCMonoReten},
    {"pRedAdRem", "", &TICMS::pRedAdRem},
};

// Goes between "motRedAdRem" and "indDeduzDeson", which closes the section.
constexpr CampoICMS kFinais[] = {
    {"qBCMonoRet", "", &TICMS::qBCMonoRet},
    {"vICMSMonoOp", "", &TICMS::vICMSMonoOp},
};

// The reader's codes of the pseudo CSTs, so that they come back as they
// went; the other CSTs are written with their layout code.
std::string TextoCST(TCSTIcms cst) {
  // The named cases bypass CSTIcmsToStr. LerCST is the other half of this mapping, so a text
  // changed here must stay one that its converters know. For example, cstRep60 goes out as
  // CST=60rep, which keeps it apart from a plain 60.
  switch (cst) {
    case TCSTIcms::cstPart10:
      return "10part";
    case TCSTIcms::cstPart90:
      return "90part";
    case TCSTIcms::cstRep41:
      return "41rep";
    case TCSTIcms::cstRep60:
      return "60rep";
    case TCSTIcms::cstICMSOutraUF:
      return "91";
    default:
      return CSTIcmsToStr(cst);
  }
}

// Tries two converters in turn. The first reports failure by its result, and only then is the text
// handed to the second, so a text both know takes the meaning of the first.
TCSTIcms LerCST(const std::string& texto) {
  TCSTIcms cst{};
  if (TryStrToCSTIcms(texto, cst)) return cst;
  bool ok = false;
  // The flag is required by the signature but not looked at: a text that neither converter knows
  // is not reported here, and the CST is whatever this call returns.
  return StrToICMSCST(ok, texto);
}

// N is deduced from the table passed in, so the loop covers the whole array without a separate
// count. The array must be passed itself, not as a pointer.
template <std::size_t N>
void GravarCampos(TGravadorIni& g, const TICMS& icms, const CampoICMS (&campos)[N]) {
  for (const CampoICMS& c : campos) {
    if (c.campo == nullptr) {
      g.Texto(c.chave, icms.cBenefRBC);
    } else {
      // Zero values are written too; nothing is filtered by CST, so the flat section carries the
      // same keys for every item.
      g.Fixo(c.chave, icms.*c.campo);
    }
  }
}

// Mirror of GravarCampos over the same tables. Each field in the table is assigned, so a key
// missing from the section overwrites the field with the reader's default instead of keeping its
// earlier value.
template <std::size_t N>
void LerCampos(const TLeitorIni& g, TICMS& icms, const CampoICMS (&campos)[N]) {
  for (const CampoICMS& c : campos) {
    if (c.campo == nullptr) {
      icms.cBenefRBC = g.Texto({c.chave});
    } else if (c.alias.empty()) {
      icms.*c.campo = g.Fixo({c.chave});
    } else {
      // The current name comes first and wins by being there, not by having a value: with an empty
      // vBC and ValorBase=100, the empty text is taken and the alias is not consulted.
      icms.*c.campo = g.Fixo({c.chave, c.alias});
    }
  }
}

// Has no guard: the section is written for every item, with both CST and CSOSN, whichever of them
// applies. The codes are written one by one between the tables to keep the key order.
void GravarICMS(TIniTexto& ini, int n, const TICMS& icms) {
  // Three digits number the item, so item 7 goes to [ICMS007]. Secao raises for item 1000 before
  // anything of this section is written.
  TGravadorIni g(ini, Secao("ICMS", {{n, 3}}));
  g.Texto("orig", OrigToStr(icms.orig));
  g.Texto("CST", TextoCST(icms.CST));
  g.Texto("CSOSN", CSOSNToStr(icms.CSOSN));
  g.Texto("modBC", DeterminacaoBaseIcmsToStr(icms.modBC));
  GravarCampos(g, icms, kAntesDoST);
  g.Texto("modBCST", DeterminacaoBaseIcmsSTToStr(icms.modBCST));
  GravarCampos(g, icms, kST);
  g.Texto("UFST", icms.UFST);
  GravarCampos(g, icms, kRetido);
  g.Texto("motDesICMS", MotivoDesoneracaoICMSToStr(icms.motDesICMS));
  GravarCampos(g, icms, kDesoneracao);
  g.Texto("motDesICMSST", MotivoDesoneracaoICMSToStr(icms.motDesICMSST));
  GravarCampos(g, icms, kMonofasico);
  g.Texto("motRedAdRem", motRedAdRemToStr(icms.motRedAdRem));
  GravarCampos(g, icms, kFinais);
  g.Texto("indDeduzDeson", IndicadorOpcionalToStr(icms.indDeduzDeson));
}

// Follows the steps of GravarICMS, table by table, so that a key added on one side is easy to
// match on the other. Leaves icms untouched when the section has neither a CST nor a CSOSN.
void LerICMS(const TIniTexto& ini, int n, TICMS& icms) {
  const TLeitorIni g(ini, Secao("ICMS", {{n, 3}}));
  // Either code is enough, because a hand-made section may give just one. An empty value counts as
  // missing, so "CST=" alone does not open the group.
  if (!g.Presente({"CST"}) && !g.Presente({"CSOSN"})) return;
  icms.orig = g.Codigo({"orig", "Origem"}, StrToOrig, "0");
  // The "00" stands in when the key is missing, as in a section with only a CSOSN. A CST key that
  // is there but empty passes the empty text on, since defaults replace missing keys, not empty
  // ones.
  icms.CST = LerCST(g.Texto({"CST"}, "00"));
  icms.CSOSN = g.Codigo({"CSOSN"}, StrToCSOSN);
  // The "0" is the text given to the converter when neither name is there. Codigo drops the
  // converter's ok flag, so an unknown code raises nothing by that route.
  icms.modBC = g.Codigo({"modBC", "Modalidade"}, StrToDeterminacaoBaseIcms, "0");
  LerCampos(g, icms, kAntesDoST);
  icms.modBCST = g.Codigo({"modBCST", "ModalidadeST"}, StrToDeterminacaoBaseIcmsST, "0");
  LerCampos(g, icms, kST);
  icms.UFST = g.Texto({"UFST"});
  LerCampos(g, icms, kRetido);
  icms.motDesICMS = g.Codigo({"motDesICMS"}, StrToMotivoDesoneracaoICMS, "0");
  LerCampos(g, icms, kDesoneracao);
  icms.motDesICMSST = g.Codigo({"motDesICMSST"}, StrToMotivoDesoneracaoICMS, "0");
  LerCampos(g, icms, kMonofasico);
  icms.motRedAdRem = g.Codigo({"motRedAdRem"}, StrTomotRedAdRem, "0");
  LerCampos(g, icms, kFinais);
  icms.indDeduzDeson = g.Codigo({"indDeduzDeson"}, StrToIndicadorOpcional);
}

// Written for every item, even with all values at zero.
void GravarICMSUFDest(TIniTexto& ini, int n, const TICMSUFDest& u) {
  TGravadorIni g(ini, Secao("ICMSUFDEST", {{n, 3}}));
  g.Fixo("vBCUFDest", u.vBCUFDest);
  g.Fixo("vBCFCPUFDest", u.vBCFCPUFDest);
  g.Fixo("pICMSUFDest", u.pICMSUFDest);
  g.Fixo("pICMSInter", u.pICMSInter);
  g.Fixo("pICMSInterPart", u.pICMSInterPart);
  g.Fixo("vICMSUFDest", u.vICMSUFDest);
  g.Fixo("vICMSUFRemet", u.vICMSUFRemet);
  g.Fixo("pFCPUFDest", u.pFCPUFDest);
  g.Fixo("vFCPUFDest", u.vFCPUFDest);
}

void LerICMSUFDest(const TIniTexto& ini, int n, TICMSUFDest& u) {
  const TLeitorIni g(ini, Secao("ICMSUFDest", {{n, 3}}));
  // vBCUFDest alone decides. A text of "0" counts as given; a missing or empty one leaves u as it
  // came, whatever the other keys hold.
  if (!g.Presente({"vBCUFDest"})) return;
  u.vBCUFDest = g.Fixo({"vBCUFDest"});
  u.vBCFCPUFDest = g.Fixo({"vBCFCPUFDest"});
  u.pICMSUFDest = g.Fixo({"pICMSUFDest"});
  u.pICMSInter = g.Fixo({"pICMSInter"});
  u.pICMSInterPart = g.Fixo({"pICMSInterPart"});
  u.vICMSUFDest = g.Fixo({"vICMSUFDest"});
  u.vICMSUFRemet = g.Fixo({"vICMSUFRemet"});
  u.pFCPUFDest = g.Fixo({"pFCPUFDest"});
  u.vFCPUFDest = g.Fixo({"vFCPUFDest"});
}

void GravarIPI(TIniTexto& ini, int n, const TIPI& ipi) {
  // The framing code decides for the whole group: without cEnq not even the CST is written,
  // although the CST is what LerIPI looks for to accept the section.
  if (ipi.cEnq.empty()) return;
  TGravadorIni g(ini, Secao("IPI", {{n, 3}}));
  g.Texto("CST", CstIpiToStr(ipi.CST));
  g.Texto("cEnq", ipi.cEnq);
  g.Texto("clEnq", ipi.clEnq);
  g.Texto("CNPJProd", ipi.CNPJProd);
  g.Texto("cSelo", ipi.cSelo);
  g.Inteiro("qSelo", ipi.qSelo);
  g.Fixo("vBC", ipi.vBC);
  g.Fixo("qUnid", ipi.qUnid);
  g.Fixo("vUnid", ipi.vUnid);
  g.Fixo("pIPI", ipi.pIPI);
  g.Fixo("vIPI", ipi.vIPI);
}

void LerIPI(const TIniTexto& ini, int n, TIPI& ipi) {
  const TLeitorIni g(ini, Secao("IPI", {{n, 3}}));
  // The test is on CST, not cEnq, so a section with a CST and no framing code is read, yet
  // GravarIPI would not write it back.
  if (!g.Presente({"CST"})) return;
  ipi.CST = g.Codigo({"CST"}, StrToCstIpi);
  ipi.cEnq = g.Texto({"cEnq", "CodigoEnquadramento"});
  ipi.clEnq = g.Texto({"clEnq", "ClasseEnquadramento"});
  ipi.CNPJProd = g.Texto({"CNPJProd", "CNPJProdutor"});
  ipi.cSelo = g.Texto({"cSelo", "CodigoSeloIPI"});
  ipi.qSelo = g.Inteiro({"qSelo", "QuantidadeSelos"});
  ipi.vBC = g.Fixo({"vBC", "ValorBase"});
  ipi.qUnid = g.Fixo({"qUnid", "Quantidade"});
  ipi.vUnid = g.Fixo({"vUnid", "ValorUnidade"});
  ipi.pIPI = g.Fixo({"pIPI", "Aliquota"});
  ipi.vIPI = g.Fixo({"vIPI", "Valor"});
}

// PIS and COFINS: which values follow the CST.
template <class T>
void GravarContribuicao(TIniTexto& ini, const char* secao, int n, const std::string& cst,
                        const T& t, const char* chave_aliq, Currency aliquota,
                        const char* chave_valor, Currency valor) {
  // The section and its CST are written before any choice, so a CST outside the branches below,
  // such as "06", leaves a section with that single key.
  TGravadorIni g(ini, Secao(secao, {{n, 3}}));
  g.Texto("CST", cst);
  // Taxed by rate: base, rate and value. The rate and value keys come as parameters because their
  // names differ, pPIS and vPIS against pCOFINS and vCOFINS.
  if (cst == "01" || cst == "02") {
    g.Fixo("vBC", t.vBC);
    g.Fixo(chave_aliq, aliquota);
    g.Fixo(chave_valor, valor);
  } else if (cst == "03") {
    // Taxed by quantity: the amount and the rate per unit take the place of vBC and the
    // percentage, which are left out.
    g.Fixo("qBCProd", t.qBCProd);
    g.Fixo("vAliqProd", t.vAliqProd);
    g.Fixo(chave_valor, valor);
  } else if (cst == "99") {
    // "99" may go by rate or by quantity, so both sets are written and the reader gets them all.
    g.Fixo("vBC", t.vBC);
    g.Fixo(chave_aliq, aliquota);
    g.Fixo("qBCProd", t.qBCProd);
    g.Fixo("vAliqProd", t.vAliqProd);
    g.Fixo(chave_valor, valor);
  }
}

// One reader for both contributions: pointers to members pick the rate and value fields whose
// names differ, while CST, vBC, qBCProd and vAliqProd must exist in T under those names.
template <class T, typename E>
void LerContribuicao(const TIniTexto& ini, const char* secao, int n, T& t,
                     E (*cst)(bool&, std::string_view), const char* chave_aliq,
                     Currency T::*aliquota, const char* chave_valor, Currency T::*valor) {
  const TLeitorIni g(ini, Secao(secao, {{n, 3}}));
  if (!g.Presente({"CST"})) return;
  t.CST = g.Codigo({"CST"}, cst);
  // The fields are read whatever the CST is, unlike in GravarContribuicao. Keys the writer left
  // out come back as the default, so a "03" section gives a default vBC and rate.
  t.vBC = g.Fixo({"vBC", "ValorBase"});
  t.*aliquota = g.Fixo({chave_aliq, "Aliquota"});
  t.qBCProd = g.Fixo({"qBCProd", "Quantidade"});
  t.vAliqProd = g.Fixo({"vAliqProd", "ValorAliquota"});
  t.*valor = g.Fixo({chave_valor, "Valor"});
}

// PIS-ST and COFINS-ST: by rate or by quantity, both written whenever
// either is there.
template <class T>
void GravarST(TIniTexto& ini, const char* secao, int n, Currency base, const char* chave_base,
              const char* chave_aliq, Currency aliquota, const T& t, const char* chave_valor,
              Currency valor, const char* chave_ind, const std::string& indicador) {
  // Skips the section only when neither the base nor the quantity is above zero. With base 0 and
  // quantity 10, all six keys are written, the base as zero.
  if (!(base > Currency()) && !(t.qBCProd > Currency())) return;
  TGravadorIni g(ini, Secao(secao, {{n, 3}}));
  g.Fixo(chave_base, base);
  g.Fixo(chave_aliq, aliquota);
  g.Fixo("qBCProd", t.qBCProd);
  g.Fixo("vAliqProd", t.vAliqProd);
  g.Fixo(chave_valor, valor);
  g.Texto(chave_ind, indicador);
}

// Read when a base or a quantity is given, under either name.
bool TemST(const TLeitorIni& g) {
  // The two defaults spell "FIM" only when both keys are missing, so one comparison covers the
  // pair. With just vBC=100, the older names give "FIM", the second try gives "100IM", and the
  // group is read.
  std::string junto = g.Texto({"ValorBase"}, "F") + g.Texto({"Quantidade"}, "IM");
  if (junto == "FIM") junto = g.Texto({"vBC"}, "F") + g.Texto({"qBCProd"}, "IM");
  // The empty result arises when both keys are there without a value, and counts as not given. A
  // written "0" does count as given.
  return junto != "FIM" && !junto.empty();
}

void GravarISSQN(TIniTexto& ini, int n, const TISSQN& i) {
  // A base of zero or less means the item has no ISSQN, and no section is written. LerISSQN
  // applies the same limit.
  if (!(i.vBC > Currency())) return;
  TGravadorIni g(ini, Secao("ISSQN", {{n, 3}}));
  g.Fixo("vBC", i.vBC);
  g.Fixo("vAliq", i.vAliq);
  g.Fixo("vISSQN", i.vISSQN);
  g.Inteiro("cMunFG", i.cMunFG);
  g.Texto("cListServ", i.cListServ);
  g.Texto("cSitTrib", ISSQNcSitTribToStr(i.cSitTrib));
  g.Fixo("vDeducao", i.vDeducao);
  g.Fixo("vOutro", i.vOutro);
  g.Fixo("vDescIncond", i.vDescIncond);
  g.Fixo("vDescCond", i.vDescCond);
  g.Fixo("vISSRet", i.vISSRet);
  g.Texto("indISS", indISSToStr(i.indISS));
  g.Texto("cServico", i.cServico);
  g.Inteiro("cMun", i.cMun);
  g.Inteiro("cPais", i.cPais);
  g.Texto("nProcesso", i.nProcesso);
  g.Texto("indIncentivo", ISSQNIndIncentivoToStr(i.indIncentivo));
}

void LerISSQN(const TIniTexto& ini, int n, TISSQN& i) {
  const TLeitorIni g(ini, Secao("ISSQN", {{n, 3}}));
  // Here the older name wins: ValorBase, then vBC.
  if (!g.Presente({"ValorBase", "vBC"})) return;
  // Checked in a local before anything is assigned, so a section with a zero or unreadable base
  // leaves the group as it was.
  const Currency vBC = g.Fixo({"ValorBase", "vBC"});
  if (!(vBC > Currency())) return;
  i.vBC = vBC;
  i.vAliq = g.Fixo({"vAliq", "Aliquota"});
  i.vISSQN = g.Fixo({"vISSQN", "ValorISSQN"});
  // The one strict number of the group: once the base is above zero, a missing or malformed cMunFG
  // raises. By then vBC, vAliq and vISSQN are already set, so i must not be used after the
  // failure.
  i.cMunFG = g.InteiroEstrito({"cMunFG", "MunicipioFatoGerador"});
  i.cListServ = g.Texto({"cListServ", "CodigoServico"});
  i.cSitTrib = g.Codigo({"cSitTrib"}, StrToISSQNcSitTrib);
  i.vDeducao = g.Fixo({"vDeducao", "ValorDeducao"});
  i.vOutro = g.Fixo({"vOutro", "ValorOutro"});
  i.vDescIncond = g.Fixo({"vDescIncond", "ValorDescontoIncondicional"});
  i.vDescCond = g.Fixo({"vDescCond", "vDescontoCondicional"});
  i.vISSRet = g.Fixo({"vISSRet", "ValorISSRetido"});
  i.indISS = g.Codigo({"indISS"}, StrToindISS);
  i.cServico = g.Texto({"cServico"});
  i.cMun = g.Inteiro({"cMun"});
  // The default applies to a missing, empty or malformed country, unlike cMun, which falls back to
  // 0.
  i.cPais = g.Inteiro({"cPais"}, 1058);
  i.nProcesso = g.Texto({"nProcesso"});
  i.indIncentivo = g.Codigo({"indIncentivo"}, StrToISSQNIndIncentivo);
}

}  // namespace

// Writes the sections of item n. Each group decides by itself whether it appears: ICMS,
// ICMSUFDEST, PIS and COFINS always do, the others by their own test. The whole nfe is needed only
// by the reform groups.
void GravarImposto(TIniTexto& ini, const TNFe& nfe, int n, const TImposto& imp) {
  GravarICMS(ini, n, imp.ICMS);
  GravarICMSUFDest(ini, n, imp.ICMSUFDest);
  GravarIPI(ini, n, imp.IPI);
  // The import tax has no helper of its own; as with ISSQN, only a base above zero brings the
  // section in.
  if (imp.II.vBc > Currency()) {
    TGravadorIni g(ini, Secao("II", {{n, 3}}));
    g.Fixo("vBc", imp.II.vBc);
    g.Fixo("vDespAdu", imp.II.vDespAdu);
    g.Fixo("vII", imp.II.vII);
    g.Fixo("vIOF", imp.II.vIOF);
  }
  GravarContribuicao(ini, "PIS", n, PISCSTToStr(imp.PIS.CST), imp.PIS, "pPIS", imp.PIS.pPIS, "vPIS",
                     imp.PIS.vPIS);
  GravarST(ini, "PISST", n, imp.PISST.vBc, "vBc", "pPis", imp.PISST.pPis, imp.PISST, "vPIS",
           imp.PISST.vPIS, "indSomaPISST", IndSomaPISSTToStr(imp.PISST.indSomaPISST));
  GravarContribuicao(ini, "COFINS", n, COFINSCSTToStr(imp.COFINS.CST), imp.COFINS, "pCOFINS",
                     imp.COFINS.pCOFINS, "vCOFINS", imp.COFINS.vCOFINS);
  GravarST(ini, "COFINSST", n, imp.COFINSST.vBC, "vBC", "pCOFINS", imp.COFINSST.pCOFINS,
           imp.COFINSST, "vCOFINS", imp.COFINSST.vCOFINS, "indSomaCOFINSST",
           IndSomaCOFINSSTToStr(imp.COFINSST.indSomaCOFINSST));
  GravarISSQN(ini, n, imp.ISSQN);
  GravarReformaItem(ini, nfe, n, imp);
}

// Reads the groups in the order GravarImposto writes them. A group whose test fails keeps what imp
// held, so the caller should pass a fresh imp to avoid mixing two items.
void LerImposto(const TIniTexto& ini, int n, TImposto& imp) {
  LerICMS(ini, n, imp.ICMS);
  LerICMSUFDest(ini, n, imp.ICMSUFDest);
  LerIPI(ini, n, imp.IPI);
  const TLeitorIni ii(ini, Secao("II", {{n, 3}}));
  // Looser than the writer: a base of "0" is enough to read the group here, while writing needs
  // one above zero.
  if (ii.Presente({"vBC", "ValorBase"})) {
    imp.II.vBc = ii.Fixo({"vBC", "ValorBase"});
    imp.II.vDespAdu = ii.Fixo({"vDespAdu", "ValorDespAduaneiras"});
    imp.II.vII = ii.Fixo({"vII", "ValorII"});
    imp.II.vIOF = ii.Fixo({"vIOF", "ValorIOF"});
  }
  LerContribuicao(ini, "PIS", n, imp.PIS, StrToPISCST, "pPIS", &TPIS::pPIS, "vPIS", &TPIS::vPIS);
  const TLeitorIni pisst(ini, Secao("PISST", {{n, 3}}));
  // Read in place rather than through a shared helper: the base is vBc in one type and vBC in the
  // other, and the older value names differ too.
  if (TemST(pisst)) {
    imp.PISST.vBc = pisst.Fixo({"vBC", "ValorBase"});
    // The older names here are AliquotaPerc and AliquotaValor, not the Aliquota and ValorAliquota
    // that LerContribuicao accepts for plain PIS.
    imp.PISST.pPis = pisst.Fixo({"pPis", "AliquotaPerc"});
    imp.PISST.qBCProd = pisst.Fixo({"qBCProd", "Quantidade"});
    imp.PISST.vAliqProd = pisst.Fixo({"vAliqProd", "AliquotaValor"});
    imp.PISST.vPIS = pisst.Fixo({"vPIS", "ValorPISST"});
    imp.PISST.indSomaPISST = pisst.Codigo({"indSomaPISST"}, StrToIndSomaPISST);
  }
  LerContribuicao(ini, "COFINS", n, imp.COFINS, StrToCOFINSCST, "pCOFINS", &TCOFINS::pCOFINS,
                  "vCOFINS", &TCOFINS::vCOFINS);
  const TLeitorIni cofinsst(ini, Secao("COFINSST", {{n, 3}}));
  // Same acceptance test as PISST: with neither base nor quantity given, COFINSST is left
  // untouched.
  if (TemST(cofinsst)) {
    imp.COFINSST.vBC = cofinsst.Fixo({"vBC", "ValorBase"});
    imp.COFINSST.pCOFINS = cofinsst.Fixo({"pCOFINS", "AliquotaPerc"});
    imp.COFINSST.qBCProd = cofinsst.Fixo({"qBCProd", "Quantidade"});
    imp.COFINSST.vAliqProd = cofinsst.Fixo({"vAliqProd", "AliquotaValor"});
    imp.COFINSST.vCOFINS = cofinsst.Fixo({"vCOFINS", "ValorCOFINSST"});
    imp.COFINSST.indSomaCOFINSST = cofinsst.Codigo({"indSomaCOFINSST"}, StrToIndSomaCOFINSST);
  }
  LerISSQN(ini, n, imp.ISSQN);
  LerReformaItem(ini, n, imp);
}

}  // namespace fiscal::ini_nfe
