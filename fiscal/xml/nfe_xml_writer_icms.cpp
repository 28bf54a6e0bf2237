// The ICMS group of an item: the normal-regime groups chosen by CST, the
// single-phase fuel groups and the Simples Nacional groups chosen by CSOSN.
#include <initializer_list>
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/currency.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;
using platform::Currency;

// Descriptions shared by several groups.
constexpr std::string_view kDescOrig = "Origem da mercadoria";
constexpr std::string_view kDescCST = "Código da situação tributária ";
constexpr std::string_view kDescCSOSN = "Código de Situação da Operação – Simples Nacional";
constexpr std::string_view kDescModBC = "Modalidade de determinação da BC do ICMS";
constexpr std::string_view kDescVBC = "Valor da BC do ICMS";
constexpr std::string_view kDescPRedBC = "Percentual da Redução de BC";
constexpr std::string_view kDescPICMS = "Alíquota do imposto";
// Also describes vICMSOp and vICMSDif in ICMS51, so a change of wording reaches those fields too.
constexpr std::string_view kDescVICMS = "Valor do ICMS";
constexpr std::string_view kDescPDif = "Percentual do diferimento";
constexpr std::string_view kDescVBCFCP = "Valor da Base de Cálculo do FCP";
constexpr std::string_view kDescPFCP =
    "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)";
constexpr std::string_view kDescVFCP = "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)";
constexpr std::string_view kDescModBCST = "Modalidade de determinação da BC do ICMS ST";
constexpr std::string_view kDescPMVAST = "Percentual da margem de valor Adicionado do ICMS ST";
constexpr std::string_view kDescPRedBCST = "Percentual da Redução de BC do ICMS ST";
constexpr std::string_view kDescVBCST = "Valor da BC do ICMS ST";
constexpr std::string_view kDescPICMSST = "Alíquota do imposto do ICMS ST";
constexpr std::string_view kDescVICMSST = "Valor do ICMS Substituição Tributaria";
constexpr std::string_view kDescVBCFCPST =
    "Valor da Base de Cálculo do FCP por Substituição Tributária";
constexpr std::string_view kDescPFCPST = "Percentual do FCP retido por Substituição Tributária";
constexpr std::string_view kDescVFCPST = "Valor do FCP retido por Substituição Tributária";
constexpr std::string_view kDescPBCOp = "Percentual da BC operação própria";
constexpr std::string_view kDescUFST = "UF para qual é devido o ICMS ST";
constexpr std::string_view kDescVICMSDeson = "Valor do ICMS Desoneração";
constexpr std::string_view kDescMotDesICMS = "Motivo da desoneração do ICMS";
constexpr std::string_view kDescVICMSSTDeson = "Valor do ICMS- ST desonerado";
constexpr std::string_view kDescMotDesICMSST = "Motivo da desoneração do ICMS- ST";
constexpr std::string_view kDescPST = "Alíquota suportada pelo Consumidor Final";
constexpr std::string_view kDescVICMSSubstituto = "Valor do ICMS Substituto";
constexpr std::string_view kDescVICMSSTRet = "Valor do ICMS Substituição Tributaria Retido";
constexpr std::string_view kDescPRedBCEfet = "Percentual de redução da base de cálculo efetiva";
constexpr std::string_view kDescVBCEfet = "Valor da base de cálculo efetiva";
constexpr std::string_view kDescPICMSEfet = "Alíquota do ICMS efetiva";
constexpr std::string_view kDescVICMSEfet = "Valor do ICMS efetivo";
constexpr std::string_view kDescPCredSN =
    "Alíquota aplicável de cálculo do crédito (Simples Nacional).";
constexpr std::string_view kDescVCredICMSSN =
    "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples "
    "Nacional)";
constexpr std::string_view kDescQBCMono = "Quantidade tributada";
constexpr std::string_view kDescAdRemICMS = "Alíquota ad rem do imposto";
constexpr std::string_view kDescVICMSMono = "Valor do ICMS próprio";

// Partition data outside ICMSPart has no place in the layout.
constexpr std::string_view kPartilhaForaDoGrupo =
    "Partilha do ICMS informada fora do grupo ICMSPart";

// Strictly above zero: zero and negative amounts do not count, and an empty list gives false. {0,
// 0, 2.00} is true, {0, -1.00} is false. The groups use it to decide on a whole block, so one
// positive member brings in its zero neighbours.
bool AnyPositive(std::initializer_list<Currency> values) {
  for (Currency v : values) {
    if (v > Currency()) return true;
  }
  return false;
}

