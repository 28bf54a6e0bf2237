// The tax-reform groups: IS and IBSCBS of an item with its sub-groups, the
// item's DFeReferenciado, and gCompraGov and gPagAntecipado of the
// identification.
#include <cstdio>
#include <string>
#include <string_view>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "fiscal/xml/nfe_xml_writer_item_util.h"
#include "platform/date_time.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;
using TNode = TNFeXmlWriter::TNode;
using item_xml::AlertaOcorrencias;
using item_xml::Append;

constexpr std::string_view kDescCST = "Código da situação tributária";
constexpr std::string_view kDescClassTrib = "Código de Classificação Tributária do IBS e CBS";
constexpr std::string_view kDescVIBS = "Valor da IBS";
constexpr std::string_view kDescVCBS = "Valor da CBS";
constexpr std::string_view kDescAliqReg = "Valor da alíquota";
constexpr std::string_view kDescTribReg = "Valor do Tributo";

// The leaves of one group element.
class Grupo {
 public:
  // Keeps references only, so the writer and the element must outlive this object. Callers build
  // it on a TNode they hold locally and return that node at the end, after the last leaf is in.
  Grupo(TNFeXmlWriter& writer, TBalcXmlNode& node) : w_(writer), node_(node) {}

  // Text leaf. min and max are the length limits handed to AddNode, so a fixed-size code passes
  // the same number twice, as in 3, 3 for a CST. The caller converts enums to text first.
  void Texto(std::string_view id, std::string_view tag, int min, int max, int occ,
             const std::string& value, std::string_view desc) {
    Append(node_, w_.AddNode(T::tcStr, id, tag, min, max, occ, value, desc));
  }
  // Rates: four decimals, up to 7 before the point is counted.
  void Aliquota(std::string_view id, std::string_view tag, double value, std::string_view desc,
                int occ = 1) {
    Append(node_, w_.AddNode(T::tcDe4, id, tag, 1, 7, occ, value, desc));
  }
  // Amounts use two decimals (tcDe2), unlike rates and quantities, which use four. The occurrence
  // is fixed at 1 here, so an optional amount has to be skipped by the caller.
  void Valor(std::string_view id, std::string_view tag, double value, std::string_view desc,
             int max = 15) {
    Append(node_, w_.AddNode(T::tcDe2, id, tag, 1, max, 1, value, desc));
  }
  void Quantidade(std::string_view id, std::string_view tag, double value,
                  std::string_view desc) {
    Append(node_, w_.AddNode(T::tcDe4, id, tag, 1, 15, 1, value, desc));
  }
  // Attaches the new element to this node before it is filled. Element order in the XML is
  // therefore the order of the Filho and leaf calls, and a child once created stays in the tree
  // even when no leaf follows. Call it only after deciding that the group is wanted.
  Grupo Filho(std::string_view nome) {
    // AppendChild returns a pointer to the attached child; the new Grupo refers to that element
    // inside the tree, so it can be used as a temporary, as gDevTrib does.
    return Grupo(w_, *node_.AppendChild(w_.CreateElement(nome)));
  }

 private:
  TNFeXmlWriter& w_;
  TBalcXmlNode& node_;
};

// The competence month, "yyyy-mm".
std::string AnoMes(platform::TDateTime value) {
  // The day and the time are dropped. A date of 15 March 2026 gives "2026-03", which is the seven
  // characters that both competApur leaves demand as their minimum and maximum length.
  const platform::DateTimeParts p = platform::DecodeDateTime(value);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d", p.year, p.month);
  return buf;
}

// True only when both the entity type and the operation type are set; one alone counts as no
// government purchase. The same test decides gCompraGov in the identification and gTribCompraGov
// in the items, which keeps the two in step. Change it here, not in one of the callers.
bool CompraGovernamental(const TNFe& nfe) {
  const TgCompraGov& gov = nfe.Ide.gCompraGov;
  return gov.tpEnteGov != TtpEnteGov::tcgNenhum && gov.tpOperGov != TtpOperGov::togNenhum;
}

