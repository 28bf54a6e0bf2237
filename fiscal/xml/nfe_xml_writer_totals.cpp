// The document totals: ICMSTot, ISSQNtot, retTrib, ISTot, IBSCBSTot and vNFTot.
#include <initializer_list>
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "fiscal/xml/nfe_xml_writer_item_util.h"
#include "platform/currency.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;
using TNode = TNFeXmlWriter::TNode;
using item_xml::Append;
using platform::Currency;

constexpr std::string_view kDescVICMS = "Valor do ICMS";
constexpr std::string_view kDescVFCPST = "Valor do FCP retido por Substituição Tributária";
constexpr std::string_view kDescVDif = "Valor do Diferimento";
constexpr std::string_view kDescVDevTrib = "Valor do tributo devolvido";
constexpr std::string_view kDescCondSus = "Valor do Crédito Presumido em condição suspensiva.";

bool AlgumPositivo(std::initializer_list<Currency> values) {
  for (Currency v : values) {
    if (v > Currency()) return true;
  }
  return false;
}

bool AlgumPositivo(std::initializer_list<double> values) {
  for (double v : values) {
    if (v > 0) return true;
  }
  return false;
}

// Every leaf of the totals is a tcDe2 of size 1-15, unless it says so.
class Totais {
 public:
  Totais(TNFeXmlWriter& writer, TBalcXmlNode& node) : w_(writer), node_(node) {}

  void Valor(std::string_view id, std::string_view tag, int occ, Currency value,
             std::string_view desc) {
    Valor(id, tag, occ, value.to_double(), desc);
  }
  void Valor(std::string_view id, std::string_view tag, int occ, double value,
             std::string_view desc, int max = 15) {
    Append(node_, w_.AddNode(T::tcDe2, id, tag, 1, max, occ, value, desc));
  }
  void Add(TNode node) { Append(node_, std::move(node)); }
  Totais Filho(std::string_view nome) {
    return Totais(w_, *node_.AppendChild(w_.CreateElement(nome)));
  }

 private:
  TNFeXmlWriter& w_;
  TBalcXmlNode& node_;
};

