// The values the recording and the reversal put into their statements:
// the clock's dates and times as SQL literals (made here, never from
// outside text) and numbers with a decimal point.
#pragma once

#include <string>

#include "app/core/services/sql_values.h"
#include "platform/date_time.h"

namespace rovida {
class TROVIDAQuery;
}

namespace app::gravacao {

// 'yyyy-mm-dd' and 'hh:mm:ss', quoted.
std::string DataSQL(platform::TDateTime Quando);
std::string HoraSQL(platform::TDateTime Quando);
// "yyyy-mm-dd-hh-mm-ss-zzz", the stamp of the script files.
std::string CarimboArquivo(platform::TDateTime Quando);
// A number as SQL takes it ("0" for zero).
std::string Num(double Valor);
std::string Num(long long Valor);

// A column of the current row: 0, empty or false when null or absent.
double Real(rovida::TROVIDAQuery& Q, const char* Coluna);
long long Inteiro(rovida::TROVIDAQuery& Q, const char* Coluna);
std::string Texto(rovida::TROVIDAQuery& Q, const char* Coluna);
bool Nulo(rovida::TROVIDAQuery& Q, const char* Coluna);
bool Marcado(rovida::TROVIDAQuery& Q, const char* Coluna);

}  // namespace app::gravacao