// gIBSUF, gIBSMun and gCBS share one shape.
struct IdsImposto {
  // Filled by position, and all seven members have the same type, so a swapped pair compiles
  // without a complaint. The order is group, rate tag and code, value tag and code, then the two
  // descriptions.
  std::string_view grupo, tag_aliq, id_aliq, tag_valor, id_valor, desc_aliq, desc_valor;
};

// Writes one tax in a fixed sequence: rate, gDif, gDevTrib, gRed, value. The three inner groups
// are optional and independent of each other, while the rate and the value are passed on even when
// they are zero.
void GerarImposto(Grupo& pai, const IdsImposto& ids, double aliquota, const TgDif& dif,
                  const TgDevTrib& dev, const TgRed& red, double valor, bool compra_gov) {
  Grupo g = pai.Filho(ids.grupo);
  g.Aliquota(ids.id_aliq, ids.tag_aliq, aliquota, ids.desc_aliq);
  // The percentage alone opens gDif. With pDif 0 and vDif 12.00 nothing is written for the
  // deferral; with pDif 100 and vDif 0 both leaves go out.
  if (dif.pDif > 0) {
    Grupo d = g.Filho("gDif");
    d.Aliquota("UB22", "pDif", dif.pDif, "Percentual do diferimento");
    d.Valor("UB23", "vDif", dif.vDif, "Valor do Diferimento");
  }
  // The temporary Grupo is enough because gDevTrib has a single leaf.
  if (dev.vDevTrib > 0) {
    g.Filho("gDevTrib").Valor("UB25", "vDevTrib", dev.vDevTrib, "Valor do tributo devolvido");
  }
  // A government purchase forces gRed even without any reduction: pRedAliq 0 and pAliqEfet 0 are
  // then written as zeros. Otherwise one of the two rates must be above zero, and the other goes
  // along with it whatever it holds.
  if (red.pRedAliq > 0 || red.pAliqEfet > 0 || compra_gov) {
    Grupo r = g.Filho("gRed");
    r.Aliquota("UB27", "pRedAliq", red.pRedAliq, "Percentual da redução de alíquota");
    r.Aliquota("UB28", "pAliqEfet", red.pAliqEfet,
               "Aliquota Efetiva do IBS de competência das UF que será aplicada a Base de "
               "Cálculo");
  }
  g.Valor(ids.id_valor, ids.tag_valor, valor, ids.desc_valor);
}

