// A screen's logic: its named controls, the focus, and the keyboard as a
// keyboard delivers it to the focused control (key down first; a key that
// makes a character and that the handler left goes on as a key press; an
// edit types what its handler left). Every screen derives from it; its Qt
// view draws the controls and forwards events, the scenario runner drives
// it headless.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/forms/control.h"

namespace app {

// A control the screen does not have (a programming error of a caller).
class ESemControle : public std::logic_error {
 public:
  explicit ESemControle(const std::string& Nome) : std::logic_error("no control " + Nome) {}
};

// How a modal screen closed.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TFormulario {
 public:
  TFormulario(std::string Classe, std::string Caption);
  virtual ~TFormulario() = default;
  TFormulario(const TFormulario&) = delete;
  TFormulario& operator=(const TFormulario&) = delete;

  const std::string Classe;  // the form's class name ("Tfrmprinc")
  std::string Caption;

  TControle& Adicionar(std::string Nome, TTipoControle Tipo);
  // Null when the screen has no such control.
  TControle* Achar(const std::string& Nome) const;
  // ESemControle when it has none.
  TControle& operator[](const std::string& Nome) const;
  const std::vector<std::unique_ptr<TControle>>& Controles() const noexcept { return FControles; }

  TControle* Focado() const noexcept { return FFocado; }
  // The exit handler of the control that had the focus, then the enter
  // handler of the new one (which may send the focus on).
  void SetFocus(TControle& Controle);
  void SetFocus(const std::string& Nome) { SetFocus((*this)[Nome]); }

  // The keyboard, on the focused control.
  void KeyPress(TCaractere Key);
  void KeyDown(int Key, TShiftState Shift = {});
  // A click (a check box changes first).
  void Click(TControle& Controle);

  // Sets a control's value as a user would (an edit's text, a check box's
  // "true"/"false", a combo box's item by text or index, a radio group's
  // index, a page control's tab by caption, a date "DD/MM/YYYY" or time
  // "HH:MM:SS"); its change handler runs. The reason when the value does
  // not fit the control, empty when set.
  std::string DefinirValor(TControle& Controle, const std::string& Valor);

  // Closing: the screen's own close (its Esc or close button) may ask
  // first; Close ends it at once.
  virtual void FecharPeloUsuario() { Close(mrCancel); }
  void Close(TModalResult Resultado = mrCancel);
  bool Fechado() const noexcept { return FFechado; }
  TModalResult ModalResult = mrNone;
  // Called when the screen closes (the view hides it, a modal loop ends).
  std::function<void()> AoFechar;
  // The screen is shown again (a modal show opens it).
  void Reabrir() {
    FFechado = false;
    ModalResult = mrNone;
  }

  // Views redraw when the logic says the screen changed.
  std::function<void()> AoMudar;
  void Mudou() {
    if (AoMudar) AoMudar();
  }

 protected:
  // What the screen does as it closes.
  virtual void FormClose() {}

 private:
  void TeclaDoControle(TControle& Controle, TCaractere Key);
  void TeclaEspecialDoControle(TControle& Controle, int Key);
  void FocoSeguinte(bool Voltar);

  std::vector<std::unique_ptr<TControle>> FControles;
  TControle* FFocado = nullptr;
  bool FFechado = false;
};

}  // namespace app
