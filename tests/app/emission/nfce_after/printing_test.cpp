// The DANFCe printing as a table over the workstation's renderer and its
// cut-and-drawer switch, read back from the spooled jobs: the ESC/POS
// receipt by an independent reader, the cut and the drawer as raw jobs of
// their own, in that order.
#include <cstdio>
#include <fstream>

#include "app/core/forms/screens.h"
#include "app/emission/nfce_after/danfce_printing.h"
#include "app/emission/nfce_after/nfce_list_report.h"
#include "app/finance/customers/email_dialog.h"
#include "fiscal/print/base/band_report.h"
#include "platform/report/qt_report_engine.h"
#include "platform/spool/spool_sink.h"
#include "tests/app/core/files/smtp_test_server.h"
#include "tests/app/emission/nfce/nfce_shop.h"
#include "tests/support/escpos_reader.h"

namespace app::testing_support {
namespace {

// Captures print jobs in memory and reads the result back from their bytes. The fixture installs
// this sink through a scope object, issues one note, and each test picks a renderer with Path
// before printing. DanfceGrafica adds the report engine for PDF output, which the command-line
// tools pdfinfo and pdftotext then inspect. The e-mail test swaps the screen service as well,
// fills the dialog in code and reads the message from a local SMTP server.
class TSpoolMemoria : public platform::TSpoolSink {
 public:
  // Any non-empty name counts as an installed printer.
  bool ImpressoraExiste(const std::string& impressora) override { return !impressora.empty(); }
  void Enviar(const platform::TTrabalhoSpool& trabalho) override { Trabalhos.push_back(trabalho); }
  std::vector<std::string> Impressoras() override { return {"CAIXA"}; }
  std::vector<platform::TTrabalhoSpool> Trabalhos;
};

class DanfceImpressao : public NfceShopTest {
 protected:
  DanfceImpressao() : escopo(spool) {}
  void SetUp() override {
    NfceShopTest::SetUp();
    VendaSimples(1);
    // ASSERT stops the test here if the issue fails, as the tests print or list this note.
    ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 0);
    // Asking before printing is switched off, so no dialog stands in the way; the refusal test
    // turns it on again.
    Local(
        {"update path set nfce_porta_40='CAIXA',NFCE_modelo_impressora_ESC_POS='4',"
         "NFCE_Perguntar_Para_Imprimir=false",
         {}});
  }
  // In these tests 0 gives a PDF, 2 the ESC/POS receipt and 3 no receipt. The second argument
  // switches the cut and the drawer together.
  void Path(int modelo, bool gaveta) {
    Local({"update path set NFCE_danfce_modelo=:m,NFCE_Acionar_Gaveta_Guilhotina=:g",
           {{"m", std::int64_t{modelo}}, {"g", gaveta}}});
  }
  // Each job: "danfce" for the receipt, "cut", "drawer" or "other".
  std::vector<std::string> Trabalhos() const {
    std::vector<std::string> t;
    for (const auto& j : spool.Trabalhos) {
      bool corte = false, gaveta = false, texto = false;
      for (const auto& c : test_support::ReadEscPos(j.Dados)) {
        corte |= c.kind == test_support::EscPosKind::Cut;
        gaveta |= c.kind == test_support::EscPosKind::Drawer;
        texto |= c.kind == test_support::EscPosKind::Text;
      }
      // Text wins over the other kinds, so a cut placed inside the receipt would still read
      // "danfce". The expected list therefore holds only if cut and drawer arrive as separate
      // jobs.
      t.push_back(texto ? "danfce" : corte ? "cut" : gaveta ? "drawer" : "other");
    }
    return t;
  }

