// The control model: the keyboard as a keyboard delivers it (key down,
// then the character of a key that makes one), typing into edits, the
// focus handlers, values set by text on each kind of control, a grid's
// current row, timers on a moving clock and a modal screen with nothing
// to show it on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/forms/form.h"
#include "app/core/forms/screens.h"
#include "app/core/forms/timers.h"
#include "platform/fixed_clock.h"

namespace app {
namespace {

// A small screen with two edits, a grid of three rows and a label, and the focus already on edt,
// so that keys sent to the screen reach that edit with no further set-up. The tests look controls
// up by the names given here. The order of adding matters too: Tab goes from edt to outro, and
// with grade disabled it passes the label and wraps round to edt.
struct TTelaTeste : TFormulario {
  TTelaTeste() : TFormulario("Tfrmteste", "Teste") {
    Adicionar("edt", TTipoControle::Edit);
    Adicionar("outro", TTipoControle::Edit);
    Adicionar("grade", TTipoControle::Grid).Rows = {{"1"}, {"2"}, {"3"}};
    Adicionar("rotulo", TTipoControle::Label);
    SetFocus("edt");
  }
};

TEST(FormsKeyboard, KeysThatMakeACharacterGoOnAsKeyPresses) {
  struct TCaso {
    int tecla;
    TShiftState estado;
    TCaractere esperado;  // 0: no key press
  };
  // Letters come in as upper-case key codes and Shift decides the case, so 'A' alone gives 'a'.
  // Ctrl with a letter gives the letter's place in the alphabet: B is 2, Q is 17. F5, Delete and
  // Alt with a letter make no character.
  const std::vector<TCaso> casos = {
      {vk::Return, {}, U'\r'}, {vk::Escape, {}, 27},         {vk::Back, {}, 8},
      {vk::Space, {}, U' '},   {'B', {.Ctrl = true}, 2},     {'Q', {.Ctrl = true}, 17},
      {'A', {}, U'a'},         {'A', {.Shift = true}, U'A'}, {vk::F(5), {}, 0},
      {vk::Delete, {}, 0},     {'A', {.Alt = true}, 0},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.tecla);
    TTelaTeste tela;
    std::vector<TCaractere> recebidos;
    // The character comes by reference; setting it to 0 takes it, so the edit has nothing left to
    // act on after it is recorded.
    tela["edt"].OnKeyPress = [&](TCaractere& c) {
      recebidos.push_back(c);
      c = 0;
    };
    tela.KeyDown(caso.tecla, caso.estado);
    // An expected 0 stands for an empty list, not for a list holding a 0: the handler must not be
    // called at all.
    EXPECT_EQ(recebidos, caso.esperado == 0 ? std::vector<TCaractere>{}
                                            : std::vector<TCaractere>{caso.esperado});
  }
  // A key the key-down handler takes makes no character.
  TTelaTeste tela;
  int pressionados = 0;
  // Clearing the key code here stops the '\r' that Return gives in the table above.
  tela["edt"].OnKeyDown = [](int& k, TShiftState) { k = k == vk::Return ? 0 : k; };
  tela["edt"].OnKeyPress = [&](TCaractere&) { ++pressionados; };
  tela.KeyDown(vk::Return);
  EXPECT_EQ(pressionados, 0);
}

TEST(FormsKeyboard, EditsTypeWhatTheirHandlerLeaves) {
  TTelaTeste tela;
  // The order of the two steps is harmless: an x that became 0 falls outside a to z and stays 0. Ç
  // is outside that range as well and passes through unchanged.
  tela["edt"].OnKeyPress = [](TCaractere& c) {
    if (c == U'x') c = 0;
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  };
  // A UTF-32 string makes Ç a single key press; iterating over a narrow UTF-8 string would send
  // its two bytes one by one.
  for (TCaractere c : std::u32string(U"abxÇd")) tela.KeyPress(c);
  EXPECT_EQ(tela["edt"].Text, "ABÇD");
  // The first backspace removes D and the second the whole of Ç. Removing a single byte would
  // leave half a character behind AB.
  tela.KeyPress(U'\b');
  tela.KeyPress(U'\b');
  EXPECT_EQ(tela["edt"].Text, "AB");
  // Enter and Esc type nothing.
  tela.KeyPress(U'\r');
  tela.KeyPress(27);
  EXPECT_EQ(tela["edt"].Text, "AB");
  // Tab moves the focus on, past controls that take none.
  tela.KeyDown(vk::Tab);
  EXPECT_EQ(tela.Focado(), &tela["outro"]);
  // With the grid disabled and the label taking no focus, nothing is left after outro, so the
  // search starts again at the first control.
  tela["grade"].Enabled = false;
  tela.KeyDown(vk::Tab);
  EXPECT_EQ(tela.Focado(), &tela["edt"]);
}

TEST(FormsFocus, ExitThenEnterAndAnEnterThatSendsTheFocusOn) {
  TTelaTeste tela;
  std::vector<std::string> ordem;
  tela["edt"].OnExit = [&] { ordem.push_back("exit edt"); };
  // The entry is recorded before the focus is sent back, so the nested change shows up after it in
  // the list. Leaving outro adds no entry, as it has no exit handler.
  tela["outro"].OnEnter = [&] {
    ordem.push_back("enter outro");
    tela.SetFocus("edt");
  };
  tela["edt"].OnEnter = [&] { ordem.push_back("enter edt"); };
  tela.SetFocus("outro");
  EXPECT_EQ(ordem, (std::vector<std::string>{"exit edt", "enter outro", "enter edt"}));
  EXPECT_EQ(tela.Focado(), &tela["edt"]);
  // An unknown name throws; it neither creates a control nor yields an empty one.
  EXPECT_THROW(tela["nada"], ESemControle);
}

TEST(FormsValues, SetByTextOnEachKind) {
  TFormulario tela("Tfrmvalores", "Valores");
  // The references returned by Adicionar are used after more controls have been added, so the form
  // must not move its controls as it grows.
  auto& check = tela.Adicionar("chk", TTipoControle::CheckBox);
  auto& combo = tela.Adicionar("cmb", TTipoControle::ComboBox);
  combo.Items = {"DINHEIRO", "CARTAO", "PIX"};
  auto& radio = tela.Adicionar("rg", TTipoControle::RadioGroup);
  radio.Items = {"Sim", "Não"};
  auto& paginas = tela.Adicionar("pc", TTipoControle::PageControl);
  paginas.Items = {"Geral", "Fiscal"};
  auto& data = tela.Adicionar("dt", TTipoControle::DatePicker);
  auto& hora = tela.Adicionar("hr", TTipoControle::TimePicker);
  auto& rotulo = tela.Adicionar("lb", TTipoControle::Label);
  int mudancas = 0;
  combo.OnChange = [&] { ++mudancas; };
  struct TCaso {
    TControle* controle;
    std::string valor;
    bool aceito;
  };
  // The cases share the controls and run in order, so the checks after the loop see the last
  // accepted value and a refused one must change nothing. A combo takes an item's text or its
  // index, the radio group an index only and the page control a caption only. 2028 is a leap year
  // and 2027 is not, which separates the two dates of 29 February.
  const std::vector<TCaso> casos = {
      {&check, "true", true},       {&check, "sim", false},      {&combo, "PIX", true},
      {&combo, "1", true},          {&combo, "BOLETO", false},   {&radio, "1", true},
      {&radio, "Sim", false},       {&radio, "2", false},        {&paginas, "Fiscal", true},
      {&paginas, "1", false},       {&data, "29/02/2028", true}, {&data, "29/02/2027", false},
      {&data, "2028-02-29", false}, {&hora, "23:59:59", true},   {&hora, "24:00:00", false},
      {&rotulo, "texto", false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.controle->Nome + " " + caso.valor);
    // DefinirValor answers with a text that is empty when the value was taken.
    EXPECT_EQ(tela.DefinirValor(*caso.controle, caso.valor).empty(), caso.aceito);
  }
  EXPECT_TRUE(check.Checked);
  EXPECT_EQ(combo.ItemIndex, 1);
  EXPECT_EQ(combo.Text, "CARTAO");
  // PIX and then index 1 each change the combo; the refused BOLETO must not fire the handler.
  EXPECT_EQ(mudancas, 2);
  EXPECT_EQ(radio.ItemIndex, 1);
  EXPECT_EQ(paginas.ItemIndex, 1);
  EXPECT_EQ(data.Text, "29/02/2028");
  EXPECT_EQ(hora.Text, "23:59:59");
}

TEST(FormsGrid, UpAndDownMoveTheCurrentRowWithinTheRows) {
  TTelaTeste tela;
  auto& grade = tela["grade"];
  grade.Row = 0;
  tela.SetFocus(grade);
  tela.KeyDown(vk::Up);
  EXPECT_EQ(grade.Row, 0);
  // Three presses from row 0 give 1, 2 and 2 again: the last of three rows has index 2 and the
  // movement does not wrap.
  tela.KeyDown(vk::Down);
  tela.KeyDown(vk::Down);
  tela.KeyDown(vk::Down);
  EXPECT_EQ(grade.Row, 2);
  tela.KeyDown(vk::Home);
  EXPECT_EQ(grade.Row, 0);
}

TEST(FormsTimers, DueTimersFireInOrderAsTheClockMoves) {
  const platform::TDateTime inicio = platform::EncodeDateTime(2026, 3, 2, 10, 0, 0);
  // The fixed clock is shared by the whole program, so the test has to give it up again at its
  // end.
  platform::FixarRelogio(inicio);
  std::vector<std::string> disparos;
  TTimer rapido, lento, parado;
  rapido.Interval = 1000;
  rapido.OnTimer = [&] {
    disparos.push_back("rapido " +
                       std::to_string(platform::DecodeDateTime(platform::Now()).second));
  };
  lento.Interval = 2500;
  lento.OnTimer = [&] {
    disparos.push_back("lento " + std::to_string(platform::DecodeDateTime(platform::Now()).second));
  };
  // This timer has a handler but is never enabled, so any "parado" in the list is a failure.
  parado.OnTimer = [&] { disparos.push_back("parado"); };
  rapido.SetEnabled(true);
  lento.SetEnabled(true);
  // Times are counted in days, so 3.0 / 86400 is three seconds. The callback sets the clock to the
  // moment of each firing, which lets the handlers read their own due time. rapido is due at 1, 2
  // and 3 s and lento at 2.5 s, which decodes as second 2 and falls between the last two. The end
  // itself is included, as "rapido 3" shows.
  AvancarRelogio(inicio + 3.0 / 86400, [](platform::TDateTime m) { platform::FixarRelogio(m); });
  EXPECT_EQ(disparos, (std::vector<std::string>{"rapido 1", "rapido 2", "lento 2", "rapido 3"}));
  EXPECT_EQ(platform::DecodeDateTime(platform::Now()).second, 3);
  platform::FixarRelogio(std::nullopt);
}

TEST(FormsTimers, TheEventLoopFiresADueTimerOnceAndItCatchesUpFromNow) {
  const platform::TDateTime inicio = platform::EncodeDateTime(2026, 3, 2, 10, 0, 0);
  platform::FixarRelogio(inicio);
  int disparos = 0;
  TTimer t;
  t.Interval = 1000;
  t.OnTimer = [&] { ++disparos; };
  t.SetEnabled(true);
  // Half a second in, a timer of 1000 ms is not yet due.
  DispararDevidos(inicio + 0.5 / 86400);
  EXPECT_EQ(disparos, 0);
  // Ten intervals have gone by at once. The timer still fires a single time, and its next due time
  // is counted from now, so the missed ones are not made up.
  const platform::TDateTime tarde = inicio + 10.0 / 86400;
  platform::FixarRelogio(tarde);
  DispararDevidos(tarde);
  EXPECT_EQ(disparos, 1);
  EXPECT_GT(t.Proximo(), tarde);
  t.SetEnabled(false);
  // Adding 1 moves a whole day on, far beyond any due time, so only the disabled state can keep
  // the count at 1.
  DispararDevidos(tarde + 1);
  EXPECT_EQ(disparos, 1);
  platform::FixarRelogio(std::nullopt);
}

TEST(FormsScreens, AModalScreenWithNothingToShowItClosesCancelled) {
  TTelaTeste tela;
  bool fechou = false;
  tela.AoFechar = [&] { fechou = true; };
  // The call must return by itself, since no one could close the screen, and the closing handler
  // still has to run.
  EXPECT_EQ(MostrarModal(tela), mrCancel);
  EXPECT_TRUE(fechou);
  TRegistroTelas registro;
  // The registry keeps a factory for each name and builds the screen on request; a name without a
  // factory gives null, not an exception.
  registro.Registrar("Tfrmteste", [] { return std::make_unique<TTelaTeste>(); });
  EXPECT_NE(registro.Criar("Tfrmteste"), nullptr);
  EXPECT_EQ(registro.Criar("Tfrmoutra"), nullptr);
}

}  // namespace
}  // namespace app
