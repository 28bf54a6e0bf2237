// The ESC/POS DANFCe: golden tag texts of the receipts, golden Epson
// bytes, the QR payload, the cut and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fiscal/print/base/nfe_documents.h"
#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/escpos/danfce_escpos.h"
#include "platform/balc_exception.h"
#include "tests/fiscal/print/base/print_model_fixtures.h"
#include "tests/fiscal/print/golden_files.h"
#include "fiscal/print/base/nfe_event_files.h"

namespace fiscal {
namespace {

// The tagged text with CR LF written as LF, so that golden files are plain
// text.
std::string Texto(const platform::TBalcPosPrinter& p) {
  std::string r;
  // A CR is dropped only when an LF follows it, so "A\r\nB\rC" becomes "A\nB\rC" and a lone CR
  // still shows up in a golden comparison. The bound on i + 1 keeps a CR at the very end from
  // reading past the text.
  for (std::size_t i = 0; i < p.UltimoTexto().size(); ++i)
    if (!(p.UltimoTexto()[i] == '\r' && i + 1 < p.UltimoTexto().size() && p.UltimoTexto()[i + 1] == '\n'))
      r += p.UltimoTexto()[i];
  return r;
}

// Wires a renderer to a printer and a document store, so a test only loads a note, sets options
// and prints. The Epson model set here decides the control bytes, and the byte comparisons depend
// on it.
class DANFCeEscPos : public ::testing::Test {
 protected:
  void SetUp() override {
    impressora.Modelo = platform::TBalcPosPrinterModelo::ppEscPosEpson;
    danfce.PosPrinter = &impressora;
    danfce.SetBalcNFe(&docs);
    docs.ModeloDF = 65;
  }

  TNFe& Carregar(const std::string& relativo) {
    // The note lives in docs and the caller gets a reference to it, so a test that edits the
    // result changes the very note that is printed next.
    TNFe& nfe = docs.NotasFiscais.New();
    teste::LerFixture(nfe, relativo);
    return nfe;
  }

