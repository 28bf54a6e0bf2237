// balcora-flow end to end: a recorded non-fiscal sale's receipt, delivery
// slip and production tickets, read back from the devices folder as the
// printers would take them (an ESC/POS reader of Epson's command set).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"
#include "tests/support/escpos_reader.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using balcora_test::RunTool;
using test_support::EscPosKind;
using test_support::EscPosLine;

// Binary mode matters here: a print job holds control bytes and NULs, which must reach the ESC/POS
// reader unchanged. A file that cannot be read gives an empty string.
std::string LerArquivo(const fs::path& Arquivo) {
  std::ifstream in(Arquivo, std::ios::binary);
  std::stringstream texto;
  texto << in.rdbuf();
  return texto.str();
}

// Drops the fonts and commands and keeps the texts, in order, for checks that need only the words.
std::vector<std::string> Textos(const std::vector<EscPosLine>& Linhas) {
  std::vector<std::string> r;
  for (const auto& l : Linhas) r.push_back(l.text);
  return r;
}

// Looks through the commands of all the lines, so a check with it tells that a drawer pulse or a
// cut is in the job, not where.
bool TemComando(const std::vector<EscPosLine>& Linhas, EscPosKind Tipo) {
  for (const auto& l : Linhas)
    for (const auto& c : l.commands)
      if (c.kind == Tipo) return true;
  return false;
}

// The line whose text starts with the prefix; null when none.
const EscPosLine* Linha(const std::vector<EscPosLine>& Linhas, const std::string& Prefixo) {
  // A search from the end limited to position 0 can match only at the start of the text, so
  // leading blanks count. The pointer returned leads into Linhas: the vector must be kept in a
  // variable for as long as the line is used.
  for (const auto& l : Linhas)
    if (l.text.rfind(Prefixo, 0) == 0) return &l;
  return nullptr;
}

// Set-up runs in a fixed order: init makes the tables, the two scripts fill the shared and the
// workstation database, and only then does the flow record its sale.
TEST(FlowReceipts, RecordedSalePrintsReceiptSlipAndTickets) {
  test_support::TempFolder temp;
  const std::string loja = (temp / "loja").string();
  ASSERT_EQ(RunTool("admin/balcora-admin", "init " + loja).exit_code, 0);
  // A path without an extension; the fixtures share this stem and differ in the ending, so ".sql",
  // ".estacao.sql" and ".flow" are added to it as text.
  const fs::path base = fs::path(BALCORA_FIXTURES_DIR) / "flows" / "sale_receipts";
  ASSERT_EQ(RunTool("rovida/rovida", "sql " + loja + "/dados " + base.string() + ".sql").exit_code,
            0);
  ASSERT_EQ(RunTool("rovida/rovida", "sql " + loja + "/estacao " + base.string() + ".estacao.sql")
                .exit_code,
            0);
  const auto run = RunTool(
      "flow/balcora-flow",
      "--workdir " + loja + "/estacao --clock \"2026-03-02 10:00:00\" " + base.string() + ".flow");
  ASSERT_EQ(run.exit_code, 0) << run.out;

  const fs::path devices = fs::path(loja) / "estacao" / "devices";
  std::vector<std::string> jobs;
  // The folder is read in no particular order, hence the sort below. The number at the front has
  // leading zeros, so sorting by name is sorting by job number. Files with another extension are
  // passed over.
  for (const auto& e : fs::directory_iterator(devices))
    if (e.path().extension() == ".bin") jobs.push_back(e.path().filename().string());
  std::sort(jobs.begin(), jobs.end());
  // ASSERT, because the rest picks the jobs by position: 0 is the receipt, 1 the delivery slip, 2
  // and 3 the tickets. With a job missing, those indexes would run past the end or read another
  // document.
  ASSERT_EQ(jobs, (std::vector<std::string>{"001-Caixa_1.bin", "002-Caixa_1.bin", "003-Copa.bin",
                                            "004-Cozinha.bin"}));

  // The receipt: header frame, the items in the condensed font, the
  // store-credit signature, the drawer pulse and the cut.
  const auto recibo = test_support::EscPosLines(LerArquivo(devices / jobs[0]));
  const auto textos = Textos(recibo);
  EXPECT_NE(std::find(textos.begin(), textos.end(), "Terminal.:CAIXA01"), textos.end());
  EXPECT_NE(std::find(textos.begin(), textos.end(), "Cliente...:2 MARIA"), textos.end());
  // The pointer is checked with ASSERT before its font is read, here and for the other lines whose
  // style matters; a line needed only for its presence gets an EXPECT.
  const EscPosLine* item = Linha(recibo, "1,000 x CAFE COADO");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->condensed);
  // The 19 blanks are part of the prefix, so this pins the column where the total starts as well
  // as its text.
  const EscPosLine* total = Linha(recibo, std::string(19, ' ') + "Total     --->          17,50");
  EXPECT_NE(total, nullptr);
  // The whole total of 17,50 is on store credit, which is why the signature text checked next is
  // on the receipt.
  EXPECT_NE(Linha(recibo, "CONVENIO                 17,50"), nullptr);
  EXPECT_NE(Linha(recibo, "Reconheco meu debito cfe. acima descrito."), nullptr);
  const EscPosLine* endereco = Linha(recibo, "RUA DAS FLORES 12");
  ASSERT_NE(endereco, nullptr);
  EXPECT_TRUE(endereco->bold);
  EXPECT_TRUE(TemComando(recibo, EscPosKind::Drawer));
  EXPECT_TRUE(TemComando(recibo, EscPosKind::Cut));

  // The delivery slip: items in the expanded font, no drawer.
  const auto romaneio = test_support::EscPosLines(LerArquivo(devices / jobs[1]));
  const EscPosLine* titulo = Linha(romaneio, "    ROMANEIO DE ENTREGA");
  ASSERT_NE(titulo, nullptr);
  EXPECT_TRUE(titulo->expanded);
  const EscPosLine* bolo = Linha(romaneio, "1,00  x BOLO DE MILHO");
  ASSERT_NE(bolo, nullptr);
  EXPECT_TRUE(bolo->expanded);
  // The slip comes from the same printer as the receipt, Caixa_1, so the drawer pulse has to
  // depend on the document and not on the printer.
  EXPECT_FALSE(TemComando(romaneio, EscPosKind::Drawer));

  // Each ticket holds only its printer's item.
  const auto copa = Textos(test_support::EscPosLines(LerArquivo(devices / jobs[2])));
  const auto cozinha = Textos(test_support::EscPosLines(LerArquivo(devices / jobs[3])));
  // Finds the text anywhere in a line, where Linha needs it at the start, so the checks on the
  // tickets do not depend on quantities or margins before the item.
  const auto tem = [](const std::vector<std::string>& t, const std::string& s) {
    return std::any_of(t.begin(), t.end(),
                       [&](const std::string& l) { return l.find(s) != std::string::npos; });
  };
  EXPECT_TRUE(tem(copa, "COPA"));
  EXPECT_TRUE(tem(copa, "CAFE COADO"));
  // The absent item matters as much as the present one: a ticket that listed the whole sale would
  // pass the check before this.
  EXPECT_FALSE(tem(copa, "BOLO DE MILHO"));
  EXPECT_TRUE(tem(cozinha, "BOLO DE MILHO"));
  EXPECT_FALSE(tem(cozinha, "CAFE COADO"));
  // Date and time are those of the fixed clock, 2026-03-02 10:00:00, in day/month/year order.
  EXPECT_TRUE(tem(cozinha, "Cupom Nr...:2 Dt/Hr.:02/03/2026 10:00:00"));
}

}  // namespace

