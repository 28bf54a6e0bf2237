// File services: zip archives read back with unzip, batches of archives,
// safe extraction, the closing backup, CSV and spreadsheet exports, mail
// to a local SMTP server with attachments (in the clear, STARTTLS and TLS
// from the first byte, certificates that do not verify), and downloads
// (over HTTPS from a local server).
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/core/base/app_errors.h"
#include "app/core/base/date_routines.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/files/closing_backup.h"
#include "app/core/files/data_folder.h"
#include "app/core/files/downloads.h"
#include "app/core/files/grid_export.h"
#include "app/core/files/smtp_mail.h"
#include "app/core/files/zip_archive.h"
#include "platform/base64.h"
#include "tests/app/core/files/https_test_server.h"
#include "tests/app/core/files/smtp_test_server.h"
#include "tests/app/core/services/services_shop.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Makes the missing parent folders and replaces a file that is already there. The stream is a
// temporary, so the file is flushed and closed before the caller goes on.
void Escreve(const fs::path& arquivo, const std::string& texto) {
  fs::create_directories(arquivo.parent_path());
  std::ofstream(arquivo, std::ios::binary) << texto;
}

// What `unzip` says an archive holds, and one entry's bytes.
std::string Executa(const std::string& comando) {
  // pclose as the deleter closes the pipe and waits for the command on every way out.
  std::unique_ptr<FILE, decltype(&pclose)> p(popen(comando.c_str(), "r"), pclose);
  std::string saida;
  char bloco[4096];
  while (std::size_t n = std::fread(bloco, 1, sizeof bloco, p.get())) saida.append(bloco, n);
  return saida;
}
// Sorting makes the result independent of the order in which entries were added. The paths go
// between single quotes for the shell, so they must not contain one themselves.
std::string Lista(const fs::path& zip) { return Executa("unzip -Z1 '" + zip.string() + "' | sort"); }
std::string Entrada(const fs::path& zip, const std::string& nome) {
  return Executa("unzip -p '" + zip.string() + "' '" + nome + "'");
}

TEST(ZipArchives, DatabaseAndXmlFilesOfTheFolderOnly) {
  test_support::TempFolder pasta;
  const fs::path raiz = pasta.Text();
  Escreve(raiz / "dados" / "produtos.dat", "D");
  Escreve(raiz / "dados" / "produtos.idx", "I");
  Escreve(raiz / "dados" / "notas.BLB", "B");
  Escreve(raiz / "dados" / "leia.txt", "T");
  Escreve(raiz / "dados" / "nota.xml", "<x/>");
  Escreve(raiz / "dados" / "sub" / "outra.dat", "S");
  CompactaBancoDados((raiz / "b.zip").string(), (raiz / "dados" / "*.*").string());
  // The text and XML files are left out, the subfolder is not entered, and the upper-case
  // extension of notas.BLB still counts. Entries carry the bare file name, without the dados
  // folder.
  EXPECT_EQ(Lista(raiz / "b.zip"), "notas.BLB\nprodutos.dat\nprodutos.idx\n");
  EXPECT_EQ(Entrada(raiz / "b.zip", "produtos.dat"), "D");
  CompactaXML((raiz / "x.zip").string(), (raiz / "dados").string());
  EXPECT_EQ(Lista(raiz / "x.zip"), "nota.xml\n");
  EXPECT_EQ(Executa("unzip -tq '" + (raiz / "x.zip").string() + "'").substr(0, 9), "No errors");
}