// Builds gIBSCBS for the ad valorem case: base, state IBS, municipal IBS, total IBS, CBS, then the
// two optional groups. The amounts are copied from the model; nothing is summed or checked here,
// so vIBS has to arrive already equal to its parts.
void GerarGIBSCBS(Grupo& pai, const TgIBSCBS& v, bool compra_gov) {
  Grupo g = pai.Filho("gIBSCBS");
  g.Valor("UB16", "vBC", v.vBC, "Valor da BC do ICMS");
  GerarImposto(g,
               {"gIBSUF", "pIBSUF", "UB18", "vIBSUF", "UB35",
                "Alíquota do IBS de competência das UF", "Valor do IBS de competência da UF"},
               v.gIBSUF.pIBSUF, v.gIBSUF.gDif, v.gIBSUF.gDevTrib, v.gIBSUF.gRed, v.gIBSUF.vIBSUF,
               compra_gov);
  GerarImposto(g,
               {"gIBSMun", "pIBSMun", "UB18", "vIBSMun", "UB35",
                "Alíquota do IBS de competência do Município",
                "Valor do IBS de competência da UF"},
               v.gIBSMun.pIBSMun, v.gIBSMun.gDif, v.gIBSMun.gDevTrib, v.gIBSMun.gRed,
               v.gIBSMun.vIBSMun, compra_gov);
  // The IBS total sits between gIBSMun and gCBS. Moving it next to the other totals would change
  // the element order of the group.
  g.Valor("UB35", "vIBS", v.vIBS, kDescVIBS);
  GerarImposto(g, {"gCBS", "pCBS", "UB61", "vCBS", "UB83", "Alíquota da CBS", kDescVCBS},
               v.gCBS.pCBS, v.gCBS.gDif, v.gCBS.gDevTrib, v.gCBS.gRed, v.gCBS.vCBS, compra_gov);

  const TgTribRegular& reg = v.gTribRegular;
  // The CST alone decides this group. Once CSTReg is set, all eight leaves are written, including
  // rates and values of zero; amounts filled in without a CSTReg are left out.
  if (reg.CSTReg != TCSTIBSCBS::cstNenhum) {
    Grupo r = g.Filho("gTribRegular");
    r.Texto("#56", "CSTReg", 3, 3, 1, CSTIBSCBSToStr(reg.CSTReg), kDescCST);
    r.Texto("#57", "cClassTribReg", 6, 6, 1, reg.cClassTribReg, kDescClassTrib);
    r.Aliquota("#58", "pAliqEfetRegIBSUF", reg.pAliqEfetRegIBSUF, kDescAliqReg);
    r.Valor("#59", "vTribRegIBSUF", reg.vTribRegIBSUF, kDescTribReg);
    r.Aliquota("#60", "pAliqEfetRegIBSMun", reg.pAliqEfetRegIBSMun, kDescAliqReg);
    r.Valor("#61", "vTribRegIBSMun", reg.vTribRegIBSMun, kDescTribReg);
    r.Aliquota("#62", "pAliqEfetRegCBS", reg.pAliqEfetRegCBS, kDescAliqReg);
    r.Valor("#63", "vTribRegCBS", reg.vTribRegCBS, kDescTribReg);
  }
  // Not tested against its own amounts: the flag that forced gRed above also forces this group, so
  // an item of a government purchase carries it even when its values are zero.
  if (compra_gov) {
    const TgTribCompraGov& gov = v.gTribCompraGov;
    Grupo c = g.Filho("gTribCompraGov");
    c.Aliquota("#1", "pAliqIBSUF", gov.pAliqIBSUF, "Aliquota do IBS UF");
    c.Valor("#1", "vTribIBSUF", gov.vTribIBSUF, "Valor da Tributação do IBS UF");
    c.Aliquota("#1", "pAliqIBSMun", gov.pAliqIBSMun, "Aliquota do IBS Municipal");
    c.Valor("#1", "vTribIBSMun", gov.vTribIBSMun, "Valor da Tributação do IBS Municipal");
    c.Aliquota("#1", "pAliqCBS", gov.pAliqCBS, "Aliquota do CBS");
    c.Valor("#1", "vTribCBS", gov.vTribCBS, "Valor da Tributação do CBS");
  }
}

// gMonoReten and gMonoRet: quantity, then IBS rate and value, then CBS.
struct IdsMonoRetencao {
  // The names run in the order in which the leaves are written, so each call can be read against
  // the body of GerarMonoRetencao.
  std::string_view grupo, qtd, ad_ibs, v_ibs, ad_cbs, v_cbs;
};

// Shared by two groups that differ only in tag names; both get the same field codes. The five
// numbers are all doubles, so their order in the call must match: quantity, IBS rate, IBS value,
// CBS rate, CBS value.
void GerarMonoRetencao(Grupo& pai, const IdsMonoRetencao& tags, double qtd, double ad_ibs,
                       double v_ibs, double ad_cbs, double v_cbs) {
  // The quantity is left out of the test on purpose of form: a quantity of 100 with zero rates and
  // values writes nothing, while an IBS rate of 0.5 with quantity 0 writes the whole group.
  if (!(ad_ibs > 0 || ad_cbs > 0 || v_ibs > 0 || v_cbs > 0)) return;
  constexpr std::string_view kDescAdRem = "Alíquota ad rem do imposto sujeito a retenção";
  constexpr std::string_view kDescValor = "Valor do IBS monofásico sujeito a retenção";
  Grupo g = pai.Filho(tags.grupo);
  // The schema requires the quantity whenever the group is written.
  g.Quantidade("UB91", tags.qtd, qtd, "Quantidade tributada sujeita a retenção");
  g.Aliquota("UB92", tags.ad_ibs, ad_ibs, kDescAdRem);
  g.Valor("UB93", tags.v_ibs, v_ibs, kDescValor);
  g.Aliquota("UB92", tags.ad_cbs, ad_cbs, kDescAdRem);
  g.Valor("UB93", tags.v_cbs, v_cbs, kDescValor);
}