namespace {

// The A4 document model prints through the report engine: with no printer
// the operator is told, the sale stays recorded and the tickets print.
TEST(FlowReceipts, A4DocumentWithoutPrinterIsReportedAndTheSaleStays) {
  test_support::TempFolder temp;
  const std::string loja = (temp / "loja").string();
  ASSERT_EQ(RunTool("admin/balcora-admin", "init " + loja).exit_code, 0);
  const fs::path base = fs::path(BALCORA_FIXTURES_DIR) / "flows" / "sale_receipts";
  ASSERT_EQ(RunTool("rovida/rovida", "sql " + loja + "/dados " + base.string() + ".sql").exit_code,
            0);
  ASSERT_EQ(RunTool("rovida/rovida", "sql " + loja + "/estacao " + base.string() + ".estacao.sql")
                .exit_code,
            0);
  // Runs after both fixture scripts, so this value of the document model is the one the flow
  // finds. The update has no condition and sets each row of path.
  const fs::path a4 = temp / "a4.sql";
  std::ofstream(a4, std::ios::binary) << "update path set NFCE_danfce_modelo=1;\n";
  ASSERT_EQ(RunTool("rovida/rovida", "sql " + loja + "/estacao " + a4.string()).exit_code, 0);
  const auto run = RunTool(
      "flow/balcora-flow",
      "--workdir " + loja + "/estacao --clock \"2026-03-02 10:00:00\" " + base.string() + ".flow");
  // The missing printer does not fail the run: the exit code stays 0, and the alert, which the
  // script has no answer for, is only reported in the output.
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("dialog Alerta (unscripted): O documento da venda não foi impresso."),
            std::string::npos)
      << run.out;
  std::vector<std::string> jobs;
  // No filter on the extension this time: any other file left in the folder would fail the
  // comparison.
  for (const auto& e : fs::directory_iterator(fs::path(loja) / "estacao" / "devices"))
    jobs.push_back(e.path().filename().string());
  std::sort(jobs.begin(), jobs.end());
  // Neither the receipt nor the slip took a number, so the tickets that were jobs 003 and 004 in
  // the test above are 001 and 002 here.
  EXPECT_EQ(jobs, (std::vector<std::string>{"001-Copa.bin", "002-Cozinha.bin"}));
}

}  // namespace
