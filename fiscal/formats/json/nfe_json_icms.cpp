// The ICMS group of an item in the NF-e JSON text: one key named after the
// layout's group for the item's situation (CST or CSOSN), holding the
// fields that situation carries. Reading takes every known group into the
// one TICMS, the situation coming from its "CST" and "CSOSN" keys.
#include <initializer_list>
#include <string_view>

#include "fiscal/formats/json/nfe_json_groups.h"

namespace fiscal::json_nfe {

namespace {

using platform::Currency;

// Turns the ICMS data of an item into one JSON group and back, with a table in which a single name
// serves as both JSON key and selector of the TICMS member. For writing, GravarICMS chooses
// between CST and CSOSN, and the two switch functions name the group and tell Grupo which runs of
// fields to write. For reading, LerICMS tries each known group name and LerGrupo fills the same
// TICMS whatever the group was. Some lookups use the table's answer without a null check, so the
// name lists and the table must be kept in step.
struct CampoFixo {
  std::string_view nome;
  Currency TICMS::*campo;
};

// Every fixed-point field of the ICMS groups.
constexpr CampoFixo kFixos[] = {
    {"pRedBC", &TICMS::pRedBC},
    {"vBC", &TICMS::vBC},
    {"pICMS", &TICMS::pICMS},
    {"vICMS", &TICMS::vICMS},
    {"pMVAST", &TICMS::pMVAST},
    {"pRedBCST", &TICMS::pRedBCST},
    {"vBCST", &TICMS::vBCST},
    {"pICMSST", &TICMS::pICMSST},
    {"vICMSST", &TICMS::vICMSST},
    {"pBCOp", &TICMS::pBCOp},
    {"vBCSTRet", &TICMS::vBCSTRet},
    {"vICMSSTRet", &TICMS::vICMSSTRet},
    {"pCredSN", &TICMS::pCredSN},
    {"vCredICMSSN", &TICMS::vCredICMSSN},
    {"vBCSTDest", &TICMS::vBCSTDest},
    {"vICMSSTDest", &TICMS::vICMSSTDest},
    {"vICMSDeson", &TICMS::vICMSDeson},
    {"vICMSOp", &TICMS::vICMSOp},
    {"pDif", &TICMS::pDif},
    {"vICMSDif", &TICMS::vICMSDif},
    {"vBCFCP", &TICMS::vBCFCP},
    {"pFCP", &TICMS::pFCP},
    {"vFCP", &TICMS::vFCP},
    {"vBCFCPST", &TICMS::vBCFCPST},
    {"pFCPST", &TICMS::pFCPST},
    {"vFCPST", &TICMS::vFCPST},
    {"vBCFCPSTRet", &TICMS::vBCFCPSTRet},
    {"pFCPSTRet", &TICMS::pFCPSTRet},
    {"vFCPSTRet", &TICMS::vFCPSTRet},
    {"pST", &TICMS::pST},
    {"pRedBCEfet", &TICMS::pRedBCEfet},
    {"vBCEfet", &TICMS::vBCEfet},
    {"pICMSEfet", &TICMS::pICMSEfet},
    {"vICMSEfet", &TICMS::vICMSEfet},
    {"vICMSSubstituto", &TICMS::vICMSSubstituto},
    {"vICMSSTDeson", &TICMS::vICMSSTDeson},
    {"pFCPDif", &TICMS::pFCPDif},
    {"vFCPDif", &TICMS::vFCPDif},
    {"vFCPEfet", &TICMS::vFCPEfet},
    {"adRemICMS", &TICMS::adRemICMS},
    {"vICMSMono", &TICMS::vICMSMono},
    {"qBCMono", &TICMS::qBCMono},
    {"adRemICMSReten", &TICMS::adRemICMSReten},
    {"vICMSMonoReten", &TICMS::vICMSMonoReten},
    {"qBCMonoReten", &TICMS::qBCMonoReten},
    {"pRedAdRem", &TICMS::pRedAdRem},
    {"vICMSMonoOp", &TICMS::vICMSMonoOp},
    {"vICMSMonoDif", &TICMS::vICMSMonoDif},
    {"adRemICMSRet", &TICMS::adRemICMSRet},
    {"vICMSMonoRet", &TICMS::vICMSMonoRet},
    {"qBCMonoRet", &TICMS::qBCMonoRet},
};

// Searches the table from the start and returns null for a name that is not a fixed-point field:
// "vBC" gives &TICMS::vBC, "modBC" gives null. Campo relies on that null to move on to the codes
// and texts, while V and LerGrupo dereference the result at once and need a name from the table.
Currency TICMS::*Fixo(std::string_view nome) {
  for (const CampoFixo& c : kFixos) {
    if (c.nome == nome) return c.campo;
  }
  return nullptr;
}

using Nomes = std::initializer_list<std::string_view>;

// Runs of fields that several groups share. Being named lists at namespace scope, they keep their
// backing arrays for the whole program, and passing one by value copies no names.
const Nomes kFCP = {"vBCFCP", "pFCP", "vFCP"};
const Nomes kFCPST = {"vBCFCPST", "pFCPST", "vFCPST"};
const Nomes kRet = {"vBCFCPSTRet", "pFCPSTRet", "vFCPSTRet"};
const Nomes kEfet = {"pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet"};
// This run mixes one amount with two codes, so it suits Campos but not the fixos helper of
// LerGrupo, which accepts table names only.
const Nomes kDeson = {"vICMSDeson", "motDesICMS", "indDeduzDeson"};
const Nomes kST = {"modBCST", "pMVAST", "pRedBCST", "vBCST", "pICMSST", "vICMSST"};
const Nomes kRetido = {"vBCSTRet", "pST", "vICMSSubstituto", "vICMSSTRet"};

// Writes the named fields of one group, in order.
class Grupo {
 public:
  // Keeps a reference, so the TICMS must outlive the Grupo; GravarICMS meets this by using a local
  // Grupo within the call.
  explicit Grupo(const TICMS& icms) : icms_(icms) {}