// Appends the leaves of one inner ICMS group.
class IcmsLeaves {
 public:
  // Holds references only, so the writer and the group must outlive this object. The version is
  // copied once here and serves the later layout tests.
  IcmsLeaves(TNFeXmlWriter& writer, TBalcXmlNode& group)
      : w_(writer), group_(group), versao_(writer.NFe.infNFe.Versao) {}

  bool V400() const { return versao_ >= 4.00; }
  // 3.10 has no exact binary form. A double read as 3.10 equals this literal, but one that passed
  // through float would be about 3.0999999 and fail the test.
  bool V310() const { return versao_ >= 3.10; }
  double Versao() const { return versao_; }

  // Leaves reach the XML through Text or Num, in call order. The NF-e schema fixes that order, so
  // calls in the group functions must not be rearranged. min and max bound the length; occ is 1
  // for a required leaf and 0 for an optional one.
  void Text(std::string_view id, std::string_view tag, int min, int max, int occ,
            const std::string& value, std::string_view desc) {
    group_.AppendChild(w_.AddNode(T::tcStr, id, tag, min, max, occ, value, desc));
  }
  void Num(T kind, std::string_view id, std::string_view tag, int min, int max, int occ,
           Currency value, std::string_view desc) {
    group_.AppendChild(w_.AddNode(kind, id, tag, min, max, occ, value.to_double(), desc));
  }
  // Money: tcDe2, 1-15.
  void Value(std::string_view id, std::string_view tag, int occ, Currency value,
             std::string_view desc) {
    Num(T::tcDe2, id, tag, 1, 15, occ, value, desc);
  }
  // Percentages: four decimals from layout 3.10, else two.
  void Rate(std::string_view id, std::string_view tag, int occ, Currency value,
            std::string_view desc) {
    // Format and width both come from the writer at the time of the call, so its layout settings
    // must be in place before a group is built.
    Num(w_.FormatoValor4ou2, id, tag, 1, w_.TamanhoAliq(), occ, value, desc);
  }
  void Quantity(std::string_view id, std::string_view tag, int occ, Currency value,
                std::string_view desc) {
    Num(T::tcDe4, id, tag, 1, 15, occ, value, desc);
  }

 private:
  TNFeXmlWriter& w_;
  TBalcXmlNode& group_;
  double versao_;
};

// orig and CST of every normal-regime and single-phase group.
void OrigCST(IcmsLeaves& g, const TICMS& I) {
  g.Text("N11", "orig", 1, 1, 1, OrigemMercadoriaToStr(I.orig), kDescOrig);
  g.Text("N12", "CST", 2, 2, 1, CSTIcmsToStr(I.CST), kDescCST);
}

// ICMS51 passes 0 or 1 depending on the state; the other callers take the required default.
void ModBC(IcmsLeaves& g, const TICMS& I, int occ = 1) {
  g.Text("N13", "modBC", 1, 1, occ, DeterminacaoBaseIcmsToStr(I.modBC), kDescModBC);
}

// vBCFCP, pFCP, vFCP, layout 4.00 and any of them above zero.
void FCP(IcmsLeaves& g, const TICMS& I, std::string_view id_vbc, std::string_view id_p,
         std::string_view id_v, int occ = 1) {
  // One positive value requests all three fields: with pFCP at 2.00 and the others at zero, vBCFCP
  // and vFCP go in as well. The ids are parameters because ICMS70 uses N23a, N23b and N23d where
  // the other callers use N17a, N17b and N17c; the tags stay the same.
  if (!g.V400() || !AnyPositive({I.vBCFCP, I.pFCP, I.vFCP})) return;
  g.Value(id_vbc, "vBCFCP", occ, I.vBCFCP, kDescVBCFCP);
  g.Rate(id_p, "pFCP", occ, I.pFCP, kDescPFCP);
  g.Value(id_v, "vFCP", occ, I.vFCP, kDescVFCP);
}

// modBCST .. vICMSST; ICMS90 and ICMSPart write pMVAST with two decimals.
void ST(IcmsLeaves& g, const TICMS& I, bool mva_de2 = false) {
  g.Text("N18", "modBCST", 1, 1, 1, DeterminacaoBaseIcmsSTToStr(I.modBCST), kDescModBCST);
  // ICMS90 passes true for both of its CSTs. ICMS10, which also writes ICMSPart, keeps the default
  // and so takes the format of Rate.
  if (mva_de2) {
    g.Num(T::tcDe2, "N19", "pMVAST", 1, 5, 0, I.pMVAST, kDescPMVAST);
  } else {
    g.Rate("N19", "pMVAST", 0, I.pMVAST, kDescPMVAST);
  }
  g.Rate("N20", "pRedBCST", 0, I.pRedBCST, kDescPRedBCST);
  g.Value("N21", "vBCST", 1, I.vBCST, kDescVBCST);
  g.Rate("N22", "pICMSST", 1, I.pICMSST, kDescPICMSST);
  g.Value("N23", "vICMSST", 1, I.vICMSST, kDescVICMSST);
}

