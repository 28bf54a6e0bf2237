/*
 * Builds a municipality table from the built-in list plus an optional cache file, and searches it
 * by code or by name. The built-in list is parsed once and shared, while each TBalcIBGE object
 * keeps its own merged copy. Each search first clears the previous results and then loads the
 * table if needed, so a load that raises leaves no old results behind.
 */
#include "platform/ibge_municipality_table.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <unordered_map>

#include "platform/balc_exception.h"
#include "platform/ibge_municipality_data.h"
#include "platform/ibge_states.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

// The state comes from the code's first two digits: 3550308 / 100000 = 35, which gives "SP".
TBalcIBGECidade Cidade(int codigo, std::string nome) {
  TBalcIBGECidade c;
  c.CodMunicipio = codigo;
  c.Municipio = std::move(nome);
  c.CodUF = codigo / 100000;
  c.UF = SiglaDaUF(c.CodUF);
  return c;
}

// Table names and searched names must both pass through this function, or they would not compare
// equal: "São Paulo" becomes "SAO PAULO".
std::string ChaveNome(std::string_view nome) {
  return MaiusculasASCII(Aparar(RemoverAcentos(nome)));
}

// The next line of `texto` (without its line break), consumed.
std::string_view ProximaLinha(std::string_view& texto) {
  const auto fim = texto.find('\n');
  const std::string_view linha = texto.substr(0, fim);
  texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 1);
  return linha;
}

std::vector<TBalcIBGECidade> LerLista() {
  std::vector<TBalcIBGECidade> lista;
  std::string_view dados = DadosMunicipiosIBGE();
  ProximaLinha(dados);  // header
  while (!dados.empty()) {
    const std::string_view linha = ProximaLinha(dados);
    const auto t1 = linha.find('\t');
    // With no tab at all, t1 is npos and t1 + 1 wraps to 0, so this search fails too; testing t2
    // alone covers both cases.
    const auto t2 = linha.find('\t', t1 + 1);
    int codigo = 0;
    if (t2 == std::string_view::npos ||
        std::from_chars(linha.data(), linha.data() + t1, codigo).ec != std::errc())
      continue;
    lista.push_back(Cidade(codigo, std::string(linha.substr(t2 + 1))));
  }
  return lista;
}

[[noreturn]] void LinhaInvalida(int numero, const std::string& arquivo) {
  throw EBalcException("Linha " + std::to_string(numero) +
                       " inválida no arquivo de municípios: " + arquivo);
}

}  // namespace

// The static is filled on the first call, and the reference stays valid for the rest of the
// program.
const std::vector<TBalcIBGECidade>& MunicipiosIBGE() {
  static const std::vector<TBalcIBGECidade> lista = LerLista();
  return lista;
}

// Loads again only when the path in `CacheArquivo` changes; new content under the same path is not
// noticed. The work is done on a local table, so a malformed line raises before the members are
// touched and the next search tries again.
void TBalcIBGE::Carregar() {
  if (carregado_ && carregado_de_ == CacheArquivo) return;
  std::vector<TBalcIBGECidade> tabela = MunicipiosIBGE();

  if (!CacheArquivo.empty()) {
    std::ifstream in(CacheArquivo, std::ios::binary);
    std::unordered_map<int, std::size_t> posicao;
    for (std::size_t i = 0; i < tabela.size(); ++i) posicao[tabela[i].CodMunicipio] = i;
    std::string linha;
    int numero = 0;
    while (in && std::getline(in, linha)) {
      ++numero;
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      if (Aparar(linha).empty()) continue;
      const auto p1 = linha.find(';');
      const auto p2 = p1 == std::string::npos ? p1 : linha.find(';', p1 + 1);
      const std::string codigo = p1 == std::string::npos ? "" : Aparar(linha.substr(0, p1));
      // The size and digit tests come before std::stoi, which would raise its own exceptions on
      // other text. A line such as "3550308;São Paulo;SP" passes.
      if (p2 == std::string::npos || codigo.size() != 7 || !SoDigitos(codigo) ||
          !CodigoMunicipioIBGEValido(std::stoi(codigo)))
        LinhaInvalida(numero, CacheArquivo);
      TBalcIBGECidade c = Cidade(std::stoi(codigo), Aparar(linha.substr(p1 + 1, p2 - p1 - 1)));
      // The state must agree with the one derived from the code, in upper case; a further ";" in
      // the line would land here and be refused.
      if (Aparar(linha.substr(p2 + 1)) != c.UF) LinhaInvalida(numero, CacheArquivo);
      // For a new code, tabela.size() is the index that the push_back below fills. A code repeated
      // in the file finds its earlier entry, so its last line wins.
      const auto [it, nova] = posicao.emplace(c.CodMunicipio, tabela.size());
      if (nova) {
        tabela.push_back(std::move(c));
      } else {
        tabela[it->second] = std::move(c);
      }
    }
    // New codes were appended at the end; the binary search by code needs them in order.
    std::stable_sort(tabela.begin(), tabela.end(), [](const auto& a, const auto& b) {
      return a.CodMunicipio < b.CodMunicipio;
    });
  }
  chaves_.clear();
  chaves_.reserve(tabela.size());
  // Built after the sort, because chaves_[i] must belong to tabela_[i].
  for (const auto& c : tabela) chaves_.push_back(ChaveNome(c.Municipio));
  tabela_ = std::move(tabela);
  carregado_de_ = CacheArquivo;
  carregado_ = true;
}

int TBalcIBGE::BuscarPorCodigo(int codigo) {
  cidades_.clear();
  Carregar();
  const auto it = std::lower_bound(
      tabela_.begin(), tabela_.end(), codigo,
      [](const TBalcIBGECidade& c, int valor) { return c.CodMunicipio < valor; });
  if (it != tabela_.end() && it->CodMunicipio == codigo) cidades_.push_back(*it);
  return static_cast<int>(cidades_.size());
}

int TBalcIBGE::BuscarPorNome(std::string_view nome, std::string_view uf, bool exata) {
  cidades_.clear();
  Carregar();
  const std::string procurado = ChaveNome(nome);
  // An empty name would be a prefix of every key and return the whole table.
  if (procurado.empty()) return 0;
  const std::string estado = MaiusculasASCII(Aparar(uf));
  for (std::size_t i = 0; i < tabela_.size(); ++i) {
    if (!estado.empty() && tabela_[i].UF != estado) continue;
    const std::string& chave = chaves_[i];
    if (exata ? chave == procurado : chave.rfind(procurado, 0) == 0)
      cidades_.push_back(tabela_[i]);
  }
  return static_cast<int>(cidades_.size());
}

}  // namespace platform
