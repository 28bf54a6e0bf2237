/*
 * Turns one clock moment into the row ids, batch numbers, script file names and SQL literals of
 * the stock movements. PrefixoCinco supplies the head of both IdPerda and LoteInventario, which
 * append the timestamp to it. The functions keep no state of their own.
 */
#include "app/stock/stock_ids.h"

#include <cstdio>

#include "app/core/base/text_shaping.h"
#include "app/core/services/script_transaction.h"

namespace app {

std::string PrefixoCinco(platform::TDateTime Quando) {
  const auto p = platform::DecodeDateTime(Quando);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%02d%02d%d", p.year % 100, p.day, p.millisecond);
  // On day 15 of 2024 at 123 ms the text is 2415123 and the remainder 15123; at 7 ms the text is
  // 24157 and stays whole.
  const long long numero = std::stoll(texto);
  return ZerosEsquerda(numero % 100000, 5);
}

std::string IdPerda(platform::TDateTime Quando) {
  return PrefixoCinco(Quando) + CarimboDeTempo(Quando);
}

std::string LoteInventario(platform::TDateTime Quando) {
  // Dropping the two century figures leaves 15 of the 17, so prefix and stamp make 20.
  return PrefixoCinco(Quando) + CarimboDeTempo(Quando).substr(2);
}

std::string ScriptPerda(platform::TDateTime Quando) {
  const auto p = platform::DecodeDateTime(Quando);
  char texto[64];
  std::snprintf(texto, sizeof texto, "perda_%04d-%02d-%02d-%02d-%02d-%02d-%03d.txt", p.year,
                p.month, p.day, p.hour, p.minute, p.second, p.millisecond);
  return texto;
}

std::string ScriptInventarioAditivo(long long Movimento, platform::TDateTime Quando) {
  return "inventa_adit_" + std::to_string(Movimento) + CarimboDeTempo(Quando) + ".txt";
}

std::string DataLiteral(platform::TDateTime Quando) {
  const auto p = platform::DecodeDateTime(Quando);
  char texto[32];
  std::snprintf(texto, sizeof texto, "'%04d-%02d-%02d'", p.year, p.month, p.day);
  return texto;
}

std::string HoraLiteral(platform::TDateTime Quando) {
  const auto p = platform::DecodeDateTime(Quando);
  char texto[32];
  std::snprintf(texto, sizeof texto, "'%02d:%02d:%02d'", p.hour, p.minute, p.second);
  return texto;
}

}  // namespace app
