/*
 * Runs a screen's input. KeyDown offers a key to the focused control's handler, then sends the
 * character it makes on through KeyPress or, when there is none, lets a grid move its row. Click
 * and DefinirValor change a control directly, run its handlers and then call Mudou so the view
 * redraws. Controls are held by unique_ptr in FControles, so the references Adicionar gives out
 * stay good as the list grows, and FFocado can point at one of them. Handlers may move the focus
 * in the middle of a call.
 */
#include "app/core/forms/form.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// The bytes of a UTF-8 text less its last character.
void ApagaUltimo(std::string& Texto) {
  if (Texto.empty()) return;
  // Steps back over continuation bytes (10xxxxxx) to the lead byte, so a character goes whole. For
  // 53 C3 A9, fim moves from 2 to 1 and only 53 is left.
  std::size_t fim = Texto.size() - 1;
  while (fim > 0 && (static_cast<unsigned char>(Texto[fim]) & 0xC0) == 0x80) --fim;
  Texto.erase(fim);
}

// A range that runs past the end of the text counts as not digits.
bool Digitos(const std::string& Texto, std::size_t Inicio, std::size_t Quantos) {
  for (std::size_t i = Inicio; i < Inicio + Quantos; ++i)
    if (i >= Texto.size() || Texto[i] < '0' || Texto[i] > '9') return false;
  return true;
}

// Callers check the same range with Digitos first, because std::stoi throws on text that does not
// start with a number.
int Numero(const std::string& Texto, std::size_t Inicio, std::size_t Quantos) {
  return std::stoi(Texto.substr(Inicio, Quantos));
}

bool DataValida(const std::string& Valor) {
  // The size is tested first, so the fixed positions read after it exist.
  if (Valor.size() != 10 || Valor[2] != '/' || Valor[5] != '/' || !Digitos(Valor, 0, 2) ||
      !Digitos(Valor, 3, 2) || !Digitos(Valor, 6, 4))
    return false;
  const int dia = Numero(Valor, 0, 2), mes = Numero(Valor, 3, 2), ano = Numero(Valor, 6, 4);
  if (mes < 1 || mes > 12 || dia < 1 || ano < 1) return false;
  static constexpr int kDias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  // The table gives February 29 days, and the last test takes the 29th away outside leap years:
  // 29/02/2000 passes, 29/02/1900 does not.
  return dia <= kDias[mes - 1] && (mes != 2 || dia <= 28 || bissexto);
}

bool HoraValida(const std::string& Valor) {
  return Valor.size() == 8 && Valor[2] == ':' && Valor[5] == ':' && Digitos(Valor, 0, 2) &&
         Digitos(Valor, 3, 2) && Digitos(Valor, 6, 2) && Numero(Valor, 0, 2) < 24 &&
         Numero(Valor, 3, 2) < 60 && Numero(Valor, 6, 2) < 60;
}

int IndiceDoItem(const std::vector<std::string>& Itens, const std::string& Valor) {
  const auto achado = std::find(Itens.begin(), Itens.end(), Valor);
  return achado == Itens.end() ? -1 : static_cast<int>(achado - Itens.begin());
}

// A whole number in range, -1 otherwise.
int Indice(const std::string& Valor, std::size_t Quantos) {
  // Six digits at most keep std::stoi within int. A sign is not a digit, so "-1" is refused here
  // too.
  if (Valor.empty() || Valor.size() > 6 || !Digitos(Valor, 0, Valor.size())) return -1;
  const int n = std::stoi(Valor);
  return n < static_cast<int>(Quantos) ? n : -1;
}

}  // namespace

TFormulario::TFormulario(std::string Classe, std::string Caption)
    : Classe(std::move(Classe)), Caption(std::move(Caption)) {}

TControle& TFormulario::Adicionar(std::string Nome, TTipoControle Tipo) {
  // Names must be unique because Achar stops at the first match. The check comes before Nome is
  // moved from.
  if (Achar(Nome) != nullptr) throw std::logic_error("control " + Nome + " added twice");
  FControles.push_back(std::make_unique<TControle>(std::move(Nome), Tipo));
  return *FControles.back();
}

TControle* TFormulario::Achar(const std::string& Nome) const {
  for (const auto& c : FControles)
    if (c->Nome == Nome) return c.get();
  return nullptr;
}

TControle& TFormulario::operator[](const std::string& Nome) const {
  TControle* c = Achar(Nome);
  if (c == nullptr) throw ESemControle(Nome);
  return *c;
}

void TFormulario::SetFocus(TControle& Controle) {
  if (FFocado == &Controle) return;
  TControle* anterior = FFocado;
  // The new focus is recorded before the exit handler runs, so a SetFocus made inside that handler
  // is not overwritten on return.
  FFocado = &Controle;
  if (anterior != nullptr && anterior->OnExit) anterior->OnExit();
  // An exit handler may have moved the focus elsewhere already.
  if (FFocado == &Controle && Controle.OnEnter) Controle.OnEnter();
  Mudou();
}

void TFormulario::KeyPress(TCaractere Key) {
  if (FFocado == nullptr) return;
  TControle& controle = *FFocado;
  if (controle.OnKeyPress) controle.OnKeyPress(Key);
  // The handler may have moved the focus: what it left goes to the control
  // it was typed into.
  if (Key != 0) TeclaDoControle(controle, Key);
  Mudou();
}

