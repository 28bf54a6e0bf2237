// The engine's fitting, as a property: whatever the text, face, size and
// box, a drawn line is never wider than its box. Seeded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/report/qt_report_engine.h"

namespace fiscal {
namespace {

// Property: whatever the text and box, a drawn line is never wider than
// its box.
TEST(MotorQtAjuste, TextNeverWiderThanItsBox) {
  auto motor = platform::report::CriarMotorRelatoriosQt();
  std::mt19937 gerador(20240315);
  const std::vector<std::string> palavras = {"NOTA", "FISCAL", "ELETRÔNICA", "R$", "1.234,56",
                                             "AVENIDA", "Ç", "WWWWWWWWWWWW", "i", "PRODUTO"};
  const std::vector<std::string> fontes = {"Arial", "Times New Roman", "Courier New", "Lucida Console"};
  TRLRelatorio r;
  for (int i = 0; i < 300; ++i) {
    std::string t;
    const int n = 1 + static_cast<int>(gerador() % 12);
    for (int k = 0; k < n; ++k) t += (k ? " " : "") + palavras[gerador() % palavras.size()];
    TRLBanda b;
    b.Altura = 40;
    TRLItem item;
    item.Texto = t;
    item.Largura = 5 + gerador() % 300;
    item.Altura = 30;
    item.Fonte.Tamanho = 5 + gerador() % 14;
    item.Fonte.Nome = fontes[gerador() % fontes.size()];
    item.Fonte.Negrito = gerador() % 2;
    item.QuebraLinha = gerador() % 2;
    item.Rotacao = gerador() % 5 == 0 ? 90 : 0;
    if (item.Rotacao == 90) std::swap(item.Largura, item.Altura);
    b.Adicionar(item);
    r.Adicionar(b);
  }
  std::vector<TRLTextoDesenhado> rastro;
  motor->Rastro = &rastro;
  std::ostringstream pdf;
  motor->GerarPDF({&r}, {}, pdf);
  motor->Rastro = nullptr;
  ASSERT_GT(rastro.size(), 300u);
  for (const auto& d : rastro) EXPECT_LE(d.LarguraTexto, d.LarguraCaixa + 1e-6) << d.Texto;
}

}  // namespace
}  // namespace fiscal
