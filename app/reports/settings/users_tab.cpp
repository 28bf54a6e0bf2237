// "Usuários": the operators who log in and the access rights they hold.
#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/core/startup/user_passwords.h"
#include "app/reports/settings/register_tabs.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_query.h"
#include "platform/date_time.h"

namespace app {

namespace {

// Editar shows these controls only for an existing user, since a right is stored under the user's
// code and a new user has none yet.
const char* const kPainelDireitos[] = {"DBGridacesso",    "DBGridacessos",   "btum_acesso",
                                       "bttodos_acessos", "bttiraum_acesso", "bttiratodos_acessos"};

}  // namespace

// Builds a 13-digit EAN-13 badge: "56", five digits from the moment, the user's code padded to
// five, and the check digit. For user 42 in a year ending in 24, on day 15 at 123 ms, the moment
// gives "2415123", of which "15123" is kept, so the badge is "561512300042" plus its check digit.
std::string TAbaUsuarios::Cracha(std::int64_t Codigo, platform::TDateTime Momento) {
  const auto p = platform::DecodeDateTime(Momento);
  std::string numero =
      ZerosEsquerda(p.year % 100, 2) + ZerosEsquerda(p.day, 2) + std::to_string(p.millisecond);
  // The last five digits are the ones kept because the milliseconds stand at the end and vary
  // most. With a single millisecond digit the number already has five digits, and the padding
  // restores any leading zero lost in the conversion.
  numero =
      numero.size() > 5 ? numero.substr(numero.size() - 5) : ZerosEsquerda(std::stoll(numero), 5);
  const std::string codigo = "56" + numero + ZerosEsquerda(Codigo, 5);
  return codigo + DigitoEAN13(codigo);
}

TAbaUsuarios::TAbaUsuarios(Tfrmconfigdados& Tela)
    : TAbaCadastro(Tela, "Usuários",
                   {.Paginas = "pgcuser",
                    .Lista = "Cadastro de usuários",
                    .Edicao = "Edição de usuário",
                    .Grade = "dbgriduser",
                    .Colunas = {"Código", "Nome do Usuário", "CPF"},
                    .Novo = "btnovouser",
                    .Altera = "btalterauser",
                    .Apaga = "btapagauser",
                    .Sair = "btsaiuser",
                    .Salva = "btsalvauser",
                    .Cancela = "btcancelauser",
                    .ExtrasLista = {"DBGrid1", "btcracha"}}) {
  TCampoConfig paginas{.Controle = "pgcuser", .Rotulo = "", .Tipo = TTipoControle::PageControl};
  TCampoConfig grade{.Controle = "dbgriduser", .Rotulo = "", .Tipo = TTipoControle::Grid};
  TCampoConfig direitos_lista{.Controle = "DBGrid1", .Rotulo = "", .Tipo = TTipoControle::Grid};
  TCampoConfig direitos{.Controle = "DBGridacesso", .Rotulo = "", .Tipo = TTipoControle::Grid};
  TCampoConfig catalogo{.Controle = "DBGridacessos", .Rotulo = "", .Tipo = TTipoControle::Grid};
  TCampoConfig senha = Texto("edtsenha_user", "Senha", cfgS, "", 15);
  senha.Valor = TTipoValor::Segredo;  // drawn masked
  Campos = {
      paginas,
      grade,
      direitos_lista,
      Botao("btnovouser", "INS - Novo"),
      Botao("btalterauser", "ENTER - Alterar"),
      Botao("btapagauser", "DEL - Apagar"),
      Botao("btcracha", "Imprimir crachá"),
      Botao("btsaiuser", "ESC - Cancelar"),
      Texto("edtcodigo_user", "Código", cfgS, "", 0),
      Texto("edtnome_user", "Nome do usuário", cfgS, "", 40, TFiltro::TextoSQL, true),
      Texto("edtuser_user", "Usuário ( Login)", cfgS, "", 15, TFiltro::TextoSQL, true),
      senha,
      Texto("edtcpf", "CPF", cfgS, "", 15, TFiltro::TextoSQL, true),
      Texto("edtcomissao", "Comissão %", cfgS, "", 0, TFiltro::Decimal),
      Texto("edtidfunc", "", cfgS, "", 0),
      Marca("cbservilo", "Fazer Login no Servilo", cfgS, ""),
      Texto("edtservilo", "Nome do dispositivo para Servilo", cfgS, "", 15, TFiltro::TextoSQL,
            true),
      Botao("btsalvauser", "&Salvar"),
      Botao("btcancelauser", "ESC - Cancelar"),
      direitos,
      catalogo,
      Botao("btum_acesso", ">"),
      Botao("bttodos_acessos", ">>"),
      Botao("bttiraum_acesso", "<"),
      Botao("bttiratodos_acessos", "<<"),
  };
  // The fields carry no column name and no family: Editar loads them and Gravar stores them with
  // this class's own SQL.
  for (auto& c : Campos) c.Familia = TFamilia::Nenhuma;
}

void TAbaUsuarios::Ligar() {
  TAbaCadastro::Ligar();
  // The code comes from the database, so it can't be typed. The hidden edtidfunc carries the badge
  // from Editar to Gravar.
  C("edtcodigo_user").Enabled = false;
  C("edtidfunc").Visible = false;
  TeclasDoEditor(
      {"edtnome_user", "edtuser_user", "edtsenha_user", "edtcpf", "edtcomissao", "edtservilo"},
      "edtcomissao", true);
  C("DBGrid1").Columns = C("DBGridacesso").Columns =
      C("DBGridacessos").Columns = {"Número", "Descrição do tipo de acesso"};
  // Key is cleared before closing so that the same Escape isn't handled again.
  C("DBGrid1").OnKeyDown = [this](int& Key, TShiftState) {
    if (Key != vk::Escape) return;
    Key = 0;
    Tela.Close(mrCancel);
  };
  // Moving to another user in the list shows that user's rights at once.
  C(K.Grade).OnChange = [this] { ListarDireitos(); };
  // The user's name is only a suggestion for the device: a name already typed is kept.
  C("cbservilo").OnClick = [this] {
    if (Marcado("cbservilo") && T("edtservilo").empty()) C("edtservilo").Text = T("edtnome_user");
  };
  C("btum_acesso").Hint = "Incluir o acesso selecionado ao usuário";
  C("bttodos_acessos").Hint = "Adicionar todos os acessos ao usuário";
  C("bttiraum_acesso").Hint = "Excluir o acesso selecionado do usuário";
  C("bttiratodos_acessos").Hint = "Excluir todos os acessos do usuário";
  // Wraps a rights action for use as a click handler. An exception is reported on the screen, and
  // the rights are listed again either way, so the grids show what the database holds even after a
  // failure. The actions themselves therefore don't refresh anything.
  auto com_erro = [this](void (TAbaUsuarios::*Acao)()) {
    return [this, Acao] {
      try {
        (this->*Acao)();
      } catch (const std::exception& e) {
        Tela.ErroDeGravacao(e);
      }
      ListarDireitos();
    };
  };
  C("btum_acesso").OnClick = com_erro(&TAbaUsuarios::btum_acessoClick);
  // A click on a catalogue row grants it directly, just as the ">" button does.
  C("DBGridacessos").OnClick = com_erro(&TAbaUsuarios::btum_acessoClick);
  C("bttodos_acessos").OnClick = com_erro(&TAbaUsuarios::bttodos_acessosClick);
  C("bttiraum_acesso").OnClick = com_erro(&TAbaUsuarios::bttiraum_acessoClick);
  C("bttiratodos_acessos").OnClick = com_erro(&TAbaUsuarios::bttiratodos_acessosClick);
  C("btcracha").OnClick = [this] {
    if (Tela.Ligacoes().ImprimirCrachas) Tela.Ligacoes().ImprimirCrachas();
  };
}

// There are three headings but four columns: the repeated codigo leads, followed by the values for
// Código, Nome do Usuário and CPF.
TComandoSQL TAbaUsuarios::ConsultaLista() const {
  return {"select codigo,codigo,nome,cpf from usuarios order by codigo", {}};
}

// Decides whose rights are listed and changed. On the editing page, index 1, it is the user being
// edited; otherwise it is the one selected in the list. Both conditions matter: a key still held
// in FEditada must not win while the list page is in front.
std::optional<std::int64_t> TAbaUsuarios::UsuarioDosDireitos() const {
  return FEditada && Tela[K.Paginas].ItemIndex == 1 ? FEditada : ChaveAtual();
}

// Fills both rights grids, on the list page and on the editing page, from one query. FDireitos
// receives the codes in the same order as the rows, so grid row n is FDireitos[n];
// bttiraum_acessoClick relies on this to know what to delete. Without a user both grids end up
// empty.
void TAbaUsuarios::ListarDireitos() {
  const auto usuario = UsuarioDosDireitos();
  FDireitos.clear();
  std::vector<std::vector<std::string>> linhas;
  if (usuario) {
    TConsulta c(Tela.Dados().dbdados);
    // The left join keeps a granted right in the list even when acessos no longer has its
    // description, so it can still be removed.
    auto& q =
        c.Abrir({"select a.codigo_acesso,s.descricao from acesso a left join acessos s "
                 "on s.codigo=a.codigo_acesso where a.codigo_usuario=:usuario "
                 "order by a.codigo_acesso",
                 {{"usuario", *usuario}}});
    for (; !q.Eof(); q.Next()) {
      FDireitos.push_back(q.Fields(0).AsLargeInt());
      linhas.push_back({q.Fields(0).AsString(), q.Fields(1).AsString()});
    }
    q.Close();
  }
  for (const char* grade : {"DBGrid1", "DBGridacesso"}) {
    TControle& g = C(grade);
    const int linha = g.Row;
    g.Rows = linhas;
    // Keeps the selection near where it was. If the last of five rows, row 4, is deleted, four
    // remain and the selection moves to row 3. An empty grid gets -1, which the click handlers
    // treat as no selection.
    g.Row = linhas.empty() ? -1 : std::clamp(linha, 0, static_cast<int>(linhas.size()) - 1);
  }
  Tela.Mudou();
}

// Lists every right that can be granted. FCatalogo is filled in step with the grid rows, and
// btum_acessoClick uses the row number to find the code in it.
void TAbaUsuarios::ListarCatalogo() {
  TControle& g = C("DBGridacessos");
  const int linha = g.Row;
  g.Rows.clear();
  FCatalogo.clear();
  TConsulta c(Tela.Dados().dbdados);
  auto& q = c.Abrir({"select codigo,descricao from acessos order by codigo", {}});
  for (; !q.Eof(); q.Next()) {
    FCatalogo.push_back(q.Fields(0).AsLargeInt());
    g.Rows.push_back({q.Fields(0).AsString(), q.Fields(1).AsString()});
  }
  q.Close();
  g.Row = g.Rows.empty() ? -1 : std::clamp(linha, 0, static_cast<int>(g.Rows.size()) - 1);
}

// Prepares the editing page for an existing user, or for a new one when Chave is empty. All fields
// are reset before anything is loaded, so no value of the previously edited user can remain, even
// if the row is not found.
void TAbaUsuarios::Editar(std::optional<std::int64_t> Chave) {
  for (const char* campo : {"edtcodigo_user", "edtnome_user", "edtuser_user", "edtsenha_user",
                            "edtcpf", "edtidfunc", "edtservilo"})
    C(campo).Text.clear();
  C("edtcomissao").Text = TextoValorEditado("0");
  C("cbservilo").Checked = false;
  for (const char* p : kPainelDireitos) C(p).Visible = Chave.has_value();
  ListarCatalogo();
  if (Chave) {
    TConsulta c(Tela.Dados().dbdados);
    auto& q = c.Abrir({"select * from usuarios where codigo=:codigo", {{"codigo", *Chave}}});
    if (!q.Eof()) {
      auto texto = [&q](const char* coluna) { return q.FieldByName(coluna).AsString(); };
      C("edtcodigo_user").Text = texto("codigo");
      C("edtnome_user").Text = texto("nome");
      C("edtuser_user").Text = texto("usuario");
      // The stored password is never shown: an empty field keeps it.
      C("edtcpf").Text = texto("cpf");
      C("edtcomissao").Text = ValorDaLista(q.FieldByName("comissao").AsFloat());
      C("edtidfunc").Text = texto("user_senha");
      C("cbservilo").Checked = TextoParaBool(texto("COMANDA_Usar_Dispositivo"));
      C("edtservilo").Text = texto("COMANDA_Nome_Dispositivo");
    }
    q.Close();
    // A missing or invalid badge is replaced only in the field here; the database gets it when
    // Gravar runs.
    if (!ValidaGTIN(T("edtidfunc"))) C("edtidfunc").Text = Cracha(*Chave, platform::Now());
    ListarDireitos();
    Foco("DBGridacesso");
  } else {
    ListarDireitos();
    Foco(PrimeiroCampo());
  }
}

// Validates, then writes the user in one transaction and returns its key. A new user is inserted
// with the name alone and then goes through the same update as an existing one, so the list of
// columns is kept in one place. Refusals come before the transaction and leave the database
// untouched.
std::optional<std::int64_t> TAbaUsuarios::Gravar(std::optional<std::int64_t> Chave) {
  // An empty password is accepted only for an existing user, where it means no change.
  const bool senha_nova = !T("edtsenha_user").empty();
  if (T("edtnome_user").empty() || T("edtuser_user").empty() || (!Chave && !senha_nova))
    return Recusa("Falta dados para cadastrar um usuário !!");
  // Two users of one login could not be told apart at the log-in.
  TComandoSQL mesmo_login{"select codigo from usuarios where usuario=:usuario",
                          {{"usuario", T("edtuser_user")}}};
  // The user's own row is left out of the search, otherwise saving without changing the login
  // would be refused.
  if (Chave) {
    mesmo_login.sql += " and codigo<>:codigo";
    mesmo_login.parametros.push_back({"codigo", *Chave});
  }
  if (TConsulta(Tela.Dados().dbdados).Existe(mesmo_login))
    return Recusa("Já existe um usuário com este login !");
  if (Marcado("cbservilo") && T("edtservilo").empty()) C("edtservilo").Text = T("edtnome_user");
  TParametrosSQL valores = {
      {"nome", T("edtnome_user")},
      {"cpf", T("edtcpf")},
      {"usuario", T("edtuser_user")},
      {"comissao", TextoParaValor(T("edtcomissao"))},
      {"COMANDA_Usar_Dispositivo", Marcado("cbservilo")},
      {"COMANDA_Nome_Dispositivo", T("edtservilo")},
  };
  // The column joins the update only when a password was typed, and what is stored is its hash.
  if (senha_nova) valores.push_back({"senha", HashDaSenha(T("edtsenha_user"))});
  std::int64_t chave = Chave.value_or(0);
  EmTransacao(Tela.Dados().dbdados, [&] {
    TConsulta c(Tela.Dados().dbdados);
    if (!Chave) {
      // The row first, so that its code exists for the badge.
      c.Executar({"insert into usuarios(nome) values(:nome)", {{"nome", T("edtnome_user")}}});
      // Read inside the transaction, right after the insert, because the badge and the update
      // below need the new code.
      chave = UltimaChave(Tela.Dados().dbdados, "usuarios", "codigo");
    }
    std::string cracha = T("edtidfunc");
    // A valid badge is kept when a user is edited, so a printed one goes on matching. A new user
    // always gets one built from the code just created.
    if (!Chave || !ValidaGTIN(cracha)) cracha = Cracha(chave, platform::Now());
    valores.push_back({"user_senha", cracha});
    std::string sql = "update usuarios set ";
    // Gives "nome=:nome,cpf=:cpf" and so on, each parameter named after its column. codigo is
    // added to the parameters only after this loop, so it serves the where clause and is not
    // itself updated.
    for (std::size_t i = 0; i < valores.size(); ++i)
      sql += (i ? "," : "") + valores[i].nome + "=:" + valores[i].nome;
    valores.push_back({"codigo", chave});
    c.Executar({sql + " where codigo=:codigo", valores});
    C("edtidfunc").Text = cracha;
  });
  C("edtcodigo_user").Text = std::to_string(chave);
  // Clears the typed password so that another save doesn't take it for a new one.
  C("edtsenha_user").Text.clear();
  return chave;
}

void TAbaUsuarios::ApagarLinha(std::int64_t Chave) {
  // Its rights stay in acesso.
  ExecutarEmTransacao(Tela.Dados().dbdados,
                      {"delete from usuarios where codigo=:codigo", {{"codigo", Chave}}});
}

// Grants one right to the current user and tells whether a row was added. The search before the
// insert keeps a single row for each pair of user and right; a right already held is refused with
// a message.
bool TAbaUsuarios::Conceder(std::int64_t Acesso) {
  const auto usuario = UsuarioDosDireitos();
  if (!usuario) return false;
  if (TConsulta(Tela.Dados().dbdados)
          .Existe({"select codigo_acesso from acesso where codigo_usuario=:usuario and "
                   "codigo_acesso=:acesso",
                   {{"usuario", *usuario}, {"acesso", Acesso}}})) {
    Recusa("O acesso selecionado já foi concedido (" + std::to_string(Acesso) + ")!");
    return false;
  }
  ExecutarEmTransacao(Tela.Dados().dbdados,
                      {"insert into acesso(codigo_usuario,codigo_acesso) values(:usuario,:acesso)",
                       {{"usuario", *usuario}, {"acesso", Acesso}}});
  return true;
}

void TAbaUsuarios::btum_acessoClick() {
  const int linha = C("DBGridacessos").Row;
  // Nothing selected gives row -1, and an empty catalogue has no valid row; both are ignored
  // silently.
  if (linha < 0 || linha >= static_cast<int>(FCatalogo.size())) return;
  Conceder(FCatalogo[static_cast<std::size_t>(linha)]);
}

void TAbaUsuarios::bttodos_acessosClick() {
  if (!UsuarioDosDireitos()) return;
  Bipe();
  if (!Alerta("Todos os acessos serão concedidos a este usuário ?!", 1)) return;
  // Each grant commits by itself, so if one fails, those before it remain and the refreshed grids
  // show them.
  for (const std::int64_t acesso : FCatalogo) Conceder(acesso);
}

void TAbaUsuarios::bttiraum_acessoClick() {
  const auto usuario = UsuarioDosDireitos();
  const int linha = C("DBGridacesso").Row;
  // The row is checked against FDireitos because its code, not the text in the grid, selects what
  // is deleted.
  if (!usuario || linha < 0 || linha >= static_cast<int>(FDireitos.size())) {
    Recusa("Sem ítem selecionado para efetuar a exclusão !");
    return;
  }
  Bipe();
  if (!Alerta("O acesso selecionado será excluído do usuário ?!", 1)) return;
  ExecutarEmTransacao(
      Tela.Dados().dbdados,
      {"delete from acesso where codigo_usuario=:usuario and codigo_acesso=:acesso",
       {{"usuario", *usuario}, {"acesso", FDireitos[static_cast<std::size_t>(linha)]}}});
}

void TAbaUsuarios::bttiratodos_acessosClick() {
  const auto usuario = UsuarioDosDireitos();
  if (!usuario) return;
  if (!Alerta("Todos os acessos do usuário serão removidos ?!", 1)) return;
  // One statement removes everything, so the user loses all the rights or, on failure, none.
  ExecutarEmTransacao(Tela.Dados().dbdados, {"delete from acesso where codigo_usuario=:usuario",
                                             {{"usuario", *usuario}}});
}

}  // namespace app