void FCPST(IcmsLeaves& g, const TICMS& I, int occ = 1) {
  // Same rule as FCP, applied to substitution: layout 4.00 and one positive value of the three.
  // ICMS90 passes occ 0, so there the leaves are optional even when the block opens.
  if (!g.V400() || !AnyPositive({I.vBCFCPST, I.pFCPST, I.vFCPST})) return;
  g.Value("N23a", "vBCFCPST", occ, I.vBCFCPST, kDescVBCFCPST);
  g.Rate("N23b", "pFCPST", occ, I.pFCPST, kDescPFCPST);
  g.Value("N23d", "vFCPST", occ, I.vFCPST, kDescVFCPST);
}

// vICMSDeson, motDesICMS and, from 4.00, indDeduzDeson.
void Deson(IcmsLeaves& g, const TICMS& I, std::string_view id_v = "N27a",
           std::string_view id_mot = "N28", std::string_view id_ind = "N28b") {
  // The amount alone decides: a reason in motDesICMS without a positive vICMSDeson is not written.
  // ICMS40 replaces the default ids with N13a, N13b and N13c.
  if (I.vICMSDeson <= Currency()) return;
  g.Value(id_v, "vICMSDeson", 1, I.vICMSDeson, kDescVICMSDeson);
  g.Text(id_mot, "motDesICMS", 1, 2, 1, MotivoDesoneracaoICMSToStr(I.motDesICMS), kDescMotDesICMS);
  if (g.V400()) g.Text(id_ind, "indDeduzDeson", 1, 1, 0, IndicadorExToStr(I.indDeduzDeson), {});
}

void STDeson(IcmsLeaves& g, const TICMS& I) {
  if (!g.V400() || I.vICMSSTDeson <= Currency()) return;
  g.Value("N33a", "vICMSSTDeson", 1, I.vICMSSTDeson, kDescVICMSSTDeson);
  g.Text("N33b", "motDesICMSST", 1, 2, 1, MotivoDesoneracaoICMSToStr(I.motDesICMSST),
         kDescMotDesICMSST);
}

void Partilha(IcmsLeaves& g, const TICMS& I) {
  // pBCOp precedes UFST in the XML although its id, N25, is the higher one; do not sort these two
  // by id.
  g.Rate("N25", "pBCOp", 1, I.pBCOp, kDescPBCOp);
  g.Text("N24", "UFST", 2, 2, 1, I.UFST, kDescUFST);
}

// The retained-ST block of ICMS60 and ICMSSN500.
void Retido(IcmsLeaves& g, const TICMS& I, bool forcar938) {
  // Without the flag, a block of zeros is left out. forcar938 opens the block whatever the amounts
  // and also makes vICMSSubstituto required. Example at 4.00 with the flag off and only vBCSTRet
  // at 100.00: vBCSTRet, pST and vICMSSTRet are required leaves, the last two at zero, and
  // vICMSSubstituto is optional.
  if (!forcar938 && !AnyPositive({I.vBCSTRet, I.pST, I.vICMSSubstituto, I.vICMSSTRet})) return;
  g.Value("N26", "vBCSTRet", 1, I.vBCSTRet, "Valor da BC do ICMS ST Retido");
  if (g.V400()) {
    g.Rate("N26.1", "pST", 1, I.pST, kDescPST);
    g.Value("N26b", "vICMSSubstituto", forcar938 ? 1 : 0, I.vICMSSubstituto, kDescVICMSSubstituto);
  }
  g.Value("N27", "vICMSSTRet", 1, I.vICMSSTRet, kDescVICMSSTRet);
}

void FCPSTRet(IcmsLeaves& g, const TICMS& I, std::string_view id_vbc) {
  // id_vbc differs by caller: N23a from ICMS60, N27a from the CSOSN 500 branch. As in FCP, the
  // block opens as a whole.
  if (!g.V400() || !AnyPositive({I.vBCFCPSTRet, I.pFCPSTRet, I.vFCPSTRet})) return;
  g.Value(id_vbc, "vBCFCPSTRet", 1, I.vBCFCPSTRet, kDescVBCFCPST);
  g.Rate("N27b", "pFCPSTRet", 1, I.pFCPSTRet,
         "Percentual do FCP retido anteriormente por Substituição Tributária");
  g.Value("N27d", "vFCPSTRet", 1, I.vFCPSTRet, kDescVFCPST);
}

