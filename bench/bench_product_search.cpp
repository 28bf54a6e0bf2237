// The product browser's search as the operator types: each keystroke of a
// few search texts (the start of a description, of a barcode, of a
// reference, words in any order and words nothing holds) over a register
// of many products, in a shop made in a temporary folder.
//
//   bench_product_search [PRODUCTS]     (default 50000)
//
// Lines: the time to make the shop, then per text the slowest keystroke,
// and over every keystroke the median, 90th percentile and slowest in
// milliseconds (the target: each under 50 ms).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_browser.h"
#include "tests/support/shop/shop_workstation.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const char* const kPalavras[] = {"AGUA",    "SUCO",    "CAFE",     "ARROZ", "FEIJAO", "MINERAL",
                                 "UVA",     "TORRADO", "INTEGRAL", "PRETO", "TIPO",   "LATA",
                                 "GARRAFA", "PACOTE",  "CAIXA",    "LEITE"};

}  // namespace

int main(int argc, char** argv) {
  const int produtos = argc > 1 ? std::atoi(argv[1]) : 50000;
  test_support::ShopWorkstation loja;
  const auto inicio = Clock::now();
  loja.Start();
  auto& dados = loja.Dados();
  loja.FillShared([&](app::TConsulta& inserir) {
    for (int codigo = 10; codigo < 10 + produtos; ++codigo) {
      const std::string descricao = std::string(kPalavras[codigo % 16]) + " " +
                                    kPalavras[(codigo / 16) % 16] + " " +
                                    kPalavras[(codigo / 256) % 16] + " " + std::to_string(codigo);
      inserir.Executar(
          {"insert into produtos(codigo,barra,ref,descricao,un,venda,qtde,apagado) "
           "values(:codigo,:barra,:ref,:descricao,'UN',:venda,10,false)",
           {{"codigo", std::int64_t{codigo}},
            {"barra", "789" + std::to_string(1000000000 + codigo).substr(1)},
            {"ref", "R" + std::to_string(codigo)},
            {"descricao", descricao},
            {"venda", 1.0 + codigo % 97}}});
    }
  });
  std::printf("shop with %d products: %.0f ms\n", produtos, Ms(Clock::now() - inicio));

  app::TProdutos contexto(*loja.principal, app::ServicosPadrao(dados));
  app::Tfrmprod tela(contexto);
  tela.FormActivate();
  std::vector<double> todas;
  for (const std::string texto :
       {"CAFE UVA", "7890000", "R4999", "LEITE CAIXA PRETO", "UVA 2", "QUEIJO"}) {
    double pior = 0;
    for (std::size_t n = 1; n <= texto.size(); ++n) {
      const auto t = Clock::now();
      tela.DefinirValor(tela["edtbusca"], texto.substr(0, n));
      const double ms = Ms(Clock::now() - t);
      todas.push_back(ms);
      pior = std::max(pior, ms);
    }
    std::printf("\"%s\": slowest keystroke %.1f ms, %d listed\n", texto.c_str(), pior,
                contexto.tblprod().RecordCount());
    tela.DefinirValor(tela["edtbusca"], "");
  }
  std::sort(todas.begin(), todas.end());
  std::printf("keystrokes %zu: median %.1f ms, p90 %.1f ms, slowest %.1f ms\n", todas.size(),
              todas[todas.size() / 2], todas[todas.size() * 9 / 10], todas.back());
  return 0;
}
