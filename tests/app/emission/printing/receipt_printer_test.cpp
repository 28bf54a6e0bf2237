// Print jobs of the receipt printer read back from the devices folder as
// the printer would take them: the receipt frame with and without the
// company header, the custom model's raw escapes, lines on a named
// printer, the drawer and the cut, and what happens when the printer is
// unknown or the spooler refuses the job.
#include <gtest/gtest.h>

#include "app/core/base/app_errors.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/raw_spool.h"
#include "app/emission/printing/receipt_printer.h"
#include "platform/pos_printer.h"
#include "tests/app/emission/printing/printing_shop.h"
#include "tests/support/escpos_reader.h"

namespace app {
namespace {

using test_support::EscPosKind;
using testing_support::PrintingShopTest;

// Sends receipts, loose lines, drawer and cut commands and raw files to the spool and checks what
// arrives. The print functions write the job to cupom.txt and then hand it to the sink, which
// stores it in the devices folder under a sequence number and the printer's name. Tests compare
// those bytes directly, or parse them into lines with their commands through OnlyJob. Settings and
// company must be saved before printing, and the failure tests replace the sink or block the print
// file. B and Rule build the padding and rules of the expected text.
std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Rule(int n) { return std::string(static_cast<std::size_t>(n), '='); }

// Drops the commands so that layout can be compared as plain text; Has then checks the commands of
// single lines.
std::vector<std::string> Texts(const std::vector<test_support::EscPosLine>& lines) {
  std::vector<std::string> r;
  for (const auto& l : lines) r.push_back(l.text);
  return r;
}

// Needs kind and value on the same command. It tells nothing about the position or number of such
// commands in the line.
bool Has(const test_support::EscPosLine& line, EscPosKind kind, int value) {
  for (const auto& c : line.commands)
    if (c.kind == kind && c.value == value) return true;
  return false;
}

class ReceiptPrinterTest : public PrintingShopTest {
 protected:
  // The one job in the devices folder, as printed lines.
  std::vector<test_support::EscPosLine> OnlyJob(const std::string& name) {
    // An ASSERT cannot be used in a function that returns a value, so after a mismatch the named
    // file is still read.
    EXPECT_EQ(Jobs(), std::vector<std::string>{name});
    return test_support::EscPosLines(JobBytes(name));
  }
};

TEST_F(ReceiptPrinterTest, TheReceiptFrameCarriesTheCompanyHeaderAndTheCut) {
  Empresa({});
  ASSERT_TRUE(Imprimir_Com_Cabecalho({"Item <n>1</n>", "Total 10,00"}, true));
  // The space in "Caixa 1" becomes an underscore in the file name.
  const auto lines = OnlyJob("001-Caixa_1.bin");
  // Centred by the system's rule: 48 columns, 24 in the expanded font.
  const std::vector<std::string> expected = {"",
                                             B(8) + "Padaria Sol" + B(5),
                                             B(17) + "Padaria Sol Ltda" + B(15),
                                             B(21) + "Rua A, 10" + B(18),
                                             B(22) + "Centro" + B(20),
                                             B(21) + "Recife PE" + B(18),
                                             B(8) + "CNPJ.:12.345.678/0001-90   I.E. 123" + B(5),
                                             B(11) + "Fone:3333-4444 Email:sol@x.br" + B(8),
                                             "Terminal.:CAIXA01",
                                             Rule(48),
                                             "Item 1",
                                             "Total 10,00",
                                             Rule(48),
                                             "",
                                             ""};
  // The right side gets half of the spare columns, rounded down, less one, and the left side gets
  // the rest. "Padaria Sol" has 11 characters in 24 columns: 13 are spare, 5 go right and 8 left.
  // The check is an ASSERT because the lines are indexed up to 14 afterwards.
  ASSERT_EQ(Texts(lines), expected);
  EXPECT_TRUE(Has(lines[0], EscPosKind::Init, 0));
  EXPECT_TRUE(Has(lines[0], EscPosKind::CodePage, 2));  // page 850
  EXPECT_TRUE(lines[1].expanded);
  EXPECT_TRUE(Has(lines[1], EscPosKind::Expanded, 0x10));
  // The expanded font is switched on and off within the same line; without the second command the
  // company name below would come out wide too.
  EXPECT_TRUE(Has(lines[1], EscPosKind::Expanded, 0));
  EXPECT_FALSE(lines[2].expanded);
  EXPECT_TRUE(lines[10].bold);
  // The lines between receipts are fed, then the full cut.
  EXPECT_TRUE(Has(lines[14], EscPosKind::Feed, 3));
  EXPECT_TRUE(Has(lines[14], EscPosKind::Cut, 0));
  // The print file keeps the job.
  EXPECT_EQ(Cupom(), JobBytes("001-Caixa_1.bin"));
}

TEST_F(ReceiptPrinterTest, WithoutTheHeaderOnlyTheRulesFrameTheLines) {
  Empresa({});
  // The fields not named return to their defaults, so only the width differs from the test above,
  // and the rules shrink to 40.
  Estacao({.colunas = 40});
  ASSERT_TRUE(Imprimir_Com_Cabecalho({"Linha"}, false));
  const auto lines = OnlyJob("001-Caixa_1.bin");
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"", Rule(40), "Linha", Rule(40), "", ""}));
  EXPECT_TRUE(Has(lines[0], EscPosKind::Init, 0));
  EXPECT_TRUE(Has(lines[5], EscPosKind::Cut, 0));
}

