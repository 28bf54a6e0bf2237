// The schedules of the instalment plans (`desdobra`): plans by days,
// monthly plans, the interest of a plan and the store-credit schedule
// with its down payment. Due dates are whole days; amounts are split at
// two places, the cent left by the split on the first instalment (on the
// last one of a store-credit schedule).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <stdexcept>
#include "platform/date_time.h"

namespace app {

// A plan as the register holds it; an empty integer column is nullopt.
struct TPlanoParcelamento {
  int codigo = 0;
  std::string descricao = {};
  std::optional<int> parcelas = {}, periodo = {}, partida = {}, forma = {}, tipo = {},
                     vencimento_dia = {};
  int inicio_parcelamento_mes_atual = 0;  // 0 "Mês corrente", 1 "Mes subsequente"
  bool com_entrada = false;
  double juro = 0;
};

// One row of a schedule (`tblvenda1`).
struct TParcelaPlano {
  platform::TDateTime venc = 0;
  double valor = 0;
  double acrescimo_p = 0;
  double acrescimo_v = 0;
  double liquido = 0;
  std::string forma = {};
  int evento = 1;
  int forma_nfe = 0;
};

// A plan whose instalments cannot be worked out (none, or a store-credit
// plan without a due day): "Plano de parcelamento inválido !".
inline constexpr const char* kPlanoInvalido = "Plano de parcelamento inválido !";

class EPlanoInvalido : public std::runtime_error {
 public:
  EPlanoInvalido() : std::runtime_error(kPlanoInvalido) {}
};

// Day D of the month, or the month's last day when it is shorter.
platform::TDateTime Dia_No_Mes(int Ano, int Mes, int Dia);

// A plan by days: the first due date `partida` days from today, the next
// ones `periodo` days apart.
std::vector<TParcelaPlano> Parcelas_Em_Dias(const TPlanoParcelamento& Plano,
                                            const std::string& Forma, int Forma_NFe, double Valor,
                                            platform::TDateTime Hoje);

// The first due date of a monthly plan: the due day this month, or next
// month when the day has passed; none when the plan has no due day from 1
// to 31 (the operator is asked).
std::optional<platform::TDateTime> Primeiro_Vencimento_Mensal(const TPlanoParcelamento& Plano,
                                                              platform::TDateTime Hoje);
// A monthly plan from its first due date, one month apart on its day.
std::vector<TParcelaPlano> Parcelas_Mensais(const TPlanoParcelamento& Plano,
                                            const std::string& Forma, double Valor,
                                            platform::TDateTime Primeiro);

// The plan's interest (percent per 30 days) on the principal's due dates:
// every row's net the same share of principal plus interest.
void Aplicar_Juros(std::vector<TParcelaPlano>& Parcelas, double Juro, double Valor,
                   platform::TDateTime Hoje);

// The store-credit schedule: the down payment first, then the plan's
// instalments of the amount financed, the cent left on the last row.
struct TEntradaCrediario {
  platform::TDateTime venc = 0;
  double valor = 0;
  std::string forma = {};
  int evento = 0;
};
// The first due date of a store-credit plan with a fixed due day (1 to
// 31); none when the plan's day is above 31 (the date is asked).
std::optional<platform::TDateTime> Referencia_Crediario(const TPlanoParcelamento& Plano,
                                                        platform::TDateTime Hoje);
std::vector<TParcelaPlano> Parcelas_Crediario(const TPlanoParcelamento& Plano,
                                              const TEntradaCrediario& Entrada,
                                              const std::string& Forma_Plano, double Financiado,
                                              double Juro, platform::TDateTime Referencia,
                                              platform::TDateTime Hoje);

class Tdm;
// The plan of that code in the register, none when there is none.
std::optional<TPlanoParcelamento> Plano_Parcelamento(Tdm& Dados, int Codigo);
// A schedule appended to the payment list, each row carrying the plan's rate.
void Anexar_Parcelas(const std::vector<TParcelaPlano>& Parcelas, double Juro);

}  // namespace app
