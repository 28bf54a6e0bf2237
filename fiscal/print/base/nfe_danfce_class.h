// TBalcNFeDANFCEClass: the options of the NFC-e DANFCe renderers (roll,
// item lines, QR code and logo beside the text, payment lines) and the
// payment description rule.
#pragma once

#include <set>
#include <string>

#include "fiscal/model/document/nfe_payment.h"
#include "fiscal/print/base/danfe_report.h"

namespace fiscal {

enum class TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };
using TDescricaoPagamentos = std::set<TDescricaoPagamento>;

class TBalcNFeDANFCEClass : public TBalcDFeDANFeReport {
 public:
  int LarguraBobina = 302;
  bool ImprimeDescAcrescItem = true;
  bool ImprimeItens = true;
  bool ImprimeQRCodeLateral = false;
  bool ImprimeLogoLateral = false;
  int EspacoFinal = 38;
  TDescricaoPagamentos DescricaoPagamentos = {TDescricaoPagamento::icaTipo,
                                              TDescricaoPagamento::icaBandeira};
  bool FormatarNumeroDocumento = true;
  // Per job, set by the caller.
  platform::Currency vTroco;
  bool ViaConsumidor = false;

  // Setting either true clears the other.
  bool ImprimeEmUmaLinha() const { return uma_linha_; }
  void SetImprimeEmUmaLinha(bool valor);
  bool ImprimeEmDuasLinhas() const { return duas_linhas_; }
  void SetImprimeEmDuasLinhas(bool valor);

  // The payment line's description: means, brand and authorisation as
  // DescricaoPagamentos asks.
  virtual std::string ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const;

 private:
  bool uma_linha_ = false;
  bool duas_linhas_ = false;
};

}  // namespace fiscal