TEST_F(ReceiptPrinterTest, ALongTradeNamePrintsInTheNormalFontAndALongContactSplits) {
  // The name's 27 characters exceed the 24 columns of the expanded font. Phone and e-mail together
  // would need 74 characters, more than the 48 columns, so each gets a line of its own.
  Empresa({.fantasia = "Supermercado Bom Preço Ltda",
           .telefone = "(81) 3333-4444 / 99999-8888",
           .email = "contato@supermercadobompreco.com.br"});
  ASSERT_TRUE(Imprimir_Com_Cabecalho({}, true));
  const auto lines = OnlyJob("001-Caixa_1.bin");
  ASSERT_GE(lines.size(), 10u);
  // 27 characters: centred in 48 ("ç" is 0x87 in page 850).
  EXPECT_EQ(lines[1].text, B(12) + "Supermercado Bom Pre\x87o Ltda" + B(9));
  EXPECT_FALSE(lines[1].expanded);
  EXPECT_EQ(lines[7].text, B(9) + "Fone:(81) 3333-4444 / 99999-8888" + B(7));
  EXPECT_EQ(lines[8].text, B(5) + "Email:contato@supermercadobompreco.com.br" + B(2));
  EXPECT_EQ(lines[9].text, "Terminal.:CAIXA01");
  EXPECT_EQ(lines[10].text, Rule(48));
}

TEST_F(ReceiptPrinterTest, TheEconomicModeHeaderIsTheTwoNames) {
  Empresa({});
  Estacao({.economico = true});
  ASSERT_TRUE(Imprimir_Com_Cabecalho({"X"}, true));
  // The trade name is in the normal font here: 11 characters in 48 columns leave 37, split 20 and
  // 17. The address, the contact and the terminal line are all left out.
  EXPECT_EQ(Texts(OnlyJob("001-Caixa_1.bin")),
            (std::vector<std::string>{"", B(20) + "Padaria Sol" + B(17),
                                      B(17) + "Padaria Sol Ltda" + B(15), Rule(48), "X", Rule(48),
                                      "", ""}));
}

TEST_F(ReceiptPrinterTest, TheCustomModelFramesWithTheSetsRawEscapes) {
  // The set's width of 32 must win over the station's 48, which the length of the rules shows.
  const int set = NovoSetCustom({.inicializar = "#27#64", .guilhotina = "#29#86#1", .largura = 32});
  Estacao({.modelo = "7", .custom = set});
  ASSERT_TRUE(Imprimir_Com_Cabecalho({"Linha"}, false));
  // The comparison covers the whole job, so it also shows that no code page or other command is
  // added to the set's own escapes.
  EXPECT_EQ(JobBytes("001-Caixa_1.bin"),
            "\x1B\x40\n" + Rule(32) + "\nLinha\n" + Rule(32) + "\n\n\x1D\x56\x01\n");
}

