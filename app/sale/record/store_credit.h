// Store credit ("convênio"): the credit a customer has left before a sale
// on the account, the customer's open balance, the due date of the sale's
// ledger rows, and the description of a payment form.
#pragma once

#include <string>

#include "platform/date_time.h"

namespace app {

class Tdm;

inline constexpr double kLimitePadraoCredito = 1000000.00;

// The customer's limit less the open balance and the store credit the
// sale in progress takes; below zero the limit would be exceeded.
double Credito_Disponivel_Cliente(Tdm& Dados, int Cliente);
// Open debits less open credits of the ledger, each less its discount.
double Saldo_Devedor_Cliente(Tdm& Dados, int Cliente);
// The store-credit lines of the sale in progress.
double Credito_Usado_Venda(Tdm& Dados);
// The due date of a sale on the customer's account, quoted for SQL
// ('yyyy-mm-dd'), or the word null when the customer has no cut-off or due
// day.
std::string Calcular_Vencimento_Convenio(Tdm& Dados, int Cliente);
// The same from the days and today: the due day of this month, or of the
// next when today is past the cut-off day or on or past the due day.
std::string Vencimento_Convenio(platform::TDateTime Hoje, int Dia_Limite, int Dia_Vencimento);
// Days of each month (index 1 to 12) in the year: February has 29 when
// the year is divisible by 4.
void Preencher_Dias_Mes(int (&Dias)[13], int Ano);
// The `descricao` of the payment form; empty when there is none.
std::string Descricao_Forma_Pagamento(Tdm& Dados, int Codigo);

}  // namespace app
