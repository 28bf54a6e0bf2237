/*
 * Works out instalment schedules from a plan, an amount and dates, with no database or screen
 * involved. Three builders cover day intervals, monthly due days and store credit with a down
 * payment; two helpers find the starting date and return nothing when the plan's day can't supply
 * one. Shares are rounded to two decimals and the leftover goes into a single row, the first for
 * the day and monthly schedules and the last for store credit. Interest changes `liquido` and
 * leaves `valor` as the share before interest.
 */
#include "app/sale/payment/instalment_plans.h"

#include <algorithm>
#include <cmath>

#include "app/core/base/date_routines.h"
#include "platform/rounding.h"

namespace app {

namespace {

double Duas(double Valor) { return platform::RoundABNT(Valor, 2); }

// Counts whole calendar days, negative when `Ate` comes before `De`.
double Dias(platform::TDateTime De, platform::TDateTime Ate) {
  return std::floor(Ate) - std::floor(De);
}

int Parcelas(const TPlanoParcelamento& Plano) {
  const int n = Plano.parcelas.value_or(1);
  // A missing count means one instalment, but zero or less is refused, so the builders never
  // divide by zero and have at least one row.
  if (n < 1) throw EPlanoInvalido();
  return n;
}

// Month M (may run past December) of year Y, normalised.
void Normalizar(int& Ano, int& Mes) {
  // Month 14 of 2025 becomes month 2 of 2026.
  while (Mes > 12) {
    Mes -= 12;
    ++Ano;
  }
}

}  // namespace

platform::TDateTime Dia_No_Mes(int Ano, int Mes, int Dia) {
  Normalizar(Ano, Mes);
  // A day the month lacks falls back to its last day, so 31 in April gives the 30th. The year must
  // be normalised first, as February's length depends on it.
  return platform::EncodeDate(Ano, Mes, std::min(Dia, DiasNoMes(Ano, Mes)));
}

std::vector<TParcelaPlano> Parcelas_Em_Dias(const TPlanoParcelamento& Plano,
                                            const std::string& Forma, int Forma_NFe, double Valor,
                                            platform::TDateTime Hoje) {
  const int n = Parcelas(Plano);
  const platform::TDateTime d0 = std::floor(Hoje) + Plano.partida.value_or(0);
  const int periodo = Plano.periodo.value_or(1);
  const double v = Duas(Valor / n);
  // 100 in 3 parts gives 33.33 each and leaves 0.01, so the first row becomes 33.34.
  const double resto = Duas(Valor - n * v);
  std::vector<TParcelaPlano> r;
  for (int i = 1; i <= n; ++i) {
    TParcelaPlano p;
    p.forma = Forma;
    p.forma_nfe = Forma_NFe;
    // The first row falls on the start date itself, not one period after it.
    p.venc = d0 + periodo * (i - 1);
    p.valor = p.liquido = v;
    r.push_back(p);
  }
  if (resto != 0) r.front().valor = r.front().liquido = Duas(v + resto);
  return r;
}

std::optional<platform::TDateTime> Primeiro_Vencimento_Mensal(const TPlanoParcelamento& Plano,
                                                              platform::TDateTime Hoje) {
  const int d = Plano.vencimento_dia.value_or(1);
  if (d < 1 || d > 31) return std::nullopt;
  const auto hoje = platform::DecodeDateTime(Hoje);
  int mes = hoje.month;
  // A due day equal to today stays in this month; one already past moves on. Day 10 seen on 15
  // December gives month 13, which `Dia_No_Mes` turns into January.
  if (d < hoje.day) ++mes;
  return Dia_No_Mes(hoje.year, mes, d);
}

std::vector<TParcelaPlano> Parcelas_Mensais(const TPlanoParcelamento& Plano,
                                            const std::string& Forma, double Valor,
                                            platform::TDateTime Primeiro) {
  const int n = Parcelas(Plano);
  const double v = Duas(Valor / n);
  const double resto = Duas(Valor - n * v);
  const auto primeiro = platform::DecodeDateTime(Primeiro);
  int d = Plano.vencimento_dia.value_or(1);
  // Without a usable day in the plan, later instalments follow the day of the first due date.
  if (d < 1 || d > 31) d = primeiro.day;
  std::vector<TParcelaPlano> r;
  for (int i = 0; i < n; ++i) {
    TParcelaPlano p;
    p.forma = Forma;
    // Each date is computed from the wanted day and not from the previous row, so day 31 shortened
    // to 28 February returns to 31 in March.
    p.venc = i == 0 ? std::floor(Primeiro) : Dia_No_Mes(primeiro.year, primeiro.month + i, d);
    p.valor = p.liquido = v;
    r.push_back(p);
  }
  if (resto != 0) r.front().valor = r.front().liquido = Duas(v + resto);
  return r;
}

// Adds simple interest per day on a 30-day month, then levels the rows. Two rows of 100 due in 30
// and 60 days at 3% earn 3 and 6, so each `liquido` becomes 209 / 2 = 104.50. `Valor` should be
// the sum of the rows' `valor`, or the levelled total won't match them.
void Aplicar_Juros(std::vector<TParcelaPlano>& Parcelas, double Juro, double Valor,
                   platform::TDateTime Hoje) {
  if (!(Juro > 0) || Parcelas.empty()) return;
  const double diaria = Juro / 30 / 100;
  double j = 0;
  for (const auto& p : Parcelas) j += Dias(Hoje, p.venc) * p.valor * diaria;
  const double n = static_cast<double>(Parcelas.size());
  const double v = Duas((Valor + j) / n);
  const double resto = Duas(Valor + j - n * v);
  for (auto& p : Parcelas) p.liquido = v;
  if (resto != 0) Parcelas.front().liquido = Duas(v + resto);
}

std::optional<platform::TDateTime> Referencia_Crediario(const TPlanoParcelamento& Plano,
                                                        platform::TDateTime Hoje) {
  const int d = Plano.vencimento_dia.value_or(0);
  if (d < 1) throw EPlanoInvalido();
  // Above 31 the plan fixes no day and the caller has to supply the date; a missing day counts as
  // 0 and is refused above.
  if (d > 31) return std::nullopt;
  const auto hoje = platform::DecodeDateTime(Hoje);
  return Dia_No_Mes(hoje.year, hoje.month + (Plano.inicio_parcelamento_mes_atual != 0 ? 1 : 0), d);
}

std::vector<TParcelaPlano> Parcelas_Crediario(const TPlanoParcelamento& Plano,
                                              const TEntradaCrediario& Entrada,
                                              const std::string& Forma_Plano, double Financiado,
                                              double Juro, platform::TDateTime Referencia,
                                              platform::TDateTime Hoje) {
  const int n = Parcelas(Plano);
  // The down payment is one of the `n` parts, so the financed amount is split over `n - 1`. With a
  // single part there is nothing to divide by.
  const double v = n < 2 ? Financiado : Duas(Financiado / (n - 1));
  const bool subsequente = Plano.inicio_parcelamento_mes_atual != 0;
  const auto ref = platform::DecodeDateTime(Referencia);
  int d = Plano.vencimento_dia.value_or(0);
  if (d > 31) d = ref.day;
  const int dia_hoje = platform::DecodeDateTime(Hoje).day;
  std::vector<TParcelaPlano> r;
  TParcelaPlano entrada;
  entrada.venc = std::floor(Entrada.venc);
  entrada.valor = entrada.liquido = Entrada.valor;
  entrada.forma = Entrada.forma;
  entrada.evento = Entrada.evento;
  r.push_back(entrada);
  int k = 0;
  double resto = Financiado;
  for (int i = 0; i + 1 < n; ++i) {
    // When the plan's day has passed, the first instalment skips to the next month: day 10 seen on
    // 15 March starts on 10 April. With the flag set, `Referencia_Crediario` has already added
    // that month.
    if (i == 0 && dia_hoje > d && !subsequente) k = 1;
    TParcelaPlano p;
    p.venc = Dia_No_Mes(ref.year, ref.month + k, d);
    p.valor = p.liquido = v;
    p.forma = Forma_Plano;
    p.evento = 1;
    r.push_back(p);
    resto -= v;
    ++k;
  }
  resto = Duas(resto);
  // 100 over three instalments leaves 0.01, making the last 33.34. With a one-part plan the last
  // row is the down payment, so 60 paid with 40 left to finance becomes 100.
  if (resto != 0) {
    r.back().valor = Duas(r.back().valor + resto);
    r.back().liquido = Duas(r.back().liquido + resto);
  }
  if (Juro > 0 && n >= 2) {
    double j = 0;
    // Starts at 1 because row 0 is the down payment, which bears no interest.
    for (std::size_t i = 1; i < r.size(); ++i)
      j += Dias(Hoje, r[i].venc) * r[i].valor * Juro / 100 / 30;
    double falta = Financiado + j;
    for (std::size_t i = 1; i < r.size(); ++i) {
      // The interest is shared equally, however late each row falls due: 9 over two rows of 100
      // gives 104.50 and an `acrescimo_v` of 4.50.
      r[i].liquido = Duas(r[i].valor + j / (n - 1));
      r[i].acrescimo_v = r[i].liquido - r[i].valor;
      falta -= r[i].liquido;
    }
    falta = Duas(falta);
    // The last row absorbs what rounding left, so the `liquido` values add up to the financed
    // amount plus interest, and its `acrescimo_v` is recomputed to match.
    if (falta != 0) {
      r.back().liquido = Duas(r.back().liquido + falta);
      r.back().acrescimo_v = r.back().liquido - r.back().valor;
    }
  }
  return r;
}

}  // namespace app
