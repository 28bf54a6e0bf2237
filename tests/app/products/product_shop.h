// A shop made from nothing in a temporary folder, started as the program
// starts it, with the product screens' context over it; the dialogs are
// the scripted stand-in. Each test file of this folder includes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_context.h"
#include "engine/client/components/rovida_table.h"
#include "tests/support/shop/shop_workstation.h"

namespace app {
namespace {

struct TProdutoLoja {
  int codigo = 0;
  std::string barra{};
  std::string ref{};
  std::string descricao = "PRODUTO";
  double venda = 0;
  double custo = 0;
  double qtde = 0;
  bool apagado = false;
  std::string codigo_balanca{};
};

class TLojaProdutos : public test_support::ShopWorkstation {
 public:
  TLojaProdutos() {
    Start();
    produtos = std::make_unique<TProdutos>(*principal, ServicosPadrao(principal->Dados()));
    // The start-up makes the scale's loose-weight product: each test starts empty.
    Banco("delete from produtos");
    inicio = dialogs.Shown().size();
  }

  void Banco(const std::string& Sql, TParametrosSQL Parametros = {}) {
    try {
      TConsulta(Dados().dbdados).Executar({Sql, std::move(Parametros)});
    } catch (const std::exception& e) {
      throw std::runtime_error(Sql + ": " + e.what());
    }
  }
  std::string Texto(const std::string& Sql, TParametrosSQL Parametros = {}) {
    return TConsulta(Dados().dbdados).Texto({Sql, std::move(Parametros)});
  }
  int Conta(const std::string& Sql) { return std::stoi(Texto(Sql)); }

  void Produto(const TProdutoLoja& p) {
    TParametrosSQL v;
    v.push_back({"codigo", std::int64_t{p.codigo}});
    v.push_back({"barra", p.barra});
    v.push_back({"ref", p.ref});
    v.push_back({"descricao", p.descricao});
    v.push_back({"venda", p.venda});
    v.push_back({"custo", p.custo});
    v.push_back({"qtde", p.qtde});
    v.push_back({"apagado", p.apagado});
    if (p.codigo_balanca.empty())
      v.push_back({"balanca", TNuloSQL{platform::TFieldType::ftString}});
    else
      v.push_back({"balanca", p.codigo_balanca});
    Banco(
        "insert into produtos(codigo,barra,ref,descricao,un,venda,custo,qtde,apagado,"
        "codigo_balanca) values(:codigo,:barra,:ref,:descricao,'UN',:venda,:custo,:qtde,"
        ":apagado,:balanca)",
        v);
  }

  // The browser's list: products not deleted, by description.
  void Listar() {
    auto& t = produtos->tblprod();
    t.Close();
    t.SetFilterText("apagado<>true");
    t.SetFiltered(true);
    t.SetIndexName("descricao");
    t.Open();
  }
  void Em(int codigo) {
    Listar();
    produtos->tblprod().Locate("codigo", platform::TVariant(codigo), 0);
  }

  std::vector<std::string> Alertas() const { return AlertTexts(inicio); }

  std::unique_ptr<TProdutos> produtos;
  std::size_t inicio = 0;
};

}  // namespace
}  // namespace app
