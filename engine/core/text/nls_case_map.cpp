#include "engine/core/text/nls_case_map.h"

#include <array>

namespace platform {

namespace {

struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
};

const CaseTables& Tables() {
  static const CaseTables tables = [] {
    CaseTables t;
    for (int i = 0; i < 256; ++i) {
      t.upper[i] = static_cast<unsigned char>(i);
      t.lower[i] = static_cast<unsigned char>(i);
    }
    auto pair = [&t](int up, int low) {
      t.upper[low] = static_cast<unsigned char>(up);
      t.lower[up] = static_cast<unsigned char>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    // Latin-1 letters: 0xC0..0xDE pair with 0xE0..0xFE, except the
    // multiplication and division signs.
    for (int c = 0xC0; c <= 0xDE; ++c) {
      if (c != 0xD7) pair(c, c + 32);
    }
    pair(0x8A, 0x9A);  // S with caron
    pair(0x8C, 0x9C);  // OE ligature
    pair(0x8E, 0x9E);  // Z with caron
    pair(0x9F, 0xFF);  // Y with diaeresis
    // Sharp s and micro sign have no upper case in this code page.
    return t;
  }();
  return tables;
}

}  // namespace

unsigned char AnsiUpperChar(unsigned char c) noexcept { return Tables().upper[c]; }
unsigned char AnsiLowerChar(unsigned char c) noexcept { return Tables().lower[c]; }
bool IsAnsiUpperChar(unsigned char c) noexcept { return Tables().lower[c] != c; }
bool IsAnsiLowerChar(unsigned char c) noexcept { return Tables().upper[c] != c; }

void AnsiUpperBuff(char* text, std::size_t length) noexcept {
  for (std::size_t i = 0; i < length; ++i)
    text[i] = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(text[i])));
}

void AnsiLowerBuff(char* text, std::size_t length) noexcept {
  for (std::size_t i = 0; i < length; ++i)
    text[i] = static_cast<char>(AnsiLowerChar(static_cast<unsigned char>(text[i])));
}

std::string AnsiUpperCase(std::string text) {
  AnsiUpperBuff(text.data(), text.size());
  return text;
}

std::string AnsiLowerCase(std::string text) {
  AnsiLowerBuff(text.data(), text.size());
  return text;
}

}  // namespace platform
