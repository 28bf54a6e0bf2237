// The program's start-up on an empty working folder with a new shop, a
// second start that changes nothing, a second instance, upgrade scripts
// run once in a transaction and logged, the counter upkeep, the checks of
// every activation and the closing backup.
#include "app/core/startup/main_form.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/services/operation_log.h"
#include "app/core/startup/login_dialog.h"
#include "app/core/startup/shop_query.h"
#include "app/core/startup/user_passwords.h"
#include "platform/date_time.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Reads a single value as text through a query that lives just for this expression; the statement
// is sent without parameters.
std::string Text(Tdm& Dados, const std::string& Sql) { return TConsulta(Dados.dbdados).Texto({Sql, {}}); }

// The table name is joined into the statement, so pass fixed names here. A result that is not a
// number makes stoi throw, which fails the test.
int Count(Tdm& Dados, const std::string& Table) {
  return std::stoi(Text(Dados, "select count(*) from " + Table));
}

// Returns an empty string when today's file cannot be opened, so a search for an expected line
// then fails as an ordinary expectation.
std::string TodaysLog(const std::string& Pasta) {
  std::ifstream in(fs::path(Pasta) / "tovra_log" / NomeArquivoLog(platform::Now()), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode keeps line ends and bytes exactly as given, and the stream closes on return, so the
// file is complete before a start reads it.
void Write(const fs::path& File, const std::string& Text) {
  std::ofstream out(File, std::ios::binary);
  out << Text;
}

// What the maker's file server answers for the services list; every other
// download fails, so no test reaches the network.
std::string ListaDeServicos = "<servicos><host>192.0.2.7</host></servicos>";

// Builds the start options with a download function that reads ListaDeServicos at the moment of
// the call. A test can therefore change the answer while a program built from these options is
// already running.
TOpcoesPrograma Opcoes(const std::string& Pasta, bool NovaLoja = false) {
  return TOpcoesPrograma{.PastaTrabalho = Pasta,
                         .NovaLoja = NovaLoja,
                         .Senhas = {},
                         .HostArquivos = "arquivos.example",
                         .Baixar = [](const std::string& Url, const std::string& Arquivo) {
                           // An empty list counts as a failed download and returns before the
                           // target is opened, so not even an empty file is left behind.
                           if (Url != "https://arquivos.example/servicos.xml" || ListaDeServicos.empty()) return false;
                           // The temporary stream is closed at the end of this statement, so the
                           // caller finds the whole file when it gets true.
                           std::ofstream(Arquivo, std::ios::binary) << ListaDeServicos;
                           return true;
                         }};
}

// A start of the program as the main block and the first activation run it.
struct TStart {
  explicit TStart(const std::string& Pasta, bool NovaLoja = true) : scope(dialogs) {
    // Queued on every start, but used just when no user exists yet; later starts check that the
    // form was not shown.
    dialogs.Answer(kFormSenhaInicial, {.Confirmed = true, .Values = {{"senha", "pr1me1ra"}, {"confirmacao", "pr1me1ra"}}});
    principal = std::make_unique<TPrincipal>(Opcoes(Pasta, NovaLoja));
    principal->FormCreate();
    // Activation needs the modules, so it is skipped when their creation reports false. Tests then
    // look at Terminado instead.
    if (principal->CriarModulos()) principal->FormActivate();
  }
  // Collects the first text of each plain alert, in the order shown. Script errors use
  // "Tfrmalerta2" and are not included.
  std::vector<std::string> Alerts() const {
    std::vector<std::string> texts;
    for (const auto& r : dialogs.Shown("Tfrmalerta")) texts.push_back(r.Text(0));
    return texts;
  }
  // The order of these three members matters. The scope refers to the dialogs, and members are
  // destroyed in reverse, so the program goes first, while its dialogs are still answered by the
  // script.
  TScriptedDialogs dialogs;
  TDialogServiceScope scope;
  std::unique_ptr<TPrincipal> principal;
};

TEST(MainFormStartup, NewShopThenASecondStartChangesNothing) {
  test_support::TempFolder root;
  // The test does not create this subfolder itself, so the first start has to make it along with
  // the database.
  const std::string pasta = (root / "balcora").string();
  std::map<std::string, int> counts;
  const char* tables[] = {"formas", "usuarios", "acessos", "cliente", "pdv", "produtos", "sistema", "confignf"};
  {
    // The block ends the first program before the second start, since two live instances on one
    // folder are refused.
    TStart start(pasta);
    ASSERT_FALSE(start.principal->Terminado());
    Tdm& dados = start.principal->Dados();
    EXPECT_EQ(fs::path(dados.DatabaseFolderInUse()), fs::path(pasta) / "dados");
    EXPECT_TRUE(fs::exists(fs::path(pasta) / "dados" / "formas.dat"));
    EXPECT_TRUE(fs::exists(fs::path(pasta) / "path.dat"));
    // Default data.
    EXPECT_EQ(Count(dados, "formas"), 7);
    EXPECT_EQ(Text(dados, "select descricao from formas where atalho='D'"), "DINHEIRO");
    EXPECT_EQ(Text(dados, "select arquivo_imagem from formas where atalho='D'"), pasta + "/dinheiro.bmp");
    EXPECT_EQ(Count(dados, "acessos"), 50);
    EXPECT_EQ(Text(dados, "select usuario from usuarios"), "ADMIN");
    const std::string senha = Text(dados, "select senha from usuarios");
    // The stored text must not be the password itself, so the next line verifies it through
    // ConfereSenha and not by comparing strings.
    EXPECT_FALSE(SenhaEmClaro(senha));
    EXPECT_TRUE(ConfereSenha(senha, "pr1me1ra"));
    EXPECT_EQ(Text(dados, "select PEDIR_SENHA from sistema"), "False");
    EXPECT_EQ(Text(dados, "select balanca_mascara_leitura from sistema"), "2CCCC00TTTTTDV");
    EXPECT_EQ(Text(dados, "select NFCe_CFOP_Com_ST from confignf"), "405");
    EXPECT_EQ(Text(dados, "select vl_max_venda from confignf"), "9999999");
    EXPECT_EQ(Text(dados, "select nome from cliente where codigo=1"), "CONSUMIDOR");
    // The scale's generic product, the shift and the log line.
    EXPECT_EQ(Text(dados, "select descricao from produtos"), "PESAGEM DIVERSAS");
    EXPECT_EQ(Count(dados, "pdv"), 1);
    EXPECT_GT(start.principal->Terminal_numero_do_turno, 0);
    const auto alerts = start.Alerts();
    // Searched for by text and not by position, because other alerts may be shown during the same
    // start.
    EXPECT_NE(std::find(alerts.begin(), alerts.end(), "Um turno foi aberto para operação !"), alerts.end());
    EXPECT_NE(TodaysLog(pasta).find(":ENTRA NO SISTEMA:"), std::string::npos);
    // Searching from position 0 tests the prefix alone, so a new version number does not break the
    // test.
    EXPECT_EQ(start.principal->Caption.rfind("NFCe  v.", 0), 0u) << start.principal->Caption;
    // Row counts are taken after everything the first start adds, including the shift and the
    // scale's product, and serve as the reference for the second start.
    for (const char* t : tables) counts[t] = Count(dados, t);
    start.principal->FormClose();
  }
  // Closing writes its own log line, read here after the program object is gone.
  EXPECT_NE(TodaysLog(pasta).find(":ENCERRAMENTO DO PROGRAMA:"), std::string::npos);
  {
    TStart again(pasta);
    ASSERT_FALSE(again.principal->Terminado());
    EXPECT_TRUE(again.principal->DadosPadrao.Passos.empty());
    EXPECT_TRUE(again.dialogs.Shown(kFormSenhaInicial).empty());
    for (const char* t : tables) EXPECT_EQ(Count(again.principal->Dados(), t), counts[t]) << t;
    const auto alerts = again.Alerts();
    // The shift opened by the first start is still in use, so none is opened again and the pdv
    // count stays the same.
    EXPECT_EQ(std::find(alerts.begin(), alerts.end(), "Um turno foi aberto para operação !"), alerts.end());
  }
}

TEST(MainFormStartup, TheLookUpServicesHostComesFromTheServicesList) {
  test_support::TempFolder root;
  const std::string pasta = (root / "balcora").string();
  struct TCaso {
    std::string Lista;  // empty: the download fails
    std::string Host;
  };
  // The first case shows that blanks around the host are trimmed and the second that a port is
  // kept. The last three cover the ways to end at the local address.
  const std::vector<TCaso> casos = {
      {"<servicos><host> 192.0.2.7 </host></servicos>", "192.0.2.7"},
      {"<servicos><host>ws.example.com.br:8080</host></servicos>", "ws.example.com.br:8080"},
      {"", "127.0.0.1"},                                          // the list cannot be had
      {"<html>erro</html>", "127.0.0.1"},                         // no host element
      {"<servicos><host>evil/path?x=1</host></servicos>", "127.0.0.1"},  // not a host name
  };
  TStart first(pasta);
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.Lista);
    ListaDeServicos = c.Lista;
    // One program serves all cases, so an old value would show. After the second case the host is
    // ws.example.com.br:8080, and the failed download that follows must replace it with 127.0.0.1.
    first.principal->FormActivate();  // every activation reads it again
    EXPECT_EQ(first.principal->host_tovra_ws, c.Host);
    // The downloaded list is temporary and must be gone whichever way the case ended.
    EXPECT_FALSE(fs::exists(fs::path(pasta) / "temp" / "servicos.xml"));
  }
  // The list is shared by all tests in the process, so it is put back for those that run after
  // this one.
  ListaDeServicos = "<servicos><host>192.0.2.7</host></servicos>";
}

