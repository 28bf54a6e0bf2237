#include "platform/time_zone.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/balc_exception.h"
#include "platform/ibge_states.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

bool EstadoComFusoMenos4(std::string_view uf) {
  return uf == "AM" || uf == "RR" || uf == "RO" || uf == "MT" || uf == "MS";
}

// States that kept daylight saving time in the periods 2008/09 to 2018/19,
// with the two one-season additions.
bool EstadoComHorarioDeVerao(std::string_view uf, int ano_inicio) {
  static constexpr std::string_view kSempre[] = {"RS", "SC", "PR", "SP", "RJ", "ES",
                                                 "MG", "GO", "DF", "MT", "MS"};
  for (auto s : kSempre)
    if (uf == s) return true;
  return (uf == "BA" && ano_inicio == 2011) || (uf == "TO" && ano_inicio == 2012);
}

TDateTime EnesimoDomingo(int ano, int mes, int n) {
  TDateTime dia = EncodeDate(ano, mes, 1);
  while (DayOfWeek(dia) != 1) dia += 1;
  return dia + 7.0 * (n - 1);
}

TDateTime Pascoa(int ano) {
  const int a = ano % 19, b = ano / 100, c = ano % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int mes = (h + l - 7 * m + 114) / 31;
  const int dia = (h + l - 7 * m + 114) % 31 + 1;
  return EncodeDate(ano, mes, dia);
}

// True when the local date falls in the daylight-saving period that began
// in October (November in 2018) of `ano_inicio`.
bool NoPeriodo(TDateTime quando, int ano_inicio) {
  const TDateTime inicio = ano_inicio == 2018 ? EnesimoDomingo(2018, 11, 1)
                                              : EnesimoDomingo(ano_inicio, 10, 3);
  TDateTime fim = EnesimoDomingo(ano_inicio + 1, 2, 3);
  // The end moves a week when it falls on Carnival Sunday.
  if (fim == Pascoa(ano_inicio + 1) - 49) fim += 7;
  return quando >= inicio && quando < fim;
}

bool EmHorarioDeVerao(std::string_view uf, TDateTime quando) {
  const int ano = DecodeDateTime(quando).year;
  for (int inicio = ano - 1; inicio <= ano; ++inicio) {
    if (inicio < 2008 || inicio > 2018) continue;
    if (EstadoComHorarioDeVerao(uf, inicio) && NoPeriodo(quando, inicio)) return true;
  }
  return false;
}

}  // namespace

void TTimeZoneConf::SetTimeZoneStr(std::string_view texto) {
  const std::string aparado = Aparar(texto);
  if (!aparado.empty()) OffsetMinutosDoTexto(aparado);
  time_zone_str_ = aparado;
}

TTimeZoneConf& TimeZoneConfPadrao() {
  static TTimeZoneConf conf;
  return conf;
}

int OffsetMinutosDaUF(std::string_view uf, TDateTime quando) {
  std::string estado = MaiusculasASCII(Aparar(uf));
  int minutos = -180;
  if (estado == "AC") {
    minutos = -300;
  } else if (EstadoComFusoMenos4(estado)) {
    minutos = -240;
  } else if (CodigoDaUF(estado) == 0) {
    estado = "DF";
  }
  if (EmHorarioDeVerao(estado, quando)) minutos += 60;
  return minutos;
}

int OffsetMinutosDoSistema(TDateTime quando) {
  const DateTimeParts p = DecodeDateTime(quando);
  std::tm local{};
  local.tm_year = p.year - 1900;
  local.tm_mon = p.month - 1;
  local.tm_mday = p.day;
  local.tm_hour = p.hour;
  local.tm_min = p.minute;
  local.tm_sec = p.second;
  local.tm_isdst = -1;
  if (std::mktime(&local) == static_cast<std::time_t>(-1)) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string TextoOffsetUTC(int minutos) {
  const char sinal = minutos < 0 ? '-' : '+';
  const int total = std::abs(minutos);
  std::string texto(1, sinal);
  texto += PreencherEsquerda(std::to_string(total / 60), 2);
  texto += ':';
  texto += PreencherEsquerda(std::to_string(total % 60), 2);
  return texto;
}

int OffsetMinutosDoTexto(std::string_view texto) {
  const std::string t = Aparar(texto);
  std::string digitos;
  bool valido = t.size() >= 5 && (t[0] == '-' || t[0] == '+');
  if (valido) {
    if (t.size() == 6 && t[3] == ':') {
      digitos = t.substr(1, 2) + t.substr(4, 2);
    } else if (t.size() == 5) {
      digitos = t.substr(1);
    }
    valido = digitos.size() == 4 && SoDigitos(digitos);
  }
  const int horas = valido ? std::stoi(digitos.substr(0, 2)) : 0;
  const int min = valido ? std::stoi(digitos.substr(2, 2)) : 0;
  if (!valido || horas > 14 || min > 59)
    throw EBalcException("Fuso horário inválido: " + t);
  const int total = horas * 60 + min;
  return t[0] == '-' ? -total : total;
}

std::string GetUTC(std::string_view uf, TDateTime quando, const TTimeZoneConf& conf) {
  switch (conf.ModoDeteccao) {
    case TTimeZoneModoDeteccao::tzUF:
      return TextoOffsetUTC(OffsetMinutosDaUF(uf, quando));
    case TTimeZoneModoDeteccao::tzManual:
      if (!conf.TimeZoneStr().empty())
        return TextoOffsetUTC(OffsetMinutosDoTexto(conf.TimeZoneStr()));
      break;
    case TTimeZoneModoDeteccao::tzSistema:
      break;
  }
  return TextoOffsetUTC(OffsetMinutosDoSistema(quando));
}

TDateTime ConverterFuso(TDateTime valor, int de_minutos, int para_minutos) {
  return valor + (para_minutos - de_minutos) / 1440.0;
}

}  // namespace platform
