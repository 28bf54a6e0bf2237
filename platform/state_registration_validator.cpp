#include "platform/state_registration_validator.h"

#include <algorithm>

#include "platform/ibge_states.h"
#include "platform/state_registration_rules.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

constexpr std::string_view kIsento = "ISENTO";

struct Mascara {
  std::string_view uf;
  std::string_view mascara;  // "*" stands for a digit
};

// The way each state writes its registrations, one mask per length.
constexpr Mascara kMascaras[] = {
    {"AC", "**.***.***/***-**"}, {"AL", "*********"},          {"AP", "*********"},
    {"AM", "**.***.***-*"},      {"BA", "******-**"},          {"BA", "*******-**"},
    {"CE", "********-*"},        {"DF", "**.******.***-**"},   {"ES", "***.***.**-*"},
    {"GO", "**.***.***-*"},      {"MA", "********-*"},         {"MT", "**********-*"},
    {"MS", "**.***.***-*"},      {"MG", "***.***.***/****"},   {"PA", "**-******-*"},
    {"PB", "********-*"},        {"PR", "***.*****-**"},       {"PE", "*******-**"},
    {"PE", "**.*.***.*******-*"}, {"PI", "*********"},         {"RJ", "**.***.**-*"},
    {"RN", "**.***.***-*"},      {"RN", "**.*.***.***-*"},     {"RS", "***/*******"},
    {"RO", "***.*****-*"},       {"RO", "*************-*"},    {"RR", "********-*"},
    {"SC", "***.***.***"},       {"SP", "***.***.***.***"},    {"SE", "********-*"},
    {"TO", "**.***.***-*"},      {"TO", "**.**.******-*"},
};

std::string Aplicar(std::string_view mascara, std::string_view digitos) {
  std::string out;
  std::size_t i = 0;
  for (char m : mascara) out += m == '*' ? digitos[i++] : m;
  return out;
}

}  // namespace

std::string ErroInscricaoEstadual(std::string_view ie, std::string_view uf) {
  const std::string texto = MaiusculasASCII(Aparar(ie));
  if (texto.empty()) return "Inscrição Estadual não informada";
  if (texto == kIsento) return {};
  const std::string estado = MaiusculasASCII(Aparar(uf));
  if (CodigoDaUF(estado) == 0) return "UF inválida: " + estado;
  if (!InscricaoEstadualConfere(texto, estado))
    return "Inscrição Estadual inválida para " + estado;
  return {};
}

std::string FormatarInscricaoEstadual(std::string_view ie, std::string_view uf) {
  const std::string texto = Aparar(ie);
  if (MaiusculasASCII(texto) == kIsento) return texto;
  const std::string estado = MaiusculasASCII(Aparar(uf));
  std::string_view resto = texto;
  const bool rural = estado == "SP" && !resto.empty() && (resto[0] == 'P' || resto[0] == 'p');
  if (rural) resto.remove_prefix(1);
  std::string digitos;
  for (char c : resto) {
    if (c >= '0' && c <= '9') {
      digitos += c;
    } else if (std::string_view("./- ").find(c) == std::string_view::npos) {
      return texto;  // not a registration: left as typed
    }
  }
  if (rural) return digitos.size() == 12 ? "P-" + Aplicar("********.*/***", digitos) : texto;
  for (const auto& m : kMascaras)
    if (m.uf == estado &&
        static_cast<std::size_t>(std::count(m.mascara.begin(), m.mascara.end(), '*')) ==
            digitos.size())
      return Aplicar(m.mascara, digitos);
  return texto;
}

}  // namespace platform
