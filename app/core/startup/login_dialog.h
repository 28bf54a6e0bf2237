// Tfrmsenha, the log-in and authorisation dialog: the logic behind its two
// fields and its keys. The view (or a test's script) types into the
// fields and presses keys; the controller looks the user up when the
// dialog confirms and fills its copy of the caller's TLogin.
#pragma once

#include <string>

#include "app/core/base/app_records.h"
#include "app/core/dialogs/dialog_service.h"
#include "engine/client/components/rovida_database.h"

namespace app {

inline constexpr const char* kFormSenha = "Tfrmsenha";

enum class TTeclaSenha { Enter, Esc, Cima, Baixo };
enum class TCampoSenha { Usuario, Senha };

class TSenhaController : public TDialogModel {
 public:
  TSenhaController(rovida::TROVIDADatabase& Banco, int Acesso, TLogin Login, bool Touch);

  int acesso;
  TLogin login;

  // The texts of `edtuser` (upper case) and `edtsenha`; ENTER, ESC and the
  // double quote never become part of them.
  const std::string& Usuario() const noexcept { return FUsuario; }
  const std::string& Senha() const noexcept { return FSenha; }
  void SetUsuario(const std::string& Texto);
  void SetSenha(const std::string& Texto);
  TCampoSenha Campo() const noexcept { return FCampo; }
  void SetCampo(TCampoSenha Campo) noexcept { FCampo = Campo; }

  // A key in the focused field.
  void Tecla(TTeclaSenha Tecla);
  // `btok`: looks the user up and closes.
  void btokClick();

  bool Fechado() const noexcept { return FFechado; }
  bool Autorizado() const noexcept { return login.Usuario_secundario_logado; }
  // 1012 x 600 with the touch keyboard, else 253 x 216.
  bool Touch() const noexcept { return FTouch; }
  int Largura() const noexcept { return FTouch ? 1012 : 253; }
  int Altura() const noexcept { return FTouch ? 600 : 216; }

 private:
  bool LoginRapido();
  rovida::TROVIDADatabase& FBanco;
  std::string FUsuario;
  std::string FSenha;
  TCampoSenha FCampo = TCampoSenha::Usuario;
  bool FTouch;
  bool FFechado = false;
  // A log-in card read: its holder is authorised by the card, not by a
  // password (stored passwords are hashes and never leave the table).
  bool FCartao = false;
  std::string FCartaoLido;
};

}  // namespace app