void Efetivo(IcmsLeaves& g, const TICMS& I) {
  // There is no test in here: callers decide whether the block is due, by their 906 flag or
  // AnyEfetivo. Once called, all four leaves are required, so zeros are sent too.
  g.Rate("N34", "pRedBCEfet", 1, I.pRedBCEfet, kDescPRedBCEfet);
  g.Value("N35", "vBCEfet", 1, I.vBCEfet, kDescVBCEfet);
  g.Rate("N36", "pICMSEfet", 1, I.pICMSEfet, kDescPICMSEfet);
  g.Value("N37", "vICMSEfet", 1, I.vICMSEfet, kDescVICMSEfet);
}

bool AnyEfetivo(const TICMS& I) {
  return AnyPositive({I.pRedBCEfet, I.vBCEfet, I.pICMSEfet, I.vICMSEfet});
}

void ICMS00(IcmsLeaves& g, const TICMS& I) {
  ModBC(g, I);
  g.Value("N15", "vBC", 1, I.vBC, kDescVBC);
  g.Rate("N16", "pICMS", 1, I.pICMS, kDescPICMS);
  g.Value("N17", "vICMS", 1, I.vICMS, kDescVICMS);
  // FCP() does not fit here, as this group carries the rate and the value but no vBCFCP. A base
  // alone therefore does not open the pair.
  if (g.V400() && AnyPositive({I.pFCP, I.vFCP})) {
    g.Rate("N17b", "pFCP", 1, I.pFCP, kDescPFCP);
    g.Value("N17c", "vFCP", 1, I.vFCP, kDescVFCP);
  }
}

// ICMS10 and ICMSPart of CST 10.
void ICMS10(IcmsLeaves& g, const TICMS& I, bool partilha) {
  // grupo_part follows the CST alone, whereas partilha is also true for CST 10 with UFST or pBCOp
  // filled. In that mixed case pRedBC and the partition leaves are added, while own FCP and ST
  // relief remain possible.
  const bool grupo_part = I.CST == TCSTIcms::cstPart10;
  ModBC(g, I);
  g.Value("N15", "vBC", 1, I.vBC, kDescVBC);
  if (partilha) g.Num(T::tcDe2, "N14", "pRedBC", 1, 5, 0, I.pRedBC, kDescPRedBC);
  g.Rate("N16", "pICMS", 1, I.pICMS, kDescPICMS);
  g.Value("N17", "vICMS", 1, I.vICMS, kDescVICMS);
  // ICMSPart has no own FCP nor ST relief in the layout.
  if (!grupo_part) FCP(g, I, "N17a", "N17b", "N17c");
  ST(g, I);
  FCPST(g, I);
  if (partilha) Partilha(g, I);
  if (!grupo_part) STDeson(g, I);
}

void ICMS20(IcmsLeaves& g, const TICMS& I) {
  ModBC(g, I);
  // Here pRedBC is required and comes before vBC; in ICMS90 it is optional and follows vBC. The
  // order belongs to each group and is not interchangeable.
  g.Rate("N14", "pRedBC", 1, I.pRedBC, kDescPRedBC);
  g.Value("N15", "vBC", 1, I.vBC, kDescVBC);
  g.Rate("N16", "pICMS", 1, I.pICMS, kDescPICMS);
  g.Value("N17", "vICMS", 1, I.vICMS, kDescVICMS);
  FCP(g, I, "N17a", "N17b", "N17c");
  if (g.V310()) Deson(g, I);
}

void ICMS30(IcmsLeaves& g, const TICMS& I) {
  ST(g, I);
  FCPST(g, I);
  if (g.V310()) Deson(g, I);
}

void ICMS40(IcmsLeaves& g, const TICMS& I) {
  // Before 3.10 the relief is expressed through vICMS, with a one-character reason added only for
  // a positive amount. From 3.10 on it goes through Deson as vICMSDeson; the early return keeps
  // the two forms apart.
  if (!g.V310()) {
    g.Value("N17", "vICMS", 0, I.vICMS, kDescVICMS);
    if (I.vICMS > Currency()) {
      g.Text("N28", "motDesICMS", 1, 1, 0, MotivoDesoneracaoICMSToStr(I.motDesICMS),
             kDescMotDesICMS);
    }
    return;
  }
  Deson(g, I, "N13a", "N13b", "N13c");
}

