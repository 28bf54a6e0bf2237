// The database tab: saving the location reconnects or keeps what worked,
// the backup's archive names, the repair and the reset of grid layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/data/data_folders.h"
#include "app/reports/settings/database_tab.h"
#include "engine/client/components/rovida_database.h"
#include "tests/app/reports/settings/settings_shop.h"

namespace app {
namespace {

// Runs the database tab of the settings screen against a temporary shop. Each test derives its
// shop from this fixture, whose constructor shows the tab, so a test can type and click at once.
// Aba() gives the concrete tab for the calls that have no button here, Backup and Reparar.
// Mensagens() flattens the alerts, in the order shown, so that one comparison checks both their
// text and their number. A count over sistema closes the tests that touch the connection, since it
// answers only while the database is open.
struct TLojaBanco : TLojaConfig {
  TLojaBanco() { Show(tela->pgc, "Banco de dados"); }
  TAbaBancoDados& Aba() { return *dynamic_cast<TAbaBancoDados*>(tela->Aba("Banco de dados")); }
  std::vector<std::string> Mensagens() {
    std::vector<std::string> textos;
    for (const auto& a : Alertas()) textos.push_back(a.Text(0));
    return textos;
  }
};

TEST(SettingsDatabaseTab, ALocationThatDoesNotOpenKeepsPathAndTheConnection) {
  TLojaBanco loja;
  const std::string dados = loja.Path("dados");
  // Nothing in the test creates this folder, so the attempt to open it has to fail.
  loja.Set("edtdados", (loja.root / "nada" / "aqui").string());
  loja.Set("cblocal", "true");
  loja.Set("edtipserver", "127.0.0.1");
  loja.Set("edtbancoserver", "nfce-e");
  loja.Click("btsalva");
  // Comparing the whole vector also proves that a single message was shown for the failed attempt.
  EXPECT_EQ(loja.Mensagens(), std::vector<std::string>{"Caminho ou banco de dados com problemas "
                                                       "de conexão. Verifique a configuração !!"});
  EXPECT_EQ(loja.Path("dados"), dados);
  EXPECT_FALSE(loja.tela->Fechado());
  // Still connected as before.
  EXPECT_EQ(loja.TextoBanco("select count(*) from sistema"), "1");
}

TEST(SettingsDatabaseTab, AWorkingLocationIsStoredWithTheDefaultServerPath) {
  TLojaBanco loja;
  loja.Set("edtcaminho_servidor_de_arquivos", "");
  loja.Set("edtpastabackup", "/tmp/bk");
  loja.Click("btsalva");
  // A refused save would explain itself in an alert, so its text is turned into the failure
  // message instead of being lost.
  for (const auto& m : loja.Mensagens()) ADD_FAILURE() << m;
  EXPECT_EQ(loja.Path("Caminho_Servidor_de_Arquivos"), "c:\\tovra\\nfce-e\\dados");
  EXPECT_EQ(loja.Path("BACKUP_Pasta"), "/tmp/bk");
  EXPECT_TRUE(loja.tela->Fechado());
  EXPECT_EQ(loja.TextoBanco("select count(*) from sistema"), "1");
}

TEST(SettingsDatabaseTab, TheServerSearchOffersDefaultsButNoPassword) {
  TLojaBanco loja;
  loja.Set("edtusuarioserver", "gerente");
  loja.Set("edtpwserver", "");
  // The answer is queued before the click because the dialog runs inside it.
  loja.dialogs.Answer(kFormProcurarServidor,
                      {.Confirmed = true, .Values = {{"endereco", "192.168.0.10"}}});
  loja.Click("btbuscabd");
  EXPECT_EQ(loja.Text("edtipserver"), "192.168.0.10");
  EXPECT_TRUE((*loja.tela)["cblocal"].Checked);
  EXPECT_EQ(loja.Text("edtbancoserver"), "nfce-e");
  EXPECT_EQ(loja.Text("edtusuarioserver"), "gerente");
  EXPECT_EQ(loja.Text("edtpwserver"), "");
}

TEST(SettingsDatabaseTab, BackupArchivesFollowTheNameAsTyped) {
  TLojaBanco loja;
  loja.Local("update path set BACKUP_Copiar_XML=true");
  const std::string dados = loja.Path("dados");
  // Both folders get a file, and each is expected to become an archive of its own beside the data
  // archive.
  std::filesystem::create_directories(std::filesystem::path(dados) / "xml" / "nfe");
  std::filesystem::create_directories(std::filesystem::path(dados) / "xml" / "nfce");
  std::ofstream(std::filesystem::path(dados) / "xml" / "nfe" / "a.xml") << "<a/>";
  std::ofstream(std::filesystem::path(dados) / "xml" / "nfce" / "b.xml") << "<b/>";
  const std::string copia = (loja.root / "copia").string();
  const auto feitos = loja.Aba().Backup(copia);
  EXPECT_EQ(feitos, (std::vector<std::string>{copia + "_dados.zip", copia + "_xml_nfe.zip",
                                              copia + "_xml_nfce.zip"}));
  for (const auto& f : feitos) EXPECT_TRUE(std::filesystem::exists(f)) << f;
  // The typed name is used purely as a prefix: "copia" gives "copia_dados.zip", and "copia.zip"
  // gives "copia.zip_dados.zip", because the extension is not stripped.
  const auto com_extensao = loja.Aba().Backup(copia + ".zip");
  EXPECT_EQ(com_extensao.front(), copia + ".zip_dados.zip");
  EXPECT_EQ(loja.TextoBanco("select count(*) from sistema"), "1");  // reopened
}

TEST(SettingsDatabaseTab, SoundTablesAreVerifiedAndGridLayoutsReset) {
  TLojaBanco loja;
  // An empty result means that no table was reported.
  EXPECT_TRUE(loja.Aba().Reparar().empty());
  EXPECT_EQ(loja.TextoBanco("select count(*) from sistema"), "1");
  std::ofstream(std::filesystem::path(loja.pasta) / "grade.cnf") << "x";
  // The second file is the control: the reset must pick out the layout file and leave the others
  // in the same folder.
  std::ofstream(std::filesystem::path(loja.pasta) / "outro.txt") << "x";
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  loja.Click("btlimpagrid");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(loja.pasta) / "grade.cnf"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(loja.pasta) / "outro.txt"));
}

}  // namespace
}  // namespace app