TEST_F(ReceiptPrinterTest, LinesGoAsTheyAreToTheNamedPrinterWithItsModel) {
  // Under model 5 the bold tags add no bytes, but they must still be removed from the text.
  ASSERT_TRUE(Imprimir_Linhas({"<n>PEDIDO 12</n>", "2 X-Burguer"}, "Cozinha", "5"));
  EXPECT_EQ(JobBytes("001-Cozinha.bin"), "PEDIDO 12\n2 X-Burguer\n");
  // No initialisation and no cut: only the line's own tags.
  ASSERT_TRUE(Imprimir_Linhas({"<n>PEDIDO 13</n>"}, "Cozinha", "4"));
  // The bold-off command ends in a zero byte, so the expected string needs an explicit length: 3 +
  // 9 + 3 + 1 = 16.
  EXPECT_EQ(JobBytes("002-Cozinha.bin"), std::string("\x1B\x45\x01PEDIDO 13\x1B\x45\x00\n", 16));
  // Empty printer and model: the workstation's.
  ASSERT_TRUE(Imprimir_Linhas({"<n>A</n>"}, "", ""));
  // The literal is split before the A because A is a hexadecimal digit and would otherwise be read
  // as part of the \x01 escape.
  EXPECT_EQ(JobBytes("003-Caixa_1.bin"), std::string("\x1B\x45\x01"
                                                     "A\x1B\x45\x00\n",
                                                     8));
}

TEST_F(ReceiptPrinterTest, MarksOfTheTagModelsBecomeThePrintersCommands) {
  // The marks are asked for without a model and the job is sent without one, so both use the
  // station's. A job sent under another model than its marks were made for could carry tags or
  // escapes that do not suit it.
  ASSERT_TRUE(Imprimir_Linhas({Tag_Ativa_Comprimido() + "mini" + Tag_Desativa_Comprimido(),
                               Tag_Ativa_Expandido() + "GRANDE" + Tag_Desativa_Expandido(),
                               Tag_Codigo_Barras("7891000315507")},
                              "Balcao", ""));
  const auto lines = OnlyJob("001-Balcao.bin");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "mini");
  EXPECT_TRUE(lines[0].condensed);
  EXPECT_EQ(lines[1].text, "GRANDE");
  EXPECT_TRUE(lines[1].expanded);
  // EAN-13 of the first twelve digits: the printer adds the check digit.
  ASSERT_FALSE(lines[2].commands.empty());
  EXPECT_EQ(lines[2].commands.back().kind, EscPosKind::Barcode);
  EXPECT_EQ(lines[2].commands.back().value, 67);
  EXPECT_EQ(lines[2].commands.back().text, "789100031550");
}

TEST_F(ReceiptPrinterTest, TheDrawerAndTheCutAreTheModelsCommands) {
  ASSERT_TRUE(Abrir_Gaveta());
  ASSERT_TRUE(Cortar_Papel());
  // Saved between two drawer calls so that the same function is seen under both models; the change
  // takes effect without a configuration call from the test.
  Estacao({.modelo = "0"});  // Bematech
  ASSERT_TRUE(Abrir_Gaveta());
  EXPECT_EQ(Jobs(),
            (std::vector<std::string>{"001-Caixa_1.bin", "002-Caixa_1.bin", "003-Caixa_1.bin"}));
  // Each command is a job of its own with no line end after it. The length is given because the
  // third byte is zero.
  EXPECT_EQ(JobBytes("001-Caixa_1.bin"), std::string("\x1B\x70\x00\x32\xFA", 5));
  // The cut first feeds 3 lines, the station's setting, so that the last printed lines clear the
  // blade.
  EXPECT_EQ(JobBytes("002-Caixa_1.bin"), std::string("\x1B\x64\x03\x1D\x56\x00", 6));
  EXPECT_EQ(JobBytes("003-Caixa_1.bin"), "\x1B\x76\x8C");
}

TEST_F(ReceiptPrinterTest, TheCustomModelsDrawerIsTheWorkstationsEscape) {
  // The last two codes, 25 and 50, differ from the 50 and 250 of the Epson command, so sending the
  // built-in drawer command would fail the test.
  const int set = NovoSetCustom({.gaveta = "#27#112#0#25#50"});
  Estacao({.modelo = "7", .custom = set});
  ASSERT_TRUE(Abrir_Gaveta());
  EXPECT_EQ(JobBytes("001-Caixa_1.bin"), std::string("\x1B\x70\x00\x19\x32", 5));
}

