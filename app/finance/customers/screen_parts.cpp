/*
 * Creates the controls of the customer forms, filters what is typed into them, moves the focus
 * between fields and fills an address from a postal code. `Campo` stores the caption in
 * `FLegendas` and, when asked, the field in `FOrdem`; `Seguinte` and `Anterior` walk that list, so
 * the order of creation is the order of ENTER. The handlers and `FOrdem` refer to controls by
 * address, so a control must not move or go away while the form lives.
 */
#include "app/finance/customers/screen_parts.h"

#include <algorithm>

#include "app/core/base/utf8_chars.h"
#include "app/finance/customers/customer_links.h"
#include "app/finance/customers/customer_register.h"

namespace app {

// Both cases lie 32 apart in the two ranges: 'a' 97 gives 65, 'é' 0xE9 gives 0xC9. 0xF7 is the
// division sign, not a letter, and stays as it is.
TCaractere Maiusculo(TCaractere C) {
  if (C >= U'a' && C <= U'z') return C - 32;
  if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return C - 32;
  return C;
}

// The reverse of `Maiusculo`; the sign left out here is 0xD7, the multiplication sign.
TCaractere Minusculo(TCaractere C) {
  if (C >= U'A' && C <= U'Z') return C + 32;
  if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return C + 32;
  return C;
}

std::string TextoMaiusculo(const std::string& Texto) {
  std::string saida;
  for (const std::uint32_t c : Caracteres(Texto)) saida += TextoDoCaractere(Maiusculo(c));
  return saida;
}

// Counts characters, not bytes: "ção" gives 3 although it takes 5 bytes. The limit in `Campo`
// relies on this.
std::size_t Comprimento(const std::string& Texto) { return Caracteres(Texto).size(); }

std::string TTelaCadastro::Legenda(const std::string& Nome) const {
  const auto achada = FLegendas.find(Nome);
  return achada == FLegendas.end() ? std::string() : achada->second;
}

TControle& TTelaCadastro::Campo(const std::string& Nome, const std::string& Legenda,
                                TRegraCampo Regra, bool NaOrdem) {
  TControle& c = Adicionar(Nome, TTipoControle::Edit);
  FLegendas[Nome] = Legenda;
  if (NaOrdem) FOrdem.push_back(&c);
  // The rule is copied into the handler because the parameter ends with this call. The checks run
  // in order: blocked keys, control keys, digits, length, then case.
  c.OnKeyPress = [&c, Regra](TCaractere& Key) {
    if (Regra.bloqueia_teclas && (Key == U'\r' || Key == 27 || Key == U'"')) {
      Key = 0;
      return;
    }
    if (Regra.bloqueia_apostrofo && Key == U'\'') {
      Key = 0;
      return;
    }
    // Let through before the length check, so a full field can still be corrected.
    if (Key == U'\b') return;
    if (Key < 32) return;
    if (Regra.so_digitos && !(Key >= U'0' && Key <= U'9') &&
        Regra.tambem.find(static_cast<char>(Key)) == std::string::npos) {
      Key = 0;
      return;
    }
    // The text does not yet hold the new key: with a limit of 60, the 60th character is accepted
    // and the 61st dropped.
    if (Regra.limite > 0 && Comprimento(c.Text) >= static_cast<std::size_t>(Regra.limite)) {
      Key = 0;
      return;
    }
    if (Regra.caixa == TCaixa::Maiuscula) Key = Maiusculo(Key);
    if (Regra.caixa == TCaixa::Minuscula) Key = Minusculo(Key);
  };
  return c;
}

TControle& TTelaCadastro::Botao(const std::string& Nome, const std::string& Caption) {
  TControle& c = Adicionar(Nome, TTipoControle::Button);
  c.Text = Caption;
  return c;
}

TControle& TTelaCadastro::Caixa(const std::string& Nome, const std::string& Caption) {
  TControle& c = Adicionar(Nome, TTipoControle::CheckBox);
  c.Text = Caption;
  return c;
}

TControle& TTelaCadastro::Rotulo(const std::string& Nome, const std::string& Texto) {
  TControle& c = Adicionar(Nome, TTipoControle::Label);
  c.Text = Texto;
  return c;
}

// Hidden and disabled fields are passed over. From the last usable field, or from a control
// outside the order, the focus stays where it is.
void TTelaCadastro::Seguinte(const TControle& De) {
  const auto i = std::find(FOrdem.begin(), FOrdem.end(), &De);
  if (i == FOrdem.end()) return;
  for (auto j = i + 1; j != FOrdem.end(); ++j)
    if ((*j)->Visible && (*j)->Enabled) return SetFocus(**j);
}

void TTelaCadastro::Anterior(const TControle& De) {
  const auto i = std::find(FOrdem.begin(), FOrdem.end(), &De);
  if (i == FOrdem.end() || i == FOrdem.begin()) return;
  // Steps back before testing, so the first field is still tried and the iterator does not pass
  // the beginning.
  for (auto j = i; j != FOrdem.begin();) {
    --j;
    if ((*j)->Visible && (*j)->Enabled) return SetFocus(**j);
  }
}

// Takes over `OnKeyDown`, so a handler set on the control earlier is lost. Keys other than these
// four keep their value.
void TTelaCadastro::TeclasDeNavegacao(TControle& C) {
  C.OnKeyDown = [this, &C](int& Key, TShiftState) {
    if (Key == vk::Return || Key == vk::Down) {
      Key = 0;
      Seguinte(C);
    } else if (Key == vk::Up) {
      Key = 0;
      Anterior(C);
    } else if (Key == vk::Escape) {
      Key = 0;
      FecharPeloUsuario();
    }
  };
}

void MostraEnderecoDoCep(TFormulario& Tela) {
  const std::string cep = Tela["edtcep"].Text;
  if (cep.empty() || !CepValido(cep)) return;
  // The look-up is a replaceable function; while none is set, the screen is left untouched.
  auto& consultar = LigacoesClientes().Consultar_CEP;
  if (!consultar) return;
  const TEndereco e = consultar(cep, Tela["edtuf"].Text);
  if (!e.definido) return;
  // Overwrites what was typed, with blanks too where the answer has an empty part.
  Tela["edtcep"].Text = e.cep;
  Tela["edtendereco"].Text = e.logradouro;
  Tela["edtnumero"].Text = e.numero;
  Tela["edtcomplemento"].Text = e.complemento;
  Tela["edtbairro"].Text = e.bairro;
  Tela["edtcidade"].Text = e.cidade;
  Tela["edtuf"].Text = e.uf;
  Tela.Mudou();
}

}  // namespace app