TEST(MainFormStartup, ASecondInstanceOnTheFolderEnds) {
  test_support::TempFolder root;
  const std::string pasta = (root / "balcora").string();
  // This program must stay alive to the end of the test, because its presence on the folder is
  // what makes the second one give up.
  TStart first(pasta);
  ASSERT_FALSE(first.principal->Terminado());
  TScriptedDialogs dialogs;
  // A separate scope is opened here so that the refusal is counted apart from the alerts of the
  // first start.
  TDialogServiceScope scope(dialogs);
  TPrincipal second(Opcoes(pasta, true));
  // The instance check belongs to the creation of the modules, so neither FormCreate nor an
  // activation is needed to reach it.
  EXPECT_FALSE(second.CriarModulos());
  EXPECT_TRUE(second.Terminado());
  ASSERT_EQ(dialogs.Shown("Tfrmalerta").size(), 1u);
  EXPECT_EQ(dialogs.Shown("Tfrmalerta")[0].Text(0),
            "O aplicativo já está aberto. Não é possível abrir uma segunda instância do mesmo !");
}

TEST(MainFormStartup, UpgradeScriptsRunOnceInATransactionAndAreLogged) {
  test_support::TempFolder root;
  const std::string pasta = (root / "balcora").string();
  { TStart first(pasta); }
  // The scripts are put in place between two starts, because a start is what looks for them. The
  // first holds two statements, so a count of 2 in dep shows that both ran.
  Write(fs::path(pasta) / "script_bd.txt",
        "insert into dep (atalho,codigo) values ('A',1);\ninsert into dep (atalho,codigo) values ('B',2);\n");
  Write(fs::path(pasta) / "script.txt", "update iescpos set largura=40;\n");
  {
    TStart start(pasta);
    ASSERT_FALSE(start.principal->Terminado());
    EXPECT_EQ(Count(start.principal->Dados(), "dep"), 2);
    // Removing an executed file is what keeps the next start from running it again.
    EXPECT_FALSE(fs::exists(fs::path(pasta) / "script_bd.txt"));
    EXPECT_FALSE(fs::exists(fs::path(pasta) / "script.txt"));
  }
  const std::string log = TodaysLog(pasta);
  EXPECT_NE(log.find(":SCRIPT script_bd.txt EXECUTADO:"), std::string::npos);
  EXPECT_NE(log.find(":SCRIPT script.txt EXECUTADO:"), std::string::npos);
  {
    TStart again(pasta);
    EXPECT_EQ(Count(again.principal->Dados(), "dep"), 2);  // not run twice
  }
  // A failing script runs none of its statements, stays for the next
  // start, is shown and logged, and the program ends.
  Write(fs::path(pasta) / "script_bd.txt",
        "insert into dep (atalho,codigo) values ('C',3);\ninsert into tabela_que_nao_existe values (1);\n");
  {
    // The first insert of this script is valid and the second names a table that does not exist.
    // Without the transaction the row 'C' would remain and dep would count 3.
    TStart failing(pasta);
    EXPECT_TRUE(failing.principal->Terminado());
    ASSERT_EQ(failing.dialogs.Shown("Tfrmalerta2").size(), 1u);
    EXPECT_EQ(failing.dialogs.Shown("Tfrmalerta2")[0].Text(0), "Erro na execução do SCRIPT do BD.");
  }
  EXPECT_TRUE(fs::exists(fs::path(pasta) / "script_bd.txt"));
  EXPECT_NE(TodaysLog(pasta).find(":ERRO NO SCRIPT script_bd.txt: "), std::string::npos);
  // The failed script has to be removed by hand, or the next start would run into it and end in
  // the same way.
  fs::remove(fs::path(pasta) / "script_bd.txt");
  TStart after(pasta);
  // The program starts again, and the count is still 2, so nothing of the failed script was kept.
  EXPECT_EQ(Count(after.principal->Dados(), "dep"), 2);
}

