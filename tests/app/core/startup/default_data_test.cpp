// Default data on databases of older versions: only what is missing is
// added, and the first user's password is asked for, never built in.
#include "app/core/startup/default_data.h"

#include <gtest/gtest.h>

#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/startup/access_codes.h"
#include "app/core/startup/shop_query.h"
#include "app/core/startup/user_passwords.h"
#include "tests/app/core/services/services_shop.h"

namespace app {
namespace {

// Fixture that starts every test from a shop whose five seeded tables are empty, so each test
// decides what the older database already holds. The inherited set-up has to run first, because it
// provides the shop and the database that the deletes work on.
class DefaultDataTest : public testing_support::ServicesShopTest {
 protected:
  void SetUp() override {
    ServicesShopTest::SetUp();
    Exec("delete from formas; delete from acessos; delete from usuarios; delete from sistema; delete from confignf;");
  }
  // Works on the shared database and working folder, so a second call in the same test meets what
  // the first one left behind.
  static TDadosPadraoRelatorio Seed() { return Atualizar_Dados_Padrao(*Data, Shop->WorkingFolder); }
  // The answer is confirmed even when the two texts differ, so a refusal comes from the comparison
  // of the values and not from a cancelled dialog.
  static TDialogAnswer Passwords(const char* Senha, const char* Confirmacao) {
    return {.Confirmed = true, .Values = {{"senha", Senha}, {"confirmacao", Confirmacao}}};
  }
};

TEST_F(DefaultDataTest, OlderDatabaseIsCompletedAndLeftAloneOnTheSecondRun) {
  // The narrow column must be widened by the run; the field size read further down proves it.
  Exec("ALTER TABLE usuarios REDEFINE senha VARCHAR(20)");
  // Both values differ from those a new shop gets (False and 2CCCC00TTTTTDV), so finding them
  // unchanged shows that filled columns are not overwritten.
  Exec("insert into sistema (PEDIR_SENHA, balanca_mascara_leitura) values (true, '2CCCCCTTTTTTDV')");
  // The two limits end at 9999999 whether they held 500 or 0, while the CFOP that was set stays
  // 5405 and the CSOSN left out of the insert becomes 500.
  Exec("insert into confignf (vl_max_prod, vl_max_venda, NFCe_CFOP_Com_ST) values (500, 0, '5405')");
  Exec("insert into usuarios (codigo,nome,usuario,senha) values (7,'CAIXA','CAIXA','123')");
  // Lower case and surrounding blanks must not keep this row from getting its picture.
  Exec("insert into formas (atalho,descricao) values ('D',' dinheiro ')");
  // A picture chosen by the shop has to survive the run.
  Exec("insert into formas (atalho,descricao,arquivo_imagem) values ('O','CARTAO DE CREDITO','meu.bmp')");
  // This form gets no picture, but its empty touch order is filled from its own codigo.
  Exec("insert into formas (atalho,descricao) values ('X','PIX')");
  // Every access code except 2000 is present, so the total of 50 and the description of 2000 show
  // that just the missing one was inserted.
  for (const auto& a : CatalogoDeAcessos())
    if (a.codigo != 2000) Exec("insert into acessos values(" + std::to_string(a.codigo) + ",'x')");

  TScriptedDialogs dialogs;
  dialogs.Strict = true;  // nothing is asked: a user exists
  TDialogServiceScope scope(dialogs);
  const auto feito = Seed();
  EXPECT_EQ(Value("select PEDIR_SENHA from sistema"), "True");
  EXPECT_EQ(Value("select balanca_mascara_leitura from sistema"), "2CCCCCTTTTTTDV");
  EXPECT_EQ(feito.MascaraBalanca, "2CCCCCTTTTTTDV");
  EXPECT_EQ(Value("select NFCe_CFOP_Com_ST from confignf"), "5405");
  EXPECT_EQ(Value("select NFCe_CSOSN_Produtos_Com_ANP from confignf"), "500");
  EXPECT_EQ(Value("select vl_max_prod from confignf"), "9999999");
  EXPECT_EQ(Value("select vl_max_venda from confignf"), "9999999");
  // A table that already has forms does not receive the seven of a new database.
  EXPECT_EQ(Value("select count(*) from formas"), "3");
  EXPECT_EQ(Value("select ordem_touch from formas where atalho='X'"), Value("select codigo from formas where atalho='X'"));
  EXPECT_EQ(Value("select arquivo_imagem from formas where atalho='D'"), Shop->WorkingFolder + "/dinheiro.bmp");
  EXPECT_EQ(Value("select arquivo_imagem from formas where atalho='O'"), "meu.bmp");
  EXPECT_EQ(Value("select arquivo_imagem from formas where atalho='X'"), "");
  EXPECT_EQ(Value("select count(*) from acessos"), "50");
  EXPECT_EQ(Value("select descricao from acessos where codigo=2000"), "FECHAR TURNO COM COMANDAS ABERTAS");
  EXPECT_EQ(Value("select count(*) from usuarios"), "1");
  {
    TConsulta banco(Data->dbdados);
    auto& q = banco.Abrir({"select senha from usuarios", {}});
    EXPECT_EQ(q.FieldByName("senha").Size(), kTamanhoColunaSenha);
  }
  // An empty step list means that each check recognises its own earlier work.
  EXPECT_TRUE(Seed().Passos.empty());
}

TEST_F(DefaultDataTest, FirstUserAsksForAPasswordUntilBothMatch) {
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  // The answers are used in the order they are queued: "abc" against "abd" gives the first alert,
  // the empty pair gives the second, and the third pair is accepted.
  dialogs.Answer(kFormSenhaInicial, Passwords("abc", "abd"));
  dialogs.Answer(kFormSenhaInicial, Passwords("", ""));
  dialogs.Answer(kFormSenhaInicial, Passwords("n0va", "n0va"));
  const auto feito = Seed();
  EXPECT_TRUE(feito.PrimeiroUsuarioCriado);
  ASSERT_EQ(dialogs.Shown("Tfrmalerta").size(), 2u);
  EXPECT_EQ(dialogs.Shown("Tfrmalerta")[0].Text(0), "As senhas não conferem !");
  // Two empty texts are equal, so this message shows that emptiness is checked apart from the
  // match.
  EXPECT_EQ(dialogs.Shown("Tfrmalerta")[1].Text(0), "Informe a senha !");
  EXPECT_EQ(Value("select nome from usuarios"), "ADMINISTRADOR");
  EXPECT_TRUE(ConfereSenha(Value("select senha from usuarios"), "n0va"));
  EXPECT_EQ(Value("select PEDIR_SENHA from sistema"), "False");
  // A new database: the seven forms, "OUTRAS" with no event.
  EXPECT_EQ(Value("select count(*) from formas"), "7");
  EXPECT_EQ(Value("select forma_nfce from formas where atalho='U'"), "17");
  EXPECT_EQ(Value("select evento from formas where atalho='V'"), "2");
  EXPECT_EQ(Value("select ordem_touch from formas where atalho='V'"), "");
}

TEST_F(DefaultDataTest, FirstUserDeclinedIsAskedAgainNextTime) {
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  // With no answer queued the dialog comes back unconfirmed, and the run must then finish without
  // a user instead of asking in a loop.
  EXPECT_FALSE(Seed().PrimeiroUsuarioCriado);  // ESC
  EXPECT_EQ(Value("select count(*) from usuarios"), "0");
  dialogs.Answer(kFormSenhaInicial, Passwords("x", "x"));
  EXPECT_TRUE(Seed().PrimeiroUsuarioCriado);
  // Two showings over two runs: declining does not repeat the question within the same run.
  EXPECT_EQ(dialogs.Shown(kFormSenhaInicial).size(), 2u);
}

}  // namespace
}  // namespace app
