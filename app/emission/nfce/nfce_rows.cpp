#include "app/emission/nfce/nfce_rows.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/core/startup/shop_query.h"
#include "engine/client/components/rovida_query.h"
#include "platform/rounding.h"
#include "platform/text_utils.h"

namespace app {

namespace {

std::string ChaveDaColuna(const std::string& nome) {
  std::string chave = nome;
  std::transform(chave.begin(), chave.end(), chave.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return chave;
}

bool ColunaNumerica(platform::TFieldType tipo) {
  using platform::TFieldType;
  switch (tipo) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftFMTBcd: return true;
    default: return false;
  }
}

}  // namespace

TLinhaNFCe TLinhaNFCe::Ler(const rovida::TROVIDAQuery& q) {
  TLinhaNFCe linha;
  for (int i = 0; i < q.FieldCount(); ++i) {
    const platform::TField& campo = q.Fields(i);
    TValor valor;
    valor.nulo = campo.IsNull();
    if (!valor.nulo) {
      valor.texto = platform::Aparar(campo.AsString());
      if (ColunaNumerica(campo.DataType())) {
        valor.numerico = true;
        valor.numero = campo.AsFloat();
      } else if (campo.DataType() == platform::TFieldType::ftBoolean) {
        valor.logico = campo.AsBoolean();
      } else {
        // A number kept in a text column ("NFCE_Serie" of older data).
        double numero = 0;
        const char* fim = valor.texto.data() + valor.texto.size();
        const auto [p, erro] = std::from_chars(valor.texto.data(), fim, numero);
        if (erro == std::errc() && p == fim && !valor.texto.empty()) {
          valor.numerico = true;
          valor.numero = numero;
        }
      }
    }
    linha.colunas_[ChaveDaColuna(campo.FieldName())] = std::move(valor);
  }
  return linha;
}

const TLinhaNFCe::TValor* TLinhaNFCe::Valor(const std::string& coluna) const {
  const auto it = colunas_.find(ChaveDaColuna(coluna));
  return it == colunas_.end() ? nullptr : &it->second;
}

bool TLinhaNFCe::Existe(const std::string& coluna) const { return Valor(coluna) != nullptr; }

bool TLinhaNFCe::Nulo(const std::string& coluna) const {
  const TValor* v = Valor(coluna);
  return v == nullptr || v->nulo;
}

std::string TLinhaNFCe::Texto(const std::string& coluna) const {
  const TValor* v = Valor(coluna);
  return v == nullptr || v->nulo ? std::string() : v->texto;
}

double TLinhaNFCe::Numero(const std::string& coluna) const {
  const TValor* v = Valor(coluna);
  return v == nullptr || v->nulo || !v->numerico ? 0 : v->numero;
}

double TLinhaNFCe::Numero2(const std::string& coluna) const {
  return platform::RoundABNT(Numero(coluna), 2);
}

int TLinhaNFCe::Inteiro(const std::string& coluna) const {
  return static_cast<int>(Numero(coluna));
}

bool TLinhaNFCe::Logico(const std::string& coluna) const {
  const TValor* v = Valor(coluna);
  return v != nullptr && !v->nulo && v->logico;
}

std::vector<TLinhaNFCe> LerLinhasNFCe(const rovida::TROVIDADatabase& banco,
                                      const TComandoSQL& comando) {
  TConsulta consulta(banco);
  auto& q = consulta.Abrir(comando);
  std::vector<TLinhaNFCe> linhas;
  for (; !q.Eof(); q.Next()) linhas.push_back(TLinhaNFCe::Ler(q));
  q.Close();
  return linhas;
}

std::optional<TLinhaNFCe> LerLinhaNFCe(const rovida::TROVIDADatabase& banco,
                                       const TComandoSQL& comando) {
  auto linhas = LerLinhasNFCe(banco, comando);
  if (linhas.empty()) return std::nullopt;
  return std::move(linhas.front());
}

TLinhaNFCe LerTabelaUnica(const rovida::TROVIDADatabase& banco, const std::string& tabela) {
  auto linha = LerLinhaNFCe(banco, {"select * from " + tabela, {}});
  return linha ? std::move(*linha) : TLinhaNFCe();
}

}  // namespace app