void TFormulario::KeyDown(int Key, TShiftState Shift) {
  if (FFocado == nullptr) return;
  TControle& controle = *FFocado;
  if (controle.OnKeyDown) controle.OnKeyDown(Key, Shift);
  // A handler that sets Key to 0 swallows it: no key press and no grid movement follow, but the
  // screen is still redrawn.
  if (Key == 0) {
    Mudou();
    return;
  }
  if (const auto caractere = CaractereDaTecla(Key, Shift)) {
    // The focus may have moved; the character goes where the focus is now.
    KeyPress(static_cast<unsigned char>(*caractere));
    // Tab moves on only after its key press, and starts from whichever control has the focus by
    // then.
    if (Key == vk::Tab) FocoSeguinte(Shift.Shift);
    return;
  }
  TeclaEspecialDoControle(controle, Key);
  Mudou();
}

void TFormulario::TeclaDoControle(TControle& Controle, TCaractere Key) {
  if (!Controle.EditavelPorTeclado()) return;
  // Backspace is below 32, so it is tested first. Other control characters, such as Enter (13),
  // leave the text alone and do not run OnChange.
  if (Key == U'\b') {
    ApagaUltimo(Controle.Text);
  } else if (Key >= 32) {
    Controle.Text += TextoDoCaractere(Key);
  } else {
    return;
  }
  if (Controle.OnChange) Controle.OnChange();
}

void TFormulario::TeclaEspecialDoControle(TControle& Controle, int Key) {
  if (Controle.Tipo != TTipoControle::Grid || Controle.Rows.empty()) return;
  const int ultima = static_cast<int>(Controle.Rows.size()) - 1;
  // With no current row (-1), both Up and Down lead to row 0. At either end the row stays the same
  // and OnChange is not run.
  int linha = Controle.Row;
  switch (Key) {
    case vk::Up: linha = std::max(0, linha - 1); break;
    case vk::Down: linha = std::min(ultima, linha + 1); break;
    case vk::Prior:
    case vk::Home: linha = 0; break;
    case vk::Next:
    case vk::End: linha = ultima; break;
    default: return;
  }
  if (linha != Controle.Row) {
    Controle.Row = linha;
    if (Controle.OnChange) Controle.OnChange();
  }
}

void TFormulario::FocoSeguinte(bool Voltar) {
  if (FControles.empty()) return;
  const auto n = static_cast<int>(FControles.size());
  int i = 0;
  for (; i < n; ++i)
    if (FControles[static_cast<std::size_t>(i)].get() == FFocado) break;
  for (int passo = 1; passo <= n; ++passo) {
    // The second "+ n" keeps the index positive when going back: with n = 3 and i = 0, -1 % 3 is
    // -1, which becomes 2. The last step, passo = n, comes back to the starting control.
    const int j = ((Voltar ? i - passo : i + passo) % n + n) % n;
    TControle& c = *FControles[static_cast<std::size_t>(j)];
    if (c.Focavel() && c.Enabled && c.Visible) {
      SetFocus(c);
      return;
    }
  }
}

void TFormulario::Click(TControle& Controle) {
  if (Controle.Tipo == TTipoControle::CheckBox) {
    Controle.Checked = !Controle.Checked;
    if (Controle.OnChange) Controle.OnChange();
  }
  if (Controle.OnClick) Controle.OnClick();
  Mudou();
}

std::string TFormulario::DefinirValor(TControle& Controle, const std::string& Valor) {
  // Each case checks the value before storing it, so a refused value leaves the control as it was
  // and runs no handler.
  switch (Controle.Tipo) {
    case TTipoControle::Edit:
    case TTipoControle::MaskEdit: Controle.Text = Valor; break;
    case TTipoControle::CheckBox:
      if (Valor != "true" && Valor != "false") return "a check box takes true or false";
      Controle.Checked = Valor == "true";
      break;
    case TTipoControle::ComboBox:
    case TTipoControle::PageControl:
    case TTipoControle::RadioGroup: {
      int i = IndiceDoItem(Controle.Items, Valor);
      // A radio group is set by its index, a combo box also by one.
      if (Controle.Tipo == TTipoControle::RadioGroup ||
          (i < 0 && Controle.Tipo == TTipoControle::ComboBox)) {
        const int n = Indice(Valor, Controle.Items.size());
        if (Controle.Tipo == TTipoControle::RadioGroup || n >= 0) i = n;
      }
      if (i < 0) return "no item \"" + Valor + "\"";
      Controle.ItemIndex = i;
      if (Controle.Tipo != TTipoControle::PageControl)
        Controle.Text = Controle.Items[static_cast<std::size_t>(i)];
      break;
    }
    case TTipoControle::DatePicker:
      if (!DataValida(Valor)) return "not a date DD/MM/YYYY: " + Valor;
      Controle.Text = Valor;
      break;
    case TTipoControle::TimePicker:
      if (!HoraValida(Valor)) return "not a time HH:MM:SS: " + Valor;
      Controle.Text = Valor;
      break;
    default: return "a value cannot be set";
  }
  if (Controle.OnChange) Controle.OnChange();
  Mudou();
  return {};
}

void TFormulario::Close(TModalResult Resultado) {
  if (FFechado) return;
  // Set before FormClose and AoFechar run, so a Close called from either returns at once.
  FFechado = true;
  // A result the screen has already chosen takes precedence over the argument.
  if (ModalResult == mrNone) ModalResult = Resultado;
  FormClose();
  if (AoFechar) AoFechar();
  Mudou();
}

}  // namespace app
