// The text rules of the DANFE base: item code, name, units, quantities,
// CST, the item's additional text and the document's free texts.
#include "fiscal/model/codes/code_tables_events.h"
#include "fiscal/print/base/danfe_report.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

const char* const kCRLF = "\r\n";

template <class Colecao, class Linha>
std::string ListaComQuebras(const Colecao& colecao, const std::string& quebra, Linha linha) {
  if (colecao.Count() == 0) return {};
  std::string r;
  for (int i = 0; i < colecao.Count(); ++i) {
    if (i > 0) r += quebra;
    r += linha(colecao.Items(i));
  }
  return r + quebra + " ";
}

}  // namespace

std::string TBalcDFeDANFeReport::CaractereQuebraDeLinha() const {
  return balc_nfe_ != nullptr ? balc_nfe_->QuebradeLinha() : "|";
}

std::string TBalcDFeDANFeReport::SeparadorDetalhamentos() const {
  return QuebraLinhaEmDetalhamentos ? kCRLF : " - ";
}

std::string TBalcDFeDANFeReport::ManterCodigo(std::string_view scEAN,
                                              std::string_view scProd) const {
  const std::string ean = Trim(scEAN);
  if (ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
  return Trim(scProd);
}

std::string TBalcDFeDANFeReport::ManterNomeImpresso(std::string_view sXNome,
                                                    std::string_view sXFant) const {
  if (ImprimeNomeFantasia && !sXFant.empty()) return std::string(sXFant);
  return std::string(sXNome);
}

std::string TBalcDFeDANFeReport::ManterUnidades(std::string_view sUCom,
                                                std::string_view sUTrib) const {
  std::string r = Trim(sUCom);
  const std::string trib = Trim(sUTrib);
  if (!trib.empty()) r += kCRLF + trib;
  return r;
}

std::string TBalcDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib) {
  std::string r = FormatarQuantidade(dQCom, true);
  if (dQTrib > 0) r += kCRLF + FormatarQuantidade(dQTrib, true);
  return r;
}

std::string TBalcDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib) {
  std::string r = FormatarValorUnitario(dVCom);
  if (dVTrib > 0) r += kCRLF + FormatarValorUnitario(dVTrib);
  return r;
}

std::string TBalcDFeDANFeReport::ManterVprod(double dVProd, double dvDesc) const {
  return FormatarValor(ImprimeTotalLiquido ? dVProd - dvDesc : dVProd);
}

std::string TBalcDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) const {
  return ExibeTotalTributosItem ? FormatarValor(dvTotTrib) : "0,00";
}

std::string TBalcDFeDANFeReport::ManterCst(TdocCRT dCRT, TCSOSNIcms dCSOSN, TCSTIcms dCST) const {
  if (dCRT == TdocCRT::crtSimplesNacional || dCRT == TdocCRT::crtMEI) {
    // Single-phase fuel situations keep their CST in the simplified regime.
    if (dCST == TCSTIcms::cst02 || dCST == TCSTIcms::cst15 || dCST == TCSTIcms::cst53 ||
        dCST == TCSTIcms::cst61)
      return ICMSCSTToStr(dCST);
    return CSOSNToStr(dCSOSN);
  }
  return ICMSCSTToStr(dCST);
}

std::string TBalcDFeDANFeReport::TrataDocumento(std::string_view sCNPJCPF) const {
  if (sCNPJCPF.empty()) return {};
  // Labelled by its figures, so that a CNPJ written with punctuation is
  // still a CNPJ.
  const bool cnpj = platform::SomenteNumeros(sCNPJCPF).size() == 14;
  return (cnpj ? " CNPJ: " : " CPF: ") + FormatarCNPJouCPF(sCNPJCPF);
}

std::string TBalcDFeDANFeReport::ManterinfAdProd(const TNFe& aNFE, int inItem) {
  if (ExibeInforAdicProduto != TinfAdcProd::infDescricao || !ItemValido(aNFE, inItem)) return {};
  std::string texto = TrocarQuebraDeLinha(Trim(aNFE.Det.Items(inItem).infAdProd),
                                          CaractereQuebraDeLinha(), SeparadorDetalhamentos());
  if (!texto.empty()) texto = SeparadorDetalhamentos() + texto;
  return texto;
}

