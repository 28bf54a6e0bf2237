// balcora-flow: the journeys of tests/fixtures/flows (each with the output
// it prints and the rows it must leave), and the steps it cannot carry out
// (exit 2) or whose error nothing handled (exit 1).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using balcora_test::RunTool;

// A fixed time, without which the dates in the output and in the rows would differ from the stored
// ones on each run. The quotes keep date and hour together as one argument.
const char* kRelogio = "--clock \"2026-03-02 10:00:00\"";

// A file that cannot be opened reads as an empty text and raises no error, so a missing fixture
// has to be noticed by what is done with the text.
std::string Ler(const fs::path& Arquivo) {
  std::ifstream in(Arquivo, std::ios::binary);
  std::stringstream texto;
  texto << in.rdbuf();
  return texto.str();
}

// The unnamed stream closes at the end of the statement, so a tool started on the next line finds
// the whole text. A file already there is replaced.
void Gravar(const fs::path& Arquivo, const std::string& Texto) {
  std::ofstream(Arquivo, std::ios::binary) << Texto;
}

// A shop made from nothing; its workstation's folder.
std::string NovaLoja(const test_support::TempFolder& Pasta) {
  const std::string loja = (Pasta / "loja").string();
  const auto init = RunTool("admin/balcora-admin", "init " + loja);
  EXPECT_EQ(init.exit_code, 0) << init.out;
  // This is the shop's root: callers add "/dados" or "/estacao" themselves. A failed init is
  // recorded but does not stop the caller.
  return loja;
}

balcora_test::ToolResult Flow(const std::string& Loja, const std::string& Script) {
  return RunTool("flow/balcora-flow", "--workdir " + Loja + "/estacao " + kRelogio + " " + Script);
}

// A journey is added by putting files in the folder, with no change here. The .flow, .out and
// .rows files are required; .sql, .estacao.sql and .files are used when present.
TEST(FlowJourneys, EachJourneyPrintsItsOutputAndLeavesItsRows) {
  const fs::path pasta = fs::path(BALCORA_FIXTURES_DIR) / "flows";
  int jornadas = 0;
  for (const auto& entrada : fs::directory_iterator(pasta)) {
    if (entrada.path().extension() != ".flow") continue;
    ++jornadas;
    // The path without ".flow", to which the other endings are added: sale_receipts.flow gives
    // sale_receipts, then sale_receipts.sql and sale_receipts.estacao.sql.
    const fs::path base = entrada.path().parent_path() / entrada.path().stem();
    SCOPED_TRACE(base.filename().string());
    test_support::TempFolder temp;
    // A new shop for each journey, so no journey sees rows left by another and the order of the
    // folder does not matter.
    const std::string loja = NovaLoja(temp);
    if (fs::exists(base.string() + ".sql")) {
      const auto sql = RunTool("rovida/rovida", "sql " + loja + "/dados " + base.string() + ".sql");
      // ASSERT leaves the whole test, so the journeys after a set-up script that fails are not
      // run.
      ASSERT_EQ(sql.exit_code, 0) << sql.out;
    }
    if (fs::exists(base.string() + ".estacao.sql")) {
      const auto sql =
          RunTool("rovida/rovida", "sql " + loja + "/estacao " + base.string() + ".estacao.sql");
      ASSERT_EQ(sql.exit_code, 0) << sql.out;
    }
    const auto run = Flow(loja, entrada.path().string());
    EXPECT_EQ(run.exit_code, 0) << run.out;
    // The shop's folder, which a message may name, reads "LOJA".
    std::string saida = run.out;
    // The temporary folder's name changes from run to run and could not stand in a stored output.
    // Each turn puts in a shorter text than it takes out, so the loop ends even though it searches
    // again from the same place.
    for (auto p = saida.find(loja); p != std::string::npos; p = saida.find(loja, p))
      saida.replace(p, loja.size(), "LOJA");
    EXPECT_EQ(saida, Ler(base.string() + ".out"));
    // Files the journey must leave in the working folder, byte for byte.
    if (fs::is_directory(base.string() + ".files")) {
      // Goes by the expected files: one that is missing or different in the working folder fails,
      // while an extra file there is not noticed.
      for (const auto& f : fs::directory_iterator(base.string() + ".files")) {
        EXPECT_EQ(Ler((fs::path(loja) / "estacao" / f.path().filename()).string()),
                  Ler(f.path().string()))
            << f.path().filename();
      }
    }
    // Each query of the rows file and what it must print.
    std::istringstream linhas(Ler(base.string() + ".rows"));
    // A line with "@" starts a query and the lines after it, up to the next "@", are its expected
    // output: "@dados select ..." followed by two lines gives one pair with both lines. Lines
    // before the first "@" are dropped, and an expected line cannot itself begin with "@".
    std::vector<std::pair<std::string, std::string>> consultas;  // "dados select ...", expected
    for (std::string linha; std::getline(linhas, linha);) {
      if (!linha.empty() && linha[0] == '@')
        consultas.push_back({linha.substr(1), ""});
      else if (!consultas.empty())
        consultas.back().second += linha + "\n";
    }
    // Also catches a rows file that is missing, since it reads as empty and gives no queries.
    ASSERT_FALSE(consultas.empty());
    for (const auto& [consulta, esperado] : consultas) {
      // Cut at the first blank: "dados select ..." runs "select ..." on the shop's dados folder.
      const auto espaco = consulta.find(' ');
      const fs::path arquivo = temp / "consulta.sql";
      Gravar(arquivo, consulta.substr(espaco + 1));
      const auto r = RunTool("rovida/rovida", "sql " + loja + "/" + consulta.substr(0, espaco) +
                                                  " " + arquivo.string());
      EXPECT_EQ(r.exit_code, 0) << r.out;
      std::string obtido = r.out;
      // Leaves one line end where the tool prints several. A blank line between two queries of the
      // rows file would therefore fail the first of them, as its expected text would end in two.
      while (obtido.size() > 1 && obtido[obtido.size() - 1] == '\n' &&
             obtido[obtido.size() - 2] == '\n')
        obtido.pop_back();
      EXPECT_EQ(obtido, esperado) << consulta;
    }
  }
  // With an empty folder the loop would check nothing and the test would pass; this sets the least
  // number of journeys.
  EXPECT_GE(jornadas, 3);
}