TEST(ZipArchives, BatchesOfFiveHundred) {
  test_support::TempFolder pasta;
  const fs::path raiz = pasta.Text();
  std::vector<std::string> arquivos;
  // 1001 files make two full batches of 500 and a third with a single file, which covers both the
  // limit and the remainder.
  for (int i = 0; i < 1001; ++i) {
    const std::string nome = "n" + std::to_string(i) + ".xml";
    Escreve(raiz / nome, std::to_string(i));
    arquivos.push_back((raiz / nome).string());
  }
  const auto lotes = CompactaArquivosEmLotes(raiz.string(), "NFCe", arquivos);
  ASSERT_EQ(lotes.size(), 3u);
  EXPECT_EQ(fs::path(lotes[0]).filename(), "NFCe_001.zip");
  EXPECT_EQ(fs::path(lotes[2]).filename(), "NFCe_003.zip");
  EXPECT_EQ(Executa("unzip -Z1 '" + lotes[0] + "' | wc -l"), "500\n");
  EXPECT_EQ(Executa("unzip -Z1 '" + lotes[1] + "' | wc -l"), "500\n");
  // The file left over is the last one of the list, so batches follow the order of the input.
  EXPECT_EQ(Executa("unzip -Z1 '" + lotes[2] + "'"), "n1000.xml\n");
  // An empty list gives no archive at all, not an empty one.
  EXPECT_TRUE(CompactaArquivosEmLotes(raiz.string(), "NFe", {}).empty());
}

TEST(ZipArchives, ExtractionStaysInsideItsFolder) {
  test_support::TempFolder pasta;
  const fs::path raiz = pasta.Text();
  {
    TArquivoZip zip((raiz / "bom.zip").string());
    zip.AdicionaBytes("um", "a/um.txt");
    // The archive has to be finished before ExtraiZip reads it, because a zip's directory is
    // written at its end.
    zip.Fecha();
  }
  const auto gravados = ExtraiZip((raiz / "bom.zip").string(), (raiz / "alvo").string());
  ASSERT_EQ(gravados.size(), 1u);
  EXPECT_EQ(test_support::ReadFileText(raiz / "alvo" / "a" / "um.txt"), "um");
  // Names that climb out by parent folders, with either kind of slash, or that start at a root or
  // a drive. For example, a/../../fora.txt under alvo2 goes down one level and up two, which is
  // the raiz/fora.txt looked for below.
  for (const char* nome : {"../fora.txt", "a/../../fora.txt", "/tmp/fora.txt", "C:/fora.txt", "a\\..\\..\\fora.txt"}) {
    {
      TArquivoZip zip((raiz / "mau.zip").string());
      zip.AdicionaBytes("x", nome);
      zip.Fecha();
    }
    EXPECT_THROW(ExtraiZip((raiz / "mau.zip").string(), (raiz / "alvo2").string()), EInOutError) << nome;
    EXPECT_FALSE(fs::exists(raiz / "fora.txt")) << nome;
  }
  // A file that is not a zip raises the same exception as a bad entry name, so callers have one
  // type to catch.
  Escreve(raiz / "lixo.zip", "não é zip");
  EXPECT_THROW(ExtraiZip((raiz / "lixo.zip").string(), (raiz / "alvo3").string()), EInOutError);
}

TEST(ZipArchives, MasksAndDeletion) {
  // Case is ignored, *.* also takes a name without a dot, the mask must cover the whole name, and
  // a question mark stands for one character.
  EXPECT_TRUE(NomeConfereMascara("TABELA.DBK", "*.dbk"));
  EXPECT_TRUE(NomeConfereMascara("semponto", "*.*"));
  EXPECT_FALSE(NomeConfereMascara("a.dbkx", "*.dbk"));
  EXPECT_TRUE(NomeConfereMascara("a1.txt", "a?.txt"));
  test_support::TempFolder pasta;
  const fs::path raiz = pasta.Text();
  Escreve(raiz / "a.dbk", "1");
  Escreve(raiz / "b.dat", "2");
  ApagaArquivosMascara(raiz.string(), "*.dbk");
  EXPECT_FALSE(fs::exists(raiz / "a.dbk"));
  EXPECT_TRUE(fs::exists(raiz / "b.dat"));
}