void GerarICMSTot(Totais& total, const TICMSTot& t, double versao) {
  Totais g = total.Filho("ICMSTot");
  g.Valor("W03", "vBC", 1, t.vBC, "Valor da BC do ICMS");
  g.Valor("W04", "vICMS", 1, t.vICMS, kDescVICMS);
  if (versao >= 3.10) {
    g.Valor("W04a", "vICMSDeson", 1, t.vICMSDeson, "Valor do ICMS Desoneração");
    g.Valor("W04c", "vFCPUFDest", 0, t.vFCPUFDest, kDescVICMS);
    g.Valor("W04e", "vICMSUFDest", 0, t.vICMSUFDest, kDescVICMS);
    g.Valor("W04g", "vICMSUFRemet", 0, t.vICMSUFRemet, kDescVICMS);
  }
  if (versao >= 4.00) {
    g.Valor("W04h", "vFCP", 1, t.vFCP,
            "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
  }
  g.Valor("W05", "vBCST", 1, t.vBCST, "Valor da BC do ICMS ST");
  g.Valor("W06", "vST", 1, t.vST, "Valor TOTAL Icms substituição Tributária");
  if (versao >= 4.00) {
    g.Valor("W06a", "vFCPST", 1, t.vFCPST, kDescVFCPST);
    g.Valor("W06b", "vFCPSTRet", 1, t.vFCPSTRet, kDescVFCPST);
    g.Valor("W06b1", "qBCMono", 0, t.qBCMono, "Quantidade tributada");
    g.Valor("W06c", "vICMSMono", 0, t.vICMSMono, "Valor do ICMS próprio");
    g.Valor("W06c1", "qBCMonoReten", 0, t.qBCMonoReten,
            "Quantidade tributada sujeita a retenção");
    g.Valor("W06d", "vICMSMonoReten", 0, t.vICMSMonoReten, "Valor do ICMS com retenção");
    g.Valor("W06d1", "qBCMonoRet", 0, t.qBCMonoRet, "Quantidade tributada retida anteriormente");
    g.Valor("W06e", "vICMSMonoRet", 0, t.vICMSMonoRet, "Valor do ICMS retido anteriormente");
  }
  g.Valor("W07", "vProd", 1, t.vProd, "Valor Total Bruto dos Produtos ou Serviços");
  g.Valor("W08", "vFrete", 1, t.vFrete, "Valor Total do Frete");
  g.Valor("W09", "vSeg", 1, t.vSeg, "Valor Total do Seguro");
  g.Valor("W10", "vDesc", 1, t.vDesc, "Valor do desconto");
  g.Valor("W11", "vII", 1, t.vII, "Valor do Imposto de Importação");
  g.Valor("W12", "vIPI", 1, t.vIPI, "Valor do Imposto sobre Produtos Industrializados");
  if (versao >= 4.00) g.Valor("W12a", "vIPIDevol", 1, t.vIPIDevol, "Valor do IPI Devolvido");
  g.Valor("W13", "vPIS", 1, t.vPIS, "Valor do PIS");
  g.Valor("W14", "vCOFINS", 1, t.vCOFINS, "Valor do COFINS");
  g.Valor("W15", "vOutro", 1, t.vOutro, "Outras Despesas Acessórias");
  g.Valor("W16", "vNF", 1, t.vNF, "Valor Total do DF-e");
  g.Valor("W16a", "vTotTrib", 0, t.vTotTrib, "Valor Aproximado Total de Tributos");
}

void GerarISSQNtot(TNFeXmlWriter& w, Totais& total, const TISSQNtot& t, double versao) {
  if (!AlgumPositivo({t.vServ, t.vBC, t.vISS, t.vPIS, t.vCOFINS})) return;
  Totais g = total.Filho("ISSQNtot");
  g.Valor("W18", "vServ", 0, t.vServ,
          "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do "
          "Serviço");
  g.Valor("W19", "vBC", 0, t.vBC, "Valor da BC do ICMS");
  g.Valor("W20", "vISS", 0, t.vISS, "Valor do Imposto sobre Serviço");
  g.Valor("W21", "vPIS", 0, t.vPIS, "Valor do PIS");
  g.Valor("W22", "vCOFINS", 0, t.vCOFINS, "Valor do COFINS");
  if (versao < 3.10) return;
  g.Add(w.AddNode(T::tcDat, "W22a", "dCompet", 10, 10, 1, TXmlDateTime{t.dCompet},
                  "Data da Prestação do Serviço"));
  g.Valor("W22b", "vDeducao", 0, t.vDeducao, "Valor da Dedução");
  g.Valor("W22c", "vOutro", 0, t.vOutro, "Valor Outras Deduções");
  g.Valor("W22d", "vDescIncond", 0, t.vDescIncond, "Valor Desconto Incondicionado");
  g.Valor("W22e", "vDescCond", 0, t.vDescCond, "Valor Desconto Condicionado");
  g.Valor("W22f", "vISSRet", 0, t.vISSRet, "Valor Retenção ISS");
  if (t.cRegTrib != TRegTribISSQN::RTISSNenhum) {
    g.Add(w.AddNode(T::tcStr, "W22g", "cRegTrib", 1, 1, 0, RegTribISSQNToStr(t.cRegTrib),
                    "Código do Regime Especial de Tributação"));
  }
}

void GerarRetTrib(Totais& total, const TretTrib& t) {
  if (!AlgumPositivo({t.vRetPIS, t.vRetCOFINS, t.vRetCSLL, t.vBCIRRF, t.vIRRF, t.vBCRetPrev,
                      t.vRetPrev})) {
    return;
  }
  Totais g = total.Filho("retTrib");
  g.Valor("W24", "vRetPIS", 0, t.vRetPIS, "Valor Retido do PIS");
  g.Valor("W25", "vRetCOFINS", 0, t.vRetCOFINS, "Valor Retido do COFINS");
  g.Valor("W26", "vRetCSLL", 0, t.vRetCSLL,
          "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
  g.Valor("W27", "vBCIRRF", 0, t.vBCIRRF, "Base de Cálculo do IRRF");
  g.Valor("W28", "vIRRF", 0, t.vIRRF, "Valor do Imposto de Renda Retido na Fonte");
  g.Valor("W29", "vBCRetPrev", 0, t.vBCRetPrev,
          "Base de Cálculo da Retenção da Previdência Social");
  g.Valor("W30", "vRetPrev", 0, t.vRetPrev, "Valor da Retenção da Previdência Social");
}

void GerarIBSCBSTot(Totais& total, const TIBSCBSTot& t) {
  Totais g = total.Filho("IBSCBSTot");
  g.Valor("W35", "vBCIBSCBS", 1, t.vBCIBSCBS, "Valor total da BC do IBS e da CBS");

  const TgIBSTot& ibs = t.gIBS;
  if (AlgumPositivo({ibs.vIBS, ibs.gIBSUFTot.vDif, ibs.gIBSUFTot.vDevTrib, ibs.gIBSMunTot.vDif,
                     ibs.gIBSMunTot.vDevTrib})) {
    Totais gi = g.Filho("gIBS");
    Totais uf = gi.Filho("gIBSUF");
    uf.Valor("W38", "vDif", 1, ibs.gIBSUFTot.vDif, kDescVDif);
    uf.Valor("W39", "vDevTrib", 1, ibs.gIBSUFTot.vDevTrib, kDescVDevTrib);
    uf.Valor("W41", "vIBSUF", 1, ibs.gIBSUFTot.vIBSUF, "Valor do IBS de competência da UF");
    Totais mun = gi.Filho("gIBSMun");
    mun.Valor("W43", "vDif", 1, ibs.gIBSMunTot.vDif, kDescVDif);
    mun.Valor("W44", "vDevTrib", 1, ibs.gIBSMunTot.vDevTrib, kDescVDevTrib);
    mun.Valor("W46", "vIBSMun", 1, ibs.gIBSMunTot.vIBSMun,
              "Valor do IBS de competência do Município");
    gi.Valor("W48", "vIBS", 1, ibs.vIBS, "Valor da IBS");
    gi.Valor("W48", "vCredPres", 1, ibs.vCredPres, "Valor do Crédito Presumido");
    gi.Valor("W49", "vCredPresCondSus", 1, ibs.vCredPresCondSus, kDescCondSus);
  }

  const TgCBSTot& cbs = t.gCBS;
  if (AlgumPositivo({cbs.vCBS, cbs.vDif, cbs.vDevTrib})) {
    Totais gc = g.Filho("gCBS");
    gc.Valor("W53", "vDif", 1, cbs.vDif, kDescVDif);
    gc.Valor("W54", "vDevTrib", 1, cbs.vDevTrib, kDescVDevTrib);
    gc.Valor("W56", "vCBS", 1, cbs.vCBS, "Valor da CBS");
    gc.Valor("W56a", "vCredPres", 1, cbs.vCredPres, "Valor total do crédito presumido");
    gc.Valor("W56b", "vCredPresCondSus", 1, cbs.vCredPresCondSus, kDescCondSus);
  }

  const TgMono& mono = t.gMono;
  if (AlgumPositivo({mono.vIBSMono, mono.vCBSMono, mono.vIBSMonoReten, mono.vCBSMonoReten,
                     mono.vIBSMonoRet, mono.vCBSMonoRet})) {
    Totais gm = g.Filho("gMono");
    gm.Valor("W58", "vIBSMono", 1, mono.vIBSMono, "Valor do IBS monofásico");
    gm.Valor("W59", "vCBSMono", 1, mono.vCBSMono, "Valor da CBS monofásica");
    gm.Valor("W58", "vIBSMonoReten", 1, mono.vIBSMonoReten,
             "Valor do IBS monofásico sujeito a retenção");
    gm.Valor("W59", "vCBSMonoReten", 1, mono.vCBSMonoReten,
             "Valor total da CBS monofásica sujeita a retenção");
    gm.Valor("W58", "vIBSMonoRet", 1, mono.vIBSMonoRet,
             "Valor do IBS monofásico retido anteriormente");
    gm.Valor("W59", "vCBSMonoRet", 1, mono.vCBSMonoRet,
             "Valor da CBS monofásica retida anteriormente");
  }

  const TgEstornoCred& estorno = t.gEstornoCred;
  if (AlgumPositivo({estorno.vIBSEstCred, estorno.vCBSEstCred})) {
    Totais ge = g.Filho("gEstornoCred");
    ge.Valor("#1", "vIBSEstCred", 1, estorno.vIBSEstCred, "Valor do IBS a ser estornado", 7);
    ge.Valor("#1", "vCBSEstCred", 1, estorno.vCBSEstCred, "Valor do CBS a ser estornado");
  }
}

}  // namespace

TNFeXmlWriter::TNode TNFeXmlWriter::GerarTotal() {
  const TTotal& Total = NFe.Total;
  const double versao = NFe.infNFe.Versao;
  TNode node = CreateElement("total");
  Totais total(*this, *node);
  GerarICMSTot(total, Total.ICMSTot, versao);
  GerarISSQNtot(*this, total, Total.ISSQNtot, versao);
  GerarRetTrib(total, Total.retTrib);
  if (Total.ISTot.vIS != 0) {
    total.Filho("ISTot").Valor("W34", "vIS", 1, Total.ISTot.vIS, "Valor Total do Imposto Seletivo");
  }
  // Only when an item wrote its IBSCBS group in this generation.
  if (FpGerarGrupoIBSCBSTot) GerarIBSCBSTot(total, Total.IBSCBSTot);
  total.Valor("W60", "vNFTot", 0, Total.vNFTot,
              "Valor Total da NF considerando os impostos por fora IBS, CBS e IS");
  return node;
}

}  // namespace fiscal