  // Declared before escopo, which is built from it, so it exists first and is destroyed after the
  // scope ends.
  TSpoolMemoria spool;
  platform::TSpoolSinkScope escopo;
};

TEST_F(DanfceImpressao, EscPosReceiptThenCutThenDrawer) {
  Path(2, true);
  TImpressaoDANFCe(*Data, *emissor).Imprimir_DANFCe();
  ASSERT_EQ(Trabalhos(), (std::vector<std::string>{"danfce", "cut", "drawer"}));
  const std::string arquivo = TEmissorNFCeArquivo(Pasta() / "danfce.txt");
  // The file left in the folder must match the spooled bytes exactly.
  EXPECT_EQ(arquivo, spool.Trabalhos[0].Dados);
  EXPECT_EQ(spool.Trabalhos[0].Impressora, "CAIXA");
  // The QR code carries the note's consultation text.
  const std::string qr = emissor->Nota().infNFeSupl.qrCode;
  // An empty text would be found in every file, which would make the next check meaningless.
  ASSERT_FALSE(qr.empty());
  EXPECT_NE(arquivo.find(qr), std::string::npos);
  // The issuer's name and the access key as printed lines.
  std::string texto;
  for (const auto& l : test_support::EscPosLines(arquivo)) texto += l.text + "\n";
  EXPECT_NE(texto.find("LOJA TESTE"), std::string::npos) << texto;
  const std::string chave = emissor->nfce().NotasFiscais()[0].NumID();
  // Only the first four digits are sought, so the way the printed key is grouped or wrapped does
  // not matter.
  EXPECT_NE(texto.find(chave.substr(0, 4)), std::string::npos) << texto;
}

TEST_F(DanfceImpressao, RendererTableAndTheDrawerAfterARefusal) {
  // No renderer: nothing printed, still the cut and the drawer.
  Path(3, true);
  TImpressaoDANFCe(*Data, *emissor).Imprimir_DANFCe();
  EXPECT_EQ(Trabalhos(), (std::vector<std::string>{"cut", "drawer"}));
  // The sink keeps adding jobs, so it is emptied between cases.
  spool.Trabalhos.clear();
  Path(2, false);
  TImpressaoDANFCe(*Data, *emissor).Imprimir_DANFCe();
  EXPECT_EQ(Trabalhos(), std::vector<std::string>{"danfce"});
  // "Imprimir a NFCe ?!" refused: no print, no cut, the drawer all the same.
  spool.Trabalhos.clear();
  Path(2, true);
  Local({"update path set NFCE_Perguntar_Para_Imprimir=true", {}});
  // A default answer stands for the refusal.
  dialogs.Answer(kFormAlerta, TDialogAnswer{});
  TImpressaoDANFCe(*Data, *emissor).Imprimir_DANFCe();
  EXPECT_EQ(Trabalhos(), std::vector<std::string>{"drawer"});
}

TEST_F(DanfceImpressao, RollWidthAndRendererChoice) {
  EXPECT_EQ(TImpressaoDANFCe::LarguraBobina(""), 280);
  EXPECT_EQ(TImpressaoDANFCe::LarguraBobina("302"), 302);
  // A text that is not a number gives 0, not the 280 used when the setting is empty.
  EXPECT_EQ(TImpressaoDANFCe::LarguraBobina("larga"), 0);
  EXPECT_EQ(TImpressaoDANFCe::Modelo(""), 0);
  EXPECT_EQ(TImpressaoDANFCe::Modelo("x"), 0);
  EXPECT_EQ(TImpressaoDANFCe::Modelo("1"), 1);
  EXPECT_EQ(TImpressaoDANFCe::Modelo("2"), 2);
  // -1 means no renderer, the case that Path(3, ...) uses above; empty or unreadable settings fall
  // back to 0 instead.
  EXPECT_EQ(TImpressaoDANFCe::Modelo("3"), -1);
}

}  // namespace
}  // namespace app::testing_support

