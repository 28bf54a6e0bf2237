/*
 * Installs keyboard behaviour on form controls by wrapping the handlers they already have.
 * TeclasDoCampo filters typed characters in OnKeyPress, while Ligar handles Enter, the arrows and
 * Esc in OnKeyDown and moves the focus through Proximo. In both, a key set to 0 counts as
 * consumed.
 */
#include "app/products/product_keys.h"

#include "app/core/lookups/latin_text.h"

namespace app {

void TeclasDoCampo(TControle& campo, TTeclasCampo tipo) {
  auto anterior = campo.OnKeyPress;
  campo.OnKeyPress = [tipo, anterior](TCaractere& Key) {
    if (anterior) anterior(Key);
    if (Key == 0 || Key == U'\b') return;
    switch (tipo) {
      case TTeclasCampo::Texto:
        // Latin-1 small letters lie 0x20 above their capitals: 0xE7 (ç) becomes 0xC7 (Ç). 0xF7 is
        // the division sign and stays.
        if (Key == U'\r' || Key == 27 || Key == U'"')
          Key = 0;
        else if (Key < 0x80 && Key >= U'a' && Key <= U'z')
          Key = Key - U'a' + U'A';
        else if (Key >= 0xE0 && Key <= 0xFE && Key != 0xF7)
          Key -= 0x20;
        break;
      case TTeclasCampo::Digitos:
        if (Key < U'0' || Key > U'9') Key = 0;
        break;
      case TTeclasCampo::Numero:
        if (Key == U'.') Key = U',';
        if (!((Key >= U'0' && Key <= U'9') || Key == U',' || Key == U'-')) Key = 0;
        break;
      case TTeclasCampo::Livre: break;
    }
  };
}

void TNavegacao::Ligar(std::function<void()> esc, std::function<bool(int, TShiftState)> atalho) {
  for (const auto& nome : FOrdem) {
    TControle& c = FTela[nome];
    auto anterior = c.OnKeyDown;
    // The navigator is captured by raw pointer, so it must live as long as the fields receive
    // keys.
    c.OnKeyDown = [this, nome, esc, atalho, anterior](int& Key, TShiftState Shift) {
      if (anterior) anterior(Key, Shift);
      if (Key == 0) return;
      if (atalho && atalho(Key, Shift)) {
        Key = 0;
        return;
      }
      if (Key == vk::Return) {
        Key = 0;
        if (AoEnter)
          AoEnter(nome);
        else
          Proximo(nome);
      } else if (Key == vk::Down) {
        Key = 0;
        Proximo(nome);
      } else if (Key == vk::Up) {
        Key = 0;
        Proximo(nome, true);
      } else if (Key == vk::Escape) {
        Key = 0;
        if (esc) esc();
      }
    };
  }
}

void TNavegacao::Proximo(const std::string& nome, bool voltar) {
  const auto n = static_cast<int>(FOrdem.size());
  int i = 0;
  while (i < n && FOrdem[static_cast<std::size_t>(i)] != nome) ++i;
  for (int passo = 1; passo <= n; ++passo) {
    // The second modulo brings a negative remainder back into range: with three fields, going back
    // from 0 gives -1, then 2. The search ends after n steps even when no field can take the
    // focus.
    const int j = ((voltar ? i - passo : i + passo) % n + n) % n;
    TControle& c = FTela[FOrdem[static_cast<std::size_t>(j)]];
    if (c.Enabled && c.Visible && c.Focavel()) {
      FTela.SetFocus(c);
      return;
    }
  }
}

}  // namespace app