TEST(ClosingBackup, OnePerDayReplacedOnTheSameDay) {
  test_support::TempFolder pasta;
  const fs::path raiz = pasta.Text();
  Escreve(raiz / "loja" / "dados" / "cupom.dat", "v1");
  // An old .dbk file in the data folder: after the backup it must be gone from there and absent
  // from the archive.
  Escreve(raiz / "loja" / "dados" / "cupom.dbk", "velho");
  Escreve(raiz / "loja" / "xml" / "nfe" / "1.xml", "<nfe/>");
  Escreve(raiz / "loja" / "xml" / "nfce" / "2.xml", "<nfce/>");
  const auto dia = *LerData("14/12/2026");
  TOpcoesBackup opcoes{.pasta_backup = (raiz / "bk").string(), .dados = (raiz / "loja").string(), .copiar_xml = false};
  // The last argument is the working folder, which counts when pasta_backup is empty, as at the
  // end of this test. The day folder's name is written year first, although the date was read day
  // first.
  const fs::path pasta_dia = CopiaSegurancaDados(opcoes, dia, raiz.string());
  EXPECT_EQ(pasta_dia, raiz / "bk" / "backup" / "bk-2026-12-14");
  EXPECT_EQ(Lista(pasta_dia / "backup_dados.zip"), "cupom.dat\n");
  EXPECT_FALSE(fs::exists(pasta_dia / "backup_xml_nfe.zip"));
  EXPECT_FALSE(fs::exists(raiz / "loja" / "dados" / "cupom.dbk"));
  // A second close the same day replaces the day's backup, now with XML.
  Escreve(raiz / "loja" / "dados" / "cupom.dat", "v2");
  opcoes.copiar_xml = true;
  CopiaSegurancaDados(opcoes, dia, raiz.string());
  // v2 instead of v1 shows that the second run on a day overwrites the first archive.
  EXPECT_EQ(Entrada(pasta_dia / "backup_dados.zip", "cupom.dat"), "v2");
  EXPECT_EQ(Lista(pasta_dia / "backup_xml_nfe.zip"), "1.xml\n");
  EXPECT_EQ(Lista(pasta_dia / "backup_xml_nfce.zip"), "2.xml\n");
  // No backup folder: the working folder.
  opcoes.pasta_backup.clear();
  // One day later gives a folder of its own. trab does not exist beforehand, so the backup also
  // has to create the path to it.
  EXPECT_EQ(fs::path(CopiaSegurancaDados(opcoes, dia + 1, (raiz / "trab").string())),
            raiz / "trab" / "backup" / "bk-2026-12-15");
}

class GridExportTest : public testing_support::ServicesShopTest {};

TEST_F(GridExportTest, DataFolderOfALocalShop) {
  EXPECT_EQ(PastaDados(*Data), Data->DatabaseFolderInUse());
  EXPECT_FALSE(PastaDados(*Data).empty());
  EXPECT_EQ(fs::path(PastaDadosPadrao()).filename(), "dados");
}