std::string TBalcDFeDANFeReport::ManterXPedNItemPed(const TNFe& aNFE, int inItem) const {
  const TProd& prod = aNFE.Det.Items(inItem).Prod;
  if (!ImprimeXPedNItemPed || (prod.xPed.empty() && prod.nItemPed.empty())) return {};
  const std::string texto = ";N.Pedido = " + prod.xPed + "  " + "N.Item = " + prod.nItemPed;
  return Substituir(texto, ";", SeparadorDetalhamentos());
}

std::string TBalcDFeDANFeReport::ManterXProd(const TNFe& aNFE, int inItem) {
  if (!ItemValido(aNFE, inItem)) return {};
  return aNFE.Det.Items(inItem).Prod.xProd + ManterinfAdProd(aNFE, inItem) +
         ManterXPedNItemPed(aNFE, inItem);
}

std::string TBalcDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) const {
  std::string texto = ANFe.InfAdic.infAdFisco;
  if (texto.size() >= 2 && texto.compare(texto.size() - 2, 2, kCRLF) == 0)
    texto.resize(texto.size() - 2);
  const auto& adic = ANFe.InfAdic;
  if (!texto.empty() && (!adic.infCpl.empty() || adic.obsFisco.Count() > 0 ||
                         adic.procRef.Count() > 0 || adic.obsCont.Count() > 0)) {
    const std::string quebra = CaractereQuebraDeLinha();
    if (texto.size() < quebra.size() ||
        texto.compare(texto.size() - quebra.size(), quebra.size(), quebra) != 0)
      texto += quebra;
  }
  return texto;
}

std::string TBalcDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) const {
  return ANFe.InfAdic.infCpl;
}

std::string TBalcDFeDANFeReport::ManterInfContr(const TNFe& ANFe) const {
  if (!ImprimeInfContr) return {};
  return ListaComQuebras(ANFe.InfAdic.obsCont, CaractereQuebraDeLinha(),
                         [](const TobsContCollectionItem& o) { return o.xCampo + ": " + o.xTexto; });
}

std::string TBalcDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) const {
  return ListaComQuebras(ANFe.InfAdic.obsFisco, CaractereQuebraDeLinha(),
                         [](const TobsFiscoCollectionItem& o) { return o.xCampo + ": " + o.xTexto; });
}

std::string TBalcDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) const {
  return ListaComQuebras(ANFe.InfAdic.procRef, CaractereQuebraDeLinha(),
                         [](const TprocRefCollectionItem& p) {
                           return "PROCESSO OU ATO CONCESSÓRIO Nº: " + p.nProc + " - ORIGEM: " +
                                  IndicadorProcessoToDescricao(p.indProc);
                         });
}

// --- values -------------------------------------------------------------------

double TBalcDFeDANFeReport::CalcularValorDescontoItem(const TNFe& ANFE, int ANItem) const {
  if (!ItemValido(ANFE, ANItem)) return 0;
  const auto& det = ANFE.Det.Items(ANItem);
  platform::Currency desconto = det.Prod.vDesc;
  if (ExibeICMSDesoneradoComoDesconto) desconto += det.Imposto.ICMS.vICMSDeson;
  return Dbl(desconto);
}

double TBalcDFeDANFeReport::CalcularValorDescontoTotal(const TNFe& ANFE) const {
  platform::Currency desconto = ANFE.Total.ICMSTot.vDesc;
  if (ExibeICMSDesoneradoComoDesconto) desconto += ANFE.Total.ICMSTot.vICMSDeson;
  return Dbl(desconto);
}

double TBalcDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFE, int ANItem,
                                                     const TValoresLiquido& ATipoCalculo) const {
  if (!ItemValido(ANFE, ANItem)) return 0;
  const TProd& prod = ANFE.Det.Items(ANItem).Prod;
  double valor = Dbl(prod.vProd);
  if (ATipoCalculo.count(TValorLiquido::TVLDesconto)) valor -= CalcularValorDescontoItem(ANFE, ANItem);
  if (ATipoCalculo.count(TValorLiquido::TVLOutros)) valor += Dbl(prod.vOutro);
  if (ATipoCalculo.count(TValorLiquido::TVLFrete) || ATipoCalculo.count(TValorLiquido::TVLSeguros))
    valor += Dbl(prod.vFrete + prod.vSeg);
  return valor;
}

double TBalcDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFE, int ANItem) const {
  return CalcularValorLiquidoItem(ANFE, ANItem,
                                  {TValorLiquido::TVLDesconto, TValorLiquido::TVLOutros,
                                   TValorLiquido::TVLFrete, TValorLiquido::TVLSeguros});
}

}  // namespace fiscal
