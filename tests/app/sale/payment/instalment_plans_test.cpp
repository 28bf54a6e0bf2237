#include "app/sale/payment/instalment_plans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

platform::TDateTime D(int a, int m, int d) { return platform::EncodeDate(a, m, d); }

// Dates are compared as day/month/year text so that a failure prints a readable date. The ten
// characters and the terminator fit the 16-byte buffer.
std::string Data(platform::TDateTime v) {
  const auto p = platform::DecodeDateTime(v);
  char t[16];
  std::snprintf(t, sizeof t, "%02d/%02d/%04d", p.day, p.month, p.year);
  return t;
}

std::vector<std::string> Datas(const std::vector<TParcelaPlano>& Parcelas) {
  std::vector<std::string> r;
  for (const auto& p : Parcelas) r.push_back(Data(p.venc));
  return r;
}

std::vector<double> Valores(const std::vector<TParcelaPlano>& Parcelas) {
  std::vector<double> r;
  for (const auto& p : Parcelas) r.push_back(p.valor);
  return r;
}

// Three times 33.33 is 99.99, so the missing 0.01 goes on line one. The vectors of doubles are
// compared exactly, with no tolerance, so each value must come out as the same double as its
// literal.
TEST(InstalmentPlans, MonthlyPlanSplitsWithTheCentOnTheFirst) {
  TPlanoParcelamento plano{.parcelas = 3, .tipo = 1, .vencimento_dia = 10};
  const auto primeiro = Primeiro_Vencimento_Mensal(plano, D(2026, 3, 5));
  ASSERT_TRUE(primeiro);
  const auto p = Parcelas_Mensais(plano, "CREDIARIO", 100.00, *primeiro);
  EXPECT_EQ(Valores(p), (std::vector<double>{33.34, 33.33, 33.33}));
  for (const auto& l : p) {
    EXPECT_EQ(l.liquido, l.valor);
    EXPECT_EQ(l.evento, 1);
    EXPECT_EQ(l.forma, "CREDIARIO");
  }
  EXPECT_EQ(Datas(p), (std::vector<std::string>{"10/03/2026", "10/04/2026", "10/05/2026"}));
}

TEST(InstalmentPlans, MonthlyFirstDueDateByTheDayOfToday) {
  struct TCaso {
    int dia;
    platform::TDateTime hoje;
    const char* primeiro;
  };
  const TCaso casos[] = {
      {10, D(2026, 3, 15), "10/04/2026"},   // the day has passed: next month
      {10, D(2026, 3, 5), "10/03/2026"},    // still to come: this month
      {10, D(2026, 12, 15), "10/01/2027"},  // December: January of the next year
      {31, D(2026, 4, 2), "30/04/2026"},    // a 30-day month: its last day
      {10, D(2026, 3, 10), "10/03/2026"},   // today itself
  };
  for (const auto& c : casos) {
    TPlanoParcelamento plano{.parcelas = 1, .tipo = 1, .vencimento_dia = c.dia};
    const auto primeiro = Primeiro_Vencimento_Mensal(plano, c.hoje);
    ASSERT_TRUE(primeiro) << c.primeiro;
    EXPECT_EQ(Data(*primeiro), c.primeiro);
  }
  // Due day 0 gives an empty result here, not an exception, so a caller has to test it before
  // dereferencing.
  TPlanoParcelamento sem_dia{.parcelas = 1, .tipo = 1, .vencimento_dia = 0};
  EXPECT_FALSE(Primeiro_Vencimento_Mensal(sem_dia, D(2026, 3, 5)));
}

// The first date is clamped to 30/04, but later months must be counted from the plan's day 31.
// Stepping from the clamped date would give 30/05 instead of 31/05.
TEST(InstalmentPlans, DueDay31RunsBackTo31AfterAShortMonth) {
  TPlanoParcelamento plano{.parcelas = 3, .tipo = 1, .vencimento_dia = 31};
  const auto p =
      Parcelas_Mensais(plano, "CR", 90, *Primeiro_Vencimento_Mensal(plano, D(2026, 4, 1)));
  EXPECT_EQ(Datas(p), (std::vector<std::string>{"30/04/2026", "31/05/2026", "30/06/2026"}));
}

TEST(InstalmentPlans, PlanByDaysFromItsStart) {
  TPlanoParcelamento plano{.parcelas = 2, .periodo = 30, .partida = 30, .tipo = 0};
  // The first line falls partida days after the start and the next one periodo days later: 1 March
  // plus 30 is 31/03, plus 60 is 30/04.
  const auto p = Parcelas_Em_Dias(plano, "BOLETO", 15, 100.00, D(2026, 3, 1));
  EXPECT_EQ(Datas(p), (std::vector<std::string>{"31/03/2026", "30/04/2026"}));
  EXPECT_EQ(Valores(p), (std::vector<double>{50, 50}));
  EXPECT_EQ(p[0].forma_nfe, 15);
}