TEST_F(GridExportTest, CsvAndSpreadsheetOpenBack) {
  // Removes the clients already there, so the row positions checked below are known. The two new
  // ones bring a null limit, an accent and characters that XML must escape.
  Exec("delete from cliente");
  Insert("cliente (codigo,nome,limite_de_credito)", {"1,'CONSUMIDOR',null", "2,'JOSÉ & <FILHOS>',1500.5"});
  auto& clientes = *Data->Table("tblcli");
  // The rows were written by SQL, so the table is closed and reopened without its filter to let
  // the export see both.
  clientes.Close();
  clientes.SetFiltered(false);
  clientes.Open();
  // The grid holds a pointer to the table, not the table itself; each column pairs a heading with
  // a field name.
  const TGrade grade{&clientes, {{"Código", "codigo"}, {"Nome", "nome"}, {"Limite", "limite_de_credito"}}};
  const fs::path pasta = Root->Text();

  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  // Cancelled: nothing written, nothing said.
  dialogs.Answer(kFormSalvarArquivo, TDialogAnswer::Escape());
  EXPECT_EQ(ExportaGradeCSV(grade), "");
  EXPECT_TRUE(dialogs.Shown("Tfrmalerta").empty());

  TDialogAnswer nome = TDialogAnswer::Ok();
  nome.Values["arquivo"] = (pasta / "clientes").string();
  // An export that goes through asks two dialogs, first the file name and then the closing
  // message, so two answers are queued. The name has no extension and the export adds it.
  dialogs.Answer(kFormSalvarArquivo, nome);
  dialogs.Answer("Tfrmalerta", TDialogAnswer::Ok());
  EXPECT_EQ(ExportaGradeCSV(grade), (pasta / "clientes.csv").string());
  const std::string csv = test_support::ReadFileText(pasta / "clientes.csv");
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Código;Nome;Limite;");
  // Data fields stand in single quotes while headings do not, and a null limit becomes an empty
  // pair of quotes. Each line ends with a semicolon before the line break.
  EXPECT_NE(csv.find("\r\n'1';'CONSUMIDOR';'';\r\n"), std::string::npos);
  ASSERT_EQ(dialogs.Shown("Tfrmalerta").size(), 1u);
  EXPECT_EQ(dialogs.Shown("Tfrmalerta")[0].Text(0), "Os dados foram exportados para " + (pasta / "clientes").string() + ".csv");

  dialogs.Answer(kFormSalvarArquivo, nome);
  dialogs.Answer("Tfrmalerta", TDialogAnswer::Ok());
  EXPECT_EQ(ExportaGradeExcel(grade), (pasta / "clientes.xlsx").string());
  const fs::path xlsx = pasta / "clientes.xlsx";
  EXPECT_EQ(Lista(xlsx), "[Content_Types].xml\n_rels/.rels\nxl/_rels/workbook.xml.rels\nxl/workbook.xml\nxl/worksheets/sheet1.xml\n");
  const std::string folha = Entrada(xlsx, "xl/worksheets/sheet1.xml");
  EXPECT_NE(folha.find("<t xml:space=\"preserve\">Código</t>"), std::string::npos);
  EXPECT_NE(folha.find("JOSÉ &amp; &lt;FILHOS&gt;"), std::string::npos);
  // Row 1 holds the headings and row 2 the first client, so C3 is the second client's limit. It is
  // written as a plain value with a decimal point, not as text.
  EXPECT_NE(folha.find("<c r=\"C3\"><v>1500.5</v></c>"), std::string::npos);
  // The spreadsheet is well-formed XML (xmllint reads it back).
  EXPECT_EQ(Executa("unzip -p '" + xlsx.string() + "' xl/worksheets/sheet1.xml | xmllint --noout - 2>&1"), "");
}

