// TBalcDFeDANFeReport: the base of every renderer of an NF-e or NFC-e: the
// link to the fiscal component, the print operations the component and the
// application call (each renderer overrides those it supports), and the
// text rules that turn fields of the document into printed texts.
#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/model/document/nfe_root.h"
#include "fiscal/print/base/dfe_report.h"
#include "fiscal/print/base/nfe_component_link.h"
#include "platform/currency.h"

namespace fiscal {

enum class TdocTributos { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd { infNenhum, infDescricao, infSeparadamente };
enum class TValorLiquido { TVLDesconto, TVLOutros, TVLFrete, TVLSeguros };
using TValoresLiquido = std::set<TValorLiquido>;

class TBalcDFeDANFeReport : public TBalcDFeReport {
 public:
  TBalcDFeDANFeReport() = default;
  // Unlinks the fiscal component.
  ~TBalcDFeDANFeReport() override;

  // --- link to the fiscal component ---
  TBalcNFeLink* BalcNFe() const { return balc_nfe_; }
  // Links the component (which is given this report as its DANFE) or,
  // with null, unlinks it. A component that is no NF-e component raises
  // "BalcDANFE.NFE deve ser do tipo TBalcNFe" and the old link stays.
  void SetBalcNFe(TBalcDFeComponente* AValue);

  TBalcTipoImpressao TipoDANFE() const { return tipo_danfe_; }
  virtual void SetTipoDANFE(TBalcTipoImpressao AValue) { tipo_danfe_ = AValue; }

  // --- options ---
  bool QuebraLinhaEmDetalhamentos = true;
  bool ImprimeTotalLiquido = false;
  TdocTributos ImprimeTributos = TdocTributos::trbNormal;
  bool ExibeICMSDesoneradoComoDesconto = false;
  bool ExibeTotalTributosItem = false;
  TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
  bool ImprimeCodigoEan = false;
  bool ImprimeInfContr = true;
  bool ImprimeNomeFantasia = false;
  bool ImprimeXPedNItemPed = false;
  // Per job, set by the caller.
  std::string Protocolo;
  bool Cancelada = false;
  platform::Currency vTribFed;
  platform::Currency vTribEst;
  platform::Currency vTribMun;
  std::string FonteTributos;
  std::string ChaveTributos;

  // --- print operations; a null document means the linked list ---
  virtual void ImprimirDANFE(TNFe* ANFe = nullptr);
  // Sets Cancelada, prints through ImprimirDANFE and clears it again, also
  // when printing fails.
  virtual void ImprimirDANFECancelado(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEResumido(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEPDF(std::ostream* AStream, TNFe* ANFe);
  virtual void ImprimirDANFEResumidoPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEResumidoPDF(std::ostream* AStream, TNFe* ANFe);
  virtual void ImprimirEVENTO(TNFe* ANFe = nullptr);
  virtual void ImprimirEVENTOPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirEVENTOPDF(std::ostream* AStream, TNFe* ANFe);
  virtual void ImprimirINUTILIZACAO(TNFe* ANFe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(std::ostream* AStream, TNFe* ANFe);
  virtual void ImprimirCupomVerde(const std::string& QRCode, const std::string& MsgRodape,
                                  TNFe* ANFe = nullptr);

  // Every document of the linked component's list (none without a link).
  std::vector<TNFe*> DocumentosDoComponente() const;

  // The renderer's class name, as the "not implemented" message names it.
  virtual std::string NomeClasse() const { return "TBalcDFeDANFeReport"; }

  // The document's folder rule: the linked component's GetPath for the
  // document at IndexImpressaoIndividual.
  std::string GetSeparadorPathPDF(const std::string& APath) override;

  // --- text rules ---
  // The component's line-break mark; "|" without one.
  std::string CaractereQuebraDeLinha() const;
  // CR LF with QuebraLinhaEmDetalhamentos, else " - ".
  virtual std::string SeparadorDetalhamentos() const;
  virtual std::string ManterCodigo(std::string_view scEAN, std::string_view scProd) const;
  virtual std::string ManterNomeImpresso(std::string_view sXNome, std::string_view sXFant) const;
  virtual std::string ManterUnidades(std::string_view sUCom, std::string_view sUTrib) const;
  virtual std::string ManterQuantidades(double dQCom, double dQTrib);
  virtual std::string ManterValoresUnitarios(double dVCom, double dVTrib);
  virtual std::string ManterInfAdFisco(const TNFe& ANFe) const;
  // " CNPJ: " or " CPF: " and the number in its layout; empty for none.
  virtual std::string TrataDocumento(std::string_view sCNPJCPF) const;
  virtual std::string ManterinfAdProd(const TNFe& aNFE, int inItem);
  virtual std::string ManterXPedNItemPed(const TNFe& aNFE, int inItem) const;
  virtual std::string ManterInfCompl(const TNFe& ANFe) const;
  virtual std::string ManterInfContr(const TNFe& ANFe) const;
  virtual std::string ManterObsFisco(const TNFe& ANFe) const;
  virtual std::string ManterProcreferenciado(const TNFe& ANFe) const;
  virtual std::string ManterVprod(double dVProd, double dvDesc) const;
  virtual std::string ManterCst(TdocCRT dCRT, TCSOSNIcms dCSOSN, TCSTIcms dCST) const;
  virtual std::string ManterdvTotTrib(double dvTotTrib) const;
  std::string ManterXProd(const TNFe& aNFE, int inItem);

  double CalcularValorLiquidoItem(const TNFe& ANFE, int ANItem,
                                  const TValoresLiquido& ATipoCalculo) const;
  double CalcularValorLiquidoItem(const TNFe& ANFE, int ANItem) const;
  double CalcularValorDescontoItem(const TNFe& ANFE, int ANItem) const;
  double CalcularValorDescontoTotal(const TNFe& ANFE) const;

 protected:
  // Raises "<operation> não implementado em: <class>".
  [[noreturn]] void NaoImplementado(const std::string& operacao) const;

 private:
  friend class TBalcNFeLink;
  TBalcNFeLink* balc_nfe_ = nullptr;
  TBalcTipoImpressao tipo_danfe_ = TBalcTipoImpressao::tiRetrato;
};

// True for a valid 0-based item index of the document.
inline bool ItemValido(const TNFe& ANFe, int inItem) {
  return inItem >= 0 && inItem < ANFe.Det.Count();
}

inline double Dbl(platform::Currency valor) { return valor.to_double(); }

}  // namespace fiscal
