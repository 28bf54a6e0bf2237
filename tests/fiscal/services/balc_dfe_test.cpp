// Services of the base component: saving XML files, logging and raising
// errors, e-mail through a linked mail component, and the folders that
// saved documents go to.
#include <gtest/gtest.h>

#include <filesystem>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "platform/date_time.h"
#include "tests/fiscal/services/temp_folder.h"

namespace fiscal {
namespace {

// The folder is declared before the component, so it is created first and removed last, after the
// component that saves into it is gone. Names without a folder of their own end up in Docs.
class BalcDFe : public ::testing::Test {
 protected:
  void SetUp() override { nfe.Configuracoes().Arquivos().SetPathSalvar(pasta / "Docs"); }
  balcora_test::TempFolder pasta;
  TBalcNFe nfe;
};

TEST_F(BalcDFe, SavesUnderTheRightFolderWithOneUTF8Declaration) {
  const std::string declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  ASSERT_TRUE(nfe.Gravar("a.xml", "<NFe>ação<-><-></NFe>"));
  // Two changes are expected at once: the declaration is put in front and the "<->" marks are
  // taken out of the text.
  EXPECT_EQ(balcora_test::TempFolder::Read(pasta / "Docs/a.xml"), declaracao + "<NFe>ação</NFe>");

  // A folder in the name wins over aPath.
  ASSERT_TRUE(nfe.Gravar(pasta / "outra/b.xml", "<a/>", pasta / "ignorada"));
  EXPECT_TRUE(std::filesystem::exists(pasta / "outra/b.xml"));
  // The unused folder must not even be created, which shows that aPath is dropped before the disk
  // is touched.
  EXPECT_FALSE(std::filesystem::exists(pasta / "ignorada"));
  ASSERT_TRUE(nfe.Gravar("c.xml", "<a/>", pasta / "caminho"));
  EXPECT_TRUE(std::filesystem::exists(pasta / "caminho/c.xml"));

  // A text declaring UTF-8 stays as it is; another declaration is replaced;
  // Windows-1252 bytes become UTF-8.
  ASSERT_TRUE(nfe.Gravar("d.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>"));
  // Lower-case "utf-8" counts as the same encoding. The bytes must come back unchanged, with no
  // second declaration in front.
  EXPECT_EQ(balcora_test::TempFolder::Read(pasta / "Docs/d.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>");
  ASSERT_TRUE(nfe.Gravar(
      "e.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>a\xe7\xe3o</a>", "", false));
  // The bytes E7 and E3 are "ç" and "ã" in Windows-1252, one byte each; the saved file must hold
  // their two-byte UTF-8 forms under a UTF-8 declaration.
  EXPECT_EQ(balcora_test::TempFolder::Read(pasta / "Docs/e.xml"), declaracao + "<a>ação</a>");

  try {
    // A path ending in a slash has a folder but no file name, so it is refused just like an empty
    // name.
    nfe.Gravar(pasta / "sem-nome/", "<a/>");
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Nome de arquivo não informado");
  }
}

TEST_F(BalcDFe, ErrorsAreLoggedAndRaisedUnlessTheHandlerTakesThem) {
  std::vector<std::string> linhas;
  bool tratar = false;
  // The handler reads tratar by reference, so the later switch to true changes its answer without
  // installing a new handler. Its second parameter carries that answer back to the component.
  nfe.OnGerarLog = [&](const std::string& linha, bool& tratado) {
    linhas.push_back(linha);
    tratado = tratar;
  };
  try {
    nfe.GerarException("Falhou");
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Falhou");
  }
  const std::runtime_error causa("disco cheio");
  try {
    // The cause is added after a CR LF, and the joined text is used both in the exception and in
    // the log, where "ERRO: " goes in front.
    nfe.GerarException("Erro ao salvar.", &causa);
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Erro ao salvar.\r\ndisco cheio");
  }
  EXPECT_EQ(linhas,
            (std::vector<std::string>{"ERRO: Falhou", "ERRO: Erro ao salvar.\r\ndisco cheio"}));

  // A file that cannot be written: the message says so, after the log.
  pasta.Write("bloqueio", "um arquivo no lugar da pasta");
  try {
    // A plain file stands where the folder would have to be, so the folder cannot be created
    // whatever rights the user running the test has.
    nfe.Gravar(pasta / "bloqueio/x.xml", "<a/>");
    FAIL();
  } catch (const EBalcDFeException& e) {
    // rfind with position 0 tests for a prefix. The rest is the system's own error text, which
    // differs between platforms.
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao salvar.\r\n", 0), 0u) << e.what();
  }
  tratar = true;
  // Once the handler takes the error, the same failing call returns false instead of throwing, so
  // callers must look at the result.
  EXPECT_FALSE(nfe.Gravar(pasta / "bloqueio/x.xml", "<a/>"));
  EXPECT_FALSE(nfe.Gravar("", "<a/>"));
  EXPECT_EQ(linhas.back(), "ERRO: Nome de arquivo não informado");
  bool tratado = true;
  nfe.FazerLog("", tratado);
  // Both flags were true before the call. False therefore means that an empty line resets the
  // result and that the handler's answer does not come through.
  EXPECT_FALSE(tratado);
}

// Stands in for a mail component and writes down each call as one line of text, in order, so a
// test can compare the whole conversation at once. The arguments are views, so their text is
// copied into the list.
class MailDeTeste : public platform::TBalcMail {
 public:
  std::vector<std::string> eventos;
  void Clear() override { eventos.push_back("clear"); }
  void AddAddress(std::string_view a) override { eventos.push_back("to " + std::string(a)); }
  void AddCC(std::string_view a) override { eventos.push_back("cc " + std::string(a)); }
  void AddBCC(std::string_view a) override { eventos.push_back("bcc " + std::string(a)); }
  void AddReplyTo(std::string_view a) override { eventos.push_back("reply " + std::string(a)); }
  void SetSubject(std::string_view s) override { eventos.push_back("subject " + std::string(s)); }
  void SetBody(std::string_view b) override { eventos.push_back("body " + std::string(b)); }
  void SetAltBody(std::string_view b) override { eventos.push_back("alt " + std::string(b)); }
  void ClearAttachments() override { eventos.push_back("clear attachments"); }
  void AddAttachment(std::string_view c, std::string_view n) override {
    eventos.push_back("attach " + std::string(n) + " " + std::string(c));
  }
  void AddAttachmentFile(std::string_view p) override {
    eventos.push_back("file " + std::string(p));
  }
  void Send() override { eventos.push_back("send"); }
};

TEST_F(BalcDFe, MailGoesThroughTheLinkedComponent) {
  try {
    nfe.EnviarEmail("cliente@x.com", "NF-e");
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Componente BalcMail não associado");
  }
  MailDeTeste mail;
  nfe.SetMAIL(&mail);
  const std::vector<std::string> mensagem = {"<b>Olá</b>", "Segue a nota."};
  const std::vector<std::string> cc = {"contador@x.com"};
  const std::vector<std::string> anexos = {"/tmp/danfe.pdf"};
  const std::vector<std::string> resposta = {"loja@x.com"};
  const std::vector<std::string> bcc = {"arquivo@x.com"};
  const std::string xml = "<nfeProc/>";
  nfe.EnviarEmail("cliente@x.com", "NF-e 240", &mensagem, &cc, &anexos, &xml, "chave-nfe.xml",
                  &resposta, &bcc);
  // The order of the calls is part of the check, with sending last. Body lines are joined with CR
  // LF, and the plain-text copy loses its tags, so "<b>Olá</b>" becomes "Olá". The XML is attached
  // from memory under the given name, the PDF by its path.
  EXPECT_EQ(mail.eventos,
            (std::vector<std::string>{
                "clear", "to cliente@x.com", "subject NF-e 240", "body <b>Olá</b>\r\nSegue a nota.",
                "alt Olá\r\nSegue a nota.", "clear attachments", "attach chave-nfe.xml <nfeProc/>",
                "file /tmp/danfe.pdf", "cc contador@x.com", "bcc arquivo@x.com", "reply loja@x.com",
                "send"}));
  // Tells the component that the mail object is going away. The link must become null, because
  // this local object is destroyed before the fixture's component.
  nfe.Notification(&mail);
  EXPECT_EQ(nfe.MAIL(), nullptr);
}

TEST_F(BalcDFe, SigningHookIsKeptByTheFacade) {
  EXPECT_FALSE(nfe.OnAntesDeAssinar());
  std::string visto;
  // The XML comes in by reference, so the hook can change the text itself; the third parameter is
  // the name kept in visto.
  nfe.SetOnAntesDeAssinar([&visto](std::string& xml, const std::string&, const std::string& inf,
                                   const std::string&, const std::string&, const std::string&) {
    visto = inf;
    xml += "<!-- visto -->";
  });
  // Setting the hook on the component must also reach its SSL object, which is where it is called
  // from.
  ASSERT_TRUE(nfe.SSL().AntesDeAssinar);
  std::string xml = "<NFe/>";
  nfe.SSL().AntesDeAssinar(xml, "NFe", "infNFe", "", "", "");
  EXPECT_EQ(visto, "infNFe");
  EXPECT_EQ(xml, "<NFe/><!-- visto -->");
}

TEST_F(BalcDFe, FoldersForSavedDocuments) {
  TArquivosConfNFe& a = nfe.Configuracoes().Arquivos();
  const std::string docs = (pasta / "Docs");
  const platform::TDateTime data = platform::EncodeDate(2024, 5, 7);

  // Month and day without year: "202405" then "07".
  a.SetSepararPorMes(true);
  a.SetSepararPorDia(true);
  EXPECT_EQ(a.GetPath("", "", "", "", data), docs + "/202405/07");
  // Asking for a path also creates the folders, so a caller can write there straight away.
  EXPECT_TRUE(std::filesystem::is_directory(docs + "/202405/07"));
  // The order is fixed on first use: switching CNPJ on changes nothing.
  a.SepararPorCNPJ = true;
  EXPECT_EQ(a.GetPath("", "", "06.157.250/0001-16", "", data), docs + "/202405/07");

  // Emptying the list makes the next call build the order again from the flags set below;
  // otherwise the order of the first call would stay in force.
  a.OrdenacaoPath.clear();
  a.SepararPorAno = true;
  a.SepararPorModelo = true;
  a.SepararPorIE = true;
  a.AdicionarLiteral = true;
  // CNPJ and IE lose their punctuation. With the year as a level of its own the month is "05"
  // instead of "202405", and the literal "Evento" comes last.
  EXPECT_EQ(a.GetPath("", "Evento", "06.157.250/0001-16", "123.456", data, "NFCe"),
            docs + "/06157250000116/123456/NFCe/2024/05/07/Evento");
  // No CNPJ and no certificate loaded: no sub-folder for it.
  EXPECT_EQ(a.GetPath("", "", "", "", data, "NFe"), docs + "/NFe/2024/05/07");

  // The document folder by model; the literal is not added twice.
  TBalcNFe outro;
  TArquivosConfNFe& b = outro.Configuracoes().Arquivos();
  b.SetPathSalvar(docs);
  b.AdicionarLiteral = true;
  EXPECT_EQ(b.GetPathNFe(0, "", "", 65), docs + "/NFCe");
  EXPECT_EQ(b.GetPathNFe(0, "", "", 55), docs + "/NFe");
  // A model of 0 falls back to the NF-e folder.
  EXPECT_EQ(b.GetPathNFe(0, "", "", 0), docs + "/NFe");
  b.PathNFe = pasta / "xml/NFCe";
  // The configured folder already ends in the literal, so the path stays as given instead of
  // ending in NFCe/NFCe.
  EXPECT_EQ(b.GetPathNFe(0, "", "", 65), pasta / "xml/NFCe");
  EXPECT_EQ(b.GetPathEvento(TBalcTipoEvento::teCancelamento), docs + "/Evento/Cancelamento");
  EXPECT_EQ(b.GetPathInu(), docs + "/Inu");
  b.DownloadDFe.SepararPorNome = true;
  // Blanks and punctuation are dropped from the name, so "Fornecedor & Cia." becomes
  // FornecedorCia.
  EXPECT_EQ(b.GetPathDownload("Fornecedor & Cia."), docs + "/FornecedorCia/Down");
  // Only the base folder is kept in the setting, not the supplier's, so a later call for another
  // name does not nest inside this one.
  EXPECT_EQ(b.DownloadDFe.PathDownload, docs + "/");
  EXPECT_EQ(TagOrdenacaoPathToStr(TTagOrdenacaoPath::opNenhum), "(nenhum)");
  EXPECT_EQ(TagOrdenacaoPathToStr(TTagOrdenacaoPath::opIE), "");
}

}  // namespace
}  // namespace fiscal