// Opens gIBSCBSMono unconditionally and closes it with the two item totals, so the element is
// never empty. The four groups between are each written only if one of their rates, percentages or
// values is above zero.
void GerarGIBSCBSMono(Grupo& pai, const TgIBSCBSMono& v) {
  Grupo g = pai.Filho("gIBSCBSMono");
  const TgMonoPadrao& p = v.gMonoPadrao;
  // Same gate as in GerarMonoRetencao, but this group puts both rates before both values, which is
  // why it cannot go through that function.
  if (p.adRemIBS > 0 || p.adRemCBS > 0 || p.vIBSMono > 0 || p.vCBSMono > 0) {
    Grupo m = g.Filho("gMonoPadrao");
    m.Quantidade("UB85", "qBCMono", p.qBCMono, "Quantidade tributada");
    m.Aliquota("UB86", "adRemIBS", p.adRemIBS, "Alíquota ad rem do IBS");
    m.Aliquota("UB87", "adRemCBS", p.adRemCBS, "Alíqutoa ad rem da CBS");
    m.Valor("UB88", "vIBSMono", p.vIBSMono, "Valor do IBS monofásico");
    m.Valor("UB89", "vCBSMono", p.vCBSMono, "Valor da CBS monofásica");
  }
  const TgMonoReten& rn = v.gMonoReten;
  GerarMonoRetencao(
      g, {"gMonoReten", "qBCMonoReten", "adRemIBSReten", "vIBSMonoReten", "adRemCBSReten",
          "vCBSMonoReten"},
      rn.qBCMonoReten, rn.adRemIBSReten, rn.vIBSMonoReten, rn.adRemCBSReten, rn.vCBSMonoReten);
  const TgMonoRet& rt = v.gMonoRet;
  GerarMonoRetencao(
      g, {"gMonoRet", "qBCMonoRet", "adRemIBSRet", "vIBSMonoRet", "adRemCBSRet", "vCBSMonoRet"},
      rt.qBCMonoRet, rt.adRemIBSRet, rt.vIBSMonoRet, rt.adRemCBSRet, rt.vCBSMonoRet);
  const TgMonoDif& d = v.gMonoDif;
  // Any one of the four numbers brings in all four leaves. With pDifIBS 50 and the CBS side at
  // zero, the CBS percentage and value are still written as 0.
  if (d.pDifIBS > 0 || d.vIBSMonoDif > 0 || d.pDifCBS > 0 || d.vCBSMonoDif > 0) {
    constexpr std::string_view kDescPDif = "Percentual do diferimento do imposto monofásico";
    Grupo m = g.Filho("gMonoDif");
    m.Aliquota("UB100", "pDifIBS", d.pDifIBS, kDescPDif);
    m.Valor("UB101", "vIBSMonoDif", d.vIBSMonoDif, "Valor do IBS mono diferido.");
    m.Aliquota("UB102", "pDifCBS", d.pDifCBS, kDescPDif);
    m.Valor("UB103", "vCBSMonoDif", d.vCBSMonoDif, "Valor do CBS Mono diferido.");
  }
  // Taken from the model as they stand; they are not recomputed from the groups above, so the
  // caller must keep them consistent.
  g.Valor("UB104", "vTotIBSMonoItem", v.vTotIBSMonoItem, "Total de IBS Monofásico.");
  g.Valor("UB105", "vTotCBSMonoItem", v.vTotCBSMonoItem, "Total da CBS Monofásica");
}

