/*
 * Pins the payment forms and card brands, first as codes through the shared lenient checks and
 * then as display names. The name of a payment form can depend on a second argument, a free
 * description, so those rows carry an input text as well as the expected one. NaoInformado
 * supplies the card brand value that stands for an empty code.
 */
#include <gtest/gtest.h>

#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/model/codes/enum_conversion.h"
#include "tests/fiscal/model/codes/code_case.h"

namespace fiscal {
namespace {

using testing::Lenient;

TEST(CodeTablesPayment, LenientTables) {
  using F = TdocFormaPagamento;
  using B = TdocBandeiraCartao;
  // Codes are matched with their leading zero, so "1" is refused although "01" is valid in both
  // tables. An empty text is refused as a payment form, but for a card brand it is read as
  // NaoInformado and not as the fallback bcVisa.
  const testing::LenientCase cases[] = {
      Lenient<F>("TdocFormaPagamento", FormaPagamentoToStr, StrToFormaPagamento,
                 {{F::fpDinheiro, "01"}, {F::fpValeAlimentacao, "10"}, {F::fpOutro, "99"},
                  {F::fpPagamentoInstantaneoEstatico, "20"}, {F::fpPagamentoPosterior, "91"}},
                 {}, {"6", "1", ""}, F::fpDinheiro),
      Lenient<B>("TdocBandeiraCartao", BandeiraCartaoToStr, StrToBandeiraCartao,
                 {{B::bcVisa, "01"}, {B::bcTicket, "27"}, {B::bcOutros, "99"},
                  {NaoInformado<B>(), ""}},
                 {}, {"28", "1"}, B::bcVisa),
  };
  for (const auto& c : cases) testing::CheckLenient(c);
}

TEST(CodeTablesPayment, PaymentNames) {
  using F = TdocFormaPagamento;
  struct Row {
    F value;
    const char* descricao;  // xPag
    const char* nome;
  };
  // The free description counts only for fpOutro, and only when it is not empty: fpOutro with ""
  // gives "Outro", and fpDinheiro ignores "Qualquer" and stays "Dinheiro".
  const Row rows[] = {
      {F::fpOutro, "Cartão presente", "Cartão presente"},
      {F::fpOutro, "", "Outro"},
      {F::fpDinheiro, "Qualquer", "Dinheiro"},
      {F::fpCartaoCredito, "", "Cartão de Crédito"},
      {F::fpCreditoLoja, "", "Cartão da Loja (Private Label)"},
      {F::fpDepositoBancario, "", "Deposito Bancário"},
      {F::fpPagamentoInstantaneo, "", "PIX - Dinâmico"},
      {F::fpRegimeEspecial, "", "Regime Especial NFF"},
      {F::fpFalhaHardware, "", "Falha de hardware do sistema emissor"},
      {F::fpPagamentoPosterior, "", "Pagamento Posterior"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormaPagamentoToDescricao(row.value, row.descricao), row.nome);
  }
  EXPECT_EQ(FormaPagamentoToDescricaoPadrao(F::fpOutro), "Outro");
  EXPECT_EQ(FormaPagamentoToDescricaoPadrao(F::fpValeCombustivel), "Vale Combustível");
  EXPECT_EQ(FormaPagamentoToDescricao(static_cast<F>(200), ""), "");
}

TEST(CodeTablesPayment, CardBrandNames) {
  using B = TdocBandeiraCartao;
  struct Row {
    B value;
    const char* nome;
  };
  // The not-informed value and the undeclared 100 both give an empty name, so the name cannot tell
  // them apart.
  const Row rows[] = {
      {B::bcVisa, "Visa"}, {B::bcDinersClub, "Diners Club"}, {B::bcJcB, "JcB"},
      {B::bcOutros, "Outros"}, {NaoInformado<B>(), ""}, {static_cast<B>(100), ""},
  };
  for (const auto& row : rows) EXPECT_EQ(BandeiraCartaoToDescricao(row.value), row.nome);
}

}  // namespace
}  // namespace fiscal