TEST(InstalmentPlans, InterestOfThreePercentOverSixtyDays) {
  TPlanoParcelamento plano{.parcelas = 2, .periodo = 30, .partida = 30, .tipo = 0, .juro = 3};
  auto p = Parcelas_Em_Dias(plano, "BOLETO", 0, 100.00, D(2026, 3, 1));
  // Interest raises liquido and leaves valor alone. The lines fall due after 30 and 60 days, 45 on
  // average, and 3 % of 100.00 for one and a half 30-day periods is 4.50. Both lines carry an
  // equal half, 2.25, whatever their own term.
  Aplicar_Juros(p, plano.juro, 100.00, D(2026, 3, 1));
  ASSERT_EQ(p.size(), 2u);
  for (const auto& l : p) {
    EXPECT_DOUBLE_EQ(l.valor, 50.00);
    EXPECT_DOUBLE_EQ(l.liquido, 52.25);
  }
}

TEST(InstalmentPlans, NoInstalmentsIsAnInvalidPlan) {
  TPlanoParcelamento zero{.parcelas = 0, .tipo = 0};
  EXPECT_THROW(Parcelas_Em_Dias(zero, "CR", 0, 100, D(2026, 3, 1)), EPlanoInvalido);
  EXPECT_THROW(Parcelas_Mensais(zero, "CR", 100, D(2026, 3, 1)), EPlanoInvalido);
  // The count is valid here and the due day is what is missing. With a down payment plan that
  // throws, unlike the empty result of Primeiro_Vencimento_Mensal.
  TPlanoParcelamento crediario{.parcelas = 3, .tipo = 1, .vencimento_dia = 0, .com_entrada = true};
  EXPECT_THROW(Referencia_Crediario(crediario, D(2026, 3, 1)), EPlanoInvalido);
}

// One schedule to check. parcelas counts the down payment too, so valores and datas hold one entry
// fewer than it.
struct TCasoCrediario {
  int parcelas;
  int dia;
  int subsequente;
  double venda, entrada;
  platform::TDateTime hoje;
  std::vector<double> valores;  // the instalments after the down payment
  std::vector<std::string> datas;
};

// The down payment is taken off first and the rest is split over parcelas - 1 lines: 100 less 10
// leaves 90, three times 30. An odd cent goes on the last line here, as in 33.33, 33.33, 33.34,
// the reverse of the plain monthly plan.
TEST(InstalmentPlans, StoreCreditSchedules) {
  const TCasoCrediario casos[] = {
      {3, 10, 0, 300, 100, D(2026, 3, 5), {100, 100}, {"10/03/2026", "10/04/2026"}},
      {4, 10, 0, 100, 10, D(2026, 3, 5), {30, 30, 30}, {"10/03/2026", "10/04/2026", "10/05/2026"}},
      {4,
       10,
       0,
       100,
       0,
       D(2026, 3, 5),
       {33.33, 33.33, 33.34},
       {"10/03/2026", "10/04/2026", "10/05/2026"}},
      // "Mês corrente", due day 5 opened on the 20th: next month first.
      {2, 5, 0, 100, 0, D(2026, 3, 20), {100}, {"05/04/2026"}},
      {2, 5, 1, 100, 0, D(2026, 3, 20), {100}, {"05/04/2026"}},
      {7,
       5,
       0,
       600,
       0,
       D(2026, 11, 2),
       {100, 100, 100, 100, 100, 100},
       {"05/11/2026", "05/12/2026", "05/01/2027", "05/02/2027", "05/03/2027", "05/04/2027"}},
  };
  for (const auto& c : casos) {
    TPlanoParcelamento plano{.parcelas = c.parcelas,
                             .forma = 1,
                             .tipo = 1,
                             .vencimento_dia = c.dia,
                             .inicio_parcelamento_mes_atual = c.subsequente,
                             .com_entrada = true};
    const auto ref = Referencia_Crediario(plano, c.hoje);
    ASSERT_TRUE(ref);
    const auto p = Parcelas_Crediario(plano, {c.hoje, c.entrada, "DINHEIRO", 0}, "CREDIARIO",
                                      c.venda - c.entrada, 0, *ref, c.hoje);
    // A down payment of zero still yields its own line, so the size is one more than the listed
    // instalments in those cases as well.
    ASSERT_EQ(p.size(), c.valores.size() + 1) << c.venda;
    EXPECT_EQ(p[0].valor, c.entrada);
    EXPECT_EQ(p[0].forma, "DINHEIRO");
    double total = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      total += p[i].liquido;
      EXPECT_EQ(p[i].valor, p[i].liquido);
      if (i == 0) continue;
      EXPECT_NEAR(p[i].valor, c.valores[i - 1], 1e-9) << i;
      EXPECT_EQ(Data(p[i].venc), c.datas[i - 1]) << i;
      EXPECT_EQ(p[i].evento, 1);
    }
    // Down payment and instalments together must give back the sale value, so no cent is lost or
    // added by the split.
    EXPECT_NEAR(total, c.venda, 1e-9);
  }
}

// With a single instalment nothing is left to schedule, so the remaining 40 is added to the 60
// paid down and one line of 100 comes back.
TEST(InstalmentPlans, StoreCreditOfOneTakesItAllAsTheDownPayment) {
  TPlanoParcelamento plano{.parcelas = 1, .tipo = 1, .vencimento_dia = 10, .com_entrada = true};
  const auto p = Parcelas_Crediario(plano, {D(2026, 3, 5), 60, "DINHEIRO", 0}, "CR", 40, 0,
                                    D(2026, 3, 10), D(2026, 3, 5));
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].valor, 100);
  EXPECT_EQ(p[0].liquido, 100);
}

}  // namespace
}  // namespace app
