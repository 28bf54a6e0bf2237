#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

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
  // Published codes that break the rule, and their neighbours that do not.
  EXPECT_TRUE(CodigoMunicipioIBGEValido(2201919));
  EXPECT_TRUE(CodigoMunicipioIBGEValido(5203962));
  EXPECT_FALSE(CodigoMunicipioIBGEValido(2201918));
  EXPECT_FALSE(CodigoMunicipioIBGEValido(5203963));
  EXPECT_TRUE(CodigoMunicipioIBGEValido(5101837));  // Boa Esperança do Norte
}

TEST(IbgeTable, FindsShippedMunicipalitiesByCodeAndName) {
  TBalcIBGE tabela;
  ASSERT_EQ(tabela.BuscarPorNome("SAO PAULO", "SP"), 1);
  EXPECT_EQ(tabela.Cidades().front().CodMunicipio, 3550308);
  EXPECT_EQ(tabela.Cidades().front().Municipio, "São Paulo");
  ASSERT_EQ(tabela.BuscarPorCodigo(4322608), 1);
  EXPECT_EQ(tabela.Cidades().front().UF, "RS");
  EXPECT_EQ(tabela.Cidades().front().Municipio, "Venâncio Aires");
  // "Boa Esperança" is a municipality of MG, ES and PR.
  ASSERT_EQ(tabela.BuscarPorNome("boa esperanca"), 3);
  EXPECT_EQ(tabela.Cidades()[0].CodMunicipio, 3107109);
  EXPECT_EQ(tabela.Cidades()[2].CodMunicipio, 4103008);
  ASSERT_EQ(tabela.BuscarPorNome("Boa Esperança", "es"), 1);
  EXPECT_EQ(tabela.Cidades().front().CodMunicipio, 3201001);
  // Prefixes: Porto Velho, Porto Alegre, Porto Seguro...; in RO only one.
  EXPECT_GT(tabela.BuscarPorNome("porto", "", false), 20);
  ASSERT_EQ(tabela.BuscarPorNome("porto", "RO", false), 1);
  EXPECT_EQ(tabela.Cidades().front().CodMunicipio, 1100205);
  EXPECT_EQ(tabela.BuscarPorNome("Natal", "RS"), 0);
  EXPECT_EQ(tabela.BuscarPorCodigo(1234567), 0);
  EXPECT_EQ(tabela.BuscarPorNome("", ""), 0);
}

// The shipped list is the resource file, line for line: every code passes
// its check digit (the nine published exceptions included) and finds its
// name, and every name finds its code within its state.
TEST(IbgeTable, ShippedListIsTheResourceFile) {
  std::ifstream in(std::string(BALCORA_RESOURCES_DIR) + "/ibge/municipios.tsv", std::ios::binary);
  ASSERT_TRUE(in);
  std::string linha;
  std::getline(in, linha);
  EXPECT_EQ(linha, "codigo\tuf\tnome");
  TBalcIBGE tabela;
  std::vector<int> codigos;
  std::size_t fora_da_regra = 0;
  while (std::getline(in, linha)) {
    const auto t1 = linha.find('\t');
    const auto t2 = linha.find('\t', t1 + 1);
    ASSERT_NE(t2, std::string::npos) << linha;
    const int codigo = std::stoi(linha.substr(0, t1));
    const std::string uf = linha.substr(t1 + 1, t2 - t1 - 1);
    const std::string nome = linha.substr(t2 + 1);
    codigos.push_back(codigo);
    EXPECT_TRUE(CodigoMunicipioIBGEValido(codigo)) << linha;
    if (DigitoMunicipioIBGE(linha.substr(0, 6)) != linha[6] - '0') ++fora_da_regra;
    ASSERT_EQ(tabela.BuscarPorCodigo(codigo), 1) << linha;
    EXPECT_EQ(tabela.Cidades().front().UF, uf) << linha;
    EXPECT_EQ(tabela.Cidades().front().Municipio, nome) << linha;
    ASSERT_EQ(tabela.BuscarPorNome(nome, uf), 1) << linha;
    EXPECT_EQ(tabela.Cidades().front().CodMunicipio, codigo) << linha;
  }
  EXPECT_EQ(codigos.size(), 5571u);  // the 5,570 of 2014 and Boa Esperança do Norte
  EXPECT_EQ(fora_da_regra, 9u);
  EXPECT_TRUE(std::is_sorted(codigos.begin(), codigos.end()));
  EXPECT_EQ(std::adjacent_find(codigos.begin(), codigos.end()), codigos.end());
  EXPECT_EQ(MunicipiosIBGE().size(), codigos.size());
  std::set<std::string> estados;
  for (const auto& c : MunicipiosIBGE()) estados.insert(c.UF);
  EXPECT_EQ(estados.size(), 27u);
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
  Escreve("5101845;Boa Esperança do Sul;MT\r\n\r\n3550308;SAO PAULO (SP);SP\n");
  TBalcIBGE tabela;
  tabela.CacheArquivo = arquivo_.string();
  ASSERT_EQ(tabela.BuscarPorCodigo(5101845), 1);  // a code the list lacks
  EXPECT_EQ(tabela.Cidades().front().Municipio, "Boa Esperança do Sul");
  ASSERT_EQ(tabela.BuscarPorCodigo(3550308), 1);  // replaced, not doubled
  EXPECT_EQ(tabela.Cidades().front().Municipio, "SAO PAULO (SP)");
  EXPECT_EQ(tabela.BuscarPorNome("sao paulo", "SP"), 0);
  // Found in code order with the shipped ones.
  ASSERT_EQ(tabela.BuscarPorNome("Boa Esperanca", "MT", false), 2);
  EXPECT_EQ(tabela.Cidades()[0].CodMunicipio, 5101837);
  EXPECT_EQ(tabela.Cidades()[1].CodMunicipio, 5101845);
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
