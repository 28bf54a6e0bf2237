// Storage start-up on a shop: where the shared data is looked for, the
// database server settings, the upgrade scripts and their failures, the
// local table check, and the table passwords as settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/core/data/data_folders.h"
#include "app/core/data/data_module.h"
#include "app/core/data/shop_setup.h"
#include "tests/app/core/data/scripted_dialogs.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing_support::TScriptedDialogs;

// Starts the data module on a finished shop whose files or settings were altered beforehand, then
// checks the start-up report, the recorded dialogs and what is left on disk. Most tests follow the
// same path: Local or a written file prepares the working folder, Start builds and runs the
// module, and the returned pointer lets the test look inside it. Where a test starts more than
// once, the earlier module is released before the files are prepared or read again. The folder
// rule is tested first, by itself, without a shop.
TEST(DatabaseFolderTest, TheLastComponentDecides) {
  // A last component "dados", in capitals or not and after either kind of slash, leaves the path
  // as it is; otherwise "/dados" is added. "/loja/" ends in an empty component and so gets a
  // second slash, "dados2" is no match because the whole component counts, and a bare "dados" has
  // no slash before it and is extended too.
  const std::pair<const char*, const char*> cases[] = {
      {"/loja/DADOS", "/loja/DADOS"},      {"/loja/dados", "/loja/dados"},
      {"C:\\Loja\\Dados", "C:\\Loja\\Dados"}, {"/loja", "/loja/dados"},
      {"C:\\Loja", "C:\\Loja/dados"},      {"/loja/", "/loja//dados"},
      {"dados", "dados/dados"},            {"", "/dados"},
      {"/loja/dados2", "/loja/dados2/dados"},
  };
  for (const auto& [dados, folder] : cases) EXPECT_EQ(DatabaseFolder(dados), folder) << dados;
}

class StorageStartupTest : public ::testing::Test {
 protected:
  // Each test gets a shop of its own, so it may damage files or change `path` without putting them
  // back.
  void SetUp() override { Shop = CreateShop(Root.Text(), {}); }

  // Runs SQL on the workstation's local tables outside the data module.
  void Local(const std::string& SQL, const std::string& Value = {}) {
    // Uses a database name of its own, and its components are gone when the call returns, before
    // the test starts the module.
    rovida::TROVIDADatabase database;
    database.SetDatabaseName("test_local");
    database.SetDirectory(Shop.WorkingFolder);
    rovida::TROVIDAQuery query;
    query.SetDatabaseName("test_local");
    query.SetSQLText(SQL);
    // Value goes to the first parameter only; a statement with more of them has to write the other
    // values into its text.
    if (query.ParamCount() > 0) query.Params().Items(0).SetAsString(Value);
    query.ExecSQL();
  }

  std::unique_ptr<Tdm> Start(TScriptedDialogs& Dialogs) {
    auto data = std::make_unique<Tdm>(TDataModuleOptions{.WorkingFolder = Shop.WorkingFolder, .Passwords = {},
                                                         .Dialogs = &Dialogs});
    data->DataModuleCreate();
    return data;
  }

  fs::path Working(const std::string& Name) const { return fs::path(Shop.WorkingFolder) / Name; }

  test_support::TempFolder Root;
  TShopSetup Shop;
};

TEST_F(StorageStartupTest, ADataFolderNamedDadosIsUsedAsItIs) {
  fs::create_directory(Root / "Loja");
  fs::create_directory(Root / "Loja" / "DADOS");
  // The value already ends in the data folder's name, so nothing is added to it, although the name
  // is in capitals.
  Local("UPDATE path SET dados = :d", (Root / "Loja" / "DADOS").string());
  TScriptedDialogs dialogs;
  auto data = Start(dialogs);
  EXPECT_TRUE(data->Report().SharedDatabaseOpen) << data->Report().SharedDatabaseError;
  EXPECT_EQ(data->DatabaseFolderInUse(), (Root / "Loja" / "DADOS").string());
  // The document folders go under the stored value itself. Here that is DADOS, so "xml" appears
  // inside it and not next to it, and cupom.dat shows that the shared tables were made in the same
  // place.
  EXPECT_TRUE(fs::is_directory(Root / "Loja" / "DADOS" / "xml" / "nfce"));
  EXPECT_TRUE(fs::exists(Root / "Loja" / "DADOS" / "cupom.dat"));
  EXPECT_FALSE(fs::exists(Root / "Loja" / "xml"));
}