// One script, the exit code it must give and the text its output must end with.
struct TCasoErro {
  const char* script;
  int saida;
  const char* linha;  // the runner's last line
};

TEST(FlowErrors, StepsThatCannotBeCarriedOutAndErrorsOfTheLogic) {
  const std::vector<TCasoErro> casos = {
      {"key Enter\nkey Hyper\n", 2, "line 2: unknown key Hyper"},
      {"key Enter super\n", 2, "line 1: unknown modifier super (shift, ctrl or alt)"},
      {"# nothing\nfocus edtnada\n", 2, "line 2: no control edtnada on Tfrmprinc"},
      {"open Tfrmnada\n", 2, "line 1: unknown form Tfrmnada"},
      {"device balanca 1,250\n", 2,
       "line 1: device: unknown device \"balanca\" (scale, tef, pinpad, agent, pix)"},
      {"device scale 1.250\ndevice tef approve brand=VISA\n", 2,
       "line 2: device tef approve: unknown argument \"brand\" (expected acquirer, auth, flag, "
       "nsu)"},
      // A quoted value may hold blanks.
      {"device tef deny reason=\"CARTAO RECUSADO\"\ndevice scale 1.250 -0.5\ndevice pix paid\n", 0,
       "flow ended"},
      {"dance\n", 2, "line 1: unknown step dance"},
      {"type \"abc\n", 2, "line 1: unterminated string"},
      {"set edtref\n", 2, "line 1: usage: set CONTROL \"VALUE\""},
      {"click status\n", 2, "line 1: control status cannot be clicked"},
      {"wait soon\n", 2, "line 1: wait takes a number of seconds: soon"},
      {"answer Alerta maybe\n", 2, "line 1: unknown reply maybe (ok, esc, yes or no)"},
      {"answer Tfrmbuscacli ok \"NINGUEM\"\nkey F2\n", 2,
       "line 1: no row \"NINGUEM\" in Tfrmbuscacli"},
      {"answer Alerta yes\nkey Esc\ntype \"1\"\n", 2, "line 3: no screen is open"},
      {"answer Tfrmbuscacli ok \"CONSUMIDOR\"\nkey F2\n", 0, "flow ended"},
  };
  test_support::TempFolder temp;
  // All the cases share this shop, unlike the journeys, so a case added here finds whatever the
  // ones before it changed.
  const std::string loja = NovaLoja(temp);
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.script);
    const fs::path script = temp / "caso.flow";
    Gravar(script, caso.script);
    const auto run = Flow(loja, script.string());
    EXPECT_EQ(run.exit_code, caso.saida) << run.out;
    std::string ultima = run.out;
    if (!ultima.empty() && ultima.back() == '\n') ultima.pop_back();
    // From "a\nb", once the final line end is removed, this keeps "b". With a single line rfind
    // gives npos, and npos + 1 wraps to 0, which keeps the whole text.
    ultima = ultima.substr(ultima.rfind('\n') + 1);
    EXPECT_EQ(ultima, caso.linha) << run.out;
  }
  // An error nothing handles: the shared database taken away under the run.
  fs::remove_all(loja + "/dados");
  const fs::path script = temp / "caso.flow";
  Gravar(script, "key Enter\n");
  const auto run = Flow(loja, script.string());
  // Exit code 1 sets an error raised by the application apart from a step the runner refuses,
  // which gives 2.
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_NE(run.out.find(": error: "), std::string::npos) << run.out;
}

// Neither call gets as far as running a step: one has no arguments, the other a folder that does
// not exist and a month 13.
TEST(FlowErrors, UsageErrorsExitTwo) {
  EXPECT_EQ(RunTool("flow/balcora-flow", "").exit_code, 2);
  EXPECT_EQ(
      RunTool("flow/balcora-flow", "--workdir /nonexistent-folder --clock 2026-13-01 -").exit_code,
      2);
}

}  // namespace
