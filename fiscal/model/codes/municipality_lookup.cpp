/*
 * Finds a municipality's name and state from its code, or its code from name and state, in one
 * table shared by the whole program. Both searches point the table's cache file at the requested
 * folder and then take the first row found. The folder set by one call stays in the shared table,
 * so each lookup that reaches the table sets it again before searching.
 */
#include "fiscal/model/codes/municipality_lookup.h"

#include <filesystem>
#include <memory>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/model/codes/dfe_validation.h"
#include "platform/balc_exception.h"
#include "platform/ibge_municipality_table.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr char kArquivoPadrao[] = "BalcIBGE.txt";

// One table for the whole program, created on first use.
platform::TBalcIBGE& Tabela() {
  static const auto tabela = std::make_unique<platform::TBalcIBGE>();
  return *tabela;
}

std::string PastaDoPrograma() {
  std::error_code erro;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
  // When the link cannot be read, the current working directory stands in for the program's
  // folder.
  if (erro) return std::filesystem::current_path(erro).string();
  return exe.parent_path().string();
}

// Points the cache file at `folder` (the program's folder when blank),
// keeping the file name already configured.
platform::TBalcIBGE& TabelaNaPasta(std::string_view folder) {
  platform::TBalcIBGE& tabela = Tabela();
  // The configured name survives a change of folder: "/a/x.txt" with folder "/b" becomes
  // "/b/x.txt".
  std::string nome = std::filesystem::path(tabela.CacheArquivo).filename().string();
  if (nome.empty()) nome = kArquivoPadrao;
  std::string pasta = platform::Aparar(folder);
  if (pasta.empty()) pasta = PastaDoPrograma();
  if (pasta.back() != '/') pasta += '/';
  tabela.CacheArquivo = pasta + nome;
  return tabela;
}

}  // namespace

void BuscarMunicipioPorCodigo(int codigo, std::string& uf, std::string_view folder, bool raise,
                              std::string& nome) {
  uf.clear();
  nome.clear();
  if (codigo < 0) return;
  const std::string texto = std::to_string(codigo);
  // Rejects a code before the table is touched: 3550308 gives 35 to check as the state, while 5
  // has too few digits to hold one.
  if (texto.size() < 2 || !ValidarCodigoUF(std::stoi(texto.substr(0, 2)))) return;
  try {
    platform::TBalcIBGE& tabela = TabelaNaPasta(folder);
    if (tabela.BuscarPorCodigo(codigo) > 0) {
      uf = tabela.Cidades().front().UF;
      nome = tabela.Cidades().front().Municipio;
    }
  } catch (const platform::EBalcException& e) {
    // With raise false, a failed search looks like a code that was not found, both outputs being
    // empty.
    if (raise) throw EBalcDFeException(e.what());
  }
}

int BuscarCodigoMunicipio(std::string_view nome, std::string_view uf, std::string_view folder) {
  try {
    platform::TBalcIBGE& tabela = TabelaNaPasta(folder);
    if (tabela.BuscarPorNome(nome, uf, true) > 0) return tabela.Cidades().front().CodMunicipio;
  } catch (const platform::EBalcException&) {
    // An unreadable list finds nothing.
  }
  return 0;
}

}  // namespace fiscal
