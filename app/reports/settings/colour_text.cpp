#include "app/reports/settings/colour_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace app {

namespace {

// System colours: their index in the system palette with the high bit.
const std::vector<std::pair<std::string, std::uint32_t>>& CoresDoSistema() {
  static const std::vector<std::pair<std::string, std::uint32_t>> cores = {
      {"clScrollBar", 0xFF000000},     {"clBackground", 0xFF000001},
      {"clActiveCaption", 0xFF000002}, {"clInactiveCaption", 0xFF000003},
      {"clMenu", 0xFF000004},          {"clWindow", 0xFF000005},
      {"clWindowFrame", 0xFF000006},   {"clMenuText", 0xFF000007},
      {"clWindowText", 0xFF000008},    {"clCaptionText", 0xFF000009},
      {"clActiveBorder", 0xFF00000A},  {"clInactiveBorder", 0xFF00000B},
      {"clAppWorkSpace", 0xFF00000C},  {"clHighlight", 0xFF00000D},
      {"clHighlightText", 0xFF00000E}, {"clBtnFace", 0xFF00000F},
      {"clBtnShadow", 0xFF000010},     {"clGrayText", 0xFF000011},
      {"clBtnText", 0xFF000012},       {"clInactiveCaptionText", 0xFF000013},
      {"clBtnHighlight", 0xFF000014},  {"cl3DDkShadow", 0xFF000015},
      {"cl3DLight", 0xFF000016},       {"clInfoText", 0xFF000017},
      {"clInfoBk", 0xFF000018},        {"clNone", kSemCor},
      {"clDefault", kCorPadrao},
  };
  return cores;
}

}  // namespace

const std::vector<std::pair<std::string, std::uint32_t>>& CoresPadrao() {
  static const std::vector<std::pair<std::string, std::uint32_t>> cores = {
      {"clBlack", 0x000000}, {"clMaroon", 0x000080},     {"clGreen", 0x008000},
      {"clOlive", 0x008080}, {"clNavy", 0x800000},       {"clPurple", 0x800080},
      {"clTeal", 0x808000},  {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},   {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
      {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
  };
  return cores;
}

std::string TextoDaCor(std::uint32_t Cor) {
  for (const auto* lista : {&CoresPadrao(), &CoresDoSistema()})
    for (const auto& [nome, valor] : *lista)
      if (valor == Cor) return nome;
  char texto[16];
  std::snprintf(texto, sizeof texto, "$%08X", static_cast<unsigned>(Cor));
  return texto;
}

std::optional<std::uint32_t> CorDoTexto(const std::string& Texto) {
  for (const auto* lista : {&CoresPadrao(), &CoresDoSistema()})
    for (const auto& [nome, valor] : *lista)
      if (nome.size() == Texto.size() &&
          std::equal(nome.begin(), nome.end(), Texto.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          }))
        return valor;
  if (Texto.size() < 2 || Texto.size() > 9 || Texto[0] != '$') return std::nullopt;
  std::uint32_t valor = 0;
  for (std::size_t i = 1; i < Texto.size(); ++i) {
    const char c = Texto[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    valor = valor * 16 + static_cast<std::uint32_t>(d);
  }
  return valor;
}

}  // namespace app