namespace app::testing_support {
namespace {

// Page width of a PDF in millimetres, read by poppler's pdfinfo.
double LarguraPdfMm(const std::string& arquivo) {
  // Errors are discarded, so a missing tool or an unreadable file ends in a width of 0 and fails
  // the caller's check.
  const std::string comando = "pdfinfo '" + arquivo + "' 2>/dev/null";
  std::FILE* p = ::popen(comando.c_str(), "r");
  if (p == nullptr) return 0;
  char linha[512];
  double largura = 0;
  while (std::fgets(linha, sizeof linha, p) != nullptr) {
    double w = 0, h = 0;
    // Takes the first size reported and converts points to millimetres: 210 points give 210 * 25.4
    // / 72 = 74.1. A space in the pattern matches a run of spaces, however pdfinfo aligns its
    // columns.
    if (std::sscanf(linha, "Page size: %lf x %lf", &w, &h) == 2 && largura == 0)
      largura = w * 25.4 / 72;
  }
  ::pclose(p);
  return largura;
}

// The e-mail dialog as the operator fills it: an address, then "&Enviar".
class TTelasEmail : public TServicoTelas {
 public:
  void MostrarModal(TFormulario& Tela) override {
    auto* email = dynamic_cast<Tfrmemailnfce*>(&Tela);
    // Other forms are left untouched.
    if (email == nullptr) return;
    // Copied out before the click, as the form belongs to the caller and the test reads these
    // values later.
    Anexos = email->arquivos_anexo;
    Assunto = email->assunto;
    Oculto = email->texto_oculto;
    Painel = (*email)["painel"].Text;
    (*email)["edtemail"].Text = "cliente@ex.com";
    email->btenviarClick();
    // Read after the click, so that it shows the body as sent, hidden link included.
    Corpo = email->corpo;
  }
  std::vector<std::string> Anexos, Corpo;
  std::string Assunto, Oculto, Painel;
};

class DanfceGrafica : public DanfceImpressao {
 protected:
  // The registration takes a plain pointer; the fixture keeps the ownership.
  DanfceGrafica() : motor(platform::report::CriarMotorRelatoriosQt()) {
    fiscal::RegistrarMotorRelatorios(motor.get());
  }
  std::unique_ptr<fiscal::TRLMotor> motor;
};

TEST_F(DanfceGrafica, EightyMillimetrePdfTakesItsWidthFromTheRoll) {
  // With cut and drawer off, the PDF is the one job expected in the spool.
  Path(0, false);
  Local({"update path set NFCE_DANFCe_Largura_Bobina=null,nfce_preview=false", {}});
  TImpressaoDANFCe(*Data, *emissor).Imprimir_DANFCe();
  ASSERT_EQ(spool.Trabalhos.size(), 1u);
  EXPECT_EQ(spool.Trabalhos[0].Tipo, platform::TTipoDadosSpool::PDF);
  EXPECT_EQ(spool.Trabalhos[0].Impressora, "CAIXA");
  const std::string pdf = (Pasta() / "danfce80.pdf").string();
  // The temporary stream closes at the end of the statement, so the file is complete before
  // pdfinfo opens it. Binary mode keeps the bytes unchanged.
  std::ofstream(pdf, std::ios::binary) << spool.Trabalhos[0].Dados;
  EXPECT_NEAR(LarguraPdfMm(pdf), 74, 1);
}

TEST_F(DanfceGrafica, EmailCarriesTheXmlThePdfAndTheQrLink) {
  TSmtpTestServer servidor;
  Shared(
      {"update confignf set smtp_host='127.0.0.1',smtp_porta=:p,smtp_user='loja@ex.com',"
       "smtp_ssl=false,smtp_tls=false",
       {{"p", std::to_string(servidor.Porta())}}});
  TTelasEmail telas;
  // Puts the scripted screen service in place while this scope lives, so the dialog is answered
  // without an operator.
  TServicoTelasScope escopo_telas(telas);
  TImpressaoDANFCe impressao(*Data, *emissor);
  // A number not flagged transmitted does nothing.
  EXPECT_EQ(impressao.Enviar_Email_NFCe("12"), 0);
  EXPECT_TRUE(telas.Assunto.empty());
  impressao.Enviar_Email_NFCe("11");
  // Waits for the server before its message is read below.
  servidor.Espera();
  const std::string chave = emissor->nfce().NotasFiscais()[0].NumID();
  EXPECT_EQ(telas.Assunto,
            "QRCOde - XML e PDF da NFCe Nro. 11 - 06.157.250/0001-16 LOJA TESTE LTDA");
  // ASSERT, because the next lines index both attachments.
  ASSERT_EQ(telas.Anexos.size(), 2u);
  EXPECT_EQ(std::filesystem::path(telas.Anexos[0]).filename().string(), chave + ".xml");
  EXPECT_EQ(std::filesystem::path(telas.Anexos[1]).filename().string(), chave + "-nfe.pdf");
  EXPECT_EQ(std::filesystem::path(telas.Anexos[0]).parent_path().filename().string(), "temp");
  for (const auto& a : telas.Anexos) EXPECT_TRUE(std::filesystem::exists(a)) << a;
  EXPECT_EQ(telas.Oculto, "<a href=\"" + emissor->Nota().infNFeSupl.qrCode + "\">Ver QRCode</a>");
  EXPECT_EQ(telas.Painel, "NFCe");
  EXPECT_NE(servidor.mensagem.find(chave + "-nfe.pdf"), std::string::npos);
  // The hidden link ends the body that was sent.
  ASSERT_FALSE(telas.Corpo.empty());
  EXPECT_EQ(telas.Corpo.back(), telas.Oculto);
}

}  // namespace
}  // namespace app::testing_support

