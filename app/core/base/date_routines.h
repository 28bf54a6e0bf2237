// Date and time routines of the screens, under the short date format
// "dd/mm/yyyy".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace app {

using TDateTime = platform::TDateTime;

bool AnoBissexto(int ano);
int DiasNoMes(int ano, int mes);
// The first and last day of the month of `hoje` (today by default) as
// "dd/mm/yyyy".
std::string PrimeiroDiaDoMes(std::optional<TDateTime> hoje = std::nullopt);
std::string UltimoDiaDoMes(std::optional<TDateTime> hoje = std::nullopt);
// "dd/mm/yyyy" of a date.
std::string DataTexto(TDateTime data);
// The date of a text in the short date format (day, month and year of one
// or two, one or two, two or four digits); none when it is no date.
std::optional<TDateTime> LerData(std::string_view texto);
// The time of "hh:mm" or "hh:mm:ss"; none when it is no time.
std::optional<TDateTime> LerHora(std::string_view texto);
bool DataValida(std::string_view texto);
bool HoraValida(std::string_view texto);
// Day, month, year from characters 1-2, 4-5, 7-10 of "dd/mm/yyyy" and
// hour and minute from 1-2, 4-5 of "hh:mm"; EConvertError otherwise.
TDateTime MontaDataHora(std::string_view data, std::string_view hora);
// "Domingo" .. "Sábado" of a date text; EConvertError when it is no date.
std::string DiaDaSemana(std::string_view data);
// The weekday name of a date.
std::string NomeDiaDaSemana(TDateTime data);

}  // namespace app
