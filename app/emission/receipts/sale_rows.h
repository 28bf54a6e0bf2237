// The recorded sale as the receipts read it: the header of `cupom` with
// its customer, salesperson and notes, the items with their product
// descriptions and add-ons, and the payments, each read once by the sale
// number (a parameter of every statement).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/core/services/sql_values.h"

namespace rovida {
class TROVIDAQuery;
}

namespace app {

// A copy of the current row of a query: each column's display text and,
// for numbers, its value.
class TLinhaRecibo {
 public:
  static TLinhaRecibo Ler(const rovida::TROVIDAQuery& q);
  bool Nulo(const std::string& coluna) const;
  // Trimmed display text; empty for null or missing.
  std::string Texto(const std::string& coluna) const;
  // 0 for null, missing or not a number.
  double Numero(const std::string& coluna) const;
  long long Inteiro(const std::string& coluna) const;

 private:
  struct TValor {
    std::string nome, texto;
    double numero = 0;
    bool nulo = true;
  };
  std::vector<TValor> colunas_;
  const TValor* Valor(const std::string& coluna) const;
};

struct TComplementoRecibo {
  std::string descricao;
  double valor = 0;
};

struct TItemRecibo {
  long long item = 0;
  long long codigo = 0;
  std::string descricao;
  double qtde = 0;
  double valor_bruto_unitario = 0;
  double desconto_percentual = 0;
  std::string desconto_percentual_texto;  // as the column shows it
  long long impressora = 0;
  std::vector<TComplementoRecibo> complementos;

  double valor_liquido_unitario() const;
  double desconto_valor_total() const;
  double valor_liquido_total() const;
};

struct TPagamentoRecibo {
  std::string forma, venc, dup;
  double liquido = 0, vl_pgto = 0, valor = 0;
  long long evento = 0;
};

struct TVendaRecibo {
  long long numero = 0;
  std::string data, hora;
  std::string codigo, nome, endereco, nro, complemento, bairro, cidade, uf, referencia_endereco,
      telefone, cnpj, ie;
  long long codigo_func = 0;
  std::string nome_func;
  long long tipo_de_venda = 0;
  long long endereco_entrega = 0;
  long long nfce_numero = 0;
  double produtos = 0, desconto = 0, arredondamento = 0, encargos = 0, vl_frete = 0, total = 0;
  std::array<std::string, 4> obs;
  std::vector<TItemRecibo> itens;
  std::vector<TPagamentoRecibo> pagamentos;

  bool TemConvenio() const;
};

// The sale of that number in the shared database; none when no row has it.
std::optional<TVendaRecibo> LerVendaRecibo(long long numero);

// An integer as a statement parameter.
inline std::int64_t Inteiro64(long long v) { return static_cast<std::int64_t>(v); }

// Every row of the select on the shared or the workstation's database.
std::vector<TLinhaRecibo> LinhasDados(const TComandoSQL& comando);
std::vector<TLinhaRecibo> LinhasLocais(const TComandoSQL& comando);

}  // namespace app
