// The graphic DANFCe (80 mm roll and A4), checked from outside: page size
// and PDF information, the printed texts, the QR code, file names and the
// errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/print/base/nfe_documents.h"
#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/danfce/danfce_80mm.h"
#include "fiscal/print/danfce/danfce_a4.h"
#include "platform/balc_exception.h"
#include "platform/report/qt_report_engine.h"
#include "tests/fiscal/print/base/print_model_fixtures.h"
#include "tests/platform/report/pdf_tools.h"

namespace fiscal {
namespace {

// Fixture with both NFC-e renderers on one engine and one document list. Neither renderer is
// attached to the list here: a test calls SetBalcNFe on the one it wants, and docs.ImprimirPDF()
// then prints through it. The Errors test relies on the unattached start.
class DANFCeGrafico : public ::testing::Test {
 protected:
  void SetUp() override {
    motor = platform::report::CriarMotorRelatoriosQt();
    // The process id keeps test processes running at the same time out of each other's folder,
    // which TearDown deletes with all it holds.
    dir = std::filesystem::temp_directory_path() / ("balcora_danfce_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // 65 is the model number of the NFC-e; the DANFE for model 55 has its own fixture.
    docs.ModeloDF = 65;
    rolo.Motor = motor.get();
    rolo.MargemSuperior = 0.8;
    rolo.MargemInferior = 0.9;
    rolo.MargemEsquerda = rolo.MargemDireita = 0.2;
    rolo.FormularioContinuo = true;
    rolo.ImprimeNomeFantasia = true;
    // Preview stays off because there is no screen: with it on, printing ends in the error checked
    // at the end of the Errors test.
    rolo.MostraPreview = false;
    rolo.SetPathPDF(dir.string() + "/");
    a4.Motor = motor.get();
    a4.MostraPreview = false;
    a4.SetPathPDF(dir.string() + "/");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  TNFe& Carregar(const std::string& relativo) {
    TNFe& nfe = docs.NotasFiscais.New();
    teste::LerFixture(nfe, relativo);
    return nfe;
  }

  // Order matters: members are destroyed from last to first, so the renderers go before the engine
  // and the document list they point to. motor.get() hands out a plain pointer, and the fixture
  // stays the owner.
  std::unique_ptr<TRLMotor> motor;
  std::filesystem::path dir;
  TBalcNFeDocumentos docs;
  TBalcNFeDANFCeFortes rolo;
  TBalcNFeDANFCeFortesA4 a4;
};

TEST_F(DANFCeGrafico, RollOfAnAuthorisedSale) {
  TNFe& nfe = Carregar("print/nfce_autorizada.xml");
  // Attaching the renderer makes docs.ImprimirPDF() write through it; the name of the result is
  // then read back from the renderer.
  rolo.SetBalcNFe(&docs);
  docs.ImprimirPDF();
  const std::string pdf = rolo.ArquivoPDF();
  const std::string chave = NumerosDaChave(nfe.infNFe.ID);
  // The file is named after the digits of the access key plus "-nfe.pdf", while the Title field
  // inside the PDF ends in "-nfe.xml".
  EXPECT_EQ(pdf, dir.string() + "/" + chave + "-nfe.pdf");
  // Just the width is compared, with half a millimetre of tolerance; the roll is set up as a
  // continuous form.
  EXPECT_NEAR(balcora_test::TamanhoPaginaMM(pdf).first, 80, 0.5);
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Title"), chave + "-nfe.xml");
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Creator"), "Projeto Balcora");
  const std::string texto = balcora_test::TextoPdf(pdf);
  for (const char* t : {"DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR", "QTD. TOTAL DE ITENS",
                        "VALOR A PAGAR R$", "34,18", "Troco R$", "0,82", "Cartão de Crédito MasterCard",
                        "CONSUMIDOR CPF: 123.456.789-09", "Protocolo de Autorização: 143240000123456",
                        "4324 0311 2223 3300 0181 6500 1000 0012 3411 2346 9128", "Valor Líquido",
                        "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 7,50",
                        "Obrigado pela preferência!"})
    EXPECT_NE(texto.find(t), std::string::npos) << t;
  // This notice belongs to a document that was not sent, as RollStatusTexts shows, so an
  // authorised sale must not carry it.
  EXPECT_EQ(texto.find("NFC-E NÃO ENVIADA"), std::string::npos);
  const auto codigos = balcora_test::CodigosPdf(pdf);
  // ASSERT stops the test here when the count is wrong, so codigos[0] is not read from an empty
  // list.
  ASSERT_EQ(codigos.size(), 1u);
  EXPECT_EQ(codigos[0], nfe.infNFeSupl.qrCode);
}

TEST_F(DANFCeGrafico, RollStatusTexts) {
  // Load order gives the indexes used below: 0 is the offline sale, 1 the signed homologation
  // document.
  Carregar("print/nfce_offline.xml");
  Carregar("nfe/golden/nfce65.signed.xml");
  rolo.SetBalcNFe(&docs);
  rolo.ViaConsumidor = true;
  docs.ImprimirPDF(0);
  std::string texto = balcora_test::TextoPdf(rolo.ArquivoPDF());
  EXPECT_NE(texto.find("EMITIDA EM CONTINGÊNCIA"), std::string::npos);
  EXPECT_NE(texto.find("Pendente de Autorização"), std::string::npos);
  EXPECT_NE(texto.find("Via Consumidor"), std::string::npos);
  // A sale issued in contingency has no protocol yet: "Pendente de Autorização" takes its place.
  EXPECT_EQ(texto.find("Protocolo de Autorização"), std::string::npos);
  // The 44 digits of the key are printed as eleven groups of four.
  EXPECT_NE(texto.find("4324 0311 2223 3300 0181 6500 1000 0012 3591 2346 9139"), std::string::npos);
  docs.ImprimirPDF(1);
  texto = balcora_test::TextoPdf(rolo.ArquivoPDF());
  EXPECT_NE(texto.find("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"), std::string::npos);
  EXPECT_NE(texto.find("SEM VALOR FISCAL"), std::string::npos);
  EXPECT_NE(texto.find("NFC-E NÃO ENVIADA PARA SEFAZ"), std::string::npos);
}

TEST_F(DANFCeGrafico, RollSummarisedCancelledAndLateral) {
  TNFe& nfe = Carregar("print/nfce_autorizada.xml");
  rolo.SetBalcNFe(&docs);
  // The summarised form drops the item lines and their net values but keeps the totals, so the
  // item count must still be found.
  rolo.ImprimirDANFEResumidoPDF(&nfe);
  std::string texto = balcora_test::TextoPdf(rolo.ArquivoPDF());
  EXPECT_EQ(texto.find("REFRIGERANTE"), std::string::npos);
  EXPECT_EQ(texto.find("Valor Líquido"), std::string::npos);
  EXPECT_NE(texto.find("QTD. TOTAL DE ITENS"), std::string::npos);

  // With this renderer the event call, given a document, prints a cancelled slip of the sale
  // itself, still with one QR code.
  rolo.ImprimirEVENTOPDF(&nfe);
  // The name is copied because ArquivoPDF() follows the latest print, and another one comes below.
  const std::string cancelado = rolo.ArquivoPDF();
  balcora_test::GuardarParaVer(cancelado, "danfce_80mm_cancelado.pdf");
  texto = balcora_test::TextoPdf(cancelado);
  EXPECT_NE(texto.find("DOCUMENTO CANCELADO"), std::string::npos);
  EXPECT_NE(texto.find("CNPJ:11222333000181 IE:0960123456"), std::string::npos);
  EXPECT_EQ(balcora_test::CodigosPdf(cancelado).size(), 1u);

  rolo.ImprimeQRCodeLateral = true;
  rolo.ImprimeLogoLateral = true;
  rolo.Logo = std::string(BALCORA_FIXTURES_DIR) + "/print/logo.bmp";
  rolo.ImprimirDANFEPDF(&nfe);
  balcora_test::GuardarParaVer(rolo.ArquivoPDF(), "danfce_80mm_lateral.pdf");
  texto = balcora_test::TextoPdf(rolo.ArquivoPDF());
  EXPECT_NE(texto.find("Série 001"), std::string::npos);
  const auto codigos = balcora_test::CodigosPdf(rolo.ArquivoPDF());
  // Still one code: the lateral layout moves the QR code and does not add a second.
  ASSERT_EQ(codigos.size(), 1u);
  EXPECT_EQ(codigos[0], nfe.infNFeSupl.qrCode);
}

// Several documents asked for one file name all go into that file.
TEST_F(DANFCeGrafico, SeveralDocumentsInOneNamedFileKeepThemAll) {
  Carregar("print/nfce_autorizada.xml");
  Carregar("print/nfce_offline.xml");
  Carregar("nfe/golden/nfce65.signed.xml");
  rolo.SetBalcNFe(&docs);
  docs.ImprimirPDF();
  int arquivos = 0;
  // The comparison yields 0 or 1, so the sum counts the PDFs. Three documents with three different
  // keys give three files.
  for (const auto& e : std::filesystem::directory_iterator(dir)) arquivos += e.path().extension() == ".pdf";
  EXPECT_EQ(arquivos, 3);
  EXPECT_EQ(rolo.IndexImpressaoIndividual, 0);
  // With a fixed name the documents share one file. Three pages and the three numbers below show
  // that a later document is added and does not overwrite an earlier one.
  rolo.SetNomeDocumento("lote.pdf");
  docs.ImprimirPDF();
  EXPECT_EQ(rolo.ArquivoPDF(), dir.string() + "/lote.pdf");
  EXPECT_EQ(balcora_test::CampoPdfInfo(rolo.ArquivoPDF(), "Pages"), "3");
  const std::string texto = balcora_test::TextoPdf(rolo.ArquivoPDF());
  EXPECT_NE(texto.find("000001234"), std::string::npos);
  EXPECT_NE(texto.find("000001235"), std::string::npos);
  EXPECT_NE(texto.find("000000240"), std::string::npos);

  // Attaching the A4 renderer to the same list takes over from the roll, so the next
  // docs.ImprimirPDF() writes the A4 file.
  a4.SetBalcNFe(&docs);
  // The extension given is replaced: lote_a4.txt comes out as lote_a4.pdf.
  a4.SetNomeDocumento("lote_a4.txt");
  docs.ImprimirPDF();
  EXPECT_EQ(a4.ArquivoPDF(), dir.string() + "/lote_a4.pdf");
  EXPECT_EQ(balcora_test::CampoPdfInfo(a4.ArquivoPDF(), "Pages"), "3");
}

TEST_F(DANFCeGrafico, A4Sheet) {
  TNFe& nfe = Carregar("print/nfce_autorizada.xml");
  a4.SetBalcNFe(&docs);
  // Three different amounts, so that a federal, state or municipal value printed in the wrong
  // place of the sentence below would be noticed.
  a4.vTribFed = teste::V("1");
  a4.vTribEst = teste::V("2");
  a4.vTribMun = teste::V("3");
  docs.ImprimirPDF();
  const std::string pdf = a4.ArquivoPDF();
  balcora_test::GuardarParaVer(pdf, "danfce_a4.pdf");
  EXPECT_EQ(pdf, dir.string() + "/" + NumerosDaChave(nfe.infNFe.ID) + "-nfe.pdf");
  EXPECT_NE(balcora_test::CampoPdfInfo(pdf, "Page size").find("(A4)"), std::string::npos);
  const std::string texto = balcora_test::TextoPdf(pdf);
  for (const char* t : {"RECEBEMOS DE MERCADO BOM PRECO LTDA", "NFC-e", "Nº 1234", "Série 001",
                        "DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica",
                        "Vlr.Unitário", "Acrésc/Frete", "Subtotal :", "R$ 33,66", "Valor Desconto :",
                        "Valor Acréscimo :", "Valor Frete :", "VALOR TOTAL :", "R$ 34,18", "Troco :",
                        "ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", "ÁREA DE MENSAGEM FISCAL",
                        "CNPJ/CPF/ID Estrangeiro -123.456.789-09 MARIA DA SILVA",
                        "Protocolo de Autorização: 143240000123456 15/03/2024 10:20:33"})
    EXPECT_NE(texto.find(t), std::string::npos) << t;
  // The page text goes through Compactar but the literal does not, so the literal has to be
  // written in the form Compactar leaves.
  EXPECT_NE(balcora_test::Compactar(texto).find(
                "Tributos aproxidamente R$: 1,00 Federal, 2,00 Estadual e 3,00 municipal"),
            std::string::npos);
  const auto codigos = balcora_test::CodigosPdf(pdf);
  ASSERT_EQ(codigos.size(), 1u);
  EXPECT_EQ(codigos[0], nfe.infNFeSupl.qrCode);
}

// The counterpart of A4Sheet: the offline sale names no consumer, so the receipt stub is left out
// and the consumer line says so.
TEST_F(DANFCeGrafico, A4WithoutConsumerNameHasNoStubAndTaxesApart) {
  TNFe& nfe = Carregar("print/nfce_offline.xml");
  a4.SetBalcNFe(&docs);
  a4.ImprimeTributos = TdocTributos::trbSeparadamente;
  a4.vTribFed = teste::V("1");
  // Switches off the "Acrésc/Frete" column, which A4Sheet finds with the default setting.
  a4.ImprimeDescAcrescItem = false;
  a4.SetNomeDocumento("recibo.txt");
  a4.ImprimirDANFEPDF(&nfe);
  EXPECT_EQ(a4.ArquivoPDF(), dir.string() + "/recibo.pdf");
  const std::string texto = balcora_test::TextoPdf(a4.ArquivoPDF());
  EXPECT_EQ(texto.find("RECEBEMOS DE"), std::string::npos);
  EXPECT_EQ(texto.find("Acrésc/Frete"), std::string::npos);
  EXPECT_NE(texto.find("Você pagou aproximadamente :"), std::string::npos);
  EXPECT_NE(texto.find("pelos produtos/serviços :"), std::string::npos);
  EXPECT_NE(texto.find("EMITIDA EM CONTINGÊNCIA"), std::string::npos);
  EXPECT_NE(texto.find("CONSUMIDOR NÃO IDENTIFICADO"), std::string::npos);
}

// The steps build on each other: first no renderer is attached, then the roll is, and its file
// name, printer and preview settings stay in force for the steps that follow.
TEST_F(DANFCeGrafico, Errors) {
  TNFe& nfe = Carregar("print/nfce_autorizada.xml");
  // Turns the outcome into text so that a missing exception shows up as "no error" in the
  // comparison. Both returns build a std::string because a lambda's return type is deduced and has
  // to be the same in each.
  auto mensagem = [](auto&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // The A4 message has a soft hyphen (U+00AD) between "í" and "d", so it is not equal to the
  // roll's message on the next line.
  EXPECT_EQ(mensagem([&] { a4.ImprimirDANFEPDF(&nfe); }), "Componente BalcNFe não atribuí\u00ADdo");
  EXPECT_EQ(mensagem([&] { rolo.ImprimirDANFEPDF(); }), "Componente BalcNFe não atribuído");
  // No document list is attached yet, and still the stream is what gets reported: the null stream
  // is checked before the component.
  EXPECT_EQ(mensagem([&] { rolo.ImprimirDANFEPDF(nullptr, &nfe); }), "AStream precisa estar definido");
  rolo.SetBalcNFe(&docs);
  // Folders cannot be created under /proc, not even by root, so this fails on every Linux machine.
  // The name brings its own path, which is used in place of the PDF folder, and the message quotes
  // that path without the file name.
  rolo.SetNomeDocumento("/proc/balcora/danfce.pdf");
  EXPECT_EQ(mensagem([&] { rolo.ImprimirDANFEPDF(&nfe); }),
            "Erro ao gerar PDF. Diretório: /proc/balcora não pode ser criado");
  // Printing needs a printer: none here.
  rolo.Impressora = "balcora-impressora-inexistente";
  EXPECT_EQ(mensagem([&] { rolo.ImprimirDANFE(&nfe); }), "Impressora não encontrada");
  // The printer name is still the unknown one, so this also shows that the preview is refused
  // before the printer is looked up.
  rolo.MostraPreview = true;
  EXPECT_EQ(mensagem([&] { rolo.ImprimirDANFE(&nfe); }),
            "Visualização e diálogo de impressão indisponíveis sem tela");
  // The stream holds the PDF.
  std::ostringstream pdf;
  // The unusable file name and the preview setting are still in force; writing to a stream touches
  // neither.
  rolo.ImprimirDANFEPDF(&pdf, &nfe);
  // rfind with position 0 tests the start of the text alone: it gives 0 when the stream begins
  // with %PDF and npos otherwise.
  EXPECT_EQ(pdf.str().rfind("%PDF", 0), 0u);
}

}  // namespace
}  // namespace fiscal
