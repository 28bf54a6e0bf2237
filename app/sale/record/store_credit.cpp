/*
 * Computes what a customer may still buy on account and when that purchase falls due. The credit
 * left joins the ledger in the shop database with the payment lines of the local one, so it
 * changes as lines are added to the sale. For the due date, the customer's two days are read first
 * and passed with the clock to a calculation that needs no database. Nothing is kept between
 * calls.
 */
#include "app/sale/record/store_credit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/core/data/data_module.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/record/record_values.h"

namespace app {

namespace gv = gravacao;

namespace {

// One calendar month on, the day kept or the last day of a shorter month.
platform::TDateTime MesSeguinte(int Ano, int Mes, int Dia) {
  if (++Mes > 12) {
    Mes = 1;
    ++Ano;
  }
  int dias[13];
  Preencher_Dias_Mes(dias, Ano);
  // 31 January 2025 gives 28 February, as the day is capped by the new month's length.
  return platform::EncodeDateTime(Ano, Mes, std::min(Dia, dias[Mes]), 0, 0, 0, 0);
}

}  // namespace

void Preencher_Dias_Mes(int (&Dias)[13], int Ano) {
  static constexpr int kDias[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::copy(std::begin(kDias), std::end(kDias), std::begin(Dias));
  if (Ano % 4 == 0) Dias[2] = 29;
}

double Saldo_Devedor_Cliente(Tdm& Dados, int Cliente) {
  const TParametrosSQL p = {{"codigo", std::int64_t{Cliente}}};
  TConsulta c(Dados.dbdados);
  auto& q =
      c.Abrir({"select sum(debito) debito,sum(credito) credito from ficha where "
               "codigo=:codigo and baixado<>true",
               p});
  const double debitos = q.Eof() ? 0 : gv::Real(q, "debito");
  const double creditos = q.Eof() ? 0 : gv::Real(q, "credito");
  q.Close();
  // `desconto` is a percentage of its own row, so the discounts are summed row by row. A row with
  // a null discount adds nothing here and counts in full.
  auto& d =
      c.Abrir({"select sum(debito*(desconto/100)) debito,sum(credito*(desconto/100)) credito "
               "from ficha where codigo=:codigo and baixado<>true",
               p});
  const double desc_debitos = d.Eof() ? 0 : gv::Real(d, "debito");
  const double desc_creditos = d.Eof() ? 0 : gv::Real(d, "credito");
  d.Close();
  // Debits of 200 at 10% and credits of 50 without discount leave (200 - 20) - (50 - 0) = 130.
  return (debitos - desc_debitos) - (creditos - desc_creditos);
}

double Credito_Usado_Venda(Tdm& Dados) {
  TConsulta c(Dados.dblocal);
  auto& q = c.Abrir({"select sum(liquido) total from vendanfce1 where evento=2", {}});
  const double total = q.Eof() ? 0 : gv::Real(q, "total");
  q.Close();
  return total;
}

double Credito_Disponivel_Cliente(Tdm& Dados, int Cliente) {
  TConsulta c(Dados.dbdados);
  auto& q = c.Abrir({"select limite_de_credito from cliente where codigo=:codigo",
                     {{"codigo", std::int64_t{Cliente}}}});
  // A missing customer or a null limit gets the default; a registered limit of 0 is kept and
  // allows no credit.
  const double limite = q.Eof() || gv::Nulo(q, "limite_de_credito")
                            ? kLimitePadraoCredito
                            : gv::Real(q, "limite_de_credito");
  q.Close();
  // A limit of 500 with 130 open and 400 in this sale gives -30.
  return limite - (Saldo_Devedor_Cliente(Dados, Cliente) + Credito_Usado_Venda(Dados));
}

std::string Vencimento_Convenio(platform::TDateTime Hoje, int Dia_Limite, int Dia_Vencimento) {
  if (Dia_Limite <= 0 || Dia_Vencimento <= 0) return "null";
  const auto h = platform::DecodeDateTime(Hoje);
  int dias[13];
  Preencher_Dias_Mes(dias, h.year);
  // Both days are capped by the month's length, so a cut-off of 31 means the 30th in April.
  const int corte = std::min(dias[h.month], Dia_Limite);
  const int dia = std::min(dias[h.month], Dia_Vencimento);
  platform::TDateTime vencimento = platform::EncodeDateTime(h.year, h.month, dia, 0, 0, 0, 0);
  // With cut-off 20 and due day 25, a sale on the 10th falls due on the 25th of this month, and
  // one on the 21st on the 25th of the next.
  if (h.day > corte || h.day >= dia) vencimento = MesSeguinte(h.year, h.month, dia);
  return gv::DataSQL(vencimento);
}

std::string Calcular_Vencimento_Convenio(Tdm& Dados, int Cliente) {
  TConsulta c(Dados.dbdados);
  auto& q =
      c.Abrir({"select dia_limite_compra,dia_vencimento_compra from cliente where codigo=:codigo",
               {{"codigo", std::int64_t{Cliente}}}});
  // Zeros remain when the customer is not found, and they produce the word null.
  int limite = 0, vencimento = 0;
  if (!q.Eof()) {
    limite = static_cast<int>(gv::Inteiro(q, "dia_limite_compra"));
    vencimento = static_cast<int>(gv::Inteiro(q, "dia_vencimento_compra"));
  }
  q.Close();
  return Vencimento_Convenio(platform::Now(), limite, vencimento);
}

std::string Descricao_Forma_Pagamento(Tdm& Dados, int Codigo) {
  return TConsulta(Dados.dbdados)
      .Texto({"select descricao from formas where codigo=:codigo",
              {{"codigo", std::int64_t{Codigo}}}});
}

}  // namespace app