void ICMS51(IcmsLeaves& g, const TICMS& I, int cUF) {
  // Rio de Janeiro and Paraná ask for every field, even zero.
  const int r = (cUF == 33 || cUF == 41) ? 1 : 0;
  // modBC is left out for dbiNenhum even when r is 1, unlike the amounts below.
  if (I.modBC != TdocDeterminacaoBaseIcms::dbiNenhum) ModBC(g, I, r);
  g.Rate("N14", "pRedBC", r, I.pRedBC, kDescPRedBC);
  g.Text("N14a", "cBenefRBC", 8, 10, 0, I.cBenefRBC,
         "Código de Benefício Fiscal na UF aplicado ao item quando houver RBC.");
  g.Value("N15", "vBC", r, I.vBC, kDescVBC);
  g.Rate("N16", "pICMS", r, I.pICMS, kDescPICMS);
  g.Value("N16a", "vICMSOp", r, I.vICMSOp, kDescVICMS);
  g.Rate("N16b", "pDif", r, I.pDif, kDescPDif);
  g.Value("N16c", "vICMSDif", r, I.vICMSDif, kDescVICMS);
  g.Value("N17", "vICMS", r, I.vICMS, kDescVICMS);
  FCP(g, I, "N17a", "N17b", "N17c");
  // The deferred FCP is a block of its own and can appear while the normal FCP block is absent. In
  // it pFCPDif and vFCPDif are required, vFCPEfet is optional.
  if (g.V400() && AnyPositive({I.pFCPDif, I.vFCPDif, I.vFCPEfet})) {
    g.Rate("N17d", "pFCPDif", 1, I.pFCPDif,
           "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    g.Value("N17e", "vFCPDif", 1, I.vFCPDif,
            "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido");
    g.Value("N17f", "vFCPEfet", 0, I.vFCPEfet,
            "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
  }
}

void ICMS60(IcmsLeaves& g, const TICMS& I, bool forcar938, bool forcar906) {
  // Layouts before 2.00 write vBCST and vICMSST unconditionally; later ones use Retido, which may
  // add nothing.
  if (g.Versao() < 2.00) {
    g.Value("N21", "vBCST", 1, I.vBCST, kDescVBCST);
    g.Value("N23", "vICMSST", 1, I.vICMSST, kDescVICMSST);
  } else {
    Retido(g, I, forcar938);
  }
  FCPSTRet(g, I, "N23a");
  // Efetivo has no layout test itself, so V400 is checked first. forcar906 then sends the four
  // leaves even if no effective value was filled.
  if (g.V400() && (forcar906 || AnyEfetivo(I))) Efetivo(g, I);
}

void ICMS70(IcmsLeaves& g, const TICMS& I) {
  ModBC(g, I);
  g.Rate("N14", "pRedBC", 1, I.pRedBC, kDescPRedBC);
  g.Value("N15", "vBC", 1, I.vBC, kDescVBC);
  g.Rate("N16", "pICMS", 1, I.pICMS, kDescPICMS);
  g.Value("N17", "vICMS", 1, I.vICMS, kDescVICMS);
  // Own FCP and substitution FCP are independent blocks: each opens by its own three values.
  FCP(g, I, "N23a", "N23b", "N23d");
  ST(g, I);
  FCPST(g, I);
  if (g.Versao() >= 3.00) Deson(g, I);
  STDeson(g, I);
}

// ICMS90 and ICMSPart of CST 90.
void ICMS90(IcmsLeaves& g, const TICMS& I, bool partilha) {
  const bool cst90 = I.CST == TCSTIcms::cst90;
  // ICMSPart always carries its own and its ST values.
  const bool proprio = !cst90 || AnyPositive({I.vBC, I.vICMS});
  // pICMSST counts here besides base and value. For cst90 the two halves are independent: with vBC
  // and vICMS at zero and vICMSST at 18.00, the own values are skipped and the ST leaves written.
  const bool st = !cst90 || AnyPositive({I.vBCST, I.vICMSST, I.pICMSST});
  if (proprio) {
    ModBC(g, I);
    g.Value("N15", "vBC", 1, I.vBC, kDescVBC);
    g.Rate("N14", "pRedBC", 0, I.pRedBC, kDescPRedBC);
    g.Rate("N16", "pICMS", 1, I.pICMS, kDescPICMS);
    g.Value("N17", "vICMS", 1, I.vICMS, kDescVICMS);
  }
  if (cst90) FCP(g, I, "N17a", "N17b", "N17c", 0);
  if (st) ST(g, I, true);
  // FCP, relief and ST relief belong to cst90; none of them is written for cstPart90.
  if (cst90) {
    FCPST(g, I, 0);
    if (g.V310()) Deson(g, I);
  }
  if (partilha) Partilha(g, I);
  if (cst90) STDeson(g, I);
}

// ICMSST (CST 41 and 60 of the repass), also ICMS60 of a repass before 4.00.
void ICMSST(IcmsLeaves& g, const TICMS& I, bool forcar938, bool forcar906) {
  // Unlike Retido, this group has no gate on the amounts: vBCSTRet and vICMSSTRet are required
  // leaves in any case. forcar938 only turns pST and vICMSSubstituto from optional to required.
  const int occ938 = forcar938 ? 1 : 0;
  g.Value("N26", "vBCSTRet", 1, I.vBCSTRet, "BC do ICMS ST retido");
  if (g.V400()) {
    g.Rate("N26a", "pST", occ938, I.pST, kDescPST);
    g.Value("N26b", "vICMSSubstituto", occ938, I.vICMSSubstituto, kDescVICMSSubstituto);
  }
  g.Value("N27", "vICMSSTRet", 1, I.vICMSSTRet, kDescVICMSSTRet);
  if (AnyPositive({I.vBCFCPSTRet, I.pFCPSTRet, I.vFCPSTRet})) {
    g.Value("N27a", "vBCFCPSTRet", 0, I.vBCFCPSTRet, kDescVBCFCP);
    g.Rate("N27b", "pFCPSTRet", 0, I.pFCPSTRet, kDescPFCP);
    g.Value("N27c", "vFCPSTRet", 0, I.vFCPSTRet, kDescVFCP);
  }
  g.Value("N31", "vBCSTDest", 1, I.vBCSTDest, "BC do ICMS ST da UF de destino");
  g.Value("N32", "vICMSSTDest", 1, I.vICMSSTDest, "BC do ICMS ST da UF de destino");
  if (forcar906 || AnyEfetivo(I)) Efetivo(g, I);
}

void ICMS02(IcmsLeaves& g, const TICMS& I) {
  // ICMS15 calls this function for its first three leaves, so a change here alters both groups.
  g.Quantity("N15", "qBCMono", 1, I.qBCMono, kDescQBCMono);
  g.Num(T::tcDe4, "N15", "adRemICMS", 1, 5, 1, I.adRemICMS, kDescAdRemICMS);
  g.Value("N17", "vICMSMono", 1, I.vICMSMono, kDescVICMSMono);
}

void ICMS15(IcmsLeaves& g, const TICMS& I) {
  ICMS02(g, I);
  g.Quantity("N15", "qBCMonoReten", 1, I.qBCMonoReten, "Quantidade tributada sujeita a retenção");
  g.Num(T::tcDe4, "N15", "adRemICMSReten", 1, 5, 1, I.adRemICMSReten,
        "Alíquota ad rem do imposto com retenção ");
  g.Value("N17", "vICMSMonoReten", 1, I.vICMSMonoReten, "Valor do ICMS com retenção");
  if (I.qBCMono != Currency()) {
    g.Num(T::tcDe2, "N15", "pRedAdRem", 1, 5, 1, I.pRedAdRem,
          "Percentual de redução do valor da alíquota adrem do ICMS");
    g.Text("N33b", "motRedAdRem", 1, 1, 1, motRedAdRemToStr(I.motRedAdRem),
           "Motivo da redução do adrem");
  }
}

// Takes the writer as well as the leaves because it sets FormatoAliq4ou2 on it. The setting
// remains on the writer after the call.
void ICMS53(TNFeXmlWriter& w, IcmsLeaves& g, const TICMS& I) {
  // A full deferral is written 100.00, any other rate with four decimals.
  w.FormatoAliq4ou2 = I.pDif == Currency::from_raw(100 * Currency::kScale) ? T::tcDe2 : T::tcDe4;
  g.Quantity("N15", "qBCMono", 1, I.qBCMono, kDescQBCMono);
  g.Num(T::tcDe4, "N15", "adRemICMS", 1, 5, 0, I.adRemICMS, kDescAdRemICMS);
  g.Value("N15", "vICMSMonoOp", 0, I.vICMSMonoOp, "Valor do ICMS da operação");
  // Uses the format chosen above: a pDif of 100 equals the raw value 100 * kScale and selects
  // tcDe2, while 33.33 selects tcDe4.
  g.Num(w.FormatoAliq4ou2, "N15", "pDif", 1, 5, 0, I.pDif, kDescPDif);
  g.Value("N43", "vICMSMonoDif", 0, I.vICMSMonoDif, "Valor do ICMS diferido");
  g.Value("N39", "vICMSMono", 0, I.vICMSMono, kDescVICMSMono);
}

void ICMS61(IcmsLeaves& g, const TICMS& I) {
  // These three leaves are required and there is no test on the amounts.
  g.Quantity("N15", "qBCMonoRet", 1, I.qBCMonoRet, "Quantidade tributada retida anteriormente");
  g.Num(T::tcDe4, "N15", "adRemICMSRet", 1, 5, 1, I.adRemICMSRet,
        "Alíquota ad rem do imposto retido anteriormente");
  g.Value("N17", "vICMSMonoRet", 1, I.vICMSMonoRet, "Valor do ICMS retido anteriormente");
}

// Suffix of the normal-regime group element; empty for a CST without one.
std::string CSTIcmsToGrupo(TCSTIcms cst, double versao) {
  // The result names the element and must agree with the function that the switch in
  // GerarDetImpostoICMS picks for the same CST, so a new CST needs an entry in both.
  switch (cst) {
    case TCSTIcms::cst00: return "00";
    case TCSTIcms::cst10: return "10";
    case TCSTIcms::cst20: return "20";
    case TCSTIcms::cst30: return "30";
    // Three CSTs share the element ICMS40; the CST leaf still tells them apart.
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst50: return "40";
    case TCSTIcms::cst51: return "51";
    case TCSTIcms::cst60: return "60";
    case TCSTIcms::cst70: return "70";
    // 80 and 81 get an element name but no branch in the later switch, so their group holds orig
    // and CST only.
    case TCSTIcms::cst80: return "80";
    case TCSTIcms::cst81: return "81";
    case TCSTIcms::cst90: return "90";
    case TCSTIcms::cstPart10:
    case TCSTIcms::cstPart90: return "Part";
    case TCSTIcms::cstRep41: return "ST";
    // At 4.00 this gives the element ICMSST, at 3.10 ICMS60; ICMSST() supplies the leaves in both
    // cases.
    case TCSTIcms::cstRep60: return versao >= 4.00 ? "ST" : "60";
    case TCSTIcms::cst02: return "02";
    case TCSTIcms::cst15: return "15";
    case TCSTIcms::cst53: return "53";
    case TCSTIcms::cst61: return "61";
    default: return {};
  }
}

// These CSTs take precedence over the issuer's tax regime: GerarDetImpostoICMS uses this test to
// leave the Simples Nacional path.
bool MonoFasico(TCSTIcms cst) {
  return cst == TCSTIcms::cst02 || cst == TCSTIcms::cst15 || cst == TCSTIcms::cst53 ||
         cst == TCSTIcms::cst61;
}

}  // namespace

