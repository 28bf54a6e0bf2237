// The product-specific groups of prod: new vehicle, medicines, weapons and
// fuel with its sub-groups.
#include <string>

#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "fiscal/xml/nfe_xml_writer_item_util.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;
using item_xml::AlertaOcorrencias;
using item_xml::Append;
using item_xml::Valor;
using platform::Currency;

// A product with this code gets the pGLP, pGNn, pGNi and vPart fields from layout 4.00 on.
constexpr int kCodigoANPGLP = 210203001;
// Shared by the two places that can hold UFCons and by their alerts, so that both report the same
// description.
constexpr std::string_view kDescUFCons = "Sigla da UF de consumo";

}  // namespace

// The index i selects the invoice item, counted from zero, and must exist in NFe.Det. The chassis
// decides on the group: when it is blank, null is returned and the other vehicle data is ignored.
TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetProdVeicProd(int i) {
  const TveicProd& v = NFe.Det.Items(i).Prod.veicProd;
  if (platform::Aparar(v.chassi).empty()) return nullptr;
  const bool v200 = NFe.infNFe.Versao >= 2.00;

  TNode veic = CreateElement("veicProd");
  // Both helpers append to veic with occurrence 1, so each vehicle field is requested as required.
  // Optional content is expressed by a minimum length of 0 instead. They capture by reference and
  // must not outlive this call.
  auto text = [&](std::string_view id, std::string_view tag, int min, int max,
                  const std::string& value, std::string_view desc) {
    Append(*veic, AddNode(T::tcStr, id, tag, min, max, 1, value, desc));
  };
  auto integer = [&](std::string_view id, std::string_view tag, int min, int max, int value,
                     std::string_view desc) {
    Append(*veic, AddNode(T::tcInt, id, tag, min, max, 1, value, desc));
  };
  // The order of these calls is the order of the elements, so a new field has to be inserted at
  // its place in the layout.
  text("J02", "tpOp", 1, 1, TipoOperacaoToStr(v.tpOP), "Tipo da operação");
  text("J03", "chassi", 17, 17, v.chassi, "Número do chassi");
  text("J04", "cCor", 1, 4, v.cCor, "Cor do Veículo");
  text("J05", "xCor", 1, 40, v.xCor, "Descrição da Cor");
  text("J06", "pot", 1, 4, v.pot, "Potência Motor");
  // The layout version changes only the tag: the id J07, the limits and the value are the same for
  // cilin and CM3. J13 below works in the same way with CMT and CMKG.
  text("J07", v200 ? "cilin" : "CM3", 4, 4, v.Cilin, "Cilindradas");
  text("J08", "pesoL", 0, 9, v.pesoL, "Peso Líquido (em kg)");
  text("J09", "pesoB", 0, 9, v.pesoB, "Peso Bruto (em kg)");
  text("J10", "nSerie", 0, 9, v.nSerie, "Número de série");
  text("J11", "tpComb", 1, 2, v.tpComb, "Tipo de combustível");
  text("J12", "nMotor", 0, 21, v.nMotor, "Número de Motor");
  text("J13", v200 ? "CMT" : "CMKG", 9, 9, v.CMT, "Capacidade Máxima de Tração");
  text("J14", "dist", 0, 4, v.dist, "Distância entre os eixos");
  integer("J16", "anoMod", 0, 4, v.anoMod, "Ano do Modelo de Fabricação");
  integer("J17", "anoFab", 0, 4, v.anoFab, "Ano de Fabricação");
  text("J18", "tpPint", 0, 1, v.tpPint, "Tipo de Pintura");
  integer("J19", "tpVeic", 0, 2, v.tpVeic, "Tipo de Veículo");
  integer("J20", "espVeic", 0, 1, v.espVeic, "Espécie de veículo");
  text("J21", "VIN", 0, 1, v.VIN, "Condição do VIN");
  text("J22", "condVeic", 0, 1, CondicaoVeiculoToStr(v.condVeic), "Condições do Veículo");
  text("J23", "cMod", 0, 6, v.cMod, "Modelo do Veículo");
  // Layouts before 2.00 end at cMod; these three fields are added from 2.00 on.
  if (v200) {
    text("J24", "cCorDENATRAN", 0, 2, v.cCorDENATRAN, "Código da Cor DENATRAN");
    integer("J25", "lota", 1, 3, v.lota, "Indicador de lotação");
    integer("J26", "tpRest", 1, 1, v.tpRest, "Restrição");
  }
  return veic;
}

