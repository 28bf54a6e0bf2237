// The items of an NFC-e from the sale's cupom1 rows and the product's
// fiscal rows (prod6, prod9), with the approximate taxes of its NCM.
#include <map>
#include <string>

#include "app/core/data/data_module.h"
#include "app/core/lookups/product_lookups.h"
#include "app/emission/nfce/nfce_build_values.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "platform/balc_exception.h"

namespace app {

namespace {

// Turns each cupom1 row of the sale into one Det of the note, after the rates, products and fiscal
// rows have been loaded into maps. Within an item the steps run in dependency order: quantity and
// price give the discount and net price, these feed the tax steps, and the ICMS, FCP, PIS and
// COFINS values are then taken off the reform's base. The sale in venda_ and the component's note
// must be in place beforehand. Two results outlive the loop: codigos_, which the record pairs with
// the note's items by index, and the valor_trib_ totals.
struct TAliquotasIBPT {
  double fed = 0, est = 0, mun = 0;
};

}  // namespace

// The search takes the code exactly as prod6 holds it, punctuation included, whereas cProdANP gets
// only its digits. A code with no anp row is described as GENERICO.
std::string TEmissorNFCe::Descricao_ANP(const std::string& codigo) {
  const auto linha =
      LerLinhaNFCe(dm_.dbdados, {"select descricao from anp where codigo=:c", {{"c", codigo}}});
  return linha ? linha->Texto("descricao") : std::string("GENERICO");
}

void TEmissorNFCe::MontarItens(const TLinhaNFCe& confignf, const TLinhaNFCe& sistema,
                               const TLinhaNFCe& path) {
  fiscal::TNFe& nota = Nota();
  const bool reforma = CondicaoReforma();
  // Modalidade 0 makes the item carry a CSOSN instead of a CST and skips the whole ICMS value
  // step, so v_icms and v_fcp stay 0 for the later bases.
  const bool simples = confignf.Inteiro("modalidade") == 0;
  const bool omitir_efetivo = path.Logico("Omitir_ICMS_Efetivo");
  const TLinhaNFCe composic = LerTabelaUnica(dm_.dbdados, "composic");
  // Keyed by the cf text as stored and searched with the product's raw ncm, not its digits, so
  // both tables must write the code the same way. If a code is repeated, the last row read wins.
  std::map<std::string, TAliquotasIBPT> cf;
  for (const auto& linha : LerLinhasNFCe(dm_.dbdados, {"select * from cf", {}}))
    cf[linha.Texto("cf")] = {linha.Numero("ibpt_aliq_fed"), linha.Numero("ibpt_aliq_est"),
                             linha.Numero("ibpt_aliq_mun")};

  const auto itens = LerLinhasNFCe(
      dm_.dbdados,
      {"select * from cupom1 where numero=:n order by item", {{"n", std::int64_t{venda_}}}});
  const double frete = RoundNFCe(
      LerLinhaNFCe(dm_.dbdados,
                   {"select vl_frete from cupom where numero=:n", {{"n", std::int64_t{venda_}}}})
          ->Numero2("vl_frete"),
      3);
  // The products of the sale and their fiscal rows, by code, read once
  // (the codes go as parameters of one IN list).
  TParametrosSQL da_venda;
  // A sale of products 15 and 20 gives ":c0,:c1" with c0=15 and c1=20. A product sold twice
  // appears twice in the list, which does not double its row in the IN result.
  std::string lista;
  for (const auto& item : itens) {
    // Named from the size before the push, so each placeholder matches the parameter added just
    // below.
    const std::string nome = "c" + std::to_string(da_venda.size());
    lista += (da_venda.empty() ? ":" : ",:") + nome;
    da_venda.push_back({nome, std::int64_t{item.Inteiro("codigo")}});
  }
  std::map<int, TLinhaNFCe> produtos, fiscais, reformas;
  auto ler = [&](const char* tabela, std::map<int, TLinhaNFCe>& destino) {
    // A sale without items would otherwise produce "in ()", which is not valid SQL.
    if (da_venda.empty()) return;
    for (auto& linha : LerLinhasNFCe(dm_.dbdados, {std::string("select * from ") + tabela +
                                                       " where codigo in (" + lista + ")",
                                                   da_venda}))
      destino.emplace(linha.Inteiro("codigo"), std::move(linha));
  };
  ler("produtos", produtos);
  ler("prod6", fiscais);
  // Outside the reform the map stays empty, and the lookup in the loop then ends at the empty row.
  if (reforma) ler("prod9", reformas);
  // Stands in for a product without a prod6 or prod9 row, so the reads below need no separate path
  // for it.
  const TLinhaNFCe vazia;

  double soma_fed = 0, soma_est = 0, soma_mun = 0, soma_trib = 0;
  int n_item = 0;
  // Cleared so that a rebuild does not keep the previous note's codes. One code is pushed for each
  // Det created, and Gravar_NFCe relies on that equal order.
  codigos_.clear();
  for (const auto& item : itens) {
    ++n_item;
    // The sale's items decide: a product deleted since still goes into
    // the note; one that no longer exists stops the emission here, before
    // anything is signed or sent.
    const int codigo = item.Inteiro("codigo");
    const auto achado = produtos.find(codigo);
    if (achado == produtos.end())
      throw platform::EBalcException(
          "O produto " + std::to_string(codigo) + " do item " + std::to_string(n_item) +
          " da venda não existe mais no cadastro: a NFC-e não pode ser emitida.");
    const TLinhaNFCe* produto = &achado->second;
    const auto f6 = fiscais.find(codigo);
    const TLinhaNFCe& prod6 = f6 == fiscais.end() ? vazia : f6->second;
    const auto f9 = reformas.find(codigo);
    const TLinhaNFCe& prod9 = f9 == reformas.end() ? vazia : f9->second;
    codigos_.push_back(codigo);

    const double qtde = item.Numero("qtde");
    const double bruto = item.Numero("valor_bruto_unitario");
    const double desconto_p = item.Numero("desconto_percentual");
    // The net price is rounded per unit but the discount per line, so they may differ by a cent.
    // With 3 units at 3.33 and 10%, the net price is 3.00 and its total 9.00, while the gross 9.99
    // less a discount of 1.00 is 8.99.
    const double liquido_unit = RoundNFCe(bruto - bruto * desconto_p / 100, 2);
    const double desconto_total = RoundNFCe(desconto_p / 100 * bruto * qtde, 2);
    const double arredondamento_total =
        RoundNFCe(qtde * item.Numero("valor_arredondamento_unitario"), 2);

    auto& det = nota.Det.New();
    auto& p = det.Prod;
    auto& imp = det.Imposto;
    // Read after New, so the count already includes this item and numbering starts at 1.
    p.nItem = nota.Det.Count();

    // 1. Approximate-tax rates of the NCM.
    const std::string ncm_produto = ParteNumericaNFCe(produto->Texto("ncm"));
    // Without an NCM, or with one that cf lacks, the single rate of the settings counts as
    // federal, and the state and municipal shares are 0.
    TAliquotasIBPT aliq{0, confignf.Numero("tributos_nacionais"), 0};
    if (const auto it = cf.find(produto->Texto("ncm"));
        !produto->Texto("ncm").empty() && it != cf.end())
      aliq = it->second;
    // Each share is rounded by itself, while the item's vTotTrib rounds the sum of the rates once.
    // On 10.00 with 4.04% federal and 4.04% state, the shares are 0.40 each but the item shows
    // 0.81.
    soma_fed += RoundNFCe(liquido_unit * qtde * aliq.fed / 100, 2);
    soma_est += RoundNFCe(liquido_unit * qtde * aliq.est / 100, 2);
    soma_mun += RoundNFCe(liquido_unit * qtde * aliq.mun / 100, 2);

    // 2. The product.
    p.cProd = produto->Texto("ref");
    if (confignf.Inteiro("modalidade") > 0 && !prod6.Texto("cBenef").empty())
      p.cBenef = prod6.Texto("cBenef");
    p.xProd = produto->Texto("descricao");

    // 3. The barcode.
    const std::string barra = item.Texto("barra");
    // Two tests with different outcomes: a code that fails the first is declared as SEM GTIN,
    // while one that passes it but has an unaccepted prefix leaves both fields unassigned.
    if (ValidaGTIN(barra)) {
      if (fiscal::ValidarPrefixoGTIN(barra)) p.cEAN = p.cEANTrib = barra;
    } else {
      p.cEAN = p.cEANTrib = "SEM GTIN";
    }

    // 4. Fuel.
    const std::string anp = prod6.Texto("ANP");
    const double qtde_trib = prod6.Numero2("Qtde_Trib");
    // Qtde_Trib is the number of taxable units in one sold unit. At 120.00 with 12 of them the
    // taxable price is 10.00, and 2 sold units become 24 taxable ones, so both views total 240.00.
    // Zero or less means the two units are the same, which also avoids the division.
    const double v_un_trib = qtde_trib > 0 ? bruto / qtde_trib : bruto;
    if (!anp.empty()) {
      // std::stoi throws on an empty text, so a code without digits is read as "0".
      p.comb.cProdANP = std::stoi(ParteNumericaNFCe(anp).empty() ? "0" : ParteNumericaNFCe(anp));
      p.comb.descANP = Descricao_ANP(anp);
      p.comb.UFcons = sistema.Texto("uf");
      // Only this type carries the gas composition, whose percentages come from the shop-wide
      // composic row. vPart is the taxable unit price less its ICMS share: 10.00 at 18% gives
      // 8.20.
      if (prod6.Texto("anp_tipo") == "1") {
        p.comb.pGLP = MoedaNFCe(composic.Numero2("pGLP"));
        p.comb.pGNn = MoedaNFCe(composic.Numero2("pGNn"));
        p.comb.pGNi = MoedaNFCe(composic.Numero2("pGNi"));
        p.comb.pMixGN = MoedaNFCe(0);
        p.comb.vPart = MoedaNFCe(v_un_trib * (1 - prod6.Numero2("icms") / 100));
      }
    }

    // 5. NCM.
    p.NCM = ncm_produto.empty() ? ParteNumericaNFCe(confignf.Texto("NCM_Padrao")) : ncm_produto;

    // 6. CFOP: the product's own, else by CEST; fuel always takes its own.
    const std::string cest = produto->Texto("CEST");
    // The tables hold the CFOP without its first digit, so "102" becomes "5102".
    if (!prod6.Texto("cfop").empty())
      p.CFOP = "5" + prod6.Texto("cfop");
    else
      p.CFOP = "5" + confignf.Texto(cest.empty() ? "NFCe_CFOP_Sem_ST" : "NFCe_CFOP_Com_ST");
    if (!anp.empty()) p.CFOP = "5" + confignf.Texto("NFCe_CFOP_Produtos_Com_ANP");
    p.CEST = cest;
    if (reforma) p.indBemMovelUsado = fiscal::TIndicadorEx::tieNenhum;

    // 7. Units.
    const std::string un = produto->Texto("un");
    p.uCom = un.empty() ? "UN" : un;
    // Falls back on uCom, which must therefore be filled first.
    p.uTrib = !prod6.Texto("UN_Trib").empty() ? prod6.Texto("UN_Trib") : p.uCom;

    // 8. Quantities and values.
    p.qCom = MoedaNFCe(qtde);
    p.vUnCom = bruto;
    // The discount and the rounding adjustment share this field; vProd stays gross.
    p.vDesc = MoedaNFCe(RoundNFCe(desconto_total + arredondamento_total, 4));
    p.qTrib = MoedaNFCe(qtde_trib > 0 ? qtde_trib * qtde : qtde);
    p.vUnTrib = v_un_trib;
    p.vProd = MoedaNFCe(RoundNFCe(qtde * bruto, 2));
    // The whole freight goes on the first item, so the items add up to the sale's freight with no
    // remainder from splitting it.
    p.vFrete = MoedaNFCe(p.nItem == 1 ? frete : 0);
    p.vOutro = MoedaNFCe(RoundNFCe(item.Numero("vl_encargos") * qtde, 3));
    det.infAdProd.clear();

    // 9. ICMS situation.
    std::string situacao = prod6.Texto("cst_icms");
    // Here the product's own situation wins even for fuel, unlike the CFOP. Only when it is
    // missing do the settings decide, first by CEST and then, for fuel, by the ANP entry.
    if (situacao.empty()) {
      situacao = confignf.Texto(cest.empty() ? "NFCe_CSOSN_Sem_ST" : "NFCe_CSOSN_Com_ST");
      if (!anp.empty()) situacao = confignf.Texto("NFCe_CSOSN_Produtos_Com_ANP");
    }
    auto& icms = imp.ICMS;
    if (simples)
      icms.CSOSN = fiscal::StrToCSOSNIcms(situacao);
    else
      icms.CST = fiscal::StrToCSTIcms(CstDuasCasasNFCe(situacao));
    icms.orig = fiscal::StrToOrigemMercadoria(std::to_string(produto->Inteiro("origem")));
    icms.modBC = fiscal::TdocDeterminacaoBaseIcms::dbiValorOperacao;
    icms.modBCST = fiscal::TdocDeterminacaoBaseIcmsST::dbisListaNeutra;
    // CSOSN 500 and CST 60 both mean that ST was collected earlier. The flag steers the own ICMS
    // base in step 11 and the effective base in step 12.
    const bool st_retido =
        simples ? icms.CSOSN == fiscal::TCSOSNIcms::csosn500 : icms.CST == fiscal::TCSTIcms::cst60;

    // 10. Approximate taxes of the item.
    const double trib =
        RoundNFCe(RoundNFCe(liquido_unit * qtde * (aliq.fed + aliq.est + aliq.mun) / 100, 2), 3);
    imp.vTotTrib = MoedaNFCe(trib);
    // Rounded at each addition so that binary fractions do not build up over a long sale.
    soma_trib = RoundNFCe(soma_trib + trib, 3);

    // 11. ICMS values.
    double v_icms = 0, v_fcp = 0;
    if (!simples) {
      const double red = prod6.Numero2("red_bc") > 0 ? prod6.Numero2("red_bc") : 0;
      const double aliquota = prod6.Numero2("icms");
      double base = 0;
      if (aliquota > 0) {
        // A retained-ST item that reports effective ICMS keeps a base of 0, and so no own ICMS
        // value, though its rate is still written.
        if (!(st_retido && !omitir_efetivo)) {
          base = p.vProd.to_double();
          // With vProd 100.00, a reduction of 20 and a rate of 18, the base is 80.00 and the ICMS
          // 14.40.
          if (red > 0) base = base * (1 - red / 100);
        }
        v_icms = aliquota / 100 * base;
        const double p_fcp = prod6.Numero2("pFCP");
        // An FCP rate under 0.01 counts as none, and its base is then written as 0 too.
        const double base_fcp = p_fcp < 0.01 ? 0 : base;
        v_fcp = RoundNFCe(p_fcp / 100 * base_fcp, 2);
        icms.pRedBC = MoedaNFCe(red);
        icms.vBC = MoedaNFCe(base);
        icms.pICMS = MoedaNFCe(aliquota);
        icms.vICMS = MoedaNFCe(v_icms);
        icms.vBCFCP = MoedaNFCe(base_fcp);
        icms.pFCP = MoedaNFCe(p_fcp);
        icms.vFCP = MoedaNFCe(v_fcp);
      }
    }

    // 12. Effective ICMS of a retained-ST item.
    if (st_retido && !omitir_efetivo) icms.vBCEfet = MoedaNFCe(bruto * p.qTrib.to_double());

    // 13, 14. PIS and COFINS (both CSTs read with two places).
    std::string cst_pc = prod6.Texto("cst_pis_cofins");
    if (cst_pc.empty()) cst_pc = confignf.Texto("PIS_COFINS_CST");
    // One stored text serves both taxes, so "1" becomes "01" before either conversion. If the
    // product and the settings are both empty, each tax takes CST 07.
    cst_pc = CstDuasCasasNFCe(cst_pc);
    imp.PIS.CST = cst_pc.empty() ? fiscal::TCSTPis::pis07 : fiscal::StrToCSTPis(cst_pc);
    imp.COFINS.CST = cst_pc.empty() ? fiscal::TCSTCofins::cof07 : fiscal::StrToCSTCofins(cst_pc);
    double v_pis = 0, v_cofins = 0;
    // Only CST 01 and 99 compute a value; with another code v_pis stays 0 and takes nothing off
    // the reform's base. COFINS follows the same rule.
    if (imp.PIS.CST == fiscal::TCSTPis::pis01 || imp.PIS.CST == fiscal::TCSTPis::pis99) {
      const double base = qtde * liquido_unit;
      v_pis = prod6.Numero2("pis") / 100 * base;
      imp.PIS.vBC = MoedaNFCe(base);
      imp.PIS.pPIS = MoedaNFCe(prod6.Numero2("pis"));
      imp.PIS.vPIS = MoedaNFCe(v_pis);
    }
    if (imp.COFINS.CST == fiscal::TCSTCofins::cof01 ||
        imp.COFINS.CST == fiscal::TCSTCofins::cof99) {
      const double base = qtde * liquido_unit;
      v_cofins = prod6.Numero2("cofins") / 100 * base;
      imp.COFINS.vBC = MoedaNFCe(base);
      imp.COFINS.pCOFINS = MoedaNFCe(prod6.Numero2("cofins"));
      imp.COFINS.vCOFINS = MoedaNFCe(v_cofins);
    }

    // 15. The tax reform.
    if (reforma) {
      // Kept outside the branch because the IBS and CBS base adds it, as 0 for a product without
      // the selective tax.
      double v_is = 0;
      // The selective tax only for a product that carries it.
      if (!prod9.Texto("cstis").empty()) {
        auto& is = imp.ISel;
        is.CSTIS = fiscal::StrToCSTIS(prod9.Texto("cstis"));
        is.cClassTribIS = prod9.Texto("cclasstribis");
        is.vBCIS = bruto * qtde;
        is.pIS = prod9.Numero("aliqis");
        is.pISEspec = prod9.Numero("aliqisespec");
        is.uTrib = "UNIDAD";
        is.qTrib = qtde_trib > 0 ? qtde * qtde_trib : qtde;
        is.vIS = is.pIS / 100 * is.vBCIS;
        v_is = is.vIS;
      }
      auto& ibscbs = imp.IBSCBS;
      const std::string cst = prod9.Texto("cstcbs");
      ibscbs.CST = fiscal::StrToCSTIBSCBS(cst.empty() ? "000" : cst);
      const std::string classe = prod9.Texto("cclasstribcbs");
      ibscbs.cClassTrib = classe.empty() ? "000001" : classe;
      auto& g = ibscbs.gIBSCBS;
      // Gross value less discount, PIS, COFINS, ICMS and FCP, plus the selective tax. An item of
      // 100.00 with PIS 0.65, COFINS 3.00 and ICMS 18.00 has a base of 78.35. The vICMSUFDest,
      // vFCPUFDest and vICMSMono terms are not assigned in this loop.
      g.vBC = RoundNFCe(bruto * qtde - desconto_total - v_pis - v_cofins - v_icms -
                            imp.ICMSUFDest.vICMSUFDest.to_double() -
                            imp.ICMSUFDest.vFCPUFDest.to_double() - v_fcp -
                            icms.vICMSMono.to_double() + v_is,
                        2);
      // A rate of 0 in prod9 is taken as not filled in and becomes 0.10, which on a base of 78.35
      // gives 0.08. The CBS does the same with 0.90, but the municipal rate has no such default.
      g.gIBSUF.pIBSUF = prod9.Numero("aliqibsuf") == 0 ? 0.10 : prod9.Numero("aliqibsuf");
      g.gIBSUF.vIBSUF = RoundNFCe(g.gIBSUF.pIBSUF / 100 * g.vBC, 2);
      g.gIBSUF.gDif.pDif = prod9.Numero("aliqdifibsuf");
      g.gIBSUF.gDif.vDif = g.gIBSUF.gDif.pDif / 100 * g.vBC;
      g.gIBSUF.gDevTrib.vDevTrib = prod9.Numero("vldevtribibsuf");
      g.gIBSUF.gRed.pRedAliq = prod9.Numero("aliqredibsuf");
      g.gIBSUF.gRed.pAliqEfet = prod9.Numero("aliqefetibsuf");
      g.gIBSMun.pIBSMun = prod9.Numero("aliqibsmun");
      g.gIBSMun.vIBSMun = g.gIBSMun.pIBSMun / 100 * g.vBC;
      g.gIBSMun.gDif.pDif = prod9.Numero("aliqdifibsmun");
      g.gIBSMun.gDif.vDif = g.gIBSMun.gDif.pDif / 100 * g.vBC;
      g.gIBSMun.gDevTrib.vDevTrib = prod9.Numero("vldevtribibsmun");
      g.gIBSMun.gRed.pRedAliq = prod9.Numero("aliqredibsmun");
      g.gIBSMun.gRed.pAliqEfet = prod9.Numero("aliqefetibsmun");
      // Needs both the state and the municipal values computed above.
      g.vIBS = g.gIBSUF.vIBSUF + g.gIBSMun.vIBSMun;
      g.gCBS.pCBS = prod9.Numero("aliqcbs") == 0 ? 0.90 : prod9.Numero("aliqcbs");
      g.gCBS.vCBS = RoundNFCe(g.gCBS.pCBS / 100 * g.vBC, 2);
      g.gCBS.gDif.pDif = prod9.Numero("aliqdifcbs");
      g.gCBS.gDif.vDif = g.gCBS.gDif.pDif / 100 * g.vBC;
      g.gCBS.gDevTrib.vDevTrib = prod9.Numero("vldevtribcbs");
      g.gCBS.gRed.pRedAliq = prod9.Numero("aliqredcbs");
      g.gCBS.gRed.pAliqEfet = prod9.Numero("aliqefetcbs");
    }
  }
  // Assigned only once every item is through, so a build stopped by an exception leaves the
  // previous totals here.
  valor_trib_total = soma_trib;
  valor_trib_fed = soma_fed;
  valor_trib_est = soma_est;
  valor_trib_mun = soma_mun;
}

}  // namespace app
