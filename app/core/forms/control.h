// One control of a screen's logic: what it holds (text, check, items and
// the chosen one, grid rows and the current row), whether it is enabled
// and visible, the font colour and size screens set, and its handlers.
// The Qt views draw it and forward events to it; the scenario runner
// drives it in their place.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/forms/keys.h"

namespace app {

enum class TTipoControle {
  Edit,
  MaskEdit,
  Label,
  Button,
  CheckBox,
  ComboBox,
  RadioGroup,
  PageControl,  // Items are the tabs' captions, ItemIndex the active tab
  DatePicker,   // Text "DD/MM/YYYY"
  TimePicker,   // Text "HH:MM:SS"
  Grid,
  MenuItem,
};

// A key typed into a control: one character (a code point); a handler that
// sets it to 0 swallows it.
using TCaractere = char32_t;

class TControle {
 public:
  TControle(std::string Nome, TTipoControle Tipo) : Nome(std::move(Nome)), Tipo(Tipo) {}

  const std::string Nome;
  const TTipoControle Tipo;

  std::string Text;      // an edit's text, a label's or button's caption, a picker's value
  bool Checked = false;  // a check box
  std::vector<std::string> Items;  // a combo box's or radio group's items, a page control's tabs
  int ItemIndex = -1;
  bool Enabled = true;
  bool Visible = true;
  std::string Hint;
  // Font colour ("navy", "red"; empty: the view's own) and size in points
  // (0: the view's own).
  std::string FontColor;
  int FontSize = 0;

  // A grid: its column captions, its rows as texts and the current row (-1
  // when it has none).
  std::vector<std::string> Columns;
  std::vector<std::vector<std::string>> Rows;
  int Row = -1;

  std::function<void(TCaractere& Key)> OnKeyPress;
  std::function<void(int& Key, TShiftState Shift)> OnKeyDown;
  std::function<void()> OnClick;
  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  std::function<void()> OnChange;

  bool Focavel() const noexcept;
  bool EditavelPorTeclado() const noexcept {
    return Tipo == TTipoControle::Edit || Tipo == TTipoControle::MaskEdit;
  }
  // The current item's text, empty when none.
  std::string ItemAtual() const;
};

// UTF-8 of one character.
std::string TextoDoCaractere(TCaractere C);

}  // namespace app
