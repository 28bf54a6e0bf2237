// The operation log's line and daily file, and the line files of "temp".
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/base/app_errors.h"
#include "app/core/base/system_routines.h"
#include "app/core/services/operation_log.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

// Checks the log in two stages: the pure functions that format a line and name a file from a given
// time, then a log object writing real files in a temporary folder. A line is time, workstation,
// message and operator joined by ":".
TEST(OperationLog, LineAndDailyFileName) {
  const auto quando = platform::EncodeDateTime(2026, 3, 7, 9, 5, 4, 999);
  EXPECT_EQ(LinhaDeLog(quando, "CAIXA01", "ENTRA NO SISTEMA", "MARIA"),
            "07-03-2026 09:05:04:CAIXA01:ENTRA NO SISTEMA:MARIA");
  // No secondary operator: the line ends in ":"; a ":" in the message stays.
  EXPECT_EQ(LinhaDeLog(quando, "PDV", "CUPOM: 15", ""), "07-03-2026 09:05:04:PDV:CUPOM: 15:");
  // The stamp takes 19 characters and its ":" sits at index 19, so the workstation starts at index
  // 20.
  EXPECT_EQ(LinhaDeLog(quando, "PDV", "X", "").substr(20, 3), "PDV");
  // The file name puts the year first, so names sort by date, while the line itself puts the day
  // first.
  EXPECT_EQ(NomeArquivoLog(quando), "log_20260307.txt");
}

TEST(OperationLog, LinesAreAppendedInTheSystemCodePage) {
  test_support::TempFolder pasta;
  std::filesystem::create_directory(pasta / "tovra_log");
  std::filesystem::create_directory(pasta / "temp");
  std::string operador;
  // The operator comes from a callback that captures the variable by reference. The change to
  // "JOÃO" below therefore reaches the second line through the same log object.
  TLogOperacoes log(pasta.Text(), [&] { return operador; });
  log.Gravar_log("ABERTURA MANUAL DA GAVETA");
  operador = "JOÃO";
  log.Gravar_log("EXCLUSÃO DE ÍTEM DA TELA DE VENDA");
  const auto arquivo = pasta / "tovra_log" / NomeArquivoLog(platform::Now());
  const std::string bytes = test_support::ReadFileText(arquivo);
  const auto primeira = bytes.find("\r\n");
  ASSERT_NE(primeira, std::string::npos);
  // The first 19 characters depend on the clock and are skipped. The operator was still empty, so
  // the line ends in ":".
  EXPECT_EQ(bytes.substr(19, primeira - 19), ":" + NomeDoComputador() + ":ABERTURA MANUAL DA GAVETA:");
  // The source text is UTF-8, but the file holds one byte per accented letter: C3 for "Ã" and CD
  // for "Í".
  const std::string segunda = ":EXCLUS\xC3O DE \xCDTEM DA TELA DE VENDA:JO\xC3O\r\n";
  // Sizes are unsigned: with a shorter file the subtraction below would wrap round and substr
  // would throw.
  ASSERT_GT(bytes.size(), segunda.size());
  EXPECT_EQ(bytes.substr(bytes.size() - segunda.size()), segunda);
  log.GravaLinhaArquivoTemp("update x set y=1;", "pre_1.txt");
  log.GravaLinhaArquivoTemp("update x set y=2;", "pre_1.txt");
  EXPECT_EQ(test_support::ReadFileText(pasta / "temp" / "pre_1.txt"), "update x set y=1;\r\nupdate x set y=2;\r\n");
  // A missing folder is an input/output error for the caller.
  TLogOperacoes sem_pasta((pasta / "nenhuma").string());
  // The object could be built on a missing folder; the error comes with the first write.
  EXPECT_THROW(sem_pasta.Gravar_log("X"), EInOutError);
  EXPECT_THROW(GravaLinhaArquivo("x", (pasta / "nenhuma" / "a.txt").string()), EInOutError);
}

}  // namespace
}  // namespace app
