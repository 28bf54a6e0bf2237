// The customer list's search as the operator types "JOAO SILVA" in the
// name order: no name begins with it, so the list's filter is applied
// (full-text on the name, the trade name and the search text, and the
// search text's LIKE) and its first rows are drawn. The shop is made in a
// temporary folder with a register of many customers, a few of them JOAO
// SILVA in the middle of their names.
//
//   bench_customer_search [CUSTOMERS] [SEARCHES]     (default 50000 and 30)
//
// Lines: the time to make the shop, the rows found, then the median, 90th
// percentile and slowest search in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/startup/shop_query.h"
#include "app/finance/customers/customer_list.h"
#include "tests/support/shop/shop_workstation.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const char* const kNomes[] = {"MARIA", "JOSE",  "ANA",   "PEDRO",  "PAULO",
                              "CARLA", "LUCAS", "JULIA", "MARCOS", "RITA"};
const char* const kSobrenomes[] = {"SOUZA",   "OLIVEIRA", "SANTOS", "LIMA",
                                   "PEREIRA", "COSTA",    "ALVES",  "ROCHA"};

}  // namespace

int main(int argc, char** argv) {
  const int clientes = argc > 1 ? std::atoi(argv[1]) : 50000;
  const int buscas = argc > 2 ? std::atoi(argv[2]) : 30;
  test_support::ShopWorkstation loja;
  const auto inicio = Clock::now();
  loja.Start();
  auto& dados = loja.Dados();
  loja.FillShared([&](app::TConsulta& inserir) {
    for (int codigo = 2; codigo < 2 + clientes; ++codigo) {
      // One customer in a thousand is a JOAO SILVA.
      const bool joao = codigo % 1000 == 0;
      const std::string nome = joao ? "CARLOS JOAO SILVA " + std::string(kSobrenomes[codigo % 8])
                                    : std::string(kNomes[codigo % 10]) + " " +
                                          kSobrenomes[(codigo / 10) % 8] + " " +
                                          std::to_string(codigo);
      const std::string endereco =
          "RUA " + std::string(kSobrenomes[(codigo / 7) % 8]) + " " + std::to_string(codigo % 500);
      inserir.Executar(
          {"insert into cliente(codigo,nome,fantasia,endereco,cidade,uf,fone,cliente,fornecedor,"
           "dados) "
           "values(:codigo,:nome,:fantasia,:endereco,'CURITIBA','PR',:fone,true,false,:dados)",
           {{"codigo", std::int64_t{codigo}},
            {"nome", nome},
            {"fantasia", std::string("LOJA ") + std::to_string(codigo)},
            {"endereco", endereco},
            {"fone", "41 9" + std::to_string(10000000 + codigo)},
            {"dados", nome + " " + endereco + " CURITIBA PR"}}});
    }
  });
  std::printf("shop with %d customers: %.0f ms\n", clientes, Ms(Clock::now() - inicio));

  app::Tfrmbuscacli lista(dados);
  lista.consulta = true;
  lista.FormActivate();
  std::vector<double> tempos;
  std::size_t achados = 0;
  for (int i = 0; i < buscas; ++i) {
    lista.DefineBusca("");
    const auto t0 = Clock::now();
    lista.DefineBusca("JOAO SILVA");
    tempos.push_back(Ms(Clock::now() - t0));
    achados = lista["dbgridforn"].Rows.size();
  }
  std::sort(tempos.begin(), tempos.end());
  std::printf("rows found: %zu\n", achados);
  std::printf("search \"JOAO SILVA\": median %.1f ms, p90 %.1f ms, slowest %.1f ms\n",
              tempos[tempos.size() / 2], tempos[tempos.size() * 9 / 10], tempos.back());
  return 0;
}