  platform::TBalcPosPrinter impressora;
  TBalcNFeDocumentos docs;
  // Declared last and so destroyed first: it holds pointers to the two members above, which must
  // still exist while it goes away.
  TBalcNFeDANFeESCPOS danfce;
};

TEST_F(DANFCeEscPos, AuthorisedOnline) {
  TNFe& nfe = Carregar("print/nfce_autorizada.xml");
  danfce.ImprimirDANFE();
  teste::CompararGolden("print/escpos/online.txt", Texto(impressora));
  // The QR code carries the document's text unchanged.
  const std::string& bytes = impressora.Saida();
  const std::string loja = std::string("\x1D(k", 3);
  // GS ( k is followed by a two-byte length that counts the text plus three parameter bytes.
  // Searching for the low length byte as well skips the shorter QR set-up commands: a text of 200
  // bytes gives 203, or 0xCB, and one of 300 gives 303, or 0x2F after the mask.
  const auto p = bytes.find(loja + std::string(1, static_cast<char>((nfe.infNFeSupl.qrCode.size() + 3) & 0xFF)));
  // Must stop the test here: npos + 8 wraps round to 7, and the next check would then compare
  // unrelated bytes.
  ASSERT_NE(p, std::string::npos);
  // The text starts 8 bytes in: three for the command, two for the length and three for the
  // parameters.
  EXPECT_EQ(bytes.substr(p + 8, nfe.infNFeSupl.qrCode.size()), nfe.infNFeSupl.qrCode);
  // The receipt ends with the cut, after the last line.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\n\x1D\x56\x00", 4));
}

TEST_F(DANFCeEscPos, OfflineContingencyWithoutProtocol) {
  Carregar("print/nfce_offline.xml");
  danfce.ViaConsumidor = true;
  danfce.ImprimirDANFE();
  const std::string t = Texto(impressora);
  teste::CompararGolden("print/escpos/contingencia.txt", t);
  // Passes when the words follow either a bar or a blank. Finding the first form gives 0, which
  // differs from npos; otherwise the result of the second search decides.
  EXPECT_NE(t.find("|Via Consumidor") == std::string::npos ? t.find(" Via Consumidor") : 0,
            std::string::npos);
  EXPECT_EQ(t.find("Protocolo de Autoriza"), std::string::npos);
  EXPECT_NE(t.find("=== Pendente de autorização ==="), std::string::npos);
}

TEST_F(DANFCeEscPos, Homologation) {
  Carregar("nfe/golden/nfce65.signed.xml");
  danfce.ImprimirDANFE();
  teste::CompararGolden("print/escpos/homologacao.txt", Texto(impressora));
}

TEST_F(DANFCeEscPos, WithoutItemsKeepsTheTotals) {
  Carregar("print/nfce_autorizada.xml");
  danfce.ImprimirDANFEResumido();
  const std::string t = Texto(impressora);
  teste::CompararGolden("print/escpos/sem_itens.txt", t);
  EXPECT_EQ(t.find("REFRIGERANTE"), std::string::npos);
  EXPECT_NE(t.find("Qtde. total de itens"), std::string::npos);
  // The short receipt must leave the renderer's own setting alone, or later full receipts would
  // lose their item lines.
  EXPECT_TRUE(danfce.ImprimeItens);
}

TEST_F(DANFCeEscPos, CompanyConsumerAndQrCodeBesideTheText) {
  TNFe& nfe = Carregar("print/nfce_autorizada.xml");
  // Stored as 14 bare digits; the renderer adds the mask, so 11444777000161 is expected as
  // 11.444.777/0001-61.
  nfe.Dest.CNPJCPF = "11444777000161";
  nfe.Dest.xNome = "RESTAURANTE SABOR LTDA";
  danfce.ImprimeQRCodeLateral = true;
  danfce.ImprimeLogoLateral = true;
  danfce.ImprimeNomeFantasia = true;
  danfce.ImprimirDANFE();
  const std::string t = Texto(impressora);
  teste::CompararGolden("print/escpos/consumidor_lateral.txt", t);
  EXPECT_NE(t.find("CONSUMIDOR - CNPJ\n11.444.777/0001-61"), std::string::npos);
  EXPECT_NE(t.find("<mp><mp_regiao>"), std::string::npos);
}

TEST_F(DANFCeEscPos, ChangeFromTheRendererWhenTheDocumentHasNone) {
  Carregar("print/nfce_offline.xml");
  // Used only as a fallback: this fixture brings no change of its own, while
  // DocumentChangeWinsOverTheRenderer shows a note whose 0,82 beats the value set here.
  danfce.vTroco = teste::V("4");
  danfce.ImprimirDANFE();
  teste::CompararGolden("print/escpos/troco.txt", Texto(impressora));
  EXPECT_NE(Texto(impressora).find("Troco R$"), std::string::npos);
}

TEST_F(DANFCeEscPos, DocumentChangeWinsOverTheRenderer) {
  Carregar("print/nfce_autorizada.xml");
  danfce.vTroco = teste::V("9");
  danfce.ImprimirDANFE();
  EXPECT_NE(Texto(impressora).find("0,82"), std::string::npos);
  EXPECT_EQ(Texto(impressora).find("9,00"), std::string::npos);
}

TEST_F(DANFCeEscPos, NarrowPrinterUsesTheShortItemLineAndNoExpandedTotals) {
  Carregar("print/nfce_autorizada.xml");
  impressora.SetColunasFonteCondensada(42);
  danfce.ImprimirDANFE();
  const std::string t = Texto(impressora);
  teste::CompararGolden("print/escpos/colunas_42.txt", t);
  EXPECT_EQ(t.find("<e>"), std::string::npos);
}

TEST_F(DANFCeEscPos, WithoutCondensedFontNoLineUsesIt) {
  Carregar("print/nfce_autorizada.xml");
  danfce.SuportaCondensado = false;
  // Asked for on purpose: without the condensed font the side-by-side layout must be given up too,
  // so its <mp> tags may not appear.
  danfce.ImprimeQRCodeLateral = true;
  danfce.ImprimirDANFE();
  EXPECT_EQ(Texto(impressora).find("<c>"), std::string::npos);
  EXPECT_EQ(Texto(impressora).find("<mp>"), std::string::npos);
}

TEST_F(DANFCeEscPos, CancellationEventReceipt) {
  Carregar("print/nfce_autorizada.xml");
  // The event is added beside the note, not in place of it, because the event receipt needs both;
  // MessagesOfTheReceipts shows the error for either one lacking.
  CarregarEventosXML(docs.CriarEventoNFe(),
                     teste::LerArquivo(std::string(BALCORA_FIXTURES_DIR) +
                                       "/print/procEventoNFe_cancelamento_nfce.xml"));
  danfce.ImprimirEVENTO();
  const std::string evento = Texto(impressora);
  teste::CompararGolden("print/escpos/evento.txt", evento);
  // A print marked as cancelled is the event receipt.
  danfce.Cancelada = true;
  danfce.ImprimirDANFE();
  // Equality with the earlier text also needs UltimoTexto to hold just the latest print; if prints
  // piled up there, this would fail.
  EXPECT_EQ(Texto(impressora), evento);
}

TEST_F(DANFCeEscPos, VoidingReceiptWithoutDocument) {
  CarregarInutilizacaoXML(docs.CriarInutNFe(),
                          teste::LerArquivo(std::string(BALCORA_FIXTURES_DIR) +
                                            "/print/procInutNFe_autorizada.xml"));
  impressora.Ativar();
  danfce.ImprimirINUTILIZACAO();
  const std::string t = Texto(impressora);
  teste::CompararGolden("print/escpos/inutilizacao.txt", t);
  EXPECT_EQ(t.find("CNPJ: "), std::string::npos);
  EXPECT_NE(t.find("NUM. INUTILIZADA: 1240 a 1250"), std::string::npos);
  // Compares the raw output, without the line-end conversion of Texto, so CR LF pairs and control
  // bytes count here.
  teste::CompararGolden("print/escpos/inutilizacao_epson.bin", impressora.Saida());
}

TEST_F(DANFCeEscPos, PaperlessReceipt) {
  TNFe& nfe = Carregar("print/nfce_autorizada.xml");
  danfce.ImprimirCupomVerde(nfe.infNFeSupl.qrCode, "Consulte sua nota pelo QR Code");
  teste::CompararGolden("print/escpos/cupom_verde.txt", Texto(impressora));
}

TEST_F(DANFCeEscPos, FreeTextReport) {
  // It does not activate the printer itself.
  EXPECT_THROW(danfce.ImprimirRelatorio({"X"}), platform::EBalcException);
  impressora.Ativar();
  danfce.ImprimirRelatorio({"LINHA 1", "LINHA 2"}, 2, true, true);
  // Pins the whole text: the opening tags share one line, each entry gets its own, and a line
  // break follows the cut.
  EXPECT_EQ(Texto(impressora), "</zera></ce></logo></ae>\nLINHA 1\nLINHA 2\n</corte>\n");
}

TEST_F(DANFCeEscPos, EmptyFooterLeavesOnlyTheCut) {
  Carregar("print/nfce_offline.xml");
  danfce.Sistema.clear();
  danfce.Site.clear();
  danfce.ImprimirDANFE();
  const std::string t = Texto(impressora);
  // Nine characters are the line break plus the eight of </corte>, so nothing may stand between
  // the last line and the cut, nor after it.
  EXPECT_EQ(t.substr(t.size() - 9), "\n</corte>");
  EXPECT_EQ(t.find("Projeto Balcora"), std::string::npos);
}

// Uses no fixture because the fixture links everything in advance. The statements run in the order
// of the checks, adding one object at a time, so moving one changes which message comes first.
TEST(DANFCeEscPosErrors, MessagesOfTheReceipts) {
  TBalcNFeDANFeESCPOS danfce;
  // Returns the message as a string of its own, since the exception ends with the catch block. A
  // call that does not throw yields "no error", so the comparison fails instead of passing
  // unnoticed.
  auto mensagem = [](auto&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(mensagem([&] { danfce.ImprimirDANFE(); }), "Componente PosPrinter não associado");
  platform::TBalcPosPrinter impressora;
  danfce.PosPrinter = &impressora;
  EXPECT_EQ(mensagem([&] { danfce.ImprimirDANFE(); }), "Componente BalcNFe não atribuído");
  TBalcNFeDocumentos docs;
  danfce.SetBalcNFe(&docs);
  EXPECT_EQ(mensagem([&] { danfce.ImprimirEVENTO(); }),
            "XML da NFe não informado, obrigatório para o modelo ESCPOS");
  // An empty note is enough to get past the previous check and reach the one for the event.
  docs.NotasFiscais.New();
  EXPECT_EQ(mensagem([&] { danfce.ImprimirEVENTO(); }), "Arquivo de Evento não informado!");
  EXPECT_EQ(mensagem([&] { danfce.ImprimirINUTILIZACAO(); }),
            "Objeto de inutilização não atribuído.");
  EXPECT_EQ(mensagem([&] { danfce.ImprimirEVENTOPDF(nullptr); }),
            "ImprimirEVENTOPDF não implementado em: TBalcNFeDANFeESCPOS");
  EXPECT_EQ(mensagem([&] { danfce.ImprimirDANFEPDF(nullptr); }),
            "ImprimirDANFEPDF não implementado em: TBalcNFeDANFeESCPOS");
}

}  // namespace
}  // namespace fiscal
