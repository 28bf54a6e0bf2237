// The message dialogs of every screen. They never beep: the caller sounds
// Bipe() before an error or a warning and asks questions without one.
//
// Kinds (`tipo`): 0 a message (ENTER and ESC close it, false); 1 a
// question (ENTER or OK true, ESC false); 2 or more a message that only
// ESC closes (Tfrmalerta only; Tfrmalerta2 treats it as 0 for ENTER but
// keeps OK visible).
#pragma once

#include <string>
#include <vector>

namespace app {

// Form names the views register.
inline constexpr const char* kFormAlerta = "Tfrmalerta";       // Texts: first line, second line
inline constexpr const char* kFormAlerta2 = "Tfrmalerta2";     // Texts: two lines; Items: detail lines
inline constexpr const char* kFormAlertaTEF = "Tfrmalertatef"; // Texts: the message; WaitMs
inline constexpr const char* kFormMensagem = "ShowMessage";    // Texts: the message

// The second line of Tfrmalerta until it is set.
inline constexpr const char* kLinhaVazia = "* * *";

// One line; true exactly when confirmed.
bool Alerta(const std::string& Texto, int Tipo);
// Two lines and, when Obs is given, the detail lines in the larger dialog.
bool Alerta2(const std::string& Linha1, const std::string& Linha2, const std::vector<std::string>* Obs, int Tipo);
// A payment message that closes itself as confirmed after EsperaMs (> 0).
void AlertaTEF(const std::string& Texto, int Tipo, int EsperaMs);

// The plain message box: the text and OK, no icon and no beep.
void Mensagem(const std::string& Texto);

// The default system beep, through the dialog service in use.
void Bipe();

}  // namespace app