TEST_F(StorageStartupTest, TheDatabaseServerIsNamedByHostOrAddressAndItsFailureAsksTheLocation) {
  // Only the plain name becomes the host. The two values with dots are taken as addresses, even
  // "srv.loja", which has no digits, and the property that is not used must be empty.
  struct TCase {
    const char* HostServer;
    const char* Host;
    const char* Address;
  } cases[] = {{"servidor", "servidor", ""}, {"192.168.0.10", "", "192.168.0.10"}, {"srv.loja", "", "srv.loja"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.HostServer);
    Local("UPDATE path SET local = TRUE, hostserver = :h, banco = 'loja', user = 'caixa', pw = 'segredo'",
          c.HostServer);
    // Taken after the UPDATE and before the start, so the comparison at the end covers just what
    // the start and the cancelled dialog did.
    const auto files = test_support::ReadFileText(Working("path.dat"));
    // Clears what was there before, in each round, so that a missing "xml" after the start proves
    // that this start did not make it.
    fs::remove_all(Root / "xml");
    TScriptedDialogs dialogs;
    // The server cannot be opened, so the start asks for the location. Cancelling ends in one
    // request to terminate, unlike closing the dialog, which lets start-up go on.
    dialogs.Answer = TLocationAnswer::Cancelled;
    auto data = Start(dialogs);
    EXPECT_EQ(data->sessao.RemoteHost(), c.Host);
    EXPECT_EQ(data->sessao.RemoteAddress(), c.Address);
    EXPECT_EQ(data->sessao.RemotePort(), 12005);
    EXPECT_EQ(data->sessao.RemoteUser(), "caixa");
    EXPECT_EQ(data->dbdados.RemoteDatabase(), "loja");
    EXPECT_FALSE(data->Report().SharedDatabaseOpen);
    EXPECT_FALSE(data->Report().SharedDatabaseError.empty());
    ASSERT_EQ(dialogs.Asked.size(), 1u);
    EXPECT_TRUE(dialogs.Asked[0].Local);
    EXPECT_EQ(dialogs.Asked[0].HostServer, c.HostServer);
    EXPECT_EQ(dialogs.Asked[0].Pw, "segredo");
    EXPECT_EQ(dialogs.Terminations, 1);
    EXPECT_TRUE(data->Report().CreatedFolders.empty());  // no folder in client/server mode
    EXPECT_FALSE(fs::exists(Root / "xml"));
    // The module is destroyed first, so anything it writes while closing is part of the
    // comparison.
    data.reset();
    EXPECT_EQ(test_support::ReadFileText(Working("path.dat")), files);  // cancelling keeps `path`
  }
}

TEST_F(StorageStartupTest, SavingTheLocationStoresItCutToTheColumns) {
  // A folder that does not exist keeps the shared database from opening and so brings up the
  // dialog.
  Local("UPDATE path SET dados = :d", (Root / "nowhere").string());
  TScriptedDialogs dialogs;
  dialogs.Answer = TLocationAnswer::Saved;
  // The true is the Local flag: the next start uses the server settings instead of the folder,
  // fails to connect and asks again, which shows the stored values in Asked.
  dialogs.Typed = {Root.Text(), true, "servidor-com-um-nome-muito-comprido-demais", "loja", "usuario-longo", "senha"};
  Start(dialogs).reset();
  EXPECT_EQ(dialogs.Terminations, 1);

  TScriptedDialogs again;
  again.Answer = TLocationAnswer::Closed;
  auto data = Start(again);
  ASSERT_EQ(again.Asked.size(), 1u);  // the server cannot be reached
  EXPECT_EQ(again.Asked[0].Dados, Root.Text());
  // The typed server name has 42 characters and comes back with its first 30; the user name is cut
  // from 13 to 10. Longer input is shortened without an error.
  EXPECT_EQ(again.Asked[0].HostServer, "servidor-com-um-nome-muito-com");
  EXPECT_EQ(again.Asked[0].User, "usuario-lo");
  EXPECT_EQ(again.Terminations, 0);  // closed from the title bar: start-up goes on
  EXPECT_TRUE(data->sessaolocal.Active());
}

