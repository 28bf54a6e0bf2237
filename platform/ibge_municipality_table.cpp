#include "platform/ibge_municipality_table.h"

#include <fstream>
#include <string>

#include "platform/balc_exception.h"
#include "platform/ibge_states.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

struct Embutido {
  int codigo;
  const char* nome;
};

// Municipalities shipped with the program: the 27 state capitals and the
// few others the program meets in its own samples.
constexpr Embutido kEmbutidos[] = {
    {1100205, "Porto Velho"},     {1200401, "Rio Branco"},   {1302603, "Manaus"},
    {1400100, "Boa Vista"},       {1501402, "Belém"},        {1600303, "Macapá"},
    {1721000, "Palmas"},          {2111300, "São Luís"},     {2211001, "Teresina"},
    {2304400, "Fortaleza"},       {2408102, "Natal"},        {2507507, "João Pessoa"},
    {2611606, "Recife"},          {2704302, "Maceió"},       {2800308, "Aracaju"},
    {2927408, "Salvador"},        {3106200, "Belo Horizonte"}, {3205309, "Vitória"},
    {3304557, "Rio de Janeiro"},  {3550308, "São Paulo"},    {4106902, "Curitiba"},
    {4205407, "Florianópolis"},   {4314902, "Porto Alegre"}, {4319901, "Sapiranga"},
    {4322608, "Venâncio Aires"},  {5002704, "Campo Grande"}, {5103403, "Cuiabá"},
    {5208707, "Goiânia"},         {5300108, "Brasília"},
};

TBalcIBGECidade Cidade(int codigo, std::string nome) {
  TBalcIBGECidade c;
  c.CodMunicipio = codigo;
  c.Municipio = std::move(nome);
  c.CodUF = codigo / 100000;
  c.UF = SiglaDaUF(c.CodUF);
  return c;
}

std::string ChaveNome(std::string_view nome) {
  return MaiusculasASCII(Aparar(RemoverAcentos(nome)));
}

}  // namespace

void TBalcIBGE::Carregar() {
  if (carregado_ && carregado_de_ == CacheArquivo) return;
  std::vector<TBalcIBGECidade> tabela;
  for (const auto& e : kEmbutidos) tabela.push_back(Cidade(e.codigo, e.nome));

  if (!CacheArquivo.empty()) {
    std::ifstream in(CacheArquivo, std::ios::binary);
    std::string linha;
    int numero = 0;
    while (in && std::getline(in, linha)) {
      ++numero;
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      if (Aparar(linha).empty()) continue;
      const auto p1 = linha.find(';');
      const auto p2 = p1 == std::string::npos ? p1 : linha.find(';', p1 + 1);
      const std::string codigo = p1 == std::string::npos ? "" : Aparar(linha.substr(0, p1));
      if (p2 == std::string::npos || codigo.size() != 7 || !SoDigitos(codigo) ||
          !CodigoMunicipioIBGEValido(std::stoi(codigo))) {
        throw EBalcException("Linha " + std::to_string(numero) +
                             " inválida no arquivo de municípios: " + CacheArquivo);
      }
      const int cod = std::stoi(codigo);
      TBalcIBGECidade c = Cidade(cod, Aparar(linha.substr(p1 + 1, p2 - p1 - 1)));
      const std::string uf = Aparar(linha.substr(p2 + 1));
      if (uf != c.UF) {
        throw EBalcException("Linha " + std::to_string(numero) +
                             " inválida no arquivo de municípios: " + CacheArquivo);
      }
      bool trocado = false;
      for (auto& t : tabela)
        if (t.CodMunicipio == cod) {
          t = c;
          trocado = true;
        }
      if (!trocado) tabela.push_back(std::move(c));
    }
  }
  tabela_ = std::move(tabela);
  carregado_de_ = CacheArquivo;
  carregado_ = true;
}

int TBalcIBGE::BuscarPorCodigo(int codigo) {
  cidades_.clear();
  Carregar();
  for (const auto& c : tabela_)
    if (c.CodMunicipio == codigo) cidades_.push_back(c);
  return static_cast<int>(cidades_.size());
}

int TBalcIBGE::BuscarPorNome(std::string_view nome, std::string_view uf, bool exata) {
  cidades_.clear();
  Carregar();
  const std::string procurado = ChaveNome(nome);
  if (procurado.empty()) return 0;
  const std::string estado = MaiusculasASCII(Aparar(uf));
  for (const auto& c : tabela_) {
    if (!estado.empty() && c.UF != estado) continue;
    const std::string chave = ChaveNome(c.Municipio);
    if (exata ? chave == procurado : chave.rfind(procurado, 0) == 0) cidades_.push_back(c);
  }
  return static_cast<int>(cidades_.size());
}

}  // namespace platform
