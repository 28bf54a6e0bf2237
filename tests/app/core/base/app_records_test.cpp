// The transmission outcome of the authority's status codes, and records
// as values whose lists are shared.
#include <gtest/gtest.h>

#include "app/core/base/app_records.h"

namespace app {
namespace {

TEST(AppRecords, AuthorityStatusGivesTheOutcome) {
  // Each row holds a status code and then the expected (retorno, cStat) pair. The codes 100, 150
  // and 124 all come back as cStat 100 with retorno 0, while the others keep their own number, so
  // 204 gives {4, 204}.
  const std::pair<int, std::pair<int, int>> casos[] = {
      {100, {0, 100}}, {150, {0, 100}}, {124, {0, 100}}, {110, {5, 110}},
      {204, {4, 204}}, {999, {4, 999}}, {108, {6, 108}},
  };
  for (const auto& [cStat, esperado] : casos) {
    const auto r = ClassificarRetornoSefaz(cStat, "motivo");
    EXPECT_EQ(std::make_pair(r.retorno, r.cStat), esperado) << cStat;
    EXPECT_EQ(r.xMotivo, "motivo");
  }
}

TEST(AppRecords, CopiesAreIndependentButShareTheirLists) {
  TPagamento a;
  TPgto linha;
  linha.forma = "DINHEIRO";
  linha.valor = 10;
  a.pagamentos.push_back(linha);
  TPagamento b = a;
  b.pagamentos[0].valor = 20;
  EXPECT_EQ(a.pagamentos[0].valor, 10);
  TGuia_Producao guia;
  // The lines sit behind a shared_ptr, so the copy taken before push_back sees the second line as
  // well, whereas pagamentos above copies its elements.
  guia.linhas = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"1 X-BURGER"});
  const TGuia_Producao copia = guia;
  guia.linhas->push_back("2 REFRI");
  EXPECT_EQ(copia.linhas->size(), 2u);
}

}  // namespace
}  // namespace app