TEST(MainFormStartup, CountersAreRaisedToTheHighestNumberInUse) {
  test_support::TempFolder root;
  const std::string pasta = (root / "balcora").string();
  { TStart first(pasta); }
  {
    TStart start(pasta);
    TConsulta banco(start.principal->Dados().dbdados);
    // The highest coupon in use is now 57 while its counter is set to 10, so the counter has to
    // rise to 57.
    banco.Executar({"insert into cupom (numero) values (57)", {}});
    // The other two counters cover the remaining cases: 80 is not lowered, although no such number
    // was inserted here, and an empty counter becomes 1.
    banco.Executar({"update sistema set CUPOM_Seq_Numero=10, PRE_Seq_Numero=80, COMPRA_Seq_Numero=null", {}});
    // Called directly after the data was changed, so the results come from this call and not from
    // the checks made at start.
    start.principal->VerificaSequenciasECertificado();
    Tdm& dados = start.principal->Dados();
    EXPECT_EQ(Text(dados, "select CUPOM_Seq_Numero from sistema"), "57");
    EXPECT_EQ(Text(dados, "select PRE_Seq_Numero from sistema"), "80");
    EXPECT_EQ(Text(dados, "select COMPRA_Seq_Numero from sistema"), "1");
    EXPECT_EQ(Count(dados, "produtos"), 1);  // the scale's product is made once
  }
}

