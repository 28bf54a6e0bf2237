// A barcode sold into the sale in progress as the code field sells it: the
// product found by its barcode, looked up, sold, and the entry line reset
// (which recomputes the wholesale prices and the totals twice). The shop
// is made in a temporary folder with a register of many products and a
// sale that already holds 100 items; each added item is deleted again
// outside the timing, so every entry meets the same sale.
//
//   bench_sale_entry [PRODUCTS] [ENTRIES]     (default 50000 and 200)
//
// Lines: the time to make the shop, then the median, 90th percentile and
// slowest entry in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/sale_in_progress.h"
#include "tests/support/shop/shop_workstation.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Barra(int codigo) {
  std::string b = "789" + std::to_string(1000000000 + codigo).substr(1);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const int produtos = argc > 1 ? std::atoi(argv[1]) : 50000;
  const int entradas = argc > 2 ? std::atoi(argv[2]) : 200;
  test_support::ShopWorkstation loja;
  const auto inicio = Clock::now();
  loja.Start();
  auto& dados = loja.Dados();
  loja.FillShared([&](app::TConsulta& inserir) {
    for (int codigo = 10; codigo < 10 + produtos; ++codigo)
      inserir.Executar(
          {"insert into produtos(codigo,barra,ref,descricao,un,venda,ncm,qtde,apagado) "
           "values(:codigo,:barra,:ref,:descricao,'UN',:venda,'22021000',10,false)",
           {{"codigo", std::int64_t{codigo}},
            {"barra", Barra(codigo)},
            {"ref", "R" + std::to_string(codigo)},
            {"descricao", "PRODUTO " + std::to_string(codigo)},
            {"venda", 1 + codigo % 97}}});
  });
  std::printf("shop with %d products: %.0f ms\n", produtos, Ms(Clock::now() - inicio));

  app::TVendaEmAndamento venda(*loja.principal);
  app::TBuscasProduto buscas(dados);
  std::mt19937 sorteio(42);
  std::uniform_int_distribution<int> produto(10, 9 + produtos);
  // The time of each step of the last entry.
  double passos[5] = {};
  const auto Vender = [&] {
    const std::string barra = Barra(produto(sorteio));
    auto t = Clock::now();
    const auto Passo = [&](int i) {
      const auto agora = Clock::now();
      passos[i] = Ms(agora - t);
      t = agora;
    };
    if (!buscas.LocalizaProdutoPorBarra(barra)) std::abort();
    Passo(0);
    const int codigo = dados.Table("tblprod")->FieldByName("codigo").AsInteger();
    venda.Consultar_Produto_Venda(std::to_string(codigo), 0);
    Passo(1);
    venda.Vender_Item();
    Passo(2);
    venda.Limpar_Linha_Entrada();
    Passo(3);
    venda.Preparar_Proximo_Item();
    Passo(4);
  };
  venda.Limpar_Linha_Entrada();
  venda.Preparar_Proximo_Item();
  for (int i = 0; i < 100; ++i) Vender();

  std::vector<double> tempos;
  std::vector<std::vector<double>> por_passo(5);
  for (int i = 0; i < entradas; ++i) {
    const auto t0 = Clock::now();
    Vender();
    tempos.push_back(Ms(Clock::now() - t0));
    for (int p = 0; p < 5; ++p) por_passo[p].push_back(passos[p]);
    venda.Excluir_Item_Venda(101 + i);
  }
  std::sort(tempos.begin(), tempos.end());
  std::printf(
      "barcode into a 100-item sale: median %.2f ms, p90 %.2f ms, slowest %.2f ms (%d entries)\n",
      tempos[tempos.size() / 2], tempos[tempos.size() * 9 / 10], tempos.back(), entradas);
  const char* nomes[] = {"find by barcode", "look-up", "sale", "entry-line reset", "next item"};
  for (int p = 0; p < 5; ++p) {
    std::sort(por_passo[p].begin(), por_passo[p].end());
    std::printf("  %s: median %.2f ms\n", nomes[p], por_passo[p][por_passo[p].size() / 2]);
  }
  return 0;
}
