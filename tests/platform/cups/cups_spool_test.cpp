// The CUPS sink refuses a queue the server does not know. The test points
// libcups at a socket of its own folder where no server listens, so it
// needs no CUPS server and never reaches the machine's.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/cups/cups_spool.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

TEST(CupsSpool, AnUnknownQueueIsRefused) {
  test_support::TempFolder folder;
  ::setenv("CUPS_SERVER", (folder / "cups.sock").c_str(), 1);
  TSpoolCups cups;
  EXPECT_FALSE(cups.ImpressoraExiste("balcora-fila-inexistente"));
  EXPECT_FALSE(cups.ImpressoraExiste(""));
  const TTrabalhoSpool job{.Impressora = "balcora-fila-inexistente",
                           .Documento = "TA - NFC-e - Doc.",
                           .Tipo = TTipoDadosSpool::Raw,
                           .Dados = "\x1B@"};
  try {
    cups.Enviar(job);
    FAIL() << "the job was taken";
  } catch (const ESpoolError& e) {
    EXPECT_STREQ(e.what(), "Impressora não encontrada");
  }
}

}  // namespace
}  // namespace platform