TEST(MainFormStartup, AnUnreachableDataFolderAsksForTheLocation) {
  test_support::TempFolder root;
  const std::string pasta = (root / "balcora").string();
  {
    TStart first(pasta);
    // The location is kept in the local database, apart from the shop's data, so it can still be
    // read and corrected when the data folder cannot be reached.
    TConsulta(first.principal->Dados().dblocal)
        .Executar({"update path set dados=:d", {{"d", (root / "sumiu").string()}}});
  }
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  // The answer names the working folder, not its "dados" subfolder, and the start at the end of
  // the test shows that this is accepted.
  dialogs.Answer(kFormLocalBanco, {.Confirmed = true, .Values = {{"dados", pasta}}});
  {
    // The program that saved the location ends with this block, before the next one opens the same
    // folder.
    TPrincipal saved(Opcoes(pasta));
    EXPECT_FALSE(saved.CriarModulos());  // saved: the program ends and starts again
  }
  ASSERT_EQ(dialogs.Shown(kFormLocalBanco).size(), 1u);
  // The form opens with the location that failed, so the operator can see what was tried.
  EXPECT_EQ(dialogs.Shown(kFormLocalBanco)[0].Value("dados"), (root / "sumiu").string());
  // Started as an existing shop, so success depends on the location just saved and not on a newly
  // created database.
  TStart again(pasta, false);
  EXPECT_FALSE(again.principal->Terminado());
  EXPECT_TRUE(again.dialogs.Shown(kFormLocalBanco).empty());
}