// Returns one med element for each entry of the item, or an empty list when it has none. The
// layout decides the content: from 4.00 the ANVISA code and the exemption reason take the place of
// the batch number, quantity and dates. The maximum consumer price closes the element in both
// forms.
TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarDetProdMed(int i) {
  const TMedCollection& lista = NFe.Det.Items(i).Prod.med;
  const bool v400 = NFe.infNFe.Versao >= 4.00;
  TNodeList nodes;
  for (int j = 0; j < lista.Count(); ++j) {
    const TMedCollectionItem& m = lista.Items(j);
    TNode med = CreateElement("med");
    if (v400) {
      // Required from 4.00 on, whereas the exemption reason after it is optional.
      Append(*med, AddNode(T::tcStr, "K01a", "cProdANVISA", 6, 13, 1, m.cProdANVISA,
                           "Código de Produto da ANVISA"));
      Append(*med, AddNode(T::tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao,
                           "Código de Produto da ANVISA"));
    } else {
      Append(*med,
             AddNode(T::tcStr, "K02", "nLote", 1, 20, 1, m.nLote, "Número do Lote do medicamento"));
      Append(*med, AddNode(T::tcDe3, "K03", "qLote", 0, 11, 1, Valor(m.qLote),
                           "Quantidade de produto no Lote do medicamento"));
      Append(*med, AddNode(T::tcDat, "K04", "dFab", 10, 10, 1, TXmlDateTime{m.dFab},
                           "Data de fabricação"));
      Append(*med,
             AddNode(T::tcDat, "K05", "dVal", 10, 10, 1, TXmlDateTime{m.dVal}, "Data de validade"));
    }
    Append(*med,
           AddNode(T::tcDe2, "K06", "vPMC", 0, 15, 1, Valor(m.vPMC), "Preço Máximo ao Consumidor"));
    nodes.push_back(std::move(med));
  }
  // Layout 4.00 allows one med for each item, older ones 500. Two entries in 4.00 raise the alert,
  // yet both elements are returned.
  const int maximo = v400 ? 1 : 500;
  if (lista.Count() > maximo) AlertaOcorrencias(*this, "K01", "med", maximo);
  return nodes;
}

// Returns one arma element for each weapon of the item, with all four fields required. Nothing is
// cut at the limit: 501 entries give 501 elements and one alert.
TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarDetProdArma(int i) {
  const TArmaCollection& lista = NFe.Det.Items(i).Prod.arma;
  TNodeList nodes;
  for (int j = 0; j < lista.Count(); ++j) {
    const TArmaCollectionItem& a = lista.Items(j);
    TNode arma = CreateElement("arma");
    Append(*arma, AddNode(T::tcStr, "L02", "tpArma", 1, 1, 1, TipoArmaToStr(a.tpArma),
                          "Indicador do tipo de arma de fogo"));
    Append(*arma, AddNode(T::tcStr, "L03", "nSerie", 1, 15, 1, a.nSerie, "Número de série"));
    Append(*arma, AddNode(T::tcStr, "L04", "nCano", 1, 15, 1, a.nCano, "Numero de série do cano"));
    Append(*arma, AddNode(T::tcStr, "L05", "descr", 1, 256, 1, a.descr, "Descrição completa"));
    nodes.push_back(std::move(arma));
  }
  if (lista.Count() > 500) AlertaOcorrencias(*this, "L01", "arma", 500);
  return nodes;
}

