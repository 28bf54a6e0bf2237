// The users and their access rights on the auxiliary tables.
#include <gtest/gtest.h>

#include "app/core/base/number_formats.h"
#include "app/core/forms/keys.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/startup/user_passwords.h"
#include "app/reports/settings/register_tabs.h"
#include "platform/date_time.h"
#include "tests/app/reports/settings/settings_shop.h"

namespace app {
namespace {

// Exercises the user editor and the rights grid of the settings screen, reading the results back
// from usuarios and acesso. The constructor leaves the users page showing, so tests can use its
// controls at once. Novo runs the whole add sequence, from opening the editor to saving, and
// serves both for accepted and for refused users. Refusals are seen through Mensagens, which lists
// the alerts in order since the screen opened.
struct TLojaUsuarios : TLojaConfig {
  TLojaUsuarios() {
    Show(tela->pgc, "Tabelas auxiliares");
    Show(tela->pgctabelas, "Usuários");
  }
  std::vector<std::string> Mensagens() {
    std::vector<std::string> textos;
    for (const auto& a : Alertas()) textos.push_back(a.Text(0));
    return textos;
  }
  TAbaUsuarios& Aba() { return *dynamic_cast<TAbaUsuarios*>(tela->Aba("Usuários")); }
  // Adds a user through the editor; its code.
  std::string Novo(const std::string& Nome, const std::string& Login, const std::string& Senha) {
    Click("btnovouser");
    Set("edtnome_user", Nome);
    Set("edtuser_user", Login);
    Set("edtsenha_user", Senha);
    Click("btsalvauser");
    // The highest code is the new user's only if the save went through. After a refusal it belongs
    // to another user, so the refusal test ignores the result.
    return TextoBanco("select max(codigo) from usuarios");
  }
};

TEST(SettingsUsers, TheBadgeCarriesTheCodeAndItsCheckNumeral) {
  const std::string cracha =
      TAbaUsuarios::Cracha(37, platform::EncodeDateTime(2026, 3, 4, 5, 6, 7, 89));
  // "56", "26" "04" "89" (last five figures: 60489), "00037", check.
  EXPECT_EQ(cracha.substr(0, 12), "566048900037");
  // The check numeral follows the EAN-13 rule: figures in odd places add up to 27, those in even
  // places to 21, and 27 + 3 x 21 = 90, which gives a check of 0.
  EXPECT_EQ(cracha, "566048900037" + DigitoEAN13("566048900037"));
  EXPECT_TRUE(ValidaGTIN(cracha));
}

TEST(SettingsUsers, ANewUserGetsACodeABadgeAndAHashedPassword) {
  TLojaUsuarios loja;
  loja.Click("btnovouser");
  EXPECT_FALSE((*loja.tela)["DBGridacessos"].Visible);
  // The editor is cancelled because Novo opens it again itself. The rights grid was hidden here,
  // and it shows further down when a saved user is altered.
  loja.Click("btcancelauser");
  const std::string codigo = loja.Novo("MARIA", "MARIA", "s3nh4");
  for (const auto& m : loja.Mensagens()) ADD_FAILURE() << m;
  const auto linha = loja.Row("usuarios");
  TConsulta c(loja.Dados().dbdados);
  auto& q = c.Abrir({"select user_senha,senha from usuarios where codigo=:c",
                     {{"c", std::int64_t{std::stoll(codigo)}}}});
  // Both values are copied out before the query is closed; they are compared again after the user
  // has been altered.
  const std::string cracha = q.Fields(0).AsString(), senha = q.Fields(1).AsString();
  q.Close();
  ASSERT_EQ(cracha.size(), 13u);
  EXPECT_EQ(cracha.substr(0, 2), "56");
  // The code fills the five places after the two of "56" and the five taken from the time, hence
  // position 7. Converting to a number drops its leading zeros. The time figures are not compared,
  // as they depend on when the test runs.
  EXPECT_EQ(std::stoll(cracha.substr(7, 5)), std::stoll(codigo));
  EXPECT_TRUE(ValidaGTIN(cracha));
  EXPECT_FALSE(SenhaEmClaro(senha));
  EXPECT_TRUE(ConfereSenha(senha, "s3nh4"));

  // Altering: the password field starts empty and an empty one keeps it;
  // a valid badge stays.
  auto& grade = (*loja.tela)["dbgriduser"];
  // The list can hold other users, so the row is found by the code in its first column rather than
  // by position.
  for (std::size_t i = 0; i < grade.Rows.size(); ++i)
    if (grade.Rows[i][0] == codigo) grade.Row = static_cast<int>(i);
  loja.Click("btalterauser");
  EXPECT_EQ(loja.Text("edtsenha_user"), "");
  EXPECT_TRUE((*loja.tela)["DBGridacessos"].Visible);
  // The CPF is changed so that the save has something to store, and it then serves as the key by
  // which the next two queries find the user.
  loja.Set("edtcpf", "123");
  loja.Click("btsalvauser");
  EXPECT_EQ(loja.TextoBanco("select user_senha from usuarios where cpf='123'"), cracha);
  // Compared with the stored text itself: hashing an empty password, or storing it as typed, would
  // change this value.
  EXPECT_EQ(loja.TextoBanco("select senha from usuarios where cpf='123'"), senha);
}

TEST(SettingsUsers, MissingDataAndARepeatedLoginAreRefused) {
  TLojaUsuarios loja;
  // Refused for its empty password. Nothing is stored, which is why the next call can use the same
  // login.
  loja.Novo("JOAO", "JOAO", "");
  loja.Novo("JOAO", "JOAO", "x");
  // Counted after the accepted user and before the repeated login, so the last check concerns the
  // third call alone.
  const auto antes = loja.TextoBanco("select count(*) from usuarios");
  loja.Novo("JOAO 2", "JOAO", "y");
  EXPECT_EQ(loja.Mensagens(), (std::vector<std::string>{"Falta dados para cadastrar um usuário !!",
                                                        "Já existe um usuário com este login !"}));
  EXPECT_EQ(loja.TextoBanco("select count(*) from usuarios"), antes);
}

TEST(SettingsUsers, AllRightsGrantTheMissingCodesAndDeletingAUserKeepsThem) {
  TLojaUsuarios loja;
  const std::string codigo = loja.Novo("ANA", "ANA", "a");
  const std::int64_t usuario = std::stoll(codigo);
  // Two rights are given beforehand, 800 before 500. The messages below name 500 first, so they do
  // not follow the order of insertion.
  loja.Banco("insert into acesso(codigo_usuario,codigo_acesso) values(:u,800)", {{"u", usuario}});
  loja.Banco("insert into acesso(codigo_usuario,codigo_acesso) values(:u,500)", {{"u", usuario}});
  auto& grade = (*loja.tela)["dbgriduser"];
  for (std::size_t i = 0; i < grade.Rows.size(); ++i)
    if (grade.Rows[i][0] == codigo) grade.Row = static_cast<int>(i);
  loja.Click("btalterauser");
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  loja.Click("bttodos_acessos");
  const std::string catalogo = loja.TextoBanco("select count(*) from acessos");
  // The count equals the catalogue's, so the two rights held before were skipped and not stored
  // twice.
  EXPECT_EQ(loja.TextoBanco("select count(*) from acesso where codigo_usuario=" + codigo),
            catalogo);
  const auto mensagens = loja.Mensagens();
  // One question and one notice for each right already held; adding the user raised no message.
  ASSERT_EQ(mensagens.size(), 3u);
  EXPECT_EQ(mensagens[0], "Todos os acessos serão concedidos a este usuário ?!");
  EXPECT_EQ(mensagens[1], "O acesso selecionado já foi concedido (500)!");
  EXPECT_EQ(mensagens[2], "O acesso selecionado já foi concedido (800)!");
  EXPECT_EQ((*loja.tela)["DBGridacesso"].Rows.size(),
            static_cast<std::size_t>(std::stoi(catalogo)));

  loja.Click("btcancelauser");
  // Deleting asks its own confirmation, so a new answer is set after the one used for granting the
  // rights.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  loja.Click("btapagauser");
  EXPECT_EQ(loja.TextoBanco("select count(*) from usuarios where codigo=" + codigo), "0");
  // Only the user's row goes; the rows in acesso keep the code of the deleted user.
  EXPECT_EQ(loja.TextoBanco("select count(*) from acesso where codigo_usuario=" + codigo),
            catalogo);
}

TEST(SettingsUsers, EscInAnEditorFieldClosesTheScreen) {
  TLojaUsuarios loja;
  loja.Click("btnovouser");
  loja.Set("edtnome_user", "X");
  // The key goes to the focused field, so the focus is set to test Escape from inside the editor
  // and not from the grid.
  loja.tela->SetFocus("edtnome_user");
  loja.tela->KeyDown(vk::Escape);
  EXPECT_TRUE(loja.tela->Fechado());
  EXPECT_EQ(loja.TextoBanco("select count(*) from usuarios where nome='X'"), "0");
}

}  // namespace
}  // namespace app