  // Writes every name unconditionally, zero amounts included; leaving fields out is decided by Se
  // and SeAlgum.
  void Campos(Nomes nomes) {
    for (std::string_view nome : nomes) Campo(nome);
  }
  // The run when one of its values is positive.
  void SeAlgum(Nomes nomes) {
    // It is all or nothing: with vBCFCPST 0, pFCPST 0 and vFCPST 2.00, all three keys are written,
    // the first two as zero.
    if (AlgumPositivo(nomes)) Campos(nomes);
  }
  // For runs that hang on a test made by the caller, mostly one lead field, where SeAlgum looks at
  // the whole run.
  void Se(bool condicao, Nomes nomes) {
    if (condicao) Campos(nomes);
  }
  bool AlgumPositivo(Nomes nomes) const {
    for (std::string_view nome : nomes) {
      // Codes and texts have no entry in the table and are passed over, so they cannot make a run
      // count as filled. Zero and negative amounts do not count either.
      if (const auto campo = Fixo(nome); campo && icms_.*campo > Currency()) return true;
    }
    return false;
  }
  // The name must be in kFixos, because the lookup result is applied without a null check.
  Currency V(std::string_view nome) const { return icms_.*Fixo(nome); }
  bool Positivo(std::string_view nome) const { return V(nome) > Currency(); }

  // Tries the table first, then the codes and texts by name. A name known to neither writes
  // nothing and raises nothing, so a new code or text field needs its own branch here as well as
  // its place in a list.
  void Campo(std::string_view nome) {
    const std::string chave(nome);
    if (const auto campo = Fixo(nome)) {
      // The qualified name reaches the formatter of the enclosing namespace; unqualified, Fixo
      // would mean the table lookup above, which hides it.
      g_[chave] = json_nfe::Fixo(icms_.*campo);
    } else if (nome == "modBC") {
      g_[chave] = DeterminacaoBaseIcmsToStr(icms_.modBC);
    } else if (nome == "modBCST") {
      g_[chave] = DeterminacaoBaseIcmsSTToStr(icms_.modBCST);
    } else if (nome == "motDesICMS") {
      g_[chave] = MotivoDesoneracaoICMSToStr(icms_.motDesICMS);
    } else if (nome == "motDesICMSST") {
      g_[chave] = MotivoDesoneracaoICMSToStr(icms_.motDesICMSST);
    } else if (nome == "indDeduzDeson") {
      g_[chave] = IndicadorExToStr(icms_.indDeduzDeson);
    } else if (nome == "motRedAdRem") {
      g_[chave] = motRedAdRemToStr(icms_.motRedAdRem);
    } else if (nome == "UFST") {
      g_[chave] = icms_.UFST;
    } else if (nome == "cBenefRBC") {
      g_[chave] = icms_.cBenefRBC;
    }
  }
  TJson& Json() { return g_; }

