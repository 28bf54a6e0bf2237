// Log-in and access rights through the scripted dialog service: the
// operator's own codes, a supervisor's authorisation for one operation,
// wrong passwords, the quick log-ins, and passwords kept as hashes.
#include "app/core/startup/access_rights.h"

#include <gtest/gtest.h>

#include "app/core/base/number_formats.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/startup/access_codes.h"
#include "app/core/startup/login_dialog.h"
#include "app/core/startup/user_passwords.h"
#include "tests/app/core/services/services_shop.h"

namespace app {
namespace {

// What a person does in the log-in dialog.
TDialogAnswer Type(const TDialogRequest& Request, const std::string& Usuario, const std::string& Senha) {
  // The request carries the dialog's controller, so the script drives the same object the caller
  // reads afterwards. ENTER on the name can already close the form, as a card or code log-in does;
  // the password is typed only if it is still open.
  auto& form = ModelOf<TSenhaController>(Request);
  form.SetUsuario(Usuario);
  form.Tecla(TTeclaSenha::Enter);
  if (!form.Fechado()) {
    form.SetSenha(Senha);
    form.Tecla(TTeclaSenha::Enter);
  }
  return {.Confirmed = form.Autorizado()};
}

// The users are created once for the suite, while the log-in state and the password setting are
// reset for each test. The operator JOAO lacks code 510 and the supervisor MARIA holds it, so 510
// is the code that needs a second person.
class AccessRightsTest : public testing_support::ServicesShopTest {
 protected:
  static void SetUpTestSuite() {
    // The base set-up comes first because Exec needs the data module it opens.
    ServicesShopTest::SetUpTestSuite();
    Exec("delete from usuarios; delete from acesso; delete from sistema;");
    Exec("insert into sistema (PEDIR_SENHA) values (true)");
    AddUser(10, "JOÃO DA SILVA", "JOAO", HashDaSenha("123"), {1, 500});
    AddUser(20, "MARIA SUPERVISORA", "MARIA", HashDaSenha("sup'er"), {1, 500, 510});
    AddUser(30, "ANTIGO", "LEGADO", "abc", {1, 510});  // an older version's clear password
    // The card number is kept in a column of its own, as plain text, apart from the hashed
    // password.
    Exec("update usuarios set user_senha='" + Cartao() + "' where codigo=20");
  }
  // The values are joined into the SQL text, so none may contain a single quote. The password
  // "sup'er" gets here only as its hash.
  static void AddUser(int Codigo, const std::string& Nome, const std::string& Usuario, const std::string& Senha,
                      std::initializer_list<int> Codigos) {
    Exec("insert into usuarios (codigo,nome,usuario,senha) values (" + std::to_string(Codigo) + ",'" + Nome + "','" +
         Usuario + "','" + Senha + "')");
    for (int c : Codigos)
      Exec("insert into acesso values (" + std::to_string(Codigo) + "," + std::to_string(c) + ")");
  }
  // A log-in card: a GTIN-13 starting with "56".
  static std::string Cartao() { return "560000000123" + DigitoEAN13("560000000123"); }
  static void PedirSenha(bool On) { Exec(std::string("update sistema set PEDIR_SENHA=") + (On ? "true" : "false")); }

  void SetUp() override {
    ServicesShopTest::SetUp();
    PedirSenha(true);
    login = {};
  }

  // Logs JOAO in as the start-up does.
  void LogInOperator(TControleAcesso& acesso) {
    // This dialog script ends with the function, so the start-up log-in is not counted among the
    // dialogs a test inspects later. The name is typed in lower case and still finds "JOAO".
    TScriptedDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    dialogs.On(kFormSenha, [](const TDialogRequest& r) { return Type(r, "joao", "123"); });
    acesso.SolicitaAutorizacao(kAcessoEntrarNoSistema, true, login);
    ASSERT_TRUE(login.Usuario_principal_logado);
  }