TEST(Mail, HtmlMessageWithAttachmentsToALocalServer) {
  test_support::TempFolder pasta;
  const fs::path anexo = fs::path(pasta.Text()) / "nota.xml";
  Escreve(anexo, "<nfeProc>ção</nfeProc>");
  // The server picks a free port in its constructor, so Porta() can be used at once, before its
  // thread has accepted anything.
  testing_support::TSmtpTestServer servidor;
  TConfigSMTP config{.host = "127.0.0.1", .porta = servidor.Porta(), .usuario = "loja@exemplo.com.br",
                     .senha = "s3nh@", .nome = "Loja Ção", .ssl = false, .tls = false, .arquivo_ca = {},
                     .timeout_ms = 10000};
  ASSERT_TRUE(EnviaEmail(config, "NF-e nº 12", "cliente@exemplo.com.br", {anexo.string()}, {"Segue a nota.", "Obrigado"}));
  // Joins the server's thread. The thread fills comandos, mensagem and credenciais without a lock,
  // so they may be read only after this.
  servidor.Espera();
  const auto& c = servidor.comandos;
  EXPECT_NE(std::find(c.begin(), c.end(), "MAIL FROM:<loja@exemplo.com.br>"), c.end());
  EXPECT_NE(std::find(c.begin(), c.end(), "RCPT TO:<cliente@exemplo.com.br>"), c.end());
  const std::string& m = servidor.mensagem;
  // A subject with characters outside ASCII travels as one MIME encoded word in base64.
  EXPECT_NE(m.find("Subject: =?UTF-8?B?" + platform::EncodeBase64("NF-e nº 12") + "?="), std::string::npos);
  EXPECT_NE(m.find("Content-Type: text/html; charset=UTF-8"), std::string::npos);
  EXPECT_NE(m.find("filename=\"nota.xml\""), std::string::npos);
  EXPECT_NE(m.find(platform::EncodeBase64("<nfeProc>ção</nfeProc>")), std::string::npos);
  // The HTML part carries the frame and the caller's lines.
  TSmtpMail mail(config);
  mail.SetBody(CorpoEmailHTML({"Segue a nota."}));
  const std::string html = CorpoEmailHTML({"Segue a nota."});
  EXPECT_NE(html.find("A T E N Ç Ã O"), std::string::npos);
  EXPECT_NE(html.find("<p>Segue a nota.\r\n</p></body></html>"), std::string::npos);
  // Base64 bodies are broken into lines of 76 characters, so a long one can only be searched for
  // by its first line. Those 76 characters are the first 57 bytes of HTML, which belong to the
  // frame and do not depend on the caller's lines.
  EXPECT_NE(m.find(platform::EncodeBase64(html).substr(0, 76)), std::string::npos);
  // The PLAIN log-in is a zero byte, the user, a zero byte and the password: 1 + 19 + 1 + 5 = 26.
  // The length is given because the literal begins with a zero byte and would otherwise make an
  // empty string.
  EXPECT_EQ(platform::DecodeBase64(servidor.credenciais), std::string("\0loja@exemplo.com.br\0s3nh@", 26));
  // The password went only into the log-in, never into the message.
  EXPECT_EQ(m.find("s3nh@"), std::string::npos);
}

TEST(Mail, RefusedServerRaises) {
  int porta = 0;
  {
    // Started and destroyed just to learn a port where nothing listens any more.
    testing_support::TSmtpTestServer fechado;
    porta = fechado.Porta();
  }
  TConfigSMTP config;
  config.host = "127.0.0.1";
  config.porta = porta;
  config.usuario = "a@b.c";
  config.timeout_ms = 3000;
  EXPECT_THROW(EnviaEmail(config, "x", "c@d.e", {}, {}), EInOutError);
}

// A certificate authority of the test run and the servers' certificates.
struct TCertificadosTeste {
  // Members are built in this order and depend on it: the authority writes into the folder, and
  // the two contexts take their certificates from the authority.
  test_support::TempFolder pasta;
  balcora_test::TTestPki pki{pasta.Text()};
  testing_support::TTlsContexto confiavel{pki.ServerCertificate("localhost", {"localhost", "127.0.0.1"})};
  // Has the same host names as confiavel, so a refusal cannot come from a name that does not
  // match.
  testing_support::TTlsContexto estranho{pki.ServerCertificate("localhost", {"localhost", "127.0.0.1"}, false)};
};

// ssl asks for TLS from the first byte and tls for the switch by STARTTLS; an empty ca names no
// authority file.
TConfigSMTP ConfigTLS(int porta, bool ssl, bool tls, const std::string& ca) {
  return {.host = "127.0.0.1", .porta = porta, .usuario = "loja@exemplo.com.br", .senha = "s3nh@-secreta",
          .nome = "Loja", .ssl = ssl, .tls = tls, .arquivo_ca = ca, .timeout_ms = 10000};
}

// Searching backwards from position 0 can match only at the start, so AUTH finds "AUTH PLAIN" but
// not a line with AUTH further in.
bool Contem(const std::vector<std::string>& linhas, const std::string& inicio) {
  return std::any_of(linhas.begin(), linhas.end(), [&](const std::string& l) { return l.rfind(inicio, 0) == 0; });
}