 private:
  const TICMS& icms_;
  TJson g_ = TJson::object();
};

// The CST groups; false for a CST without a group of its own.
bool GrupoCST(const TICMS& icms, Grupo& g, std::string& nome) {
  // Sets the group's name and writes its fields, leaving "orig" and "CST" to GravarICMS, which has
  // put them in before the call.
  switch (icms.CST) {
    case TCSTIcms::cst00:
      nome = "ICMS00";
      g.Campos({"modBC", "vBC", "pICMS", "vICMS"});
      // The test is on the rate, and no vBCFCP is written, unlike the kFCP run of the other
      // groups.
      g.Se(g.Positivo("pFCP"), {"pFCP", "vFCP"});
      return true;
    case TCSTIcms::cst10:
      nome = "ICMS10";
      g.Campos({"modBC", "vBC", "pICMS", "vICMS"});
      g.Se(g.Positivo("vBCFCP"), kFCP);
      g.Campos(kST);
      g.Se(g.Positivo("vBCFCPST"), kFCPST);
      g.Campos({"vICMSSTDeson", "motDesICMSST"});
      return true;
    case TCSTIcms::cst20:
      nome = "ICMS20";
      g.Campos({"modBC", "pRedBC", "vBC", "pICMS", "vICMS"});
      g.Se(g.Positivo("vBCFCP"), kFCP);
      g.Se(g.Positivo("vICMSDeson"), kDeson);
      return true;
    case TCSTIcms::cst30:
      nome = "ICMS30";
      g.Campos(kST);
      g.Se(g.Positivo("vBCFCPST"), kFCPST);
      g.Se(g.Positivo("vICMSDeson"), kDeson);
      return true;
    // Three situations share one group; the "CST" key already written is what tells them apart on
    // reading.
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst50:
      nome = "ICMS40";
      g.Campos(kDeson);
      return true;
    case TCSTIcms::cst51:
      nome = "ICMS51";
      g.Campos(
          {"modBC", "pRedBC", "cBenefRBC", "vBC", "pICMS", "vICMSOp", "pDif", "vICMSDif", "vICMS"});
      g.Se(g.Positivo("vBCFCP"), kFCP);
      g.Se(g.Positivo("pFCPDif"), {"pFCPDif", "vFCPDif", "vFCPEfet"});
      return true;
    case TCSTIcms::cst60:
      nome = "ICMS60";
      // Three independent runs, each decided by its lead field. With all three leads at zero the
      // group holds just "orig" and "CST".
      g.Se(g.Positivo("vBCSTRet"), kRetido);
      g.Se(g.Positivo("vBCFCPSTRet"), kRet);
      g.Se(g.Positivo("pRedBCEfet"), kEfet);
      return true;
    case TCSTIcms::cst70:
      nome = "ICMS70";
      g.Campos({"modBC", "pRedBC", "vBC", "pICMS", "vICMS"});
      g.Se(g.Positivo("vBCFCP"), kFCP);
      g.Campos(kST);
      g.Se(g.Positivo("vBCFCPST"), kFCPST);
      g.Se(g.Positivo("vICMSDeson"), kDeson);
      g.Se(g.Positivo("vICMSSTDeson"), {"vICMSSTDeson", "motDesICMSST"});
      return true;
    case TCSTIcms::cst90:
      nome = "ICMS90";
      // The FCP run is nested under the base: with vBC 0 and vBCFCP 100.00, neither the five ICMS
      // fields nor the FCP ones are written. The ST block below follows the same pattern with
      // vBCST.
      if (g.Positivo("vBC")) {
        g.Campos({"modBC", "pRedBC", "vBC", "pICMS", "vICMS"});
        g.Se(g.Positivo("vBCFCP"), kFCP);
      }
      if (g.Positivo("vBCST")) {
        g.Campos(kST);
        g.Se(g.Positivo("vFCPST"), kFCPST);
      }
      g.Se(g.Positivo("vICMSDeson"), kDeson);
      g.Se(g.Positivo("vICMSSTDeson"), {"vICMSSTDeson", "motDesICMSST"});
      return true;
    // The shared-tax situations have enumerators of their own, which keeps them from falling into
    // ICMS10 or ICMS90.
    case TCSTIcms::cstPart10:
    case TCSTIcms::cstPart90:
      nome = "ICMSPart";
      g.Campos({"modBC", "vBC", "pRedBC", "pICMS", "vICMS"});
      g.Campos(kST);
      g.Campos({"pBCOp", "UFST"});
      return true;
    case TCSTIcms::cstRep41:
    case TCSTIcms::cstRep60:
      nome = "ICMSST";
      g.Campos(kRetido);
      // Any positive value of the run is enough here, whereas ICMS60 tests the lead field alone.
      g.SeAlgum(kRet);
      g.Campos({"vBCSTDest", "vICMSSTDest"});
      g.SeAlgum(kEfet);
      return true;
    case TCSTIcms::cst02:
      nome = "ICMS02";
      g.Campos({"qBCMono", "adRemICMS", "vICMSMono"});
      return true;
    case TCSTIcms::cst15:
      nome = "ICMS15";
      g.Campos({"qBCMono", "adRemICMS", "vICMSMono", "qBCMonoReten", "adRemICMSReten",
                "vICMSMonoReten"});
      // LerGrupo mirrors this test: it asks for motRedAdRem only when the pRedAdRem it has read is
      // not zero.
      g.Se(g.Positivo("pRedAdRem"), {"pRedAdRem", "motRedAdRem"});
      return true;
    case TCSTIcms::cst53:
      nome = "ICMS53";
      g.Campos({"qBCMono", "adRemICMS", "vICMSMonoOp", "pDif", "vICMSMonoDif", "vICMSMono"});
      return true;
    case TCSTIcms::cst61:
      nome = "ICMS61";
      g.Campos({"qBCMonoRet", "adRemICMSRet", "vICMSMonoRet"});
      return true;
    default:
      return false;
  }
}

// The counterpart of GrupoCST for issuers outside the normal regime, with the same contract: true
// and a name when the situation has a group, otherwise false with the name untouched.
bool GrupoCSOSN(const TICMS& icms, Grupo& g, std::string& nome) {
  switch (icms.CSOSN) {
    case TCSOSNIcms::csosn101:
      nome = "ICMSSN101";
      g.Campos({"pCredSN", "vCredICMSSN"});
      return true;
    case TCSOSNIcms::csosn102:
    case TCSOSNIcms::csosn103:
    case TCSOSNIcms::csosn300:
    case TCSOSNIcms::csosn400:
      // Returns true with no fields added, since "orig" and "CSOSN" are the whole content of this
      // group.
      nome = "ICMSSN102";
      return true;
    case TCSOSNIcms::csosn201:
      nome = "ICMSSN201";
      g.Campos(kST);
      g.SeAlgum(kFCPST);
      g.Campos({"pCredSN", "vCredICMSSN"});
      return true;
    case TCSOSNIcms::csosn202:
    case TCSOSNIcms::csosn203:
      nome = "ICMSSN202";
      g.Campos(kST);
      g.SeAlgum(kFCPST);
      return true;
    case TCSOSNIcms::csosn500:
      nome = "ICMSSN500";
      g.SeAlgum(kRetido);
      g.SeAlgum(kRet);
      g.SeAlgum(kEfet);
      return true;
    case TCSOSNIcms::csosn900:
      nome = "ICMSSN900";
      // Either amount brings in the whole run: with vBC 0 and vICMS 18.00, all five keys are
      // written, vBC as zero.
      g.Se(g.Positivo("vBC") || g.Positivo("vICMS"), {"modBC", "vBC", "pRedBC", "pICMS", "vICMS"});
      g.Se(g.Positivo("vBCST") || g.Positivo("vICMSST"), kST);
      g.SeAlgum(kFCPST);
      g.Se(g.Positivo("pCredSN"), {"pCredSN", "vCredICMSSN"});
      return true;
    default:
      return false;
  }
}

// These situations are written by CST under any regime, so GravarICMS asks this before it looks at
// the issuer's CRT.
bool MonofasicoCombustivel(TCSTIcms cst) {
  return cst == TCSTIcms::cst02 || cst == TCSTIcms::cst15 || cst == TCSTIcms::cst53 ||
         cst == TCSTIcms::cst61;
}

// Holds every name the two switch functions can give. A group added there must be added here too,
// or LerICMS will not look for it.
constexpr std::string_view kGrupos[] = {
    "ICMS00",    "ICMS02",    "ICMS10",    "ICMS15",    "ICMS20",    "ICMS30",   "ICMS40",
    "ICMS51",    "ICMS53",    "ICMS60",    "ICMS61",    "ICMS70",    "ICMS90",   "ICMSSN101",
    "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900", "ICMSPart", "ICMSST"};

// Every field of any group, in reading order; absent keys read as zero.
void LerGrupo(const TLeitorJson& g, TICMS& icms) {
  // The one name is both the JSON key to read and the member to fill, so the two cannot drift
  // apart. It must be in kFixos. The calls below cover the whole table between them, and a field
  // added to it needs a place in one of them to be read back.
  const auto fixo = [&](std::string_view nome) { icms.*Fixo(nome) = g.Fixo(nome); };
  const auto fixos = [&](Nomes nomes) {
    for (std::string_view nome : nomes) fixo(nome);
  };
  icms.orig = g.Codigo("orig", StrToOrig);
  // A group written here carries only one of "CST" and "CSOSN", but both are read without knowing
  // the regime; GravarICMS later picks the one that counts.
  icms.CST = g.Codigo("CST", StrToICMSCST);
  icms.CSOSN = g.Codigo("CSOSN", StrToCSOSN);
  icms.modBC = g.Codigo("modBC", StrToDeterminacaoBaseIcms);
  fixos({"pRedBC", "vBC", "pICMS", "vICMSOp", "pDif", "vICMSDif", "vICMS"});
  fixos(kFCP);
  icms.modBCST = g.Codigo("modBCST", StrToDeterminacaoBaseIcmsST);
  // Spelled out instead of using kST, because that list also holds the code modBCST, for which the
  // table lookup gives null.
  fixos({"pMVAST", "pRedBCST", "vBCST", "pICMSST", "vICMSST"});
  fixos(kFCPST);
  icms.UFST = g.Texto("UFST");
  fixos({"pBCOp", "vBCSTRet", "vICMSSTRet", "vICMSDeson"});
  fixos(kRet);
  fixo("pST");
  icms.motDesICMS = g.Codigo("motDesICMS", StrToMotivoDesoneracaoICMS);
  fixos({"pCredSN", "vCredICMSSN", "vBCSTDest", "vICMSSTDest"});
  fixos(kEfet);
  fixos({"vICMSSubstituto", "vICMSSTDeson"});
  icms.motDesICMSST = g.Codigo("motDesICMSST", StrToMotivoDesoneracaoICMS);
  fixos({"pFCPDif", "vFCPDif", "vFCPEfet", "adRemICMS", "vICMSMono", "adRemICMSReten",
         "vICMSMonoReten", "vICMSMonoDif", "adRemICMSRet", "vICMSMonoRet", "qBCMono",
         "qBCMonoReten", "pRedAdRem"});
  // Depends on pRedAdRem having been read just above. With a zero reduction the reason in the
  // model is left as it was.
  if (icms.pRedAdRem != Currency()) icms.motRedAdRem = g.Codigo("motRedAdRem", StrTomotRedAdRem);
  fixos({"qBCMonoRet", "vICMSMonoOp"});
  icms.indDeduzDeson = g.Codigo("indDeduzDeson", StrToIndicadorOpcional);
  icms.cBenefRBC = g.Texto("cBenefRBC");
}

}  // namespace

TJson GravarICMS(const TNFe& nfe, const TICMS& icms) {
  Grupo g(icms);
  g.Json()["orig"] = OrigemMercadoriaToStr(icms.orig);
  std::string nome;
  const bool regime_normal =
      nfe.Emit.CRT == TdocCRT::crtRegimeNormal || nfe.Emit.CRT == TdocCRT::crtSimplesExcessoReceita;
  // The fuel test takes precedence: an item with CST 61 is written as ICMS61 with a "CST" key even
  // when the issuer's regime would otherwise lead to CSOSN.
  if (MonofasicoCombustivel(icms.CST) || regime_normal) {
    g.Json()["CST"] = CSTIcmsToStr(icms.CST);
    if (!GrupoCST(icms, g, nome)) nome.clear();
  } else {
    g.Json()["CSOSN"] = CSOSNIcmsToStr(icms.CSOSN);
    if (!GrupoCSOSN(icms, g, nome)) nome.clear();
  }
  TJson resultado = TJson::object();
  // The fields are moved out, so the Grupo must not be used after this line.
  resultado[nome] = std::move(g.Json());
  return resultado;
}

void LerICMS(const TLeitorJson& icms, TICMS& destino) {
  // Tries every name rather than stopping at the first. If the text holds several groups, the
  // later one in kGrupos decides, since LerGrupo overwrites the amounts with zero where its keys
  // are absent. With no known group, destino stays unchanged.
  for (std::string_view nome : kGrupos) {
    if (const auto g = icms.Objeto(nome)) LerGrupo(*g, destino);
  }
}

}  // namespace fiscal::json_nfe