TEST_F(ReceiptPrinterTest, AnUnknownPrinterIsToldAndTheJobStaysInThePrintFile) {
  // A null port leaves the station without a printer name.
  Estacao({.porta = std::nullopt});
  EXPECT_FALSE(Imprimir_Com_Cabecalho({"Venda 15"}, false));
  ASSERT_EQ(Dialogos.Shown("ShowMessage").size(), 1u);
  EXPECT_EQ(Dialogos.Shown("ShowMessage")[0].Text(0), "Impressora não encontrada");
  EXPECT_EQ(Dialogos.Beeps(), 0);
  EXPECT_TRUE(Jobs().empty());
  // The print file is written before the printer is looked up, so the receipt's text survives the
  // failure.
  EXPECT_NE(Cupom().find("Venda 15"), std::string::npos);
  EXPECT_FALSE(Abrir_Gaveta());
  EXPECT_FALSE(Spool_raw(Arquivo_Cupom(), ""));
  // Each of the three failed calls shows its own message: the receipt, the drawer and the raw
  // file.
  EXPECT_EQ(Dialogos.Shown("ShowMessage").size(), 3u);
}

// A spooler that knows every printer and takes no job.
class TSpoolerRecusa : public platform::TSpoolSink {
 public:
  // Must be true, otherwise the job would end at the unknown-printer message and Enviar would not
  // be reached.
  bool ImpressoraExiste(const std::string&) override { return true; }
  void Enviar(const platform::TTrabalhoSpool&) override {
    throw platform::ESpoolError("Fila parada");
  }
  // The operator's printer choice test reads this list, so its order matters there.
  std::vector<std::string> Impressoras() override { return {"Caixa 1", "Cozinha"}; }
};

TEST_F(ReceiptPrinterTest, AJobTheSpoolerRefusesIsReportedToTheCaller) {
  TSpoolerRecusa recusa;
  // Takes the place of the fixture's folder sink. It is declared after the spooler it refers to,
  // so it ends first.
  platform::TSpoolSinkScope escopo(recusa);
  EXPECT_FALSE(Imprimir_Linhas({"X"}, "Cozinha", "4"));
  ASSERT_EQ(Dialogos.Shown("ShowMessage").size(), 1u);
  // The text of the spooler's exception is shown to the operator unchanged, and the caller gets
  // false instead of an exception.
  EXPECT_EQ(Dialogos.Shown("ShowMessage")[0].Text(0), "Fila parada");
}

TEST_F(ReceiptPrinterTest, APrintFileThatCannotBeWrittenRaisesAndEndsTheJob) {
  const auto cupom = std::filesystem::path(Shop->WorkingFolder) / "cupom.txt";
  std::filesystem::remove(cupom);
  // A folder with the file's name makes opening it for writing fail whatever the user's
  // permissions. Any existing file has to be removed first, or the folder could not be created.
  std::filesystem::create_directory(cupom);
  EXPECT_THROW(Imprimir_Com_Cabecalho({"X"}, false), platform::EBalcException);
  // The component must be closed even when the write raises, so that the next job can start it
  // again.
  EXPECT_FALSE(Automacao->impressora_esc_pos.Ativo());
  EXPECT_TRUE(Jobs().empty());
  // The working folder is not rebuilt by SetUp, so the blocking folder has to go. The print that
  // follows shows that the component recovers within the same session.
  std::filesystem::remove(cupom);
  EXPECT_TRUE(Imprimir_Com_Cabecalho({"X"}, false));
}

TEST_F(ReceiptPrinterTest, RawFilesGoUnchangedAndAnUnreadableOneRaises) {
  std::string bytes;
  // Covers all 256 byte values, including zero and the line ends, so any text conversion or early
  // stop on the way would show.
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  const auto arquivo = Root->Path() / "danfce.txt";
  test_support::WriteFileText(arquivo, bytes);
  EXPECT_EQ(Ler_Arquivo(arquivo.string()), bytes);
  ASSERT_TRUE(Spool_raw(arquivo.string(), "EPSON/TM-T20"));
  // The slash in the printer's name is replaced as well, since it would otherwise be a folder
  // separator in the file name.
  EXPECT_EQ(JobBytes("001-EPSON_TM-T20.bin"), bytes);
  EXPECT_THROW(Ler_Arquivo((Root->Path() / "nenhum.txt").string()), EInOutError);
  EXPECT_THROW(Spool_raw((Root->Path() / "nenhum.txt").string(), "Caixa 1"), EInOutError);
  // The count is still one: the unreadable file raised before anything was sent.
  EXPECT_EQ(Jobs().size(), 1u);
}