TEST(Mail, StartTlsAndImplicitTlsWithATrustedCertificate) {
  TCertificadosTeste certificados;
  const fs::path anexo = fs::path(certificados.pasta.Text()) / "danfe.pdf";
  // Ten bytes, eight of text plus a zero and 0xff; the explicit length keeps what follows the
  // zero, so the attachment is tested as binary.
  Escreve(anexo, std::string("%PDF-1.4\0\xff", 10));
  struct TCaso {
    testing_support::TSmtpSeguranca seguranca;
    bool ssl, tls;
  };
  for (const auto& caso : {TCaso{testing_support::TSmtpSeguranca::StartTls, false, true},
                           TCaso{testing_support::TSmtpSeguranca::TlsImplicito, true, false}}) {
    SCOPED_TRACE(caso.ssl ? "implicit TLS" : "STARTTLS");
    // A server takes a single session, so each case starts its own.
    testing_support::TSmtpTestServer servidor(caso.seguranca, certificados.confiavel.Get());
    const auto config = ConfigTLS(servidor.Porta(), caso.ssl, caso.tls, certificados.pki.CaFile());
    ASSERT_TRUE(EnviaEmail(config, "XML", "contador@exemplo.com.br", {anexo.string()}, {"Segue."}));
    servidor.Espera();
    EXPECT_TRUE(servidor.em_tls);
    EXPECT_EQ(platform::DecodeBase64(servidor.credenciais), std::string("\0loja@exemplo.com.br\0s3nh@-secreta", 34));
    // Nothing but the greeting and the switch went in the clear.
    EXPECT_FALSE(Contem(servidor.comandos_em_claro, "AUTH"));
    // With TLS from the first byte the list stays empty; with STARTTLS it holds what came before
    // the handshake, the STARTTLS line included.
    EXPECT_FALSE(Contem(servidor.comandos_em_claro, "MAIL FROM"));
    EXPECT_NE(servidor.mensagem.find("filename=\"danfe.pdf\""), std::string::npos);
    EXPECT_NE(servidor.mensagem.find(platform::EncodeBase64(std::string("%PDF-1.4\0\xff", 10))), std::string::npos);
  }
}

TEST(Mail, CertificateThatDoesNotVerifyIsRefusedUnlessTheSettingAllowsIt) {
  TCertificadosTeste certificados;
  {
    testing_support::TSmtpTestServer servidor(testing_support::TSmtpSeguranca::StartTls, certificados.estranho.Get());
    const auto config = ConfigTLS(servidor.Porta(), false, true, certificados.pki.CaFile());
    EXPECT_THROW(EnviaEmail(config, "x", "c@d.e", {}, {"a"}), EInOutError);
    // The server's thread ends when the handshake fails, so this returns and tls_recusado can be
    // read.
    servidor.Espera();
    EXPECT_TRUE(servidor.tls_recusado);
    EXPECT_TRUE(servidor.mensagem.empty());
    EXPECT_TRUE(servidor.credenciais.empty());
  }
  {
    testing_support::TSmtpTestServer servidor(testing_support::TSmtpSeguranca::TlsImplicito, certificados.estranho.Get());
    // The same refusal is expected with TLS from the first byte and no authority file named.
    const auto config = ConfigTLS(servidor.Porta(), true, false, "");
    EXPECT_THROW(EnviaEmail(config, "x", "c@d.e", {}, {"a"}), EInOutError);
    servidor.Espera();
    EXPECT_TRUE(servidor.tls_recusado);
  }
  {
    testing_support::TSmtpTestServer servidor(testing_support::TSmtpSeguranca::StartTls, certificados.estranho.Get());
    auto config = ConfigTLS(servidor.Porta(), false, true, "");
    // The same certificate passes once the check is switched off, and the message still goes over
    // TLS.
    config.verificar_certificado = false;
    EXPECT_TRUE(EnviaEmail(config, "x", "c@d.e", {}, {"a"}));
    servidor.Espera();
    EXPECT_TRUE(servidor.em_tls);
  }
  {
    // TLS asked for, and the server offers no STARTTLS: nothing is sent.
    testing_support::TSmtpTestServer servidor;
    const auto config = ConfigTLS(servidor.Porta(), false, true, certificados.pki.CaFile());
    // This server's EHLO answer does not list STARTTLS. The client must give up there instead of
    // going on in the clear, so neither a log-in nor a message arrives.
    EXPECT_THROW(EnviaEmail(config, "x", "c@d.e", {}, {"a"}), EInOutError);
    servidor.Espera();
    EXPECT_FALSE(Contem(servidor.comandos, "AUTH"));
    EXPECT_TRUE(servidor.mensagem.empty());
  }
}

