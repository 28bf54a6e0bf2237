// The approximate-tax table imported from the published file, codes that
// left it removed, a file that cannot be read leaving the table alone, the
// tables downloaded over HTTPS from a local server (a server whose
// certificate does not verify refused), and the label-field catalogue
// rebuilt once from "etiq2.txt".
#include "app/core/startup/tax_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/dialogs/scripted_dialogs.h"
#include "tests/app/core/files/https_test_server.h"
#include "tests/app/core/services/services_shop.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A header and two rows in the published layout of thirteen fields separated by semicolons. The
// second code has four digits, to exercise the padding, and both rows carry the same key and
// validity.
const char* const kTabela =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;chave;"
    "versao;fonte\n"
    "22021000;;0;Aguas minerais;13.45;15.45;18.00;0.00;20/01/2025;31/07/2025;7A3B1C;25.1.B;IBPT\n"
    "0101;;0;Cavalos;4.20;6.25;20.00;1.50;20/01/2025;31/07/2025;7A3B1C;25.1.B;IBPT\n";

// Fixture with a small tax table whose two rows meet different fates in an import: 22021000 is
// listed in kTabela and gets updated, while 99999999 is not listed and gets removed.
class TaxTablesTest : public testing_support::ServicesShopTest {
 protected:
  void SetUp() override {
    ServicesShopTest::SetUp();
    Exec("delete from cf; delete from sistema; delete from etiq2;");
    // The import stores its key and validity in sistema, so a row has to exist there to receive
    // them.
    Exec("insert into sistema (PEDIR_SENHA) values (false)");
    // The federal rate of 1 is to be replaced, while the internal rate of 7.5 has no column in the
    // published file and must survive.
    Exec("insert into cf (cf,ibpt_aliq_fed,ibpt_aliq_interna) values ('22021000',1,7.5)");
    Exec("insert into cf (cf,ibpt_aliq_fed) values ('99999999',1)");
  }
  // Puts a file in the shop's working folder and returns its full path; the temporary stream is
  // closed before the path is handed back.
  static std::string Write(const std::string& Name, const std::string& Text) {
    const auto file = fs::path(Shop->WorkingFolder) / Name;
    std::ofstream(file, std::ios::binary) << Text;
    return file.string();
  }
};

TEST_F(TaxTablesTest, ImportUpdatesAddsAndRemoves) {
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  TFontesTabelas fontes{.Host = "arquivos.example", .Baixar = [](const std::string& Url, const std::string& Arquivo) {
    if (Url != "https://arquivos.example/ibpt/TabelaIBPTax.csv") return false;  // the CEST list fails: silent
    std::ofstream(Arquivo, std::ios::binary) << kTabela;
    return true;
  }, .Log = [](const std::string& Linha) { Log->Gravar_log(Linha); }};
  const auto feito = Atualizar_Tabelas_IBPT_CEST(*Data, Shop->WorkingFolder, fontes);
  EXPECT_TRUE(feito.IbptImportada);
  // Two codes are written, 22021000 updated and 0101 added, and one is removed, so the table goes
  // from two rows to two.
  EXPECT_EQ(feito.NcmGravados, 2);
  EXPECT_EQ(feito.NcmRemovidos, 1);
  // The value is the national federal rate, the first of the four, and not the 15.45 for imported
  // goods.
  EXPECT_EQ(Number("select ibpt_aliq_fed from cf where cf='22021000'"), 13.45);
  EXPECT_EQ(Number("select ibpt_aliq_interna from cf where cf='22021000'"), 7.5);  // other columns stay
  EXPECT_EQ(Number("select ibpt_aliq_mun from cf where cf='01010000'"), 1.5);       // four digits, zeros appended
  EXPECT_EQ(Value("select count(*) from cf where cf='99999999'"), "0");
  EXPECT_EQ(Value("select ibpt_chave from sistema"), "7A3B1C");
  EXPECT_EQ(Value("select ibpt_vigencia from sistema"), "31/07/2025");
  // The failed CEST list adds no message of its own, so just the closing one is shown.
  ASSERT_EQ(dialogs.Shown("Tfrmalerta").size(), 1u);
  EXPECT_EQ(dialogs.Shown("Tfrmalerta")[0].Text(0), "Atualização concluída !");
}

