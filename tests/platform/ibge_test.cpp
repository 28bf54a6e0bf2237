#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/balc_exception.h"
#include "platform/ibge_municipality_table.h"
#include "platform/ibge_states.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

TEST(IbgeStates, CodesAndAbbreviations) {
  EXPECT_EQ(SiglaDaUF(35), "SP");
  EXPECT_EQ(SiglaDaUF(53), "DF");
  EXPECT_EQ(SiglaDaUF(90), "");
  EXPECT_EQ(CodigoDaUF("RS"), 43);
  EXPECT_EQ(CodigoDaUF("rs"), 0);
  int estados = 0;
  for (int c = 0; c < 100; ++c) estados += SiglaDaUF(c).empty() ? 0 : 1;
  EXPECT_EQ(estados, 27);
}

TEST(IbgeStates, MunicipalityCheckDigit) {
  // 355030: 3 + (5*2=10 -> 1) + 5 + 0 + 3 + 0 = 12 -> 10 - 2 = 8.
  EXPECT_EQ(DigitoMunicipioIBGE("355030"), 8);
  // 530010: 5 + 6 + 0 + 0 + 1 + 0 = 12 -> 8.
  EXPECT_EQ(DigitoMunicipioIBGE("530010"), 8);
  // 432260: 4 + 6 + 2 + (2*2=4) + 6 + 0 = 22 -> 8.
  EXPECT_EQ(DigitoMunicipioIBGE("432260"), 8);
  // 140010: 1 + 8 + 0 + 0 + 1 + 0 = 10 -> 0.
  EXPECT_EQ(DigitoMunicipioIBGE("140010"), 0);
  EXPECT_EQ(DigitoMunicipioIBGE("35503"), -1);
  EXPECT_EQ(DigitoMunicipioIBGE("35503x"), -1);
  EXPECT_TRUE(CodigoMunicipioIBGEValido(3550308));
  EXPECT_FALSE(CodigoMunicipioIBGEValido(3550307));
  EXPECT_FALSE(CodigoMunicipioIBGEValido(9950308));
}

TEST(IbgeTable, FindsShippedMunicipalitiesByCodeAndName) {
  TBalcIBGE tabela;
  ASSERT_EQ(tabela.BuscarPorNome("SAO PAULO", "SP"), 1);
  EXPECT_EQ(tabela.Cidades().front().CodMunicipio, 3550308);
  EXPECT_EQ(tabela.Cidades().front().Municipio, "São Paulo");
  ASSERT_EQ(tabela.BuscarPorCodigo(4322608), 1);
  EXPECT_EQ(tabela.Cidades().front().UF, "RS");
  EXPECT_EQ(tabela.BuscarPorNome("porto", "", false), 2);  // Porto Velho, Porto Alegre
  EXPECT_EQ(tabela.BuscarPorNome("Natal", "RS"), 0);
  EXPECT_EQ(tabela.BuscarPorCodigo(1234567), 0);
  EXPECT_EQ(tabela.BuscarPorNome("", ""), 0);
}

class IbgeCache : public ::testing::Test {
 protected:
  void Escreve(const std::string& texto) {
    std::ofstream(arquivo_, std::ios::binary) << texto;
  }
  test_support::TempFolder pasta_;
  std::filesystem::path arquivo_ = pasta_ / "BalcIBGE.txt";
};

TEST_F(IbgeCache, AddsTheMunicipalitiesOfTheCacheFile) {
  Escreve("4307609;Municipio Teste;RS\r\n\r\n3550308;SAO PAULO (SP);SP\n");
  TBalcIBGE tabela;
  tabela.CacheArquivo = arquivo_.string();
  ASSERT_EQ(tabela.BuscarPorCodigo(4307609), 1);
  EXPECT_EQ(tabela.Cidades().front().Municipio, "Municipio Teste");
  ASSERT_EQ(tabela.BuscarPorCodigo(3550308), 1);  // replaced, not doubled
  EXPECT_EQ(tabela.Cidades().front().Municipio, "SAO PAULO (SP)");
}

TEST_F(IbgeCache, MalformedLinesRaise) {
  for (const char* ruim : {"4307608;Municipio Teste;RS\n", "4307609;Municipio Teste\n", "43076;Municipio Teste;RS\n",
                           "4307609;Municipio Teste;SC\n", "abc\n"}) {
    Escreve(ruim);
    TBalcIBGE tabela;
    tabela.CacheArquivo = arquivo_.string();
    EXPECT_THROW(tabela.BuscarPorCodigo(4307609), EBalcException) << ruim;
  }
}

TEST_F(IbgeCache, MissingFileLeavesTheShippedTable) {
  TBalcIBGE tabela;
  tabela.CacheArquivo = (arquivo_.parent_path() / "nao_existe_balc.txt").string();
  EXPECT_EQ(tabela.BuscarPorCodigo(5300108), 1);
}

}  // namespace
}  // namespace platform