TEST(Mail, ThePasswordIsNeverShownOrLogged) {
  TCertificadosTeste certificados;
  // The refused log-in forces the error path, where a message might quote what was sent.
  testing_support::TSmtpTestServer servidor(testing_support::TSmtpSeguranca::StartTls, certificados.confiavel.Get(),
                                            /*recusa_login=*/true);
  const auto config = ConfigTLS(servidor.Porta(), false, true, certificados.pki.CaFile());
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  std::string erro;
  try {
    EnviaEmail(config, "x", "c@d.e", {}, {"a"});
  } catch (const EInOutError& e) {
    erro = e.what();
  }
  const std::string saida = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  servidor.Espera();
  // An empty text would mean that nothing was raised, and the searches below would then pass
  // without proving anything.
  ASSERT_FALSE(erro.empty());
  EXPECT_EQ(erro.find("s3nh@-secreta"), std::string::npos) << erro;
  EXPECT_EQ(saida.find("s3nh@-secreta"), std::string::npos);
  // Position 21 is right after the zero byte, the 19 characters of the user and the second zero
  // byte. The password did reach the server, so its absence from the error and the output means
  // something.
  EXPECT_EQ(platform::DecodeBase64(servidor.credenciais).find("s3nh@-secreta"), 21u);
}

TEST(Mail, TheWorkstationsTrustSettings) {
  ::setenv("BALCORA_CA_FILE", "/etc/loja/ca.pem", 1);
  ::setenv("BALCORA_MAIL_VERIFY_CERTIFICATE", "0", 1);
  EXPECT_EQ(ArquivoCADoAmbiente(), "/etc/loja/ca.pem");
  EXPECT_FALSE(VerificarCertificadoDoEmail());
  // A default-made options object picks up the authority file from the environment, so downloads
  // and mail share the setting.
  EXPECT_EQ(TOpcoesDownload{}.ArquivoCA, "/etc/loja/ca.pem");
  ::unsetenv("BALCORA_CA_FILE");
  ::unsetenv("BALCORA_MAIL_VERIFY_CERTIFICATE");
  EXPECT_EQ(ArquivoCADoAmbiente(), "");
  // With the variable unset, verification is on; it takes an explicit 0 to turn it off.
  EXPECT_TRUE(VerificarCertificadoDoEmail());
}

TEST(Downloads, HttpsWithTheTrustedAuthorityOnly) {
  TCertificadosTeste certificados;
  const fs::path raiz = certificados.pasta.Text();
  testing_support::THttpsTestServer servidor(certificados.confiavel.Get());
  // Can be called while the server is already running, because the table of answers is guarded by
  // a mutex.
  servidor.Responde("/ibpt/TabelaIBPTax.csv", "codigo;ex;tipo\n");
  const std::string url = "https://" + servidor.Host() + "/ibpt/TabelaIBPTax.csv";
  EXPECT_TRUE(BaixaArquivo(url, (raiz / "a.csv").string(), {.ArquivoCA = certificados.pki.CaFile()}));
  EXPECT_EQ(test_support::ReadFileText(raiz / "a.csv"), "codigo;ex;tipo\n");
  // The system's authorities alone do not know the test's.
  EXPECT_FALSE(BaixaArquivo(url, (raiz / "b.csv").string(), {.ArquivoCA = ""}));
  // An error status is no file.
  EXPECT_FALSE(BaixaArquivo("https://" + servidor.Host() + "/nao_existe", (raiz / "c.csv").string(),
                            {.ArquivoCA = certificados.pki.CaFile()}));
  testing_support::THttpsTestServer estranho(certificados.estranho.Get());
  estranho.Responde("/tabela_cest.txt", "0100100;22021000;AGUA\n");
  EXPECT_FALSE(BaixaArquivo("https://" + estranho.Host() + "/tabela_cest.txt", (raiz / "d.txt").string(),
                            {.ArquivoCA = certificados.pki.CaFile()}));
  // The client drops the connection during the handshake, before it sends its GET, which is why
  // the list of requests below stays empty.
  EXPECT_EQ(estranho.HandshakesRecusados(1), 1);
  EXPECT_TRUE(estranho.Pedidos().empty());
}