TEST(MainFormStartup, TheOperatorMustLogInWhenTheShopAsksForIt) {
  test_support::TempFolder root;
  const std::string pasta = (root / "balcora").string();
  {
    TStart first(pasta);
    TConsulta banco(first.principal->Dados().dbdados);
    // A new shop does not ask for a log-in, so the option is switched on here for the starts that
    // follow.
    banco.Executar({"update sistema set PEDIR_SENHA=true", {}});
  }
  struct TCase {
    const char* Name;
    const char* Senha;  // null: ESC
    bool Grant;
    bool Ends;
  };
  // The first two cases hold the right to enter and fail at the log-in; the third gives the
  // correct password but lacks the right. Just the last one may continue.
  const TCase cases[] = {{"escape", nullptr, true, true},
                         {"wrong password", "errada", true, true},
                         {"no right to enter", "pr1me1ra", false, true},
                         {"logged in", "pr1me1ra", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    // The handler drives the real log-in controller through its keys, so the program's own rules
    // decide, and the answer passes on whether the controller authorised the user.
    dialogs.On(kFormSenha, [&](const TDialogRequest& r) {
      auto& form = ModelOf<TSenhaController>(r);
      if (c.Senha == nullptr) {
        form.Tecla(TTeclaSenha::Esc);
      } else {
        // Typed in lower case although the user is stored as ADMIN; the log-in must still find it.
        form.SetUsuario("admin");
        form.Tecla(TTeclaSenha::Enter);
        form.SetSenha(c.Senha);
        form.Tecla(TTeclaSenha::Enter);
      }
      return TDialogAnswer{.Confirmed = form.Autorizado()};
    });
    TPrincipal principal(Opcoes(pasta));
    principal.FormCreate();
    ASSERT_TRUE(principal.CriarModulos());
    TConsulta banco(principal.Dados().dbdados);
    // All cases share one shop, so rights granted in an earlier case would still be there. They
    // are cleared after the modules exist and before the activation that checks them.
    banco.Executar({"delete from acesso", {}});
    if (c.Grant) banco.Executar({"insert into acesso select codigo, 1 from usuarios", {}});
    principal.FormActivate();
    EXPECT_EQ(principal.Terminado(), c.Ends);
    // Shown exactly once even after a wrong password: the program ends and does not offer the form
    // again.
    ASSERT_EQ(dialogs.Shown(kFormSenha).size(), 1u);
    EXPECT_EQ(dialogs.Shown(kFormSenha)[0].Kind, 1);
    const auto alerts = dialogs.Shown("Tfrmalerta");
    // The text is compared as well, because an alert about something else would not mean that the
    // entry was refused.
    const bool refused = !alerts.empty() && alerts[0].Text(0) == "Usuário não autorizado a efetuar a operação !";
    EXPECT_EQ(refused, c.Ends);
    if (!c.Ends) {
      EXPECT_EQ(principal.usuario_logado_nome, "Operador: ADMINISTRADOR");
      EXPECT_EQ(principal.lbvendedor, "Vendedor : " + std::to_string(principal.login.Usuario_principal_codigo) +
                                          " ADMINISTRADOR");
    }
  }
}

TEST(MainFormStartup, EveryActivationRepeatsTheChecksButNotTheFirstSteps) {
  test_support::TempFolder root;
  const std::string pasta = (root / "balcora").string();
  TStart start(pasta);
  auto& principal = *start.principal;
  ASSERT_FALSE(principal.Terminado());
  EXPECT_EQ(principal.Terminal_Tipo_de_Movimento, 0);
  EXPECT_FALSE(principal.Terminal_Taxa_de_Servicos);
  // One setting is changed in the workstation's database and one in the shop's, to show that an
  // activation reads both again: the movement type goes from 0 to 5 and the service charge from
  // false to true.
  TConsulta(principal.Dados().dblocal).Executar({"update path set Tipo_de_Movimento_Padrao=5", {}});
  TConsulta(principal.Dados().dbdados).Executar({"update confignf set tipo_taxa_servico=2", {}});
  // Set by hand so that the activation has something to clear.
  principal.emitir_nfe = true;
  // Counts dialogs of every kind, so any question or alert repeated by the second activation would
  // change the number.
  const std::size_t alertas = start.dialogs.Shown().size();
  principal.FormActivate();  // back from a modal screen
  EXPECT_EQ(principal.Ativacoes, 2);
  EXPECT_EQ(principal.Terminal_Tipo_de_Movimento, 5);
  EXPECT_TRUE(principal.Terminal_Taxa_de_Servicos);
  EXPECT_FALSE(principal.emitir_nfe);
  EXPECT_EQ(start.dialogs.Shown().size(), alertas);  // no offer, no log-in, no shift again
  const std::string log = TodaysLog(pasta);
  // The first and last occurrence are at the same position when the entry is logged once.
  EXPECT_EQ(log.find(":ENTRA NO SISTEMA:"), log.rfind(":ENTRA NO SISTEMA:"));
  // The data folder gone: the next activation ends the program.
  fs::rename(fs::path(pasta) / "dados", fs::path(pasta) / "dados.movida");
  principal.FormActivate();
  EXPECT_TRUE(principal.Terminado());
  EXPECT_EQ(start.dialogs.Shown("Tfrmalerta").back().Text(0), "A pasta do banco de dados no servidor não existe !");
  // The folder gets its name back before the program object is destroyed at the end of the test.
  fs::rename(fs::path(pasta) / "dados.movida", fs::path(pasta) / "dados");
}

TEST(MainFormStartup, TheClosingBackupWhenTheWorkstationAsksForIt) {
  test_support::TempFolder root;
  const std::string pasta = (root / "balcora").string();
  // Lies outside the working folder but under the temporary root, so it is cleaned up with the
  // rest.
  const fs::path copias = root / "copias";
  {
    TStart start(pasta);
    start.principal->FormClose();  // backup off: nothing
    EXPECT_FALSE(fs::exists(copias));
    // The option is saved while the first program runs and tried with a fresh start, which reads
    // it from the stored row.
    TConsulta(start.principal->Dados().dblocal)
        .Executar({"update path set BACKUP_Automatico=true, BACKUP_Pasta=:p", {{"p", copias.string()}}});
  }
  TStart start(pasta);
  start.principal->FormClose();
  const auto partes = platform::DecodeDateTime(platform::Now());
  char dia[32];
  // Month and day are padded to two digits, so the seventh of March ends in -03-07.
  std::snprintf(dia, sizeof dia, "bk-%04d-%02d-%02d", partes.year, partes.month, partes.day);
  const fs::path zip = copias / "backup" / dia / "backup_dados.zip";
  ASSERT_TRUE(fs::exists(zip));
  // A zip without entries is just 22 bytes long, so the size shows that something was packed.
  EXPECT_GT(fs::file_size(zip), 100u);
  ASSERT_EQ(start.dialogs.Notices().size(), 1u);
}

TEST(MainFormStartup, MovementTypeOfTheWorkstation) {
  // A positive number is taken as it is; zero, a negative number, an empty text and a text that is
  // no number all give 0.
  const std::pair<const char*, int> cases[] = {{"0", 0}, {"-1", 0}, {"", 0}, {"abc", 0}, {"5", 5}};
  for (const auto& [texto, tipo] : cases) EXPECT_EQ(TipoDeMovimentoPadrao(texto), tipo) << texto;
}

}  // namespace
}  // namespace app
