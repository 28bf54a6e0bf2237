/*
 * Decides whether a guarded operation may go on and records in TLogin who authorised it. The free
 * functions pass their calls to the registered TControleAcesso. Its VerificaAcesso tries the
 * password setting, then the principal user's own rights, then the log-in dialog, and stops at the
 * first that settles the matter.
 */
#include "app/core/startup/access_rights.h"

#include "app/core/base/number_formats.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/startup/login_dialog.h"
#include "app/core/startup/shop_query.h"

namespace app {

namespace {
// Not owned: the registered object must outlive the calls made through it, or be replaced first,
// by null if need be.
TControleAcesso* gControle = nullptr;
}

TControleAcesso::TControleAcesso(rovida::TROVIDADatabase& Banco, TLogin& Login, bool Touch)
    : FBanco(Banco), FLogin(Login), FTouch(Touch) {}

bool TControleAcesso::PedirSenha() const {
  TConsulta consulta(FBanco);
  return TextoParaBool(consulta.Texto({"select PEDIR_SENHA from sistema", {}}));
}

bool TControleAcesso::VerificaAcesso(int Codigo) {
  // With passwords off the secondary user stays as an earlier operation left it.
  if (!PedirSenha()) return true;
  TConsulta consulta(FBanco);
  auto& q = consulta.Abrir(
      {"select usuarios.codigo,usuarios.nome,usuarios.usuario,acesso.codigo_usuario,acesso.codigo_acesso "
       "from usuarios,acesso where acesso.codigo_usuario=usuarios.codigo and acesso.codigo_acesso=:acesso "
       "and usuarios.codigo=:usuario",
       {{"acesso", std::int64_t{Codigo}}, {"usuario", std::int64_t{FLogin.Usuario_principal_codigo}}}});
  const bool tem = !q.Eof() && !q.FieldByName("codigo").IsNull();
  q.Close();
  // Holding the code is not enough; the principal user must be logged in as well.
  if (tem && FLogin.Usuario_principal_logado) {
    FLogin.Usuario_secundario_codigo = FLogin.Usuario_principal_codigo;
    FLogin.Usuario_secundario_nome = FLogin.Usuario_principal_Nome;
    FLogin.Usuario_secundario_logado = true;
    return true;
  }
  SolicitaAutorizacao(Codigo, true, FLogin);
  return FLogin.Usuario_secundario_logado;
}

void TControleAcesso::SolicitaAutorizacao(int Codigo, bool Perguntar, TLogin& Login) {
  if (!Perguntar) {
    Login.Usuario_secundario_codigo = Login.Usuario_principal_codigo;
    Login.Usuario_secundario_nome = Login.Usuario_principal_Nome;
    Login.Usuario_secundario_logado = true;
    return;
  }
  // Cleared before the dialog's controller receives the record, so that an earlier authorisation
  // does not pass for this one.
  Login.Usuario_secundario_codigo = 0;
  Login.Usuario_secundario_nome.clear();
  Login.Usuario_secundario_logado = false;
  TSenhaController senha(FBanco, Codigo, Login, FTouch);
  Dialogs().Show({.Form = kFormSenha, .Kind = Codigo, .Model = &senha});
  Login = senha.login;
}

void DefinirControleAcesso(TControleAcesso* Controle) { gControle = Controle; }

bool VerificaAcesso(int Codigo) { return gControle == nullptr || gControle->VerificaAcesso(Codigo); }

// With no control registered Login is left untouched, although VerificaAcesso allows the
// operation.
void SolicitaAutorizacao(int Codigo, bool Perguntar, TLogin& Login) {
  if (gControle != nullptr) gControle->SolicitaAutorizacao(Codigo, Perguntar, Login);
}

std::string MensagemNaoAutorizado(int Codigo) {
  return "Usuário não autorizado a efetuar a operação (" + std::to_string(Codigo) + ") !";
}

}  // namespace app
