/*
 * Converts between date values and their text, and answers calendar questions. Text is read in two
 * ways: LerData and LerHora scan from the left and return none on bad input, while MontaDataHora
 * takes digits from fixed places and throws EConvertError. Both ways check the day against
 * DiasNoMes before encoding, so an impossible day is not passed to the platform layer. The month
 * routines read the clock when no date is given.
 */
#include "app/core/base/date_routines.h"

#include <array>
#include <cstdio>

#include "app/core/base/app_errors.h"

namespace app {

namespace {

// Index 0 is Sunday, so NomeDiaDaSemana needs DayOfWeek to give 1 for Sunday up to 7 for Saturday.
constexpr std::array<const char*, 7> kDiasDaSemana = {
    "Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sábado"};
// February has its common-year length; DiasNoMes adds the leap day.
constexpr std::array<int, 12> kDiasPorMes = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The number of 1 to `maximo` digits at `pos`; advances `pos`.
std::optional<int> Numero(std::string_view t, std::size_t& pos, std::size_t maximo) {
  std::size_t n = 0;
  int valor = 0;
  // A digit beyond maximo stays unread and makes the caller fail on its separator: in "123/" with
  // maximo 2 the value is 12 and the scan stops at 3. The limit also keeps valor from overflowing.
  while (pos < t.size() && n < maximo && t[pos] >= '0' && t[pos] <= '9') {
    valor = valor * 10 + (t[pos] - '0');
    ++pos;
    ++n;
  }
  if (n == 0) return std::nullopt;
  return valor;
}

// Reads exactly `tamanho` digits; a short text, a sign or a space throws, so "1/" fails where
// Numero would accept the 1.
int Digitos(std::string_view t, std::size_t inicio, std::size_t tamanho) {
  if (inicio + tamanho > t.size()) throw EConvertError("'" + std::string(t) + "' não é um número válido");
  int valor = 0;
  for (std::size_t i = inicio; i < inicio + tamanho; ++i) {
    if (t[i] < '0' || t[i] > '9') throw EConvertError("'" + std::string(t.substr(inicio, tamanho)) +
                                                      "' não é um número válido");
    valor = valor * 10 + (t[i] - '0');
  }
  return valor;
}

platform::DateTimeParts Hoje(std::optional<TDateTime> hoje) {
  return platform::DecodeDateTime(hoje ? *hoje : platform::Now());
}

}  // namespace

// 2024 and 2000 are leap years, 1900 is not.
bool AnoBissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

int DiasNoMes(int ano, int mes) {
  // A month outside the table has 0 days, so no day passes a check against it and the array is not
  // read out of bounds.
  if (mes < 1 || mes > 12) return 0;
  return kDiasPorMes[static_cast<std::size_t>(mes - 1)] + (mes == 2 && AnoBissexto(ano) ? 1 : 0);
}

std::string DataTexto(TDateTime data) {
  const auto p = platform::DecodeDateTime(data);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", p.day, p.month, p.year);
  return buffer;
}

std::string PrimeiroDiaDoMes(std::optional<TDateTime> hoje) {
  const auto p = Hoje(hoje);
  // Cuts the day off the formatted date: 17/03/2024 leaves /03/2024, which goes behind 01.
  return "01" + DataTexto(platform::EncodeDate(p.year, p.month, p.day)).substr(2);
}

std::string UltimoDiaDoMes(std::optional<TDateTime> hoje) {
  const auto p = Hoje(hoje);
  char dias[8];
  std::snprintf(dias, sizeof dias, "%02d", DiasNoMes(p.year, p.month));
  return dias + DataTexto(platform::EncodeDate(p.year, p.month, p.day)).substr(2);
}

std::optional<TDateTime> LerData(std::string_view texto) {
  std::size_t pos = 0;
  const auto dia = Numero(texto, pos, 2);
  // The size test must come before texto[pos++], which reads the separator and steps over it in
  // one go.
  if (!dia || pos >= texto.size() || texto[pos++] != '/') return std::nullopt;
  const auto mes = Numero(texto, pos, 2);
  if (!mes || pos >= texto.size() || texto[pos++] != '/') return std::nullopt;
  const std::size_t inicio_ano = pos;
  auto ano = Numero(texto, pos, 4);
  if (!ano || pos != texto.size()) return std::nullopt;
  const std::size_t digitos_ano = pos - inicio_ano;
  // Counts digits and not the value, so 24 becomes 2024 while 0024 stays the year 24; one or three
  // digits are refused.
  if (digitos_ano != 2 && digitos_ano != 4) return std::nullopt;
  // The pivot is 50: 49 becomes 2049 and 50 becomes 1950.
  if (digitos_ano == 2) *ano += *ano < 50 ? 2000 : 1900;
  if (*ano < 1 || *mes < 1 || *mes > 12 || *dia < 1 || *dia > DiasNoMes(*ano, *mes)) return std::nullopt;
  return platform::EncodeDate(*ano, *mes, *dia);
}

std::optional<TDateTime> LerHora(std::string_view texto) {
  std::size_t pos = 0;
  const auto hora = Numero(texto, pos, 2);
  if (!hora || pos >= texto.size() || texto[pos++] != ':') return std::nullopt;
  const auto minuto = Numero(texto, pos, 2);
  if (!minuto) return std::nullopt;
  int segundo = 0;
  // Seconds are optional, but whatever follows the minutes must be a colon and one or two digits
  // up to the end of the text.
  if (pos < texto.size()) {
    if (texto[pos++] != ':') return std::nullopt;
    const auto s = Numero(texto, pos, 2);
    if (!s || pos != texto.size()) return std::nullopt;
    segundo = *s;
  }
  if (*hora > 23 || *minuto > 59 || segundo > 59) return std::nullopt;
  // Seconds of the day over the 86400 of a full day: 18:30 is 66600 / 86400, about 0.7708.
  return (*hora * 3600.0 + *minuto * 60.0 + segundo) / 86400.0;
}

bool DataValida(std::string_view texto) { return LerData(texto).has_value(); }

bool HoraValida(std::string_view texto) { return LerHora(texto).has_value(); }

TDateTime MontaDataHora(std::string_view data, std::string_view hora) {
  // The places are fixed, so day and month need their leading zero; "1/3/2024" throws because "1/"
  // is not two digits.
  const int dia = Digitos(data, 0, 2);
  const int mes = Digitos(data, 3, 2);
  const int ano = Digitos(data, 6, 4);
  const int h = Digitos(hora, 0, 2);
  const int m = Digitos(hora, 3, 2);
  if (mes < 1 || mes > 12 || dia < 1 || dia > DiasNoMes(ano, mes) || h > 23 || m > 59)
    throw EConvertError("'" + std::string(data) + " " + std::string(hora) + "' não é uma data e hora válida");
  return platform::EncodeDateTime(ano, mes, dia, h, m, 0);
}

std::string NomeDiaDaSemana(TDateTime data) {
  return kDiasDaSemana[static_cast<std::size_t>(platform::DayOfWeek(data) - 1)];
}

std::string DiaDaSemana(std::string_view data) {
  const auto d = LerData(data);
  if (!d) throw EConvertError("'" + std::string(data) + "' não é uma data válida");
  return NomeDiaDaSemana(*d);
}

}  // namespace app