TEST(Downloads, EmptyAnswerIsFalseAndLeavesAnEmptyFile) {
  test_support::TempFolder pasta;
  const fs::path raiz = pasta.Text();
  Escreve(raiz / "vazio.txt", "");
  Escreve(raiz / "tabela.csv", "NCM;...");
  EXPECT_FALSE(BaixaArquivoHTTP("file://" + (raiz / "vazio.txt").string(), (raiz / "a.txt").string()));
  EXPECT_TRUE(fs::exists(raiz / "a.txt"));
  EXPECT_EQ(fs::file_size(raiz / "a.txt"), 0u);
  EXPECT_TRUE(BaixaArquivoHTTP("file://" + (raiz / "tabela.csv").string(), (raiz / "b.csv").string()));
  EXPECT_EQ(test_support::ReadFileText(raiz / "b.csv"), "NCM;...");
  EXPECT_FALSE(DownloadURLParaArquivo("file://" + (raiz / "nao_existe").string(), (raiz / "c.txt").string()));
  // Nothing is expected to listen on port 1, so this is the refused connection; the next line has
  // a target folder that does not exist. Both return false and do not throw.
  EXPECT_FALSE(BaixaArquivoHTTP("http://127.0.0.1:1/x", (raiz / "d.txt").string()));
  EXPECT_FALSE(BaixaArquivoHTTP("file://" + (raiz / "tabela.csv").string(), (raiz / "sem" / "pasta.txt").string()));
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(FileDialogs, AnswersAndTheCurrentFolderKept) {
  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  const auto antes = std::filesystem::current_path();
  dialogs.On(kFormAbrirArquivo, [](const TDialogRequest& r) {
    // Acts like a file dialog that changes the process's current folder; the routine has to put it
    // back before it returns.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    TDialogAnswer a = TDialogAnswer::Ok();
    a.Values["arquivo"] = "/x/a.xml";
    // Kind 1 is the request for several files. Their names come back in one value, separated by
    // line breaks, and are split into the caller's list, while the function returns the first.
    if (r.Kind == 1) a.Values["arquivos"] = "/x/a.xml\n/x/b.xml";
    return a;
  });
  EXPECT_EQ(SelecionaArquivoAbrir(), "/x/a.xml");
  EXPECT_EQ(std::filesystem::current_path(), antes);
  std::vector<std::string> lista;
  EXPECT_EQ(SelecionaArquivosAbrir(lista), "/x/a.xml");
  EXPECT_EQ(lista, (std::vector<std::string>{"/x/a.xml", "/x/b.xml"}));
  // A cancelled folder browser ends where it started.
  EXPECT_EQ(SelecionaPasta("/inicio"), "/inicio");
  // Neither an answer nor a handler exists for this form, so it closes as ESC and gives an empty
  // name, though the request still carried the suggested one.
  EXPECT_EQ(SelecionaImagem("logo.jpg", "JPEG|*.jpg"), "");
  EXPECT_EQ(dialogs.Shown(kFormSelecionarImagem)[0].Value("arquivo"), "logo.jpg");
}

}  // namespace
}  // namespace app
