/*
 * Tells which kinds of control may take the focus, reads a control's chosen item, and encodes one
 * code point as UTF-8 for an edit's text.
 */
#include "app/core/forms/control.h"

#include <cstdint>

namespace app {

bool TControle::Focavel() const noexcept {
  switch (Tipo) {
    case TTipoControle::Label:
    case TTipoControle::MenuItem: return false;
    default: return true;
  }
}

std::string TControle::ItemAtual() const {
  // An index outside Items, such as the initial -1, gives an empty text.
  return ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size())
             ? Items[static_cast<std::size_t>(ItemIndex)]
             : std::string();
}

std::string TextoDoCaractere(TCaractere C) {
  std::string s;
  const auto c = static_cast<std::uint32_t>(C);
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC comes here and becomes the bytes 0xE2, 0x82, 0xAC.
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

}  // namespace app