// Builds the ICMS element of item i with one inner group; i must be a valid index into NFe.Det.
// Regime and CST choose the name of the inner element, then IcmsLeaves fills it. Unlike the
// closing groups of the document, it has no test for emptiness and does not return nullptr.
TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoICMS(int i) {
  const TICMS& I = NFe.Det.Items(i).Imposto.ICMS;
  TNode icms = CreateElement("ICMS");

  // An issuer with CRT Simples Nacional or MEI is read through CSOSN, others through CST. A
  // single-phase CST overrides this: a Simples issuer with cst61 gets ICMS61, and CSOSN is
  // ignored.
  const bool simples = !MonoFasico(I.CST) && (NFe.Emit.CRT == TdocCRT::crtSimplesNacional ||
                                              NFe.Emit.CRT == TdocCRT::crtMEI);
  const std::string nome = simples ? "ICMSSN" + CSOSNIcmsToGrupo(I.CSOSN)
                                   : "ICMS" + CSTIcmsToGrupo(I.CST, NFe.infNFe.Versao);
  // AppendChild hands the child to icms and returns a plain pointer to it, so grupo and g are
  // usable only while icms exists.
  TBalcXmlNode* grupo = icms->AppendChild(CreateElement(nome));
  IcmsLeaves g(*this, *grupo);

  if (simples) {
    const bool orig_opcional = I.CSOSN == TCSOSNIcms::csosn102 || I.CSOSN == TCSOSNIcms::csosn103 ||
                               I.CSOSN == TCSOSNIcms::csosn300 || I.CSOSN == TCSOSNIcms::csosn400 ||
                               I.CSOSN == TCSOSNIcms::csosn900;
    g.Text("N11", "orig", 1, 1, orig_opcional ? 0 : 1, OrigemMercadoriaToStr(I.orig), kDescOrig);
    g.Text("N12a", "CSOSN", 3, 3, 1, CSOSNIcmsToStr(I.CSOSN), kDescCSOSN);
    switch (I.CSOSN) {
      case TCSOSNIcms::csosn101:
        g.Rate("N29", "pCredSN", 1, I.pCredSN, kDescPCredSN);
        g.Value("N30", "vCredICMSSN", 1, I.vCredICMSSN, kDescVCredICMSSN);
        break;
      case TCSOSNIcms::csosn201:
        ST(g, I);
        FCPST(g, I);
        g.Rate("N29", "pCredSN", 1, I.pCredSN, kDescPCredSN);
        g.Value("N30", "vCredICMSSN", 1, I.vCredICMSSN, kDescVCredICMSSN);
        break;
      case TCSOSNIcms::csosn202:
      case TCSOSNIcms::csosn203:
        ST(g, I);
        FCPST(g, I);
        break;
      case TCSOSNIcms::csosn500:
        Retido(g, I, ForcarTagRejeicao938());
        FCPSTRet(g, I, "N27a");
        if (g.V400() && (ForcarTagRejeicao906() || AnyEfetivo(I))) Efetivo(g, I);
        break;
      case TCSOSNIcms::csosn900:
        // Own values, substitution and credit each have their own test and combine freely. With
        // only pCredSN at 1.25, the own and ST values are skipped, and pCredSN and vCredICMSSN are
        // written.
        if (AnyPositive({I.vBC, I.vICMS})) {
          ModBC(g, I);
          g.Value("N15", "vBC", 1, I.vBC, kDescVBC);
          g.Rate("N14", "pRedBC", 0, I.pRedBC, kDescPRedBC);
          g.Rate("N16", "pICMS", 1, I.pICMS, kDescPICMS);
          g.Value("N17", "vICMS", 1, I.vICMS, kDescVICMS);
        }
        if (AnyPositive({I.vBCST, I.vICMSST})) ST(g, I);
        FCPST(g, I);
        if (I.pCredSN > Currency()) {
          g.Rate("N29", "pCredSN", 1, I.pCredSN, kDescPCredSN);
          g.Value("N30", "vCredICMSSN", 1, I.vCredICMSSN, kDescVCredICMSSN);
        }
        break;
      default:  // 102, 103, 300, 400: orig and CSOSN only
        break;
    }
    // Leaving here keeps the Simples groups out of the partition logic below, so UFST and pBCOp
    // play no part for them.
    return icms;
  }

  OrigCST(g, I);
  // pBCOp and UFST belong to ICMSPart only; elsewhere they are written but
  // reported, as the layout rejects them.
  const bool partilha = !I.UFST.empty() || I.pBCOp != Currency() || I.CST == TCSTIcms::cstPart10 ||
                        I.CST == TCSTIcms::cstPart90;
  // partilha reaches only the functions for CST 10 and 90 and their ICMSPart forms. The two
  // rejection flags are read here and passed on as plain values, so most group functions need no
  // access to the writer.
  switch (I.CST) {
    case TCSTIcms::cst00: ICMS00(g, I); break;
    case TCSTIcms::cst10:
    case TCSTIcms::cstPart10: ICMS10(g, I, partilha); break;
    case TCSTIcms::cst20: ICMS20(g, I); break;
    case TCSTIcms::cst30: ICMS30(g, I); break;
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst50: ICMS40(g, I); break;
    case TCSTIcms::cst51: ICMS51(g, I, NFe.Ide.cUF); break;
    case TCSTIcms::cst60: ICMS60(g, I, ForcarTagRejeicao938(), ForcarTagRejeicao906()); break;
    case TCSTIcms::cst70: ICMS70(g, I); break;
    case TCSTIcms::cst90:
    case TCSTIcms::cstPart90: ICMS90(g, I, partilha); break;
    case TCSTIcms::cstRep41:
    case TCSTIcms::cstRep60: ICMSST(g, I, ForcarTagRejeicao938(), ForcarTagRejeicao906()); break;
    case TCSTIcms::cst02: ICMS02(g, I); break;
    case TCSTIcms::cst15: ICMS15(g, I); break;
    case TCSTIcms::cst53: ICMS53(*this, g, I); break;
    case TCSTIcms::cst61: ICMS61(g, I); break;
    default: break;  // orig and CST only
  }
  // cstPart10 and cstPart90 set partilha too, but there the data is in its place and nothing is
  // raised. The leaves are written by now and the warning does not remove them. Example: cst10
  // with UFST "SP" warns, cstPart10 with "SP" does not.
  if (partilha && (I.CST == TCSTIcms::cst10 || I.CST == TCSTIcms::cst90)) {
    wAlerta("N24", "UFST", kDescUFST, kPartilhaForaDoGrupo);
  }
  return icms;
}

}  // namespace fiscal
