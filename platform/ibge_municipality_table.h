// TBalcIBGE: the IBGE municipality table. It holds the national list
// shipped inside the program (every municipality of the IBGE table, see
// resources/ibge/README.md) and, when its cache file exists, the lines of
// that file, one "code;name;UF" each: a code already known takes the name
// of the file, a new one is added. There is no download.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TBalcIBGECidade {
  int CodMunicipio = 0;
  std::string Municipio;  // UTF-8, as published
  std::string UF;
  int CodUF = 0;
};

// The municipalities shipped with the program, in code order.
const std::vector<TBalcIBGECidade>& MunicipiosIBGE();

class TBalcIBGE {
 public:
  // Full path of the cache file; empty means none.
  std::string CacheArquivo;

  // Cities found by the last search.
  const std::vector<TBalcIBGECidade>& Cidades() const { return cidades_; }

  // Finds the municipality with that code; returns how many were found
  // (0 or 1). A malformed cache file raises EBalcException.
  int BuscarPorCodigo(int codigo);

  // Finds municipalities by name, ignoring case and accents, within a state
  // when `uf` is not empty; with `exata` false the name may be a prefix.
  // Returns how many were found, in code order.
  int BuscarPorNome(std::string_view nome, std::string_view uf = {}, bool exata = true);

 private:
  void Carregar();

  std::vector<TBalcIBGECidade> tabela_;  // in code order
  std::vector<std::string> chaves_;       // name of each, upper case without accents
  std::string carregado_de_;
  bool carregado_ = false;
  std::vector<TBalcIBGECidade> cidades_;
};

}  // namespace platform
