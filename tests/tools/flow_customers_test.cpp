// balcora-flow over the customer screens: the register journey leaves its
// note file and its operation-log lines, and the sale's customer chooser
// is the customer list (picked by a name, or left with ESC).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run_tool.h"
#include "tests/support/temp_folder.h"

namespace flow_clientes {
namespace {

namespace fs = std::filesystem;

// Reads the bytes as they are stored, with no change of line ends. A file that cannot be opened
// gives an empty text, so a missing file shows up as a failed comparison in the caller.
std::string LerArquivo(const fs::path& Arquivo) {
  std::ifstream in(Arquivo, std::ios::binary);
  std::stringstream texto;
  texto << in.rdbuf();
  return texto.str();
}

// A new shop for each test, deleted with the temporary folder. The constructor checks with EXPECT
// because the ASSERT macros return from the function, which a constructor does not allow; a failed
// init is recorded and the test goes on.
struct TLojaFlow {
  TLojaFlow() : loja((temp / "loja").string()) {
    const auto init = balcora_test::RunTool("admin/balcora-admin", "init " + loja);
    EXPECT_EQ(init.exit_code, 0) << init.out;
  }
  // Writes the script over the one of any earlier call and runs it on the shop's workstation
  // folder. The unnamed stream is closed at the end of its statement, so the file is complete when
  // the tool opens it.
  balcora_test::ToolResult Rodar(const std::string& Script) {
    const fs::path arquivo = temp / "roteiro.flow";
    std::ofstream(arquivo, std::ios::binary) << Script;
    return balcora_test::RunTool(
        "flow/balcora-flow",
        "--workdir " + loja + "/estacao --clock \"2026-03-02 10:00:00\" " + arquivo.string());
  }
  // Must stay declared before loja, whose initial value is built from it: members are initialised
  // in the order of their declaration.
  test_support::TempFolder temp;
  std::string loja;
};

TEST(FlowCustomers, RegisterJourneyLeavesItsNoteAndLogLines) {
  // The clock given to the run settles both the log file's name, log_20260302.txt, and the stamp
  // 02-03-2026 10:00:00 at the start of its lines.
  TLojaFlow t;
  const auto run = balcora_test::RunTool(
      "flow/balcora-flow",
      "--workdir " + t.loja + "/estacao --clock \"2026-03-02 10:00:00\" " +
          (fs::path(BALCORA_FIXTURES_DIR) / "flows" / "customer_register.flow").string());
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(LerArquivo(fs::path(t.loja) / "dados" / "documentos" / "cli_2.txt"),
            "Entrega pelos fundos");
  // The log is single-byte text.
  const std::string log =
      LerArquivo(fs::path(t.loja) / "estacao" / "tovra_log" / "log_20260302.txt");
  // The accented capitals are written as single bytes, C7 and C3; the same words in UTF-8 would
  // take two bytes for each and would not be found.
  EXPECT_NE(
      log.find(
          "02-03-2026 10:00:00:CAIXA01:ALTERA\xC7\xC3O DE CADASTRO DE CLIENTE - MERCADO BOA VISTA "
          "LTDA ANTIGO MERCADO BOA VISTA:"),
      std::string::npos)
      << log;
  EXPECT_NE(
      log.find(
          "02-03-2026 10:00:00:CAIXA01:EXCLUS\xC3O DE CADASTRO DE CLIENTE - 3 CLIENTE PROVISORIO:"),
      std::string::npos)
      << log;
}

TEST(FlowCustomers, SaleChoosesFromTheCustomerList) {
  TLojaFlow t;
  // The first five lines add ANA LIMA to the list, so that the first F2 has a row to pick. Each
  // answer stands before the F2 that opens the dialog it replies to.
  const auto r = t.Rodar(
      "open Tfrmbuscacli\nkey Ins\nset edtnome \"ANA LIMA\"\nclick btsalva\nkey Esc\n"
      "answer Tfrmbuscacli ok \"ANA LIMA\"\nkey F2\n"
      "answer Tfrmbuscacli esc\nkey F2\n"
      "answer Tfrmbuscacli ok \"NINGUEM\"\nkey F2\n");
  EXPECT_EQ(r.exit_code, 2) << r.out;
  // A picked name, ESC, then a name the list does not hold.
  EXPECT_NE(r.out.find("dialog Tfrmbuscacli: Pesquisa no Cadastro de Clientes\n"
                       "dialog Tfrmbuscacli: Pesquisa no Cadastro de Clientes\n"
                       "dialog Tfrmbuscacli: Pesquisa no Cadastro de Clientes\n"
                       "line 10: no row \"NINGUEM\" in Tfrmbuscacli"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace flow_clientes
