#include "app/core/startup/login_dialog.h"

#include <algorithm>
#include <cctype>

#include "app/core/base/text_shaping.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/core/startup/user_passwords.h"

namespace app {

namespace {

// ENTER, ESC and the double quote are swallowed by both fields.
std::string Filtrado(const std::string& Texto) {
  std::string limpo;
  for (char c : Texto)
    if (c != '\r' && c != '\n' && c != '\x1b' && c != '"') limpo += c;
  return limpo;
}

std::string Maiusculas(std::string Texto) {
  std::transform(Texto.begin(), Texto.end(), Texto.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return Texto;
}

// A GTIN of 8, 12, 13 or 14 digits with its check digit.
bool GtinValido(const std::string& Codigo) {
  const std::size_t n = Codigo.size();
  if (n != 8 && n != 12 && n != 13 && n != 14) return false;
  if (!std::all_of(Codigo.begin(), Codigo.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
  int soma = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const int digito = Codigo[n - 2 - i] - '0';
    soma += digito * (i % 2 == 0 ? 3 : 1);
  }
  return (10 - soma % 10) % 10 == Codigo[n - 1] - '0';
}

}  // namespace

TSenhaController::TSenhaController(rovida::TROVIDADatabase& Banco, int Acesso, TLogin Login, bool Touch)
    : acesso(Acesso), login(std::move(Login)), FBanco(Banco), FTouch(Touch) {}

void TSenhaController::SetUsuario(const std::string& Texto) {
  FUsuario = Maiusculas(Filtrado(Texto));
  FCartao = false;
}

void TSenhaController::SetSenha(const std::string& Texto) { FSenha = Filtrado(Texto); }

void TSenhaController::Tecla(TTeclaSenha Tecla) {
  if (FFechado) return;
  switch (Tecla) {
    case TTeclaSenha::Esc:
      FFechado = true;
      return;
    case TTeclaSenha::Cima:
      FCampo = TCampoSenha::Usuario;
      return;
    case TTeclaSenha::Baixo:
      FCampo = TCampoSenha::Senha;
      return;
    case TTeclaSenha::Enter:
      if (!FUsuario.empty() && LoginRapido()) return;
      if (FCampo == TCampoSenha::Usuario) FCampo = TCampoSenha::Senha;
      else btokClick();
      return;
  }
}

// The log-in card (a GTIN starting "56" that a user carries in
// `user_senha`) and the code log-in ("#<" + hex of "user||password" + two
// check characters) confirm at once.
bool TSenhaController::LoginRapido() {
  if (FUsuario.rfind("56", 0) == 0 && GtinValido(FUsuario)) {
    FCartaoLido = FUsuario;
    TConsulta consulta(FBanco);
    auto& q = consulta.Abrir({"select usuario,senha from usuarios where user_senha=:cartao",
                              {{"cartao", FCartaoLido}}});
    if (q.Eof()) {
      Bipe();
      Alerta("Usuário não encontrado !", 0);
      FUsuario.clear();
      FSenha.clear();
      return true;
    }
    // The card stands for the password: its holder is looked up by code,
    // not by the stored password (which is a hash).
    const std::string usuario = q.FieldByName("usuario").AsString();
    q.Close();
    FUsuario = usuario;
    FSenha.clear();
    FCartao = true;
    btokClick();
    return true;
  }
  if (FUsuario.rfind("#<", 0) == 0 && FUsuario.size() >= 4) {
    const std::string decodificado = HexParaTexto(FUsuario.substr(2, FUsuario.size() - 4));
    const auto separador = decodificado.find("||");
    if (separador == std::string::npos) return false;
    FUsuario = Maiusculas(decodificado.substr(0, separador));
    FSenha = decodificado.substr(separador + 2);
    btokClick();
    return true;
  }
  return false;
}

void TSenhaController::btokClick() {
  FFechado = true;
  if (FUsuario.empty() || (FSenha.empty() && !FCartao)) return;
  TConsulta consulta(FBanco);
  auto& q = consulta.Abrir(
      {"select usuarios.codigo,usuarios.nome,usuarios.usuario,usuarios.senha,usuarios.user_senha,"
       "acesso.codigo_usuario,acesso.codigo_acesso from usuarios,acesso where acesso.codigo_usuario=usuarios.codigo "
       "and acesso.codigo_acesso=:acesso and usuarios.usuario=:usuario",
       {{"acesso", std::int64_t{acesso}}, {"usuario", FUsuario}}});
  int codigo = 0;
  std::string nome;
  std::string regravar;
  bool achou = false;
  for (; !q.Eof() && !achou; q.Next()) {
    if (q.FieldByName("codigo").IsNull()) continue;
    const std::string armazenada = q.FieldByName("senha").IsNull() ? std::string() : q.FieldByName("senha").AsString();
    const bool cartao_confere = FCartao && !q.FieldByName("user_senha").IsNull() &&
                                q.FieldByName("user_senha").AsString() == FCartaoLido;
    if (!cartao_confere && !ConfereSenha(armazenada, FSenha)) continue;
    achou = true;
    codigo = q.FieldByName("codigo").AsInteger();
    nome = q.FieldByName("nome").IsNull() ? std::string() : q.FieldByName("nome").AsString();
    if (!cartao_confere && SenhaEmClaro(armazenada)) regravar = FSenha;
  }
  q.Close();
  if (!achou) return;
  if (!regravar.empty()) {
    // A password an older version kept in the clear is stored hashed from
    // its first use on.
    EmTransacao(FBanco, [&] {
      consulta.Executar({"update usuarios set senha=:senha where codigo=:codigo",
                         {{"senha", HashDaSenha(regravar)}, {"codigo", std::int64_t{codigo}}}});
    });
  }
  if (!login.Usuario_principal_logado) {
    login.Usuario_principal_logado = true;
    login.Usuario_principal_codigo = codigo;
    login.Usuario_principal_Nome = nome;
  }
  login.Usuario_secundario_codigo = codigo;
  login.Usuario_secundario_nome = nome;
  login.Usuario_secundario_logado = true;
}

}  // namespace app