TEST_F(TaxTablesTest, FailedDownloadOrUnreadableFileLeavesTheTable) {
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  TFontesTabelas falha{.Host = "h",
                       .Baixar = [](const std::string&, const std::string&) { return false; },
                       .Log = [](const std::string& Linha) { Log->Gravar_log(Linha); }};
  EXPECT_FALSE(Atualizar_Tabelas_IBPT_CEST(*Data, Shop->WorkingFolder, falha).IbptBaixada);
  ASSERT_EQ(dialogs.Shown("Tfrmalerta").size(), 2u);
  EXPECT_EQ(dialogs.Shown("Tfrmalerta")[0].Text(0), "Download da tabela falhou. Tente mais tarde !!");
  // The closing message appears even when the download failed, so it does not prove that anything
  // was imported; the returned flags do.
  EXPECT_EQ(dialogs.Shown("Tfrmalerta")[1].Text(0), "Atualização concluída !");

  const auto lixo = Write("lixo.csv", "<html>Serviço indisponível</html>\n");
  // The file is given straight to the import, without a download. Had the removal step run with no
  // codes read, both rows would be gone, so the count of 2 shows that the file was rejected before
  // it.
  EXPECT_FALSE(ImportarTabelaIBPT(*Data, lixo, {}).IbptImportada);
  EXPECT_EQ(Value("select count(*) from cf"), "2");
}

TEST_F(TaxTablesTest, TablesOverHttpsAndFilesThatAreNoTables) {
  // The set-up does not empty this table, and the counts below need it empty.
  Exec("delete from cest");
  test_support::TempFolder pasta;
  // The certificates are made for this test, and their CA file is handed to the download so that
  // the local server can be verified.
  balcora_test::TTestPki pki(pasta.Text());
  testing_support::TTlsContexto confiavel(pki.ServerCertificate("localhost", {"localhost", "127.0.0.1"}));
  // The server uses the TLS context declared before it, which is therefore destroyed after it.
  testing_support::THttpsTestServer servidor(confiavel.Get());
  servidor.Responde("/ibpt/TabelaIBPTax.csv", kTabela);
  // Dots must be dropped from both codes, so 01.001.00 is stored as 0100100 and 2201.10.00 as
  // 22011000. The lines end in CR LF, and the second NCM has just four digits.
  servidor.Responde("/tabela_cest.txt", "01.001.00;2201.10.00;Agua mineral\r\n03.002.00;2202;Refrigerantes\r\n");
  // One update from a server: what it did and the messages it showed.
  std::vector<std::string> alertas;
  // No download function is given here, so the built-in HTTPS download runs. Each call has its own
  // dialogs and clears the messages of the previous one.
  const auto atualiza = [&](const std::string& Host) {
    TScriptedDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    const auto feito = Atualizar_Tabelas_IBPT_CEST(
        *Data, Shop->WorkingFolder,
        {.Host = Host, .ArquivoCA = pki.CaFile(), .Log = [](const std::string& Linha) { Log->Gravar_log(Linha); }});
    alertas.clear();
    for (const auto& r : dialogs.Shown("Tfrmalerta")) alertas.push_back(r.Text(0));
    return feito;
  };
  auto feito = atualiza(servidor.Host());
  EXPECT_TRUE(feito.IbptImportada);
  EXPECT_TRUE(feito.CestImportada);
  // The server's record also fixes the order: the tax table first, then the CEST list, one request
  // each.
  EXPECT_EQ(servidor.Pedidos(), (std::vector<std::string>{"/ibpt/TabelaIBPTax.csv", "/tabela_cest.txt"}));
  EXPECT_EQ(Number("select ibpt_aliq_est from cf where cf='22021000'"), 18.0);
  EXPECT_EQ(Value("select count(*) from cf"), "2");
  EXPECT_EQ(Value("select count(*) from cest"), "2");
  EXPECT_EQ(Value("select ncm from cest where cest='0100100'"), "22011000");
  EXPECT_EQ(alertas, std::vector<std::string>{"Atualização concluída !"});

  // A table cut short (it would drop every code it failed to list) and an
  // error page as the CEST list: both old tables stay.
  servidor.Responde("/ibpt/TabelaIBPTax.csv", std::string(kTabela).substr(0, std::string(kTabela).size() - 40));
  // The server delivers this page like any other file, so the download succeeds and just the
  // content can give it away.
  servidor.Responde("/tabela_cest.txt", "<html><body>Em manutenção</body></html>\n");
  feito = atualiza(servidor.Host());
  EXPECT_TRUE(feito.IbptBaixada);
  // Dropping the last 40 characters cuts the final row inside its start date, while the row before
  // it is whole. The table is refused as a unit, so that one good row is not imported either.
  EXPECT_FALSE(feito.IbptImportada);
  EXPECT_FALSE(feito.Recusa.empty());
  EXPECT_TRUE(feito.CestBaixada);
  EXPECT_FALSE(feito.CestImportada);
  EXPECT_EQ(Value("select count(*) from cf"), "2");
  EXPECT_EQ(Value("select count(*) from cest"), "2");
  // A refused tax table gives the same message as a failed download, while a refused CEST list
  // stays silent.
  EXPECT_EQ(alertas, (std::vector<std::string>{"Download da tabela falhou. Tente mais tarde !!", "Atualização concluída !"}));

  // A server whose certificate does not verify gets no request.
  testing_support::TTlsContexto estranho(pki.ServerCertificate("localhost", {"localhost", "127.0.0.1"}, false));
  testing_support::THttpsTestServer outro(estranho.Get());
  outro.Responde("/ibpt/TabelaIBPTax.csv", kTabela);
  feito = atualiza(outro.Host());
  EXPECT_FALSE(feito.IbptBaixada);
  EXPECT_FALSE(feito.CestBaixada);
  EXPECT_TRUE(outro.Pedidos().empty());
  // One refused handshake for each table: the failure of the first does not stop the attempt at
  // the second, and neither gets as far as a request.
  EXPECT_EQ(outro.HandshakesRecusados(2), 2);
  EXPECT_EQ(Value("select count(*) from cf"), "2");
}

