/*
 * Keeps the one-line and two-line item options from being on together, though both may be off, and
 * builds the description of a payment line from the parts chosen in DescricaoPagamentos.
 */
#include "fiscal/print/base/nfe_danfce_class.h"

#include "fiscal/model/codes/code_tables_payment.h"

namespace fiscal {

void TBalcNFeDANFCEClass::SetImprimeEmUmaLinha(bool valor) {
  uma_linha_ = valor;
  if (valor) duas_linhas_ = false;
}

void TBalcNFeDANFCEClass::SetImprimeEmDuasLinhas(bool valor) {
  duas_linhas_ = valor;
  if (valor) uma_linha_ = false;
}

std::string TBalcNFeDANFCEClass::ManterDescricaoPagamentos(
    const TpagCollectionItem& aPagto) const {
  const std::string descricao = FormaPagamentoToDescricao(aPagto.tPag, aPagto.xPag);
  // If a lookup or the assembly throws, the line falls back to the payment means alone, whatever
  // DescricaoPagamentos asks for.
  try {
    const std::string bandeira = BandeiraCartaoToDescricao(aPagto.tBand);
    const std::string autorizacao = aPagto.cAut.empty() ? "" : "- Aut: " + aPagto.cAut;
    std::string r;
    if (DescricaoPagamentos.count(TDescricaoPagamento::icaTipo)) r += descricao + " ";
    if (DescricaoPagamentos.count(TDescricaoPagamento::icaBandeira)) r += bandeira + " ";
    if (DescricaoPagamentos.count(TDescricaoPagamento::icaAutorizacao)) r += autorizacao;
    return r;
  } catch (const std::exception&) {
    return descricao + " ";
  }
}

}  // namespace fiscal