TEST_F(StorageStartupTest, TheLocalScriptRunsBeforePathIsReadAndTheSharedOneAfterTheDatabaseOpens) {
  // The base folder and its "dados" must both exist, since the script stores only the base. In the
  // script text below, the literal is split after \xFA because the c and a of "car" would
  // otherwise be read as further hex digits.
  fs::create_directory(Root / "outra");
  fs::create_directory(Root / "outra" / "dados");
  // The local script moves the data folder: the start-up then reads it.
  test_support::WriteFileText(Working("script.txt"),
                              "UPDATE path SET dados = '" + (Root / "outra").string() + "';\n"
                              "INSERT INTO iescpos (descricao) VALUES ('Impressora a\xE7\xFA" "car')");  // Windows-1252
  // Unlike the local script, this one opens with the UTF-8 byte order mark. Both texts must come
  // back with the right accents, so the two encodings have to be told apart.
  test_support::WriteFileText(Working("script_bd.txt"),
                              "\xEF\xBB\xBFINSERT INTO sistema (fantasia, movimento) VALUES ('Padaria São João', 1);\n"
                              "ALTER TABLE sistema ADD COLUMN obs VARCHAR(20)");
  TScriptedDialogs dialogs;
  auto data = Start(dialogs);
  EXPECT_TRUE(data->Report().LocalScriptRun);
  EXPECT_TRUE(data->Report().SharedScriptRun);
  // A script that ran through is deleted, which keeps its inserts from being repeated at the next
  // start.
  EXPECT_FALSE(fs::exists(Working("script.txt")));
  EXPECT_FALSE(fs::exists(Working("script_bd.txt")));
  EXPECT_EQ(data->DatabaseFolderInUse(), (Root / "outra" / "dados").string());
  // Naming obs in the query also proves that the ALTER TABLE ran, as the column comes from the
  // script's second statement.
  data->qru.SetSQLText("SELECT fantasia, obs FROM sistema");
  data->qru.Open();
  EXPECT_EQ(data->qru.FieldByName("fantasia").AsString(), "Padaria São João");
  data->qru.Close();
  data->qrul.SetSQLText("SELECT descricao FROM iescpos");
  data->qrul.Open();
  EXPECT_EQ(data->qrul.FieldByName("descricao").AsString(), "Impressora açúcar");
  data->qrul.Close();
  // Stops the test before the fixed positions are read. Only the first two entries have a fixed
  // place; the later ones are searched for, so other progress lines may stand between them.
  ASSERT_GE(dialogs.Shown.size(), 4u);
  EXPECT_EQ(dialogs.Shown[0], "close DFE - Distribuição de Documentos Eletrônicos");
  EXPECT_EQ(dialogs.Shown[1], "notice Ajustando tabelas locais ! | Aguarde | * * *");
  EXPECT_NE(std::find(dialogs.Shown.begin(), dialogs.Shown.end(),
                      "notice Executando o SCRIPT do BD... | Carregando o arquivo. | AGUARDE..."),
            dialogs.Shown.end());
  EXPECT_NE(std::find(dialogs.Shown.begin(), dialogs.Shown.end(), "line Alterando tabelas : 100 %"),
            dialogs.Shown.end());
  EXPECT_EQ(dialogs.Terminations, 0);
}

TEST_F(StorageStartupTest, FailingScriptsStayForTheNextStart) {
  // The first statement is valid and the second names a table that does not exist, so the script
  // fails after it has begun. It counts as not run, and its file stays.
  const std::string bad = "INSERT INTO path (dados) VALUES ('x');\nINSERT INTO nao_existe VALUES (1)";
  test_support::WriteFileText(Working("script.txt"), bad);
  TScriptedDialogs dialogs;
  auto data = Start(dialogs);
  EXPECT_FALSE(data->Report().LocalScriptRun);
  EXPECT_TRUE(fs::exists(Working("script.txt")));
  EXPECT_TRUE(data->Report().SharedDatabaseOpen);  // start-up goes on, without a message
  EXPECT_EQ(std::count_if(dialogs.Shown.begin(), dialogs.Shown.end(),
                          [](const std::string& s) { return s.rfind("error", 0) == 0; }),
            0);
  EXPECT_EQ(dialogs.Terminations, 0);
  data.reset();
  // The failed script is still in the folder and would run again; it is removed so that the next
  // start tests the shared script alone.
  fs::remove(Working("script.txt"));

  // A failing shared script is treated more strictly than a local one: the file stays too, but an
  // error is shown and termination is requested once.
  test_support::WriteFileText(Working("script_bd.txt"), "DELETE FROM cupom;\nSELEC * FROM cupom");
  TScriptedDialogs shared;
  data = Start(shared);
  EXPECT_FALSE(data->Report().SharedScriptRun);
  EXPECT_TRUE(fs::exists(Working("script_bd.txt")));
  EXPECT_EQ(shared.Terminations, 1);
  const auto error = std::find_if(shared.Shown.begin(), shared.Shown.end(),
                                  [](const std::string& s) { return s.rfind("error", 0) == 0; });
  ASSERT_NE(error, shared.Shown.end());
  // Only the beginning is compared, because the engine's error number and message follow it.
  EXPECT_EQ(error->rfind("error Erro na execução do SCRIPT do BD. | * * * | ROVIDA Engine Error # ", 0), 0u) << *error;
}

