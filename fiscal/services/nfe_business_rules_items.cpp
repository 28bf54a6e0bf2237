// The business rules of the items, of the totals against the items' sums,
// and of the payments.
#include <cmath>

#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/services/nfe_business_rules.h"
#include "fiscal/services/nfe_business_rules_util.h"

namespace fiscal {

using namespace regras;

namespace {

// Judges the items, the declared totals and the payments in one method, in that order. A single
// pass over the items tests each one and at the same time adds its amounts to a set of sums and
// raises flags that concern the whole document. The totals step needs that pass to be complete,
// because it compares the sums with the declared totals and lets the flags lift or change some
// rules. The payments step then compares what was paid with the declared document total. Model and
// layout version are tested inside, as the method runs for every document.
constexpr int kGLP = 210203001;

// Sums built up over the items, one per declared total they are compared with. They start at zero,
// so a document without items must declare zero totals. PIS and COFINS are kept twice because
// goods and services are declared in different total groups.
struct TSomas {
  double vFrete = 0, vSeg = 0, vDesc = 0, vOutro = 0, vIPI = 0, vII = 0, vICMSDeson = 0;
  double vIPIDevol = 0, vTotTrib = 0, vPIS = 0, vCOFINS = 0, vPISServ = 0, vCOFINSServ = 0;
  double vBC = 0, vICMS = 0, vBCST = 0, vICMSST = 0, vFCP = 0, vFCPST = 0, vFCPSTRet = 0;
  double vICMSMonoReten = 0, vPISST = 0, vCOFINSST = 0, vProd = 0;
};

// The literal "SEM GTIN" states that the product has no code, so it counts as none here and skips
// the check digit and prefix tests.
bool TemGTIN(const std::string& codigo) { return !Vazio(codigo) && codigo != "SEM GTIN"; }

// Moves an amount to floating point, which is why the sums are later compared with a tolerance and
// not for equality.
double D(const platform::Currency& c) { return c.to_double(); }

}  // namespace

// Every broken rule is reported and none ends the method, so one wrong item amount can show up
// twice: at the item and again in a total.
void TNFeValidarRegras::RegrasItensTotaisPagamentos() {
  const TIde& ide = NFe.Ide;
  const bool nfce = ide.modelo == 65;
  const bool v4 = NFe.infNFe.Versao >= 4.00 - 1e-9;
  TSomas s;
  // Set by a fuel item consumed in a state other than the emitter's, which only the 4.00 block
  // looks at. It lifts rule 772 for the whole document.
  bool combustivel_outra_uf = false;
  bool importacao = false;
  bool faturamento_direto = false;

  for (int i = 0; i < NFe.Det.Count(); ++i) {
    const TDetCollectionItem& det = NFe.Det.Items(i);
    const TProd& prod = det.Prod;
    const TImposto& imp = det.Imposto;
    const TICMS& icms = imp.ICMS;
    // Messages carry the item's own number, not its position in the list.
    const int n = prod.nItem;
    // A service is recognised by NCM "00" or by a service list code. The flag excuses the item
    // from the full NCM, sends its PIS and COFINS to the service sums and keeps its value out of
    // the product sum.
    const bool servico = platform::Aparar(prod.NCM) == "00" || !Vazio(imp.ISSQN.cListServ);
    using C = TCSTIcms;

    if (!servico && platform::Aparar(prod.NCM).size() < 8) {
      RegraItem("777-Rejeição: Obrigatória a informação do NCM completo [nItem: ", n);
    }
    if (nfce) {
      using S = TCSOSNIcms;
      if (icms.CSOSN == S::csosn101 || icms.CSOSN == S::csosn201 || icms.CSOSN == S::csosn202 ||
          icms.CSOSN == S::csosn203) {
        RegraItem("383-Rejeição: NFC-e Item com CSOSN indevido [nItem: ", n);
      }
      // CST 51 is in this list and also has its own rule 740 further down, so such an item
      // produces two lines.
      if (icms.CST == C::cst10 || icms.CST == C::cst30 || icms.CST == C::cst50 ||
          icms.CST == C::cst51 || icms.CST == C::cst70) {
        RegraItem("766-Rejeição: NFC-e Item com CST indevido [nItem: ", n);
      }
      // The permitted codes are kept in one string and searched as text: 5102 is found and passes,
      // 6102 is not and gives 725.
      constexpr std::string_view kCFOPs = "XXXX,5101,5102,5103,5104,5115,5405,5656,5667,5933,5949";
      if (kCFOPs.find(Digitos(prod.CFOP)) == std::string_view::npos) {
        RegraItem("725-Rejeição: NFC-e com CFOP inválido [nItem: ", n);
      }
      if (prod.IndTot == TdocIndicadorTotal::itNaoSomaTotalNFe) {
        RegraItem("774-Rejeição: NFC-e com indicador de item não participante do total [nItem: ",
                  n);
      }
      if (!Vazio(prod.veicProd.chassi)) {
        RegraItem("736-Rejeição: NFC-e com grupo de Veículos novos [nItem: ", n);
      }
      if (prod.arma.Count() > 0) RegraItem("738-Rejeição: NFC-e com grupo de Armamentos [nItem: ", n);
      if (!Vazio(prod.nRECOPI)) RegraItem("348-Rejeição: NFC-e com grupo RECOPI [nItem: ", n);
      if (icms.CST == C::cst51) RegraItem("740-Rejeição: NFC-e com CST 51-Diferimento [nItem: ", n);
      if (icms.CST == C::cstPart10 || icms.CST == C::cstPart90) {
        RegraItem("741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: ", n);
      }
      // Comparing the raw values with zero catches any amount, even the smallest fraction or a
      // negative one. A filled cEnq counts as the group being present too.
      const TIPI& ipi = imp.IPI;
      if (!Vazio(ipi.cEnq) || ipi.vBC.raw() != 0 || ipi.qUnid.raw() != 0 ||
          ipi.vUnid.raw() != 0 || ipi.pIPI.raw() != 0 || ipi.vIPI.raw() != 0) {
        RegraItem("742-Rejeição: NFC-e com grupo do IPI [nItem: ", n);
      }
      const TII& ii = imp.II;
      // rfind with position 0 tests the first character alone. A CFOP that begins with 3 is an
      // import, so it breaks the rule even when the II amounts are zero.
      if (Positivo(ii.vBc) || Positivo(ii.vDespAdu) || Positivo(ii.vII) || Positivo(ii.vIOF) ||
          platform::Aparar(prod.CFOP).rfind('3', 0) == 0) {
        RegraItem("743-Rejeição: NFC-e com grupo do II [nItem: ", n);
      }
      const TPISST& pisst = imp.PISST;
      if (Positivo(pisst.vBc) || Positivo(pisst.pPis) || Positivo(pisst.qBCProd) ||
          Positivo(pisst.vAliqProd) || Positivo(pisst.vPIS)) {
        RegraItem("746-Rejeição: NFC-e com grupo do PIS-ST [nItem: ", n);
      }
      const TCOFINSST& cofinsst = imp.COFINSST;
      if (Positivo(cofinsst.vBC) || Positivo(cofinsst.pCOFINS) || Positivo(cofinsst.qBCProd) ||
          Positivo(cofinsst.vAliqProd) || Positivo(cofinsst.vCOFINS)) {
        RegraItem("749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: ", n);
      }
    }
    // Restricted to normal documents and to four CST codes for which the tax must equal base times
    // rate. The rate is a percentage, hence the division by 100: base 200.00 at 18 gives 36.00,
    // and a declared 36.05 exceeds the 0.01 tolerance.
    if ((icms.CST == C::cst00 || icms.CST == C::cst10 || icms.CST == C::cst20 ||
         icms.CST == C::cst70) &&
        ide.finNFe == TdocFinalidadeNFe::fnNormal &&
        Difere(D(icms.vICMS), D(icms.vBC) * D(icms.pICMS) / 100, 0.01)) {
      RegraItem("528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: ", n);
    }
    // An exemption granted for Suframa depends on the buyer's registration, so the item's reason
    // is checked against a field of the recipient.
    if (icms.motDesICMS == TdocMotivoDesoneracaoICMS::mdiSuframa && Vazio(NFe.Dest.ISUF)) {
      RegraItem("625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para "
                "ZFM [nItem: ",
                n);
    }
    const TISSQN& iss = imp.ISSQN;
    // Any single ISSQN field, even the service code alone, marks the item as taxed by the
    // municipality and makes the emitter's municipal registration mandatory.
    if (Vazio(NFe.Emit.IM) && (Positivo(iss.vBC) || Positivo(iss.vAliq) ||
                                Positivo(iss.vISSQN) || iss.cMunFG > 0 || !Vazio(iss.cListServ))) {
      RegraItem("530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição "
                "Municipal [nItem: ",
                n);
    }
    // A code of 0 means it was not given and is not tested.
    if (iss.cMunFG > 0 && !ValidarMunicipio(iss.cMunFG)) {
      RegraItem("287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: ", n);
    }

    // Rules that came with layout 4.00: product codes, batches, medicines and LPG. For older
    // layouts the block is skipped, so combustivel_outra_uf stays false.
    if (v4) {
      const bool ean = TemGTIN(prod.cEAN);
      const bool ean_trib = TemGTIN(prod.cEANTrib);
      // Check digit and prefix are separate rules, so one bad code can produce both 611 and 882.
      // The same holds for the taxable unit's code below.
      if (ean && !ValidarGTIN(prod.cEAN)) RegraItem("611-Rejeição: GTIN (cEAN) inválido [nItem: ", n);
      if (ean && !ValidarPrefixoGTIN(prod.cEAN)) {
        RegraItem("882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: ", n);
      }
      // The two codes go together: giving one without the other is an error in either direction,
      // 885 here and 886 below.
      if (ean && !ean_trib) {
        RegraItem("885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável "
                  "[nItem: ",
                  n);
      }
      if (ean_trib && !ValidarGTIN(prod.cEANTrib)) {
        RegraItem("612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: ", n);
      }
      if (ean_trib && !ValidarPrefixoGTIN(prod.cEANTrib)) {
        RegraItem("884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido "
                  "[nItem: ",
                  n);
      }
      if (ean_trib && !ean) {
        RegraItem("886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN "
                  "[nItem: ",
                  n);
      }
      // Tests for a blank field and not with TemGTIN, so "SEM GTIN" satisfies the rule: the
      // absence of a code has to be declared.
      if (Vazio(prod.cEAN)) {
        RegraItem("889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: ", n);
      }
      if (prod.indEscala == TdocIndEscala::ieNaoRelevante && Vazio(prod.CNPJFab)) {
        RegraItem("879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não "
                  "informado CNPJ do Fabricante [nItem: ",
                  n);
      }
      if (!Vazio(prod.CNPJFab) && !ValidarCNPJ(prod.CNPJFab)) {
        RegraItem("489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: ", n);
      }
      const TComb& comb = prod.comb;
      if (comb.cProdANP == kGLP && !IgualSemCaixa(prod.uTrib, "KG")) {
        RegraItem("854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto "
                  "informado [nItem: ",
                  n);
      }
      // A batch made at the very moment of emission, or expiring on its manufacturing date,
      // passes. Messages name the item and not the batch, so two bad batches give the same line
      // twice.
      for (int r = 0; r < prod.rastro.Count(); ++r) {
        const TRastroCollectionItem& lote = prod.rastro.Items(r);
        if (lote.dFab > ide.dEmi) {
          RegraItem("877-Rejeição: Data de fabricação maior que a data de processamento [nItem: ",
                    n);
        }
        if (lote.dVal < lote.dFab) {
          RegraItem("870-Rejeição: Data de validade incompatível com data de fabricação [nItem: ",
                    n);
        }
      }
      const std::string cfop = Digitos(prod.CFOP);
      constexpr std::string_view kCFOPsMed[] = {"5922", "6922", "5118", "6118",
                                                "5119", "6119", "5120", "6120"};
      // True when the item's CFOP is one of the eight listed, for which medicines need no batch
      // data.
      bool cfop_livre = false;
      for (std::string_view c : kCFOPsMed) cfop_livre = cfop_livre || cfop == c;
      using F = TdocFinalidadeNFe;
      using P = TdocPresencaComprador;
      // A medicine with an ANVISA code needs at least one batch on the item. Exempt are
      // complementary, adjustment and return documents, internet and telephone sales, incoming
      // documents and the listed CFOPs; one exemption is enough.
      for (int m = 0; m < prod.med.Count(); ++m) {
        if (!Vazio(prod.med.Items(m).cProdANVISA) && prod.rastro.Count() == 0 &&
            ide.finNFe != F::fnComplementar && ide.finNFe != F::fnAjuste &&
            ide.finNFe != F::fnDevolucao && ide.indPres != P::pcInternet &&
            ide.indPres != P::pcTeleatendimento && !cfop_livre && ide.tpNF == TTipoNFe::tnSaida) {
          RegraItem("873-Rejeição: Operação com medicamentos e não informado os campos de "
                    "rastreabilidade [nItem: ",
                    n);
        }
      }
      if (comb.cProdANP != kGLP &&
          (Positivo(comb.pGLP) || Positivo(comb.pGNn) || Positivo(comb.pGNi))) {
        RegraItem("461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para "
                  "produto diferente de GLP [nItem: ",
                  n);
      }
      // Raw values are integers with four decimal places, so 100 percent is 1000000 and the
      // comparison is exact. Shares of 60, 25 and 15 pass; 60, 25 and 14.99 give 999900 and break
      // the rule.
      if (comb.cProdANP == kGLP && (comb.pGLP + comb.pGNn + comb.pGNi).raw() != 100 * 10000) {
        RegraItem("855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi "
                  "diferente de 100 [nItem: ",
                  n);
      }
      if (!Vazio(comb.UFcons) && !IgualSemCaixa(comb.UFcons, NFe.Emit.EnderEmit.UF)) {
        combustivel_outra_uf = true;
      }
    }
    // One import item marks the whole document, which lifts the check of the document total
    // further down.
    if (platform::Aparar(prod.CFOP).rfind('3', 0) == 0) importacao = true;
    if (prod.veicProd.tpOP == TdocTipoOperacao::toFaturamentoDireto) faturamento_direto = true;

    // These amounts are added for every item, even one marked as not part of the total. The ICMS,
    // ST and FCP amounts further down are added just for items that are.
    s.vFrete += D(prod.vFrete);
    s.vSeg += D(prod.vSeg);
    s.vDesc += D(prod.vDesc);
    s.vOutro += D(prod.vOutro);
    s.vIPI += D(imp.IPI.vIPI);
    s.vII += D(imp.II.vII);
    s.vICMSDeson += D(icms.vICMSDeson);
    s.vIPIDevol += D(det.vIPIDevol);
    s.vTotTrib += D(imp.vTotTrib);
    (servico ? s.vPISServ : s.vPIS) += D(imp.PIS.vPIS);
    (servico ? s.vCOFINSServ : s.vCOFINS) += D(imp.COFINS.vCOFINS);
    if (prod.IndTot == TdocIndicadorTotal::itSomaTotalNFe) {
      s.vBC += D(icms.vBC);
      s.vICMS += D(icms.vICMS);
      s.vBCST += D(icms.vBCST);
      s.vICMSST += D(icms.vICMSST);
      s.vFCP += D(icms.vFCP);
      s.vFCPST += D(icms.vFCPST);
      s.vFCPSTRet += D(icms.vFCPSTRet);
      s.vICMSMonoReten += D(icms.vICMSMonoReten);
      // ST contributions are added when the item says they are part of the total. The sum feeds
      // the document total below and has no declared total of its own to match.
      if (imp.PISST.indSomaPISST == TIndSomaPISST::ispPISSTCompoe) s.vPISST += D(imp.PISST.vPIS);
      if (imp.COFINSST.indSomaCOFINSST == TIndSomaCOFINSST::iscCOFINSSTCompoe) {
        s.vCOFINSST += D(imp.COFINSST.vCOFINS);
      }
    }
    // Services are left out because their value enters through the ISSQN totals. In an adjustment
    // document the goods count even when they are marked as not part of the total.
    if (!servico && (prod.IndTot == TdocIndicadorTotal::itSomaTotalNFe ||
                     ide.finNFe == TdocFinalidadeNFe::fnAjuste)) {
      s.vProd += D(prod.vProd);
    }
  }

  // --- totals against the items ---
  const TICMSTot& tot = NFe.Total.ICMSTot;
  const TDest& dest = NFe.Dest;
  const std::string& uf_emit = NFe.Emit.EnderEmit.UF;
  // All the conditions must hold together: recipient and delivery place both in the emitter's
  // state, and a recipient that is not the emitter itself. Interstate fuel consumption lifts the
  // rule.
  if (!combustivel_outra_uf && ide.idDest == TdocDestinoOperacao::doInterestadual &&
      dest.EnderDest.UF == uf_emit && dest.CNPJCPF != NFe.Emit.CNPJCPF &&
      NFe.Entrega.UF == uf_emit) {
    Regra("772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente");
  }
  // Reports a difference in either direction, above or below the declared amount, within the
  // default tolerance of Difere.
  const auto total = [&](double soma, const platform::Currency& declarado,
                         std::string_view mensagem) {
    if (Difere(soma, D(declarado))) Regra(mensagem);
  };
  total(s.vBC, tot.vBC, "531-Rejeição: Total da BC ICMS difere do somatório dos itens");
  total(s.vICMS, tot.vICMS, "532-Rejeição: Total do ICMS difere do somatório dos itens");
  total(s.vICMSDeson, tot.vICMSDeson,
        "795-Rejeição: Total do ICMS desonerado difere do somatório dos itens");
  total(s.vBCST, tot.vBCST, "533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens");
  total(s.vICMSST, tot.vST, "534-Rejeição: Total do ICMS-ST difere do somatório dos itens");
  total(s.vProd, tot.vProd,
        "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens");
  total(s.vFrete, tot.vFrete, "535-Rejeição: Total do Frete difere do somatório dos itens");
  total(s.vSeg, tot.vSeg, "536-Rejeição: Total do Seguro difere do somatório dos itens");
  total(s.vDesc, tot.vDesc, "537-Rejeição: Total do Desconto difere do somatório dos itens");
  total(s.vII, tot.vII, "601-Rejeição: Total do II difere do somatório dos itens");
  total(s.vIPI, tot.vIPI, "538-Rejeição: Total do IPI difere do somatório dos itens");
  // Goods are compared with the ICMS totals here; the PIS and COFINS of services are compared with
  // the ISSQN totals in rules 608 and 609.
  total(s.vPIS, tot.vPIS,
        "602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS");
  total(s.vCOFINS, tot.vCOFINS,
        "603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS");
  total(s.vOutro, tot.vOutro, "604-Rejeição: Total do vOutro difere do somatório dos itens");
  total(s.vPISServ, NFe.Total.ISSQNtot.vPIS,
        "608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN");
  total(s.vCOFINSServ, NFe.Total.ISSQNtot.vCOFINS,
        "609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN");
  total(s.vFCP, tot.vFCP, "861-Rejeição: Total do FCP difere do somatório dos itens");
  // These three totals are compared for model 55. For an NFC-e the sums are still built, and two
  // of them still enter the document total below.
  if (ide.modelo == 55) {
    total(s.vFCPST, tot.vFCPST, "862-Rejeição: Total do FCP ST difere do somatório dos itens");
    total(s.vFCPSTRet, tot.vFCPSTRet,
          "859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do "
          "somatório dos itens");
    total(s.vIPIDevol, tot.vIPIDevol,
          "863-Rejeição: Total do IPI devolvido difere do somatório dos itens");
  }
  // Rebuilds the document total from the item sums. The services' value is the exception: it is
  // taken from the declared ISSQN total. Products of 100.00 with freight of 10.00 and a discount
  // of 5.00 give 105.00.
  double calculado = s.vProd + D(NFe.Total.ISSQNtot.vServ) + s.vFrete + s.vSeg + s.vOutro +
                     s.vII + s.vIPI + s.vPISST + s.vCOFINSST - s.vDesc - s.vICMSDeson;
  // With direct billing of a vehicle, ST, its FCP, the retained single-phase ICMS and the returned
  // IPI stay out of the expected total.
  if (!faturamento_direto) calculado += s.vICMSST + s.vFCPST + s.vICMSMonoReten + s.vIPIDevol;
  // The relieved ICMS may be deducted from the total or not, so two results are accepted: products
  // of 100.00 with 18.00 relieved allow 82.00 or 100.00, while 90.00 breaks the rule. The
  // tolerance of 0.009 lies below one cent, so a difference of 0.01 already counts.
  if (!importacao && Difere(D(tot.vNF), calculado, 0.009) &&
      Difere(D(tot.vNF), calculado + s.vICMSDeson, 0.009)) {
    Regra("610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da "
          "NF.");
  }
  total(s.vTotTrib, tot.vTotTrib,
        "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens");

  // --- payments ---
  double pagamentos = 0;
  bool sem_pagamento = false;
  for (int i = 0; i < NFe.pag.Count(); ++i) {
    pagamentos += D(NFe.pag.Items(i).vPag);
    if (NFe.pag.Items(i).tPag == TdocFormaPagamento::fpSemPagamento) sem_pagamento = true;
  }
  const double vNF = D(tot.vNF);
  const double troco = D(NFe.pag.vTroco);
  using F = TdocFinalidadeNFe;
  // Normal and complementary documents from 4.00 on. A shortfall is an error for the NFC-e alone;
  // the two rules about change apply to both models.
  if (v4 && (ide.finNFe == F::fnNormal || ide.finNFe == F::fnComplementar)) {
    if (nfce && sem_pagamento) {
      Regra("899-Rejeição: Informado incorretamente o campo meio de pagamento");
    }
    if (nfce && vNF - pagamentos > kTolerancia) {
      Regra("865-Rejeição: Total dos pagamentos menor que o total da nota");
    }
    // For a total of 95.00 paid with 100.00, change of 0 gives 866, change of 5.00 passes, and
    // change of 4.00 gives 869 because 100.00 less 4.00 is 96.00.
    if (std::fabs(troco) <= kTolerancia && pagamentos - vNF > kTolerancia) {
      Regra("866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior "
            "que o total da nota");
    }
    if (troco > kTolerancia && Difere(pagamentos - troco, vNF)) {
      Regra("869-Rejeição: Valor do troco incorreto");
    }
  } else if (v4 && ide.finNFe == F::fnDevolucao) {
    // In a return every payment entry must say that there is no payment. Each entry that says
    // otherwise adds its own line.
    for (int i = 0; i < NFe.pag.Count(); ++i) {
      if (NFe.pag.Items(i).tPag != TdocFormaPagamento::fpSemPagamento) {
        Regra("871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem "
              "Pagamento");
      }
    }
  } else if (!v4 && nfce && Difere(pagamentos, vNF)) {
    // Before 4.00 the payments of an NFC-e must equal the total in both directions, and the change
    // field plays no part.
    Regra("767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal");
  }
}

}  // namespace fiscal
