#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/model/codes/municipality_lookup.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace fiscal {
namespace {

TEST(MunicipalityLookup, ByCodeAndByName) {
  std::string uf = "x", nome = "x";
  BuscarMunicipioPorCodigo(3550308, uf, "", true, nome);
  EXPECT_EQ(uf, "SP");
  EXPECT_EQ(nome, "São Paulo");
  BuscarMunicipioPorCodigo(9950308, uf, "", true, nome);  // no such state
  EXPECT_EQ(uf, "");
  EXPECT_EQ(nome, "");
  EXPECT_EQ(BuscarCodigoMunicipio("VENANCIO AIRES", "RS", ""), 4322608);
  EXPECT_EQ(BuscarCodigoMunicipio("Venâncio Aires", "SC", ""), 0);
}

TEST(MunicipalityLookup, BrokenCacheRaisesOnlyWhenAsked) {
  const test_support::TempFolder temp;
  const std::filesystem::path& pasta = temp.Path();
  test_support::WriteFileText(pasta / "BalcIBGE.txt", "not a municipality line\n");
  std::string uf, nome;
  EXPECT_THROW(BuscarMunicipioPorCodigo(3550308, uf, pasta.string(), true, nome),
               EBalcDFeException);
  EXPECT_NO_THROW(BuscarMunicipioPorCodigo(3550308, uf, pasta.string(), false, nome));
  EXPECT_EQ(nome, "");
  EXPECT_EQ(BuscarCodigoMunicipio("Curitiba", "PR", pasta.string()), 0);
}

}  // namespace
}  // namespace fiscal
