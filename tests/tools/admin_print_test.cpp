// balcora-admin print: a file's lines through a workstation's receipt
// printer into its devices folder; exit 0 when spooled, 1 with the
// message on standard error when not, 2 for a wrong use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_tool.h"
#include "tests/support/escpos_reader.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using balcora_test::RunTool;
using balcora_test::RunToolSplit;
namespace fs = std::filesystem;

// Gives each test a new shop made by the admin tool's own init command, with the workstation in
// "estacao" beneath it. No receipt printer is set up here; a test that needs one writes it with
// Sql.
class AdminPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = (folder_ / "loja").string();
    ASSERT_EQ(RunTool("admin/balcora-admin", "init " + root_).exit_code, 0);
    workdir_ = root_ + "/estacao";
  }

  // The script goes through a file, rewritten on each call. A failed ASSERT here leaves only this
  // helper; the test is marked failed but carries on.
  void Sql(const std::string& database, const std::string& script) {
    const auto file = folder_ / "script.sql";
    test_support::WriteFileText(file, script);
    const auto r = RunTool("rovida/rovida", "sql " + database + " " + file.string());
    ASSERT_EQ(r.exit_code, 0) << r.out;
  }

  // Standard error is kept apart from standard output, so that a test can compare the "spooled"
  // line exactly and search the message on its own.
  balcora_test::SplitToolResult Print(const std::string& args) {
    return RunToolSplit("admin/balcora-admin", "print " + args, (folder_ / "stderr.txt").string());
  }

  test_support::TempFolder folder_;
  std::string root_, workdir_;
};

TEST_F(AdminPrintTest, FramesTheFileAsAReceiptOrPrintsItAsItIs) {
  Sql(workdir_,
      "UPDATE path SET nfce_porta_40 = 'Caixa 1', NFCE_modelo_impressora_ESC_POS = '4', "
      "Nao_Fiscal_Qtde_Colunas = 40, NFCE_avanco_impressora_ESC_POS = 2, "
      "IMPRESSORA_Nao_Fiscal_codigo = 2");
  Sql(root_ + "/dados",
      "INSERT INTO sistema (fantasia, razao) VALUES ('Padaria Sol', 'Padaria Sol Ltda')");
  const auto lines = folder_ / "linhas.txt";
  // One line ends in CR LF and the other in LF, and the first has bold tags, so the checks below
  // cover both endings and the markup.
  test_support::WriteFileText(lines, "Item <n>1</n>\r\nTotal 10,00\n");

  auto r = Print(workdir_ + " " + lines.string() + " --header --station LOJA2");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The file name is the job's number and the printer's name, with the space of "Caixa 1" turned
  // into an underscore.
  const std::string job = workdir_ + "/devices/001-Caixa_1.bin";
  EXPECT_EQ(r.out, "spooled " + job + "\n");
  const auto printed = test_support::EscPosLines(test_support::ReadFileText(job));
  // An ASSERT, because the checks below index up to 14 and would read past the end of a shorter
  // list.
  ASSERT_EQ(printed.size(), 15u);
  // Centred in the 20 columns of the expanded font.
  EXPECT_EQ(printed[1].text, std::string(6, ' ') + "Padaria Sol" + std::string(3, ' '));
  EXPECT_TRUE(printed[1].expanded);
  EXPECT_EQ(printed[8].text, "Terminal.:LOJA2");
  EXPECT_EQ(printed[9].text, std::string(40, '='));
  EXPECT_EQ(printed[10].text, "Item 1");
  EXPECT_TRUE(printed[10].bold);
  EXPECT_EQ(printed[11].text, "Total 10,00");
  EXPECT_EQ(printed[12].text, std::string(40, '='));
  EXPECT_EQ(printed[14].commands.back().kind, test_support::EscPosKind::Cut);

  // Without --header and with the default station.
  r = Print(workdir_ + " " + lines.string());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The number goes on to 002 in the same folder. Leaving out the header takes away eight of the
  // 15 lines, which leaves 7.
  EXPECT_EQ(
      test_support::EscPosLines(test_support::ReadFileText(workdir_ + "/devices/002-Caixa_1.bin"))
          .size(),
      7u);

  // --printer or --model: the lines as they are, elsewhere.
  const std::string devices = (folder_ / "outros").string();
  r = Print(workdir_ + " " + lines.string() + " --printer Cozinha --model 5 --devices " + devices);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Compared as raw bytes: the tags are gone, CR LF has become LF, and no printer commands or
  // frame lines surround the text.
  EXPECT_EQ(test_support::ReadFileText(devices + "/001-Cozinha.bin"), "Item 1\nTotal 10,00\n");
  r = Print(workdir_ + " " + lines.string() + " --model 5 --devices " + devices);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Without --printer the name is again the workstation's "Caixa 1". The count belongs to the
  // folder, not the printer: 002 follows Cozinha's 001.
  EXPECT_EQ(test_support::ReadFileText(devices + "/002-Caixa_1.bin"), "Item 1\nTotal 10,00\n");
}

TEST_F(AdminPrintTest, AJobThatIsNotSpooledFailsWithTheMessage) {
  const auto lines = folder_ / "linhas.txt";
  test_support::WriteFileText(lines, "Linha\n");
  // A new workstation names no receipt printer.
  auto r = Print(workdir_ + " " + lines.string() + " --header");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Impressora não encontrada"), std::string::npos) << r.err;
  // A refused job must not even create the devices folder.
  EXPECT_FALSE(fs::exists(workdir_ + "/devices"));
  // The print file keeps the job.
  EXPECT_NE(test_support::ReadFileText(workdir_ + "/cupom.txt").find("Linha"), std::string::npos);

  r = Print(workdir_ + " " + (folder_ / "nenhum.txt").string());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("nenhum.txt"), std::string::npos) << r.err;
  r = Print((folder_ / "vazia").string() + " " + lines.string());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("is not a workstation's working folder"), std::string::npos) << r.err;
  // The mistyped folder must be refused without being made as a side effect.
  EXPECT_FALSE(fs::exists(folder_ / "vazia"));
  // Three wrong uses, each giving 2 rather than 1: no file to print, an option without its value,
  // and an unknown option.
  EXPECT_EQ(Print(workdir_).exit_code, 2);
  EXPECT_EQ(Print(workdir_ + " " + lines.string() + " --printer").exit_code, 2);
  EXPECT_EQ(Print(workdir_ + " " + lines.string() + " --cor azul").exit_code, 2);
}

}  // namespace
