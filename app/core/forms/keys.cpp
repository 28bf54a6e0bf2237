/*
 * Turns key names into key codes, and key codes with their shift state into the characters they
 * type. Names are matched exactly, case included.
 */
#include "app/core/forms/keys.h"

#include <map>

namespace app {

std::optional<int> TeclaPorNome(const std::string& Nome) {
  static const std::map<std::string, int> kNomes = {
      {"Enter", vk::Return}, {"Esc", vk::Escape}, {"Del", vk::Delete}, {"Tab", vk::Tab},
      {"Up", vk::Up},        {"Down", vk::Down},  {"PgUp", vk::Prior}, {"PgDn", vk::Next},
      {"Home", vk::Home},    {"End", vk::End},    {"Ins", vk::Insert}, {"Backspace", vk::Back},
      {"Space", vk::Space},  {"Left", vk::Left},  {"Right", vk::Right}};
  if (auto achado = kNomes.find(Nome); achado != kNomes.end()) return achado->second;
  if (Nome.size() == 1 && Nome[0] >= 'A' && Nome[0] <= 'Z') return static_cast<int>(Nome[0]);
  if (Nome.size() >= 2 && Nome.size() <= 3 && Nome[0] == 'F') {
    int n = 0;
    for (std::size_t i = 1; i < Nome.size(); ++i) {
      if (Nome[i] < '0' || Nome[i] > '9') return std::nullopt;
      n = n * 10 + (Nome[i] - '0');
    }
    // "F12" gives n = 12 and code 123. "F0" and "F13" are out of range, and the test for a leading
    // zero refuses "F01".
    if (n >= 1 && n <= 12 && Nome[1] != '0') return vk::F(n);
  }
  return std::nullopt;
}

std::optional<char> CaractereDaTecla(int Tecla, TShiftState Estado) {
  // With Alt held no character is made, so TFormulario::KeyDown treats the key as a special one.
  if (Estado.Alt) return std::nullopt;
  switch (Tecla) {
    case vk::Return: return '\r';
    case vk::Escape: return '\x1b';
    case vk::Tab: return '\t';
    case vk::Back: return '\b';
    case vk::Space: return ' ';
    default: break;
  }
  if (Tecla >= 'A' && Tecla <= 'Z') {
    // Ctrl+C gives 3. Ctrl is tested before Shift, so Shift makes no difference here.
    if (Estado.Ctrl) return static_cast<char>(Tecla - 'A' + 1);
    return static_cast<char>(Estado.Shift ? Tecla : Tecla - 'A' + 'a');
  }
  return std::nullopt;
}

}  // namespace app