// Serves both the IBS and the CBS credit; nome is the only difference. The caller has already
// checked that the percentage is above zero.
void GerarCredPres(Grupo& pai, std::string_view nome, const TgIBSCBSCredPres& v) {
  Grupo g = pai.Filho(nome);
  g.Aliquota("UB57", "pCredPres", v.pCredPres, "Percentual do Crédito Presumido");
  // One value or the other, never both. With vCredPresCondSus 50 and vCredPres 30 only the 50 is
  // written; with vCredPresCondSus 0 the plain value goes out, even if it is zero.
  if (v.vCredPresCondSus > 0) {
    g.Valor("UB59", "vCredPresCondSus", v.vCredPresCondSus,
            "Valor do Crédito Presumido em condição suspensiva.");
  } else {
    g.Valor("UB58", "vCredPres", v.vCredPres, "Valor do Crédito Presumido");
  }
}

void GerarCredPresOper(Grupo& pai, const TgCredPresOper& v) {
  Grupo g = pai.Filho("gCredPresOper");
  g.Valor("#1", "vBCCredPres", v.vBCCredPres,
          "Valor da Base de Cálculo do Crédito Presumido da Operação");
  g.Texto("#1", "cCredPres", 2, 2, 1, cCredPresToStr(v.cCredPres),
          "Valor do CBS a ser estornado");
  // Each credit is gated by its percentage, so a value entered with pCredPres 0 does not appear.
  // If both percentages are zero, gCredPresOper holds just its base and code.
  if (v.gIBSCredPres.pCredPres > 0) GerarCredPres(g, "gIBSCredPres", v.gIBSCredPres);
  if (v.gCBSCredPres.pCredPres > 0) GerarCredPres(g, "gCBSCredPres", v.gCBSCredPres);
}

}  // namespace