// Builds the fuel group. The fields up to CIDE are common ground; after that the method splits
// into two endings, one with the consumption state directly in comb and one for older layouts with
// separate ICMS groups.
TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetProdComb(int i) {
  const TComb& C = NFe.Det.Items(i).Prod.comb;
  // A product code below 1 means that the item is not fuel, and no group is written even if other
  // fuel fields are filled.
  if (C.cProdANP < 1) return nullptr;
  const double Versao = NFe.infNFe.Versao;
  const Currency zero;

  TNode comb = CreateElement("comb");
  Append(*comb,
         AddNode(T::tcInt, "L102", "cProdANP", 9, 9, 1, C.cProdANP, "Código do produto ANP"));
  if (Versao >= 4.00) {
    Append(*comb, AddNode(T::tcStr, "LA03", "descANP", 2, 95, 1, C.descANP,
                          "Descrição do produto conforme ANP"));
    if (C.cProdANP == kCodigoANPGLP) {
      // A share of exactly 100% is written with two decimals.
      const Currency cem = Currency::from_raw(100 * Currency::kScale);
      // With four decimals a share of 100 would read 100.0000, eight characters against a maximum
      // of 7; with two decimals it reads 100.00 and fits. A share of 37.5 takes the other path and
      // reads 37.5000. The occurrence changes along with the type: 0 for exactly 100, 1 for any
      // other share, zero included.
      auto percentual = [&](std::string_view id, std::string_view tag, Currency value,
                            std::string_view desc) {
        // Both sides are Currency values, so the comparison is free of binary rounding: 99.9999
        // does not count as 100.
        const bool inteiro = value == cem;
        Append(*comb, AddNode(inteiro ? T::tcDe2 : T::tcDe4, id, tag, 1, 7, inteiro ? 0 : 1,
                              Valor(value), desc));
      };
      percentual("LA03a", "pGLP", C.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
      percentual("LA03b", "pGNn", C.pGNn,
                 "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
      percentual("LA03c", "pGNi", C.pGNi,
                 "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
      Append(*comb,
             AddNode(T::tcDe2, "LA03d", "vPart", 1, 15, 0, Valor(C.vPart), "Valor de partida"));
    }
  } else {
    // The natural gas percentage exists only on this side; from 4.00 the shares above are used,
    // and only for the one product code.
    Append(*comb, AddNode(T::tcDe4, "L102a", "pMixGN", 0, 6, 0, Valor(C.pMixGN),
                          "Percentual de Gás Natural"));
  }
  if (!platform::Aparar(C.CODIF).empty()) {
    Append(*comb, AddNode(T::tcEsp, "L103", "CODIF", 0, 21, 1, C.CODIF,
                          "Código de autorização / registro do CODIF"));
  }
  // Tests for a difference from zero, not for a positive value, so a negative quantity is written
  // too.
  if (C.qTemp != zero) {
    Append(*comb, AddNode(T::tcDe4, "L104", "qTemp", 1, 16, 1, Valor(C.qTemp),
                          "Quantidade de combustível faturada à temperatura ambiente."));
  }

  // Built here but attached later, because its place depends on the ending: after UFCons in one,
  // before ICMSComb in the other. It stays null when none of the three amounts is above zero.
  TNode cide;
  if (C.CIDE.qBCProd > zero || C.CIDE.vAliqProd > zero || C.CIDE.vCIDE > zero) {
    cide = CreateElement("CIDE");
    Append(*cide,
           AddNode(T::tcDe4, "L106", "qBCProd", 1, 16, 1, Valor(C.CIDE.qBCProd), "BC da CIDE"));
    Append(*cide, AddNode(T::tcDe4, "L107", "vAliqProd", 1, 15, 1, Valor(C.CIDE.vAliqProd),
                          "Valor da alíquota (em reais)"));
    Append(*cide,
           AddNode(T::tcDe2, "L108", "vCIDE", 1, 15, 1, Valor(C.CIDE.vCIDE), "Valor da CIDE"));
  }

  // Layouts before 2.00 carry the fuel's ICMS in groups of their own.
  const bool icms_antigo = C.ICMS.vBCICMS > zero || C.ICMS.vICMS > zero ||
                           C.ICMS.vBCICMSST > zero || C.ICMS.vICMSST > zero ||
                           C.ICMSInter.vBCICMSSTDest > zero || C.ICMSInter.vICMSSTDest > zero ||
                           C.ICMSCons.vBCICMSSTCons > zero || C.ICMSCons.vICMSSTCons > zero;
  // From 2.00 on this ending is always taken, and ICMS amounts held in the fuel data are not
  // written. An older layout takes it only when it has no such amount. With vICMS at 12.00,
  // version 1.10 goes on to ICMSComb below, while version 4.00 stays here.
  if (Versao >= 2.00 || !icms_antigo) {
    Append(*comb, AddNode(T::tcStr, "L120", "UFCons", 2, 2, 1, C.UFcons, kDescUFCons));
    if (!ValidarUF(C.UFcons)) wAlerta("L120", "UFcons", kDescUFCons, "Conteúdo inválido");
    Append(*comb, std::move(cide));
    // The nozzle number decides on the meter readings: with 0 the group is left out, whatever the
    // readings hold.
    if (C.encerrante.nBico > 0) {
      const Tencerrante& e = C.encerrante;
      // comb owns the new element; the pointer only serves to fill it. The other AppendChild
      // results in this method are used in the same way.
      TBalcXmlNode* enc = comb->AppendChild(CreateElement("encerrante"));
      Append(*enc, AddNode(T::tcInt, "LA12", "nBico", 1, 3, 1, e.nBico,
                           "Número de identificação do bico"));
      Append(*enc, AddNode(T::tcInt, "LA13", "nBomba", 1, 3, 0, e.nBomba,
                           "Número de identificação da bomba"));
      Append(*enc, AddNode(T::tcInt, "LA14", "nTanque", 1, 3, 1, e.nTanque,
                           "Número de identificação do tanque"));
      Append(*enc, AddNode(T::tcDe3, "LA15", "vEncIni", 1, 15, 1, Valor(e.vEncIni),
                           "Valor do Encerrante no início do abastecimento"));
      Append(*enc, AddNode(T::tcDe3, "LA16", "vEncFin", 1, 15, 1, Valor(e.vEncFin),
                           "Valor do Encerrante no final do abastecimento"));
    }
    Append(*comb, AddNode(T::tcDe4, "LA17", "pBio", 1, 7, 0, Valor(C.pBio),
                          "Percentual do índice de mistura do Biodiesel"));
    // Origins have no test of their own: each entry becomes an element with three required fields,
    // also beyond the limit of 30 reported below.
    for (int j = 0; j < C.origComb.Count(); ++j) {
      const TorigCombCollectionItem& o = C.origComb.Items(j);
      TBalcXmlNode* orig = comb->AppendChild(CreateElement("origComb"));
      Append(*orig, AddNode(T::tcStr, "LA19", "indImport", 1, 1, 1, indImportToStr(o.indImport)));
      Append(*orig, AddNode(T::tcInt, "LA20", "cUFOrig", 2, 2, 1, o.cUFOrig));
      Append(*orig, AddNode(T::tcDe4, "LA21", "pOrig", 1, 7, 1, Valor(o.pOrig)));
    }
    if (C.origComb.Count() > 30) AlertaOcorrencias(*this, "LA18", "origComb", 30, {});
    // Ends the method for this case; everything below runs only for layouts before 2.00 with at
    // least one ICMS amount above zero.
    return comb;
  }

  Append(*comb, std::move(cide));
  // Written even when the amounts that led here belong to the other two groups. If only
  // vICMSSTCons is filled, ICMSComb carries four zero amounts and is followed by ICMSCons.
  TBalcXmlNode* icms = comb->AppendChild(CreateElement("ICMSComb"));
  Append(*icms,
         AddNode(T::tcDe2, "L110", "vBCICMS", 1, 15, 1, Valor(C.ICMS.vBCICMS), "BC do ICMS"));
  Append(*icms, AddNode(T::tcDe2, "L111", "vICMS", 1, 15, 1, Valor(C.ICMS.vICMS), "Valor do ICMS"));
  Append(*icms, AddNode(T::tcDe2, "L112", "vBCICMSST", 1, 15, 1, Valor(C.ICMS.vBCICMSST),
                        "BC do ICMS ST retido"));
  Append(*icms, AddNode(T::tcDe2, "L113", "vICMSST", 1, 15, 1, Valor(C.ICMS.vICMSST),
                        "Valor do ICMS Substituição Tributaria"));
  // Written when either amount for the destination state is above zero; both are then required.
  if (C.ICMSInter.vBCICMSSTDest > zero || C.ICMSInter.vICMSSTDest > zero) {
    TBalcXmlNode* inter = comb->AppendChild(CreateElement("ICMSInter"));
    Append(*inter, AddNode(T::tcDe2, "L115", "vBCICMSSTDest", 1, 15, 1,
                           Valor(C.ICMSInter.vBCICMSSTDest), "BC do ICMS ST da UF de destino"));
    Append(*inter,
           AddNode(T::tcDe2, "L116", "vICMSSTDest", 1, 15, 1, Valor(C.ICMSInter.vICMSSTDest),
                   "Valor do ICMS Substituição Tributaria da UF de Destino"));
  }
  const TICMSCons& cons = C.ICMSCons;
  // Unlike ICMSInter, this group is also opened by its text field: a consumption state alone
  // writes it with two zero amounts.
  if (cons.vBCICMSSTCons > zero || cons.vICMSSTCons > zero ||
      !platform::Aparar(cons.UFcons).empty()) {
    TBalcXmlNode* node = comb->AppendChild(CreateElement("ICMSCons"));
    Append(*node, AddNode(T::tcDe2, "L118", "vBCICMSSTCons", 1, 15, 1, Valor(cons.vBCICMSSTCons),
                          "Valor do ICMS ST da UF de consumo"));
    Append(*node, AddNode(T::tcDe2, "L119", "vICMSSTCons", 1, 15, 1, Valor(cons.vICMSSTCons),
                          "Valor do ICMS Substituição Tributaria da UF de Consumo"));
    // In this ending the consumption state sits inside ICMSCons and comes from cons.UFcons; the
    // other ending takes it from C.UFcons and puts it directly under comb. The id L120 is the same
    // in both.
    Append(*node, AddNode(T::tcStr, "L120", "UFCons", 2, 2, 1, cons.UFcons, kDescUFCons));
    if (!ValidarUF(cons.UFcons)) wAlerta("L120", "UFcons", kDescUFCons, "Conteúdo inválido");
  }
  return comb;
}

}  // namespace fiscal
