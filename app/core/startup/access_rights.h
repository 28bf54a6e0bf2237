// Access rights of the operators. With `sistema.PEDIR_SENHA` off every
// operation is allowed and nothing is asked. With it on the operator logs
// in once (code 1) and each guarded operation checks that the operator
// holds its code in `acesso`; when not, the log-in dialog asks a user who
// holds it (a supervisor) to authorise that one operation. The outcome is
// kept in the main form's TLogin: the principal user logged in at start,
// the secondary user authorised the last guarded operation.
#pragma once

#include "app/core/base/app_records.h"
#include "engine/client/components/rovida_database.h"

namespace app {

class TControleAcesso {
 public:
  // `Banco` is the shared database; `Login` the main form's record.
  TControleAcesso(rovida::TROVIDADatabase& Banco, TLogin& Login, bool Touch = false);

  bool PedirSenha() const;
  // Whether the operation of that code may go on (the caller shows its
  // own refusal).
  bool VerificaAcesso(int Codigo);
  // With Perguntar set: the log-in dialog for the code, its outcome copied
  // into Login. Clear: the principal user becomes the secondary user.
  void SolicitaAutorizacao(int Codigo, bool Perguntar, TLogin& Login);

  TLogin& Login() noexcept { return FLogin; }

 private:
  rovida::TROVIDADatabase& FBanco;
  TLogin& FLogin;
  bool FTouch;
};

// The running program's checks (set by the main form once the data module
// is up); without one every operation is allowed.
void DefinirControleAcesso(TControleAcesso* Controle);
bool VerificaAcesso(int Codigo);
void SolicitaAutorizacao(int Codigo, bool Perguntar, TLogin& Login);

// "Usuário não autorizado a efetuar a operação (" + code + ") !"
std::string MensagemNaoAutorizado(int Codigo);

}  // namespace app