  // The access control works on this object, so tests read the result of each check here.
  TLogin login;
};

TEST_F(AccessRightsTest, PedirSenhaOffAllowsEverythingWithoutAsking) {
  PedirSenha(false);
  TControleAcesso acesso(Data->dbdados, login);
  TScriptedDialogs dialogs;
  dialogs.Strict = true;
  TDialogServiceScope scope(dialogs);
  // Codes 800 and 2000 are granted to nobody, so only the switched-off setting can let them
  // through.
  for (int codigo : {1, 510, 800, 2000}) EXPECT_TRUE(acesso.VerificaAcesso(codigo));
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_FALSE(login.Usuario_principal_logado);
}

// Until a supervisor steps in, the operator fills both roles, so the secondary user is also 10.
TEST_F(AccessRightsTest, StartLogInSetsBothUsers) {
  TControleAcesso acesso(Data->dbdados, login);
  LogInOperator(acesso);
  EXPECT_EQ(login.Usuario_principal_codigo, 10);
  EXPECT_EQ(login.Usuario_principal_Nome, "JOÃO DA SILVA");
  EXPECT_TRUE(login.Usuario_secundario_logado);
  EXPECT_EQ(login.Usuario_secundario_codigo, 10);
}

// One check made after JOAO has logged in. A null user means that no dialog may open; an empty one
// means that the dialog opens and is left with ESC.
struct TRightCase {
  const char* Name;
  int Codigo;
  const char* Usuario;  // typed in the dialog; null: no dialog expected
  const char* Senha;
  bool Allowed;
  int Secundario;  // the secondary user afterwards (0: none logged)
};

TEST_F(AccessRightsTest, TableOfCases) {
  // For code 500 JOAO's own right is enough: no dialog opens and the secondary user stays 10. For
  // 510 the dialog opens, and MARIA's log-in makes the secondary user 20. A typed double quote is
  // dropped, so s"up'er matches sup'er, while the single quote is kept.
  const TRightCase cases[] = {
      {"operator holds the code", 500, nullptr, nullptr, true, 10},
      {"supervisor authorises one operation", 510, "maria", "s\"up'er", true, 20},
      {"supervisor's wrong password", 510, "MARIA", "errada", false, 0},
      {"right password, no right for the code", 510, "JOAO", "123", false, 0},
      {"unknown user", 510, "NINGUEM", "123", false, 0},
      {"quote typed into the name is part of nothing", 510, "MA\"RIA", "s\"up'er", true, 20},
      {"SQL in the name is a value", 510, "X' or '1'='1", "x' or '1'='1", false, 0},
      {"escape", 510, "", "", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The previous case may have replaced or cleared the secondary user, so each case logs in
    // afresh.
    login = {};
    TControleAcesso acesso(Data->dbdados, login);
    LogInOperator(acesso);
    TScriptedDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    if (c.Usuario != nullptr && *c.Usuario != '\0') {
      dialogs.On(kFormSenha, [&](const TDialogRequest& r) { return Type(r, c.Usuario, c.Senha); });
    } else if (c.Usuario != nullptr) {
      dialogs.On(kFormSenha, [](const TDialogRequest& r) {
        ModelOf<TSenhaController>(r).Tecla(TTeclaSenha::Esc);
        return TDialogAnswer::Escape();
      });
    }
    EXPECT_EQ(acesso.VerificaAcesso(c.Codigo), c.Allowed);
    // One dialog per check, also after a wrong password: a refusal ends the check and does not ask
    // again.
    EXPECT_EQ(dialogs.Shown(kFormSenha).size(), c.Usuario == nullptr ? 0u : 1u);
    if (c.Usuario != nullptr) {
      // The dialog receives the code being asked for as its kind.
      EXPECT_EQ(dialogs.Shown(kFormSenha)[0].Kind, c.Codigo);
    }
    // A refusal also clears the secondary user, who was JOAO before the check, and the code goes
    // back to 0. The principal user is untouched.
    EXPECT_EQ(login.Usuario_secundario_logado, c.Allowed);
    EXPECT_EQ(login.Usuario_secundario_codigo, c.Secundario);
    // The operator who logged in at start stays.
    EXPECT_EQ(login.Usuario_principal_codigo, 10);
  }
}

TEST_F(AccessRightsTest, GlobalChecksUseTheProgramsControlAndRefusalText) {
  EXPECT_TRUE(VerificaAcesso(510));  // no program yet: allowed
  TControleAcesso acesso(Data->dbdados, login);
  LogInOperator(acesso);
  // The global functions keep only a pointer to this local object. It must be set back to null
  // before the test ends, or later checks would use a destroyed control.
  DefinirControleAcesso(&acesso);
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  EXPECT_FALSE(VerificaAcesso(510));  // the dialog closes as ESC
  DefinirControleAcesso(nullptr);
  EXPECT_EQ(MensagemNaoAutorizado(40), "Usuário não autorizado a efetuar a operação (40) !");
}

TEST_F(AccessRightsTest, ClearPasswordIsAcceptedOnceAndStoredHashed) {
  // Not hex digits: a hash in hex could hold "abc" by chance.
  Exec("update usuarios set senha='segredo' where codigo=30");
  // The first round checks the clear text and replaces it with a hash. The second logs in with the
  // same password against that hash, so the conversion has not locked the user out.
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    login = {};
    TControleAcesso acesso(Data->dbdados, login);
    TScriptedDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    dialogs.On(kFormSenha, [](const TDialogRequest& r) { return Type(r, "legado", "segredo"); });
    acesso.SolicitaAutorizacao(1, true, login);
    EXPECT_TRUE(login.Usuario_principal_logado);
    const std::string senha = Value("select senha from usuarios where codigo=30");
    EXPECT_FALSE(SenhaEmClaro(senha)) << senha;
    EXPECT_EQ(senha.find("segredo"), std::string::npos);
  }
}

TEST_F(AccessRightsTest, QuickLogIns) {
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  // The code log-in: "#<" + hex of "user||password" + two characters.
  std::string hex;
  // Each byte becomes two hex digits, high half first: "M" is 4D, so 4 and then 13 pick "4" and
  // "D".
  for (unsigned char ch : std::string("MARIA||sup'er")) {
    static const char* d = "0123456789ABCDEF";
    hex += d[ch >> 4];
    hex += d[ch & 15];
  }
  TSenhaController code(Data->dbdados, 510, login, false);
  // The closing "ZZ" is not hex, so the log-in works only if the last two characters are left out
  // of the decoding.
  code.SetUsuario("#<" + hex + "ZZ");
  code.Tecla(TTeclaSenha::Enter);
  EXPECT_TRUE(code.Fechado());
  EXPECT_EQ(code.login.Usuario_secundario_codigo, 20);

  // Without "||" the text is an ordinary name: ENTER moves to the password.
  TSenhaController plain(Data->dbdados, 510, login, false);
  // 4142 decodes to "AB", which has no separator between user and password.
  plain.SetUsuario("#<4142ZZ");
  plain.Tecla(TTeclaSenha::Enter);
  EXPECT_FALSE(plain.Fechado());
  EXPECT_EQ(plain.Campo(), TCampoSenha::Senha);

  // The card: its holder is authorised at once.
  TSenhaController card(Data->dbdados, 510, login, false);
  // The card stands for both name and password, so one ENTER closes the form.
  card.SetUsuario(Cartao());
  card.Tecla(TTeclaSenha::Enter);
  EXPECT_TRUE(card.Fechado());
  EXPECT_EQ(card.login.Usuario_secundario_codigo, 20);

  // An unknown card: "Usuário não encontrado !" and both fields emptied.
  TSenhaController unknown(Data->dbdados, 510, login, false);
  // The check digit is right, so the number is refused because no user has it, not because it is
  // malformed.
  unknown.SetUsuario("560000000999" + DigitoEAN13("560000000999"));
  unknown.SetSenha("x");
  unknown.Tecla(TTeclaSenha::Enter);
  EXPECT_FALSE(unknown.Fechado());
  EXPECT_TRUE(unknown.Usuario().empty());
  EXPECT_TRUE(unknown.Senha().empty());
  // All four controllers share one dialog script, so a single alert and a single beep also show
  // that the three earlier attempts raised none.
  ASSERT_EQ(dialogs.Shown("Tfrmalerta").size(), 1u);
  EXPECT_EQ(dialogs.Shown("Tfrmalerta")[0].Texts[0], "Usuário não encontrado !");
  EXPECT_EQ(dialogs.Beeps(), 1);
}

TEST_F(AccessRightsTest, DialogSizeFollowsTheWorkstation) {
  TSenhaController desk(Data->dbdados, 1, login, false);
  TSenhaController touch(Data->dbdados, 1, login, true);
  EXPECT_EQ(desk.Largura(), 253);
  EXPECT_EQ(desk.Altura(), 216);
  // The touch width is four times the desk width, 4 x 253 = 1012, but the height is not: 4 x 216
  // would be 864. The two sizes do not follow from one scale factor.
  EXPECT_EQ(touch.Largura(), 1012);
  EXPECT_EQ(touch.Altura(), 600);
}

TEST(UserPasswords, HashesAreSaltedAndChecked) {
  const std::string a = HashDaSenha("1234");
  const std::string b = HashDaSenha("1234");
  // The same password gives two different texts, so a stored hash cannot be compared with a new
  // one; ConfereSenha has to do the check.
  EXPECT_NE(a, b);
  // A hash longer than the column could not be stored whole, and the user could then no longer log
  // in.
  EXPECT_LE(a.size(), static_cast<std::size_t>(kTamanhoColunaSenha));
  EXPECT_TRUE(ConfereSenha(a, "1234"));
  EXPECT_FALSE(ConfereSenha(a, "1235"));
  EXPECT_FALSE(ConfereSenha("", ""));
  // A stored text that looks like a hash but is malformed gives false and does not throw.
  EXPECT_FALSE(ConfereSenha("$p1$x$y$z", "1234"));
  EXPECT_TRUE(ConfereSenha("1234", "1234"));  // clear, from an older version
}

}  // namespace
}  // namespace app