namespace app::testing_support {
namespace {

// Returns the text laid out as on the page, read in blocks until fread gives 0. If the command
// cannot start, the result is empty and the searches for expected text fail.
std::string TextoPdf(const std::string& arquivo) {
  const std::string comando = "pdftotext -layout '" + arquivo + "' - 2>/dev/null";
  std::FILE* p = ::popen(comando.c_str(), "r");
  if (p == nullptr) return {};
  std::string texto;
  char bloco[4096];
  while (const std::size_t n = std::fread(bloco, 1, sizeof bloco, p)) texto.append(bloco, n);
  ::pclose(p);
  return texto;
}

TEST_F(DanfceGrafica, AccountantListWithItsCfopSummary) {
  const std::string pdf = (Pasta() / "lista.pdf").string();
  const auto dia = platform::EncodeDate(2026, 3, 10);
  // The same day at both ends is a valid period and includes that day's note.
  ASSERT_TRUE(Relatorio_CFOP_NFCe(*Data, pdf, dia, dia));
  const std::string texto = TextoPdf(pdf);
  EXPECT_NE(texto.find("Relação de NFCe emitidas de 10/03/2026 a 10/03/2026 Modelo 65"),
            std::string::npos)
      << texto;
  EXPECT_NE(texto.find("Qt.Venda R$"), std::string::npos) << texto;
  EXPECT_NE(texto.find("===="), std::string::npos);
  EXPECT_NE(texto.find("Total R$"), std::string::npos);
  const auto resumo = Resumo_CFOP_NFCe(*Data, dia, dia);
  // A heading, a separator and one line per CFOP; the sale of the set-up has a single CFOP.
  ASSERT_EQ(resumo.linhas.size(), 3u);
  EXPECT_EQ(resumo.linhas[0], "CFOP    Qt.Venda R$     Total R$   ");
  // One unit sold for 10,00, with decimal commas and fixed-width columns, so the spaces matter.
  EXPECT_EQ(resumo.linhas[2], "5102           1,00          10,00");
  EXPECT_DOUBLE_EQ(resumo.total, 10);
  EXPECT_NE(texto.find("10,00"), std::string::npos);
  // An empty period: no summary, a total of 0,00.
  const auto outro = platform::EncodeDate(2026, 4, 1);
  // Writes over the first PDF, so its text must be read before this call.
  ASSERT_TRUE(Relatorio_CFOP_NFCe(*Data, pdf, outro, outro));
  const std::string vazio = TextoPdf(pdf);
  EXPECT_NE(vazio.find("0,00"), std::string::npos) << vazio;
  // The trailing space targets the summary's heading, which must be missing when there is nothing
  // to sum.
  EXPECT_EQ(vazio.find("CFOP "), std::string::npos) << vazio;
  EXPECT_TRUE(Resumo_CFOP_NFCe(*Data, outro, outro).linhas.empty());
}

}  // namespace
}  // namespace app::testing_support