TEST_F(TaxTablesTest, LabelFieldsAreRebuiltOnceFromTheScript) {
  EXPECT_FALSE(Atualizar_Campos_Etiqueta(*Data, Shop->WorkingFolder));  // no file
  // The old catalogue has no code 64, which makes it due for a rebuild. This row must disappear,
  // or the count below would be 3.
  Exec("insert into etiq2 (descricao) values ('VELHO')");
  Write("etiq2.txt",  // UTF-8 with its byte-order mark (without one the file is Windows-1252)
        "\xEF\xBB\xBFinsert into etiq2 (codigo,descricao,dado) values (1,'DESCRIÇÃO','descricao');\n"
        "insert into etiq2 (codigo,descricao,dado) values (64,'PREÇO','venda');\n");
  EXPECT_TRUE(Atualizar_Campos_Etiqueta(*Data, Shop->WorkingFolder));
  EXPECT_FALSE(fs::exists(fs::path(Shop->WorkingFolder) / "etiq2.txt"));
  EXPECT_EQ(Value("select count(*) from etiq2"), "2");
  // The accented letters show that the file was read as UTF-8.
  EXPECT_EQ(Value("select descricao from etiq2 where codigo=1"), "DESCRIÇÃO");
  // Current catalogue (code 64 present): a new file is left in place.
  Write("etiq2.txt", "delete from etiq2;\n");
  EXPECT_FALSE(Atualizar_Campos_Etiqueta(*Data, Shop->WorkingFolder));
  EXPECT_TRUE(fs::exists(fs::path(Shop->WorkingFolder) / "etiq2.txt"));
  // The waiting script would have emptied the table, so two rows prove that it was not run.
  EXPECT_EQ(Value("select count(*) from etiq2"), "2");
  // Removed by hand because the program leaves it, so that it does not stay behind in the shop's
  // folder.
  fs::remove(fs::path(Shop->WorkingFolder) / "etiq2.txt");
}

}  // namespace
}  // namespace app