TEST_F(StorageStartupTest, ADamagedFileInTheWorkingFolderIsCheckedAndStartUpGoesOn) {
  // The same byte 700 times under a table's extension gives the check something to act on. The
  // exact list below also shows that the shop's own tables are not reported.
  test_support::WriteFileText(Working("lixo.dat"), std::string(700, '\x5a'));
  fs::remove_all(Working("temp"));  // the check runs before "temp" is made again
  TScriptedDialogs dialogs;
  auto data = Start(dialogs);
  EXPECT_EQ(data->Report().RepairedLocalTables, std::vector<std::string>{"lixo.dat"});
  EXPECT_TRUE(data->Report().SharedDatabaseOpen);
  EXPECT_TRUE(dialogs.Shown.empty());
  // Has to come before the progress calls: they pass only a percentage, and the texts expected
  // below name the table of this check.
  EXPECT_TRUE(data->Verificar_Reparar_Tabela(Working("movprod.dat").string()));  // a closed table
  std::vector<std::string> status;
  data->OnMaintenanceStatus = [&](const std::string& Text) { status.push_back(Text); };
  data->tbl_manutencaoVerifyProgress(40);
  data->tbl_manutencaoRepairProgress(100);
  bool abort = false;
  // This progress goes to the notice line of the dialogs and not to OnMaintenanceStatus, and it
  // must leave abort as it was.
  data->qrajustabancoQueryProgress(7, abort);
  EXPECT_FALSE(abort);
  // The numbers have a decimal comma and are padded to one width, so 40,00 has one more space
  // before it than 100,00.
  EXPECT_EQ(status, (std::vector<std::string>{"Verificando integridade da tabela movprod.dat -          40,00 %",
                                              "Reparando a tabela movprod.dat -         100,00 %"}));
  EXPECT_EQ(dialogs.Shown, std::vector<std::string>{"line Processando           7,00%..."});
}

TEST_F(StorageStartupTest, TheTablePasswordsAreSettingsWithTheBuiltInDefaults) {
  {
    rovida::TROVIDADatabase database;
    database.SetDatabaseName("test_shared");
    database.SetDirectory(Shop.DataFolder);
    // The first table is locked with the built-in second password, the other with one that no
    // default holds.
    database.Execute("CREATE TABLE cofre (id INTEGER ENCRYPTED WITH 'vpx@93826150487')");
    database.Execute("CREATE TABLE cofre2 (id INTEGER ENCRYPTED WITH 'outra-senha')");
  }
  ::unsetenv("BALCORA_TABLE_PASSWORD_1");
  ::unsetenv("BALCORA_TABLE_PASSWORD_2");
  // Both variables are unset first, since values from the environment of the test run would hide
  // the defaults.
  EXPECT_EQ(TablePasswordsFromEnvironment().First, "wqtmbrz@82619350478");
  EXPECT_EQ(TablePasswordsFromEnvironment().Second, "vpx@93826150487");
  ::setenv("BALCORA_TABLE_PASSWORD_1", "outra-senha", 1);
  // Read while the variable is set; the copy keeps the value after the variable is removed again,
  // so later tests do not see it. The second password keeps its default.
  const TTablePasswords changed = TablePasswordsFromEnvironment();
  ::unsetenv("BALCORA_TABLE_PASSWORD_1");
  EXPECT_EQ(changed.First, "outra-senha");
  EXPECT_EQ(changed.Second, "vpx@93826150487");

  for (const bool with_changed : {false, true}) {
    Tdm data({.WorkingFolder = Shop.WorkingFolder, .Passwords = with_changed ? changed : TTablePasswords{},
              .Dialogs = nullptr});
    data.DataModuleCreate();
    for (const char* name : {"cofre", "cofre2"}) {
      rovida::TROVIDATable table;
      table.SetSessionName("sessao");
      table.SetDatabaseName("banco");
      table.SetTableName(name);
      // Turns the exception of a refused password into false, so that success and refusal can be
      // compared in one line.
      const bool opens = [&] {
        try {
          table.Open();
          return true;
        } catch (const std::exception&) {
          return false;
        }
      }();
      // Four cases: the first table opens in both rounds, as its password is the second one in
      // each set, while the second table opens only when the changed set is used.
      EXPECT_EQ(opens, std::string(name) == "cofre" || with_changed) << name << " " << with_changed;
    }
  }
}

}  // namespace
}  // namespace app
