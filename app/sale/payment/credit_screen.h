// `Tfrmentrada` ("Crediário"): a store-credit plan with a down payment. It
// proposes a down payment of one instalment's share, lets the cashier change
// its amount, date and form and the interest rate, shows the schedule and,
// on OK, appends the down payment and every instalment to the payment list.
#pragma once

#include <string>
#include <vector>

#include "app/finance/customers/screen_parts.h"
#include "app/sale/payment/instalment_plans.h"

namespace app {

class Tdm;

inline constexpr const char* kFormEntrada = "Tfrmentrada";

class Tfrmentrada : public TTelaCadastro {
 public:
  Tfrmentrada(Tdm& Dados, TPlanoParcelamento Plano, double Valor);

  std::string codigo_parcelamento;
  double vl_parcelar = 0;
  std::string data_inicial;
  bool entrou = false;

  void FormActivate();
  // The schedule rebuilt for the amount to finance.
  void Gerar_Parcelas_Crediario(double Financiado);
  double Total_Crediario() const;
  void formasClick();
  void btbuscavencClick();
  void btvencClick();
  void btokClick();

  const std::vector<TParcelaPlano>& Parcelas() const noexcept { return FParcelas; }

 private:
  void Teclas(TControle& C);
  void Sair(TControle& C);
  void Mostrar();
  double Financiado() const;
  std::string Forma_Selecionada() const;

  Tdm& FDm;
  TPlanoParcelamento FPlano;
  std::vector<TParcelaPlano> FParcelas;
  std::string FFormaEntrada;
  int FEventoEntrada = 0;
};

}  // namespace app
