/*
 * Looks up Brazilian municipalities by code and by name plus state, and checks that the two
 * directions agree. A failed lookup gives empty texts or code 0. The last test passes a folder
 * with a damaged BalcIBGE.txt, where a flag decides between an exception and an empty result; the
 * others pass an empty folder name and expect real entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/model/codes/municipality_lookup.h"
#include "platform/text_utils.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace fiscal {
namespace {

TEST(MunicipalityLookup, ByCodeAndByName) {
  // The fillers prove that the first call writes both outputs. The second call must then clear
  // them, so that nothing from an earlier lookup survives a failed one.
  std::string uf = "x", nome = "x";
  BuscarMunicipioPorCodigo(3550308, uf, "", true, nome);
  EXPECT_EQ(uf, "SP");
  EXPECT_EQ(nome, "São Paulo");
  BuscarMunicipioPorCodigo(9950308, uf, "", true, nome);  // no such state
  EXPECT_EQ(uf, "");
  EXPECT_EQ(nome, "");
  EXPECT_EQ(BuscarCodigoMunicipio("VENANCIO AIRES", "RS", ""), 4322608);
  // The name is right but the state isn't, and the state takes part in the match.
  EXPECT_EQ(BuscarCodigoMunicipio("Venâncio Aires", "SC", ""), 0);
}

// The text in Latin-1: the two-byte UTF-8 forms of U+00C0..U+00FF as one byte.
std::string Latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // U+00C0..U+00FF is 0xC3 followed by 0x80..0xBF, so adding 0x40 to the second byte gives the
    // Latin-1 byte: ã is C3 A3 and becomes E3. Without the cast, a signed char would hold -61 and
    // not equal 0xC3. A 0xC3 at the very end has no partner and is copied as it is.
    if (static_cast<unsigned char>(utf8[i]) == 0xC3 && i + 1 < utf8.size()) {
      out += static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40);
    } else {
      out += utf8[i];
    }
  }
  return out;
}

// Accented names, apostrophes and hyphens go from name to code and back;
// the name is found as published, in upper case without accents, in lower
// case, and in the single-byte (Latin-1) text the database keeps.
TEST(MunicipalityLookup, AccentedNamesRoundTrip) {
  struct Caso {
    const char* nome;
    const char* uf;
    int codigo;
  };
  // Belém stands twice, in PA and in PB, so the name alone can't decide the code.
  const std::vector<Caso> casos = {
      {"São Paulo", "SP", 3550308},              {"Florianópolis", "SC", 4205407},
      {"Goiânia", "GO", 5208707},                {"Cuiabá", "MT", 5103403},
      {"Maceió", "AL", 2704302},                 {"Macapá", "AP", 1600303},
      {"Belém", "PA", 1501402},                  {"Belém", "PB", 2501906},
      {"Brasília", "DF", 5300108},               {"Açailândia", "MA", 2100055},
      {"Araguaína", "TO", 1702109},              {"Ji-Paraná", "RO", 1100122},
      {"Alta Floresta D'Oeste", "RO", 1100015},  {"Olho d'Água das Cunhãs", "MA", 2107407},
      {"Olho-d'Água do Borges", "RN", 2408409},  {"Mãe d'Água", "PB", 2508703},
      {"Itaporanga d'Ajuda", "SE", 2803203},     {"Dias d'Ávila", "BA", 2910057},
      {"Jaboatão dos Guararapes", "PE", 2607901}, {"Mossoró", "RN", 2408003},
      {"Vitória da Conquista", "BA", 2933307},   {"São João del Rei", "MG", 3162500},
      {"Uberlândia", "MG", 3170206},             {"Ribeirão Preto", "SP", 3543402},
      {"Santa Bárbara d'Oeste", "SP", 3545803},  {"Itajaí", "SC", 4208203},
      {"Boa Esperança", "ES", 3201001},          {"Boa Esperança do Norte", "MT", 5101837},
  };
  for (const auto& c : casos) {
    const std::string nome = c.nome;
    const std::string sem_acento = platform::RemoverAcentos(nome);
    EXPECT_EQ(BuscarCodigoMunicipio(nome, c.uf, ""), c.codigo) << nome;
    EXPECT_EQ(BuscarCodigoMunicipio(platform::MaiusculasASCII(sem_acento), c.uf, ""), c.codigo)
        << nome;
    EXPECT_EQ(BuscarCodigoMunicipio(platform::MinusculasASCII(nome), c.uf, ""), c.codigo) << nome;
    EXPECT_EQ(BuscarCodigoMunicipio(Latin1(nome), c.uf, ""), c.codigo) << nome;
    std::string uf, achado;
    BuscarMunicipioPorCodigo(c.codigo, uf, "", true, achado);
    EXPECT_EQ(achado, nome);
    EXPECT_EQ(uf, c.uf);
  }
}

TEST(MunicipalityLookup, BrokenCacheRaisesOnlyWhenAsked) {
  const test_support::TempFolder temp;
  const std::filesystem::path& pasta = temp.Path();
  test_support::WriteFileText(pasta / "BalcIBGE.txt", "not a municipality line\n");
  std::string uf, nome;
  EXPECT_THROW(BuscarMunicipioPorCodigo(3550308, uf, pasta.string(), true, nome),
               EBalcDFeException);
  // With the flag false, the same damaged file gives an empty name instead of an exception. The
  // lookup from name to code takes no such flag and answers 0.
  EXPECT_NO_THROW(BuscarMunicipioPorCodigo(3550308, uf, pasta.string(), false, nome));
  EXPECT_EQ(nome, "");
  EXPECT_EQ(BuscarCodigoMunicipio("Curitiba", "PR", pasta.string()), 0);
}

}  // namespace
}  // namespace fiscal