// Written whenever the model holds the selective tax: a value without its
// CST still goes out, so that the missing code is reported.
TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoIS(int i) {
  const TgIS& IS = NFe.Det.Items(i).Imposto.ISel;
  // Compares with != 0, so a negative amount counts as present too. uTrib is included because a
  // unit without a quantity is also data that should reach the output.
  const bool valores = IS.vBCIS != 0 || IS.pIS != 0 || IS.pISEspec != 0 || IS.qTrib != 0 ||
                       IS.vIS != 0 || !IS.uTrib.empty();
  // nullptr means that the item has no IS element. It takes both a missing CST and no values at
  // all to get here.
  if (IS.CSTIS == TCSTIS::cstisNenhum && !valores) return nullptr;

  TNode node = CreateElement("IS");
  Grupo g(*this, *node);
  g.Texto("UB02", "CSTIS", 3, 3, 1, CSTISToStr(IS.CSTIS),
          "Código Situação Tributária do Imposto Seletivo");
  g.Texto("UB03", "cClassTribIS", 6, 6, 1, IS.cClassTribIS,
          "Código de Classificação Tributária do Imposto Seletivo");
  // A CST with no values yields an element with just the two codes. As soon as one value is set,
  // base, rate and vIS are all written: vIS 10.00 alone gives vBCIS and pIS as zero.
  if (!valores) return node;
  g.Valor("UB04", "vBCIS", IS.vBCIS, "Valor do BC");
  g.Aliquota("UB05", "pIS", IS.pIS, "Alíquota do Imposto Seletivo (percentual)");
  if (IS.pISEspec != 0) {
    g.Aliquota("UB06", "pISEspec", IS.pISEspec, "Alíquota do Imposto Seletivo (por valor)");
  }
  // Unit and quantity travel as a pair. If one is filled, both leaves are created, so the half
  // that is missing meets the limits passed to AddNode instead of vanishing.
  if (!IS.uTrib.empty() || IS.qTrib != 0) {
    g.Texto("UB07", "uTrib", 1, 6, 1, IS.uTrib, "Unidade de medida apropriada");
    g.Quantidade("UB08", "qTrib", IS.qTrib, "Quantidade com base no campo uTrib informado");
  }
  g.Valor("UB09", "vIS", IS.vIS, "Valor do Imposto Seletivo calculado");
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoIBSCBS(int i) {
  const TIBSCBS& I = NFe.Det.Items(i).Imposto.IBSCBS;
  // Both codes are required here, unlike in the IS group, where a value without its CST is still
  // written. A class made up of blanks counts as missing.
  if (I.CST == TCSTIBSCBS::cstNenhum || platform::Aparar(I.cClassTrib).empty()) return nullptr;
  // Raised as soon as one item gets an IBSCBS element and not lowered here, so after all items it
  // tells whether at least one had the group. It must stay below the early return, or items
  // without the group would raise it as well.
  FpGerarGrupoIBSCBSTot = true;

  TNode node = CreateElement("IBSCBS");
  Grupo g(*this, *node);
  g.Texto("UB12", "CST", 3, 3, 1, CSTIBSCBSToStr(I.CST), kDescCST);
  g.Texto("UB13", "cClassTrib", 6, 6, 1, I.cClassTrib, kDescClassTrib);
  // Written only for "yes", with the fixed text 1; any other state of the indicator leaves the
  // element out.
  if (I.indDoacao == TIndicadorEx::tieSim) {
    g.Texto("#3", "indDoacao", 1, 1, 0, "1", "Informar quando doação");
  }

  const bool nfe = NFe.Ide.modelo == 55;
  // The CST picks at most one main group, so data in the others is ignored: with CST 620 a filled
  // gIBSCBS is not written. For 515, 550, 800, 811 and 830 the group also needs model 55; in
  // another model the item keeps its codes and goes on to the credit groups below.
  switch (I.CST) {
    case TCSTIBSCBS::cst000:
    case TCSTIBSCBS::cst200:
    case TCSTIBSCBS::cst220:
    case TCSTIBSCBS::cst510:
      GerarGIBSCBS(g, I.gIBSCBS, CompraGovernamental(NFe));
      break;
    case TCSTIBSCBS::cst515:
    case TCSTIBSCBS::cst550:
    case TCSTIBSCBS::cst830:
      if (nfe) GerarGIBSCBS(g, I.gIBSCBS, CompraGovernamental(NFe));
      break;
    case TCSTIBSCBS::cst620:
      GerarGIBSCBSMono(g, I.gIBSCBSMono);
      break;
    case TCSTIBSCBS::cst800:
      if (nfe) {
        Grupo t = g.Filho("gTransfCred");
        t.Valor("UB85", "vIBS", I.gTransfCred.vIBS, kDescVIBS);
        t.Valor("UB86", "vCBS", I.gTransfCred.vCBS, kDescVCBS);
      }
      break;
    case TCSTIBSCBS::cst811:
      if (nfe) {
        Grupo a = g.Filho("gAjusteCompet");
        a.Texto("UB112", "competApur", 7, 7, 1, AnoMes(I.gAjusteCompet.competApur), "");
        a.Valor("UB113", "vIBS", I.gAjusteCompet.vIBS, kDescVIBS);
        a.Valor("UB114", "vCBS", I.gAjusteCompet.vCBS, kDescVCBS);
      }
      break;
    // Codes not listed have no main group. The element is still returned with CST and cClassTrib.
    default:
      break;
  }

  const TgEstornoCred& estorno = I.gEstornoCred;
  // Independent of the CST and of the model. Either amount above zero writes both.
  if (estorno.vIBSEstCred > 0 || estorno.vCBSEstCred > 0) {
    Grupo e = g.Filho("gEstornoCred");
    e.Valor("#1", "vIBSEstCred", estorno.vIBSEstCred, "Valor do IBS a ser estornado", 7);
    e.Valor("#1", "vCBSEstCred", estorno.vCBSEstCred, "Valor do CBS a ser estornado");
  }

  // The two presumed credits exclude each other, and the operation credit wins: when cCredPres is
  // set, a filled gCredPresIBSZFM is skipped.
  if (I.gCredPresOper.cCredPres != TcCredPres::cpNenhum) {
    GerarCredPresOper(g, I.gCredPresOper);
  } else if (I.gCredPresIBSZFM.tpCredPresIBSZFM != TTpCredPresIBSZFM::tcpNenhum) {
    const TCredPresIBSZFM& z = I.gCredPresIBSZFM;
    Grupo c = g.Filho("gCredPresIBSZFM");
    c.Texto("UB132", "competApur", 7, 7, 1, AnoMes(z.competApur), "");
    c.Texto("UB133", "tpCredPresIBSZFM", 1, 15, 1, TpCredPresIBSZFMToStr(z.tpCredPresIBSZFM),
            "Classificação de acordo com o art. 450, § 1º, da LC 214/25 para o cálculo do "
            "crédito presumido na ZFM");
    c.Valor("UB134", "vCredPresIBSZFM", z.vCredPresIBSZFM,
            "Valor do crédito presumido calculado sobre o saldo devedor apurado");
  }
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetDFeReferenciado(int i) {
  const TDFeReferenciado& ref = NFe.Det.Items(i).DFeReferenciado;
  // The trimmed copy serves the emptiness test and the key check, so blanks around a key do not by
  // themselves raise the alert.
  const std::string chave = platform::Aparar(ref.chaveAcesso);
  if (chave.empty()) return nullptr;
  constexpr std::string_view kDescChave = "Chave de acesso do DF-e referenciado";
  TNode node = CreateElement("DFeReferenciado");
  Append(*node, AddNode(T::tcStr, "VB02", "chaveAcesso", 44, 44, 1, ref.chaveAcesso, kDescChave));
  // An invalid key is reported but not removed: the leaf was appended just before, and the element
  // is returned either way.
  if (!ValidarChave(chave)) wAlerta("VB02", "chaveAcesso", kDescChave, "Conteúdo inválido");
  Append(*node, AddNode(T::tcInt, "VB03", "nItem", 1, 3, 0, ref.nItem, "Numero do item"));
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarIdegCompraGov() {
  // Since this test needs both types, tpEnteGov and tpOperGov below are never written from their
  // "none" state. pRedutor is not part of the test and may be zero.
  if (!CompraGovernamental(NFe)) return nullptr;
  const TgCompraGov& gov = NFe.Ide.gCompraGov;
  TNode node = CreateElement("gCompraGov");
  Append(*node, AddNode(T::tcStr, "B32", "tpEnteGov", 1, 1, 1, tpEnteGovToStr(gov.tpEnteGov),
                        "Tipo de Ente governamental"));
  Append(*node, AddNode(T::tcDe4, "B33", "pRedutor", 1, 7, 1, gov.pRedutor,
                        "Percentual de redução de aliquota em compra governamental"));
  Append(*node, AddNode(T::tcStr, "B34", "tpOperGov", 1, 1, 1, tpOperGovToStr(gov.tpOperGov),
                        "Tipo de Operação com o ente governamental"));
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarIdegPagAntecipado() {
  const TgPagAntecipadoCollection& lista = NFe.Ide.gPagAntecipado;
  constexpr std::string_view kDesc = "Chave de acesso das NF-e referenciadas";
  // Reports once and goes on; the list is not cut. With 100 references there is one alert and the
  // loop below still visits all 100.
  if (lista.Count() > 99) AlertaOcorrencias(*this, "BB02", "refNFe", 99, kDesc);
  if (lista.Count() == 0) return nullptr;
  TNode node = CreateElement("gPagAntecipado");
  for (int j = 0; j < lista.Count(); ++j) {
    // The leaves go straight under gPagAntecipado in list order, with no element per entry. An
    // entry with an empty key is still passed to AddNode as a mandatory leaf.
    Append(*node, AddNode(T::tcStr, "BB02", "refNFe", 44, 44, 1, lista.Items(j).refNFe, kDesc));
  }
  return node;
}

}  // namespace fiscal
