// TBalcIBGE: the IBGE municipality table. It starts from the municipalities
// shipped with the program (the state capitals and a few others) and adds
// those of its cache file, one "code;name;UF" line each, when the file
// exists. There is no download: the full national list is not shipped.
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
  // Returns how many were found.
  int BuscarPorNome(std::string_view nome, std::string_view uf = {}, bool exata = true);

 private:
  void Carregar();

  std::vector<TBalcIBGECidade> tabela_;
  std::string carregado_de_;
  bool carregado_ = false;
  std::vector<TBalcIBGECidade> cidades_;
};

}  // namespace platform