TEST_F(ReceiptPrinterTest, LabelsGoToTheLabelPrinterOrTheReceiptPrinter) {
  const auto arquivo = Root->Path() / "etq.txt";
  test_support::WriteFileText(arquivo, "N\nP1\n");
  ASSERT_TRUE(Spool_raw_Etiqueta(arquivo.string(), true));   // "configetq.xml": "Generica"
  ASSERT_TRUE(Spool_raw_Etiqueta(arquivo.string(), false));  // path.nfce_porta_40
  // The sequence numbers show the order: first the label printer, then the station's receipt
  // printer.
  EXPECT_EQ(Jobs(), (std::vector<std::string>{"001-Generica.bin", "002-Caixa_1.bin"}));
  EXPECT_EQ(JobBytes("001-Generica.bin"), "N\nP1\n");
}

TEST_F(ReceiptPrinterTest, ConfigurationKeepsModelAndPageOutsideTheirRanges) {
  // A reference, so the checks below see what each later configuration call changes in the same
  // component. The three calls build on one another and cannot be reordered.
  auto& componente = Automacao->impressora_esc_pos;
  Configurar_Impressora_Cupom(kModeloDaEstacao);
  EXPECT_EQ(componente.Modelo, platform::TBalcPosPrinterModelo::ppEscPosEpson);
  EXPECT_EQ(componente.PaginaDeCodigo, platform::TBalcPosPaginaCodigo::pc850);
  // The component's port is the print file, not the printer; the finished file is passed to the
  // spooler separately.
  EXPECT_EQ(componente.Porta, (std::filesystem::path(Shop->WorkingFolder) / "cupom.txt").string());
  EXPECT_EQ(componente.ColunasFonteNormal, 48);
  EXPECT_EQ(componente.LinhasEntreCupons, 3);
  Estacao({.pagina = 9, .custom = std::nullopt});
  // Model 12 and page 9 are out of range, so the Epson model and page 850 from the first call stay
  // in force.
  Configurar_Impressora_Cupom(12);
  EXPECT_EQ(componente.Modelo, platform::TBalcPosPrinterModelo::ppEscPosEpson);
  EXPECT_EQ(componente.PaginaDeCodigo, platform::TBalcPosPaginaCodigo::pc850);
  // A model that is not a number counts as 0, which is Bematech. Page 5 is in range and is taken,
  // and null columns and feed become 0 instead of keeping 48 and 3.
  Estacao({.modelo = "abc", .colunas = std::nullopt, .avanco = std::nullopt, .pagina = 5});
  Configurar_Impressora_Cupom(kModeloDaEstacao);
  EXPECT_EQ(componente.Modelo, platform::TBalcPosPrinterModelo::ppEscBematech);
  EXPECT_EQ(componente.PaginaDeCodigo, platform::TBalcPosPaginaCodigo::pcUTF8);
  EXPECT_EQ(componente.ColunasFonteNormal, 0);
  EXPECT_EQ(componente.LinhasEntreCupons, 0);
}

TEST_F(ReceiptPrinterTest, TheOperatorPicksAnInstalledPrinter) {
  // Used here only for its list of two printers; no job is sent.
  TSpoolerRecusa impressoras;
  platform::TSpoolSinkScope escopo(impressoras);
  // The answer is queued before the call that shows the dialog. Positions start at zero, so 1
  // picks "Cozinha".
  Dialogos.Answer("Tfrmbuscaimpressoras", TDialogAnswer::Picked(1));
  EXPECT_EQ(Selecionar_Porta_Impressora("Caixa 1"), "Cozinha");
  const auto pedido = Dialogos.Shown("Tfrmbuscaimpressoras").at(0);
  EXPECT_EQ(pedido.Items, (std::vector<std::string>{"Caixa 1", "Cozinha"}));
  // The dialog opens on the current port: "Caixa 1" is at position 0 of the list.
  EXPECT_EQ(pedido.Value("selecionado"), "0");
  Dialogos.Answer("Tfrmbuscaimpressoras", TDialogAnswer::Escape());
  // Cancelling returns an empty string, not the current printer, so the caller has to tell a
  // cancel from a choice.
  EXPECT_EQ(Selecionar_Porta_Impressora("Cozinha"), "");
}

}  // namespace
}  // namespace app
